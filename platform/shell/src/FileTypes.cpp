/*
 * Registers the application's document types under HKEY_CLASSES_ROOT and, when desktop export is
 * on, offers them to the freedesktop desktop as well. RegisterShellFileTypes walks the document
 * templates, writes the keys of each type, claims its extension if no other type owns it, and
 * collects what may be exported. ExportTypes then turns the whole collection into one MIME package
 * and one desktop entry. EnableShellOpen has to run earlier if the DDE keys are wanted, because
 * they depend on the name it stores.
 */
#include "ShellState.h"

#include "base/CodePage.h"
#include "base/DosPath.h"
#include "base/StateDirs.h"
#include "modules/Modules.h"
#include "settings/Registry.h"
#include "ui/CDocTemplate.h"
#include "ui/CWinApp.h"

#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

bool SetDefault(const std::string& key, const std::string& value) {
    return RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value.c_str(), DWORD(value.size())) ==
           ERROR_SUCCESS;
}

// A missing key and a value that cannot be read into the buffer both come back as an empty string,
// which the caller takes as no owner.
std::string Default(const std::string& key) {
    char buf[1024] = {};
    LONG cb = sizeof buf;
    return RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), buf, &cb) == ERROR_SUCCESS ? buf : "";
}

bool KeyExists(const std::string& key) {
    HKEY h = nullptr;
    if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return false;
    RegCloseKey(h);
    return true;
}

// Makes text fit for a single Name= line: without control characters it cannot start another line,
// and without backslashes it cannot form an escape.
std::string Plain(const std::string& ansi) {
    std::string out;
    // The cast matters where char is signed: the UTF-8 byte 0xC3 would be -61 there and be dropped
    // as a control character.
    for (char c : VLAnsiToUtf8(ansi))
        if (static_cast<unsigned char>(c) >= 0x20 && c != '\\') out += c;
    return out;
}

struct ExportedType {
    std::string mime, ext, name;
};

// An extension the desktop may hand to this program: a plain one that is not the desktop's text files.
bool Exportable(const std::string& ext) {
    // A lone "." is refused, and so is a list such as ".doc;.dot". A '*' or '?' would act as a
    // wildcard in the exported glob.
    return ext.size() > 1 && ext[0] == '.' && ext.find_first_of("*?;/ ") == std::string::npos &&
           VLCompareNoCase(ext, ".txt") != 0;
}

void ExportTypes(const std::string& exeDos, const std::string& appName,
                 const std::vector<ExportedType>& types) {
    const std::string exe = VLDosToNative(exeDos.c_str());
    if (types.empty() || exe.empty()) return;
    const std::string data = vlshell::XdgDataHome();
    const std::string packages = data + "/mime/packages", apps = data + "/applications";
    if (!VLMakeDirs(packages) || !VLMakeDirs(apps)) return;
    // Both files share this stem, so the same application name leads to the same two paths on each
    // run.
    const std::string stem =
        "norvane-" + vlshell::DesktopName(appName.empty() ? vlshell::LeafOf(exeDos, true) : appName, '-');
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    std::string mimes;
    for (const auto& t : types) {
        xml += "  <mime-type type=\"" + t.mime + "\">\n    <comment>" + vlshell::XmlText(t.name) +
               "</comment>\n" + "    <glob pattern=\"*" + vlshell::XmlText(t.ext) + "\"/>\n  </mime-type>\n";
        mimes += t.mime + ";";
    }
    xml += "</mime-info>\n";
    std::string quoted = "\"";
    // Quoted by the Exec rules, then escaped as a string value.
    for (char c : exe) {
        // Two layers of escaping meet here. Quoting doubles a backslash and the string value
        // doubles both again, so one becomes four; a '$' ends up behind two.
        if (c == '\\')
            quoted += "\\\\\\\\";
        else if (c == '"' || c == '`' || c == '$')
            quoted += "\\\\";
        // A single '%' would start a field code, so "100%" is written as "100%%".
        if (c == '%') quoted += '%';
        if (c != '\\') quoted += c;
    }
    quoted += "\"";
    std::string entry = "[Desktop Entry]\nType=Application\nName=" +
                        Plain(appName.empty() ? vlshell::LeafOf(exeDos, true) : appName) +
                        "\nExec=" + quoted + " %f\nMimeType=" + mimes + "\nNoDisplay=true\n";
    vlshell::WriteWholeFile(packages + "/" + stem + ".xml", xml);
    vlshell::WriteWholeFile(apps + "/" + stem + ".desktop", entry);
    // The tools rebuild their databases from the files in these directories, so they run after
    // both files are written.
    vlshell::RunDesktopTool({"update-mime-database", data + "/mime"});
    vlshell::RunDesktopTool({"update-desktop-database", apps});
}

} // namespace

