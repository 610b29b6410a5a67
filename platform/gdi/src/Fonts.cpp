/*
 * Turns a LOGFONT and a device size into a RealFont with metrics, an advance for each byte value
 * and glyph shapes. RealizeFont looks in a short list of recent answers, then in a keyed cache,
 * and only then builds the font. Building picks a family by face name or pitch bits, takes
 * design-unit metrics from a font file that is read once, and scales them to pixels; plain boxes
 * stand in when box mode is on or the file does not load. Glyph spans are made on first use and
 * kept in the font. The caches are never freed, so references handed out last until the process
 * ends.
 */
#include "Fonts.h"

#include "base/Arith.h"
#include "base/CRuntime.h"
#include "base/CodePage.h"
#include "gdi/Surface.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace vlgdi {
namespace {

// Read when a font is realized, and part of both the recent list's comparison and the cache key,
// so switching it does not bring back fonts of the other mode.
bool g_box = false;

const char* const kFontDir = "/usr/share/fonts/truetype/liberation2/";

// The values index the name tables in LoadFace and ChooseFamily and form part of the face key, so
// the order must match those tables.
enum Family { Sans, Serif, Mono };

// Font tables are big-endian: bytes 08 00 read as 2048. A read outside the table gives 0, so a
// missing or short table leaves zeros for the ok test in LoadFace to judge.
uint16_t U16(const QByteArray& t, int off) {
    if (off < 0 || off + 2 > t.size()) return 0;
    return uint16_t((uint8_t(t[off]) << 8) | uint8_t(t[off + 1]));
}
int16_t S16(const QByteArray& t, int off) {
    return int16_t(U16(t, off));
}
uint32_t U32(const QByteArray& t, int off) {
    return (uint32_t(U16(t, off)) << 16) | U16(t, off + 2);
}

} // namespace

// The metrics of one font file in design units, upem of them to the em. MakeReal scales them to a
// pixel size.
struct FontFace {
    bool ok = false;
    QString path;
    bool bold = false, italic = false;
    QRawFont base;
    int upem = 2048;
    int winAscent = 0, winDescent = 0;
    int avgWidth = 0, advanceMax = 0;
    int hheaAscent = 0, hheaDescent = 0, lineGap = 0;
    bool fixedPitch = false;
    int ulPos = 0, ulThick = 0, soPos = 0, soSize = 0;
    std::vector<uint16_t> advances; // per glyph, from hmtx
    // Glyph index for each byte of the ANSI code page.
    quint32 glyph[256]{};

    // hmtx may list fewer advances than there are glyphs; the last one then holds for all the
    // glyphs after it, as in monospaced fonts.
    int Advance(quint32 g) const {
        if (advances.empty()) return 0;
        return g < advances.size() ? advances[g] : advances.back();
    }
};

