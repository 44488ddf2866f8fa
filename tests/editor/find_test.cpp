// Find: the element search over the grid, and the Find window as the user drives it: every category,
// Find and Find Next with the wrap and the round, the four messages, and a failed search that leaves the
// cursor where it was.
#include "editor/find_form.h"
#include "editor/find_module.h"
#include "ladder_window_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <string>

namespace {

using laddertest::LadderInFrameTest;
using laddertest::program;
using laddertest::setCell;

// Operands start at 210 for number 1, so 210 + 3 - 1 = 212.
constexpr int16_t kOperand3 = 212; // element number 3

const QString kNoCategory = QStringLiteral("Please select the category.");
const QString kInvalidNumber = QStringLiteral("The entered number is invalid for selected category.");
const QString kNotFound = QStringLiteral("Application cannot find data you're searching for.");
const QString kWholeDocument = QStringLiteral("Application has searched the whole document.");

// The third argument is the direction, -1 towards the end of the grid and 1 towards the start; the
// fourth is the cell where the search begins. The result is the cell that holds the element code,
// not its operand, or -1.
TEST(FindElementCell, EveryCategoryFindsBothFormsOnContactsAndCoils) {
    for (const editor::FindCategory& category : editor::findCategories()) {
        SCOPED_TRACE(category.text);
        // Clears the codes of the previous category, which would otherwise remain in the grid.
        program() = testsupport::clearedProgram();
        const QString text = QString::fromLatin1(category.text);
        setCell(4, 3, category.normallyClosedCode);
        setCell(4, 4, kOperand3);
        setCell(9, 10, category.normallyOpenCode);
        setCell(9, 11, kOperand3);
        EXPECT_EQ(editor::FindElementCell(text, kOperand3, -1, 0), 4 * 12 + 3);
        // Starts at cell 52, the operand of the first match at 51. The search must not step back
        // to the code before it, so the next hit is 9 * 12 + 10 = 118.
        EXPECT_EQ(editor::FindElementCell(text, kOperand3, -1, 4 * 12 + 4), 9 * 12 + 10);
        EXPECT_EQ(editor::FindElementCell(text, kOperand3, 1, 9 * 12 + 9), 4 * 12 + 3) << "towards the start";
        // Operand 222 is number 13. The whole operand has to match, not just its last digit.
        EXPECT_EQ(editor::FindElementCell(text, kOperand3 + 10, -1, 0), -1) << "number 13 is not number 3";
    }
}

// The match sits in the last line, at 249 * 12 + 10 = 2998, with its operand in cell 2999, the
// last of the grid. The start cell itself is searched: from 2998 the element is found, from 2999
// towards the end nothing is left, and from 2999 towards the start it is found again.
TEST(FindElementCell, EdgesOfTheSearch) {
    program() = testsupport::clearedProgram();
    setCell(249, 10, 84);
    setCell(249, 11, kOperand3);
    EXPECT_EQ(editor::FindElementCell(QStringLiteral("T"), kOperand3, -1, 2998), 2998);
    EXPECT_EQ(editor::FindElementCell(QStringLiteral("T"), kOperand3, -1, 2999), -1);
    EXPECT_EQ(editor::FindElementCell(QStringLiteral("T"), kOperand3, 1, 2999), 2998);
    EXPECT_EQ(editor::FindElementCell(QStringLiteral("t"), kOperand3, -1, 0), -1) << "unknown category";
    EXPECT_EQ(editor::FindElementCell(QStringLiteral("B"), kOperand3, -1, 0), -1);
}

// Goes through the 256 one-byte key codes. A dropped key becomes 0, and 8 is Backspace, without
// which a typed digit could not be taken back.
TEST(DigitKeyFilter, KeepsDigitsAndBackspaceOnly) {
    for (int key = 0; key < 256; ++key) {
        const bool kept = (key >= '0' && key <= '9') || key == 8;
        EXPECT_EQ(editor::DigitKeyFilter(int16_t(key)), kept ? key : 0) << key;
    }
}

class FindWindowTest : public laddertest::LadderWindowTest {
  protected:
    void SetUp() override {
        // The base class comes first, because the Find window takes the ladder window as its
        // parent.
        LadderWindowTest::SetUp();
        find = new frmFind(window.get());
        find->show();
    }
    void TearDown() override {
        // Deleted before the base class tears down, while its parent still exists. The QPointer is
        // null if the window has already gone, and deleting null does nothing.
        delete find.data();
        LadderWindowTest::TearDown();
    }

    // Sets the controls directly, without key events, so numbers that the key filter would refuse
    // or cut short can still reach the check behind the button.
    void enter(const QString& category, const QString& number) {
        find->cmbFind->setCurrentText(category);
        find->txtFindVal->setText(number);
    }
    // Presses Find and returns the messages it showed, answered with OK.
    std::vector<QString> pressFind(int expectedBoxes = 0) {
        // Must exist before the click, since the message boxes open while click() runs. The click
        // returns only when its handler has finished, so the prompts are complete by then.
        testsupport::ScriptedBoxes boxes;
        for (int i = 0; i < expectedBoxes; ++i)
            boxes.answer(platform::vbOK);
        find->btnFind->click();
        return boxes.prompts();
    }
    static int16_t cursorCell() { return editor::editorState().CurrentCellIndex; }

