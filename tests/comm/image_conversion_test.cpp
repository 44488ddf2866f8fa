// Reading an image back into the program: numbers split into digits, codes mapped back, and the faults a
// controller's image may carry, which must never leave the program half replaced.
#include "comm/image_conversion.h"
#include "comm/program_image.h"
#include "model/block_fields.h"
#include "model/program_model.h"
#include "support/program_compare.h"
#include "support/program_fixtures.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using namespace comm;
using model::program;
using model::ProgramData;
using Fields = std::vector<int>;

// Copies count fields from first onward and widens them to int, so that they compare with plain
// number lists and print as numbers rather than characters.
template <size_t N> Fields fieldsOf(const std::array<uint8_t, N>& record, int first, int count) {
    return Fields(record.begin() + first, record.begin() + first + count);
}

// Starts each test with a cleared program and an image of zeros, which converts without a fault,
// so a test sets only the bytes it is about.
class ImageConversion : public testing::Test {
  protected:
    void SetUp() override { program() = testsupport::clearedProgram(); }
    DeviceImage image{};
};

TEST_F(ImageConversion, NumbersAreSplitIntoTheirDigits) {
    // An entry's first byte holds its flags, so the number starts at offset 1. Of 123456 it is the
    // leading 1 that has no field, which leaves 2, 3, 4, 5, 6.
    putLong(image, Region::Counters.entryOffset(0) + 1, 123456, true); // a sixth digit is dropped
    image[Region::Timers.entryOffset(2) + 1] = 0x02;                   // HH:MM
    // The hours are in the high byte and the minutes in the low one, each in binary: 0x17 is 23
    // and 0x3B is 59, which gives the fields 2, 3, 5, 9.
    putWord(image, Region::Timers.entryOffset(2) + 3, 0x173B, true);
    // Timer 3 keeps the unit byte 0 of the empty image, so the word is one plain number and not
    // two halves.
    putWord(image, Region::Timers.entryOffset(3) + 3, 9999, true); // seconds: tenths as four digits
    putLong(image, Region::HourMeters.entryOffset(1) + 1, 100, true);
    ImageToProgram(image, true);
    EXPECT_EQ(fieldsOf(program().CounterParams[0], 1, 5), (Fields{2, 3, 4, 5, 6}));
    EXPECT_EQ(fieldsOf(program().TimerParams[2], 3, 4), (Fields{2, 3, 5, 9}));
    EXPECT_EQ(fieldsOf(program().TimerParams[3], 3, 4), (Fields{9, 9, 9, 9}));
    EXPECT_EQ(fieldsOf(program().HourMeterParams[1], 1, 5), (Fields{0, 0, 1, 0, 0}));
}

TEST_F(ImageConversion, SignedValuesGetTheirSignField) {
    // An analog block's reference is a word at offset 4; a scaling entry has its maximum at offset
    // 1 and its minimum at offset 3.
    const int analog = Region::AnalogBlocks.entryOffset(4), scaling = Region::AnalogScaling.entryOffset(2);
    putWord(image, analog + 4, uint16_t(-1), true);
    putWord(image, Region::AnalogBlocks.entryOffset(5) + 4, 0x8000, true);
    putWord(image, scaling + 1, 32767, true);
    putWord(image, scaling + 3, uint16_t(-12345), true);
    ImageToProgram(image, true);
    // An analog reference comes back as a magnitude in two bytes, high byte first, so -1 is 0 and
    // 1 with the sign in field 5. The scaling values below come back as a sign and five decimal
    // digits instead.
    EXPECT_EQ(fieldsOf(program().AnalogParams[4], 1, 2), (Fields{0, 1}));
    EXPECT_EQ(program().AnalogParams[4][5], 45);
    EXPECT_EQ(fieldsOf(program().AnalogParams[5], 1, 2), (Fields{128, 0})) << "-32768 has magnitude 32768";
    EXPECT_EQ(fieldsOf(program().AnalogScalingParams[2], 1, 6), (Fields{0, 3, 2, 7, 6, 7}));
    EXPECT_EQ(fieldsOf(program().AnalogScalingParams[2], 7, 6), (Fields{45, 1, 2, 3, 4, 5}));
}

