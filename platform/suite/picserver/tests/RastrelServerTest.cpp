#include "picserver/RastrelServer.h"

#include "base/FileMapping.h"
#include "ole/Automation.h"
#include "testing/PlatformTestEnv.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

class RastrelServerTest : public PlatformTestEnv {
protected:
    void SetUp() override {
        PlatformTestEnv::SetUp();
        VLRegisterPictureServer();
        ASSERT_TRUE(server.CreateDispatch("Rastrel.Document"));
    }

    SCODE LoadToMap(const std::string& path, const char* mapName, double* size) {
        SCODE sc = -1;
        static const BYTE params[] = VTS_BSTR VTS_BSTR VTS_PR8 VTS_I2 VTS_I2;
        server.InvokeHelper(kRastrelLoadToMap, DISPATCH_METHOD, VT_ERROR, &sc, params, path.c_str(), mapName,
                            size, 0, 0);
        return sc;
    }

    // The mapping's DIB with a file header in front, as a BMP file.
    static std::string AsBmp(const BYTE* dib, DWORD size) {
        DWORD headerSize, clrUsed;
        std::memcpy(&headerSize, dib, 4);
        std::memcpy(&clrUsed, dib + 32, 4);
        WORD bits;
        std::memcpy(&bits, dib + 14, 2);
        DWORD colors = clrUsed ? clrUsed : (bits <= 8 ? 1u << bits : 0);
        DWORD fileSize = 14 + size, offBits = 14 + headerSize + 4 * colors;
        std::string out = "BM";
        auto put = [&](DWORD v, int n) {
            for (int i = 0; i < n; ++i)
                out += char(v >> (8 * i));
        };
        put(fileSize, 4), put(0, 4), put(offBits, 4);
        out.append(reinterpret_cast<const char*>(dib), size);
        return out;
    }

    COleDispatchDriver server;
};

TEST_F(RastrelServerTest, DecodedDibsMatchPillowsReadingOfTheSource) {
    for (const char* name : {"grad.png", "grad.jpg", "pal8.bmp"}) {
        SCOPED_TRACE(name);
        std::string source = std::string(std::getenv("VL_TEST_DATA")) + "/" + name;
        std::string mapName = std::string("test.") + name;
        double size = 0;
        ASSERT_EQ(LoadToMap(source, mapName.c_str(), &size), S_OK);
        ASSERT_GT(size, 40);
        HANDLE map = OpenFileMapping(FILE_MAP_READ, FALSE, mapName.c_str());
        ASSERT_NE(map, nullptr);
        auto* view = static_cast<const BYTE*>(MapViewOfFile(map, FILE_MAP_READ, 0, 0, DWORD(size)));
        ASSERT_NE(view, nullptr);
        std::string bmp = Scratch(std::string(name) + ".bmp");
        WriteNativeFile(bmp, AsBmp(view, DWORD(size)));
        UnmapViewOfFile(view);
        CloseHandle(map);
        std::string script =
            std::string(std::getenv("VL_SOURCE_DIR")) + "/platform/suite/picserver/tests/pillow_compare.py";
        int rc = 0;
        std::string verdict = RunCommand(PythonPath() + " " + script + " " + bmp + " " + source, &rc);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(verdict, "same\n");
    }
}

TEST_F(RastrelServerTest, FailuresGiveAnErrorAndNoMapping) {
    double size = 5;
    EXPECT_NE(LoadToMap(Scratch("missing.png"), "test.missing", &size), S_OK);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, "test.missing"), nullptr);

    WriteNativeFile(Scratch("junk.png"), "not a picture at all");
    EXPECT_NE(LoadToMap(Scratch("junk.png"), "test.junk", &size), S_OK);

    // A name someone else holds is refused, and their mapping keeps its bytes.
    HANDLE other = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, "test.taken");
    ASSERT_NE(other, nullptr);
    std::string png = std::string(std::getenv("VL_TEST_DATA")) + "/grad.png";
    EXPECT_NE(LoadToMap(png, "test.taken", &size), S_OK);
    auto* bytes = static_cast<const BYTE*>(MapViewOfFile(other, FILE_MAP_READ, 0, 0, 4));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(bytes[0] | bytes[1] | bytes[2] | bytes[3], 0);
    UnmapViewOfFile(bytes);
    CloseHandle(other);
}

TEST_F(RastrelServerTest, TheMappingLivesUntilTheServerIsReleased) {
    double size = 0;
    std::string png = std::string(std::getenv("VL_TEST_DATA")) + "/grad.png";
    ASSERT_EQ(LoadToMap(png, "test.life", &size), S_OK);
    HANDLE map = OpenFileMapping(FILE_MAP_READ, FALSE, "test.life");
    ASSERT_NE(map, nullptr);
    CloseHandle(map);
    server.ReleaseDispatch();
    EXPECT_EQ(OpenFileMapping(FILE_MAP_READ, FALSE, "test.life"), nullptr);
}

} // namespace
