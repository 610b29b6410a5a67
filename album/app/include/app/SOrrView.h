#pragma once
// The album's one view. It paints only its background; the book is shown by its interface window, the
// binder inside the view or the floating film strip, which reaches the document through the owner link.
// The view relays the book's changes to that window, routes the album's commands and drives printing.

#include "model/SOwnerLink.h"
#include "model/SRMSearchContext.h"
#include "model/SThing.h"

#include "ui/CView.h"

#include <functional>

class CCmdUI;
class SBinderWnd;
class SFilmstripWnd;
class SInterfaceWnd;
class SViewPrintJob;

// Sent by the frame at idle time so the interface window's own buttons follow the command states.
constexpr UINT WM_IDLEUPDATECMDUI = 0x0363;

class SOrrView : public CView, public SOwnerLink {
    DECLARE_DYNCREATE(SOrrView)
public:
    SOrrView();
    ~SOrrView() override;

    SOrrDoc* GetOwnerDocument() override;
    // The drops of the browsing windows paste through these.
    SThing* PasteIntoCategory(SCategory* target, COleDataObject* data, BOOL* completed, int index) override;
    SThing* PasteIntoBin(SCategory* bin, COleDataObject* data) override;
    void OnDraw(CDC* pDC) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL IsSelected(const CObject* pDocItem) const override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    // The interface window selects and realizes the program palette again and repaints.
    virtual void OnPaletteChanged();

    // An empty category with the two texts, appended to the parent; nothing is left behind when that fails.
    static SCategory* NewCategory(SCategory* parent, const SResString& name, const SResString& description);
    // An empty bin appended to the parent.
    static SCategory* NewObjectBin(SCategory* parent);
    // The file as the first object of a new bin under the parent; null when the file was declined.
    SCategory* AddObjectFile(SCategory* parent, const SResString& path, const SResString& name,
                             const SResString& keywords, const SResString& description,
                             const SResString& discName, BOOL onDisc);
    // The file as a new object of the bin, when the command kind and the bin's contents allow it.
    SOleObject* AddFileOfKind(SCategory* bin, int commandKind, const SResString& path, const SResString& name,
                              const SResString& keywords, const SResString& description,
                              const SResString& discName, BOOL onDisc);
    // The category-name dialog until the name is free: IDOK when a category was made, else IDCANCEL.
    int AskNewCategory();

    // Switch the view mode; FALSE after a reported failure, the view then has no interface window.
    BOOL ShowBinder();
    BOOL ShowFilmstrip();
    // Centres the binder again for the view's client area after its tiles changed.
    void LayoutInterfaceWindow();
    // The print-choice dialog's result, or 1 when the categories were chosen before.
    int ChoosePrintCategories();

    SInterfaceWnd* GetInterfaceWnd() const { return m_pInterfaceWnd; }
    SBinderWnd* GetBinder() const;
    SFilmstripWnd* GetFilmstrip() const;
    // The current bin's default object, else the current object; null without either.
    SOleObject* GetTargetObject() const;

    // What Find and Find Next look for and where the last search stopped.
    SRMSearchContext m_findState;
    // Whether a waiting calling program can be given the current picture now.
    BOOL CanReturnPicture() const;

