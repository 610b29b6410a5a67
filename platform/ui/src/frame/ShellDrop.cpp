/*
 * Carries file drops from Qt to code that expects the Win32 drop calls. DragAcceptFiles puts an
 * event filter on the window's widget; on a drop the filter stores the paths and the point in a
 * shared table under a new handle and posts WM_DROPFILES with it. The receiver reads the entry
 * with DragQueryFile and DragQueryPoint and must end with DragFinish, since nothing else here
 * removes it.
 */
#include "ui/ShellDrop.h"

#include <QDropEvent>
#include <QMimeData>
#include <QObject>
#include <QUrl>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "VLWidget.h"
#include "WindowTable.h"
#include "base/DosPath.h"

namespace {

struct Drop {
    std::vector<std::string> files; // DOS form
    POINT pt{};
};

std::map<HDROP, Drop>& Drops() {
    static std::map<HDROP, Drop> m;
    return m;
}

// Handles are plain numbers used as table keys, not addresses. Counting up keeps a finished handle
// from soon naming a later drop.
uintptr_t g_next = 0x20000;

HDROP Post(HWND h, const std::vector<std::string>& native, POINT pt) {
    auto d = reinterpret_cast<HDROP>(g_next++);
    Drop& drop = Drops()[d];
    drop.pt = pt;
    for (const std::string& n : native)
        drop.files.push_back(std::string(LPCSTR(VLNativeToDos(n))));
    ::PostMessage(h, WM_DROPFILES, WPARAM(reinterpret_cast<uintptr_t>(d)), 0);
    return d;
}

// Turns Qt's drops of local files on the window's widget into WM_DROPFILES.
class DropFilter : public QObject {
public:
    explicit DropFilter(HWND h) : m_h(h) {}
    // Qt delivers a drop only after the drag was accepted, so the enter and move events are
    // answered too. Returning true keeps an event from the widget itself.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove) {
            auto* de = static_cast<QDropEvent*>(e);
            if (de->mimeData()->hasUrls()) {
                de->acceptProposedAction();
                return true;
            }
        } else if (e->type() == QEvent::Drop) {
            auto* de = static_cast<QDropEvent*>(e);
            std::vector<std::string> files;
            for (const QUrl& u : de->mimeData()->urls())
                if (u.isLocalFile()) files.push_back(u.toLocalFile().toStdString());
            // A drop of nothing but web addresses posts no message, though it is still consumed.
            if (!files.empty()) {
                QPoint p = de->position().toPoint();
                Post(m_h, files, POINT{p.x(), p.y()});
                de->acceptProposedAction();
            }
            return true;
        }
        return false;
    }

private:
    HWND m_h;
};

} // namespace

// Index 0xFFFFFFFF asks for the number of files, and a null buffer for the length of a path
// without its terminator.
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cch) {
    auto it = Drops().find(hDrop);
    if (it == Drops().end()) return 0;
    const auto& files = it->second.files;
    if (iFile == 0xFFFFFFFF) return UINT(files.size());
    if (iFile >= files.size()) return 0;
    const std::string& f = files[iFile];
    if (!lpszFile) return UINT(f.size());
    if (cch == 0) return 0;
    // The buffer size includes the terminator: with cch 5, a path of 8 characters is cut to 4 and
    // 4 is returned.
    size_t n = std::min<size_t>(f.size(), cch - 1);
    f.copy(lpszFile, n);
    lpszFile[n] = '\0';
    return UINT(n);
}

BOOL DragQueryPoint(HDROP hDrop, LPPOINT lppt) {
    auto it = Drops().find(hDrop);
    if (it == Drops().end() || !lppt) return FALSE;
    *lppt = it->second.pt;
    return TRUE;
}

void DragFinish(HDROP hDrop) {
    Drops().erase(hDrop);
}

void DragAcceptFiles(HWND hWnd, BOOL fAccept) {
    VLWindow* w = VLFindWindow(hWnd);
    if (!w || !w->widget) return;
    w->widget->setAcceptDrops(fAccept != FALSE);
    static std::map<HWND, DropFilter*> filters;
    auto it = filters.find(hWnd);
    // The table holds one filter for each window, so accepting twice does not install a second.
    if (fAccept && it == filters.end()) {
        auto* f = new DropFilter(hWnd);
        f->setParent(w->widget);
        w->widget->installEventFilter(f);
        filters[hWnd] = f;
    } else if (!fAccept && it != filters.end()) {
        w->widget->removeEventFilter(it->second);
        // Deletion waits for the event loop, because this call may come from inside an event the
        // filter is handling.
        it->second->deleteLater();
        filters.erase(it);
    }
}

// Takes the same path as a real drop from Post onwards, without needing a filter on the window.
void VLDropFilesForTest(HWND hWnd, const char* const* nativePaths, int count, POINT pt) {
    std::vector<std::string> files(nativePaths, nativePaths + count);
    Post(hWnd, files, pt);
}
