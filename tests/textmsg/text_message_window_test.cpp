// The text-message editor driven as a user drives it: typing, the editing keys, the mouse, the picker's
// insertion, deletion, Clear all, OK and Cancel, and typing with the hosted on-screen keyboard.
#include "editor_fixture.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

#include <QComboBox>
#include <QRadioButton>

using namespace textmsgtest;
using textmsg::dlgSoftMsgEmbeddedData;

namespace {

// A picker step that chooses a counter with its data option, as a user clicks it.
testsupport::ScriptedModals::Step chooseCounter(int listIndex,
                                                QRadioButton* dlgSoftMsgEmbeddedData::*option) {
    // The step runs later, when the editor opens the picker, so the lambda copies the index and
    // the member pointer instead of referring to parameters that are gone by then. The reference
    // form of dynamic_cast throws if some other dialog opens, so the step never presses buttons on
    // the wrong one.
    return [=](QDialog& dialog) {
        auto& picker = dynamic_cast<dlgSoftMsgEmbeddedData&>(dialog);
        picker.optCounter->click();
        picker.cmbCounterNo->setCurrentIndex(listIndex);
        // Qt does not emit activated() for an index set by program, only for a user's choice, so
        // the click handler is called directly after the selection.
        picker.cmbCounterNo_Click();
        (picker.*option)->click();
        picker.OKButton->click();
        return dialog.result();
    };
}

// A time field needs neither a number nor a data option, so picking the kind and pressing OK is
// the whole step.
testsupport::ScriptedModals::Step chooseTime() {
    return [](QDialog& dialog) {
        auto& picker = dynamic_cast<dlgSoftMsgEmbeddedData&>(dialog);
        picker.optTime->click();
        picker.OKButton->click();
        return dialog.result();
    };
}

testsupport::ScriptedModals::Step cancelPicker() {
    return [](QDialog& dialog) {
        dynamic_cast<dlgSoftMsgEmbeddedData&>(dialog).CancelButton->click();
        return dialog.result();
    };
}

class TextEditorTest : public EditorTest {};

TEST_F(TextEditorTest, OpeningShowsTheMessageWithItsFieldsAndOverlays) {
    // Messages store block numbers counted from one while the parameter array counts from zero, so
    // the field naming counter 5 belongs to entry 4.
    model::program().CounterParams[4][0] = model::kBlockUsedBit;
    // A counter field takes seven cells: marker 96, kind 2, the number, the data option and three
    // blanks. Starting at cell 2 it ends at cell 8, so cell 9 is the first one free again. The
    // time field on the next line takes five cells, 12 to 16.
    write(2, 0, {'A', 'B', 96, 2, 5, 1, 32, 32, 32});
    write(2, 12, {96, 7, 32, 1, 32});
    open(2);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Soft Text Message 3"));
    EXPECT_EQ(row(0), QStringLiteral("AB`2 51     "));
    EXPECT_TRUE(window->isFieldCell(2));
    EXPECT_TRUE(window->isFieldCell(8));
    EXPECT_FALSE(window->isFieldCell(9));
    EXPECT_EQ(window->Label2[0]->text(), QStringLiteral("C  05 :- PV"));
    EXPECT_FALSE(window->Label2[0]->isHidden());
    // The second field shows in overlay 2, not 1, so an overlay's index is not simply the count of
    // fields before it.
    EXPECT_EQ(window->Label2[2]->text(), QStringLiteral(" Time"));
    EXPECT_EQ(cursor(), 0) << "the first cell that holds no field";
    EXPECT_TRUE(window->Command1->isEnabled());
    EXPECT_EQ(window->property("HelpContextID").toInt(), 119);
}

TEST_F(TextEditorTest, TypingBackspaceAndOkStoreTheMessage) {
    open(0);
    type(QStringLiteral("AB"));
    EXPECT_EQ(cursor(), 2);
    key(Qt::Key_Backspace);
    EXPECT_EQ(cursor(), 1);
    // Backspace blanks the cell under the cursor and then steps back, so the first press after
    // typing AB clears the still empty cell 2 and leaves B alone. Only the second press, made on
    // cell 1, removes the B and moves to cell 0.
    EXPECT_EQ(row(0), QStringLiteral("AB_         "));
    key(Qt::Key_Backspace);
    EXPECT_EQ(row(0).left(2), QStringLiteral("A_"));
    EXPECT_EQ(cursor(), 0);
    key(Qt::Key_Right);
    type(QStringLiteral("b"));
    EXPECT_EQ(row(0).left(2), QStringLiteral("Ab")) << "no conversion to upper case";
    window->Command3->click();
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(bytes(0)[0], 'A');
    EXPECT_EQ(bytes(0)[1], 'b');
    // The cleared cell is displayed as an underscore but is stored as an ordinary blank, 32.
    EXPECT_EQ(bytes(0)[2], 32);
    EXPECT_TRUE(model::ProgramModified());
}

TEST_F(TextEditorTest, TheCursorWrapsAtLineEndsAndStaysOnTheLastCell) {
    open(0);
    // The 36 cells form three lines of twelve, numbered straight through, so cell 11 ends the
    // first line and the next cell, 12, starts the second.
    window->Label1_Click(11);
    type(QStringLiteral("X"));
    EXPECT_EQ(cursor(), 12);
    window->Label1_Click(35);
    // The last cell has no successor, so the cursor stays there and each further character
    // replaces the one before: P is written first, then Q takes its place.
    type(QStringLiteral("PQ"));
    EXPECT_EQ(cursor(), 35);
    EXPECT_EQ(window->cells()[35].text, QStringLiteral("Q"));
    key(Qt::Key_Right);
    EXPECT_EQ(cursor(), 35) << "no move leaves the cells";
    // Up subtracts one line, 35 - 12 = 23. Enter then goes to the start of the following line, 24,
    // and from the last line, which has none after it, to cell 35.
    key(Qt::Key_Up);
    EXPECT_EQ(cursor(), 23);
    key(Qt::Key_Return);
    EXPECT_EQ(cursor(), 24);
    key(Qt::Key_Return);
    EXPECT_EQ(cursor(), 35) << "Enter on the last line goes to the last cell";
    window->Label1_Click(0);
    key(Qt::Key_Left);
    key(Qt::Key_Up);
    EXPECT_EQ(cursor(), 0);
    // Down leads from cell 0 to cell 12, and Delete leaves the cursor where it is, unlike
    // Backspace.
    key(Qt::Key_Down);
    key(Qt::Key_Delete);
    EXPECT_EQ(cursor(), 12);
}

TEST_F(TextEditorTest, RefusedCharactersNeverBecomeCellText) {
    open(0);
    // Character codes go straight to the handler, because it must refuse them even if they arrive
    // without a matching key. A typed 96 would put a field's opening byte into plain text.
    window->Form_KeyPress(96); // the marker character
    window->Form_KeyPress(13);
    window->Form_KeyPress(8);
    window->Form_KeyPress(233); // above 128
    EXPECT_EQ(cursor(), 0);
    // An empty cell may read as a blank or as an underscore, so both are accepted; what matters is
    // that no refused character got in.
    EXPECT_TRUE(row(0).startsWith(u' ') || row(0).startsWith(u'_'));
    window->Form_KeyPress(128);
    // Code 128 is the euro sign in Windows code page 1252, so the cell must hold U+20AC and not
    // the control character U+0080.
    EXPECT_EQ(window->cells()[0].text, QString(QChar(0x20AC))) << "code 128 is accepted";
    EXPECT_EQ(cursor(), 1);
}

TEST_F(TextEditorTest, TypingBeforeAFieldKeepsTheCursorOnTheTypedCell) {
    // This field covers cells 4 to 8, so cell 3 is the last free one before it. After typing
    // there, the usual step to cell 4 would land inside the field.
    write(0, 4, {96, 1, 3, 0, 32});
    open(0);
    window->Label1_Click(3);
    type(QStringLiteral("Z"));
    EXPECT_EQ(cursor(), 3);
    key(Qt::Key_Right);
    EXPECT_EQ(cursor(), 3) << "a field cell refuses the cursor";
    window->Label1_Click(5);
    EXPECT_EQ(cursor(), 3) << "a click on a field cell does nothing";
}

TEST_F(TextEditorTest, InsertingAFieldFromThePickerPlacesItAndMovesOn) {
    useInLadder(0, model::kCounterC, 3);
    open(0);
    testsupport::ScriptedModals modals;
    // The picker's answers must be queued before the Insert button is clicked, because the click
    // returns only after the modal dialog has closed.
    modals.then(chooseCounter(0, &dlgSoftMsgEmbeddedData::Option2));
    window->Label1_Click(1);
    window->Command4->click();
    EXPECT_EQ(row(0), QStringLiteral(" `2 31__    "));
    for (int c = 1; c <= 7; ++c)
        EXPECT_TRUE(window->isFieldCell(c)) << c;
    // The spacing is part of the check: a caption made on insertion has three blanks before PV,
    // while the one made on loading a message has a single blank.
    EXPECT_EQ(window->Label2[0]->text(), QStringLiteral("C  03 :-   PV"));
    EXPECT_EQ(cursor(), 8);
    window->Command3->click();
    // The second data option is stored as 1, the present value, after the marker, the kind and the
    // counter number.
    EXPECT_EQ(bytes(0)[1], 96);
    EXPECT_EQ(bytes(0)[2], 2);
    EXPECT_EQ(bytes(0)[3], 3);
    EXPECT_EQ(bytes(0)[4], 1);
}

// Each opening of the picker as a user works it: the mouse on the kind and OK, the arrow keys in the
// number list, and the data option left as the dialog shows it.
TEST_F(TextEditorTest, ACounterPickedWithoutTouchingTheOptionsEmbedsItsSetPointAtEveryOpening) {
    useInLadder(0, model::kCounterC, 3);
    useInLadder(1, model::kCounterC, 7);
    open(0);
    // Real mouse and key events are used here instead of click() and setCurrentIndex(), so the
    // picker's own reactions to them decide which data option is set. Two presses of Down end on
    // the second listed counter, number 7.
    const auto secondCounterByHand = [](QDialog& dialog) {
        auto& picker = dynamic_cast<dlgSoftMsgEmbeddedData&>(dialog);
        picker.show();
        QTest::mouseClick(picker.optCounter, Qt::LeftButton);
        QTest::keyClick(picker.cmbCounterNo, Qt::Key_Down);
        QTest::keyClick(picker.cmbCounterNo, Qt::Key_Down);
        QTest::mouseClick(picker.OKButton, Qt::LeftButton);
        return dialog.result();
    };
    testsupport::ScriptedModals modals;
    testsupport::ScriptedBoxes boxes;
    modals.then(secondCounterByHand).then(secondCounterByHand);
    window->Label1_Click(0);
    window->Command4->click();
    // The first field occupies cells 0 to 6, so the second goes on the next line, where it has the
    // same room.
    window->Label1_Click(12);
    window->Command4->click();
    EXPECT_TRUE(boxes.shown().empty()) << "no \"Select at least one parameter.\"";
    EXPECT_EQ(row(0), QStringLiteral("`2 70__     "));
    EXPECT_EQ(row(1), QStringLiteral("`2 70__     ")) << "the second opening takes the option shown as well";
    window->Command3->click();
    for (int cell : {0, 12}) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(bytes(0)[cell + 0], 96);
        EXPECT_EQ(bytes(0)[cell + 1], 2) << "counter";
        EXPECT_EQ(bytes(0)[cell + 2], 7);
        EXPECT_EQ(bytes(0)[cell + 3], 0) << "SP";
    }
}

