// The text page: how many lines each page holds, where the continued pages begin, which footers are
// printed, and the footer block itself.
#include "print/page_model.h"

#include "print_fixture.h"

namespace {

using printtest::footerOf;
using printtest::linesAboveFooter;
using printtest::RecordingSurface;

// The number in the text lets a test see which line of the job a page begins with.
QString textLine(int n) {
    return QStringLiteral("line %1").arg(n);
}

// A job of n text lines closed as the parameters and comments jobs close theirs.
RecordingSurface printJob(int lines) {
    // lineCount and pageNumber are carried from call to call: the print functions advance them,
    // and the closing call needs their final state to pad and number the last page. With 0 lines
    // the loop is skipped and the job is closed with nothing counted.
    RecordingSurface surface;
    int16_t lineCount = 0, pageNumber = 1;
    for (int n = 1; n <= lines; ++n)
        print::PrintTextLine(lineCount, surface, pageNumber, textLine(n));
    print::CloseTextDocument(lineCount, surface, pageNumber);
    surface.EndDoc();
    return surface;
}

// One job length and the pages it must give. Both vectors hold one entry per page and must be
// equally long, since the test reads them with the same index.
struct PageCase {
    const char* name;
    int lines;
    std::vector<int> linesAboveFooter; // per page
    std::vector<int> firstTextLine;    // the text line each page continues with, 0 for none
};

class PageModel : public printtest::PrintTest {};

TEST_F(PageModel, LinesContinuationsAndFootersPerPage) {
    const PageCase cases[] = {
        {"one line is padded to 65", 1, {65}, {1}},
        {"65 lines fill page one to its padding", 65, {65}, {1}},
        {"66 lines fill page one; page two is only its empty top and padding", 66, {66, 65}, {1, 0}},
        {"70 lines carry four to page two", 70, {66, 65}, {1, 67}},
        {"128 lines fill page two too", 128, {66, 66, 65}, {1, 67, 0}},
        {"129 lines carry one to page three", 129, {66, 66, 65}, {1, 67, 129}},
    };
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const RecordingSurface surface = printJob(c.lines);
        // This must stop the test on a mismatch, because the loop uses the page index on the
        // vectors of the case.
        ASSERT_EQ(surface.pages.size(), c.linesAboveFooter.size());
        for (size_t p = 0; p < surface.pages.size(); ++p) {
            SCOPED_TRACE(p + 1);
            const QStringList above = linesAboveFooter(surface.pages[p]);
            EXPECT_EQ(above.size(), c.linesAboveFooter[p]);
            if (p > 0) {
                EXPECT_EQ(above.mid(0, 4), QStringList(4, QString()))
                    << "a continued page starts with 4 empty lines";
            }
            // Text begins at the top of page one and below the 4 empty lines of a continued page.
            const qsizetype firstText = p == 0 ? 0 : 4;
            // value() gives an empty string for an index past the end, and a 0 in the table also
            // stands for an empty string, so a page without text compares cleanly.
            EXPECT_EQ(above.value(firstText), c.firstTextLine[p] ? textLine(c.firstTextLine[p]) : QString());
            const QStringList footer = footerOf(surface.pages[p]);
            // Guards the fixed indexes 0 and 2 read below.
            ASSERT_GE(footer.size(), 3);
            EXPECT_EQ(footer[0], QString(96, u'_'));
            EXPECT_EQ(footer[2], QStringLiteral("\t\tPage         : %1").arg(p + 1));
        }
    }
}

TEST_F(PageModel, AJobWithNothingCountedPrintsNoPage) {
    const RecordingSurface surface = printJob(0);
    EXPECT_TRUE(surface.pages.empty());
    // The document is still ended once, although it has no page.
    EXPECT_EQ(surface.endDocs, 1);
}

