/*
 * Builds and drives the dialog that edits a timer block's mode, set points, units, comment and
 * lock, and that shows its elapsed time while the simulation runs. LoadTimerIntoForm turns the
 * block's stored bytes into control contents; save_timer_params takes them back, with
 * StoreSetPoints writing the set points. The boxes, colons and unit options of both set points and
 * both status displays share index arrays, and setPointControls and statusControls pick the group
 * that the layout and text helpers work on. Moving the grid's current row chooses a mode and
 * resets the set points, except while LoadingBlock marks the move as part of a load. ModeEdited
 * remembers that a two-set-point mode was visited or left, until afterOkStore acts on it.
 */
#include "blocks/timer_dialog.h"

#include "blocks/dialog_controls.h"
#include "blocks/number_box.h"
#include "blocks/timer_diagrams.h"
#include "blocks/timer_mode_texts.h"
#include "blocks/timer_store.h"
#include "model/app_state.h"
#include "model/block_fields.h"
#include "model/number_text.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "platform/forms.h"
#include "platform/host.h"
#include "runtime/compiler.h"
#include "runtime/run_state.h"
#include "runtime/timer_presets.h"
#include "textmsg/embedded_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextEdit>

#include <cmath>

namespace blocks {
namespace {

using model::TimerField::Flags;
using model::TimerField::Mode;
using model::TimerField::SetPoint1;
using model::TimerField::SetPoint2;
using model::TimerField::Units;

// Sizes and positions in this dialog are in twips, 1440 to the inch, and become pixels only
// through the platform helpers.
constexpr int kWidth = 11400, kHeight = 8100;
// Row 0 is a hidden row without cells and rows 1 to 14 carry the modes, so a mode number is the
// grid row minus one.
constexpr int kGridRows = 15;
constexpr double kLetterColumn = 1200, kNameColumn = 1600; // designed widths, scaled at load
constexpr double kSecondsWidth = 900, kPairWidth = 450;    // the first box of a set point
constexpr double kStatusSecondsWidth = 700, kStatusPairWidth = 375;
constexpr uint8_t kTimerBlockType = uint8_t(model::EmbeddedFieldKind::Timer);

enum StringId : int {
    kSpId = 4117,
    kSpOnId = 4134,
    kSpOffId = 4119,
    kModeId = 4099,
    kTriggerId = 4102,
    kResetId = 4113,
    kOnTimeId = 4100,
    kOffTimeId = 4101,
};

constexpr InputStateIds kTriggerStateIds{4181, 4179, 4180};

// The first three names are held in the program per language; four are the same in every language;
// the rest come from the string table.
QString modeName(int row) {
    static const std::array<std::array<const char*, 3>, 3> firstThree = {{
        {"On-Delay", "Temporizador: ON Atraso", "Licznik czasu: na zwloki"},
        {"Off-Delay", "Temporizador: OFF Atraso", "Licznik czasu: Wyl zwloki"},
        {"Single Pulse", "Temporizador: pulso \u00fanico", "Licznik czasu: Pojedynczy impuls"},
    }};
    static const std::array<const char*, 4> cycles = {"Equal/Unequal ON/OFF 1", "Equal/Unequal OFF/ON 1",
                                                      "Equal/Unequal ON/OFF 2", "Equal/Unequal OFF/ON 2"};
    if (row <= 3) {
        // An offset of 900 picks the second column and 1800 the third; any other offset falls back
        // to the English names.
        const int16_t offset = model::appState().LanguageOffset;
        const int language = offset == 1800 ? 2 : offset == 900 ? 1 : 0;
        return QString::fromUtf8(firstThree[std::size_t(row - 1)][std::size_t(language)]);
    }
    if (row <= 7)
        return QString::fromLatin1(cycles[std::size_t(row - 4)]);
    // Rows 8 to 14 map to string ids 336 to 342.
    return text(336 + row - 8);
}

// Takes a grid row, not a mode number. The row is -1 while the grid has no current cell, as for
// the previous row of the very first selection, so HasTwoSetPoints must be able to take negative
// numbers.
bool isTwoSetPointRow(int row) {
    return HasTwoSetPoints(row - 1);
}

// Text that yields no number counts as 0, which CheckUpdateAllowed then treats as below the
// smallest set point.
double valueOrZero(const QString& box) {
    return model::ParseNumber(box, platform::decimalSeparator()).value_or(0);
}

// Returns a reference into the program itself, so writes through it change the block at once. The
// index is not checked here; callers test it first with holdsBlock or the result of takeEdit.
std::array<uint8_t, model::kTimerFields>& timerFields(int n) {
    return model::program().TimerParams[std::size_t(n)];
}

} // namespace

timer_form::timer_form(QWidget* parent)
    : BlockDialogFrame(
          FrameValues{QStringLiteral("timer_form"), 4066, QStringLiteral("Combo1"),
                      NumberedNames(QStringLiteral("T%1"), model::kTimers),
                      &editor::CurrentBlocks::CurrentTimer, &editor::CurrentBlocks::TimerFormOpen, 70, 4227,
                      QStringLiteral("Command3"), QStringLiteral("Command4"), QStringLiteral("Text2"),
                      QStringLiteral("Option1"), QStringLiteral("Check1(2)")},
          parent) {
    fixDesignSize(kWidth, kHeight);
    // The frame was given the name Check1(2) for this box, so only entries 0 and 1 are created
    // further down.
    Check1[2] = usedCheck;
    placeBlockChoice({{5340, 120, 2100, 660}, {7560, 300, 2300, 300}, {10020, 120, 1260, 315}});
    placeFooter({{5340, 3000, 5940, 720}, {5340, 3840, 5940, 2760}, {8760, 7560, 1200, 390}, 10080});
    buildModeControls();
    // The second set point has its box numbers the other way round: box 5 is the leading one and
    // box 4 the trailing one, where the first set point uses 0 and 1. Swapping them would exchange
    // minutes and seconds.
    buildSetPointFrame(0, 0, 1, 0, 0, 5340, 900);
    buildSetPointFrame(2, 5, 4, 2, 6, 8340, 900);
    Frame2[2]->hide();
    Frame3 = addInputStatus(QStringLiteral("Frame3"), {5340, 2220, 2880, 660});
    const std::array<int, 2> inputIds = {kTriggerId, kResetId};
    for (int i = 0; i < 2; ++i)
        Check1[std::size_t(i)] = inputStatusBox(
            fromTable<QCheckBox>(inputIds[std::size_t(i)], Frame3, QStringLiteral("Check1"), i),
            120 + 1380 * i, 1300);
    buildStatusControls();
    // Connected last, because the entries of Text1 are filled by the two set point frames and by
    // buildStatusControls; before that there is no box to connect.
    for (int i = 0; i < int(Text1.size()); ++i)
        connect(Text1[std::size_t(i)], &QLineEdit::textChanged, this, [this, i] { Text1_Change(i); });
    // Only the editable boxes are normalised when they are left; 2, 3, 6 and 7 are read-only
    // status boxes.
    for (int i : {0, 1, 4, 5})
        connect(Text1[std::size_t(i)], &NumberBox::Validate, this, &timer_form::NormalisePresetBoxes);
}

void timer_form::buildModeControls() {
    Frame4 = fromTable<QGroupBox>(kModeId, this, QStringLiteral("Frame4"));
    place(*Frame4, 120, 120, 5100, 5820);
    gd1 = named(new QTableWidget(kGridRows, 2, Frame4), QStringLiteral("gd1"));
    gd1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gd1->setSelectionMode(QAbstractItemView::SingleSelection);
    gd1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The grid is one stop of the dialog's Tab order: Tab leaves it, and only the arrow keys, a click or a
    // typed letter move its current row, which chooses a mode and resets the set points.
    gd1->setTabKeyNavigation(false);
    gd1->horizontalHeader()->hide();
    gd1->verticalHeader()->hide();
    // Lowers the header's bound on section sizes so that the 225-twip rows set below, 15 pixels at
    // 96 dpi, are allowed.
    gd1->verticalHeader()->setMinimumSectionSize(0);
    gd1->setFont(platform::designFont(QStringLiteral("Arial"), 8));
    gd1->setRowHidden(0, true);
    for (int row = 1; row < kGridRows; ++row)
        gd1->setRowHeight(row, platform::twipsToPixels(225));
    gd1->setColumnWidth(0, platform::twipsToPixels(kLetterColumn));
    gd1->setColumnWidth(1, platform::twipsToPixels(kNameColumn));
    place(*gd1, 120, 300, 4860, 3240);
    gd1->installEventFilter(this);
    connect(gd1, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        // Leaving a two-set-point mode can make embedded fields of this timer stale, so the flag
        // is raised here and again on focus in eventFilter. This test comes before the row check
        // and the LoadingBlock check and does not depend on either.
        if (isTwoSetPointRow(previousRow))
            ModeEdited = true;
        // The row is -1 when the grid loses its current cell, and 0 is the hidden row; neither
        // stands for a mode.
        if (row < 1)
            return;
        gd1_RowColChange();
        // A row reached with the keyboard is a choice of that mode as much as a click on it.
        if (!LoadingBlock)
            gd1_Click();
    });
    // A click on another row first changes the current cell, so gd1_Click runs twice, which only
    // repeats the same display. A click on the row that is already current arrives here alone, and
    // so leaves the set points as they are.
    connect(gd1, &QTableWidget::cellClicked, this, [this](int row) {
        if (row >= 1)
            gd1_Click();
    });
    imgTimingDiag = named(new QLabel(Frame4), QStringLiteral("imgTimingDiag"));
    // 4455 by 2250 twips is 297 by 150 pixels at 96 dpi, the drawn size of the diagram, so the
    // picture is stretched only at other resolutions.
    imgTimingDiag->setScaledContents(true);
    place(*imgTimingDiag, 255, 3660, 4455, 2250);

