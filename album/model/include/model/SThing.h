#pragma once
// The album's tree: things with a name, texts, a number within their parent and a storage of their own;
// categories (and bins) hold a table of children read from their storages on first use.

#include "model/SResString.h"

#include "base/CList.h"
#include "base/CObject.h"
#include "base/CTime.h"
#include "base/Geometry.h"
#include "storage/Interfaces.h"

#include <array>
#include <vector>

class CDC;
class COleDataSource;
class SCategory;
class SOleObject;
class SOrrDoc;
class SSearchContext;

// A stored date and time; its archive form holds the local time's fields.
class STime : public CObject {
    DECLARE_SERIAL(STime)
public:
    STime() = default;
    explicit STime(const CTime& time) : m_bValid(TRUE), m_time(time) {}
    void Serialize(CArchive& ar) override;

    BOOL m_bValid = FALSE;
    CTime m_time;
};

// View hints sent through the document.
enum : LPARAM { kHintAdded = 2, kHintRemoved = 3, kHintChanged = 4, kHintReset = 5 };

class SThing : public CObject {
    DECLARE_DYNAMIC(SThing)
public:
    SThing() = default;
    ~SThing() override;
    SThing(const SThing&) = delete;
    SThing& operator=(const SThing&) = delete;

    virtual void Load(IStorage* storage);
    virtual void Save(IStorage* storage);
    virtual void SetParent(SCategory* parent);
    virtual SOrrDoc* GetDocument();
    virtual CString GetStorageNameFor(int number) = 0;
    virtual CString GetStorageName() = 0;
    virtual int GetEntryKind() = 0;
    virtual void SetModified(BOOL modified) = 0;
    virtual SThing* SearchNext(int level, SSearchContext* context) = 0;
    virtual void Draw(CDC* pDC, int left, int top, int right, int bottom);
    virtual void AddDisplayCount(int n) = 0;
    virtual void ReleaseDisplayCount(int n) = 0;
    virtual void CreateStorage();
    virtual void MoveStorage(IStorage* newParentStorage) = 0;
    virtual void CopyInto(SCategory* target) = 0;
    virtual void WriteItems() = 0;
    virtual void CopyToClipboard() = 0;
    virtual DWORD DoDragDrop(LPCRECT rect, DWORD effects, LPCRECT startRect) = 0;
    virtual COleDataSource* CreateDataSource() = 0;
    virtual COleDataSource* CreateClipboardData() = 0;

    void SetName(const SResString& text);
    void SetDescription(const SResString& text);
    void SetKeywords(const SResString& text);
    SResString& GetName() { return m_name; }
    SResString& GetDescription() { return m_description; }
    SResString& GetKeywords() { return m_keywords; }
    SCategory* GetParent() const { return m_pParent; }
    int GetNumber() const { return m_number; }
    void SetNumber(int number) { m_number = number; }
    IStorage* GetStorage() const { return m_pStorage; }
    // Takes over one reference (or none for null), releasing the old one.
    void TakeStorage(IStorage* storage);
    BOOL IsModified() const { return m_bModified; }
    int GetDisplayCount() const { return m_displayCount; }

protected:
    void CopyBaseInto(SThing& copy);
    void SetText(SResString& field, const SResString& text);

    BOOL m_bModified = FALSE;
    int m_displayCount = 0;
    IStorage* m_pStorage = nullptr;
    SResString m_name{""}, m_description{""}, m_keywords{""};
    SCategory* m_pParent = nullptr;
    int m_number = 0;
};

// Hint 3's object: where the thing was.
class SRemovalNote : public CObject {
    DECLARE_DYNAMIC(SRemovalNote)
public:
    SRemovalNote(SCategory* parent, SThing* thing, int index)
        : m_pParent(parent), m_pThing(thing), m_index(index) {}
    SCategory* m_pParent;
    SThing* m_pThing; // already destroyed after a removal: for comparison only
    int m_index;
};

struct SChildEntry {
    LONG number;
    LONG kind; // 1 category or bin, 2 object
    SThing* thing;
};

