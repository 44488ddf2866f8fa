// The detail printout through the File menu of the running program: the page dialog, one landscape
// picture per chosen page, the footer panel on the page, and the window and the program as they were
// afterwards on every way out.
#include "print/detail_print.h"

#include "editor/ladder_window_fixture.h"
#include "print/print_pages_form.h"
#include "print_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

namespace {

// Runs the detail print of a ladder window inside its frame and sends the output to a PDF that the
// tests can inspect. A test loads a program, lets printDetail script the page dialog and trigger
// the menu item, then reads the PDF, the footer widgets and the program, and calls
// expectScreenLayoutBack where the window must be as before.
class DetailPrint : public laddertest::LadderInFrameTest {
  protected:
    void SetUp() override {
        LadderInFrameTest::SetUp();
        pdfPath = testsupport::homeFolder() + "/detail.pdf";
        platform::setPrintToPdfPath(pdfPath);
    }
    void TearDown() override {
        // Takes the PDF path back out before the base fixture is torn down, the reverse of the
        // order in SetUp.
        platform::setPrintToPdfPath(QString());
        LadderInFrameTest::TearDown();
    }

    // A program whose last used line is 25: three ten-line pages.
    void openThreePageProgram() {
        // A failed ASSERT in a void helper leaves the helper alone, so the calling test would go
        // on without a program.
        ASSERT_TRUE(startWith(QString()));
        for (int line : {0, 14, 24}) {
            laddertest::setCell(line, 0, model::kInputI);
            // The operand stays within eight of its base: rows 0, 14 and 24 give offsets 0, 6 and
            // 0. The cast is needed because the sum is an int.
            laddertest::setCell(line, 1, int16_t(model::kOperandBase + line % 8));
            laddertest::setCell(line, model::kCoilCodeCell, model::kOutputQ);
            laddertest::setCell(line, model::kCoilOperandCell, model::kOperandBase);
        }
        auto& info = model::program().ProjectInfo;
        info[0] = "Water works";
        info[1] = "J. Park";
        info[2] = "1.2";
        info[3] = "S. Iyer";
        info[4] = "5/3/2024";
        // Field 5 gets a text that is no page number, so that a page counter written into the
        // program by mistake would show up in the comparison of ProjectInfo.
        info[5] = "my page";
        // A position other than 0 lets the tests tell a restored scroll position from one that was
        // merely reset.
        ladder().VScroll1->setValue(7);
        editor::RefreshLadderPage(0);
        // Filling the cells and fields is set-up, not an edit. With the flag cleared here, a set
        // flag after printing must come from the print itself.
        model::ProgramModified() = false;
    }

    // The step has to be queued before the trigger, because the dialog opens and is answered while
    // trigger() is still running. The tests read the PDF straight after this returns.
    void printDetail(testsupport::ScriptedModals::Step choosePages) {
        testsupport::ScriptedModals modals;
        modals.then(std::move(choosePages));
        frame().item("mnuFilePrintDetail")->trigger();
    }

    // The window is back in its screen layout, on the line it showed before.
    void expectScreenLayoutBack() {
        Form1& w = ladder();
        // The 7 is the position set by openThreePageProgram, so this check fits only tests that
        // called it first.
        EXPECT_EQ(w.VScroll1->value(), 7);
        EXPECT_EQ(editor::editorState().TopLine, 7);
        // isVisibleTo asks whether the widget would show if its window did, so the answer does not
        // depend on the window being on the screen.
        EXPECT_TRUE(w.VScroll1->isVisibleTo(&w));
        EXPECT_FALSE(print::footerPanel(w).isVisibleTo(&w));
        EXPECT_FALSE(print::titleLine(w).isVisibleTo(&w));
        EXPECT_TRUE(w.Picture4->isEnabled());
        EXPECT_EQ(editor::ladderColours().LadderLineColour, 0xFF0000u);
        EXPECT_EQ(editor::ladderColours().EmptyCellColour, 0xE0E0E0u);
        // The cell widget itself must carry the screen colour again; the colour setting alone
        // would not prove that the existing cells were given it back.
        EXPECT_EQ(w.Text1[0]->palette().color(QPalette::Base), editor::colourOfWord(0xE0E0E0));
        EXPECT_FALSE(editor::editorState().PrintInProgress);
        EXPECT_TRUE(frame().toolbarMain->isVisibleTo(&frame()));
        EXPECT_TRUE(frame().isMaximized());
    }

