#include "blocks/counter_dialog.h"

#include "blocks/counter_store.h"
#include "blocks/dialog_controls.h"
#include "blocks/ladder_use.h"
#include "blocks/number_box.h"
#include "model/app_identity.h"
#include "model/block_fields.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "model/text_helpers.h"
#include "platform/host.h"
#include "runtime/compiler.h"
#include "runtime/run_presets.h"
#include "runtime/run_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace blocks {
namespace {

using model::CounterField::DisplayUnits;
using model::CounterField::Flags;
using model::CounterField::Preset;
using model::CounterField::Pulses;
using model::CounterField::RetentiveBit;

constexpr int kWidth = 8220, kHeight = 6000;
constexpr int kCounterStateFirst = 104;

enum StringId : int {
    kTitleId = 4045,
    kHelpContext = 80,
    kSavePromptId = 4221,
    kInputStatusId = 4112,
    kCountInputId = 4046,
    kResetId = 4113,
    kDirectionId = 4023,
    kSpId = 4047,
    kRetentiveId = 4114,
    kCurrentValueId = 4048,
    kUpdateId = 4105,
    kCloseId = 4086,
    kOkId = 4084,
    kCancelId = 4085,
    kOutputActive = 4168,
    kOutputNotActive = 4169,
    kCountActive = 4170,
    kCountNotActive = 4171,
    kCountUnconnected = 4172,
    kResetActive = 4173,
    kResetNotActive = 4174,
    kResetUnconnected = 4175,
    kDirectionActive = 4176,
    kDirectionNotActive = 4177,
    kDirectionUnconnected = 4178,
    kPulseLimitMessage = 112,
};

std::array<uint8_t, model::kCounterFields>& counterFields(int c) {
    return model::program().CounterParams[std::size_t(c)];
}

bool validCounter(int c) {
    return c >= 0 && c < model::kCounters;
}

void setBackground(QWidget& box, bool enabled) {
    QPalette colours = box.palette();
    colours.setColor(QPalette::Base, box.palette().color(enabled ? QPalette::Base : QPalette::Button));
    box.setPalette(colours);
}

} // namespace

counter_form::counter_form(QWidget* parent)
    : BlockDialogFrame(
          FrameValues{QStringLiteral("counter_form"), kTitleId, QStringLiteral("Combo1"),
                      NumberedNames(QStringLiteral("C%1"), model::kCounters),
                      &editor::CurrentBlocks::CurrentCounter, &editor::CurrentBlocks::CounterFormOpen,
                      kHelpContext, kSavePromptId, QStringLiteral("Command2"), QStringLiteral("Command1"),
                      QStringLiteral("Text2"), QStringLiteral("Option1"), QStringLiteral("Check1(3)")},
          parent) {
    setFont(platform::designFont(QStringLiteral("MS Sans Serif"), 8.25));
    place(*this, 0, 0, kWidth, kHeight);
    setFixedSize(size());
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame4->setObjectName(QStringLiteral("Frame4"));
    counter_running->setObjectName(QStringLiteral("counter_running"));
    Check1[3] = usedCheck;
    place(*Frame2, 120, 120, 2400, 660);
    place(*Option1[0], 120, 270, 800, 300);
    place(*Option1[1], 1000, 270, 800, 300);
    place(*usedCheck, 2760, 300, 2300, 300);
    place(*Combo1, 6720, 120, 1380, 315);
    place(*Frame4, 120, 3900, 7980, 720);
    place(*Text2, 120, 300, 7740, 315);
    place(*counter_running, 120, 3900, 7980, 1440);
    place(*Command2, 5520, 5460, 1200, 390);
    place(*Command1, 6900, 5460, 1200, 390);

    Frame1 = named(new QGroupBox(QString::number(kInputStatusId), this), QStringLiteral("Frame1"));
    captionFromTable(*Frame1, kInputStatusId);
    place(*Frame1, 120, 1800, 7980, 660);
    const std::array<int, 3> inputIds = {kCountInputId, kResetId, kDirectionId};
    for (int i = 0; i < 3; ++i) {
        const int id = inputIds[std::size_t(i)];
        Check1[std::size_t(i)] =
            named(new QCheckBox(QString::number(id), Frame1), QStringLiteral("Check1"), i);
        captionFromTable(*Check1[std::size_t(i)], id);
        Check1[std::size_t(i)]->setEnabled(false);
        place(*Check1[std::size_t(i)], 120 + 2600 * i, 270, 2400, 300);
    }
    buildPresetControls();
    buildScalingControls();
    buildStatusControls();
}

