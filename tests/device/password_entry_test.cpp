// Setting and removing a controller's passwords through the windows' buttons, against the controller
// emulator: what opens for each kind of controller, what Ok sends, what the controller's block holds after
// and which messages come. A refused entry never reaches the run-mode question or the stop command.
#include "../comm/device_operation_fixture.h"
#include "comm/comm_settings.h"
#include "comm/link.h"
#include "device/device_utilities.h"
#include "device/password_configuration.h"
#include "model/program_model.h"
#include "platform/forms.h"
#include "platform/line_control.h"
#include "platform/screen_pointer.h"
#include "support/program_fixtures.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <memory>

namespace {

using device::PasswordEntry;
using devicetest::frameNames;
using linktest::Bytes;
using linktest::EmulatorTransport;
using model::program;
using Names = std::vector<std::string>;
using Box = QLineEdit* PasswordEntry::*;

using devicetest::kLeaveRunMode;
const QString kSet = QStringLiteral("Password has been set successfully.");
const QString kRemoved = QStringLiteral("Password has been removed successfully.");
const QString kNotEnabled = QStringLiteral("Password is not enabled in the device.");
// The blank at the end is part of the text, here and in kInvalid: prompts are compared whole, so
// trimming it makes the rows fail.
const QString kOldWrong = QStringLiteral("Please enter correct Old Password. ");
const QString kConfirmWrong = QStringLiteral("Please enter correct Confirm Password.");
const QString kInvalid = QStringLiteral("Invalid password. ");
const QString kFourDigits = QStringLiteral("Enter 4 Digit password.");
// The rows for two-level controllers expect the messages that name the level, even when a single
// level is being set. The one-level rows expect the plain ones. kInvalid serves both.
const QString kOld1Wrong = QStringLiteral("Please enter correct Old Level 1 Password.");
const QString kConfirm1Wrong = QStringLiteral("Please enter correct Confirm Level 1 Password.");
const QString kOld2Wrong = QStringLiteral("Please enter correct Old Level 2 Password.");
const QString kConfirm2Wrong = QStringLiteral("Please enter correct Confirm Level 2 Password.");
const QString kFourDigits1 = QStringLiteral("Enter 4 Digit Level 1 password.");
const QString kFourDigits2 = QStringLiteral("Enter 4 Digit Level 2 password.");

// The controller's block as it lies in the controller, password words most significant byte first. The
// bytes that are no password or flags hold values the write must keep.
Bytes shortBlock(uint16_t password, uint8_t flags) {
    // Eight bytes: the password word, its flags, then filler. 4321 is 0x10E1, so it lies as 0x10,
    // 0xE1. The word holds the plain number, not four separate digits.
    return {uint8_t(password >> 8), uint8_t(password), flags, 1, 0xC2, 9, 8, 7};
}
// Eleven bytes: level 1 has its word at 0 and 1 and its flags at 2, level 2 has its word at 6 and
// 7 and its flags at 8. The defaults give a second level with no password.
Bytes longBlock(uint16_t password1, uint8_t flags1, uint16_t password2 = 0, uint8_t flags2 = 0) {
    return {uint8_t(password1 >> 8), uint8_t(password1), flags1, 1, 0xC2, 7,
            uint8_t(password2 >> 8), uint8_t(password2), flags2, 5, 6};
}

// The requests a click on Set or Remove makes before the entry can open: the controller is found
// first, then its block is read in two parts.
const Names kOpening = {"ping@254", "T", "T", "T", "read4/0", "read4/4"};
// Ok reads the block again before it compares, so the typed values are held against what the
// controller has now and not against what it had at the opening.
const Names kCompare = {"T", "T", "T", "read4/0", "read4/4"};
// The stop comes after the comparison and directly before the write, so a refused entry leaves the
// controller running.
const Names kStopAndWrite = {"stop", "T", "T", "write4/4"};

// Puts phases together in order and keeps repeats. The log is compared as a whole, so the order
// within and between the phases matters.
Names join(std::initializer_list<Names> parts) {
    Names all;
    for (const Names& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// One box and the digits to type into it. The box is a pointer to member, so the same row works on
// whichever window holds the entry.
struct Typed {
    Box box;
    const char* digits;
};

// Names the visible boxes in the fixed order of the list below, level 1 before level 2, and the
// expected lists must use the same order. isVisibleTo tells what would show if the window were
// shown, so this works on a window that was not.
std::vector<QString> shownBoxes(const PasswordEntry& entry, const QWidget& window) {
    std::vector<QString> names;
    for (Box b :
         {&PasswordEntry::txtNewPass, &PasswordEntry::txtConfirmPass, &PasswordEntry::txtOldPass,
          &PasswordEntry::txtNewPasslvl2, &PasswordEntry::txtConfirmPasslvl2, &PasswordEntry::txtOldPasslvl2})
        if ((entry.*b)->isVisibleTo(&window))
            names.push_back((entry.*b)->objectName());
    return names;
}

std::vector<QString> names(std::initializer_list<const char*> list) {
    std::vector<QString> out;
    for (const char* n : list)
        out.push_back(QString::fromLatin1(n));
    return out;
}

// A modal step that answers the level choice: 1, 2 or 3 chosen with OK, 0 Cancel.
testsupport::ScriptedModals::Step chooseLevel(int choice) {
    // The choice is captured by value because the step runs later, when the dialog opens, after
    // this function has returned.
    return [choice](QDialog& d) {
        auto& selection = dynamic_cast<frmPasswordSelection&>(d);
        QRadioButton* options[] = {selection.optOnlylvlOnePass, selection.optOnlylvlTwoPass,
                                   selection.optBothPass};
        if (choice == 0) {
            selection.btnCancel->click();
        } else {
            // Choices count from 1 and the array from 0, so 3 picks optBothPass at index 2.
            options[choice - 1]->setChecked(true);
            selection.btnOK->click();
        }
        return selection.result();
    };
}

// One flow of the entry: what the controller holds and what the user does, and what must follow.
struct Flow {
    const char* name;
    uint8_t modelCode;
    // Whole blocks go in here and are compared in after, so a write that disturbs a filler byte or
    // the other level fails the row.
    Bytes before;
    bool removing;
    int choice;                     // the answer in the level choice; -1 when it must not open
    std::vector<QString> shownOpen; // the boxes the opened entry shows; empty: no entry opens
    std::vector<Typed> typed;       // then typed, and Ok pressed when not empty
    int runModeAnswer;              // 0 when the run-mode question must not come
    Bytes after;
    // This list also scripts the answers: runFlow queues one for each message, in this order.
    std::vector<QString> messages;
    Names okFrames; // the requests after the opening's
    bool entryOpenAfter;
    Box focusAfter = nullptr; // the box a refusal points at
};

// Each test runs once for each link named at the end of the tests. The table tests also call SetUp
// and TearDown for every row, on top of the framework's own calls, so both must bear being run
// twice in a row.
class PasswordEntryFlows : public devicetest::DeviceWindowTest {
  protected:
    void TearDown() override {
        // The window goes before the base tears down, so it does not outlive the state beneath it.
        // On an empty holder, as after a table's last row, this does nothing.
        windowHolder.reset();
        devicetest::DeviceOperationTest::TearDown();
    }
    // Puts the emulator on the link with a given kind and block. The reference stays useful after
    // a window has opened: tests change the controller through it to play a device that was
    // swapped.
    testsupport::ControllerEmulator& controllerOnLink(uint8_t modelCode, const Bytes& block) {
        auto& emulator = emulatorOnLink();
        emulator.controller.modelCode = modelCode;
        emulator.controller.configuration = block;
        return emulator;
    }
    // The window types are both a QWidget and a PasswordEntry, so one object is reached through
    // two pointers while the holder owns it. Opening another window destroys the one before.
    template <typename Window> Window& openWindow() {
        auto* w = new Window();
        windowHolder.reset(w);
        window = w;
        entry = w;
        return *w;
    }
    // A click has ended properly when the window takes input again and the hourglass is gone. A
    // path that returns early must restore both.
    bool idle() const { return window->isEnabled() && !platform::hourglassShown(); }

    // Plays one row: sets up the controller, queues the dialog answers, clicks Set or Remove,
    // checks what opened, types, presses Ok, then compares requests, messages, block, run mode and
    // window state. The answers must be queued before the first click, since the dialogs run
    // inside it.
    void runFlow(const Flow& row) {
        auto& emulator = controllerOnLink(row.modelCode, row.before);
        testsupport::ScriptedModals modals;
        // With -1 no step is queued, as no level choice is expected. 0 does queue one, because the
        // dialog opens and is cancelled.
        if (row.choice >= 0)
            modals.then(chooseLevel(row.choice));
        testsupport::ScriptedBoxes boxes;
        for (const QString& m : row.messages)
            boxes.answer(m == kLeaveRunMode ? row.runModeAnswer : platform::vbOK);

        (row.removing ? entry->RemovePassswordButton : entry->SetPasswordButton)->click();

        // Checked between opening and Ok, because a successful Ok hides the boxes again.
        EXPECT_EQ(shownBoxes(*entry, *window), row.shownOpen) << "when the entry opened";
        EXPECT_EQ(entry->OKPasswordButton->isVisibleTo(window), !row.shownOpen.empty());
        EXPECT_TRUE(idle());
        for (const Typed& t : row.typed)
            QTest::keyClicks(entry->*t.box, QString::fromLatin1(t.digits));
        // Rows in which no entry opens type nothing, so there is no Ok to press.
        if (!row.typed.empty())
            entry->OKPasswordButton->click();

        // The log covers both clicks. A row refused before any request has empty okFrames and must
        // show the opening alone.
        EXPECT_EQ(frameNames(emulator), join({kOpening, row.okFrames}));
        EXPECT_EQ(boxes.prompts(), row.messages);
        EXPECT_EQ(emulator.controller.configuration, row.after);
        // kCompare has five names, so a stop can stand at index 5 at the earliest. A full write
        // has nine names with "stop" there and leaves run mode 3. A refusal after the comparison
        // has five, and one before any request has none; both leave run mode 1.
        const bool stopped = !row.okFrames.empty() && row.okFrames.size() > kCompare.size() &&
                             row.okFrames[kCompare.size()] == "stop";
        EXPECT_EQ(emulator.controller.runMode, stopped ? 3 : 1);
        // The flag holds -1 for open and 0 for closed, so it is compared as a number and not as a
        // bool.
        EXPECT_EQ(entry->blnPasswordEntryOpen, row.entryOpenAfter ? -1 : 0);
        EXPECT_EQ(entry->OKPasswordButton->isVisibleTo(window), row.entryOpenAfter);
        EXPECT_EQ(entry->SetPasswordButton->isVisibleTo(window), !row.entryOpenAfter);
        EXPECT_TRUE(idle());
        if (row.entryOpenAfter) {
            // The user corrects the boxes as typed.
            for (const Typed& t : row.typed)
                EXPECT_EQ((entry->*t.box)->text(), QString::fromLatin1(t.digits));
        } else {
            // Goes through every line edit of the window, so digits left in a box of the other
            // level are caught too.
            for (QLineEdit* box : window->findChildren<QLineEdit*>())
                EXPECT_TRUE(box->text().isEmpty()) << box->objectName().toStdString();
        }
        // The refused box must be usable with its whole text selected, so that the next digit
        // typed replaces the wrong ones.
        if (row.focusAfter) {
            EXPECT_TRUE((entry->*row.focusAfter)->isEnabled());
            EXPECT_EQ((entry->*row.focusAfter)->selectedText(), (entry->*row.focusAfter)->text());
        }
    }

    // The owner. The two pointers below look into the same object and are valid only while it is
    // held.
    std::unique_ptr<QWidget> windowHolder;
    QWidget* window = nullptr;
    PasswordEntry* entry = nullptr;
};

// A controller of one password level, short block (model code 1) and long block (13).
TEST_P(PasswordEntryFlows, OneLevelControllerSetAndRemove) {
    // Short names for the boxes, so that a row reads as New, Confirm and Old.
    const auto nw = &PasswordEntry::txtNewPass;
    const auto cf = &PasswordEntry::txtConfirmPass;
    const auto od = &PasswordEntry::txtOldPass;
    const std::vector<QString> newAndConfirm = names({"txtNewPass", "txtConfirmPass"});
    // Old appears when the enabled bit, 0x02, is set in the level's flags. Without it there is
    // nothing to prove, and New and Confirm stand alone.
    const std::vector<QString> allThree = names({"txtNewPass", "txtConfirmPass", "txtOldPass"});
    const std::vector<QString> oldOnly = names({"txtOldPass"});
    // Nine requests for a successful Ok: five to read and compare, four to stop and write.
    const Names written = join({kCompare, kStopAndWrite});
    // Setting switches on 0x02 and keeps the other bits shown: 0x08 becomes 0x0A, 0x06 stays 0x06.
    // Removing writes 0 as the password and keeps bits 0, 2 and 3 of the flags: 0xF2 becomes 0x00,
    // 0x0F becomes 0x0D. Length and zero are judged before any request; Old and Confirm are judged
    // after the block has been read again.
    const std::vector<Flow> flows = {
        {"set without a password: New and Confirm only",
         1,
         shortBlock(0, 0),
         false,
         -1,
         newAndConfirm,
         {{nw, "4321"}, {cf, "4321"}},
         platform::vbYes,
         shortBlock(4321, 0x02),
         {kLeaveRunMode, kSet},
         written,
         false},
        {"set over a password with the right Old",
         1,
         shortBlock(1234, 0x06),
         false,
         -1,
         allThree,
         {{nw, "5678"}, {cf, "5678"}, {od, "1234"}},
         platform::vbYes,
         shortBlock(5678, 0x06),
         {kLeaveRunMode, kSet},
         written,
         false},
        {"wrong Old: nothing written, controller still running",
         1,
         shortBlock(1234, 0x02),
         false,
         -1,
         allThree,
         {{nw, "5678"}, {cf, "5678"}, {od, "1111"}},
         0,
         shortBlock(1234, 0x02),
         {kOldWrong},
         kCompare,
         true,
         od},
        {"Confirm differs from New",
         1,
         shortBlock(0, 0),
         false,
         -1,
         newAndConfirm,
         {{nw, "5678"}, {cf, "5679"}},
         0,
         shortBlock(0, 0),
         {kConfirmWrong},
         kCompare,
         true,
         cf},
        {"four zeros: refused before any request",
         1,
         shortBlock(0, 0),
         false,
         -1,
         newAndConfirm,
         {{nw, "0000"}, {cf, "0000"}},
         0,
         shortBlock(0, 0),
         {kInvalid},
         {},
         true,
         nw},
        {"three digits: refused before any request",
         1,
         shortBlock(1234, 0x02),
         false,
         -1,
         allThree,
         {{nw, "5678"}, {cf, "5678"}, {od, "123"}},
         0,
         shortBlock(1234, 0x02),
         {kFourDigits},
         {},
         true,
         od},
        {"leading zeros are stored as the number",
         1,
         shortBlock(0, 0),
         false,
         -1,
         newAndConfirm,
         {{nw, "0123"}, {cf, "0123"}},
         platform::vbYes,
         shortBlock(123, 0x02),
         {kLeaveRunMode, kSet},
         written,
         false},
        {"No to leaving run mode: nothing stopped, entry stays",
         1,
         shortBlock(0, 0),
         false,
         -1,
         newAndConfirm,
         {{nw, "4321"}, {cf, "4321"}},
         platform::vbNo,
         shortBlock(0, 0),
         {kLeaveRunMode},
         kCompare,
         true},
        {"long block, one level: only the level-1 word changes",
         13,
         longBlock(0, 0x08, 0x1111, 0x03),
         false,
         -1,
         newAndConfirm,
         {{nw, "4321"}, {cf, "4321"}},
         platform::vbYes,
         longBlock(4321, 0x0A, 0x1111, 0x03),
         {kLeaveRunMode, kSet},
         written,
         false},
        {"remove 123 by typing 0123",
         1,
         shortBlock(123, 0x02),
         true,
         -1,
         oldOnly,
         {{od, "0123"}},
         platform::vbYes,
         shortBlock(0, 0x00),
         {kLeaveRunMode, kRemoved},
         written,
         false},
        {"remove clears the enabled bit and the upper half",
         1,
         shortBlock(1234, 0xF2),
         true,
         -1,
         oldOnly,
         {{od, "1234"}},
         platform::vbYes,
         shortBlock(0, 0x00),
         {kLeaveRunMode, kRemoved},
         written,
         false},
        {"remove keeps bits 0, 2 and 3",
         13,
         longBlock(1234, 0x0F, 0x2222, 0x02),
         true,
         -1,
         oldOnly,
         {{od, "1234"}},
         platform::vbYes,
         longBlock(0, 0x0D, 0x2222, 0x02),
         {kLeaveRunMode, kRemoved},
         written,
         false},
        {"remove with a wrong Old",
         1,
         shortBlock(1234, 0x02),
         true,
         -1,
         oldOnly,
         {{od, "4321"}},
         0,
         shortBlock(1234, 0x02),
         {kOldWrong},
         kCompare,
         true,
         od},
        {"remove with three digits",
         1,
         shortBlock(1234, 0x02),
         true,
         -1,
         oldOnly,
         {{od, "123"}},
         0,
         shortBlock(1234, 0x02),
         {kFourDigits},
         {},
         true,
         od},
        {"remove without a password: no entry opens",
         1,
         shortBlock(1234, 0x01),
         true,
         -1,
         {},
         {},
         0,
         shortBlock(1234, 0x01),
         {kNotEnabled},
         {},
         false},
    };
    for (const Flow& row : flows) {
        SCOPED_TRACE(row.name);
        // Each row gets a new controller and window, so what one row wrote cannot help or spoil
        // the next.
        SetUp();
        auto& w = openWindow<device::frmDeviceUtilities_Other>();
        // On is chosen first so that the move to Auto can be seen. It is expected for each set
        // row, refused ones included, while a remove must leave Auto unchecked.
        w.optOn->setChecked(true);
        runFlow(row);
        // Setting a password takes the backlight choice back to Auto.
        EXPECT_EQ(w.OptAuto->isChecked(), !row.removing);
        // The backlight and device sections wait while the entry is open.
        EXPECT_EQ(w.SetModeButton->isEnabled(), !row.entryOpenAfter);
        // Both sections must come back once the entry has closed, and stay disabled after a
        // refusal, which keeps it open.
        EXPECT_EQ(w.btnDeviceStart->isEnabled(), !row.entryOpenAfter);
        TearDown();
    }
}

// A controller of two password levels (model code 9), in both windows that hold the entry.
std::vector<Flow> twoLevelFlows() {
    // Setting asks for the level in each of these rows. Removing asks when both levels are
    // enabled; with one enabled the entry goes straight to that level, and with none it answers
    // kNotEnabled.
    const auto nw = &PasswordEntry::txtNewPass;
    const auto cf = &PasswordEntry::txtConfirmPass;
    const auto od = &PasswordEntry::txtOldPass;
    // These boxes belong to the second word and flags of the long block, bytes 6 to 8.
    const auto nw2 = &PasswordEntry::txtNewPasslvl2;
    const auto cf2 = &PasswordEntry::txtConfirmPasslvl2;
    const auto od2 = &PasswordEntry::txtOldPasslvl2;
    // Setting or removing both levels takes the same nine requests as one level, because one write
    // carries the whole change.
    const Names written = join({kCompare, kStopAndWrite});
    // Two orders are fixed here. Lengths are checked level 2 first: with "33" in level 1 and "444"
    // in level 2, the message names level 2. Stored values are compared level 1 first: with both
    // Olds 9999, it names level 1. The enabled bit, not the word, decides whether a password
    // exists: 1111 with flags 0x00 counts as none.
    return {
        {"set level 1 on a controller without passwords",
         9,
         longBlock(0, 0),
         false,
         1,
         names({"txtNewPass", "txtConfirmPass"}),
         {{nw, "1111"}, {cf, "1111"}},
         platform::vbYes,
         longBlock(1111, 0x02),
         {kLeaveRunMode, kSet},
         written,
         false},
        {"set level 2 alone: its boxes in the place of level 1",
         9,
         longBlock(1111, 0x02),
         false,
         2,
         names({"txtNewPasslvl2", "txtConfirmPasslvl2"}),
         {{nw2, "2222"}, {cf2, "2222"}},
         platform::vbYes,
         longBlock(1111, 0x02, 2222, 0x02),
         {kLeaveRunMode, kSet},
         written,
         false},
        {"set both over both",
         9,
         longBlock(1111, 0x02, 2222, 0x06),
         false,
         3,
         names({"txtNewPass", "txtConfirmPass", "txtOldPass", "txtNewPasslvl2", "txtConfirmPasslvl2",
                "txtOldPasslvl2"}),
         {{nw, "3333"}, {cf, "3333"}, {od, "1111"}, {nw2, "4444"}, {cf2, "4444"}, {od2, "2222"}},
         platform::vbYes,
         longBlock(3333, 0x02, 4444, 0x06),
         {kLeaveRunMode, kSet},
         written,
         false},
        {"both: level-2 length checked first",
         9,
         longBlock(0, 0),
         false,
         3,
         names({"txtNewPass", "txtConfirmPass", "txtNewPasslvl2", "txtConfirmPasslvl2"}),
         {{nw, "33"}, {cf, "3333"}, {nw2, "4444"}, {cf2, "444"}},
         0,
         longBlock(0, 0),
         {kFourDigits2},
         {},
         true,
         cf2},
        {"both: level-1 length after level 2",
         9,
         longBlock(0, 0),
         false,
         3,
         names({"txtNewPass", "txtConfirmPass", "txtNewPasslvl2", "txtConfirmPasslvl2"}),
         {{nw, "33"}, {cf, "3333"}, {nw2, "4444"}, {cf2, "4444"}},
         0,
         longBlock(0, 0),
         {kFourDigits1},
         {},
         true,
         nw},
        {"both: stored values compared level 1 first",
         9,
         longBlock(1111, 0x02, 2222, 0x02),
         false,
         3,
         names({"txtNewPass", "txtConfirmPass", "txtOldPass", "txtNewPasslvl2", "txtConfirmPasslvl2",
                "txtOldPasslvl2"}),
         {{nw, "3333"}, {cf, "3333"}, {od, "9999"}, {nw2, "4444"}, {cf2, "4444"}, {od2, "9999"}},
         0,
         longBlock(1111, 0x02, 2222, 0x02),
         {kOld1Wrong},
         kCompare,
         true,
         od},
        {"level-2 confirmation wrong",
         9,
         longBlock(0, 0),
         false,
         2,
         names({"txtNewPasslvl2", "txtConfirmPasslvl2"}),
         {{nw2, "4444"}, {cf2, "4445"}},
         0,
         longBlock(0, 0),
         {kConfirm2Wrong},
         kCompare,
         true,
         cf2},
        {"level-2 zero refused",
         9,
         longBlock(0, 0),
         false,
         2,
         names({"txtNewPasslvl2", "txtConfirmPasslvl2"}),
         {{nw2, "0000"}, {cf2, "0000"}},
         0,
         longBlock(0, 0),
         {kInvalid},
         {},
         true,
         nw2},
        {"Cancel in the level choice opens nothing",
         9,
         longBlock(0, 0),
         false,
         0,
         {},
         {},
         0,
         longBlock(0, 0),
         {},
         {},
         false},
        {"remove level 2 alone: no question, only level 2 cleared",
         9,
         longBlock(1111, 0x00, 2222, 0x0F),
         true,
         -1,
         names({"txtOldPasslvl2"}),
         {{od2, "2222"}},
         platform::vbYes,
         longBlock(1111, 0x00, 0, 0x0D),
         {kLeaveRunMode, kRemoved},
         written,
         false},
        {"remove level 1 alone: no question",
         9,
         longBlock(1111, 0x02),
         true,
         -1,
         names({"txtOldPass"}),
         {{od, "1111"}},
         platform::vbYes,
         longBlock(0, 0x00),
         {kLeaveRunMode, kRemoved},
         written,
         false},
        {"remove both",
         9,
         longBlock(1111, 0xF2, 2222, 0x0F),
         true,
         3,
         names({"txtOldPass", "txtOldPasslvl2"}),
         {{od, "1111"}, {od2, "2222"}},
         platform::vbYes,
         longBlock(0, 0x00, 0, 0x0D),
         {kLeaveRunMode, kRemoved},
         written,
         false},
        {"remove level 2 of both with a wrong Old",
         9,
         longBlock(1111, 0x02, 2222, 0x02),
         true,
         2,
         names({"txtOldPasslvl2"}),
         {{od2, "1111"}},
         0,
         longBlock(1111, 0x02, 2222, 0x02),
         {kOld2Wrong},
         kCompare,
         true,
         od2},
        {"remove both with a short level-2 Old",
         9,
         longBlock(1111, 0x02, 2222, 0x02),
         true,
         3,
         names({"txtOldPass", "txtOldPasslvl2"}),
         {{od, "1111"}, {od2, "22"}},
         0,
         longBlock(1111, 0x02, 2222, 0x02),
         {kFourDigits2},
         {},
         true,
         od2},
        {"remove with Cancel in the level choice",
         9,
         longBlock(1111, 0x02, 2222, 0x02),
         true,
         0,
         {},
         {},
         0,
         longBlock(1111, 0x02, 2222, 0x02),
         {},
         {},
         false},
        {"remove without passwords",
         9,
         longBlock(1111, 0x00, 2222, 0x00),
         true,
         -1,
         {},
         {},
         0,
         longBlock(1111, 0x00, 2222, 0x00),
         {kNotEnabled},
         {},
         false},
    };
}

// The same rows run in both windows, so the entry has to behave alike wherever it is placed. A
// change made for one window shows up here or in the next test.
TEST_P(PasswordEntryFlows, TwoLevelControllerInDeviceUtilities) {
    for (const Flow& row : twoLevelFlows()) {
        SCOPED_TRACE(row.name);
        SetUp();
        openWindow<device::frmDeviceUtilities_Other>();
        runFlow(row);
        TearDown();
    }
}

TEST_P(PasswordEntryFlows, TwoLevelControllerInPasswordConfiguration) {
    for (const Flow& row : twoLevelFlows()) {
        SCOPED_TRACE(row.name);
        SetUp();
        // Set before the window is built, and after SetUp, so that the window opens for a program
        // of this model.
        program().ControllerModel = 9;
        openWindow<device::frmSetRstPasswordConf>();
        runFlow(row);
        TearDown();
    }
}

// Every shown control lies inside the window, and every line ends within it.
void expectEverythingShownInside(const QWidget& window) {
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Limited to direct children: geometry is relative to the parent, so the rectangle of a
        // nested widget could not be held against this window.
        if (!w->isVisibleTo(&window) || w->parentWidget() != &window)
            continue;
        SCOPED_TRACE(w->objectName().toStdString());
        if (auto* line = qobject_cast<platform::LineControl*>(w)) {
            // A line may run up to the window's edge.
            for (const QPoint end : {line->startPixel(), line->endPixel()}) {
                // Just the horizontal ends are checked for a line, and reaching the edge itself is
                // allowed.
                EXPECT_GE(end.x(), 0);
                EXPECT_LE(end.x(), window.width());
            }
        } else {
            // rect() starts at 0,0 like the children's coordinates, so the two can be compared
            // without mapping.
            EXPECT_TRUE(window.rect().contains(w->geometry()));
        }
    }
}

// The level choice of the entry as it opens: the second level's column beside the first, or in its place.
TEST_P(PasswordEntryFlows, LevelTwoColumnStandsBesideOrInPlaceOfLevelOne) {
    struct Case {
        const char* window;
        int choice;
    };
    for (const Case& row :
         {Case{"utilities", 2}, Case{"utilities", 3}, Case{"configuration", 2}, Case{"configuration", 3}}) {
        SCOPED_TRACE(std::string(row.window) + " choice " + std::to_string(row.choice));
        SetUp();
        controllerOnLink(9, longBlock(0, 0));
        // The first letter of the row's name picks the window: u for utilities, otherwise
        // configuration.
        if (row.window[0] == 'u')
            openWindow<device::frmDeviceUtilities_Other>();
        else
            openWindow<device::frmSetRstPasswordConf>();
        // Taken before the click, because opening both levels widens the window.
        const int widthBefore = window->width();
        testsupport::ScriptedModals modals;
        modals.then(chooseLevel(row.choice));

        entry->SetPasswordButton->click();

        // Read after the click has returned, when the level choice has been answered and the boxes
        // have been moved.
        const QRect level1 = entry->txtNewPass->geometry(), level2 = entry->txtNewPasslvl2->geometry();
        // Level 2 alone takes the exact place of level 1, label and box, so no gap is left where
        // the first column would be.
        if (row.choice == 2) {
            EXPECT_EQ(level2, level1);
            EXPECT_EQ(entry->lblNewPasslvl2->x(), entry->lblNewPassword->x());
        } else {
            // With both levels the order from left to right is level-1 box, level-2 label, level-2
            // box, with no overlap, and the window must have grown to hold them.
            EXPECT_GT(entry->lblNewPasslvl2->x(), level1.right());
            EXPECT_GT(level2.left(), entry->lblNewPasslvl2->geometry().right());
            EXPECT_GT(window->width(), widthBefore);
        }
        expectEverythingShownInside(*window);
        TearDown();
    }
}

// Cancel closes the entry without a request, and the window takes back the arrangement and the width it
// opened with, whatever the two-level entry had made of them.
TEST_P(PasswordEntryFlows, CancelRestoresTheArrangementAndTheWidth) {
    struct Case {
        const char* name;
        int16_t programModel; // 8 and more: the Password Configuration window
    };
    for (const Case& row :
         {Case{"display model", 1}, Case{"LED model", 3}, Case{"configuration window", 9}}) {
        SCOPED_TRACE(row.name);
        SetUp();
        // The program's model differs from the controller's in the first two rows. The level
        // choice still comes, because it follows the model code 9 that the controller reports.
        program().ControllerModel = row.programModel;
        auto& emulator = controllerOnLink(9, longBlock(1111, 0x02, 2222, 0x02));
        if (row.programModel >= 8)
            openWindow<device::frmSetRstPasswordConf>();
        else
            openWindow<device::frmDeviceUtilities_Other>();
        // A picture of the visible controls before the entry opens, kept by object name, so that
        // each one can be found again after Cancel.
        std::vector<std::pair<QString, QRect>> places;
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->isVisibleTo(window))
                places.emplace_back(w->objectName(), w->geometry());
        const QSize size = window->size();
        testsupport::ScriptedModals modals;
        modals.then(chooseLevel(3));
        entry->SetPasswordButton->click();
        // Digits are typed so that the check for empty boxes below has something to find if Cancel
        // forgets to clear them.
        QTest::keyClicks(entry->txtOldPasslvl2, QStringLiteral("2222"));
        // Drops the requests of the opening, so that an empty log afterwards means that Cancel
        // sent nothing.
        emulator.clearLog();

        entry->CancelPasswordButton->click();

        EXPECT_TRUE(frameNames(emulator).empty());
        EXPECT_EQ(window->size(), size);
        // The lookup goes by name, so the controls recorded above need distinct object names for
        // the comparison to hold.
        for (const auto& [name, rect] : places)
            EXPECT_EQ(window->findChild<QWidget*>(name)->geometry(), rect) << name.toStdString();
        for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
            EXPECT_FALSE(box->isVisibleTo(window)) << box->objectName().toStdString();
            EXPECT_TRUE(box->text().isEmpty());
        }
        EXPECT_TRUE(entry->SetPasswordButton->isVisibleTo(window));
        EXPECT_EQ(entry->blnPasswordEntryOpen, 0);
        // The configuration window has no device section. The cast gives null there and the check
        // is skipped.
        if (auto* other = dynamic_cast<device::frmDeviceUtilities_Other*>(window)) {
            EXPECT_TRUE(other->btnDeviceStart->isEnabled());
        }
        TearDown();
    }
}

