// The text-message window during a run: the simulated device screen with its eight key buttons. Z1 to
// Z4 are inputs of the ladder; outside the Z-key mode (ALT) Z2 and Z4 page through the active messages.
#include "textmsg/text_message_window.h"

#include "comm/link_state.h"
#include "model/lang_string.h"
#include "platform/clock.h"
#include "platform/forms.h"
#include "platform/host.h"
#include "runtime/run_state.h"
#include "textmsg/text_state.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace textmsg {

namespace {

// The same pair colours the LCD cells and the captions of the Z-key pictures: red for a lit cell
// or a key held down, pale green for the rest.
const QColor kPlainColour(192, 255, 192);
const QColor kLitColour(255, 0, 0);

// Four slots of ElementState in a row for each reading, indexed by k = 0 to 3: Z3 is k = 2, so it
// reads 66 normally open and 70 normally closed.
constexpr int kZKeySlot = 64;       // Z1's normally-open reading; Z2 to Z4 follow
constexpr int kZKeyClosedSlot = 68; // Z1's normally-closed reading
// Position of ALT in kKeyNames, and so also the button number that the mouse handlers and the
// device report.
constexpr int kAltKey = 5;
constexpr int kZKeyModeMilliseconds = 10000;
constexpr int kTextDisplayMilliseconds = 10000;

const char* const kKeyNames[8]{"Z1", "Z2", "Z3", "Z4", "DEL", "ALT", "ESC", "OK"};

// Places of the key buttons in the panel, a cross of Z keys in a ring of the others: Z1 left, Z2 bottom,
// Z3 right, Z4 top, DEL top left, ALT top right, ESC bottom left, OK bottom right.
constexpr double kKeyPlaces[8][2]{{480, 900}, {915, 1455}, {1350, 900}, {915, 345},
                                  {480, 345}, {1350, 345}, {480, 1455}, {1350, 1455}};
// Each caption stands beside its button, on the panel's outer side: left, below, right or above.
constexpr double kCaptionPlaces[8][2]{{0, 975}, {915, 1815}, {1710, 975}, {915, 90},
                                      {0, 420}, {1710, 420}, {0, 1530},   {1710, 1530}};
const char16_t* const kKeyGlyphs[8]{u"\u25C0", u"\u25BC", u"\u25B6", u"\u25B2", u"", u"", u"", u""};

// The run sets every cell's colour on every scan; a cell that already shows it is left alone, because
// a new palette costs a resolve and a repaint even when nothing changes.
void setBackColour(QWidget& widget, const QColor& colour) {
    // All three colour groups are compared, since a widget that is disabled or in an inactive
    // window paints from another group. The fill flag is tested too: without it a matching palette
    // would still paint no background.
    const QPalette& current = widget.palette();
    if (widget.autoFillBackground() && current.color(QPalette::Active, QPalette::Window) == colour &&
        current.color(QPalette::Inactive, QPalette::Window) == colour &&
        current.color(QPalette::Disabled, QPalette::Window) == colour)
        return;
    // Starting from a copy of the current palette keeps the other roles, such as the text colour,
    // as they were.
    QPalette palette = current;
    palette.setColor(QPalette::Active, QPalette::Window, colour);
    palette.setColor(QPalette::Inactive, QPalette::Window, colour);
    palette.setColor(QPalette::Disabled, QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

// The panel lies on the LCD area, which a run disables; its captions keep their colour all the same.
void setTextColour(QLabel& label, const QColor& colour) {
    QPalette palette = label.palette();
    palette.setColor(QPalette::Active, QPalette::WindowText, colour);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, colour);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, colour);
    label.setPalette(palette);
}

// The pictures "Z1 Unpressed" .. "Z4 Pressed": a key cap, sunk and dark while pressed.
QPixmap zKeyPicture(int k, bool pressed) {
    QPixmap picture(platform::twipsToPixels(300), platform::twipsToPixels(300));
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(pressed ? QColor(90, 90, 90) : QColor(230, 230, 230));
    painter.setPen(QPen(Qt::black, 1));
    // Drawn in from the edges so that the one-pixel outline is not cut off by the border of the
    // pixmap.
    painter.drawRoundedRect(picture.rect().adjusted(1, 1, -2, -2), 4, 4);
    painter.setPen(pressed ? Qt::white : Qt::black);
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::number(k + 1));
    return picture;
}

// Kept as the "Picture" property beside the pixmap, which carries no name of its own, so the state
// shown can be read back. k = 1 while pressed gives "Z2 Pressed".
QString pictureKey(int k, bool pressed) {
    return QStringLiteral("Z%1 %2").arg(k + 1).arg(pressed ? QStringLiteral("Pressed")
                                                           : QStringLiteral("Unpressed"));
}

} // namespace

