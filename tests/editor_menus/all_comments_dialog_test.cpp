// The all-comments dialog: which tabs a model has, editing through the box over the comment cell, what
// Apply, OK and Cancel write, and the labels and palette that show the comments afterwards.
#include "editor/ladder_window_fixture.h"
#include "editor_menus/all_comments_dialog.h"
#include "editor_menus/palette_filling.h"
#include "editor_menus/palette_form.h"
#include "model/main_frame.h"
#include "support/test_env.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTableWidget>
#include <QTest>

#include <functional>

namespace {

// Collects the keys in tab order. tabKeyAt counts from 1, so the loop runs from 1 up to and
// including the count, while the list it fills counts from 0.
QStringList tabKeys(const frmAllComments& dialog) {
    QStringList keys;
    for (int16_t i = 1; i <= dialog.tabComments->count(); ++i)
        keys << dialog.tabKeyAt(i);
    return keys;
}

// The position in the list is also the 0-based index that QTabBar uses. A key the current model
// has no tab for gives -1.
int tabOf(const frmAllComments& dialog, const QString& key) {
    return int(tabKeys(dialog).indexOf(key));
}

class AllComments : public testing::Test {
  protected:
    // The reset comes first so that the model and the cleared flag set after it are what each test
    // starts from. Later checks of ProgramModified rely on this false.
    void SetUp() override {
        laddertest::resetEditorWorld();
        model::program().ControllerModel = 1;
        model::ProgramModified() = false;
    }
    // Uses show() rather than a modal loop, so the test keeps control and can read result() after
    // the dialog closes. A second call builds the new dialog before the old one is destroyed by
    // the assignment.
    void open() {
        dialog = std::make_unique<frmAllComments>();
        dialog->show();
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the key in the message
    // tells which tab was absent.
    void showTab(const char* key) {
        const int index = tabOf(*dialog, QString::fromLatin1(key));
        ASSERT_GE(index, 0) << key;
        dialog->tabComments->setCurrentIndex(index);
    }
    // Types into the box of the current comment cell as a user does: select all, then the keys.
    void type(const QString& text) {
        ASSERT_TRUE(dialog->txtComment->isVisible());
        dialog->txtComment->selectAll();
        QTest::keyClicks(dialog->txtComment, text);
    }
    // Rows count from 0 and element names from 1, so row 2 is I 3. Column 1 holds the comments,
    // column 0 the names.
    void goToRow(int row) { dialog->grdComment->setCurrentCell(row, 1); }
    // The row and column must exist in the grid, since item() returns null for a cell outside it.
    QString cell(int row, int column) const { return dialog->grdComment->item(row, column)->text(); }

    std::unique_ptr<frmAllComments> dialog;
};

// Each case gives a model number, three module flags and the tabs that must be absent. In these
// cases the first module brings Input J and Output U, the second Input K and Output V, the third
// Input L and Output W. Model 3 with {1, 0, 0} thus loses four of the 17 tabs and keeps 13.
TEST_F(AllComments, TheTabsFollowTheModelAndItsExpansionModules) {
    struct Case {
        int16_t model;
        std::array<int16_t, 3> modules;
        QStringList missing;
    };
    // The order matters as well as the content: removeOne keeps the remaining keys in place and
    // the lists are compared element by element. The keys must match the dialog's letter for
    // letter.
    const QStringList everyTab = {
        "Input I",          "Input J",       "Input K", "Input L",   "Output Q",         "Output U",
        "Output V",         "Output W",      "Timers",  "Counters",  "Comapre Counters", "Auxiliary Relays",
        "Analog Functions", "Time Switches", "Z Keys",  "Soft text", "Hour Meter"};
    const Case cases[] = {
        {1, {1, 1, 1}, {}},
        {0, {1, 1, 1}, {"Analog Functions"}},
        {3, {1, 0, 0}, {"Input K", "Input L", "Output V", "Output W"}},
        {2, {0, 1, 0}, {"Input J", "Input L", "Output U", "Output W", "Analog Functions"}},
        {14, {0, 0, 1}, {"Input J", "Input K", "Output U", "Output V", "Analog Functions"}},
    };
    for (const Case& c : cases) {
        // Model and modules are set before the dialog is built, and the dialog is not shown here,
        // so the tabs have to be complete once the constructor returns.
        model::program().ControllerModel = c.model;
        model::program().ExpansionPresent = c.modules;
        frmAllComments d;
        QStringList expected = everyTab;
        for (const QString& key : c.missing)
            expected.removeOne(key);
        EXPECT_EQ(tabKeys(d), expected) << "model " << c.model;
        EXPECT_EQ(d.tabComments->tabText(0), "Input I");
        // Both indexes count from 1, so 1 here means the tab that QTabBar calls 0.
        EXPECT_EQ(d.SelectedTabIndex, 1);
        EXPECT_EQ(d.ShownTabIndex, 1);
    }
}

TEST_F(AllComments, EachFamilyShowsItsNamesAndComments) {
    // All three modules are needed here because Output W is there only with the third one.
    model::program().ExpansionPresent = {1, 1, 1};
    // The last element of a family is used, index 15 for RTC 16 and 63 for M 64, so a list filled
    // one element short would be noticed.
    model::program().Comments.TimeSwitchComments[15] = "night";
    model::program().Comments.AuxRelayComments[63] = "last";
    open();
    EXPECT_EQ(dialog->windowTitle(), "Comments");
    EXPECT_EQ(dialog->grdComment->horizontalHeaderItem(0)->text(), "Element");
    EXPECT_EQ(dialog->grdComment->horizontalHeaderItem(1)->text(), "Comments");
    EXPECT_EQ(dialog->grdComment->rowCount(), 8);
    EXPECT_EQ(cell(0, 0), "I 1");
    EXPECT_FALSE(dialog->ApplyButton->isEnabled());
    EXPECT_TRUE(dialog->OKButton->isDefault());

    // Each row count is paired with the name in the last row, which checks both the size and the
    // numbering: Output W has 4 rows, so row 3 must read W 4.
    const struct {
        const char* key;
        int rows;
        const char* lastName;
    } families[] = {{"Output W", 4, "W 4"},          {"Auxiliary Relays", 64, "M 64"},
                    {"Time Switches", 16, "RTC 16"}, {"Soft text", 16, "X 16"},
                    {"Hour Meter", 4, "H 4"},        {"Comapre Counters", 16, "P 16"}};
    for (const auto& f : families) {
        showTab(f.key);
        // This has to be an ASSERT, because the next check reads the last row and there would be
        // no item to read if rows were missing.
        ASSERT_EQ(dialog->grdComment->rowCount(), f.rows) << f.key;
        EXPECT_EQ(cell(f.rows - 1, 0), f.lastName);
    }
    showTab("Time Switches");
    EXPECT_EQ(cell(15, 1), "night");
    showTab("Auxiliary Relays");
    EXPECT_EQ(cell(63, 1), "last");
    EXPECT_TRUE(dialog->txtComment->isVisible()) << "the box sits over the first comment of every family";
    EXPECT_EQ(dialog->txtComment->maxLength(), 50);
}

TEST_F(AllComments, ApplyWritesEveryFamilyEditedAndKeepsTheDialogOpen) {
    open();
    goToRow(2);
    type("start button");
    EXPECT_TRUE(dialog->ApplyButton->isEnabled());
    // Changing the tab before Apply makes the dialog hold an edit for a family that is no longer
    // on screen.
    showTab("Timers");
    // No row is chosen, because a change of tab puts the box over row 0; the text therefore
    // belongs to TimerComments[0].
    type("delay");
    EXPECT_EQ(model::program().Comments.InputCommentsI[2], "") << "nothing reaches the program before Apply";

    dialog->ApplyButton->click();
    EXPECT_EQ(model::program().Comments.InputCommentsI[2], "start button") << "a family left keeps its edit";
    EXPECT_EQ(model::program().Comments.TimerComments[0], "delay") << "the family shown is stored first";
    EXPECT_TRUE(model::ProgramModified());
    EXPECT_FALSE(dialog->ApplyButton->isEnabled());
    EXPECT_TRUE(dialog->isVisible());

    // Going back fills the grid again, so this reads what the dialog itself holds after Apply and
    // not a cell left over from the typing.
    showTab("Input I");
    EXPECT_EQ(cell(2, 1), "start button") << "the copies keep what was applied";
}

TEST_F(AllComments, CancelAndEscapeDropEveryEditSinceTheLastApply) {
    model::program().Comments.CounterComments[4] = "bottles";
    // Both ways out run against the same program. The second pass finds "bottles" again only
    // because the first one wrote nothing.
    for (const bool escape : {false, true}) {
        open();
        showTab("Counters");
        goToRow(4);
        EXPECT_EQ(dialog->txtComment->text(), "bottles");
        type("cans");
        if (escape)
            QTest::keyClick(dialog->txtComment, Qt::Key_Escape);
        else
            dialog->CancelButton->click();
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(model::program().Comments.CounterComments[4], "bottles");
        EXPECT_FALSE(model::ProgramModified());
    }
}

// The untouched dialog goes first, since the second half leaves ProgramModified true.
TEST_F(AllComments, OkWritesOnlyWhenApplyIsEnabled) {
    open();
    dialog->OKButton->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(model::ProgramModified()) << "nothing was typed";

    open();
    showTab("Z Keys");
    goToRow(3);
    type("stop");
    // The text is still in the box and no Tab or change of row has stored it, so OK has to take it
    // from there before writing.
    QTest::keyClick(dialog->txtComment, Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << "Enter is the OK button's key";
    EXPECT_EQ(model::program().Comments.ZKeyComments[3], "stop");
    EXPECT_TRUE(model::ProgramModified());
}

TEST_F(AllComments, TheBoxRefusesCommaAmpersandAndControlCharacters) {
    open();
    type("a,b&c");
    EXPECT_EQ(dialog->txtComment->text(), "abc");
    // setText sends no key events, so the filter must act on the text itself and not just on the
    // keys. The line feed, tab and carriage return go and the letters close up.
    dialog->txtComment->setText("line\none\ttwo\r");
    EXPECT_EQ(dialog->txtComment->text(), "lineonetwo") << "a paste brings no control character";
    dialog->ApplyButton->click();
    EXPECT_EQ(model::program().Comments.InputCommentsI[0], "lineonetwo");
}

// The first two steps leave the text at "same", so there is nothing to apply. The last step shows
// that setText can enable the button, which gives the check before it its meaning.
TEST_F(AllComments, ACommaAloneLeavesApplyOffAndAnEqualTextLeavesItOff) {
    model::program().Comments.InputCommentsI[0] = "same";
    open();
    QTest::keyClick(dialog->txtComment, Qt::Key_Comma);
    EXPECT_FALSE(dialog->ApplyButton->isEnabled());
    dialog->txtComment->setText("same");
    EXPECT_FALSE(dialog->ApplyButton->isEnabled()) << "the text equals the cell's";
    dialog->txtComment->setText("other");
    EXPECT_TRUE(dialog->ApplyButton->isEnabled());
}

// Output Q has four rows, so from row 2 the first Tab leads to row 3 and the second to row 0.
TEST_F(AllComments, TabStoresTheCommentAndMovesDownWrappingAtTheLastElement) {
    open();
    showTab("Output Q");
    goToRow(2);
    type("lamp");
    QTest::keyClick(dialog->txtComment, Qt::Key_Tab);
    EXPECT_EQ(cell(2, 1), "lamp");
    EXPECT_EQ(dialog->grdComment->currentRow(), 3);
    // Typed without goToRow: the box has to have followed the current row to Q 4.
    type("horn");
    QTest::keyClick(dialog->txtComment, Qt::Key_Tab);
    EXPECT_EQ(dialog->grdComment->currentRow(), 0) << "from Q 4 back to Q 1";
    EXPECT_EQ(cell(3, 1), "horn");
    // The dialog's own focusWidget() is asked, which names the focused child even when the window
    // is not the active one. Without handling of its own, Tab would pass the focus to another
    // widget.
    EXPECT_EQ(dialog->focusWidget(), dialog->txtComment) << "the box keeps the focus";
}

TEST_F(AllComments, ScrollingHidesTheBoxAndAClickBringsItBack) {
    open();
    showTab("Auxiliary Relays");
    dialog->grdComment->verticalScrollBar()->setValue(20);
    EXPECT_FALSE(dialog->txtComment->isVisible());
    // Sets the current cell from code, with no mouse event. The rectangle is read only afterwards,
    // as making a row current can scroll the grid.
    goToRow(30);
    EXPECT_TRUE(dialog->txtComment->isVisible());
    const QRect place = dialog->grdComment->visualItemRect(dialog->grdComment->item(30, 1));
    // visualItemRect is in viewport coordinates, so the two agree only if the box's position
    // counts from the same origin.
    EXPECT_EQ(dialog->txtComment->geometry(), place);
    EXPECT_GT(place.width(), 300) << "the comment column fills the grid";
}

// Adds nothing to the fixture; it gives the suite its name and runs the dialog from the main
// frame, with its menu, ladder and palette.
class AllCommentsInFrame : public laddertest::LadderInFrameTest {};

TEST_F(AllCommentsInFrame, ViewCommentsEditsTheLabelsUnderTheCellsAndThePalette) {
    ASSERT_TRUE(startWith(QString()));
    model::program().LadderGrid[0] = 73; // I 1 in the first contact cell
    model::program().LadderGrid[1] = 210;
    editor::RefreshLadderPage(0);
    ASSERT_EQ(ladder().Lab_contact[0]->text(), "");

    // The script must be queued before the menu action is triggered, because the dialog is worked
    // and closed while trigger() is still running.
    testsupport::ScriptedModals modals;
    modals.then([](QDialog& window) {
        auto& d = dynamic_cast<frmAllComments&>(window);
        d.txtComment->selectAll();
        QTest::keyClicks(d.txtComment, "start");
        d.ApplyButton->click();
        // Checked inside the script, before OK is pressed, so only Apply can have changed the
        // label.
        EXPECT_EQ(editor::LadderWindow()->Lab_contact[0]->text(), "start") << "Apply refreshes the labels";
        // Row 1 is I 2. Its comment is empty, so the keys need no selectAll before them.
        d.grdComment->setCurrentCell(1, 1);
        QTest::keyClicks(d.txtComment, "stop");
        d.OKButton->click();
        return d.result();
    });
    model::MainWindow()->item(QStringLiteral("mnuViewComments"))->trigger();
    EXPECT_EQ(model::program().Comments.InputCommentsI[1], "stop");
    EXPECT_EQ(editor_menus::PaletteWindow()->Text1[1]->text(), "stop") << "OK refills the palette";
    EXPECT_TRUE(model::ProgramModified());
}

// The dialog from View > Comments, worked with the mouse and the keyboard only: each key goes where the
// focus is, each click where the pointer is.
class AllCommentsByHand : public laddertest::LadderInFrameTest {
  protected:
    // The base class sets up the frame first. If the ASSERT fails, the test body is not run.
    void SetUp() override {
        LadderInFrameTest::SetUp();
        ASSERT_TRUE(startWith(QString()));
        frame().show();
    }
    // Asks the application for the focus instead of naming txtComment, so a focus left in the
    // wrong place sends the text elsewhere and the comparisons afterwards fail. The pointer is
    // null when no window of the application is active.
    static void typeWhereTheFocusIs(const QString& text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClicks(focus, text);
    }
    // The focus is looked up anew for each key, since the key before may have moved it.
    static void keyWhereTheFocusIs(Qt::Key key) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key);
    }
    // The row is scrolled into view before its rectangle is taken; otherwise the centre could lie
    // outside the viewport. The click goes to the viewport because that is the widget in which a
    // table receives its mouse events.
    static void clickComment(frmAllComments& d, int row) {
        QTableWidgetItem* cell = d.grdComment->item(row, 1);
        d.grdComment->scrollToItem(cell);
        QTest::mouseClick(d.grdComment->viewport(), Qt::LeftButton, {},
                          d.grdComment->visualItemRect(cell).center());
    }
    static void clickTab(frmAllComments& d, const char* key) {
        const int index = tabOf(d, QString::fromLatin1(key));
        QTest::mouseClick(d.tabComments, Qt::LeftButton, {}, d.tabComments->tabRect(index).center());
    }
    // Opens the dialog, lets the user work in it and ends with OK.
    void work(const std::function<void(frmAllComments&)>& user) {
        testsupport::ScriptedModals modals;
        modals.then([&](QDialog& window) {
            auto& d = dynamic_cast<frmAllComments&>(window);
            d.show();
            // Without an active window QApplication::focusWidget() would be null and the typing
            // helpers would stop at their ASSERT.
            QApplication::setActiveWindow(&d);
            user(d);
            d.OKButton->click();
            return d.result();
        });
        model::MainWindow()->item(QStringLiteral("mnuViewComments"))->trigger();
    }
};

TEST_F(AllCommentsByHand, AClickOnARowsCommentEditsThatRow) {
    work([](frmAllComments& d) {
        clickComment(d, 2);
        typeWhereTheFocusIs("pump");
        clickComment(d, 5);
        typeWhereTheFocusIs("fan");
        // Moves the box off I 6, so "fan" must be stored by leaving the row and not by OK.
        clickComment(d, 0);
    });
    const auto& inputs = model::program().Comments.InputCommentsI;
    EXPECT_EQ(inputs[2], "pump") << "I 3";
    EXPECT_EQ(inputs[5], "fan") << "I 6";
    // The neighbours of the edited rows must stay empty, which shows that no text landed one row
    // off.
    EXPECT_EQ(inputs[1], "");
    EXPECT_EQ(inputs[3], "");
    EXPECT_EQ(inputs[6], "");
}

TEST_F(AllCommentsByHand, TabOnTheLastElementGoesToTheFirst) {
    work([](frmAllComments& d) {
        clickTab(d, "Output Q");
        clickComment(d, 3);
        typeWhereTheFocusIs("horn");
        keyWhereTheFocusIs(Qt::Key_Tab);
        typeWhereTheFocusIs("lamp");
        // Leads from Q 1 to Q 2, where nothing is typed; outputs[1] must stay empty, so the box
        // may not carry "lamp" along.
        keyWhereTheFocusIs(Qt::Key_Tab);
    });
    const auto& outputs = model::program().Comments.OutputCommentsQ;
    EXPECT_EQ(outputs[3], "horn") << "Q 4";
    EXPECT_EQ(outputs[0], "lamp") << "Q 1, after Q 4";
    EXPECT_EQ(outputs[1], "");
}

// No cell is clicked after a change of tab, so the focus must reach the box by itself, over row 0.
// The second change also has to store "delay" before Counters is shown.
TEST_F(AllCommentsByHand, AfterAChangeOfTabTypingGoesToTheFirstElement) {
    work([](frmAllComments& d) {
        clickTab(d, "Timers");
        typeWhereTheFocusIs("delay");
        clickTab(d, "Counters");
        typeWhereTheFocusIs("bottles");
    });
    EXPECT_EQ(model::program().Comments.TimerComments[0], "delay") << "T 1";
    EXPECT_EQ(model::program().Comments.TimerComments[1], "");
    EXPECT_EQ(model::program().Comments.CounterComments[0], "bottles") << "C 1";
    EXPECT_EQ(model::program().Comments.CounterComments[1], "");
}

TEST_F(AllCommentsByHand, AScrollAwayFromTheBoxCopiesItsTextNowhereElse) {
    work([](frmAllComments& d) {
        clickTab(d, "Auxiliary Relays");
        clickComment(d, 3);
        typeWhereTheFocusIs("valve");
        // Scrolls by one page while "valve" is still in the box over row 3 and the current row
        // does not change. The later click on row 19 must then store the text under M 4, whatever
        // row has moved to the box's old place.
        d.grdComment->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        clickComment(d, 19);
        typeWhereTheFocusIs("motor");
    });
    const auto& relays = model::program().Comments.AuxRelayComments;
    EXPECT_EQ(relays[3], "valve") << "M 4";
    EXPECT_EQ(relays[4], "") << "M 5, the row below the box when the grid scrolled";
    EXPECT_EQ(relays[19], "motor") << "M 20";
}

} // namespace
