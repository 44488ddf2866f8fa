// Program to image to program over generated programs. A program as the editor and the dialogs make it
// comes back unchanged, field for field; any convertible program, however odd its fields, gives the same
// image again after a trip through the program, so a second transfer never changes what the controller
// holds. Both byte orders.
#include "comm/image_conversion.h"
#include "comm/program_image.h"
#include "model/block_fields.h"
#include "model/program_model.h"
#include "support/program_compare.h"
#include "support/program_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using namespace comm;
using model::program;
using model::ProgramData;

// Draws every random value from one generator seeded in the constructor, so the same seed gives
// the same program again within a run. Each draw moves the sequence on: a draw added or moved
// changes all later values of that seed.
class Generator {
  public:
    explicit Generator(unsigned seed) : random_(seed) {}

    // Both ends are included; low must not lie above high.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    // The list must not be empty, since the index is drawn from 0 to size - 1.
    template <typename T> T oneOf(const std::vector<T>& values) {
        return values[between(0, int(values.size()) - 1)];
    }

    // Writes a number with its highest digit first, filling from the right: 1234 over five fields
    // gives 0, 1, 2, 3, 4. Digits beyond count are dropped, and value must not be negative,
    // because the remainders would then be negative too.
    void digits(uint8_t* fields, int count, int value) {
        for (int k = count - 1; k >= 0; --k, value /= 10)
            fields[k] = uint8_t(value % 10);
    }
    // The sign stands apart from the magnitude: 45 (the character '-') or 0, then five digits. So
    // -32768 becomes 45 and 3, 2, 7, 6, 8.
    void signedDigits(uint8_t& sign, uint8_t* fields, int value) {
        sign = value < 0 ? 45 : 0;
        digits(fields, 5, std::abs(value));
    }
    // A drawn 0 turns into 1, so callers need a range that contains 1.
    int nonZeroSigned(int low, int high) {
        const int value = between(low, high);
        return value == 0 ? 1 : value;
    }

  private:
    std::mt19937 random_;
};

// Ties a coil's element code to the function codes that may be drawn with it; the two land in
// cells 10 and 9 of a line.
struct CoilFamily {
    int16_t element;
    std::vector<int16_t> functions;
};

const std::vector<CoilFamily> kCoils = {
    {81, {148, 149, 83, 82}}, {85, {148, 149, 83, 82}}, {86, {148, 149, 83, 82}},
    {87, {148, 149, 83, 82}}, {88, {148, 149, 83, 82}}, {77, {148, 149, 83, 82, 150, 151, 152}},
    {84, {84, 82, 83}},       {67, {67, 68, 82}},       {72, {69, 82, 65}},
};

const std::vector<int16_t> kContacts = {73,  99,  74, 100, 75,  101, 76, 102, 90,  116, 84,
                                        110, 67,  93, 146, 156, 65,  91, 80,  106, 77,  103,
                                        81,  107, 85, 111, 86,  112, 87, 113, 72,  98};

// Fills each line as twelve cells: three groups of element, operand and link, then the coil as
// function, element and operand.
void generateLadder(Generator& g, ProgramData& p) {
    for (int line = 0; line < model::kLadderLines; ++line) {
        int16_t* cells = &p.LadderGrid[line * 12];
        for (int k = 0; k < 3; ++k) {
            // Of ten equally likely kinds, 0 puts the empty code 128 in both cells, 1 puts 133 in
            // both, and the other eight give a contact with its operand.
            const int kind = g.between(0, 9);
            if (kind < 2) {
                cells[3 * k] = cells[3 * k + 1] = kind == 0 ? 128 : 133;
            } else {
                cells[3 * k] = g.oneOf(kContacts);
                cells[3 * k + 1] = int16_t(210 + g.between(0, 63));
            }
            cells[3 * k + 2] = int16_t(128 + g.between(0, 15));
        }
        // About a fifth of the lines end without a coil, with all three of its cells empty.
        if (g.chance(20)) {
            cells[9] = cells[10] = cells[11] = 128;
        } else {
            const CoilFamily& coil = g.oneOf(kCoils);
            // Function and element must come from the same family; drawn separately they could
            // form a pair the table does not list.
            cells[9] = g.oneOf(coil.functions);
            cells[10] = coil.element;
            cells[11] = int16_t(210 + g.between(0, 63));
        }
    }
}

void generateTimers(Generator& g, ProgramData& p) {
    for (auto& t : p.TimerParams) {
        const int unit1 = g.between(0, 2), unit2 = g.between(0, 2);
        t[0] = uint8_t(g.between(0, 3));
        // Two units share one byte, the first in the low nibble and the second in the high one:
        // units 1 and 2 give 0x21. Fields 3 to 6 and 7 to 10 then hold two presets of four digits.
        t[1] = uint8_t(unit1 | (unit2 << 4));
        t[2] = uint8_t(g.between(0, 13));
        for (int k = 3; k < 11; ++k)
            t[k] = uint8_t(g.between(0, 9));
    }
}

