#pragma once
// The picture server that the engine and the album create by the ProgID "Rastrel.Document".
//
// Dispatch id 7, LoadToMap(BSTR path, BSTR mapping name, double* size, short, short) -> SCODE: decodes
// the file (see gdi/PictureFile.h) into a packed DIB, puts it into a new mapping of that name and stores
// its byte size; S_OK, else E_FAIL with the size 0 (unreadable file, a name already in use, no memory).
// The server keeps the mapping open until it is released; the caller opens it by name meanwhile.

// Makes the ProgID creatable in this process; calling it again does nothing more.
void VLRegisterPictureServer();

constexpr long kRastrelLoadToMap = 7;
