/*
 * Translates the program model into the controller's byte image and back, one block family at a
 * time. Each family has a writer and a reader that find an entry through its Region, and they must
 * agree on byte offsets, bit positions and numbering. Writers turn decimal digits into words and
 * throw ImageValueError for a value the image cannot carry; CheckImageValues runs them all as a
 * trial. Readers work on a copy of the program that ImageToProgram puts in place at the end.
 * FindImageFault searches a raw image for values the program cannot hold, using the same layout,
 * so a layout change touches writer, reader and fault check together.
 */
#include "comm/image_conversion.h"

#include "model/block_fields.h"
#include "model/block_ranges.h"
#include "platform/forms.h"

#include <utility>

namespace comm {
namespace {

using model::ProgramData;

constexpr uint8_t kMinusSign = 45;
constexpr uint8_t kImageBlank = 128;
constexpr int kLowest16 = -32768, kHighest16 = 32767, kHighestUnsigned16 = 65535;

// Modes 3 to 7 have a second preset. For these the image holds the presets and their unit nibbles
// in the opposite order from the program, so the writer, the reader and the fault check all ask
// here.
bool isTwoPresetMode(uint8_t mode) {
    return mode >= 3 && mode <= 7;
}

// 0x12 becomes 0x21, and a second exchange restores it, so both directions use the same function.
uint8_t exchangeNibbles(uint8_t byte) {
    return uint8_t((byte << 4) | (byte >> 4));
}

// Digit fields, most significant first, as one number.
qint64 digitsValue(const uint8_t* digits, int count) {
    // The fields 0, 0, 1, 2, 3 give 123. A field above 9 is not refused here but carries into the
    // next place, which is why callers check the sum and not the single digits.
    qint64 value = 0;
    for (int k = 0; k < count; ++k)
        value = value * 10 + digits[k];
    return value;
}

// The last field gets the units, the one before it the tens, and so on; higher digits are dropped. A
// negative value has no digit to give, so its fields keep what they hold until the value reaches zero.
void splitIntoDigits(uint8_t* digits, int count, qint64 value) {
    // The value 42 in five fields gives 0, 0, 0, 4, 2: the loop goes on after the value has
    // reached zero, so old digits in the leading fields are overwritten with zeros.
    for (int k = count - 1; k >= 0; --k) {
        const qint64 digit = value % 10;
        if (digit >= 0)
            digits[k] = uint8_t(digit);
        value /= 10;
    }
}

// Both limits are allowed values. The value comes back unchanged, so the check can stand inside an
// expression; a failure leaves the running conversion at once, with `what` as the start of the
// user's message.
qint64 checkedValue(qint64 value, qint64 lowest, qint64 highest, const QString& what) {
    if (value < lowest || value > highest)
        throw ImageValueError(what, value, lowest, highest);
    return value;
}

// A timer preset: tenths of a second as four digits, or two two-digit numbers (minutes and seconds,
// hours and minutes) in the high and low byte.
qint64 timerPresetValue(const uint8_t* digits, uint8_t unit) {
    // With the digits 1, 2, 3, 4, unit 0 gives 1234 tenths, while any other unit gives 12 * 256 +
    // 34 = 3106.
    if (unit == 0)
        return digitsValue(digits, 4);
    return digitsValue(digits, 2) * 256 + digitsValue(digits + 2, 2);
}

// The inverse of timerPresetValue: for a unit other than 0, 3106 is 0x0C22 and splits into 12 and
// 34. The unit must be the one the value was packed with, or the digits come out wrong.
void splitTimerPreset(uint8_t* digits, uint8_t unit, uint16_t value) {
    if (unit == 0) {
        splitIntoDigits(digits, 4, value);
        return;
    }
    splitIntoDigits(digits, 2, value >> 8);
    splitIntoDigits(digits + 2, 2, value & 0xFF);
}

// Any sign byte other than the minus sign counts as positive, including the 0 that splitSigned
// writes.
qint64 signedDigits(const uint8_t* digits, uint8_t sign) {
    const qint64 magnitude = digitsValue(digits, 5);
    return sign == kMinusSign ? -magnitude : magnitude;
}

// Widened before it is negated, so -32768 gives the digits 3, 2, 7, 6, 8 although +32768 does not
// fit 16 bits.
void splitSigned(uint8_t& sign, uint8_t* digits, int16_t value) {
    sign = value < 0 ? kMinusSign : 0;
    splitIntoDigits(digits, 5, value < 0 ? -qint64(value) : qint64(value));
}

bool isNumberedFieldKind(uint8_t kind) {
    using model::EmbeddedFieldKind;
    return kind == uint8_t(EmbeddedFieldKind::Timer) || kind == uint8_t(EmbeddedFieldKind::Counter) ||
           kind == uint8_t(EmbeddedFieldKind::AnalogInput) || kind == uint8_t(EmbeddedFieldKind::HourMeter);
}

// Whether cell c of a message starts an embedded field whose number byte (c + 2) lies inside the
// message; a marker without room for it is a plain character.
template <typename Cells> bool startsNumberedField(const Cells& cells, int c) {
    return c + 2 < model::kTextMessageCells && cells[c] == model::TextCell::FieldMarker &&
           isNumberedFieldKind(cells[c + 1]);
}

// Counts cells within one ladder line from 0. The number belonging to the code in cell 0, 3 or 6
// stands one cell further on, as isOperandCell lists.
bool isElementCell(int c) {
    return c == 0 || c == 3 || c == 6 || c == model::kCoilCodeCell;
}

bool isOperandCell(int c) {
    return c == 1 || c == 4 || c == 7 || c == model::kCoilOperandCell;
}

constexpr int kImageOperandBase = model::kOperandBase - 1; // the image numbers elements from 1

// Block indexes count from 0 and the names from 1, so family T with index 0 is T1.
QString blockName(QChar family, int index) {
    return QStringLiteral("%1%2").arg(family).arg(index + 1);
}

} // namespace

// Being a RunTimeError of the overflow kind, it also reaches handlers that know only the base
// class; the value and its limits are kept apart so that message() can name them.
ImageValueError::ImageValueError(QString what, qint64 value, qint64 lowest, qint64 highest)
    : model::RunTimeError(model::ErrorKind::Overflow), what_(std::move(what)), value_(value), lowest_(lowest),
      highest_(highest) {}

QString ImageValueError::message() const {
    return QStringLiteral("%1 is %2, but the controller takes only %3 to %4.\nCorrect the value and "
                          "transfer the program again.")
        .arg(what_)
        .arg(value_)
        .arg(lowest_)
        .arg(highest_);
}

// Each switching time is one word with the hour in the high byte: 7:30 becomes 7 * 256 + 30 =
// 1822. Only the two low flag bits are passed on.
void TimeSwitchesToImage(const ProgramData& p, DeviceImage& image, bool swap) {
    using namespace model::TimeSwitchField;
    for (int i = 0; i < Region::TimeSwitches.entries; ++i) {
        const auto& f = p.TimeSwitchParams[i];
        const int e = Region::TimeSwitches.entryOffset(i);
        image[e] = f[Flags] & 0x03;
        image[e + 1] = f[OnDays];
        image[e + 2] = f[OffDays];
        putWord(image, e + 3, uint16_t(f[OnHour] * 256 + f[OnMinute]), swap);
        putWord(image, e + 5, uint16_t(f[OffHour] * 256 + f[OffMinute]), swap);
    }
}

void CompareBlocksToImage(const ProgramData& p, DeviceImage& image, bool swap) {
    using namespace model::CompareField;
    for (int i = 0; i < Region::CompareBlocks.entries; ++i) {
        const auto& f = p.CompareParams[i];
        const int e = Region::CompareBlocks.entryOffset(i);
        image[e] = f[Flags] & 0xFB;
        // The program packs both counter indexes into one byte, the first in the low nibble,
        // counted from 0. The image has a byte for each, counted from 1: 0x21 becomes 2 and 3.
        image[e + 1] = uint8_t((f[ComparedCounters] & 0x0F) + 1);
        image[e + 2] = uint8_t((f[ComparedCounters] >> 4) + 1);
        putLong(image, e + 3, int32_t(digitsValue(&f[Reference], 5)), swap);
    }
}

// Works in two passes. The first copies every cell that fits a byte and refuses negative ones; the
// second translates the cells that hold codes, element numbers and coil functions, always starting
// from the program's grid and not from the bytes already copied.
void LadderToImage(const ProgramData& p, DeviceImage& image) {
    for (int i = 0; i < model::kLadderCells; ++i) {
        const int16_t value = p.LadderGrid[i];
        if (value < 0)
            checkedValue(value, 0, 254, QStringLiteral("Line %1, cell %2").arg(i / 12 + 1).arg(i % 12 + 1));
        // Larger values are not copied here; the element numbers and codes among them get their
        // byte in the second pass.
        if (value < 255)
            image[i] = uint8_t(value);
    }
    for (int i = 0; i < model::kLadderCells; ++i) {
        const int c = i % model::kCellsPerLine;
        const int16_t value = p.LadderGrid[i];
        if (isElementCell(c)) {
            // Codes are translated whatever their value, whereas a number cell below kOperandBase
            // holds no element number and keeps the byte of the first pass.
            image[i] = ElementCodeToImage(value);
        } else if (isOperandCell(c) && value >= model::kOperandBase) {
            const QString what =
                QStringLiteral("The element number of line %1, cell %2").arg(i / 12 + 1).arg(c + 1);
            // The value kOperandBase itself becomes 1, the lowest number the image uses, and 255
            // is the highest that one byte can carry.
            image[i] = uint8_t(checkedValue(value - kImageOperandBase, 1, 255, what));
        } else if (c == model::kCoilFunctionCell) {
            // The translation also depends on the cell that follows. It is taken from the
            // program's grid because the image's next byte has not been translated yet at this
            // point.
            image[i] = CoilFunctionToImage(value, p.LadderGrid[i + 1]);
        }
    }
}

// The low nibble of the units belongs to the first preset and the high nibble to the second. In a
// one-preset mode the units go out as they are and the second word is 0.
void TimersToImage(const ProgramData& p, DeviceImage& image, bool swap) {
    using namespace model::TimerField;
    for (int i = 0; i < Region::Timers.entries; ++i) {
        const auto& f = p.TimerParams[i];
        const int e = Region::Timers.entryOffset(i);
        const QString name = QStringLiteral("The preset of timer ") + blockName(u'T', i);
        uint8_t units = f[Units];
        const uint8_t mode = f[Mode];
        qint64 first =
            checkedValue(timerPresetValue(&f[SetPoint1], units & 0x0F), 0, kHighestUnsigned16, name);
        qint64 second = 0;
        if (isTwoPresetMode(mode)) {
            second = checkedValue(timerPresetValue(&f[SetPoint2], units >> 4), 0, kHighestUnsigned16, name);
            // Units and presets have to change places together, or each preset would be read with
            // the other's unit. Units 0x21 go out as 0x12, with the second preset in the word at e
            // + 3.
            units = exchangeNibbles(units);
            std::swap(first, second);
        }
        image[e] = f[Flags] & 0x03;
        image[e + 1] = units;
        image[e + 2] = mode;
        putWord(image, e + 3, uint16_t(first), swap);
        putWord(image, e + 5, uint16_t(second), swap);
    }
}

void CountersToImage(const ProgramData& p, DeviceImage& image, bool swap) {
    using namespace model::CounterField;
    for (int i = 0; i < Region::Counters.entries; ++i) {
        const auto& f = p.CounterParams[i];
        const int e = Region::Counters.entryOffset(i);
        const QString name = blockName(u'C', i);
        // Pulses and display units travel as 16-bit words, so five digits such as 70000 are
        // refused. The preset has four bytes, in which any five digits up to 99999 fit, and needs
        // no check.
        const qint64 pulses = checkedValue(digitsValue(&f[Pulses], 5), 0, kHighestUnsigned16,
                                           QStringLiteral("The number of pulses of counter ") + name);
        const qint64 units = checkedValue(digitsValue(&f[DisplayUnits], 5), 0, kHighestUnsigned16,
                                          QStringLiteral("The display units value of counter ") + name);
        uint8_t flags = f[Flags] & 0x03;
        if (f[Flags] & RetentiveBit)
            flags |= 0x04;
        // The three-bit setting in bits 5 to 7 of the program's flags moves to bits 4 to 6, so the
        // setting 5 becomes 0x50. The retentive flag has its own bit 2 in the image.
        flags |= uint8_t(((f[Flags] >> 5) & 0x07) << 4);
        image[e] = flags;
        putLong(image, e + 1, int32_t(digitsValue(&f[Preset], 5)), swap);
        putWord(image, e + 5, uint16_t(pulses), swap);
        putWord(image, e + 7, uint16_t(units), swap);
    }
}

void AnalogBlocksToImage(const ProgramData& p, DeviceImage& image, bool swap) {
    using namespace model::AnalogField;
    constexpr uint8_t kVrefCode = 8;
    for (int i = 0; i < Region::AnalogBlocks.entries; ++i) {
        const auto& f = p.AnalogParams[i];
        const int e = Region::AnalogBlocks.entryOffset(i);
        // The program keeps the reference as a magnitude in two bytes with a separate sign; the
        // image carries one signed word. A magnitude of 40000 fits the two bytes but not the word,
        // so the range is checked after the sign is applied.
        qint64 reference = f[ReferenceHigh] * 256 + f[ReferenceLow];
        if (f[ReferenceSign] == kMinusSign)
            reference = -reference;
        checkedValue(reference, kLowest16, kHighest16,
                     QStringLiteral("The reference of analog block ") + blockName(u'A', i));
        uint8_t flags = f[Flags] & 0x03;
        flags |= uint8_t(((f[Flags] >> 5) & 0x07) << 4);
        if ((f[Inputs] >> 4) == kVrefCode)
            flags |= 0x08;
        image[e] = flags;
        // Bits 1 to 3 hold the first input and the high nibble the second, both counted from 0:
        // 0x34 becomes 3 and 4. For the Vref code 8 the mask leaves 0, so the second byte is 1 and
        // only flag 0x08 tells it apart from input 1.
        image[e + 1] = uint8_t(((f[Inputs] >> 1) & 0x07) + 1);
        image[e + 2] = uint8_t(((f[Inputs] >> 4) & 0x07) + 1);
        image[e + 3] = f[Operator];
        putWord(image, e + 4, uint16_t(int16_t(reference)), swap);
    }
}

void TextMessagesToImage(const ProgramData& p, DeviceImage& image) {
    for (int m = 0; m < Region::TextMessages.entries; ++m) {
        const auto& cells = p.TextMessageData[m];
        const int e = Region::TextMessages.entryOffset(m);
        for (int c = 0; c < model::kTextMessageCells; ++c)
            image[e + c] = cells[c] == model::TextCell::Blank ? kImageBlank : cells[c];
        // Needs a pass of its own after the copy, because the number byte lies two cells beyond
        // its marker and the copy would put the old number back. Numbers count from 1 in the
        // program and from 0 in the image, so 3 becomes 2; a 0 stays 0.
        for (int c = 0; c < model::kTextMessageCells; ++c)
            if (startsNumberedField(cells, c) && cells[c + 2] != 0)
                image[e + c + 2] = uint8_t(cells[c + 2] - 1);
    }
}

void HourMetersToImage(const ProgramData& p, DeviceImage& image, bool swap) {
    using namespace model::HourMeterField;
    for (int i = 0; i < Region::HourMeters.entries; ++i) {
        const auto& f = p.HourMeterParams[i];
        const int e = Region::HourMeters.entryOffset(i);
        // Bits 2 and 3 carry the meter's unit, so four flag bits go out here where other blocks
        // pass only two.
        image[e] = f[Flags] & 0x0F;
        putLong(image, e + 1, int32_t(digitsValue(&f[SetPoint], 5)), swap);
    }
}

void AnalogScalingToImage(const ProgramData& p, DeviceImage& image, bool swap) {
    using namespace model::AnalogScalingField;
    for (int i = 0; i < Region::AnalogScaling.entries; ++i) {
        const auto& f = p.AnalogScalingParams[i];
        const int e = Region::AnalogScaling.entryOffset(i);
        const QString input = blockName(u'V', i);
        // Sign and five digits can express up to 99999 either way, but the image has a signed word
        // for each limit; -40000, for example, ends the conversion with a message naming the
        // input.
        const qint64 maximum = checkedValue(signedDigits(&f[Maximum], f[MaximumSign]), kLowest16, kHighest16,
                                            QStringLiteral("The maximum of analog input ") + input);
        const qint64 minimum = checkedValue(signedDigits(&f[Minimum], f[MinimumSign]), kLowest16, kHighest16,
                                            QStringLiteral("The minimum of analog input ") + input);
        image[e] = f[DecimalPoint];
        putWord(image, e + 1, uint16_t(int16_t(maximum)), swap);
        putWord(image, e + 3, uint16_t(int16_t(minimum)), swap);
    }
}

// A writer that throws leaves the image partly filled, so the image is usable only after a normal
// return. The ladder and the text messages consist of single bytes and therefore take no `swap`.
void buildProgramImage(const ProgramData& p, DeviceImage& image, bool swap) {
    TimeSwitchesToImage(p, image, swap);
    CompareBlocksToImage(p, image, swap);
    LadderToImage(p, image);
    TimersToImage(p, image, swap);
    CountersToImage(p, image, swap);
    AnalogBlocksToImage(p, image, swap);
    TextMessagesToImage(p, image);
    HourMetersToImage(p, image, swap);
    AnalogScalingToImage(p, image, swap);
}

// Takes each word apart again: 1822 is 0x071E, which gives hour 7 and minute 30.
void ImageToTimeSwitches(ProgramData& p, const DeviceImage& image, bool swap) {
    using namespace model::TimeSwitchField;
    for (int i = 0; i < Region::TimeSwitches.entries; ++i) {
        auto& f = p.TimeSwitchParams[i];
        const int e = Region::TimeSwitches.entryOffset(i);
        const uint16_t on = wordAt(image, e + 3, swap), off = wordAt(image, e + 5, swap);
        f[Flags] = image[e] & 0x03;
        f[OnDays] = image[e + 1];
        f[OffDays] = image[e + 2];
        f[OnHour] = uint8_t(on >> 8);
        f[OnMinute] = uint8_t(on & 0xFF);
        f[OffHour] = uint8_t(off >> 8);
        f[OffMinute] = uint8_t(off & 0xFF);
    }
}

void ImageToCompareBlocks(ProgramData& p, const DeviceImage& image, bool swap) {
    using namespace model::CompareField;
    for (int i = 0; i < Region::CompareBlocks.entries; ++i) {
        auto& f = p.CompareParams[i];
        const int e = Region::CompareBlocks.entryOffset(i);
        const uint8_t flags = image[e], first = image[e + 1], second = image[e + 2];
        f[Flags] = flags;
        splitIntoDigits(&f[Reference], 5, longAt(image, e + 3, swap));
        // Counters count from 1 in the image; a 0 is read as the first counter, so that the
        // subtraction does not go below zero.
        const int firstCounter = first != 0 ? first - 1 : 0;
        const int secondCounter = second != 0 ? second - 1 : 0;
        // With ReferenceCountBit set only the first counter matters and the high nibble becomes 0.
        // Otherwise the bytes 3 and 2 give 1 * 16 + 2 = 18, or 0x12. A result above 255 does not
        // fit the field, which then keeps its earlier content.
        const int counters = (flags & ReferenceCountBit) ? firstCounter : secondCounter * 16 + firstCounter;
        if (counters <= 255)
            f[ComparedCounters] = uint8_t(counters);
    }
}

// Every cell is written, so nothing of the earlier ladder remains. In a number cell the bytes for
// an empty cell and a joining link are not numbers; they skip the offset and are copied plainly,
// while the number 1 becomes kOperandBase.
void ImageToLadder(ProgramData& p, const DeviceImage& image) {
    for (int i = 0; i < model::kLadderCells; ++i) {
        const int c = i % model::kCellsPerLine;
        const uint8_t byte = image[i];
        if (isElementCell(c))
            p.LadderGrid[i] = ImageToElementCode(byte);
        else if (isOperandCell(c) && byte != model::kEmptyCell && byte != model::kJoiningLink)
            p.LadderGrid[i] = int16_t(byte + kImageOperandBase);
        else if (c == model::kCoilFunctionCell)
            p.LadderGrid[i] = ImageToCoilFunction(byte, image[i + 1]);
        else
            p.LadderGrid[i] = byte;
    }
}

void ImageToTimers(ProgramData& p, const DeviceImage& image, bool swap) {
    using namespace model::TimerField;
    for (int i = 0; i < Region::Timers.entries; ++i) {
        auto& f = p.TimerParams[i];
        const int e = Region::Timers.entryOffset(i);
        const uint8_t mode = image[e + 2];
        uint8_t units = image[e + 1];
        uint16_t first = wordAt(image, e + 3, swap), second = wordAt(image, e + 5, swap);
        // Undone before the digits are split, because splitTimerPreset needs each value beside its
        // own unit.
        if (isTwoPresetMode(mode)) {
            units = exchangeNibbles(units);
            std::swap(first, second);
        }
        f[Flags] = image[e] & 0x03;
        f[Mode] = mode;
        f[Units] = units;
        splitTimerPreset(&f[SetPoint1], units & 0x0F, first);
        // In a one-preset mode the second preset's digits are left as they are in the program
        // passed in.
        if (isTwoPresetMode(mode))
            splitTimerPreset(&f[SetPoint2], units >> 4, second);
    }
}

void ImageToCounters(ProgramData& p, const DeviceImage& image, bool swap) {
    using namespace model::CounterField;
    for (int i = 0; i < Region::Counters.entries; ++i) {
        auto& f = p.CounterParams[i];
        const int e = Region::Counters.entryOffset(i);
        const uint8_t flags = image[e];
        uint8_t field = flags & 0x03;
        if (flags & 0x04)
            field |= RetentiveBit;
        // The setting in bits 4 to 6 returns to bits 5 to 7, so 0x50 in the image becomes 0xA0 in
        // the program.
        field |= uint8_t(((flags >> 4) & 0x07) << 5);
        f[Flags] = field;
        splitIntoDigits(&f[Preset], 5, longAt(image, e + 1, swap));
        splitIntoDigits(&f[Pulses], 5, wordAt(image, e + 5, swap));
        splitIntoDigits(&f[DisplayUnits], 5, wordAt(image, e + 7, swap));
    }
}

void ImageToAnalogBlocks(ProgramData& p, const DeviceImage& image, bool swap) {
    using namespace model::AnalogField;
    for (int i = 0; i < Region::AnalogBlocks.entries; ++i) {
        auto& f = p.AnalogParams[i];
        const int e = Region::AnalogBlocks.entryOffset(i);
        const uint8_t flags = image[e], first = image[e + 1], second = image[e + 2];
        const bool secondIsVref = flags & 0x08;
        f[Flags] = uint8_t((flags & 0x03) | (((flags >> 4) & 0x07) << 5));
        // Rebuilt from nothing: bits left from the cleared program would name an input that is not there.
        uint8_t inputs = secondIsVref ? 0x80 : 0;
        // Input 3 gives (3 - 1) * 2 = 4, and a second input 4 gives (4 - 1) * 16 = 0x30, together
        // 0x34. The masks keep a number that is too high from spilling into the other input's bits
        // or the Vref bit.
        if (first != 0)
            inputs |= uint8_t(((first - 1) * 2) & 0x0E);
        if (!secondIsVref && second != 0)
            inputs |= uint8_t(((second - 1) * 16) & 0x70);
        f[Inputs] = inputs;
        f[Operator] = image[e + 3];
        const auto reference = int16_t(wordAt(image, e + 4, swap));
        // Held in an int because -32768 has no positive counterpart in 16 bits; its magnitude
        // 32768 is stored as the bytes 128 and 0.
        const int magnitude = reference < 0 ? -int(reference) : int(reference);
        f[ReferenceSign] = reference < 0 ? kMinusSign : 0;
        f[ReferenceHigh] = uint8_t(magnitude / 256);
        f[ReferenceLow] = uint8_t(magnitude % 256);
    }
}

void ImageToTextMessages(ProgramData& p, const DeviceImage& image) {
    for (int m = 0; m < Region::TextMessages.entries; ++m) {
        const int e = Region::TextMessages.entryOffset(m);
        // A working copy lets the number be raised in place; the loop copies it into the program
        // two cells later, already counted from 1.
        std::array<uint8_t, model::kTextMessageCells> cells{};
        std::copy_n(image.begin() + e, cells.size(), cells.begin());
        for (int c = 0; c < model::kTextMessageCells; ++c) {
            if (startsNumberedField(cells, c)) {
                // 255 plus 1 would wrap to 0 in a byte, so the conversion ends with an overflow
                // error instead.
                if (cells[c + 2] == 255)
                    throw model::RunTimeError(model::ErrorKind::Overflow);
                ++cells[c + 2];
            }
            p.TextMessageData[m][c] = cells[c] == kImageBlank ? model::TextCell::Blank : cells[c];
        }
    }
}

void ImageToHourMeters(ProgramData& p, const DeviceImage& image, bool swap) {
    using namespace model::HourMeterField;
    for (int i = 0; i < Region::HourMeters.entries; ++i) {
        auto& f = p.HourMeterParams[i];
        const int e = Region::HourMeters.entryOffset(i);
        const uint8_t flags = image[e];
        uint8_t field = flags & 0x03;
        // Only one of the two unit bits is taken over: when both are set, bit 2 wins and 0x0C
        // becomes 0x04.
        if (flags & 0x04)
            field |= 0x04;
        else if (flags & 0x08)
            field |= 0x08;
        f[Flags] = field;
        splitIntoDigits(&f[SetPoint], 5, longAt(image, e + 1, swap));
    }
}

void ImageToAnalogScaling(ProgramData& p, const DeviceImage& image, bool swap) {
    using namespace model::AnalogScalingField;
    for (int i = 0; i < Region::AnalogScaling.entries; ++i) {
        auto& f = p.AnalogScalingParams[i];
        const int e = Region::AnalogScaling.entryOffset(i);
        f[DecimalPoint] = image[e];
        // The words are reinterpreted as signed before splitting, so 0xFFFF gives a minus sign and
        // the digits of 1.
        splitSigned(f[MaximumSign], &f[Maximum], int16_t(wordAt(image, e + 1, swap)));
        splitSigned(f[MinimumSign], &f[Minimum], int16_t(wordAt(image, e + 3, swap)));
    }
}

void ImageToProgram(const DeviceImage& image, bool swap) {
    // Starts from a copy of the current program, so whatever the readers do not set keeps its
    // present value. If a reader throws, the copy is dropped and the program stays as it was; the
    // move at the end replaces it in one step. Ranges are not checked here, which is the task of
    // FindImageFault.
    ProgramData scratch = model::program();
    ImageToTimeSwitches(scratch, image, swap);
    ImageToCompareBlocks(scratch, image, swap);
    ImageToLadder(scratch, image);
    ImageToTimers(scratch, image, swap);
    ImageToCounters(scratch, image, swap);
    ImageToAnalogBlocks(scratch, image, swap);
    ImageToTextMessages(scratch, image);
    ImageToHourMeters(scratch, image, swap);
    ImageToAnalogScaling(scratch, image, swap);
    model::program() = std::move(scratch);
}

namespace {

constexpr uint8_t kHighestTimerMode = 13;
constexpr uint8_t kHighestTimerUnit = 2; // 0 SEC, 1 MM:SS, 2 HH:MM
constexpr qint64 kHighestFiveDigits = 99999;

// Returns the first fault in grid order, or an empty text. An element cell is tested twice, first
// for a known code and then for the number in the cell after it; the code comes first because it
// determines the family whose size limits the number.
QString ladderFault(const DeviceImage& image) {
    for (int i = 0; i < model::kLadderCells; ++i) {
        const int c = i % model::kCellsPerLine;
        const uint8_t byte = image[i];
        const bool known = isElementCell(c)                ? IsElementImageCode(byte)
                           : c == model::kCoilFunctionCell ? IsCoilFunctionImageCode(byte)
                                                           : true;
        if (!known)
            return QStringLiteral("Rung %1, cell %2 holds the code %3, which no %4 has.")
                .arg(i / model::kCellsPerLine + 1)
                .arg(c + 1)
                .arg(byte)
                .arg(isElementCell(c) ? QStringLiteral("element") : QStringLiteral("coil function"));
        // A number of 0 is what a controller's cleared memory holds, which the image check lets through.
        const int elements = isElementCell(c) ? model::elementsInFamily(ImageToElementCode(byte)) : 0;
        const uint8_t number = image[i + 1];
        if (elements > 0 && number > elements)
            return QStringLiteral(
                       "Rung %1, cell %2 holds the element number %3, outside its family's 1 to %4.")
                .arg(i / model::kCellsPerLine + 1)
                .arg(c + 2)
                .arg(number)
                .arg(elements);
    }
    return {};
}

QString outOfRange(const QString& what, qint64 value, qint64 highest) {
    return model::OutsideRangeText(what, value, 0, highest);
}

// A preset in seconds is four digits of tenths; the others are two two-digit numbers.
QString timerPresetFault(const QString& what, uint8_t unit, uint16_t value) {
    // The limits are what the digit fields can show. For the other units 0x0C22 passes as 12 and
    // 34, while 0x6400 fails because its high byte is 100.
    if (unit == 0)
        return value > 9999 ? outOfRange(what, value, 9999) : QString();
    if ((value >> 8) > 99 || (value & 0xFF) > 99)
        return QStringLiteral("%1 holds %2 and %3, which are not two-digit numbers.")
            .arg(what)
            .arg(value >> 8)
            .arg(value & 0xFF);
    return {};
}

// Goes through the presets in the program's order, undoing the exchange as ImageToTimers does, so
// that "preset 1" in a message is the program's first preset. A one-preset timer has only that one
// tested, whatever its second word and high unit nibble hold.
QString timerFault(const DeviceImage& image, bool swap) {
    for (int i = 0; i < Region::Timers.entries; ++i) {
        const int e = Region::Timers.entryOffset(i);
        const QString timer = QStringLiteral("The timer ") + blockName(u'T', i);
        const uint8_t mode = image[e + 2];
        if (mode > kHighestTimerMode)
            return QStringLiteral("%1 has the mode %2, which no timer has.").arg(timer).arg(mode);
        const bool two = isTwoPresetMode(mode);
        const uint8_t units = two ? exchangeNibbles(image[e + 1]) : image[e + 1];
        const uint16_t first = wordAt(image, two ? e + 5 : e + 3, swap);
        const uint16_t second = wordAt(image, two ? e + 3 : e + 5, swap);
        for (int preset = 0; preset < (two ? 2 : 1); ++preset) {
            const uint8_t unit = preset == 0 ? (units & 0x0F) : (units >> 4);
            const QString what = timer + QStringLiteral(", preset %1,").arg(preset + 1);
            if (unit > kHighestTimerUnit)
                return QStringLiteral("%1 has the unit %2, which no timer has.").arg(what).arg(unit);
            const QString fault = timerPresetFault(what, unit, preset == 0 ? first : second);
            if (!fault.isEmpty())
                return fault;
        }
    }
    return {};
}

// The counters', hour meters' and compare blocks' numbers go into five digits.
QString fiveDigitFault(const DeviceImage& image, bool swap) {
    // One row per family: `offset` is the position of the four-byte number within an entry and has
    // to match the offset used by that family's writer and reader.
    struct Field {
        ImageRegion region;
        int offset;
        QChar family;
        const char* what;
    };
    static const Field kFields[] = {
        {Region::Counters, 1, u'C', "The preset of counter "},
        {Region::HourMeters, 1, u'H', "The set point of hour meter "},
        {Region::CompareBlocks, 3, u'P', "The reference of compare block "},
    };
    for (const Field& field : kFields) {
        for (int i = 0; i < field.region.entries; ++i) {
            const qint64 value = longAt(image, field.region.entryOffset(i) + field.offset, swap);
            // The number is read as signed, so one with its top bit set appears as negative and is
            // caught by the lower limit.
            if (value < 0 || value > kHighestFiveDigits)
                return outOfRange(QLatin1String(field.what) + blockName(field.family, i), value,
                                  kHighestFiveDigits);
        }
    }
    return {};
}

// The kinds come from fields that startsNumberedField has accepted, which leaves the hour meter as
// the only one for the default case; blocksOfFieldKind relies on the same.
const char* fieldKindName(uint8_t kind) {
    using model::EmbeddedFieldKind;
    switch (EmbeddedFieldKind(kind)) {
    case EmbeddedFieldKind::Timer:
        return "timer";
    case EmbeddedFieldKind::Counter:
        return "counter";
    case EmbeddedFieldKind::AnalogInput:
        return "analog input";
    default:
        return "hour meter";
    }
}

int blocksOfFieldKind(uint8_t kind) {
    using model::EmbeddedFieldKind;
    switch (EmbeddedFieldKind(kind)) {
    case EmbeddedFieldKind::Timer:
        return model::kTimers;
    case EmbeddedFieldKind::Counter:
        return model::kCounters;
    case EmbeddedFieldKind::AnalogInput:
        return model::kAnalogInputs;
    default:
        return model::kHourMeters;
    }
}

QString textFault(const DeviceImage& image) {
    for (int m = 0; m < Region::TextMessages.entries; ++m) {
        const int e = Region::TextMessages.entryOffset(m);
        std::array<uint8_t, model::kTextMessageCells> cells{};
        std::copy_n(image.begin() + e, cells.size(), cells.begin());
        // Field numbers count from 0 in the image, so a number equal to the count of blocks is
        // already one too high. The message adds 1 to show the number as the program counts it.
        for (int c = 0; c < model::kTextMessageCells; ++c)
            if (startsNumberedField(cells, c) && cells[c + 2] >= blocksOfFieldKind(cells[c + 1]))
                return QStringLiteral("The text message %1 shows the value of %2 number %3, which no %2 has.")
                    .arg(blockName(u'X', m), QLatin1String(fieldKindName(cells[c + 1])))
                    .arg(cells[c + 2] + 1);
    }
    return {};
}

// The operands and the hour meters' unit lose their high bits on the way into the program, so they are
// held against their ranges as the image carries them, in the blocks in use. A 0 is a controller's
// cleared memory.
QString operandFault(const DeviceImage& image) {
    struct Operands {
        ImageRegion region;
        QChar family;
        const char* block;
        int highest;
    };
    static const Operands kOperands[] = {
        {Region::AnalogBlocks, u'A', " operand of analog block ", model::kAnalogInputs},
        {Region::CompareBlocks, u'P', " operand of compare block ", model::kCounters},
    };
    // The flags are the first byte of an entry, so the entry's offset is enough to find the bit.
    // Operands of unused blocks are not judged.
    const auto used = [&](int entry) { return (image[entry] & model::kBlockUsedBit) != 0; };
    for (const Operands& operands : kOperands) {
        for (int i = 0; i < operands.region.entries; ++i) {
            const int e = operands.region.entryOffset(i);
            // The operand bytes directly follow the flags, the first at e + 1 and the second at e
            // + 2. Only the upper limit is tested, which lets a 0 pass although the message gives
            // the range as starting at 1.
            for (int k = 1; k <= 2 && used(e); ++k)
                if (image[e + k] > operands.highest)
                    return model::OutsideRangeText(QLatin1String(k == 1 ? "The first" : "The second") +
                                                       QLatin1String(operands.block) +
                                                       blockName(operands.family, i),
                                                   image[e + k], 1, operands.highest);
        }
    }
    for (int i = 0; i < Region::HourMeters.entries; ++i) {
        const int e = Region::HourMeters.entryOffset(i);
        // The unit is the two-bit number in bits 2 and 3, so flags of 0x08 mean unit 2.
        const int unit = (image[e] >> 2) & 0x03;
        if (used(e) && unit > model::kHighestHourMeterUnit)
            return model::OutsideRangeText(QStringLiteral("The unit of hour meter ") + blockName(u'H', i),
                                           unit, 0, model::kHighestHourMeterUnit);
    }
    return {};
}

// The settings that reach the program unchanged are checked there, by the rules a program file meets.
QString settingFault(const DeviceImage& image, bool swap) {
    // Begins empty and not as a copy of the current program, so that no fault of the loaded
    // program is blamed on the image. Ladder, timers and text messages are not converted, having
    // checks of their own.
    ProgramData scratch{};
    ImageToTimeSwitches(scratch, image, swap);
    ImageToCompareBlocks(scratch, image, swap);
    ImageToCounters(scratch, image, swap);
    ImageToAnalogBlocks(scratch, image, swap);
    ImageToHourMeters(scratch, image, swap);
    ImageToAnalogScaling(scratch, image, swap);
    const std::vector<QString> faults = model::BlockFieldFaults(scratch);
    return faults.empty() ? QString() : faults.front();
}

} // namespace

QString FindImageFault(const DeviceImage& image, bool swap) {
    // All six checks run before the loop starts, as the list is built first; its order decides
    // which fault is shown when there are several.
    for (const QString& fault : {ladderFault(image), timerFault(image, swap), fiveDigitFault(image, swap),
                                 textFault(image), operandFault(image), settingFault(image, swap)})
        if (!fault.isEmpty())
            return fault;
    return {};
}

// Builds a complete image only to learn whether a writer refuses a value, then discards it. The
// byte order has no influence on the ranges, so `swap` is simply false. Only ImageValueError
// becomes a message here; any other error passes on to the caller.
bool CheckImageValues() {
    DeviceImage scratch{};
    try {
        buildProgramImage(model::program(), scratch, false);
    } catch (const ImageValueError& error) {
        platform::MsgBox(error.message(), platform::vbExclamation);
        return false;
    }
    return true;
}

} // namespace comm
