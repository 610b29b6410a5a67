// The raw clipboard: one process-wide board of formats and global-memory blocks, published to QClipboard
// when it is closed after a change; another program's data is read back through QClipboard's MIME types.

#include "ClipboardMime.h"
#include "base/CodePage.h"
#include "gdi/Dib.h"
#include "gdi/Gdi.h"
#include "gdi/GdiTestHooks.h"
#include "gdi/PlaceableMetaFile.h"
#include "ui/WinClipboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPointer>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Marks the MIME types that carry a format's raw bytes; the percent-encoded name from CrossName
// follows it.
constexpr const char* kMimePrefix = "application/x-norvane-cf-";

// The board owns data once it is set and releases it through FreeData, which needs the format: for
// CF_BITMAP the value is a bitmap handle, not global memory.
struct Entry {
    UINT format;
    HGLOBAL data; // null while only promised
};

// Shared by all functions here. openBy lasts from open to close, while owner stays on afterwards
// to render promised formats. changed makes the next close publish.
struct Board {
    bool open = false;
    HWND openBy = nullptr;
    bool changed = false;
    HWND owner = nullptr;
    std::vector<Entry> entries; // ours, in the order they were set
    // The pointer turns null when Qt deletes the object, so isPublished is needed to tell a lost
    // publication from one never made.
    QPointer<QMimeData> published;
    bool isPublished = false; // Qt owns published; it goes when another program takes the clipboard
    // Blocks made from another program's data, kept until the clipboard changes.
    std::vector<std::pair<UINT, HGLOBAL>> foreign;
    std::map<UINT, std::string> names; // registered formats as first spelled
};

Board& B() {
    static Board b;
    return b;
}

const char* StandardName(UINT f) {
    // The index is the format's number, so the order must follow the CF_ constants. FormatOfMime
    // compares against each entry from 1 to CF_LOCALE, so only entry 0 may be null.
    static const char* const names[] = {
        nullptr,   "CF_TEXT",        "CF_BITMAP",      "CF_METAFILEPICT", "CF_SYLK",    "CF_DIF",
        "CF_TIFF", "CF_OEMTEXT",     "CF_DIB",         "CF_PALETTE",      "CF_PENDATA", "CF_RIFF",
        "CF_WAVE", "CF_UNICODETEXT", "CF_ENHMETAFILE", "CF_HDROP",        "CF_LOCALE"};
    return f < sizeof names / sizeof names[0] ? names[f] : nullptr;
}

// The name a format crosses under: a standard format's constant name, a registered format's name folded
// to upper case (ids are shared without case), else "#<id>".
std::string CrossName(UINT f) {
    if (const char* n = StandardName(f)) return n;
    auto it = B().names.find(f);
    if (it != B().names.end()) {
        std::string s = it->second;
        CharUpperBuff(s.data(), DWORD(s.size()));
        return s;
    }
    // An unregistered private format such as 512 becomes "#512"; both sides must then agree on the
    // number.
    return "#" + std::to_string(f);
}

QString MimeOf(UINT f) {
    // Encoding keeps spaces and non-ASCII letters valid in a MIME type: a registered "My Format"
    // ends up as MY%20FORMAT.
    QByteArray enc = QByteArray::fromStdString(VLAnsiToUtf8(CrossName(f))).toPercentEncoding();
    return QString::fromLatin1(kMimePrefix) + QString::fromLatin1(enc);
}

// The format a MIME type of ours names; 0 for none.
UINT FormatOfMime(const QString& mime) {
    if (!mime.startsWith(QLatin1String(kMimePrefix))) return 0;
    std::string name = VLUtf8ToAnsi(
        QByteArray::fromPercentEncoding(mime.mid(int(std::strlen(kMimePrefix))).toLatin1()).toStdString());
    // Standard names are tried before registration, so CF_TEXT comes back as the constant and not
    // as a new registered format.
    for (UINT f = 1; f <= CF_LOCALE; ++f)
        if (name == StandardName(f)) return f;
    if (name.size() > 1 && name[0] == '#') return UINT(std::strtoul(name.c_str() + 1, nullptr, 10));
    // An unknown name is registered on the spot, so merely listing another program's formats can
    // create ids here.
    return RegisterClipboardFormat(name.c_str());
}

