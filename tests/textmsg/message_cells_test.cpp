// Loading and storing text messages between their bytes and the editor's cells, the room check before
// an insertion and the extent of a deleted field.
#include "textmsg/message_cells.h"

#include <gtest/gtest.h>

#include <initializer_list>

using namespace textmsg;

namespace {

// Checks the conversion of a message between its stored bytes and the editor's cells, in both
// directions, and the row checks made before a field is inserted or deleted. Loading spreads a
// field's number byte over two cells and storing packs it again, so a field's bytes and cells do
// not line up one to one. Each test builds its own bytes or cells through the helpers here and
// shares no state with the others. Unused bytes are blanks, while unused cells are empty texts.
MessageBytes blankMessage() {
    MessageBytes bytes{};
    bytes.fill(kBlankByte);
    return bytes;
}

// Writes the codes from the given cell onwards over a blank message. The caller keeps them within
// the message; an empty list gives a blank one.
MessageBytes messageWith(int cell, std::initializer_list<uint8_t> codes) {
    MessageBytes bytes = blankMessage();
    for (uint8_t code : codes)
        bytes[cell++] = code;
    return bytes;
}

// The cells of a row as one text, field cells in brackets: "`2 51[  ]" would be hard to read, so each
// field cell is written as its character and a '*' after it.
QString picture(const EditorCells& cells, int row) {
    QString text;
    for (int c = 0; c < kColumns; ++c) {
        const EditorCell& cell = cells[row * kColumns + c];
        // An empty cell and a cell holding a blank look the same in the picture; only the '*'
        // tells whether such a cell belongs to a field.
        text += cell.text.isEmpty() ? QStringLiteral(" ") : cell.text;
        if (cell.field)
            text += u'*';
    }
    return text;
}

// Builds a field as the editor holds it: the token's characters first, then empty cells up to the
// width, all marked as field. A counter's five characters in a width of 7 leave two reserved
// cells.
EditorCells cellsFromToken(int cell, const QString& token, int width) {
    EditorCells cells{};
    for (int k = 0; k < width; ++k) {
        cells[cell + k].text = k < token.size() ? token.mid(k, 1) : QString();
        cells[cell + k].field = true;
    }
    return cells;
}

struct RoundTrip {
    const char* name;
    QString token;
    int width;
    std::vector<uint8_t> stored;
    const char* loadedRow0; // row 0 after loading the stored bytes back
};

// The number takes two cells but one byte: counter 5 goes from "`2 51" to 96, 2, 5, 1 and the
// option moves from cell 4 to byte 3. Blanks then fill the bytes up to the field's full width. The
// 'x' of an analog token is not stored, so it comes back as a blank.
TEST(MessageCells, StoringTokenCellsAndLoadingThemBackGivesTheTablesForms) {
    const std::vector<RoundTrip> cases{
        {"counter C5 PV", CounterToken(5, 1), 7, {96, 2, 5, 1, 32, 32, 32}, "`*2* *5*1* * *     "},
        {"counter C12 SP", CounterToken(12, 0), 7, {96, 2, 12, 0, 32, 32, 32}, "`*2*1*2*0* * *     "},
        {"timer T16 option 2", TimerToken(16, 2), 5, {96, 1, 16, 2, 32}, "`*1*1*6*2*       "},
        {"hour meter H4 OT", HourMeterToken(4, 2), 7, {96, 8, 4, 2, 32, 32, 32}, "`*8* *4*2* * *     "},
        {"analog V3", AnalogToken(u'3'), 8, {96, 4, 3, 32, 32, 32, 32, 32}, "`*4*3* * * * * *    "},
        {"date", DateToken(), 8, {96, 7, 32, 0, 32, 32, 32, 32}, "`*7* *0* * * * *    "},
        {"time", TimeToken(), 5, {96, 7, 32, 1, 32}, "`*7* *1* *       "},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        EditorCells cells = cellsFromToken(0, c.token, c.width);
        // Starts as zeros, so the blanks expected after the field must have been written by the
        // store.
        MessageBytes bytes{};
        ASSERT_TRUE(StoreMessageCells(cells, bytes));
        for (size_t k = 0; k < c.stored.size(); ++k)
            EXPECT_EQ(bytes[k], c.stored[k]) << "byte " << k;
        for (size_t k = c.stored.size(); k < bytes.size(); ++k)
            EXPECT_EQ(bytes[k], kBlankByte) << "byte " << k;

        EditorCells loaded{};
        LoadMessageCells(bytes, loaded);
        EXPECT_EQ(picture(loaded, 0), QString::fromLatin1(c.loadedRow0));
    }
}

// Loading also changes its input: zero bytes of the message become blanks in the caller's array,
// not just in the cells.
TEST(MessageCells, LoadingAClearedMessageTurnsItsBytesIntoBlanks) {
    MessageBytes bytes{};
    EditorCells cells{};
    LoadMessageCells(bytes, cells);
    for (int c = 0; c < kCells; ++c) {
        EXPECT_EQ(bytes[c], kBlankByte) << c;
        EXPECT_EQ(cells[c].text, QStringLiteral(" ")) << c;
        EXPECT_FALSE(cells[c].field) << c;
    }
}

// Codes above 127 must survive both directions, including 0x81, which Windows-1252 leaves without
// a character.
TEST(MessageCells, PlainTextLoadsAndStoresUnchangedIncludingHighCodes) {
    MessageBytes bytes = messageWith(12, {'H', 'i', 0x80, 0xE9, 0x81, 128});
    const MessageBytes original = bytes;
    EditorCells cells{};
    LoadMessageCells(bytes, cells);
    EXPECT_EQ(cells[12].text, QStringLiteral("H"));
    EXPECT_EQ(cells[14].text, QString(QChar(0x20AC))); // 0x80 is the euro sign
    EXPECT_EQ(cells[15].text, QString(QChar(0xE9)));
    MessageBytes stored{};
    ASSERT_TRUE(StoreMessageCells(cells, stored));
    EXPECT_EQ(stored, original);
}

struct Damaged {
    const char* name;
    int cell;
    std::vector<uint8_t> codes;
    const char* row; // the picture of the row that holds `cell`
};

// Cells run from 0 to 35. A counter at 31 has its five characters in cells 31 to 35 and loads as a
// field though its reserved cells would pass the end. At 32 the last character would fall on cell
// 36, so the marker stands alone and the bytes behind it load as plain characters. A date is held
// to its full width: 30 + 8 passes 36.
TEST(MessageCells, DamagedBytesLoadWithoutReachingPastTheMessage) {
    const std::vector<Damaged> cases{
        {"unknown kind is a lone marker", 0, {96, 3, 1, 0, 'A'}, "`\x03\x01 A       "},
        {"stray bytes in reserved cells show blank", 0, {96, 2, 5, 1, 'Z', 'Z', 'Q'}, "`*2* *5*1* * *     "},
        {"counter at cell 32 does not fit", 32, {96, 2, 5, 1}, "        `\x02\x05\x01"},
        {"timer at cell 31 fits exactly", 31, {96, 1, 3, 1, 32}, "       `*1* *3*1*"},
        {"counter at cell 31 has its flag cut at the last cell", 31, {96, 2, 3, 1, 32}, "       `*2* *3*1*"},
        {"date at cell 30 needs eight cells", 30, {96, 7, 32, 0, 32, 32}, "      `\x07    "},
        {"marker on the last cell", 35, {96}, "           `"},
    };
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.name);
        MessageBytes bytes = messageWith(c.cell, {});
        for (size_t k = 0; k < c.codes.size(); ++k)
            bytes[c.cell + k] = c.codes[k];
        EditorCells cells{};
        LoadMessageCells(bytes, cells);
        EXPECT_EQ(picture(cells, c.cell / kColumns), QString::fromLatin1(c.row));
    }
}

