/*
 * Checks how document templates load their strings, claim file paths, title new documents and
 * count open ones. Each test builds its own application and hands it templates made with new,
 * which the test never deletes. The templates have no frame or view class, so the tests deal with
 * documents alone. A template has to be added to the application before its strings can be read,
 * and the titles and file matches rest on those strings.
 */
#include <gtest/gtest.h>

#include "FrameTestSupport.h"
#include "ui/CDocument.h"
#include "ui/CMultiDocTemplate.h"
#include "ui/CSingleDocTemplate.h"

namespace {

// The dynamic creation macros let a template make this document from its RUNTIME_CLASS alone.
class CPlainDoc : public CDocument {
    DECLARE_DYNCREATE(CPlainDoc)
};
IMPLEMENT_DYNCREATE(CPlainDoc, CDocument)

class Template : public FrameTest {};

TEST_F(Template, DocumentStringHasSevenFields) {
    CWinApp app("Test");
    // Built like the added template but never added, so the last check can show that adding is
    // what loads the string.
    CMultiDocTemplate t(1, RUNTIME_CLASS(CPlainDoc), nullptr, nullptr);
    app.AddDocTemplate(new CMultiDocTemplate(1, RUNTIME_CLASS(CPlainDoc), nullptr, nullptr));
    POSITION pos = app.GetFirstDocTemplatePosition();
    CDocTemplate* loaded = app.GetNextDocTemplate(pos);
    // The order must follow DocStringIndex, because the loop turns its counter straight into that
    // index.
    const char* expected[] = {"Vellora", "Calendr",          "Calendar",        "Calendar files (*.vl3)",
                              ".vl3",    "Vellora.Calendar", "Vellora Calendar"};
    for (int i = 0; i < 7; ++i) {
        CString s;
        EXPECT_TRUE(loaded->GetDocString(s, CDocTemplate::DocStringIndex(i)));
        EXPECT_EQ(s, expected[i]);
    }
    CString none;
    EXPECT_FALSE(t.GetDocString(none, CDocTemplate::filterExt)); // not loaded until added
}

TEST_F(Template, FilesGoToTheBestTemplateTheFirstOnTies) {
    CWinApp app("Test");
    auto* cal = new CMultiDocTemplate(1, RUNTIME_CLASS(CPlainDoc), nullptr, nullptr);
    auto* text = new CMultiDocTemplate(2, RUNTIME_CLASS(CPlainDoc), nullptr, nullptr);
    app.AddDocTemplate(cal);
    app.AddDocTemplate(text);
    // A null path makes a new, empty document; the path it is matched by is set on the next lines.
    CDocument* open = text->OpenDocumentFile(nullptr);
    ASSERT_TRUE(open);
    // FALSE keeps the path out of the recent file list.
    open->SetPathName("C:\\dir\\open.vl3", FALSE);

    struct Case {
        const char* path;
        CDocTemplate::Confidence cal, text;
    };
    // Only the last extension counts, in any letter case: "x.vl3.bak" is foreign to both, while
    // "NOTES.TXT" is native to text. In the last row cal still claims the .vl3 extension, but text
    // holds the document itself and gives the stronger answer.
    const Case cases[] = {
        {"x.vl3", CDocTemplate::yesAttemptNative, CDocTemplate::yesAttemptForeign},
        {"C:\\NOTES.TXT", CDocTemplate::yesAttemptForeign, CDocTemplate::yesAttemptNative},
        {"picture.bmp", CDocTemplate::yesAttemptForeign, CDocTemplate::yesAttemptForeign},
        {"noext", CDocTemplate::yesAttemptForeign, CDocTemplate::yesAttemptForeign},
        {"x.vl3.bak", CDocTemplate::yesAttemptForeign, CDocTemplate::yesAttemptForeign},
        // The open document's path in another spelling is still that document.
        {"c:\\DIR\\sub\\..\\Open.vl3", CDocTemplate::yesAttemptNative, CDocTemplate::yesAlreadyOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        CDocument* match = nullptr;
        EXPECT_EQ(cal->MatchDocType(c.path, match), c.cal);
        // cal has no open document, so it must leave the pointer null even when it claims the
        // file.
        EXPECT_EQ(match, nullptr);
        EXPECT_EQ(text->MatchDocType(c.path, match), c.text);
        EXPECT_EQ(match, c.text == CDocTemplate::yesAlreadyOpen ? open : nullptr);
    }
    // The open document comes back instead of a second copy.
    EXPECT_EQ(app.OpenDocumentFile("C:\\DIR\\OPEN.VL3"), open);
    // An open document outranks a native extension: the .vl3 path comes back from text, and cal
    // opens nothing.
    EXPECT_EQ(text->GetDocumentCount(), 1);
    EXPECT_EQ(cal->GetDocumentCount(), 0);
}

TEST_F(Template, NewDocumentTitles) {
    CWinApp app("Test");
    auto* cal = new CMultiDocTemplate(1, RUNTIME_CLASS(CPlainDoc), nullptr, nullptr);
    auto* text = new CMultiDocTemplate(2, RUNTIME_CLASS(CPlainDoc), nullptr, nullptr);
    auto* sdi = new CSingleDocTemplate(1, RUNTIME_CLASS(CPlainDoc), nullptr, nullptr);
    auto* sdiPlain = new CSingleDocTemplate(4, RUNTIME_CLASS(CPlainDoc), nullptr, nullptr);
    for (CDocTemplate* t : {static_cast<CDocTemplate*>(cal), static_cast<CDocTemplate*>(text),
                            static_cast<CDocTemplate*>(sdi), static_cast<CDocTemplate*>(sdiPlain)})
        app.AddDocTemplate(t);
    // The multiple-document template numbers its titles from its document name.
    EXPECT_EQ(cal->OpenDocumentFile(nullptr)->GetTitle(), "Calendr1");
    EXPECT_EQ(cal->OpenDocumentFile(nullptr)->GetTitle(), "Calendr2");
    EXPECT_EQ(text->OpenDocumentFile(nullptr)->GetTitle(), "Untitled");
    EXPECT_EQ(text->OpenDocumentFile(nullptr)->GetTitle(), "Untitled");
    CDocument* one = sdi->OpenDocumentFile(nullptr);
    // The single-document template uses the same name without a number.
    EXPECT_EQ(one->GetTitle(), "Calendr");
    // The single template reuses its document.
    EXPECT_EQ(sdi->OpenDocumentFile(nullptr), one);
    EXPECT_EQ(sdi->GetDocumentCount(), 1);
    EXPECT_EQ(sdiPlain->OpenDocumentFile(nullptr)->GetTitle(), "Untitled");
    // Two from cal, two from text and one from each single template; the second open on sdi adds
    // nothing, as it reuses its document.
    EXPECT_EQ(app.GetOpenDocumentCount(), 6);
}

TEST_F(Template, ClosingADocumentTakesItOutOfItsTemplate) {
    CWinApp app("Test");
    auto* cal = new CMultiDocTemplate(1, RUNTIME_CLASS(CPlainDoc), nullptr, nullptr);
    app.AddDocTemplate(cal);
    CDocument* a = cal->OpenDocumentFile(nullptr);
    cal->OpenDocumentFile(nullptr);
    // After this call the pointer a is dead, so the checks go through the template only.
    a->OnCloseDocument(); // deletes it
    EXPECT_EQ(cal->GetDocumentCount(), 1);
    POSITION pos = cal->GetFirstDocPosition();
    // The document left keeps the title it was given; closing the first does not renumber it.
    EXPECT_EQ(cal->GetNextDoc(pos)->GetTitle(), "Calendr2");
}

} // namespace
