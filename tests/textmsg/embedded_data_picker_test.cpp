// The embedded data picker for every kind and data option: what it offers, the token its OK hands to
// the editor, and the refusals that keep it open.
#include "editor_fixture.h"
#include "model/app_state.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

using namespace textmsgtest;
using textmsg::dlgSoftMsgEmbeddedData;

namespace {

// Plays a user's path through the picker without showing it: a test fills the global program data,
// opens a picker on the fixture's string, clicks a kind, picks a number from its list, clicks an
// option and presses OK. The tests then read the string, the dialog result and the options on
// show. Program data comes first, because the lists are built from it when the picker opens. The
// fixture's reset before each test keeps ladder blocks of one test out of the next one's lists.
class PickerTest : public EditorTest {
  protected:
    std::unique_ptr<dlgSoftMsgEmbeddedData> openPicker() {
        // The picker works on this string by reference. The old text is put there so that an empty
        // token after opening proves the picker emptied it, rather than that nothing had been
        // written yet.
        token = QStringLiteral("stale");
        return std::make_unique<dlgSoftMsgEmbeddedData>(token);
    }
    static QStringList items(const QComboBox& list) {
        QStringList texts;
        for (int i = 0; i < list.count(); ++i)
            texts << list.itemText(i);
        return texts;
    }
    // Sets the list's index and then calls its click handler by hand, as a user's choice would. A
    // list without a handler passes nullptr, as the analog one does. The text must be one the list
    // offers: findText gives -1 for any other, which leaves the list without a choice.
    static void choose(QComboBox& list, const QString& text, void (dlgSoftMsgEmbeddedData::*click)(),
                       dlgSoftMsgEmbeddedData& picker) {
        list.setCurrentIndex(list.findText(text));
        if (click)
            (picker.*click)();
    }
    // The data options shown, with their captions.
    static QStringList shownOptions(const dlgSoftMsgEmbeddedData& picker) {
        QStringList captions;
        // The test asks isHidden, not isVisible, because the dialog is never shown and isVisible
        // would be false for each option. It reads the option's own flag, so tests that care about
        // the surrounding Frame1 check that separately.
        for (QRadioButton* option : {picker.Option1, picker.Option2, picker.Option3})
            if (!option->isHidden())
                captions << option->text();
        return captions;
    }
    // Takes the 1-based timer number, so timer 5 writes row 4. In these tests mode 4 gives a timer
    // two presets and mode 0 gives it one, which decides the captions and the digits in the token.
    static void setTimerMode(int timer, int mode) {
        model::program().TimerParams[timer - 1][2] = uint8_t(mode);
    }

