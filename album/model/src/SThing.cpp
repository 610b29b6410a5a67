/*
 * Implements the tree of an album: things with texts, a number and a parent, and categories that
 * hold rows of children and keep them in substorages. Loading a category reads just the rows;
 * GetChild opens and loads a child on first use, so a walk through GetChild may read the file and
 * may throw. Insert and DetachChild keep numbers, kind counts, modified marks and storages in step
 * when a thing moves. Save writes only changed children when it goes back into the same storage,
 * and the whole tree otherwise.
 */
#include "model/SThing.h"

#include "BookStreams.h"

#include "model/AlbumUtil.h"
#include "model/SOleObject.h"
#include "model/SOrrDoc.h"

#include "base/CArchive.h"
#include "gdi/CDC.h"
#include "ole/Automation.h"
#include "storage/HResult.h"
#include "storage/StgTypes.h"

#include <cstring>

using namespace book;

IMPLEMENT_SERIAL(STime, CObject, 1)
IMPLEMENT_DYNAMIC(SThing, CObject)
IMPLEMENT_DYNAMIC(SRemovalNote, CObject)
IMPLEMENT_DYNCREATE(SCategory, SThing)
IMPLEMENT_DYNAMIC(SRootCategory, SCategory)
IMPLEMENT_DYNAMIC(SSearchContext, CObject)

void STime::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The record is seven bytes: the year with its low byte first, then month, day, hour,
        // minute and second. The year 1997 is 0x07CD and goes out as CD 07.
        const WORD year = WORD(m_time.GetYear());
        const BYTE fields[5] = {BYTE(m_time.GetMonth()), BYTE(m_time.GetDay()), BYTE(m_time.GetHour()),
                                BYTE(m_time.GetMinute()), BYTE(m_time.GetSecond())};
        const BYTE y[2] = {BYTE(year), BYTE(year >> 8)};
        ar.Write(y, 2);
        ar.Write(fields, 5);
    } else {
        BYTE b[7];
        // A short read throws before m_time is touched, so the old value stays.
        if (ar.Read(b, 7) != 7) AfxThrowArchiveException(CArchiveException::endOfFile);
        m_time = CTime(b[0] | (b[1] << 8), b[2], b[3], b[4], b[5], b[6]);
        m_bValid = TRUE;
    }
}

// ---- SThing

SThing::~SThing() {
    TakeStorage(nullptr);
}

// Takes over the caller's reference without an AddRef and releases the one held before. Callers
// therefore hand in a new reference or null, and not the storage already held, which would be
// released and then kept.
void SThing::TakeStorage(IStorage* storage) {
    if (m_pStorage) m_pStorage->Release();
    m_pStorage = storage;
}

// Property ids 2 to 5 are name, description, keywords and number, and have to agree with those in
// Save.
void SThing::Load(IStorage* storage) {
    SPropertySet set;
    ReadSet(storage, "\005Thing Hdr", set, STG_E_READFAULT);
    SPropertySection* s = NeedSection(set, kThingFmt);
    m_name = SResString(Text(s, 2, TRUE));
    m_description = SResString(Text(s, 3, TRUE));
    m_keywords = SResString(Text(s, 4, TRUE));
    m_number = Long(s, 5);
}

void SThing::Save(IStorage* storage) {
    SPropertySet set;
    StartSet(set, kThingClass, kThingFmt);
    set.Set(kThingFmt, 2, m_name.GetText().c_str(), VT_LPSTR);
    set.Set(kThingFmt, 3, m_description.GetText().c_str(), VT_LPSTR);
    set.Set(kThingFmt, 4, m_keywords.GetText().c_str(), VT_LPSTR);
    const LONG number = m_number;
    set.Set(kThingFmt, 5, &number, VT_I4);
    WriteSet(storage, "\005Thing Hdr", set, STG_E_WRITEFAULT);
}