namespace {

const FontFace& LoadFace(Family fam, bool bold, bool italic) {
    // Kept to the end of the process: Qt's font engines must not be torn down by exit handlers.
    static auto& faces = *new std::map<int, std::unique_ptr<FontFace>>;
    // The low two bits hold the style and also index styles: Mono bold italic is 2 * 4 + 3 = 11.
    int key = int(fam) * 4 + (bold ? 2 : 0) + (italic ? 1 : 0);
    auto it = faces.find(key);
    if (it != faces.end()) return *it->second;
    // Qt needs an application object before it can load fonts.
    EnsureGuiApp();
    static const char* const names[] = {"LiberationSans", "LiberationSerif", "LiberationMono"};
    static const char* const styles[] = {"Regular", "Italic", "Bold", "BoldItalic"};
    std::string path =
        std::string(kFontDir) + names[fam] + "-" + styles[(bold ? 2 : 0) + (italic ? 1 : 0)] + ".ttf";
    auto f = std::make_unique<FontFace>();
    f->path = QString::fromStdString(path);
    f->bold = bold;
    f->italic = italic;
    // The size of 16 is only a start: the tables are in design units whatever the size, and
    // MakeReal sets the real size on its own copy.
    f->base = QRawFont(f->path, 16, QFont::PreferNoHinting);
    if (f->base.isValid()) {
        QByteArray head = f->base.fontTable("head");
        QByteArray os2 = f->base.fontTable("OS/2");
        QByteArray hhea = f->base.fontTable("hhea");
        QByteArray hmtx = f->base.fontTable("hmtx");
        QByteArray post = f->base.fontTable("post");
        f->upem = U16(head, 18);
        f->avgWidth = S16(os2, 2);
        f->soSize = S16(os2, 26);
        f->soPos = S16(os2, 28);
        f->winAscent = U16(os2, 74);
        f->winDescent = U16(os2, 76);
        f->hheaAscent = S16(hhea, 4);
        f->hheaDescent = S16(hhea, 6);
        f->lineGap = S16(hhea, 8);
        f->advanceMax = U16(hhea, 10);
        // Each full record is four bytes with the advance in the first two. The loop also stops at
        // the end of the table, in case the count claims more than is there.
        int nMetrics = U16(hhea, 34);
        for (int i = 0; i < nMetrics && 4 * i + 2 <= hmtx.size(); ++i)
            f->advances.push_back(U16(hmtx, 4 * i));
        f->ulPos = S16(post, 8);
        f->ulThick = S16(post, 10);
        f->fixedPitch = U32(post, 12) != 0;
        // MakeReal divides by upem and by the cell height, so both must be positive before the
        // face counts as usable. A face that fails is cached too, and its file is not tried again.
        f->ok = f->upem > 0 && f->winAscent + f->winDescent > 0 && !f->advances.empty();
        for (int b = 0; b < 256; ++b) {
            char ch = char(b);
            std::u16string u = VLAnsiToUtf16(std::string_view(&ch, 1));
            // Bytes that convert to nothing become the replacement character, and control codes
            // keep their own value. A character the font lacks ends up as glyph 0.
            QChar qc = u.empty() ? QChar(0xFFFD) : QChar(u[0]);
            if (b < 0x20) qc = QChar(b);
            QList<quint32> g = f->base.glyphIndexesForString(QString(qc));
            f->glyph[b] = g.isEmpty() ? 0 : g[0];
        }
    }
    return *faces.emplace(key, std::move(f)).first->second;
}

// A name that fills the whole array may have no terminator, so the length is bounded.
std::string FaceOf(const LOGFONT& lf) {
    return std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
}

// The face name wins; without a known face the family and pitch choose.
Family ChooseFamily(const LOGFONT& lf, bool* forceBold, std::string* windowsFace) {
    struct Known {
        const char* name;
        Family fam;
        bool bold;
    };
    static const Known known[] = {
        {"Arial", Sans, false},
        {"MS Sans Serif", Sans, false},
        {"Times New Roman", Serif, false},
        {"Courier New", Mono, false},
        {"Arial Rounded MT Bold", Sans, true},
        {"Liberation Sans", Sans, false},
        {"Liberation Serif", Serif, false},
        {"Liberation Mono", Mono, false},
    };
    std::string face = FaceOf(lf);
    *forceBold = false;
    // The whole name must match, ignoring case. The table's spelling is what is reported back, not
    // the caller's.
    for (const Known& k : known) {
        if (VLCompareNoCase(face, k.name) == 0) {
            *forceBold = k.bold;
            *windowsFace = k.name;
            return k.fam;
        }
    }
    Family fam;
    // The stock face "Terminal" is not in the table, so its FF_MODERN bits choose Mono and the
    // reported face is "Courier New".
    switch (lf.lfPitchAndFamily & 0xF0) {
    case FF_ROMAN:
        fam = Serif;
        break;
    case FF_MODERN:
        fam = Mono;
        break;
    case FF_SWISS:
        fam = Sans;
        break;
    default:
        fam = (lf.lfPitchAndFamily & 3) == FIXED_PITCH ? Mono : Sans;
        break;
    }
    static const char* const windowsNames[] = {"Arial", "Times New Roman", "Courier New"};
    *windowsFace = windowsNames[fam];
    return fam;
}

BYTE FamilyBits(Family f) {
    return f == Serif ? FF_ROMAN : f == Mono ? FF_MODERN : FF_SWISS;
}

// floor(a * b / c + 1/2) for positive c.
int RoundMul(double v) {
    // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
    return int(std::floor(v + 0.5));
}

// Sets the fields that do not depend on where the glyphs come from. Heights, widths and
// tmPitchAndFamily are left to the caller.
void FillCommon(TEXTMETRIC& tm, const LOGFONT& lf, LONG weight) {
    tm.tmWeight = weight;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic ? 1 : 0;
    tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
    tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
    tm.tmCharSet = lf.lfCharSet;
}

std::unique_ptr<RealFont> MakeBox(const LOGFONT& lf, int h) {
    auto f = std::make_unique<RealFont>();
    f->box = true;
    // A negative height is the em size and a positive one the cell height, leading included. For h
    // = 22, E is 20 and L is 2, giving height 22, ascent 18 and descent 4. Integer division can
    // lose a pixel: h = 16 gives E = 14, L = 1 and height 15.
    int E = h < 0 ? -h : h > 0 ? h * 10 / 11 : 20;
    if (E < 1) E = 1;
    f->E = E;
    LONG weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    int bold = weight > FW_MEDIUM ? 1 : 0;
    int L = E / 10;
    TEXTMETRIC& tm = f->tm;
    tm.tmHeight = E + L;
    tm.tmAscent = L + 4 * E / 5;
    tm.tmDescent = tm.tmHeight - tm.tmAscent;
    tm.tmInternalLeading = L;
    tm.tmExternalLeading = 0;
    tm.tmAveCharWidth = E / 2 + bold;
    tm.tmMaxCharWidth = E / 2 + bold;
    FillCommon(tm, lf, weight);
    bool forceBold;
    Family fam = ChooseFamily(lf, &forceBold, &f->face);
    // TMPF_FIXED_PITCH means variable pitch when set, despite its name. Boxes do vary: blanks and
    // control codes get a quarter of E, the rest half.
    tm.tmPitchAndFamily = BYTE(TMPF_FIXED_PITCH | TMPF_VECTOR | TMPF_TRUETYPE | FamilyBits(fam));
    for (int b = 0; b < 256; ++b)
        f->adv[b] = (b > 0x20 ? E / 2 : E / 4) + bold;
    f->ulTop = 1;
    f->ulRows = vlmax(1, E / 20);
    f->soRows = vlmax(1, E / 20);
    // Rows count down from the baseline, so the strike-out is negative: E = 20 gives -16 / 3 = -5.
    f->soTop = -(tm.tmAscent - L) / 3 - f->soRows / 2;
    return f;
}

std::unique_ptr<RealFont> MakeReal(const LOGFONT& lf, int h, int w) {
    bool forceBold = false;
    auto f = std::make_unique<RealFont>();
    Family fam = ChooseFamily(lf, &forceBold, &f->face);
    LONG weight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
    // A face the table marks as bold is raised to FW_BOLD, but a heavier request is kept.
    if (forceBold) weight = vlmax<LONG>(weight, FW_BOLD);
    const FontFace& face = LoadFace(fam, weight > FW_MEDIUM, lf.lfItalic != 0);
    if (!face.ok) return MakeBox(lf, h);
    f->file = &face;
    int cell = face.winAscent + face.winDescent;
    // Negative h is the em size as it stands; positive h is a cell height to convert. With upem
    // 2048 and a cell of 2400, h = 24 gives 20.48, so ppem is 20. Zero is treated as a cell of 16.
    int ppem = h < 0 ? -h : h > 0 ? MulDiv(h, face.upem, cell) : MulDiv(16, face.upem, cell);
    if (ppem < 1) ppem = 1;
    TEXTMETRIC& tm = f->tm;
    tm.tmAscent = MulDiv(face.winAscent, ppem, face.upem);
    tm.tmDescent = MulDiv(face.winDescent, ppem, face.upem);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = vlmax(0, int(tm.tmHeight) - ppem);
    // hheaDescent is negative below the baseline, so subtracting it gives the hhea height. What
    // that height plus lineGap has beyond the cell becomes external leading: 1800, -400, lineGap
    // 100 and a cell of 2250 leave 50 units.
    int gap = face.lineGap - (cell - (face.hheaAscent - face.hheaDescent));
    tm.tmExternalLeading = gap > 0 ? MulDiv(gap, ppem, face.upem) : 0;
    double unit = double(ppem) / face.upem;
    double natural = face.avgWidth * unit;
    // A requested width is an average character width, taken by its magnitude: 12 over a natural 8
    // stretches by 1.5. Zero keeps the natural shape.
    f->scaleX = (w != 0 && natural > 0) ? std::abs(w) / natural : 1.0;
    tm.tmAveCharWidth = RoundMul(face.avgWidth * unit * f->scaleX);
    tm.tmMaxCharWidth = RoundMul(face.advanceMax * unit * f->scaleX);
    FillCommon(tm, lf, weight);
    // The flag is set for variable pitch and clear for fixed, hence the inverted test.
    tm.tmPitchAndFamily =
        BYTE((face.fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE | FamilyBits(fam));
    for (int b = 0; b < 256; ++b) {
        f->glyph[b] = face.glyph[b];
        f->adv[b] = RoundMul(face.Advance(face.glyph[b]) * unit * f->scaleX);
    }
    // The copy takes the pixel size, so the shared face stays as it was loaded.
    f->raw = face.base;
    f->raw.setPixelSize(ppem);
    f->ulRows = vlmax(1, MulDiv(face.ulThick, ppem, face.upem));
    // The font counts up from the baseline and rows count down, so the position is negated. With
    // ppem 40, upem 2000, ulPos -200 and ulThick 100 there are 2 rows and the top is 4 - 1 = 3.
    // The minimum of 1 keeps the line below the baseline.
    f->ulTop = vlmax(1, MulDiv(-face.ulPos, ppem, face.upem) - f->ulRows / 2);
    f->soRows = vlmax(1, MulDiv(face.soSize, ppem, face.upem));
    f->soTop = -MulDiv(face.soPos, ppem, face.upem);
    return f;
}

} // namespace

// The path is relative to the baseline origin with y growing downwards. A box is one pixel
// narrower than its advance, so neighbours stay apart. Blanks and control codes in box mode, and
// any glyph of an invalid raw font, give an empty path.
QPainterPath RealFont::GlyphPath(BYTE ch) const {
    QPainterPath p;
    if (box) {
        if (ch > 0x20 && adv[ch] > 1)
            p.addRect(0, -(tm.tmAscent - tm.tmInternalLeading), adv[ch] - 1,
                      tm.tmAscent - tm.tmInternalLeading);
        return p;
    }
    if (!raw.isValid()) return p;
    p = raw.pathForGlyph(glyph[ch]);
    if (scaleX != 1.0) p = QTransform::fromScale(scaleX, 1.0).map(p);
    return p;
}

// Ink as horizontal runs relative to the baseline origin, with the end column excluded. The result
// is cached per byte, empty ones included, so a blank is not rasterised again.
const std::vector<Span>& RealFont::GlyphSpans(BYTE ch) const {
    auto it = m_spans.find(ch);
    if (it != m_spans.end()) return it->second;
    std::vector<Span> spans;
    if (box) {
        int top = -(tm.tmAscent - tm.tmInternalLeading);
        if (ch > 0x20 && adv[ch] > 1)
            for (int y = top; y < 0; ++y)
                spans.push_back({y, 0, adv[ch] - 1});
    } else {
        QPainterPath p = GlyphPath(ch);
        QRectF b = p.boundingRect();
        if (!p.isEmpty() && b.width() > 0 && b.height() > 0) {
            // One spare pixel on each side leaves room for antialiased edges. x0 and y0 shift the
            // glyph into the image here and shift the spans back at the end.
            int x0 = int(std::floor(b.left())) - 1, y0 = int(std::floor(b.top())) - 1;
            int x1 = int(std::ceil(b.right())) + 1, y1 = int(std::ceil(b.bottom())) + 1;
            QImage m(x1 - x0, y1 - y0, QImage::Format_ARGB32_Premultiplied);
            m.fill(0);
            {
                QPainter pt(&m);
                pt.setRenderHint(QPainter::Antialiasing, true);
                pt.translate(-x0, -y0);
                pt.fillPath(p, QColor(255, 255, 255));
            }
            // Pixels at least half covered are ink. Thin stems and bars that fall between pixel centres
            // keep their most covered pixel, so small text does not lose strokes.
            const int W = m.width(), H = m.height();
            auto cov = [&](int x, int y) {
                return (x < 0 || y < 0 || x >= W || y >= H)
                           ? 0
                           : qAlpha(reinterpret_cast<const QRgb*>(m.constScanLine(y))[x]);
            };
            std::vector<uint8_t> ink(size_t(W) * H, 0);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    ink[size_t(y) * W + x] = cov(x, y) >= 128;
            auto lit = [&](int x, int y) {
                return x >= 0 && y >= 0 && x < W && y < H && ink[size_t(y) * W + x];
            };
            // Additions are gathered apart and merged afterwards, so each decision sees only the
            // half-covered pixels and does not depend on the scan order.
            std::vector<uint8_t> add(ink.size(), 0);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    int c = cov(x, y);
                    // Pixels less than a quarter covered are never added.
                    if (ink[size_t(y) * W + x] || c < 64) continue;
                    // The mix of >= and > picks one pixel of an equal pair: for a stem covering
                    // two columns at 100 each, the left one fails against its right neighbour and
                    // the right one is lit.
                    bool stem = c >= cov(x - 1, y) && c > cov(x + 1, y) && !lit(x - 1, y) && !lit(x + 1, y);
                    bool bar = c >= cov(x, y - 1) && c > cov(x, y + 1) && !lit(x, y - 1) && !lit(x, y + 1);
                    if (stem || bar) add[size_t(y) * W + x] = 1;
                }
            for (size_t i = 0; i < ink.size(); ++i)
                ink[i] |= add[i];
            for (int y = 0; y < H; ++y) {
                int x = 0;
                while (x < W) {
                    while (x < W && !ink[size_t(y) * W + x])
                        ++x;
                    int st = x;
                    while (x < W && ink[size_t(y) * W + x])
                        ++x;
                    if (x > st) spans.push_back({y + y0, st + x0, x + x0});
                }
            }
        }
    }
    return m_spans.emplace(ch, std::move(spans)).first->second;
}

