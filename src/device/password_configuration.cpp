// Password Configuration: the password entry with its heading, the communication settings and Close.
// Its places follow from the controls themselves (gaps of 300 twips, a right margin of 350), so a second
// level's column always clears the first, and the buttons below keep their captions whole, whatever the
// translation made of the captions.
#include "device/password_configuration.h"

#include "comm_setup/ser_setting_form.h"
#include "model/form_translation.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/line_control.h"
#include "platform/pictures.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace device {

namespace {

constexpr int kHelpContext = 370;
constexpr double kGap = 300, kRightMargin = 350, kCompactMargin = 200;
// Serves as the left end of both lines and also as the margin to the right of Close.
constexpr double kLinesLeft = 120;
// Read only when the entry is constructed. The arranging methods measure the controls themselves,
// so they follow one that has been moved or widened.
constexpr PasswordEntryPlaces kEntryPlaces{300, 2475, 3780, 6180, {560, 960, 1360}, 1800, 120, 2040};

double rightEdge(const QWidget& w) {
    const platform::TwipsRect r = platform::geometryTwips(w);
    return r.left + r.width;
}

double leftOf(const QWidget& w) {
    return platform::geometryTwips(w).left;
}

QPushButton* bottomButton(QWidget* parent, const char* name, const char* tagId, double left, double width) {
    auto* b = new QPushButton(QString::fromLatin1(tagId), parent);
    b->setObjectName(QString::fromLatin1(name));
    platform::setTag(*b, QString::fromLatin1(tagId));
    platform::setGeometryTwips(*b, left, 2460, width, 375);
    // Keeps Enter in a password box from pressing one of the bottom buttons.
    b->setAutoDefault(false);
    return b;
}

} // namespace

