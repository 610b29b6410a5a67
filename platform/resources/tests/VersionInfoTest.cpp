// Version information read from ELF files on disk, and every cut or bent copy answering 0.

#include "resources/VersionInfo.h"
#include "testing/PlatformTestEnv.h"

#include "base/DosPath.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using VersionInfo = PlatformTestEnv;

std::vector<BYTE> Load(const std::string& path, DWORD* size = nullptr) {
    // Starts at 7 to show that the size call sets it to zero, even when the file has no version
    // block.
    DWORD handle = 7;
    DWORD n = GetFileVersionInfoSize(path.c_str(), &handle);
    EXPECT_EQ(handle, 0u);
    if (size) *size = n;
    // One byte more than asked for, so a file without version data still gives a non-empty vector.
    // An empty result means that the size call succeeded and the copy failed; callers that expect
    // no data look at *size instead.
    std::vector<BYTE> block(n + 1);
    if (n && !GetFileVersionInfo(path.c_str(), 0, n, block.data())) block.clear();
    return block;
}

TEST_F(VersionInfo, ModuleFileGivesItsFixedRecordAndStrings) {
    // The program file, named by its DOS path through the drive table.
    std::string path = VLNativeToDos("/proc/self/exe").c_str();
    // The same bytes under an ordinary file name must answer just like the running program's own
    // path.
    std::string copy = Scratch("FIXTURE.EXE");
    WriteNativeFile(copy, ReadNativeFile("/proc/self/exe"));
    for (const std::string& name : {path, std::string(VLNativeToDos(copy).c_str())}) {
        std::vector<BYTE> block = Load(name);
        ASSERT_FALSE(block.empty()) << name;
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT len = 0;
        ASSERT_TRUE(VerQueryValue(block.data(), "\\", reinterpret_cast<void**>(&fixed), &len));
        // VS_FIXEDFILEINFO is 13 DWORDs, 52 bytes.
        EXPECT_EQ(len, 52u);
        EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
        // The high word is 3 and the low word 0; with the same value in the LS half this reads as
        // version 3.0.3.0.
        EXPECT_EQ(fixed->dwFileVersionMS, 0x00030000u);
        EXPECT_EQ(fixed->dwFileVersionLS, 0x00030000u);
        EXPECT_EQ(fixed->dwFileType, 2u);

        WORD* translation = nullptr;
        ASSERT_TRUE(VerQueryValue(block.data(), "\\VarFileInfo\\Translation",
                                  reinterpret_cast<void**>(&translation), &len));
        // Two words, a language and a code page. The string table's key below spells the same pair
        // in hex: 0x04e4 is 1252.
        ASSERT_EQ(len, 4u);
        EXPECT_EQ(translation[0], 0x409);
        EXPECT_EQ(translation[1], 1252);

        char* text = nullptr;
        ASSERT_TRUE(VerQueryValue(block.data(), "\\StringFileInfo\\040904e4\\FileDescription",
                                  reinterpret_cast<void**>(&text), &len));
        EXPECT_STREQ(text, "Fixture f\xFCr Tests");
        // 17 characters and the terminator make 18. The ü arrives as the single cp1252 byte 0xFC.
        EXPECT_EQ(len, 18u);
        EXPECT_FALSE(VerQueryValue(block.data(), "\\StringFileInfo\\040904E4\\Nothing",
                                   reinterpret_cast<void**>(&text), &len));
    }
}

TEST_F(VersionInfo, OtherFilesAnswerZero) {
    std::string text = Scratch("README.TXT");
    WriteNativeFile(text, "Not a module at all.\r\n");
    std::string elfWithout = std::string(std::getenv("VL_BIN_DIR")) + "/vlrc";
    // A text file, a path that does not exist, an ELF file without version data and a directory.
    for (const std::string& native : {text, Scratch("NOWHERE.DLL"), elfWithout, Scratch()}) {
        // Starts at 1 so that the 0 is known to come from the call.
        DWORD size = 1;
        Load(VLNativeToDos(native).c_str(), &size);
        EXPECT_EQ(size, 0u) << native;
    }
}

