// The list of files: Qt's list widget inside a window of the layer, so a user picks with Qt's own
// selection rules and the dialog hears the Win32 notifications.

#include "FileList.h"

#include <QApplication>
#include <QListWidget>
#include <QStyle>
#include <strings.h>

#include "VLWidget.h"
#include "WindowTable.h"
#include "base/CodePage.h"
#include "ui/CommonDialogs.h"
#include "ui/UiTestHooks.h"

namespace {

// Hosts a QListWidget in a window that is filled and queried by messages, and wraps that window in
// a view that passes its notifications on. The view makes the list window as its child 1, and the
// list window makes the Qt widget in WM_CREATE; later calls find that widget again through ListOf.
// Qt's selection and activation signals turn into WM_COMMAND for the view, which resends them
// under its own id. The Qt items hold the data, name as text and folder flag under kFolderRole.
// Both classes must be registered before a view is created.
constexpr const char* kListClass = "VLFileList";
constexpr int kFolderRole = Qt::UserRole + 1;

// Null until WM_CREATE has made the widget. ListProc calls this before it looks at the message, so
// each use there checks the result.
QListWidget* ListOf(HWND h) {
    VLWindow* w = VLFindWindow(h, false);
    if (!w || !w->widget) return nullptr;
    return w->widget->findChild<QListWidget*>(QString(), Qt::FindDirectChildrenOnly);
}

// Packed like a control's notification: id in the low word, code in the high word, sender in
// lParam. Without a parent it is dropped.
void Notify(HWND h, WORD code) {
    if (HWND parent = GetParent(h))
        SendMessage(parent, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(h)), code),
                    LPARAM(reinterpret_cast<intptr_t>(h)));
}

LRESULT CALLBACK ListProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    QListWidget* list = ListOf(h);
    switch (msg) {
    case WM_CREATE: {
        VLWindow* w = VLFindWindow(h, false);
        // A result of -1 makes CreateWindowEx fail, and ViewProc then fails its own creation too.
        if (!w || !w->widget) return -1;
        auto* l = new QListWidget(w->widget);
        l->setSelectionMode(QAbstractItemView::SingleSelection);
        RECT rc;
        GetClientRect(h, &rc);
        l->setGeometry(0, 0, rc.right, rc.bottom);
        l->show();
        // Selection changes made by code raise this signal as well, so VL_LVM_SETITEMSTATE and
        // VLFileListSelect can also notify the dialog.
        QObject::connect(l, &QListWidget::itemSelectionChanged, [h] { Notify(h, 1); });
        QObject::connect(l, &QListWidget::itemActivated, [h](QListWidgetItem*) { Notify(h, 2); });
        return 0;
    }
    case WM_SIZE:
        if (list) list->setGeometry(0, 0, GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
    case WM_SETFOCUS:
        if (list) list->setFocus();
        return 0;
    case VLFL_RESET:
        if (list) list->clear();
        return 0;
    case VLFL_SETMULTI:
        if (list)
            list->setSelectionMode(wp ? QAbstractItemView::ExtendedSelection
                                      : QAbstractItemView::SingleSelection);
        return 0;
    case VLFL_ADD: {
        if (!list || !lp) return 0;
        QString text = QString::fromStdString(VLAnsiToUtf8(reinterpret_cast<LPCSTR>(lp)));
        QStyle* style = QApplication::style();
        // The item has no owner until addItem hands it to the list.
        auto* item =
            new QListWidgetItem(style->standardIcon(wp ? QStyle::SP_DirIcon : QStyle::SP_FileIcon), text);
        item->setData(kFolderRole, wp != 0);
        list->addItem(item);
        return 0;
    }
    case VL_LVM_GETITEMCOUNT:
        return list ? list->count() : 0;
    case VL_LVM_GETSELECTEDCOUNT:
        return list ? LRESULT(list->selectedItems().size()) : 0;
    case VL_LVM_SETITEMSTATE: {
        // lParam points at a list-view item: mask, item, sub-item, state, state mask.
        if (!list || !lp) return FALSE;
        // Read as consecutive UINTs, so item[3] is the state and item[4] the mask that says which
        // state bits count.
        const UINT* item = reinterpret_cast<const UINT*>(lp);
        UINT state = item[3], mask = item[4];
        if (!(mask & VL_LVIS_SELECTED)) return TRUE;
        bool select = state & VL_LVIS_SELECTED;
        int index = int(wp);
        for (int i = 0; i < list->count(); ++i) {
            // Index 2 touches row 2 alone, folder or not; -1 touches each row that is not a
            // folder. An index past the end changes nothing and still returns TRUE.
            if (index != -1 && i != index) continue;
            // Folders take no part in a selection of files.
            if (index == -1 && list->item(i)->data(kFolderRole).toBool()) continue;
            list->item(i)->setSelected(select);
        }
        return TRUE;
    }
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

LRESULT CALLBACK ViewProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: {
        RECT rc;
        GetClientRect(h, &rc);
        // For a child window the menu argument carries the control id, here the 1 that the
        // GetDlgItem calls look for.
        return CreateWindowEx(0, kListClass, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, rc.right,
                              rc.bottom, h, reinterpret_cast<HMENU>(intptr_t(1)), nullptr, nullptr)
                   ? 0
                   : -1;
    }
    case WM_SIZE:
        MoveWindow(GetDlgItem(h, 1), 0, 0, GET_X_LPARAM(lp), GET_Y_LPARAM(lp), TRUE);
        return 0;
    case WM_SETFOCUS:
        SetFocus(GetDlgItem(h, 1));
        return 0;
    case WM_COMMAND:
        // Swaps the list's id for the view's and keeps the code: activation in a view with id 50
        // reaches the dialog as MAKEWPARAM(50, 2).
        if (HWND parent = GetParent(h))
            SendMessage(parent, WM_COMMAND, MAKEWPARAM(WORD(GetDlgCtrlID(h)), HIWORD(wp)),
                        LPARAM(reinterpret_cast<intptr_t>(h)));
        return 0;
    default:
        return DefWindowProc(h, msg, wp, lp);
    }
}

} // namespace

