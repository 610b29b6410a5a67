#pragma once
// The data tests' world: the engine's application started in the test's own settings store, with a
// current calendar document and an empty embedded-picture table, all made afresh for every test.

#include "VelmainAppTestEnv.h"
#include "data/VLCalDoc.h"

#include <memory>

class DataTestEnv : public VelmainAppTestEnv {
protected:
    void SetUp() override;
    void TearDown() override;

    VLCalDoc& Doc() { return *m_doc; }
    // A document as the document template makes one; not current.
    static std::unique_ptr<VLCalDoc> NewDoc();

    std::unique_ptr<VLCalDoc> m_doc;
};
