// A save of an event list or a calendar that is cut off, by a crash after any step of its writing or by
// a write that fails after any number of bytes, leaves the previous file as it was (or, past the rename,
// the new one whole), and the next save leaves no temporary file behind.

#include "VelmainTestEnv.h"

#include "main/CCalFileDoc.h"
#include "main/CCalendarView.h"
#include "main/CEventListDoc.h"

#include "data/CEventList.h"
#include "data/EventSetup.h"

#include "VLDate.h"
#include "base/DosPath.h"
#include "storage/StorageHooks.h"
#include "ui/StdCommands.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Kind {
    const char* name;
    const char* ext;
};

void PrintTo(const Kind& k, std::ostream* os) {
    *os << k.name;
}

class InterruptedDocumentSave : public VelmainTestEnv, public testing::WithParamInterface<Kind> {
protected:
    void SetUp() override {
        VelmainTestEnv::SetUp();
        ASSERT_TRUE(Start());
        VLClearMessageBoxes();
    }
    void TearDown() override {
        VLStgFailWritesAt(-1, 0);
        VelmainTestEnv::TearDown();
    }
    bool IsList() const { return std::string(GetParam().ext) == ".ve3"; }
    std::string Dos(const char* base) const { return std::string("C:\\") + base + GetParam().ext; }
    std::string Native(const std::string& dos) const { return VLDosToNative(dos.c_str()); }

    CDocument* Open(const std::string& dos) { return App().OpenDocumentFile(dos.c_str()); }
    // A document of the kind holding `text`, saved as dos.
    void Write(const std::string& dos, const char* text) {
        CDocument* doc = nullptr;
        if (IsList())
            doc = App().m_pEventListTemplate->OpenDocumentFile(nullptr, TRUE);
        else
            doc = App().m_pCurrentCalDoc ? App().m_pCurrentCalDoc
                                         : App().m_pCalendarTemplate->OpenDocumentFile(nullptr, TRUE);
        ASSERT_NE(doc, nullptr);
        Change(doc, text);
        ASSERT_TRUE(doc->DoSave(dos.c_str()));
        doc->OnCloseDocument();
    }
    // What a user changes before saving: an event, or the calendar's title and page.
    static void Change(CDocument* doc, const char* text) {
        if (auto* list = dynamic_cast<CEventListDoc*>(doc)) {
            VLEventRule r;
            SetDefaultEventRule(&r);
            r.startDate.SetDate(VLDate(5, 3, 2024).JulianDate());
            r.untilDate.SetDate(VLDate(5, 3, 2024).JulianDate());
            list->EventList()->AddEvent(r, text, 1);
        } else if (auto* cal = dynamic_cast<CCalFileDoc*>(doc)) {
            cal->m_strTitle = text;
            cal->Calendar()->SetLayoutType(4);
        }
        doc->SetModifiedFlag();
    }
    // What the program shows of a file: the events' texts or the title, "" when it does not open.
    std::string Seen(const std::string& dos) {
        VLClearMessageBoxes();
        CDocument* doc = Open(dos);
        if (!doc) return "";
        std::string seen;
        if (auto* list = dynamic_cast<CEventListDoc*>(doc)) {
            CEventList* events = list->EventList();
            for (WORD i = events ? events->GetFirstEventIndex() : 0; i; i = events->EventAt(i)->nextInList)
                seen += std::string(events->EventAt(i)->text) + ";";
        } else if (auto* cal = dynamic_cast<CCalFileDoc*>(doc)) {
            seen = std::string(cal->m_strTitle) + ";" + std::to_string(cal->GetLayoutType());
        }
        doc->OnCloseDocument();
        return seen;
    }
    // Hidden temporary files of commits beside the file.
    std::vector<std::string> Leftovers(const std::string& dos) const {
        const std::filesystem::path file = Native(dos);
        const std::string prefix = "." + file.filename().string() + ".";
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(file.parent_path())) {
            const std::string name = e.path().filename().string();
            if (name.rfind(prefix, 0) == 0) out.push_back(name);
        }
        return out;
    }
    // Opens from, changes it and saves it as to; in a child that dies before the commit's step k when
    // k > 0. The child's exit status.
    int SaveInChild(const std::string& from, const std::string& to, int k) {
        const pid_t pid = fork();
        if (pid == 0) {
            CDocument* doc = Open(from);
            if (!doc) _exit(3);
            Change(doc, "New");
            VLStgCrashAtStep(k);
            _exit(doc->DoSave(to.c_str()) ? 0 : 4);
        }
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }
};