std::string Bytes(HGLOBAL h) {
    if (!h) return {};
    const char* p = static_cast<const char*>(GlobalLock(h));
    if (!p) return {};
    // The copy covers the whole block as GlobalSize reports it, including anything after a text's
    // terminator. Not for CF_BITMAP, whose handle is no memory block.
    std::string s(p, GlobalSize(h));
    GlobalUnlock(h);
    return s;
}

// The caller owns the new block; null means the allocation failed.
HGLOBAL Block(const std::string& s) {
    HGLOBAL h = GlobalAlloc(GHND, DWORD(s.size()));
    if (!h) return nullptr;
    if (void* p = GlobalLock(h)) {
        std::memcpy(p, s.data(), s.size());
        GlobalUnlock(h);
    }
    return h;
}

void PutLong(std::string* s, LONG v) {
    // Low byte first on any machine: 0x01020304 is written as 04 03 02 01. The cast to DWORD keeps
    // the shift well defined for negative values.
    for (int i = 0; i < 4; ++i)
        s->push_back(char(BYTE(DWORD(v) >> (8 * i))));
}

// The caller must make sure that four bytes exist from at onwards; nothing is checked here.
LONG GetLong(const std::string& s, size_t at) {
    DWORD v = 0;
    for (int i = 0; i < 4; ++i)
        v |= DWORD(BYTE(s[at + size_t(i)])) << (8 * i);
    return LONG(v);
}

// A metafile picture as bytes: mapping mode and extents, then the metafile's records.
std::string PictBytes(HGLOBAL h) {
    // The block holds a metafile handle, which means nothing in another process, so the records
    // themselves are written after three 4-byte fields.
    std::string raw = Bytes(h);
    if (raw.size() < sizeof(METAFILEPICT)) return {};
    METAFILEPICT mfp;
    std::memcpy(&mfp, raw.data(), sizeof mfp);
    // With no buffer the call only reports the size, and 0 means there is nothing to copy.
    UINT n = GetMetaFileBitsEx(mfp.hMF, 0, nullptr);
    if (n == 0) return {};
    std::string s;
    PutLong(&s, mfp.mm), PutLong(&s, mfp.xExt), PutLong(&s, mfp.yExt);
    size_t at = s.size();
    s.resize(at + n);
    GetMetaFileBitsEx(mfp.hMF, n, s.data() + at);
    return s;
}

HGLOBAL PictBlock(const std::string& s) {
    if (s.size() < 12) return nullptr;
    // Reads back what PictBytes wrote: mode at 0, extents at 4 and 8, records from byte 12. The
    // handle is filled in once the metafile has been made.
    METAFILEPICT mfp{GetLong(s, 0), GetLong(s, 4), GetLong(s, 8), nullptr};
    mfp.hMF = SetMetaFileBitsEx(UINT(s.size() - 12), reinterpret_cast<const BYTE*>(s.data() + 12));
    if (!mfp.hMF) return nullptr;
    HGLOBAL h = Block(std::string(reinterpret_cast<const char*>(&mfp), sizeof mfp));
    // The new metafile belongs to the block; without a block nobody else would delete it.
    if (!h) DeleteMetaFile(mfp.hMF);
    return h;
}

// CF_BITMAP holds a bitmap handle rather than a memory block; it crosses as a packed DIB.
HBITMAP AsBitmap(HGLOBAL h) {
    return reinterpret_cast<HBITMAP>(h);
}

std::string BitmapBytes(HGLOBAL h) {
    DWORD need = 0;
    // The first call asks for the size and the second fills the buffer. The second may report a
    // smaller need, hence the resize.
    if (!h || !VLGetPackedDib(AsBitmap(h), nullptr, 0, &need) || need == 0) return {};
    std::string s(need, '\0');
    if (!VLGetPackedDib(AsBitmap(h), reinterpret_cast<BYTE*>(s.data()), need, &need)) return {};
    s.resize(need);
    return s;
}