// The image counts counters from 1 and the program from 0. Counters 4 and 9 therefore become 3 and
// 8, packed as 0x83 with the second in the high nibble.
TEST_F(ImageConversion, CompareOperandsAreRebuiltFromTheCounterNumbers) {
    struct Case {
        uint8_t flags, first, second;
        int field6;
    };
    const std::vector<Case> cases = {
        {0x08, 4, 9, 3},                          // absolute value: only the first counter counts
        {0x08, 0, 9, 0},                          // a missing counter number gives 0
        {0x00, 4, 9, 0x83},                       // two counters: the second in the high nibble
        {0x00, 0, 0, 0},    {0x00, 1, 255, 0x77}, // a sum past 255 leaves the field as it was
    };
    for (const Case& c : cases) {
        // Set again for every case, because the last one expects the old value to survive: second
        // counter 255 would need 254 * 16, far more than a byte holds.
        program().CompareParams[0][6] = 0x77;
        image[Region::CompareBlocks.entryOffset(0)] = c.flags;
        image[Region::CompareBlocks.entryOffset(0) + 1] = c.first;
        image[Region::CompareBlocks.entryOffset(0) + 2] = c.second;
        ImageToProgram(image, true);
        EXPECT_EQ(program().CompareParams[0][6], c.field6)
            << int(c.flags) << " " << int(c.first) << " " << int(c.second);
    }
}

TEST_F(ImageConversion, AnalogOperandsCarryNoBitsOfThePreviousProgram) {
    // The cleared program marks the second operand VREF (0x80); an unused block of the controller that
    // compares V1 with V3 must not come back with both.
    const int e = Region::AnalogBlocks.entryOffset(0);
    image[e] = 0x00;
    image[e + 1] = 1;
    image[e + 2] = 3;
    ImageToProgram(image, true);
    // V1 is 0 in bits 1 to 3 and V3 is 2 in bits 4 to 6, which makes 0x20; the 0x80 of the cleared
    // program must be gone.
    EXPECT_EQ(program().AnalogParams[0][3], 0x20);
    // The operand bytes still say 1 and 3 from the first conversion, so an expected 0x80 alone
    // shows that the 3 is ignored.
    image[e] = 0x08; // VREF: the second operand byte is not looked at
    ImageToProgram(image, true);
    EXPECT_EQ(program().AnalogParams[0][3], 0x80);
}

TEST_F(ImageConversion, LadderBytesComeBackAsGridCells) {
    // Elements and coil functions go through code tables (1 becomes 99, 2 becomes 82), operands
    // gain 209 (12 becomes 221), and links such as 130 pass unchanged. The second half of the rung
    // holds 128 and 133, which stay as they are in element and operand cells too.
    const uint8_t rung[12] = {1, 0, 130, 16, 12, 128, 133, 133, 128, 2, 12, 16};
    std::copy(std::begin(rung), std::end(rung), image.begin() + 12 * 7);
    ImageToProgram(image, true);
    const std::vector<int16_t> cells(program().LadderGrid.begin() + 84, program().LadderGrid.begin() + 96);
    EXPECT_EQ(cells, (std::vector<int16_t>{99, 209, 130, 65, 221, 128, 133, 133, 128, 82, 67, 225}));
}

TEST_F(ImageConversion, TimerPresetsTradePlacesBackInTwoPresetModes) {
    // Mode 5 is one of those that carry two presets.
    const int e = Region::Timers.entryOffset(0);
    image[e + 1] = 0x10; // as the writer exchanged them: the preset at byte 3 in seconds
    image[e + 2] = 5;
    putWord(image, e + 3, 125, false);
    putWord(image, e + 5, 30, false);
    ImageToProgram(image, false);
    EXPECT_EQ(program().TimerParams[0][1], 0x01);
    // The 30 from byte 5 becomes the first preset and the 125 from byte 3 the second. Their units
    // change places with them, so the image's 0x10 comes back as 0x01.
    EXPECT_EQ(fieldsOf(program().TimerParams[0], 3, 8), (Fields{0, 0, 3, 0, 0, 1, 2, 5}));
}

