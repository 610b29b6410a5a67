/*
 * Fills the shared category table at start-up, writes it back, and lets other code add to it.
 * InitStyles tries the category file, then the older style file, and at last makes one Normal
 * style; the first style taken from either file becomes the default. Both loaders bring in
 * pictures before styles, because a style record refers to its picture by a link. New styles from
 * the older format and from callers pass through CreateStyle, which keeps names from being entered
 * twice.
 */
#include "data/CategoryFile.h"

#include "AppLinks.h"
#include "data/CEmbeddedObjList.h"
#include "data/CStyleArray.h"
#include "data/Ver2Pictures.h"

#include "base/CFile.h"
#include "base/LittleEndian.h"
#include "ui/CDocument.h"
#include "ui/StdCommands.h"

#include <cmath>
#include <memory>

namespace {

constexpr DWORD kMinCategoryFile = 100;
constexpr WORD kVer2Kind = 42;
constexpr WORD kVer2CountsRecord = 301;
constexpr WORD kVer2StyleRecord = 302;
constexpr WORD kVer2PictureRecord = 303;
constexpr WORD kVer2PictureSize = 154;

BOOL ReadAll(CFile* f, BYTE* buf, UINT n) {
    return f && f->Read(buf, n) == n;
}

// The table and the application each remember the default, so both are set together.
void MakeDefault(POSITION pos) {
    CStyleArray& table = AppCategories();
    table.SetNormalStyle(pos);
    AppSetDefaultCategory(table.GetStylePtr(pos));
}

// The category file goes through the document framework's safe save: a whole new file replaces the old
// one, and a failure is reported for its path, with or without a current document.
class CCategoryFileDoc : public CDocument {
public:
    // The document lives on the stack, so the framework must not delete it.
    CCategoryFileDoc() { m_bAutoDelete = FALSE; }
    void Serialize(CArchive& ar) override {
        CStyleArray& table = AppCategories();
        CEmbeddedObjList& pictures = AppEmbeddedPictures();
        ar << WORD(table.GetCount());
        // Picture links are dealt out before the pictures are written, and the style records that
        // follow carry the same numbers. LoadCategoryFile reads in this order too: count,
        // pictures, styles.
        pictures.ResetEmbedLinks();
        for (POSITION pos = table.GetHeadPosition(); pos;) {
            auto* s = static_cast<CEventStyle*>(table.GetNext(pos));
            s->SetEmbedGraphicLink(pictures.GetEmbedLink(s->GetGraphic()));
        }
        pictures.SerializeEmbeddedGraphics(ar);
        for (POSITION pos = table.GetHeadPosition(); pos;) {
            auto* s = static_cast<CEventStyle*>(table.GetNext(pos));
            // Links between events and styles belong to a document; here the order of the records
            // is enough, so none is stored.
            s->SetEmbedLink(0);
            s->Serialize(ar);
        }
    }
};

} // namespace

void WriteStyleFile() {
    // An empty table was never loaded (start-up stopped before InitStyles): writing it would replace the
    // user's categories with none.
    if (AppCategories().IsEmpty()) return;
    CCategoryFileDoc doc;
    doc.OnSaveDocument(AppCategoryFile());
}

// FALSE means no usable file: it cannot be opened, is shorter than the minimum, or has a count of
// zero. Damage found while reading comes out as an exception, which InitStyles catches.
BOOL LoadCategoryFile() {
    CFile f;
    if (!f.Open(AppCategoryFile(), CFile::modeRead | CFile::shareDenyWrite)) return FALSE;
    if (f.GetLength() < kMinCategoryFile) return FALSE;
    CArchive ar(&f, CArchive::load, 512);
    WORD n;
    ar >> n;
    AppEmbeddedPictures().SerializeEmbeddedGraphics(ar);
    CStyleArray& table = AppCategories();
    for (WORD i = 0; i < n; ++i) {
        // Appended once read whole: a record cut short leaves no half category behind.
        auto s = std::make_unique<CEventStyle>();
        s->Serialize(ar);
        POSITION pos = table.AddStyle(s.release());
        // Set at the first record rather than after the loop, so a file damaged further on still
        // leaves a default for InitStyles to find.
        if (i == 0) MakeDefault(pos);
    }
    return n != 0;
}

