// The counter's boxes and their bytes: the preset split for its decimal position, the normalisation of a
// box the user leaves, the pulse limit, and the sixteen bytes a store writes.
#include "blocks/counter_store.h"

#include <gtest/gtest.h>

namespace {

using blocks::PresetBoxes;
using Bytes = std::array<uint8_t, 16>;

TEST(CounterStore, ThePresetSplitsAtItsDecimalPositionAndTheDigitsStayWhenItMoves) {
    struct Row {
        PresetBoxes boxes;
        int n;
        PresetBoxes shown;
    };
    // At position n the whole part has 5 - n digits and the fraction n. The two texts are joined,
    // filled with zeros on the left to five digits and cut again: 0012 and 3 make 00123, which at
    // position 4 becomes 0 and 0123. The value changes with the point, but the digits do not.
    const Row rows[] = {
        {{"00123", ""}, 1, {"0012", "3"}}, {{"0012", "3"}, 4, {"0", "0123"}},
        {{"0", "0123"}, 0, {"00123", ""}}, {{"012", "34"}, 2, {"012", "34"}},
        {{"", ""}, 3, {"00", "000"}},      {{"99999", ""}, 0, {"99999", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.boxes.whole.toStdString() + "|" + row.boxes.fraction.toStdString());
        EXPECT_EQ(blocks::ArrangePreset(row.boxes, row.n), row.shown);
    }
    EXPECT_EQ(blocks::SplitPresetDigits("01234", 2), (PresetBoxes{"012", "34"}));
    EXPECT_EQ(blocks::SplitPresetDigits("01234", 0), (PresetBoxes{"01234", ""}));
}

TEST(CounterStore, LeavingABoxNormalisesIt) {
    struct Row {
        const char* name;
        QString (*normalise)(const QString&, int);
        const char* typed;
        int n;
        const char* shown;
    };
    // A scaling box has no decimal position. This wrapper takes the second argument and drops it,
    // so that the function fits the same pointer type as the two preset functions.
    const auto scaling = [](const QString& t, int) { return blocks::NormaliseScalingBox(t); };
    // The whole part is filled on the left to 5 - n digits and the fraction on the right to n, so
    // 05 at position 3 becomes 050. A fraction that is too long is cut, as 000 at position 2
    // shows. Scaling values are held between 1 and 65535, with an empty box counting as too small.
    const Row rows[] = {
        {"whole number gets leading zeros", blocks::NormaliseWholeBox, "7", 2, "007"},
        {"whole number in five digits", blocks::NormaliseWholeBox, "123", 0, "00123"},
        {"an empty whole number is zero", blocks::NormaliseWholeBox, "", 1, "0000"},
        {"fraction padded on the right", blocks::NormaliseFractionBox, "5", 2, "50"},
        {"fraction keeps its leading zero", blocks::NormaliseFractionBox, "05", 3, "050"},
        {"empty fraction is n zeros", blocks::NormaliseFractionBox, "", 2, "00"},
        {"zero fraction is n zeros", blocks::NormaliseFractionBox, "000", 2, "00"},
        {"pulses in five digits", scaling, "250", 0, "00250"},
        {"pulses above the limit", scaling, "70000", 0, "65535"},
        {"zero pulses become one", scaling, "0", 0, "00001"},
        {"empty units become one", scaling, "", 0, "00001"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.normalise(QString::fromLatin1(row.typed), row.n), QString::fromLatin1(row.shown));
    }
}

TEST(CounterStore, ThePulseLimitHoldsOnlyForOneUnitAtPositionZero) {
    struct Row {
        int n;
        const char* units;
        const char* pulses;
        bool passes;
    };
    // The units are compared as a number, so 1 and 00001 both bring the limit in. An empty units
    // box is not one unit and an empty pulses box is not above the limit, so both pass; a position
    // of -1 is not position zero and passes too.
    const Row rows[] = {
        {0, "00001", "42950", true}, {0, "00001", "42951", false}, {0, "1", "65535", false},
        {0, "00002", "65535", true}, {1, "00001", "65535", true},  {-1, "00001", "65535", true},
        {0, "", "65535", true},      {0, "00001", "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.n << " " << row.units << " " << row.pulses);
        EXPECT_EQ(blocks::PassesPulseLimit(row.n, row.units, row.pulses), row.passes);
    }
}

TEST(CounterStore, AnEntryBecomesItsSixteenBytes) {
    struct Row {
        const char* name;
        Bytes before;
        blocks::CounterEntry entry;
        Bytes after;
        bool retentiveChanged;
    };
    const Bytes cleared = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Flags that the entry does not cover come from the old byte: 0x0D keeps its bits 0, 2 and 3,
    // and position 4 (0x80), retentive (0x10) and locked (0x02) are added to make 0x9F. In the
    // last row the digits 00123 are stored unchanged at position 2, so they now read as 1.23.
    const Row rows[] = {
        {"preset 12.3 at position 1",
         cleared,
         {false, false, 1, {"0012", "3"}, "00001", "00001"},
         {0x20, 0, 0, 1, 2, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
         false},
        {"locked and retentive, the used bit and bits 2 and 3 kept",
         {0x0D, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
         {true, true, 4, {"0", "0500"}, "250", "3"},
         {0x9F, 0, 0, 5, 0, 0, 0, 0, 2, 5, 0, 0, 0, 0, 0, 3},
         true},
        {"retentive cleared again",
         {0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
         {false, false, 0, {"99999", ""}, "65535", "65535"},
         {0x00, 9, 9, 9, 9, 9, 6, 5, 5, 3, 5, 6, 5, 5, 3, 5},
         true},
        {"scaling above 65535 and zero are kept within 1 to 65535",
         cleared,
         {false, false, 0, {"7", ""}, "0", "99999"},
         {0x00, 0, 0, 0, 0, 7, 0, 0, 0, 0, 1, 6, 5, 5, 3, 5},
         false},
        {"a whole number above 99999 is 99999",
         cleared,
         {false, false, 0, {"123456", ""}, "1", "1"},
         {0x00, 9, 9, 9, 9, 9, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
         false},
        {"an unarranged fraction keeps the digits when the point moves",
         cleared,
         {false, false, 2, {"00123", ""}, "1", "1"},
         {0x40, 0, 0, 1, 2, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes fields = row.before;
        // The return value reports a change of the retentive bit in either direction, not whether
        // the bit is set: the third row clears it and still expects true.
        EXPECT_EQ(blocks::StoreCounterEntry(row.entry, fields), row.retentiveChanged);
        EXPECT_EQ(fields, row.after);
    }
}

TEST(CounterStore, StoredBytesReadBackSafely) {
    // 0xE0 has 7 in its top three bits, past the highest position of 4. The 14 among the digits
    // can't be shown as one character, so it becomes 0 and the text keeps its five digits.
    const Bytes damaged = {0xE0, 1, 2, 14, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(blocks::DecimalPositionOf(damaged[0]), 0) << "a position past 4 shows as 0";
    EXPECT_EQ(blocks::DecimalPositionOf(0x80), 4);
    // The second argument is the index of the first digit, here byte 1, where the preset starts
    // after the flags.
    EXPECT_EQ(blocks::DigitsText(damaged, 1), "12045") << "a byte past 9 shows as 0";
}

} // namespace
