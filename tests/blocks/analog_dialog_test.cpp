// The analog dialog and its bytes: the reference as sign and magnitude with its decimal point, the inputs
// and operator, the texts it shows, the checks that refuse an entry, and the live values beside a run.
#include "block_fixture.h"

#include "blocks/analog_dialog.h"
#include "blocks/analog_store.h"
#include "model/block_fields.h"
#include "platform/help.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <array>
#include <functional>
#include <tuple>

namespace {

using blocks::analog_form;
using blocks::AnalogEntry;
using Bytes = std::array<uint8_t, 6>;

// The rows below bear out the layout. Byte 0 holds the used bit 0, Locked in bit 1 and the decimal
// point from bit 5 up. Bytes 1 and 2 are the magnitude, high byte first. Byte 3 has F1 from bit 1
// and F2 in the high nibble, byte 4 the operator, and byte 5 is 45, the minus character, for a
// negative reference. The 128 here is F2 code 8, VREF, so a cleared block compares V1 with a
// reference of 0.
const Bytes kCleared = {0, 0, 0, 128, 0, 0};

// StoreAnalogEntry changes the bytes in place, so each row gives them before and after. An entry
// lists Locked, decimal point, reference text, F1, F2 and operator, the last three as list
// positions.
TEST(AnalogStore, AnEntryBecomesItsSixBytes) {
    struct Row {
        const char* name;
        AnalogEntry entry;
        Bytes before, after;
    };
    // In the second row 1234 is 4 * 256 + 210, d 2 is 2 * 32 = 0x40 and Locked adds 2, giving
    // 0x42. F1 position 2 is stored doubled, as 4. VREF takes position 0 of the F2 list, so an F2
    // input is stored as one less than its position: position 3 gives 2 * 16 = 32. 40000 is cut to
    // 32767, which is 127 * 256 + 255.
    const Row rows[] = {
        {"V1 > VREF 0", {false, 0, " 0", 0, 0, 0}, kCleared, {0, 0, 0, 128, 0, 0}},
        {"reference 1234 at d 2, locked",
         {true, 2, " 1234", 2, 0, 3},
         kCleared,
         {0x42, 4, 210, 128 + 4, 3, 0}},
        {"-32768", {false, 0, "-32768", 0, 0, 0}, kCleared, {0, 128, 0, 128, 0, 45}},
        {"beyond the limits", {false, 0, "40000", 0, 0, 0}, kCleared, {0, 127, 255, 128, 0, 0}},
        {"an input as F2; the used bit and bits 2 to 4 stay",
         {false, 1, "-5", 7, 3, 5},
         {0x1D, 0, 0, 0, 0, 0},
         {0x3D, 0, 5, 14 + 32, 5, 45}},
        {"a blank in front is read past", {false, 0, "  7", 0, 0, 0}, kCleared, {0, 0, 7, 128, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Bytes fields = row.before;
        blocks::StoreAnalogEntry(row.entry, fields);
        EXPECT_EQ(fields, row.after);
    }
    // Sign and magnitude are stored apart, so -32768 fits: 128 * 256 = 32768 with 45 in byte 5.
    // The text read back has no leading blank. In the last case d 7, F2 code 15 and operator 9 are
    // outside their lists and show as 0, while F1 is still read as 6 / 2 = 3.
    EXPECT_EQ(blocks::ShownAnalogEntry({0, 128, 0, 128, 0, 45}).reference, "-32768");
    EXPECT_EQ(blocks::ShownAnalogEntry({0x42, 4, 210, 132, 3, 0}), (AnalogEntry{true, 2, "1234", 2, 0, 3}));
    EXPECT_EQ(blocks::ShownAnalogEntry({0xE0, 0, 0, 0xF0 | 6, 9, 0}), (AnalogEntry{false, 0, "0", 3, 0, 0}))
        << "codes outside the lists show as their first entries";
}

TEST(AnalogStore, TheTextsOfNumbers) {
    struct Number {
        const char* text;
        long number;
        bool isNumber;
    };
    // The number and the check are separate answers. NumberOfText reads as far as it can, so
    // "12-3" gives 12 although the check refuses it, and "-" gives 0 just as "0000" does. A
    // trailing minus, as in "17-", passes the check and leaves the number positive.
    const Number numbers[] = {{"12-3", 12, false}, {" 5", 5, true},    {"-", 0, false},   {"", 0, false},
                              {"--5", 0, false},   {"-17", -17, true}, {"17-", 17, true}, {"0000", 0, true}};
    for (const Number& n : numbers) {
        SCOPED_TRACE(n.text);
        EXPECT_EQ(blocks::NumberOfText(n.text), n.number);
        EXPECT_EQ(blocks::IsSignedNumberText(n.text), n.isNumber);
    }
    struct Display {
        const char* box;
        int d;
        bool blank;
        const char* shown;
    };
    // The value is filled to five digits and the point set d places from the right: -5 at d 2
    // becomes 00005, then -000.05. The flag decides what a text that is no number shows: nothing
    // when true, the text as it stands when false.
    const Display displays[] = {
        {"1234", 2, true, "012.34"}, {"-5", 1, true, "-0000.5"}, {"-5", 2, true, "-000.05"},
        {"12", 0, true, "00012"},    {"-12", 0, true, "-00012"}, {"", 2, true, ""},
        {"-", 0, true, ""},          {"12-3", 0, false, "12-3"}, {" 5", 0, false, "00005"},
        {"", 2, false, ""},          {"--5", 1, false, "--5"},
    };
    for (const Display& row : displays) {
        SCOPED_TRACE(row.box);
        EXPECT_EQ(blocks::DisplayValueText(row.box, row.d, row.blank), row.shown);
    }
    // A number that is not negative keeps a blank where the minus would stand.
    EXPECT_EQ(blocks::CanonicalReferenceText(5), " 5");
    EXPECT_EQ(blocks::CanonicalReferenceText(-12), "-12");
    EXPECT_EQ(blocks::LimitedReferenceText("40000"), "32767");
    EXPECT_EQ(blocks::LimitedReferenceText("-40000"), "-32768");
    // The answer is a replacement text, given for a value beyond the limits. -32768 lies on the
    // limit, so the empty answer means that there is nothing to replace.
    EXPECT_EQ(blocks::LimitedReferenceText("-32768"), "");
    // These texts have a blank or a minus in front and no zero before the point, so 0.05 reads "
    // .05".
    EXPECT_EQ(blocks::HysteresisText(0.05f), " .05");
    EXPECT_EQ(blocks::HysteresisText(5.0f), " 5");
    EXPECT_EQ(blocks::HysteresisText(327.675f), " 327.675");
    EXPECT_EQ(blocks::HysteresisText(-0.5f), "-.5");
    // The live value is rounded to a whole count before the point is set: 523.77 becomes 524, then
    // 005.24 at d 2.
    EXPECT_EQ(blocks::LiveInputText(523.77f, 2), "005.24");
    EXPECT_EQ(blocks::LiveInputText(333.0f, 0), "00333");
    EXPECT_EQ(blocks::LiveInputText(-497.25f, 1), "-0049.7");
    EXPECT_EQ(blocks::VrefText({0x40, 4, 210, 128, 0, 45}), "Vref = -012.34");
    EXPECT_EQ(blocks::VrefText({0x00, 0, 123, 128, 0, 0}), "Vref = 00123");
}

class AnalogDialog : public blocktest::BlockDialogTest {
  protected:
    // The block number has to be set first, because the dialog shows the block that is current
    // when it opens. The caller gets a reference to a dialog it does not own, good until that
    // dialog is closed.
    analog_form& open(int block) {
        editor::currentBlocks().CurrentAnalogBlock = int16_t(block);
        blocks::ShowBlockDialog(model::BlockDialog::analog_form, false, nullptr);
        analog_form* dialog = blocks::OpenAnalogDialog();
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    static Bytes& bytes(int block) { return model::program().AnalogParams[std::size_t(block)]; }
    // The whole record is cleared first, so the minimum and both signs are 0. Element 3 is the
    // thousands digit of the maximum: a call with 2 and 1 makes a channel of 0 to 1000 shown with
    // two decimals.
    static void scaleChannel(int channel, uint8_t decimalPoint, uint8_t maxThousands) {
        auto& r = model::program().AnalogScalingParams[std::size_t(channel)];
        r = {};
        r[0] = decimalPoint;
        r[3] = maxThousands;
    }
};

TEST_F(AnalogDialog, TheComparatorCaptionsShowTheirAccessKeysAndLeadToTheirLists) {
    analog_form& f = open(0);
    const std::array<std::tuple<const char*, Qt::Key, QComboBox*>, 3> keys = {
        {{"Label7", Qt::Key_1, f.Combo1}, {"Label1", Qt::Key_P, f.Combo3}, {"Label8", Qt::Key_2, f.Combo2}}};
    for (const auto& [name, key, list] : keys) {
        SCOPED_TRACE(name);
        auto* caption = f.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->buddy(), list);
        EXPECT_EQ(focusAfterAccessKey(f, key), list);
    }
}

// The cleared block is not locked, so the second Locked button is the checked one. Frame3 is
// visible here because F2 is VREF; the run test below finds it hidden when F2 is an input.
TEST_F(AnalogDialog, ANewBlockShowsVrefZero) {
    analog_form& f = open(0);
    EXPECT_EQ(f.windowTitle(), "Analog functions");
    EXPECT_EQ(f.Combo1->currentText(), "V1 Base");
    EXPECT_EQ(f.Combo3->currentText(), ">");
    EXPECT_EQ(f.Combo2->currentText(), "VREF");
    EXPECT_EQ(f.Text1->text(), "0");
    EXPECT_EQ(f.lblDisplayValue->text(), "00000");
    EXPECT_TRUE(f.Option1[1]->isChecked());
    EXPECT_TRUE(f.Frame3->isVisibleTo(&f));
    EXPECT_EQ(f.lblHysteresis->text(), " 5");
}

TEST_F(AnalogDialog, OkStoresTheComparatorAndReference) {
    struct Row {
        const char* name;
        std::function<void(analog_form&)> user;
        Bytes stored;
    };
    // The row with two inputs shows the F2 offset again: list position 1 is V1, stored as code 0,
    // so byte 3 holds just the 2 of F1. In the arrow row the first button steps up and the second
    // down, taking 9 through 10 and 11 back to 10.
    const Row rows[] = {
        {"no edit: the rewritten box still stores", [](analog_form&) {}, {0, 0, 0, 128, 0, 0}},
        {"a typed reference", [](analog_form& f) { type(f.Text1, "300"); }, {0, 1, 44, 128, 0, 0}},
        {"typing 40000 leaves 32767",
         [](analog_form& f) { type(f.Text1, "40000"); },
         {0, 127, 255, 128, 0, 0}},
        {"typing -40000 leaves -32768",
         [](analog_form& f) { type(f.Text1, "-40000"); },
         {0, 128, 0, 128, 0, 45}},
        {"a lone minus left is 0",
         [](analog_form& f) {
             // The lone minus is put right when the box is left, so the row has to leave it before
             // OK is clicked.
             type(f.Text1, "-");
             leave(f.Text1);
         },
         {0, 0, 0, 128, 0, 0}},
        {"two inputs and an operator",
         [](analog_form& f) {
             choose(f.Combo1, 1);
             choose(f.Combo3, 4);
             choose(f.Combo2, 1);
         },
         {0, 0, 0, 2, 4, 0}},
        {"the arrows step the reference",
         [](analog_form& f) {
             type(f.Text1, "9");
             f.UpDown1Buttons[0]->click();
             f.UpDown1Buttons[0]->click();
             f.UpDown1Buttons[1]->click();
         },
         {0, 0, 10, 128, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The rows share block 1, so the bytes and the modified mark go back to their start before
        // each dialog opens.
        bytes(1) = kCleared;
        model::ProgramModified() = false;
        analog_form& f = open(1);
        row.user(f);
        f.Command2->click();
        EXPECT_EQ(bytes(1), row.stored);
        // OK marks the program even in the rows whose bytes end as they began.
        EXPECT_TRUE(model::ProgramModified());
        EXPECT_FALSE(editor::currentBlocks().AnalogFormOpen);
    }
}

TEST_F(AnalogDialog, TheDisplayValueFollowsTheBoxAndTheDecimalPoint) {
    // Channel V1 gets two decimals to match the reference's point chosen below. With different
    // points OK would raise the scaling warning, and this test scripts no answer for it.
    scaleChannel(0, 2, 1);
    analog_form& f = open(0);
    choose(f.cboDecimalPos, 2);
    type(f.Text1, "1234");
    EXPECT_EQ(f.lblDisplayValue->text(), "012.34");
    type(f.Text1, "-5");
    EXPECT_EQ(f.lblDisplayValue->text(), "-000.05");
    type(f.Text1, "");
    EXPECT_EQ(f.lblDisplayValue->text(), "") << "a box that holds no number shows no value while typing";
    type(f.Text1, "-1234");
    f.Command2->click();
    // 0x40 is d 2, and 45 carries the minus of -1234.
    EXPECT_EQ(bytes(0), (Bytes{0x40, 4, 210, 128, 0, 45}));
}

TEST_F(AnalogDialog, RefusedEntriesKeepTheDialogAndStoreNothing) {
    struct Row {
        const char* name;
        std::array<int16_t, 3> modules;
        std::function<void(analog_form&)> user;
        std::vector<int> answers;
        std::vector<QString> messages;
        bool stored;
    };
    const QString vrefWarning =
        "Analog Scaling Values for Channel 'V1 Base' and 'VREF' are not same.\r\nDo u "
        "want to Continue ?\r\n\r\nSee help for more detail.";
    // The rows also fix the order of the checks. An invalid reference and the same input twice are
    // refused with no scaling question before them, while the scaling question comes ahead of the
    // module check. Answering Yes therefore does not store a block that uses an absent module.
    const Row rows[] = {
        {"a minus between digits",
         {1, 1, 1},
         [](analog_form& f) { type(f.Text1, "12-3"); },
         {platform::vbOK},
         {"Please Eneter Valid Reference Count"},
         false},
        {"VREF's decimal point differs, No",
         {1, 1, 1},
         [](analog_form& f) { choose(f.cboDecimalPos, 2); },
         {platform::vbNo},
         {vrefWarning},
         false},
        {"VREF's decimal point differs, Yes",
         {1, 1, 1},
         [](analog_form& f) { choose(f.cboDecimalPos, 2); },
         {platform::vbYes},
         {vrefWarning},
         true},
        {"F1 on an absent module A, F2 on an absent module B: only A is named",
         {0, 0, 1},
         [](analog_form& f) {
             // Position 2 of the F1 list is V3 on module A. Position 5 of the F2 list is V5 on
             // module B, since VREF shifts that list by one.
             choose(f.Combo1, 2);
             choose(f.Combo2, 5);
         },
         {platform::vbYes, platform::vbOK},
         {"Analog Scaling Values for Channel 'V3  Ext.A' and 'V5  Ext.B' are not same.\r\nDo u want to "
          "Continue "
          "?\r\n\r\nSee help for more detail.",
          "Extension module A is not selected. Hence its features cannot be used."},
         false},
        {"the same input twice",
         {1, 1, 1},
         [](analog_form& f) { choose(f.Combo2, 1); },
         {platform::vbOK},
         {"The compare function is not allowed for same analog input."},
         false},
    };
    // V3 gets a maximum of 2000 so that its scaling differs from that of V5; the absent-module row
    // needs this to meet the warning first. The other rows do not use V3.
    scaleChannel(2, 0, 2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        model::program().ExpansionPresent = row.modules;
        bytes(0) = kCleared;
        testsupport::ScriptedBoxes boxes;
        for (int answer : row.answers)
            boxes.answer(answer);
        analog_form& f = open(0);
        row.user(f);
        f.Command2->click();
        EXPECT_EQ(boxes.prompts(), row.messages);
        // A store is recognised by changed bytes, so the row that is stored has to differ from
        // kCleared. It does: its decimal point 2 puts 0x40 in byte 0.
        EXPECT_EQ(bytes(0) != kCleared, row.stored);
        EXPECT_EQ(editor::currentBlocks().AnalogFormOpen, !row.stored);
        // A refused entry leaves the dialog open, and it is closed here so that the next row
        // starts with a new one.
        if (!row.stored)
            f.Command1->click();
    }
}

TEST_F(AnalogDialog, TheScalingWarningOffersHelp) {
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbNo);
    analog_form& f = open(0);
    // The reference now has one decimal and V1 has none, which is enough to raise the warning.
    choose(f.cboDecimalPos, 1);
    f.Command2->click();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].helpContext, 110);
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbExclamation);
    EXPECT_EQ(boxes.shown()[0].buttons(), platform::vbYesNo);
}

// The warning as the user meets it on the screen: Help opens the analog page and the question waits; Yes
// then stores the block.
TEST_F(AnalogDialog, HelpInTheScalingWarningOpensItsPageAndYesStillStores) {
    // An empty file is put where the page for help context 110 belongs. The ASSERT on opening it
    // comes before the two handlers are replaced, so an early return there leaves both as they
    // were.
    const QString page = platform::helpPagePath(110);
    QDir().mkpath(QFileInfo(page).path());
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    std::vector<QString> opened;
    // The opener records the path and reports success, so no browser starts. It holds a reference
    // to a local vector and must be replaced before the test returns.
    const platform::UrlOpener previousOpener = platform::setUrlOpener([&](const QString& path) {
        opened.push_back(path);
        return true;
    });
    // With no handler set the warning is a real QMessageBox, which the timer below can find and
    // click. The scripted handler is kept and put back after the dialog's OK.
    const platform::MsgBoxHandler scripted = platform::setMsgBoxHandler(nullptr);
    bool warningShown = false, openAfterHelp = false;
    analog_form& f = open(0);
    choose(f.cboDecimalPos, 1);
    // The timer must be started before OK is clicked, because that click does not return while the
    // modal box is open. The callback runs from the event loop of the box.
    QTimer::singleShot(0, &f, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        warningShown = box->text().startsWith(QStringLiteral("Analog Scaling Values"));
        if (QAbstractButton* help = box->button(QMessageBox::Help)) {
            help->click();
            openAfterHelp = box->isVisible();
        }
        // Yes ends the modal loop; without this click the test would wait in it.
        box->button(QMessageBox::Yes)->click();
    });
    f.Command2->click();
    platform::setMsgBoxHandler(scripted);
    platform::setUrlOpener(previousOpener);
    QFile::remove(page);
    EXPECT_TRUE(warningShown);
    EXPECT_EQ(opened, std::vector<QString>{page});
    EXPECT_TRUE(openAfterHelp) << "Help leaves the warning open";
    EXPECT_FALSE(editor::currentBlocks().AnalogFormOpen) << "Yes went on to store and close";
    EXPECT_TRUE(model::ProgramModified());
}

