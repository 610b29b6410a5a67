#include "DataTestEnv.h"

#include "data/DataTestHooks.h"

namespace {

void ForgetAnswers() {
    VLSetNoGraphicDlgAnswer(nullptr);
    VLSetEngineMsgBoxAnswer(nullptr);
}

} // namespace

// velcore's picture table: the application's, or its own while none runs.
CEmbeddedObjList& AppEmbeddedPictures();

CEmbeddedObjList& DataTestEnv::Pictures() { return AppEmbeddedPictures(); }

void DataTestEnv::ForgetPictures() {
    CEmbeddedObjList& pictures = Pictures();
    while (!pictures.IsEmpty())
        delete pictures.RemoveHead();
    pictures.ResetEmbedLinks();
}

void DataTestEnv::SetUp() {
    VelmainAppTestEnv::SetUp();
    if (HasFatalFailure()) return;
    ForgetAnswers();
    m_doc = NewDoc();
    App().m_pCurrentCalDoc = m_doc.get();
}

void DataTestEnv::TearDown() {
    m_doc.reset();
    // The application goes with the test's answers still set: its destructor writes the category file.
    VelmainAppTestEnv::TearDown();
    ForgetAnswers();
}

std::unique_ptr<VLCalDoc> DataTestEnv::NewDoc() {
    return std::unique_ptr<VLCalDoc>(static_cast<VLCalDoc*>(RUNTIME_CLASS(VLCalDoc)->CreateObject()));
}
