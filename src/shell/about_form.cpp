/*
 * Builds a fixed-size dialog with a title, the version, a picture and an OK button, and a hidden
 * label that scrolls over the picture. The constructor creates the controls and ends with
 * Form_Load, which fills, translates and scales them. Mouse releases on the picture and the label
 * come in through eventFilter, which converts them to numeric codes for the two MouseUp handlers;
 * these show or hide the label and start or stop its timer. Closing goes through done(), which
 * stops the timer.
 */
#include "shell/about_form.h"

#include "model/app_identity.h"
#include "model/form_translation.h"
#include "model/lang_string.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "platform/pictures.h"
#include "shell/window_placement.h"

#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <cmath>

namespace {

constexpr double kWidth = 6645, kHeight = 7470;
constexpr int kEsterEggTickMs = 50;
constexpr int16_t kTicksPerColour = 500;
constexpr int16_t kKeyEscape = 27;
constexpr int16_t kRightButton = 2;
constexpr int16_t kShiftOnly = 1;
const QColor kEsterEggGreen(0x00, 0xC0, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);

QString langString(int id) {
    return model::LanguageTextOrEmpty(id);
}

// The button and shift arguments of the window's mouse events, as platform/input_codes.h numbers them.
int16_t buttonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int16_t shiftOf(Qt::KeyboardModifiers modifiers) {
    int16_t shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= 1;
    if (modifiers & Qt::ControlModifier)
        shift |= 2;
    if (modifiers & Qt::AltModifier)
        shift |= 4;
    return shift;
}

// The key code the handlers compare with: Esc, and the letter, digit and space keys, whose codes Qt
// shares; 0 for others.
int16_t keyCodeOf(const QKeyEvent& event) {
    // Qt's own code for Esc is 0x01000000, which does not fit into 16 bits, so it is mapped
    // separately.
    if (event.key() == Qt::Key_Escape)
        return kKeyEscape;
    return event.key() >= Qt::Key_Space && event.key() <= Qt::Key_Z ? int16_t(event.key()) : 0;
}

bool isShiftRightRelease(int16_t button, int16_t shift) {
    // Compares the whole shift value, so Shift must be the only modifier: Ctrl and Shift together
    // give 3 and do not match.
    return button == kRightButton && shift == kShiftOnly;
}

} // namespace

