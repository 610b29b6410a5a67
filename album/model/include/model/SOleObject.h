#pragma once
// An album object: one file the book refers to by its path, with its texts, its thumbnail and the label of
// the disc it lives on. Kinds: 1 picture, 2 sound, 3 video, 4 other, worked out from the path each time.

#include "model/SDib.h"
#include "model/SThing.h"

#include "ui/OleTypes.h"
#include "ui/WinUser.h"

class CBitmap;
class CView;
class SOrrCntrItem;

class SOleObject : public SThing {
    DECLARE_DYNCREATE(SOleObject)
public:
    SOleObject() = default;
    // driveType: 2 removable and 5 CD-ROM put the object on a removable medium.
    SOleObject(const SResString& path, const SResString& volumeLabel, const SResString& discName,
               UINT driveType);
    ~SOleObject() override;

    void Load(IStorage* storage) override;
    void Save(IStorage* storage) override;
    CString GetStorageNameFor(int number) override;
    CString GetStorageName() override { return GetStorageNameFor(m_number); }
    int GetEntryKind() override { return 2; }
    void SetModified(BOOL modified) override;
    SThing* SearchNext(int level, SSearchContext* context) override;
    void Draw(CDC* pDC, int left, int top, int right, int bottom) override;
    void AddDisplayCount(int n) override { m_displayCount += n; }
    void ReleaseDisplayCount(int n) override;
    void MoveStorage(IStorage* newParentStorage) override;
    void CopyInto(SCategory* target) override;
    void WriteItems() override;
    void CopyToClipboard() override {}
    DWORD DoDragDrop(LPCRECT, DWORD, LPCRECT) override { return 0; }
    COleDataSource* CreateDataSource() override { return nullptr; }
    COleDataSource* CreateClipboardData() override { return nullptr; }

    // Runs the verb on the item; a file-only object first finds its file, asking the user and relinking.
    virtual BOOL DoVerb(LONG nVerb, CView* pView, LPMSG lpMsg);

    int GetKind();
    SResString GetFileName();
    SResString GetFileTitle();
    SResString GetSourceFileName();
    void UpdateFileName(const SResString& fallback);
    void GetThumbnailBitmap(SDib& out);
    void RecordVolumeLabel(const char* path, const SResString& discName, BOOL onDisc);

    // TRUE while the item runs in its server (a sound still playing).
    virtual BOOL IsRunning();
    BOOL IsEmbedded();
    OLE_OBJTYPE GetItemType();
    BOOL IsUpToDate();
    void UpdateExtent();
    // The rendering at the object's size, or the image server's picture of the file, becomes the thumbnail.
    void MakeThumbnail(CBitmap* rendering);
    BOOL RelinkToFile(const char* path);
    // Makes sure the file is there: where it was, on another CD-ROM drive, beside the book, under the
    // root the user last chose, else (when prompting) wherever the user points. Careful: when the user
    // removes the object in the dialog, the object is destroyed and the answer is FALSE.
    BOOL LocateFile(BOOL bNoPrompt, BOOL bRelink);
    // For an object being imported: 1 when the file is there (outPath tells where), 1030 when not and
    // no prompt is allowed, else the missing-file dialog's answer (1028 with the path the user chose).
    int VerifyFile(CString& outPath, BOOL bNoPrompt);
    BOOL DeleteItem();
    BOOL GetClassID(CLSID* pClassID);
    SOrrCntrItem* GetItem() const { return m_pItem; }
    // The number of the item's storage in the object's storage; 0 without item.
    LONG GetItemNumber() const;
    // The object's item from now on (the object becomes its owner); null lets it go without deleting it.
    void SetItem(SOrrCntrItem* item);
    void SetFileOnly(BOOL fileOnly) { m_bFileOnly = fileOnly; }

    void SetFilePath(const SResString& path) { m_filePath = path; }
    SResString& GetVolumeLabel() { return m_volumeLabel; }
    SResString& GetDiscName() { return m_discName; }
    BOOL IsOnRemovable() const { return m_bRemovable; }
    void SetOnRemovable(BOOL removable) { m_bRemovable = removable; }
    BOOL IsFileOnly() const { return m_bFileOnly; }
    SDib& GetThumbnail() { return m_thumbnail; }
    CSize GetExtent() const { return m_extent; }
    // Reads the thumbnail from the object's storage, replacing the one in memory.
    void ReadThumbnail();

private:
    void EnsureThumbnail();
    // The first candidate for the file that exists; empty when none does.
    CString FindCandidate(const CString& path, const CString& relative, BOOL cdroms);
    void TakeCandidate(const CString& candidate, BOOL bRelink);
    void FreeThumbnailIfUnused();

    SOrrCntrItem* m_pItem = nullptr;
    SDib m_thumbnail;
    CSize m_extent{128, 128};
    SResString m_filePath{""}, m_volumeLabel{""}, m_discName{""};
    BOOL m_bRemovable = FALSE;
    DWORD m_reserved = 0;
    BOOL m_bFileOnly = TRUE;
};
