/*
 * Wraps the current document as the attachment of a mail message and stores that message as an
 * .eml file in the outbox. OnFileSendMail chooses between the file on disk and a scratch copy,
 * reads its bytes, has Message build the MIME text and lets Post store it under an unused name.
 * With mail hand-off on, xdg-email is then started with the same file. An empty path from Post
 * stands for failure and leads to the error report. OnUpdateFileSendMail enables the command only
 * if the outbox looks writable.
 */
#include "ShellState.h"

#include "base/Clock.h"
#include "base/CodePage.h"
#include "base/DosPath.h"
#include "base/StateDirs.h"
#include "resources/Resources.h"
#include "shell/ShellHooks.h"
#include "ui/CCmdUI.h"
#include "ui/CDocTemplate.h"
#include "ui/CDocument.h"
#include "ui/CWinApp.h"
#include "ui/MessageBox.h"

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr UINT kIdsMailFailed = 61713;

// Through the application, as the framework's other document reports go.
void ReportFailure() {
    // Zeroed first, so the text is empty, not random, if the string cannot be loaded.
    char text[256] = {};
    AfxLoadString(kIdsMailFailed, text, sizeof text);
    if (CWinApp* app = AfxGetApp()) app->DoMessageBox(text, MB_ICONEXCLAMATION, kIdsMailFailed);
}

// Three bytes become four characters, with '=' filling up a short last group: "Hi" gives "SGk=".
// Empty input gives no line at all.
std::string Base64Lines(const std::string& bytes) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out, line;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        unsigned v = unsigned(static_cast<unsigned char>(bytes[i])) << 16;
        if (i + 1 < bytes.size()) v |= unsigned(static_cast<unsigned char>(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        line += abc[(v >> 18) & 63];
        line += abc[(v >> 12) & 63];
        line += i + 1 < bytes.size() ? abc[(v >> 6) & 63] : '=';
        line += i + 2 < bytes.size() ? abc[v & 63] : '=';
        // The line grows by four and 76 is a multiple of four, so the equality test cannot be
        // stepped over. A full line carries 57 bytes.
        if (line.size() == 76) {
            out += line + "\r\n";
            line.clear();
        }
    }
    if (!line.empty()) out += line + "\r\n";
    return out;
}

// Control characters fail too, so text with a line break is never put into a header as it stands;
// both callers encode it instead.
bool Ascii(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// A header text: as it is when plain ASCII, else an encoded word.
std::string HeaderText(const std::string& ansi) {
    if (Ascii(ansi)) return ansi;
    // The breaks put in by Base64Lines are taken out again, since one inside the header would end
    // it. "Ü" becomes "=?utf-8?B?w5w=?=".
    std::string b = Base64Lines(VLAnsiToUtf8(ansi));
    std::string joined;
    for (char c : b)
        if (c != '\r' && c != '\n') joined += c;
    return "=?utf-8?B?" + joined + "?=";
}

// A file-name parameter: quoted when plain ASCII, else in its extended form.
std::string FileNameParam(const char* param, const std::string& ansi) {
    if (Ascii(ansi)) {
        // A quote or backslash in the name gets a backslash before it, so that it cannot end the
        // quoted value early.
        std::string q;
        for (char c : ansi)
            q += c == '"' || c == '\\' ? std::string("\\") + c : std::string(1, c);
        return std::string(param) + "=\"" + q + "\"";
    }
    std::string enc;
    // Exactly room for one escape such as "%C3" and its terminating null. The loop variable is
    // unsigned, so the byte prints as two digits.
    char hex[4];
    for (unsigned char c : VLAnsiToUtf8(ansi)) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
            c == '-' || c == '_') {
            enc += char(c);
        } else {
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            enc += hex;
        }
    }
    return std::string(param) + "*=utf-8''" + enc;
}

// Uses the account name of the real user id, or "user" when the account has no passwd entry.
std::string Sender() {
    const passwd* pw = getpwuid(getuid());
    std::string user = pw && pw->pw_name ? pw->pw_name : "user";
    return user + "@localhost";
}

