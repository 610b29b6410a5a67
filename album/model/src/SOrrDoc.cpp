#include "model/SOrrDoc.h"

#include "BookStreams.h"

#include "base/FileTime.h"
#include "base/System.h"
#include "ole/Automation.h"
#include "storage/HResult.h"
#include "storage/StgTypes.h"
#include "storage/Storage.h"
#include "ui/OleApp.h"

#include <string>
#include <vector>

using namespace book;

IMPLEMENT_DYNCREATE(SOrrDoc, COleLinkingDoc)

const CLSID CLSID_OrrDoc = {0x3E9B71A6, 0x0C5F, 0x4A2D, {0xB8, 0x17, 0x64, 0xC2, 0xF0, 0x9E, 0x5D, 0x3A}};

namespace {

// Local time through a DOS stamp (two-second steps), stored as the system's time.
FILETIME ToFileTime(const CTime& t) {
    const WORD date = WORD(((t.GetYear() - 1980) << 9) | (t.GetMonth() << 5) | t.GetDay());
    const WORD time = WORD((t.GetHour() << 11) | (t.GetMinute() << 5) | (t.GetSecond() / 2));
    FILETIME local{}, ft{};
    DosDateTimeToFileTime(date, time, &local);
    LocalFileTimeToFileTime(&local, &ft);
    return ft;
}

STime FromFileTime(const FILETIME& ft) {
    FILETIME local{};
    WORD date = 0, time = 0;
    FileTimeToLocalFileTime(&ft, &local);
    FileTimeToDosDateTime(&local, &date, &time);
    return STime(CTime(1980 + (date >> 9), (date >> 5) & 15, date & 31, time >> 11, (time >> 5) & 63,
                       (time & 31) * 2));
}

STime NeedTime(SPropertySection* s, DWORD id) {
    return FromFileTime(*static_cast<const FILETIME*>(Value(s, id, VT_FILETIME, TRUE)));
}

} // namespace

SOrrDoc::SOrrDoc() {
    m_holdingRoot.SetMarksDocument(FALSE);
    m_bCompoundFile = TRUE;
    AfxOleLockApp();
}

SOrrDoc::~SOrrDoc() {
    AfxOleUnlockApp();
}

void SOrrDoc::DeleteContents() {
    COleLinkingDoc::DeleteContents();
    for (SResString* text : {&m_title, &m_subject, &m_author, &m_lastAuthor, &m_keywords, &m_comments})
        *text = SResString("");
    m_created = STime();
    m_lastSaved = STime();
    ++m_lockCount;
    m_bLoading = FALSE;
    m_strLastChosenRoot = "";
    m_bookRoot.RemoveAll();
    m_holdingRoot.RemoveAll();
    // The old book's storage goes with its file.
    m_bookRoot.TakeStorage(nullptr);
    m_lockCount = 0;
    NotifyViews(nullptr, kHintReset, nullptr);
}

void SOrrDoc::NotifyViews(CView* sender, LPARAM hint, CObject* object) {
    if (m_lockCount == 0) UpdateAllViews(sender, hint, object);
}

void SOrrDoc::SetModifiedFlag(BOOL modified) {
    COleLinkingDoc::SetModifiedFlag(modified);
    if (!modified) m_bookRoot.SetModified(FALSE);
}

void SOrrDoc::PutOnHoldingRoot(SThing* thing) {
    ++m_lockCount;
    try {
        m_holdingRoot.RemoveAll();
        thing->CopyInto(&m_holdingRoot);
    } catch (...) {
        --m_lockCount;
        throw;
    }
    --m_lockCount;
}

SThing* SOrrDoc::TakeHoldingCopy() {
    if (m_holdingRoot.GetChildCount() == 0) return nullptr;
    ++m_lockCount;
    SThing* copy = nullptr;
    try {
        m_holdingRoot.GetChild(0)->CopyInto(&m_holdingRoot);
        copy = m_holdingRoot.DetachChild(m_holdingRoot.GetChildCount() - 1);
    } catch (...) {
        --m_lockCount;
        throw;
    }
    --m_lockCount;
    return copy;
}

void SOrrDoc::FillThingList(SThingList& list, SCategory* category) {
    list.RemoveAll();
    if (!category) return;
    for (int i = 0; i < category->GetChildCount(); ++i)
        list.AddTail(category->GetChild(i));
}

