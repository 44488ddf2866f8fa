// The model codes as the model dialog offers them: supply and display of each, and no kind for a code
// outside the sixteen.
#include "model/controller_models.h"

#include <gtest/gtest.h>

namespace {

struct ModelKind {
    int16_t code;
    bool ac;
    bool dc;
    bool ledOnly;
};

TEST(ControllerModels, EachCodeHasOneSupplyAndItsDisplay) {
    const ModelKind kinds[] = {
        {0, true, false, false}, {1, false, true, false},   {2, true, false, true},
        {3, false, true, true},  {4, true, false, false},   {5, true, false, true},
        {6, false, true, false}, {7, false, true, true},    {8, true, false, false},
        {9, false, true, false}, {10, true, false, false},  {11, false, true, false},
        {12, true, false, true}, {13, false, true, true},   {14, true, false, true},
        {15, false, true, true}, {-1, false, false, false}, {16, false, false, false},
    };
    for (const ModelKind& k : kinds) {
        SCOPED_TRACE(k.code);
        EXPECT_EQ(model::isAcModel(k.code), k.ac);
        EXPECT_EQ(model::isDcModel(k.code), k.dc);
        EXPECT_EQ(model::isLedOnlyModel(k.code), k.ledOnly);
    }
}

} // namespace
