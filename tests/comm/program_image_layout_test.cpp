// Where each block lands in the program image and in which byte order: small programs, one block set
// each, against the bytes the controller expects, for both swap flags.
#include "comm/image_conversion.h"
#include "comm/program_image.h"
#include "support/program_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace comm;
using model::ProgramData;
using Bytes = std::vector<int>;

// Bytes are widened to int so that they compare with plain literals and print as numbers on
// failure. The range is not checked; offset + count must stay inside the image.
Bytes bytesAt(const DeviceImage& image, int offset, int count) {
    return Bytes(image.begin() + offset, image.begin() + offset + count);
}

// Works on the program passed in, not on the shared one, so the cases cannot affect each other.
DeviceImage imageOf(const ProgramData& p, bool swap) {
    DeviceImage image{};
    buildProgramImage(p, image, swap);
    return image;
}

// Stores one decimal digit per byte, most significant first, as the program keeps its numbers. The
// caller must leave room for all of them.
void setDigits(uint8_t* fields, std::initializer_list<int> digits) {
    for (int d : digits)
        *fields++ = uint8_t(d);
}

// A case changes a cleared program through set and names the bytes expected from offset on. Both
// byte lists must have the same length, because the length of swapped decides how many bytes are
// compared.
struct LayoutCase {
    const char* name;
    std::function<void(ProgramData&)> set;
    int offset;
    Bytes swapped;   // most significant byte first
    Bytes unswapped; // least significant byte first
};

