// Data sources, data objects and drop targets over the clipboard and Qt's drag and drop.

#include "OleInternal.h"

#include "../VLWidget.h"
#include "../WindowTable.h"
#include "../clipboard/ClipboardMime.h"

#include "base/CSharedFile.h"
#include "gdi/Gdi.h"
#include "ui/COleDataSource.h"
#include "ui/CView.h"
#include "ui/ListControls.h"
#include "ui/WinClipboard.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <map>

IMPLEMENT_DYNAMIC(COleDataSource, CObject)
IMPLEMENT_DYNAMIC(COleDropTarget, CObject)

CLIPFORMAT VLEmbedSourceFormat() {
    // Registering a name gives the same number in each program that uses it, which lets them
    // exchange the data. Registered numbers fit the 16 bits of CLIPFORMAT.
    static CLIPFORMAT f = CLIPFORMAT(RegisterClipboardFormat("Embed Source"));
    return f;
}

CLIPFORMAT VLLinkSourceFormat() {
    static CLIPFORMAT f = CLIPFORMAT(RegisterClipboardFormat("Link Source"));
    return f;
}

CLIPFORMAT VLObjectDescriptorFormat() {
    static CLIPFORMAT f = CLIPFORMAT(RegisterClipboardFormat("Object Descriptor"));
    return f;
}

namespace {

// The source behind the current clipboard contents, owned here. It is deleted when the clipboard
// is emptied, replaced or flushed.
COleDataSource* g_clipOwner = nullptr;
// Stays -1 until the first DoDragDrop, which sets it to none before anything else.
DROPEFFECT g_lastDrag = DROPEFFECT(-1);
// What a drop target answered to the last drag event it was given (-1 while none was).
DROPEFFECT g_lastTargetAnswer = DROPEFFECT(-1);

// A copy of a block the clipboard or a source keeps; a metafile picture gets its own metafile.
HGLOBAL CopyBlock(UINT f, HGLOBAL h) {
    // A bitmap is a GDI handle and not a memory block, so it cannot be copied byte by byte.
    if (!h || f == CF_BITMAP) return nullptr;
    std::string raw = VLBytesOfGlobal(h);
    if (f == CF_METAFILEPICT) {
        if (raw.size() < sizeof(METAFILEPICT)) return nullptr;
        METAFILEPICT mfp;
        std::memcpy(&mfp, raw.data(), sizeof mfp);
        // The block merely holds a metafile handle. With plain copied bytes two blocks would share
        // one metafile, and freeing both would delete it twice.
        mfp.hMF = CopyMetaFile(mfp.hMF, nullptr);
        if (!mfp.hMF) return nullptr;
        raw.assign(reinterpret_cast<const char*>(&mfp), sizeof mfp);
    }
    return VLGlobalOfBytes(raw);
}

// The counterpart of CopyBlock: GlobalFree alone would leave the metafile inside a picture block
// behind.
void FreeBlock(UINT f, HGLOBAL h) {
    if (!h) return;
    if (f == CF_METAFILEPICT) {
        std::string raw = VLBytesOfGlobal(h);
        if (raw.size() >= sizeof(METAFILEPICT)) {
            METAFILEPICT mfp;
            std::memcpy(&mfp, raw.data(), sizeof mfp);
            DeleteMetaFile(mfp.hMF);
        }
    }
    GlobalFree(h);
}

LRESULT CALLBACK OwnerProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    // Sent when someone reads a format that was announced without data. The reader has the
    // clipboard open at that moment, so it is not opened here.
    if (msg == WM_RENDERFORMAT) {
        if (g_clipOwner)
            if (HGLOBAL data = g_clipOwner->VLCopyData(CLIPFORMAT(wp))) SetClipboardData(UINT(wp), data);
        return 0;
    }
    if (msg == WM_DESTROYCLIPBOARD) {
        COleDataSource* gone = g_clipOwner;
        // Cleared before the delete, so nothing that runs meanwhile finds the dying source.
        // SetClipboard clears it as well, which keeps this branch from deleting a source during
        // its own EmptyClipboard.
        g_clipOwner = nullptr;
        delete gone;
        return 0;
    }
    return DefWindowProc(h, msg, wp, lp);
}

