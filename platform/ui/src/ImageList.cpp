// Image lists: equal-sized images cut from bitmaps, each with a transparency mask, drawn pixel by pixel
// so the result is the same on every device context. Bitmap resources load along the module chain.

#include <algorithm>
#include <memory>
#include <vector>

#include "gdi/Dib.h"
#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "resources/Resources.h"
#include "ui/CommCtrl.h"
#include "ui/Icons.h"

// Stores each list as two parallel vectors, colours and transparency flags, with one element per
// image; both must change together. The handle is the address of the IMAGELIST, and it is looked
// up among the live lists before use. Bitmaps are read by Pixels and cut into cells by AddImages,
// and ImageList_Draw works from those arrays alone. The infoImage and infoMask strips are a cache
// built by ImageList_GetImageInfo, so adding or removing images has to go through DropInfo.
struct IMAGELIST {
    int cx = 0, cy = 0;
    UINT flags = 0;
    int grow = 0;
    COLORREF bk = CLR_NONE;
    std::vector<std::vector<COLORREF>> pixels;
    std::vector<std::vector<bool>> clear; // true where the image is transparent
    HBITMAP infoImage = nullptr, infoMask = nullptr;
};

namespace {

// Holding pointers keeps each list's address, and so its handle, unchanged when the vector grows.
std::vector<std::unique_ptr<IMAGELIST>>& Lists() {
    // Never freed: lists held by static objects are destroyed after everything else.
    static auto* lists = new std::vector<std::unique_ptr<IMAGELIST>>;
    return *lists;
}

// Only addresses are compared, so a null or unknown handle gives null without being dereferenced.
IMAGELIST* Find(HIMAGELIST h) {
    for (auto& l : Lists())
        if (l.get() == h) return h;
    return nullptr;
}

// The strips belong to the list. Handles given out through IMAGEINFO stop being valid here, that
// is when images are added or removed or the list is destroyed.
void DropInfo(IMAGELIST* l) {
    if (l->infoImage) DeleteObject(l->infoImage);
    if (l->infoMask) DeleteObject(l->infoMask);
    l->infoImage = l->infoMask = nullptr;
}

// The pixels of a bitmap, row by row; false for a bad handle.
bool Pixels(HBITMAP bm, int& w, int& h, std::vector<COLORREF>& out) {
    BITMAP info{};
    if (!bm || !GetObject(bm, sizeof info, &info)) return false;
    w = info.bmWidth;
    h = info.bmHeight;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    out.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out[size_t(y) * size_t(w) + size_t(x)] = GetPixel(dc, x, y) & 0xFFFFFF;
    SelectObject(dc, old);
    DeleteDC(dc);
    return true;
}

// Returns the index of the first new image, or -1 if none was added. Transparency comes from
// maskBits when given, else from key, where CLR_NONE means no key.
int AddImages(IMAGELIST* l, HBITMAP image, const std::vector<bool>* maskBits, int maskW, COLORREF key) {
    int w, h;
    std::vector<COLORREF> px;
    if (!Pixels(image, w, h, px) || l->cx <= 0) return -1;
    int first = int(l->pixels.size());
    // Only whole cells count: a bitmap 70 wide gives four images of 16, and the last 6 columns are
    // dropped.
    int n = w / l->cx;
    for (int k = 0; k < n; ++k) {
        std::vector<COLORREF> img(size_t(l->cx) * size_t(l->cy), 0);
        std::vector<bool> clr(img.size(), false);
        // Rows beyond the cell height are ignored; if the bitmap is shorter, the rest of the cell
        // stays black and opaque.
        for (int y = 0; y < std::min(h, l->cy); ++y)
            for (int x = 0; x < l->cx; ++x) {
                int sx = k * l->cx + x;
                COLORREF c = px[size_t(y) * size_t(w) + size_t(sx)];
                size_t at = size_t(y) * size_t(l->cx) + size_t(x);
                img[at] = c;
                // Without ILC_MASK each pixel stays opaque, even when a key was passed. With a
                // mask, columns beyond its width are opaque too.
                if (l->flags & ILC_MASK) {
                    if (maskBits)
                        clr[at] = sx < maskW && (*maskBits)[size_t(y) * size_t(maskW) + size_t(sx)];
                    else if (key != CLR_NONE)
                        clr[at] = c == (key & 0xFFFFFF);
                }
            }
        l->pixels.push_back(std::move(img));
        l->clear.push_back(std::move(clr));
    }
    DropInfo(l);
    return n > 0 ? first : -1;
}

COLORREF Blend(COLORREF a, COLORREF b, int percentB) {
    auto mix = [&](int s) {
        // Works on one channel at a time, in place: 200 mixed with 25 percent of 0 gives 150.
        return ((int((a >> s) & 0xFF) * (100 - percentB) + int((b >> s) & 0xFF) * percentB) / 100) << s;
    };
    return COLORREF(mix(0) | mix(8) | mix(16));
}

} // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int grow) {
    if (cx <= 0 || cy <= 0) return nullptr;
    auto l = std::make_unique<IMAGELIST>();
    l->cx = cx;
    l->cy = cy;
    l->flags = flags;
    l->grow = grow;
    Lists().push_back(std::move(l));
    return Lists().back().get();
}