    Frame6 = named(new QGroupBox(QStringLiteral("Mode Description"), this), QStringLiteral("Frame6"));
    place(*Frame6, 120, 6060, 5100, 1920);
    txtDescription = named(new QTextEdit(Frame6), QStringLiteral("txtDescription"));
    txtDescription->setReadOnly(true);
    txtDescription->setAcceptRichText(false);
    place(*txtDescription, 120, 270, 4860, 1530);
}

// Builds one editable set point: a leading box, a colon, a trailing box and three unit options.
// The options must stand in the order of the unit codes, because Option2_Click and chosenUnit take
// the offset from firstOption as the unit.
void timer_form::buildSetPointFrame(int frame, int first, int second, int colon, int firstOption, double left,
                                    double top) {
    // The title is just the string id as digits until showSetPointFrames replaces it with the text
    // from the string table.
    Frame2[std::size_t(frame)] =
        named(new QGroupBox(QString::number(kSpId), this), QStringLiteral("Frame2"), frame);
    QGroupBox* box = Frame2[std::size_t(frame)];
    place(*box, left, top, 2940, 1200);
    Text1[std::size_t(first)] = named(new NumberBox(box), QStringLiteral("Text1"), first);
    Text1[std::size_t(second)] = named(new NumberBox(box), QStringLiteral("Text1"), second);
    Label5[std::size_t(colon)] = named(new QLabel(QStringLiteral(":"), box), QStringLiteral("Label5"), colon);
    // Five characters hold the largest seconds value, 999.9; a pair unit later cuts the limit to
    // two.
    Text1[std::size_t(first)]->setMaxLength(5);
    Text1[std::size_t(second)]->setMaxLength(2);
    for (int i : {first, second})
        Text1[std::size_t(i)]->setAcceptsSeparator(true);
    place(*Text1[std::size_t(first)], 120, 300, kSecondsWidth, 315);
    place(*Label5[std::size_t(colon)], 600, 300, 90, 315);
    place(*Text1[std::size_t(second)], 720, 300, kPairWidth, 315);
    const std::array<const char*, 3> units = {"SEC", "MM:SS", "HH:MM"};
    for (int u = 0; u < 3; ++u) {
        const int index = firstOption + u;
        Option2[std::size_t(index)] = named(new QRadioButton(QString::fromLatin1(units[std::size_t(u)]), box),
                                            QStringLiteral("Option2"), index);
        place(*Option2[std::size_t(index)], 120 + 900 * u, 750, 900, 300);
        // The clicked signal comes from the user only, not from setChecked. With toggled instead,
        // LoadTimerIntoForm would zero the boxes each time it selects a unit.
        connect(Option2[std::size_t(index)], &QRadioButton::clicked, this,
                [this, index] { Option2_Click(index); });
    }
    Option2[std::size_t(firstOption)]->setChecked(true);
    Label5[std::size_t(colon)]->hide();
    Text1[std::size_t(second)]->hide();
}

