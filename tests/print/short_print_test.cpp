// The short printout: where each line and cell of the ladder lands on the page, the glyph table as it is
// installed and read, the footer, the values without a glyph, and the job into a PDF.
#include "print/short_print.h"

#include "model/lang_string.h"
#include "platform/folders.h"
#include "print/page_model.h"
#include "print_fixture.h"

#include <QFileInfo>
#include <QTextStream>

#include <set>

namespace {

using printtest::RecordingSurface;

// A table in which only the given glyphs have dots: one at row j, column k of the glyph.
print::GlyphTable tableWithDots(std::initializer_list<std::tuple<int, int, int>> dots) {
    // A glyph takes 84 values, 12 rows of 7 columns. The last dot of glyph 273 is therefore at 84
    // * 273 + 7 * 11 + 6 = 23015, still inside the 23017 values of the table.
    print::GlyphTable table(print::kGlyphTableSize, 0);
    for (const auto& [glyph, j, k] : dots)
        table[std::size_t(84 * glyph + 7 * j + k)] = 1;
    return table;
}

// Gives the place in twips where a glyph's dot must land. Dots are 16 twips apart, so a cell is
// 112 wide and 192 high, counted from (1200, 700). Column 4, row 0, j 11, k 6 gives x = 1200 + 16
// * 34 = 1744 and y = 700 + 16 * 11 = 876.
QPointF dotOf(int column, int row, int j, int k) {
    return {1200.0 + 16 * (7 * column + k), 700.0 + 16 * (12 * row + j)};
}

// Looks at the first page only, and at(0) throws when nothing was recorded, so the print before it
// must have drawn something.
bool hasDot(const RecordingSurface& s, QPointF p) {
    const auto& dots = s.pages.at(0).dots;
    return std::find(dots.begin(), dots.end(), p) != dots.end();
}

class ShortPrint : public printtest::PrintTest {};

TEST_F(ShortPrint, EachLineHasItsPlaceInTheFiveColumns) {
    struct Case {
        const char* name;
        int line;       // 1-based
        int cellOfLine; // 0..11
        int mapColumn, row;
    };
    const Case cases[] = {
        {"line 1 opens column 0", 1, 0, 0, 0},
        {"line 50 ends column 0", 50, 11, 0, 49},
        {"line 51 opens column 1", 51, 0, 1, 0},
        {"line 250 ends column 4", 250, 11, 4, 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::program() = testsupport::clearedProgram();
        setCell(c.line - 1, c.cellOfLine, 273);
        RecordingSurface surface;
        // The single dot sits in the glyph's last row and last column, so a wrong cell size or a
        // swapped row and column would move it.
        print::PrintLadderMap(surface, tableWithDots({{273, 11, 6}}));
        ASSERT_EQ(surface.pages.size(), 1u);
        ASSERT_EQ(surface.pages[0].dots.size(), 1u) << "only the one cell holding 273 has a dot";
        EXPECT_EQ(surface.pages[0].dots[0], dotOf(18 * c.mapColumn + 4 + c.cellOfLine, c.row, 11, 6));
        EXPECT_EQ(surface.dotWidths.at(0), 6);
    }
}

TEST_F(ShortPrint, LineNumbersHaveThreeDigitsThenABlankGlyph) {
    RecordingSurface surface;
    // Digits are drawn with the glyph of their character code, so '0' is glyph 48. Glyph 128 has
    // its dot elsewhere, at row 5 and column 3, so it cannot be mistaken for a digit.
    print::PrintLadderMap(surface, tableWithDots({{'0', 0, 0}, {'7', 0, 0}, {128, 5, 3}}));
    // Line 7 reads 007 in cells 0 to 2 of row 6, then glyph 128 in cell 3.
    EXPECT_TRUE(hasDot(surface, dotOf(0, 6, 0, 0)));
    EXPECT_TRUE(hasDot(surface, dotOf(1, 6, 0, 0)));
    EXPECT_TRUE(hasDot(surface, dotOf(2, 6, 0, 0)));
    EXPECT_TRUE(hasDot(surface, dotOf(3, 6, 5, 3)));
    // Line 250 reads 250: only its last digit has a dot in this table.
    EXPECT_FALSE(hasDot(surface, dotOf(72, 49, 0, 0)));
    EXPECT_FALSE(hasDot(surface, dotOf(73, 49, 0, 0)));
    EXPECT_TRUE(hasDot(surface, dotOf(74, 49, 0, 0)));
    // The separator row 66 draws glyph 133 in 80 cells; the empty grid cells draw glyph 128.
    RecordingSurface separator;
    print::PrintLadderMap(separator, tableWithDots({{133, 0, 0}}));
    EXPECT_EQ(separator.pages.at(0).dots.size(), 80u);
    EXPECT_TRUE(hasDot(separator, dotOf(79, 66, 0, 0)));
}

TEST_F(ShortPrint, TheFooterFollowsTheSeparator) {
    auto& info = model::program().ProjectInfo;
    // The order is project, author, version, approver, date. The footer prints the approver before
    // the version and puts version and date on one line.
    info = {"Mill", "A. Roy", "3", "B. Lee", "1/2/2025"};
    model::program().ProgramFileName = "mill.h53";
    RecordingSurface surface;
    print::PrintLadderMap(surface, tableWithDots({}));
    const auto lang = [](int16_t id) { return model::GetLangString(id); };
    const QStringList expected = {QString(),
                                  "\t\t" + lang(4123) + " 1",
                                  QString(),
                                  "\t\t" + lang(4055) + " Mill",
                                  "\t\t" + lang(4057) + " A. Roy",
                                  "\t\t" + lang(4122) + " B. Lee",
                                  "\t\t" + lang(4056) + " 3\t\t" + lang(4050) + " 1/2/2025",
                                  "\t\tFile Name    : mill.h53"};
    EXPECT_EQ(surface.pages.at(0).lines, expected);
    // The name has 64 characters. The first 38 stay on the label's line, followed by a dash, and
    // the other 26 go to a line of their own.
    const QString longName = QString(60, u'n') + ".h53";
    model::program().ProgramFileName = longName;
    RecordingSurface wrapped;
    print::PrintLadderMap(wrapped, tableWithDots({}));
    EXPECT_EQ(wrapped.pages.at(0).lines.mid(7),
              QStringList({"\t\tFile Name    : " + longName.left(38) + " - ", "\t\t\t" + longName.mid(38)}));
}

TEST_F(ShortPrint, AValueWithoutAGlyphStopsTheMapWithAMessage) {
    // 274 is the first value past the last glyph, 273; the other two are a negative value and the
    // largest an int16_t can hold.
    for (int16_t value : {int16_t(274), int16_t(-1), int16_t(32767)}) {
        SCOPED_TRACE(value);
        model::program() = testsupport::clearedProgram();
        setCell(2, 5, value);
        // This cell is on the line after the bad one and has a glyph with a dot, so its absence
        // from the page shows that drawing stopped.
        setCell(3, 0, 273);
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        RecordingSurface surface;
        // The dot for '1' comes from the line numbers drawn before the bad cell. It makes sure
        // that a first page exists for the checks below, which would throw without one.
        print::PrintLadderMap(surface, tableWithDots({{273, 0, 0}, {'1', 0, 0}}));
        ASSERT_EQ(boxes.prompts().size(), 1u);
        EXPECT_EQ(
            boxes.prompts()[0],
            QStringLiteral("The ladder holds the value %1, which has no glyph in the short-print table.")
                .arg(value));
        EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
        EXPECT_FALSE(hasDot(surface, dotOf(4, 3, 0, 0))) << "nothing after the bad cell is drawn";
        EXPECT_TRUE(surface.pages.at(0).lines.isEmpty()) << "no footer";
    }
}

TEST_F(ShortPrint, TheInstalledGlyphTableIsReadOnlyAndDrawsTheCodesInUse) {
    const QString installed = QStringLiteral(QUORVEL_BIN_DIR) + "/pascii2.txt";
    const QFileInfo info(installed);
    ASSERT_TRUE(info.exists());
    // The permission bits are tested and not an attempt to write, because a privileged user could
    // open the file for writing in spite of them.
    EXPECT_FALSE(info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    const print::GlyphTable table = print::readGlyphTable(installed);
    ASSERT_EQ(table.size(), std::size_t(print::kGlyphTableSize));
    const auto dots = [&](int glyph) {
        return std::count_if(table.begin() + 84 * glyph, table.begin() + 84 * glyph + 84,
                             [](int16_t v) { return v != 0; });
    };
    EXPECT_EQ(dots(128), 0) << "an empty cell is blank";
    // Identical glyphs fall together in the set, so it ends as large as the list only if all the
    // glyphs differ. A code entered twice in the list would therefore fail the test as well.
    std::set<std::vector<int16_t>> distinct;
    std::vector<int> drawn = {'0', '1', '9', 'A', 'Z', 'I' + 26, 129, 133, 143,
                              146, 156, 148, 149, 150, 151,      152, 210, 273};
    for (int glyph : drawn) {
        EXPECT_GT(dots(glyph), 0) << glyph;
        distinct.insert(std::vector<int16_t>(table.begin() + 84 * glyph, table.begin() + 84 * glyph + 84));
    }
    EXPECT_EQ(distinct.size(), drawn.size()) << "every code looks different";
}

TEST_F(ShortPrint, ABadGlyphFileIsToldByItsProblem) {
    struct Case {
        const char* name;
        QByteArray content;
        const char* says;
    };
    // The second and third contents hold exactly 23017 values, so the count is right and only the
    // bad value can be reported. Places count from 1, and 40000 is beyond the 32767 of an int16_t.
    const Case cases[] = {
        {"too few values", "1,0,1\n", "holds 3 values; 23017 are needed"},
        {"not a number", QByteArray("x") + QByteArray(" 0").repeated(23016), "holds \"x\" at place 1"},
        {"out of range", QByteArray("0,40000") + QByteArray(" 0").repeated(23015),
         "holds \"40000\" at place 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = testsupport::homeFolder() + "/pascii2.txt";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        // Closing writes out the buffered bytes; the reader opens the file by its path and could
        // otherwise find it incomplete.
        file.close();
        try {
            print::readGlyphTable(path);
            // Reached only when the file was accepted, which is the failure here. An exception of
            // another type is not caught and fails the test too.
            ADD_FAILURE() << "read";
        } catch (const print::PrintJobError& error) {
            EXPECT_TRUE(error.description().contains(QString::fromLatin1(c.says)))
                << error.description().toStdString();
        }
    }
    EXPECT_THROW(print::readGlyphTable(testsupport::homeFolder() + "/missing.txt"), print::PrintJobError);
}

TEST_F(ShortPrint, TheWholeLadderGoesOnOnePortraitPdfPage) {
    useContact(0, model::kInputI, 1);
    setCell(0, 2, 128 + 1 + 4);
    useContact(0, int16_t(model::kInputI + 26), 2, 3);
    setCell(0, 9, model::kCoilLevelNonRetentive);
    useCoil(0, model::kOutputQ, 1);
    useContact(120, model::kAuxRelayM, 64);
    model::program().ProjectInfo[0] = "Conveyor";
    model::program().ProgramFileName = "conveyor.h53";
    print::PrintShort();
    ASSERT_TRUE(QFile::exists(pdfPath));
    EXPECT_EQ(printtest::pdfPageCount(pdfPath), 1);
    // Author, approver and version are left empty, so their labels stand alone. Each text needs
    // only to be contained in its line, so a date after the last label does no harm.
    EXPECT_TRUE(printtest::containsInOrder(printtest::pdfLines(pdfPath),
                                           {"Page no. : 1", "Project : Conveyor", "Author :", "Approved by :",
                                            "Version : Date :", "File Name : conveyor.h53"}));
    const QImage page = printtest::renderPdfPage(pdfPath, 1, 150, testsupport::homeFolder() + "/short");
    ASSERT_FALSE(page.isNull());
    EXPECT_LT(page.width(), page.height());
    // The threshold belongs to the 150 dpi above, where the 16 twips between dots are about 1.7
    // pixels; another resolution needs another number.
    EXPECT_GT(printtest::darkPixels(page), 20000) << "250 line numbers and the separator are drawn";
}

} // namespace