// Draws a new number when the thing joins a different parent in a document that is not loading,
// provided it had a parent before or has no number yet. A child just made by GetChild has its
// stored number but no parent, so it keeps the number and with it the link to its storage. A null
// parent resets the number to 0, so the next parent can give out a fresh one.
void SThing::SetParent(SCategory* parent) {
    if (!parent) {
        m_pParent = nullptr;
        m_number = 0;
        return;
    }
    SOrrDoc* doc = parent->GetDocument();
    if (doc && !doc->IsLoading() && parent != m_pParent && (m_pParent || m_number == 0))
        m_number = parent->TakeNextNumber();
    m_pParent = parent;
}

SOrrDoc* SThing::GetDocument() {
    return m_pParent ? m_pParent->GetDocument() : nullptr;
}

// The base drawing just fills the rectangle with the brush selected in the device context.
void SThing::Draw(CDC* pDC, int left, int top, int right, int bottom) {
    pDC->PatBlt(left, top, right - left, bottom - top, PATCOPY);
}

// Does nothing while the parent has no storage; WriteChildren then creates this one during a save.
void SThing::CreateStorage() {
    if (!m_pParent || !m_pParent->GetStorage()) return;
    TakeStorage(CreateSub(m_pParent->GetStorage(), GetStorageName().c_str()));
}

// Leaves out the storage, and for a category the children and kind counts. Because the old parent
// is copied, SetParent treats joining another category as a move and draws a new number there.
void SThing::CopyBaseInto(SThing& copy) {
    copy.m_bModified = m_bModified;
    copy.m_name = SResString(m_name.GetText());
    copy.m_description = SResString(m_description.GetText());
    copy.m_keywords = SResString(m_keywords.GetText());
    copy.m_pParent = m_pParent;
    copy.m_number = m_number;
}

void SThing::SetText(SResString& field, const SResString& text) {
    SResString given(text);
    // Only a real difference, case included, marks the thing modified, but the views are told
    // either way.
    if (std::strcmp(field.GetText().c_str(), given.GetText().c_str()) != 0) {
        field = SResString(given.GetText());
        SetModified(TRUE);
    }
    if (SOrrDoc* doc = GetDocument()) doc->NotifyViews(nullptr, kHintChanged, this);
}

void SThing::SetName(const SResString& text) {
    SetText(m_name, text);
}
void SThing::SetDescription(const SResString& text) {
    SetText(m_description, text);
}
void SThing::SetKeywords(const SResString& text) {
    SetText(m_keywords, text);
}

// ---- SCategory

SCategory::~SCategory() {
    // The dying tree tells no one: its document may be going too.
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it)
        delete it->thing;
    m_children.clear();
}

CString SCategory::GetStorageNameFor(int number) {
    CString name;
    name.Format("Category %d", number);
    return name;
}

CString SCategory::GetStorageName() {
    return GetStorageNameFor(m_number);
}

// Returns null for an index outside the table. A row without a thing is loaded here, and a failure
// to open or read it reaches the caller as an exception.
SThing* SCategory::GetChild(int index) {
    if (index < 0 || index >= GetChildCount()) return nullptr;
    if (m_children[size_t(index)].thing) return m_children[size_t(index)].thing;
    const SChildEntry entry = m_children[size_t(index)];
    SThing* thing = entry.kind == 1 ? static_cast<SThing*>(new SCategory) : new SOleObject;
    // The storage name is built from the number, so the number comes first: a row of kind 1 with
    // number 7 opens "Category 7".
    thing->SetNumber(entry.number);
    if (!m_pStorage) {
        delete thing;
        AfxThrowOleException(STG_E_FILENOTFOUND);
    }
    IStorage* storage = nullptr;
    const HRESULT hr =
        m_pStorage->OpenStorage(thing->GetStorageName().c_str(), nullptr, kStgOpen, nullptr, 0, &storage);
    if (FAILED(hr)) {
        delete thing;
        AfxThrowOleException(hr);
    }
    thing->TakeStorage(storage);
    // Row and parent are set before Load, so the child can already reach its document while it
    // reads. If Load throws, the row is emptied and a later call tries again; deleting the thing
    // also releases the storage it took.
    m_children[size_t(index)].thing = thing;
    thing->SetParent(this);
    try {
        thing->Load(storage);
    } catch (...) {
        m_children[size_t(index)].thing = nullptr;
        delete thing;
        throw;
    }
    // Makes up for display counts that were added while the child was not loaded.
    thing->AddDisplayCount(m_displayCount);
    return thing;
}