// Builds everything a run adds to the window. Picture1 has to exist by now, because the frame with
// the Z-key pictures becomes its child and lies over the LCD cells. Neither timer is started here.
void run_text_form::createRunControls() {
    frameKeys = new QGroupBox(this);
    frameKeys->setObjectName(QStringLiteral("frameKeys"));
    platform::setGeometryTwips(*frameKeys, 3840, 0, 2175, 2145);
    for (int i = 0; i < 8; ++i) {
        auto* button = new QPushButton(QString::fromUtf16(kKeyGlyphs[i]), frameKeys);
        button->setObjectName(platform::controlName(QStringLiteral("ZKeyButton"), i));
        button->setAutoDefault(false);
        // A click on a key leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        platform::setGeometryTwips(*button, kKeyPlaces[i][0], kKeyPlaces[i][1], 345, 345);
        // DEL, ESC and OK are drawn but stay disabled; only the Z keys and ALT have an effect in
        // the handlers below.
        button->setEnabled(i != 4 && i != 6 && i != 7);
        // Pressed and released are connected separately, not clicked, because a ladder input must
        // stay on for as long as the button is held.
        connect(button, &QPushButton::pressed, this, [this, i] { ZKeyButton_MouseDown(int16_t(i)); });
        connect(button, &QPushButton::released, this, [this, i] { ZKeyButton_MouseUp(int16_t(i)); });
        ZKeyButton[i] = button;
        auto* caption = new QLabel(QString::fromLatin1(kKeyNames[i]), frameKeys);
        caption->setObjectName(platform::controlName(QStringLiteral("lblKeys"), i));
        setTextColour(*caption, Qt::gray);
        platform::setGeometryTwips(*caption, kCaptionPlaces[i][0], kCaptionPlaces[i][1], 465, 225);
        lblKeys[i] = caption;
    }
    frameZKeysPics = new QFrame(Picture1);
    frameZKeysPics->setObjectName(QStringLiteral("frameZKeysPics"));
    setBackColour(*frameZKeysPics, kPlainColour);
    platform::setGeometryTwips(*frameZKeysPics, 60, 60, 3435, 900);
    frameZKeysPics->hide();
    // The cross of the Z keys: Z1 left, Z2 bottom, Z3 right, Z4 top.
    constexpr double places[4][2]{{1080, 300}, {1560, 600}, {2040, 300}, {1560, 0}};
    for (int k = 0; k < 4; ++k) {
        auto* picture = new QLabel(frameZKeysPics);
        picture->setObjectName(platform::controlName(QStringLiteral("picZKeys"), k));
        platform::setGeometryTwips(*picture, places[k][0], places[k][1], 300, 300);
        picZKeys[k] = picture;
        auto* label = new QLabel(QStringLiteral("Z%1").arg(k + 1), frameZKeysPics);
        label->setObjectName(platform::controlName(QStringLiteral("lblZKeysPic"), k));
        label->setFont(platform::designFont(QStringLiteral("Arial"), 6.75));
        // The caption sits just right of its picture: Z2's picture at 1560, 600 puts the caption
        // at 1890, 660.
        platform::setGeometryTwips(*label, places[k][0] + 330, places[k][1] + 60, 300, 200);
        setTextColour(*label, Qt::black);
        lblZKeysPic[k] = label;
        picture->setPixmap(zKeyPicture(k, false));
        picture->setProperty("Picture", pictureKey(k, false));
    }
    // Both timers repeat by nature, so their handlers have to stop them to get a single shot.
    ZKeyTimer = new QTimer(this);
    ZKeyTimer->setObjectName(QStringLiteral("ZKeyTimer"));
    ZKeyTimer->setInterval(kZKeyModeMilliseconds);
    connect(ZKeyTimer, &QTimer::timeout, this, &run_text_form::ZKeyTimer_Timer);
    TimerSoftTextBox = new QTimer(this);
    TimerSoftTextBox->setObjectName(QStringLiteral("TimerSoftTextBox"));
    TimerSoftTextBox->setInterval(kTextDisplayMilliseconds);
    connect(TimerSoftTextBox, &QTimer::timeout, this, &run_text_form::TimerSoftTextBox_Timer);
    HideKeyWndButton = new QPushButton(QStringLiteral("<<"), this);
    HideKeyWndButton->setObjectName(QStringLiteral("HideKeyWndButton"));
    HideKeyWndButton->setAutoDefault(false);
    connect(HideKeyWndButton, &QPushButton::clicked, this, &run_text_form::HideKeyWndButton_Click);
    // Never shown, yet needed: its left edge, 3840, is the window width at which the key panel is
    // cut off.
    Line6 = new QFrame(this);
    Line6->setObjectName(QStringLiteral("Line6"));
    Line6->setFrameShape(QFrame::VLine);
    platform::setGeometryTwips(*Line6, 3840, 0, 30, 2145);
    Line6->hide();
    // Every way of moving to another message that reports through this callback clears the display
    // and restarts its timeout.
    screen_.ScrollChanged = [this] { ScrollMsg_Change(); };
}

