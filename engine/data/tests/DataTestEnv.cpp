#include "DataTestEnv.h"

#include "modules/Modules.h"
#include "velbase/VLRegistry.h"

#include <cstdlib>

void DataTestEnv::SetUp() {
    PlatformTestEnv::SetUp();
    VLSetProgramFolder(std::getenv("VL_BIN_DIR"));
    m_velres = LoadLibrary("VELRES.DLL");
    ASSERT_NE(m_velres, nullptr);
    VLRegistry::Init();
    m_app = std::make_unique<CWinApp>();
    m_doc = NewDoc();
}

void DataTestEnv::TearDown() {
    m_doc.reset();
    m_app.reset();
    if (m_velres) FreeLibrary(m_velres);
    m_velres = nullptr;
    VLSetProgramFolder(nullptr);
    PlatformTestEnv::TearDown();
}

std::unique_ptr<VLCalDoc> DataTestEnv::NewDoc() {
    return std::unique_ptr<VLCalDoc>(static_cast<VLCalDoc*>(RUNTIME_CLASS(VLCalDoc)->CreateObject()));
}
