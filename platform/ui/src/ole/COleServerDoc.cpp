/*
 * Serves documents of this program as embedded objects. A class id maps to a document template;
 * connecting makes a document from it, loads a storage image and ties the document to a container
 * site. Results flow back through that site: changes as a presentation, saves as a whole image,
 * closing as a last notice. The same image and presentation also fill the clipboard and drags.
 * Connection and document point at each other, so whichever side closes first drops its pointer
 * before it calls the other.
 */
#include "OleInternal.h"
#include "StorageImage.h"

#include "base/Arith.h"
#include "base/CArchive.h"
#include "gdi/CMetaFileDC.h"
#include "gdi/Gdi.h"
#include "storage/COleStreamFile.h"
#include "ui/COleDataSource.h"
#include "ui/CView.h"
#include "ui/StdCommands.h"
#include "ui/WinClipboard.h"

#include <map>

IMPLEMENT_DYNAMIC(COleServerItem, CDocItem)
IMPLEMENT_DYNAMIC(COleServerDoc, COleLinkingDoc)

BEGIN_MESSAGE_MAP(COleServerDoc, COleLinkingDoc)
ON_COMMAND(ID_FILE_UPDATE, OnFileUpdate)
END_MESSAGE_MAP()

namespace {

// CLSID has no ordering of its own. Byte order differs from the printed order, but the map just
// needs a consistent one.
struct ClsidLess {
    bool operator()(const CLSID& a, const CLSID& b) const { return std::memcmp(&a, &b, sizeof a) < 0; }
};

// Built on first use, so a registration that runs while other globals are still being constructed
// finds a ready map. The templates are borrowed.
std::map<CLSID, CDocTemplate*, ClsidLess>& Servers() {
    static std::map<CLSID, CDocTemplate*, ClsidLess> m;
    return m;
}

// A server of this program serving an item of a document of this program.
class InProcConnection : public VLServerConnection, public VLContainerSite {
public:
    InProcConnection(COleClientItem* item, COleServerDoc* doc, CDocTemplate* tmpl)
        : m_item(item), m_doc(doc), m_tmpl(tmpl) {}
    // Closes without saving. After Closed() the document pointer is already null and this does
    // nothing.
    ~InProcConnection() override { Close(false); }

    bool DoVerb(LONG nVerb) override { return m_doc && VLShowServerDocument(m_doc, m_tmpl, &m_frame, nVerb); }
    // The order matters. NotifySaved goes through the site, so it has to run while the site is
    // attached. The site is then detached before the document closes; otherwise NotifyClosed would
    // call Closed() here and delete this object in the middle of the call.
    void Close(bool bSave) override {
        COleServerDoc* doc = m_doc;
        if (!doc) return;
        if (bSave) doc->NotifySaved();
        m_doc = nullptr;
        doc->VLSetContainerSite(nullptr, CLSID_NULL);
        doc->OnCloseDocument();
    }
    HWND Frame() const override { return m_frame ? m_frame->m_hWnd : nullptr; }
    void Saved(const std::string& image) override { m_item->VLServerSaved(image); }
    void Changed(const std::string& pres) override { m_item->VLServerChanged(pres); }
    void Closed() override {
        // Cleared first, because the destructor that the next call sets off runs Close(), which
        // must not close a document that is already closing.
        m_doc = nullptr;
        m_item->VLServerClosed(); // deletes this
    }

private:
    COleClientItem* m_item;
    COleServerDoc* m_doc;
    CDocTemplate* m_tmpl;
    // Null until a verb creates the window; VLShowServerDocument fills it in through the address
    // DoVerb passes.
    CFrameWnd* m_frame = nullptr;
};

} // namespace

namespace {

// A data source that asks its item for the formats it delays.
class ItemSource : public COleDataSource {
public:
    explicit ItemSource(COleServerItem* item) : m_item(item) {}
    BOOL OnRenderGlobalData(LPFORMATETC fe, HGLOBAL* ph) override {
        return m_item->OnRenderGlobalData(fe, ph);
    }
    BOOL OnRenderFileData(LPFORMATETC fe, CFile* f) override { return m_item->OnRenderFileData(fe, f); }

private:
    COleServerItem* m_item;
};

} // namespace

