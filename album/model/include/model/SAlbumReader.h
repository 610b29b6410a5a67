#pragma once
// The outside reader of older albums, ALB_RM32.DLL, bound by name; usable while its module is loaded.

#include "resources/Handles.h"

class SAlbumReader {
public:
    // Their meaning is the import's: the album's entry count; a category name; one picture entry (three
    // path and two label buffers each followed by its size, the drive type, the entry's index).
    using OpenAlbumFn = LONG (*)(const char* path, LONG* entries);
    using CloseAlbumFn = void (*)();
    using GetCategoryFn = LONG (*)(char* name, LONG size);
    using GetPictureFn = LONG (*)(char* path, LONG pathSize, char* description, LONG descriptionSize,
                                  char* secondPath, LONG secondPathSize, char* volumeLabel, LONG labelSize,
                                  char* discName, LONG discNameSize, LONG* driveType, LONG index);

    // Shows message 1103 with the library's name when it or one of its entries is missing.
    SAlbumReader();
    ~SAlbumReader() = default;
    SAlbumReader(const SAlbumReader&) = delete;
    SAlbumReader& operator=(const SAlbumReader&) = delete;

    static HMODULE Module();
    // Frees the library when it is loaded; a second call finds nothing to do.
    static void Unload();

    LONG OpenAlbum(const char* path, LONG* entries) { return m_OpenAlbum(path, entries); }
    void CloseAlbum() { m_CloseAlbum(); }
    LONG GetCategory(char* name, LONG size) { return m_GetCategory(name, size); }
    LONG GetPicture(char* path, LONG pathSize, char* description, LONG descriptionSize, char* secondPath,
                    LONG secondPathSize, char* volumeLabel, LONG labelSize, char* discName, LONG discNameSize,
                    LONG* driveType, LONG index) {
        return m_GetPicture(path, pathSize, description, descriptionSize, secondPath, secondPathSize,
                            volumeLabel, labelSize, discName, discNameSize, driveType, index);
    }

    OpenAlbumFn m_OpenAlbum = nullptr;
    CloseAlbumFn m_CloseAlbum = nullptr;
    GetCategoryFn m_GetCategory = nullptr;
    GetPictureFn m_GetPicture = nullptr;
};