    // Belongs to the fixture and not to a test, so it outlives each picker that holds a reference
    // to it.
    QString token;
};

// A block is offered when a ladder contact uses it, and under its own number: counters 3 and 12
// give a list of two entries, not twelve.
TEST_F(PickerTest, ListsOfferTheBlocksTheLadderUses) {
    useInLadder(0, model::kCounterC, 3);
    useInLadder(1, model::kCounterC, 12);
    useInLadder(2, model::kTimerT, 1);
    useInLadder(3, model::kHourMeterH, 4);
    auto picker = openPicker();
    EXPECT_TRUE(token.isEmpty()) << "loading empties the editor's token";
    EXPECT_EQ(items(*picker->cmbCounterNo), QStringList({"3", "12"}));
    EXPECT_EQ(items(*picker->cmbTimerNo), QStringList({"1"}));
    EXPECT_EQ(items(*picker->cmbHourMeterNo), QStringList({"4"}));
    // No kind is chosen yet, so there are no data options to show and the counter list cannot be
    // used.
    EXPECT_TRUE(picker->Frame1->isHidden());
    EXPECT_FALSE(picker->cmbCounterNo->isEnabled());
    EXPECT_EQ(picker->windowTitle(), QStringLiteral("Embedded Data"));
}

// Model 0 offers no analog input even with all three modules present. The other models here start
// with V1 and V2, and each module adds a pair whose numbers depend on its place: module B alone
// gives V5 and V6, not V3 and V4.
TEST_F(PickerTest, AnalogInputsFollowTheSupplyAndTheModules) {
    struct Case {
        int16_t model;
        std::array<int16_t, 3> modules;
        bool enabled;
        QStringList inputs;
    };
    const std::vector<Case> cases{
        {0, {1, 1, 1}, false, {}},
        {1, {0, 0, 0}, true, {"V1 BASE", "V2 BASE"}},
        {3, {0, 1, 0}, true, {"V1 BASE", "V2 BASE", "V5 EXT B", "V6 EXT B"}},
        {15,
         {1, 1, 1},
         true,
         {"V1 BASE", "V2 BASE", "V3 EXT A", "V4 EXT A", "V5 EXT B", "V6 EXT B", "V7 EXT C", "V8 EXT C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        model::program().ControllerModel = c.model;
        model::program().ExpansionPresent = c.modules;
        // Opened anew for each case, after the model and modules are set, since an open picker
        // would still hold the previous case's list.
        auto picker = openPicker();
        EXPECT_EQ(picker->optAnalog->isEnabled(), c.enabled);
        EXPECT_EQ(picker->Label1[2]->isEnabled(), c.enabled);
        EXPECT_EQ(items(*picker->cmbAnalogNo), c.inputs);
    }
}

// One path through the dialog and the token it must end in. The widgets are named by member
// pointers because the table is built before any picker exists; the loop applies them to the
// picker of that row.
struct TokenCase {
    const char* name;
    // Written to timer 5 for each row, also for rows of other kinds, so no row inherits the mode
    // of the one before.
    int timerMode;
    QRadioButton* dlgSoftMsgEmbeddedData::*kind;
    QComboBox* dlgSoftMsgEmbeddedData::*list;
    void (dlgSoftMsgEmbeddedData::*listClick)();
    const char* number;
    QRadioButton* dlgSoftMsgEmbeddedData::*option; // nullptr: no data option clicked
    QStringList captions;                          // the data options shown
    const char* token;
};

// A block's token is the marker, the kind digit, the number right-aligned in two characters and
// the option digit: counter 3 with SP is "`2 30", counter 12 with PV is "`2121". The digit does
// not follow the button's position for a timer with two presets: its first button, SP ON, gives 2
// and its third, SP OFF, gives 0.
TEST_F(PickerTest, EveryKindAndOptionGivesItsToken) {
    using D = dlgSoftMsgEmbeddedData;
    const std::vector<TokenCase> cases{
        {"counter SP",
         0,
         &D::optCounter,
         &D::cmbCounterNo,
         &D::cmbCounterNo_Click,
         "3",
         &D::Option1,
         {"SP", "PV"},
         "`2 30"},
        {"counter PV",
         0,
         &D::optCounter,
         &D::cmbCounterNo,
         &D::cmbCounterNo_Click,
         "12",
         &D::Option2,
         {"SP", "PV"},
         "`2121"},
        {"timer SP, one preset",
         0,
         &D::optTimer,
         &D::cmbTimerNo,
         &D::cmbTimerNo_Click,
         "5",
         &D::Option1,
         {"SP", "PV"},
         "`1 50"},
        {"timer PV",
         0,
         &D::optTimer,
         &D::cmbTimerNo,
         &D::cmbTimerNo_Click,
         "5",
         &D::Option2,
         {"SP", "PV"},
         "`1 51"},
        {"timer SP ON, two presets",
         4,
         &D::optTimer,
         &D::cmbTimerNo,
         &D::cmbTimerNo_Click,
         "5",
         &D::Option1,
         {"SP ON", "PV", "SP OFF"},
         "`1 52"},
        {"timer SP OFF, two presets",
         4,
         &D::optTimer,
         &D::cmbTimerNo,
         &D::cmbTimerNo_Click,
         "5",
         &D::Option3,
         {"SP ON", "PV", "SP OFF"},
         "`1 50"},
        {"hour meter SP",
         0,
         &D::optHourMeter,
         &D::cmbHourMeterNo,
         &D::cmbHourMeterNo_Click,
         "2",
         &D::Option1,
         {"SP", "MT", "OT"},
         "`8 20"},
        {"hour meter MT",
         0,
         &D::optHourMeter,
         &D::cmbHourMeterNo,
         &D::cmbHourMeterNo_Click,
         "2",
         &D::Option2,
         {"SP", "MT", "OT"},
         "`8 21"},
        {"hour meter OT",
         0,
         &D::optHourMeter,
         &D::cmbHourMeterNo,
         &D::cmbHourMeterNo_Click,
         "2",
         &D::Option3,
         {"SP", "MT", "OT"},
         "`8 22"},
        {"counter, first option as shown",
         0,
         &D::optCounter,
         &D::cmbCounterNo,
         &D::cmbCounterNo_Click,
         "12",
         nullptr,
         {"SP", "PV"},
         "`2120"},
        {"timer, first option as shown, one preset",
         0,
         &D::optTimer,
         &D::cmbTimerNo,
         &D::cmbTimerNo_Click,
         "5",
         nullptr,
         {"SP", "PV"},
         "`1 50"},
        {"timer, first option as shown, two presets",
         4,
         &D::optTimer,
         &D::cmbTimerNo,
         &D::cmbTimerNo_Click,
         "5",
         nullptr,
         {"SP ON", "PV", "SP OFF"},
         "`1 52"},
        {"hour meter, first option as shown",
         0,
         &D::optHourMeter,
         &D::cmbHourMeterNo,
         &D::cmbHourMeterNo_Click,
         "2",
         nullptr,
         {"SP", "MT", "OT"},
         "`8 20"},
        {"analog V5", 0, &D::optAnalog, &D::cmbAnalogNo, nullptr, "V5 EXT B", nullptr, {}, "`45x"},
        {"date", 0, &D::optDate, nullptr, nullptr, nullptr, nullptr, {}, "`7 0"},
        {"time", 0, &D::optTime, nullptr, nullptr, nullptr, nullptr, {}, "`7 1"},
    };
    // This model and module B together put "V5 EXT B" in the analog list, and the ladder lines
    // below put the block numbers in the others. A row may only choose a number prepared here.
    model::program().ControllerModel = 1;
    model::program().ExpansionPresent = {0, 1, 0};
    useInLadder(0, model::kCounterC, 3);
    useInLadder(1, model::kCounterC, 12);
    useInLadder(2, model::kTimerT, 5);
    useInLadder(3, model::kHourMeterH, 2);
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.name);
        setTimerMode(5, c.timerMode);
        auto picker = openPicker();
        (picker.get()->*c.kind)->click();
        if (c.list)
            choose(*(picker.get()->*c.list), QString::fromLatin1(c.number), c.listClick, *picker);
        // Read before any option is clicked, so the captions come from the kind and the list
        // choice alone. Analog, date and time show none.
        EXPECT_EQ(shownOptions(*picker), c.captions);
        if (c.list && c.listClick) {
            EXPECT_TRUE(picker->Option1->isChecked()) << "a block comes with its first option checked";
        }
        // Without an option in the row, OK must take the one already checked: timer 5 in mode 4
        // then gives "`1 52", the digit of SP ON.
        if (c.option)
            (picker.get()->*c.option)->click();
        picker->OKButton->click();
        EXPECT_EQ(picker->result(), QDialog::Accepted);
        EXPECT_EQ(token, QString::fromLatin1(c.token));
    }
}

// A kind that needs a number is refused while its list has no choice. Date and time have no list,
// so they cannot be refused this way and are not among the cases.
TEST_F(PickerTest, RefusalsKeepTheDialogOpenWithTheirMessage) {
    using D = dlgSoftMsgEmbeddedData;
    struct Case {
        const char* name;
        QRadioButton* D::*kind;
        const char* message;
        int icon;
    };
    // Enables the analog button. With model 0 it is disabled, click() would do nothing, and OK
    // would close the dialog as if no kind had been chosen.
    model::program().ControllerModel = 1;
    for (const Case& c :
         {Case{"counter", &D::optCounter, "Please select the counter number.", platform::vbInformation},
          Case{"timer", &D::optTimer, "Please select the timer number.", platform::vbInformation},
          Case{"hour meter", &D::optHourMeter, "Please select the Hour Meter number.",
               platform::vbInformation},
          Case{"analog", &D::optAnalog, "Please select the analog input number.", platform::vbInformation}}) {
        SCOPED_TRACE(c.name);
        auto picker = openPicker();
        // Must exist before OK is pressed, since it answers the message box in the user's place
        // and records what was shown.
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        (picker.get()->*c.kind)->click();
        picker->OKButton->click();
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt, QString::fromLatin1(c.message));
        EXPECT_EQ(boxes.shown()[0].icon(), c.icon);
        EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Quorvel Software"));
        // The text was emptied on opening and a refusal writes nothing into it, so the editor
        // would have nothing to insert.
        EXPECT_TRUE(token.isEmpty());
        EXPECT_EQ(picker->result(), 0) << "still open";
    }
}