TEST_F(AnalogDialog, ASwitchWhoseStoreMeetsAnAbsentModuleStaysWithTheEdits) {
    model::program().ExpansionPresent = {0, 0, 0};
    bytes(0) = kCleared;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbYes).answer(platform::vbOK);
    analog_form& f = open(0);
    // Position 6 is V7 on the absent module C. F2 stays VREF with no decimals, so the save
    // question and the module message are the two boxes that appear.
    choose(f.Combo1, 6);
    type(f.Text1, "77");
    choose(f.Combo4, 4);
    EXPECT_EQ(boxes.prompts(), (std::vector<QString>{"Save Analog Function1 ?",
                                                     "Extension module C is not selected. Hence its features "
                                                     "cannot be used."}));
    // The failed store cancels the switch: the block list goes back to the first block, and the
    // edits and their changed mark remain for the user to correct.
    EXPECT_EQ(editor::currentBlocks().CurrentAnalogBlock, 0);
    EXPECT_EQ(f.Combo4->currentIndex(), 0);
    EXPECT_EQ(f.Text1->text(), "77");
    EXPECT_EQ(f.Combo1->currentIndex(), 6);
    EXPECT_EQ(f.DataChanged, 1);
    EXPECT_EQ(bytes(0), kCleared);
    EXPECT_FALSE(model::ProgramModified());
}