// No controller answers: the serial link's communication error dialog offers Try Again, which runs the
// link check and the detection once more; Cancel ends the click with no flag left, and the next click
// finds the controller.
TEST_P(PasswordEntryFlows, NoControllerAnsweringEndsTheClickCleanly) {
    auto& emulator = controllerOnLink(1, shortBlock(1234, 0x02));
    // Address 7 is neither of the two that the detection asks, 254 and 1, so the controller is
    // there but stays silent.
    emulator.controller.address = 7;
    openWindow<device::frmDeviceUtilities_Other>();
    testsupport::ScriptedModals modals;
    testsupport::ScriptedBoxes boxes;
    // The two links report the failure differently: the serial one opens a dialog with a retry,
    // the TCP one shows a single message box.
    const bool serial = GetParam() == EmulatorTransport::Pty;
    if (serial) {
        // Two steps for two dialogs: Try Again leads to a second failure, and the second dialog is
        // cancelled.
        modals.then(devicetest::pressInErrorDialog(&frmCommunicationErrorMsg::btTryAgain));
        modals.then(devicetest::pressInErrorDialog(&frmCommunicationErrorMsg::btCancel));
    } else {
        boxes.answer(platform::vbOK);
    }

    entry->SetPasswordButton->click();

    EXPECT_EQ(modals.shown().size(), serial ? 2u : 0u);
    // The configured address is 254, so the first two steps of the detection ask the same address.
    Names pings;
    // Six pings for the two steps that share address 254, then three for address 1, make nine for
    // one detection. The serial link runs it twice because of Try Again and expects eighteen.
    devicetest::add(pings, {"ping@254"}, 6);
    devicetest::add(pings, {"ping@1"}, 3);
    Names expected = serial ? join({pings, pings}) : pings;
    EXPECT_EQ(frameNames(emulator), expected);
    EXPECT_FALSE(entry->OKPasswordButton->isVisibleTo(window));
    EXPECT_EQ(entry->blnPasswordEntryOpen, 0);
    EXPECT_TRUE(idle());
    const comm::LinkState& st = comm::linkState();
    // A flag left standing here could make the next operation believe that it was cancelled or is
    // still probing.
    EXPECT_FALSE(st.CommCancelled || st.RetryRequested || st.CommFailed || st.ProbeMode);

    // The controller gets back the address the program is configured for. Nothing else is reset,
    // so the next click starts from whatever the failed one left.
    emulator.controller.address = 254;
    emulator.clearLog();
    entry->SetPasswordButton->click();

    // One ping is enough now, which shows that no retry or probe state survived. The Old box then
    // follows from the flags 0x02 in the block.
    EXPECT_EQ(frameNames(emulator), kOpening);
    EXPECT_TRUE(entry->txtOldPass->isVisibleTo(window));
}