// The result is a bitmap handle in HGLOBAL form, so it must be released with FreeData as CF_BITMAP
// and not with GlobalFree.
HGLOBAL BitmapOfDib(const std::string& dib) {
    HBITMAP bm = dib.empty() ? nullptr : VLCreateBitmapFromPackedDib(nullptr, dib.data(), DWORD(dib.size()));
    return reinterpret_cast<HGLOBAL>(bm);
}

// The raw form of one format's data, as it crosses under our MIME type.
std::string RawOf(UINT f, HGLOBAL h) {
    return f == CF_METAFILEPICT ? PictBytes(h) : f == CF_BITMAP ? BitmapBytes(h) : Bytes(h);
}

// The reverse of RawOf. The caller owns the result and must free it under the same format.
HGLOBAL BlockOfRaw(UINT f, const std::string& s) {
    return f == CF_METAFILEPICT ? PictBlock(s) : f == CF_BITMAP ? BitmapOfDib(s) : Block(s);
}

std::string TextToUtf8(const std::string& raw) {
    // Going through c_str cuts the text at its first null, since a block may be larger than the
    // text in it.
    std::string ansi(raw.c_str());
    std::string lf;
    // Only a CR directly before an LF is dropped; a lone CR stays.
    for (size_t i = 0; i < ansi.size(); ++i)
        if (!(ansi[i] == '\r' && i + 1 < ansi.size() && ansi[i + 1] == '\n')) lf += ansi[i];
    return VLAnsiToUtf8(lf);
}

std::string Utf8ToText(const std::string& utf8) {
    std::string ansi = VLUtf8ToAnsi(utf8), crlf;
    for (size_t i = 0; i < ansi.size(); ++i) {
        // An LF that already has its CR is left alone, so CRLF text does not end up with doubled
        // CRs.
        if (ansi[i] == '\n' && (i == 0 || ansi[i - 1] != '\r')) crlf += '\r';
        crlf += ansi[i];
    }
    // CF_TEXT data ends with a null, which must be inside the block.
    crlf.push_back('\0');
    return crlf;
}

// A packed DIB with a file header in front, and back.
std::string DibToBmp(const std::string& dib) {
    // 40 bytes is the size of a BITMAPINFOHEADER; older, shorter headers are refused because the
    // fields read below would not be there.
    if (dib.size() < 40) return {};
    DWORD hdr = DWORD(GetLong(dib, 0));
    if (hdr < 40 || hdr > dib.size()) return {};
    WORD bits = WORD(BYTE(dib[14]) | BYTE(dib[15]) << 8);
    DWORD compression = DWORD(GetLong(dib, 16)), used = DWORD(GetLong(dib, 32));
    DWORD colours = used ? used : bits <= 8 ? (1u << bits) : 0;
    // The pixels start after the file header, info header, colour table and, for bit fields with a
    // 40-byte header, three masks. A 24-bit picture without colours gives 14 + 40 = 54; an 8-bit
    // one with a used count of 0 has 256 colours and gives 1078.
    DWORD off = 14 + hdr + colours * 4 + (compression == 3 && hdr == 40 ? 12 : 0);
    std::string s = "BM";
    PutLong(&s, LONG(14 + dib.size()));
    PutLong(&s, 0);
    PutLong(&s, LONG(off));
    return s + dib;
}

std::string BmpToDib(const std::string& bmp) {
    // 54 bytes are the 14-byte file header plus the smallest info header that DibToBmp accepts.
    if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M') return {};
    return bmp.substr(14);
}

void FreeData(UINT f, HGLOBAL h) {
    if (!h) return;
    if (f == CF_BITMAP) {
        DeleteObject(AsBitmap(h));
        return;
    }
    if (f == CF_METAFILEPICT) {
        // A picture block owns the metafile it points to, so that goes first; once the block is
        // freed its handle could no longer be read.
        std::string raw = Bytes(h);
        if (raw.size() >= sizeof(METAFILEPICT)) {
            METAFILEPICT mfp;
            std::memcpy(&mfp, raw.data(), sizeof mfp);
            if (mfp.hMF) DeleteMetaFile(mfp.hMF);
        }
    }
    GlobalFree(h);
}