frmSetRstPasswordConf::frmSetRstPasswordConf(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      PasswordEntry(*this, kEntryPlaces) {
    setObjectName(QStringLiteral("frmSetRstPasswordConf"));
    setWindowTitle(QStringLiteral("Password Configuration"));
    Label3 = new QLabel(QStringLiteral("4075"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    platform::setTag(*Label3, QStringLiteral("4075"));
    platform::setGeometryTwips(*Label3, 120, 120, 1800, 255);
    Line1 = new platform::LineControl(this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setEnds(kLinesLeft, 420, 3855, 420);
    Line2 = new platform::LineControl(this);
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setEnds(kLinesLeft, 2340, 3855, 2340);
    cmdComPortSett = bottomButton(this, "cmdComPortSett", "118", 120, 2055);
    Command3 = bottomButton(this, "Command3", "4086", 2480, 1455);
    platform::setGeometryTwips(*this, 0, 0, 4055, 3015);

    connect(cmdComPortSett, &QPushButton::clicked, this, &frmSetRstPasswordConf::cmdComPortSett_Click);
    connect(Command3, &QPushButton::clicked, this, &frmSetRstPasswordConf::Command3_Click);
    // Comes after all controls exist, since it translates, measures and arranges them.
    Form_Load();
}

void frmSetRstPasswordConf::Form_Load() {
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    // Translation comes first because widths depend on the captions: the settings button is
    // widened to its new caption, and ArrangeCompact then measures it. Scaling follows the
    // arrangement, and centring comes last, when the size is final.
    model::TranslateForm(*this);
    widenToCaption(*cmdComPortSett);
    setWindowTitle(QStringLiteral("Password Configuration"));
    setProperty("HelpContextID", kHelpContext);
    ArrangeCompact();
    platform::ScaleFormForResolution(*this);
    platform::ScaleFormForDpi(*this);
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}

void frmSetRstPasswordConf::ArrangeCompact() {
    // The resting layout ends at the Remove button. With that edge at 3855 the window becomes 3855
    // + 200 = 4055 wide, unless the bottom row needs more.
    const double edge = rightEdge(*RemovePassswordButton);
    setLinesTo(edge);
    for (QWidget* w : level2Controls())
        w->setVisible(false);
    setWindowWidth(edge + kCompactMargin);
}

// Both levels: the second column to the right of the first. Level 2 alone takes the first column's place.
void frmSetRstPasswordConf::placePasswordEntry(int16_t choice) {
    QWidget* labels[] = {lblNewPasslvl2, lblConfirmPasslvl2, lblOldPassLvl2};
    QWidget* boxes[] = {txtNewPasslvl2, txtConfirmPasslvl2, txtOldPasslvl2};
    // Stays the right edge for level 1, which moves nothing, and for level 2 alone, which reuses
    // the first column. Only both levels push it further out.
    double edge = rightEdge(*RemovePassswordButton);
    if (choice == 3) {
        // Labels move before boxes, because the boxes are placed from the label's new right edge.
        // If txtNewPass ends at 3600, the labels go to 3900; with labels 1800 wide, the boxes go
        // to 3900 + 1800 + 300 = 6000.
        for (QWidget* w : labels)
            platform::setLeftTwips(*w, rightEdge(*txtNewPass) + kGap);
        for (QWidget* w : boxes)
            platform::setLeftTwips(*w, rightEdge(*lblNewPasslvl2) + kGap);
        edge = rightEdge(*txtNewPasslvl2);
    } else if (choice == 2) {
        for (QWidget* w : labels)
            platform::setLeftTwips(*w, leftOf(*lblNewPassword));
        for (QWidget* w : boxes)
            platform::setLeftTwips(*w, leftOf(*txtNewPass));
    }
    // Lines first: setWindowWidth may lengthen them again when the bottom row is the wider part.
    setLinesTo(edge);
    setWindowWidth(edge + kRightMargin);
}

void frmSetRstPasswordConf::setLinesTo(double right) {
    for (platform::LineControl* l : {Line1, Line2})
        l->setEnds(kLinesLeft, l->Y1(), right, l->Y1());
}

// A button as wide as it was designed, or as its translated caption needs.
void frmSetRstPasswordConf::widenToCaption(QPushButton& button) {
    // The size hint includes the caption and the style's margins. The button only ever grows: at
    // 15 twips per pixel a hint of 150 pixels widens 2055 to 2250, while 120 pixels (1800) changes
    // nothing.
    const double needed = platform::pixelsToTwips(button.sizeHint().width());
    if (needed > platform::geometryTwips(button).width)
        platform::setWidthTwips(button, needed);
}

// Close stays at the right end of the window, clear of the settings button.
void frmSetRstPasswordConf::setWindowWidth(double width) {
    // The least width that holds both buttons. As designed it is 2175 + 300 + 1455 + 120 = 4050,
    // which fits in 4055. A settings button widened to 2500 gives 4495, so the window grows to
    // that and the lines run to 4375, level with the right edge of Close.
    const double bottomRow =
        rightEdge(*cmdComPortSett) + kGap + platform::geometryTwips(*Command3).width + kLinesLeft;
    if (bottomRow > width) {
        width = bottomRow;
        setLinesTo(bottomRow - kLinesLeft);
    }
    // The last setFixedSize pinned both limits, and a new width would be clamped to them. They are
    // lifted here and set again once the width is right.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    platform::setWidthTwips(*this, width);
    platform::setLeftTwips(*Command3, width - platform::geometryTwips(*Command3).width - kLinesLeft);
    setFixedSize(size());
}

void frmSetRstPasswordConf::EnableControls(bool blnEnabled) {
    enablePasswordControls(blnEnabled);
    cmdComPortSett->setEnabled(blnEnabled);
    // The state of Close doubles as the sign that an operation runs, which operationRuns reads.
    // Every disabling call therefore needs an enabling one afterwards, or the window cannot be
    // closed.
    Command3->setEnabled(blnEnabled);
}

void frmSetRstPasswordConf::cmdComPortSett_Click() {
    ser_setting_form dialog(this);
    platform::showModal(dialog);
}

void frmSetRstPasswordConf::Command3_Click() {
    done(QDialog::Rejected);
}

bool frmSetRstPasswordConf::operationRuns() const {
    return !Command3->isEnabled() || !isEnabled();
}

void frmSetRstPasswordConf::done(int result) {
    if (operationRuns())
        return;
    // Esc and Close end up here as well, so the password entry is closed on each of these ways
    // out, and only once the window has agreed to go.
    closePasswordEntryWithWindow();
    QDialog::done(result);
}

void frmSetRstPasswordConf::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open. Otherwise QDialog turns the close into a reject,
    // which reaches done, so the entry needs no closing here.
    if (operationRuns()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

} // namespace device
