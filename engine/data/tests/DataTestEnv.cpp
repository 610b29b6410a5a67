/*
 * Builds and takes down the world of one data test. SetUp empties the engine-wide state before it
 * makes a new document current, because that state outlasts a single test. TearDown drops the
 * document first, then the state, and stops the application last.
 */
#include "DataTestEnv.h"

#include "data/InterimEngineState.h"

namespace {

// The categories outlive the application object for now: empty them between tests.
void ForgetInterimState() {
    CStyleArray none;
    VLEngineState().categories = none;
    VLEngineState().categories.SetNormalStyle(nullptr);
    VLEngineState().pDefaultCategory = nullptr;
    VLEngineState().noGraphicDlg = nullptr;
    VLEngineState().msgBox = nullptr;
}

} // namespace

void DataTestEnv::SetUp() {
    VelmainAppTestEnv::SetUp();
    if (HasFatalFailure()) return;
    ForgetInterimState();
    m_doc = NewDoc();
    App().m_pCurrentCalDoc = m_doc.get();
}

void DataTestEnv::TearDown() {
    m_doc.reset();
    ForgetInterimState();
    VelmainAppTestEnv::TearDown();
}

std::unique_ptr<VLCalDoc> DataTestEnv::NewDoc() {
    return std::unique_ptr<VLCalDoc>(static_cast<VLCalDoc*>(RUNTIME_CLASS(VLCalDoc)->CreateObject()));
}