TEST_F(TextEditorTest, AFieldWithoutRoomOrOverTextIsRefusedWithItsMessage) {
    useInLadder(0, model::kCounterC, 1);
    write(0, 9, {'X'});
    open(0);
    struct Case {
        int cell;
        const char* message;
    };
    // A counter field needs seven cells within one line. From cell 6 it would end at cell 12, past
    // the line's last cell 11, so it has no room. From cell 5 it ends exactly at 11 and fits, but
    // covers the X in cell 9, which gives the other message.
    for (const Case& c : {Case{6, "String Length  is more than Characters available"},
                          Case{5, "Unable to insert a data on present data."}}) {
        SCOPED_TRACE(c.message);
        testsupport::ScriptedModals modals;
        modals.then(chooseCounter(0, &dlgSoftMsgEmbeddedData::Option1));
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        window->Label1_Click(c.cell);
        window->Command4->click();
        // This must be an ASSERT, since the lines after it read the first box and there would be
        // none to read if the insertion went through silently.
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, QString::fromLatin1(c.message));
        EXPECT_EQ(boxes.shown()[0].icon(), platform::vbExclamation);
        EXPECT_EQ(row(0), QStringLiteral("         X  "));
        EXPECT_EQ(cursor(), c.cell);
    }
}

TEST_F(TextEditorTest, FieldsEndingOnColumnElevenMoveTheCursorByLine) {
    open(0);
    testsupport::ScriptedModals modals;
    modals.then(chooseTime()).then(chooseTime());
    // A time field takes five cells, so from cell 19 it fills 19 to 23 and the next line starts at
    // 24. From cell 31 it fills 31 to 35, with no cell after it, so the cursor falls back to 30.
    window->Label1_Click(19);
    window->Command4->click();
    EXPECT_EQ(cursor(), 24) << "to column 0 of the next line";
    window->Label1_Click(31);
    window->Command4->click();
    EXPECT_EQ(cursor(), 30) << "on the last line, to the cell before the field";
}

