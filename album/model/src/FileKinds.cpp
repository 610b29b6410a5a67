/*
 * Sorts files into kinds by extension and builds the matching file dialog filters. BuildKindLists
 * reads three extension lists from the settings, asks the shell which extensions have a program,
 * and fills the shared lists and filter strings. The other functions only read these, so it must
 * run before them and again after the settings change. Object kinds are 1 picture, 2 sound, 3
 * video and 4 anything else, whereas the dialog's kinds 5, 6 and 7 mean picture, video and sound.
 */
#include "model/FileKinds.h"

#include "model/AlbumUtil.h"
#include "model/CRastrelDocument.h"
#include "model/ResMessage.h"
#include "model/SAppValues.h"
#include "model/SOleObject.h"
#include "model/SSettings.h"

#include "shell/ShellApi.h"
#include "ui/CWinApp.h"

#include <cstring>

std::vector<SKindEntry> g_pictureKinds;
std::vector<SKindEntry> g_videoKinds;
std::vector<SKindEntry> g_soundKinds;
std::vector<SKindEntry> g_allKinds;

namespace {

CString g_pictureFilter, g_videoFilter, g_soundFilter, g_allFilesFilter, g_supportedFilter;

const char kAllFiles[] = "All Files (*.*)|*.*|";
const char kAlbumFilter[] = "Pictavia Album (*.TAV)|*.tav||";
const char kOldAlbumFilter[] = "Pictavia Album (*.ALB)|*.ALB||";

// A registry token with a dot, a separator or a blank can never be a file name's extension.
bool CanBeExtension(const CString& token) {
    for (char c : token.str())
        if (c == '.' || c == '\\' || c == '/' || c == ':' || c == ' ' || c == '\t') return false;
    return true;
}

// Splits on bars, keeping the order and any duplicates: "bmp||a.b|jpg" gives BMP and JPG, since
// the empty token and the one with a dot are skipped.
void BuildList(std::vector<SKindEntry>& list, const CString& value) {
    list.clear();
    const std::string& text = value.str();
    size_t start = 0;
    // The test admits start == size so that a last token without a bar after it is handled; the
    // next start is size + 1 and ends the loop.
    while (start <= text.size()) {
        size_t bar = text.find('|', start);
        if (bar == std::string::npos) bar = text.size();
        CString token(text.substr(start, bar - start).c_str());
        start = bar + 1;
        if (token.IsEmpty() || !CanBeExtension(token)) continue;
        token.MakeUpper();
        // Asked by extension alone: no file is made for the question.
        char program[MAX_PATH] = "";
        const auto answer = reinterpret_cast<intptr_t>(FindExecutable("." + token, nullptr, program));
        // Only the no-association answer clears the flag. The extension stays in the list either
        // way, so it still decides a file's kind.
        list.push_back({token, answer != SE_ERR_NOASSOC});
    }
}

// "text(*.A,*.B)|*.A;*.B|", or nothing when no extension of the list is associated.
CString FilterPair(const char* text, const std::vector<SKindEntry>& list) {
    CString shown, patterns;
    for (const SKindEntry& e : list) {
        if (!e.associated) continue;
        // Testing the text built so far, not the index, avoids a leading comma when the first
        // extension is skipped.
        if (!patterns.IsEmpty()) shown += ",", patterns += ";";
        shown += "*." + e.extension;
        patterns += "*." + e.extension;
    }
    if (patterns.IsEmpty()) return CString();
    return CString(text) + "(" + shown + ")|" + patterns + "|";
}

CString LoadText(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

// An empty filter would show no types at all: the dialog offers every file instead.
CString OrAllFiles(const CString& filter) {
    return filter.IsEmpty() ? g_allFilesFilter : filter;
}

// The image server is given the last three characters of the type and a registry key, and the
// filter is then read from that key. The request must come before the read. Without application
// values the request is skipped and whatever the key already holds is returned.
CString ExportFilter(const char* exportType) {
    CWinApp* app = AfxGetApp();
    const CString key = VLFormat("Software\\Norvane\\%s\\Misc\\ExportString",
                                 app && app->m_pszAppName ? app->m_pszAppName : "");
    CString type(exportType);
    if (SAppValues* values = GetAppValues()) values->GetImageServer()->PutExportFilter(type.Right(3), key);
    DWORD valueType = 0;
    return RegistryReadString(HKEY_CURRENT_USER, key, nullptr, 500, &valueType).GetText();
}

} // namespace

void BuildKindLists() {
    BuildList(g_pictureKinds, g_settings.m_strPictures);
    BuildList(g_videoKinds, g_settings.m_strVideo);
    BuildList(g_soundKinds, g_settings.m_strAudio);
    // The combined list is rebuilt from the three others, so they must be filled first.
    g_allKinds = g_pictureKinds;
    g_allKinds.insert(g_allKinds.end(), g_videoKinds.begin(), g_videoKinds.end());
    g_allKinds.insert(g_allKinds.end(), g_soundKinds.begin(), g_soundKinds.end());

    const CString supported = LoadText(1056);
    const CString picturePair = FilterPair(LoadText(1033) + " " + supported, g_pictureKinds);
    const CString videoPair = FilterPair(LoadText(1035) + " " + supported, g_videoKinds);
    const CString soundPair = FilterPair(LoadText(1034) + " " + supported, g_soundKinds);
    // A dialog filter ends with two bars. Each pair brings one and this adds the other, while an
    // empty filter stays empty so that OrAllFiles can recognise it.
    auto closed = [](const CString& pairs) { return pairs.IsEmpty() ? CString() : pairs + "|"; };
    g_pictureFilter = closed(picturePair);
    g_videoFilter = closed(videoPair);
    g_soundFilter = closed(soundPair);
    g_allFilesFilter = CString(kAllFiles) + "|";
    // Pairs are joined while they still have a single bar, because a double bar would end the list
    // early. Kinds without associated extensions contribute nothing.
    g_supportedFilter =
        FilterPair(supported, g_allKinds) + picturePair + videoPair + soundPair + kAllFiles + "|";
}

// Takes the extension with or without its dot, in either case. The first match wins, so one listed
// as both picture and sound counts as a picture. Null, empty or unlisted extensions give 4.
int KindOfExtension(const char* extension) {
    CString ext(extension && *extension == '.' ? extension + 1 : extension ? extension : "");
    auto in = [&](const std::vector<SKindEntry>& list) {
        for (const SKindEntry& e : list)
            if (e.extension.CompareNoCase(ext) == 0) return true;
        return false;
    };
    if (in(g_pictureKinds)) return 1;
    if (in(g_videoKinds)) return 3;
    if (in(g_soundKinds)) return 2;
    return 4;
}

// Kind 4 needs no associated extension and always passes; numbers outside 1 to 4 fail.
BOOL HasAssociatedKind(int kind) {
    const std::vector<SKindEntry>* list = kind == 1   ? &g_pictureKinds
                                          : kind == 2 ? &g_soundKinds
                                          : kind == 3 ? &g_videoKinds
                                                      : nullptr;
    if (!list) return kind == 4;
    for (const SKindEntry& e : *list)
        if (e.associated) return TRUE;
    return FALSE;
}

// Takes the dialog's file kind, not an object kind. Unlisted numbers fall back to the album
// filter.
CString GetFilterForKind(UINT fileKind, const char* exportType) {
    switch (fileKind) {
    case 2:
        return kOldAlbumFilter;
    case 4:
        return g_supportedFilter;
    case 5:
        return OrAllFiles(g_pictureFilter);
    case 6:
        return OrAllFiles(g_videoFilter);
    case 7:
        return OrAllFiles(g_soundFilter);
    case 8:
        return g_allFilesFilter;
    case 9:
        // Without an export type, kind 9 acts like the picture kind.
        return exportType && *exportType ? ExportFilter(exportType) : OrAllFiles(g_pictureFilter);
    default:
        return kAlbumFilter;
    }
}

// Kinds that cover several extensions return an empty string, as no single default would fit.
CString DefaultExtensionForKind(UINT fileKind) {
    switch (fileKind) {
    case 2:
        return "alb";
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
        return CString();
    default:
        return "tav";
    }
}

namespace {

// The message of each object kind: the file is not of the command's kind, and the bin holds one already.
UINT WrongKindMessage(int kind) {
    switch (kind) {
    case 1:
        return 1128;
    case 2:
        return 1131;
    case 3:
        return 1129;
    case 4:
        return 1130;
    default:
        return 0;
    }
}

// Unlike WrongKindMessage, an unlisted kind still gets a message here.
UINT OccupiedMessage(int kind) {
    switch (kind) {
    case 1:
        return 1113;
    case 2:
        return 1111;
    case 3:
        return 1109;
    case 4:
        return 1110;
    default:
        return 1112;
    }
}

// The extension the C library's path splitter gives: from the last dot of the name after the last
// separator, dot included.
CString SplitExtension(const char* path) {
    // Starting after the last separator keeps a folder's dot out: "C:\a.b\file" has no extension,
    // and "x.tar.gz" gives ".gz".
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') name = p + 1;
    const char* dot = std::strrchr(name, '.');
    return dot ? CString(dot) : CString();
}

} // namespace

// Checks first that the file suits the command, then that the bin has room for its kind. Each
// refusal shows its own message, except an empty path, which fails silently.
BOOL ValidateFileForAdd(const char* path, int commandKind, SCategory* bin, SOleObject* replaced) {
    if (!path || !*path) return FALSE;
    // 0 means that the command does not restrict the kind.
    int wanted = 0;
    switch (commandKind) {
    case 5:
        wanted = 1;
        break;
    case 6:
        wanted = 3;
        break;
    case 7:
        wanted = 2;
        break;
    case 8:
        wanted = 4;
        break;
    default:
        // A replacement must match the kind of the object it replaces.
        wanted = replaced ? replaced->GetKind() : 0;
        break;
    }
    CString ext = SplitExtension(path);
    ext.MakeUpper();
    const int kind = KindOfExtension(ext.c_str());
    // With JPG in the picture list, command 6 wants 3 but "a.jpg" has kind 1, so it is refused
    // with message 1129. A wanted 4 accepts every kind.
    if (wanted >= 1 && wanted <= 3 && wanted != kind) {
        ResMessageBox(SResString(WrongKindMessage(wanted)));
        return FALSE;
    }
    // A bin holds one object per kind. A replacement skips this test because the old object still
    // occupies the place.
    if (bin && !replaced && bin->FindObjectOfKind(kind) >= 0) {
        ResMessageBox(SResString(OccupiedMessage(kind)));
        return FALSE;
    }
    return TRUE;
}

// Null arguments count as no conflict; report only decides whether the user is told.
BOOL BinHasObjectOfKind(SCategory* bin, SOleObject* object, BOOL report) {
    if (!bin || !object) return FALSE;
    const int kind = object->GetKind();
    if (bin->FindObjectOfKind(kind) < 0) return FALSE;
    if (report) ResMessageBox(SResString(OccupiedMessage(kind)));
    return TRUE;
}