// A null template withdraws the class, and registering a class again replaces its template. A
// template has to outlive its entry.
void VLRegisterItemServer(REFCLSID clsid, CDocTemplate* pTemplate) {
    if (pTemplate)
        Servers()[clsid] = pTemplate;
    else
        Servers().erase(clsid);
    // Other programs may then open their items here too.
    if (pTemplate) VLServeEmbeddings();
}

CDocTemplate* VLItemServerTemplate(REFCLSID clsid) {
    auto it = Servers().find(clsid);
    return it == Servers().end() ? nullptr : it->second;
}

namespace {

// The class a template of this program serves; CLSID_NULL for none.
CLSID ClassOfTemplate(CDocTemplate* tmpl) {
    // A linear search by value. If one template serves several classes, the first in the map's
    // byte order is returned.
    for (const auto& [clsid, t] : Servers())
        if (tmpl && t == tmpl) return clsid;
    return CLSID_NULL;
}

} // namespace

bool VLHasServer(REFCLSID clsid) {
    return Servers().count(clsid) != 0 || VLHasLocalServer(clsid);
}

// The frame pointer is both input and output: a frame whose window still exists is used again,
// otherwise a new one is stored there.
bool VLShowServerDocument(COleServerDoc* doc, CDocTemplate* tmpl, CFrameWnd** frame, LONG nVerb) {
    if (!doc || !tmpl) return false;
    if (nVerb == OLEIVERB_HIDE) {
        if (*frame && IsWindow((*frame)->m_hWnd)) {
            (*frame)->ShowWindow(SW_HIDE);
            return true;
        }
        // A hidden document still has its view, which its items draw from.
        *frame = tmpl->CreateNewFrame(doc, nullptr);
        if (!*frame) return false;
        // FALSE leaves the new frame invisible while its views still get their initial update.
        tmpl->InitialUpdateFrame(*frame, doc, FALSE);
        return true;
    }
    if (!*frame || !IsWindow((*frame)->m_hWnd)) {
        *frame = tmpl->CreateNewFrame(doc, nullptr);
        if (!*frame) return false;
        tmpl->InitialUpdateFrame(*frame, doc, TRUE);
    }
    // Runs for an existing frame as well as a new one, so a repeated verb brings the window
    // forward again.
    doc->GetEmbeddedItem()->OnShow();
    doc->OnShowViews(TRUE);
    return true;
}

// A class registered in this program is served in process; any other goes to VLConnectLocalServer.
// No window appears yet, as the frame waits for the first verb.
std::unique_ptr<VLServerConnection> VLConnectServer(REFCLSID clsid, COleClientItem* pItem,
                                                    const std::string& image) {
    auto it = Servers().find(clsid);
    if (it == Servers().end()) return VLConnectLocalServer(clsid, pItem, image);
    auto* doc = dynamic_cast<COleServerDoc*>(it->second->CreateNewDocument());
    if (!doc) return nullptr;
    // No site is attached yet, so closing after a failed load notifies nobody; the caller just
    // gets null.
    if (!doc->VLLoadEmbedding(image)) {
        doc->OnCloseDocument();
        return nullptr;
    }
    auto c = std::make_unique<InProcConnection>(pItem, doc, it->second);
    // Attached after loading, so that nothing reported during the load reaches the client item.
    // The requested class also replaces the one read from the image.
    doc->VLSetContainerSite(c.get(), clsid);
    return c;
}

COleServerItem::COleServerItem(COleServerDoc* pServerDoc, BOOL bAutoDelete) : m_bAutoDelete(bAutoDelete) {
    if (pServerDoc) pServerDoc->AddItem(this);
}

COleServerItem::~COleServerItem() {
    delete m_pDataSource;
    // The cast gives null once the document has passed its own destructor and only its base parts
    // remain; the item then leaves the list alone.
    if (auto* doc = dynamic_cast<COleServerDoc*>(m_pDocument)) doc->RemoveItem(this);
}

COleServerDoc* COleServerItem::GetDocument() const {
    return static_cast<COleServerDoc*>(m_pDocument);
}

// FALSE means the size is unknown, which makes VLPresentation measure the item by drawing it.
BOOL COleServerItem::OnGetExtent(DVASPECT, CSize&) {
    return FALSE;
}

BOOL COleServerItem::OnRenderGlobalData(LPFORMATETC, HGLOBAL*) {
    return FALSE;
}