// Configuration > Device Utilities for a program of model 9, then Configure Password: the password window
// opens over the utilities window and sets both levels.
TEST_P(PasswordEntryFlows, ConfigurePasswordOpensThePasswordWindowEndToEnd) {
    // Set before the utilities window opens, which is expected to have Configure Password enabled
    // for this model.
    program().ControllerModel = 9;
    auto& emulator = controllerOnLink(9, longBlock(0, 0));
    testsupport::ScriptedModals modals;
    testsupport::ScriptedBoxes boxes;
    // Answered in the order they come: Yes to leaving run mode, then OK to the success message.
    boxes.answer(platform::vbYes).answer(platform::vbOK);
    // The three steps are queued in the order in which the dialogs open, and they nest: this click
    // opens the password window, whose own click on Set opens the level choice. Each step returns
    // before the one around it goes on.
    modals.then([](QDialog& d) {
        auto& utilities = dynamic_cast<device::frmDeviceUtilities&>(d);
        EXPECT_TRUE(utilities.cmdSetRstPassConf->isEnabled());
        utilities.cmdSetRstPassConf->click();
        return int(QDialog::Rejected);
    });
    modals.then([&](QDialog& d) {
        auto& passwords = dynamic_cast<device::frmSetRstPasswordConf&>(d);
        // The parent shows that the window was opened over the utilities window and not on its
        // own.
        EXPECT_EQ(passwords.parentWidget()->objectName(), QStringLiteral("frmDeviceUtilities"));
        EXPECT_EQ(passwords.windowTitle(), QStringLiteral("Password Configuration"));
        // The level choice is answered inside this click, so all four New and Confirm boxes are
        // ready when it returns.
        passwords.SetPasswordButton->click();
        QTest::keyClicks(passwords.txtNewPass, QStringLiteral("1357"));
        QTest::keyClicks(passwords.txtConfirmPass, QStringLiteral("1357"));
        QTest::keyClicks(passwords.txtNewPasslvl2, QStringLiteral("2468"));
        QTest::keyClicks(passwords.txtConfirmPasslvl2, QStringLiteral("2468"));
        passwords.OKPasswordButton->click();
        passwords.Command3->click();
        return passwords.result();
    });
    // Queued last although it is answered in the middle of the step before, since that step opens
    // it.
    modals.then(chooseLevel(3));

    device::ShowDeviceUtilities(nullptr);

    EXPECT_EQ(modals.shown(), names({"frmDeviceUtilities", "frmSetRstPasswordConf", "frmPasswordSelection"}));
    EXPECT_EQ(boxes.prompts(), (std::vector<QString>{kLeaveRunMode, kSet}));
    EXPECT_EQ(frameNames(emulator), join({kOpening, kCompare, kStopAndWrite}));
    // 1357 is stored as 0x05, 0x4D and 2468 as 0x09, 0xA4, with the enabled bit set for both
    // levels by the one write.
    EXPECT_EQ(emulator.controller.configuration, longBlock(1357, 0x02, 2468, 0x02));
}

