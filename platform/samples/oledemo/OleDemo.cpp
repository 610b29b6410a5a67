// The OLE sample: a board (a container document) whose items are drawn where they lie, opened in their
// server's window (the board hatches an open item), copied, pasted, pasted special, inserted and dragged to
// another board, also one in another running copy of the program. The squares are served by another copy
// of the program started with "/Embedding", and "Oledemo.Calc" answers automation from a copy started with
// "/Automation".
//
// Options: "--at X Y" places the window; "--item" starts with one square on the board; "--file PATH" names
// the board's file (File Save writes it); "--log" prints what happens, one line an event.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "base/Arith.h"
#include "base/CArchive.h"
#include "base/DosPath.h"
#include "base/Win32File.h"
#include "gdi/CDC.h"
#include "gdi/CGdiObject.h"
#include "gdi/Gdi.h"
#include "ole/Automation.h"
#include "ole/ObjectFactory.h"
#include "settings/Registry.h"
#include "ui/CFrameWnd.h"
#include "ui/CMultiDocTemplate.h"
#include "ui/COleClientItem.h"
#include "ui/COleDataSource.h"
#include "ui/COleDocument.h"
#include "ui/COleServerDoc.h"
#include "ui/COleTemplateServer.h"
#include "ui/CRectTracker.h"
#include "ui/CSingleDocTemplate.h"
#include "ui/CView.h"
#include "ui/CWinApp.h"
#include "ui/MessageBox.h"
#include "ui/OleApp.h"
#include "ui/OleDialogs.h"
#include "ui/StdCommands.h"
#include "ui/WinClipboard.h"