// Searching through GetChild loads the children up to the match, and all of them on a miss.
int SCategory::IndexOfChild(SThing* thing) {
    if (!thing) return -1;
    for (int i = 0; i < GetChildCount(); ++i)
        if (GetChild(i) == thing) return i;
    return -1;
}

SThing* SCategory::FindChildByNumber(int number) {
    for (int i = 0; i < GetChildCount(); ++i)
        if (GetChild(i)->GetNumber() == number) return GetChild(i);
    return nullptr;
}

// A category counts for everything below it: one that holds three objects of kind 1 changes this
// category and each ancestor by three.
void SCategory::AdjustCountsFor(SThing* thing, int sign) {
    if (auto* object = DYNAMIC_DOWNCAST(SOleObject, thing)) {
        AdjustKindCount(object->GetKind(), sign);
    } else if (auto* category = DYNAMIC_DOWNCAST(SCategory, thing)) {
        for (int kind = 1; kind <= 4; ++kind)
            AdjustKindCount(kind, sign * int(category->GetKindCount(kind)));
    }
}

// If this throws, the thing is not left in the table and still belongs to the caller, which
// CopyInto and MergeFrom rely on when they delete it.
int SCategory::Insert(SThing* thing, int position, IStorage*, BOOL move) {
    // Drop targets compute positions up to the count; anything outside the table appends.
    if (position < 0 || position > GetChildCount()) position = GetChildCount();
    // Comes first because it may change the number, which both the storage name and the new row
    // use.
    thing->SetParent(this);
    if (!move)
        thing->CreateStorage();
    else if (m_pStorage)
        thing->MoveStorage(m_pStorage);
    m_children.insert(m_children.begin() + position,
                      SChildEntry{thing->GetNumber(), thing->GetEntryKind(), thing});
    try {
        AdjustCountsFor(thing, +1);
        thing->AddDisplayCount(m_displayCount);
        // The newcomer itself is marked too, so that a save into the same file writes it.
        thing->SetModified(TRUE);
        SetModified(TRUE);
        if (SOrrDoc* doc = GetDocument()) doc->NotifyViews(nullptr, kHintAdded, thing);
    } catch (...) {
        m_children.erase(m_children.begin() + position);
        throw;
    }
    return position;
}

int SCategory::AddChild(SThing* thing, int position) {
    return Insert(thing, position, nullptr, FALSE);
}

int SCategory::MoveChildHere(SThing* thing, int position) {
    return Insert(thing, position, nullptr, TRUE);
}

// Hands the child over to the caller without deleting it. Its storage name is queued for Save to
// destroy while it still has its old number, since joining another category may change that.
SThing* SCategory::DetachChild(int index) {
    SThing* thing = GetChild(index);
    if (!thing) return nullptr;
    m_children.erase(m_children.begin() + index);
    AdjustCountsFor(thing, -1);
    m_removedNames.AddTail(thing->GetStorageName());
    thing->ReleaseDisplayCount(m_displayCount);
    SetModified(TRUE);
    return thing;
}

void SCategory::RemoveChild(int index) {
    SThing* thing = GetChild(index);
    if (!thing) return;
    m_children.erase(m_children.begin() + index);
    AdjustCountsFor(thing, -1);
    m_removedNames.AddTail(thing->GetStorageName());
    SetModified(TRUE);
    delete thing;
    if (SOrrDoc* doc = GetDocument()) {
        // The views are told after the child is deleted, so the pointer in the note can only
        // identify it and must not be followed.
        SRemovalNote note(this, thing, index);
        doc->NotifyViews(nullptr, kHintRemoved, &note);
    }
}

