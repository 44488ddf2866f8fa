/*
 * Edits one time switch: copies a block's bytes into controls, checks and stores them back, and
 * draws the weekly chart from what the controls hold. A TimeSwitchEntry carries the values both
 * ways: LoadClockIntoForm fills the controls from one, and chosenEntry gathers one for checking,
 * storing and drawing. Both day forms are built once, and the controller model decides which of
 * them layOutForm shows. Edits stay in the controls until save_clock_params writes them to the
 * program.
 */
#include "blocks/time_switch_dialog.h"

#include "blocks/dialog_controls.h"
#include "blocks/number_box.h"
#include "blocks/time_switch_chart.h"
#include "blocks/time_switch_store.h"
#include "model/block_fields.h"
#include "model/program_model.h"
#include "platform/clock.h"
#include "runtime/run_state.h"
#include "runtime/time_switch_eval.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace blocks {
namespace {

using namespace model::TimeSwitchField;

constexpr int kWidth = 8955;
// The window's outer heights less its caption and borders.
constexpr int kCaptionAndBorders = 405;
// The output state of switch b is read at this index plus b, so switch 3 uses 139.
constexpr int kTimeSwitchStateFirst = 136;

enum StringId : int {
    kTitleId = 4071,
    kHelpContext = 90,
    kSavePromptId = 4241,
    kBlockSettingsId = 4005,
    kWeekdaySettingsId = 4006,
    kDailyDurationId = 4007,
    kFromId = 4008,
    kToId = 4009,
    kStartTimeId = 4010,
    kEndTimeId = 4011,
    kMondayId = 4182,
};

// Where the two day forms put the controls that move.
struct FormLayout {
    double frame1Height, chartTop, buttonsTop, statusTop, commentTop, height;
};
// The mask form has the taller day frame: Frame1 and the window gain 840 twips, and the chart,
// buttons, status and comment move down by 960.
constexpr FormLayout kDayRangeLayout = {2265, 3120, 6195, 5955, 5985, 7485};
constexpr FormLayout kWeekdayMaskLayout = {3105, 4080, 7155, 6915, 6945, 8325};

// Gives the program's own bytes, so writing through the reference changes the program at once. The
// index is not checked here; the callers test it with holdsBlock first.
std::array<uint8_t, model::kTimeSwitchFields>& switchFields(int b) {
    return model::program().TimeSwitchParams[std::size_t(b)];
}

// Every caption carries a name, so that the window's scaling moves it with the controls it stands by.
QLabel* tableLabel(int id, const QString& name, QWidget* parent, double left, double top, double width) {
    QLabel* label = named(plainLabel(QString::number(id), parent, left, top, width, 255), name);
    captionFromTable(*label, id);
    return label;
}

} // namespace

frmTimeswitchBlock::frmTimeswitchBlock(QWidget* parent)
    : BlockDialogFrame(
          FrameValues{QStringLiteral("frmTimeswitchBlock"), kTitleId, QStringLiteral("Combo3"),
                      NumberedNames(QStringLiteral("Clock - %1"), model::kTimeSwitches),
                      &editor::CurrentBlocks::CurrentTimeSwitch, &editor::CurrentBlocks::TimeSwitchFormOpen,
                      kHelpContext, kSavePromptId, QStringLiteral("Command2"), QStringLiteral("Command1"),
                      QStringLiteral("Text20"), QStringLiteral("Option1"), QStringLiteral("Check1"), true},
          parent) {
    nameFrameControls(QStringLiteral("Frame2"), QStringLiteral("Frame4"), QStringLiteral("clock_running"));
    placeBlockChoice({{120, 120, 2400, 600}, {2760, 270, 2400, 300}, {7320, 120, 1515, 315}, 240});
    // Frame1 comes first because the build methods parent their controls to it. layOutForm comes
    // last because it moves controls that those methods and the chart's construction provide.
    Frame1 = fromTable<QGroupBox>(kBlockSettingsId, this, QStringLiteral("Frame1"), 0);
    tableLabel(kWeekdaySettingsId, QStringLiteral("lblWeekdaySettings"), Frame1, 240, 360, 2400);
    buildDayControls();
    buildTimeControls();
    Picture1 = new TimeSwitchChart(this);
    Command3 = Picture1->Command3;
    // Redraws from the controls without storing them. With a day missing, the message is shown and
    // the old drawing stays.
    connect(Command3, &QPushButton::clicked, this, [this] {
        if (CheckIfStartAndEndDaySelected())
            update_graph();
    });
    Label6 = named(plainLabel(QString(), clock_running, 240, 300, 5400, 300), QStringLiteral("Label6"));
    Text20->setMaxLength(50);
    // Gives the window a first layout; fillAtLoad repeats it for the controller model in use.
    layOutForm(false);
}