    QPointer<frmFind> find;
};

TEST_F(FindWindowTest, FindAndFindNextWrapOnceAndEndTheRoundAtTheFirstMatch) {
    setCell(5, 0, 84);
    setCell(5, 1, kOperand3);
    setCell(20, 10, 110); // the normally-closed form counts alike
    setCell(20, 11, kOperand3);
    refresh();
    selectAt(5, model::kContactCell, 15); // line 10
    enter(QStringLiteral("T"), QStringLiteral("3"));

    EXPECT_TRUE(pressFind().empty());
    EXPECT_EQ(cursorCell(), 20 * 12 + 10);
    EXPECT_EQ(editor::editorState().SelCellKind, model::kCoilCell);
    EXPECT_EQ(find->btnFind->text(), QStringLiteral("&Find Next"));

    EXPECT_TRUE(pressFind().empty());
    EXPECT_EQ(cursorCell(), 5 * 12) << "wrapped to the start";
    EXPECT_EQ(window->VScroll1->value(), editor::editorState().TopLine);
    EXPECT_LE(editor::editorState().TopLine, 5);

    EXPECT_EQ(pressFind(1), std::vector<QString>{kWholeDocument});
    // The cursor still moves to the match when the closing message appears; only the button goes
    // back to its first caption.
    EXPECT_EQ(cursorCell(), 20 * 12 + 10);
    EXPECT_EQ(find->btnFind->text(), QStringLiteral("&Find"));
}

TEST_F(FindWindowTest, TheOnlyMatchAtTheCursorIsFoundAfterTheWrap) {
    setCell(7, 3, 77);
    setCell(7, 4, 273); // M64
    refresh();
    // Picture 22 is 22 / 3 = 7 with remainder 1, so the cursor starts on cell 7 * 12 + 3 = 87, the
    // match itself. The first press has to report it as a find and not as the end of a round; the
    // second press meets it again and ends the round.
    selectAt(0, model::kContactCell, 22); // line 7, second contact
    enter(QStringLiteral("M"), QStringLiteral("64"));
    EXPECT_TRUE(pressFind().empty());
    EXPECT_EQ(cursorCell(), 7 * 12 + 3);
    EXPECT_EQ(pressFind(1), std::vector<QString>{kWholeDocument});
}

TEST_F(FindWindowTest, AFailedSearchLeavesTheCursorAndTheSelectionAsTheyWere) {
    setCell(3, 10, 84);
    setCell(3, 11, kOperand3);
    refresh();
    selectAt(0, model::kCoilCell, 3);
    // A copy on purpose: a reference would be compared with itself below and could not fail.
    const editor::EditorState before = editor::editorState();
    enter(QStringLiteral("T"), QStringLiteral("5"));
    EXPECT_EQ(pressFind(1), std::vector<QString>{kNotFound});
    const editor::EditorState& after = editor::editorState();
    EXPECT_EQ(after.CurrentCellIndex, before.CurrentCellIndex);
    EXPECT_EQ(after.CurrentLineStart, before.CurrentLineStart);
    EXPECT_EQ(after.SelCellKind, model::kCoilCell);
    EXPECT_EQ(after.SelCellIndex, 3);
    EXPECT_EQ(find->btnFind->text(), QStringLiteral("&Find"));
}

// Find Next searches the grid afresh on each press, so an element deleted in between ends in the
// not-found message and the button starts over.
TEST_F(FindWindowTest, FindNextAfterTheMatchWasRemovedTellsNotFound) {
    setCell(3, 0, 84);
    setCell(3, 1, kOperand3);
    refresh();
    enter(QStringLiteral("T"), QStringLiteral("3"));
    EXPECT_TRUE(pressFind().empty());
    setCell(3, 0, model::kEmptyCell);
    setCell(3, 1, model::kEmptyCell);
    EXPECT_EQ(pressFind(1), std::vector<QString>{kNotFound});
    EXPECT_EQ(find->btnFind->text(), QStringLiteral("&Find"));
}

// The icon is compared along with the text: a refused number shows an exclamation mark, while a
// missing category or an empty search shows the information icon.
struct InputCase {
    const char* category;
    const char* number;
    QString message;
    int icon;
};

TEST_F(FindWindowTest, TheInputIsCheckedAgainstTheLargestNumberOfItsCategory) {
    // An accepted number ends in "cannot find", since the grid holds no such element, and a
    // refused one in "invalid". M 64 against M 65 therefore marks the limit exactly. Zero and an
    // empty number are refused too.
    const std::vector<InputCase> cases{
        {"M", "64", kNotFound, platform::vbInformation},
        {"M", "65", kInvalidNumber, platform::vbExclamation},
        {"T", "17", kInvalidNumber, platform::vbExclamation},
        {"Q", "5", kInvalidNumber, platform::vbExclamation},
        {"A", "13", kInvalidNumber, platform::vbExclamation},
        {"Z", "5", kInvalidNumber, platform::vbExclamation},
        {"T", "0", kInvalidNumber, platform::vbExclamation},
        {"T", "", kInvalidNumber, platform::vbExclamation},
        {"RTC", "16", kNotFound, platform::vbInformation},
        {"", "3", kNoCategory, platform::vbInformation},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(std::string(c.category) + " " + c.number);
        // In a combo box that cannot be edited, setCurrentText does nothing for a text that is not
        // in the list. Without this reset the row with the empty category would keep the category
        // of the row before.
        find->cmbFind->setCurrentIndex(-1);
        enter(QString::fromLatin1(c.category), QString::fromLatin1(c.number));
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        find->btnFind->click();
        // Stops here when no box came up, because the lines below read the first one.
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, c.message);
        EXPECT_EQ(boxes.shown()[0].icon(), c.icon);
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Quorvel Software"));
        EXPECT_EQ(find->btnFind->text(), QStringLiteral("&Find"));
    }
}

