/*
 * Wraps the STATIC window class; the icon and bitmap calls exchange plain GDI handles with the
 * control by message, and the object keeps no copy of them.
 */
#pragma once
// The class library's static control: text, frames, an icon (SS_ICON) or a bitmap (SS_BITMAP).

#include "ui/CWnd.h"
#include "ui/Icons.h"
#include "ui/ListControls.h"

class CStatic : public CWnd {
public:
    BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF) {
        return CWnd::Create("STATIC", lpszText, dwStyle, rect, pParentWnd, nID);
    }
    HICON SetIcon(HICON hIcon) {
        // The result is the icon shown before, so the caller can still release it if it owns it.
        return reinterpret_cast<HICON>(SendMessage(STM_SETICON, WPARAM(reinterpret_cast<uintptr_t>(hIcon))));
    }
    HICON GetIcon() const { return reinterpret_cast<HICON>(::SendMessage(m_hWnd, STM_GETICON, 0, 0)); }
    HBITMAP SetBitmap(HBITMAP hBitmap) {
        return reinterpret_cast<HBITMAP>(
            SendMessage(STM_SETIMAGE, IMAGE_BITMAP, LPARAM(reinterpret_cast<intptr_t>(hBitmap))));
    }
    HBITMAP GetBitmap() const {
        return reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0));
    }
};