HWND OwnerWindow() {
    static HWND h = nullptr;
    if (h && IsWindow(h)) return h;
    // The class may have gone with the windows (between tests), so it is registered each time.
    WNDCLASS wc;
    wc.lpfnWndProc = &OwnerProc;
    wc.lpszClassName = "VLOleClipboardOwner";
    RegisterClass(&wc);
    // Has no size and is not shown; it exists to own the clipboard and receive its messages.
    h = CreateWindowEx(0, "VLOleClipboardOwner", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                       nullptr);
    return h;
}

// The MIME data of a drag: each format of the source under the clipboard's MIME type, CF_TEXT also as
// text, rendered when the target reads it.
class SourceMime : public QMimeData {
public:
    // The format list is fixed here, so formats added to the source during the drag are not
    // offered.
    explicit SourceMime(COleDataSource* src) : m_src(src), m_formats(src->VLFormats()) {}
    QStringList formats() const override {
        QStringList l;
        for (CLIPFORMAT f : m_formats) {
            l << VLClipMimeOf(f);
            if (f == CF_TEXT) l << QStringLiteral("text/plain");
        }
        return l;
    }
    bool hasFormat(const QString& m) const override { return formats().contains(m); }
    COleDataSource* Source() const { return m_src; }
    // The source goes when its drag returns, while the target may still be reading: its data is kept.
    void Freeze() {
        // Renders each format, delayed ones included, while the source is still set. The pointer
        // is cleared last, because retrieveData then answers from the kept copies.
        for (const QString& m : formats())
            m_frozen[m] = retrieveData(m, QMetaType());
        m_src = nullptr;
    }

protected:
    QVariant retrieveData(const QString& mime, QMetaType) const override {
        if (!m_src) {
            auto it = m_frozen.find(mime);
            return it == m_frozen.end() ? QVariant() : it->second;
        }
        // Plain text is a second name for CF_TEXT; other types are mapped back through the
        // clipboard's table. Zero, or a format not on the list, yields an empty value.
        UINT f = mime == QLatin1String("text/plain") ? CF_TEXT : VLClipFormatOfMime(mime);
        if (!f || std::find(m_formats.begin(), m_formats.end(), f) == m_formats.end()) return {};
        HGLOBAL h = m_src->VLCopyData(CLIPFORMAT(f));
        std::string raw = VLClipRawOf(f, h);
        // VLCopyData returned a block that belongs to this call, so it is freed once its bytes are
        // in the string.
        FreeBlock(f, h);
        // Plain text goes out as a Unicode string, while the clipboard's own type for CF_TEXT
        // keeps the raw bytes.
        if (f == CF_TEXT && mime == QLatin1String("text/plain"))
            return QString::fromStdString(VLClipTextToUtf8(raw));
        return QByteArray::fromStdString(raw);
    }

private:
    COleDataSource* m_src;
    std::vector<CLIPFORMAT> m_formats;
    std::map<QString, QVariant> m_frozen;
};

DROPEFFECT EffectOf(Qt::DropAction a) {
    switch (a) {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
        return DROPEFFECT_MOVE;
    case Qt::LinkAction:
        return DROPEFFECT_LINK;
    default:
        return DROPEFFECT_NONE;
    }
}

// Qt wants a single action, so with several effects link comes before move and move before copy:
// copy and move together give MoveAction. The scroll flag has no Qt counterpart.
Qt::DropAction ActionOf(DROPEFFECT e) {
    e &= ~DROPEFFECT_SCROLL;
    return e & DROPEFFECT_LINK   ? Qt::LinkAction
           : e & DROPEFFECT_MOVE ? Qt::MoveAction
           : e & DROPEFFECT_COPY ? Qt::CopyAction
                                 : Qt::IgnoreAction;
}

Qt::DropActions ActionsOf(DWORD e) {
    Qt::DropActions a;
    if (e & DROPEFFECT_COPY) a |= Qt::CopyAction;
    if (e & DROPEFFECT_MOVE) a |= Qt::MoveAction;
    if (e & DROPEFFECT_LINK) a |= Qt::LinkAction;
    return a;
}

} // namespace

COleDataSource::COleDataSource() = default;

COleDataSource::~COleDataSource() {
    // A source deleted while it owns the clipboard is forgotten, so a later render request finds
    // no owner and supplies nothing.
    if (g_clipOwner == this) g_clipOwner = nullptr;
    Empty();
}

