#include "DataTestEnv.h"

#include "data/InterimEngineState.h"

namespace {

// The picture table outlives the application object for now: empty it between tests.
void ForgetPictures() {
    CEmbeddedObjList& pictures = VLEngineState().pictures;
    while (!pictures.IsEmpty())
        delete pictures.RemoveHead();
    pictures.ResetEmbedLinks();
}

} // namespace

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
