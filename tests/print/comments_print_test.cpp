// The comments printout: which elements each section lists, the line comments and their wrapping, and the
// job into a PDF.
#include "print/comments_print.h"

#include "model/block_usage.h"
#include "print/page_model.h"
#include "print_fixture.h"

namespace {

using printtest::containsInOrder;
using printtest::RecordingSurface;

// Tests look at the printout in two ways: sectionLines() records the sections as plain text with
// their tabs, and PrintAllComments() runs the whole job into a PDF that is read back.
class CommentsPrint : public printtest::PrintTest {
  protected:
    static QStringList sectionLines() {
        model::MarkUsedBlocks();
        RecordingSurface surface;
        int16_t lineCount = 0, pageNumber = 1;
        print::printCommentSections(lineCount, surface, pageNumber);
        QStringList lines;
        for (const auto& page : surface.pages)
            lines << page.lines;
        return lines;
    }
    // The row expected for one element. The separator stays when the comment is empty, so M64
    // without a comment still ends in the dash and two tabs.
    static QString elementLine(const QString& element, const QString& comment) {
        return "\t\t\t\t" + element + "\t - \t\t" + comment;
    }
};

TEST_F(CommentsPrint, EachSectionListsTheUsedElementsOfItsFamilies) {
    model::ElementComments& c = model::program().Comments;
    useContact(0, model::kInputI, 1);
    // Comments are stored from index 0, so element N has its comment at N - 1: I1 at 0, K3 at 2.
    c.InputCommentsI[0] = "Start button";
    // A normally closed contact has to count as a use just as an open one does.
    useContact(0, int16_t(model::kInputK + model::kClosedOffset), 3, 3);
    c.InputCommentsK[2] = "Door closed";
    // I2 has a comment but stands nowhere in the grid, so its comment must not be printed.
    c.InputCommentsI[1] = "never used";
    useCoil(0, model::kOutputQ, 2);
    c.OutputCommentsQ[1] = "Pump";
    useContact(1, model::kAuxRelayM, 64);
    useContact(2, model::kTimerT, 4);
    c.TimerComments[3] = "Delay";
    useContact(3, model::kTimeSwitch, 16);
    useContact(4, model::kZKey, 2);
    c.ZKeyComments[1] = "Reset key";
    useCoil(5, model::kTextMessageX, 3);
    c.TextComments[2] = "Alarm text";
    useContact(6, model::kHourMeterH, 1);
    model::program().LineComments[0] = "First line";
    const QStringList lines = sectionLines();
    // The order is that of the sections and not of the ladder lines: Z2 from line index 4 comes
    // after X3 from line index 5. M64, RTC16 and H1 are listed although they have no comment.
    EXPECT_TRUE(containsInOrder(
        lines,
        {"\t\t\t\tInputs                 \t\t\t\tComments", elementLine("I1", "Start button"),
         elementLine("K3", "Door closed"), "\t\t\t\tOutputs              \t\t\t\tComments",
         elementLine("Q2", "Pump"), "Auxiliary Relay", elementLine("M64", QString()), "Timers",
         elementLine("T4", "Delay"), "Time Switch", elementLine("RTC16", QString()), "Soft Text Message Box",
         elementLine("X3", "Alarm text"), "Z - Keys", elementLine("Z2", "Reset key"), "Hour Meter",
         elementLine("H1", QString()), "Program Lines", "\t\t\t\tLine - 1 : First line"}));
    const QString all = lines.join(u'\n');
    EXPECT_FALSE(all.contains("never used"));
    // A family with no element in use leaves out its heading as well.
    for (const char* absent : {"Counters", "Compare Counters", "Analog Function"})
        EXPECT_FALSE(all.contains(QString::fromLatin1(absent))) << absent;
}

TEST_F(CommentsPrint, AnElementCountsAsFoundWhenItsCodeIsFollowedByItsOperand) {
    struct Case {
        const char* name;
        int cell;
        int16_t code;
        int16_t operand;
        bool listed;
    };
    // The code goes into one cell and the operand into the next. M1 is listed for operand 210
    // under the open code and under the code plus 26, while 128 or 211 in the second cell leaves
    // it out.
    const Case cases[] = {
        {"first contact of line 1", 0, model::kAuxRelayM, 210, true},
        {"normally closed", 3, int16_t(model::kAuxRelayM + 26), 210, true},
        {"code without its operand after it", 6, model::kAuxRelayM, 128, false},
        {"operand of another number", 0, model::kAuxRelayM, 211, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a cleared program, or the contact of an earlier case would still
        // list M1.
        model::program() = testsupport::clearedProgram();
        model::program().LadderGrid[c.cell] = c.code;
        model::program().LadderGrid[c.cell + 1] = c.operand;
        EXPECT_EQ(sectionLines().contains(elementLine("M1", QString())), c.listed);
    }
}

TEST_F(CommentsPrint, LineCommentsWrapAt55CharactersAndSplitAtLineBreaks) {
    struct Case {
        const char* name;
        int line;
        QString comment;
        QStringList printed;
    };
    const QString prefix = "Line - 7 : "; // 11 characters
    // The prefix counts towards the width: 11 + 44 = 55, so one more character wraps.
    const QString fits = QString(44, u'a');
    const QString over = fits + u'b';
    // The four leading tabs and the " - " that marks a wrapped line are not counted in the 55.
    // Only the first printed line carries the prefix, so the 60 characters after the line break
    // split into 55 and 5.
    const Case cases[] = {
        {"exactly 55 with its prefix", 7, fits, {"\t\t\t\t" + prefix + fits}},
        {"56 carry one character", 7, over, {"\t\t\t\t" + prefix + fits + " - ", "\t\t\t\tb"}},
        {"two lines, each wrapped by itself",
         7,
         "short\r\n" + QString(60, u'c'),
         {"\t\t\t\t" + prefix + "short", "\t\t\t\t" + QString(55, u'c') + " - ", "\t\t\t\tccccc"}},
        {"line 250", 250, "end", {"\t\t\t\tLine - 250 : end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::program() = testsupport::clearedProgram();
        model::program().LineComments[c.line - 1] = c.comment;
        const QStringList lines = sectionLines();
        const qsizetype title = lines.indexOf("\t\t\t\tProgram Lines           \t\t\t\tComments");
        ASSERT_GE(title, 0);
        // The comment starts three lines after the title and is followed by one empty line. Taking
        // everything up to the end also shows that nothing else is printed.
        EXPECT_EQ(lines.mid(title + 3), QStringList(c.printed) << QString());
    }
}

TEST_F(CommentsPrint, LineCommentsAloneArePrintedAfterAnEmptyGridIntoAPdf) {
    model::program().LineComments[2] = "Heating starts here";
    // "Line - 41 : " takes 12 characters, which leaves 43 for the first line and 70 - 43 = 27 for
    // the second.
    model::program().LineComments[40] = QString(70, u'x');
    model::program().ProjectInfo[1] = "M. Weber";
    print::PrintAllComments();
    ASSERT_TRUE(QFile::exists(pdfPath));
    EXPECT_EQ(printtest::pdfPageCount(pdfPath), 1);
    const QStringList lines = printtest::pdfLines(pdfPath);
    // Text read back from the PDF has single spaces where the printout has tabs and runs of
    // blanks, so these lines look different from those of sectionLines().
    EXPECT_TRUE(containsInOrder(lines, {"Program Lines Comments", "Line - 3 : Heating starts here",
                                        "Line - 41 : " + QString(43, u'x') + " -", QString(27, u'x'),
                                        "Page : 1", "Author : M. Weber", "File Name :"}));
    // With an empty grid no element section appears, not even its title.
    EXPECT_FALSE(lines.join(u'\n').contains("Inputs"));
    const QImage page = printtest::renderPdfPage(pdfPath, 1, 100, testsupport::homeFolder() + "/comments");
    ASSERT_FALSE(page.isNull());
    // Text can be extracted from a page even if nothing is visible on it, so the rendered page is
    // checked for dark pixels too.
    EXPECT_GT(printtest::darkPixels(page), 300);
}

TEST_F(CommentsPrint, ManyCommentsRunOverPagesEachWithItsFooter) {
    // Every line gets one relay and one line comment, so both sections are long enough to cross a
    // page.
    for (int line = 0; line < 60; ++line) {
        useContact(line, model::kAuxRelayM, line + 1);
        model::program().Comments.AuxRelayComments[line] = QStringLiteral("Relay %1").arg(line + 1);
        model::program().LineComments[line] = QStringLiteral("Step %1").arg(line + 1);
    }
    print::PrintAllComments();
    // The relay title and 60 relays fill page one (6 + 60 lines). Page two holds its 4 empty lines, the
    // line title (6) and 28 comments of 2 lines; page three 4 and 31 comments; the last one goes to page 4.
    EXPECT_EQ(printtest::pdfPageCount(pdfPath), 4);
    // Each full page comes to 66 lines: 6 + 60, then 4 + 6 + 28 * 2, then 4 + 31 * 2. The two
    // middle pages take 28 + 31 = 59 comments, which leaves step 60 alone on the last.
    EXPECT_TRUE(
        containsInOrder(printtest::pdfLines(pdfPath),
                        {"Auxiliary Relay", "M1 - Relay 1", "M60 - Relay 60", "Page : 1", "Program Lines",
                         "Line - 1 : Step 1", "Line - 28 : Step 28", "Page : 2", "Line - 29 : Step 29",
                         "Line - 59 : Step 59", "Page : 3", "Line - 60 : Step 60", "Page : 4"}));
}

TEST_F(CommentsPrint, NothingToPrintWithoutLinesAndLineComments) {
    // The answer has to be ready before printing starts, as the message comes up inside
    // PrintAllComments().
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    print::PrintAllComments();
    // Comparing the whole list shows that exactly one box came up; the space at the end is part of
    // its text.
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{QStringLiteral("Nothing to Print! ")});
    EXPECT_FALSE(QFile::exists(pdfPath));
}

} // namespace