// There is at most one entry per format: CacheGlobalData replaces an entry and DelayRenderData
// leaves it as it is.
COleDataSource::Entry* COleDataSource::Find(CLIPFORMAT cf) {
    for (Entry& e : m_entries)
        if (e.fe.cfFormat == cf) return &e;
    return nullptr;
}

// Takes ownership of the block. For a known format the old block is freed and the entry keeps its
// place and its FORMATETC; a null block changes nothing.
void COleDataSource::CacheGlobalData(CLIPFORMAT cf, HGLOBAL h, LPFORMATETC fe) {
    if (!h) return;
    if (Entry* e = Find(cf)) {
        FreeBlock(cf, e->data);
        e->data = h;
        e->file = false;
        return;
    }
    Entry e;
    if (fe) e.fe = *fe;
    e.fe.cfFormat = cf;
    e.data = h;
    m_entries.push_back(e);
}

void COleDataSource::DelayRenderData(CLIPFORMAT cf, LPFORMATETC fe) {
    // A format already present stays as it is, so announcing it late does not discard its cached
    // data.
    if (Find(cf)) return;
    Entry e;
    if (fe) e.fe = *fe;
    e.fe.cfFormat = cf;
    m_entries.push_back(e);
}

void COleDataSource::DelayRenderFileData(CLIPFORMAT cf, LPFORMATETC fe) {
    DelayRenderData(cf, fe);
    // Find cannot fail here, as the call above has either found the entry or added it.
    Find(cf)->file = true;
}

BOOL COleDataSource::OnRenderGlobalData(LPFORMATETC, HGLOBAL*) {
    return FALSE;
}

BOOL COleDataSource::OnRenderFileData(LPFORMATETC, CFile*) {
    return FALSE;
}

void COleDataSource::Empty() {
    for (Entry& e : m_entries)
        FreeBlock(e.fe.cfFormat, e.data);
    m_entries.clear();
}

std::vector<CLIPFORMAT> COleDataSource::VLFormats() const {
    std::vector<CLIPFORMAT> out;
    for (const Entry& e : m_entries)
        out.push_back(e.fe.cfFormat);
    return out;
}

// The caller owns the returned block. Cached data is copied; a delayed format is rendered into
// global memory or, if that yields nothing, into a memory file. Null means that neither way
// worked.
HGLOBAL COleDataSource::VLCopyData(CLIPFORMAT cf) {
    Entry* e = Find(cf);
    if (!e) return nullptr;
    if (e->data) return CopyBlock(cf, e->data);
    // The renderer gets a copy, so it cannot alter the entry.
    FORMATETC fe = e->fe;
    HGLOBAL h = nullptr;
    if (OnRenderGlobalData(&fe, &h) && h) return h;
    CSharedFile file;
    try {
        if (!OnRenderFileData(&fe, &file)) return nullptr;
    } catch (CException&) {
        // A renderer that throws counts as having no data, and the exception does not reach the
        // clipboard or drag code.
        return nullptr;
    }
    // Detaching takes the block away from the file, whose destructor would otherwise free it.
    return file.Detach();
}

// The clipboard takes over this object, which must be on the heap. If the clipboard cannot be
// opened the object is deleted at once, so callers may not touch it after the call.
void COleDataSource::SetClipboard() {
    HWND owner = OwnerWindow();
    if (!OpenClipboard(owner)) {
        delete this;
        return;
    }
    COleDataSource* old = g_clipOwner;
    // EmptyClipboard makes the owner window delete the current owner. Clearing the pointer first
    // prevents that, which matters when this same source is placed again.
    g_clipOwner = nullptr;
    EmptyClipboard();
    if (old && old != this) delete old;
    // The clipboard gets copies of cached blocks, since it takes ownership of what it is given.
    // Delayed formats go in as null and are rendered on WM_RENDERFORMAT.
    for (Entry& e : m_entries)
        SetClipboardData(e.fe.cfFormat, e.data ? CopyBlock(e.fe.cfFormat, e.data) : nullptr);
    g_clipOwner = this;
    CloseClipboard();
}

