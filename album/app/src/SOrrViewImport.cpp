// Importing older albums through the outside reader: every old category becomes a new category, every
// entry a new bin. The album is saved and reopened after each category, so only paths, counts and indexes
// live across a round; the reader's answers are outside input and are bounded before use.

#include "app/SOrrView.h"
#include "app/SProgressDialog.h"

#include "model/AddPrompts.h"
#include "model/ResMessage.h"
#include "model/SAlbumReader.h"
#include "model/SFileDialog.h"
#include "model/SOleObject.h"
#include "model/SOrrDoc.h"
#include "model/SSettings.h"

#include "windows/SBinderWnd.h"

#include "base/Exceptions.h"
#include "ui/CWinApp.h"
#include "ui/MessageBox.h"

#include <array>
#include <memory>

namespace {

// Rebuilds an old album inside the open book. ImportAlbum has the open album saved, then loops
// over the reader's categories and, within each, over entry indexes until the reader has no more.
// VerifyEntryFile checks an entry's one or two paths; the first file makes the bin and the second
// joins it. The two result variables carry a cancelled check out of both loops. Cleanup is done by
// destructors, so the order of the local declarations matters.
constexpr UINT IDS_IMPORT_PROGRESS_TITLE = 1081, IDS_IMPORT_PROGRESS_MESSAGE = 1082, IDS_IMPORT_TITLE = 1120,
               IDS_SKIP_MISSING = 1147, IDS_OLD_ALBUM_NOT_OPENED = 32775;
constexpr UINT kOldAlbumKind = 2;
constexpr int kCancelled = 2, kFound = 1, kLocated = 1028, kMissing = 1030;
constexpr int kNoSuchEntry = 1;
constexpr int kSaveEvery = 50;
constexpr LONG kPathSize = 260, kLabelSize = 256;

// The reader goes with the command, however it ends.
struct ReaderUnload {
    ~ReaderUnload() { SAlbumReader::Unload(); }
};

template <size_t N> struct Buffer {
    // Zeroed at the start, so a buffer the reader does not touch reads as an empty text.
    std::array<char, N> bytes{};
    char* data() { return bytes.data(); }
    LONG size() const { return LONG(N); }
    // A reader may fill a buffer to its end without the NUL.
    CString Text() {
        // A buffer of 260 bytes therefore yields at most 259 characters, whatever the reader
        // wrote.
        bytes[N - 1] = '\0';
        return CString(bytes.data());
    }
};

// The name and extension parts as the C library's path splitter cuts them.
void SplitNameAndExtension(const CString& path, CString& name, CString& extension) {
    int start = 0;
    // Lets D:tree.bmp split into tree and .bmp although it has no folder separator.
    if (path.GetLength() >= 2 && path[1] == ':') start = 2;
    for (int i = start; i < path.GetLength(); ++i)
        if (path[i] == '\\' || path[i] == '/') start = i + 1;
    const CString file = path.Mid(start);
    // The last dot counts: a.b.wmf gives a.b and .wmf, and a name without a dot has an empty
    // extension.
    const int dot = file.ReverseFind('.');
    name = dot < 0 ? file : file.Left(dot);
    extension = dot < 0 ? CString() : file.Mid(dot);
}

CString FileNameWithExtension(const CString& path) {
    CString name, extension;
    SplitNameAndExtension(path, name, extension);
    return name + extension;
}

bool IsPlaceholder(const CString& path) {
    CString name, extension;
    SplitNameAndExtension(path, name, extension);
    // The comparison is case-sensitive and looks at the file name alone, whatever folder it is in.
    return name == "BLANK" && extension == ".WMF";
}

CString WithoutTrailingBackslash(CString directory) {
    if (directory.GetLength() > 1 && directory[directory.GetLength() - 1] == '\\')
        directory = directory.Left(directory.GetLength() - 1);
    return directory;
}

// Looks for the file as the old album's entry describes it; path becomes where it was found.
int VerifyEntryFile(CString& path, const CString& label, const CString& disc, LONG driveType, BOOL noPrompt) {
    // A temporary object that joins no bin; it exists only so that VerifyFile can be called with
    // the entry's details.
    auto probe =
        std::make_unique<SOleObject>(SResString(path), SResString(label), SResString(disc), UINT(driveType));
    CString found;
    const int result = probe->VerifyFile(found, noPrompt);
    // With other results path keeps the old album's text, so the caller has to look at the result
    // as well.
    if (result == kFound || result == kLocated) path = found;
    return result;
}

} // namespace

void SOrrView::OnImportAlbum() {
    try {
        // Its exceptions end here, including the user exception thrown when the open album was not
        // saved first.
        ImportAlbum();
    } catch (CException& e) {
        ReportException(&e);
    }
}

void SOrrView::OnUpdateImportAlbum(CCmdUI*) {}

