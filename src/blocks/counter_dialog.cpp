/*
 * Builds the dialog of one counter, moves its settings between the controls and the program model,
 * and shows live values beside a run. Loading splits the five stored preset digits over two boxes,
 * a new decimal position joins and splits them again, and storing normalises the boxes before
 * flags, preset and scaling are written. The pulse limit guards both OK and a switch to another
 * block; a refusal reloads the stored values. The decimal position the boxes are split for is kept
 * apart from the one chosen in the list, because the two can differ during a run.
 */
#include "blocks/counter_dialog.h"

#include "blocks/counter_store.h"
#include "blocks/dialog_controls.h"
#include "blocks/number_box.h"
#include "model/block_fields.h"
#include "model/program_model.h"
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
    kCountInputId = 4046,
    kResetId = 4113,
    kDirectionId = 4023,
    kSpId = 4047,
    kRetentiveId = 4114,
    kCurrentValueId = 4048,
    kPulseLimitMessage = 112,
};

constexpr InputStateIds kCountStateIds{4172, 4170, 4171};
constexpr InputStateIds kDirectionStateIds{4178, 4176, 4177};

std::array<uint8_t, model::kCounterFields>& counterFields(int c) {
    return model::program().CounterParams[std::size_t(c)];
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
    nameFrameControls(QStringLiteral("Frame2"), QStringLiteral("Frame4"), QStringLiteral("counter_running"));
    fixDesignSize(kWidth, kHeight);
    // Has to be set in the body: Check1 is a member array that is emptied after the base class is
    // constructed.
    Check1[3] = usedCheck;
    placeBlockChoice({{120, 120, 2400, 660}, {2760, 300, 2300, 300}, {6720, 120, 1380, 315}});
    placeFooter({{120, 3900, 7980, 720}, {120, 3900, 7980, 1440}, {5520, 5460, 1200, 390}, 6900});

    Frame1 = addInputStatus(QStringLiteral("Frame1"), {120, 1800, 7980, 660});
    // This order gives Check1 its meaning, 0 count, 1 reset and 2 direction, and fillInputStatus
    // relies on it.
    const std::array<int, 3> inputIds = {kCountInputId, kResetId, kDirectionId};
    for (int i = 0; i < 3; ++i)
        Check1[std::size_t(i)] = inputStatusBox(
            fromTable<QCheckBox>(inputIds[std::size_t(i)], Frame1, QStringLiteral("Check1"), i),
            120 + 2600 * i, 2400);
    buildPresetControls();
    buildScalingControls();
    buildStatusControls();
}

void counter_form::buildPresetControls() {
    Frame3 = fromTable<QGroupBox>(kSpId, this, QStringLiteral("Frame3"));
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
    // Normalises for the position the boxes are split for, not the one in the list: with
    // arrangedPosition_ = 2, a typed 12 becomes 012.
    connect(Text1, &NumberBox::Validate, this,
            [this] { Text1->setText(NormaliseWholeBox(Text1->text(), arrangedPosition_)); });
    connect(txtSPFlotVal, &NumberBox::Validate, this,
            [this] { txtSPFlotVal->setText(NormaliseFractionBox(txtSPFlotVal->text(), arrangedPosition_)); });
    chkRetentive = fromTable<QCheckBox>(kRetentiveId, this, QStringLiteral("chkRetentive"));
    place(*chkRetentive, 2760, 1200, 2000, 300);
    // clicked is not emitted by setChecked, so loading a counter does not count as an edit here.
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
        // The starting text is set before textChanged is connected, so building the dialog does
        // not run scalingBox_Change.
        box->setText(QStringLiteral("1"));
        connect(box, &QLineEdit::textChanged, this, [this, box] { scalingBox_Change(box); });
        connect(box, &NumberBox::Validate, this, [box] { box->setText(NormaliseScalingBox(box->text())); });
    }
    cboDecimalPos = named(new QComboBox(Frame5), QStringLiteral("cboDecimalPos"));
    // Item n stands at index n, which lets decimalPosition return the list index as the position
    // itself.
    for (int n = 0; n < kCounterDecimalPositions; ++n)
        cboDecimalPos->addItem(QString::number(n));
    place(*cboDecimalPos, 5880, 300, 900, 315);
    // activated comes from a choice by the user and not from setCurrentIndex, so
    // show_counter_params can set the list without splitting the boxes a second time.
    connect(cboDecimalPos, &QComboBox::activated, this, [this] { cboDecimalPos_Click(); });
}

void counter_form::buildStatusControls() {
    // The rows are filled in UpdateFieldsInRunTime: 0 to 2 show the count, reset and direction
    // inputs, 3 the counter's output.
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

// Gives -1 while nothing is chosen. Callers that split or store raise this to 0, whereas
// PassesPulseLimit takes a negative position as a pass.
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
    // Only now are the limits narrowed to the split: n = 2 allows three digits before the point
    // and two after it.
    Text1->setMaxLength(kPresetDigits - n);
    txtSPFlotVal->setMaxLength(std::max(n, 1));
    // Normalising and the focus filter read this value instead of the list, so it must change
    // together with the texts.
    arrangedPosition_ = n;
}