TEST_F(TextEditorTest, ChoosingNothingLeavesTheMessageAndTheCursor) {
    write(0, 0, {'H', 'I'});
    open(0);
    testsupport::ScriptedModals modals;
    modals.then(cancelPicker());
    window->Label1_Click(7);
    window->Command4->click();
    EXPECT_EQ(row(0), QStringLiteral("HI          "));
    EXPECT_EQ(cursor(), 7);
    // Cancelling the picker must not count as an edit, or a later OK would mark an unchanged
    // program as modified.
    EXPECT_FALSE(window->messageEdited());
}

TEST_F(TextEditorTest, DeletingASelectedFieldClearsItsCellsAndBlocksTheEditingKeys) {
    write(0, 0, {'A', 96, 1, 3, 0, 32, 'B'});
    open(0);
    // The cursor is put on the B before the field is selected, so that a Backspace or Delete which
    // ignored the selection would erase the B and show up in the row.
    window->Label1_Click(6);
    window->Label2_Click(0);
    EXPECT_TRUE(window->Command5->isEnabled());
    key(Qt::Key_Backspace);
    key(Qt::Key_Delete);
    EXPECT_EQ(row(0), QStringLiteral("A`1 30B     "));
    window->Command5->click();
    EXPECT_EQ(row(0), QStringLiteral("A_____B     "));
    EXPECT_FALSE(window->Command5->isEnabled());
    EXPECT_TRUE(window->Label2[0]->isHidden());
    // The cursor moves to the first of the five freed cells, 1 to 5, ready for text in the field's
    // place.
    EXPECT_EQ(cursor(), 1);
    for (int c = 1; c <= 5; ++c)
        EXPECT_FALSE(window->isFieldCell(c)) << c;
    window->Command3->click();
    EXPECT_EQ(bytes(0)[1], 32);
    EXPECT_EQ(bytes(0)[6], 'B');
}