namespace {

// Runs as one of two things, chosen in InitInstance from the command line: a board window that
// holds OLE items, or a windowless server that makes squares and calculators for other copies.
// Each start first writes both classes to the registry, so a board that inserts a square or calls
// the calculator can have this same program launched to serve it. The board's document owns the
// items; its view keeps a bare pointer to the selected one and drops it when the item is gone. A
// square's colour change is announced by its document and arrives at the board as
// CBoardItem::OnChange, which repaints.
constexpr UINT ID_INSERT_OBJECT = 40001, ID_OPEN_OBJECT = 40002, ID_AUTOMATION = 40003,
               ID_UPDATE_BOARD = 40010, ID_RED = 40011, ID_GREEN = 40012, ID_BLUE = 40013,
               ID_EDIT_LINKS = 57651;
constexpr CLSID kSquareClass = {0x6F1D2B7E, 0x3C48, 0x4A9B, {0x8E, 0x21, 0x5D, 0x7A, 0x90, 0x4C, 0x13, 0xE6}};
// The text form of kSquareClass. The registry is keyed by this text while the server is connected
// by the binary id, so the two must change together; the same goes for kCalcClass and kCalcText.
const char kSquareKey[] = "CLSID\\{6F1D2B7E-3C48-4A9B-8E21-5D7A904C13E6}";
constexpr CLSID kCalcClass = {0x6F1D2B7F, 0x3C48, 0x4A9B, {0x8E, 0x21, 0x5D, 0x7A, 0x90, 0x4C, 0x13, 0xE7}};
const char kCalcText[] = "{6F1D2B7F-3C48-4A9B-8E21-5D7A904C13E7}";

bool g_log = false;

void Log(const std::string& line) {
    if (!g_log) return;
    std::printf("%s\n", line.c_str());
    // Flushed line by line, so that a program reading the output through a pipe sees an event when
    // it happens.
    std::fflush(stdout);
}

// The server side: a square of one colour.
class CSquareDoc : public COleServerDoc {
    DECLARE_DYNCREATE(CSquareDoc)
public:
    COLORREF m_color = RGB(200, 30, 30);
    COleServerItem* OnGetEmbeddedItem() override;
    void Serialize(CArchive& ar) override {
        // Goes through a DWORD in both directions, so the stored size is the same for saving and
        // loading.
        DWORD c = m_color;
        if (ar.IsStoring())
            ar << c;
        else {
            ar >> c;
            m_color = c;
        }
    }
    // Marks the square as changed, repaints the server's own window, then tells the containers
    // that hold it. Without NotifyChanged the board would keep showing the old colour.
    void SetColour(COLORREF c) {
        m_color = c;
        SetModifiedFlag();
        UpdateAllViews(nullptr);
        NotifyChanged();
    }
    void OnRed() { SetColour(RGB(200, 30, 30)); }
    void OnGreen() { SetColour(RGB(30, 160, 60)); }
    void OnBlue() { SetColour(RGB(30, 60, 200)); }
    void OnUpdateBoard() {
        // Saves into the container's storage rather than a file; the board is then told that the
        // item was saved.
        OnUpdateDocument();
        Log("server saved the square into the board");
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CSquareDoc, COleServerDoc)
BEGIN_MESSAGE_MAP(CSquareDoc, COleServerDoc)
ON_COMMAND(ID_RED, OnRed)
ON_COMMAND(ID_GREEN, OnGreen)
ON_COMMAND(ID_BLUE, OnBlue)
ON_COMMAND(ID_UPDATE_BOARD, OnUpdateBoard)
END_MESSAGE_MAP()

void PaintSquare(CDC* pDC, const CRect& r, COLORREF c) {
    // Fills the whole square, then a white middle set in by a quarter on each side: for 0 to 120
    // the white part runs from 30 to 90.
    pDC->FillSolidRect(&r, c);
    CBrush white(RGB(255, 255, 255));
    CRect inner(r.left + r.Width() / 4, r.top + r.Height() / 4, r.right - r.Width() / 4,
                r.bottom - r.Height() / 4);
    pDC->FillRect(&inner, &white);
}

class CSquareItem : public COleServerItem {
public:
    // TRUE lets the item delete itself when it is no longer used, so OnGetEmbeddedItem can hand
    // out a new one without keeping it.
    explicit CSquareItem(CSquareDoc* d) : COleServerItem(d, TRUE) {}
    BOOL OnGetExtent(DVASPECT, CSize& s) override {
        // In hundredths of a millimetre: 3175 * 96 / 2540 = 120. OnDraw paints 120 by 120, so the
        // two numbers must change together or the picture no longer fills its extent.
        s = CSize(3175, 3175); // 120 pixels
        return TRUE;
    }
    BOOL OnDraw(CDC* pDC, CSize&) override {
        PaintSquare(pDC, CRect(0, 0, 120, 120), static_cast<CSquareDoc*>(GetDocument())->m_color);
        return TRUE;
    }
};

// Defined after CSquareItem, because it needs that class complete, while CSquareItem in turn needs
// CSquareDoc.
COleServerItem* CSquareDoc::OnGetEmbeddedItem() {
    return new CSquareItem(this);
}

class CSquareView : public CView {
    DECLARE_DYNCREATE(CSquareView)
public:
    void OnDraw(CDC* pDC) override {
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, RGB(240, 240, 240));
        PaintSquare(pDC, CRect(40, 40, 200, 200), static_cast<CSquareDoc*>(GetDocument())->m_color);
        pDC->SetBkMode(TRANSPARENT);
        pDC->TextOut(40, 210, "Colour menu: red, green, blue");
        pDC->TextOut(40, 230, "File, Update Board: the board gets it");
    }
    void OnInitialUpdate() override {
        CView::OnInitialUpdate();
        // Beside the board rather than over it, so that both show.
        if (CFrameWnd* f = GetParentFrame()) f->MoveWindow(60, 420, 420, 320);
    }
};
IMPLEMENT_DYNCREATE(CSquareView, CView)

// Automation, answered in this program: 1 adds two I4 values.
class CCalc : public VLDispatchServer {
public:
    // Member 1 is the one OnAutomation calls by number. The count is checked before args is
    // indexed, and since adding gives the same sum either way, the order in which the arguments
    // arrive does not matter.
    SCODE Invoke(DISPID id, WORD, VARIANT* args, UINT n, VARIANT* result) override {
        if (id != 1) return DISP_E_MEMBERNOTFOUND;
        if (n != 2) return DISP_E_BADPARAMCOUNT;
        result->vt = VT_I4;
        result->lVal = args[0].lVal + args[1].lVal;
        return 0;
    }
};

} // namespace