void counter_form::show_counter_params() {
    const int c = currentBlock();
    if (!holdsBlock(c))
        return;
    // Remembered for blockSwitchAllowed, which needs the counter on display after the current
    // block may have moved on.
    shownCounter_ = c;
    const auto& fields = counterFields(c);
    showLocked((fields[Flags] & model::kBlockLockedBit) != 0);
    chkRetentive->setChecked((fields[Flags] & RetentiveBit) != 0);
    const int n = DecimalPositionOf(fields[Flags]);
    cboDecimalPos->setCurrentIndex(n);
    enableFraction(n > 0);
    // Stored digits 01234 with n = 2 show as 012 and 34.
    const PresetBoxes shown = SplitPresetDigits(DigitsText(fields, Preset), n);
    showPresetBoxes(shown.whole, shown.fraction, n);
    txtNumOfPulse->setText(DigitsText(fields, Pulses));
    txtDesireUnit->setText(DigitsText(fields, DisplayUnits));
    Text2->setText(model::program().Comments.CounterComments[std::size_t(c)]);
    fillInputStatus(c);
}

void counter_form::fillInputStatus(int c) {
    showLadderUse(model::kCounterC, int16_t(model::kCounterC + model::kClosedOffset), c,
                  {{Check1[0], model::kCoilCount},
                   {Check1[1], model::kCoilResetNonRetentive},
                   {Check1[2], model::kCoilDirection}});
}

// Moves the point through the digits without changing them: 012 and 34, split for position 2,
// become 0123 and 4 when position 1 is chosen. It takes the digits from the boxes, not from the
// stored fields, so unsaved typing is kept.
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
    tell(text(kPulseLimitMessage), platform::vbExclamation);
    return false;
}

// The boxes as leaving them would leave them, so that Enter stores what the user sees.
void counter_form::normalisePresetBoxes() {
    Text1->setText(NormaliseWholeBox(Text1->text(), arrangedPosition_));
    // The fraction must be padded before the two texts are joined. At position 2, 012 and 5 would
    // join to 125, while 012 and 50 give the intended 1250.
    if (arrangedPosition_ > 0)
        txtSPFlotVal->setText(NormaliseFractionBox(txtSPFlotVal->text(), arrangedPosition_));
}

// The boxes accept five digits, so up to 99999 can be typed. The cut is made in the box itself, so
// that the user sees the number that will be stored.
void counter_form::limitScalingBoxesAtMost65535() {
    for (NumberBox* box : {txtNumOfPulse, txtDesireUnit})
        if (ValueOfDigits(box->text()) > 65535)
            box->setText(QStringLiteral("65535"));
}

// Refuses a zero with a message before the store is reached, because the store would silently turn
// it into 1.
bool counter_form::scalingIsNonZero() {
    if (ValueOfDigits(txtNumOfPulse->text()) == 0) {
        tell(QStringLiteral("Number of Pulses value of counter should not be zero"));
        return false;
    }
    if (ValueOfDigits(txtDesireUnit->text()) == 0) {
        tell(QStringLiteral("Desired Display Units value of counter should not be zero"));
        return false;
    }
    return true;
}

// The boxes are normalised first, so the later checks and the store work on the same texts.
// Failing the pulse limit drops the edits, since the reload reads the counter's stored fields; a
// zero scaling value leaves them in place for correction.
bool counter_form::okAllowed() {
    normalisePresetBoxes();
    if (!check_pulse_limit()) {
        show_counter_params();
        // Reset after the reload, because setting the box texts runs change handlers that call
        // markChanged.
        DataChanged = 0;
        return false;
    }
    limitScalingBoxesAtMost65535();
    // Beside a run a zero is not refused here; storeScalingBox raises it to 1.
    return runtime::runState().SimulationRunning || scalingIsNonZero();
}

bool counter_form::blockSwitchAllowed() {
    if (check_pulse_limit())
        return true;
    // The current block goes back first because show_counter_params reads it. Otherwise a block
    // already switched to would be loaded and would also overwrite shownCounter_, which the list
    // is set from below.
    setCurrentBlock(int16_t(shownCounter_));
    show_counter_params();
    DataChanged = 0;
    Combo1->setCurrentIndex(shownCounter_);
    return false;
}

// Carries out the split that cboDecimalPos_Click puts off during a run, so a newly chosen position
// reaches the preset boxes here.
void counter_form::updateRun() {
    runtime::LoadCounterPresets();
    arrange_counter_preset();
}

