#pragma once
// The billboards shown while files are copied: a picture with its caption in a small modeless window,
// chosen by the share of the bytes copied so far, so the sequence runs once over the whole copy.

#include "installer/CFileSpec.h"

#include "base/GlobalMemory.h"
#include "gdi/GdiTypes.h"
#include "ui/CButton.h"
#include "ui/CDialog.h"

class CBillboardDialog : public CDialog {
public:
    // Without a parent the background owns the window.
    CBillboardDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

    BOOL OnInitDialog() override;
    // A hook for billboards that change while they show; the picture billboard does not.
    virtual void OnBillboardTick() {}
    virtual void PositionBillboard();

protected:
    void PostNcDestroy() override;
};

// Shows the bitmap, centred, cut evenly on both sides where it is larger than the button.
class CBillboardPicture : public CButton {
public:
    CBillboardPicture() = default;
    ~CBillboardPicture() override;
    CBillboardPicture(const CBillboardPicture&) = delete;
    CBillboardPicture& operator=(const CBillboardPicture&) = delete;

    // A file that cannot be read leaves the picture without a bitmap.
    void Load(const CFileSpec& file);
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    BOOL HasBitmap() const { return m_bitmap != nullptr; }

    CFileSpec m_file;
    HGLOBAL m_dib = nullptr;
    HPALETTE m_palette = nullptr;
    HBITMAP m_bitmap = nullptr;
    BITMAP m_info{};
};

// The caption, in the button's own font and colours.
class CBillboardText : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    CString m_text;
};

class CBitmapBillboard : public CBillboardDialog {
public:
    // Entry index of the script's billboards.
    explicit CBitmapBillboard(int index);

    BOOL OnInitDialog() override;

    UINT m_pictureId = 1019;
    UINT m_textId = 1020;
    CBillboardPicture m_picture;
    CBillboardText m_caption;
};

void StartBillboards(ULONGLONG totalBytes);
// Shows the billboard that belongs to this progress unless it shows already.
void UpdateBillboards(ULONGLONG bytesDone);
// Replaces the current billboard; one whose window cannot be made is skipped.
void ShowBillboard(LONGLONG index);
void EndBillboards();

// The rotation's state, for the page and its tests.
CBitmapBillboard* GetCurrentBillboard();
LONGLONG GetCurrentBillboardIndex();