TEST_F(AnalogDialog, TheBlockListAsksAndNoStillMarksTheProgram) {
    struct Row {
        int answer;
        Bytes left;
    };
    // Yes stores 42 in the low magnitude byte and No leaves the bytes alone, yet the program
    // counts as modified after both. The question names the block counting from one, so block 2 is
    // Function3.
    const Row rows[] = {{platform::vbYes, {0, 0, 42, 128, 0, 0}}, {platform::vbNo, kCleared}};
    for (const Row& row : rows) {
        bytes(2) = kCleared;
        model::ProgramModified() = false;
        testsupport::ScriptedBoxes boxes;
        boxes.answer(row.answer);
        analog_form& f = open(2);
        type(f.Text1, "42");
        choose(f.Combo4, 5);
        EXPECT_EQ(boxes.prompts(), std::vector<QString>{"Save Analog Function3 ?"});
        EXPECT_EQ(bytes(2), row.left);
        EXPECT_TRUE(model::ProgramModified());
        EXPECT_EQ(editor::currentBlocks().CurrentAnalogBlock, 5);
        f.Command1->click();
    }
}

TEST_F(AnalogDialog, AnotherF1InputShowsItsHysteresisAtOnce) {
    // V2 has the same maximum of 1000 but two decimals, so its hysteresis reads .05 where V1 shows
    // 5.
    scaleChannel(1, 2, 1);
    analog_form& f = open(0);
    EXPECT_EQ(f.lblHysteresis->text(), " 5");
    choose(f.Combo1, 1);
    EXPECT_EQ(f.lblHysteresis->text(), " .05");
    QTest::keyClicks(f.Combo1, "V");
    EXPECT_EQ(f.Combo1->currentIndex(), 1) << "typed keys choose nothing";
}