TEST_F(ImageConversion, CounterPulsesAndUnitsAreReadInEitherByteOrder) {
    for (bool swap : {true, false}) {
        // Cleared again so that the second byte order cannot pass on digits left by the first.
        program() = testsupport::clearedProgram();
        const int e = Region::Counters.entryOffset(3);
        // 300 is 0x012C and read the wrong way round would be 11265, so it tells the two orders
        // apart; 65535 reads the same in both and tests the upper limit.
        putWord(image, e + 5, 300, swap);
        putWord(image, e + 7, 65535, swap);
        ImageToProgram(image, swap);
        EXPECT_EQ(fieldsOf(program().CounterParams[3], 6, 10), (Fields{0, 0, 3, 0, 0, 6, 5, 5, 3, 5}))
            << swap;
    }
}

TEST_F(ImageConversion, TextCellsComeBackWithBlanksAndOneBasedNumbers) {
    const int e = Region::TextMessages.entryOffset(2);
    // A plain 'T', a blank stored as 128, then two fields of marker, kind and number. The number
    // of kind 1 comes back one higher, 0 as 1, while that of kind 7 stays 3.
    const uint8_t cells[8] = {'T', 128, 96, 1, 0, 96, 7, 3};
    std::copy(std::begin(cells), std::end(cells), image.begin() + e);
    image[e + 34] = 96; // a marker at the end of the message has no number byte: a plain character
    image[e + 35] = 4;
    ImageToProgram(image, true);
    EXPECT_EQ(fieldsOf(program().TextMessageData[2], 0, 8), (Fields{'T', 32, 96, 1, 1, 96, 7, 3}));
    EXPECT_EQ(fieldsOf(program().TextMessageData[2], 34, 2), (Fields{96, 4}));
}

TEST_F(ImageConversion, AFaultyImageLeavesTheWholeProgramAsItWas) {
    // The comparison at the end needs its own copy, since program() is the object the conversion
    // writes to.
    ProgramData before = testsupport::fullProgram();
    program() = before;
    // Puts 7 in every byte, so that a conversion that wrote fields while still reading would
    // change values far from the fault.
    image.fill(7);
    // The fault sits in the last of the sixteen messages, leaving plenty of entries that could
    // have been stored before it is found.
    const int lastMessage = Region::TextMessages.entryOffset(15);
    image[lastMessage + 10] = 96;
    image[lastMessage + 11] = 2;
    image[lastMessage + 12] = 255; // block 256: no such counter
    EXPECT_THROW(ImageToProgram(image, true), model::RunTimeError);
    testsupport::expectSameProgram(program(), before);
}

TEST_F(ImageConversion, FieldsTheImageDoesNotCarryKeepTheirValues) {
    // A reference to the global program, so the checks after the conversion see its result without
    // fetching it again.
    auto& p = program();
    // The image's timer mode is 0, which carries one preset, so this digit has no source in the
    // image and must remain.
    p.TimerParams[6][7] = 4; // a second preset outside the two-preset modes
    p.TextMessageFlags[3] = 1;
    p.LineComments[0] = QStringLiteral("kept");
    p.ControllerModel = 2;
    putLong(image, Region::Counters.entryOffset(1) + 1, -5, true); // a negative number has no digits
    // Marks the old digits: if -5 were written as a number or as zeros, this 8 would be lost.
    p.CounterParams[1][5] = 8;
    ImageToProgram(image, true);
    EXPECT_EQ(p.TimerParams[6][7], 4);
    EXPECT_EQ(p.TextMessageFlags[3], 1);
    EXPECT_EQ(p.LineComments[0], QStringLiteral("kept"));
    EXPECT_EQ(p.ControllerModel, 2);
    EXPECT_EQ(fieldsOf(p.CounterParams[1], 1, 5), (Fields{0, 0, 0, 0, 8}));
}