    // Categories chosen for printing; never owns them.
    SThingList m_thingList;

protected:
    void OnPaint();
    void OnSize(UINT nType, int cx, int cy);
    void OnDestroy();
    LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM);
    void OnNothing() {}
    void OnUpdateNothing(CCmdUI*) {}

    void OnViewBinder();
    void OnViewFilmstrip();
    void OnTile32() { SetTilePreset(32); }
    void OnTile48() { SetTilePreset(48); }
    void OnTile64() { SetTilePreset(64); }
    void OnTile96() { SetTilePreset(96); }
    void OnTile128() { SetTilePreset(128); }
    void OnUpdateTile32(CCmdUI* pCmdUI) { UpdateTilePreset(pCmdUI, 32); }
    void OnUpdateTile48(CCmdUI* pCmdUI) { UpdateTilePreset(pCmdUI, 48); }
    void OnUpdateTile64(CCmdUI* pCmdUI) { UpdateTilePreset(pCmdUI, 64); }
    void OnUpdateTile96(CCmdUI* pCmdUI) { UpdateTilePreset(pCmdUI, 96); }
    void OnUpdateTile128(CCmdUI* pCmdUI) { UpdateTilePreset(pCmdUI, 128); }
    void OnShowIndicators();
    void OnUpdateShowIndicators(CCmdUI* pCmdUI);
    void OnShowSprocket();
    void OnUpdateShowSprocket(CCmdUI* pCmdUI);
    void OnAlwaysOnTop();
    void OnUpdateAlwaysOnTop(CCmdUI* pCmdUI);

    void OnPrintAlbum();
    void OnPrintPreviewAlbum();
    void OnPrintCategories();
    void OnUpdateHasCategories(CCmdUI* pCmdUI);
    void OnExportPicture();
    void OnUpdateExportPicture(CCmdUI* pCmdUI);
    void OnRevertAlbum();
    void OnUpdateRevertAlbum(CCmdUI* pCmdUI);
    void OnSendMail();
    void OnReturnPicture();
    void OnUpdateReturnPicture(CCmdUI* pCmdUI);
    void OnUpdateObjectVerbs(CCmdUI* pCmdUI);
    void OnUpdateFirstVerb(CCmdUI* pCmdUI);

    void OnEditCopy();
    void OnEditCut();
    void OnUpdateCopyCut(CCmdUI* pCmdUI);
    void OnEditPaste();
    void OnUpdatePaste(CCmdUI* pCmdUI);
    void OnPasteIntoBin();
    void OnUpdatePasteIntoBin(CCmdUI* pCmdUI);
    void OnAddFiles();
    void OnAddPicture();
    void OnAddVideo();
    void OnAddSound();
    void OnAddText();
    void OnNewCategory();
    void OnUpdateAddPicture(CCmdUI* pCmdUI);
    void OnUpdateAddVideo(CCmdUI* pCmdUI);
    void OnUpdateAddSound(CCmdUI* pCmdUI);
    void OnUpdateAddText(CCmdUI* pCmdUI);
    void OnFind();
    void OnUpdateFind(CCmdUI* pCmdUI);
    void OnFindNext();
    void OnUpdateFindNext(CCmdUI* pCmdUI);
    void OnShowPicture();
    void OnUpdateShowPicture(CCmdUI* pCmdUI);
    void OnSlideShow();
    void OnWallpaper();
    void OnRemove();
    void OnUpdateRemove(CCmdUI* pCmdUI);
    void OnRemoveAndDeleteFile();
    void OnUpdateRemoveAndDeleteFile(CCmdUI* pCmdUI);
    void OnRemoveCategory();
    void OnUpdateCategoryTarget(CCmdUI* pCmdUI);
    void OnMergeCategories();
    void OnUpdateMergeCategories(CCmdUI* pCmdUI);
    void OnCategoryNameAndDescription();
    void OnMergeAlbums();
    void OnImportAlbum();
    void OnUpdateImportAlbum(CCmdUI* pCmdUI);
    void OnObjectProperties();
    void OnUpdateObjectProperties(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    void SetTilePreset(int size);
    void UpdateTilePreset(CCmdUI* pCmdUI, int size);
    // The binder's place for a client area of cx by cy: centred, whole tiles, on an even screen pixel.
    CRect BinderRect(int cx, int cy);
    // The main window into the top-most band or out of it, by the setting.
    void ApplyAlwaysOnTop();
    void DestroyInterfaceWnd();
    // Walks the book from the find state's position in the searching dialog and selects what it found.
    void RunFind();
    // The picture that Export works on: the first picture of a current bin, else the current object.
    SOleObject* GetPictureTarget() const;
    // The current object, else the current bin, on the clipboard; what was copied, or null.
    SThing* CopyCurrent();
    // The bin the add-one-file commands fill: the current bin, else the current object's bin.
    SCategory* GetAddTargetBin() const;
    BOOL CanAddObjectKind(int objectKind) const;
    void AddFileFromDialog(UINT titleId, int commandKind);
    void RunAddFileCommand(UINT titleId, int commandKind);
    // The current category, else the current segment; null without either.
    SCategory* GetCategoryTarget() const;
    // Asks with the dialog until the album is saved: 101 saves in place, 100 (or no path, or a read-only
    // file) under a new name, whose Cancel asks again. FALSE when the question was cancelled.
    BOOL SaveFirst(SOrrDoc* doc, const std::function<INT_PTR()>& ask);
    void ImportAlbum();
    // Asks until the album is saved; Cancel ends the add with the silent user exception.
    void SaveBeforeLargeAdd(SOrrDoc* doc);

    static constexpr INT_PTR kSaveFirstAs = 100, kSaveFirst = 101;

    SInterfaceWnd* m_pInterfaceWnd = nullptr; // owned
    SViewPrintJob* m_pPrintJob = nullptr;     // owned, during a print run only
};