void SOrrView::ImportAlbum() {
    SKindFileDialog dialog(SResString(IDS_IMPORT_TITLE).GetText(), g_settings.m_strFileImportDir, nullptr,
                           OFN_FILEMUSTEXIST, kOldAlbumKind, this);
    if (dialog.DoModal() != IDOK) return;
    g_settings.m_strFileImportDir = WithoutTrailingBackslash(dialog.GetDirectory());
    const CString oldAlbum = dialog.GetPathName();

    // Nothing is imported unless this succeeds, as each round later reopens the album from its
    // file.
    if (!SaveFirst(GetOwnerDocument(), [this] {
            SImportSaveDialog question(this);
            return question.DoModal();
        }))
        AfxThrowUserException();

    // Declared before the reader and the closer, so it is destroyed after them: the old album is
    // closed first and the module unloaded last.
    ReaderUnload unload;
    SAlbumReader reader;
    if (!SAlbumReader::Module()) return;
    LONG entries = 0;
    if (reader.OpenAlbum(oldAlbum.c_str(), &entries) != 0) {
        AfxMessageBox(IDS_OLD_ALBUM_NOT_OPENED, MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Made before the closer below, so that the old album is closed before the dialog.
    SProgressDialog progress(this);
    struct Closer {
        SAlbumReader& reader;
        ~Closer() { reader.CloseAlbum(); }
    } closer{reader};
    // The count comes from the reader and becomes the upper end of the progress range, which must
    // not be negative.
    if (entries < 0) entries = 0;
    const BOOL skipMissing = AfxMessageBox(IDS_SKIP_MISSING, MB_YESNO | MB_ICONQUESTION) == IDYES;

    progress.Create(SResString(IDS_IMPORT_PROGRESS_TITLE), SResString(IDS_IMPORT_PROGRESS_MESSAGE), 0,
                    int(entries), 1, TRUE, FALSE);
    int primaryResult = 0, secondResult = 0;
    // Zero makes the first entry save at once. With kSaveEvery at 50 the next saves come before
    // entries 51 and 101, counted across categories.
    int countdown = 0;
    Buffer<kPathSize> categoryName;
    while (primaryResult != kCancelled && secondResult != kCancelled &&
           reader.GetCategory(categoryName.data(), categoryName.size()) == 0 && !progress.CheckCancel()) {
        // Fetched in each round, because the reopen at the end of the last one replaced the book.
        SOrrDoc* doc = GetOwnerDocument();
        if (!doc) return;
        SCategory* category =
            NewCategory(&doc->GetBookRoot(), SResString(categoryName.Text()), SResString(""));
        if (m_pInterfaceWnd && GetBinder()) m_pInterfaceWnd->OpenContainer(nullptr);
        for (LONG index = 0; primaryResult != kCancelled && secondResult != kCancelled; ++index) {
            // Declared inside the loop, so each entry starts with zeroed buffers and nothing of
            // the previous entry shows through.
            Buffer<kPathSize> primary, description, second;
            Buffer<kLabelSize> label, disc;
            LONG driveType = 0;
            if (reader.GetPicture(primary.data(), primary.size(), description.data(), description.size(),
                                  second.data(), second.size(), label.data(), label.size(), disc.data(),
                                  disc.size(), &driveType, index) == kNoSuchEntry)
                break;
            // Leaves the entry loop only; the entries added so far are still saved below.
            if (progress.CheckCancel()) break;
            if (countdown == 0) {
                countdown = kSaveEvery;
                if (!doc->DoFileSave()) return;
            }
            --countdown;
            CString primaryPath = primary.Text(), secondPath = second.Text();
            const CString text = description.Text(), volume = label.Text(), discName = disc.Text();
            // The second file takes the placeholder's place. With BLANK.WMF and C:\a.wav, a.wav
            // becomes the primary file, and the second path is cleared so that it is not added
            // twice.
            if (IsPlaceholder(primaryPath) && !secondPath.IsEmpty()) {
                primaryPath = secondPath;
                secondPath = CString();
            }
            primaryResult = VerifyEntryFile(primaryPath, volume, discName, driveType, skipMissing);
            secondResult = 0;
            SCategory* bin = nullptr;
            // Results other than cancelled and missing make a bin, with the path as
            // VerifyEntryFile left it.
            if (primaryResult != kCancelled && primaryResult != kMissing)
                bin = AddObjectFile(category, SResString(primaryPath),
                                    SResString(FileNameWithExtension(primaryPath)), SResString(""),
                                    SResString(text), SResString(""), !volume.IsEmpty());
            // The second file needs the bin made from the first; without one it is skipped.
            if (!secondPath.IsEmpty() && bin && !progress.CheckCancel()) {
                secondResult = VerifyEntryFile(secondPath, volume, discName, driveType, skipMissing);
                if (secondResult == kFound || secondResult == kLocated)
                    AddFileOfKind(bin, 4, SResString(secondPath),
                                  SResString(FileNameWithExtension(secondPath)), SResString(""),
                                  SResString(text), SResString(""), !volume.IsEmpty());
            }
            // Entries skipped as missing count too, so the bar follows the entries read, not the
            // bins made.
            if (primaryResult != kCancelled && secondResult != kCancelled) progress.Step();
        }
        // The album file is the safe point: a failed save or reopen ends the import with its own report.
        const CString album = doc->GetPathName();
        // Has to come before the reopen, which reads the album back from its file; this also keeps
        // the entries added before a cancel.
        if (!doc->DoFileSave()) return;
        CWinApp* app = AfxGetApp();
        if (!app) return;
        // From here on doc and category must not be used; the path was copied beforehand for the
        // reopen.
        app->OnFileNew();
        if (!app->OpenDocumentFile(album)) return;
    }
}
