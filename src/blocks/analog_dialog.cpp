/*
 * Lets the user edit the program's analog comparator blocks, each comparing input F1 with a second
 * input or with a fixed reference, VREF. The constructor builds the controls, LoadAnalogIntoForm
 * fills them from the shared program, and save_analog_params writes them back when DataChanged is
 * set, after okAllowed or its own module checks. During a simulation the same form also shows
 * scaled live values and the output state, and the handlers then switch Command2 on or off as
 * choices change. Combo2 lists VREF before the inputs, so its index is one more than the channel
 * number, while Combo1's index is the channel itself.
 */
#include "blocks/analog_dialog.h"

#include "blocks/analog_store.h"
#include "blocks/dialog_controls.h"
#include "blocks/number_box.h"
#include "model/block_fields.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "model/text_helpers.h"
#include "runtime/analog_scaling.h"
#include "runtime/run_state.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <cmath>

namespace blocks {
namespace {

using namespace model::AnalogField;

// In the same units as the coordinates given to place: the footer starts at 60 and is 7815 wide,
// so it ends at 7875, inside the width.
constexpr int kWidth = 7950, kHeight = 4320;
// Added to the block index to get the number OutputStateText is asked for: block 2 gives 258.
constexpr int kAnalogStateFirst = 256;

// Numbers of texts in the string table, except kHelpContext, which is a help topic.
// kModuleAMissingId is the first of three in a row, 4216 to 4218, one for each expansion module.
enum StringId : int {
    kTitleId = 4070,
    kHelpContext = 110,
    kSavePromptId = 4214,
    kSameInputId = 4215,
    kModuleAMissingId = 4216,
};

// Gives a reference into the shared program, not a copy, so StoreAnalogEntry changes the program
// through it. The index is not checked here.
std::array<uint8_t, model::kAnalogFields>& analogFields(int b) {
    return model::program().AnalogParams[std::size_t(b)];
}

// Throws instead of reading outside the table. A list with nothing chosen has index -1 and ends
// here too, so callers either catch the error or rule out a negative index first.
int scalingDecimalPoint(int channel) {
    if (channel < 0 || channel >= model::kAnalogInputs)
        throw model::RunTimeError(model::ErrorKind::SubscriptOutOfRange);
    return model::program()
        .AnalogScalingParams[std::size_t(channel)][model::AnalogScalingField::DecimalPoint];
}

// Recolours only this label, through a changed copy of its palette, and returns the same label so
// that the call can be nested in others.
QLabel* highlighted(QLabel* label) {
    QPalette colours = label->palette();
    colours.setColor(QPalette::WindowText, colours.color(QPalette::Highlight));
    label->setPalette(colours);
    return label;
}

} // namespace

// The build methods run here because loading, saving and the handlers use the controls without
// testing for null.
analog_form::analog_form(QWidget* parent)
    : BlockDialogFrame(
          FrameValues{QStringLiteral("analog_form"), kTitleId, QStringLiteral("Combo4"),
                      NumberedNames(QStringLiteral("A%1"), model::kAnalogBlocks),
                      &editor::CurrentBlocks::CurrentAnalogBlock, &editor::CurrentBlocks::AnalogFormOpen,
                      kHelpContext, kSavePromptId, QStringLiteral("Command2"), QStringLiteral("Command1"),
                      QStringLiteral("Text20"), QStringLiteral("Option1"), QStringLiteral("Check1"), true},
          parent) {
    nameFrameControls(QStringLiteral("Frame2"), QStringLiteral("Frame4"), QStringLiteral("analog_running"));
    fixDesignSize(kWidth, kHeight);
    placeBlockChoice({{60, 60, 2472, 675}, {3000, 150, 2148, 450}, {6150, 150, 855, 315}});
    buildComparator();
    buildReference();
    buildStatus();
    placeFooter({{60, 2370, 7815, 795}, {60, 2250, 7815, 915}, {5460, 3570, 1050, 465}, 6600});
}

void analog_form::buildComparator() {
    Frame1 = fromTable<QGroupBox>(kSelectionId, this, QStringLiteral("Frame1"));
    place(*Frame1, 60, 780, 3855, 1335);
    const std::array<std::pair<int, double>, 3> heads = {{{kF1Id, 60}, {kOperatorId, 1520}, {kF2Id, 2340}}};
    const std::array<double, 3> widths = {1335, 735, 1335};
    // Kept until the lists exist: the captions are made first, and setBuddy needs both.
    std::array<QLabel*, 3> captions{};
    for (std::size_t i = 0; i < 3; ++i) {
        QLabel* head =
            plainLabel(QString::number(heads[i].first), Frame1, heads[i].second, 210, widths[i], 255);
        captions[i] = head;
        head->setObjectName(std::array<const char*, 3>{"Label7", "Label1", "Label8"}[i]);
        head->setAlignment(Qt::AlignCenter);
        head->setTextFormat(Qt::AutoText);
        captionFromTable(*head, heads[i].first);
    }
    Combo1 = named(new QComboBox(Frame1), QStringLiteral("Combo1"));
    Combo3 = named(new QComboBox(Frame1), QStringLiteral("Combo3"));
    Combo2 = named(new QComboBox(Frame1), QStringLiteral("Combo2"));
    // Must stay first. Index 0 means the reference throughout this form, and channel 2 is at index
    // 3.
    Combo2->addItem(QStringLiteral("VREF"));
    for (int c = 0; c < kAnalogChannels; ++c) {
        Combo1->addItem(AnalogInputName(c));
        Combo2->addItem(AnalogInputName(c));
    }
    Combo3->addItems(ComparisonOperators());
    place(*Combo1, 60, 540, 1335, 315);
    place(*Combo3, 1520, 540, 735, 315);
    place(*Combo2, 2340, 540, 1335, 315);
    chooseWithoutTyping({Combo1, Combo3, Combo2});
    // Each caption names the list below it, and its "&" is that list's access key.
    for (std::size_t i = 0; i < 3; ++i)
        captions[i]->setBuddy(std::array<QComboBox*, 3>{Combo1, Combo3, Combo2}[i]);
    // activated is sent only when the user chooses an entry, not by setCurrentIndex, so loading a
    // block does not run these handlers.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Click(); });
    connect(Combo3, &QComboBox::activated, this, [this] { Combo3_Click(); });
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    highlighted(plainLabel(QStringLiteral("Hysteresis value"), Frame1, 120, 960, 1300, 255))
        ->setObjectName(QStringLiteral("Label6"));
    lblHysteresis = named(highlighted(plainLabel(QString(), Frame1, 1620, 960, 2100, 255)),
                          QStringLiteral("lblHysteresis"));
}

void analog_form::buildReference() {
    Frame3 = fromTable<QGroupBox>(kReferenceId, this, QStringLiteral("Frame3"));
    place(*Frame3, 4020, 780, 3855, 1335);
    plainLabel(QStringLiteral("Reference Count"), Frame3, 120, 390, 1400, 255)->setObjectName("Label2");
    Text1 = named(new NumberBox(Frame3), QStringLiteral("Text1"));
    Text1->setAcceptsMinus(true);
    // Room for a minus sign and five digits, as in "-12345".
    Text1->setMaxLength(6);
    Text1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text1->setText(QStringLiteral("0000"));
    // The box ends where its arrows begin, as a spin control sits beside the box it is attached to.
    place(*Text1, 1560, 360, 840, 315);
    // Unlike the lists' signal, textChanged is also sent when the code calls setText with a
    // different text, so Text1_Change runs during loading, stepping and limiting as well.
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(Text1, &NumberBox::Validate, this, [this] { Text1_Validate(); });
    UpDown1 = named(new QWidget(Frame3), QStringLiteral("UpDown1"));
    place(*UpDown1, 2400, 360, 255, 315);
    // Two arrows of 157.5 fill the height of 315. With auto-repeat, holding one down sends clicked
    // again and again, and each click is one step.
    for (int i = 0; i < 2; ++i) {
        auto* arrow = new QToolButton(UpDown1);
        arrow->setArrowType(i == 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setAutoRepeat(true);
        place(*arrow, 0, i * 157.5, 255, 157.5);
        connect(arrow, &QToolButton::clicked, this, [this, i] { stepReference(i == 0 ? 1 : -1); });
        UpDown1Buttons[std::size_t(i)] = arrow;
    }
    lblDisplayValue = named(highlighted(plainLabel(QString(), Frame3, 2760, 390, 975, 255)),
                            QStringLiteral("lblDisplayValue"));
    plainLabel(QStringLiteral("Decimal Point"), Frame3, 120, 870, 1400, 255)->setObjectName("Label9");
    cboDecimalPos = named(new QComboBox(Frame3), QStringLiteral("cboDecimalPos"));
    cboDecimalPos->addItems({"0", "1", "2", "3", "4"});
    place(*cboDecimalPos, 1560, 840, 1095, 315);
    connect(cboDecimalPos, &QComboBox::activated, this, [this] { cboDecimalPos_Click(); });
}

void analog_form::buildStatus() {
    Label4 = named(plainLabel(QString(), analog_running, 180, 270, 1545, 500), QStringLiteral("Label4"));
    // The first label shows F1's live value, the second that of F2 or the reference.
    for (int i = 0; i < 2; ++i)
        Label3[std::size_t(i)] = named(liveValueLabel(analog_running, i == 0 ? 1890 : 4650, 270, 1755, 375),
                                       QStringLiteral("Label3"), i);
}

bool analog_form::running() const {
    return runtime::runState().SimulationRunning;
}

// The values are given by position, so their order must match the members of AnalogEntry. A list
// with no choice, index -1, counts as its first entry.
AnalogEntry analog_form::chosenEntry() const {
    return {lockedChosen(),
            std::max(cboDecimalPos->currentIndex(), 0),
            Text1->text(),
            std::max(Combo1->currentIndex(), 0),
            std::max(Combo2->currentIndex(), 0),
            std::max(Combo3->currentIndex(), 0)};
}

void analog_form::LoadAnalogIntoForm() {
    const int b = currentBlock();
    if (!holdsBlock(b))
        return;
    const AnalogEntry shown = ShownAnalogEntry(analogFields(b));
    showLocked(shown.locked);
    cboDecimalPos->setCurrentIndex(shown.decimalPoint);
    // Needed when the new reference equals the text already in the box: setText then sends no
    // textChanged, and only this call shows the new decimal point. Otherwise Text1_Change redraws
    // the value below.
    ShowDisplayValue(false);
    Text20->setText(model::program().Comments.AnalogComments[std::size_t(b)]);
    Text1->setText(shown.reference);
    Combo1->setCurrentIndex(shown.f1);
    Combo3->setCurrentIndex(shown.operatorCode);
    Combo2->setCurrentIndex(shown.f2);
    Frame3->setVisible(shown.f2 == 0);
    const auto& grid = model::program().LadderGrid;
    // The ladder refers to a block by kOperandBase plus its index. The search looks at three
    // places in each line, at cells 0, 3 and 6, with the operand in the cell after each, and
    // accepts both the plain and the closed kind of contact.
    const auto operand = int16_t(model::kOperandBase + b);
    bool used = false;
    for (int line = 0; line < model::kLadderLines && !used; ++line)
        for (int j = 0; j < 3; ++j) {
            const std::size_t at = std::size_t(line * model::kCellsPerLine + 3 * j);
            if ((grid[at] == model::kAnalogA || grid[at] == model::kAnalogA + model::kClosedOffset) &&
                grid[at + 1] == operand)
                used = true;
        }
    Check1->setChecked(used);
}

void analog_form::ShowDisplayValue(bool blankWhenNoNumber) {
    lblDisplayValue->setText(
        DisplayValueText(Text1->text(), std::max(cboDecimalPos->currentIndex(), 0), blankWhenNoNumber));
}

void analog_form::Text1_Change() {
    markChanged();
    if (running())
        Command2->setEnabled(true);
    // An empty result means the text can stay. Otherwise setText calls this method again from
    // within; that ends because a text already limited is not changed any further.
    const QString limited = LimitedReferenceText(Text1->text());
    if (!limited.isEmpty())
        Text1->setText(limited);
    ShowDisplayValue(true);
}

// Leaving the box: within the limits, a text worth nothing is "0", an empty box is "0".
void analog_form::Text1_Validate() {
    const QString limited = LimitedReferenceText(Text1->text());
    if (!limited.isEmpty())
        Text1->setText(limited);
    if (NumberOfText(Text1->text()) == 0)
        Text1->setText(QStringLiteral("0"));
    ShowDisplayValue(false);
}

// An arrow steps from the number the box holds, within the reference's range.
void analog_form::stepReference(int step) {
    // The number is written back without leading zeros: a step up from "0009" gives "10". At
    // either end of the range the clamp holds the value.
    const long next =
        std::clamp(NumberOfText(Text1->text()) + step, long(kSmallestReference), long(kLargestReference));
    Text1->setText(QString::number(next));
    ShowDisplayValue(true);
}

// Besides answering, this switches Command2 off when both sides are the same input and on when
// they are not. The handlers call it only during a simulation; otherwise okAllowed refuses such a
// pair.
bool analog_form::sameInputKeepsUpdateOff() {
    if (ComparesInputWithItself(chosenEntry())) {
        Command2->setEnabled(false);
        return true;
    }
    Command2->setEnabled(true);
    return false;
}

void analog_form::Combo1_Click() {
    if (!running()) {
        markChanged();
        // The hysteresis depends on F1 alone, so this list's handler redraws it. During a
        // simulation UpdateFieldsInRunTime does so.
        ShowHysterisisVal();
        return;
    }
    if (!sameInputKeepsUpdateOff())
        markChanged();
}

void analog_form::Combo3_Click() {
    if (running() && sameInputKeepsUpdateOff())
        return;
    markChanged();
}

// The reference can be edited only when F2 is VREF and the block is not locked.
void analog_form::enableReferenceEntry() {
    const bool editable = Combo2->currentIndex() == 0 && !lockedChosen();
    for (QWidget* entry : std::initializer_list<QWidget*>{Text1, UpDown1, cboDecimalPos})
        entry->setEnabled(editable);
}

void analog_form::Combo2_Click() {
    Frame3->setVisible(Combo2->currentIndex() == 0);
    if (!running()) {
        markChanged();
        return;
    }
    if (!sameInputKeepsUpdateOff())
        markChanged();
    // Runs even when the pair was refused above, so the entry controls always match the list's new
    // choice.
    enableReferenceEntry();
}

void analog_form::cboDecimalPos_Click() {
    markChanged();
    if (running()) {
        Command2->setEnabled(true);
        return;
    }
    ShowDisplayValue(true);
}

bool analog_form::CheckExtensionChannel(int which) {
    const QString name = (which == 0 ? Combo1 : Combo2)->currentText();
    const auto& modules = model::program().ExpansionPresent;
    const std::array<const char*, 3> marks = {"Ext.A", "Ext.B", "Ext.C"};
    for (std::size_t m = 0; m < 3; ++m) {
        // The module is recognised by the input's displayed name: "Ext.B" with ExpansionPresent[1]
        // at 0 brings up text 4217 and refuses. "VREF" has none of the marks and passes.
        if (modules[m] == 0 && name.contains(QLatin1String(marks[m]))) {
            tell(text(kModuleAMissingId + int(m)));
            return false;
        }
    }
    return true;
}

bool analog_form::CheckSameScalingValues() {
    try {
        const int c1 = Combo1->currentIndex();
        // Takes off the VREF entry: index 3 is channel 2. okAllowed calls this only when F2 is an
        // input.
        const int c2 = Combo2->currentIndex() - 1;
        const runtime::ScalingLimits a = runtime::ScalingLimitsOf(c1);
        const runtime::ScalingLimits b = runtime::ScalingLimitsOf(c2);
        return scalingDecimalPoint(c1) == scalingDecimalPoint(c2) && a.maximum == b.maximum &&
               a.minimum == b.minimum;
    } catch (const model::RunTimeError& error) {
        // After this box, false counts as a mismatch, so okAllowed still asks its scaling
        // question.
        tell(error.description(), platform::vbOKOnly);
        return false;
    }
}

bool analog_form::CheckVRefScalingValues() {
    try {
        // The list holds "0" to "4" in order, so its index is the number of decimals.
        return scalingDecimalPoint(Combo1->currentIndex()) == cboDecimalPos->currentIndex();
    } catch (const model::RunTimeError& error) {
        tell(error.description(), platform::vbOKOnly);
        return false;
    }
}

bool analog_form::okAllowed() {
    // Comes first because the text is turned into a number further down.
    if (!model::IsValidSignedText(Text1->text())) {
        tell(QStringLiteral("Please Eneter Valid Reference Count"));
        return false;
    }
    const bool vref = Combo2->currentIndex() == 0;
    if (!(vref ? CheckVRefScalingValues() : CheckSameScalingValues())) {
        const QString warning =
            ScalingWarningText(Combo1->currentText(), vref ? QStringLiteral("VREF") : Combo2->currentText());
        // A scaling mismatch is a question, not a refusal: only No stops here.
        if (tell(warning, platform::vbYesNo | platform::vbExclamation | platform::vbMsgBoxHelpButton,
                 kHelpContext) == platform::vbNo)
            return false;
    }
    // Done before the module checks, so the rewritten text stays in the box even when they refuse.
    Text1->setText(CanonicalReferenceText(NumberOfText(Text1->text())));
    if (!CheckExtensionChannel(0) || !CheckExtensionChannel(1))
        return false;
    // During a simulation this pair is allowed through here, since the list handlers already keep
    // Command2 off for it.
    if (!running() && ComparesInputWithItself(chosenEntry())) {
        tell(text(kSameInputId));
        return false;
    }
    return true;
}

void analog_form::updateRun() {
    ShowDisplayValue(false);
    ShowLiveValues();
}

// The module checks come first: a block they refuse keeps the user's edits and the changed mark.
bool analog_form::save_analog_params() {
    // Nothing to save counts as success, and so does having no valid block below.
    if (DataChanged == 0)
        return true;
    const int b = currentBlock();
    if (!holdsBlock(b))
        return true;
    // Both checks run before either result is tested, so the user is told about both inputs at
    // once. okAllowed stops at the first.
    const bool f1OnModule = CheckExtensionChannel(0);
    const bool f2OnModule = CheckExtensionChannel(1);
    if (!f1OnModule || !f2OnModule)
        return false;
    model::ProgramModified() = true;
    const QString limited = LimitedReferenceText(Text1->text());
    if (!limited.isEmpty())
        Text1->setText(limited);
    // Cleared after the limiting above, because that setText can run Text1_Change, which marks the
    // block changed again.
    DataChanged = 0;
    model::program().Comments.AnalogComments[std::size_t(b)] = Text20->text();
    StoreAnalogEntry(chosenEntry(), analogFields(b));
    return true;
}

void analog_form::afterBlockSwitch() {
    // A prompt that was due and left no unsaved edits marks the program modified. The flag is then
    // cleared, so it counts for one switch only.
    if (promptDue_ && DataChanged == 0)
        model::ProgramModified() = true;
    promptDue_ = false;
}

void analog_form::ShowHysterisisVal() {
    const int c = Combo1->currentIndex();
    if (c < 0)
        return;
    const int d = scalingDecimalPoint(c);
    // Five scaling steps, moved by the decimal point: a step of 2 with one decimal gives 2 * 5 /
    // 10 = 1.0.
    const float hysteresis = runtime::ScalingStep(int16_t(c)) * 5.0f / float(std::pow(10.0, d));
    lblHysteresis->setText(HysteresisText(hysteresis));
}

void analog_form::ShowLiveValues() {
    try {
        // Reads the stored fields, not the lists, so a choice not yet saved does not alter the
        // live values.
        const int b = refreshedBlock();
        const auto& fields = analogFields(b);
        const auto inputText = [](int channel) {
            const int16_t raw = runtime::runState().SimAnalogValues[std::size_t(channel)];
            return LiveInputText(runtime::ScaleAnalogValue(int16_t(channel), raw),
                                 scalingDecimalPoint(channel));
        };
        // One byte holds both inputs: F1 in bits 1 to 3, F2 in the upper four. 0x46 gives F1 as
        // channel 3 and F2 as channel 4. An F2 that is neither kVref nor a channel throws below.
        Label3[0]->setText(inputText((fields[Inputs] >> 1) & 7));
        const int c2 = fields[Inputs] >> 4;
        if (c2 == kVref)
            Label3[1]->setText(VrefText(fields));
        else if (c2 < kAnalogChannels)
            Label3[1]->setText(inputText(c2));
        else
            throw model::RunTimeError(model::ErrorKind::SubscriptOutOfRange);
    } catch (const model::RunTimeError& error) {
        // Live values are refreshed repeatedly, so the flag keeps the same error from opening a
        // box each time.
        if (liveValuesErrorShown_)
            return;
        liveValuesErrorShown_ = true;
        tell(error.description(), platform::vbExclamation);
    }
}

void analog_form::ShowOutputState() {
    showChanged(*Label4, OutputStateText(kAnalogStateFirst + refreshedBlock()));
}

void analog_form::UpdateFieldsInRunTime() {
    ShowLiveValues();
    ShowHysterisisVal();
    ShowOutputState();
}

void analog_form::applyRunState(bool isRunning) {
    Frame4->setVisible(!isRunning);
    Frame4->setEnabled(!isRunning);
    if (isRunning) {
        // A locked block keeps its lists disabled during a simulation, and enableReferenceEntry
        // applies the same lock to the reference.
        const bool editable = !lockedChosen();
        for (QComboBox* list : {Combo1, Combo3, Combo2})
            list->setEnabled(editable);
        Frame3->setVisible(Combo2->currentIndex() == 0);
        enableReferenceEntry();
    }
    showFrameForRun(isRunning);
    ShowHysterisisVal();
}

} // namespace blocks
