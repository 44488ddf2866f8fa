/*
 * Builds and runs the dialog that edits the ranges of the eight analog inputs held in the
 * program's AnalogScalingParams records. The constructor lays out four module frames of two
 * channel rows each; the first showing resets the records of absent modules and then fills the
 * boxes. Typing, stepping, leaving a box or choosing decimals touches just the boxes and their
 * previews. OK runs the range check and then the sign check, and storing relies on both having
 * passed, because it reads the boxes without testing them again. One channel number, 0 to 7,
 * indexes the records and the arrays of controls alike.
 */
#include "blocks/analog_scaling_dialog.h"

#include "blocks/dialog_controls.h"
#include "blocks/number_box.h"
#include "model/app_identity.h"
#include "model/block_fields.h"
#include "model/form_translation.h"
#include "model/number_text.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "model/text_helpers.h"
#include "platform/form_scaling.h"
#include "platform/host.h"
#include "platform/pictures.h"
#include "runtime/analog_scaling.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>

#include <cmath>

namespace blocks {
namespace {

constexpr int kWidth = 7200, kHeight = 3900;
constexpr int kMaxValueId = 135, kMinValueId = 136, kDecimalPointId = 137;
constexpr int kTitleId = 4322, kOkId = 4084, kCancelId = 4085;
constexpr int kLowest = -32768, kHighest = 32767;
// The character code of "-", which marks a negative value in a record's sign byte; the digits
// after it are plain numbers from 0 to 9, not characters.
constexpr uint8_t kMinusSign = 45;

const std::array<const char*, 4> kTabs = {"Base", "Ext. Mod.A", "Ext. Mod.B", "Ext. Mod.C"};
const std::array<const char*, 4> kFrameNames = {"frmBase", "frmExtA", "frmExtB", "frmExtC"};
const std::array<const char*, 8> kChannelNames = {"V1 Base",   "V2 Base",   "V3  Ext.A", "V4  Ext.A",
                                                  "V5  Ext.B", "V6  Ext.B", "V7 Ext.C",  "V8 Ext.C"};

std::optional<double> numberOf(const QString& text) {
    return model::ParseNumber(text, QLatin1Char('.'));
}

void setTextColour(QWidget& box, const QColor& colour) {
    QPalette colours = box.palette();
    colours.setColor(QPalette::Text, colour);
    box.setPalette(colours);
}

QString plainNumber(double value) {
    return QString::number(std::llround(value));
}

std::array<uint8_t, 13> defaultRecord() {
    std::array<uint8_t, 13> record{};
    record[model::AnalogScalingField::Maximum + 1] = 1;
    return record;
}

} // namespace

// The sign comes from the text and the digits from the absolute value, so the point is counted
// over digits alone: "-5" with 1 decimal becomes 00005, then 0000.5, then -0000.5. A decimals list
// without a selection passes -1, which counts as no decimals.
QString ScalingPreview(const QString& text, int decimals, bool typingMaximum) {
    const std::optional<double> value = numberOf(text);
    if (!value)
        return QString();
    if (decimals <= 0)
        return typingMaximum ? plainNumber(*value) : text;
    const bool negative = text.contains(QLatin1Char('-'));
    const QString digits = QStringLiteral("%1").arg(std::llround(std::fabs(*value)), 5, 10, QLatin1Char('0'));
    // The padding guarantees at least five digits, so limiting the decimals to 5 keeps the insert
    // position from falling below 0.
    const QString placed =
        model::InsertText(digits, QStringLiteral("."), uint8_t(digits.size() - std::min(decimals, 5)));
    return negative ? QStringLiteral("-") + placed : placed;
}

// Text that can't be read stays as typed, for the user to correct, and is caught by
// signCheckPasses at OK. A number within the range also keeps its typed form, such as 007, until
// OK rewrites it.
QString ScalingBoxOnLeave(const QString& text) {
    const std::optional<double> value = ScalingBoxValue(text);
    if (!value)
        return text;
    if (*value == 0)
        return QStringLiteral("0");
    if (*value > kHighest)
        return QString::number(kHighest);
    if (*value < kLowest)
        return QString::number(kLowest);
    return text;
}

std::optional<double> ScalingBoxValue(const QString& text) {
    if (text.isEmpty() || text == QStringLiteral("-"))
        return 0.0;
    return numberOf(text);
}

// The digits are filled from the last field backwards by repeated division by ten: -1234 gives the
// sign byte 45, then 0, 1, 2, 3, 4. From 0 up, the sign byte takes the hundred thousands instead,
// which is 0 throughout the allowed range.
void StoreScalingValue(int value, std::array<uint8_t, 13>& record, int sign) {
    record[std::size_t(sign)] = value < 0 ? kMinusSign : uint8_t(std::abs(value) / 100000);
    int magnitude = std::abs(value);
    for (int i = 5; i >= 1; --i, magnitude /= 10)
        record[std::size_t(sign + i)] = uint8_t(magnitude % 10);
}

// Just a reference to the box is kept, so the box must live as long as the arrows; in this dialog
// both are children of the same frame.
UpDownButtons::UpDownButtons(NumberBox& buddy, QWidget* parent) : QWidget(parent), buddy_(buddy) {
    // The arrows are placed and scaled as one control beside their box.
    platform::setControlTypeName(*this, QStringLiteral("UpDown"));
    up_ = new QToolButton(this);
    up_->setArrowType(Qt::UpArrow);
    down_ = new QToolButton(this);
    down_->setArrowType(Qt::DownArrow);
    // Holding an arrow down repeats its clicked signal, so the value keeps running until release.
    up_->setAutoRepeat(true);
    down_->setAutoRepeat(true);
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
}

// No layout manages the arrows, so each resize places them. The lower one takes an odd pixel: a
// height of 21 gives 10 and 11.
void UpDownButtons::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

// Unreadable text counts as 0, so stepping up from it gives 1. The limit is applied after the
// step, so a typed 40000 comes back to 32767 with either arrow.
void UpDownButtons::step(int by) {
    const std::optional<double> value = ScalingBoxValue(buddy_.text());
    const long long next = std::clamp<long long>(std::llround(value.value_or(0)) + by, kLowest, kHighest);
    buddy_.setText(QString::number(next));
    // setText does not raise textEdited, so this signal is what makes the dialog refresh its
    // previews.
    emit Change();
}

frmAnalogScaling::frmAnalogScaling(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmAnalogScaling"));
    platform::setTag(*this, QString::number(kTitleId));
    setWindowTitle(QString::number(kTitleId));
    setFont(platform::designFont(QStringLiteral("MS Sans Serif"), 8.25));
    place(*this, 0, 0, kWidth, kHeight);
    setFixedSize(size());
    tabModule = named(new QTabBar(this), QStringLiteral("tabModule"));
    for (const char* tab : kTabs)
        tabModule->addTab(QString::fromLatin1(tab));
    place(*tabModule, 120, 120, 6960, 360);
    // The click sets the index itself, and currentChanged below covers changes by keyboard or
    // code. One click can thus reach tabModule_Click twice, with the same result, because
    // visibility is derived from the current index alone.
    connect(tabModule, &QTabBar::tabBarClicked, this, [this](int index) {
        tabModule->setCurrentIndex(index);
        tabModule_Click();
    });
    connect(tabModule, &QTabBar::currentChanged, this, [this] { tabModule_Click(); });
    for (int m = 0; m < 4; ++m) {
        QGroupBox* frame = named(new QGroupBox(this), QString::fromLatin1(kFrameNames[std::size_t(m)]));
        moduleFrames[std::size_t(m)] = frame;
        place(*frame, 120, 480, 6960, 2700);
        const std::array<std::pair<int, double>, 3> headings = {std::pair{kMaxValueId, 1560.0},
                                                                std::pair{kMinValueId, 3240.0},
                                                                std::pair{kDecimalPointId, 4920.0}};
        // Named, so that the window's scaling moves the headings with the boxes they stand over.
        int column = 0;
        for (const auto& [id, left] : headings) {
            QLabel* heading = named(plainLabel(QString::number(id), frame, left, 240, 1600, 270),
                                    QStringLiteral("lblHeading"), 3 * m + column++);
            captionFromTable(*heading, id);
        }
        // Module m holds channels 2m and 2m + 1: Ext. Mod.B is m = 2 and gets channels 4 and 5,
        // labelled V5 and V6.
        buildChannelRow(2 * m, frame, 0);
        buildChannelRow(2 * m + 1, frame, 1);
        frame->setVisible(m == 0);
    }
    btnOk = named(new QPushButton(QString::number(kOkId), this), QStringLiteral("btnOk"));
    captionFromTable(*btnOk, kOkId);
    // Enter can trigger OK while the focus is still in a box, so its text may arrive there without
    // having gone through ScalingBoxOnLeave.
    btnOk->setDefault(true);
    place(*btnOk, 4500, 3330, 1200, 390);
    connect(btnOk, &QPushButton::clicked, this, &frmAnalogScaling::btnOk_Click);
    Command2 = named(new QPushButton(QString::number(kCancelId), this), QStringLiteral("Command2"));
    captionFromTable(*Command2, kCancelId);
    place(*Command2, 5880, 3330, 1200, 390);
    connect(Command2, &QPushButton::clicked, this, &QDialog::reject);
}

void frmAnalogScaling::buildChannelRow(int channel, QGroupBox* frame, int row) {
    const std::size_t i = std::size_t(channel);
    const double top = 600 + 1000 * row;
    named(plainLabel(QString::fromLatin1(kChannelNames[i]), frame, 120, top, 1300, 300),
          QStringLiteral("lblChannel"), channel);
    // Builds one box with its arrows and preview and files all three under the channel's index.
    // The arrays are passed in so that the maximum and the minimum share this code.
    const auto box = [&](const QString& name, double left, std::array<NumberBox*, 8>& boxes,
                         std::array<UpDownButtons*, 8>& arrows, std::array<QLabel*, 8>& previews,
                         const QString& previewName, bool maximum) {
        NumberBox* entry = named(new NumberBox(frame), name, channel);
        entry->setAcceptsMinus(true);
        entry->setMaxLength(6);
        place(*entry, left, top, 1200, 315);
        boxes[i] = entry;
        UpDownButtons* upDown =
            named(new UpDownButtons(*entry, frame),
                  maximum ? QStringLiteral("UpDown1") : QStringLiteral("UpDown2"), channel);
        place(*upDown, left + 1200, top, 240, 315);
        arrows[i] = upDown;
        QLabel* preview =
            named(plainLabel(QString(), frame, left, top + 360, 1200, 270), previewName, channel);
        preview->setStyleSheet(QStringLiteral("color: palette(highlight);"));
        previews[i] = preview;
        // Typing raises textEdited and setText does not, so loading a box doesn't pass here. While
        // the maximum is typed without decimals, its preview shows the number as read; the other
        // paths pass false and show the text itself.
        connect(entry, &QLineEdit::textEdited, this,
                [this, channel, maximum] { showPreviews(channel, maximum); });
        connect(upDown, &UpDownButtons::Change, this, [this, channel] { showPreviews(channel, false); });
        // The text is limited before the previews are drawn, so 40000 is previewed as 32767. Black
        // clears the red mark that a refused OK may have left.
        connect(entry, &NumberBox::Validate, this, [this, entry, channel] {
            entry->setText(ScalingBoxOnLeave(entry->text()));
            showPreviews(channel, false);
            setTextColour(*entry, Qt::black);
        });
    };
    box(QStringLiteral("txtMax"), 1560, txtMax, UpDown1, lblMax, QStringLiteral("lblMax"), true);
    box(QStringLiteral("txtMin"), 3240, txtMin, UpDown2, lblMin, QStringLiteral("lblMin"), false);
    QComboBox* list = named(new QComboBox(frame), QStringLiteral("cboDecimalPoint"), channel);
    for (int d = 0; d <= 4; ++d)
        list->addItem(QString::number(d));
    place(*list, 4920, top, 900, 315);
    cboDecimalPoint[i] = list;
    connect(list, &QComboBox::activated, this, [this, channel] { showPreviews(channel, false); });
}

// Both previews are redrawn, since the channel's one decimals list applies to the maximum and the
// minimum alike.
void frmAnalogScaling::showPreviews(int channel, bool typingMaximum) {
    const std::size_t i = std::size_t(channel);
    const int d = cboDecimalPoint[i]->currentIndex();
    lblMax[i]->setText(ScalingPreview(txtMax[i]->text(), d, typingMaximum));
    lblMin[i]->setText(ScalingPreview(txtMin[i]->text(), d, false));
}

// Neither the constructor nor showEvent calls this, so the opener has to, before showing the
// dialog. Centring comes last because it depends on the scaled size.
void frmAnalogScaling::Form_Load() {
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    model::TranslateForm(*this);
    platform::ScaleFormForResolution(*this);
    platform::ScaleFormForDpi(*this);
    platform::CentreOnScreen(*this);
}

void frmAnalogScaling::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Activate();
}

