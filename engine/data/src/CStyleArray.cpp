/*
 * Keeps a list of event styles that it owns, addressed by POSITION, with one position marked as
 * the default. Lookups by position or link fall back on that default. For saving, styles get link
 * numbers on demand from GetSyleReference, SerializeEmbeddedStyles writes the styles that have
 * one, and ResolveStyleReference turns a number back into a position. ResetEmbedLinks clears the
 * numbers and their counter together, so a new numbering can start.
 */
#include "data/CStyleArray.h"

#include "AppLinks.h"
#include "data/CEmbeddedObjList.h"
#include "velbase/VLString.h"

#include <memory>

namespace {

// Text style, picture style, empty name and the two links.
constexpr ULONGLONG kMinStyleRecord = 110 + 16 + 1 + 2 + 2;

} // namespace

CStyleArray& CStyleArray::operator=(const CStyleArray& other) {
    SetEqual(other);
    return *this;
}

POSITION CStyleArray::AddStyle(CEventStyle* pStyle) {
    // A null argument adds a blank style. The pointer is released only once the list holds it, so
    // a throwing AddTail leaks nothing.
    std::unique_ptr<CEventStyle> s(pStyle ? pStyle : new CEventStyle);
    POSITION pos = AddTail(s.get());
    s.release()->SetPosition(pos);
    return pos;
}

// Trims the caller's string in place. An empty name, or one starting with '?', matches nothing;
// otherwise the first match wins, ignoring case.
POSITION CStyleArray::GetStyleByName(CString& name) const {
    if (name.IsEmpty() || name[0] == '?') return nullptr;
    VLString::Trim(name);
    if (name.IsEmpty()) return nullptr;
    for (POSITION pos = GetHeadPosition(); pos;) {
        POSITION at = pos;
        auto* s = static_cast<CEventStyle*>(GetNext(pos));
        if (s && s->Name().CompareNoCase(name) == 0) return at;
    }
    return nullptr;
}

CEventStyle* CStyleArray::GetStylePtr(POSITION pos) const {
    if (!pos) pos = m_NormalStyle;
    return pos ? static_cast<CEventStyle*>(GetAt(pos)) : nullptr;
}

POSITION CStyleArray::ResolveStyleReference(WORD link) const {
    if (link == 0) return m_NormalStyle;
    for (POSITION pos = GetHeadPosition(); pos;) {
        POSITION at = pos;
        auto* s = static_cast<CEventStyle*>(GetNext(pos));
        if (s && s->GetEmbedLink() == link) return at;
    }
    return m_NormalStyle;
}

void CStyleArray::ResetEmbedLinks() {
    for (POSITION pos = GetHeadPosition(); pos;)
        if (auto* s = static_cast<CEventStyle*>(GetNext(pos))) s->SetEmbedLink(0);
    m_nEmbedLinkCounter = 0;
}

WORD CStyleArray::GetSyleReference(POSITION pos) {
    CEventStyle* s = GetStylePtr(pos);
    if (!s) return 0;
    // The number is dealt out at the first request and reused after that, while the picture's link
    // is looked up afresh on each call.
    if (!s->GetEmbedLink()) s->SetEmbedLink(GetNextEmbedLink());
    s->SetEmbedGraphicLink(AppEmbeddedPictures().GetEmbedLink(s->GetGraphic()));
    return s->GetEmbedLink();
}

void CStyleArray::DeleteAllStyles() {
    while (!IsEmpty())
        delete static_cast<CEventStyle*>(RemoveHead());
}

void CStyleArray::SetEqual(const CStyleArray& other) {
    if (&other == this) return;
    // The default is kept as a place in the order, so it never names a node that is gone.
    int normalIndex = -1, i = 0;
    for (POSITION pos = GetHeadPosition(); pos; ++i) {
        if (pos == m_NormalStyle) normalIndex = i;
        GetNext(pos);
    }
    DeleteAllStyles();
    for (POSITION pos = other.GetHeadPosition(); pos;) {
        auto* s = static_cast<CEventStyle*>(other.GetNext(pos));
        std::unique_ptr<CEventStyle> copy(s ? new CEventStyle(*s) : nullptr);
        AddTail(copy.get());
        copy.release();
    }
    // The place is kept, not the style: a default at index 2 becomes the third copied style. If
    // the new list is shorter, FindIndex gives null and there is no default.
    if (normalIndex >= 0) m_NormalStyle = FindIndex(normalIndex);
}

void CStyleArray::SerializeEmbeddedStyles(CArchive& ar) {
    if (ar.IsStoring()) {
        // The counter doubles as the record count, so it must equal the number of styles with a
        // nonzero link.
        ar << m_nEmbedLinkCounter;
        if (!m_nEmbedLinkCounter) return;
        for (POSITION pos = GetHeadPosition(); pos;) {
            auto* s = static_cast<CEventStyle*>(GetNext(pos));
            if (s && s->GetEmbedLink()) s->Serialize(ar);
        }
        return;
    }
    WORD count;
    ar >> count;
    ar.CheckAvailable(ULONGLONG(count) * kMinStyleRecord);
    for (WORD i = 0; i < count; ++i) {
        auto s = std::make_unique<CEventStyle>();
        s->Serialize(ar);
        // A style of the same name keeps its own look and only takes over the link, so references
        // to the read record lead to it.
        if (POSITION pos = GetStyleByName(s->Name())) {
            GetStylePtr(pos)->SetEmbedLink(s->GetEmbedLink());
            // The read record counted a use of its picture; it no longer uses it.
            AppEmbeddedPictures().DeleteGraphic(s->GetGraphic());
        } else {
            AddStyle(s.release());
        }
    }
}
