// Fuzz target of the DOS calendar reader: every record of the input is parsed and every field of it
// asked for. Inputs get a valid magic, so the refusal message (which needs the program) is never shown.
#include "converters/ImportFields.h"

#include "VLDate.h"
#include "base/CFile.h"

#include <cstdint>
#include <vector>

extern "C" {
int ImportOpen(const char* fileName, CFile* file, WORD* importFlags, LONG reserved);
int SetImportRecord(int record);
int GetImportDate(int field, VLDate* date, int part);
int GetImportInt(int field, LONG* value, int part);
int GetImportString(int field, CString* text, int maximum, LONG reserved);
int GetImportExclusions(int field, HGLOBAL* block);
int ImportClose();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 34) return 0;
    std::vector<BYTE> bytes(data, data + size);
    bytes[28] = 0x1A;
    bytes[29] = (bytes[29] & 1) ? 0x54 : 0x55;
    CMemFile file(bytes.data(), UINT(bytes.size()));
    WORD flags = 0;
    const int count = ImportOpen("fuzz.cal", &file, &flags, 1);
    const int parts[] = {0, 4, 5, 6, 8, 9, 11, 12, 14, 16};
    for (int n = 0; n <= count + 1 && n < 3000; ++n) {
        if (!SetImportRecord(n)) continue;
        for (int f = -1; f <= 18; ++f) {
            CString text;
            GetImportString(f, &text, 1024, 0);
            for (int part : parts) {
                LONG v = 0;
                GetImportInt(f, &v, part);
                VLDate d;
                GetImportDate(f, &d, part);
                d.JulianDate();
            }
            HGLOBAL block = nullptr;
            GetImportExclusions(f, &block);
        }
    }
    ImportClose();
    return 0;
}