// The checked first option must count as chosen though nobody clicked it, and must do so again
// after an earlier picker was accepted. The loop therefore runs the same path twice, each time
// with a new picker.
TEST_F(PickerTest, EveryOpeningTakesTheOptionCheckedWithoutAClick) {
    useInLadder(0, model::kCounterC, 3);
    for (const char* opening : {"first opening", "after an accepted choice"}) {
        SCOPED_TRACE(opening);
        auto picker = openPicker();
        testsupport::ScriptedBoxes boxes;
        picker->optCounter->click();
        choose(*picker->cmbCounterNo, QStringLiteral("3"), &dlgSoftMsgEmbeddedData::cmbCounterNo_Click,
               *picker);
        picker->OKButton->click();
        // No answer was prepared, because a counter with its first option checked must be accepted
        // without a question.
        EXPECT_TRUE(boxes.shown().empty());
        EXPECT_EQ(picker->result(), QDialog::Accepted);
        EXPECT_EQ(token, QStringLiteral("`2 30"));
    }
    auto picker = openPicker();
    picker->optCounter->click();
    choose(*picker->cmbCounterNo, QStringLiteral("3"), &dlgSoftMsgEmbeddedData::cmbCounterNo_Click, *picker);
    picker->Option2->click();
    picker->optCounter->click();
    EXPECT_TRUE(picker->Option2->isChecked()) << "a click on the kind already chosen keeps the option";
    picker->Option1->click();
    picker->OKButton->click();
    EXPECT_EQ(token, QStringLiteral("`2 30")) << "SP, PV, SP again gives SP";
}