// Cut copies of the module and copies with one field bent: none may be read past its end, all answer 0.
TEST_F(VersionInfo, CutAndBentCopiesAnswerZero) {
    std::string module = ReadNativeFile("/proc/self/exe");
    ASSERT_GT(module.size(), 4096u);
    std::string path = Scratch("CUT.DLL");
    std::string dos = VLNativeToDos(path).c_str();
    // Each call overwrites the same file, so the path stays fixed and only the contents vary.
    auto sizeOf = [&](const std::string& bytes) {
        WriteNativeFile(path, bytes);
        DWORD h;
        return GetFileVersionInfoSize(dos.c_str(), &h);
    };
    // The undamaged module must answer first; otherwise the zeros below would prove nothing.
    ASSERT_GT(sizeOf(module), 0u);
    // Lengths around the 64-byte ELF header: empty, inside the 4-byte magic, one byte short of the
    // header, and the header alone. Then come half the file and the file less its last byte.
    for (size_t cut : {size_t(0), size_t(3), size_t(63), size_t(64), module.size() / 2, module.size() - 1})
        EXPECT_EQ(sizeOf(module.substr(0, cut)), 0u) << cut;

    auto put64 = [](std::string& s, size_t at, uint64_t v) {
        for (int i = 0; i < 8; ++i)
            s[at + size_t(i)] = char(v >> (8 * i));
    };
    // Little-endian, gathered from the highest byte down. The BYTE cast keeps a negative char from
    // spreading its sign over the upper bits.
    auto get64 = [](const std::string& s, size_t at) {
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i)
            v = (v << 8) | BYTE(s[at + size_t(i)]);
        return v;
    };
    // In the ELF64 header, 0x28 holds the section table's offset, 0x3C the number of sections and
    // 0x3E the index of the section with their names.
    uint64_t shoff = get64(module, 0x28);
    // The .vlrsrc section header, found by its bytes' position in the file.
    size_t vlrsrc = 0;
    uint16_t shnum = uint16_t(BYTE(module[0x3C]) | BYTE(module[0x3D]) << 8);
    uint16_t shstrndx = uint16_t(BYTE(module[0x3E]) | BYTE(module[0x3F]) << 8);
    // Section headers are 64 bytes long, with the file offset of the contents at 0x18 and their
    // size at 0x20.
    uint64_t names = get64(module, size_t(shoff) + shstrndx * 64 + 0x18);
    for (uint16_t i = 0; i < shnum; ++i) {
        size_t hdr = size_t(shoff) + i * 64u;
        // The low three bytes of the name offset are read, enough for a name table below 16 MiB.
        uint32_t nameOff =
            uint32_t(BYTE(module[hdr]) | BYTE(module[hdr + 1]) << 8 | BYTE(module[hdr + 2]) << 16);
        if (std::strcmp(module.c_str() + names + nameOff, ".vlrsrc") == 0) vlrsrc = hdr;
    }
    // Zero can stand for "not found" because the ELF header, not a section header, is at offset 0.
    ASSERT_NE(vlrsrc, 0u);
    uint64_t blob = get64(module, vlrsrc + 0x18);

    // The low width bytes of value are written little-endian at file position at.
    struct Bend {
        const char* what;
        size_t at;
        uint64_t value;
        int width;
    };
    // The values near the top of 64 bits would wrap round to a small number if offset and size
    // were simply added. shnum as the names index is one past the last section. The record fields
    // start at blob + 32 because a .res blob opens with an empty 32-byte record; data size comes
    // first, then header size.
    const Bend bends[] = {
        {"section table offset past the end", 0x28, module.size(), 8},
        {"section table offset wraps", 0x28, ~uint64_t(0) - 10, 8},
        {"section count past the table", 0x3C, 0xFFFE, 2},
        {"names index past the table", 0x3E, shnum, 2},
        {"section offset past the end", vlrsrc + 0x18, module.size() - 4, 8},
        {"section size past the end", vlrsrc + 0x20, module.size(), 8},
        {"section size wraps", vlrsrc + 0x20, ~uint64_t(0), 8},
        {"section name past the names", vlrsrc, 0xFFFFFFF0, 4},
        {"first record's data size past the section", size_t(blob) + 32, 0x7FFFFFFF, 4},
        {"first record's header size past the section", size_t(blob) + 36, 0x7FFFFFFF, 4},
    };
    for (const auto& b : bends) {
        // A fresh copy for each case, so exactly one field is bent at a time.
        std::string bent = module;
        for (int i = 0; i < b.width; ++i)
            bent[b.at + size_t(i)] = char(b.value >> (8 * i));
        EXPECT_EQ(sizeOf(bent), 0u) << b.what;
    }
    (void)put64;
}

} // namespace