class AnalogBesideARun : public AnalogDialog {
  protected:
    // The run has to be on before a dialog opens, since the tests below expect its run form:
    // Update in place of OK, and the block list fixed.
    void SetUp() override {
        AnalogDialog::SetUp();
        runtime::runState().SimulationRunning = true;
    }
};

TEST_F(AnalogBesideARun, UpdateEnablingAndTheSameInput) {
    // F1 is V2 (2 / 2 = 1) and F2 is code 3, V4, so the block starts with two inputs and no
    // reference.
    bytes(0) = {0, 0, 0, 2 + 16 * 3, 0, 0};
    analog_form& f = open(0);
    EXPECT_EQ(f.Command2->text(), "&Update");
    EXPECT_FALSE(f.Command2->isEnabled());
    EXPECT_FALSE(f.Combo4->isEnabled());
    EXPECT_FALSE(f.Frame3->isVisibleTo(&f));
    EXPECT_FALSE(f.Text1->isEnabled()) << "the reference is not edited while F2 is an input";
    // Position 2 of the F2 list is V2, the F1 input. The choice is turned down at once, without a
    // box, and does not count as an edit.
    choose(f.Combo2, 2);
    EXPECT_FALSE(f.Command2->isEnabled()) << "F2 is the F1 input";
    EXPECT_EQ(f.DataChanged, 0);
    choose(f.Combo2, 0);
    EXPECT_TRUE(f.Command2->isEnabled());
    EXPECT_TRUE(f.Text1->isEnabled());
    type(f.Text1, "1234");
    choose(f.cboDecimalPos, 3);
    EXPECT_EQ(f.lblDisplayValue->text(), "01234") << "the decimal point takes effect after Update";
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbYes);
    f.Command2->click();
    EXPECT_EQ(boxes.shown().size(), 1u) << "the reference's point differs from V2's scaling";
    // d 3 is 3 * 32 = 0x60, and 2 + 128 keeps V2 as F1 with VREF as F2. Update stores and leaves
    // the dialog open, and the displayed value then takes the new point.
    EXPECT_EQ(bytes(0), (Bytes{0x60, 4, 210, 2 + 128, 0, 0}));
    EXPECT_EQ(f.lblDisplayValue->text(), "01.234");
    EXPECT_TRUE(editor::currentBlocks().AnalogFormOpen);
}

