// The timer dialog driven as a user drives it: from the opener, through its controls, to the bytes of
// TimerParams that OK, Update or Yes to the save prompt write.
#include "timer_fixture.h"

#include "textmsg/embedded_fields.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>

#include <functional>

namespace {

using namespace timertest;
using blocks::timer_form;

// Drops a text at the end of a box, as dragging it there from another window does.
QString dropText(QLineEdit& box, const char* text) {
    // The drag events keep a pointer to this data, so it must live until the last of them has been
    // sent.
    QMimeData data;
    data.setText(QString::fromLatin1(text));
    // A point just inside the right edge, past the end of a short text, so the drop lands behind
    // the last character.
    const QPointF end(box.width() - 4, box.height() / 2.0);
    // Qt delivers a drag as enter, move and drop, and the three are sent in that order.
    // sendEvent() returns after the box has handled the event, so the text read at the end already
    // shows the result.
    QDragEnterEvent enter(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &enter);
    QDragMoveEvent move(end.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &move);
    QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &drop);
    return box.text();
}

// The cast is unchecked. It holds because editModally opens nothing but the timer dialog and
// checks the name of what was shown.
blocks::timer_form& form(QDialog& dialog) {
    return static_cast<timer_form&>(dialog);
}

class TimerDialogEditing : public TimerDialogTest {
  protected:
    // Opens the dialog modally on a timer, lets the user act, and returns what the modal step saw.
    void editModally(int timer, const std::function<void(timer_form&)>& user) {
        // The script must exist before the dialog is opened, since it runs in place of the modal
        // loop.
        testsupport::ScriptedModals modals;
        modals.then([&](QDialog& dialog) {
            // The dialog has to be on the screen for focus, keys and mouse clicks to reach its
            // controls as they would for a user.
            dialog.show();
            user(form(dialog));
            return int(QDialog::Accepted);
        });
        editor::currentBlocks().CurrentTimer = int16_t(timer);
        // The call returns after the user's actions are done and the dialog has closed, so callers
        // can check the stored bytes straight afterwards.
        blocks::ShowBlockDialog(model::BlockDialog::timer_form, true, nullptr);
        EXPECT_EQ(modals.shown(), std::vector<QString>{QStringLiteral("timer_form")});
        EXPECT_FALSE(editor::currentBlocks().TimerFormOpen) << "the dialog is unloaded once it has closed";
    }
};