void CWinApp::EnableShellOpen() {
    char exe[MAX_PATH] = {};
    GetModuleFileName(nullptr, exe, MAX_PATH);
    m_strShellOpenApp = vlshell::LeafOf(exe, true).c_str();
}

void CWinApp::RegisterShellFileTypes() {
    char exe[MAX_PATH] = {};
    GetModuleFileName(nullptr, exe, MAX_PATH);
    // Both parts are quoted so that blanks in the program's path or the document's name do not
    // split them.
    const std::string open = std::string("\"") + exe + "\" \"%1\"";
    std::vector<ExportedType> exported;
    int index = 0;
    // The index advances in the loop header, so a skipped template still uses up its number: the
    // second template gets icon 1 even if the first has no type id.
    for (POSITION pos = GetFirstDocTemplatePosition(); pos; ++index) {
        CDocTemplate* tmpl = GetNextDocTemplate(pos);
        CString id, name, ext;
        if (!tmpl->GetDocString(id, CDocTemplate::regFileTypeId) || id.IsEmpty()) continue;
        tmpl->GetDocString(name, CDocTemplate::regFileTypeName);
        tmpl->GetDocString(ext, CDocTemplate::filterExt);
        const std::string type = LPCSTR(id);
        // A type without a name shows its id instead. If this key cannot be written, the rest of
        // the type is skipped.
        if (!SetDefault(type, name.IsEmpty() ? type : std::string(LPCSTR(name)))) continue;
        SetDefault(type + "\\DefaultIcon", std::string(exe) + "," + std::to_string(index));
        SetDefault(type + "\\shell\\open\\command", open);
        if (!m_strShellOpenApp.IsEmpty()) {
            SetDefault(type + "\\shell\\open\\ddeexec", "[open(\"%1\")]");
            SetDefault(type + "\\shell\\open\\ddeexec\\Application", LPCSTR(m_strShellOpenApp));
            SetDefault(type + "\\shell\\open\\ddeexec\\Topic", "system");
        }
        const std::string e = LPCSTR(ext);
        // The type's own keys are already written here; a template without a single plain
        // extension merely claims none.
        if (e.size() < 2 || e[0] != '.' || e.find_first_of("*?") != std::string::npos) continue;
        // An extension that already belongs to another registered type keeps its owner.
        const std::string owner = Default(e);
        // An owner counts only while its own key exists, so a leftover name is replaced. When
        // another type does own the extension, it is not exported either.
        if (!owner.empty() && VLCompareNoCase(owner, type) != 0 && KeyExists(owner)) continue;
        SetDefault(e, type);
        if (Exportable(e))
            exported.push_back({"application/x-norvane-" + vlshell::DesktopName(type, '-'), e, LPCSTR(name)});
    }
    // The null test is needed because a std::string cannot be built from a null pointer;
    // ExportTypes replaces an empty name with the program's.
    if (vlshell::DesktopExportOn()) ExportTypes(exe, m_pszAppName ? m_pszAppName : "", exported);
}
