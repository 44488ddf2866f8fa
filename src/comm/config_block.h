#pragma once
// The controller's configuration block, DeviceConfiguration: passwords with their flags, the backlight
// mode, the expansion modules it is set up for and, on the second generation (model codes 8 to 15), a
// second password and the level of the password reset function. Records are kept in host order; the one
// swap of the password words turns a record into the controller's order and back.
#include <array>
#include <cstdint>
#include <span>

namespace comm {

constexpr int kShortConfigSize = 8;
constexpr int kLongConfigSize = 11;
constexpr uint8_t kPasswordEnabledBit = 0x02;

// Model codes 0 to 7 (8 bytes).
struct ConfigShort {
    int16_t Password1 = 0; // the four digits as one number; 0 when none is set
    uint8_t Password1Flags = 0;
    uint8_t BacklightMode = 0; // 0 Auto, 1 On, 2 Off
    uint8_t Expansions = 0;    // bits 0 to 2: modules A, B, C
    std::array<uint8_t, 3> Unused{};

    bool operator==(const ConfigShort&) const = default;
};

// Model codes 8 to 15 (11 bytes).
struct ConfigLong {
    int16_t Password1 = 0;
    uint8_t Password1Flags = 0;
    uint8_t BacklightMode = 0;
    uint8_t Expansions = 0; // bits 0 to 2 modules A, B, C; bits 7 and 6 the reset-function level
    uint8_t Unused5 = 0;
    int16_t Password2 = 0;
    uint8_t Password2Flags = 0;
    std::array<uint8_t, 2> Unused9{};

    bool operator==(const ConfigLong&) const = default;
};

// The form a model code selects: the long one for 8 to 15.
bool usesLongConfiguration(int modelCode);
int configurationSize(int modelCode);

// The packed record, each word least significant byte first, as it passes to and from the controller.
std::array<uint8_t, kShortConfigSize> configBytes(const ConfigShort& record);
std::array<uint8_t, kLongConfigSize> configBytes(const ConfigLong& record);
ConfigShort shortConfigFrom(std::span<const uint8_t, kShortConfigSize> bytes);
ConfigLong longConfigFrom(std::span<const uint8_t, kLongConfigSize> bytes);

// Exchanges the bytes of the password words of the form that the model code chose, only when swap is set;
// codes of 16 and more change nothing. Applied after a read and before a write.
void SwapConfigurationBytes(int16_t& shortPassword, ConfigLong& longRecord, bool swap, int16_t modelCode);

void setPassword(int16_t& word, uint8_t& flags, int16_t password);
// Clears the enabled bit and the upper half of the flags.
void removePassword(int16_t& word, uint8_t& flags);

enum class ResetLevel { NoPassword, Level1, Level2 };
uint8_t withResetLevel(uint8_t expansionsByte, ResetLevel level);
ResetLevel resetLevelOf(uint8_t expansionsByte);

// Bits 0 to 2 replaced by the modules the program uses; the other bits kept.
uint8_t withExpansionModules(uint8_t expansionsByte, const std::array<int16_t, 3>& expansionPresent);
std::array<int16_t, 3> expansionModulesOf(uint8_t expansionsByte);

} // namespace comm