// Returns an invalid QRawFont for box fonts and when Qt resolves the family to another font, so
// callers must check isValid. The result does not carry scaleX; horizontal stretching is left to
// the caller.
QRawFont PrintableFont(const RealFont& f) {
    if (f.box || !f.file) return QRawFont();
    static auto& cache = *new std::map<std::pair<const FontFace*, int>, QRawFont>;
    int ppem = int(f.raw.pixelSize());
    auto key = std::make_pair(f.file, ppem);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    // The face registered from our own file; it is used only when the font it resolves to is that file,
    // checked by its head table.
    static auto& families = *new std::map<const FontFace*, QString>;
    // Each file is registered once. A failure is stored as an empty family name, so it is not
    // tried again.
    if (!families.count(f.file)) {
        int id = QFontDatabase::addApplicationFont(f.file->path);
        QStringList names = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        families[f.file] = names.isEmpty() ? QString() : names.first();
    }
    QRawFont out;
    const QString& family = families[f.file];
    if (!family.isEmpty()) {
        QFont qf(family);
        qf.setPixelSize(ppem);
        qf.setBold(f.file->bold);
        qf.setItalic(f.file->italic);
        // Without NoFontMerging Qt could take missing glyphs from other fonts.
        qf.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferMatch));
        qf.setHintingPreference(QFont::PreferNoHinting);
        QRawFont r = QRawFont::fromFont(qf);
        if (r.isValid() && r.fontTable("head") == f.file->base.fontTable("head")) out = r;
    }
    cache[key] = out;
    return out;
}

