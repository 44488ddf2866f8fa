/*
 * Builds the window over a small made-up string table and checks its texts, row positions, tick
 * and cross buttons, scrolling and help key. The language offset is global and takes effect when
 * the window is constructed, so the tests that depend on it set it first and build a new window
 * for each case. Positions are compared in twips, converted from the widgets' geometry. Both
 * columns of buttons share the array Command1: the first column uses the row as index, the second
 * uses kRows plus the row.
 */
#include "shell/frm_whats_new.h"

#include "model/app_state.h"
#include "platform/forms.h"
#include "platform/help.h"
#include "support/small_string_table.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <set>

namespace {

// Rows 348..366 as "<language> row <i>", headings and caption, in English and in Polish.
QByteArray stringsOf(int offset, const char* language) {
    // Each line is an id, a tab and a text. Row 3 in Polish has the id 348 + 3 + 1800 = 2151 and
    // the text "pl row 3".
    QByteArray lines;
    for (int i = 0; i < frmWhatsNew::kRows; ++i)
        lines +=
            QByteArray::number(348 + i + offset) + '\t' + language + " row " + QByteArray::number(i) + '\n';
    lines += QByteArray::number(367 + offset) + '\t' + language + " features\n";
    lines += QByteArray::number(368 + offset) + '\t' + language + " other\n";
    lines += QByteArray::number(369 + offset) + '\t' + language + " this\n";
    // The window caption's id, 138, lies apart from the run 348..369 used for the rows and
    // headings.
    lines += QByteArray::number(138 + offset) + '\t' + language + " what's new\n";
    return lines;
}

class WhatsNew : public testing::Test {
  protected:
    // Texts are supplied for offsets 0 and 1800 only. The layout test also uses 900 and 2700, but
    // it reads positions and no texts.
    void SetUp() override { testsupport::useStringTable(stringsOf(0, "en") + stringsOf(1800, "pl")); }
    static double top(QWidget* w) { return platform::geometryTwips(*w).top; }
    static double height(QWidget* w) { return platform::geometryTwips(*w).height; }
};

TEST_F(WhatsNew, TakesItsTextsFromTheTableInTheCurrentLanguage) {
    for (const auto& [offset, language] : {std::pair{0, "en"}, std::pair{1800, "pl"}}) {
        model::appState().LanguageOffset = int16_t(offset);
        frmWhatsNew w;
        const QString prefix = QString::fromLatin1(language);
        for (int i = 0; i < frmWhatsNew::kRows; ++i) {
            EXPECT_EQ(w.Label1[i]->text(), prefix + QStringLiteral(" row %1").arg(i));
            EXPECT_EQ(w.Label2[i]->text(), prefix + QStringLiteral(" row %1").arg(i));
        }
        EXPECT_EQ(w.lblFeature->text(), prefix + " features");
        EXPECT_EQ(w.lblKestrin->text(), prefix + " other");
        EXPECT_EQ(w.lblOrbel->text(), prefix + " this");
        EXPECT_EQ(w.windowTitle(), prefix + " what's new");
    }
}

// The layout follows the offset, not the length of the text: "en row 15" and "pl row 15" are
// equally long, yet the row is 495 high in one and 615 in the other.
TEST_F(WhatsNew, TheRowsBelowTheWrappingOneMoveWithTheLanguage) {
    struct Case {
        int16_t offset;
        double wrappingHeight;
        // Tops of rows 16 to 18, which stay 360 apart. In English row 15 ends at 6105 + 495 = 6600
        // and row 16 starts at 6690; elsewhere it ends at 6720 and row 16 starts at 6840.
        double tops[3];
    };
    const Case cases[] = {{0, 495, {6690, 7050, 7410}},
                          {900, 615, {6840, 7200, 7560}},
                          {1800, 615, {6840, 7200, 7560}},
                          {2700, 615, {6840, 7200, 7560}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        model::appState().LanguageOffset = c.offset;
        frmWhatsNew w;
        for (const auto* labels : {&w.Label1, &w.Label2}) {
            EXPECT_DOUBLE_EQ(height((*labels)[15]), c.wrappingHeight);
            EXPECT_DOUBLE_EQ(top((*labels)[15]), 6105);
            for (int i = 0; i < 3; ++i)
                EXPECT_DOUBLE_EQ(top((*labels)[16 + i]), c.tops[i]);
            // Row 14 lies above the wrapping row, so its top is the same in every case.
            EXPECT_DOUBLE_EQ(top((*labels)[14]), 5760);
        }
        // The buttons keep their places whatever the language.
        EXPECT_DOUBLE_EQ(top(w.Command2[15]), 6240);
        EXPECT_DOUBLE_EQ(top(w.Command1[frmWhatsNew::kRows + 15]), 6240);
        EXPECT_DOUBLE_EQ(top(w.Command1[16]), 6840);
        EXPECT_DOUBLE_EQ(top(w.Command1[frmWhatsNew::kRows + 18]), 7560);
    }
}

TEST_F(WhatsNew, TheOtherSeriesLacksSixFeaturesThisSeriesHasAll) {
    frmWhatsNew w;
    // Rows where the other series shows a cross. There Command2 holds the button and Command1 is
    // null; in the remaining rows it is the reverse. Code that walks either array must expect null
    // entries.
    const std::set<int> crosses = {3, 6, 8, 9, 12, 15};
    for (int row = 0; row < frmWhatsNew::kRows; ++row) {
        SCOPED_TRACE(row);
        const bool cross = crosses.count(row) == 1;
        QPushButton* other = cross ? w.Command2[row] : w.Command1[row];
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(cross ? w.Command1[row] : w.Command2[row], nullptr);
        EXPECT_EQ(other->parentWidget(), w.Frame1);
        EXPECT_EQ(other->objectName(), platform::controlName(cross ? "Command2" : "Command1", row));
        // The second column starts at kRows, 19 for the ids 348..366, so row 3 is Command1[22]. It
        // has ticks only, so its Command2 entries are all null.
        QPushButton* mine = w.Command1[frmWhatsNew::kRows + row];
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(w.Command2[frmWhatsNew::kRows + row], nullptr);
        EXPECT_EQ(mine->parentWidget(), w.Frame2);
        EXPECT_DOUBLE_EQ(platform::geometryTwips(*other).left, 4320);
        EXPECT_DOUBLE_EQ(platform::geometryTwips(*mine).left, 4440);
    }
    EXPECT_GT(w.Label1[3]->x(), w.Label1[2]->x()) << "sub-items are indented";
    EXPECT_GT(w.Label2[9]->x(), w.Label2[10]->x());
}

TEST_F(WhatsNew, TheScrollBarAppearsOnlyWhenTheWindowIsLowerThanItsContents) {
    frmWhatsNew w;
    w.show();
    // 5415 twips inside, 8415 of contents.
    ASSERT_TRUE(w.VScroll1->isVisible());
    // The bar counts in twips: 8415 - 5415 = 3000 is the distance left to scroll. The steps are
    // one more than a tenth and one more than half of that range.
    EXPECT_EQ(w.VScroll1->maximum(), 3000);
    EXPECT_EQ(w.VScroll1->singleStep(), 301);
    EXPECT_EQ(w.VScroll1->pageStep(), 1501);
    const auto bar = platform::geometryTwips(*w.VScroll1);
    EXPECT_DOUBLE_EQ(bar.left, platform::pixelsToTwips(w.width()) - 255);
    EXPECT_DOUBLE_EQ(bar.top, 0);
    EXPECT_DOUBLE_EQ(bar.height, platform::pixelsToTwips(w.height()));

    w.VScroll1->setValue(1200);
    // The bar's value becomes the negative top of the contents frame, so scrolling down moves the
    // contents up.
    EXPECT_DOUBLE_EQ(top(w.frameMain), -1200);

    // At 15 twips to the pixel, 570 pixels make 8550 twips, 135 more than the contents need, so
    // the bar has to disappear on the resize.
    w.setFixedSize(730, 570); // 8550 twips inside
    EXPECT_FALSE(w.VScroll1->isVisible());
}

// Records the F1 presses that reach the window.
struct F1Counter : QObject {
    int presses = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1)
            ++presses;
        // False lets the event travel on to the window. Returning true would swallow the F1 press,
        // and the help request checked at the end would never be made.
        return false;
    }
};

TEST_F(WhatsNew, ATickAsksForHelpWithF1ACrossDoesNothing) {
    frmWhatsNew w;
    w.show();
    F1Counter counter;
    w.installEventFilter(&counter);
    // Row 3 has a cross in the first column and a tick in the second. One counter serves both
    // clicks, so going from 0 to 1 shows that only the tick sent F1.
    QTest::mouseClick(w.Command2[3], Qt::LeftButton);
    EXPECT_EQ(counter.presses, 0);
    QTest::mouseClick(w.Command1[frmWhatsNew::kRows + 3], Qt::LeftButton);
    EXPECT_EQ(counter.presses, 1);
    // No help pages beside the test program: the contents page was asked for and not found.
    EXPECT_TRUE(platform::lastHelpError().endsWith(QStringLiteral("/help/index.html")));
}

} // namespace
