#pragma once
// A compact description of one imposition job for the table tests.

#include "press/VLImposition.h"

#include <string>

struct Job {
    int type = 3;
    int inputFaceUp = 0, outputFaceUp = 0, pairedDown = 0, duplex = 1;
    int W = 850, H = 1100, T = 50, B = 50, L = 50, R = 50;
    int across = 2, down = 2, gx = 0, gy = 0;
    int fw = 300, fh = 400, ft = 0, fb = 0, fl = 0, fr = 0;
    int forms = 10;
};

// Computes the job and begins printing at 100 pixels per inch without offsets (pixels = hundredths).
inline int Impose(VLImposition& imp, const Job& j, int resX = 100, int resY = 100, int offX = 0,
                  int offY = 0) {
    int ok = imp.Compute(j.type, 1, j.inputFaceUp, j.outputFaceUp, j.pairedDown, j.duplex, j.W, j.H, j.T, j.B,
                         j.L, j.R, j.across, j.down, j.gx, j.gy, j.fw, j.fh, j.ft, j.fb, j.fl, j.fr, 1000,
                         800, j.forms);
    int first = 0;
    imp.BeginPrinting(first, 0, resX, resY, offX, offY, j.duplex, 0);
    return ok;
}

// The forms of one printed page, rows separated by " / ", columns by " | ".
inline std::string Slots(VLImposition& imp, int page, int adjust = 1) {
    std::string s;
    for (int r = 1; r <= imp.m_nFormsDown; ++r) {
        if (r > 1) s += " / ";
        for (int c = 1; c <= imp.m_nFormsAcross; ++c) {
            int form = -1;
            if (!imp.GetSlotForm(adjust, r, c, page, form)) return "fail";
            s += (c > 1 ? " | " : "") + std::to_string(form);
        }
    }
    return s;
}

inline std::string AllPages(VLImposition& imp, int adjust = 1) {
    std::string s;
    for (int p = 1; p <= imp.m_nPages; ++p)
        s += (p > 1 ? ", " : "") + Slots(imp, p, adjust);
    return s;
}