// The list is built once, on the first call, so the returned reference stays valid. Each offset is
// the block's start plus index times entry size: timers take 7 bytes from 3000 on, so T2 is at
// 3007.
const std::vector<LayoutCase>& layoutCases() {
    static const std::vector<LayoutCase> cases = {
        {"timer T2 in mode 5 stores preset 2 first and exchanges the unit nibbles",
         [](ProgramData& p) {
             auto& t = p.TimerParams[1];
             t[0] = 0x03;
             t[1] = 0x01; // preset 1 MM:SS, preset 2 seconds
             // Mode 5 reverses the presets: 125 is stored before 30, and the unit byte 0x01 turns
             // into 0x10 to match.
             t[2] = 5;
             setDigits(&t[3], {0, 0, 3, 0}); // 00:30
             setDigits(&t[7], {0, 1, 2, 5}); // 012.5 s
         },
         3007,
         {0x03, 0x10, 5, 0x00, 125, 0x00, 30},
         {0x03, 0x10, 5, 125, 0x00, 30, 0x00}},
        {"timer T1 in HH:MM keeps only its first preset and drops undefined flag bits",
         [](ProgramData& p) {
             // Only the lowest bit of 0xF1 reaches the image. The four nines are there to show
             // that this mode writes 0 for the second preset, whatever the program holds.
             auto& t = p.TimerParams[0];
             t[0] = 0xF1;
             t[1] = 0x02;
             t[2] = 0;
             setDigits(&t[3], {1, 2, 3, 0}); // 12:30
             setDigits(&t[7], {9, 9, 9, 9});
         },
         3000,
         {0x01, 0x02, 0, 0x0C, 0x1E, 0, 0},
         {0x01, 0x02, 0, 0x1E, 0x0C, 0, 0}},
        {"counter C16: retentive and decimal point move, preset 32-bit, pulses and units 16-bit",
         [](ProgramData& p) {
             auto& c = p.CounterParams[15];
             // 0x71 in the program becomes 0x35 in the image, so the flag byte cannot simply be
             // copied. C16 lies at 3112 + 15 * 9 = 3247.
             c[0] = 0x01 | 0x10 | (3 << 5);
             setDigits(&c[1], {9, 9, 9, 9, 9});
             setDigits(&c[6], {0, 0, 3, 0, 0});
             // 65535 is the largest value the 16-bit field can hold.
             setDigits(&c[11], {6, 5, 5, 3, 5});
         },
         3247,
         {0x35, 0x00, 0x01, 0x86, 0x9F, 0x01, 0x2C, 0xFF, 0xFF},
         {0x35, 0x9F, 0x86, 0x01, 0x00, 0x2C, 0x01, 0xFF, 0xFF}},
        {"time switch 1 switching on at 12:30 and off at 23:59",
         [](ProgramData& p) {
             auto& s = p.TimeSwitchParams[0];
             // Bit 0x80 of the first byte is dropped. Each time is one word with the hour in its
             // high byte, so the swap flag exchanges hour and minute.
             s = {0x83, 3, 0x7F, 12, 30, 23, 59};
         },
         3256,
         {0x03, 3, 0x7F, 0x0C, 0x1E, 0x17, 0x3B},
         {0x03, 3, 0x7F, 0x1E, 0x0C, 0x3B, 0x17}},
        {"analog block A12 comparing V3 with VREF against -300",
         [](ProgramData& p) {
             auto& a = p.AnalogParams[11];
             // The reference is held as a magnitude and a sign: 1 * 256 + 44 = 300, and 45, the
             // character '-', makes it -300, stored as the 16-bit value 0xFED4. The 2 shifted into
             // a[3] is counted from 0 and comes out as 3.
             a = {0x01 | (2 << 5), 1, 44, (2 << 1) | 0x80, 4, 45};
         },
         3434,
         {0x29, 3, 1, 4, 0xFE, 0xD4},
         {0x29, 3, 1, 4, 0xD4, 0xFE}},
        {"analog block A1 comparing V8 with V2",
         [](ProgramData& p) { p.AnalogParams[0] = {0x03, 0x7F, 0xFF, (7 << 1) | (1 << 4), 2, 0}; },
         3368,
         {0x03, 8, 2, 2, 0x7F, 0xFF},
         {0x03, 8, 2, 2, 0xFF, 0x7F}},
        {"compare block P1 with its operator, counters C3 and C6 and a 32-bit reference",
         [](ProgramData& p) {
             auto& c = p.CompareParams[0];
             // 0x3D is stored as 0x39, so bit 0x04 does not travel.
             c[0] = 0x01 | 0x04 | 0x08 | 0x30;
             setDigits(&c[1], {1, 2, 3, 4, 5});
             // Both counter numbers share one byte, counted from 0: the low half 2 gives C3 and
             // the high half 5 gives C6, which the image keeps in separate bytes counted from 1.
             c[6] = 0x52;
         },
         3440,
         {0x39, 3, 6, 0x00, 0x00, 0x30, 0x39},
         {0x39, 3, 6, 0x39, 0x30, 0x00, 0x00}},
        {"hour meter H4 in whole hours",
         [](ProgramData& p) {
             auto& h = p.HourMeterParams[3];
             // Bit 0x40 is not passed on, so 0x49 becomes 0x09. The digits 00100 are stored as a
             // 32-bit 100.
             h[0] = 0x01 | 0x08 | 0x40;
             setDigits(&h[1], {0, 0, 1, 0, 0});
         },
         3567,
         {0x09, 0, 0, 0, 100},
         {0x09, 100, 0, 0, 0}},
        {"text X2: blanks become 128, an embedded counter's number is 0-based",
         [](ProgramData& p) {
             // 96 marks an embedded value, followed by its kind and its number, so the 5 becomes
             // 4. The marker's bytes must be told apart from ordinary text, which is copied except
             // for the blank.
             auto& t = p.TextMessageData[1];
             t[0] = 'A';
             t[1] = 96;
             t[2] = 2;
             t[3] = 5;
             t[4] = '7';
             t[5] = 32;
         },
         3608,
         {'A', 96, 2, 4, '7', 128},
         {'A', 96, 2, 4, '7', 128}},
        {"text X16: a marker without room for its number is kept as it is",
         [](ProgramData& p) {
             // A message has 36 bytes, so the number of a marker at index 34 would fall at index
             // 36, outside it. The 1 at index 35 must not be lowered to 0.
             auto& t = p.TextMessageData[15];
             t[33] = 96;
             t[34] = 96;
             t[35] = 1;
         },
         3572 + 15 * 36 + 33,
         {96, 96, 1},
         {96, 96, 1}},
        {"analog scaling V8 with a negative minimum",
         [](ProgramData& p) {
             auto& v = p.AnalogScalingParams[7];
             // v[7] is the sign, 45 for '-', and the digits 00500 after it give -500, or 0xFE0C.
             // The maximum 10000 is 0x2710.
             v = {1, 0, 1, 0, 0, 0, 0, 45, 0, 0, 5, 0, 0};
         },
         4183,
         {1, 0x27, 0x10, 0xFE, 0x0C},
         {1, 0x10, 0x27, 0x0C, 0xFE}},
        {"ladder line 3: contacts, a connection, an empty cell and a reset coil on a counter",
         [](ProgramData& p) {
             int16_t* line = &p.LadderGrid[2 * 12];
             // Each cell shrinks to one byte. Element numbers start at 210 for 1, so 211 becomes
             // 2. The last three cells are the coil, and its function 82 turns into 2 because the
             // element is 67; on an output it would be 3.
             const int16_t cells[12] = {73, 210, 132, 110, 211, 128, 128, 128, 128, 82, 67, 211};
             std::copy(std::begin(cells), std::end(cells), line);
         },
         24,
         {0, 1, 132, 11, 2, 128, 128, 128, 128, 2, 12, 2},
         {0, 1, 132, 11, 2, 128, 128, 128, 128, 2, 12, 2}},
        {"ladder line 250: a joining link and an empty coil",
         [](ProgramData& p) {
             // The last line ends at byte 2999, directly before the timers. Element number 273
             // becomes 273 - 209 = 64.
             int16_t* line = &p.LadderGrid[249 * 12];
             const int16_t cells[12] = {133, 133, 128, 77, 273, 128, 146, 215, 128, 128, 128, 128};
             std::copy(std::begin(cells), std::end(cells), line);
         },
         2988,
         {133, 133, 128, 20, 64, 128, 14, 6, 128, 128, 128, 128},
         {133, 133, 128, 20, 64, 128, 14, 6, 128, 128, 128, 128}},
    };
    return cases;
}

