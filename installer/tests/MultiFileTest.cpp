// Counted transfers, the checksum across block cuts, and the entry header's own operations.

#include "ArchiveTestSupport.h"

#include "installer/CMultiFileEntry.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
// An in-memory file that notes how the counted Read and Write of the base split their work: the
// size of each raw transfer, the byte total at each block boundary, and how often the volume ran
// out. The raw transfers still go to the base, so data and checksum stay real.
class RecordingFile : public CMemMultiFile {
public:
    using CMemMultiFile::CMemMultiFile;
    UINT ReadRaw(void* buffer, UINT n) override {
        chunks.push_back(n);
        return CMemMultiFile::ReadRaw(buffer, n);
    }
    void WriteRaw(const void* buffer, UINT n) override {
        chunks.push_back(n);
        CMemMultiFile::WriteRaw(buffer, n);
    }
    // A test file here is either read or written, so the sum of both counters is simply the
    // position reached.
    void OnBlockBoundary() override { boundaries.push_back(m_bytesRead + m_bytesWritten); }
    // Answers TRUE without providing another volume, so a read ends short and a write beyond the
    // limit has nowhere to go.
    BOOL OnVolumeEnd() override {
        ++volumeEnds;
        return TRUE;
    }
    std::vector<UINT> chunks;
    std::vector<LONGLONG> boundaries;
    int volumeEnds = 0;
};
} // namespace

TEST(CMultiFile, TenThousandBytesChecksumTheSameWholeOrThroughBlockCuts) {
    std::string data = MakeRandom(10000, 12);
    CMultiFileCrc whole;
    whole.Update(data.data(), data.size());

    RecordingFile file(data);
    file.SetBlockSize(4096);
    std::string got(10000, '\0');
    EXPECT_EQ(file.Read(got.data(), 10000), 10000u);
    EXPECT_TRUE(got == data);
    EXPECT_EQ(file.Crc().Value(), whole.Value());
    // 10000 = 2*4096 + 1808. The last piece does not fill its block, so there are two boundaries
    // and not three.
    EXPECT_EQ(file.chunks, (std::vector<UINT>{4096, 4096, 1808}));
    EXPECT_EQ(file.boundaries, (std::vector<LONGLONG>{4096, 8192}));

    // Odd pieces: the same checksum, the same boundaries.
    RecordingFile pieces(data);
    pieces.SetBlockSize(4096);
    // Twelve reads of 777 make 9324 bytes and the thirteenth takes the remaining 676. The sixth
    // starts at 3885 and crosses 4096, so it is cut into 211 and 566 bytes; the position within a
    // block has to carry over between calls.
    for (size_t done = 0; done < data.size(); done += 777)
        pieces.Read(got.data(), UINT(std::min<size_t>(777, 10000 - done)));
    EXPECT_EQ(pieces.Crc().Value(), whole.Value());
    EXPECT_EQ(pieces.boundaries, (std::vector<LONGLONG>{4096, 8192}));
}

TEST(CMultiFile, AShortReadStopsAtTheVolumeEnd) {
    RecordingFile file(std::string(100, 'a'));
    char buf[500];
    // Asking for 500 of 100 bytes returns the smaller count without an exception, after one call
    // of the volume hook.
    EXPECT_EQ(file.Read(buf, sizeof buf), 100u);
    EXPECT_EQ(file.volumeEnds, 1);
    EXPECT_EQ(file.GetBytesRead(), 100);
}

TEST(CMultiFile, WritesAreCutAtBlocksAndAFullVolumeNoHookReplacesFails) {
    RecordingFile file;
    file.SetBlockSize(4096);
    std::string data = MakeText(9000);
    file.Write(data.data(), UINT(data.size()));
    EXPECT_EQ(file.chunks, (std::vector<UINT>{4096, 4096, 808}));
    EXPECT_EQ(file.GetBytesWritten(), 9000);
    CMultiFileCrc crc;
    crc.Update(data.data(), data.size());
    EXPECT_EQ(file.Crc().Value(), crc.Value());

    RecordingFile limited;
    limited.SetVolumeLimit(1000);
    limited.Write(data.data(), 1000);
    // Filling the volume exactly to its limit already calls the hook; it does not wait for the
    // first byte too many.
    EXPECT_EQ(limited.volumeEnds, 1);
    try {
        limited.Write(data.data(), 10);
        ADD_FAILURE();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::diskFull);
    }
}