COleDataSource* COleDataSource::GetClipboardOwner() {
    // Asking the clipboard first lets it notice that another program took it.
    HWND h = ::GetClipboardOwner();
    // Both tests are needed: the pointer may still be set after another window has taken the
    // clipboard.
    return g_clipOwner && h == OwnerWindow() ? g_clipOwner : nullptr;
}

// Renders the formats still delayed, so the contents outlive the source. Cached formats are
// skipped because the clipboard already has copies. Does nothing unless this program owns the
// clipboard.
void COleDataSource::FlushClipboard() {
    COleDataSource* src = GetClipboardOwner();
    if (!src || !OpenClipboard(OwnerWindow())) return;
    for (CLIPFORMAT f : src->VLFormats())
        if (!src->Find(f)->data)
            if (HGLOBAL h = src->VLCopyData(f)) SetClipboardData(f, h);
    CloseClipboard();
    // Cleared before the delete, as in OwnerProc; the rendered blocks now belong to the clipboard.
    g_clipOwner = nullptr;
    delete src;
}

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag) {
    g_lastDrag = DROPEFFECT_NONE;
    if (lpRectStartDrag) {
        // The drag starts once the pointer leaves the rectangle with the button held; letting go first
        // is a click, not a drag.
        QElapsedTimer t;
        t.start();
        while (QGuiApplication::mouseButtons() != Qt::NoButton) {
            // The cursor position is in screen coordinates, so the start rectangle has to be as
            // well.
            QPoint p = QCursor::pos();
            // Holding the button for more than 500 milliseconds also starts the drag, even inside
            // the rectangle.
            if (!PtInRect(lpRectStartDrag, POINT{p.x(), p.y()}) || t.elapsed() > 500) break;
            // Qt updates the button state while it handles events; without this the loop would not
            // notice the release.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        if (QGuiApplication::mouseButtons() == Qt::NoButton) return DROPEFFECT_NONE;
    }
    // The drag object outlives this call: a target in another program may read its data after the drop.
    static QObject* anchor = new QObject;
    QWidget* from = QApplication::activeWindow();
    auto* drag = new QDrag(from ? static_cast<QObject*>(from) : anchor);
    // The drag owns the mime object and may have deleted it by the time exec returns, hence the
    // guarded pointer.
    QPointer<SourceMime> mime = new SourceMime(this);
    drag->setMimeData(mime);
    Qt::DropActions allowed = ActionsOf(dwEffects);
    // Blocks until the drag ends. Move is proposed when it is allowed, otherwise copy.
    Qt::DropAction done = drag->exec(allowed, allowed & Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction);
    // The source may live on the caller's stack, as in COleServerItem::DoDragDrop, so its data is
    // copied before this returns.
    if (mime) mime->Freeze();
    // Masked with the permitted effects: a reported move when just copy was allowed becomes none.
    g_lastDrag = EffectOf(done) & dwEffects;
    return g_lastDrag;
}

DROPEFFECT VLLastDragEffect() {
    return g_lastDrag;
}

// Sends one drag event straight to the window's widget and returns what the target's filter
// answered. The result is -1 if there is no widget or no filter handled the event.
DROPEFFECT VLDragStepForTest(HWND hWnd, VLDragStep step, COleDataSource* pSource, POINT point, DWORD dwKeyState,
                             DROPEFFECT allowed) {
    VLWindow* w = VLFindWindow(hWnd, false);
    if (!w || !w->widget) return DROPEFFECT(-1);
    // Each step sees the data through a mime object of its own, as a drag from another window would.
    static QMimeData empty;
    // A null source stands for a drag with no data and uses the shared empty object.
    std::unique_ptr<SourceMime> mime(pSource ? new SourceMime(pSource) : nullptr);
    const QMimeData* data = mime ? static_cast<QMimeData*>(mime.get()) : &empty;
    Qt::DropActions actions;
    if (allowed & DROPEFFECT_COPY) actions |= Qt::CopyAction;
    if (allowed & DROPEFFECT_MOVE) actions |= Qt::MoveAction;
    if (allowed & DROPEFFECT_LINK) actions |= Qt::LinkAction;
    Qt::KeyboardModifiers mods;
    if (dwKeyState & MK_SHIFT_STATE) mods |= Qt::ShiftModifier;
    if (dwKeyState & MK_CONTROL_STATE) mods |= Qt::ControlModifier;
    if (dwKeyState & MK_ALT_STATE) mods |= Qt::AltModifier;
    Qt::MouseButtons buttons;
    if (dwKeyState & MK_LBUTTON_STATE) buttons |= Qt::LeftButton;
    if (dwKeyState & MK_RBUTTON_STATE) buttons |= Qt::RightButton;
    const QPoint at(point.x, point.y);
    // Reset, so an answer left from an earlier step cannot pass for this one.
    g_lastTargetAnswer = DROPEFFECT(-1);
    switch (step) {
    case VLDragStep::enter: {
        QDragEnterEvent e(at, actions, data, buttons, mods);
        QCoreApplication::sendEvent(w->widget, &e);
        break;
    }
    case VLDragStep::over: {
        QDragMoveEvent e(at, actions, data, buttons, mods);
        QCoreApplication::sendEvent(w->widget, &e);
        break;
    }
    case VLDragStep::leave: {
        QDragLeaveEvent e;
        QCoreApplication::sendEvent(w->widget, &e);
        break;
    }
    case VLDragStep::drop: {
        QDropEvent e(QPointF(at), actions, data, buttons, mods);
        QCoreApplication::sendEvent(w->widget, &e);
        break;
    }
    }
    return g_lastTargetAnswer;
}

COleDataObject::COleDataObject() = default;

COleDataObject::~COleDataObject() {
    Release();
}

// Just notes where to read. The clipboard is opened for each query, so the object follows later
// changes to its contents.
BOOL COleDataObject::AttachClipboard() {
    Release();
    m_kind = Kind::clipboard;
    return TRUE;
}

// The source is borrowed and must outlive the attachment.
void COleDataObject::Attach(COleDataSource* pSource) {
    Release();
    m_kind = pSource ? Kind::source : Kind::none;
    m_pSource = pSource;
}

void COleDataObject::VLAttachMime(const QMimeData* pMime) {
    Release();
    // A drag from this program reads its source directly.
    if (auto* own = dynamic_cast<const SourceMime*>(pMime); own && own->Source()) {
        // Skips the conversion to MIME and back. A frozen object no longer has a source and is
        // read as ordinary MIME data.
        Attach(own->Source());
        return;
    }
    m_kind = pMime ? Kind::mime : Kind::none;
    m_pMime = pMime;
}

// Nothing attached is owned, so letting go means forgetting the pointers and restarting the
// enumeration.
void COleDataObject::Release() {
    m_kind = Kind::none;
    m_pSource = nullptr;
    m_pMime = nullptr;
    m_nEnum = 0;
}

std::vector<CLIPFORMAT> COleDataObject::Formats() {
    std::vector<CLIPFORMAT> out;
    switch (m_kind) {
    case Kind::source:
        return m_pSource->VLFormats();
    case Kind::clipboard:
        // A clipboard that cannot be opened gives an empty list, the same as an empty one.
        if (OpenClipboard(nullptr)) {
            for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f))
                out.push_back(CLIPFORMAT(f));
            CloseClipboard();
        }
        return out;
    case Kind::mime:
        // Types without a clipboard format are left out, and a format reached through several
        // types is listed once.
        for (const QString& m : m_pMime->formats())
            if (UINT f = VLClipFormatOfMime(m); f && std::find(out.begin(), out.end(), f) == out.end())
                out.push_back(CLIPFORMAT(f));
        // Text from another program is offered as CF_TEXT even when no listed type maps to it;
        // GetGlobalData has the matching conversion.
        if (m_pMime->hasText() && std::find(out.begin(), out.end(), CF_TEXT) == out.end())
            out.push_back(CF_TEXT);
        return out;
    default:
        return out;
    }
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cf, LPFORMATETC) {
    std::vector<CLIPFORMAT> l = Formats();
    // Looks at the list without rendering, so a delayed format counts as available even if
    // rendering it later fails.
    return std::find(l.begin(), l.end(), cf) != l.end();
}