SCategory* SCategory::MergeFrom(SCategory* other) {
    // Only siblings merge (two roots count as siblings); a category never merges with itself.
    if (!other || other == this || other->GetParent() != GetParent())
        return other ? other->GetParent() : nullptr;
    const int n = other->GetChildCount();
    for (int i = 0; i < n; ++i) {
        // Each detach shifts the remaining rows down, so the next child is again at index 0.
        SThing* thing = other->DetachChild(0);
        try {
            MoveChildHere(thing, -1);
        } catch (...) {
            // A move that failed part-way leaves the thing in neither tree: it goes, and so does the storage
            // the move began here, so that no stray storage reaches the file.
            if (IndexOfChild(thing) < 0) {
                const CString name = thing->GetStorageName();
                delete thing;
                if (m_pStorage) m_pStorage->DestroyElement(name.c_str());
            }
            throw;
        }
    }
    // A merged sibling leaves its parent and is deleted; a root has no parent and stays, now
    // empty.
    if (SCategory* parent = other->GetParent()) parent->RemoveChild(parent->IndexOfChild(other));
    return nullptr;
}

// Only an object's file goes to DeleteFileQuietly. The child itself stays in the table, and a
// category at this index is left alone.
void SCategory::DeleteChildFile(int index) {
    if (auto* object = DYNAMIC_DOWNCAST(SOleObject, GetChild(index))) {
        SResString path = object->GetFileName();
        DeleteFileQuietly(path);
    }
}

int SCategory::FindObjectOfKind(int kind) {
    for (int i = 0; i < GetChildCount(); ++i) {
        auto* object = DYNAMIC_DOWNCAST(SOleObject, GetChild(i));
        if (object && object->GetKind() == kind) return i;
    }
    return -1;
}

SOleObject* SCategory::GetDefaultObject() {
    // The kinds are tried in this order, so an object of kind 3 is chosen before one of kind 2
    // that stands earlier in the table. Nested categories are not searched.
    for (int kind : {1, 3, 2, 4}) {
        const int i = FindObjectOfKind(kind);
        if (i >= 0) return static_cast<SOleObject*>(GetChild(i));
    }
    return nullptr;
}

WORD SCategory::GetKindCount(int kind) const {
    return kind >= 1 && kind <= 4 ? m_kindCounts[size_t(kind - 1)] : 0;
}

// Kinds 1 to 4 use slots 0 to 3, and other kinds are ignored. The change climbs to the root, so a
// category's counts cover its whole subtree.
void SCategory::AdjustKindCount(int kind, int delta) {
    if (kind < 1 || kind > 4) return;
    for (SCategory* c = this; c; c = c->GetParent())
        c->m_kindCounts[size_t(kind - 1)] = WORD(c->m_kindCounts[size_t(kind - 1)] + delta);
}

// Marking climbs to the root, because a save into the same file skips unmodified children and
// would otherwise miss a change deeper down. Clearing goes down through the loaded children; an
// unloaded one has nothing to clear.
void SCategory::SetModified(BOOL modified) {
    m_bModified = modified;
    if (modified) {
        if (m_pParent) m_pParent->SetModified(TRUE);
    } else {
        for (SChildEntry& e : m_children)
            if (e.thing) e.thing->SetModified(FALSE);
    }
}

void SCategory::AddDisplayCount(int n) {
    m_displayCount += n;
    for (SChildEntry& e : m_children)
        if (e.thing) e.thing->AddDisplayCount(n);
}

void SCategory::ReleaseDisplayCount(int n) {
    m_displayCount -= n;
    for (SChildEntry& e : m_children)
        if (e.thing) e.thing->ReleaseDisplayCount(n);
}

// Continues the search after the position stored in the context. Categories along the path are not
// tested and start at the index the path gives; where the path ends it is cleared, so all that is
// visited later counts as beyond it. With the path {2, 0} the root goes to its child 2 and that
// one to its child 0; the search goes on below there, then to the later siblings. With an empty
// path it starts at the root's first child, and the root itself is not tested.
SThing* SCategory::SearchNext(int level, SSearchContext* context) {
    const int pathLength = int(context->m_path.size());
    int start = 0;
    if (level > pathLength) {
        if (context->Matches(this)) return this;
    } else if (level < pathLength) {
        start = context->m_path[size_t(level)] > 0 ? int(context->m_path[size_t(level)]) : 0;
    } else {
        context->m_path.clear();
    }
    if (level < context->m_depthLimit)
        for (int i = start; i < GetChildCount(); ++i)
            if (SThing* found = GetChild(i)->SearchNext(level + 1, context)) return found;
    return nullptr;
}