BOOL COleServerItem::OnRenderFileData(LPFORMATETC, CFile*) {
    return FALSE;
}

void COleServerItem::OnShow() {
    COleServerDoc* doc = GetDocument();
    if (!doc) return;
    // Just the first view's frame is brought forward, and a document without views shows nothing.
    POSITION pos = doc->GetFirstViewPosition();
    CView* v = pos ? doc->GetNextView(pos) : nullptr;
    CFrameWnd* f = v ? v->GetParentFrame() : nullptr;
    if (!f) return;
    f->ActivateFrame(SW_SHOW);
    // A note window inside a main frame that was started hidden shows with it.
    CFrameWnd* top = f->GetTopLevelFrame();
    if (top && top != f && !top->IsWindowVisible()) top->ActivateFrame(SW_SHOW);
}

// By default the item stands for the whole document. VLSaveEmbedding and VLLoadEmbedding go
// through here, so an override decides what the embedded image holds.
void COleServerItem::Serialize(CArchive& ar) {
    if (COleServerDoc* doc = GetDocument()) doc->Serialize(ar);
}

// The container shows the embedded item, so changes to other items are not passed on.
void COleServerItem::NotifyChanged(DVASPECT) {
    if (COleServerDoc* doc = GetDocument(); doc && doc->GetEmbeddedItem() == this) doc->NotifyChanged();
}

BOOL COleServerItem::IsLinkedItem() const {
    COleServerDoc* doc = GetDocument();
    return doc && doc->GetEmbeddedItem() != this;
}

// Draws the item into a metafile and packs the bits with the item's size. Without a size from
// OnGetExtent it draws twice: once to measure, once for the picture.
std::string COleServerItem::VLPresentation() {
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    CSize size(0, 0);
    BOOL sized = OnGetExtent(DVASPECT_CONTENT, size);
    if (!sized) {
        // The size comes from drawing; measure into a throw-away metafile first.
        CMetaFileDC probe;
        probe.Create();
        probe.SetAttribDC(screen);
        OnDraw(&probe, size);
        if (HMETAFILE m = probe.Close()) DeleteMetaFile(m);
    }
    CMetaFileDC dc;
    dc.Create();
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    // Converts 2540 units to 96 pixels: a width of 5080 gives a window 192 wide. The minimum of 1
    // keeps an empty item from setting a zero extent, which the mapping cannot scale by.
    dc.SetWindowExt(std::max(1, MulDiv(size.cx, 96, 2540)), std::max(1, MulDiv(size.cy, 96, 2540)));
    // The mapping is for playing the picture back: the screen keeps measuring text in its own pixels.
    dc.SetAttribDC(screen);
    // OnDraw may write to the size it is given, so it works on a copy and cannot change a size
    // that OnGetExtent reported.
    CSize drawn = size;
    OnDraw(&dc, drawn);
    if (!sized && (drawn.cx || drawn.cy)) size = drawn;
    HMETAFILE mf = dc.Close();
    DeleteDC(screen);
    std::string bits;
    if (mf) {
        // The first call asks for the byte count and the second fills the buffer. If there are no
        // bits, the presentation still carries the size.
        UINT n = GetMetaFileBitsEx(mf, 0, nullptr);
        bits.resize(n);
        if (n) GetMetaFileBitsEx(mf, n, bits.data());
        DeleteMetaFile(mf);
    }
    return VLMakePresentation(DVASPECT_CONTENT, CF_METAFILEPICT, size, bits);
}

COleDataSource* COleServerItem::GetDataSource() {
    // Created on first request and owned by the item. GetClipboardData later copies the formats
    // placed in it.
    if (!m_pDataSource) m_pDataSource = new ItemSource(this);
    return m_pDataSource;
}