about_form::about_form(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("about_form"));
    setWindowTitle(QStringLiteral("About..."));
    platform::setTag(*this, QStringLiteral("4103"));
    shell::PlaceCentredOnScreen(*this, kWidth, kHeight);
    setFixedSize(size());

    Label7 = new QLabel(QStringLiteral("Quorvel Software"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    platform::setTag(*Label7, QStringLiteral("4042"));
    Label7->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label7->setFont(QFont(QStringLiteral("Times New Roman"), 18, QFont::Bold));
    platform::setGeometryTwips(*Label7, 0, 0, 6735, 975);

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblVersion->setFont(QFont(QStringLiteral("Arial"), 9, QFont::Bold));
    platform::setGeometryTwips(*lblVersion, 2880, 600, 3765, 585);

    Picture1 = new QLabel(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    platform::setControlTypeName(*Picture1, QStringLiteral("PictureBox"));
    Picture1->setScaledContents(true);
    platform::setGeometryTwips(*Picture1, 0, 1080, 6600, 6375);
    // The picture is a plain QLabel without a click signal, so the dialog watches its events
    // instead.
    Picture1->installEventFilter(this);

    tmrEsterEgg = new QTimer(Picture1);
    tmrEsterEgg->setObjectName(QStringLiteral("tmrEsterEgg"));
    tmrEsterEgg->setInterval(kEsterEggTickMs);
    connect(tmrEsterEgg, &QTimer::timeout, this, &about_form::tmrEsterEgg_Timer);

    // As a child of the picture, the label is positioned relative to it and clipped at its edges,
    // which lets it slide in from below and out at the top.
    lblEsterEgg = new QLabel(Picture1);
    lblEsterEgg->setObjectName(QStringLiteral("lblEsterEgg"));
    lblEsterEgg->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblEsterEgg->setFont(platform::designFont(QStringLiteral("Arial"), 8.25));
    lblEsterEgg->setTextFormat(Qt::PlainText);
    setEsterEggColour(kEsterEggGreen);
    platform::setGeometryTwips(*lblEsterEgg, 120, 240, 6165, 3735);
    // An explicit hide keeps the label from appearing together with the dialog, and it is the
    // state that isHidden() tests in Picture1_MouseUp.
    lblEsterEgg->hide();
    lblEsterEgg->installEventFilter(this);

    Command1 = new QPushButton(QStringLiteral("&OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    platform::setTag(*Command1, QStringLiteral("4084"));
    platform::setGeometryTwips(*Command1, 120, 6840, 1095, 510);
    connect(Command1, &QPushButton::clicked, this, &about_form::Command1_Click);

    // Must come last, as it uses the controls created above.
    Form_Load();
}

void about_form::Form_Load() {
    EsterEggTicks = 0;
    setWindowIcon(platform::pictureIcon(QStringLiteral("QUORVEL")));
    lblVersion->setText(langString(116) + u' ' + model::AppVersionText() + QStringLiteral("  (") +
                        langString(117) + u')');
    lblEsterEgg->setText(QString());
    model::TranslateForm(*this);
    platform::MeasureScreenScaleFactor();
    platform::ScaleFormForResolution(*this);
    platform::MeasureScreenDpi();
    platform::ScaleFormForDpi(*this);
    // Requested after both scaling steps, so the picture is asked for in the final size of its
    // control.
    Picture1->setPixmap(platform::picture(QStringLiteral("About"), Picture1->size()));
}

void about_form::Command1_Click() {
    Unload();
}

void about_form::Form_KeyDown(int16_t& KeyCode, int16_t& Shift) {
    (void)Shift;
    if (KeyCode == kKeyEscape)
        Unload();
}

void about_form::Picture1_MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
    (void)X;
    (void)Y;
    if (!isShiftRightRelease(Button, Shift))
        return;
    if (lblEsterEgg->isHidden()) {
        // Starts just below the visible area, so the label rises into view from the bottom edge.
        lblEsterEgg->move(lblEsterEgg->x(), Picture1->height());
        lblEsterEgg->show();
        tmrEsterEgg->start();
    } else {
        lblEsterEgg->hide();
        tmrEsterEgg->stop();
    }
    // Runs on showing as well as on hiding, so the green set by the constructor is already
    // replaced by red when the label is first shown.
    setEsterEggColour(kRed);
}

void about_form::lblEsterEgg_MouseUp(int16_t Button, int16_t Shift, float X, float Y) {
    (void)X;
    (void)Y;
    if (!isShiftRightRelease(Button, Shift))
        return;
    lblEsterEgg->hide();
    tmrEsterEgg->stop();
}

// The label climbs one pixel per tick until its bottom edge is within two pixels of the picture's top,
// then starts again from the picture's bottom.
void about_form::tmrEsterEgg_Timer() {
    // The count grows by one per tick of 50 ms, so the colour changes about every 25 seconds. It
    // is not cleared when the label is hidden and carries on at the next showing.
    if (EsterEggTicks > kTicksPerColour) {
        // generateDouble() lies in 0 to below 1, so rounding gives 0 to 15, all valid for QBColor.
        // The two end values come up half as often as the others.
        const int number = int(std::nearbyint(random_.generateDouble() * 15));
        setEsterEggColour(QBColor(number));
        EsterEggTicks = 0;
    }
    // With a picture 400 pixels high and a label of 250, the label moves from y = 400 to y = -248,
    // which takes 648 ticks or about 32 seconds.
    if (lblEsterEgg->y() + lblEsterEgg->height() > 2)
        lblEsterEgg->move(lblEsterEgg->x(), lblEsterEgg->y() - 1);
    else
        lblEsterEgg->move(lblEsterEgg->x(), Picture1->height());
    ++EsterEggTicks;
}

QColor about_form::QBColor(int number) {
    static const std::array<QColor, 16> colours = {
        QColor(0, 0, 0),       QColor(0, 0, 128),   QColor(0, 128, 0),   QColor(0, 128, 128),
        QColor(128, 0, 0),     QColor(128, 0, 128), QColor(128, 128, 0), QColor(192, 192, 192),
        QColor(128, 128, 128), QColor(0, 0, 255),   QColor(0, 255, 0),   QColor(0, 255, 255),
        QColor(255, 0, 0),     QColor(255, 0, 255), QColor(255, 255, 0), QColor(255, 255, 255)};
    // A number outside 0 to 15 makes at() throw std::out_of_range.
    return colours.at(std::size_t(number));
}

void about_form::setEsterEggColour(const QColor& colour) {
    // Changes a copy of the label's palette, so its other colours stay; WindowText is the role
    // QLabel draws its text with.
    QPalette p = lblEsterEgg->palette();
    p.setColor(QPalette::WindowText, colour);
    lblEsterEgg->setPalette(p);
}

void about_form::Unload() {
    done(QDialog::Accepted);
}

// Overridden because the title bar's close button also ends here, through QDialog's reject(); the
// timer therefore stops however the dialog is closed.
void about_form::done(int result) {
    tmrEsterEgg->stop();
    QDialog::done(result);
}

void about_form::keyPressEvent(QKeyEvent* event) {
    int16_t keyCode = keyCodeOf(*event);
    int16_t shift = shiftOf(event->modifiers());
    Form_KeyDown(keyCode, shift);
    // Esc has already closed the dialog with Accepted. Passed on, it would make QDialog call
    // reject() and end the dialog a second time with another result.
    if (keyCode != kKeyEscape)
        QDialog::keyPressEvent(event);
}

bool about_form::eventFilter(QObject* watched, QEvent* event) {
    // Other events and other objects go to the base class, so the labels keep their normal
    // behaviour.
    if (event->type() != QEvent::MouseButtonRelease || (watched != Picture1 && watched != lblEsterEgg))
        return QDialog::eventFilter(watched, event);
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF at = mouse->position();
    const int16_t button = buttonOf(mouse->button());
    const int16_t shift = shiftOf(mouse->modifiers());
    if (watched == Picture1)
        Picture1_MouseUp(button, shift, float(at.x()), float(at.y()));
    else
        lblEsterEgg_MouseUp(button, shift, float(at.x()), float(at.y()));
    // The label lies on the picture: its own release must not reach the picture as well.
    return true;
}
