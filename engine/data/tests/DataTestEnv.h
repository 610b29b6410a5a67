#pragma once
// The data tests' world: velres on the resource chain, the settings in the test's own store, an application
// object and a current calendar document, all made afresh for every test.

#include "data/VLCalDoc.h"
#include "testing/PlatformTestEnv.h"
#include "ui/CWinApp.h"

#include <memory>

class DataTestEnv : public PlatformTestEnv {
protected:
    void SetUp() override;
    void TearDown() override;

    CWinApp& App() { return *m_app; }
    VLCalDoc& Doc() { return *m_doc; }
    // A document as the document template makes one.
    static std::unique_ptr<VLCalDoc> NewDoc();

private:
    HMODULE m_velres = nullptr;
    std::unique_ptr<CWinApp> m_app;
    std::unique_ptr<VLCalDoc> m_doc;
};