void COleServerItem::GetClipboardData(COleDataSource* pDataSource, BOOL bIncludeLink, LPPOINT lpOffset,
                                      LPSIZE lpSize) {
    COleServerDoc* doc = GetDocument();
    if (!pDataSource || !doc) return;
    std::string image = doc->VLSaveEmbedding();
    std::string pres = VLPresentation();
    DWORD aspect = 0;
    UINT cf = 0;
    SIZE ext{};
    std::string bits;
    // Size and bits are taken back out of the packed presentation, so the descriptor and the
    // picture match the same drawing.
    VLParsePresentation(pres, &aspect, &cf, &ext, &bits);
    pDataSource->CacheGlobalData(VLEmbedSourceFormat(), VLGlobalOfBytes(image));
    // A link consists of the document's path, so a document that has none offers no link.
    if (bIncludeLink && !doc->GetPathName().IsEmpty()) {
        VLImageStorage link;
        if (link.Create() && VLWriteStream(link.Get(), "Link", LPCSTR(doc->GetPathName()))) {
            VLWriteStream(link.Get(), "Presentation", pres);
            pDataSource->CacheGlobalData(VLLinkSourceFormat(), VLGlobalOfBytes(link.Bytes()));
        }
    }
    CLSID clsid = CLSID_NULL;
    VLImageStorage img;
    // VLSaveEmbedding has already settled the class, so it is read back from the image. It stays
    // CLSID_NULL if the image does not open.
    if (img.Open(image)) ReadClassStg(img.Get(), &clsid);
    CString type;
    if (CDocTemplate* t = doc->GetDocTemplate()) t->GetDocString(type, CDocTemplate::fileNewName);
    pDataSource->CacheGlobalData(VLObjectDescriptorFormat(),
                                 VLMakeObjectDescriptor(clsid, DVASPECT_CONTENT, lpSize ? *lpSize : ext,
                                                        lpOffset ? *lpOffset : POINT{0, 0}, LPCSTR(type),
                                                        LPCSTR(doc->GetTitle())));
    // Should the item's own source offer this format too, its block replaces this one below, since
    // CacheGlobalData keeps one entry per format.
    if (HGLOBAL h = VLMetaPictOfBits(bits, ext)) pDataSource->CacheGlobalData(CF_METAFILEPICT, h);
    // What the item renders itself (such as its text) follows.
    if (m_pDataSource)
        for (CLIPFORMAT f : m_pDataSource->VLFormats())
            if (HGLOBAL h = m_pDataSource->VLCopyData(f)) pDataSource->CacheGlobalData(f, h);
}

void COleServerItem::CopyToClipboard(BOOL bIncludeLink) {
    auto* src = new ItemSource(this);
    GetClipboardData(src, bIncludeLink, nullptr, nullptr);
    // Hands over ownership: the source may be deleted inside this call, so it must not be used
    // afterwards.
    src->SetClipboard();
}

DROPEFFECT COleServerItem::DoDragDrop(LPCRECT, POINT ptOffset, BOOL bIncludeLink, DWORD dwEffects,
                                      LPCRECT lpRectStartDrag) {
    ItemSource src(this);
    // Pixels at 96 to the inch become hundredths of a millimetre: an offset of 48 gives 1270.
    POINT off{MulDiv(ptOffset.x, 2540, 96), MulDiv(ptOffset.y, 2540, 96)};
    GetClipboardData(&src, bIncludeLink, &off, nullptr);
    if (bIncludeLink) dwEffects |= DROPEFFECT_LINK;
    return src.DoDragDrop(dwEffects, lpRectStartDrag);
}

COleServerDoc::COleServerDoc() {
    m_bCompoundFile = FALSE;
}

COleServerDoc::~COleServerDoc() {
    // Covers a document destroyed without OnCloseDocument. After a normal close the site is
    // already null.
    NotifyClosed();
}

COleServerItem* COleServerDoc::GetEmbeddedItem() {
    // Asked for once and kept until RemoveItem forgets it. OnGetEmbeddedItem has to supply an
    // item, as callers here use the result directly.
    if (!m_pEmbeddedItem) m_pEmbeddedItem = OnGetEmbeddedItem();
    return m_pEmbeddedItem;
}

COleServerItem* COleServerDoc::OnGetLinkedItem(LPCSTR lpszItemName) {
    // A null name is treated as empty and so finds the first item without a name.
    const CString name = lpszItemName ? lpszItemName : "";
    POSITION pos = GetStartPosition();
    while (pos)
        if (auto* item = dynamic_cast<COleServerItem*>(GetNextItem(pos)); item && item->GetItemName() == name)
            return item;
    return nullptr;
}

void COleServerDoc::UpdateAllItems(COleServerItem* pSender, LPARAM, CObject*, DVASPECT) {
    // Tests the member instead of calling GetEmbeddedItem, so an update does not create an item
    // that nobody has asked for.
    if (m_pEmbeddedItem && m_pEmbeddedItem != pSender) NotifyChanged();
}

