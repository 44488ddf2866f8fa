/*
 * Edits the set point, unit, lock and comment of one hour meter and, beside a run, shows its live
 * times and the states of its inputs and output. Digits go from the record through SetPointText
 * into Text1[0], and back through NormaliseSetPoint and StoreHourMeterSetPoint. The box's text has
 * a meaning only together with the checked unit radio, so a change of unit rewrites the text. The
 * box's textChanged signal also fires when this code sets the text, so setPointChanged can be
 * entered again from its own corrections and has to come to rest there.
 */
#include "blocks/hour_meter_dialog.h"

#include "blocks/dialog_controls.h"
#include "blocks/hour_meter_store.h"
#include "blocks/number_box.h"
#include "model/block_fields.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "platform/host.h"
#include "runtime/compiler.h"
#include "runtime/run_presets.h"
#include "runtime/run_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace blocks {
namespace {

constexpr int kWidth = 7500, kHeight = 6300;
// Hour meter h, counted from 0, has its output state at slot 240 + h, so the third meter reads
// slot 242.
constexpr int kOutputSlotFirst = 240;

enum StringId : int {
    kTitleId = 4303,
    kHelpContext = 21,
    kSavePromptId = 4304,
    kSpId = 4047,
    kResetId = 4113,
    kResetAllId = 4315,
    kMaintenanceTimeId = 4316,
    kOperateTimeId = 4317,
};

constexpr InputStateIds kEnableStateIds{4311, 4309, 4310};
constexpr InputStateIds kResetAllStateIds{4314, 4312, 4313};

// The captions, the hints and the maximum messages are all indexed by the unit code (0 for 36 s, 1
// for 6 min, 2 for 1 h), so the three arrays must stay in that order.
const std::array<const char*, 3> kUnitCaptions = {"36 Sec.", "6 Min.", "1 Hr."};
const std::array<const char*, 3> kUnitHints = {"( 36 Sec. equal to 0.01 count )",
                                               "( 6 Min. equal to 0.1 count )", "( 1 Hr. equal to 1 count )"};
const std::array<const char*, 3> kMaximumMessages = {"Maximum Value is 999.99", "Maximum Value is 9999.9",
                                                     "Maximum Value is 99999"};

// Gives a reference into the program model, so a write through it changes the program at once. The
// index is not tested here; callers check the block with holdsBlock or takeEdit first.
std::array<uint8_t, model::kHourMeterFields>& meterFields(int h) {
    return model::program().HourMeterParams[std::size_t(h)];
}

} // namespace

HourMeterFrm::HourMeterFrm(QWidget* parent)
    : BlockDialogFrame(
          FrameValues{QStringLiteral("HourMeterFrm"), kTitleId, QStringLiteral("Combo1"),
                      NumberedNames(QStringLiteral("H%1"), model::kHourMeters),
                      &editor::CurrentBlocks::CurrentHourMeter, &editor::CurrentBlocks::HourMeterFormOpen,
                      kHelpContext, kSavePromptId, QStringLiteral("Command3"), QStringLiteral("Command4"),
                      QStringLiteral("Text2"), QStringLiteral("Option1"), QStringLiteral("Check1(2)"), true},
          parent) {
    nameFrameControls(QStringLiteral("Frame1"), QStringLiteral("Frame5"),
                      QStringLiteral("HourCounter_running"));
    fixDesignSize(kWidth, kHeight);
    // The third box of Check1 is the frame's own usedCheck; buildInputStatus therefore creates
    // only 0, 1 and 3.
    Check1[2] = usedCheck;
    placeBlockChoice({{120, 120, 2400, 660}, {2760, 300, 2300, 300}, {6000, 120, 1380, 315}});
    placeFooter({{120, 4020, 7260, 720}, {120, 2880, 7260, 2520}, {4800, 5700, 1200, 390}, 6180});
    buildSetPointControls();
    buildInputStatus();
    buildLiveControls();
}

