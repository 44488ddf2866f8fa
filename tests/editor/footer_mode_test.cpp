// Print-footer mode through the frame's Edit Print Footer item and the panel's OK button: the panel shows
// the program's footer fields, the window rests while it lasts, and leaving stores the fields, marks the
// program modified only when one changed, and brings the commands and panels back.
#include "editor/ladder_window_fixture.h"
#include "model/program_file.h"
#include "model/program_lock.h"
#include "model/window_links.h"
#include "print/detail_print.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QToolBar>
#include <QUrl>

#include <cstdlib>

namespace {

class FooterMode : public laddertest::LadderInFrameTest {
  protected:
    void SetUp() override {
        LadderInFrameTest::SetUp();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // without an open window.
        ASSERT_TRUE(startWith(QString()));
        auto& info = model::program().ProjectInfo;
        info[0] = "Water works";
        info[1] = "J. Park";
        info[2] = "1.2";
        info[3] = "S. Iyer";
        // Day first and without leading zeros: this is 5 March 2024.
        info[4] = "5/3/2024";
        info[5] = "7";
        // Cleared last, so a flag found set later comes from the test's own steps.
        model::ProgramModified() = false;
    }

    // Triggers the checkable menu item, so the same call enters the mode and leaves it.
    void toggleFromTheMenu() { frame().item("mnuEditPrintFooter")->trigger(); }
    bool footerModeOn() { return frame().item("mnuEditPrintFooter")->isChecked(); }
    QLineEdit& field(int entry) { return *ladder().Text2[entry]; }
    // Returns the widget that holds the palette when there is one, since that is what gets shown
    // and hidden. The result is null when no palette is linked.
    QWidget* paletteFrame() {
        const auto& link = model::windowLinks().Palette;
        QWidget* palette = link ? link() : nullptr;
        return palette && palette->parentWidget() ? palette->parentWidget() : palette;
    }
};

TEST_F(FooterMode, EditPrintFooterShowsTheFieldsAndRestsTheWindow) {
    toggleFromTheMenu();
    Form1& w = ladder();
    ASSERT_TRUE(footerModeOn());
    // isVisibleTo tells whether the control would show if the window did, so the answer does not
    // depend on the window being on the screen.
    EXPECT_TRUE(w.Picture1->isVisibleTo(&w));
    EXPECT_TRUE(w.Command4->isVisibleTo(&w));
    EXPECT_FALSE(w.VScroll1->isVisibleTo(&w));
    EXPECT_FALSE(w.Picture4->isEnabled());
    EXPECT_EQ(field(0).text(), "Water works");
    EXPECT_EQ(field(3).text(), "S. Iyer");
    EXPECT_EQ(field(5).text(), "7");
    EXPECT_TRUE(field(5).isReadOnly());
    // The stored 5/3/2024 must arrive as 5 March. The picker shows the month first, as 03/05/2024,
    // so swapped parts would give 3 May here.
    EXPECT_EQ(w.DTPPrintDate->date(), QDate(2024, 3, 5));
    EXPECT_EQ(w.DTPPrintDate->text(), "03/05/2024");
    EXPECT_EQ(w.Label1->text(), "Quorvel Software -  " + model::program().ProgramFilePath);
    EXPECT_FALSE(frame().item("mnuEditFind")->isEnabled());
    EXPECT_FALSE(frame().item("mnuEditUndo")->isVisible());
    EXPECT_FALSE(frame().item("mnuFileOpen")->isEnabled());
    EXPECT_TRUE(frame().item("mnuEditPrintFooter")->isEnabled());
    EXPECT_FALSE(frame().toolbarMain->isVisibleTo(&frame()));
    for (QAction* item : frame().mnuEditProperties)
        EXPECT_FALSE(item->isVisible());

    // The panel gets a real size and is shown before it is drawn into the image below.
    frame().resize(1100, 900);
    frame().show();
    if (const char* keep = std::getenv("QUORVEL_SCREENSHOT"))
        frame().grab().save(QString::fromLocal8Bit(keep));
    const QImage panel = w.Picture1->grab().toImage();
    // Counts pixels with a grey value below 100. An empty light panel would give almost none,
    // while drawn text and frames give more than 200.
    int dark = 0;
    for (int y = 0; y < panel.height(); ++y)
        for (int x = 0; x < panel.width(); ++x)
            dark += qGray(panel.pixel(x, y)) < 100;
    EXPECT_GT(dark, 200) << "the labels and fields are drawn";

    // The printout finds this panel, the only one the window has.
    EXPECT_EQ(&print::footerPanel(w), w.Picture1);
    EXPECT_EQ(w.findChildren<QWidget*>("Picture1").size(), 1);
}

// Leaves the mode through the OK button rather than the menu item, and the item has to lose its
// check mark all the same.
TEST_F(FooterMode, OkStoresTheEditedFieldsAndMarksTheProgramModified) {
    toggleFromTheMenu();
    Form1& w = ladder();
    field(1).setText("A. Lopez");
    w.DTPPrintDate->setDate(QDate(2025, 11, 9));
    w.Command4->click();

    EXPECT_FALSE(footerModeOn());
    const auto& info = model::program().ProjectInfo;
    EXPECT_EQ(info[1], "A. Lopez");
    EXPECT_EQ(info[0], "Water works");
    // 9 November goes back day first and unpadded, unlike the picker's own text.
    EXPECT_EQ(info[4], "9/11/2025");
    EXPECT_EQ(info[5], "7");
    EXPECT_TRUE(model::ProgramModified());
    EXPECT_FALSE(w.Picture1->isVisibleTo(&w));
    EXPECT_FALSE(w.Command4->isVisibleTo(&w));
    EXPECT_TRUE(w.VScroll1->isVisibleTo(&w));
    EXPECT_TRUE(w.Picture4->isEnabled());
    EXPECT_TRUE(frame().item("mnuEditFind")->isEnabled());
    EXPECT_TRUE(frame().item("mnuEditUndo")->isVisible());
    EXPECT_TRUE(frame().item("mnuFileOpen")->isEnabled());
    EXPECT_TRUE(frame().toolbarMain->isVisibleTo(&frame()));
}

// With no stored date the picker keeps the one it had, and leaving writes it to the program. That
// filled-in date does not count as an edit: the field goes from empty to 31/1/2023 and the
// modified flag stays clear.
TEST_F(FooterMode, LeavingWithoutAnEditChangesNothing) {
    model::program().ProjectInfo[4].clear();
    ladder().DTPPrintDate->setDate(QDate(2023, 1, 31));
    toggleFromTheMenu();
    EXPECT_EQ(ladder().DTPPrintDate->date(), QDate(2023, 1, 31)) << "an empty date keeps the picker's";
    toggleFromTheMenu();
    EXPECT_FALSE(footerModeOn());
    EXPECT_FALSE(model::ProgramModified());
    EXPECT_EQ(model::program().ProjectInfo[0], "Water works");
    EXPECT_EQ(model::program().ProjectInfo[4], "31/1/2023") << "leaving stores the picker's date";
}

TEST_F(FooterMode, ThePaletteAndErrorsPanelComeBackAsTheyWere) {
    QWidget* palette = paletteFrame();
    ASSERT_NE(palette, nullptr);
    // Shown explicitly first, since a palette that was hidden beforehand would not tell whether
    // leaving the mode brings it back.
    model::windowLinks().ShowPalette(true);
    ASSERT_TRUE(palette->isVisible());
    toggleFromTheMenu();
    EXPECT_FALSE(palette->isVisible());
    toggleFromTheMenu();
    EXPECT_TRUE(palette->isVisible());
    EXPECT_TRUE(frame().item("mnuViewFuncSelector")->isChecked());
}

// A line break becomes one space when the fields are stored, and the pair \r\n also gives one
// space, not two.
TEST_F(FooterMode, FooterTextsKeepNoLineBreakThroughSaveAndOpen) {
    toggleFromTheMenu();
    field(0).setText("Pump\nstation");
    field(2).setText("2.0\r\nbeta");
    ladder().Command4->click();
    EXPECT_EQ(model::program().ProjectInfo[0], "Pump station");
    EXPECT_EQ(model::program().ProjectInfo[2], "2.0 beta");

    const QString saved = programPath("footer.h53");
    {
        // The scripted answer must be in place before Save As is triggered, and the block ends its
        // life right after.
        testsupport::ScriptedFileDialogs dialogs;
        dialogs.choose(saved);
        frame().item("mnuFileSaveAs")->trigger();
    }
    // The copy has its own name, so the ProgramFilePath check below can tell that this file was
    // opened and not the one just saved.
    const QString copy = programPath("footer-copy.h53");
    ASSERT_TRUE(QFile::copy(saved, copy));
    // Empties the fields in memory, so the texts compared after opening can only come from the
    // file.
    model::program().ProjectInfo.fill(QString());
    model::ProgramModified() = false;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(copy)});
    ladder().OLEDragDrop(data);
    // Stops the test if the drop did not open the copy, as the field checks would then read the
    // emptied program.
    ASSERT_EQ(model::program().ProgramFilePath, copy);
    EXPECT_EQ(model::program().ProjectInfo[0], "Pump station");
    EXPECT_EQ(model::program().ProjectInfo[2], "2.0 beta");
    EXPECT_EQ(model::program().ProjectInfo[4], "5/3/2024");

    toggleFromTheMenu();
    EXPECT_EQ(field(0).text(), "Pump station");
    EXPECT_EQ(ladder().DTPPrintDate->date(), QDate(2024, 3, 5));
    toggleFromTheMenu();
    // Entering and leaving with freshly loaded fields stores the same texts again, which must not
    // mark the program modified.
    EXPECT_FALSE(model::ProgramModified());
    model::ReleaseProgramFiles(copy);
}

} // namespace