// Each case spoils a cleared program in a digit or two, and the rest of the number in the message
// comes from the cleared values. Pulses stand at 1 there, so a leading 7 makes 70001, and a
// maximum of 1000 with a leading 4 becomes 41000.
TEST(ImageValueCheck, RefusesValuesTheImageCannotHoldWithAPlainMessage) {
    struct Case {
        const char* name;
        std::function<void(ProgramData&)> set;
        QString message;
    };
    const std::vector<Case> cases = {
        {"pulses", [](ProgramData& p) { p.CounterParams[2][6] = 7; },
         "The number of pulses of counter C3 is 70001, but the controller takes only 0 to 65535."},
        {"display units", [](ProgramData& p) { p.CounterParams[15][11] = 6, p.CounterParams[15][12] = 6; },
         "The display units value of counter C16 is 66001, but the controller takes only 0 to 65535."},
        {"positive reference", [](ProgramData& p) { p.AnalogParams[0][1] = 128; },
         "The reference of analog block A1 is 32768, but the controller takes only -32768 to 32767."},
        {"negative reference",
         [](ProgramData& p) {
             // 128 * 256 + 1 is 32769; with the sign 45 that is one below the lowest value a word
             // can hold, while the unsigned case before it is one above the highest.
             p.AnalogParams[11][1] = 128, p.AnalogParams[11][2] = 1, p.AnalogParams[11][5] = 45;
         },
         "The reference of analog block A12 is -32769, but the controller takes only -32768 to 32767."},
        {"scaling maximum", [](ProgramData& p) { p.AnalogScalingParams[1][2] = 4; },
         "The maximum of analog input V2 is 41000, but the controller takes only -32768 to 32767."},
        {"scaling minimum",
         [](ProgramData& p) { p.AnalogScalingParams[7][7] = 45, p.AnalogScalingParams[7][8] = 9; },
         "The minimum of analog input V8 is -90000, but the controller takes only -32768 to 32767."},
    };
    for (const Case& c : cases) {
        // Without a fresh program the value spoiled by the previous case would still be there and
        // could be reported instead.
        program() = testsupport::clearedProgram();
        c.set(program());
        // Made anew for each case, so the count of one message below belongs to this case alone.
        testsupport::ScriptedBoxes boxes;
        // The answer is set before the check runs, because the check shows its message while it is
        // running.
        boxes.answer(platform::vbOK);
        EXPECT_FALSE(CheckImageValues()) << c.name;
        ASSERT_EQ(boxes.shown().size(), 1u) << c.name;
        EXPECT_EQ(boxes.shown()[0].prompt, c.message + "\nCorrect the value and transfer the program again.");
        EXPECT_EQ(boxes.shown()[0].icon(), platform::vbExclamation);
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Quorvel Software"));
    }
}

// The counterpart of the refusals: 65535, 32767 and -32768 are all accepted, and the lowest one
// also reaches the image with the right bits.
TEST(ImageValueCheck, AcceptsTheLimitsThemselves) {
    program() = testsupport::clearedProgram();
    auto& p = program();
    // Takes the digits from the text one at a time and fills pulse fields 6 to 10 with 6, 5, 5, 3,
    // 5.
    for (int k = 0; k < 5; ++k)
        p.CounterParams[0][6 + k] = uint8_t("65535"[k] - '0');
    // Magnitude 128 * 256 with the sign is -32768; the next block's 127 * 256 + 255 is 32767.
    p.AnalogParams[0] = {0, 128, 0, 0, 0, 45};
    p.AnalogParams[1] = {0, 127, 255, 0, 0, 0};
    // The maximum is -32768 and the minimum 32767: each is checked against the word's range only,
    // not against the other.
    p.AnalogScalingParams[0] = {0, 45, 3, 2, 7, 6, 8, 0, 3, 2, 7, 6, 7};
    EXPECT_TRUE(CheckImageValues());
    DeviceImage image{};
    buildProgramImage(p, image, true);
    // -32768 has the bit pattern 0x8000 in two's complement, so the sign must be applied to the
    // magnitude before the word is stored.
    EXPECT_EQ(wordAt(image, Region::AnalogBlocks.entryOffset(0) + 4, true), 0x8000);
}