void frmTimeswitchBlock::buildDayControls() {
    frameOldTimeSwitch = named(new QGroupBox(QStringLiteral("Start/End Day Selection "), Frame1),
                               QStringLiteral("frameOldTimeSwitch"));
    place(*frameOldTimeSwitch, 600, 840, 7500, 720);
    tableLabel(kFromId, QStringLiteral("lblFrom"), frameOldTimeSwitch, 240, 330, 700);
    tableLabel(kToId, QStringLiteral("lblTo"), frameOldTimeSwitch, 3840, 330, 600);
    Combo1 = named(new QComboBox(frameOldTimeSwitch), QStringLiteral("Combo1"), 0);
    Combo2 = named(new QComboBox(frameOldTimeSwitch), QStringLiteral("Combo2"), 0);
    place(*Combo1, 1020, 300, 2160, 315);
    place(*Combo2, 4560, 300, 2160, 315);
    chooseWithoutTyping({Combo1, Combo2});
    // activated, like clicked on the check boxes below, comes from the user and not from
    // setCurrentIndex or setChecked, so filling the day controls from a block does not run
    // dayChoice_Click.
    for (QComboBox* list : {Combo1, Combo2})
        connect(list, &QComboBox::activated, this, [this] { dayChoice_Click(); });

    frameNewTimeSwitch = named(new QGroupBox(QStringLiteral("Start/End Day Selection "), Frame1),
                               QStringLiteral("frameNewTimeSwitch"));
    place(*frameNewTimeSwitch, 240, 840, 8235, 1500);
    const std::array<const char*, 7> days = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    plainLabel(QStringLiteral("On"), frameNewTimeSwitch, 240, 690, 900, 255)->setObjectName("lblON");
    plainLabel(QStringLiteral("OFF"), frameNewTimeSwitch, 240, 1050, 900, 255)->setObjectName("LBLoFF");
    for (int i = 0; i < 7; ++i) {
        const double left = 1200 + 960 * i;
        lblDay[std::size_t(i)] = named(
            plainLabel(QString::fromLatin1(days[std::size_t(i)]), frameNewTimeSwitch, left, 330, 600, 255),
            QStringLiteral("lblDay"), i);
        chkStartDay[std::size_t(i)] =
            named(new QCheckBox(frameNewTimeSwitch), QStringLiteral("chkStartDay"), i);
        chkSelectEndDay[std::size_t(i)] =
            named(new QCheckBox(frameNewTimeSwitch), QStringLiteral("chkSelectEndDay"), i);
        place(*chkStartDay[std::size_t(i)], left + 60, 660, 300, 300);
        place(*chkSelectEndDay[std::size_t(i)], left + 60, 1020, 300, 300);
        for (QCheckBox* box : {chkStartDay[std::size_t(i)], chkSelectEndDay[std::size_t(i)]})
            connect(box, &QCheckBox::clicked, this, [this] { dayChoice_Click(); });
    }
}

void frmTimeswitchBlock::buildTimeControls() {
    // The times' strip moves as one frame when the day controls above it change height.
    Frame1Times = named(new QWidget(Frame1), QStringLiteral("Frame1Times"));
    platform::setControlTypeName(*Frame1Times, QStringLiteral("Frame"));
    tableLabel(kDailyDurationId, QStringLiteral("lblDailyDuration"), Frame1Times, 240, 0, 2000);
    named(plainLabel(QStringLiteral("   HH      :       MM"), Frame1Times, 2280, 0, 2000, 255),
          QStringLiteral("lblTimeColumns"));
    tableLabel(kStartTimeId, QStringLiteral("lblStartTime"), Frame1Times, 240, 330, 1900);
    // The end-time caption reaches into the free space after the start-time boxes for its longer
    // translations.
    tableLabel(kEndTimeId, QStringLiteral("lblEndTime"), Frame1Times, 4110, 330, 1620);
    Text1 = named(new NumberBox(Frame1Times), QStringLiteral("Text1"), 0);
    Text2 = named(new NumberBox(Frame1Times), QStringLiteral("Text2"), 0);
    Text3 = named(new NumberBox(Frame1Times), QStringLiteral("Text3"), 0);
    Text4 = named(new NumberBox(Frame1Times), QStringLiteral("Text4"), 0);
    // These arrays follow the order of timeBoxes(): on hour, on minute, off hour, off minute.
    // Loading and chosenEntry depend on the same order.
    const std::array<double, 4> lefts = {2400, 3000, 5760, 6360};
    const std::array<int, 4> limits = {kLargestHour, kLargestMinute, kLargestHour, kLargestMinute};
    for (std::size_t i = 0; i < 4; ++i) {
        NumberBox* box = timeBoxes()[i];
        const int limit = limits[i];
        box->setMaxLength(2);
        box->setAlignment(Qt::AlignCenter);
        place(*box, lefts[i], 300, 450, 315);
        // textChanged also fires when setText changes the text, so loading a block runs this
        // handler as well as typing.
        connect(box, &QLineEdit::textChanged, this, [this, box, limit] { timeBox_Change(box, limit); });
        // The two-digit form waits for Validate: padding at each key would turn a typed 1 into 01
        // and fill the two-character box before the second digit.
        connect(box, &NumberBox::Validate, this,
                [box, limit] { box->setText(NormaliseTimeBox(box->text(), limit)); });
    }
}

