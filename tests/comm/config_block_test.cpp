// The configuration block: its two forms on the wire, the password-word swap between host and
// controller order, and the field rules every writer shares.
#include "comm/config_block.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace comm;
using Bytes = std::vector<int>;

// Widening to int makes a failed comparison print numbers instead of characters, and gives the
// 8-byte and 11-byte arrays one common type.
template <size_t N> Bytes asBytes(const std::array<uint8_t, N>& bytes) {
    return Bytes(bytes.begin(), bytes.end());
}

// Codes that belong to no known model, such as 16 and -1, still get a size, the short one.
TEST(ConfigBlock, TheModelCodeChoosesTheForm) {
    for (int code : {0, 3, 7, 16, -1})
        EXPECT_EQ(configurationSize(code), 8) << code;
    for (int code : {8, 11, 12, 15})
        EXPECT_EQ(configurationSize(code), 11) << code;
}

// No password swap takes place here, so reading and writing a record must be exact inverses, down
// to the upper flag bits and the trailing bytes.
TEST(ConfigBlock, ABlockFromTheControllerGoesBackByteForByte) {
    const std::array<uint8_t, 8> shortBytes{0x04, 0xD2, 0xF3, 2, 0xFD, 0x11, 0x22, 0x33};
    EXPECT_EQ(asBytes(configBytes(shortConfigFrom(shortBytes))), asBytes(shortBytes));
    const std::array<uint8_t, 11> longBytes{0x04, 0xD2, 0x02, 1, 0x87, 0x55, 0x16, 0x2E, 0x02, 0xAA, 0xBB};
    EXPECT_EQ(asBytes(configBytes(longConfigFrom(longBytes))), asBytes(longBytes));
}

TEST(ConfigBlock, PasswordWordsTravelInTheControllersOrder) {
    // A record writes its words low byte first, so 1234 = 0x04D2 leaves as D2 04. Swapping turns
    // the word into 0xD204, which leaves as 04 D2. The model code picks which of the two records
    // is swapped, and the other must keep its order.
    struct Case {
        int16_t model;
        bool swap;
        Bytes shortWire,
            longWire; // password bytes on the wire after preparing 1234 (0x04D2) and 5678 (0x162E)
    };
    const std::vector<Case> cases = {
        {0, true, {0x04, 0xD2}, {0xD2, 0x04, 0x2E, 0x16}}, // the short form is the one swapped
        {7, true, {0x04, 0xD2}, {0xD2, 0x04, 0x2E, 0x16}},
        {9, true, {0xD2, 0x04}, {0x04, 0xD2, 0x16, 0x2E}}, // the long form: both passwords
        {15, true, {0xD2, 0x04}, {0x04, 0xD2, 0x16, 0x2E}},
        {3, false, {0xD2, 0x04}, {0xD2, 0x04, 0x2E, 0x16}}, // no swap: least significant first
        {16, true, {0xD2, 0x04}, {0xD2, 0x04, 0x2E, 0x16}}, // no known form: nothing changes
    };
    for (const Case& c : cases) {
        ConfigShort shortRecord;
        ConfigLong longRecord;
        // Both records get the password, so that a swap of the wrong one shows.
        shortRecord.Password1 = longRecord.Password1 = 1234;
        longRecord.Password2 = 5678;
        SwapConfigurationBytes(shortRecord.Password1, longRecord, c.swap, c.model);
        const auto shortWire = configBytes(shortRecord);
        const auto longWire = configBytes(longRecord);
        EXPECT_EQ((Bytes{shortWire[0], shortWire[1]}), c.shortWire) << c.model << " " << c.swap;
        // In the long form the first password is in bytes 0 and 1, the second in bytes 6 and 7.
        EXPECT_EQ((Bytes{longWire[0], longWire[1], longWire[6], longWire[7]}), c.longWire)
            << c.model << " " << c.swap;
        SwapConfigurationBytes(shortRecord.Password1, longRecord, c.swap, c.model);
        EXPECT_EQ(shortRecord.Password1, 1234) << "the swap is its own inverse";
        EXPECT_EQ(longRecord.Password2, 5678);
    }
}

TEST(ConfigBlock, PasswordsAreSetAndRemovedThroughTheirFlags) {
    int16_t word = 0;
    // Setting a password raises bit 1 and keeps the rest: 0xF1 becomes 0xF3. Removing it clears
    // bit 1 and the upper four bits as well, so 0xF3 ends as 0x01 and not as 0xF1.
    uint8_t flags = 0xF1;
    setPassword(word, flags, 4321);
    EXPECT_EQ(word, 4321);
    EXPECT_EQ(flags, 0xF3);
    removePassword(word, flags);
    EXPECT_EQ(word, 0);
    EXPECT_EQ(flags, 0x01);
}

TEST(ConfigBlock, TheResetLevelLivesInTheTopBitsOfTheExpansionsByte) {
    // Level 1 is bit 7 and level 2 is bit 6; the lower six bits must survive. 0xBD with level 2
    // loses 0x80, gains 0x40 and keeps 0x3D, which gives 0x7D.
    struct Case {
        uint8_t before;
        ResetLevel level;
        uint8_t after;
    };
    for (const Case& c : std::vector<Case>{{0x05, ResetLevel::Level1, 0x85},
                                           {0xBD, ResetLevel::Level2, 0x7D},
                                           {0xFF, ResetLevel::NoPassword, 0x3F}}) {
        EXPECT_EQ(withResetLevel(c.before, c.level), c.after);
        EXPECT_EQ(resetLevelOf(c.after), c.level);
    }
    EXPECT_EQ(resetLevelOf(0xC0), ResetLevel::Level1) << "level 1 wins when both bits are set";
}

// The three modules are bits 0, 1 and 2 in array order. A used module may be given as 1 or -1:
// 0x47 with {0, -1, 0} keeps 0x40 and sets bit 1, giving 0x42. Reading the bits back gives 1, not
// -1.
TEST(ConfigBlock, ExpansionModulesReplaceOnlyTheirOwnBits) {
    EXPECT_EQ(withExpansionModules(0xFF, {0, 0, 0}), 0xF8);
    EXPECT_EQ(withExpansionModules(0x80, {1, 0, 1}), 0x85);
    EXPECT_EQ(withExpansionModules(0x47, {0, -1, 0}), 0x42);
    EXPECT_EQ(expansionModulesOf(0xFA), (std::array<int16_t, 3>{0, 1, 0}));
    EXPECT_EQ(expansionModulesOf(0x07), (std::array<int16_t, 3>{1, 1, 1}));
}

} // namespace