// Another kind of controller connected while the entry was open (the typed boxes do not fit its block), or
// a block that cannot be read at Ok: Ok writes nothing and leaves the controller running.
TEST_P(PasswordEntryFlows, AControllerOfAnotherKindOrABlockThatCannotBeReadGetsNothingWritten) {
    struct Case {
        const char* name;
        bool removing, swapKind;
        QString message;
    };
    const QString unableToSet = QStringLiteral("Unable to set the password.");
    const QString unableToRemove = QStringLiteral("Unable to remove the password. ");
    // The rows cross set and remove with the two failures. The message depends on the operation,
    // not on the cause.
    for (const Case& row : {Case{"set, another kind", false, true, unableToSet},
                            Case{"remove, another kind", true, true, unableToRemove},
                            Case{"set, block refused", false, false, unableToSet},
                            Case{"remove, block refused", true, false, unableToRemove}}) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto& emulator = controllerOnLink(1, shortBlock(1234, 0x02));
        openWindow<device::frmDeviceUtilities_Other>();
        (row.removing ? entry->RemovePassswordButton : entry->SetPasswordButton)->click();
        // Removing shows Old alone, so New and Confirm are typed just when setting.
        if (!row.removing) {
            QTest::keyClicks(entry->txtNewPass, QStringLiteral("5678"));
            QTest::keyClicks(entry->txtConfirmPass, QStringLiteral("5678"));
        }
        QTest::keyClicks(entry->txtOldPass, QStringLiteral("1234"));
        // The other kind holds the same password 1234 with the same flags. A refusal can therefore
        // come from the change of kind and not from a wrong Old.
        const Bytes before = row.swapKind ? longBlock(1234, 0x02) : shortBlock(1234, 0x02);
        if (row.swapKind) {
            // Changed after the entry opened: the open boxes belong to the short block, while the
            // controller now has the long one.
            emulator.controller.modelCode = 9;
            emulator.controller.configuration = before;
        } else {
            // The handler goes in after the opening, which needs the block to be readable. The
            // reply repeats the request's first byte and sets the top bit of the second, which
            // marks a refusal.
            emulator.setAreaReadHandler(4, [](const Bytes& q) -> std::optional<Bytes> {
                return Bytes{q[0], uint8_t(q[1] | 0x80), 4};
            });
        }
        emulator.clearLog();
        testsupport::ScriptedBoxes boxes;
        if (!row.swapKind)
            boxes.answer(platform::vbOK); // the link's own message about the refused read
        boxes.answer(platform::vbOK);

        entry->OKPasswordButton->click();

        // Stops the test here when no message came, because back() on an empty vector is
        // undefined.
        ASSERT_FALSE(boxes.prompts().empty());
        // Only the last prompt is compared, as the refused read puts the link's own message before
        // it.
        EXPECT_EQ(boxes.prompts().back(), row.message);
        const Names sent = frameNames(emulator);
        ASSERT_FALSE(sent.empty());
        for (const std::string& name : sent)
            EXPECT_TRUE(name == "T" || name == "read4/0") << name << ": only the reads of the check";
        // The change of kind shows in the T requests, before the block is asked for. Only the rows
        // with a refused block get as far as reading it.
        EXPECT_EQ(std::count(sent.begin(), sent.end(), std::string("read4/0")) > 0, !row.swapKind);
        EXPECT_EQ(emulator.controller.configuration, before);
        EXPECT_EQ(emulator.controller.runMode, 1) << "nothing stopped the controller";
        // The entry stays open after the failure, so the user can press Ok again.
        EXPECT_EQ(entry->blnPasswordEntryOpen, -1);
        TearDown();
    }
}