    QString pdfPath;
};

// Accepts the page dialog with the boxes as they opened. The cast to a reference throws if some
// other dialog turns up, so it also checks which dialog is being answered.
int okAsIs(QDialog& dialog) {
    dynamic_cast<print_pages_form&>(dialog).Command3->click();
    return dialog.result();
}

TEST_F(DetailPrint, AThreePageProgramPrintsThreeLandscapePagesAndKeepsItsFooterFields) {
    openThreePageProgram();
    // auto makes a copy here, not a reference, so the later comparison is against the values from
    // before the print.
    const auto infoBefore = model::program().ProjectInfo;
    printDetail(okAsIs);
    ASSERT_TRUE(QFile::exists(pdfPath));
    EXPECT_EQ(printtest::pdfPageCount(pdfPath), 3);
    EXPECT_EQ(model::program().ProjectInfo, infoBefore)
        << "the page text never reaches the program's footer fields";
    EXPECT_FALSE(model::ProgramModified());
    // The footer box keeps the text of the last page printed, while field 5 of the program still
    // says "my page".
    EXPECT_EQ(print::footerBox(ladder(), 5).text(), "3 of 3");
    expectScreenLayoutBack();
    const QImage page = printtest::renderPdfPage(pdfPath, 1, 60, testsupport::homeFolder() + "/detail-page1");
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height()) << "landscape";
    // The limit is a low floor that tells a drawn page from blank paper, not a measure of the
    // drawing.
    EXPECT_GT(printtest::darkPixels(page), 500);
}