// The returned block is the caller's to free, whichever kind of data is attached.
HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cf, LPFORMATETC) {
    switch (m_kind) {
    case Kind::source:
        return m_pSource->VLCopyData(cf);
    case Kind::clipboard: {
        if (!OpenClipboard(nullptr)) return nullptr;
        // The clipboard keeps its own block, which may vanish once it is closed, so the copy is
        // made before that. Reading a delayed format makes its owner render it now.
        HGLOBAL h = CopyBlock(cf, GetClipboardData(cf));
        CloseClipboard();
        return h;
    }
    case Kind::mime: {
        QString mime = VLClipMimeOf(cf);
        // The exact type comes first, as it keeps the raw bytes; converting plain text is the
        // fallback.
        if (m_pMime->hasFormat(mime)) return VLClipBlockOfRaw(cf, m_pMime->data(mime).toStdString());
        if (cf == CF_TEXT && m_pMime->hasText())
            return VLGlobalOfBytes(VLClipUtf8ToText(m_pMime->text().toStdString()));
        return nullptr;
    }
    default:
        return nullptr;
    }
}

// Wraps the block from GetGlobalData in a new file object, which the caller has to delete.
CFile* COleDataObject::GetFileData(CLIPFORMAT cf, LPFORMATETC fe) {
    HGLOBAL h = GetGlobalData(cf, fe);
    if (!h) return nullptr;
    auto* f = new CSharedFile;
    f->SetHandle(h, FALSE);
    return f;
}

