#include "DataTestEnv.h"

#include "data/InterimEngineState.h"

CEmbeddedObjList& DataTestEnv::Pictures() {
    return VLEngineState().pictures;
}

// The table outlives the application object for now: it is emptied between tests.
void DataTestEnv::ForgetPictures() {
    CEmbeddedObjList& pictures = Pictures();
    while (!pictures.IsEmpty())
        delete pictures.RemoveHead();
    pictures.ResetEmbedLinks();
}

void DataTestEnv::SetUp() {
    VelmainAppTestEnv::SetUp();
    if (HasFatalFailure()) return;
    ForgetPictures();
    m_doc = NewDoc();
    App().m_pCurrentCalDoc = m_doc.get();
}

void DataTestEnv::TearDown() {
    m_doc.reset();
    ForgetPictures();
    VelmainAppTestEnv::TearDown();
}

std::unique_ptr<VLCalDoc> DataTestEnv::NewDoc() {
    return std::unique_ptr<VLCalDoc>(static_cast<VLCalDoc*>(RUNTIME_CLASS(VLCalDoc)->CreateObject()));
}
