/*
 * Shows a table of features with tick and cross buttons, taller than its window, and opens the
 * help on F1. The constructor builds frameMain with both columns, then the scroll bar, and last
 * runs Form_Load, which fills in the texts and adjusts the labels whose place depends on the
 * language. A resize recomputes the scroll range in Form_Resize, and moving the bar slides
 * frameMain inside the window. Positions are kept in twips throughout, including the scroll bar's
 * value.
 */
#include "shell/frm_whats_new.h"

#include "model/app_state.h"
#include "model/lang_string.h"
#include "platform/forms.h"
#include "platform/help.h"
#include "platform/line_control.h"
#include "platform/pictures.h"
#include "shell/window_placement.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <cmath>
#include <cstdlib>

namespace {

constexpr double kWidth = 10950, kHeight = 5415;
// Row r takes string 348 + r, so the nineteen rows use 348 to 366 and the three headings follow
// with 367 to 369. Adding a row would run into the heading strings.
constexpr int kFirstRowString = 348;
constexpr double kRowHeight = 255;
constexpr double kIndent = 240;
constexpr double kButtonWidth = 375, kButtonHeight = 255;
constexpr double kScrollBarWidth = 255;

struct ColumnLayout {
    double labelLeft;
    double buttonLeft;
};
// Both columns leave 4320 twips between the label's left edge and the button, so a text wraps
// alike in each.
constexpr ColumnLayout kOtherSeries{0, 4320};
constexpr ColumnLayout kThisSeries{120, 4440};

// Tops are in twips within the group box. They differ only for the wrapping row, whose button sits
// lower, near the middle of its taller label.
struct RowDesign {
    double labelTop;
    double buttonTop;
    bool indented;
    bool otherSeriesHasIt;
};

// This series has every feature; the other series lacks the indented sub-items, the hour meter and the
// expansion status on the base module.
constexpr std::array<RowDesign, frmWhatsNew::kRows> kRowDesign = {{
    {720, 720, false, true},    {1080, 1080, false, true}, {1440, 1440, false, true},
    {1800, 1800, true, false},  {2160, 2160, false, true}, {2520, 2520, false, true},
    {2880, 2880, true, false},  {3240, 3240, false, true}, {3600, 3600, true, false},
    {3960, 3960, true, false},  {4320, 4320, false, true}, {4680, 4680, false, true},
    {5040, 5040, false, false}, {5400, 5400, false, true}, {5760, 5760, false, true},
    {6105, 6240, false, false}, {6840, 6840, false, true}, {7200, 7200, false, true},
    {7560, 7560, false, true},
}};

// Row 15 wraps to two lines in English and to three in the other languages; the rows below follow it.
constexpr int kWrappingRow = 15;
constexpr double kWrappingRowHeightEnglish = 495, kWrappingRowHeightOther = 615;
// Label tops for rows 16 to 18. In English the wrapping label ends at 6105 + 495 = 6600 and the
// next starts at 6690; otherwise it ends at 6720 and the next starts at 6840.
constexpr std::array<double, 3> kTopsBelowEnglish = {6690, 7050, 7410};
constexpr std::array<double, 3> kTopsBelowOther = {6840, 7200, 7560};

const QColor kBackground(0xFF, 0xFF, 0xC0);
const QColor kTitleGreen(0x00, 0x80, 0x00);
const QColor kHeadingRed(0xC0, 0x00, 0x00);

void setForeColor(QWidget& widget, const QColor& colour) {
    QPalette p = widget.palette();
    p.setColor(QPalette::WindowText, colour);
    widget.setPalette(p);
}

QLabel* newLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // Keeps a table string that contains markup characters from being shown as rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QString langStringOr(int id, const QString& otherwise) {
    return model::LanguageText(id).value_or(otherwise);
}

// An id without a string leaves the label's present text, which is empty on the first load.
void setTextFromTable(QLabel& label, int id) {
    label.setText(langStringOr(id, label.text()));
}

void moveTopTwips(QWidget& widget, double top) {
    const platform::TwipsRect r = platform::geometryTwips(widget);
    platform::setGeometryTwips(widget, r.left, top, r.width, r.height);
}

void setHeightTwips(QWidget& widget, double height) {
    const platform::TwipsRect r = platform::geometryTwips(widget);
    platform::setGeometryTwips(widget, r.left, r.top, r.width, height);
}

} // namespace

