#pragma once
// The controller's own form of a program, DeviceImage: 4190 packed bytes, the ladder area (3000 bytes, one
// 12-byte record per rung) followed by the block-data area (every block's entry, region after region).
// The image numbers element families densely and codes coil functions by the coil element's family, so
// both code tables live here, each with its inverse.
#include <array>
#include <cstdint>

namespace comm {

constexpr int kImageSize = 4190;
constexpr int kLadderAreaSize = 3000;
constexpr int kSfbAreaOffset = kLadderAreaSize;
constexpr int kSfbAreaSize = kImageSize - kLadderAreaSize;

using DeviceImage = std::array<uint8_t, kImageSize>;

// One region of the image: where its first entry starts, how many entries it holds and their size.
struct ImageRegion {
    int offset;
    int entries;
    int entrySize;
    constexpr int entryOffset(int index) const { return offset + index * entrySize; }
    constexpr int end() const { return offset + entries * entrySize; }
};

namespace Region {
constexpr ImageRegion Ladder{0, 250, 12};
constexpr ImageRegion Timers{Ladder.end(), 16, 7};
constexpr ImageRegion Counters{Timers.end(), 16, 9};
constexpr ImageRegion TimeSwitches{Counters.end(), 16, 7};
constexpr ImageRegion AnalogBlocks{TimeSwitches.end(), 12, 6};
constexpr ImageRegion CompareBlocks{AnalogBlocks.end(), 16, 7};
constexpr ImageRegion HourMeters{CompareBlocks.end(), 4, 5};
constexpr ImageRegion TextMessages{HourMeters.end(), 16, 36};
constexpr ImageRegion AnalogScaling{TextMessages.end(), 8, 5};
constexpr ImageRegion Reserved{AnalogScaling.end(), 1, 2};
} // namespace Region
static_assert(Region::Reserved.end() == kImageSize);

// Image element codes of the families whose normally-closed form has a code of its own (the next one).
namespace ImageCode {
constexpr uint8_t Timer = 10;
constexpr uint8_t Counter = 12;
constexpr uint8_t HourMeter = 31;
} // namespace ImageCode

// Image coil-function codes that mean the same on every family.
namespace ImageCoil {
constexpr uint8_t Retentive = 4; // 4, 5, 6: the retentive functions of an auxiliary relay
} // namespace ImageCoil

uint8_t ElementCodeToImage(int16_t programCode);
// Whether an element cell's image code is an empty cell, a joining link or an element of a family.
bool IsElementImageCode(uint8_t imageCode);
// Whether a coil-function cell's image code is an empty cell, a joining link or a function of the table.
bool IsCoilFunctionImageCode(uint8_t imageFunction);
int16_t ImageToElementCode(uint8_t imageCode);
// The coil function's image code, which depends on the family of the coil element (its program code).
uint8_t CoilFunctionToImage(int16_t coilFunction, int16_t coilElementCode);
// The inverse, by the coil element's image code.
int16_t ImageToCoilFunction(uint8_t imageFunction, uint8_t coilElementImageCode);

// Multi-byte fields in the byte order of the swap flag: true stores the most significant byte first.
void putWord(DeviceImage& image, int offset, uint16_t value, bool swap);
uint16_t wordAt(const DeviceImage& image, int offset, bool swap);
void putLong(DeviceImage& image, int offset, int32_t value, bool swap);
int32_t longAt(const DeviceImage& image, int offset, bool swap);

} // namespace comm