// The controller refuses the write: no success message, and the entry stays open as typed for another Ok.
TEST_P(PasswordEntryFlows, ARefusedWriteKeepsTheEntryOpen) {
    auto& emulator = controllerOnLink(1, shortBlock(0, 0));
    openWindow<device::frmDeviceUtilities_Other>();
    // Reads still work, so Ok passes the comparison and the run-mode question and fails at the
    // last request.
    emulator.setAreaWriteHandler(4, [](const Bytes& q) -> std::optional<Bytes> {
        return Bytes{q[0], uint8_t(q[1] | 0x80), 4};
    });
    entry->SetPasswordButton->click();
    QTest::keyClicks(entry->txtNewPass, QStringLiteral("4321"));
    QTest::keyClicks(entry->txtConfirmPass, QStringLiteral("4321"));
    testsupport::ScriptedBoxes boxes;
    // Yes lets the stop go out; the OK belongs to the error message that takes the place of the
    // success message.
    boxes.answer(platform::vbYes).answer(platform::vbOK);

    entry->OKPasswordButton->click();

    EXPECT_EQ(boxes.prompts(),
              (std::vector<QString>{kLeaveRunMode, QStringLiteral("Invalid response from device.")}));
    EXPECT_EQ(emulator.controller.configuration, shortBlock(0, 0));
    // The stop came just before the write, and nothing starts the controller again.
    EXPECT_EQ(emulator.controller.runMode, 3);
    EXPECT_EQ(entry->blnPasswordEntryOpen, -1);
    EXPECT_TRUE(entry->OKPasswordButton->isVisibleTo(window));
    EXPECT_EQ(entry->txtNewPass->text(), QStringLiteral("4321"));
    // The failure has been reported and must not linger in the link state, or it would count
    // against the next operation.
    EXPECT_FALSE(comm::linkState().CommFailed);
    EXPECT_TRUE(idle());
}