// The records of an absent module's inputs go back to the default range, so that a later module fitted
// starts from it.
void frmAnalogScaling::Form_Activate() {
    // A window also gets a show event when it is restored after being minimised or hidden; without
    // the flag, that would overwrite the user's entries with the stored values.
    if (activated_)
        return;
    activated_ = true;
    for (QComboBox* list : cboDecimalPoint)
        list->setCurrentIndex(0);
    // These values remain in the base module's boxes if an error keeps loadChannelPair from
    // reaching them.
    for (int c = 0; c < 2; ++c) {
        txtMax[std::size_t(c)]->setText(QStringLiteral("1000"));
        txtMin[std::size_t(c)]->setText(QStringLiteral("0"));
    }
    auto& records = model::program().AnalogScalingParams;
    // Expansion module m has channels 2 + 2m and 3 + 2m, so m = 2 has 6 and 7, and its tab is m +
    // 1 because tab 0 is the base. The reset goes straight into the program's records before they
    // are loaded, so the boxes show the defaults, and Cancel does not undo it.
    for (int m = 0; m < 3; ++m) {
        const bool present = model::program().ExpansionPresent[std::size_t(m)] != 0;
        tabModule->setTabEnabled(m + 1, present);
        if (!present)
            records[std::size_t(2 + 2 * m)] = records[std::size_t(3 + 2 * m)] = defaultRecord();
    }
    tabModule->setCurrentIndex(0);
    // Setting index 0 raises currentChanged only if another tab was current, so the frames are
    // updated explicitly.
    tabModule_Click();
    for (int first : {6, 4, 2, 0})
        loadChannelPair(first);
}