// The children move before the old storage is released, because GetChild may still have to load
// them from it. The category is marked modified since its headers are not in the new storage until
// Save writes them.
void SCategory::MoveStorage(IStorage* newParentStorage) {
    SRef<IStorage> fresh;
    fresh.p = CreateSub(newParentStorage, GetStorageName().c_str());
    for (int i = 0; i < GetChildCount(); ++i)
        GetChild(i)->MoveStorage(fresh.p);
    TakeStorage(fresh.Detach());
    SetModified(TRUE);
}

void SCategory::CopyInto(SCategory* target) {
    auto* copy = new SCategory;
    CopyBaseInto(*copy);
    try {
        // The copy joins the target while still empty, so its parent and storage are in place
        // before its children are copied into it. The delete below is only for a copy that could
        // not join.
        target->AddChild(copy, -1);
    } catch (...) {
        delete copy;
        throw;
    }
    for (int i = 0; i < GetChildCount(); ++i)
        GetChild(i)->CopyInto(copy);
}

void SCategory::WriteItems() {
    for (int i = 0; i < GetChildCount(); ++i)
        GetChild(i)->WriteItems();
}

void SCategory::Load(IStorage* storage) {
    SThing::Load(storage);
    SPropertySet set;
    m_kindCounts = {};
    // The kind counts have a property set of their own; when ReadSet returns false for it, they
    // stay at zero.
    if (ReadSet(storage, "\005Category Pictav Hdr", set, STG_E_READFAULT, TRUE)) {
        SPropertySection* s = NeedSection(set, kPictavHdr);
        for (DWORD id = 2; id <= 5; ++id)
            m_kindCounts[id - 2] = *static_cast<const WORD*>(Value(s, id, VT_I2, TRUE));
    }
    ReadSet(storage, "\005Category Hdr", set, STG_E_READFAULT);
    SPropertySection* s = NeedSection(set, kThingClass);
    m_nextNumber = Long(s, 2);
    const LONG count = Long(s, 4);
    m_children.clear();
    if (count == 0) return;
    DWORD size = 0;
    const BYTE* blob = static_cast<const BYTE*>(Value(s, 3, VT_BLOB, TRUE, &size));
    // Whole entries of the blob only, and only of the two kinds there are.
    const DWORD entries = count > 0 ? std::min(DWORD(count), size / 8) : 0;
    // A count of 5 with a blob of 24 bytes gives three rows. Each row is a number and a kind of
    // four bytes each, and its thing stays null until GetChild loads it.
    for (DWORD i = 0; i < entries; ++i) {
        LONG number, kind;
        std::memcpy(&number, blob + 8 * i, 4);
        std::memcpy(&kind, blob + 8 * i + 4, 4);
        if (kind == 1 || kind == 2) m_children.push_back(SChildEntry{number, kind, nullptr});
    }
}

void SCategory::WriteChildren(IStorage* storage, BOOL sameFile) {
    for (int i = 0; i < GetChildCount(); ++i) {
        SThing* child = m_children[size_t(i)].thing;
        if (sameFile) {
            // In the same file, a child that is not loaded or not modified is already stored as it
            // stands.
            if (!child || !child->IsModified()) continue;
            if (!child->GetStorage()) child->TakeStorage(CreateSub(storage, child->GetStorageName().c_str()));
            child->Save(child->GetStorage());
        } else {
            child = GetChild(i);
            SRef<IStorage> fresh;
            fresh.p = CreateSub(storage, child->GetStorageName().c_str());
            // The child still reads what it has not loaded from its old storage while it writes.
            child->Save(fresh.p);
            child->TakeStorage(fresh.Detach());
        }
        // In transacted mode a substorage's changes reach its parent only through a commit.
        Check(child->GetStorage()->Commit(STGC_DEFAULT));
    }
}

