// F1 pressed in a window of the running program opens that window's help page, whatever control has the
// focus and whatever the window does with the other keys; a window without a topic of its own opens
// nothing. Each window is reached as a user reaches it: from the frame's menus, from the ladder, from the
// window that opens it.
#include "editor/ladder_window_fixture.h"
#include "model/program_file.h"

#include "blocks/analog_scaling_dialog.h"
#include "comm_setup/ser_setting_form.h"
#include "device/clock_settings.h"
#include "device/device_utilities.h"
#include "editor/model_dialog.h"
#include "editor_menus/palette_form.h"
#include "platform/help.h"
#include "run_windows/error_form.h"
#include "run_windows/io_form.h"
#include "simwindow/device_simulation_window.h"
#include "support/help_requests.h"
#include "textmsg/embedded_data_picker.h"
#include "textmsg/text_message_window.h"
#include "transfer/transfer_form.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <vector>

namespace {

using namespace laddertest;

// The line whose first contact opens each element's window from the ladder.
enum Line { kTimerLine, kCounterLine, kCompareLine, kAnalogLine, kTimeSwitchLine, kHourMeterLine, kTextLine };

// Writes one contact per ladder line straight into the grid, as a code in the line's first cell
// and its operand number in the cell after it, so a double click on that line's contact has a
// window to open.
model::ProgramData programOfEveryBlock() {
    model::ProgramData p = testsupport::clearedProgram();
    p.ControllerModel = 1; // a DC model, which takes analog blocks and text messages
    // The list is indexed by Line, so its order must stay that of the enum; a swapped pair would
    // open the wrong window for two rows of the test.
    const int16_t contacts[] = {model::kTimerT,     model::kCounterC,   model::kCompareP,    model::kAnalogA,
                                model::kTimeSwitch, model::kHourMeterH, model::kTextMessageX};
    for (int line = kTimerLine; line <= kTextLine; ++line) {
        // With kCompareLine, which is 2, the code goes to cell 2 * kCellsPerLine and the operand
        // to the cell after it.
        p.LadderGrid[std::size_t(line * model::kCellsPerLine)] = contacts[line];
        p.LadderGrid[std::size_t(line * model::kCellsPerLine + 1)] = model::kOperandBase;
    }
    return p;
}

// F1 where the user's keys go in the window: its control with the focus, else the window.
void pressF1In(QWidget& window) {
    window.show();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window, 2000);
    // The focus can be null, or lie in another window when this one did not become active in time,
    // since the wait's result is ignored. Such a focus is passed over and the key goes to the
    // window itself. The window is compared apart because isAncestorOf is false for the widget
    // itself.
    QWidget* focus = QApplication::focusWidget();
    QWidget* target = focus && (focus == &window || window.isAncestorOf(focus)) ? focus : &window;
    QTest::keyClick(target, Qt::Key_F1);
}

// A modal window's step: F1 in it, then the window closed.
testsupport::ScriptedModals::Step f1ThenClose() {
    // The key is sent while the dialog is still open, inside its modal loop; Rejected is then
    // handed back as the outcome, so the step does not stand for an OK.
    return [](QDialog& dialog) {
        pressF1In(dialog);
        return int(QDialog::Rejected);
    };
}

class HelpKey : public LadderInFrameTest {
  protected:
    // A failed ASSERT here ends the set-up and Google Test then skips the test body, so no row
    // runs against a program that did not start with the ladder of blocks.
    void SetUp() override {
        LadderInFrameTest::SetUp();
        const QString path = programPath(QStringLiteral("blocks.h53"));
        ASSERT_TRUE(model::saveProgramFile(programOfEveryBlock(), path));
        ASSERT_TRUE(startWith(path));
        frame().show();
    }

  public:
    // Public because the rows call it through a HelpKey reference, which the test class derived
    // from this one could not do with a protected member.
    void openFromLadder(int line) {
        // The contact labels run three to a line, unlike the grid's cells: kAnalogLine is 3, so
        // its contact is label 9.
        QWidget* cell = ladder().Lab_contact[std::size_t(3 * line)];
        QTest::mouseClick(cell, Qt::LeftButton);
        QTest::mouseDClick(cell, Qt::LeftButton);
    }
};