void VLRegisterFileListClasses() {
    WNDCLASS wc{};
    // The two classes are registered together, so finding the first is enough to make a repeated
    // call do nothing.
    if (GetClassInfo(nullptr, kListClass, &wc)) return;
    wc.lpfnWndProc = &ListProc;
    wc.lpszClassName = kListClass;
    RegisterClass(&wc);
    wc.lpfnWndProc = &ViewProc;
    wc.lpszClassName = kFileViewClass;
    RegisterClass(&wc);
}

std::vector<VLFileEntry> VLFileListSelection(HWND h) {
    std::vector<VLFileEntry> out;
    QListWidget* list = ListOf(h);
    if (!list) return out;
    // Walking the rows, rather than asking Qt for its selected items, is what gives list order.
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem* it = list->item(i);
        if (it->isSelected())
            out.push_back({VLUtf8ToAnsi(it->text().toStdString()), it->data(kFolderRole).toBool()});
    }
    return out;
}

BOOL VLFileListSelect(HWND h, const char* name) {
    QListWidget* list = ListOf(h);
    if (!list || !name) return FALSE;
    for (int i = 0; i < list->count(); ++i) {
        if (strcasecmp(VLUtf8ToAnsi(list->item(i)->text().toStdString()).c_str(), name) == 0) {
            // In both selection modes used here this also selects the row and drops the earlier
            // selection. The first match wins.
            list->setCurrentRow(i);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL VLPickFileForTest(HWND dlg, const char* name, BOOL open) {
    for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        char cls[32] = "";
        GetClassName(c, cls, sizeof cls);
        if (strcasecmp(cls, kFileViewClass) != 0) continue;
        HWND list = GetDlgItem(c, 1);
        if (!VLFileListSelect(list, name)) return FALSE;
        // Takes the same route as Qt's activation signal, through the view to the dialog.
        if (open) Notify(list, 2);
        return TRUE;
    }
    return FALSE;
}