void HourMeterFrm::buildSetPointControls() {
    Frame2[0] = fromTable<QGroupBox>(kSpId, this, QStringLiteral("Frame2"), 0);
    place(*Frame2[0], 120, 900, 7260, 1140);
    Text1[0] = named(new NumberBox(Frame2[0]), QStringLiteral("Text1"), 0);
    Text1[0]->setAcceptsSeparator(true);
    place(*Text1[0], 120, 300, 1200, 315);
    // textChanged rather than textEdited: the text that unitChosen and normaliseSetPoint write
    // must pass the limit check and mark the dialog as changed too.
    connect(Text1[0], &QLineEdit::textChanged, this, [this] { setPointChanged(); });
    connect(Text1[0], &NumberBox::Validate, this, [this] { normaliseSetPoint(); });
    for (int u = 0; u < 3; ++u) {
        Option2[std::size_t(u)] =
            named(new QRadioButton(QString::fromLatin1(kUnitCaptions[std::size_t(u)]), Frame2[0]),
                  QStringLiteral("Option2"), u);
        place(*Option2[std::size_t(u)], 1560, 240 + 270 * u, 1100, 270);
        plainLabel(QString::fromLatin1(kUnitHints[std::size_t(u)]), Frame2[0], 2760, 240 + 270 * u, 4300,
                   270);
        // clicked comes from the user's choice and not from setChecked, so showHourMeter can
        // select the record's unit without converting its digits. The new radio is already checked
        // when the signal arrives, so chosenUnit() gives the new unit during the conversion.
        connect(Option2[std::size_t(u)], &QRadioButton::clicked, this, [this, u] { unitChosen(u); });
    }
}

void HourMeterFrm::buildInputStatus() {
    Frame3 = addInputStatus(QStringLiteral("Frame3"), {120, 2160, 7260, 660});
    Check1[0] = inputStatusBox(
        named(new QCheckBox(QStringLiteral("Enable"), Frame3), QStringLiteral("Check1"), 0), 120, 2200);
    Check1[1] =
        inputStatusBox(fromTable<QCheckBox>(kResetId, Frame3, QStringLiteral("Check1"), 1), 2520, 2200);
    Check1[3] =
        inputStatusBox(fromTable<QCheckBox>(kResetAllId, Frame3, QStringLiteral("Check1"), 3), 4920, 2200);
}

// Options 3, 5 and 7 belong to the operate time, 4, 6 and 8 to the maintenance time; they only show the
// run's unit.
void HourMeterFrm::buildLiveControls() {
    // The frame numbers and box numbers run in opposite directions: frame 1 shows the maintenance
    // time in Text1[2], frame 2 the operate time in Text1[1].
    const std::array<int, 2> titles = {kMaintenanceTimeId, kOperateTimeId};
    const std::array<int, 2> boxes = {2, 1};
    for (int f = 1; f <= 2; ++f) {
        QGroupBox* frame = fromTable<QGroupBox>(titles[std::size_t(f - 1)], HourCounter_running,
                                                QStringLiteral("Frame2"), f);
        Frame2[std::size_t(f)] = frame;
        place(*frame, 120 + 3600 * (f - 1), 270, 3420, 1140);
        NumberBox* box = named(new NumberBox(frame), QStringLiteral("Text1"), boxes[std::size_t(f - 1)]);
        box->setReadOnly(true);
        place(*box, 120, 300, 1200, 315);
        Text1[std::size_t(boxes[std::size_t(f - 1)])] = box;
        for (int u = 0; u < 3; ++u) {
            // For 6 min (u = 1) this gives option 6 in the maintenance frame and option 5 in the
            // operate frame. UpdateFieldsInRunTime finds the radios by the same formula.
            const int index = 3 + 2 * u + (f == 1 ? 1 : 0);
            auto* option = named(new QRadioButton(QString::fromLatin1(kUnitCaptions[std::size_t(u)]), frame),
                                 QStringLiteral("Option2"), index);
            option->setEnabled(false);
            option->setAutoExclusive(true);
            place(*option, 1560, 240 + 270 * u, 1100, 270);
            Option2[std::size_t(index)] = option;
        }
    }
    // Laid out down the columns: Enable and Reset on the left, Reset All and Output on the right.
    // UpdateFieldsInRunTime replaces these texts by index, so the order matters there as well.
    const std::array<const char*, 4> designCaptions = {"Enable:", "Reset:", "Reset All:", "Output:"};
    for (int i = 0; i < 4; ++i)
        Label6[std::size_t(i)] =
            named(plainLabel(QString::fromLatin1(designCaptions[std::size_t(i)]), HourCounter_running,
                             120 + 3600 * (i / 2), 1560 + 300 * (i % 2), 3400, 270),
                  QStringLiteral("Label6"), i);
}

