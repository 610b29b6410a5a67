/*
 * Carries the result of a point test from the testing code to the code that asked. Tests fill it
 * through the setters or the reference from TextLocation, and the caller reads it back with the
 * getters. CCalendarHitTest derives from it to add the cell and page results.
 */
#pragma once
// What a point on the page lies on, as far as one object or occurrence tells.

#include "base/CObject.h"
#include "data/CTextLoc.h"
#include "drawing/CCalendarObj.h"

class CCellOccurrence;
class CTextStyle;

class CCellHitTest : public CObject {
    DECLARE_DYNAMIC(CCellHitTest)
public:
    CCellHitTest() = default;
    // The member initializers run before the body, so the assignment works on an object with
    // defined values.
    CCellHitTest(const CCellHitTest& other) : CObject() { *this = other; }
    CCellHitTest& operator=(const CCellHitTest& other);
    ~CCellHitTest() override = default;

    // The category stays: it is compared, never cleared here.
    void Reset();

    BOOL IsEqual(const CCellHitTest& other) const;
    bool operator==(const CCellHitTest& other) const { return IsEqual(other) != FALSE; }

    BOOL IsHit() const { return m_bHit; }
    void SetHit(BOOL b) { m_bHit = b; }
    void ResetHit() { m_bHit = FALSE; }

    CCalendarObj::OBJECT_LOCATION GetObjectLocation() const { return m_ObjectLocation; }
    void SetObjectLocation(CCalendarObj::OBJECT_LOCATION l) { m_ObjectLocation = l; }
    CTextLoc::TEXT_LOCATION GetTextLocation() const { return m_TextLocation; }
    void SetTextLocation(CTextLoc::TEXT_LOCATION l) { m_TextLocation = l; }
    // The object tests write the text location through this.
    CTextLoc::TEXT_LOCATION& TextLocation() { return m_TextLocation; }
    CCellOccurrence* GetOccurrence() const { return m_pOccurrence; }
    void SetOccurrence(CCellOccurrence* p) { m_pOccurrence = p; }
    CTextStyle* GetTextStyle() const { return m_pTextStyle; }
    void SetTextStyle(CTextStyle* p) { m_pTextStyle = p; }
    DWORD GetCategory() const { return m_Category; }
    void SetCategory(DWORD c) { m_Category = c; }

private:
    // WithinOccur in CCalendarHitTest is TRUE for every value but OL_OUTSIDE, so a fresh result
    // must start here.
    CCalendarObj::OBJECT_LOCATION m_ObjectLocation = CCalendarObj::OL_OUTSIDE;
    CTextLoc::TEXT_LOCATION m_TextLocation = CTextLoc::TL_NOWHERE;
    // Borrowed, like the style below: the destructor frees neither, so do not follow them once
    // their targets are gone.
    CCellOccurrence* m_pOccurrence = nullptr;
    CTextStyle* m_pTextStyle = nullptr;
    DWORD m_Category = 0;
    BOOL m_bHit = FALSE;
};