void COleDataObject::BeginEnumFormats() {
    m_nEnum = 0;
}

BOOL COleDataObject::GetNextFormat(LPFORMATETC fe) {
    // The list is built anew on each call and the index alone is remembered, so a clipboard that
    // changes during the enumeration shifts the results.
    std::vector<CLIPFORMAT> l = Formats();
    if (!fe || m_nEnum >= l.size()) return FALSE;
    *fe = FORMATETC{};
    fe->cfFormat = l[m_nEnum++];
    return TRUE;
}

BOOL COleDataObject::VLFromThisProgram() {
    switch (m_kind) {
    case Kind::source:
        return TRUE;
    case Kind::clipboard:
        return COleDataSource::GetClipboardOwner() != nullptr;
    // A live drag from this program is attached as a source, so MIME data counts as foreign.
    default:
        return FALSE;
    }
}

// Width in pixels of the scrolling band along each edge, read on each call of OnDragScroll.
int COleDropTarget::nScrollInset = 11;
// Milliseconds between repeated scroll steps. A filter reads it when it is created, so a change
// affects later registrations.
int COleDropTarget::nScrollInterval = 50;

// Turns Qt's drag events on the window's widget into the target's calls.
class COleDropTarget::Filter : public QObject {
public:
    explicit Filter(COleDropTarget* t) : m_t(t) {
        m_timer.setInterval(COleDropTarget::nScrollInterval);
        connect(&m_timer, &QTimer::timeout, this, [this] { Scroll(); });
    }
    // Returning true ends the handling of drag events here, so the widget does not see them; other
    // events pass through.
    bool eventFilter(QObject*, QEvent* e) override {
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* de = static_cast<QDragMoveEvent*>(e);
            // Attached anew for each event, because the data belongs to the event and not to the
            // filter.
            m_data.VLAttachMime(de->mimeData());
            // Keys and position are kept for Scroll(), which runs from a timer and has no event to
            // read them from.
            m_keys = Keys(de->modifiers(), de->buttons());
            m_pt = CPoint(de->position().toPoint().x(), de->position().toPoint().y());
            DROPEFFECT eff;
            if (e->type() == QEvent::DragEnter) {
                eff = m_t->OnDragEnter(m_t->m_pWnd, &m_data, m_keys, m_pt);
            } else {
                // Scrolling is tried first. While it goes on, its effect is the answer and
                // OnDragOver is not called.
                DROPEFFECT s = m_t->OnDragScroll(m_t->m_pWnd, m_keys, m_pt);
                if (s & DROPEFFECT_SCROLL) {
                    if (!m_timer.isActive()) m_timer.start();
                    eff = s;
                } else {
                    m_timer.stop();
                    eff = m_t->OnDragOver(m_t->m_pWnd, &m_data, m_keys, m_pt);
                }
            }
            g_lastTargetAnswer = eff;
            Answer(de, eff, e->type() == QEvent::DragEnter);
            return true;
        }
        case QEvent::DragLeave:
            m_timer.stop();
            m_t->OnDragLeave(m_t->m_pWnd);
            m_data.Release();
            g_lastTargetAnswer = DROPEFFECT_NONE;
            return true;
        case QEvent::Drop: {
            m_timer.stop();
            auto* de = static_cast<QDropEvent*>(e);
            m_data.VLAttachMime(de->mimeData());
            DWORD keys = Keys(de->modifiers(), de->buttons());
            CPoint pt(de->position().toPoint().x(), de->position().toPoint().y());
            // The effect is worked out again from the keys held at the drop and limited to what
            // the source allows. If the source permits copy alone and the target wants move,
            // nothing is left and OnDrop is not called.
            DROPEFFECT eff =
                m_t->OnDragOver(m_t->m_pWnd, &m_data, keys, pt) & EffectsOf(de->possibleActions());
            BOOL ok = eff != DROPEFFECT_NONE && m_t->OnDrop(m_t->m_pWnd, &m_data, eff, pt);
            g_lastTargetAnswer = ok ? eff : DROPEFFECT_NONE;
            if (ok) {
                // Reports the action back to the source, whose DoDragDrop returns it as the
                // effect.
                de->setDropAction(ActionOf(eff));
                de->accept();
            } else {
                de->ignore();
            }
            // The data goes away with the event, so no pointer to it is kept.
            m_data.Release();
            return true;
        }
        default:
            return false;
        }
    }