// The stray letters are dropped on loading, so saving an unedited message still changes those
// bytes.
TEST(MessageCells, StoreReplacesDamagedReservedCellsWithBlanks) {
    MessageBytes bytes = messageWith(0, {96, 2, 5, 1, 'Z', 'Z', 'Q'});
    EditorCells cells{};
    LoadMessageCells(bytes, cells);
    MessageBytes stored{};
    ASSERT_TRUE(StoreMessageCells(cells, stored));
    EXPECT_EQ(stored, messageWith(0, {96, 2, 5, 1}));
}

TEST(MessageCells, AFieldWhoseBytesPassTheLastCellEndsTheStoreThere) {
    EditorCells cells{};
    cells[0].text = QStringLiteral("A");
    cells[33].text = QString(kMarker);
    cells[34].text = QStringLiteral("2");
    MessageBytes bytes{};
    // A filler that the store does not write here, so the bytes it left alone can be told from the
    // blanks it wrote.
    bytes.fill(0xEE);
    // The field at cell 33 would pass the end, so the store stops before its marker and returns
    // false. What came before stays written, so the caller's array is then partly new and partly
    // old.
    EXPECT_FALSE(StoreMessageCells(cells, bytes));
    EXPECT_EQ(bytes[0], 'A');
    EXPECT_EQ(bytes[32], kBlankByte);
    for (int c = 33; c < kCells; ++c)
        EXPECT_EQ(bytes[c], 0xEE) << c;
}