// The result is the unit code itself, since radio u stands for unit u. Callers take -1 as "no unit
// yet" and leave the text and the record alone.
int HourMeterFrm::chosenUnit() const {
    for (int u = 0; u < 3; ++u)
        if (Option2[std::size_t(u)]->isChecked())
            return u;
    return -1;
}

// Five digits and a separator need six characters; hours have no separator and need five.
void HourMeterFrm::applyUnitLength(int unit) {
    Text1[0]->setMaxLength(unit == Unit1Hour ? 5 : 6);
}

void HourMeterFrm::showHourMeter() {
    const int h = currentBlock();
    if (!holdsBlock(h))
        return;
    const auto& fields = meterFields(h);
    showLocked((fields[model::HourMeterField::Flags] & model::kBlockLockedBit) != 0);
    const int unit = HourMeterUnitOf(fields[model::HourMeterField::Flags]);
    Option2[std::size_t(unit)]->setChecked(true);
    applyUnitLength(unit);
    writingSetPoint_ = true;
    Text1[0]->setText(SetPointText(fields, unit, platform::decimalSeparator()));
    writingSetPoint_ = false;
    Text2->setText(model::program().Comments.HourMeterComments[std::size_t(h)]);
    fillInputStatus(h);
}

void HourMeterFrm::fillInputStatus(int h) {
    showLadderUse(model::kHourMeterH, model::kHourMeterHClosed, h,
                  {{Check1[0], model::kCoilEnable},
                   {Check1[1], model::kCoilResetNonRetentive},
                   {Check1[3], model::kCoilResetAll}});
}

// Keeps the digits and moves the separator, so the time itself changes with the unit.
void HourMeterFrm::unitChosen(int unit) {
    markChanged();
    // Room for the separator comes first: going from hours, 01234 becomes 012.34, which the hours
    // limit of five characters would cut to 012.3. The final length is set once the new text is
    // in.
    Text1[0]->setMaxLength(6);
    Text1[0]->setText(ConvertSetPointUnit(Text1[0]->text(), unit, platform::decimalSeparator()));
    applyUnitLength(unit);
}

// Runs on each change of the set point text. Beside a run it first decides whether OK may be
// pressed, even for an empty box; then it clears a lone separator and replaces a value above the
// unit's maximum. With 36 s units, typing 1000 brings the message and leaves 999.99.
void HourMeterFrm::setPointChanged() {
    if (writingSetPoint_)
        return;
    markChanged();
    const QChar separator = platform::decimalSeparator();
    if (runtime::runState().SimulationRunning)
        checkUpdateAllowed();
    const QString shown = Text1[0]->text();
    if (shown.isEmpty())
        return;
    // clear() enters this method again, and that inner call ends at the empty test above.
    if (shown == QString(separator)) {
        Text1[0]->clear();
        return;
    }
    const int unit = chosenUnit();
    const std::optional<double> value = SetPointValue(shown, separator);
    if (unit < 0 || !value || *value <= HourMeterLargest(unit))
        return;
    // The message box takes the focus with a window change, for which NumberBox emits no Validate,
    // so the text is not normalised while the message is open.
    platform::MsgBox(QString::fromLatin1(kMaximumMessages[std::size_t(unit)]));
    // QString::number writes a point, while NormaliseSetPoint expects the given separator, hence
    // the replacement. The new text enters this method again and returns above, as it equals the
    // maximum and does not exceed it.
    Text1[0]->setText(*NormaliseSetPoint(QString::number(HourMeterLargest(unit)).replace(u'.', separator),
                                         unit, separator));
}

// Turns OK on only for a chosen unit and a value of at least one step: with 6 min units 0.1 passes
// and 0.05 does not. The 1e-9 leaves room for binary rounding in the comparison.
void HourMeterFrm::checkUpdateAllowed() {
    const QChar separator = platform::decimalSeparator();
    if (Text1[0]->text() == QString(separator))
        Text1[0]->clear();
    const int unit = chosenUnit();
    const std::optional<double> value = SetPointValue(Text1[0]->text(), separator);
    const bool allowed = unit >= 0 && !Text1[0]->text().isEmpty() && value && *value != 0 &&
                         *value >= HourMeterStep(unit) - 1e-9;
    Command3->setEnabled(allowed);
}