private:
    static DWORD Keys(Qt::KeyboardModifiers m, Qt::MouseButtons b) {
        // Adds the keys held right now to those in the event, so a modifier counts if either
        // reports it.
        m |= QGuiApplication::queryKeyboardModifiers();
        DWORD k = 0;
        if (m & Qt::ShiftModifier) k |= MK_SHIFT_STATE;
        if (m & Qt::ControlModifier) k |= MK_CONTROL_STATE;
        if (m & Qt::AltModifier) k |= MK_ALT_STATE;
        if (b & Qt::LeftButton) k |= MK_LBUTTON_STATE;
        if (b & Qt::RightButton) k |= MK_RBUTTON_STATE;
        return k;
    }
    static DROPEFFECT EffectsOf(Qt::DropActions a) {
        DROPEFFECT e = 0;
        if (a & Qt::CopyAction) e |= DROPEFFECT_COPY;
        if (a & Qt::MoveAction) e |= DROPEFFECT_MOVE;
        if (a & Qt::LinkAction) e |= DROPEFFECT_LINK;
        return e;
    }
    static void Answer(QDragMoveEvent* de, DROPEFFECT eff, bool enter) {
        // Limits the answer to the source's actions; a scroll flag drops out in ActionOf, so
        // scroll plus move is answered as a move.
        Qt::DropAction a = ActionOf(eff & EffectsOf(de->possibleActions()));
        if (a == Qt::IgnoreAction) {
            // Entering is always taken, so that the moves that follow still come here.
            if (enter)
                de->accept();
            else
                de->ignore();
            return;
        }
        de->setDropAction(a);
        de->accept();
    }
    void Scroll() {
        // A resting pointer sends no move events, so the timer repeats the scroll with the last
        // keys and position until the pointer is out of the band.
        if (!(m_t->OnDragScroll(m_t->m_pWnd, m_keys, m_pt) & DROPEFFECT_SCROLL)) m_timer.stop();
    }

    COleDropTarget* m_t;
    COleDataObject m_data;
    DWORD m_keys = 0;
    CPoint m_pt{0, 0};
    QTimer m_timer;

    friend class COleDropTarget;
};

COleDropTarget::COleDropTarget() = default;

COleDropTarget::~COleDropTarget() {
    Revoke();
}

// A target serves one window at a time. The checks come before Revoke, so a failed call leaves an
// earlier registration in place.
BOOL COleDropTarget::Register(CWnd* pWnd) {
    if (!pWnd || !pWnd->m_hWnd) return FALSE;
    VLWindow* w = VLFindWindow(pWnd->m_hWnd);
    if (!w || !w->widget) return FALSE;
    Revoke();
    m_pWnd = pWnd;
    m_pFilter = new Filter(this);
    m_pFilter->setParent(w->widget);
    w->widget->setAcceptDrops(true);
    w->widget->installEventFilter(m_pFilter);
    return TRUE;
}