// The time is UTC, which makes the fixed "+0000" right. The English names come from tables because
// those of strftime follow the locale.
std::string DateHeader() {
    time_t now = VLNow();
    tm t{};
    gmtime_r(&now, &t);
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %d %s %04d %02d:%02d:%02d +0000", days[t.tm_wday], t.tm_mday,
                  months[t.tm_mon], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

std::string Message(const std::string& subject, const std::string& fileName, const std::string& bytes) {
    char boundary[64];
    // The boundary contains '_', which the base64 alphabet lacks, so no line of the attachment can
    // be mistaken for it.
    std::snprintf(boundary, sizeof boundary, "=_norvane_%ld_%d", long(VLNow()), int(getpid()));
    std::string m = "From: " + Sender() + "\r\nDate: " + DateHeader() +
                    "\r\nSubject: " + HeaderText(subject) +
                    "\r\nMIME-Version: 1.0\r\nX-Unsent: 1\r\nContent-Type: multipart/mixed; boundary=\"" +
                    boundary + "\"\r\n\r\nThis is a message in MIME format.\r\n";
    // An empty text part comes before the attachment, leaving a body for the user to fill in.
    m += std::string("\r\n--") + boundary + "\r\nContent-Type: text/plain; charset=utf-8\r\n" +
         "Content-Transfer-Encoding: 7bit\r\n\r\n\r\n";
    // The name is given twice, since some mail readers look at the content type and others at the
    // disposition.
    m += std::string("--") + boundary + "\r\nContent-Type: application/octet-stream; " +
         FileNameParam("name", fileName) + "\r\nContent-Disposition: attachment; " +
         FileNameParam("filename", fileName) + "\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
         Base64Lines(bytes);
    // The closing "--" marks the end of the last part. The text before it ends in a line break
    // even for an empty file, so the boundary starts its own line.
    m += std::string("--") + boundary + "--\r\n";
    return m;
}

// Into the outbox under a name of its own, whole or not at all; the native path, or empty.
std::string Post(const std::string& message) {
    const std::string outbox = VLOutboxDirNative();
    if (!VLMakeDirs(outbox, 0700)) return {};
    time_t now = VLNow();
    tm t{};
    gmtime_r(&now, &t);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &t);
    // The temporary file lies in the outbox itself because link() cannot cross file systems. The
    // leading dot and the missing .eml ending set it apart from finished messages.
    const std::string tmp = outbox + "/." + stamp + "-" + std::to_string(getpid()) + ".tmp";
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return {};
    // A short write counts as a failure. In the next two lines ok is tested last, so that fsync
    // and close run even after a failed write. The data is flushed before the message gets its
    // final name.
    bool ok = write(fd, message.data(), message.size()) == ssize_t(message.size());
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    std::string target;
    // Messages of the same second are numbered: the plain stamp first, then "-2", "-3" and so on
    // up to 9999. Errors other than a taken name end the search.
    for (int n = 1; ok && n < 10000 && target.empty(); ++n) {
        std::string name = outbox + "/" + stamp + (n > 1 ? "-" + std::to_string(n) : "") + ".eml";
        // link() never replaces a message already there.
        if (link(tmp.c_str(), name.c_str()) == 0)
            target = name;
        else if (errno != EEXIST)
            break;
    }
    // After a successful link the message lives on under its final name; otherwise this removes
    // what was written.
    unlink(tmp.c_str());
    return target;
}

// ok tells a file that could not be opened from an empty one, as both return no bytes.
std::string ReadAll(const std::string& native, bool& ok) {
    std::ifstream f(native, std::ios::binary);
    ok = bool(f);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ok = ok && !f.bad();
    return bytes;
}

} // namespace

void CDocument::OnFileSendMail() {
    std::string fileName = LPCSTR(m_strTitle);
    std::string native, scratch;
    // The file on disk is used only if it matches what the user sees; an unnamed or changed
    // document takes the other branch.
    if (!m_strPathName.IsEmpty() && !IsModified()) {
        native = VLDosToNative(m_strPathName);
        fileName = vlshell::LeafOf(LPCSTR(m_strPathName));
    } else {
        // A copy as the document stands now; the document keeps its name and its changes.
        CString ext;
        // The extension is added only to a title without a dot: "Untitled" becomes "Untitled.doc",
        // while "notes.doc" stays.
        if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) &&
            ext.GetLength() > 1 && ext[0] == '.' && ext.Find('*') < 0 &&
            fileName.find('.') == std::string::npos)
            fileName += LPCSTR(ext);
        // mkdtemp fills in the X characters in place, hence the writable dir.data(). A directory
        // of its own lets the copy bear the document's plain name.
        std::string dir = VLTempDirNative() + "/mail-XXXXXX";
        if (VLTempDirNative().empty() || !mkdtemp(dir.data())) {
            ReportFailure();
            return;
        }
        scratch = dir;
        native = dir + "/" + VLAnsiToUtf8(fileName);
        const BOOL wasModified = IsModified();
        const BOOL saved = OnSaveDocument(VLNativeToDos(native));
        // Saving can clear the modified flag, yet the user's own file has not been written, so the
        // earlier state is put back whether or not the save worked.
        SetModifiedFlag(wasModified);
        if (!saved) {
            // The file has to go first, because rmdir removes only an empty directory.
            unlink(native.c_str());
            rmdir(scratch.c_str());
            return; // the save has told the user why
        }
    }
    bool read = false;
    const std::string bytes = ReadAll(native, read);
    // The title and file name are passed in ANSI; Message converts them where a header needs it.
    const std::string posted = read ? Post(Message(LPCSTR(m_strTitle), fileName, bytes)) : std::string();
    if (posted.empty()) ReportFailure();
    if (!posted.empty() && vlshell::MailHandOffOn()) {
        // The scratch copy is left in place on this path, since the mail program may read the
        // attached file later.
        vlshell::RunDesktopTool(
            {"xdg-email", "--subject", VLAnsiToUtf8(LPCSTR(m_strTitle)), "--attach", native});
    } else if (!scratch.empty()) {
        unlink(native.c_str());
        rmdir(scratch.c_str());
    }
}

void CDocument::OnUpdateFileSendMail(CCmdUI* pCmdUI) {
    const std::string outbox = VLOutboxDirNative();
    struct stat st {};
    // An existing outbox must be a writable directory. If there is none yet, the root directory
    // must be writable instead, as Post creates the outbox on first use.
    const bool usable = stat(outbox.c_str(), &st) == 0
                            ? S_ISDIR(st.st_mode) && access(outbox.c_str(), W_OK) == 0
                            : access(VLRootDir().c_str(), W_OK) == 0;
    pCmdUI->Enable(usable);
}