namespace {

// What the cache key of RealizeFont is made from, compared as it stands (the face with its case): equal
// inputs give the same key, so a font found here is the one the keyed cache holds.
struct FontInputs {
    bool box;
    int devHeight, devWidth;
    LONG weight;
    bool italic, underline, strikeOut;
    BYTE charSet, pitchAndFamily;
    char face[LF_FACESIZE];

    FontInputs(const LOGFONT& lf, int h, int w)
        : box(g_box), devHeight(h), devWidth(w), weight(lf.lfWeight), italic(lf.lfItalic != 0),
          underline(lf.lfUnderline != 0), strikeOut(lf.lfStrikeOut != 0), charSet(lf.lfCharSet),
          pitchAndFamily(lf.lfPitchAndFamily), face{} {
        // Only the name itself is copied over the zeroed array. Leftover bytes behind the
        // terminator in lfFaceName would otherwise make equal fonts compare unequal.
        memcpy(face, lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    }
    // Must cover each input that goes into the key in RealizeFontKeyed; a field added there but
    // not here would let the recent list answer with the wrong font.
    bool operator==(const FontInputs& o) const {
        return box == o.box && devHeight == o.devHeight && devWidth == o.devWidth && weight == o.weight &&
               italic == o.italic && underline == o.underline && strikeOut == o.strikeOut &&
               charSet == o.charSet && pitchAndFamily == o.pitchAndFamily &&
               memcmp(face, o.face, sizeof face) == 0;
    }
};

// The font of lf at a device size, built once per key.
const RealFont& RealizeFontKeyed(const LOGFONT& lf, int devHeight, int devWidth) {
    // Entries are never removed, so the pointers kept in RealizeFont's recent list stay valid.
    static auto& cache = *new std::map<std::string, std::unique_ptr<RealFont>>;
    // The face goes in lower case because ChooseFamily ignores case too: "Arial" and "ARIAL" share
    // one font.
    std::string key = FaceOf(lf);
    for (char& c : key)
        c = char(VLLowerByte(BYTE(c)));
    char buf[128];
    // Nine numbers of at most eleven characters, each with its bar, make 108, which fits in buf.
    snprintf(buf, sizeof buf, "|%d|%d|%d|%d|%d|%d|%d|%d|%d", g_box ? 1 : 0, devHeight, devWidth,
             int(lf.lfWeight), lf.lfItalic ? 1 : 0, lf.lfUnderline ? 1 : 0, lf.lfStrikeOut ? 1 : 0,
             int(lf.lfCharSet), int(lf.lfPitchAndFamily));
    key += buf;
    auto it = cache.find(key);
    if (it != cache.end()) return *it->second;
    std::unique_ptr<RealFont> f = g_box ? MakeBox(lf, devHeight) : MakeReal(lf, devHeight, devWidth);
    return *cache.emplace(key, std::move(f)).first->second;
}

} // namespace

const RealFont& RealizeFont(const LOGFONT& lf, int devHeight, int devWidth) {
    // Drawing asks for the same few fonts again and again: the last ones answered skip building the key.
    constexpr int kRecent = 8;
    struct Recent {
        FontInputs in;
        const RealFont* font;
    };
    static auto& recent = *new std::vector<Recent>;
    static int next = 0;
    const FontInputs in(lf, devHeight, devWidth);
    for (const Recent& r : recent)
        if (r.in == in) return *r.font;
    const RealFont& f = RealizeFontKeyed(lf, devHeight, devWidth);
    if (int(recent.size()) < kRecent)
        recent.push_back({in, &f});
    else
        recent[size_t(next)] = {in, &f};
    // next follows the pushes while the list fills and is back at 0 after the eighth, so from then
    // on it points at the oldest entry. A hit does not move an entry.
    next = (next + 1) % kRecent;
    return f;
}

// Each of these names is also in ChooseFamily's table, so a face picked from this list is found by
// name.
const std::vector<FaceInfo>& OfferedFaces() {
    static const std::vector<FaceInfo> faces = {
        {"Arial", FF_SWISS | VARIABLE_PITCH},           {"Arial Rounded MT Bold", FF_SWISS | VARIABLE_PITCH},
        {"Courier New", FF_MODERN | FIXED_PITCH},       {"MS Sans Serif", FF_SWISS | VARIABLE_PITCH},
        {"Times New Roman", FF_ROMAN | VARIABLE_PITCH},
    };
    return faces;
}

LOGFONT StockLogFont(int index) {
    LOGFONT lf{};
    auto set = [&](int h, LONG weight, BYTE pf, BYTE cs, const char* face) {
        lf.lfHeight = h;
        lf.lfWeight = weight;
        lf.lfPitchAndFamily = pf;
        lf.lfCharSet = cs;
        // lf starts zeroed and the copy stops one short of the array, so the name stays
        // terminated.
        strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    };
    switch (index) {
    case OEM_FIXED_FONT:
        set(12, FW_NORMAL, FIXED_PITCH | FF_MODERN, OEM_CHARSET, "Terminal");
        break;
    case ANSI_FIXED_FONT:
        set(13, FW_NORMAL, FIXED_PITCH | FF_MODERN, ANSI_CHARSET, "Courier");
        break;
    case ANSI_VAR_FONT:
        set(13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, "MS Sans Serif");
        break;
    case SYSTEM_FIXED_FONT:
        set(15, FW_NORMAL, FIXED_PITCH | FF_MODERN, ANSI_CHARSET, "Fixedsys");
        break;
    // The negative height asks for an em of 11; the other stock fonts give cell heights.
    case DEFAULT_GUI_FONT:
        set(-11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, "MS Sans Serif");
        break;
    // Any index without a case above gets this font too.
    default:
        set(16, FW_BOLD, VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, "System");
        break;
    }
    return lf;
}

// Affects only fonts realized afterwards; references already handed out keep their shapes.
void SetBoxFont(bool on) {
    g_box = on;
}
bool BoxFont() {
    return g_box;
}

// Optional hook that creates the application. It has to be set before the first EnsureGuiApp call
// that finds none, or it has no effect.
void (*g_makeApp)() = nullptr;

void EnsureGuiApp() {
    if (QCoreApplication::instance()) return;
    // Tools and benchmarks run without a display.
    if (!getenv("QT_QPA_PLATFORM") && !getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (g_makeApp) g_makeApp();
    // The hook may have created nothing, in which case the default application below is made.
    // VLKeepCLocale comes after construction because Qt sets the process locale from the
    // environment then on Unix.
    if (QCoreApplication::instance()) {
        VLKeepCLocale();
        return;
    }
    // QGuiApplication keeps references to argc and argv, so they must live as long as it does;
    // hence the statics.
    static int argc = 1;
    static char arg0[] = "vellora";
    static char* argv[] = {arg0, nullptr};
    new QGuiApplication(argc, argv); // lives as long as the process
    VLKeepCLocale();
}

} // namespace vlgdi

void VLSetGuiApplicationMaker(void (*make)()) {
    vlgdi::g_makeApp = make;
}
