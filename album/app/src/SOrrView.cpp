#include "app/SOrrView.h"

#include "model/SOrrDoc.h"

#include "gdi/Gdi.h"
#include "gdi/SystemMetrics.h"
#include "ui/WinUser.h"

IMPLEMENT_DYNCREATE(SOrrView, CView)

BEGIN_MESSAGE_MAP(SOrrView, CView)
ON_WM_PAINT()
END_MESSAGE_MAP()

SOrrView::SOrrView() = default;
SOrrView::~SOrrView() = default;

SOrrDoc* SOrrView::GetOwnerDocument() {
    return dynamic_cast<SOrrDoc*>(GetDocument());
}

void SOrrView::OnDraw(CDC*) {}

void SOrrView::OnPaint() {
    PAINTSTRUCT ps;
    HDC hdc = ::BeginPaint(m_hWnd, &ps);
    RECT rc{};
    GetClientRect(&rc);
    HBRUSH brush = ::CreateSolidBrush(GetSysColor(COLOR_APPWORKSPACE));
    HGDIOBJ old = ::SelectObject(hdc, brush);
    ::PatBlt(hdc, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, PATCOPY);
    ::SelectObject(hdc, old);
    ::DeleteObject(brush);
    ::EndPaint(m_hWnd, &ps);
}

SCategory* SOrrView::NewCategory(SCategory* parent, const SResString& name, const SResString& description) {
    auto* category = new SCategory;
    try {
        category->SetName(name);
        category->SetDescription(description);
        parent->AddChild(category, -1);
    } catch (...) {
        delete category;
        throw;
    }
    return category;
}
