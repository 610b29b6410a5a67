// velpack: makes install media from real files. One run packs the files of one file group into one
// archive (split into volumes under a size limit) or copies them as plain files, and adds each item's
// line to the group's section of the installer INI.

#include "installer/ArchiveFormat.h"
#include "installer/CFileSpec.h"
#include "installer/CLzhCodec.h"
#include "installer/CMultiFileEntry.h"

#include "base/CodePage.h"
#include "base/DosPath.h"
#include "settings/Profile.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Turns a list of files into install media and records them in an INI section. Parsing and the
// checks on each file come first, so a bad name, size or duplicate ends the run before anything is
// written. An archive is then built wholly in memory: members are packed, joined into one stream,
// cut to the volume limit and only then written. Plain files are copied one by one, each with its
// own line. Refusals leave through Fail, and file exceptions are caught in main and end there too.
constexpr char kHelp[] =
    "usage: velpack --ini FILE --group NAME --out DIR [options] FILE...\n"
    "\n"
    "Packs the files into one archive of the file group (lh5, or stored when lh5 does not shrink a\n"
    "file) and adds or replaces its line in the group's section of the installer INI:\n"
    "total|1|count|diskette|destination|text. With --plain each file is copied into DIR instead, each\n"
    "with its own line total|0|1|diskette|destination|text.\n"
    "\n"
    "  --ini FILE          the installer INI (velsetup's name with the extension ini)\n"
    "  --group NAME        the file group; its [groups] entry is not written\n"
    "  --out DIR           where the archive volumes or plain files go\n"
    "  --archive NAME      first volume's name (default SET.AR1); later ones end in 2, 3 ... 9\n"
    "  --limit BYTES       largest volume (default: no limit); the diskette number of an archive\n"
    "                      that spans volumes is written negative\n"
    "  --diskette N        diskette of the (first) volume (default 1)\n"
    "  --destination N     destination number of every member (default 0)\n"
    "  --text TEXT         the line's text field\n"
    "  --plain             copy the files as plain files\n"
    "\n"
    "Refused, with a message and exit code 1: names outside Windows-1252, with control bytes or longer\n"
    "than 259 bytes; two files of one name (ignoring case) in one run; files of 4 GiB or more; more\n"
    "than 9 volumes; a limit too small to cut the data inside a member.\n";

// A limit of 0 or less means no limit. The paths are as typed until main makes them absolute.
struct Options {
    std::string ini, group, out, archive = "SET.AR1", text;
    long long limit = 0;
    int diskette = 1, destination = 0;
    bool plain = false;
    std::vector<std::string> files;
};

// Ends the process on the spot, so volumes, copies and INI lines already written stay. Because it
// does not return, callers carry on without an else.
[[noreturn]] void Fail(const std::string& message) {
    std::fprintf(stderr, "velpack: %s\n", message.c_str());
    std::exit(1);
}

std::string BaseName(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name in Windows-1252, or a refusal.
CString CheckedName(const std::string& native) {
    std::string name = BaseName(native);
    if (name.empty() || name.size() > 259) Fail("name too long or empty: " + native);
    // The byte has to be unsigned: as a signed char, the lead byte C3 of an accented letter would
    // be negative and count as a control byte.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) Fail("name with a control byte: " + native);
    // UTF-16 needs no more units than UTF-8 needs bytes, so the name's own length is room enough.
    std::u16string wide(name.size() + 1, u'\0');
    int n = MultiByteToWideChar(CP_UTF8, 0, name.c_str(), int(name.size()), wide.data(), int(wide.size()));
    if (n <= 0) Fail("name is not UTF-8: " + native);
    std::string ansi(size_t(n) * 2 + 1, '\0');
    BOOL usedDefault = FALSE;
    int m = WideCharToMultiByte(1252, 0, wide.data(), n, ansi.data(), int(ansi.size()), "?", &usedDefault);
    // A character without a Windows-1252 code is replaced by "?". The flag tells that this
    // happened, and without it the file would be packed under a changed name.
    if (m <= 0 || usedDefault) Fail("name outside Windows-1252: " + native);
    ansi.resize(size_t(m));
    if (ansi.size() > 259) Fail("name longer than 259 bytes: " + native);
    return CString(ansi.c_str());
}

// A counted file over memory, for the encoder's output.
class CMemoryOut : public CMultiFile {
public:
    // The encoder only writes to this file, so there is nothing to read.
    UINT ReadRaw(void*, UINT) override { return 0; }
    void WriteRaw(const void* buffer, UINT n) override { data.append(static_cast<const char*>(buffer), n); }
    std::string data;
};

// The header and the bytes that follow it in the archive; the header's packed size must equal the
// body's length.
struct Member {
    CMultiFileEntry entry;
    std::string body;
};

std::string ReadAll(const std::string& path) {
    std::string bytes;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) Fail("cannot read " + path);
    char buf[65536];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        bytes.append(buf, n);
    std::fclose(f);
    return bytes;
}

