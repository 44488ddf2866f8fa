// The LCD controller and its refresh, the font table's edges, the text buffer and the number cells.
#include "screen_fixture.h"

namespace enginetest {
namespace {

using LcdTest = ScreenTest;

// The top byte is masked off, so only the colour decides whether a dot is dark.
bool DotAt(int column, int dotRow) {
    return (Fake().glass[size_t(dotRow)][size_t(column)] & 0xFFFFFFu) == kDotOn;
}

// Tells a light dot from one never touched: the tests set the glass to zero first, and a painted
// dot of either kind is not zero.
bool Painted(int column, int dotRow) {
    return Fake().glass[size_t(dotRow)][size_t(column)] != 0;
}

// The four values together say where the refresh stands. They are reset as one, so that the next
// step paints the first cell of the screen.
void RestartRefresh() {
    Ui.refreshPage = Ui.refreshX = Ui.refreshRow = Ui.refreshCell = 0;
}

TEST_F(LcdTest, ACellIsPaintedWithBothItsPagesInOneStep) {
    boot();
    Fake().glass = {};
    RestartRefresh();
    // Octal 200 is the blank glyph 128. An octal escape ends after three digits, so the A is a
    // character of its own. It stands in the second cell, columns 9 to 17, and needs the second
    // step.
    LcdShowText("\200A");
    LcdRefreshStep();
    LcdRefreshStep();
    // Dot row 8 is page 0's top: the origin lies 8 rows above the glass.
    for (int k = 0; k < 9; ++k)
        for (int half = 0; half < 2; ++half)
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(DotAt(9 + k, 8 + 8 * half + i), ((GlyphByte('A', k, half) >> i) & 1) != 0)
                    << "column " << k << " dot " << 8 * half + i;
    EXPECT_FALSE(Painted(18, 8)) << "two steps paint two cells";
    EXPECT_TRUE(DotAt(9 + 1, 8 + 4 + 1)) << "the A has its left stroke";
}

TEST_F(LcdTest, TheSideAreaShowsTheLineNumberOnTheFirstRowOnly) {
    boot();
    // The line is counted from 0, so 122 is shown as 123. The twelve text cells of nine columns
    // end at column 107, and three digits of seven fill 108 to 128.
    Ui.ladderLine = 122;
    DrawLineNumber();
    LcdClear();
    RestartRefresh();
    for (int step = 0; step < 60; ++step)
        LcdRefreshStep();
    EXPECT_EQ(Ui.refreshPage, 0) << "60 steps are one whole screen";
    EXPECT_EQ(Ui.refreshX, 0);
    // 123: the hundreds digit 1, then 2 and 3, seven columns each from column 108.
    const uint8_t one[7] = {255, 127, 123, 1, 127, 127, 255};
    for (int k = 0; k < 7; ++k)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(DotAt(108 + k, 8 + i), ((one[k] >> i) & 1) != 0) << "column " << k << " dot " << i;
    // The number is taller than one page: of the page below it, dot rows 16 to 23, only the top
    // dot is set, which closes the lower edge.
    for (int x = 108; x <= 128; ++x) {
        EXPECT_TRUE(DotAt(x, 16)) << "lower band: the top dot of every column, x " << x;
        EXPECT_FALSE(DotAt(x, 17));
        for (int dotRow = 24; dotRow < 72; ++dotRow)
            EXPECT_FALSE(DotAt(x, dotRow)) << "rows 1 to 3 stay clear, x " << x;
    }
    EXPECT_EQ(Fake().writesOutsideGlass, 0u) << "the refresh never paints right of column 128";
}

TEST_F(LcdTest, CommandsSelectPageAndColumnAndAByteBeyondTheGlassOnlyMovesTheColumn) {
    boot();
    Fake().glass = {};
    Fake().recordPixels = true;
    Fake().pixels.clear();
    // 0xB8 selects page 8, 0x10 the high half of the column and 0x03 its low half, here column 3.
    // The data byte then sets its bit 0 as the top dot and moves the column to 4.
    LcdWrite(1, 0xB8);
    LcdWrite(1, 0x10);
    LcdWrite(1, 0x03);
    LcdWrite(0, 0x01);
    EXPECT_TRUE(DotAt(3, 0)) << "page 8 lies 8 rows above page 0";
    EXPECT_FALSE(DotAt(3, 1));
    EXPECT_EQ(Ui.lcdColumn, 4);
    // 0x1C and 0x08 make column 0xC8 = 200. The byte written there must paint nothing but still
    // move the column on, as on the glass.
    LcdWrite(1, 0x1C);
    LcdWrite(1, 0x08);
    Fake().pixels.clear();
    LcdWrite(0, 0xFF);
    EXPECT_TRUE(Fake().pixels.empty()) << "column 200 is off the glass";
    EXPECT_EQ(Ui.lcdColumn, 201);
    LcdWrite(1, 0x70);
    LcdWrite(2, 0xFF);
    EXPECT_EQ(Ui.lcdColumn, 201) << "other commands and kinds change nothing";
}

TEST_F(LcdTest, AnLedModelPaintsNothing) {
    Program program;
    program.rung(0, I(1), 0, Q(1));
    writeImage(program, true);
    start(2);
    // 200 passes are more than three whole screens of 60 steps, so a refresh that ran on an LED
    // model would have painted something. The two direct calls after the loop try the other ways
    // to the glass.
    for (int n = 0; n < 200; ++n)
        pass();
    LcdWrite(0, 0xFF);
    LcdFullRefresh();
    for (const auto& row : Fake().glass)
        for (uint32_t dot : row)
            ASSERT_EQ(dot, 0u);
    EXPECT_EQ(Fake().writesOutsideGlass, 0u);
}

TEST_F(LcdTest, CodesBeyondTheFontAndColumnsBeyondTheCellAreBlank) {
    // kLcdGlyphs is the first code past the font and 0xFFFF the largest a cell can hold; columns 9
    // and -1 lie just outside a cell on either side.
    EXPECT_EQ(GlyphByte(kLcdGlyphs, 0, 0), 0);
    EXPECT_EQ(GlyphByte(0xFFFF, 3, 1), 0);
    EXPECT_EQ(GlyphByte('A', 9, 0), 0);
    EXPECT_EQ(GlyphByte('A', -1, 0), 0);
    EXPECT_NE(GlyphByte(0, 0, 0), 0) << "the cursor is a solid block";
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(GlyphByte(128, k, 0) | GlyphByte(128, k, 1) | GlyphByte(1, k, 0) | GlyphByte(1, k, 1), 0);
    for (int code = 32; code < 128; ++code)
        EXPECT_EQ(GlyphByte(uint16_t(code), 8, 0) | GlyphByte(uint16_t(code), 8, 1), 0)
            << "the ninth column of an ASCII letter is blank, code " << code;
    EXPECT_EQ(GlyphByte(169 + 5, 0, 0) & GlyphByte(209 + 5, 0, 0), 0)
        << "an inverse digit is the plain one inverted";

    boot();
    // The same limit must hold when the refresh takes the code from the text buffer, since a cell
    // can hold a value that has no glyph.
    LcdCell(0, 0) = 4000;
    Fake().glass = {};
    RestartRefresh();
    LcdRefreshStep();
    for (int k = 0; k < 9; ++k)
        for (int dotRow = 8; dotRow < 24; ++dotRow)
            EXPECT_FALSE(DotAt(k, dotRow)) << "a damaged cell code shows blank";
}

// A carriage return goes to the next line, and a thirteenth character wraps there by itself. After
// exactly twelve characters the position is already on the next line, so a return that follows
// skips it: in the fourth row X lands on the third line.
TEST(LcdText, StoredTextsFillTheBufferLineByLine) {
    struct Row {
        const char* text;
        const char* shown;
    } rows[] = {
        {"CONTINUE\rRESET\r", "CONTINUE    |RESET       |            |            "},
        {"I\r\rQ\r\200\200\200\200\200\200\200\200ESC\200",
         "I           |            |Q           |        ESC "},
        {"ABCDEFGHIJKLM", "ABCDEFGHIJKL|M           |            |            "},
        {"ABCDEFGHIJKL\rX", "ABCDEFGHIJKL|            |X           |            "},
        {"NO\200ERROR", "NO ERROR    |            |            |            "},
        {"", "            |            |            |            "},
        {"\r\r\rESC", "            |            |            |ESC         "},
    };
    for (const Row& row : rows) {
        // Each row starts from a fresh state, so that text from the row before cannot fill the
        // lines this one leaves blank.
        Ui = EngineUi{};
        LcdShowText(row.text);
        EXPECT_EQ(LcdScreen(), row.shown) << row.text;
    }
}

// The last two arguments of the point formats are the width and the cell of the point, counted
// from 1: 125 in width 5 with the point in cell 4 gives 012.5. A point in the last cell would have
// no digit after it and is left out. A number too long for its width loses its leading digits, as
// 123 in width 2 shows.
TEST(LcdText, NumbersBecomeDigitCells) {
    struct Row {
        const char* what;
        void (*format)(uint16_t*);
        const char* shown;
    } rows[] = {
        {"16 bits, lowest digits", [](uint16_t* c) { FormatNumber16(c, 123, 2); }, "23"},
        {"32 bits, leading zeros", [](uint16_t* c) { FormatNumber32(c, 98765, 7); }, "0098765"},
        {"a point before the last digit", [](uint16_t* c) { FormatNumberPoint(c, 125, 5, 4); }, "012.5"},
        {"a point before two digits", [](uint16_t* c) { FormatNumberPoint(c, 1234, 6, 4); }, "012.34"},
        {"no point when p is the width", [](uint16_t* c) { FormatNumberPoint(c, 1234, 5, 5); }, "01234"},
        {"digits with a point",
         [](uint16_t* c) {
             const uint8_t d[4] = {1, 2, 3, 4};
             FormatDigitsPoint(c, d, 5, 3);
         },
         "12.34"},
    };
    for (const Row& row : rows) {
        uint16_t cells[12] = {};
        row.format(cells);
        std::string shown;
        for (int i = 0; i < int(strlen(row.shown)); ++i)
            shown += char(cells[i]);
        EXPECT_EQ(shown, row.shown) << row.what;
    }
    const uint8_t digits[4] = {0, 1, 2, 3};
    EXPECT_EQ(JoinDigits(digits, 4, false), 123u);
    // With a point, a width of 4 holds three digits only, so 0, 1 and 2 are joined and the 3 is
    // left out.
    EXPECT_EQ(JoinDigits(digits, 4, true), 12u) << "a point takes one cell of the width";
    // Filled with nines, so that the leading zero of 04071 must really be written.
    uint8_t split[5] = {9, 9, 9, 9, 9};
    SplitDigits(split, 4071, 5, false);
    EXPECT_EQ(JoinDigits(split, 5, false), 4071u);
    EXPECT_EQ(split[0], 0);
}

TEST_F(LcdTest, TheBlinkNeverPutsBackAStaleCell) {
    boot();
    Ui.cursorRow = 1;
    Ui.cursorColumn = 0;
    ::Run.tenthsTick = 6;
    BlinkCursor();
    ASSERT_EQ(LcdCell(1, 0), kGlyphCursor) << "on phase";
    // The text changes while the cursor covers the cell, and the cursor glyph is put back by hand
    // over the new text. The off phase has to fetch the B from the text; a cell saved when the
    // cursor came on would bring back what stood there before.
    LcdShowText("A\rB");
    ::Run.tenthsTick = 6;
    LcdCell(1, 0) = kGlyphCursor;
    BlinkCursor();
    EXPECT_EQ(LcdCell(1, 0), 'B') << "the off phase puts back the new text";
}

} // namespace
} // namespace enginetest