// Builds the two read-only displays of elapsed time inside timer_running: frame 1 with boxes 2 and
// 3 and options 3 to 5, and frame 3 with boxes 7 and 6 and options 9 to 11. These indices must
// agree with statusControls.
void timer_form::buildStatusControls() {
    const std::array<int, 2> frames = {1, 3};
    const std::array<int, 2> ids = {kOnTimeId, kOffTimeId};
    for (int k = 0; k < 2; ++k) {
        const int frame = frames[std::size_t(k)];
        Frame2[std::size_t(frame)] =
            fromTable<QGroupBox>(ids[std::size_t(k)], timer_running, QStringLiteral("Frame2"), frame);
        QGroupBox* box = Frame2[std::size_t(frame)];
        place(*box, 120 + 2880 * k, 270, 2760, 1200);
        const SetPointControls c{named(new NumberBox(box), QStringLiteral("Text1"), k == 0 ? 2 : 7),
                                 named(new NumberBox(box), QStringLiteral("Text1"), k == 0 ? 3 : 6),
                                 named(new QLabel(QStringLiteral(":"), box), QStringLiteral("Label5"), frame),
                                 k == 0 ? 3 : 9};
        Text1[k == 0 ? 2 : 7] = c.first;
        Text1[k == 0 ? 3 : 6] = c.second;
        Label5[std::size_t(frame)] = c.colon;
        for (NumberBox* status : {c.first, c.second}) {
            status->setReadOnly(true);
            status->setMaxLength(10);
            QPalette colours = status->palette();
            colours.setColor(QPalette::Text, Qt::blue);
            colours.setColor(QPalette::Base, Qt::white);
            status->setPalette(colours);
        }
        place(*c.first, 120, 300, kStatusSecondsWidth, 315);
        place(*c.colon, 510, 300, 90, 315);
        place(*c.second, 600, 300, kStatusPairWidth, 315);
        const std::array<const char*, 3> units = {"SEC", "MM:SS", "HH:MM"};
        for (int u = 0; u < 3; ++u) {
            const int index = c.firstOption + u;
            Option2[std::size_t(index)] =
                named(new QRadioButton(QString::fromLatin1(units[std::size_t(u)]), box),
                      QStringLiteral("Option2"), index);
            // The options only show the unit in use, so they are disabled. Checking one from code
            // still unchecks the other two, since the three share a parent.
            Option2[std::size_t(index)]->setEnabled(false);
            place(*Option2[std::size_t(index)], 120 + 880 * u, 750, 880, 300);
        }
        layOutUnit(c, kSec, kStatusSecondsWidth, kStatusPairWidth);
    }
    const std::array<const char*, 3> captions = {"Trigger:", "Reset:", "Output:"};
    for (int i = 0; i < 3; ++i) {
        Label6[std::size_t(i)] = named(plainLabel(QString::fromLatin1(captions[std::size_t(i)]),
                                                  timer_running, 120, 1560 + 330 * i, 5000, 300),
                                       QStringLiteral("Label6"), i);
    }
}