void COleServerDoc::NotifyChanged() {
    // The drawing is made only when a container is there to receive it.
    if (m_pContainerSite) m_pContainerSite->Changed(GetEmbeddedItem()->VLPresentation());
}

void COleServerDoc::NotifySaved() {
    if (m_pContainerSite) m_pContainerSite->Saved(VLSaveEmbedding());
}

void COleServerDoc::NotifyClosed() {
    // The site may go with this call.
    VLContainerSite* site = m_pContainerSite;
    // Cleared before the call, so the second notice from the destructor finds no site and Closed()
    // runs once.
    m_pContainerSite = nullptr;
    if (site) site->Closed();
}

void COleServerDoc::OnFileUpdate() {
    OnUpdateDocument();
}

BOOL COleServerDoc::OnUpdateDocument() {
    if (!IsEmbedded()) return FALSE;
    NotifySaved();
    // The container now holds this state; with the flag cleared, SaveModified does not send it
    // again.
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL COleServerDoc::OnSaveDocument(LPCSTR lpszPathName) {
    // Without a path an embedded document saves into its container. With a path it writes a file
    // like any other document.
    if (IsEmbedded() && (!lpszPathName || !*lpszPathName)) return OnUpdateDocument();
    return COleLinkingDoc::OnSaveDocument(lpszPathName);
}

BOOL COleServerDoc::SaveModified() {
    // An embedded document does not ask the user: changes go to the container and closing may go
    // on.
    if (IsEmbedded()) {
        if (IsModified()) OnUpdateDocument();
        return TRUE;
    }
    return COleLinkingDoc::SaveModified();
}

void COleServerDoc::RemoveItem(CDocItem* pItem) {
    if (pItem == m_pEmbeddedItem) m_pEmbeddedItem = nullptr;
    COleLinkingDoc::RemoveItem(pItem);
}

void COleServerDoc::OnCloseDocument() {
    // In-place editing ends while the site is still attached. The base call comes last because it
    // may destroy the document.
    if (m_pInPlaceFrame) VLDeactivateInPlace(m_pInPlaceFrame);
    NotifyClosed();
    COleLinkingDoc::OnCloseDocument();
}

// Builds a storage with the class id, a "Contents" stream written by the embedded item and a
// "Presentation" stream with its picture. An empty string means the storage or the contents stream
// could not be created.
std::string COleServerDoc::VLSaveEmbedding() {
    VLImageStorage img;
    if (!img.Create()) return {};
    // A document that was not opened as an embedding has no class yet and takes the one its
    // template is registered for.
    WriteClassStg(img.Get(), m_clsid == CLSID_NULL ? ClassOfTemplate(GetDocTemplate()) : m_clsid);
    {
        // The inner scope closes the stream before the image bytes are taken; the archive is
        // closed first, so its buffer reaches the stream.
        COleStreamFile file;
        if (!file.CreateStream(img.Get(), "Contents")) return {};
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = this;
        GetEmbeddedItem()->Serialize(ar);
        ar.Close();
    }
    VLWriteStream(img.Get(), "Presentation", GetEmbeddedItem()->VLPresentation());
    return img.Bytes();
}

BOOL COleServerDoc::VLLoadEmbedding(const std::string& image) {
    VLImageStorage img;
    if (!img.Open(image)) return FALSE;
    ReadClassStg(img.Get(), &m_clsid);
    COleStreamFile file;
    // An image without contents counts as a new, empty document and not as a failure.
    if (!file.OpenStream(img.Get(), "Contents", CFile::modeRead | CFile::shareExclusive))
        return OnNewDocument();
    // Resets the document first, so the contents are read into a fresh state.
    if (!OnNewDocument()) return FALSE;
    try {
        CArchive ar(&file, CArchive::load);
        ar.m_pDocument = this;
        // An empty stream is skipped, since reading from it would run past the end.
        if (file.GetLength() != 0) GetEmbeddedItem()->Serialize(ar);
        ar.Close();
    } catch (CException&) {
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void COleServerDoc::VLSetContainerSite(VLContainerSite* pSite, REFCLSID clsid) {
    m_pContainerSite = pSite;
    // Detaching keeps the class, so a later save still writes it; the CLSID_NULL that Close passes
    // is ignored.
    if (pSite) m_clsid = clsid;
}