// Close while the entry is open: the typed digits go with it.
TEST_P(PasswordEntryFlows, ClosingTheWindowEmptiesTheEntry) {
    controllerOnLink(1, shortBlock(1234, 0x02));
    auto& w = openWindow<device::frmDeviceUtilities_Other>();
    // The window has to be visible first, or finding it hidden after Close would prove nothing.
    w.show();
    entry->SetPasswordButton->click();
    QTest::keyClicks(entry->txtOldPass, QStringLiteral("1234"));

    w.Command3->click();

    // Close hides the window but does not destroy it: the holder still owns it, so its boxes can
    // be read afterwards.
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(entry->txtOldPass->text().isEmpty());
    EXPECT_EQ(entry->blnPasswordEntryOpen, 0);
}

// The open entry as a user sees it: one level in Device Utilities, both levels side by side in Password
// Configuration and in Device Utilities; every caption fits its control. QUORVEL_UTILITIES_SCREENSHOT=<file>
// keeps the pictures (entry-<file>, levels-<file>, wide-<file>).
TEST_P(PasswordEntryFlows, OpenEntriesShowEveryControlWhole) {
    struct Case {
        // Names the picture and also picks the window by its first letter: l opens Password
        // Configuration, the other two Device Utilities.
        const char* prefix;
        uint8_t modelCode;
        Bytes block;
    };
    for (const Case& row :
         {Case{"entry-", 1, shortBlock(1234, 0x02)}, Case{"levels-", 9, longBlock(1111, 0x02, 2222, 0x02)},
          Case{"wide-", 9, longBlock(1111, 0x02, 2222, 0x02)}}) {
        SCOPED_TRACE(row.prefix);
        SetUp();
        controllerOnLink(row.modelCode, row.block);
        if (row.prefix[0] == 'l') {
            program().ControllerModel = 9;
            openWindow<device::frmSetRstPasswordConf>();
        } else {
            openWindow<device::frmDeviceUtilities_Other>();
        }
        testsupport::ScriptedModals modals;
        // The one-level controller opens no level choice, so no step may be queued for it.
        if (row.modelCode == 9)
            modals.then(chooseLevel(3));
        window->show();
        entry->SetPasswordButton->click();
        // Two digits, so that the picture shows a box with masked text beside empty ones.
        QTest::keyClicks(entry->txtNewPass, QStringLiteral("12"));

        // Each level in these blocks has its password enabled, so Old shows as well: three boxes
        // for one level, six for two.
        EXPECT_EQ(shownBoxes(*entry, *window).size(), row.modelCode == 9 ? 6u : 3u);
        expectEverythingShownInside(*window);
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(window))
                continue;
            // Stays empty for widgets that are neither button nor label. Its width is then 0, so
            // such a widget passes as long as it has a width at all.
            QString caption;
            if (auto* b = qobject_cast<QAbstractButton*>(w))
                caption = b->text().remove(u'&');
            else if (auto* l = qobject_cast<QLabel*>(w))
                caption = l->text();
            EXPECT_LT(QFontMetrics(w->font()).horizontalAdvance(caption), w->width())
                << w->objectName().toStdString();
        }
        if (const char* path = std::getenv("QUORVEL_UTILITIES_SCREENSHOT")) {
            const QFileInfo target(QString::fromLocal8Bit(path));
            // The prefix goes before the file name and not before the path: out/a.png gives
            // out/levels-a.png. Both links write the same names, so the pictures of the later run
            // remain.
            window->grab().toImage().save(target.absolutePath() + u'/' + QString::fromLatin1(row.prefix) +
                                          target.fileName());
        }
        TearDown();
    }
}

