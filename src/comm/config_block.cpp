/*
 * Converts the configuration block between its packed bytes and host-order records, and edits the
 * password, reset-level and module bits in them. Each packing function has an unpacking twin with
 * the same byte offsets, so a layout change has to be made in both. The model code selects the
 * short or the long form through usesLongConfiguration. No state is kept here; callers hold the
 * records.
 */
#include "comm/config_block.h"

#include "comm/device_protocol.h"
#include "comm/endian_conv.h"

namespace comm {
namespace {

constexpr uint8_t kModuleBits = 0x07;
constexpr uint8_t kLevel1Bit = 0x80;
constexpr uint8_t kLevel2Bit = 0x40;
constexpr uint8_t kRemovedPasswordFlagsMask = 0x0D;

void putWord(uint8_t* at, int16_t word) {
    at[0] = ByteOfWord(uint16_t(word), true);
    at[1] = ByteOfWord(uint16_t(word), false);
}

int16_t wordFrom(const uint8_t* at) {
    return int16_t(uint16_t(at[0] | (at[1] << 8)));
}

// Swapping twice restores the word, so one routine serves both directions: 1234 is 0x04D2, becomes
// 0xD204 (-11772 as a signed word), and comes back as 1234.
void swapWord(int16_t& word) {
    word = int16_t(SwapBytes16(word));
}

} // namespace

bool usesLongConfiguration(int modelCode) {
    return modelCode >= 8 && modelCode <= 15;
}

int configurationSize(int modelCode) {
    return usesLongConfiguration(modelCode) ? kLongConfigSize : kShortConfigSize;
}

std::array<uint8_t, kShortConfigSize> configBytes(const ConfigShort& record) {
    std::array<uint8_t, kShortConfigSize> bytes{};
    putWord(&bytes[0], record.Password1);
    bytes[2] = record.Password1Flags;
    bytes[3] = record.BacklightMode;
    bytes[4] = record.Expansions;
    for (int k = 0; k < 3; ++k)
        bytes[5 + k] = record.Unused[k];
    return bytes;
}

// Fields are placed one by one because the struct is not the packed form: alignment normally pads
// ConfigLong to 12 bytes, while the block has 11.
std::array<uint8_t, kLongConfigSize> configBytes(const ConfigLong& record) {
    std::array<uint8_t, kLongConfigSize> bytes{};
    putWord(&bytes[0], record.Password1);
    bytes[2] = record.Password1Flags;
    bytes[3] = record.BacklightMode;
    bytes[4] = record.Expansions;
    bytes[5] = record.Unused5;
    putWord(&bytes[6], record.Password2);
    bytes[8] = record.Password2Flags;
    bytes[9] = record.Unused9[0];
    bytes[10] = record.Unused9[1];
    return bytes;
}

ConfigShort shortConfigFrom(std::span<const uint8_t, kShortConfigSize> bytes) {
    ConfigShort record;
    record.Password1 = wordFrom(&bytes[0]);
    record.Password1Flags = bytes[2];
    record.BacklightMode = bytes[3];
    record.Expansions = bytes[4];
    for (int k = 0; k < 3; ++k)
        record.Unused[k] = bytes[5 + k];
    return record;
}

ConfigLong longConfigFrom(std::span<const uint8_t, kLongConfigSize> bytes) {
    ConfigLong record;
    record.Password1 = wordFrom(&bytes[0]);
    record.Password1Flags = bytes[2];
    record.BacklightMode = bytes[3];
    record.Expansions = bytes[4];
    record.Unused5 = bytes[5];
    record.Password2 = wordFrom(&bytes[6]);
    record.Password2Flags = bytes[8];
    record.Unused9 = {bytes[9], bytes[10]};
    return record;
}

void SwapConfigurationBytes(int16_t& shortPassword, ConfigLong& longRecord, bool swap, int16_t modelCode) {
    // Codes outside 0 to 15 select neither form, so both records stay as they are.
    if (!swap || modelCode < 0 || modelCode >= 16)
        return;
    if (usesLongConfiguration(modelCode)) {
        swapWord(longRecord.Password1);
        swapWord(longRecord.Password2);
    } else {
        swapWord(shortPassword);
    }
}

void setPassword(int16_t& word, uint8_t& flags, int16_t password) {
    word = password;
    flags |= kPasswordEnabledBit;
}

// The mask keeps bits 0, 2 and 3 of the flags: 0xF7 becomes 0x05.
void removePassword(int16_t& word, uint8_t& flags) {
    word = 0;
    flags &= kRemovedPasswordFlagsMask;
}

uint8_t withResetLevel(uint8_t expansionsByte, ResetLevel level) {
    // Both level bits are cleared first, so changing the level never leaves two set: 0x85 with
    // Level2 gives 0x05, then 0x45. NoPassword stops at the cleared byte.
    auto byte = uint8_t(expansionsByte & 0x3F);
    if (level == ResetLevel::Level1)
        byte |= kLevel1Bit;
    else if (level == ResetLevel::Level2)
        byte |= kLevel2Bit;
    return byte;
}

ResetLevel resetLevelOf(uint8_t expansionsByte) {
    // Level 1 wins if a byte arrives with both bits set.
    if (expansionsByte & kLevel1Bit)
        return ResetLevel::Level1;
    if (expansionsByte & kLevel2Bit)
        return ResetLevel::Level2;
    return ResetLevel::NoPassword;
}

uint8_t withExpansionModules(uint8_t expansionsByte, const std::array<int16_t, 3>& expansionPresent) {
    // Clearing the three module bits first drops modules no longer used, while the reset level
    // survives: 0x47 with A and C present gives 0x40, then 0x45.
    auto byte = uint8_t(expansionsByte & ~kModuleBits);
    for (int module = 0; module < 3; ++module)
        if (expansionPresent[module] != 0)
            byte |= uint8_t(1 << module);
    return byte;
}

std::array<int16_t, 3> expansionModulesOf(uint8_t expansionsByte) {
    std::array<int16_t, 3> present{};
    for (int module = 0; module < 3; ++module)
        present[module] = (expansionsByte >> module) & 1 ? 1 : 0;
    return present;
}

} // namespace comm
