/*
 * Translates element codes and coil functions between the program's numbering and the image's, and
 * stores 16-bit and 32-bit values in the image in either byte order. Element codes go both ways
 * through one family table, so a family's codes are stated once. Coil functions use a switch
 * towards the image and a table back from it; the two must change together, because one image
 * number means different functions on different elements. Empty cells and joining links keep their
 * value in both directions.
 */
#include "comm/program_image.h"

#include "comm/endian_conv.h"
#include "model/program_model.h"

#include <optional>

namespace comm {
namespace {

struct FamilyCodes {
    int16_t open;
    int16_t closed; // -1: the family has no normally-closed contact
    uint8_t image;  // the normally-open image code; the closed one is the next
};

constexpr int16_t kNoClosed = -1;

// A family with both contacts takes two neighbouring image codes: an open kInputJ is 2, a closed
// one 3. A new row must not reuse a code, since the search stops at the first match.
constexpr std::array<FamilyCodes, 16> kFamilies{{
    {model::kInputI, model::kInputI + model::kClosedOffset, 0},
    {model::kInputJ, model::kInputJ + model::kClosedOffset, 2},
    {model::kInputK, model::kInputK + model::kClosedOffset, 4},
    {model::kInputL, model::kInputL + model::kClosedOffset, 6},
    {model::kZKey, model::kZKey + model::kClosedOffset, 8},
    {model::kTimerT, model::kTimerT + model::kClosedOffset, ImageCode::Timer},
    {model::kCounterC, model::kCounterC + model::kClosedOffset, ImageCode::Counter},
    {model::kTimeSwitch, model::kTimeSwitchClosed, 14},
    {model::kAnalogA, model::kAnalogA + model::kClosedOffset, 16},
    {model::kCompareP, model::kCompareP + model::kClosedOffset, 18},
    {model::kAuxRelayM, model::kAuxRelayM + model::kClosedOffset, 20},
    {model::kOutputQ, model::kOutputQ + model::kClosedOffset, 22},
    {model::kOutputU, model::kOutputU + model::kClosedOffset, 24},
    {model::kOutputV, model::kOutputV + model::kClosedOffset, 26},
    {model::kOutputW, model::kOutputW + model::kClosedOffset, 28},
    {model::kTextMessageX, kNoClosed, 30},
}};
// Hour meters came last and took the code after the text messages.
constexpr FamilyCodes kHourMeterFamily{model::kHourMeterH, model::kHourMeterH + model::kClosedOffset,
                                       ImageCode::HourMeter};

// Calls f on one family after another until it returns true, hour meters last; the result tells
// whether one matched.
template <typename F> bool forEachFamily(F&& f) {
    for (const FamilyCodes& family : kFamilies)
        if (f(family))
            return true;
    return f(kHourMeterFamily);
}

bool isEmptyOrLink(int value) {
    return value == model::kEmptyCell || value == model::kJoiningLink;
}

// Gives the first row of ImageToCoilFunction's table that holds the plain reset in the element's
// column: 2 for a counter, 1 for a timer or hour meter, 3 for the rest.
uint8_t resetToImage(int16_t coilElementCode) {
    switch (coilElementCode) {
    case model::kCounterC:
        return 2;
    case model::kTimerT:
    case model::kHourMeterH:
        return 1;
    default:
        return 3;
    }
}

// The program code of the family element that an image code stands for, when one does.
std::optional<int16_t> familyElementOfImage(uint8_t imageCode) {
    std::optional<int16_t> program;
    forEachFamily([&](const FamilyCodes& family) {
        if (imageCode == family.image)
            program = family.open;
        else if (imageCode == family.image + 1 && family.closed != kNoClosed)
            program = family.closed;
        else
            return false;
        return true;
    });
    return program;
}

} // namespace

// A code of no family leaves the result at 0, which is also the image code of an open kInputI.
uint8_t ElementCodeToImage(int16_t programCode) {
    if (isEmptyOrLink(programCode))
        return uint8_t(programCode);
    uint8_t image = 0;
    forEachFamily([&](const FamilyCodes& family) {
        if (programCode == family.open)
            image = family.image;
        else if (programCode == family.closed && family.closed != kNoClosed)
            image = uint8_t(family.image + 1);
        else
            return false;
        return true;
    });
    return image;
}

int16_t ImageToElementCode(uint8_t imageCode) {
    if (isEmptyOrLink(imageCode))
        return imageCode;
    return familyElementOfImage(imageCode).value_or(0);
}

bool IsElementImageCode(uint8_t imageCode) {
    return isEmptyOrLink(imageCode) || familyElementOfImage(imageCode).has_value();
}

// Codes 0 to 6 pass whatever the coil element is; the family only decides what the code means.
bool IsCoilFunctionImageCode(uint8_t imageFunction) {
    return isEmptyOrLink(imageFunction) || imageFunction <= ImageCoil::Retentive + 2;
}

// The numbers overlap between families: 1 is a level coil on an output, a reset on a timer and the
// direction on a counter. The retentive functions keep codes of their own, 4 to 6, only on an
// auxiliary relay and become 0 elsewhere.
uint8_t CoilFunctionToImage(int16_t coilFunction, int16_t coilElementCode) {
    const bool onAuxRelay = coilElementCode == model::kAuxRelayM;
    switch (coilFunction) {
    case model::kCoilStateChange:
        return 0;
    case model::kCoilLevelNonRetentive:
        return 1;
    case model::kCoilSetNonRetentive:
        return 2;
    case model::kCoilResetNonRetentive:
        return resetToImage(coilElementCode);
    case model::kCoilLevelRetentive:
        return onAuxRelay ? ImageCoil::Retentive : 0;
    case model::kCoilSetRetentive:
        return onAuxRelay ? ImageCoil::Retentive + 1 : 0;
    case model::kCoilResetRetentive:
        return onAuxRelay ? ImageCoil::Retentive + 2 : 0;
    case model::kCoilTrigger:
    case model::kCoilCount:
    case model::kCoilEnable:
        return 0;
    case model::kCoilDirection:
        return 1;
    case model::kCoilResetAll:
        return 2;
    case model::kEmptyCell:
    case model::kJoiningLink:
        return uint8_t(coilFunction);
    default:
        return 0;
    }
}

int16_t ImageToCoilFunction(uint8_t imageFunction, uint8_t coilElementImageCode) {
    if (isEmptyOrLink(imageFunction))
        return imageFunction;
    // Relies on the level, set and reset retentive program codes being consecutive: image code 5
    // gives kCoilLevelRetentive + 1.
    if (imageFunction >= ImageCoil::Retentive && imageFunction <= ImageCoil::Retentive + 2)
        return int16_t(model::kCoilLevelRetentive + (imageFunction - ImageCoil::Retentive));
    // Rows: image codes 0 to 3; columns: timer, counter, hour meter, any other element.
    static constexpr int16_t kByFamily[4][4] = {
        {model::kCoilTrigger, model::kCoilCount, model::kCoilEnable, model::kCoilStateChange},
        {model::kCoilResetNonRetentive, model::kCoilDirection, model::kCoilResetNonRetentive,
         model::kCoilLevelNonRetentive},
        {model::kCoilSetNonRetentive, model::kCoilResetNonRetentive, model::kCoilResetAll,
         model::kCoilSetNonRetentive},
        {model::kCoilResetNonRetentive, model::kCoilResetNonRetentive, model::kCoilResetNonRetentive,
         model::kCoilResetNonRetentive},
    };
    // Keeps the row index inside the four-row table; codes above 6 end here.
    if (imageFunction > 3)
        return 0;
    // Only the open contact's code selects a family column, so a closed timer, 11, is read in the
    // last column.
    int column = 3;
    if (coilElementImageCode == ImageCode::Timer)
        column = 0;
    else if (coilElementImageCode == ImageCode::Counter)
        column = 1;
    else if (coilElementImageCode == ImageCode::HourMeter)
        column = 2;
    return kByFamily[imageFunction][column];
}

// With swap off, 0x1234 is stored as 34 12, with it on as 12 34. The caller must keep offset + 1
// inside the image, as the index is not checked.
void putWord(DeviceImage& image, int offset, uint16_t value, bool swap) {
    const auto stored = uint16_t(swap ? SwapBytes16(int16_t(value)) : value);
    image[offset] = uint8_t(stored & 0xFF);
    image[offset + 1] = uint8_t(stored >> 8);
}

uint16_t wordAt(const DeviceImage& image, int offset, bool swap) {
    const auto stored = uint16_t(image[offset] | (image[offset + 1] << 8));
    return uint16_t(swap ? SwapBytes16(int16_t(stored)) : stored);
}

void putLong(DeviceImage& image, int offset, int32_t value, bool swap) {
    const auto stored = uint32_t(swap ? ReverseBytes32(value) : value);
    for (int k = 0; k < 4; ++k)
        image[offset + k] = uint8_t(stored >> (8 * k));
}

int32_t longAt(const DeviceImage& image, int offset, bool swap) {
    uint32_t stored = 0;
    // The cast comes before the shift because a byte of 0x80 or more, promoted to int and shifted
    // by 24, would not fit a signed int.
    for (int k = 0; k < 4; ++k)
        stored |= uint32_t(image[offset + k]) << (8 * k);
    return swap ? ReverseBytes32(int32_t(stored)) : int32_t(stored);
}

} // namespace comm
