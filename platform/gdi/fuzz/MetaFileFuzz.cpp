// Fuzz target of the metafile player: the input is taken as the bits of a memory metafile and as a
// placeable metafile file. Loading must refuse what does not hold together, and playing what loads must
// stay inside its records and leave no GDI object behind.

#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "gdi/PlaceableMetaFile.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

HDC RasterDC() {
    static HDC dc = [] {
        HDC d = CreateCompatibleDC(nullptr);
        SelectObject(d, CreateBitmap(64, 48, 1, 32, nullptr));
        return d;
    }();
    return dc;
}

void Play(HMETAFILE hmf) {
    if (!hmf) return;
    HDC dc = RasterDC();
    const int live = VLGdiLiveObjectCount();
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 64, 48, nullptr);
    SetViewportExtEx(dc, 64, 48, nullptr);
    PlayMetaFile(dc, hmf);
    RestoreDC(dc, saved);
    // Objects the records made are freed when the play ends.
    if (VLGdiLiveObjectCount() != live) std::abort();
    UINT n = GetMetaFileBitsEx(hmf, 0, nullptr);
    std::vector<BYTE> bits(n);
    if (n && GetMetaFileBitsEx(hmf, n, bits.data()) != n) std::abort();
    DeleteMetaFile(hmf);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The box font keeps text records independent of the machine's fonts and quick to draw.
    VLSetDeterministicFont(TRUE);
    RasterDC();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A copy of exactly the input's size, so that one byte too far is caught.
    std::unique_ptr<BYTE[]> exact(new BYTE[size ? size : 1]);
    if (size) std::copy(data, data + size, exact.get());
    Play(SetMetaFileBitsEx(UINT(size), exact.get()));
    RECT box{};
    WORD inch = 0;
    Play(VLSetPlaceableMetaFileBits(UINT(size), exact.get(), &box, &inch));
    return 0;
}
