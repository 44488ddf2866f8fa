/*
 * Checks how a contact in the ladder grid is mapped to its slot in the element state image, and
 * how a state is read by code and number. The mapping tests write a code and its operand into the
 * grid and pass the index of the code cell; reading by number needs no grid. Slot 0 serves both as
 * the reading of I1 and as the answer for anything that maps to nothing, so several tests have to
 * tell these two apart. The grid is emptied before each test but the image is not, so a test sets
 * the slots it relies on.
 */
#include "runtime/element_state.h"

#include "model/program_model.h"
#include "runtime/run_state.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The layout of the image: each family's codes, its size and the first slot of its normal and of its
// inverted readings.
struct FamilyRow {
    const char* name;
    // The closed code is stored because its distance from the open one is not uniform: 26 for the
    // letter families, but 10 for the time switch (146 and 156).
    int16_t openCode, closedCode, count, normalFirst, invertedFirst;
};

// Within a family the inverted readings follow the normal ones directly, so invertedFirst is
// normalFirst + count: T has 16, and 72 + 16 = 88. The families do not fill the image without
// gaps; slots 168 to 175, for example, belong to none.
const std::vector<FamilyRow> kLayout = {
    {"I", 73, 99, 8, 0, 8},       {"J", 74, 100, 8, 16, 24},
    {"K", 75, 101, 8, 32, 40},    {"L", 76, 102, 8, 48, 56},
    {"Z", 90, 116, 4, 64, 68},    {"T", 84, 110, 16, 72, 88},
    {"C", 67, 93, 16, 104, 120},  {"time switch", 146, 156, 16, 136, 152},
    {"Q", 81, 107, 4, 176, 180},  {"U", 85, 111, 4, 184, 188},
    {"V", 86, 112, 4, 192, 196},  {"W", 87, 113, 4, 200, 204},
    {"X", 88, 114, 16, 208, 224}, {"H", 72, 98, 4, 240, 244},
    {"A", 65, 91, 12, 256, 268},  {"P", 80, 106, 16, 280, 296},
    {"M", 77, 103, 64, 312, 376},
};

class ElementState : public testing::Test {
  protected:
    void SetUp() override { model::program().LadderGrid.fill(model::kEmptyCell); }

    // Places a contact in position 2 of line 7 and maps it.
    static int16_t slotOf(int16_t code, int16_t operand) {
        // A position takes three cells, for code, operand and connection, so the second one starts
        // at cell 3 of its line.
        const int16_t index = 7 * model::kCellsPerLine + 3;
        model::program().LadderGrid[index] = code;
        model::program().LadderGrid[index + 1] = operand;
        return runtime::ElementStateIndex(index);
    }
};

TEST_F(ElementState, EveryFamilyMapsItsContactsToItsSlots) {
    for (const FamilyRow& f : kLayout) {
        SCOPED_TRACE(f.name);
        // Operands count from the base, so the last element is base + count - 1 and base + count
        // is already outside.
        const int16_t last = int16_t(f.count - 1);
        EXPECT_EQ(slotOf(f.openCode, model::kOperandBase), f.normalFirst);
        EXPECT_EQ(slotOf(f.openCode, model::kOperandBase + last), f.normalFirst + last);
        EXPECT_EQ(slotOf(f.closedCode, model::kOperandBase), f.invertedFirst);
        EXPECT_EQ(slotOf(f.closedCode, model::kOperandBase + last), f.invertedFirst + last);
        EXPECT_EQ(slotOf(f.openCode, model::kOldOperandBase + last), f.normalFirst + last) << "old numbering";
        EXPECT_EQ(slotOf(f.closedCode, model::kOldOperandBase), f.invertedFirst) << "old numbering";
        // Numbers outside the family read nothing, in either numbering.
        EXPECT_EQ(slotOf(f.openCode, model::kOperandBase + f.count), 0);
        EXPECT_EQ(slotOf(f.closedCode, model::kOldOperandBase + f.count), 0);
        EXPECT_EQ(slotOf(f.openCode, model::kOldOperandBase - 1), 0);
        // The extremes of the type would catch a difference from the base that wraps around and
        // lands inside the family.
        EXPECT_EQ(slotOf(f.closedCode, -32768), 0);
        EXPECT_EQ(slotOf(f.openCode, 32767), 0);
    }
}

TEST_F(ElementState, CellsThatHoldNoElement) {
    struct Row {
        const char* name;
        int16_t code, operand, slot;
    };
    // Slot 255 lies between the inverted H readings, which end at 247, and the A family, which
    // starts at 256, so no element shares it with the joining link.
    const std::vector<Row> rows = {
        {"a joining link always conducts", model::kJoiningLink, model::kJoiningLink, 255},
        {"a joining link ignores its operand", model::kJoiningLink, 9999, 255},
        {"an empty cell reads the slot of I1", model::kEmptyCell, model::kEmptyCell, 0},
        {"a coil function reads the slot of I1", model::kCoilStateChange, model::kOperandBase + 3, 0},
        {"an unknown code", 500, model::kOperandBase + 1, 0},
        {"a negative code", -73, model::kOperandBase + 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(slotOf(row.code, row.operand), row.slot);
    }
}

TEST_F(ElementState, AGridIndexOutsideTheGridGivesSlotZero) {
    model::program().LadderGrid[2997] = model::kTimerT;
    model::program().LadderGrid[2998] = model::kOperandBase + 4;
    // The last cell holds a valid contact code, but its operand would be at 3000, past the end.
    // The result must be 0 without reading there.
    model::program().LadderGrid[2999] = model::kTimerT;
    EXPECT_EQ(runtime::ElementStateIndex(2997), 76) << "the last contact position that has an operand cell";
    for (int16_t index : {int16_t(2999), int16_t(3000), int16_t(-1), int16_t(-32768), int16_t(32767)}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(runtime::ElementStateIndex(index), 0);
    }
}

TEST_F(ElementState, GetElementStateReadsTheSlotOfAnElementNumber) {
    auto& image = runtime::runState().ElementState;
    // Element numbers count from 0 here, so T6 is number 5 and its slot is 72 + 5 = 77.
    image[72 + 5] = 1; // T6 on
    image[88 + 5] = 0;
    image[376 + 63] = 1; // M64 inverted
    // Slots 255 and 0 are what the grid mapping gives for a wire and for nothing. With both on,
    // the zeros expected below prove that neither slot is read in those cases.
    image[255] = 1;
    image[0] = 1;
    EXPECT_EQ(runtime::GetElementState(model::kTimerT, 5), 1);
    EXPECT_EQ(runtime::GetElementState(model::kTimerT + model::kClosedOffset, 5), 0);
    EXPECT_EQ(runtime::GetElementState(model::kAuxRelayM + model::kClosedOffset, 63), 1);
    EXPECT_EQ(runtime::GetElementState(model::kJoiningLink, 0), 0) << "a wire shows as off";
    EXPECT_EQ(runtime::GetElementState(model::kEmptyCell, 0), 0);
    EXPECT_EQ(runtime::GetElementState(model::kAuxRelayM + model::kClosedOffset, 64), 0)
        << "a number past the family reads nothing";
    EXPECT_EQ(runtime::GetElementState(model::kInputI, -1), 0);
}

} // namespace