void counter_form::buildPresetControls() {
    Frame3 = named(new QGroupBox(QString::number(kSpId), this), QStringLiteral("Frame3"));
    captionFromTable(*Frame3, kSpId);
    place(*Frame3, 120, 900, 2400, 780);
    Text1 = named(new NumberBox(Frame3), QStringLiteral("Text1"));
    place(*Text1, 120, 300, 1000, 315);
    Shape1 = named(new QWidget(Frame3), QStringLiteral("Shape1"));
    place(*Shape1, 1185, 480, 75, 75);
    Shape1->setStyleSheet(QStringLiteral("background: black; border-radius: 2px;"));
    txtSPFlotVal = named(new NumberBox(Frame3), QStringLiteral("txtSPFlotVal"));
    place(*txtSPFlotVal, 1320, 300, 900, 315);
    for (NumberBox* box : {Text1, txtSPFlotVal}) {
        connect(box, &QLineEdit::textChanged, this, [this] { presetBox_Change(); });
        box->installEventFilter(this);
    }
    connect(Text1, &NumberBox::Validate, this,
            [this] { Text1->setText(NormaliseWholeBox(Text1->text(), arrangedPosition_)); });
    connect(txtSPFlotVal, &NumberBox::Validate, this,
            [this] { txtSPFlotVal->setText(NormaliseFractionBox(txtSPFlotVal->text(), arrangedPosition_)); });
    chkRetentive = named(new QCheckBox(QString::number(kRetentiveId), this), QStringLiteral("chkRetentive"));
    captionFromTable(*chkRetentive, kRetentiveId);
    place(*chkRetentive, 2760, 1200, 2000, 300);
    connect(chkRetentive, &QCheckBox::clicked, this, [this] { markChanged(); });
}

void counter_form::buildScalingControls() {
    Frame5 = named(new QGroupBox(QStringLiteral("Counter Scaling"), this), QStringLiteral("Frame5"));
    place(*Frame5, 120, 2580, 7980, 1200);
    plainLabel(QStringLiteral("Desired Display Units"), Frame5, 120, 330, 2000, 300);
    plainLabel(QStringLiteral("Number of Pulses"), Frame5, 120, 750, 2000, 300);
    plainLabel(QStringLiteral("Decimal Point Position"), Frame5, 3600, 330, 2200, 300);
    txtDesireUnit = named(new NumberBox(Frame5), QStringLiteral("txtDesireUnit"));
    place(*txtDesireUnit, 2160, 300, 900, 315);
    txtNumOfPulse = named(new NumberBox(Frame5), QStringLiteral("txtNumOfPulse"));
    place(*txtNumOfPulse, 2160, 720, 900, 315);
    for (NumberBox* box : {txtDesireUnit, txtNumOfPulse}) {
        box->setMaxLength(kPresetDigits);
        box->setText(QStringLiteral("1"));
        connect(box, &QLineEdit::textChanged, this, [this, box] { scalingBox_Change(box); });
        connect(box, &NumberBox::Validate, this, [box] { box->setText(NormaliseScalingBox(box->text())); });
    }
    cboDecimalPos = named(new QComboBox(Frame5), QStringLiteral("cboDecimalPos"));
    for (int n = 0; n < kCounterDecimalPositions; ++n)
        cboDecimalPos->addItem(QString::number(n));
    place(*cboDecimalPos, 5880, 300, 900, 315);
    connect(cboDecimalPos, &QComboBox::activated, this, [this] { cboDecimalPos_Click(); });
}

void counter_form::buildStatusControls() {
    for (int i = 0; i < 4; ++i)
        Label2[std::size_t(i)] = named(plainLabel(QString(), counter_running, 120, 300 + 270 * i, 4800, 270),
                                       QStringLiteral("Label2"), i);
    Label4 = named(plainLabel(QString::number(kCurrentValueId), counter_running, 5400, 300, 2400, 270),
                   QStringLiteral("Label4"));
    captionFromTable(*Label4, kCurrentValueId);
    Label3 = named(plainLabel(QString(), counter_running, 5400, 630, 2000, 375), QStringLiteral("Label3"));
    Label3->setFrameShape(QFrame::Box);
    Label3->setAlignment(Qt::AlignCenter);
}

int counter_form::decimalPosition() const {
    return cboDecimalPos->currentIndex();
}

void counter_form::enableFraction(bool enabled) {
    txtSPFlotVal->setEnabled(enabled);
    setBackground(*txtSPFlotVal, enabled);
}

// The maximum lengths come first: a text longer than its box's maximum would be cut.
void counter_form::showPresetBoxes(const QString& wholeText, const QString& fractionText, int n) {
    Text1->setMaxLength(kPresetDigits);
    txtSPFlotVal->setMaxLength(kPresetDigits);
    Text1->setText(wholeText);
    txtSPFlotVal->setText(fractionText);
    Text1->setMaxLength(kPresetDigits - n);
    txtSPFlotVal->setMaxLength(std::max(n, 1));
    arrangedPosition_ = n;
}

