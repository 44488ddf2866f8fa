/*
 * Round-trips Windows-1252 over the full byte range, then checks single mappings and characters
 * the code page lacks.
 */
#include "platform/codec1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Codec1252, EveryByteSurvivesARoundTrip) {
    // Zero and the bytes the code page leaves unassigned, such as 0x81, take part too: each needs
    // a character of its own to come back unchanged.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_EQ(platform::toCp1252(platform::fromCp1252(all)), all);
}

TEST(Codec1252, MapsTheHighControlBandToItsCharacters) {
    struct Case {
        unsigned char byte;
        char16_t unicode;
    };
    const Case cases[] = {{0x80, 0x20AC}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x92, 0x2019},
                          {0x9F, 0x0178}, {0xE9, 0x00E9}, {0xFF, 0x00FF}, {0x41, u'A'}};
    for (const auto& c : cases) {
        EXPECT_EQ(platform::charFromCp1252(c.byte).unicode(), c.unicode) << int(c.byte);
        EXPECT_EQ(platform::byteFromChar(QChar(c.unicode)), c.byte) << int(c.byte);
    }
}

TEST(Codec1252, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_EQ(platform::byteFromChar(QChar(0x0141)), -1); // Polish L with stroke
    // The euro sign has a byte and becomes 0x80; the L with stroke has none, and its -1 turns into
    // a question mark.
    EXPECT_EQ(platform::toCp1252(QStringLiteral("a\u0141b\u20AC")), QByteArray("a?b\x80"));
}

} // namespace