frmWhatsNew::frmWhatsNew(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmWhatsNew"));
    setAutoFillBackground(true);
    QPalette yellow = palette();
    yellow.setColor(QPalette::Window, kBackground);
    setPalette(yellow);
    shell::PlaceCentredOnScreen(*this, kWidth, kHeight);
    setFixedSize(size());

    frameMain = new QWidget(this);
    frameMain->setObjectName(QStringLiteral("frameMain"));
    platform::setControlTypeName(*frameMain, QStringLiteral("Frame"));
    platform::setGeometryTwips(*frameMain, 0, 0, 10575, 8415);

    lblFeature = newLabel(frameMain, QStringLiteral("lblFeature"));
    lblFeature->setFont(platform::designFont(QStringLiteral("MS Sans Serif"), 13.5, true));
    setForeColor(*lblFeature, kTitleGreen);
    // The headings have no size yet; Form_Load sizes them once their texts are known.
    platform::setGeometryTwips(*lblFeature, 3720, 120, 0, 0);

    Line1 = new platform::LineControl(frameMain);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setEnds(5400, 600, 5400, 8520);

    Frame1 = new QGroupBox(frameMain);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    platform::setGeometryTwips(*Frame1, 360, 480, 4815, 8055);
    Frame2 = new QGroupBox(frameMain);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    platform::setGeometryTwips(*Frame2, 5520, 480, 4935, 8055);

    const QFont headingFont(QStringLiteral("MS Sans Serif"), 12, QFont::Bold);
    lblKestrin = newLabel(Frame1, QStringLiteral("lblKestrin"));
    lblKestrin->setFont(headingFont);
    setForeColor(*lblKestrin, kHeadingRed);
    platform::setGeometryTwips(*lblKestrin, 1200, 120, 0, 0);
    lblOrbel = newLabel(Frame2, QStringLiteral("lblOrbel"));
    lblOrbel->setFont(headingFont);
    setForeColor(*lblOrbel, kHeadingRed);
    platform::setGeometryTwips(*lblOrbel, 1320, 120, 0, 0);

    // The rows need both group boxes as parents, and Form_Load needs every label the rows create.
    for (int row = 0; row < kRows; ++row)
        buildRow(row);

    // A child of the dialog and not of frameMain, so the bar stays in place while the contents
    // slide. It starts at 10680, right of frameMain's edge at 10575.
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    platform::setGeometryTwips(*VScroll1, 10680, 0, kScrollBarWidth, kHeight);
    connect(VScroll1, &QScrollBar::valueChanged, this, &frmWhatsNew::VScroll1_Change);

    Form_Load();
}

void frmWhatsNew::buildRow(int row) {
    const RowDesign& design = kRowDesign[std::size_t(row)];
    // The wrapping row starts at its larger height; placeLanguageDependentRows sets the one for
    // the current language.
    const double labelHeight = row == kWrappingRow ? kWrappingRowHeightOther : kRowHeight;
    struct Column {
        QGroupBox* frame;
        std::array<QLabel*, kRows>& labels;
        const char* labelName;
        ColumnLayout layout;
        int buttonIndex;
        bool hasFeature;
    };
    // Row 3 shows the numbering: the other series lacks it, so Frame1 gets the cross Command2(3),
    // while Frame2 gets the tick Command1(22), from 19 + 3.
    const Column columns[] = {
        {Frame1, Label1, "Label1", kOtherSeries, row, design.otherSeriesHasIt},
        {Frame2, Label2, "Label2", kThisSeries, kRows + row, true},
    };
    for (const Column& c : columns) {
        QLabel* label = newLabel(c.frame, platform::controlName(QString::fromLatin1(c.labelName), row));
        label->setWordWrap(true);
        // An indented label gives up width so that it still ends at the button: in Frame1 it
        // starts at 240 and is 4080 wide instead of 4320.
        const double left = c.layout.labelLeft + (design.indented ? kIndent : 0);
        platform::setGeometryTwips(*label, left, design.labelTop, c.layout.buttonLeft - left, labelHeight);
        c.labels[std::size_t(row)] = label;

        auto* button = new QPushButton(c.frame);
        button->setObjectName(platform::controlName(
            QString::fromLatin1(c.hasFeature ? "Command1" : "Command2"), c.buttonIndex));
        button->setIcon(platform::pictureIcon(QString::fromLatin1(c.hasFeature ? "Tick" : "Cross")));
        platform::setGeometryTwips(*button, c.layout.buttonLeft, design.buttonTop, kButtonWidth,
                                   kButtonHeight);
        if (c.hasFeature) {
            Command1[std::size_t(c.buttonIndex)] = button;
            // The index is copied into the handler because c is gone by the time of a click. Cross
            // buttons get no handler.
            connect(button, &QPushButton::clicked, this, [this, i = c.buttonIndex] { Command1_Click(i); });
        } else {
            Command2[std::size_t(c.buttonIndex)] = button;
        }
    }
}