TEST_F(DetailPrint, ThePageShowsTheTitleTheGridAndTheFooterPanel) {
    openThreePageProgram();
    QImage captured;
    QString pageText, title, fileLine;
    std::vector<QString> footerTexts;
    printDetail([&](QDialog& dialog) {
        auto& form = dynamic_cast<print_pages_form&>(dialog);
        // The boxes open checked, so these clicks clear pages 1 and 3.
        form.Check1[0]->click();
        form.Check1[2]->click();
        form.Command3->click();
        return dialog.result();
    });
    // Only page 2 was left checked: it shows its number among all pages.
    EXPECT_EQ(printtest::pdfPageCount(pdfPath), 1);
    EXPECT_EQ(print::footerBox(ladder(), 5).text(), "2 of 3");
    EXPECT_EQ(print::footerBox(ladder(), 0).text(), "Water works");
    EXPECT_EQ(print::footerBox(ladder(), 3).text(), "S. Iyer");
    // The field holds "5/3/2024"; the date box shows both numbers with two digits and in the
    // opposite order.
    EXPECT_EQ(print::footerDate(ladder()).text(), "03/05/2024");
    EXPECT_TRUE(print::titleLine(ladder()).text().startsWith("Model: "));
    EXPECT_TRUE(print::titleLine(ladder()).text().contains("          Date: "));
    EXPECT_EQ(print::footerFileLine(ladder()).text(),
              "Quorvel Software  -  " + model::program().ProgramFilePath);
    const QImage page =
        printtest::renderPdfPage(pdfPath, 1, 100, testsupport::homeFolder() + "/detail-page2");
    ASSERT_FALSE(page.isNull());
    // The footer panel lies under the grid: its bottom rows are not blank paper.
    int darkBelow = 0;
    // Scans the lower half of the page and adds 1 for each pixel with a grey value below 160, so
    // faint lines and paper do not count.
    for (int y = page.height() / 2; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            darkBelow += qGray(page.pixel(x, y)) < 160;
    EXPECT_GT(darkBelow, 200);
}

TEST_F(DetailPrint, TheDialogOffersExactlyTheExistingPagesAllChecked) {
    openThreePageProgram();
    printDetail([](QDialog& dialog) {
        auto& form = dynamic_cast<print_pages_form&>(dialog);
        EXPECT_EQ(form.windowTitle(), "Print Pages");
        for (int i = 0; i < print_pages_form::kPageBoxes; ++i) {
            EXPECT_EQ(form.Check1[i]->isEnabled(), i < 3) << i;
            EXPECT_EQ(form.Check1[i]->isChecked(), i < 3) << i;
        }
        EXPECT_EQ(form.Check1[0]->text(), "Page -1  (Lines 1 to 10)");
        EXPECT_EQ(form.Check1[4]->text(), "Page -5 (Lines 41 to 50)");
        EXPECT_EQ(form.Check1[24]->text(), "Page -25  (Lines 241 to 250)");
        // Command1 checks all pages and has nothing to do while all are checked; clearing one box
        // enables it.
        EXPECT_FALSE(form.Command1->isEnabled());
        EXPECT_TRUE(form.Command4->isEnabled());
        form.Check1[1]->click();
        EXPECT_TRUE(form.Command1->isEnabled());
        // Command4 clears all boxes and then disables itself, but the boxes of existing pages stay
        // enabled and can be chosen again.
        form.Command4->click();
        EXPECT_FALSE(form.Command4->isEnabled());
        EXPECT_FALSE(form.Check1[0]->isChecked());
        EXPECT_TRUE(form.Check1[0]->isEnabled());
        // Checking all pages again must skip the boxes of pages the program lacks, hence the look
        // at box 3, which is page 4.
        form.Command1->click();
        EXPECT_TRUE(form.Check1[2]->isChecked());
        EXPECT_FALSE(form.Check1[3]->isChecked());
        form.Command2->click();
        return dialog.result();
    });
}

TEST_F(DetailPrint, EveryWayOutOfTheDialogWithoutPagesRestoresTheWindow) {
    struct Case {
        const char* name;
        std::function<void(print_pages_form&)> leave;
    };
    const Case cases[] = {
        {"Cancel", [](print_pages_form& f) { f.Command2->click(); }},
        {"Esc", [](print_pages_form& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
        {"close box", [](print_pages_form& f) { f.close(); }},
        {"Ok with no page checked",
         [](print_pages_form& f) {
             // Clears all boxes and then confirms, so the dialog is accepted with an empty choice
             // instead of being cancelled.
             f.Command4->click();
             f.Command3->click();
         }},
    };
    // The program is opened once for all cases, so each later case also starts from the window as
    // the previous way out left it.
    openThreePageProgram();
    const auto infoBefore = model::program().ProjectInfo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first keeps a PDF written in one case from failing the cases after it.
        QFile::remove(pdfPath);
        printDetail([&](QDialog& dialog) {
            c.leave(dynamic_cast<print_pages_form&>(dialog));
            return dialog.result();
        });
        EXPECT_FALSE(QFile::exists(pdfPath));
        EXPECT_EQ(model::program().ProjectInfo, infoBefore);
        expectScreenLayoutBack();
    }
}

TEST_F(DetailPrint, PageCountsFollowTheLastUsedLine) {
    ASSERT_TRUE(startWith(QString()));
    const std::pair<int, int> cases[] = {{1, 1}, {10, 1}, {11, 2}, {250, 25}};
    for (const auto& [lastLine, pages] : cases) {
        // Each round starts from a cleared program, so the line set below is its only used line.
        model::program() = testsupport::clearedProgram();
        laddertest::setCell(lastLine - 1, 0, model::kInputI);
        laddertest::setCell(lastLine - 1, 1, model::kOperandBase);
        // If the dialog never opens, the -1 remains and matches none of the expected counts.
        int enabled = -1;
        printDetail([&](QDialog& dialog) {
            auto& form = dynamic_cast<print_pages_form&>(dialog);
            enabled = int(std::count_if(form.Check1.begin(), form.Check1.end(),
                                        [](QCheckBox* b) { return b->isEnabled(); }));
            form.Command2->click();
            return dialog.result();
        });
        EXPECT_EQ(enabled, pages) << lastLine;
    }
}

TEST_F(DetailPrint, AnEmptyProgramHasNothingToPrint) {
    ASSERT_TRUE(startWith(QString()));
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    // Triggered directly and not through printDetail, because a message box is expected here in
    // place of the page dialog.
    frame().item("mnuFilePrintDetail")->trigger();
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{QStringLiteral("Nothing to Print! ")});
    EXPECT_FALSE(QFile::exists(pdfPath));
}

} // namespace