void Pack(Member& m, const std::string& native, const CString& name, int destination) {
    CString dos = VLNativeToDos(native);
    // The header first holds the full path, so that the file's details can be read from disk. The
    // bare name replaces it afterwards, or the packing machine's path would end up in the archive.
    m.entry.SetHeaderName(dos);
    m.entry.FillHeaderFromFile();
    m.entry.SetHeaderName(name);
    m.entry.SetAttributes(WORD(m.entry.GetAttributes() & CFile::readOnly));
    m.entry.SetDestination(WORD(destination));

    CMultiFile source;
    source.OpenForRead(dos);
    CMemoryOut packed;
    CLzhCodec codec;
    // One pass serves three ends: while the encoder pulls the data, the source counts the bytes
    // and updates the checksum. Both values therefore describe the unpacked data and are taken
    // only after Encode.
    codec.Encode(&source, &packed);
    DWORD unpacked = DWORD(source.GetBytesRead());
    DWORD checksum = source.Crc().Value();
    source.Close();
    // Strictly smaller, so a tie is stored. An empty file is stored too, since no output is
    // smaller than 0 bytes.
    if (packed.data.size() < unpacked) {
        m.entry.SetMethod(ArchiveFormat::kMethodLzh);
        m.body = std::move(packed.data);
    } else {
        m.entry.SetMethod(ArchiveFormat::kMethodStored);
        m.body = ReadAll(native);
        // The stored body comes from a second read, while size and checksum come from the first. A
        // different length would make the header disagree with its body.
        if (m.body.size() != unpacked) Fail("file changed while it was read: " + native);
    }
    m.entry.SetUnpackedSize(unpacked);
    m.entry.SetPackedSize(DWORD(m.body.size()));
    m.entry.SetChecksum(checksum);
    // Starts at 0 because cuts are not known yet; PackArchive sets the flag in the finished
    // stream.
    m.entry.SetContinued(0);
}

void WriteVolume(const std::string& path, const std::string& bytes) {
    CMultiFile out;
    out.CreateForWrite(VLNativeToDos(path));
    out.Write(bytes.data(), UINT(bytes.size()));
    out.Close();
}

// Kind is 1 for an archive and 0 for a plain file. Five members of 417794 bytes over several
// volumes from diskette 1 give "417794|1|5|-1|0|".
void WriteLine(const Options& o, const CString& key, long long total, int kind, int count, int diskette) {
    CString line;
    line.Format("%lld|%d|%d|%d|%d|%s", total, kind, count, diskette, o.destination, o.text.c_str());
    CString ini = VLNativeToDos(o.ini);
    if (!WritePrivateProfileString(CString(o.group.c_str()), key, line, ini)) Fail("cannot write " + o.ini);
}

// All cuts are settled before the first volume is written, so a limit that does not work out
// leaves no partial set behind.
void PackArchive(const Options& o, const std::vector<CString>& names) {
    std::vector<Member> members(o.files.size());
    long long total = 0;
    for (size_t i = 0; i < o.files.size(); ++i) {
        Pack(members[i], o.files[i], names[i], o.destination);
        total += members[i].entry.GetUnpackedSize();
    }
    // The logical stream: every header, then its body. A cut may fall only strictly inside a body.
    std::string stream;
    // Start and end offset of each body in the stream, the end being one past its last byte.
    std::vector<std::pair<size_t, size_t>> bodies;
    for (auto& m : members) {
        stream.append(reinterpret_cast<const char*>(m.entry.HeaderBytes()), ArchiveFormat::kEntryHeaderSize);
        bodies.emplace_back(stream.size(), stream.size() + m.body.size());
        stream += m.body;
    }
    // Stream bytes that fit in a volume beside its archive header. For a tiny limit this
    // subtraction can wrap, but the next line ends the run before the value is used. Without a
    // limit the whole stream fits and the loop makes no cut.
    const size_t room = o.limit > 0 ? size_t(o.limit) - ArchiveFormat::kArchiveHeaderSize : stream.size();
    if (o.limit > 0 && o.limit <= ArchiveFormat::kArchiveHeaderSize + 1) Fail("limit too small");
    std::vector<size_t> cuts;
    for (size_t start = 0; stream.size() - start > room;) {
        size_t want = start + room;
        size_t cut = 0;
        // Takes the furthest offset up to want that lies inside a body; bodies of 0 or 1 byte have
        // no inside. With bodies at 346 to 1346 and 1692 to 2000 and room for 1500, want falls
        // into the second header, so the cut moves back to 1345. The first body's last byte then
        // opens the next volume, and the header stays whole.
        for (const auto& [b, e] : bodies)
            if (b < want && e > b + 1) cut = std::max(cut, std::min(want, e - 1));
        // A cut that does not move past start would repeat forever, as when headers alone fill the
        // room.
        if (cut <= start || cut < 1) Fail("the limit is too small to cut inside a member");
        // The cut must lie strictly inside a body.
        bool inside = false;
        for (const auto& [b, e] : bodies)
            if (cut > b && cut < e) inside = true;
        if (!inside) Fail("the limit is too small to cut inside a member");
        cuts.push_back(cut);
        start = cut;
    }
    // There is one more volume than there are cuts, and the last character of the name has digits
    // only up to 9.
    if (cuts.size() + 1 > 9) Fail("more than 9 volumes");
    for (size_t i = 0; i < members.size(); ++i)
        for (size_t c : cuts)
            if (c > bodies[i].first && c < bodies[i].second) {
                // The continued flag sits in the header already placed in the stream.
                size_t at = bodies[i].first - ArchiveFormat::kEntryHeaderSize + ArchiveFormat::kOffContinued;
                // The value 1 as a 16-bit number, low byte first. Overwriting in place keeps the
                // stream's length, so cuts and offsets remain valid.
                stream[at] = 1;
                stream[at + 1] = 0;
            }
    // These eight bytes open each volume, which is why room leaves space for them.
    std::string header(ArchiveFormat::kArchiveMagic, 4);
    header.append(4, '\0');
    CString volume = o.archive.c_str();
    size_t start = 0;
    for (size_t i = 0; i <= cuts.size(); ++i) {
        // The last piece, or the only one when there are no cuts, runs to the end of the stream.
        size_t end = i < cuts.size() ? cuts[i] : stream.size();
        WriteVolume(o.out + "/" + volume.str(), header + stream.substr(start, end - start));
        start = end;
        volume = NextVolumeName(volume);
    }
    // Written last, so the INI does not name an archive whose volumes failed. The key is the first
    // volume's name.
    WriteLine(o, CString(o.archive.c_str()), total, 1, int(members.size()),
              cuts.empty() ? o.diskette : -o.diskette);
}