// Saved over itself and saved as another file that was there: for each step the save can die before,
// the old file reads as it did (or, once renamed, holds the new one whole); the next save cleans up.
TEST_P(InterruptedDocumentSave, ASaveThatDiesAtAnyStepLeavesTheOldFile) {
    const std::string own = Dos("own"), other = Dos("other");
    Write(own, "Old");
    Write(other, "Other");
    const std::string seenOwn = Seen(own), seenOther = Seen(other);
    ASSERT_NE(seenOwn.find("Old"), std::string::npos) << seenOwn;
    ASSERT_NE(seenOther.find("Other"), std::string::npos) << seenOther;
    for (const std::string& target : {own, other}) {
        SCOPED_TRACE(target);
        const std::string before = ReadNativeFile(Native(target));
        const std::string seenBefore = Seen(target);
        // The whole new file, as a save that is not cut off writes it.
        ASSERT_EQ(SaveInChild(own, target, 0), 0);
        const std::string whole = ReadNativeFile(Native(target));
        const std::string seenWhole = Seen(target);
        ASSERT_NE(whole, before);
        ASSERT_NE(seenWhole.find("New"), std::string::npos) << seenWhole;
        int died = 0;
        for (int k = 1;; ++k) {
            SCOPED_TRACE("dies before step " + std::to_string(k));
            ASSERT_LT(k, 200);
            WriteNativeFile(Native(target), before);
            const int status = SaveInChild(own, target, k);
            if (status == 0) break; // the save had fewer steps
            ASSERT_EQ(status, kVLStgCrashExit);
            ++died;
            const std::string after = ReadNativeFile(Native(target));
            if (after == before) {
                EXPECT_EQ(Seen(target), seenBefore);
            } else {
                EXPECT_TRUE(after == whole);
                EXPECT_EQ(Seen(target), seenWhole);
            }
        }
        EXPECT_GE(died, 3);
        // A save that is not cut off, in the program itself, takes the dead saves' files away.
        WriteNativeFile(Native(target), before);
        CDocument* doc = Open(own);
        ASSERT_NE(doc, nullptr);
        Change(doc, "New");
        VLClearMessageBoxes();
        ASSERT_TRUE(doc->DoSave(target.c_str()));
        doc->OnCloseDocument();
        EXPECT_TRUE(VLMessageBoxes().empty());
        EXPECT_EQ(Seen(target), seenWhole);
        EXPECT_EQ(Leftovers(target), std::vector<std::string>{});
        WriteNativeFile(Native(target), before);
    }
}

// A save whose writes fail after any number of bytes (a full disk) is reported once, leaves the old file
// byte for byte and no temporary file, and the document saves whole afterwards.
TEST_P(InterruptedDocumentSave, AWriteThatFailsAfterAnyByteLeavesTheOldFile) {
    const std::string own = Dos("own"), other = Dos("other");
    Write(own, "Old");
    Write(other, "Other");
    CString failed;
    failed.LoadString(AFX_IDP_FAILED_TO_SAVE_DOC);
    for (const std::string& target : {own, other}) {
        SCOPED_TRACE(target);
        const std::string before = ReadNativeFile(Native(target));
        const std::string seenBefore = Seen(target);
        CDocument* doc = Open(own);
        ASSERT_NE(doc, nullptr);
        Change(doc, "New");
        // Past the bytes of every commit of the save, the save is whole.
        LONGLONG bytes = 0;
        for (;; bytes += std::max<LONGLONG>(97, bytes / 8)) {
            SCOPED_TRACE("fails after " + std::to_string(bytes) + " bytes");
            ASSERT_LT(bytes, 400000);
            VLClearMessageBoxes();
            VLStgFailWritesAt(bytes, ENOSPC);
            const BOOL saved = doc->DoSave(target.c_str());
            VLStgFailWritesAt(-1, 0);
            if (saved) break;
            ASSERT_EQ(VLMessageBoxes().size(), 1u);
            EXPECT_EQ(VLMessageBoxes()[0].text, std::string(failed));
            ASSERT_TRUE(ReadNativeFile(Native(target)) == before);
            EXPECT_EQ(Leftovers(target), std::vector<std::string>{});
            EXPECT_TRUE(doc->IsModified());
        }
        EXPECT_GT(bytes, 500);
        doc->OnCloseDocument();
        const std::string seen = Seen(target);
        EXPECT_NE(seen, seenBefore);
        EXPECT_NE(seen.find("New"), std::string::npos) << seen;
        EXPECT_EQ(Leftovers(target), std::vector<std::string>{});
        WriteNativeFile(Native(target), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, InterruptedDocumentSave,
                         testing::Values(Kind{"EventList", ".ve3"}, Kind{"Calendar", ".vl3"}),
                         [](const testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