// Brings the box to its fixed form when the user leaves it, and again before OK and before
// storing; with 36 s units 1.5 becomes 001.50. A box already in that form is not written, which
// keeps its cursor and undo history.
void HourMeterFrm::normaliseSetPoint() {
    const int unit = chosenUnit();
    if (unit < 0)
        return;
    const std::optional<QString> normalised =
        NormaliseSetPoint(Text1[0]->text(), unit, platform::decimalSeparator());
    if (normalised && *normalised != Text1[0]->text())
        Text1[0]->setText(*normalised);
}

// Normalising comes before the zero test so that the test sees the rounded value: 0.004 in 36 s
// units becomes 000.00 and is refused. Beside a run the zero test is left to checkUpdateAllowed,
// which disables Command3.
bool HourMeterFrm::okAllowed() {
    normaliseSetPoint();
    if (runtime::runState().SimulationRunning)
        return true;
    const std::optional<double> value = SetPointValue(Text1[0]->text(), platform::decimalSeparator());
    if (value && *value == 0) {
        tell(QStringLiteral("Preset count value of Hour Meter should not be zero"));
        return false;
    }
    return true;
}

void HourMeterFrm::updateRun() {
    runtime::LoadHourMeterPresets();
}

// Normalises first because the store accepts only the fixed five-digit form. A negative result of
// takeEdit ends the save with the record untouched.
void HourMeterFrm::save_hour_meter_params() {
    normaliseSetPoint();
    const int h = takeEdit();
    if (h < 0)
        return;
    // The lock bit goes in first; the set point store then replaces only the unit bits of this
    // same byte. If it refuses the text, the user gets the message, while the lock and the comment
    // are still stored.
    auto& flags = meterFields(h)[model::HourMeterField::Flags];
    flags = uint8_t(lockedChosen() ? flags | model::kBlockLockedBit : flags & ~model::kBlockLockedBit);
    if (!save_HourMeterPreset_time())
        platform::MsgBox(model::errorDescription(model::ErrorKind::TypeMismatch));
    model::program().Comments.HourMeterComments[std::size_t(h)] = Text2->text();
}

// Having no block or no unit counts as success with nothing written, so the caller reports an
// error only for a text that was refused.
bool HourMeterFrm::save_HourMeterPreset_time() {
    const int h = currentBlock();
    const int unit = chosenUnit();
    if (!holdsBlock(h) || unit < 0)
        return true;
    return StoreHourMeterSetPoint(Text1[0]->text(), unit, meterFields(h));
}

// During a run the unit and the comment cannot be changed, but the set point stays open to edits
// unless the meter is locked.
void HourMeterFrm::applyRunState(bool running) {
    for (int u = 0; u < 3; ++u)
        Option2[std::size_t(u)]->setEnabled(!running);
    Text2->setEnabled(!running);
    commentFrame->setVisible(!running);
    Text1[0]->setEnabled(!running || !lockedChosen());
    showFrameForRun(running);
}

// The unit comes from the flags passed in, not from the set point radios. Each live frame has its
// own set of radios, so one is checked in each: unit 2 checks options 7 and 8.
void HourMeterFrm::UpdateFieldsInRunTime(int16_t flags) {
    const int h = refreshedBlock();
    const int unit = HourMeterUnitOf(uint8_t(flags));
    Option2[std::size_t(3 + 2 * unit)]->setChecked(true);
    Option2[std::size_t(4 + 2 * unit)]->setChecked(true);
    const runtime::RunState& run = runtime::runState();
    const QChar separator = platform::decimalSeparator();
    Text1[2]->setText(LiveHourMeterTime(run.HourMeterMaintenanceSeconds[std::size_t(h)], unit, separator));
    Text1[1]->setText(LiveHourMeterTime(run.HourMeterOperateSeconds[std::size_t(h)], unit, separator));
    const runtime::CompiledProgram& compiled = runtime::compiledProgram();
    showChanged(*Label6[3], OutputStateText(kOutputSlotFirst + h));
    showChanged(*Label6[0], InputStateText(compiled.HourMeterEnableSource[std::size_t(h)], kEnableStateIds));
    showChanged(*Label6[1], InputStateText(compiled.HourMeterResetSource[std::size_t(h)], kResetStateIds));
    showChanged(*Label6[2],
                InputStateText(compiled.HourMeterResetAllSource[std::size_t(h)], kResetAllStateIds));
}

} // namespace blocks