void run_text_form::loadRunMode() {
    frameCommandButtons->hide();
    frameKeys->show();
    // Only the left and top of this placement last, since the size is set again below. An owner
    // 15000 wide puts the window at 15000 - 6800 - 460 = 7740.
    if (QWidget* owner = parentWidget())
        platform::setGeometryTwips(*this, platform::geometryTwips(*owner).width - 6800 - 460, 2000, 6800,
                                   3400);
    // The keyboard is for typing messages; a run shows no use for it.
    for (QWidget* control :
         std::initializer_list<QWidget*>{Line3, Line4, Picture2, Command2, Command3, chkVirtualKeyboard})
        control->hide();
    HideKeyWndButton->show();
    const platform::TwipsRect keys = platform::geometryTwips(*frameKeys);
    const platform::TwipsRect lcd = platform::geometryTwips(*Picture1);
    // Centres the LCD on the key panel's height: with a panel of 2145, an LCD 1500 high moves down
    // to 322.5. The message number and the hide button are then stacked below it, so this must be
    // worked out first.
    const double lcdTop = keys.top + (keys.height - lcd.height) / 2;
    platform::setGeometryTwips(*Picture1, lcd.left, lcdTop, lcd.width, lcd.height);
    platform::setGeometryTwips(*lblMessageNum, lcd.left, lcdTop + lcd.height + 20, lcd.width, 255);
    platform::setGeometryTwips(*HideKeyWndButton, lcd.left, lcdTop + lcd.height + 20 + 255, 495, 300);
    const platform::TwipsRect r = platform::geometryTwips(*this);
    platform::setGeometryTwips(*this, r.left, r.top, 6060, 2800);
    // With a device session the keys follow the device, so the mouse is shut out. MirrorDeviceKey
    // calls the handlers directly and therefore still works on disabled buttons.
    if (runtime::runState().DeviceSessionActive)
        for (int i : {0, 1, 2, 3, kAltKey})
            ZKeyButton[i]->setEnabled(false);
}

void run_text_form::activateRunMode() {
    hideOverlays();
    setWindowTitle(model::GetLangString(325));
    Timer1->stop();
    Picture1->setEnabled(false);
    Command1->hide();
}

// The button's caption is the only record of whether the panel is open: "<<" means open. Closing
// sets the width to Line6's left edge, 3840; opening adds the panel's width, 3840 + 2175 = 6015.
// Code that changes the width elsewhere has to set the caption to match.
void run_text_form::HideKeyWndButton_Click() {
    const platform::TwipsRect r = platform::geometryTwips(*this);
    const double withoutKeys = platform::geometryTwips(*Line6).left;
    if (HideKeyWndButton->text() == u"<<") {
        platform::setGeometryTwips(*this, r.left, r.top, withoutKeys, r.height);
        HideKeyWndButton->setText(QStringLiteral(">>"));
    } else {
        HideKeyWndButton->setText(QStringLiteral("<<"));
        platform::setGeometryTwips(*this, r.left, r.top,
                                   platform::geometryTwips(*frameKeys).width + withoutKeys, r.height);
    }
}

void run_text_form::ZKeyButton_MouseDown(int16_t Index, int16_t, int16_t, float, float) {
    if (gblnAllowZKeys) {
        if (Index >= 0 && Index <= 3)
            SetZKeyState(Index, 1, 0);
        else if (Index == kAltKey)
            SetZKeyMode(false);
        // Without this return, ALT would switch the mode off and then straight on again below, and
        // Z2 and Z4 would turn pages while serving as inputs.
        return;
    }
    // Z2 goes one message back and Z4 one forward. At either end the press does nothing; the
    // position does not wrap round.
    if (Index == 1 && screen_.ScrollValue > screen_.ScrollMin)
        screen_.setScrollValue(screen_.ScrollValue - 1);
    else if (Index == 3 && screen_.ScrollValue < screen_.ScrollMax)
        screen_.setScrollValue(screen_.ScrollValue + 1);
    else if (Index == kAltKey)
        SetZKeyMode(true);
}

// Not tied to the Z-key mode: if the mode times out while a key is held, letting go must still
// reset the input. Outside the mode this merely writes the resting state once more.
void run_text_form::ZKeyButton_MouseUp(int16_t Index, int16_t, int16_t, float, float) {
    if (Index >= 0 && Index <= 3)
        SetZKeyState(Index, 0, 1);
}