// Each row drives one window of the same running program, so a row must leave the program as the
// next one expects it.
TEST_F(HelpKey, F1OpensTheTopicOfTheWindowItIsPressedIn) {
    struct Row {
        const char* window;
        int topic; // -1: the window has none and nothing opens
        std::function<void(HelpKey&)> pressF1;
    };
    // The inner lambda copies the line because it runs later, from the table. The count of shown
    // windows tells a window that did not open from one whose F1 did nothing.
    const auto fromLadder = [](int line) {
        return [line](HelpKey& t) {
            testsupport::ScriptedModals modals;
            modals.then(f1ThenClose());
            t.openFromLadder(line);
            EXPECT_EQ(modals.shown().size(), 1u);
        };
    };
    // The same check of the count matters most for the row with topic -1: without it, a menu
    // command that opened no window would pass as a window without help.
    const auto fromMenu = [](const char* item) {
        return [item](HelpKey&) {
            testsupport::ScriptedModals modals;
            modals.then(f1ThenClose());
            frame().item(QString::fromLatin1(item))->trigger();
            EXPECT_EQ(modals.shown().size(), 1u);
        };
    };
    const std::vector<Row> rows = {
        {"frmMain", 10, [](HelpKey&) { QTest::keyClick(&frame(), Qt::Key_F1); }},
        {"Form1 on a timer contact", 70,
         [](HelpKey&) {
             // The ladder window's topic follows the selected cell, so the timer contact is
             // selected before the key is sent.
             ladder().SelectCell(0, 0);
             QTest::keyClick(ladder().Lab_contact[0], Qt::Key_F1);
         }},
        {"Form2 showing the timers", 70,
         [](HelpKey&) {
             Form2& palette = *editor_menus::PaletteWindow();
             // The array can hold null entries, and the family is recognised by the data of its
             // action rather than by its position.
             for (QAction* button : palette.Buttons)
                 if (button && button->data().toString() == QLatin1String("Timers"))
                     button->trigger();
             // The key goes to a text box, which shows that a control that takes typing does not
             // keep F1 for itself.
             palette.Text1[0]->setFocus();
             QTest::keyClick(palette.Text1[0], Qt::Key_F1);
         }},
        {"error_form", 460,
         [](HelpKey&) {
             auto* panel = frame().findChild<error_form*>();
             // A failed ASSERT leaves only this lambda; the loop still makes its checks for the
             // row and goes on to the next.
             ASSERT_NE(panel, nullptr);
             QTest::keyClick(panel, Qt::Key_F1);
         }},
        {"config_form", 390, fromMenu("mnuConfigModel")},
        {"ser_setting_form", 290, fromMenu("mnuOptionCommPort")},
        {"frmAnalogScaling", -1, fromMenu("mnuAnalogScalingConfig")},
        {"timer_form", 70, fromLadder(kTimerLine)},
        {"counter_form", 80, fromLadder(kCounterLine)},
        {"compare_form", 100, fromLadder(kCompareLine)},
        {"analog_form", 110, fromLadder(kAnalogLine)},
        {"frmTimeswitchBlock", 90, fromLadder(kTimeSwitchLine)},
        {"HourMeterFrm", 21, fromLadder(kHourMeterLine)},
        {"run_text_form", 119, fromLadder(kTextLine)},
        {"dlgSoftMsgEmbeddedData", 119,
         [](HelpKey& t) {
             testsupport::ScriptedModals modals;
             modals.then([](QDialog& dialog) {
                 // A cast to a reference throws when another dialog has come up, so the step
                 // cannot go on with the wrong window.
                 auto& editor = dynamic_cast<textmsg::run_text_form&>(dialog);
                 editor.show();
                 // The picker opens on top of the editor, so its step is scripted from within the
                 // editor's step and must be in place before the click that opens it.
                 testsupport::ScriptedModals picker;
                 picker.then(f1ThenClose());
                 editor.Command4->click();
                 EXPECT_EQ(picker.shown(), std::vector<QString>{"dlgSoftMsgEmbeddedData"});
                 return int(QDialog::Rejected);
             });
             t.openFromLadder(kTextLine);
         }},
        {"frmDeviceUtilities", 370,
         [](HelpKey&) {
             // The window opened by this command depends on the controller model, so the model is
             // changed for this row and put back to 1, the value from programOfEveryBlock, for the
             // rows after it.
             model::program().ControllerModel = 9;
             testsupport::ScriptedModals modals;
             modals.then(f1ThenClose());
             frame().item(QStringLiteral("mnuConfigDeviceUtilities"))->trigger();
             EXPECT_EQ(modals.shown().size(), 1u);
             model::program().ControllerModel = 1;
         }},
        {"frmClockSettings", 280,
         [](HelpKey&) {
             // This window is made here and shown without a modal loop, so F1 is pressed directly
             // and no step is scripted.
             frmClockSettings window;
             pressF1In(window);
         }},
        {"transfer_form", 280,
         [](HelpKey&) {
             transfer_form window;
             // Form_Load is called by hand, before pressF1In shows the window.
             window.Form_Load();
             pressF1In(window);
         }},
        {"I_O_form", 250,
         [](HelpKey&) {
             I_O_form window;
             window.Form_Load();
             pressF1In(window);
         }},
        {"frmDevSimulation", 270,
         [](HelpKey&) {
             simwindow::frmDevSimulation window;
             pressF1In(window);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.window);
        // A fresh recorder for each row, so that a request from an earlier window cannot satisfy
        // or spoil this one.
        testsupport::HelpRequests help;
        row.pressF1(*this);
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(help.otherBoxes.empty()) << help.otherBoxes.front().toStdString();
        if (row.topic < 0)
            EXPECT_TRUE(help.asked().empty()) << help.asked().front().toStdString();
        else
            EXPECT_TRUE(help.onlyAskedFor(row.topic))
                << help.asked().size() << " asked: "
                << QStringList(help.asked().begin(), help.asked().end()).join(", ").toStdString();
    }
}

// A page that cannot be shown is told, once, and names the page.
TEST_F(HelpKey, APageThatCannotOpenIsTold) {
    testsupport::HelpRequests help;
    // The opener refuses whatever address it gets, so F1 in the timer window takes the path of a
    // page that does not open.
    platform::setUrlOpener([](const QString&) { return false; });
    testsupport::ScriptedModals modals;
    modals.then(f1ThenClose());
    openFromLadder(kTimerLine);
    EXPECT_TRUE(help.onlyAskedFor(70));
    EXPECT_TRUE(help.otherBoxes.empty());
}

} // namespace