void SOrrDoc::SaveToStorage() {
    IStorage* root = m_lpRootStg;
    if (!root) AfxThrowOleException(E_UNEXPECTED);
    try {
        if (m_bHasClassFactory) Check(WriteClassStg(root, CLSID_OrrDoc));

        const CTime now = CTime::GetCurrentTime();
        if (!m_created.m_bValid) m_created = STime(now);
        m_lastSaved = STime(now);
        SPropertySet summary;
        StartSet(summary, kSummaryFmt, kSummaryFmt);
        const std::pair<DWORD, SResString*> texts[] = {{2, &m_title},    {3, &m_subject},
                                                       {4, &m_author},   {8, &m_lastAuthor},
                                                       {5, &m_keywords}, {6, &m_comments}};
        for (const auto& [id, text] : texts)
            summary.Set(kSummaryFmt, id, text->GetText().c_str(), VT_LPSTR);
        const FILETIME saved = ToFileTime(m_lastSaved.m_time), created = ToFileTime(m_created.m_time);
        summary.Set(kSummaryFmt, 13, &saved, VT_FILETIME);
        summary.Set(kSummaryFmt, 12, &created, VT_FILETIME);
        SResString application(128);
        summary.Set(kSummaryFmt, 18, application.GetText().c_str(), VT_LPSTR);
        WriteSet(root, "\005SummaryInformation", summary, 0);

        SPropertySet header;
        StartSet(header, kOrrHdr, kOrrHdr);
        const LONG next = LONG(m_dwNextItemNumber);
        header.Set(kOrrHdr, 2, &next, VT_I4);
        WriteSet(root, "\005ORR Hdr", header, 0);

        const BOOL sameFile = m_bSameAsLoad && m_bookRoot.GetStorage();
        if (m_bookRoot.IsModified() || !sameFile) {
            if (sameFile) {
                m_bookRoot.Save(m_bookRoot.GetStorage());
            } else {
                SRef<IStorage> fresh;
                fresh.p = CreateSub(root, "Root Category");
                m_bookRoot.Save(fresh.p);
                m_bookRoot.TakeStorage(fresh.Detach());
            }
            Check(m_bookRoot.GetStorage()->Commit(STGC_ONLYIFCURRENT));
        }
        Check(root->Commit(STGC_ONLYIFCURRENT));
    } catch (...) {
        // The caller reports the failure, once.
        root->Revert();
        throw;
    }
    SetModifiedFlag(FALSE);
}

void SOrrDoc::LoadFromStorage() {
    IStorage* root = m_lpRootStg;
    if (!root) AfxThrowOleException(E_UNEXPECTED);
    m_bLoading = TRUE;
    ++m_lockCount;
    try {
        SRef<IStream> probe;
        Check(root->OpenStream("\005ORR Hdr", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &probe.p));
        SPropertySet summary, header;
        ReadSet(root, "\005SummaryInformation", summary, 0);
        SPropertySection* s = NeedSection(summary, kSummaryFmt);
        m_created = NeedTime(s, 12);
        m_lastSaved = NeedTime(s, 13);
        const std::pair<DWORD, SResString*> texts[] = {{2, &m_title},    {3, &m_subject},
                                                       {4, &m_author},   {8, &m_lastAuthor},
                                                       {5, &m_keywords}, {6, &m_comments}};
        for (const auto& [id, text] : texts)
            *text = SResString(Text(s, id, FALSE));
        probe.p->Release();
        probe.p = nullptr;
        ReadSet(root, "\005ORR Hdr", header, 0);
        m_dwNextItemNumber = DWORD(Long(NeedSection(header, kOrrHdr), 2));

        m_bookRoot.TakeStorage(OpenSub(root, "Root Category"));
        m_bookRoot.Load(m_bookRoot.GetStorage());

        std::vector<std::string> strays;
        SRef<IEnumSTATSTG> list;
        Check(root->EnumElements(0, nullptr, 0, &list.p));
        STATSTG st{};
        while (list.p->Next(1, &st, nullptr) == S_OK) {
            if (st.type == STGTY_STORAGE && std::string(st.pwcsName) != "Root Category")
                strays.emplace_back(st.pwcsName);
            CoTaskMemFree(st.pwcsName);
        }
        for (const std::string& name : strays)
            Check(root->DestroyElement(name.c_str()));
    } catch (...) {
        root->Revert();
        --m_lockCount;
        throw;
    }
    m_bLoading = FALSE;
    --m_lockCount;
    SetModifiedFlag(FALSE);
}