class SCategory : public SThing {
    DECLARE_DYNCREATE(SCategory)
public:
    SCategory() = default;
    ~SCategory() override;

    void Load(IStorage* storage) override;
    void Save(IStorage* storage) override;
    CString GetStorageNameFor(int number) override;
    CString GetStorageName() override;
    int GetEntryKind() override { return 1; }
    void SetModified(BOOL modified) override;
    SThing* SearchNext(int level, SSearchContext* context) override;
    void AddDisplayCount(int n) override;
    void ReleaseDisplayCount(int n) override;
    void MoveStorage(IStorage* newParentStorage) override;
    void CopyInto(SCategory* target) override;
    void WriteItems() override;
    // A bin goes out as its representative's formats and the multi-object block; an empty bin gives none.
    void CopyToClipboard() override;
    DWORD DoDragDrop(LPCRECT rect, DWORD effects, LPCRECT startRect) override;
    COleDataSource* CreateDataSource() override;
    COleDataSource* CreateClipboardData() override;
    COleDataSource* MakeClipboardData(LPSIZE size);

    int GetChildCount() const { return int(m_children.size()); }
    SThing* GetChild(int index);
    int IndexOfChild(SThing* thing);
    SThing* FindChildByNumber(int number);
    int AddChild(SThing* thing, int position);
    int MoveChildHere(SThing* thing, int position);
    SThing* DetachChild(int index);
    void RemoveChild(int index);
    SCategory* MergeFrom(SCategory* other);
    void DeleteChildFile(int index);
    int FindObjectOfKind(int kind);
    SOleObject* GetDefaultObject();
    WORD GetKindCount(int kind) const;
    void AdjustKindCount(int kind, int delta);
    int GetNextNumber() const { return m_nextNumber; }
    // Takes the next child number and counts on.
    int TakeNextNumber() { return m_nextNumber++; }
    const CStringList& GetRemovedNames() const { return m_removedNames; }
    const std::vector<SChildEntry>& GetEntries() const { return m_children; }
    // After the file's storage was reverted: the category and every loaded thing below it take their
    // storages again from the file as last committed (none when they were not in it yet).
    void ReopenStorages(IStorage* storage);

protected:
    int Insert(SThing* thing, int position, IStorage* moveFrom, BOOL move);
    void AdjustCountsFor(SThing* thing, int sign);
    void WriteChildren(IStorage* storage, BOOL sameFile);

    int m_nextNumber = 1;
    CStringList m_removedNames;
    std::vector<SChildEntry> m_children;
    std::array<WORD, 4> m_kindCounts{};
};

class SRootCategory : public SCategory {
    DECLARE_DYNAMIC(SRootCategory)
public:
    explicit SRootCategory(SOrrDoc* doc = nullptr) : m_pDocument(doc) {}

    void SetParent(SCategory*) override {}
    SOrrDoc* GetDocument() override { return m_pDocument; }
    CString GetStorageName() override { return "Root Category"; }
    void SetModified(BOOL modified) override;
    virtual void RemoveAll();
    virtual void SetMarksDocument(BOOL marks) { m_bMarksDocument = marks; }

protected:
    SOrrDoc* m_pDocument;
    BOOL m_bMarksDocument = TRUE;
};

// Pointers lent by the tree; the list owns none.
class SThingList : public CObList {
public:
    SThingList() : CObList(10) {}
};

// A position in the book (child indexes from the root down) and how deep the walk goes.
class SSearchContext : public CObject {
    DECLARE_DYNAMIC(SSearchContext)
public:
    virtual BOOL Matches(SThing* thing) = 0;
    void SetPosition(SThing* thing);

    std::vector<LONG> m_path;
    LONG m_depthLimit = 0;
};

// The storage modes of the book's elements.
constexpr DWORD kStgCreate = 0x1012; // create, replacing, read and write, exclusive
constexpr DWORD kStgOpen = 0x12;     // read and write, exclusive