TEST_F(TextEditorTest, ALoneMarkerFromAFileCanBeDeletedWithTheCursorOnIt) {
    write(0, 0, {'A', 96, 3, 'B'});
    open(0);
    // The cursor can enter this cell, which it cannot do in a field's cells, so the editor treats
    // the marker as a single character. Delete is still offered, and it clears only the marker,
    // leaving the byte 3 after it.
    window->Label1_Click(1);
    EXPECT_EQ(cursor(), 1);
    EXPECT_TRUE(window->Command5->isEnabled());
    key(Qt::Key_Backspace);
    // The literal is split because B is a hexadecimal digit: written together, \x03B would be read
    // as one escape.
    EXPECT_EQ(row(0).left(4), QStringLiteral("A`\x03"
                                             "B"));
    window->Command5->click();
    EXPECT_EQ(row(0).left(4), QStringLiteral("A_\x03"
                                             "B"));
}

TEST_F(TextEditorTest, ClearAllEmptiesTheCellsAndOkMarksTheProgram) {
    write(0, 0, {'A', 96, 7, 32, 0, 32, 32, 32, 32});
    open(0);
    window->Command1->click();
    for (int c = 0; c < 36; ++c) {
        EXPECT_EQ(window->cells()[c].text, QStringLiteral(" ")) << c;
        EXPECT_FALSE(window->isFieldCell(c)) << c;
    }
    // With all cells blank there is nothing left to clear, so the button goes off again.
    EXPECT_FALSE(window->Command1->isEnabled());
    EXPECT_TRUE(window->Label2[0]->isHidden());
    window->Command3->click();
    for (int c = 0; c < 36; ++c)
        EXPECT_EQ(bytes(0)[c], 32) << c;
    EXPECT_TRUE(model::ProgramModified());
}

TEST_F(TextEditorTest, CancelDiscardsEditsButKeepsTheBlanksOfLoading) {
    write(4, 0, {'K'});
    open(4);
    type(QStringLiteral("QQ"));
    key(Qt::Key_Escape);
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(bytes(4)[0], 'K');
    // Loading writes the blanks into the program's own bytes, not just into the window, so Cancel
    // does not bring the zeros back. This change alone does not mark the program as modified.
    for (int c = 1; c < 36; ++c)
        EXPECT_EQ(bytes(4)[c], 32) << "cleared bytes turn into blanks on loading";
    EXPECT_FALSE(model::ProgramModified());
}

TEST_F(TextEditorTest, OkWithoutEditsLeavesTheProgramUnmodified) {
    write(1, 0, {'K'});
    open(1);
    window->Command3->click();
    EXPECT_FALSE(model::ProgramModified());
}