void DropForeign() {
    for (auto& [f, h] : B().foreign)
        FreeData(f, h);
    B().foreign.clear();
}

// The pointer goes into the vector, so it must not be kept across anything that may add or clear
// entries.
Entry* Find(UINT f) {
    for (Entry& e : B().entries)
        if (e.format == f) return &e;
    return nullptr;
}

// Our data, rendered now if it was only promised.
HGLOBAL Render(UINT f) {
    Entry* e = Find(f);
    if (!e) return nullptr;
    if (!e->data && B().owner && IsWindow(B().owner)) {
        // The owner answers by calling SetClipboardData, which may change the entries, so the
        // entry is found again afterwards. If the owner supplies nothing, the result stays null.
        SendMessage(B().owner, WM_RENDERFORMAT, WPARAM(f), 0);
        e = Find(f);
    }
    return e ? e->data : nullptr;
}

// The MIME data we publish; it renders on demand, so a promised format is asked for only when a program
// reads it.
class BoardMime : public QMimeData {
public:
    // The list of formats is fixed when the clipboard closes; the data is read from the board when
    // somebody asks.
    explicit BoardMime(std::vector<UINT> formats) : m_formats(std::move(formats)) {}
    QStringList formats() const override {
        QStringList l;
        for (UINT f : m_formats) {
            l << MimeOf(f);
            // Beside our own types, common ones are offered so that programs that do not know ours
            // can read the data.
            if (f == CF_TEXT) l << QStringLiteral("text/plain") << QStringLiteral("text/plain;charset=utf-8");
            if (f == CF_METAFILEPICT) l << QStringLiteral("image/x-wmf") << QStringLiteral("image/png");
            // With both a DIB and a bitmap present, the DIB supplies the BMP; in the same way a
            // metafile takes precedence over a bitmap for PNG. Make must follow the same choices,
            // or an offered type would come from the wrong format.
            if (f == CF_DIB || (f == CF_BITMAP && !Has(CF_DIB))) l << QStringLiteral("image/bmp");
            if (f == CF_BITMAP && !Has(CF_METAFILEPICT)) l << QStringLiteral("image/png");
        }
        return l;
    }
    bool hasFormat(const QString& m) const override { return formats().contains(m); }

protected:
    QVariant retrieveData(const QString& mime, QMetaType) const override {
        QByteArray out = QByteArray::fromStdString(Make(mime));
        return out.isEmpty() ? QVariant() : QVariant(out);
    }

private:
    bool Has(UINT f) const { return std::find(m_formats.begin(), m_formats.end(), f) != m_formats.end(); }
    std::string Make(const QString& mime) const {
        // An object that is no longer the current publication gives nothing, because the board may
        // already hold different data.
        if (B().published != this) return {};
        if (mime.startsWith(QLatin1String("text/plain")) && Has(CF_TEXT))
            return TextToUtf8(Bytes(Render(CF_TEXT)));
        if (mime == QLatin1String("image/bmp") && Has(CF_DIB)) return DibToBmp(Bytes(Render(CF_DIB)));
        if (mime == QLatin1String("image/bmp") && Has(CF_BITMAP))
            return DibToBmp(BitmapBytes(Render(CF_BITMAP)));
        if (mime == QLatin1String("image/png") && Has(CF_BITMAP) && !Has(CF_METAFILEPICT)) {
            // Other programs take a picture as PNG more often than as BMP.
            QImage img;
            // The bitmap goes through a BMP in memory to QImage and out again as PNG. If loading
            // fails, the image is null, nothing is saved and the result is empty.
            img.loadFromData(QByteArray::fromStdString(DibToBmp(BitmapBytes(Render(CF_BITMAP)))), "BMP");
            QByteArray png;
            QBuffer buf(&png);
            buf.open(QIODevice::WriteOnly);
            img.save(&buf, "PNG");
            return png.toStdString();
        }
        if ((mime == QLatin1String("image/x-wmf") || mime == QLatin1String("image/png")) &&
            Has(CF_METAFILEPICT)) {
            std::string raw = Bytes(Render(CF_METAFILEPICT));
            if (raw.size() < sizeof(METAFILEPICT)) return {};
            METAFILEPICT mfp;
            std::memcpy(&mfp, raw.data(), sizeof mfp);
            // Extents in HIMETRIC give the picture's size at 96 dpi.
            int cx = mfp.xExt > 0 ? int(int64_t(mfp.xExt) * 96 / 2540) : 256;
            // An inch is 2540 HIMETRIC units, so an extent of 5080 gives 192 pixels. The product
            // is taken in 64 bits so that large extents do not overflow, and an extent of zero or
            // less falls back to 256.
            int cy = mfp.yExt > 0 ? int(int64_t(mfp.yExt) * 96 / 2540) : 256;
            if (mime == QLatin1String("image/png")) return VLMetaFileAsPngBytes(mfp.hMF, cx, cy);
            RECT box{0, 0, cx, cy};
            UINT n = VLGetPlaceableMetaFileBits(mfp.hMF, &box, 96, 0, nullptr);
            std::string s(n, '\0');
            if (n) VLGetPlaceableMetaFileBits(mfp.hMF, &box, 96, n, reinterpret_cast<BYTE*>(s.data()));
            return s;
        }
        // What is left is one of our own types, which carries the format's raw form.
        UINT f = FormatOfMime(mime);
        if (!f || !Has(f)) return {};
        return RawOf(f, Render(f));
    }
    std::vector<UINT> m_formats;
};