// The edges of every table the image check knows: the last code of a table passes, the one after it is
// named, and an image of zeros (a controller's cleared memory) holds nothing the program cannot.
TEST_F(ImageConversion, TheImageCheckNamesOnlyValuesPastTheirTables) {
    // One row of the table: spoil changes an image of zeros, and refused says whether the check
    // must then name a fault.
    struct Case {
        const char* name;
        std::function<void(DeviceImage&)> spoil;
        bool refused;
    };
    const int timer = Region::Timers.entryOffset(0);
    const int meter = Region::HourMeters.entryOffset(3);
    const int text = Region::TextMessages.entryOffset(0);
    // Builds a step that writes marker, kind and number to cells 33 to 35, the last place where a
    // whole field fits. Numbers count from 0 in the image, so 15 means T16 and 16 means T17.
    const auto textField = [=](model::EmbeddedFieldKind kind, uint8_t number) {
        return [=](DeviceImage& i) {
            i[text + 33] = model::TextCell::FieldMarker;
            i[text + 34] = uint8_t(kind);
            i[text + 35] = number;
        };
    };
    const auto field = [=](uint8_t number) { return textField(model::EmbeddedFieldKind::Timer, number); };
    // Clock, analog, compare, counter and scaling rows use the last entry of their region, so the
    // check has to reach that far.
    const int clockEntry = Region::TimeSwitches.entryOffset(15);
    // A time is one word with the hour in the high byte and the minute in the low one: 23 * 256 +
    // 59 is 23:59, and a bare 60 is minute 60 of hour 0.
    const auto clock = [=](int offset, uint16_t time) {
        return [=](DeviceImage& i) { putWord(i, clockEntry + offset, time, false); };
    };
    const int analog = Region::AnalogBlocks.entryOffset(11);
    const int compare = Region::CompareBlocks.entryOffset(15);
    const int counter = Region::Counters.entryOffset(15);
    const int scaling = Region::AnalogScaling.entryOffset(7);
    // Sets two bytes and, if usedBlock is given, marks that block as used. Rows about a single
    // byte pass the same offset and value twice. The default of -1 leaves the block free, and for
    // a free block operands or operators past the tables are not refused.
    const auto byteAt = [](int first, uint8_t a, int second, uint8_t b, int usedBlock = -1) {
        // Captures by value, since the returned step runs long after the parameters of this call
        // are gone.
        return [=](DeviceImage& i) {
            i[first] = a;
            i[second] = b;
            // Comes after the two writes and uses OR: an earlier mark would be lost when a row
            // writes the flag byte itself.
            if (usedBlock >= 0)
                i[usedBlock] |= model::kBlockUsedBit;
        };
    };
    // Most limits come as a pair, the last value accepted and the first one refused, so a table
    // that is one entry too long or too short fails a row.
    const std::vector<Case> cases = {
        {"zeros", [](DeviceImage&) {}, false},
        {"the hour meter's closed contact", [](DeviceImage& i) { i[10] = ImageCode::HourMeter + 1; }, false},
        {"the code after it", [](DeviceImage& i) { i[10] = ImageCode::HourMeter + 2; }, true},
        {"an empty element cell", [](DeviceImage& i) { i[6] = uint8_t(model::kEmptyCell); }, false},
        {"a joining link", [](DeviceImage& i) { i[6] = uint8_t(model::kJoiningLink); }, false},
        {"the last retentive coil function", [](DeviceImage& i) { i[9] = ImageCoil::Retentive + 2; }, false},
        {"the coil function after it", [](DeviceImage& i) { i[9] = ImageCoil::Retentive + 3; }, true},
        {"the last timer mode", [=](DeviceImage& i) { i[timer + 2] = 13; }, false},
        {"the mode after it", [=](DeviceImage& i) { i[timer + 2] = 14; }, true},
        {"HH:MM of 99:99",
         [=](DeviceImage& i) {
             i[timer + 1] = 2;
             // 0x63 is 99 in both halves. Minutes above 59 pass here, unlike in a time switch,
             // because a preset needs only two digits for each half.
             putWord(i, timer + 3, 0x6363, false);
         },
         false},
        {"HH:MM of 100 hours",
         [=](DeviceImage& i) {
             i[timer + 1] = 2;
             // 0x64 is 100, which two digits cannot show.
             putWord(i, timer + 3, 0x6400, false);
         },
         true},
        {"9999 tenths", [=](DeviceImage& i) { putWord(i, timer + 3, 9999, false); }, false},
        {"10000 tenths", [=](DeviceImage& i) { putWord(i, timer + 3, 10000, false); }, true},
        {"a set point of 99999", [=](DeviceImage& i) { putLong(i, meter + 1, 99999, false); }, false},
        {"a set point of 100000", [=](DeviceImage& i) { putLong(i, meter + 1, 100000, false); }, true},
        {"a negative set point", [=](DeviceImage& i) { putLong(i, meter + 1, -1, false); }, true},
        {"a text field of T16", field(15), false},
        {"a text field of T17", field(16), true},
        {"a text field of block 256", field(255), true},
        {"an analog input field of V8", textField(model::EmbeddedFieldKind::AnalogInput, 7), false},
        {"an analog input field of V9", textField(model::EmbeddedFieldKind::AnalogInput, 8), true},
        {"an hour meter field of H4", textField(model::EmbeddedFieldKind::HourMeter, 3), false},
        {"an hour meter field of H5", textField(model::EmbeddedFieldKind::HourMeter, 4), true},
        {"a switch-on time of 23:59", clock(3, 23 * 256 + 59), false},
        {"a switch-on hour of 24", clock(3, 24 * 256), true},
        {"a switch-off minute of 60", clock(5, 60), true},
        {"a weekday mask of all seven days", [=](DeviceImage& i) { i[clockEntry + 1] = 127; }, false},
        {"an off-day of 128", [=](DeviceImage& i) { i[clockEntry + 2] = 128; }, true},
        {"an analog block on V8 and V8", byteAt(analog + 1, 8, analog + 2, 8, analog), false},
        {"an analog block on V9", byteAt(analog + 1, 9, analog + 2, 1, analog), true},
        {"an analog block against V9", byteAt(analog + 1, 1, analog + 2, 9, analog), true},
        {"the analog operator <>", byteAt(analog + 3, 5, analog + 3, 5, analog), false},
        {"an analog operator of 6", byteAt(analog + 3, 6, analog + 3, 6, analog), true},
        {"an analog decimal point of 4", byteAt(analog, 0x40, analog, 0x40, analog), false},
        {"an analog decimal point of 5", byteAt(analog, 0x50, analog, 0x50, analog), true},
        {"a compare block on C16 and C16", byteAt(compare + 1, 16, compare + 2, 16, compare), false},
        {"a compare block against C17", byteAt(compare + 1, 1, compare + 2, 17, compare), true},
        {"a counter decimal point of 5", byteAt(counter, 0x50, counter, 0x50, counter), true},
        {"an hour meter in whole hours", byteAt(meter, 0x08, meter, 0x08, meter), false},
        {"an hour meter unit of 3", byteAt(meter, 0x0C, meter, 0x0C, meter), true},
        {"a compare block in use but never set", byteAt(compare, 0x80, compare, 0x80, compare), false},
        {"a compare operator past the six, which runs as never holding",
         byteAt(compare, 0xF0, compare, 0xF0, compare), false},
        {"a free compare block with any operator", byteAt(compare, 0xF0, compare, 0xF0), false},
        {"a free analog block against V12", byteAt(analog + 2, 12, analog + 2, 12), false},
        {"a scaling decimal point of 4", byteAt(scaling, 4, scaling, 4), false},
        {"a scaling decimal point of 5", byteAt(scaling, 5, scaling, 5), true},
        {"a marker without room for its number",
         [=](DeviceImage& i) {
             // The marker is in cell 34 and the kind in the last cell, so no cell remains for a
             // number and the three are not checked as a field.
             i[text + 34] = model::TextCell::FieldMarker;
             i[text + 35] = uint8_t(model::EmbeddedFieldKind::Timer);
         },
         false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row spoils its own image of zeros, so no fault carries over to the next.
        DeviceImage spoiled{};
        row.spoil(spoiled);
        // The rows write their words with false for the byte order, and the check has to be told
        // the same; an empty text means no fault.
        const QString fault = FindImageFault(spoiled, false);
        EXPECT_EQ(!fault.isEmpty(), row.refused) << fault.toStdString();
    }
}

} // namespace