void frmTimeswitchBlock::layOutForm(bool masks) {
    const FormLayout& l = masks ? kWeekdayMaskLayout : kDayRangeLayout;
    frameOldTimeSwitch->setVisible(!masks);
    frameNewTimeSwitch->setVisible(masks);
    place(*Frame1, 120, 780, 8715, l.frame1Height);
    // The strip starts 780 twips above the frame's lower edge, at 1485 in the day-range form and
    // 2325 in the mask form.
    place(*Frame1Times, 0, l.frame1Height - 780, 8715, 660);
    place(*Picture1, 240, l.chartTop, TimeSwitchChart::kDesignWidth, TimeSwitchChart::kDesignHeight);
    placeFooter({{120, l.commentTop, 5940, 720},
                 {120, l.statusTop, 5940, 780},
                 {6300, l.buttonsTop, 1215, 390},
                 7620});
    fixDesignSize(kWidth, l.height - kCaptionAndBorders);
}

void frmTimeswitchBlock::fillAtLoad() {
    layOutForm(weekdayMasks());
    for (QComboBox* list : {Combo1, Combo2}) {
        // Clearing first keeps a repeated load from doubling the days. Monday is added first, so
        // list indexes 0 to 6 stand for days 1 to 7.
        list->clear();
        for (int id = kMondayId; id < kMondayId + 7; ++id)
            list->addItem(text(id));
        // QComboBox selects the first item added to an empty list, so the choice is taken away
        // again to leave no day chosen.
        list->setCurrentIndex(-1);
    }
}

bool frmTimeswitchBlock::weekdayMasks() const {
    return UsesWeekdayMasks(model::program().ControllerModel);
}

// Reads both day forms, whichever is shown; weekdayMasks tells the users of the entry which half
// counts. The times stay as text, and turning them into numbers is left to TimeOfBox.
TimeSwitchEntry frmTimeswitchBlock::chosenEntry() const {
    TimeSwitchEntry entry;
    entry.locked = lockedChosen();
    entry.weekdayMasks = weekdayMasks();
    entry.from = Combo1->currentIndex();
    entry.to = Combo2->currentIndex();
    for (std::size_t i = 0; i < 7; ++i) {
        entry.onDays[i] = chkStartDay[i]->isChecked();
        entry.offDays[i] = chkSelectEndDay[i]->isChecked();
    }
    for (std::size_t i = 0; i < 4; ++i)
        entry.times[i] = timeBoxes()[i]->text();
    return entry;
}

void frmTimeswitchBlock::LoadClockIntoForm() {
    const int b = currentBlock();
    if (!holdsBlock(b))
        return;
    const auto& fields = switchFields(b);
    const TimeSwitchEntry shown = ShownTimeSwitchEntry(fields, weekdayMasks());
    showLocked(shown.locked);
    Text20->setText(model::program().Comments.TimeSwitchComments[std::size_t(b)]);
    for (std::size_t i = 0; i < 4; ++i)
        timeBoxes()[i]->setText(shown.times[i]);
    if (shown.weekdayMasks) {
        for (std::size_t i = 0; i < 7; ++i) {
            chkStartDay[i]->setChecked(shown.onDays[i]);
            chkSelectEndDay[i]->setChecked(shown.offDays[i]);
        }
        // The chart is cleared before the test, so a block with an empty mask does not keep the
        // drawing of the block shown before it.
        Picture1->hideAllBlocks();
        if (fields[OnDays] != 0 && fields[OffDays] != 0)
            update_graph();
    } else {
        Combo1->setCurrentIndex(shown.from);
        Combo2->setCurrentIndex(shown.to);
        // No test is needed here, as lists without a choice lead to day 0 and an empty chart. The
        // lists and times must be set before this call, because update_graph reads the controls
        // and not the fields.
        update_graph();
    }
    showLadderUse(model::kTimeSwitch, model::kTimeSwitchClosed, b);
}