// Turns '.' into an empty cell, which differs from a blank typed as ' '. The text must not be
// longer than a row, or it runs into the next.
EditorCells rowOf(const QString& text, int row = 0) {
    EditorCells cells{};
    for (int c = 0; c < text.size(); ++c)
        cells[row * kColumns + c].text = text.mid(c, 1) == u"." ? QString() : text.mid(c, 1);
    return cells;
}

struct Room {
    const char* name;
    QString row; // '.' stands for an empty cell
    QString token;
    int column;
    int16_t result;
    int16_t start; // FieldStartColumn afterwards; -1 when left alone
};

// The result is the field's width when there is room, 0 when it would pass the row's end and 1
// when a character is in the way. A counter at column 5 ends exactly at 5 + 7 = 12; at 6 it does
// not fit. A character under the starting cell is reported first, even where the width would not
// fit either. An unknown kind gives 0 but still sets the start.
TEST(MessageCells, RoomCheckAnswersByFitAndByOccupiedCells) {
    const std::vector<Room> cases{
        {"counter at 6 does not fit", QStringLiteral("............"), CounterToken(1, 0), 6, 0, -1},
        {"counter at 6 on a character", QStringLiteral("......A....."), CounterToken(1, 0), 6, 1, -1},
        {"counter at 5 fits", QStringLiteral("............"), CounterToken(1, 0), 5, 7, 5},
        {"counter at 5 over a character in 9", QStringLiteral(".........X.."), CounterToken(1, 0), 5, 1, -1},
        {"blanks count as free", QStringLiteral("     ......."), TimerToken(1, 0), 0, 5, 0},
        {"timer ends on column 11", QStringLiteral("............"), TimerToken(1, 0), 7, 5, 7},
        {"date at 5 does not fit", QStringLiteral("............"), DateToken(), 5, 0, -1},
        {"time at 7", QStringLiteral("............"), TimeToken(), 7, 5, 7},
        {"analog at 4", QStringLiteral("............"), AnalogToken(u'1'), 4, 8, 4},
        {"unknown kind", QStringLiteral("............"), QStringLiteral("`5 1x"), 0, 0, 0},
    };
    for (const Room& c : cases) {
        SCOPED_TRACE(c.name);
        int16_t start = -1;
        EXPECT_EQ(CheckFieldRoom(rowOf(c.row), c.token, c.column, 0, start), c.result);
        EXPECT_EQ(start, c.start);
    }
}

struct Extent {
    const char* name;
    QString row;
    int column;
    int16_t extent;
};

// In a sound row the extent is the field's width. Otherwise it runs to the next marker or the
// row's end: the timer at 0 is 5 wide, but the counter at 7 would pass column 11, so the extent
// becomes 7. A date at 6 gets the 6 cells left. A marker with an unknown kind gives 0.
TEST(MessageCells, DeletedFieldExtentFollowsTheRowsSoundness) {
    const std::vector<Extent> cases{
        {"sound counter", QStringLiteral("`2 51  AB..."), 0, 7},
        {"sound time", QStringLiteral("...`7 1 ...."), 3, 5},
        {"date passing the row end", QStringLiteral("......`7 0.."), 6, 6},
        {"marker inside reserved cells", QStringLiteral("`2 51`7 1..."), 0, 5},
        {"lone marker up to the next one", QStringLiteral("`x..`7 1 ..."), 0, 0},
        {"overflow later in the row", QStringLiteral("`1 11..`2 11"), 0, 7},
    };
    for (const Extent& c : cases) {
        SCOPED_TRACE(c.name);
        // The text is put in row 1, so the column has to be counted from that row's start and not
        // from the message's.
        EXPECT_EQ(DeletedFieldExtent(rowOf(c.row, 1), c.column, 1), c.extent);
    }
}

TEST(MessageCells, TokensHaveTheirFixedForms) {
    EXPECT_EQ(CounterToken(3, 0), QStringLiteral("`2 30"));
    EXPECT_EQ(TimerToken(12, 1), QStringLiteral("`1121"));
    EXPECT_EQ(HourMeterToken(2, 1), QStringLiteral("`8 21"));
    EXPECT_EQ(AnalogToken(u'7'), QStringLiteral("`47x"));
    EXPECT_EQ(DateToken(), QStringLiteral("`7 0"));
    EXPECT_EQ(TimeToken(), QStringLiteral("`7 1"));
}

} // namespace