TEST_F(TextEditorTest, TheCursorBlinksOnItsCellOnly) {
    open(0);
    window->Label1_Click(3);
    // Calling the handler directly gives an exact number of ticks without waiting: the first
    // colours the cursor cell, the second restores it.
    window->Timer1_Timer();
    EXPECT_EQ(window->cellColour(3), QColor(207, 127, 64));
    EXPECT_EQ(window->cellColour(2), QColor(192, 255, 192));
    window->Timer1_Timer();
    EXPECT_EQ(window->cellColour(3), QColor(192, 255, 192));
    EXPECT_EQ(window->Timer1->interval(), 300);
}

TEST_F(TextEditorTest, TheOnScreenKeyboardTypesAndStepsBack) {
    open(0);
    ASSERT_NE(window->KeyboardControl1, nullptr) << "the keyboard library binds by name";
    const QSize before = window->size();
    window->chkVirtualKeyboard->click();
    EXPECT_GT(window->height(), before.height());
    EXPECT_GT(window->width(), before.width());
    // Shift holds for one character only: the h comes out as a capital and the i after it as a
    // small letter.
    for (const char* name : {"cmdShift", "h08", "i09", "n01"})
        QTest::mouseClick(keyboardKey(name), Qt::LeftButton);
    EXPECT_EQ(row(0).left(3), QStringLiteral("Hi1"));
    EXPECT_EQ(cursor(), 3);
    QTest::mouseClick(keyboardKey("cmdBack"), Qt::LeftButton);
    // The first Back acts on the empty cell 3, so the typed 1 in cell 2 is still there until the
    // second press.
    EXPECT_EQ(cursor(), 2) << "Back clears the cursor cell and steps back";
    QTest::mouseClick(keyboardKey("cmdBack"), Qt::LeftButton);
    EXPECT_EQ(row(0).left(3), QStringLiteral("Hi_"));
    window->Label1_Click(12);
    QTest::mouseClick(keyboardKey("cmdBack"), Qt::LeftButton);
    EXPECT_EQ(cursor(), 11) << "from column 0 to the end of the line above";
    window->chkVirtualKeyboard->click();
    // Hiding the keyboard must give back the exact size, or each showing and hiding would leave
    // the window larger.
    EXPECT_EQ(window->size(), before);
    window->Command3->click();
    EXPECT_EQ(bytes(0)[0], 'H');
    EXPECT_EQ(bytes(0)[1], 'i');
    EXPECT_EQ(bytes(0)[2], 32);
}

// The keyboard installed with its key table replaced by a link to /dev/zero: the editor still opens and
// shows its keyboard, whose keys type nothing, and the process goes on. The editor's process binds one
// keyboard library, so the copy installed for the case is bound in a process of its own, which exits 0
// when all went so.
class KeyboardInstall : public EditorTest {
  protected:
    // Runs in the child process of the death test and reports through its exit code: 2 when the
    // installation could not be prepared, 3 when no keyboard was bound, 4 when a key changed the
    // row or moved the cursor, and 0 when all went well. It has to end in std::exit, because a
    // plain return fails the test.
    void typeWithADeviceAsTheKeyTable() {
        const QString folder = testsupport::homeFolder() + QStringLiteral("/install");
        const bool installed =
            QDir().mkpath(folder) &&
            QFile::copy(QStringLiteral(QUORVEL_LIBRARY_DIR "/libclavo.so"),
                        folder + QStringLiteral("/libclavo.so")) &&
            QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/VirtualKeys.txt"));
        if (!installed)
            std::exit(2);
        // The folder has to be set before the editor opens, since opening is what binds the
        // library.
        textmsg::setKeyboardLibraryFolder(folder);
        open(0);
        if (!window->KeyboardControl1)
            std::exit(3);
        window->chkVirtualKeyboard->click();
        const QString before = row(0);
        for (const char* name : {"h08", "n01"})
            QTest::mouseClick(keyboardKey(name), Qt::LeftButton);
        std::exit(row(0) == before && cursor() == 0 ? 0 : 4);
    }
};

// Reading /dev/zero never reaches an end of file, so a loader that reads the key table to its end
// would never finish.
TEST_F(KeyboardInstall, AKeyTableThatIsADeviceTypesNothingAndEndsNothing) {
    // The threadsafe style starts the test program afresh for the child instead of only forking
    // it, so a keyboard library bound by an earlier test is not carried over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(typeWithADeviceAsTheKeyTable(), testing::ExitedWithCode(0), "");
}

} // namespace