QClipboard* Desktop() {
    // Without a GUI application there is no QClipboard; the board then works within this process
    // only.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

// Whether the desktop's clipboard still shows what we published; when another program took it, our board
// is given up.
bool Ours() {
    Board& b = B();
    QClipboard* c = Desktop();
    // A takeover is noticed only when somebody asks, by comparing the desktop's current data
    // object with ours. So this query can free the entries, and handles obtained from them earlier
    // are then gone.
    if (b.isPublished && c && (!b.published || c->mimeData() != b.published.data())) {
        for (Entry& e : b.entries)
            FreeData(e.format, e.data);
        b.entries.clear();
        if (b.owner && IsWindow(b.owner)) SendMessage(b.owner, WM_DESTROYCLIPBOARD, 0, 0);
        b.owner = nullptr;
        b.published = nullptr;
        b.isPublished = false;
    }
    // Entries not yet published count as ours too, and without a desktop clipboard there is nobody
    // else to ask.
    return !b.entries.empty() || b.isPublished || !c;
}

// Formats another program offers, in the order it offers them.
std::vector<UINT> ForeignFormats() {
    std::vector<UINT> out;
    QClipboard* c = Desktop();
    const QMimeData* m = c ? c->mimeData() : nullptr;
    if (!m) return out;
    auto add = [&](UINT f) {
        // FormatOfMime gives 0 for types that are not ours, and one format can be reached in
        // several ways, so zeros and repeats are dropped.
        if (f && std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
    };
    for (const QString& mime : m->formats())
        add(FormatOfMime(mime));
    // Common types are translated here: a program offering plain text and a BMP yields CF_TEXT,
    // CF_DIB and CF_BITMAP.
    if (m->hasText()) add(CF_TEXT);
    if (m->hasFormat(QStringLiteral("image/bmp"))) add(CF_DIB);
    // Another program's picture is also a bitmap.
    if (m->hasFormat(QStringLiteral("image/bmp")) || m->hasImage()) add(CF_BITMAP);
    return out;
}

HGLOBAL ForeignData(UINT f) {
    // A second request for a format returns the same handle. The board keeps ownership, so callers
    // must not free it.
    for (auto& [ff, h] : B().foreign)
        if (ff == f) return h;
    QClipboard* c = Desktop();
    const QMimeData* m = c ? c->mimeData() : nullptr;
    if (!m) return nullptr;
    HGLOBAL h = nullptr;
    // Our own raw type is tried first because it carries the format's bytes without conversion.
    QString mine = MimeOf(f);
    if (m->hasFormat(mine))
        h = BlockOfRaw(f, m->data(mine).toStdString());
    else if (f == CF_TEXT && m->hasText())
        h = Block(Utf8ToText(m->text().toStdString()));
    else if (f == CF_DIB && m->hasFormat(QStringLiteral("image/bmp")))
        h = Block(BmpToDib(m->data(QStringLiteral("image/bmp")).toStdString()));
    else if (f == CF_BITMAP && m->hasFormat(QStringLiteral("image/bmp")))
        h = BitmapOfDib(BmpToDib(m->data(QStringLiteral("image/bmp")).toStdString()));
    else if (f == CF_BITMAP && m->hasImage()) {
        QByteArray bmp;
        QBuffer buf(&bmp);
        buf.open(QIODevice::WriteOnly);
        // RGB32 has no alpha channel, so transparency is lost before the picture becomes a bitmap.
        qvariant_cast<QImage>(m->imageData()).convertToFormat(QImage::Format_RGB32).save(&buf, "BMP");
        h = BitmapOfDib(BmpToDib(bmp.toStdString()));
    }
    if (h) B().foreign.emplace_back(f, h);
    return h;
}

std::vector<UINT> Formats() {
    // Ours comes first because it also clears entries that another program has replaced.
    if (Ours()) {
        std::vector<UINT> out;
        for (const Entry& e : B().entries)
            out.push_back(e.format);
        return out;
    }
    return ForeignFormats();
}

} // namespace

BOOL OpenClipboard(HWND hWnd) {
    Board& b = B();
    // The same window may open the clipboard again, but opens are not counted: the first
    // CloseClipboard ends them all.
    if (b.open && b.openBy != hWnd) {
        SetLastError(5); // ERROR_ACCESS_DENIED
        return FALSE;
    }
    b.open = true;
    b.openBy = hWnd;
    return TRUE;
}

BOOL CloseClipboard() {
    Board& b = B();
    if (!b.open) return FALSE;
    b.open = false;
    b.openBy = nullptr;
    // Closing after mere reading publishes nothing, so another program's data stays in place.
    if (b.changed) {
        b.changed = false;
        std::vector<UINT> formats;
        for (const Entry& e : b.entries)
            formats.push_back(e.format);
        if (QClipboard* c = Desktop()) {
            auto* m = new BoardMime(formats);
            // The board points to the new object before Qt gets it, since listeners may read the
            // data during setMimeData and Make answers only for the current publication. Qt owns
            // the object from then on.
            b.published = m;
            b.isPublished = true;
            c->setMimeData(m);
        }
    }
    return TRUE;
}

BOOL EmptyClipboard() {
    Board& b = B();
    if (!b.open) return FALSE;
    // The previous owner is remembered because it is told only after its data has been freed, and
    // only if it is not the window that has the clipboard open now.
    HWND old = b.owner;
    for (Entry& e : b.entries)
        FreeData(e.format, e.data);
    b.entries.clear();
    DropForeign();
    if (old && IsWindow(old) && old != b.openBy) SendMessage(old, WM_DESTROYCLIPBOARD, 0, 0);
    // The window that empties the clipboard becomes its owner and will receive WM_RENDERFORMAT for
    // what it promises.
    b.owner = b.openBy;
    b.changed = true;
    if (QClipboard* c = Desktop()) {
        // Nothing shows until the clipboard is closed.
        b.published = nullptr;
        // Cleared before the desktop is, so that Ours does not take our own clear for another
        // program's takeover.
        b.isPublished = false;
        c->clear();
    }
    return TRUE;
}

HGLOBAL SetClipboardData(UINT f, HGLOBAL h) {
    Board& b = B();
    if (f == 0) return nullptr;
    // Rendering a promised format happens without opening the clipboard.
    Entry* e = Find(f);
    // Only an existing entry without data counts as a promise being kept; anything else needs the
    // clipboard open.
    bool rendering = e && !e->data && h;
    if (!b.open && !rendering) return nullptr;
    // Empty or invalid blocks are refused. A bitmap handle has no global size, so it is exempt,
    // and a null handle is a promise.
    if (h && f != CF_BITMAP && GlobalSize(h) == 0) return nullptr;
    if (e) {
        // Setting the same handle again must not free it.
        if (e->data != h) FreeData(f, e->data);
        e->data = h;
    } else {
        b.entries.push_back({f, h});
        // Data can be added without EmptyClipboard; the opener then becomes owner if there is
        // none.
        if (!b.owner) b.owner = b.openBy;
    }
    // Keeping a promise while the clipboard is closed leaves changed unset, so the next close does
    // not publish the same data again.
    if (b.open) b.changed = true;
    return h;
}

HGLOBAL GetClipboardData(UINT f) {
    if (!B().open) return nullptr;
    // The handle stays the board's property in both cases; callers read it but do not free it.
    if (Ours()) return Render(f);
    return ForeignData(f);
}

BOOL IsClipboardFormatAvailable(UINT f) {
    // Works without opening the clipboard, and a promised format counts as available without being
    // rendered.
    std::vector<UINT> l = Formats();
    return std::find(l.begin(), l.end(), f) != l.end();
}

UINT EnumClipboardFormats(UINT f) {
    if (!B().open) return 0;
    std::vector<UINT> l = Formats();
    if (f == 0) return l.empty() ? 0 : l.front();
    auto it = std::find(l.begin(), l.end(), f);
    // Each call finds its place again from the format passed in. The end of the list and a format
    // not in it both give 0.
    return it == l.end() || ++it == l.end() ? 0 : *it;
}

int CountClipboardFormats() {
    return int(Formats().size());
}

UINT RegisterClipboardFormat(LPCSTR name) {
    UINT id = RegisterWindowMessage(name);
    // emplace keeps the first spelling when the same id is registered again in another case.
    if (id) B().names.emplace(id, name);
    return id;
}

int GetClipboardFormatName(UINT f, LPSTR buf, int cch) {
    auto it = B().names.find(f);
    if (it == B().names.end() || !buf || cch <= 0) return 0;
    // cch includes the terminator: a buffer of 4 gets "Ric" from "Rich Text" and the call returns
    // 3. Standard formats are not in the map and give 0.
    int n = int(std::min<size_t>(it->second.size(), size_t(cch - 1)));
    std::memcpy(buf, it->second.data(), size_t(n));
    buf[n] = 0;
    return n;
}

HWND GetClipboardOwner() {
    // Null once another program has taken the clipboard, even if our window owned it before.
    return Ours() ? B().owner : nullptr;
}

HWND GetOpenClipboardWindow() {
    return B().open ? B().openBy : nullptr;
}

void VLSetForeignClipboardForTest(const char* mimeType, const std::string& bytes) {
    if (QClipboard* c = Desktop()) {
        auto* m = new QMimeData;
        m->setData(QString::fromLatin1(mimeType), QByteArray::fromStdString(bytes));
        // Putting a different object on the desktop clipboard looks like a takeover, so a
        // published board is given up at the next query.
        c->setMimeData(m);
    }
}

std::string VLForeignClipboardForTest(const char* mimeType) {
    QClipboard* c = Desktop();
    // Reads what the desktop clipboard offers, not the board, so promised formats are rendered as
    // they would be for another program.
    const QMimeData* m = c ? c->mimeData() : nullptr;
    if (!m || !m->hasFormat(QString::fromLatin1(mimeType))) return {};
    return m->data(QString::fromLatin1(mimeType)).toStdString();
}

QString VLClipMimeOf(UINT format) {
    return MimeOf(format);
}

UINT VLClipFormatOfMime(const QString& mime) {
    return FormatOfMime(mime);
}

std::string VLClipRawOf(UINT format, HGLOBAL h) {
    return RawOf(format, h);
}

HGLOBAL VLClipBlockOfRaw(UINT format, const std::string& raw) {
    // The caller must release the result according to its format, as FreeData does; for CF_BITMAP
    // it is a bitmap handle.
    return BlockOfRaw(format, raw);
}

std::string VLBytesOfGlobal(HGLOBAL h) {
    return Bytes(h);
}

HGLOBAL VLGlobalOfBytes(const std::string& bytes) {
    return Block(bytes);
}

std::string VLClipTextToUtf8(const std::string& raw) {
    return TextToUtf8(raw);
}

std::string VLClipUtf8ToText(const std::string& utf8) {
    return Utf8ToText(utf8);
}