TEST_F(PageModel, TheFooterShowsEachFieldOnceInItsPlace) {
    auto& info = model::program().ProjectInfo;
    info[0] = QStringLiteral("Pump house");
    info[1] = QStringLiteral("R. Ortiz");
    info[2] = QStringLiteral("v2");
    info[3] = QStringLiteral("K. Nagy");
    info[4] = QStringLiteral("5/3/2024");
    // Field 5 must not reach the text footer: the expected block shows the counted page number 1
    // and has no "7 of 9". The other fields come in the order 0, 1, 3, 2, 4, and the date is
    // printed as it was typed.
    info[5] = QStringLiteral("7 of 9");
    model::program().ProgramFilePath = QStringLiteral("/srv/p.h53");
    const QStringList footer = footerOf(printJob(1).pages.at(0));
    const QStringList expected = {
        QString(96, u'_'),
        QString(),
        QStringLiteral("\t\tPage         : 1"),
        QString(),
        QStringLiteral("\t\tProject      : Pump house"),
        QStringLiteral("\t\tAuthor       : R. Ortiz"),
        QStringLiteral("\t\tApproved by  : K. Nagy"),
        QStringLiteral("\t\tVersion      : v2\t\tDate         : 5/3/2024"),
        QStringLiteral("\t\tFile Name    : /srv/p.h53"),
    };
    EXPECT_EQ(footer, expected);
}

TEST_F(PageModel, TheFileNameWrapsAfter55Characters) {
    struct Case {
        const char* name;
        QString path;
        QStringList lines;
    };
    // The label is 17 characters long, counting each tab as one, which leaves 55 - 17 = 38 for the
    // first piece of the path.
    const QString label = QStringLiteral("\t\tFile Name    : ");
    const QString path38 = QStringLiteral("/") + QString(37, u'a');
    const QString path39 = path38 + u'Z';
    // The 100 characters split into 38, 51 and 11: a continued line spends 4 of its 55 on tabs.
    // The " - " comes on top of the 55 and is missing from the last piece.
    const QString path100 = QStringLiteral("/") + QString(99, u'b');
    const Case cases[] = {
        {"unsaved: the label alone", QString(), {label}},
        {"38 characters make exactly 55", path38, {label + path38}},
        {"39 characters carry the last one", path39, {label + path38 + " - ", "\t\t\t\tZ"}},
        {"long paths continue indented by four tabs, each full line ending in a dash",
         path100,
         {label + path100.left(38) + " - ", "\t\t\t\t" + path100.mid(38, 51) + " - ",
          "\t\t\t\t" + path100.mid(89)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::program().ProgramFilePath = c.path;
        const QStringList footer = footerOf(printJob(1).pages.at(0));
        // The eight footer lines before the file name, from the rule to the version and date, are
        // skipped.
        EXPECT_EQ(footer.mid(8), c.lines);
    }
}

TEST_F(PageModel, TitlesOfBothKinds) {
    RecordingSurface surface;
    int16_t lineCount = 0, pageNumber = 1;
    // Both titles go onto the same page with one running count. The four empty lines between them
    // are the end of the first title and the start of the second.
    print::PrintBlockTitle(lineCount, surface, pageNumber, QStringLiteral("Counter Block Parameters"));
    print::PrintSectionTitle(lineCount, surface, pageNumber, QStringLiteral("Timers               "));
    const QStringList expected = {QString(),
                                  QString(),
                                  QString(),
                                  QStringLiteral("\t\tCounter Block Parameters"),
                                  QStringLiteral("\t\t") + QString(95, u'_'),
                                  QString(),
                                  QString(),
                                  QString(),
                                  QString(),
                                  QStringLiteral("\t\t\t\tTimers               \t\t\t\tComments"),
                                  QStringLiteral("\t\t\t\t") + QString(95, u'_'),
                                  QString()};
    EXPECT_EQ(surface.pages.at(0).lines, expected);
    // Empty lines and rules count as well: the 12 entries above are 12 lines towards the end of
    // the page.
    EXPECT_EQ(lineCount, 12);
}

} // namespace