void counter_form::show_counter_params() {
    const int c = currentBlock();
    if (!validCounter(c))
        return;
    shownCounter_ = c;
    const auto& fields = counterFields(c);
    showLocked((fields[Flags] & model::kBlockLockedBit) != 0);
    chkRetentive->setChecked((fields[Flags] & RetentiveBit) != 0);
    const int n = DecimalPositionOf(fields[Flags]);
    cboDecimalPos->setCurrentIndex(n);
    enableFraction(n > 0);
    const PresetBoxes shown = SplitPresetDigits(DigitsText(fields, Preset), n);
    showPresetBoxes(shown.whole, shown.fraction, n);
    txtNumOfPulse->setText(DigitsText(fields, Pulses));
    txtDesireUnit->setText(DigitsText(fields, DisplayUnits));
    Text2->setText(model::program().Comments.CounterComments[std::size_t(c)]);
    fillInputStatus(c);
}

void counter_form::fillInputStatus(int c) {
    const LadderUse use = LadderUseOf(model::kCounterC, int16_t(model::kCounterC + model::kClosedOffset), c);
    const int counts = use.coils(model::kCoilCount), resets = use.coils(model::kCoilResetNonRetentive),
              directions = use.coils(model::kCoilDirection);
    const bool used = use.used;
    Check1[0]->setChecked(counts != 0);
    Check1[1]->setChecked(resets != 0);
    Check1[2]->setChecked(directions != 0);
    usedCheck->setChecked(used);
}

void counter_form::arrange_counter_preset() {
    const int n = std::max(decimalPosition(), 0);
    markChanged();
    enableFraction(n > 0);
    const PresetBoxes arranged = ArrangePreset({Text1->text(), txtSPFlotVal->text()}, n);
    showPresetBoxes(arranged.whole, arranged.fraction, n);
}

bool counter_form::check_pulse_limit() {
    if (PassesPulseLimit(decimalPosition(), txtDesireUnit->text(), txtNumOfPulse->text()))
        return true;
    platform::MsgBox(text(kPulseLimitMessage), platform::vbExclamation, model::AppTitle);
    return false;
}

// The boxes as leaving them would leave them, so that Enter stores what the user sees.
void counter_form::normalisePresetBoxes() {
    Text1->setText(NormaliseWholeBox(Text1->text(), arrangedPosition_));
    if (arrangedPosition_ > 0)
        txtSPFlotVal->setText(NormaliseFractionBox(txtSPFlotVal->text(), arrangedPosition_));
}

void counter_form::limitScalingBoxesAtMost65535() {
    for (NumberBox* box : {txtNumOfPulse, txtDesireUnit})
        if (ValueOfDigits(box->text()) > 65535)
            box->setText(QStringLiteral("65535"));
}

bool counter_form::scalingIsNonZero() {
    if (ValueOfDigits(txtNumOfPulse->text()) == 0) {
        platform::MsgBox(QStringLiteral("Number of Pulses value of counter should not be zero"),
                         platform::vbInformation, model::AppTitle);
        return false;
    }
    if (ValueOfDigits(txtDesireUnit->text()) == 0) {
        platform::MsgBox(QStringLiteral("Desired Display Units value of counter should not be zero"),
                         platform::vbInformation, model::AppTitle);
        return false;
    }
    return true;
}

bool counter_form::okAllowed() {
    normalisePresetBoxes();
    if (!check_pulse_limit()) {
        show_counter_params();
        DataChanged = 0;
        return false;
    }
    limitScalingBoxesAtMost65535();
    return runtime::runState().SimulationRunning || scalingIsNonZero();
}

bool counter_form::blockSwitchAllowed() {
    if (check_pulse_limit())
        return true;
    setCurrentBlock(int16_t(shownCounter_));
    show_counter_params();
    DataChanged = 0;
    Combo1->setCurrentIndex(shownCounter_);
    return false;
}

void counter_form::updateRun() {
    runtime::LoadCounterPresets();
    arrange_counter_preset();
}

void counter_form::save_counter_params() {
    normalisePresetBoxes();
    if (DataChanged == 0)
        return;
    const int c = currentBlock();
    if (!validCounter(c))
        return;
    model::ProgramModified() = true;
    DataChanged = 0;
    auto& fields = counterFields(c);
    CounterEntry flagsOnly;
    flagsOnly.locked = lockedChosen();
    flagsOnly.retentive = chkRetentive->isChecked();
    flagsOnly.decimalPosition = std::max(decimalPosition(), 0);
    runtime::RunState& run = runtime::runState();
    if (StoreCounterFlags(flagsOnly, fields) && !run.SimulationRunning)
        run.CounterValue[std::size_t(c)] = 0;
    save_counter_preset();
    save_counter_NumPulse();
    save_counter_DisplyUnit();
    model::program().Comments.CounterComments[std::size_t(c)] = Text2->text();
}