// Returns how many style records were taken, 0 if the file is of another kind. Reads go to the
// file behind the archive, so its position is set first.
WORD LoadVer2CategoryFile(CArchive& ar) {
    CFile* f = ar.GetFile();
    BYTE header[48];
    f->SeekToBegin();
    if (!ReadAll(f, header, sizeof header) || GetLE16(header + 4) != kVer2Kind) return 0;
    CEmbeddedObjList& pictures = AppEmbeddedPictures();
    pictures.ResetEmbedLinks();
    WORD count = 0;
    BYTE counts[12];
    if (ReadAll(f, counts, sizeof counts) && GetLE16(counts) == kVer2CountsRecord &&
        GetLE16(counts + 2) == 8) {
        // The four bytes before these are the record's type and length; the length of 8 covers
        // these four words. The picture size matters only if there are pictures.
        WORD n = GetLE16(counts + 4), p = GetLE16(counts + 6);
        WORD styleSize = GetLE16(counts + 8), pictureSize = GetLE16(counts + 10);
        bool ok = n > 0 && styleSize == EVENTSTYLE16::kSize && (p == 0 || pictureSize == kVer2PictureSize);
        for (WORD i = 0; ok && i < p; ++i)
            ok = AddGraphicFromVer2(ar, kVer2PictureRecord) == 0;
        CEventStyle work;
        for (WORD i = 0; ok && i < n; ++i) {
            BYTE head[4], rec[EVENTSTYLE16::kSize];
            // A short or foreign record ends the loop, and the styles taken before it stay.
            if (!ReadAll(f, head, sizeof head) || GetLE16(head) != kVer2StyleRecord ||
                GetLE16(head + 2) != EVENTSTYLE16::kSize || !ReadAll(f, rec, sizeof rec))
                break;
            EVENTSTYLE16 r = EVENTSTYLE16::FromBytes(rec);
            work.Style16ToStyle(&r);
            // Weight 0 leaves the choice to the font mapper; 400 is FW_NORMAL.
            if (work.GetLogFont()->lfWeight == 0) work.GetLogFont()->lfWeight = 400;
            POSITION pos = CreateStyle(work);
            if (!pos) break;
            if (count++ == 0) MakeDefault(pos);
        }
    }
    pictures.ResetEmbedLinks();
    return count;
}

void InitStyles() {
    CStyleArray& table = AppCategories();
    try {
        if (LoadCategoryFile()) return;
    } catch (CException& e) {
        // A damaged file keeps what was read of it; start-up goes on.
        CCategoryFileDoc doc;
        doc.ReportSaveLoadException(AppCategoryFile(), &e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
        // A default here means at least one category was read, so neither the older file nor a new
        // Normal style is needed.
        if (table.GetNormalStyle()) return;
    }
    if (!table.GetNormalStyle()) {
        CFile f;
        VLPath old = AppProgramDir();
        old += "vlstyles.vly";
        if (f.Open(old, CFile::modeRead | CFile::shareDenyWrite)) {
            CArchive ar(&f, CArchive::load);
            if (LoadVer2CategoryFile(ar) > 0) return;
            if (!AppSuppressStyleFileMessage()) AppMsgBox(10150);
        }
    }
    POSITION pos = table.AddStyle(nullptr);
    table.GetStylePtr(pos)->SetToDefaultNormal();
    MakeDefault(pos);
}

// A style whose name is already in the table is not added, and the existing one stays as it is.
// The lookup trims the name in the passed style, so a new entry is stored trimmed.
POSITION CreateStyle(CEventStyle& style) {
    CStyleArray& table = AppCategories();
    if (POSITION pos = table.GetStyleByName(style.Name())) return pos;
    return table.AddStyle(new CEventStyle(style));
}

POSITION CreateStyle(CString& name, WORD pointSize, LOGFONT* pFont, COLORREF textColor, WORD alignment,
                     BOOL allCaps, POSITION picture, WORD pictureLink, WORD pictureFormat, WORD colorSource,
                     COLORREF colorOverride) {
    CEventStyle s;
    s.Name() = name;
    if (pFont) *s.GetLogFont() = *pFont;
    LOGFONT* lf = s.GetLogFont();
    if (pointSize != 0) {
        s.SetPointSize(short(pointSize));
        // Sizes are in half points: 24 gives 12 points, then -16.67, cut to -16. The negative sign
        // asks for character height instead of cell height. A height already in the font is kept.
        if (lf->lfHeight == 0) lf->lfHeight = LONG(-double(pointSize / 2) * 1.3888);
    } else {
        s.SetPointSize(short(2 * AppGetPointSize(lf)));
    }
    s.SetTextColor(textColor);
    s.SetAlignment(alignment ? alignment : 1);
    s.SetAllCaps(allCaps);
    s.GetGraphicStyle()->SetFormat(pictureFormat);
    s.GetGraphicStyle()->SetColorSource(colorSource);
    s.GetGraphicStyle()->SetColorOverride(colorOverride);
    // A picture passed directly wins; the link is resolved only without one.
    if (!picture && pictureLink) picture = AppEmbeddedPictures().ResolveEmbedReference(pictureLink);
    s.SetGraphic(picture);
    return CreateStyle(s);
}

int InputVer2InfileStyle(CArchive& ar, WORD) {
    BYTE rec[EVENTSTYLE16::kSize];
    if (!ReadAll(ar.GetFile(), rec, sizeof rec)) return -1;
    EVENTSTYLE16 r = EVENTSTYLE16::FromBytes(rec);
    CEventStyle work;
    work.Style16ToStyle(&r);
    if (work.GetLogFont()->lfWeight == 0) work.GetLogFont()->lfWeight = 400;
    POSITION pos = CreateStyle(work);
    // The link goes to whichever style CreateStyle settled on, even one already in the table, so
    // ResolveStyleReference can find it by the record's number.
    if (CEventStyle* s = AppCategories().GetStylePtr(pos)) s->SetEmbedLink(r.categoryLink);
    return 0;
}

// The fallback is one shared object, so a change made through the reference is seen by later
// callers.
CEventStyle& PtrToStyleInTable(POSITION pos) {
    if (CEventStyle* s = AppCategories().GetStylePtr(pos)) return *s;
    // Before the table has a default (never after InitStyles) the answer is a Normal style of its own.
    static CEventStyle fallback;
    if (fallback.Name().IsEmpty()) fallback.SetToDefaultNormal();
    return fallback;
}
