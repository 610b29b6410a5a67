/*
 * Nested begin and end calls share one counter, and just the outermost pair touches Qt's override
 * cursor; without an application object the count still moves but no cursor is set, so calls must
 * balance.
 */
#include "ui/CWnd.h"
#include "ui/UiTestHooks.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
int g_waitDepth = 0;
} // namespace

void CCmdTarget::BeginWaitCursor() {
    if (g_waitDepth++ == 0 && QGuiApplication::instance()) QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void CCmdTarget::EndWaitCursor() {
    // An unmatched end leaves the normal cursor alone.
    if (g_waitDepth == 0) return;
    if (--g_waitDepth == 0 && QGuiApplication::instance()) QGuiApplication::restoreOverrideCursor();
}

int VLWaitCursorDepth() {
    return g_waitDepth;
}

bool VLWaitCursorShown() {
    const QCursor* c = QGuiApplication::instance() ? QGuiApplication::overrideCursor() : nullptr;
    return c && c->shape() == Qt::WaitCursor;
}
