#pragma once
// Data transfer over the clipboard and by drag and drop: a source of formats (cached blocks or rendered
// when asked for), a reader of offered data, and a window's drop target. Formats cross between programs
// as the clipboard's MIME types.

#include "base/CFile.h"
#include "base/Geometry.h"
#include "ui/CWnd.h"
#include "ui/OleTypes.h"

#include <memory>
#include <vector>

class QMimeData;

// The formats of items; registered on first use.
CLIPFORMAT VLEmbedSourceFormat();      // "Embed Source": an item's storage as a compound-file image
CLIPFORMAT VLLinkSourceFormat();       // "Link Source": a file link's storage image
CLIPFORMAT VLObjectDescriptorFormat(); // "Object Descriptor": OBJECTDESCRIPTOR and its texts

// Key state bits of drop targets.
constexpr DWORD MK_LBUTTON_STATE = 0x0001, MK_RBUTTON_STATE = 0x0002, MK_SHIFT_STATE = 0x0004,
                MK_CONTROL_STATE = 0x0008, MK_ALT_STATE = 0x0020;

class COleDataSource : public CCmdTarget {
    DECLARE_DYNAMIC(COleDataSource)
public:
    COleDataSource();
    ~COleDataSource() override;

    // The source takes over the block (CF_METAFILEPICT: the block and its metafile).
    void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, LPFORMATETC lpFormatEtc = nullptr);
    // The format is offered and rendered by OnRenderGlobalData, else OnRenderFileData, when it is read.
    void DelayRenderData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    void DelayRenderFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    virtual BOOL OnRenderGlobalData(LPFORMATETC lpFormatEtc, HGLOBAL* phGlobal);
    virtual BOOL OnRenderFileData(LPFORMATETC lpFormatEtc, CFile* pFile);
    void Empty();

    // The clipboard takes the source and deletes it when the clipboard next changes.
    void SetClipboard();
    static COleDataSource* GetClipboardOwner();
    // Renders every delayed format onto the clipboard, which then no longer needs the source.
    static void FlushClipboard();
    // Runs a drag with the pointer from where the button went down; the answer is the drop's effect, or
    // DROPEFFECT_NONE when the pointer leaves lpRectStartDrag (screen) only after the button was let go.
    DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                          LPCRECT lpRectStartDrag = nullptr);

    // The formats in the order they were added; a copy of one format's data (caller frees), rendered
    // when delayed.
    std::vector<CLIPFORMAT> VLFormats() const;
    HGLOBAL VLCopyData(CLIPFORMAT cfFormat);

private:
    struct Entry {
        FORMATETC fe;
        HGLOBAL data = nullptr; // null while delayed
        bool file = false;
    };
    Entry* Find(CLIPFORMAT cf);
    std::vector<Entry> m_entries;
};

// Data offered by the clipboard, by a drop, or by a source of this program.
class COleDataObject {
public:
    COleDataObject();
    ~COleDataObject();
    COleDataObject(const COleDataObject&) = delete;
    COleDataObject& operator=(const COleDataObject&) = delete;

    BOOL AttachClipboard();
    void Attach(COleDataSource* pSource);
    void VLAttachMime(const QMimeData* pMime);
    void Release();
    BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    // A new block with the data (the caller frees it), or null.
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    // A memory file with the data (the caller deletes it), or null.
    CFile* GetFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = nullptr);
    void BeginEnumFormats();
    BOOL GetNextFormat(LPFORMATETC lpFormatEtc);
    // Whether the data comes from a source of this very process: a drag it started, or the clipboard while
    // this process still owns it. Data from another program answers FALSE.
    BOOL VLFromThisProgram();

private:
    std::vector<CLIPFORMAT> Formats();
    enum class Kind { none, clipboard, source, mime } m_kind = Kind::none;
    COleDataSource* m_pSource = nullptr;
    const QMimeData* m_pMime = nullptr;
    size_t m_nEnum = 0;
};

// A window's drop target. The defaults hand each step to the window when it is a view (CView's drag
// handlers) and scroll a scroll view while the pointer rests in its inset border.
class COleDropTarget : public CCmdTarget {
    DECLARE_DYNAMIC(COleDropTarget)
public:
    COleDropTarget();
    ~COleDropTarget() override;

    BOOL Register(CWnd* pWnd);
    virtual void Revoke();
    virtual DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
    virtual void OnDragLeave(CWnd* pWnd);
    virtual BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
    // DROPEFFECT_SCROLL (with the effect the keys ask for) while it scrolls.
    virtual DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point);

    // The effect the keys ask for among those allowed: Ctrl copy, Shift move, Ctrl+Shift link, else move.
    static DROPEFFECT VLEffectOfKeys(DWORD dwKeyState, DROPEFFECT allowed);

    // Inset border (pixels) and interval (ms) of drag scrolling.
    static int nScrollInset, nScrollInterval;

    CWnd* m_pWnd = nullptr;

private:
    class Filter;
    Filter* m_pFilter = nullptr;
};

// What a drag started by COleDataSource::DoDragDrop did, for tests that script a drag (-1 when none ran).
DROPEFFECT VLLastDragEffect();
// One step of a drag over a window, delivered as Qt delivers it, with the source's data (or none). The
// answer is what the window's drop target gave: the effect for enter and over, the effect taken for a
// drop (none when refused), none for a leave; -1 when the window takes no drops.
enum class VLDragStep { enter, over, leave, drop };
DROPEFFECT VLDragStepForTest(HWND hWnd, VLDragStep step, COleDataSource* pSource, POINT point,
                             DWORD dwKeyState = MK_LBUTTON_STATE,
                             DROPEFFECT allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK);
