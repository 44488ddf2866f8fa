/*
 * Checks how the bytes of a program file are split into numbers and CR LF text lines. Most cases
 * are table rows handed to expectReads, which runs a mixed sequence of reads on one
 * ProgramFileTokens object, so a read starts where the one before it stopped. Refused input is
 * tried on a new reader per row, because there only the first read matters.
 */
#include "model/program_file_tokens.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace {

using model::ProgramFileError;
using model::ProgramFileTokens;

// Only the pair CR LF ends a line; a CR or LF alone is content, so "a\rb\nc\r\n" counts as 1.
// Bytes after the last pair count as one more line: "a\r\n\r" gives 2.
TEST(ProgramFileTokens, CountsLinesEndedByCrLfAndALastLineWithout) {
    struct Row {
        QByteArray bytes;
        int lines;
    };
    const Row rows[] = {
        {"", 0},         {"a", 1},           {"a\r\n", 1},   {"a\r\nb", 2},
        {"\r\n\r\n", 2}, {"a\rb\nc\r\n", 1}, {"a\n\r\n", 1}, {"a\r\n\r", 2},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ProgramFileTokens::countLines(row.bytes), row.lines) << row.bytes.toStdString();
}

// One read of a sequence: a cell, a byte or a text line, with what it gives.
struct Cell {
    int16_t value;
};
struct Byte {
    uint8_t value;
};
struct Text {
    QByteArray value;
};
using Read = std::variant<Cell, Byte, Text>;

// The type held by each Read picks the method to call. Bytes left over after the last read are not
// checked.
void expectReads(const QByteArray& bytes, const std::vector<Read>& reads) {
    ProgramFileTokens in(bytes);
    for (size_t i = 0; i < reads.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "read " << i);
        if (const auto* cell = std::get_if<Cell>(&reads[i]))
            EXPECT_EQ(in.readCell(), cell->value);
        else if (const auto* byte = std::get_if<Byte>(&reads[i]))
            EXPECT_EQ(in.readByte(), byte->value);
        else
            EXPECT_EQ(in.readLine(), std::get<Text>(reads[i]).value);
    }
}

TEST(ProgramFileTokens, NumbersAreItemsBetweenBlanksCommasAndLineEnds) {
    struct Row {
        const char* what;
        QByteArray bytes;
        std::vector<Read> reads;
    };
    // A number also takes the blanks and the line end behind it, so a text read after "-5 \r\n"
    // gives "name". A comma stops that: after "7 ," the line end is still unread and the next text
    // is empty.
    const Row rows[] = {
        {"print form, then the next whole line", " 12 -5 \r\nname\r\n", {Cell{12}, Cell{-5}, Text{"name"}}},
        {"commas", "1,2 ,3\r\nx", {Byte{1}, Byte{2}, Byte{3}, Text{"x"}}},
        {"leading blanks and line ends", "\r\n\r\n   7\r\n", {Byte{7}}},
        {"lone CR and lone LF between numbers", "1\r2\n3", {Byte{1}, Byte{2}, Byte{3}}},
        {"one record over several lines",
         " 1 \r\n 2 \r\n\r\n 3 \r\nend",
         {Byte{1}, Byte{2}, Byte{3}, Text{"end"}}},
        {"a comma ends the item, not the line", "7 ,\r\nx\r\n", {Byte{7}, Text{""}, Text{"x"}}},
        {"more numbers on the line than read", " 1  2 \r\nx", {Byte{1}, Text{"2 "}}},
        {"the 16-bit limits", "-32768 32767 +5 007", {Cell{-32768}, Cell{32767}, Cell{5}, Cell{7}}},
        {"the byte limits", "0 255", {Byte{0}, Byte{255}}},
        {"a number at the very end", "42", {Cell{42}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        expectReads(row.bytes, row.reads);
    }
}

// The last line needs no CR LF, and a CR at the very end stays in its text.
TEST(ProgramFileTokens, TextLinesEndOnlyAtCrLf) {
    expectReads("a\rb\nc\r\nd", {Text{"a\rb\nc"}, Text{"d"}});
    expectReads("\r\n\r\nz", {Text{""}, Text{""}, Text{"z"}});
    expectReads("ends with CR\r", {Text{"ends with CR\r"}});
}

TEST(ProgramFileTokens, WhatCannotBeReadIsAnError) {
    struct Row {
        const char* what;
        QByteArray bytes;
        bool asByte;
    };
    // Values out of range must throw, not wrap: 40000 cast to 16 bits would be -25536. The two
    // byte rows hold numbers that a cell would accept.
    const Row rows[] = {
        {"nothing left", "", false},
        {"only blanks and line ends", "  \r\n \n", false},
        {"letters", "abc", false},
        {"digits followed by letters", "12a", false},
        {"a sign alone", "- 5", false},
        {"an empty item before a comma", ",5", false},
        {"a decimal point", "1.5", false},
        {"a cell above 16 bits", "32768", false},
        {"a cell below 16 bits", "-32769", false},
        {"a cell of 40000", "40000", false},
        {"a very long number", "123456789012345678901234567890", false},
        {"a byte of 256", "256", true},
        {"a negative byte", "-1", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ProgramFileTokens in(row.bytes);
        if (row.asByte)
            EXPECT_THROW(in.readByte(), ProgramFileError);
        else
            EXPECT_THROW(in.readCell(), ProgramFileError);
    }
    // A final CR LF closes "x" and opens no empty line after it, so the second read throws.
    ProgramFileTokens atEnd("x\r\n");
    EXPECT_EQ(atEnd.readLine(), "x");
    EXPECT_THROW(atEnd.readLine(), ProgramFileError);
}

} // namespace