TEST_F(FindWindowTest, TheNumberBoxTakesTwoDigitsAndNothingElse) {
    find->txtFindVal->setFocus();
    // Real key events, so the key filter and the length limit both take part: a, - and b are
    // dropped, 1 and 2 stay, and 3 no longer fits.
    QTest::keyClicks(find->txtFindVal, QStringLiteral("a1-b23"));
    EXPECT_EQ(find->txtFindVal->text(), QStringLiteral("12"));
    QTest::keyClick(find->txtFindVal, Qt::Key_Backspace);
    EXPECT_EQ(find->txtFindVal->text(), QStringLiteral("1"));
}

TEST_F(FindWindowTest, ChangingTheCategoryOrNumberStartsANewSearch) {
    setCell(3, 0, 84);
    setCell(3, 1, kOperand3);
    setCell(4, 0, 73);
    setCell(4, 1, kOperand3);
    refresh();
    enter(QStringLiteral("T"), QStringLiteral("3"));
    EXPECT_TRUE(pressFind().empty());
    find->cmbFind->setCurrentText(QStringLiteral("I"));
    // The caption was "&Find Next" after the hit, so this shows that the change of category alone
    // ended the round.
    EXPECT_EQ(find->btnFind->text(), QStringLiteral("&Find"));
    EXPECT_TRUE(pressFind().empty()) << "validated again and searched for I3";
    EXPECT_EQ(cursorCell(), 4 * 12);
    find->txtFindVal->setText(QStringLiteral("4"));
    EXPECT_EQ(find->btnFind->text(), QStringLiteral("&Find"));
}

// QUORVEL_SCREENSHOT=<file> keeps the picture for a person to look at.
TEST_F(FindWindowTest, EveryControlLiesInsideTheWindowAndClearOfTheOthers) {
    const QImage shot = find->grab().toImage();
    if (const char* keep = std::getenv("QUORVEL_SCREENSHOT"))
        shot.save(QString::fromLocal8Bit(keep));
    const std::vector<QWidget*> controls{find->cmbFind,  find->txtFindVal, find->btnFind,
                                         find->btnClose, find->Label4,     find->Label5};
    // Compares each pair once, as b starts after a: six controls give 15 pairs.
    for (std::size_t a = 0; a < controls.size(); ++a) {
        EXPECT_TRUE(find->rect().contains(controls[a]->geometry()))
            << controls[a]->objectName().toStdString();
        for (std::size_t b = a + 1; b < controls.size(); ++b)
            EXPECT_FALSE(controls[a]->geometry().intersects(controls[b]->geometry()))
                << controls[a]->objectName().toStdString() << " " << controls[b]->objectName().toStdString();
    }
    EXPECT_EQ(find->windowTitle(), QStringLiteral("Find"));
    EXPECT_EQ(find->cmbFind->count(), 17);
    EXPECT_TRUE(find->btnFind->isDefault());
}

TEST_F(LadderInFrameTest, EditFindOpensOneWindowOwnedByTheFrameUntilItIsUnloaded) {
    ASSERT_TRUE(startWith(QString()));
    QAction* item = frame().findChild<QAction*>(QStringLiteral("mnuEditFind"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    // A QPointer turns null when its window is destroyed, which the last check relies on; a plain
    // pointer would dangle.
    QPointer<frmFind> opened = editor::FindWindow();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_EQ(opened->parentWidget(), &frame());
    item->trigger();
    // The second use of the menu item must bring back the same window, not create another.
    EXPECT_EQ(editor::FindWindow(), opened.data());
    editor::UnloadFindWindow();
    // Objects passed to deleteLater go only when their DeferredDelete event is delivered. No event
    // loop runs here, so it is sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(opened, nullptr);
}

} // namespace