void frmWhatsNew::Form_Load() {
    for (int row = 0; row < kRows; ++row) {
        setTextFromTable(*Label1[std::size_t(row)], kFirstRowString + row);
        setTextFromTable(*Label2[std::size_t(row)], kFirstRowString + row);
    }
    setTextFromTable(*lblFeature, 367);
    setTextFromTable(*lblKestrin, 368);
    setTextFromTable(*lblOrbel, 369);
    for (QLabel* heading : {lblFeature, lblKestrin, lblOrbel})
        heading->adjustSize();
    setWindowTitle(langStringOr(138, windowTitle()));
    placeLanguageDependentRows();
}

void frmWhatsNew::placeLanguageDependentRows() {
    const bool english = model::appState().LanguageOffset == 0;
    const double height = english ? kWrappingRowHeightEnglish : kWrappingRowHeightOther;
    const auto& tops = english ? kTopsBelowEnglish : kTopsBelowOther;
    // Both columns get the same treatment, so their rows stay level. The wrapping label changes
    // height only; the labels after it change their tops.
    for (auto* labels : {&Label1, &Label2}) {
        setHeightTwips(*(*labels)[kWrappingRow], height);
        for (std::size_t i = 0; i < tops.size(); ++i)
            moveTopTwips(*(*labels)[kWrappingRow + 1 + i], tops[i]);
    }
}

void frmWhatsNew::Form_Resize() {
    const double innerHeight = platform::pixelsToTwips(height());
    const double innerWidth = platform::pixelsToTwips(width());
    const double frameHeight = platform::geometryTwips(*frameMain).height;
    // At equal heights the bar is still shown, with a range of zero.
    if (innerHeight > frameHeight) {
        VScroll1->hide();
        return;
    }
    platform::setGeometryTwips(*VScroll1, innerWidth - kScrollBarWidth, 0, kScrollBarWidth, innerHeight);
    // The range is the part of frameMain that does not fit. With an inner height of 5415 it is
    // 8415 - 5415 = 3000, giving a single step of 301 and a page step of 1501. The added 1 keeps
    // both steps above zero when the range is zero.
    const int max = int(std::lrint(frameHeight - innerHeight));
    VScroll1->setMaximum(max);
    VScroll1->setSingleStep(std::abs(max) / 10 + 1);
    VScroll1->setPageStep(std::abs(max) / 2 + 1);
    VScroll1->show();
    VScroll1->raise();
}

void frmWhatsNew::VScroll1_Change() {
    // The value is the number of twips hidden above the window's top edge: 0 shows the beginning,
    // and the maximum brings frameMain's bottom edge to the window's.
    moveTopTwips(*frameMain, -VScroll1->value());
}

// The window asks for help the way a user would, by pressing F1 in it.
void frmWhatsNew::Command1_Click(int index) {
    (void)index;
    // A key press that the focused widget does not accept passes up through its parents to
    // keyPressEvent of this window. sendEvent delivers at once and takes no ownership, so the
    // events can live on the stack.
    QWidget* receiver = focusWidget() ? focusWidget() : this;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(receiver, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F1, Qt::NoModifier);
    QCoreApplication::sendEvent(receiver, &release);
}

void frmWhatsNew::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The constructor sizes the window before the scroll bar and frameMain exist, and Form_Resize
    // uses both, so a resize arriving that early is left to the base class.
    if (VScroll1)
        Form_Resize();
}

// The window has no help topic of its own, so F1 opens the contents.
void frmWhatsNew::keyPressEvent(QKeyEvent* event) {
    // Only F1 without modifiers is taken; other keys keep the dialog's usual handling, such as Esc
    // closing it.
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        platform::openHelp(0);
        return;
    }
    QDialog::keyPressEvent(event);
}