void generateBlocks(Generator& g, ProgramData& p) {
    for (auto& c : p.CounterParams) {
        // Packs a value of 0 to 3, a flag at 0x10 and a value of 0 to 4 in the top three bits: 3,
        // set and 4 give 0x93.
        c[0] = uint8_t(g.between(0, 3) | (g.chance(50) ? 0x10 : 0) | (g.between(0, 4) << 5));
        g.digits(&c[1], 5, g.between(0, 99999));
        // Five digits could spell up to 99999, but the image has only a word for pulses and units,
        // hence the limit of 65535.
        g.digits(&c[6], 5, g.between(1, 65535));
        g.digits(&c[11], 5, g.between(1, 65535));
    }
    for (auto& s : p.TimeSwitchParams) {
        s[0] = uint8_t(g.between(0, 3));
        for (int k = 1; k < 7; ++k)
            s[k] = uint8_t(g.between(0, 255));
    }
    for (auto& a : p.AnalogParams) {
        const bool vref = g.chance(30);
        const int reference = g.nonZeroSigned(-32768, 32767);
        a[0] = uint8_t(g.between(0, 3) | (g.between(0, 4) << 5));
        // The first operand sits in bits 1 to 3 and the second in bits 4 to 6, both counted from
        // 0. VREF sets 0x80 in place of a second operand.
        a[3] = uint8_t((g.between(0, 7) << 1) | (vref ? 0x80 : g.between(0, 7) << 4));
        a[4] = uint8_t(g.between(0, 5));
        a[5] = reference < 0 ? 45 : 0;
        // The magnitude is split into two bytes rather than digits: -32768 gives 128 and 0 here,
        // with 45 in field 5.
        a[1] = uint8_t(std::abs(reference) / 256);
        a[2] = uint8_t(std::abs(reference) % 256);
    }
    for (auto& c : p.CompareParams) {
        const bool absolute = g.chance(40);
        c[0] = uint8_t(g.between(0, 3) | (absolute ? 0x08 : 0) | (g.between(0, 15) << 4));
        g.digits(&c[1], 5, g.between(0, 99999));
        // Against an absolute value only the low nibble may be set, because the second counter in
        // the high nibble would not come back from the image.
        c[6] = uint8_t(absolute ? g.between(0, 15) : g.between(0, 255));
    }
    for (auto& h : p.HourMeterParams) {
        // Bits 2 and 3 hold the unit, and only 0 to 2 exist.
        h[0] = uint8_t(g.between(0, 3) | (g.between(0, 2) << 2));
        g.digits(&h[1], 5, g.between(0, 99999));
    }
    for (auto& v : p.AnalogScalingParams) {
        v[0] = uint8_t(g.between(0, 4));
        // Maximum and minimum are drawn independently, so the maximum may well be the smaller.
        g.signedDigits(v[1], &v[2], g.nonZeroSigned(-32768, 32767));
        g.signedDigits(v[7], &v[8], g.nonZeroSigned(-32768, 32767));
    }
}

void generateTexts(Generator& g, ProgramData& p) {
    for (auto& message : p.TextMessageData) {
        for (int c = 0; c < model::kTextMessageCells; ++c)
            message[c] = uint8_t(g.chance(30) ? 32 : g.between(33, 126));
        // A filler character equal to the marker would make the cells after it read as a field, so
        // these go before the real markers are placed.
        for (uint8_t& cell : message)
            if (cell == 96)
                cell = 'x';
        // A step of at least 3 keeps one field's marker, kind and number from being overwritten by
        // the next, and the bound leaves room for all three.
        for (int c = 0; c + 2 < model::kTextMessageCells; c += g.between(3, 12)) {
            message[c] = 96;
            message[c + 1] = g.oneOf(std::vector<uint8_t>{1, 2, 4, 8, 7});
            message[c + 2] = uint8_t(g.between(1, 16));
        }
        // A marker in cell 35 has no cells left for a kind and a number, so it must travel as a
        // plain character.
        if (g.chance(30))
            message[35] = 96;
    }
}

// The four steps share one generator, so their order is part of what a seed means.
ProgramData editorProgram(unsigned seed) {
    Generator g(seed);
    ProgramData p = testsupport::clearedProgram();
    generateLadder(g, p);
    generateTimers(g, p);
    generateBlocks(g, p);
    generateTexts(g, p);
    return p;
}

