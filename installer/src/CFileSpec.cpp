#include "installer/CFileSpec.h"

namespace {
int LastSeparator(const CString& s) {
    return std::max(s.ReverseFind('\\'), s.ReverseFind('/'));
}
} // namespace

void CFileSpec::Split(CString* drive, CString* dir, CString* name, CString* ext) const {
    CString rest = m_path;
    CString d;
    if (rest.GetLength() >= 2 && rest[1] == ':') {
        d = rest.Left(1);
        rest = rest.Mid(2);
    }
    int sep = LastSeparator(rest);
    CString directory = sep >= 0 ? rest.Left(sep + 1) : CString();
    CString last = rest.Mid(sep + 1);
    if (directory.GetLength() > 1 && directory[directory.GetLength() - 1] == '\\')
        directory = directory.Left(directory.GetLength() - 1);
    int dot = last.ReverseFind('.');
    if (drive) *drive = d;
    if (dir) *dir = directory;
    if (name) *name = dot >= 0 ? last.Left(dot) : last;
    if (ext) *ext = dot >= 0 ? last.Mid(dot + 1) : CString();
}

void CFileSpec::GetNameExt(CString& out) const {
    CString name, ext;
    Split(nullptr, nullptr, &name, &ext);
    out = name;
    if (!ext.IsEmpty()) out += "." + ext;
}

CString CFileSpec::GetNameExt() const {
    CString out;
    GetNameExt(out);
    return out;
}

void CFileSpec::SetNameExt(LPCSTR nameExt) {
    int start = m_path.GetLength() >= 2 && m_path[1] == ':' ? 2 : 0;
    int sep = std::max(LastSeparator(m_path), start - 1);
    m_path = m_path.Left(sep + 1) + nameExt;
}