TEST(CMultiFileEntry, ANewHeaderAndTheNameField) {
    CMultiFileEntry entry;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.HeaderBytes()), 4), "mfen");
    EXPECT_EQ(entry.GetVersion(), 1);
    EXPECT_EQ(entry.GetHeaderLength(), 346);
    EXPECT_EQ(entry.GetContinued(), 0);
    EXPECT_EQ(entry.GetNextEntryOffset(), 0);

    entry.SetHeaderName("C:\\SRC\\FILE.TXT");
    EXPECT_EQ(entry.GetHeaderName(), "C:\\SRC\\FILE.TXT");
    // This path has 316 characters, too many for the name field, so the directory is dropped and
    // the bare file name is stored. The 259 characters tried next still fit whole.
    std::string longDir = "C:\\" + std::string(300, 'D') + "\\LONGNAME.DAT";
    entry.SetHeaderName(longDir.c_str());
    EXPECT_EQ(entry.GetHeaderName(), "LONGNAME.DAT");
    std::string fits(259, 'n');
    entry.SetHeaderName(fits.c_str());
    EXPECT_EQ(entry.GetHeaderName(), fits.c_str());

    // The output path is not bound by the header's name field: all 407 characters come back.
    std::string longOut = "/" + std::string(400, 'o') + "/x.bin";
    entry.SetOutputPath(longOut.c_str());
    EXPECT_EQ(entry.GetOutputPath(), longOut.c_str());

    // The size must come back unsigned, since 0xFFFFFFF0 would be -16 in a signed 32-bit number,
    // while the time stamp must keep its sign.
    entry.SetUnpackedSize(0xFFFFFFF0u);
    entry.SetTimeStamp(-5);
    EXPECT_EQ(entry.GetUnpackedSize(), 0xFFFFFFF0u);
    EXPECT_EQ(entry.GetTimeStamp(), -5);
    // The size lies in bytes 276 to 279 with the lowest byte first, whatever the byte order of the
    // machine.
    EXPECT_EQ(entry.HeaderBytes()[276], 0xF0);
    EXPECT_EQ(entry.HeaderBytes()[279], 0xFF);
}

class EntryFiles : public PlatformTestEnv {};

TEST_F(EntryFiles, FillHeaderFromFileTakesTimeAttributesAndSize) {
    std::string path = Scratch("source.txt");
    WriteNativeFile(path, "twelve bytes");
    // UTIME_OMIT leaves the access time as it is; the second element sets the modification time,
    // which the header should pick up.
    struct timespec times[2] = {{0, UTIME_OMIT}, {777777777, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    ::chmod(path.c_str(), 0444);
    CMultiFileEntry entry;
    // The header name doubles as the path of the file to examine, so it has to be set before
    // FillHeaderFromFile.
    entry.SetHeaderName(path.c_str());
    entry.FillHeaderFromFile();
    EXPECT_EQ(entry.GetTimeStamp(), 777777777);
    EXPECT_EQ(entry.GetUnpackedSize(), 12u);
    // Bit 0x01 is the read-only attribute, derived from the missing write permission of mode 0444.
    EXPECT_EQ(entry.GetAttributes() & 0x01, 0x01);

    entry.SetHeaderName(Scratch("missing.txt").c_str());
    EXPECT_THROW(entry.FillHeaderFromFile(), CFileException);
}

TEST_F(EntryFiles, ReadExactAndReopenForRead) {
    std::string path = Scratch("plain.bin");
    WriteNativeFile(path, "0123456789");
    CMultiFile file;
    file.OpenForRead(path.c_str());
    EXPECT_TRUE(file.IsOpen());
    EXPECT_EQ(file.GetFilePath(), path.c_str());
    char buf[16] = {};
    // ReadExact moves the file position without touching the counter: after this and the next read
    // the position is 7, but the count is 3.
    file.ReadExact(buf, 4);
    EXPECT_EQ(std::string(buf, 4), "0123");
    EXPECT_EQ(file.GetBytesRead(), 0) << "raw reads are not counted";
    EXPECT_EQ(file.Read(buf, 3), 3u);
    EXPECT_EQ(file.GetBytesRead(), 3);
    // Reopening goes back to the start of the file, so "01" is read again, and keeps the 3 bytes
    // counted so far as the read base.
    file.ReopenForRead();
    EXPECT_EQ(file.GetReadBase(), 3);
    EXPECT_EQ(file.Read(buf, 2), 2u);
    EXPECT_EQ(std::string(buf, 2), "01");
    try {
        // Eight of the ten bytes are left, so nine cannot be had. ReadExact throws where Read
        // would return a short count, and the OS error of -1 says that no system call failed.
        file.ReadExact(buf, 9);
        ADD_FAILURE();
    } catch (const CFileException& e) {
        EXPECT_EQ(e.m_cause, CFileException::endOfFile);
        EXPECT_EQ(e.m_lOsError, -1);
    }
    file.Close();
    EXPECT_FALSE(file.IsOpen());
}