// Every field a byte or a number the image can hold, without regard to what a dialog would allow.
ProgramData oddProgram(unsigned seed) {
    Generator g(seed);
    ProgramData p = editorProgram(seed);
    // An element number of 0 has no image byte of its own: the image's 0 means the grid's 209.
    for (int i = 0; i < model::kLadderCells; ++i) {
        const int c = i % model::kCellsPerLine;
        // The operands of the three contacts and of the coil. Their upper limit of 464 is 209 +
        // 255, the largest byte the image can hold.
        const bool operand = c == 1 || c == 4 || c == 7 || c == 11;
        p.LadderGrid[i] = int16_t(operand ? g.between(1, 464) : g.between(0, 400));
    }
    // Roughly two fifths of the field bytes become arbitrary. The steps below bring back into
    // range those that the image could not carry or would return differently.
    testsupport::forEachFieldTable(p, [&g](auto& table) {
        for (auto& record : table)
            for (int k = 0; k < int(record.size()); ++k)
                if (g.chance(40))
                    record[k] = uint8_t(g.between(0, 255));
    });
    for (auto& t : p.TimerParams)
        for (int k = 3; k < 11; ++k)
            t[k] = uint8_t(t[k] % 10);
    for (auto& c : p.CounterParams) {
        g.digits(&c[1], 5, g.between(0, 99999));
        g.digits(&c[6], 5, g.between(0, 65535));
        g.digits(&c[11], 5, g.between(0, 65535));
    }
    // Against an absolute value the second counter is not read back, so the dialog keeps it 0.
    for (auto& c : p.CompareParams) {
        g.digits(&c[1], 5, g.between(0, 99999));
        if (c[0] & model::CompareField::ReferenceCountBit)
            c[6] &= 0x0F;
    }
    for (auto& h : p.HourMeterParams) {
        g.digits(&h[1], 5, g.between(0, 99999));
        if ((h[0] & 0x0C) == 0x0C)
            h[0] &= 0xF7; // there are three units; both unit bits read back as the first of them
    }
    for (auto& a : p.AnalogParams) {
        // With a high byte of at most 127 the magnitude stays within 127 * 256 + 255 = 32767,
        // whichever sign is drawn.
        a[1] = uint8_t(g.between(0, 127));
        a[5] = uint8_t(g.chance(50) ? 45 : g.between(0, 255));
    }
    // The image's blank: a block number of 128 would come back as a blank.
    for (auto& message : p.TextMessageData)
        std::replace(message.begin(), message.end(), uint8_t(128), uint8_t(129));
    for (auto& v : p.AnalogScalingParams) {
        g.digits(&v[2], 5, g.between(0, 32767));
        g.digits(&v[8], 5, g.between(0, 32767));
    }
    return p;
}

// What the target held before; the trip must overwrite every field the image carries.
ProgramData junkTarget() {
    ProgramData p;
    // Neither generator draws a negative cell, so a cell the conversion forgets to write shows up
    // as -7.
    p.LadderGrid.fill(-7);
    testsupport::fillEveryField(p, 0xEE);
    return p;
}

DeviceImage imageOf(const ProgramData& p, bool swap) {
    DeviceImage image{};
    buildProgramImage(p, image, swap);
    return image;
}

ProgramData throughImage(const ProgramData& p, bool swap) {
    // The junk must be in place before the conversion; on return the global program holds the
    // result, not what the caller had there.
    program() = junkTarget();
    ImageToProgram(imageOf(p, swap), swap);
    return program();
}

TEST(ImageRoundTrip, AnEditedProgramComesBackFieldForField) {
    for (bool swap : {true, false})
        for (unsigned seed = 1; seed <= 60; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " swap " << swap);
            ProgramData expected = editorProgram(seed);
            const ProgramData back = throughImage(expected, swap);
            // Modes 3 to 7 carry both presets. In the others fields 7 to 10 must still hold the
            // target's 0xEE, so the expectation is changed to match.
            for (auto& t : expected.TimerParams)
                if (t[2] < 3 || t[2] > 7)
                    std::fill(t.begin() + 7, t.end(), 0xEE); // one preset travels; the second stays as it was
            testsupport::expectSameContent(back, expected);
            if (HasFailure())
                return;
        }
}

TEST(ImageRoundTrip, AnyConvertibleProgramGivesTheSameImageAgain) {
    for (bool swap : {true, false})
        for (unsigned seed = 100; seed < 160; ++seed) {
            const DeviceImage first = imageOf(oddProgram(seed), swap);
            // The same seed rebuilds the same odd program. Images are compared instead of programs
            // because a field the image does not carry may differ after the trip.
            const DeviceImage second = imageOf(throughImage(oddProgram(seed), swap), swap);
            for (int i = 0; i < kImageSize; ++i)
                ASSERT_EQ(first[i], second[i]) << "seed " << seed << " swap " << swap << " byte " << i;
        }
}

TEST(ImageRoundTrip, TheOtherByteOrderSwapsEveryMultiByteField) {
    const ProgramData p = editorProgram(7);
    // Starting from the same program leaves the byte order as the only source of differences.
    program() = p;
    DeviceImage image = imageOf(p, false);
    ImageToProgram(image, true);
    EXPECT_NE(program().CounterParams, p.CounterParams);
    EXPECT_EQ(program().TextMessageData, p.TextMessageData) << "single bytes do not care";
    EXPECT_EQ(testsupport::gridDifferences(program().LadderGrid, p.LadderGrid), "");
}

} // namespace