// The board's items, read back by class name.
class CBoardItem : public COleClientItem {
    DECLARE_SERIAL(CBoardItem)
public:
    // The default argument lets the archive create an item with no document while it reads a board
    // back.
    explicit CBoardItem(COleDocument* d = nullptr) : COleClientItem(d) {}
    CRect m_rect{20, 20, 140, 140};
    void Serialize(CArchive& ar) override {
        // The base class's data comes first and the rectangle after it, in both directions;
        // swapping them would make saved boards unreadable.
        COleClientItem::Serialize(ar);
        if (ar.IsStoring())
            ar << m_rect.left << m_rect.top << m_rect.right << m_rect.bottom;
        else
            ar >> m_rect.left >> m_rect.top >> m_rect.right >> m_rect.bottom;
    }
    // Turns the extent, in hundredths of a millimetre, into pixels at 96 to the inch and keeps the
    // top left corner. A square's 3175 becomes 120. If no extent can be had, the rectangle stays
    // as it was.
    void SizeFromExtent() {
        CSize ext;
        if (GetExtent(&ext))
            m_rect = CRect(m_rect.TopLeft(), CSize(MulDiv(ext.cx, 96, 2540), MulDiv(ext.cy, 96, 2540)));
    }
    void OnChange(OLE_NOTIFICATION code, DWORD param) override {
        COleClientItem::OnChange(code, param);
        // In the order of the notification codes, counted from 0, as code is used as the index; a
        // code of 6 or more is logged as "?".
        static const char* const names[] = {"OLE_CHANGED", "OLE_SAVED",         "OLE_CLOSED",
                                            "OLE_RENAMED", "OLE_CHANGED_STATE", "OLE_CHANGED_ASPECT"};
        Log(std::string("item told ") + (code < 6 ? names[code] : "?"));
        if (m_pDocument) m_pDocument->UpdateAllViews(nullptr);
    }
};
IMPLEMENT_SERIAL(CBoardItem, COleClientItem, 1)

namespace {

class CBoardDoc : public COleDocument {
    DECLARE_DYNCREATE(CBoardDoc)
public:
    // Makes the board save as a compound file, in which embedded items have storages of their own.
    // Set here, before the document opens or creates any storage.
    CBoardDoc() { m_bCompoundFile = TRUE; }
};
IMPLEMENT_DYNCREATE(CBoardDoc, COleDocument)

class CBoardView : public CView {
    DECLARE_DYNCREATE(CBoardView)
public:
    // Not owned: the document owns the items. OnUpdate clears it when the item has left the
    // document.
    CBoardItem* m_pSel = nullptr;
    COleDropTarget m_target;
    // Both are used while DoDragDrop runs in OnLButtonDown. The first tells OnDrop that the drag
    // began in this view, the second tells OnLButtonDown that the item stayed on its own board.
    bool m_dragging = false, m_droppedHere = false;

    CBoardDoc* Doc() const { return static_cast<CBoardDoc*>(GetDocument()); }