void CopyPlain(const Options& o, const std::vector<CString>& names) {
    for (size_t i = 0; i < o.files.size(); ++i) {
        std::string bytes = ReadAll(o.files[i]);
        std::string target = o.out + "/" + BaseName(o.files[i]);
        CMultiFile out;
        out.CreateForWrite(VLNativeToDos(target));
        out.Write(bytes.data(), UINT(bytes.size()));
        out.Close();
        // The time is set after closing, since writing changes it. If it cannot be read, the copy
        // keeps its own time.
        struct stat st {};
        if (::stat(o.files[i].c_str(), &st) == 0) {
            CFileStatus status;
            if (CFile::GetStatus(VLNativeToDos(target), status)) {
                status.m_mtime = CTime(st.st_mtime);
                CFile::SetStatus(VLNativeToDos(target), status);
            }
        }
        // The key is the Windows-1252 name, while the copy on disk keeps the native one.
        WriteLine(o, names[i], (long long)bytes.size(), 0, 1, o.diskette);
    }
}

Options ParseArgs(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances the loop's own index, so the value is not taken for an option or a file on the
        // next turn.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Fail("missing value after " + a);
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            std::exit(0);
        } else if (a == "--ini") {
            o.ini = value();
        } else if (a == "--group") {
            o.group = value();
        } else if (a == "--out") {
            o.out = value();
        } else if (a == "--archive") {
            o.archive = value();
        } else if (a == "--text") {
            o.text = value();
        } else if (a == "--limit") {
            o.limit = std::atoll(value().c_str());
        } else if (a == "--diskette") {
            o.diskette = std::atoi(value().c_str());
        } else if (a == "--destination") {
            o.destination = std::atoi(value().c_str());
        } else if (a == "--plain") {
            o.plain = true;
        } else if (!a.empty() && a[0] == '-') {
            Fail("unknown option " + a + " (see --help)");
        } else {
            o.files.push_back(a);
        }
    }
    if (o.ini.empty() || o.group.empty() || o.out.empty() || o.files.empty()) Fail("see --help");
    // A negative number is reserved for archives that span volumes, so the sign must be free. Text
    // that is no number reads as 0 and is refused here as well.
    if (o.diskette < 1) Fail("the diskette number starts at 1");
    return o;
}

std::string Absolute(const std::string& p) {
    if (!p.empty() && p[0] == '/') return p;
    char buf[4096];
    if (!::getcwd(buf, sizeof buf)) Fail("no current directory");
    return std::string(buf) + "/" + p;
}

} // namespace

int main(int argc, char** argv) {
    Options o = ParseArgs(argc, argv);
    o.ini = Absolute(o.ini);
    o.out = Absolute(o.out);
    std::vector<CString> names;
    // By reference, so the absolute path replaces the typed one. Names are added in the same
    // order, and packing relies on files[i] and names[i] belonging together.
    for (auto& f : o.files) {
        f = Absolute(f);
        struct stat st {};
        if (::stat(f.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) Fail("not a file: " + f);
        // Sizes are kept in 32 bits, where 4 GiB would wrap to 0.
        if ((unsigned long long)st.st_size >= (1ull << 32)) Fail("file of 4 GiB or more: " + f);
        CString name = CheckedName(f);
        for (const auto& other : names)
            if (other.CompareNoCase(name) == 0) Fail("two files named " + name.str() + " in one group");
        names.push_back(name);
    }
    try {
        if (o.plain)
            CopyPlain(o, names);
        else
            PackArchive(o, names);
    } catch (CException&) {
        Fail("a file could not be read or written");
    }
    return 0;
}