// Column widths follow the longest names, in every language.
void timer_form::fillAtLoad() {
    // The widths come to 300 and 4320 twips, 4620 together, which fits in the grid's 4860.
    gd1->setColumnWidth(0, platform::twipsToPixels(kLetterColumn / 4));
    gd1->setColumnWidth(1, platform::twipsToPixels(kNameColumn * 2.7));
    fillModeGrid();
    ModeEdited = false;
}

void timer_form::fillModeGrid() {
    for (int row = 1; row < kGridRows; ++row) {
        // Row 1 becomes A and row 14 becomes N. The table takes ownership of both cells through
        // setItem.
        auto* letter = new QTableWidgetItem(QString(QChar('A' + row - 1)));
        auto* name = new QTableWidgetItem(modeName(row));
        for (QTableWidgetItem* cell : {letter, name})
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        gd1->setItem(row, 0, letter);
        gd1->setItem(row, 1, name);
    }
}

// Gives -1 while no cell is current, so callers that index by mode have to check the range or rely
// on a block having been loaded.
int timer_form::modeRow() const {
    return gd1->currentRow();
}

// Names the controls of set point 1 or 2; any number other than 1 gives the second. The struct
// holds plain pointers to widgets owned by their frames, so copying it is cheap.
timer_form::SetPointControls timer_form::setPointControls(int setPoint) const {
    return setPoint == 1 ? SetPointControls{Text1[0], Text1[1], Label5[0], 0}
                         : SetPointControls{Text1[5], Text1[4], Label5[2], 6};
}

timer_form::SetPointControls timer_form::statusControls(int interval) const {
    return interval == 1 ? SetPointControls{Text1[2], Text1[3], Label5[1], 3}
                         : SetPointControls{Text1[7], Text1[6], Label5[3], 9};
}