void counter_form::save_counter_preset() {
    const int c = currentBlock();
    if (!validCounter(c))
        return;
    if (ValueOfDigits(Text1->text()) > 99999)
        Text1->setText(QStringLiteral("99999"));
    StorePresetDigits({Text1->text(), txtSPFlotVal->text()}, counterFields(c));
}

void counter_form::save_counter_NumPulse() {
    const int c = currentBlock();
    if (!validCounter(c))
        return;
    txtNumOfPulse->setText(NormaliseScalingBox(txtNumOfPulse->text()));
    StoreScalingDigits(txtNumOfPulse->text(), counterFields(c), Pulses);
}

void counter_form::save_counter_DisplyUnit() {
    const int c = currentBlock();
    if (!validCounter(c))
        return;
    txtDesireUnit->setText(NormaliseScalingBox(txtDesireUnit->text()));
    StoreScalingDigits(txtDesireUnit->text(), counterFields(c), DisplayUnits);
}

void counter_form::cboDecimalPos_Click() {
    markChanged();
    if (runtime::runState().SimulationRunning) {
        Command2->setEnabled(true);
        return;
    }
    arrange_counter_preset();
}

void counter_form::presetBox_Change() {
    markChanged();
    if (runtime::runState().SimulationRunning)
        Command2->setEnabled(true);
}

void counter_form::scalingBox_Change(NumberBox* box) {
    markChanged();
    if (runtime::runState().SimulationRunning)
        Command2->setEnabled(ValueOfDigits(box->text()) != 0);
}

bool counter_form::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::FocusIn)
        Text1->setMaxLength(kPresetDigits - arrangedPosition_);
    return BlockDialogFrame::eventFilter(watched, event);
}

void counter_form::applyRunState(bool running) {
    for (QRadioButton* option : Option1)
        option->setEnabled(!running);
    chkRetentive->setEnabled(!running);
    Frame4->setVisible(!running);
    Frame4->setEnabled(!running);
    counter_running->setVisible(running);
    Combo1->setEnabled(!running);
    const bool editable = !running || !lockedChosen();
    for (QWidget* entry : std::initializer_list<QWidget*>{Text1, txtNumOfPulse, txtDesireUnit, cboDecimalPos})
        entry->setEnabled(editable);
    enableFraction(editable && decimalPosition() > 0);
    Command2->setText(text(running ? kUpdateId : kOkId));
    Command1->setText(text(running ? kCloseId : kCancelId));
    Command2->setEnabled(!running);
    DataChanged = 0;
}

void counter_form::UpdateFieldsInRunTime() {
    const int c = currentBlock();
    if (!validCounter(c))
        throw model::RunTimeError(model::ErrorKind::SubscriptOutOfRange);
    const runtime::RunState& run = runtime::runState();
    const runtime::CompiledProgram& compiled = runtime::compiledProgram();
    QString value = QString::number(double(run.CounterValue[std::size_t(c)]), 'g', 7);
    value.replace(QLatin1Char('.'), platform::decimalSeparator());
    Label3->setText(model::FormatFixedPoint(uint8_t(DecimalPositionOf(counterFields(c)[Flags])), value));
    const auto signal = [&](int16_t source) {
        if (source < 0 || source >= runtime::kSignals)
            throw model::RunTimeError(model::ErrorKind::SubscriptOutOfRange);
        return run.Or3Result[std::size_t(source)] == 1;
    };
    const auto line = [&](int16_t source, int unconnected, int active, int notActive) {
        return text(source == runtime::kNotConnected ? unconnected : signal(source) ? active : notActive);
    };
    showChanged(
        *Label2[3],
        text(run.ElementState[std::size_t(kCounterStateFirst + c)] == 1 ? kOutputActive : kOutputNotActive));
    showChanged(*Label2[0], line(compiled.CounterCountSource[std::size_t(c)], kCountUnconnected, kCountActive,
                                 kCountNotActive));
    showChanged(*Label2[1], line(compiled.CounterResetSource[std::size_t(c)], kResetUnconnected, kResetActive,
                                 kResetNotActive));
    showChanged(*Label2[2], line(compiled.CounterDirectionSource[std::size_t(c)], kDirectionUnconnected,
                                 kDirectionActive, kDirectionNotActive));
}

} // namespace blocks
