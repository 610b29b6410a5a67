/*
 * Decides whether an object fits the search: an optional category filter comes first and must
 * pass, then the query is tested against the chosen field or, for kAny, until one field matches.
 */
#include "model/SRMSearchContext.h"

#include "model/AlbumUtil.h"
#include "model/SOleObject.h"

IMPLEMENT_DYNAMIC(SRMSearchContext, SSearchContext)

BOOL SRMSearchContext::Matches(SThing* thing) {
    auto* object = DYNAMIC_DOWNCAST(SOleObject, thing);
    if (!object) return FALSE;
    const BOOL byCategory = !m_strCategory.GetText().IsEmpty();
    if (byCategory) {
        // The category compared is two levels above the object, its parent's parent; an object
        // without one fails the filter.
        SCategory* bin = object->GetParent();
        SCategory* category = bin ? bin->GetParent() : nullptr;
        if (!category) return FALSE;
        const CString pattern = "*" + m_strCategory.GetText() + "*";
        if (!WildMatch(pattern, category->GetName().GetText(), m_bCaseSensitive, '*', '?')) return FALSE;
        if (m_strQuery.GetText().IsEmpty()) return TRUE;
    }
    // File names take the raw query as one wildcard pattern, so AND, OR and NOT don't act as
    // operators here.
    auto fileName = [&] {
        return WildMatch(m_strQuery.GetText(), object->GetFileTitle().GetText(), FALSE, '*', '?');
    };
    switch (m_nField) {
    case kName:
        return m_query.Matches(object->GetName().GetText());
    case kDescription:
        return m_query.Matches(object->GetDescription().GetText());
    case kKeywords:
        return m_query.Matches(object->GetKeywords().GetText());
    case kFileName:
        return fileName();
    case kAny:
        return m_query.Matches(object->GetName().GetText()) ||
               m_query.Matches(object->GetDescription().GetText()) ||
               m_query.Matches(object->GetKeywords().GetText()) || fileName();
    default:
        return FALSE;
    }
}
