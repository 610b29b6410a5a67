/*
 * Loads the album reader library and looks up its four entry points, telling the user when that
 * fails. The module handle is kept in a variable shared by the whole file, which Module hands out
 * and Unload clears.
 */
#include "model/SAlbumReader.h"

#include "model/SResString.h"

#include "modules/Modules.h"
#include "ui/MessageBox.h"

namespace {

constexpr UINT IDS_READER_MISSING = 1103;
constexpr const char* kReaderName = "ALB_RM32.DLL";

HMODULE g_reader = nullptr;

} // namespace

SAlbumReader::SAlbumReader() {
    g_reader = nullptr;
    HMODULE h = LoadLibrary(kReaderName);
    // Values up to 32 were error codes in 16-bit Windows, so they count as a failed load.
    if (reinterpret_cast<uintptr_t>(h) <= 32) h = nullptr;
    if (h) {
        m_OpenAlbum = reinterpret_cast<OpenAlbumFn>(GetProcAddress(h, "OpenAlbum"));
        m_CloseAlbum = reinterpret_cast<CloseAlbumFn>(GetProcAddress(h, "CloseAlbum"));
        m_GetCategory = reinterpret_cast<GetCategoryFn>(GetProcAddress(h, "GetCategory"));
        m_GetPicture = reinterpret_cast<GetPictureFn>(GetProcAddress(h, "GetPicture"));
        // All four functions or none: one missing export unloads the library and clears the
        // pointers, which would otherwise point into unloaded code.
        if (!m_OpenAlbum || !m_CloseAlbum || !m_GetCategory || !m_GetPicture) {
            FreeLibrary(h);
            h = nullptr;
            m_OpenAlbum = nullptr;
            m_CloseAlbum = nullptr;
            m_GetCategory = nullptr;
            m_GetPicture = nullptr;
        }
    }
    g_reader = h;
    if (!g_reader) {
        SResString text(IDS_READER_MISSING);
        AfxMessageBox(text + kReaderName, MB_OK);
    }
}

HMODULE SAlbumReader::Module() {
    return g_reader;
}

void SAlbumReader::Unload() {
    if (!g_reader) return;
    FreeLibrary(g_reader);
    g_reader = nullptr;
}