BOOL ImageList_Destroy(HIMAGELIST h) {
    auto& v = Lists();
    auto it = std::find_if(v.begin(), v.end(), [h](const auto& l) { return l.get() == h; });
    if (it == v.end()) return FALSE;
    // The strips are GDI objects that the structure's destructor does not release, so they go
    // before the erase.
    DropInfo(it->get());
    v.erase(it);
    return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST h) {
    IMAGELIST* l = Find(h);
    return l ? int(l->pixels.size()) : 0;
}

int ImageList_Add(HIMAGELIST h, HBITMAP image, HBITMAP mask) {
    IMAGELIST* l = Find(h);
    if (!l) return -1;
    // A mask given to a list without ILC_MASK is ignored and the image is added as opaque.
    if (mask && (l->flags & ILC_MASK)) {
        int mw, mh;
        std::vector<COLORREF> mpx;
        if (!Pixels(mask, mw, mh, mpx)) return -1;
        // AddImages may read as many mask rows as an image is high, so a shorter mask is padded
        // with opaque rows to stay in bounds.
        std::vector<bool> bits(size_t(mw) * size_t(std::max(mh, l->cy)), false);
        for (size_t i = 0; i < mpx.size(); ++i)
            bits[i] = mpx[i] != 0;
        return AddImages(l, image, &bits, mw, CLR_NONE);
    }
    return AddImages(l, image, nullptr, 0, CLR_NONE);
}

int ImageList_AddMasked(HIMAGELIST h, HBITMAP image, COLORREF key) {
    IMAGELIST* l = Find(h);
    return l ? AddImages(l, image, nullptr, 0, key) : -1;
}

BOOL ImageList_Remove(HIMAGELIST h, int i) {
    IMAGELIST* l = Find(h);
    if (!l) return FALSE;
    // An index of -1 empties the list but keeps it usable.
    if (i == -1) {
        l->pixels.clear();
        l->clear.clear();
    } else {
        if (i < 0 || i >= int(l->pixels.size())) return FALSE;
        // Later images move down by one: after removing 1, the former image 2 answers to 1.
        l->pixels.erase(l->pixels.begin() + i);
        l->clear.erase(l->clear.begin() + i);
    }
    DropInfo(l);
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST h, int i, HDC dc, int x, int y, UINT style) {
    IMAGELIST* l = Find(h);
    if (!l || !dc || i < 0 || i >= int(l->pixels.size())) return FALSE;
    const auto& img = l->pixels[size_t(i)];
    const auto& clr = l->clear[size_t(i)];
    COLORREF hl = GetSysColor(COLOR_HIGHLIGHT);
    // The 50 percent blend wins if both flags are set; the highlight colour is what gets mixed in.
    int blend = (style & ILD_BLEND50) ? 50 : (style & ILD_BLEND25) ? 25 : 0;
    for (int py = 0; py < l->cy; ++py)
        for (int px = 0; px < l->cx; ++px) {
            size_t at = size_t(py) * size_t(l->cx) + size_t(px);
            // Mask drawing comes before everything else: white where transparent, black where
            // opaque, with no colours used.
            if (style & ILD_MASK) {
                SetPixelV(dc, x + px, y + py, clr[at] ? RGB(255, 255, 255) : RGB(0, 0, 0));
                continue;
            }
            if (clr[at]) {
                // A transparent pixel shows the list's background colour unless drawn transparently.
                if (!(style & ILD_TRANSPARENT) && l->bk != CLR_NONE) SetPixelV(dc, x + px, y + py, l->bk);
                continue;
            }
            SetPixelV(dc, x + px, y + py, blend ? Blend(img[at], hl, blend) : img[at]);
        }
    return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST h, int* cx, int* cy) {
    IMAGELIST* l = Find(h);
    if (!l) return FALSE;
    if (cx) *cx = l->cx;
    if (cy) *cy = l->cy;
    return TRUE;
}