void counter_form::save_counter_params() {
    // Comes before takeEdit, so the boxes are brought into shape even when no edit is taken.
    normalisePresetBoxes();
    const int c = takeEdit();
    if (c < 0)
        return;
    auto& fields = counterFields(c);
    // The preset and scaling texts stay empty: StoreCounterFlags reads just the three flag values,
    // and the numbers are written by the separate saves below.
    CounterEntry flagsOnly;
    flagsOnly.locked = lockedChosen();
    flagsOnly.retentive = chkRetentive->isChecked();
    flagsOnly.decimalPosition = std::max(decimalPosition(), 0);
    runtime::RunState& run = runtime::runState();
    // The store must stay on the left of the &&. With the operands swapped, the flags would not be
    // written during a run. Outside a run, a changed retentive choice sets the counter's value
    // back to 0.
    if (StoreCounterFlags(flagsOnly, fields) && !run.SimulationRunning)
        run.CounterValue[std::size_t(c)] = 0;
    save_counter_preset();
    save_counter_NumPulse();
    save_counter_DisplyUnit();
    model::program().Comments.CounterComments[std::size_t(c)] = Text2->text();
}

// Looks up the current block itself instead of taking it from save_counter_params, so it can also
// be called alone; without a held block it stores nothing.
void counter_form::save_counter_preset() {
    const int c = currentBlock();
    if (!holdsBlock(c))
        return;
    if (ValueOfDigits(Text1->text()) > 99999)
        Text1->setText(QStringLiteral("99999"));
    StorePresetDigits({Text1->text(), txtSPFlotVal->text()}, counterFields(c));
}

void counter_form::save_counter_NumPulse() {
    storeScalingBox(*txtNumOfPulse, Pulses);
}

void counter_form::save_counter_DisplyUnit() {
    storeScalingBox(*txtDesireUnit, DisplayUnits);
}

void counter_form::storeScalingBox(NumberBox& box, int firstField) {
    const int c = currentBlock();
    if (!holdsBlock(c))
        return;
    // The normalised text goes back into the box, so box and fields agree afterwards: an empty box
    // shows and stores 00001.
    box.setText(NormaliseScalingBox(box.text()));
    StoreScalingDigits(box.text(), counterFields(c), firstField);
}

void counter_form::cboDecimalPos_Click() {
    markChanged();
    // During a run the boxes keep their old split, and arrangedPosition_ with them, until
    // updateRun; the choice only enables the button.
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

// Unlike a preset box, a scaling box can also disable the button during a run: a zero or an empty
// text turns it off, a non-zero number turns it on.
void counter_form::scalingBox_Change(NumberBox* box) {
    markChanged();
    if (runtime::runState().SimulationRunning)
        Command2->setEnabled(ValueOfDigits(box->text()) != 0);
}

// Restores the whole box's limit for the current split when it gains focus. The event is still
// passed to the base class, so normal focus handling goes on.
bool counter_form::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::FocusIn)
        Text1->setMaxLength(kPresetDigits - arrangedPosition_);
    return BlockDialogFrame::eventFilter(watched, event);
}

void counter_form::applyRunState(bool running) {
    chkRetentive->setEnabled(!running);
    Frame4->setVisible(!running);
    Frame4->setEnabled(!running);
    // The lock counts only during a run; outside one, a locked counter can still be edited.
    const bool editable = !running || !lockedChosen();
    for (QWidget* entry : std::initializer_list<QWidget*>{Text1, txtNumOfPulse, txtDesireUnit, cboDecimalPos})
        entry->setEnabled(editable);
    // Kept out of the loop because the fraction box needs a position above 0 as well, and its
    // background changes with it.
    enableFraction(editable && decimalPosition() > 0);
    showFrameForRun(running);
}

void counter_form::UpdateFieldsInRunTime() {
    const int c = refreshedBlock();
    const runtime::RunState& run = runtime::runState();
    const runtime::CompiledProgram& compiled = runtime::compiledProgram();
    QString value = QString::number(double(run.CounterValue[std::size_t(c)]), 'g', 7);
    value.replace(QLatin1Char('.'), platform::decimalSeparator());
    // The position comes from the stored flags, not from the list, so a choice not yet stored does
    // not move the point in the live value.
    Label3->setText(model::FormatFixedPoint(uint8_t(DecimalPositionOf(counterFields(c)[Flags])), value));
    // Counter outputs are numbered on from kCounterStateFirst: c = 0 asks for state 104, c = 2 for
    // 106.
    showChanged(*Label2[3], OutputStateText(kCounterStateFirst + c));
    showChanged(*Label2[0], InputStateText(compiled.CounterCountSource[std::size_t(c)], kCountStateIds));
    showChanged(*Label2[1], InputStateText(compiled.CounterResetSource[std::size_t(c)], kResetStateIds));
    showChanged(*Label2[2],
                InputStateText(compiled.CounterDirectionSource[std::size_t(c)], kDirectionStateIds));
}

} // namespace blocks