// Runs the whole fixture over the pseudo-terminal and over TCP. The expected requests are the same
// for both except where no controller answers.
INSTANTIATE_TEST_SUITE_P(Links, PasswordEntryFlows,
                         testing::Values(EmulatorTransport::Pty, EmulatorTransport::Tcp));

// Sends one key at a time as a user would, so the box judges each character by itself. "12\b"
// types 1 and 2, then deletes the 2.
void typeInto(QLineEdit* box, const char* keys) {
    for (const char* c = keys; *c; ++c) {
        if (*c == '\b')
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClicks(box, QString(QChar::fromLatin1(*c)));
    }
}

void dropOnto(QLineEdit* box, const char* text) {
    // The data may live on the stack because the event is handled before this function returns.
    QMimeData mime;
    mime.setText(QString::fromLatin1(text));
    QDropEvent drop(QPointF(box->rect().center()), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Straight to the box: outside a real drag the application does not deliver a drop event.
    static_cast<QObject*>(box)->event(&drop);
}

// The six boxes take up to four digits whether typed, pasted or dropped, and show them as "*".
TEST(PasswordEntryBoxes, OnlyUpToFourDigitsEnterAnyBox) {
    enum class How { Type, Paste, Drop };
    struct Case {
        const char* name;
        // Decides how the input arrives. Typed input loses its bad characters one by one, while
        // pasted or dropped text is refused whole: "x1" dropped leaves nothing, not 1.
        How how;
        const char* input; // "\b" is Backspace
        const char* shown;
    };
    const std::vector<Case> cases = {
        {"letters and signs typed are dropped", How::Type, "1a-2 b3", "123"},
        {"a fifth digit is dropped", How::Type, "12345", "1234"},
        {"Backspace deletes", How::Type, "12\b", "1"},
        {"letters pasted do not enter", How::Paste, "12ab", ""},
        {"a pasted number too long does not enter", How::Paste, "123456", ""},
        {"four pasted digits enter", How::Paste, "0042", "0042"},
        {"letters dropped do not enter", How::Drop, "x1", ""},
        {"digits dropped enter", How::Drop, "987", "987"},
    };
    // This test has no fixture, so it clears the program itself before it sets the model the
    // window is built for.
    program() = testsupport::clearedProgram();
    program().ControllerModel = 1;
    device::frmDeviceUtilities_Other window;
    // Finds hidden boxes too. The entry is not open here, yet the rules must already hold for all
    // of them.
    const QList<QLineEdit*> boxes = window.findChildren<QLineEdit*>();
    // Fails when a box is added or lost, and keeps the loop from passing with nothing to check.
    ASSERT_EQ(boxes.size(), 6);
    for (QLineEdit* box : boxes) {
        for (const Case& row : cases) {
            SCOPED_TRACE(box->objectName().toStdString() + ": " + row.name);
            // One window serves all the rows, so each starts from an empty box; otherwise the
            // digits of the row before would count toward the four.
            box->clear();
            switch (row.how) {
            case How::Type:
                typeInto(box, row.input);
                break;
            case How::Paste:
                QApplication::clipboard()->setText(QString::fromLatin1(row.input));
                box->paste();
                break;
            case How::Drop:
                dropOnto(box, row.input);
                break;
            }
            EXPECT_EQ(box->text(), QString::fromLatin1(row.shown));
            // Checked after each way of input, so no path may switch the box to plain text.
            EXPECT_EQ(box->echoMode(), QLineEdit::Password);
        }
    }
}

} // namespace
