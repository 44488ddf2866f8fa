// The set-point rules without the window: the texts of stored digits, the limits the normalisation keeps,
// and the bytes a store writes.
#include "blocks/timer_store.h"

#include <gtest/gtest.h>

namespace {

using blocks::SetPointBoxes;

TEST(TimerStore, NormalisationKeepsEachUnitWithinItsLimits) {
    struct Row {
        uint8_t unit;
        const char* first;
        const char* second;
        const char* wantFirst;
        const char* wantSecond;
    };
    const Row rows[] = {
        {blocks::kSec, "", "", "000.1", ""}, // empty is raised to the smallest value
        {blocks::kSec, "0", "", "000.1", ""},
        {blocks::kSec, "12.5", "", "012.5", ""},
        {blocks::kSec, "7", "", "007.0", ""},
        {blocks::kSec, "999.99", "", "999.9", ""}, // never above the limit, also by rounding
        {blocks::kSec, "0.06", "", "000.1", ""},
        {blocks::kSec, "3.25", "", "003.3", ""}, // tenths rounded half up
        {blocks::kMmSs, "00", "00", "00", "01"}, // 00:00 becomes 00:01
        {blocks::kMmSs, "", "", "00", "01"},
        {blocks::kMmSs, "5", "7", "05", "07"},
        {blocks::kMmSs, "99", "75", "99", "59"},
        {blocks::kMmSs, "0", "30", "00", "30"},
        {blocks::kHhMm, "0", "0", "00", "01"},
        {blocks::kHhMm, "12", "59", "12", "59"},
    };
    for (const Row& row : rows) {
        // The unit is cast to int because a uint8_t would stream as a character.
        SCOPED_TRACE(testing::Message() << int(row.unit) << " '" << row.first << "' '" << row.second << "'");
        const auto normal = blocks::NormaliseSetPoint(row.unit, {row.first, row.second}, QChar('.'));
        // Ends the test on an empty result, which the next two lines would otherwise dereference.
        ASSERT_TRUE(normal.has_value());
        EXPECT_EQ(normal->first, row.wantFirst);
        EXPECT_EQ(normal->second, row.wantSecond);
    }
}

// The separator serves both ways: with a comma, "12,5" is read and written back as "012,5", while
// "12.5" gives an empty result rather than a corrected value.
TEST(TimerStore, NormalisationReadsTheLocaleSeparatorAndGivesUpOnOtherText) {
    EXPECT_EQ(blocks::NormaliseSetPoint(blocks::kSec, {"12,5", ""}, QChar(','))->first, "012,5");
    EXPECT_FALSE(blocks::NormaliseSetPoint(blocks::kSec, {"12.5", ""}, QChar(',')).has_value());
    EXPECT_FALSE(blocks::NormaliseSetPoint(blocks::kMmSs, {"1", "x"}, QChar('.')).has_value());
}

// For seconds the last of the four digits is the tenth, so 0 1 2 5 shows as 012.5. For the other
// units they split into two pairs, so 0 1 3 0 shows as 01 and 30.
TEST(TimerStore, StoredDigitsShowInTheirUnit) {
    EXPECT_EQ(blocks::SetPointTexts(blocks::kSec, {0, 1, 2, 5}, QChar('.')), (SetPointBoxes{"012.5", ""}));
    EXPECT_EQ(blocks::SetPointTexts(blocks::kSec, {0, 1, 2, 5}, QChar(',')), (SetPointBoxes{"012,5", ""}));
    EXPECT_EQ(blocks::SetPointTexts(blocks::kMmSs, {0, 1, 3, 0}, QChar('.')), (SetPointBoxes{"01", "30"}));
    EXPECT_EQ(blocks::SetPointTexts(blocks::kHhMm, {9, 9, 5, 9}, QChar('.')), (SetPointBoxes{"99", "59"}));
}

// The 11 bytes hold flags at 0, the units at 1 (first set point in the low nibble, second in the
// high), the mode at 2, and four digits per set point at 3 to 6 and 7 to 10. The locked bit is
// 0x02, so locking turns 0x81 into 0x83.
TEST(TimerStore, StoreWritesTheUnitByteDigitsModeAndOnlyTheLockedBit) {
    struct Row {
        const char* name;
        blocks::TimerEntry entry;
        std::array<uint8_t, 11> before;
        std::array<uint8_t, 11> after;
        bool unitChanged;
        bool presetChanged;
    };
    using E = blocks::TimerEntry;
    // In the last row "1" has one digit where two are needed, so the digits of both set points
    // stay as they were, while unit byte 0x01 and mode 4 are stored. Hence unitChanged is true and
    // presetChanged false.
    const Row rows[] = {
        {"one set point keeps the SP2 nibble 0 but writes its digits",
         E{false, 0, blocks::kSec, blocks::kMmSs, {"012.5", ""}, {"01", "30"}},
         {},
         {0, 0x00, 0, 0, 1, 2, 5, 0, 1, 3, 0},
         false,
         true},
        {"two set points put the SP2 unit in the high nibble",
         E{false, 5, blocks::kSec, blocks::kMmSs, {"002.5", ""}, {"01", "30"}},
         {},
         {0, 0x10, 5, 0, 0, 2, 5, 0, 1, 3, 0},
         true,
         true},
        {"locking keeps the used bit and the kind's other bits",
         E{true, 0, blocks::kSec, blocks::kSec, {"000.1", ""}, {"000.0", ""}},
         {0x81, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
         {0x83, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
         false,
         false},
        {"unlocking clears the locked bit alone",
         E{false, 13, blocks::kHhMm, blocks::kSec, {"12", "00"}, {"000.0", ""}},
         {0x03, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
         {0x01, 0x02, 13, 1, 2, 0, 0, 0, 0, 0, 0},
         true,
         true},
        {"a box too short stops the set points; the mode is still written",
         E{false, 4, blocks::kMmSs, blocks::kSec, {"1", "05"}, {"000.1", ""}},
         {0, 0, 0, 9, 9, 9, 9, 0, 0, 0, 0},
         {0, 0x01, 4, 9, 9, 9, 9, 0, 0, 0, 0},
         true,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::array<uint8_t, 11> fields = row.before;
        const blocks::StoreOutcome outcome = blocks::StoreTimerEntry(row.entry, fields);
        EXPECT_EQ(fields, row.after);
        EXPECT_EQ(outcome.unitChanged, row.unitChanged);
        EXPECT_EQ(outcome.presetChanged, row.presetChanged);
    }
}

} // namespace
