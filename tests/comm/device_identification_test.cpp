// Identification and compatibility as decisions over the controller's reply bytes: a table of replies
// and the results and messages they must give.
#include "comm/device_identification.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace comm;

// Lays out a slave id reply by offset: nine firmware characters at 35 to 43 and the two model
// digits at 46 and 47. The first three bytes are written without a length check, so length must be
// at least 3, and firmware must supply nine characters.
Bytes slaveIdReply(uint8_t tens, uint8_t units, const char* firmware = "06.00.000", size_t length = 53) {
    Bytes reply(length, 0);
    reply[0] = 0xFE;
    reply[1] = 17;
    reply[2] = 48;
    // A shortened reply cuts the text off instead of writing past the end: with length 40 only
    // offsets 35 to 39 are filled.
    for (int k = 0; k < 9 && 35 + k < int(length); ++k)
        reply[35 + k] = uint8_t(firmware[k]);
    // Both digits or neither: at length 47 offset 46 would still fit, but 47 would not.
    if (length > 47) {
        reply[46] = tens;
        reply[47] = units;
    }
    return reply;
}

TEST(DeviceIdentification, TheModelCodeIsTwoDecimalDigitsUpToFifteen) {
    struct Case {
        uint8_t tens, units;
        std::optional<int16_t> code;
    };
    // The rows sit on the edges of the rule. '/' and ':' are the characters just before '0' and
    // just after '9', {0, 0} is raw zero bytes and not the digits of model 0, and 16 is two proper
    // digits but one past the highest code.
    const std::vector<Case> cases = {
        {'0', '0', 0},
        {'0', '3', 3},
        {'0', '9', 9},
        {'1', '5', 15},
        {'1', '6', std::nullopt},
        {'9', '9', std::nullopt},
        {'0', ' ', std::nullopt}, // would be -16 as plain arithmetic
        {0, 0, std::nullopt},
        {'/', '9', std::nullopt},
        {'0', ':', std::nullopt},
        {'A', '1', std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modelCodeOf(slaveIdReply(c.tens, c.units)), c.code) << char(c.tens) << char(c.units);
    EXPECT_EQ(modelCodeOf(slaveIdReply('0', '1', "06.00.000", 47)), std::nullopt) << "too short for the code";
    EXPECT_EQ(slaveIdFirmwareText(slaveIdReply('0', '1', "06.01.234")), QStringLiteral("06.01.234"));
    // Only five of the nine characters fit in 40 bytes, and the result is then empty, not a
    // shortened text.
    EXPECT_EQ(slaveIdFirmwareText(slaveIdReply('0', '1', "06.01.234", 40)), std::nullopt);
}

// Each half of the byte is one decimal digit, so 0x25 reads as 2 * 10 + 5 = 25. A half above 9, as
// in 0x0A or 0xA0, makes the whole revision 0.
TEST(DeviceIdentification, TheRevisionIsPackedDecimal) {
    struct Case {
        uint8_t byte;
        uint8_t revision;
    };
    for (const Case& c :
         std::vector<Case>{{0x25, 25}, {0x03, 3}, {0x12, 12}, {0x0A, 0}, {0xA0, 0}, {0x99, 99}}) {
        Bytes reply(22, 0);
        reply[17] = c.byte;
        EXPECT_EQ(revisionOf(reply), c.revision) << int(c.byte);
    }
    // Seventeen bytes end at offset 16, one short of the revision. They are filled with 0x12 so
    // that reading a neighbouring byte would give 12 and not pass as 0.
    EXPECT_EQ(revisionOf(Bytes(17, 0x12)), 0) << "a reply that ends before the revision";
}

TEST(DeviceIdentification, AdoptionAndModelChecks) {
    struct Case {
        const char* name;
        std::optional<int16_t> controller;
        int16_t program;
        bool adopt;
        bool accepted;
        // Empty means the program keeps its own model, also when the check is accepted; 0 is a
        // real model to adopt.
        std::optional<int16_t> adopted;
    };
    // In the adopting rows the program's model differs from the controller's, so acceptance cannot
    // come from equality. The last row pairs an unreadable code with program model 0, so that a
    // missing code taken as 0 would wrongly match.
    const std::vector<Case> cases = {
        {"Device > PC takes the controller's model", 2, 0, true, true, 2},
        {"Device > PC takes model 0 too", 0, 3, true, true, 0},
        {"Device > PC refuses a second-generation model", 9, 0, true, false, std::nullopt},
        {"Device > PC refuses an unreadable code", std::nullopt, 0, true, false, std::nullopt},
        {"PC > Device needs the program's model", 2, 0, false, false, std::nullopt},
        {"PC > Device with the same model", 3, 3, false, true, std::nullopt},
        {"PC > Device with an unreadable code", std::nullopt, 0, false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const Identification decision = decideIdentification(c.controller, c.program, c.adopt);
        EXPECT_EQ(decision.accepted, c.accepted) << c.name;
        EXPECT_EQ(decision.adoptedModel, c.adopted) << c.name;
    }
}

TEST(DeviceIdentification, BacklightNeedsTheSameDisplayGroup) {
    struct Case {
        std::optional<int16_t> controller;
        int16_t program;
        bool matches;
    };
    // Different models may match here, unlike in the PC > Device check. The rows tie 0, 1, 4 and
    // 11 together and keep 2, 3, 5 and 13 apart from them. Codes outside 0 to 15 and a missing
    // code match nothing.
    const std::vector<Case> cases = {
        {1, 0, true},   {0, 4, true},    {1, 3, false},
        {0, 2, false},  {2, 3, true},    {3, 5, true},
        {2, 0, false},  {3, 8, false},   {4, 4, true},
        {9, 8, true},   {11, 1, true},   {9, 13, false},
        {13, 2, true},  {15, 12, true},  {12, 10, false},
        {16, 0, false}, {-16, 0, false}, {std::nullopt, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(modelGroupMatches(c.controller, c.program), c.matches)
            << c.controller.value_or(-1) << " for " << c.program;
}

// Reply bytes 5..9 of the compatibility query: 4, level, echoed index, class, daylight-saving flag.
Bytes compatibilityReply(uint8_t b5, uint8_t level, uint8_t index, uint8_t cls, uint8_t dst) {
    return Bytes{0xFE, 100, 1, 14, 0, b5, level, index, cls, dst, 0, 0};
}

Bytes compatibilityQuery(uint8_t index) {
    // The index sits at offset 7, where the reply echoes it, so the two can be compared. The class
    // byte after it stays 1 for any index.
    return Bytes{0xFE, 100, 1, 14, 0, 4, 1, index, 1, 0, 0, 0};
}

TEST(DeviceIdentification, CompatibilityRepliesAndTheirResults) {
    struct Case {
        const char* name;
        Bytes request, reply;
        uint8_t revision;
        uint8_t result;
        // In this table message is set exactly where the result is kNotCompatible;
        // kNoPermanentDstSave goes without one.
        bool message, askDst;
    };
    // Index 9 accepts class 2 although the request carries 1, so the expected class follows from
    // the index, not from the request. From revision 3 the rows bound the supported levels at 1
    // and 244, and a flag of 2 raises the question at level 2 but not at level 1. The last reply
    // ends at offset 7, just before the class.
    const std::vector<Case> cases = {
        {"a first-generation controller as the transfer asks", compatibilityQuery(0),
         compatibilityReply(4, 1, 0, 1, 0), 0, kCompatible, false, false},
        {"another class at index 0", compatibilityQuery(0), compatibilityReply(4, 1, 0, 2, 0), 0,
         kNotCompatible, true, false},
        {"the query patched to index 9, class 2", compatibilityQuery(9), compatibilityReply(4, 2, 9, 2, 0), 0,
         kCompatible, false, false},
        {"an index beyond the table", compatibilityQuery(16), compatibilityReply(4, 2, 16, 2, 0), 0,
         kNotCompatible, true, false},
        {"an echo that differs skips the class test", compatibilityQuery(0),
         compatibilityReply(4, 2, 5, 2, 0), 0, kCompatible, false, false},
        {"byte 5 other than 4 stops the transfer", compatibilityQuery(0), compatibilityReply(3, 1, 0, 1, 0),
         0, kNotCompatible, true, false},
        {"revision 0 never looks at the level", compatibilityQuery(0), compatibilityReply(4, 0, 0, 1, 2), 0,
         kCompatible, false, false},
        {"level 1: no permanent save", compatibilityQuery(0), compatibilityReply(4, 1, 0, 1, 2), 3,
         kNoPermanentDstSave, false, false},
        {"level 0 is not supported", compatibilityQuery(0), compatibilityReply(4, 0, 0, 1, 0), 3,
         kNotCompatible, true, false},
        {"level 245 is not supported", compatibilityQuery(0), compatibilityReply(4, 245, 0, 1, 0), 3,
         kNotCompatible, true, false},
        {"level 244 without the question", compatibilityQuery(0), compatibilityReply(4, 244, 0, 1, 0), 3,
         kCompatible, false, false},
        {"level 2 asking the daylight-saving question", compatibilityQuery(0),
         compatibilityReply(4, 2, 0, 1, 2), 3, kCompatible, false, true},
        {"a reply too short to judge", compatibilityQuery(0), Bytes{0xFE, 100, 1, 14, 0, 4, 1, 0}, 0,
         kNotCompatible, true, false},
    };
    for (const Case& c : cases) {
        const CompatibilityDecision decision = judgeCompatibilityReply(c.request, c.reply, c.revision);
        EXPECT_EQ(decision.result, c.result) << c.name;
        EXPECT_EQ(decision.showNotSupported, c.message) << c.name;
        EXPECT_EQ(decision.askDstSave, c.askDst) << c.name;
    }
}

} // namespace