// Each pair catches its own error, so a failing pair doesn't stop the others from loading. Within
// the pair, loading ends at the failing channel, and boxes not yet reached keep what they held.
void frmAnalogScaling::loadChannelPair(int first) {
    try {
        for (int c = first; c < first + 2; ++c) {
            const std::size_t i = std::size_t(c);
            const uint8_t d =
                model::program().AnalogScalingParams[i][model::AnalogScalingField::DecimalPoint];
            // A stored value above 4 leaves the list without a selection; the previews then show
            // no decimals, and OK stores 0.
            cboDecimalPoint[i]->setCurrentIndex(d <= 4 ? d : -1);
            const runtime::ScalingLimits limits = runtime::ScalingLimitsOf(c);
            txtMax[i]->setText(QString::number(limits.maximum));
            txtMin[i]->setText(QString::number(limits.minimum));
            showPreviews(c, false);
        }
    } catch (const model::RunTimeError& error) {
        platform::MsgBox(error.description());
    }
}

void frmAnalogScaling::tabModule_Click() {
    for (int m = 0; m < 4; ++m)
        moduleFrames[std::size_t(m)]->setVisible(m == tabModule->currentIndex());
}

// Goes on after the first failure so that each box gets its colour, then reports once. Text that
// is no number passes here and is left to signCheckPasses, which has its own messages.
bool frmAnalogScaling::rangeCheckPasses() {
    bool passes = true;
    for (int c = 0; c < model::kAnalogInputs; ++c)
        for (NumberBox* box : {txtMax[std::size_t(c)], txtMin[std::size_t(c)]}) {
            const std::optional<double> value = ScalingBoxValue(box->text());
            const bool inRange = !value || (*value >= kLowest && *value <= kHighest);
            setTextColour(*box, inRange ? Qt::black : Qt::red);
            passes = passes && inRange;
        }
    if (!passes)
        platform::MsgBox(QStringLiteral("Please give correct Input [between -32768 to 32767]."),
                         platform::vbExclamation, QStringLiteral("Wrong Input"));
    return passes;
}