bool frmTimeswitchBlock::CheckIfStartAndEndDaySelected() {
    const TimeSwitchEntry entry = chosenEntry();
    const std::optional<QString> missing = MissingDayMessage(entry);
    if (!missing)
        return true;
    tell(*missing);
    // Moves the focus to the list the message is about: From when it has no choice, otherwise To.
    if (!entry.weekdayMasks)
        (entry.from < 0 ? Combo1 : Combo2)->setFocus();
    return false;
}

void frmTimeswitchBlock::save_clock_params() {
    // A negative result from takeEdit ends the save before the comment or the settings are
    // written.
    const int b = takeEdit();
    if (b < 0)
        return;
    model::program().Comments.TimeSwitchComments[std::size_t(b)] = Text20->text();
    save_clock_settings();
}

void frmTimeswitchBlock::save_clock_settings() {
    const int b = currentBlock();
    if (holdsBlock(b))
        StoreTimeSwitchEntry(chosenEntry(), switchFields(b));
}

uint8_t frmTimeswitchBlock::BinaryToDec(const QString& strbitString) {
    return runtime::BinaryToDec(strbitString);
}

QString frmTimeswitchBlock::DecToBinary(uint8_t DecVal) {
    return runtime::DecToBinary(DecVal);
}

// The chart shows what the controls hold, saved or not.
void frmTimeswitchBlock::update_graph() {
    const TimeSwitchEntry entry = chosenEntry();
    // The argument is the place of an hour box, and its minute box is the next one: 07 and 30 give
    // 7 * 60 + 30 = 450.
    const auto minutes = [&entry](std::size_t hour) {
        return TimeOfBox(entry.times[hour]) * 60 + TimeOfBox(entry.times[hour + 1]);
    };
    if (entry.weekdayMasks) {
        Picture1->drawWeekdayMasks(
            {MaskOfDays(entry.onDays), TimeOfBox(entry.times[0]), TimeOfBox(entry.times[1])},
            {MaskOfDays(entry.offDays), TimeOfBox(entry.times[2]), TimeOfBox(entry.times[3])});
        return;
    }
    // Adding 1 turns list indexes into days 1 to 7, and -1 into 0, the chart's value for a day not
    // chosen.
    Picture1->drawDayRange(entry.from + 1, entry.to + 1, minutes(0), minutes(2));
}

// During a run the OK button is enabled when at least one of the four times is not zero. Outside a
// run its state is left alone.
void frmTimeswitchBlock::EnableUpdateByTimes() {
    if (!runtime::runState().SimulationRunning)
        return;
    bool allZero = true;
    for (NumberBox* box : timeBoxes())
        allZero = allZero && TimeOfBox(box->text()) == 0;
    Command2->setEnabled(!allZero);
}

// A day choice enables OK directly, without looking at the times as EnableUpdateByTimes does.
void frmTimeswitchBlock::dayChoice_Click() {
    markChanged();
    Command2->setEnabled(true);
}

void frmTimeswitchBlock::timeBox_Change(NumberBox* box, int limit) {
    markChanged();
    EnableUpdateByTimes();
    // Typing 75 in a minute box sets it to 59, which fires textChanged and enters this method
    // again. The nested call finds 59 within the limit and changes nothing more, so the recursion
    // ends.
    if (const std::optional<QString> limited = LimitedWhileTyping(box->text(), limit))
        box->setText(*limited);
}

void frmTimeswitchBlock::applyRunState(bool running) {
    Picture1->showMarkers(running);
    // The comment and status frames stand in almost the same place, so the comment is hidden
    // during a run.
    Frame4->setVisible(!running);
    // The lock counts only during a run; with the run stopped, the controls listed below are
    // enabled for a locked block too.
    const bool editable = !running || !lockedChosen();
    for (QWidget* entry :
         std::initializer_list<QWidget*>{Combo1, Combo2, Text1, Text2, Text3, Text4, Command3})
        entry->setEnabled(editable);
    Frame2->setEnabled(true);
    showFrameForRun(running);
}

void frmTimeswitchBlock::UpdateFieldsInRunTime() {
    const int b = refreshedBlock();
    const QDateTime now = platform::localNow();
    // QDate numbers the weekdays from 1 for Monday to 7 for Sunday, as placeMarkers expects.
    Picture1->placeMarkers(now.time().hour(), now.time().minute(), now.date().dayOfWeek());
    showChanged(*Label6, OutputStateText(kTimeSwitchStateFirst + b));
}

} // namespace blocks