// Falls back to seconds if no option of the set point is checked.
uint8_t timer_form::chosenUnit(int setPoint) const {
    const int first = setPointControls(setPoint).firstOption;
    for (int u = 0; u < 3; ++u)
        if (Option2[std::size_t(first + u)]->isChecked())
            return uint8_t(u);
    return kSec;
}

// A seconds value uses one wide box that reaches over the places of the colon and the trailing
// box: an editable box ends at 120 + 900 = 1020 while the trailing box begins at 720. Those two
// must therefore be hidden whenever the wide layout is used. With a pair the box ends at 570, just
// before the colon at 600.
void timer_form::layOutUnit(const SetPointControls& c, uint8_t unit, double secondsWidth, double pairWidth) {
    const bool pair = unit == kMmSs || unit == kHhMm;
    c.colon->setVisible(pair);
    c.second->setVisible(pair);
    const platform::TwipsRect at = platform::geometryTwips(*c.first);
    place(*c.first, at.left, at.top, pair ? pairWidth : secondsWidth, at.height);
}

// In seconds the trailing box keeps its old text, which does not show because layOutUnit hides it.
void timer_form::showZero(const SetPointControls& c, uint8_t unit) {
    if (unit == kMmSs || unit == kHhMm) {
        c.first->setText(QStringLiteral("00"));
        c.second->setText(QStringLiteral("00"));
    } else {
        c.first->setText(SecondsText(0, platform::decimalSeparator()));
    }
}