// Stops at the first bad box, in channel order with the maximum before the minimum. The second
// condition guarantees that ScalingBoxValue has a result, which the steps after it use untested.
bool frmAnalogScaling::signCheckPasses() {
    for (int c = 0; c < model::kAnalogInputs; ++c) {
        const std::size_t i = std::size_t(c);
        const std::pair<NumberBox*, const char*> checks[] = {{txtMax[i], "Please Enter Valid Max. Value"},
                                                             {txtMin[i], "Please Enter Valid Min. Value"}};
        for (const auto& [box, message] : checks)
            if (!model::IsValidSignedText(box->text()) || !ScalingBoxValue(box->text())) {
                platform::MsgBox(QString::fromLatin1(message), platform::vbInformation, model::AppTitle);
                return false;
            }
    }
    return true;
}

void frmAnalogScaling::storeAllChannels() {
    using namespace model::AnalogScalingField;
    for (int c = 0; c < model::kAnalogInputs; ++c) {
        const std::size_t i = std::size_t(c);
        auto& record = model::program().AnalogScalingParams[i];
        // Without the max, a missing selection, index -1, would be stored as 255.
        record[DecimalPoint] = uint8_t(std::max(cboDecimalPoint[i]->currentIndex(), 0));
        StoreScalingValue(int(std::llround(*ScalingBoxValue(txtMax[i]->text()))), record, MaximumSign);
        StoreScalingValue(int(std::llround(*ScalingBoxValue(txtMin[i]->text()))), record, MinimumSign);
    }
}

// Every check runs before anything is stored, so a refused OK leaves all eight records as they were.
void frmAnalogScaling::btnOk_Click() {
    // The second check is skipped when the first fails, so one click brings up one message at
    // most.
    if (!rangeCheckPasses() || !signCheckPasses())
        return;
    // Rewrites the boxes as plain whole numbers, an empty one as 0 and 007 as 7, so that the boxes
    // show exactly what is stored.
    for (int c = 0; c < model::kAnalogInputs; ++c)
        for (NumberBox* box : {txtMax[std::size_t(c)], txtMin[std::size_t(c)]})
            box->setText(plainNumber(*ScalingBoxValue(box->text())));
    storeAllChannels();
    model::ProgramModified() = true;
    accept();
}

} // namespace blocks
