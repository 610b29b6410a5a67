#pragma once
// A small drop-down list a window opens next to one of its buttons to let the user pick one item. It is a
// borderless top-most pop-up holding one list box, sized to its items and kept on the screen; it closes as
// soon as it loses activation and tells its owner that as a cancel (code 3 for the list's id).

#include "ui/CListBox.h"
#include "ui/CWnd.h"

class CFont;

class SPopupListWnd : public CWnd {
public:
    SPopupListWnd() = default;
    ~SPopupListWnd() override;

    // FALSE, and no window, when the class, the pop-up or its list cannot be made.
    BOOL Create(CFont* font, CWnd* owner, UINT listId);
    // Raises the memory exception when the list box refuses the line.
    void AddItem(LPCSTR text, DWORD_PTR data);
    // Sizes the pop-up to its items and puts it below the anchor (screen coordinates), or above it when the
    // screen has no room below.
    void PlaceAt(int left, int top, int right, int bottom);

    CListBox& GetList() { return m_list; }
    // At most this many lines show; more add a scroll bar.
    static constexpr int kVisibleLines = 12;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CListBox m_list;
    HWND m_hWndOwner = nullptr;
    UINT m_nListId = 0;
};
