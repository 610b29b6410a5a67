/*
 * Checks that the data classes can be found by name and created through their runtime class, as an
 * archive load needs. One test takes a table of names, descriptors and schemas through FromName
 * and CreateObject. The other creates two styles the same way and looks at the values their fields
 * start with.
 */
#include "data/CGraphicLoc.h"
#include "data/CGraphicStyle.h"
#include "data/CTextItem.h"
#include "data/CTextLoc.h"
#include "data/CTextStyle.h"
#include "data/VLBannerData.h"
#include "data/VLEvent.h"
#include "data/VLStyleOvride.h"

#include <gtest/gtest.h>

#include <memory>

// Registered when the library loads, by name, with the archive schema of the stored records.
TEST(DataRunTimeClasses, RegisteredByName) {
    struct Case {
        const char* name;
        const CRuntimeClass* cls;
        // 0xFFFF stands for a class that can be created by name but not serialized; the loop
        // expects IsSerializable to be false for exactly these rows.
        UINT schema;
    };
    const Case cases[] = {
        {"CTextStyle", RUNTIME_CLASS(CTextStyle), 3},
        {"CTextItem", RUNTIME_CLASS(CTextItem), 3},
        {"CGraphicStyle", RUNTIME_CLASS(CGraphicStyle), 3},
        {"CBorder", RUNTIME_CLASS(CBorder), 3},
        {"CTextLoc", RUNTIME_CLASS(CTextLoc), 0xFFFF},
        {"CGraphicLoc", RUNTIME_CLASS(CGraphicLoc), 0xFFFF},
        {"VLEvent", RUNTIME_CLASS(VLEvent), 3},
        {"VLBannerData", RUNTIME_CLASS(VLBannerData), 3},
        {"VLStyleOvride", RUNTIME_CLASS(VLStyleOvride), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CRuntimeClass* rc = CRuntimeClass::FromName(c.name);
        // Must stop the test on a failed lookup, because the next lines dereference rc.
        ASSERT_EQ(rc, c.cls);
        EXPECT_EQ(rc->m_wSchema, c.schema);
        EXPECT_EQ(rc->m_pBaseClass, RUNTIME_CLASS(CObject));
        // CreateObject hands over a heap object, so the pointer takes ownership at once.
        std::unique_ptr<CObject> ob(rc->CreateObject());
        ASSERT_NE(ob, nullptr);
        EXPECT_EQ(ob->GetRuntimeClass(), c.cls);
        EXPECT_EQ(ob->IsSerializable(), c.schema != 0xFFFF);
    }
}

TEST(DataRunTimeClasses, CreatedObjectsStartAsDefaultConstructed) {
    std::unique_ptr<CObject> style(RUNTIME_CLASS(CTextStyle)->CreateObject());
    auto* s = static_cast<CTextStyle*>(style.get());
    EXPECT_EQ(s->GetAlignment(), 1);
    EXPECT_TRUE(s->GetDisplay());
    EXPECT_EQ(s->GetBorder()->GetWidth(), 0);

    std::unique_ptr<CObject> gs(RUNTIME_CLASS(CGraphicStyle)->CreateObject());
    EXPECT_EQ(static_cast<CGraphicStyle*>(gs.get())->GetFormat(), 4);
}