// Minutes and seconds (or hours and minutes) are parts of the same whole number of seconds.
void timer_form::showSeconds(const SetPointControls& c, uint8_t unit, float seconds) {
    const auto twoDigits = [](long value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    // The fraction is dropped for the pair units, while seconds keep it. For 3725.8 the whole part
    // is 3725, shown as 62:05 in MM:SS and as 01:02 in HH:MM. The padding sets a minimum of two
    // digits and does not cut longer numbers, so 6000 seconds in MM:SS reads 100:00.
    const long whole = long(std::trunc(seconds));
    if (unit == kMmSs) {
        c.first->setText(twoDigits(whole / 60));
        c.second->setText(twoDigits(whole % 60));
    } else if (unit == kHhMm) {
        c.first->setText(twoDigits(whole / 3600));
        c.second->setText(twoDigits(whole % 3600 / 60));
    } else {
        c.first->setText(SecondsText(seconds, platform::decimalSeparator()));
    }
}

void timer_form::Option2_Click(int index) {
    // Options 3 to 5 and 9 to 11 belong to the status displays and change nothing here.
    const int setPoint = index <= 2 ? 1 : index >= 6 && index <= 8 ? 2 : 0;
    if (setPoint == 0)
        return;
    const SetPointControls c = setPointControls(setPoint);
    const uint8_t unit = uint8_t(index - c.firstOption);
    layOutUnit(c, unit, kSecondsWidth, kPairWidth);
    // The limit has to be set before the text: a limit of 2 left over from a pair unit would cut a
    // longer seconds text. Choosing a unit discards the old value rather than converting it.
    c.first->setMaxLength(unit == kSec ? 5 : 2);
    showZero(c, unit);
    markChanged();
}

// A mode with one set point hides the second frame but leaves its boxes filled, and
// save_preset_time still reads them.
void timer_form::showSetPointFrames(int row) {
    const bool two = isTwoSetPointRow(row);
    Frame2[2]->setVisible(two);
    Frame2[0]->setTitle(text(two ? kSpOnId : kSpId));
    if (two)
        Frame2[2]->setTitle(text(kSpOffId));
}

void timer_form::gd1_Click() {
    markChanged();
    const int row = modeRow();
    showSetPointFrames(row);
    txtDescription->verticalScrollBar()->setValue(0);
    show_function_dia();
}

void timer_form::gd1_RowColChange() {
    // LoadTimerIntoForm fills the boxes before it moves the row, so a reset during a load would
    // overwrite the values just shown.
    if (!LoadingBlock)
        resetSetPointsToSmallest();
}

// Gives 0.1 in seconds and 00:01 in a pair unit, the smallest values that CheckUpdateAllowed
// accepts. Both set points are reset, even if the mode uses only the first.
void timer_form::resetSetPointsToSmallest() {
    for (int setPoint : {1, 2}) {
        const SetPointControls c = setPointControls(setPoint);
        const uint8_t unit = chosenUnit(setPoint);
        c.first->setText(unit == kSec ? SecondsText(0.1, platform::decimalSeparator())
                                      : QStringLiteral("00"));
        c.second->setText(QStringLiteral("01"));
    }
}

// Merely entering the grid while a two-set-point mode is current counts as a mode edit, even if
// the row never moves. The event itself is passed on unhandled.
bool timer_form::eventFilter(QObject* watched, QEvent* event) {
    if (watched == gd1 && event->type() == QEvent::FocusIn && isTwoSetPointRow(modeRow()))
        ModeEdited = true;
    return BlockDialogFrame::eventFilter(watched, event);
}

void timer_form::show_function_dia() {
    const int row = modeRow();
    if (row < 1 || row > kTimerModes)
        return;
    imgTimingDiag->setPixmap(QPixmap::fromImage(DrawTimingDiagram(row - 1)));
    // The text is copied first, so removing the carriage returns leaves the shared description
    // unchanged.
    QString description = TimerModeDescriptions()[std::size_t(row - 1)].text;
    txtDescription->setPlainText(description.remove(QLatin1Char('\r')));
}

// Runs on every change of text, also those made by code, so each setText in here enters the method
// again. That ends because the corrected text passes the tests it failed before: 1000 becomes
// 999.9, and 72 in a trailing box becomes 59.
void timer_form::Text1_Change(int index) {
    markChanged();
    // The status boxes are rewritten as the simulation runs and hold no input to check.
    const bool status = index == 2 || index == 3 || index == 6 || index == 7;
    if (status)
        return;
    CheckUpdateAllowed();
    NumberBox* box = Text1[std::size_t(index)];
    const QChar separator = platform::decimalSeparator();
    if (box->text().isEmpty())
        return;
    // A lone separator is not yet a number and is cleared; the nested call then stops at the empty
    // text.
    if (box->text() == QString(separator)) {
        box->setText(QString());
        return;
    }
    const std::optional<double> value = model::ParseNumber(box->text(), separator);
    if (!value)
        return;
    // The leading box is held to 999.9 whatever the unit. The limit of 59 applies to trailing
    // boxes only, so 75 minutes in a leading box passes here.
    if ((index == 0 || index == 5) && *value > 999.9) {
        tell(QStringLiteral("Maximum Value is 999.9"), platform::vbOKOnly);
        box->setText(SecondsText(999.9, separator));
    } else if ((index == 1 || index == 4) && *value > 59) {
        box->setText(QStringLiteral("59"));
    }
}

// Update stays off while a set point that the mode times is below its smallest value.
void timer_form::CheckUpdateAllowed() {
    if (!runtime::runState().SimulationRunning)
        return;
    const QString separator(platform::decimalSeparator());
    const auto belowSmallest = [&](int setPoint) {
        const SetPointControls c = setPointControls(setPoint);
        if (c.first->text() == separator)
            c.first->setText(QString());
        // An empty leading box does not count as too small, so clearing it to type a new value
        // does not turn Update off.
        if (c.first->text().isEmpty())
            return false;
        if (chosenUnit(setPoint) == kSec)
            return valueOrZero(c.first->text()) < 0.1;
        // A pair is too small only if both parts are: 00:00 fails, while 00:01 and 01:00 pass.
        return valueOrZero(c.first->text()) < 0.1 && valueOrZero(c.second->text()) < 0.1;
    };
    if (belowSmallest(1) || (isTwoSetPointRow(modeRow()) && belowSmallest(2))) {
        Command3->setEnabled(false);
        return;
    }
    Command3->setEnabled(true);
}

void timer_form::NormalisePresetBoxes() {
    const QChar separator = platform::decimalSeparator();
    for (int setPoint : {1, 2}) {
        // The second set point is left alone when the mode has no use for it, since its frame is
        // hidden then.
        if (setPoint == 2 && !isTwoSetPointRow(modeRow()))
            return;
        const SetPointControls c = setPointControls(setPoint);
        const std::optional<SetPointBoxes> normal =
            NormaliseSetPoint(chosenUnit(setPoint), {c.first->text(), c.second->text()}, separator);
        // Stops at the first set point that cannot be normalised, so the second one then stays as
        // typed too.
        if (!normal)
            return;
        c.first->setText(normal->first);
        if (chosenUnit(setPoint) != kSec)
            c.second->setText(normal->second);
    }
}

void timer_form::save_timer_params() {
    // Must come before the boxes are read in save_preset_time, so that the normalised texts are
    // the ones stored.
    NormalisePresetBoxes();
    const int n = takeEdit();
    if (n < 0)
        return;
    auto& fields = timerFields(n);
    // Only the lock bit is changed; the other bits of the flags byte keep their values.
    if (lockedChosen())
        fields[Flags] |= model::kBlockLockedBit;
    else
        fields[Flags] &= uint8_t(~model::kBlockLockedBit);
    save_preset_time();
    model::program().Comments.TimerComments[std::size_t(n)] = Text2->text();
    // Until this line the fields hold the old mode, while StoreSetPoints has already been given
    // the new one in its entry. A current row of at least 1 is required, which LoadTimerIntoForm
    // provides.
    fields[Mode] = uint8_t(modeRow() - 1);
}

void timer_form::save_preset_time() {
    const int n = currentBlock();
    if (!holdsBlock(n))
        return;
    TimerEntry entry;
    entry.mode = modeRow() - 1;
    entry.unit1 = chosenUnit(1);
    entry.unit2 = chosenUnit(2);
    entry.setPoint1 = {Text1[0]->text(), Text1[1]->text()};
    entry.setPoint2 = {Text1[5]->text(), Text1[4]->text()};
    const StoreOutcome outcome = StoreSetPoints(entry, timerFields(n));
    runtime::RunState& run = runtime::runState();
    // The marks are only raised here. A store that changes nothing leaves an earlier mark
    // standing.
    if (outcome.unitChanged)
        run.TimerUnitChanged[std::size_t(n)] = -1;
    if (outcome.presetChanged)
        run.TimerPresetChanged[std::size_t(n)] = -1;
}

// Moves the grid without the effects of a user's choice. The signal is handled inside
// setCurrentCell, so the flag needs to cover just that call, and restoring the former value keeps
// an enclosing load marked as one.
void timer_form::selectModeRow(int row) {
    const bool loading = LoadingBlock;
    LoadingBlock = true;
    gd1->setCurrentCell(row, 1);
    LoadingBlock = loading;
}

void timer_form::LoadTimerIntoForm() {
    const int n = currentBlock();
    if (!holdsBlock(n))
        return;
    const auto& fields = timerFields(n);
    const QChar separator = platform::decimalSeparator();
    showLocked((fields[Flags] & model::kBlockLockedBit) != 0);
    // A unit or mode that no choice shows (from a damaged file) is shown as the first one.
    const auto shownUnit = [](int nibble) { return uint8_t(nibble <= kHhMm ? nibble : kSec); };
    const int mode = fields[Mode] < kTimerModes ? fields[Mode] : 0;
    // The units byte holds set point 1 in the low nibble and set point 2 in the high one: 0x21
    // means MM:SS for the first and HH:MM for the second.
    const std::array<uint8_t, 2> units = {shownUnit(fields[Units] & 0x0F), shownUnit(fields[Units] >> 4)};
    for (int setPoint : {1, 2}) {
        const SetPointControls c = setPointControls(setPoint);
        const uint8_t unit = units[std::size_t(setPoint - 1)];
        Option2[std::size_t(c.firstOption + unit)]->setChecked(true);
        layOutUnit(c, unit, kSecondsWidth, kPairWidth);
        // Set before the text, for the same reason as in Option2_Click.
        c.first->setMaxLength(unit == kSec ? 5 : 2);
        const int first = setPoint == 1 ? SetPoint1 : SetPoint2;
        // Each set point occupies four consecutive bytes, which SetPointTexts reads according to
        // the unit.
        const SetPointBoxes shown = SetPointTexts(
            unit, {fields[first], fields[first + 1], fields[first + 2], fields[first + 3]}, separator);
        c.first->setText(shown.first);
        if (unit != kSec)
            c.second->setText(shown.second);
    }
    showSetPointFrames(mode + 1);
    if (runtime::runState().SimulationRunning) {
        const SetPointControls on = statusControls(1);
        layOutUnit(on, units[0], kStatusSecondsWidth, kStatusPairWidth);
        Option2[std::size_t(on.firstOption + units[0])]->setChecked(true);
        showZero(on, units[0]);
        // The OFF interval exists only in a two-set-point mode, so its display is greyed for the
        // others.
        Frame2[3]->setEnabled(HasTwoSetPoints(mode));
    }
    Text2->setText(model::program().Comments.TimerComments[std::size_t(n)]);
    // While loading, the row handler skips gd1_Click, which is why the frames and the diagram are
    // brought up to date by separate calls around this one.
    selectModeRow(mode + 1);
    show_function_dia();
    fillInputStatus(n);
}

void timer_form::fillInputStatus(int n) {
    showLadderUse(model::kTimerT, int16_t(model::kTimerT + model::kClosedOffset), n,
                  {{Check1[0], model::kCoilTrigger}, {Check1[1], model::kCoilResetNonRetentive}});
}

void timer_form::applyRunState(bool running) {
    for (int i : {0, 1, 4, 5})
        Text1[std::size_t(i)]->setEnabled(!running);
    for (int i : {0, 1, 2, 6, 7, 8})
        Option2[std::size_t(i)]->setEnabled(!running);
    Frame4->setEnabled(!running);
    Text2->setEnabled(!running);
    showFrameForRun(running);
    // Set points stay editable during a run unless the block is locked. The units, the mode and
    // the comment remain disabled.
    if (running)
        for (int i : {0, 1, 4, 5})
            Text1[std::size_t(i)]->setEnabled(!lockedChosen());
    const int n = currentBlock();
    if (holdsBlock(n))
        showLocked((timerFields(n)[Flags] & model::kBlockLockedBit) != 0);
    ModeEdited = false;
}

void timer_form::afterOkStore() {
    if (!ModeEdited)
        return;
    ModeEdited = false;
    // The block is passed by its number counted from 1, while the combo box counts from 0.
    textmsg::ClearEmbeddedFields(kTimerBlockType, uint8_t(Combo1->currentIndex() + 1), 0);
}

void timer_form::updateRun() {
    runtime::LoadTimerPresets();
}

void timer_form::UpdateFieldsInRunTime(uint8_t unitsByte) {
    const int n = refreshedBlock();
    const uint8_t u1 = unitsByte & 0x0F;
    const uint8_t u2 = unitsByte >> 4;
    // Unlike a load, which shows an unknown unit as seconds, this stops with an error. A nibble
    // can reach 15, and 9 + 15 would index far outside the twelve options.
    if (u1 > kHhMm || u2 > kHhMm)
        throw model::RunTimeError(model::ErrorKind::SubscriptOutOfRange);
    const runtime::RunState& run = runtime::runState();
    const SetPointControls on = statusControls(1);
    const SetPointControls off = statusControls(2);
    const uint8_t phase = run.TimerPhase[std::size_t(n)];
    // Phases 0 and 1 show the ON interval and zero the OFF display; phase 2 does the reverse. Any
    // other phase leaves both displays as they were.
    if (phase == 0 || phase == 1) {
        Option2[std::size_t(off.firstOption + u2)]->setChecked(true);
        layOutUnit(off, u2, kStatusSecondsWidth, kStatusPairWidth);
        showZero(off, u2);
        layOutUnit(on, u1, kStatusSecondsWidth, kStatusPairWidth);
        Option2[std::size_t(on.firstOption + u1)]->setChecked(true);
        // The elapsed time may run past the preset, so it is capped: 10.3 against a preset of 10
        // shows 10.
        showSeconds(on, u1, std::min(run.TimerElapsed[std::size_t(n)], run.TimerPreset1[std::size_t(n)]));
    } else if (phase == 2) {
        Option2[std::size_t(on.firstOption + u1)]->setChecked(true);
        layOutUnit(on, u1, kStatusSecondsWidth, kStatusPairWidth);
        showZero(on, u1);
        layOutUnit(off, u2, kStatusSecondsWidth, kStatusPairWidth);
        Option2[std::size_t(off.firstOption + u2)]->setChecked(true);
        showSeconds(off, u2, std::min(run.TimerElapsed[std::size_t(n)], run.TimerPreset2[std::size_t(n)]));
    }
    ShowInputStates();
}

// Indexes the run tables with the current block without testing it, so a block must be chosen when
// this is called.
void timer_form::ShowInputStates() {
    const int n = currentBlock();
    const runtime::CompiledProgram& compiled = runtime::compiledProgram();
    showChanged(*Label6[2], OutputStateText(runtime::kTimerStateFirst + n));
    showChanged(*Label6[0], InputStateText(compiled.TimerTriggerSource[std::size_t(n)], kTriggerStateIds));
    showChanged(*Label6[1], InputStateText(compiled.TimerResetSource[std::size_t(n)], kResetStateIds));
}

} // namespace blocks

namespace blocks {

void timer_form::loadBlockIntoControls() {
    LoadTimerIntoForm();
}

} // namespace blocks