// Changes of block and of kind must not carry an option over. The test walks from a two-preset
// timer to a one-preset timer, to a counter, back to the timer, to the date and back to the
// counter, checking the options on the way.
TEST_F(PickerTest, TheOptionsShownAreThoseOfTheChosenKindsBlock) {
    useInLadder(0, model::kTimerT, 5);
    useInLadder(1, model::kTimerT, 6);
    useInLadder(2, model::kCounterC, 1);
    setTimerMode(5, 4);
    setTimerMode(6, 0);
    auto picker = openPicker();
    picker->optTimer->click();
    choose(*picker->cmbTimerNo, QStringLiteral("5"), &dlgSoftMsgEmbeddedData::cmbTimerNo_Click, *picker);
    picker->Option3->click(); // SP OFF of the two-preset timer
    // Timer 6 has one preset and so no third option. The check left on Option3 by timer 5 has to
    // move to the first option, or it would stay on a hidden button.
    choose(*picker->cmbTimerNo, QStringLiteral("6"), &dlgSoftMsgEmbeddedData::cmbTimerNo_Click, *picker);
    EXPECT_EQ(shownOptions(*picker), QStringList({"SP", "PV"}));
    EXPECT_TRUE(picker->Option1->isChecked()) << "a new block starts from its first option";

    picker->optCounter->click();
    EXPECT_TRUE(picker->Frame1->isHidden()) << "no counter chosen yet, so no option of the timer's on show";
    choose(*picker->cmbCounterNo, QStringLiteral("1"), &dlgSoftMsgEmbeddedData::cmbCounterNo_Click, *picker);
    picker->Option2->click();
    // The list still holds timer 6 and its handler is not called here, so the click on the kind
    // has to bring back the options and check the first one itself.
    picker->optTimer->click();
    EXPECT_EQ(shownOptions(*picker), QStringList({"SP", "PV"})) << "timer 6 stays chosen in its list";
    EXPECT_TRUE(picker->Option1->isChecked());
    picker->optDate->click();
    EXPECT_TRUE(picker->Frame1->isHidden());
    picker->optCounter->click();
    EXPECT_EQ(shownOptions(*picker), QStringList({"SP", "PV"}));
    picker->OKButton->click();
    EXPECT_EQ(token, QStringLiteral("`2 10"))
        << "counter 1 with the SP shown checked, not the PV clicked before";
}

// An hour meter's three options carry their captions in every language, and choosing one asks the table
// for nothing it lacks (a box would fail the test).
TEST_F(PickerTest, AnHourMetersOptionsHaveTheirCaptionsInEveryLanguage) {
    useInLadder(0, model::kHourMeterH, 2);
    for (int16_t offset : model::kInterfaceLanguageOffsets) {
        SCOPED_TRACE(offset);
        // Set before the picker opens, so the whole path runs in that language. The expected
        // captions are the same letters for each offset.
        model::appState().LanguageOffset = offset;
        auto picker = openPicker();
        picker->optHourMeter->click();
        choose(*picker->cmbHourMeterNo, QStringLiteral("2"), &dlgSoftMsgEmbeddedData::cmbHourMeterNo_Click,
               *picker);
        EXPECT_EQ(shownOptions(*picker), QStringList({"SP", "MT", "OT"}));
    }
}

// OK with no kind chosen is not refused: the dialog is accepted with an empty token. Cancel leaves
// it empty too, even with the date chosen, which would have been enough for OK.
TEST_F(PickerTest, OkWithoutAKindAndCancelInsertNothing) {
    auto picker = openPicker();
    picker->OKButton->click();
    EXPECT_EQ(picker->result(), QDialog::Accepted);
    EXPECT_TRUE(token.isEmpty());
    auto cancelled = openPicker();
    cancelled->optDate->click();
    cancelled->CancelButton->click();
    EXPECT_EQ(cancelled->result(), QDialog::Rejected);
    EXPECT_TRUE(token.isEmpty());
}

} // namespace
