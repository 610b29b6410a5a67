#!/usr/bin/env python3
"""The drawing calls the page preview should make, worked out afresh from the layout's numbers.

Arguments: rect left top right bottom, paper width and height, across, down, calendar width and height,
origin left and top, then four margin sets (top, bottom, left, right): paper overrides, the stock's paper
margins, calendar overrides, the stock's calendar margins. Prints one call a line: name and arguments.
"""
import sys


def muldiv(a, b, c):
    # The Windows rounding: the exact quotient rounded half away from zero; -1 for a zero divisor.
    if c == 0:
        return -1
    p = a * b
    q = (abs(p) * 2 + abs(c)) // (abs(c) * 2)
    return -q if (p < 0) != (c < 0) else q


def cdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def main(v):
    l, t, r, b, pw, ph, across, down, calw, calh, ol, ot = v[:12]
    sets = [v[12 + 4 * i:16 + 4 * i] for i in range(4)]
    pick = lambda over, own: [own[i] if over[i] == -1 else over[i] for i in range(4)]
    pm = pick(sets[0], sets[1])
    cm = pick(sets[2], sets[3])
    top_, bottom_, left_, right_ = 0, 1, 2, 3
    out = [("FillRect", l, t, r, b)]
    W, H = r - l, b - t
    if pw <= 0 or ph <= 0:
        return out
    if H * pw <= ph * W:
        w, h = muldiv(H, pw, ph), H
        x, y = l + cdiv(W - w, 2), t
    else:
        w, h = W, muldiv(W, ph, pw)
        x, y = l, t + cdiv(H - h, 2)
    sx = lambda n: muldiv(n, w, pw)
    sy = lambda n: muldiv(n, h, ph)
    pr = (x + sx(pm[left_]), y + sy(pm[top_]), x + w - sx(pm[right_]), y + h - sy(pm[bottom_]))
    out.append(("Rectangle", x, y, x + w, y + h))
    out.append(("IntersectClipRect",) + pr)
    cw, ch = sx(calw), sy(calh)
    x0, y0 = pr[0] + sx(ol), pr[1] + sy(ot)
    for j in range(down + 1):
        out += [("MoveToEx", x0, y0 + j * ch), ("LineTo", x0 + across * cw, y0 + j * ch)]
    for i in range(across + 1):
        out += [("MoveToEx", x0 + i * cw, y0), ("LineTo", x0 + i * cw, y0 + down * ch)]
    for row in range(down):
        for col in range(across):
            cx, cy = x0 + col * cw, y0 + row * ch
            L, T = cx + sx(cm[left_]), cy + sy(cm[top_])
            R, B = cx + cw - sx(cm[right_]), cy + ch - sy(cm[bottom_])
            out.append(("Rectangle", L, T, R, B))

            def eighths(a, z):
                e = [a] + [0] * 7
                e[4] = (a + z) >> 1
                e[2] = (e[4] + a) >> 1
                e[1] = (e[2] + a) >> 1
                e[3] = (e[2] + e[4]) >> 1
                e[6] = (e[4] + z) >> 1
                e[5] = (e[6] + e[4]) >> 1
                e[7] = (e[6] + z) >> 1
                return e

            xs, ys = eighths(L, R), eighths(T, B)
            for k in range(2, 8):
                out += [("MoveToEx", L, ys[k]), ("LineTo", R, ys[k])]
            for k in (1, 2, 3):
                out += [("MoveToEx", xs[k], ys[3]), ("LineTo", xs[k], ys[7])]
            for k in (4, 5, 6):
                out += [("MoveToEx", xs[k], ys[3]), ("LineTo", xs[k], ys[6])]
            out += [("MoveToEx", xs[7], ys[2]), ("LineTo", xs[7], ys[6])]
    out.append(("SelectClipRgn", 5))
    out.append(("Rectangle",) + pr)
    return out


if __name__ == "__main__":
    for call in main([int(a) for a in sys.argv[1:]]):
        print(" ".join(str(c) for c in call))