    int OnCreate(LPCREATESTRUCT lpcs) {
        if (CView::OnCreate(lpcs) == -1) return -1;
        // Needs the window to exist, so it follows the base class's OnCreate. From then on drags
        // over the view reach OnDragEnter, OnDragOver and OnDrop.
        m_target.Register(this);
        return 0;
    }
    void OnDraw(CDC* pDC) override {
        CRect rc;
        GetClientRect(&rc);
        pDC->FillSolidRect(&rc, RGB(255, 255, 255));
        pDC->SetBkMode(TRANSPARENT);
        pDC->TextOut(8, rc.bottom - 20, "Edit menu: insert, copy, paste special; double-click opens");
        // In document order, so later items cover earlier ones.
        for (POSITION pos = Doc()->GetStartPosition(); pos;) {
            auto* item = dynamic_cast<CBoardItem*>(Doc()->GetNextItem(pos));
            if (!item) continue;
            item->Draw(pDC, &item->m_rect);
            // The border shows the state: dotted for a link and solid for an embedded item, with
            // handles added for the selected item and hatching for one open in its server.
            UINT style = item->GetType() == OT_LINK ? CRectTracker::dottedLine : CRectTracker::solidLine;
            if (item == m_pSel) style |= CRectTracker::resizeInside;
            if (item->IsOpen()) style |= CRectTracker::hatchInside;
            CRectTracker(&item->m_rect, style).Draw(pDC);
        }
    }
    void OnUpdate(CView*, LPARAM, CObject*) override {
        if (m_pSel && !Contains(m_pSel)) m_pSel = nullptr;
        Invalidate();
    }
    BOOL IsSelected(const CObject* p) const override { return p == m_pSel; }
    // Compares addresses and does not look inside the item, so it can be asked about one that has
    // already been deleted.
    bool Contains(CBoardItem* item) const {
        for (POSITION pos = Doc()->GetStartPosition(); pos;)
            if (Doc()->GetNextItem(pos) == item) return true;
        return false;
    }
    CBoardItem* HitTest(CPoint pt) {
        CBoardItem* hit = nullptr;
        for (POSITION pos = Doc()->GetStartPosition(); pos;)
            if (auto* item = dynamic_cast<CBoardItem*>(Doc()->GetNextItem(pos));
                item && item->m_rect.PtInRect(pt))
                hit = item;
        // Keeps the last match rather than the first, which is the item drawn on top where two
        // overlap.
        return hit;
    }
    void Select(CBoardItem* item) {
        m_pSel = item;
        Invalidate();
    }
    void OnLButtonDown(UINT, CPoint pt) {
        Select(HitTest(pt));
        if (!m_pSel) return;
        // Paints the new selection now, since DoDragDrop does not return until the drag is over.
        UpdateWindow();
        CPoint screen = pt;
        ClientToScreen(&screen);
        // Six pixels square, in screen coordinates: the drag begins once the pointer leaves it, so
        // a plain click only selects.
        CRect start(screen.x - 3, screen.y - 3, screen.x + 3, screen.y + 3);
        m_dragging = true;
        m_droppedHere = false;
        // Kept apart from m_pSel, because a copy dropped on this same board selects the new item
        // before DoDragDrop returns, while the code below still has to deal with the one that was
        // dragged.
        CBoardItem* item = m_pSel;
        DROPEFFECT e =
            item->DoDragDrop(&item->m_rect, CPoint(pt.x - item->m_rect.left, pt.y - item->m_rect.top), FALSE,
                             DROPEFFECT_COPY | DROPEFFECT_MOVE, &start);
        m_dragging = false;
        if (e != DROPEFFECT_NONE) Log("drag ended with effect " + std::to_string(e));
        // The item moved to another board, so the original goes. After a move within this board
        // m_droppedHere is set and the item stays. The selection is cleared first, so that no
        // repaint follows a pointer to a deleted item.
        if (e == DROPEFFECT_MOVE && !m_droppedHere) {
            m_pSel = nullptr;
            item->Delete();
            Doc()->SetModifiedFlag();
            Doc()->UpdateAllViews(nullptr);
        }
    }
    void OnLButtonDblClk(UINT, CPoint pt) {
        Select(HitTest(pt));
        OnOpenObject();
    }
    DWORD OnDragEnter(COleDataObject* d, DWORD keys, CPoint pt) override { return OnDragOver(d, keys, pt); }
    DWORD OnDragOver(COleDataObject* d, DWORD keys, CPoint) override {
        DROPEFFECT allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE;
        // A link is allowed only if the source offers one. Apart from that, the data must hold an
        // embedded object, a metafile or a bitmap, or the drop is refused.
        if (d->IsDataAvailable(VLLinkSourceFormat())) allowed |= DROPEFFECT_LINK;
        if (!d->IsDataAvailable(VLEmbedSourceFormat()) && !d->IsDataAvailable(CF_METAFILEPICT) &&
            !d->IsDataAvailable(CF_DIB))
            return DROPEFFECT_NONE;
        return COleDropTarget::VLEffectOfKeys(keys, allowed);
    }
    BOOL OnDrop(COleDataObject* d, DWORD effect, CPoint pt) override {
        if (m_dragging && m_pSel && effect == DROPEFFECT_MOVE) {
            // Dropped on its own board: it moves.
            m_droppedHere = true;
            // Puts the item's top left corner at the drop point: from (20, 20) to a drop at (100,
            // 80) the offset is (80, 60).
            m_pSel->m_rect.OffsetRect(pt - m_pSel->m_rect.TopLeft());
            Doc()->SetModifiedFlag();
            Invalidate();
            return TRUE;
        }
        // The constructor adds the item to the document, so a failed creation has to Delete it
        // again or an empty item would stay on the board.
        auto* item = new CBoardItem(Doc());
        BOOL ok = effect == DROPEFFECT_LINK ? item->CreateLinkFromData(d) : item->CreateFromData(d);
        if (!ok) {
            item->Delete();
            return FALSE;
        }
        item->m_rect.OffsetRect(pt - item->m_rect.TopLeft());
        item->SizeFromExtent();
        Log("dropped a " + std::string(LPCSTR(item->GetUserTypeName())) + " with effect " +
            std::to_string(effect));
        Select(item);
        Doc()->SetModifiedFlag();
        return TRUE;
    }