// Binds the loaded part of the tree to another storage and takes over the reference passed in.
// With a null storage, or where a child's storage cannot be opened, that branch is left without
// storages. No child is loaded here.
void SCategory::ReopenStorages(IStorage* storage) {
    TakeStorage(storage);
    for (SChildEntry& entry : m_children) {
        if (!entry.thing) continue;
        IStorage* own = nullptr;
        if (!storage || FAILED(storage->OpenStorage(entry.thing->GetStorageName().c_str(), nullptr, kStgOpen,
                                                    nullptr, 0, &own)))
            own = nullptr;
        if (auto* category = dynamic_cast<SCategory*>(entry.thing))
            category->ReopenStorages(own);
        else
            entry.thing->TakeStorage(own);
    }
}

void SCategory::Save(IStorage* storage) {
    SThing::Save(storage);
    SPropertySet counts;
    StartSet(counts, kPictavHdr, kPictavHdr);
    for (DWORD id = 2; id <= 5; ++id) {
        const WORD n = m_kindCounts[id - 2];
        counts.Set(kPictavHdr, id, &n, VT_I2);
    }
    WriteSet(storage, "\005Category Pictav Hdr", counts, STG_E_WRITEFAULT);

    SOrrDoc* doc = GetDocument();
    // Writing in place needs both the document's flag and the very storage this category holds. A
    // category written into a fresh storage therefore writes all its children as well.
    WriteChildren(storage, doc && doc->m_bSameAsLoad && storage == m_pStorage);

    SPropertySet header;
    StartSet(header, kThingClass, kThingClass);
    const LONG next = m_nextNumber, count = LONG(m_children.size());
    header.Set(kThingClass, 2, &next, VT_I4);
    header.Set(kThingClass, 4, &count, VT_I4);
    if (count) {
        // The blob begins with its own byte size. Three children give a size of 24 and 28 bytes in
        // all, with the second row's number at offset 12 and its kind at 16.
        std::vector<BYTE> blob(4 + 8 * m_children.size());
        const DWORD size = DWORD(8 * m_children.size());
        std::memcpy(blob.data(), &size, 4);
        for (size_t i = 0; i < m_children.size(); ++i) {
            std::memcpy(&blob[4 + 8 * i], &m_children[i].number, 4);
            std::memcpy(&blob[8 + 8 * i], &m_children[i].kind, 4);
        }
        header.Set(kThingClass, 3, blob.data(), VT_BLOB);
    }
    WriteSet(storage, "\005Category Hdr", header, STG_E_WRITEFAULT);

    // The results are ignored, since a removed child need not have an element here, for instance
    // when the save goes into another file.
    POSITION pos = m_removedNames.GetHeadPosition();
    while (pos)
        storage->DestroyElement(m_removedNames.GetNext(pos).c_str());
    m_removedNames.RemoveAll();
}

// ---- SRootCategory

void SRootCategory::SetModified(BOOL modified) {
    m_bModified = modified;
    if (modified) {
        // The climb of modified marks ends here, and reaches the document only if this root is set
        // to mark it.
        if (m_bMarksDocument && m_pDocument) m_pDocument->SetModifiedFlag(TRUE);
    } else {
        for (int i = 0; i < GetChildCount(); ++i)
            GetChild(i)->SetModified(FALSE);
    }
}

void SRootCategory::RemoveAll() {
    while (GetChildCount())
        RemoveChild(0);
    // Numbers start over, so the names queued by RemoveChild have to go too: a queued "Category 1"
    // would make the next Save destroy the storage of a new child with that name.
    m_nextNumber = 1;
    m_removedNames.RemoveAll();
}

// ---- SSearchContext

void SSearchContext::SetPosition(SThing* thing) {
    // Climbs to the root and puts each index in front, so the path reads from the root down: the
    // second child of the root's fourth child gives {3, 1}. Null or a root gives an empty path,
    // which makes SearchNext start from the beginning.
    m_path.clear();
    for (SThing* t = thing; t && t->GetParent(); t = t->GetParent())
        m_path.insert(m_path.begin(), t->GetParent()->IndexOfChild(t));
}