TEST(ProgramImageLayout, EachBlockLandsAtItsOffsetInBothByteOrders) {
    for (const LayoutCase& c : layoutCases()) {
        ProgramData p = testsupport::clearedProgram();
        c.set(p);
        const int count = int(c.swapped.size());
        EXPECT_EQ(bytesAt(imageOf(p, true), c.offset, count), c.swapped) << c.name;
        EXPECT_EQ(bytesAt(imageOf(p, false), c.offset, count), c.unswapped) << c.name;
    }
}

// The case before this one checks only the bytes of the entry. Here the rest of the image is
// compared with that of a cleared program, so a field written too wide or at a second place shows
// up.
TEST(ProgramImageLayout, ASetBlockChangesNoByteOutsideItsEntry) {
    const DeviceImage cleared = imageOf(testsupport::clearedProgram(), true);
    for (const LayoutCase& c : layoutCases()) {
        ProgramData p = testsupport::clearedProgram();
        c.set(p);
        const DeviceImage image = imageOf(p, true);
        for (int i = 0; i < kImageSize; ++i)
            if (i < c.offset || i >= c.offset + int(c.swapped.size())) {
                EXPECT_EQ(image[i], cleared[i]) << c.name << ": byte " << i;
            }
    }
}

TEST(ProgramImageLayout, AClearedProgramGivesEmptyRungsUnusedBlocksAndZeroReservedBytes) {
    ProgramData p = testsupport::clearedProgram();
    p.TimerParams[4] = {0, 0x00, 2, 0, 1, 0, 0, 0, 0, 0, 0}; // unused, its preset still travels
    const DeviceImage image = imageOf(p, true);
    EXPECT_EQ(bytesAt(image, 0, 12), Bytes(12, 128));
    EXPECT_EQ(bytesAt(image, 2988, 12), Bytes(12, 128));
    // T5 is at 3000 + 4 * 7 = 3028. Its first byte is 0, yet mode 2 and the preset digits 0100 are
    // still stored.
    EXPECT_EQ(bytesAt(image, 3028, 7), (Bytes{0, 0, 2, 0x00, 100, 0, 0}));
    // The cleared counter's pulses and display units are 1, the cleared scaling maximum 1000.
    EXPECT_EQ(bytesAt(image, 3112, 9), (Bytes{0, 0, 0, 0, 0, 0, 1, 0, 1}));
    EXPECT_EQ(bytesAt(image, 4148, 5), (Bytes{0, 0x03, 0xE8, 0, 0}));
    // Only a stored 32 turns into 128; a zero byte stays zero, so an empty message differs from
    // one filled with blanks.
    EXPECT_EQ(bytesAt(image, 3572, 36), Bytes(36, 0)) << "a cleared message holds no blanks";
    // These two bytes follow the last scaling entry, V8, which ends at 4187.
    EXPECT_EQ(bytesAt(image, 4188, 2), (Bytes{0, 0}));
}

} // namespace