void COleDropTarget::Revoke() {
    if (m_pFilter) {
        // The window may already be gone; then there is nothing to detach from and just the filter
        // is dropped.
        if (VLWindow* w = m_pWnd && m_pWnd->m_hWnd ? VLFindWindow(m_pWnd->m_hWnd, false) : nullptr;
            w && w->widget) {
            w->widget->removeEventFilter(m_pFilter);
            w->widget->setAcceptDrops(false);
        }
        // Deletion waits for the event loop, since Revoke may be called from within one of the
        // filter's own events.
        m_pFilter->deleteLater();
        m_pFilter = nullptr;
    }
    m_pWnd = nullptr;
}

// The default handlers forward to a view. For another kind of window they refuse the drag unless a
// derived target overrides them.
DROPEFFECT COleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pData, DWORD dwKeyState, CPoint point) {
    auto* v = dynamic_cast<CView*>(pWnd);
    return v ? v->OnDragEnter(pData, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pData, DWORD dwKeyState, CPoint point) {
    auto* v = dynamic_cast<CView*>(pWnd);
    return v ? v->OnDragOver(pData, dwKeyState, point) : DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd* pWnd) {
    if (auto* v = dynamic_cast<CView*>(pWnd)) v->OnDragLeave();
}

BOOL COleDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pData, DROPEFFECT dropEffect, CPoint point) {
    auto* v = dynamic_cast<CView*>(pWnd);
    return v && v->OnDrop(pData, dropEffect, point);
}

DROPEFFECT COleDropTarget::OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) {
    if (!pWnd || !pWnd->m_hWnd) return DROPEFFECT_NONE;
    DWORD style = DWORD(GetWindowLong(pWnd->m_hWnd, GWL_STYLE));
    // A window without scroll bars never scrolls, so the filter goes on to OnDragOver.
    if (!(style & (WS_VSCROLL | WS_HSCROLL))) return DROPEFFECT_NONE;
    RECT rc;
    GetClientRect(pWnd->m_hWnd, &rc);
    RECT inner = rc;
    // Negative amounts shrink the rectangle. With a client area of 200 by 100 and an inset of 11,
    // the inner part runs from 11 to 189 and from 11 to 89.
    InflateRect(&inner, -nScrollInset, -nScrollInset);
    // Only the band between the two rectangles scrolls. PtInRect leaves out the right and bottom
    // edges, so in that example y = 88 is inside and y = 89 scrolls down, matching the >= tests
    // below.
    if (!PtInRect(&rc, point) || PtInRect(&inner, point)) return DROPEFFECT_NONE;
    // A line in the direction of the edge the pointer rests on.
    if ((style & WS_VSCROLL) && point.y < inner.top) SendMessage(pWnd->m_hWnd, WM_VSCROLL, SB_LINEUP, 0);
    if ((style & WS_VSCROLL) && point.y >= inner.bottom)
        SendMessage(pWnd->m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
    // The line codes for up and down have the same values as those for left and right. In a corner
    // both directions scroll.
    if ((style & WS_HSCROLL) && point.x < inner.left) SendMessage(pWnd->m_hWnd, WM_HSCROLL, SB_LINEUP, 0);
    if ((style & WS_HSCROLL) && point.x >= inner.right) SendMessage(pWnd->m_hWnd, WM_HSCROLL, SB_LINEDOWN, 0);
    // The scroll flag comes with the effect for the keys, so the pointer still shows move, copy or
    // link while scrolling.
    return DROPEFFECT_SCROLL |
           VLEffectOfKeys(dwKeyState, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
}

// Control with Shift means link, Control alone copy, and anything else, Shift alone included,
// move. With no keys and copy or link allowed, move is refused and copy returned; Control with
// just move allowed gives none.
DROPEFFECT COleDropTarget::VLEffectOfKeys(DWORD k, DROPEFFECT allowed) {
    DROPEFFECT want = (k & MK_CONTROL_STATE) && (k & MK_SHIFT_STATE) ? DROPEFFECT_LINK
                      : (k & MK_CONTROL_STATE)                       ? DROPEFFECT_COPY
                                                                     : DROPEFFECT_MOVE;
    if (allowed & want) return want;
    // A move that is not allowed falls back to a copy.
    if (want == DROPEFFECT_MOVE && (allowed & DROPEFFECT_COPY)) return DROPEFFECT_COPY;
    return DROPEFFECT_NONE;
}