// Expects k from 0 to 3 and the two readings as opposites. Z2 going down sets slot 65 to 1 and
// slot 69 to 0, and its release swaps them.
void run_text_form::SetZKeyState(int k, int pressed, int released) {
    auto& state = runtime::runState().ElementState;
    state[kZKeySlot + k] = int16_t(pressed);
    state[kZKeyClosedSlot + k] = int16_t(released);
    const bool down = pressed == 1;
    picZKeys[k]->setPixmap(zKeyPicture(k, down));
    picZKeys[k]->setProperty("Picture", pictureKey(k, down));
    // Each press begins the ten seconds anew; a release does not, so a key held longer than that
    // outlasts the mode.
    if (down)
        ZKeyTimer->start();
    setBackColour(*lblZKeysPic[k], down ? kLitColour : kPlainColour);
}

// Starting a running timer restarts it. Leaving the mode hides the pictures but does not touch the
// ladder inputs; those change only through SetZKeyState.
void run_text_form::SetZKeyMode(bool on) {
    gblnAllowZKeys = on;
    if (on)
        ZKeyTimer->start();
    else
        ZKeyTimer->stop();
    frameZKeysPics->setVisible(on);
}

void run_text_form::ZKeyTimer_Timer() {
    SetZKeyMode(false);
}

// The flag stays set until the next scroll change during a run; ShowTextMessages hands it to the
// evaluation on each call.
void run_text_form::TimerSoftTextBox_Timer() {
    textState().TextDisplayTimeout = true;
    TimerSoftTextBox->stop();
}

void run_text_form::ScrollMsg_Change() {
    EvaluateSoftTextBlocks::ClearMessageDisplay(screen_);
    TimerSoftTextBox->stop();
    // Only a run gets a new ten-second period. Otherwise the timer remains stopped and the timeout
    // flag keeps its value.
    if (runtime::runState().SimulationRunning) {
        TimerSoftTextBox->start();
        textState().TextDisplayTimeout = false;
    }
}

// Turns repeated reports of a key's state into single presses and releases, with one bit per key
// in lastDeviceKeys_. Holding ALT (bit 32) thus switches the mode once; without the comparison
// each report would switch it again. While the window is hidden, reports are dropped and the
// remembered bits stay as they are.
void run_text_form::MirrorDeviceKey(int16_t key, bool pressed) {
    if (!isVisible() || key < 0 || key > 7)
        return;
    const auto bit = uint8_t(1u << key);
    if (bool(lastDeviceKeys_ & bit) == pressed)
        return;
    lastDeviceKeys_ = uint8_t(pressed ? lastDeviceKeys_ | bit : lastDeviceKeys_ & ~bit);
    if (pressed)
        ZKeyButton_MouseDown(key);
    else
        ZKeyButton_MouseUp(key);
}

// Opens the window with the key panel cut off and the button that would reveal it disabled.
// Caption and width are set together, as HideKeyWndButton_Click relies on them agreeing.
void run_text_form::showForDeviceRun() {
    const platform::TwipsRect r = platform::geometryTwips(*this);
    platform::setGeometryTwips(*this, r.left, r.top, platform::geometryTwips(*Line6).left + 2, r.height);
    HideKeyWndButton->setText(QStringLiteral(">>"));
    HideKeyWndButton->setEnabled(false);
    chkVirtualKeyboard->hide();
    lastDeviceKeys_ = 0; // a run starts with every key up
    show();
}

// Only raises flags and waits for nothing; the communication and the run end when their own code
// next looks at them.
void run_text_form::endRunFromKeyboard() {
    comm::linkState().CommAbortFlag = true;
    runtime::runState().SimulationRunning = false;
}

// Copies the evaluated screen into the labels. It can run on every scan because setBackColour
// skips cells whose colour has not changed.
void run_text_form::showDeviceScreen() {
    for (int i = 0; i < kCells; ++i) {
        Label1[i]->setText(screen_.captions[i]);
        setBackColour(*Label1[i], screen_.lit[i] ? kLitColour : kPlainColour);
    }
    lblMessageNum->setText(screen_.positionLine);
}

// Gathers the program, run state, time and number format once, so that one evaluation works with a
// single reading of the clock. The result tells the caller whether to go on.
bool run_text_form::ShowTextMessages() {
    const DisplayContext context{model::program(),
                                 runtime::runState(),
                                 platform::localNow(),
                                 QLocale::system(),
                                 platform::decimalSeparator(),
                                 textState().TextDisplayTimeout,
                                 textState().DeviceScreenChecked};
    // With the device screen switched off nothing is evaluated or redrawn, and the run simply goes
    // on.
    if (!context.DeviceScreenChecked)
        return true;
    const bool goOn = EvaluateSoftTextBlocks::ShowTextMessages(screen_, context);
    // The labels are refreshed before the result is returned, so the last screen is shown even
    // when the answer is to stop.
    showDeviceScreen();
    return goOn;
}

} // namespace textmsg