TEST_F(AnalogBesideARun, ALockedBlockCannotBeChanged) {
    bytes(0) = {0x02, 0, 0, 128, 0, 0};
    analog_form& f = open(0);
    for (QWidget* w : std::initializer_list<QWidget*>{f.Combo1, f.Combo2, f.Combo3, f.Text1, f.UpDown1,
                                                      f.cboDecimalPos, f.Command2, f.Option1[0]})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
}

TEST_F(AnalogBesideARun, TheLiveValuesComeFromTheStoredBlock) {
    scaleChannel(0, 2, 1);
    // Block 0 compares V1 with -12.34 and block 1 compares V1 with V2, so the second live text is
    // the reference in one and a measured input in the other.
    bytes(0) = {0x40, 4, 210, 128, 0, 45};
    bytes(1) = {0x00, 0, 0, 0 + 16 * 1, 0, 0};
    auto& run = runtime::runState();
    run.SimAnalogValues[0] = 523;
    run.SimAnalogValues[1] = 250;
    // The output state of an analog block is read at 256 plus its number; the dialog picks up a
    // change at the next refresh.
    run.ElementState[256 + 0] = 1;
    analog_form& f = open(0);
    ASSERT_TRUE(blocks::RefreshAnalogDialog());
    EXPECT_EQ(f.Label3[0]->text(), "005.23");
    EXPECT_EQ(f.Label3[1]->text(), "Vref = -012.34");
    EXPECT_EQ(f.Label4->text(), "Output: Active");
    run.ElementState[256 + 0] = 0;
    ASSERT_TRUE(blocks::RefreshAnalogDialog());
    EXPECT_EQ(f.Label4->text(), "Output: Not Active");
    f.Command1->click();
    analog_form& second = open(1);
    ASSERT_TRUE(blocks::RefreshAnalogDialog());
    EXPECT_EQ(second.Label3[1]->text(), "00250");
}

TEST_F(AnalogBesideARun, ALiveValueErrorIsShownOnceAndTheRunGoesOn) {
    // The high nibble gives F2 code 15, which is no input and not VREF. One answer is scripted for
    // two refreshes, and both must still return true.
    bytes(0) = {0x00, 0, 0, 0xF0, 0, 0};
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    open(0);
    EXPECT_TRUE(blocks::RefreshAnalogDialog());
    EXPECT_TRUE(blocks::RefreshAnalogDialog());
    ASSERT_EQ(boxes.shown().size(), 1u)
        << "an F2 code from a damaged file does not repeat its box every pass";
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbExclamation);
}

} // namespace