    void Placed(CBoardItem* item, const char* how) {
        // Lays new items out in rows of three, 150 pixels apart. The count already includes this
        // item: the first goes to (20, 20) and the fourth, with 3 % 3 = 0 and 3 / 3 = 1, to (20,
        // 170).
        item->m_rect.OffsetRect(CPoint(20 + 150 * ((Doc()->GetItemCount() - 1) % 3),
                                       20 + 150 * ((Doc()->GetItemCount() - 1) / 3)) -
                                item->m_rect.TopLeft());
        item->SizeFromExtent();
        Select(item);
        Doc()->SetModifiedFlag();
        Log(std::string(how) + " a " + LPCSTR(item->GetUserTypeName()));
    }
    void Failed(CBoardItem* item) {
        // The item goes before the message box opens, so that a repaint behind the box does not
        // draw it.
        item->Delete();
        AfxMessageBox(34, MB_OK);
    }
    void OnInsertObject() {
        COleInsertDialog dlg(IOF_SELECTCREATENEW, this);
        if (dlg.DoModal() != IDOK) return;
        auto* item = new CBoardItem(Doc());
        if (!dlg.CreateItem(item)) return Failed(item);
        Placed(item, "inserted");
        // A new object has nothing in it yet, so its server is shown at once; one made from a file
        // is left closed.
        if (dlg.GetSelectionType() == COleInsertDialog::createNewItem) item->DoVerb(OLEIVERB_SHOW, this);
    }
    void OnPaste() {
        auto* item = new CBoardItem(Doc());
        if (!item->CreateFromClipboard()) return Failed(item);
        Placed(item, "pasted");
    }
    void OnPasteSpecial() {
        COlePasteSpecialDialog dlg(PSF_SELECTPASTE, nullptr, this);
        // The dialog offers what has been added to it, so the formats go in before DoModal.
        dlg.AddStandardFormats();
        if (dlg.DoModal() != IDOK) return;
        auto* item = new CBoardItem(Doc());
        if (!dlg.CreateItem(item)) return Failed(item);
        Placed(item, "pasted special");
    }
    void OnCopy() {
        if (m_pSel) m_pSel->CopyToClipboard();
    }
    void OnLinks() { COleLinksDialog(Doc(), this, 0, this).DoModal(); }
    void OnOpenObject() {
        // OLEIVERB_OPEN asks for the server's own window; OnDraw then hatches the item while
        // IsOpen holds.
        if (m_pSel) m_pSel->DoVerb(OLEIVERB_OPEN, this);
        Invalidate();
    }
    void OnAutomation() {
        COleDispatchDriver calc;
        // Finds the class through the ProgID that InitInstance registers, and starts another copy
        // of the program to answer.
        if (!calc.CreateDispatch("Oledemo.Calc")) return;
        LONG sum = 0;
        // The two VTS_I4 literals join into one string that gives one type for each argument, so
        // it must list as many types as there are values after it. For 2 and 3 the sum comes back
        // as 5.
        calc.InvokeHelper(1, DISPATCH_METHOD, VT_I4, &sum, reinterpret_cast<const BYTE*>(VTS_I4 VTS_I4), 2L,
                          3L);
        Log("automation answered " + std::to_string(sum));
        AfxMessageBox(("Oledemo.Calc says 2 + 3 = " + std::to_string(sum)).c_str(),
                      MB_OK | MB_ICONINFORMATION);
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(CBoardView, CView)
BEGIN_MESSAGE_MAP(CBoardView, CView)
ON_WM_CREATE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_COMMAND(ID_INSERT_OBJECT, OnInsertObject)
ON_COMMAND(ID_EDIT_PASTE, OnPaste)
ON_COMMAND(ID_EDIT_PASTE_SPECIAL, OnPasteSpecial)
ON_COMMAND(ID_EDIT_COPY, OnCopy)
ON_COMMAND(ID_EDIT_LINKS, OnLinks)
ON_COMMAND(ID_OPEN_OBJECT, OnOpenObject)
ON_COMMAND(ID_AUTOMATION, OnAutomation)
END_MESSAGE_MAP()

class CDemoApp : public CWinApp {
public:
    CDemoApp() : CWinApp("Oledemo") {}
    // These, with m_item and m_file, are filled by main before InitInstance, which places the
    // window and loads the board from them.
    int m_x = 20, m_y = 20;
    bool m_item = false;
    std::string m_file;
    CSingleDocTemplate* m_pBoards = nullptr;

    COleTemplateServer m_squareServer;
    // Held by the app, so that the factory lives as long as the program can be asked for a
    // calculator.
    std::unique_ptr<COleObjectFactory> m_calcFactory;

    BOOL InitInstance() override {
        // The classes as an installer registers them: this very program serves both, started with
        // "/Embedding" for squares and "/Automation" for the calculator.
        char self[1024] = "";
        // readlink adds no end mark, so one byte is held back for it and the zero is written at
        // the length returned.
        ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        if (n > 0) self[n] = 0;
        // Sets a key's default value, and runs at each start, so the LocalServer32 entries follow
        // the program if it is moved. The square alone gets "Insertable", which puts it in the
        // Insert Object list; the calculator has no picture to insert.
        auto set = [](const std::string& key, const char* value) {
            RegSetValue(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value, DWORD(std::strlen(value)));
        };
        set(kSquareKey, "Oledemo Square");
        set(std::string(kSquareKey) + "\\Insertable", "");
        set(std::string(kSquareKey) + "\\ProgID", "Oledemo.Square");
        set(std::string(kSquareKey) + "\\LocalServer32", self);
        set("Oledemo.Calc\\CLSID", kCalcText);
        set(std::string("CLSID\\") + kCalcText + "\\ProgID", "Oledemo.Calc");
        set(std::string("CLSID\\") + kCalcText + "\\LocalServer32", self);
        // Has to succeed before any other OLE call, including the factories and the board's
        // documents below.
        if (!AfxOleInit()) return FALSE;
        auto* squares = new CMultiDocTemplate(2, RUNTIME_CLASS(CSquareDoc), RUNTIME_CLASS(CFrameWnd),
                                              RUNTIME_CLASS(CSquareView));
        // Reads the command line that main put in m_lpCmdLine.
        if (RunEmbedded() || RunAutomated()) {
            // A server only: no board, and the program ends with its last item or object.
            AddDocTemplate(squares);
            // FALSE lets one running copy serve several squares rather than starting a copy for
            // each.
            m_squareServer.ConnectTemplate(kSquareClass, squares, FALSE);
            m_calcFactory = std::make_unique<COleObjectFactory>(
                kCalcClass, "Oledemo.Calc", []() -> VLDispatchServer* { return new CCalc; }, TRUE);
            // Runs last, once both the square server and the calculator's factory exist, since
            // from here other programs can ask for their objects.
            COleObjectFactory::RegisterAll();
            return TRUE;
        }
        // On the board's path the template was not handed to the app, so it is freed here.
        delete squares;

        m_pBoards = new CSingleDocTemplate(1, RUNTIME_CLASS(CBoardDoc), RUNTIME_CLASS(CFrameWnd),
                                           RUNTIME_CLASS(CBoardView));
        AddDocTemplate(m_pBoards);
        auto* doc = static_cast<CBoardDoc*>(m_pBoards->OpenDocumentFile(nullptr));
        // Opening the first document also creates the frame that becomes the main window; without
        // either there is nothing to show.
        if (!doc || !m_pMainWnd) return FALSE;
        if (!m_file.empty()) {
            // Reads the file if it exists. The path is set in either case, so File Save writes
            // there even when the file is new; FALSE keeps it out of the recent file list.
            if (GetFileAttributes(VLNativeToDos(m_file)) != INVALID_FILE_ATTRIBUTES)
                doc->OnOpenDocument(VLNativeToDos(m_file));
            doc->SetPathName(VLNativeToDos(m_file), FALSE);
        }
        if (m_item) {
            auto* item = new CBoardItem(doc);
            // Stays at the default corner (20, 20) and takes its size from the server, 120 by 120
            // for a square.
            if (item->CreateNewItem(kSquareClass)) item->SizeFromExtent();
        }
        m_pMainWnd->MoveWindow(m_x, m_y, 480, 400);
        m_pMainWnd->ShowWindow(SW_SHOW);
        doc->UpdateAllViews(nullptr);
        // Logged after the window is shown, so a reader of the log knows that the board is up.
        Log("ready");
        return TRUE;
    }
};

} // namespace

int main(int argc, char** argv) {
    CDemoApp app;
    std::string line;
    // Joins the arguments with single spaces and no program name: "--at 5 6 --log" comes out just
    // so. InitInstance needs this for "/Embedding" and "/Automation", which the option loop below
    // passes over.
    for (int i = 1; i < argc; ++i)
        line += std::string(i > 1 ? " " : "") + argv[i];
    app.m_lpCmdLine = line.c_str();
    for (int i = 1; i < argc; ++i) {
        // Needs two more arguments, and each ++i takes one so that the loop does not read it as an
        // option. With fewer, "--at" is ignored.
        if (std::strcmp(argv[i], "--at") == 0 && i + 2 < argc) {
            app.m_x = std::atoi(argv[++i]);
            app.m_y = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--item") == 0) {
            app.m_item = true;
        } else if (std::strcmp(argv[i], "--file") == 0 && i + 1 < argc) {
            app.m_file = argv[++i];
        } else if (std::strcmp(argv[i], "--log") == 0) {
            g_log = true;
        }
    }
    if (!app.InitInstance()) return 1;
    return app.Run();
}