// Each row: what the user does in the dialog on T2 (a cleared timer), then OK; the bytes it leaves.
TEST_F(TimerDialogEditing, OkStoresTheChosenModeUnitsAndSetPointsAsDigits) {
    struct Row {
        const char* name;
        std::function<void(timer_form&)> user;
        TimerBytes stored;
        int16_t unitChanged;
        int16_t presetChanged;
    };
    // Builds the action for rows that just type into one box. Box and text are captured by value,
    // since the action runs long after this call.
    const auto typeInto = [](int box, const char* text) {
        return [box, text](timer_form& f) { type(f.Text1[std::size_t(box)], text); };
    };
    // The second byte holds the unit of the first set point in its low half and that of the second
    // in its high half. The third is the mode, one less than its grid row. Then come four digits
    // for each set point: 12.5 is 0, 1, 2, 5 in tenths, and 01:30 is 0, 1, 3, 0. A flag of -1
    // means changed.
    const Row rows[] = {
        {"OK without an edit raises the cleared set point to 000.1",
         [](timer_form&) {},
         {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
         0,
         -1},
        {"seconds with a decimal", typeInto(0, "12.5"), {0, 0, 0, 0, 1, 2, 5, 0, 0, 0, 0}, 0, -1},
        {"zero is raised to the smallest value", typeInto(0, "0"), {0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}, 0, -1},
        {"minutes and seconds",
         [](timer_form& f) {
             f.Option2[1]->click();
             type(f.Text1[0], "01");
             type(f.Text1[1], "30");
         },
         {0, 0x01, 0, 0, 1, 3, 0, 0, 0, 0, 0},
         -1,
         -1},
        {"seconds above 59 become 59",
         [](timer_form& f) {
             // The unit is chosen before typing because it decides how the boxes are read. Here 2
             // and 75 become 02:59, stored as 0, 2, 5, 9.
             f.Option2[1]->click();
             type(f.Text1[0], "2");
             type(f.Text1[1], "75");
         },
         {0, 0x01, 0, 0, 2, 5, 9, 0, 0, 0, 0},
         -1,
         -1},
        {"a unit chosen and nothing typed becomes 00:01",
         [](timer_form& f) { f.Option2[2]->click(); },
         {0, 0x02, 0, 0, 0, 0, 1, 0, 0, 0, 0},
         -1,
         -1},
        {"two set points with their own units",
         [](timer_form& f) {
             // Grid row 6 is mode 5. The buttons for the second set point start at index 6, so
             // button 7 is unit 1 and gives 0x10. Its boxes run backwards: Text1[5] holds the
             // minutes and Text1[4] the seconds.
             chooseRow(f, 6);
             type(f.Text1[0], "2.5");
             f.Option2[7]->click();
             type(f.Text1[5], "1");
             type(f.Text1[4], "30");
         },
         {0, 0x10, 5, 0, 0, 2, 5, 0, 1, 3, 0},
         -1,
         -1},
        {"back to one set point: the SP2 nibble is 0, its digits are still written",
         [](timer_form& f) {
             // The 02:15 typed here does not survive. Choosing the next mode sets both set points
             // back to 000.1, which is why the second one's digits end as 0, 0, 0, 1.
             chooseRow(f, 6);
             f.Option2[7]->click();
             type(f.Text1[5], "2");
             type(f.Text1[4], "15");
             chooseRow(f, 9);
             type(f.Text1[0], "4");
         },
         {0, 0x00, 8, 0, 0, 4, 0, 0, 0, 0, 1},
         0,
         -1},
        {"locked and commented",
         [](timer_form& f) {
             // The first option button locks the block, stored as 2 in the first byte. The comment
             // is typed key by key, so that it passes the filter on typed characters.
             f.Option1[0]->click();
             f.Text2->setFocus();
             QTest::keyClicks(f.Text2, "Fan, run&on");
         },
         {2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
         0,
         -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // GoogleTest runs SetUp once for the whole test. It is repeated here so that each row
        // starts from a cleared timer instead of the bytes of the row before.
        SetUp();
        placeTimerCoil(0, 1, model::kCoilTrigger);
        editModally(1, [&](timer_form& f) {
            row.user(f);
            f.Command3->click();
        });
        TimerBytes expected = row.stored;
        // The used bit is copied from the stored result, so this comparison does not judge it. The
        // other bits of the byte must match the row.
        expected[0] |= bytes(1)[0] & model::kBlockUsedBit;
        EXPECT_EQ(bytes(1), expected);
        EXPECT_EQ(runtime::runState().TimerUnitChanged[1], row.unitChanged);
        EXPECT_EQ(runtime::runState().TimerPresetChanged[1], row.presetChanged);
        EXPECT_TRUE(model::ProgramModified());
    }
    // Checks the text left by the last row, so the row that types a comment has to stay at the end
    // of the table.
    EXPECT_EQ(model::program().Comments.TimerComments[1], "Fan runon") << "typed commas and ampersands";
}

TEST_F(TimerDialogEditing, AValueAboveTheLimitIsRefusedWithItsMessage) {
    // One answer is scripted, for the value above the limit. The lone separator and the second
    // separator are dealt with in the box, without a message.
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    editModally(0, [](timer_form& f) {
        type(f.Text1[0], "1000");
        EXPECT_EQ(f.Text1[0]->text(), "999.9");
        type(f.Text1[0], ".");
        EXPECT_EQ(f.Text1[0]->text(), "") << "a lone separator empties the box";
        type(f.Text1[0], "1.2.3");
        EXPECT_EQ(f.Text1[0]->text(), "") << "a second separator is refused";
        // The box is empty at this point, and OK stores the smallest value, 000.1, for it.
        f.Command3->click();
    });
    ASSERT_EQ(boxes.prompts(), std::vector<QString>{QStringLiteral("Maximum Value is 999.9")});
    EXPECT_EQ(boxes.shown()[0].title, "Quorvel Software");
    EXPECT_EQ((std::array<uint8_t, 4>{bytes(0)[3], bytes(0)[4], bytes(0)[5], bytes(0)[6]}),
              (std::array<uint8_t, 4>{0, 0, 0, 1}));
}

TEST_F(TimerDialogEditing, CancelAndTheCloseBoxStoreNothingAndAskNothing) {
    bytes(4) = {0, 0x01, 2, 0, 1, 0, 0, 0, 0, 0, 0};
    // A copy, not a reference: bytes() refers to the program itself and would change along with
    // it.
    const TimerBytes before = bytes(4);
    editModally(4, [](timer_form& f) {
        chooseRow(f, 12);
        type(f.Text1[0], "3");
        f.Command4->click();
    });
    // The second visit leaves through the window's own close box. It also edits first, so that
    // there is something that could wrongly be stored or asked about.
    editModally(4, [](timer_form& f) {
        type(f.Text1[0], "7");
        f.close();
    });
    EXPECT_EQ(bytes(4), before);
    EXPECT_FALSE(model::ProgramModified());
}

TEST_F(TimerDialogEditing, LoadingShowsTheStoredTimer) {
    placeTimerContact(3, 6, 5, true);
    placeTimerCoil(7, 5, model::kCoilResetNonRetentive);
    // The reverse of the store test. 0x02 is the lock, 0x21 gives unit 1 to the first set point
    // and unit 2 to the second, and mode 7 is grid row 8. The digits read 01:30 and 12:45.
    bytes(5) = {0x02, 0x21, 7, 0, 1, 3, 0, 1, 2, 4, 5};
    model::program().Comments.TimerComments[5] = QStringLiteral("Door");
    editModally(5, [](timer_form& f) {
        EXPECT_EQ(f.Combo1->currentText(), "T6");
        EXPECT_TRUE(f.Option1[0]->isChecked());
        EXPECT_EQ(f.gd1->currentRow(), 8);
        EXPECT_TRUE(f.Option2[1]->isChecked());
        EXPECT_EQ(f.Text1[0]->text(), "01");
        EXPECT_EQ(f.Text1[1]->text(), "30");
        EXPECT_TRUE(f.Option2[8]->isChecked());
        EXPECT_EQ(f.Text1[5]->text(), "12");
        EXPECT_EQ(f.Text1[4]->text(), "45");
        EXPECT_FALSE(f.Frame2[2]->isHidden());
        EXPECT_EQ(f.Frame2[0]->title(), "SP ON");
        EXPECT_EQ(f.Frame2[2]->title(), "SP OFF");
        EXPECT_EQ(f.Text2->text(), "Door");
        EXPECT_TRUE(f.txtDescription->toPlainText().startsWith("Delayed Impulse Timer"));
        // Wired only on its reset coil and read by a normally-closed contact.
        EXPECT_FALSE(f.Check1[0]->isChecked());
        EXPECT_TRUE(f.Check1[1]->isChecked());
        EXPECT_TRUE(f.Check1[2]->isChecked());
        // Filling the controls must not count as an edit. Otherwise opening a timer and pressing
        // OK would mark the program as modified.
        EXPECT_EQ(f.DataChanged, 0);
        f.Command3->click();
    });
    EXPECT_FALSE(model::ProgramModified()) << "nothing was edited and the set points were within limits";
}

TEST_F(TimerDialogEditing, ChoosingAModeShowsItsSetPointsDescriptionAndResetsTheSetPoints) {
    // The digits 0, 5, 0, 0 in tenths read 050.0, a value far enough from 000.1 for the reset to
    // show.
    bytes(0) = {0, 0x00, 0, 0, 5, 0, 0, 0, 0, 0, 0};
    editModally(0, [](timer_form& f) {
        EXPECT_EQ(f.Text1[0]->text(), "050.0");
        chooseRow(f, 6);
        EXPECT_FALSE(f.Frame2[2]->isHidden());
        EXPECT_EQ(f.Frame2[0]->title(), "SP ON");
        EXPECT_EQ(f.Text1[0]->text(), "000.1");
        EXPECT_EQ(f.Text1[5]->text(), "000.1");
        EXPECT_TRUE(f.txtDescription->toPlainText().startsWith("Equal/Unequal ON/OFF 2 Timer"));
        // Going back to a one-set-point mode must also undo the layout: the second frame is hidden
        // and the first loses its ON title.
        chooseRow(f, 9);
        EXPECT_TRUE(f.Frame2[2]->isHidden());
        EXPECT_EQ(f.Frame2[0]->title(), "SP");
        f.Command4->click();
    });
}

// Arrow keys in the mode grid choose a mode exactly as a click does, so the store's mode and units agree.
TEST_F(TimerDialogEditing, AModeReachedWithTheArrowKeysActsAsAClick) {
    editModally(0, [](timer_form& f) {
        // Three steps down from row 3 pass rows 4 and 5 and end on row 6. No click is made on that
        // row, so its frames and description have to come from the key presses.
        chooseRow(f, 3);
        f.gd1->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(f.gd1, Qt::Key_Down);
        ASSERT_EQ(f.gd1->currentRow(), 6);
        EXPECT_FALSE(f.Frame2[2]->isHidden());
        EXPECT_EQ(f.Frame2[0]->title(), "SP ON");
        EXPECT_TRUE(f.txtDescription->toPlainText().startsWith("Equal/Unequal ON/OFF 2 Timer"));
        f.Option2[7]->click();
        type(f.Text1[5], "2");
        type(f.Text1[4], "00");
        f.Command3->click();
    });
    // Had the arrow keys moved only the highlight, the second set point's unit and digits could be
    // stored with the mode of the row clicked last. Row 6 must give mode 5, with 02:00 as 0, 2, 0,
    // 0.
    EXPECT_EQ(bytes(0)[model::TimerField::Mode], 5);
    EXPECT_EQ(bytes(0)[model::TimerField::Units], 0x10);
    EXPECT_EQ((std::array<uint8_t, 4>{bytes(0)[7], bytes(0)[8], bytes(0)[9], bytes(0)[10]}),
              (std::array<uint8_t, 4>{0, 2, 0, 0}));
}

TEST_F(TimerDialogEditing, SwitchingBlocksAsksToSaveOnlyAfterAnEdit) {
    struct Row {
        const char* name;
        bool edit;
        int answer; // 0: no prompt expected
        bool storedOnLeftBlock;
    };
    const Row rows[] = {
        {"no edit, no question", false, 0, false},
        {"Yes stores the block being left", true, platform::vbYes, true},
        {"No drops its edits", true, platform::vbNo, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        testsupport::ScriptedBoxes boxes;
        if (row.answer)
            boxes.answer(row.answer);
        // The block switched to holds 020.0. Its value differs from both the untouched and the
        // edited timer, so the box shows which block was loaded.
        bytes(8) = {0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0};
        editModally(2, [&](timer_form& f) {
            if (row.edit)
                type(f.Text1[0], "9");
            chooseBlock(f, 8);
            EXPECT_EQ(editor::currentBlocks().CurrentTimer, 8);
            EXPECT_EQ(f.Text1[0]->text(), "020.0") << "the chosen block is shown, its set point untouched";
            // The edit mark is cleared by the switch, whatever the answer was. The new block must
            // not inherit it and ask again.
            EXPECT_EQ(f.DataChanged, 0);
            f.Command4->click();
        });
        EXPECT_EQ(boxes.prompts(), row.answer ? std::vector<QString>{QStringLiteral("Save Timer 3 ?")}
                                              : std::vector<QString>{});
        if (row.answer) {
            EXPECT_EQ(boxes.shown()[0].style, platform::vbYesNo);
        }
        // 9 in the default unit is 009.0, digits 0, 0, 9, 0, so the 9 stands in byte 5 of the
        // block that was left.
        EXPECT_EQ(bytes(2)[5], row.storedOnLeftBlock ? 9 : 0);
        EXPECT_EQ(model::ProgramModified(), row.storedOnLeftBlock);
    }
}

// The grid taking the focus on a two-set-point row, or a row of it being left, marks a mode edit; OK then
// blanks the timer's values embedded in the text messages, and only then.
TEST_F(TimerDialogEditing, OkAfterTheGridOnATwoSetPointRowBlanksTheTimersTextFields) {
    struct Row {
        const char* name;
        std::function<void(timer_form&)> user;
        bool blanked;
    };
    const Row rows[] = {
        {"the grid focused on a two-set-point row",
         [](timer_form& f) {
             // Choosing the row is followed by a trip to the comment box and back, so that the
             // grid takes the focus while a two-set-point row is current.
             chooseRow(f, 5);
             f.Text2->setFocus();
             f.gd1->setFocus();
         },
         true},
        {"a two-set-point row left", [](timer_form& f) { chooseRow(f, 5), chooseRow(f, 2); }, true},
        {"one-set-point rows only", [](timer_form& f) { chooseRow(f, 2), chooseRow(f, 3); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto& message = model::program().TextMessageData[2];
        // A field of four bytes embedded in the third message. Blanking turns them into 32, the
        // ASCII space, and the checks look at the first and last of them.
        message[4] = 96, message[5] = 1, message[6] = 1, message[7] = 1;
        editModally(0, [&](timer_form& f) {
            // Focus events arrive only in an active window, and the first row depends on them.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
            row.user(f);
            f.Command3->click();
        });
        EXPECT_EQ(message[4], row.blanked ? 32 : 96);
        EXPECT_EQ(message[7], row.blanked ? 32 : 1);
    }
}

TEST_F(TimerDialogEditing, NumberBoxesRefuseOtherTextAndLeaveTheClipboardAlone) {
    QClipboard* clipboard = QApplication::clipboard();
    // A text that is no number, used in two ways: pasting it must be refused, and the mouse clicks
    // must not replace it on the clipboard.
    clipboard->setText(QStringLiteral(" PelkoCutCopyPaste: line"));
    editModally(0, [&](timer_form& f) {
        QTest::mouseClick(f.Text1[0], Qt::LeftButton);
        QTest::mouseClick(f.Text1[0], Qt::RightButton);
        // With everything selected, an accepted paste would replace the whole text. The unchanged
        // 000.0 therefore shows that the paste was refused as a whole.
        f.Text1[0]->selectAll();
        f.Text1[0]->paste();
        EXPECT_EQ(f.Text1[0]->text(), "000.0");
        clipboard->setText(QStringLiteral("25"));
        f.Text1[0]->selectAll();
        f.Text1[0]->paste();
        EXPECT_EQ(f.Text1[0]->text(), "25");
        f.Text1[0]->setFocus();
        QTest::keyClicks(f.Text1[0], "x-");
        EXPECT_EQ(f.Text1[0]->text(), "25");
        EXPECT_EQ(dropText(*f.Text1[0], "abc"), "25") << "a dropped word is refused";
        // A digit is accepted from the same kind of drop and is added at the end, which proves
        // that the refusal above comes from the text and not from the way it was dropped.
        EXPECT_EQ(dropText(*f.Text1[0], "7"), "257");
        f.Command4->click();
    });
    // 25 was put there by the test itself, so typing, dropping and cancelling have left the
    // clipboard alone.
    EXPECT_EQ(clipboard->text(), "25");
}

TEST_F(TimerDialogEditing, CommentsDropControlCharactersFromAnyInput) {
    // Pasting goes round the key filter, so this covers the other way in. Line break and tab are
    // removed without a space in their place, which joins the words.
    QApplication::clipboard()->setText(QStringLiteral("Line one\r\nline\ttwo"));
    editModally(0, [](timer_form& f) {
        f.Text2->setFocus();
        f.Text2->paste();
        f.Command3->click();
    });
    EXPECT_EQ(model::program().Comments.TimerComments[0], "Line onelinetwo");
}

} // namespace

namespace {

using namespace timertest;

TEST_F(TimerDialogTest, TheInterfaceLanguageNamesTheModesButTheDescriptionsStayEnglish) {
    // Must be set before the dialog opens, as the title and the grid are expected in that language
    // from the start.
    model::appState().LanguageOffset = 900;
    blocks::timer_form& f = open(0);
    EXPECT_EQ(f.windowTitle(), "Temporizadores");
    EXPECT_EQ(f.gd1->item(1, 1)->text(), "Temporizador: ON Atraso");
    // Not all names change with the language: this one reads the same as in English. Column 0
    // holds the mode's letter, so row 14 shows N, the fourteenth.
    EXPECT_EQ(f.gd1->item(4, 1)->text(), "Equal/Unequal ON/OFF 1");
    EXPECT_EQ(f.gd1->item(8, 1)->text(), "Impulso atrasado");
    EXPECT_EQ(f.gd1->item(14, 0)->text(), "N");
    EXPECT_TRUE(f.txtDescription->toPlainText().startsWith("On-Delay Timer"));
    EXPECT_EQ(f.Option2[1]->text(), "MM:SS");
}

} // namespace
