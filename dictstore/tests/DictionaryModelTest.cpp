#include "DictModel.h"

// Entering, inserting, removing, deleting and user values against a plain model, strings up to 10,000
// bytes, on a pool of four buffers (every block goes through the backing file).
TEST(DictionaryModel, AgreesWithAPlainModel) {
    Dict d = Dict::Win(4, 20000);
    ASSERT_NE(d.get(), nullptr);
    DictModel model(777);
    for (int step = 0; step < 6000; ++step) {
        model.Step(d);
        ASSERT_FALSE(HasFatalFailure()) << "step " << step;
        if (step % 1500 == 1499) {
            model.Check(d);
            ASSERT_FALSE(HasFatalFailure()) << "step " << step;
        }
    }
    model.Check(d);
    EXPECT_GT(model.Live().size(), 100u);
    EXPECT_GT(model.Dead(), 100u);
    EXPECT_EQ(SDvalidate(d), 0);
    EXPECT_EQ(d->damaged, 0);
    EXPECT_LE(d.control()->bufferCount, 4);
    EXPECT_GT(d.control()->blocksRead, 1000u);
}