BOOL ImageList_GetImageInfo(HIMAGELIST h, int i, IMAGEINFO* info) {
    IMAGELIST* l = Find(h);
    if (!l || !info || i < 0 || i >= int(l->pixels.size())) return FALSE;
    if (!l->infoImage) {
        // One strip of every image and its mask, made when first asked for.
        int n = int(l->pixels.size());
        HDC screen = CreateCompatibleDC(nullptr);
        l->infoImage = CreateBitmap(l->cx * n, l->cy, 1, 24, nullptr);
        l->infoMask = CreateBitmap(l->cx * n, l->cy, 1, 1, nullptr);
        HDC mdc = CreateCompatibleDC(nullptr);
        HGDIOBJ o1 = SelectObject(screen, l->infoImage), o2 = SelectObject(mdc, l->infoMask);
        for (int k = 0; k < n; ++k) {
            // Drawing transparently keeps the background colour out of the strip, so
            // ImageList_SetBkColor need not drop the cache.
            ImageList_Draw(h, k, screen, k * l->cx, 0, ILD_TRANSPARENT);
            ImageList_Draw(h, k, mdc, k * l->cx, 0, ILD_MASK);
        }
        // The strips are taken out of their DCs so that the caller can select them, as a bitmap
        // fits in only one DC at a time.
        SelectObject(screen, o1);
        SelectObject(mdc, o2);
        DeleteDC(screen);
        DeleteDC(mdc);
    }
    info->hbmImage = l->infoImage;
    info->hbmMask = (l->flags & ILC_MASK) ? l->infoMask : nullptr;
    info->Unused1 = info->Unused2 = 0;
    // The image's place in the strip: for 16-pixel images, number 2 spans x from 32 to 48.
    info->rcImage = RECT{i * l->cx, 0, (i + 1) * l->cx, l->cy};
    return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST h, COLORREF c) {
    IMAGELIST* l = Find(h);
    if (!l) return CLR_NONE;
    COLORREF old = l->bk;
    l->bk = c;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST h) {
    IMAGELIST* l = Find(h);
    return l ? l->bk : CLR_NONE;
}

// A null instance searches for the module that holds the bitmap. The caller owns the result and
// deletes it.
HBITMAP LoadBitmap(HINSTANCE inst, LPCSTR name) {
    if (!name) return nullptr;
    if (!inst) inst = AfxFindResourceHandle(name, RT_BITMAP);
    HRSRC r = FindResource(inst, name, RT_BITMAP);
    if (!r) return nullptr;
    HGLOBAL g = LoadResource(inst, r);
    const void* bytes = g ? LockResource(g) : nullptr;
    return bytes ? VLCreateBitmapFromPackedDib(nullptr, bytes, SizeofResource(inst, r)) : nullptr;
}

HIMAGELIST ImageList_LoadBitmap(HINSTANCE inst, LPCSTR name, int cx, int grow, COLORREF key) {
    HBITMAP bm = LoadBitmap(inst, name);
    if (!bm) return nullptr;
    BITMAP info{};
    GetObject(bm, sizeof info, &info);
    // The bitmap's height sets the image height, and a key colour other than CLR_NONE makes the
    // list a masked one.
    HIMAGELIST l = ImageList_Create(cx, info.bmHeight, key == CLR_NONE ? ILC_COLOR : ILC_MASK, 0, grow);
    if (l && key != CLR_NONE)
        ImageList_AddMasked(l, bm, key);
    else if (l)
        ImageList_Add(l, bm, nullptr);
    // The list holds its own copy of the pixels, so the bitmap can go. A bitmap narrower than cx
    // still gives a list, with no images in it.
    DeleteObject(bm);
    return l;
}
