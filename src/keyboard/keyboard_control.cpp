// The keyboard control: its frame and keys, the Shift and Caps latches with the captions they switch, the
// click action that turns a key into a key code and a character, and the one-time scaling to the screen.
// The captions are the state the key codes are read from, so every toggle rewrites them.
#include "keyboard/keyboard_control.h"

#include "keyboard/control_folders.h"
#include "keyboard/screen_height.h"
#include "keyboard/twips_geometry.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QTemporaryFile>

#include <cstdio>
#include <stdexcept>

namespace keyboard {
namespace {

// The layout is designed for a screen this many pixels high; lower screens shrink it.
constexpr double kDesignScreenHeight = 768;
// The text after this position would start beyond the largest 16-bit position.
constexpr qint16 kOverflowingPosition = 32767;

const QString kNumberCaptions = QStringLiteral("number");
const QString kCharacterCaptions = QStringLiteral("character");
const QString kCapsCaptions = QStringLiteral("Caps");

double scaleFactorForScreen() {
    const int height = primaryScreenHeight();
    return height > 0 ? kDesignScreenHeight / height : 1.0;
}

// Each quotient is stored as single precision, so repeated scaling rounds as the stored geometry does.
TwipsRect dividedBy(const TwipsRect& r, double divisor) {
    const auto divide = [divisor](double value) { return double(float(value / divisor)); };
    return {divide(r.left), divide(r.top), divide(r.width), divide(r.height)};
}

} // namespace

KeyboardControl::KeyboardControl(QWidget* parent)
    : KeyboardControl(KeyTable::fromFile(VirtualKeysFile()), parent) {}

KeyboardControl::KeyboardControl(KeyTable table, QWidget* parent)
    : QWidget(parent), keyTable_(std::move(table)), ScaleFactor(scaleFactorForScreen()) {
    // The host's form scaling recognises the control by this type name and leaves its keys to it.
    setProperty("TypeName", QStringLiteral("KeyboardControl"));
    placeTwips(*this, kDesignedControl);
    createFrameAndKeys();
}

void KeyboardControl::createFrameAndKeys() {
    frameVirtualKeyboard = new QGroupBox(QStringLiteral("Virtual Keyboard"), this);
    frameVirtualKeyboard->setObjectName(QStringLiteral("frameVirtualKeyboard"));
    placeTwips(*frameVirtualKeyboard, kDesignedFrame);
    for (const KeyDefinition& definition : keyDefinitions()) {
        auto* key = new KeyButton(definition, frameVirtualKeyboard);
        keys_.push_back(key);
        connectKey(*key);
    }
}

void KeyboardControl::connectKey(KeyButton& key) {
    switch (key.definition().kind) {
    case KeyKind::Letter:
    case KeyKind::Digit:
    case KeyKind::Symbol:
    case KeyKind::Space:
        connect(&key, &QPushButton::clicked, this, [this, &key] { clickCharacterKey(key); });
        break;
    case KeyKind::Shift:
        connect(&key, &QPushButton::clicked, this, [this] { cmdShift_Click(); });
        break;
    case KeyKind::Caps:
        connect(&key, &QPushButton::clicked, this, [this] { cmdCaps_Click(); });
        break;
    case KeyKind::Back:
        connect(&key, &QPushButton::clicked, this, [this] { cmdBack_Click(); });
        break;
    case KeyKind::Enter:
    case KeyKind::Tab:
        break;
    }
}

KeyButton* KeyboardControl::key(const QString& name) const {
    for (KeyButton* key : keys_)
        if (key->name() == name)
            return key;
    return nullptr;
}

void KeyboardControl::applyCaptions(bool upperCaseLetters, const QString& strCaption) {
    for (KeyButton* key : keys_) {
        const KeyDefinition& definition = key->definition();
        if (definition.kind == KeyKind::Letter) {
            const QString letter = QString::fromLatin1(definition.plainCaption);
            key->setText(upperCaseLetters ? letter.toUpper() : letter);
        } else if (hasShiftedCaption(definition) && strCaption == kNumberCaptions) {
            key->setText(QString::fromLatin1(definition.plainCaption));
        } else if (hasShiftedCaption(definition) && strCaption == kCharacterCaptions) {
            key->setText(QString::fromLatin1(definition.shiftedCaption));
        }
    }
}

QVariant KeyboardControl::UpperCase(QString strCaption) {
    applyCaptions(true, strCaption);
    return {};
}

QVariant KeyboardControl::LowerCase(QString strCaption) {
    applyCaptions(false, strCaption);
    return {};
}

void KeyboardControl::cmdShift_Click() {
    const QColor colour = ShiftOn ? kRestingColour : kPressedColour;
    if (ShiftOn)
        applyCaptions(CapsOn, kNumberCaptions);
    else
        applyCaptions(!CapsOn, kCharacterCaptions);
    ShiftOn = !ShiftOn;
    key(QStringLiteral("cmdShift"))->setBackColor(colour);
    key(QStringLiteral("cmdShift2"))->setBackColor(colour);
}

void KeyboardControl::cmdShift2_Click() {
    cmdShift_Click();
}

void KeyboardControl::cmdCaps_Click() {
    applyCaptions(CapsOn ? ShiftOn : !ShiftOn, kCapsCaptions);
    CapsOn = !CapsOn;
    key(QStringLiteral("cmdCaps"))->setBackColor(CapsOn ? kPressedColour : kRestingColour);
}

void KeyboardControl::cmdBack_Click() {
    emit Back();
}

// A latched Shift acts for one character: every character key but the space bar releases it after its
// lookup, and the host reads the character only when Click arrives, after the release.
void KeyboardControl::clickCharacterKey(KeyButton& key) {
    QString code;
    switch (key.definition().kind) {
    case KeyKind::Letter:
        code = letterKeyCode(key);
        break;
    case KeyKind::Digit:
        code = digitKeyCode(key);
        break;
    case KeyKind::Symbol:
        code = symbolKeyCode(key);
        break;
    default:
        code = key.name();
        break;
    }
    const bool releasesShift = ShiftOn && key.definition().kind != KeyKind::Space;
    SearchKey(code);
    if (releasesShift)
        cmdShift_Click();
    emit Click();
}

// The codes are read from the captions, so Shift and Caps together give the plain letter.
QString KeyboardControl::letterKeyCode(const KeyButton& key) const {
    const QString caption = key.text();
    if (ShiftOn)
        return caption == QLatin1String(key.definition().plainCaption) ? key.name()
                                                                       : QStringLiteral("ca") + caption;
    if (CapsOn)
        return QStringLiteral("ca") + caption;
    return key.name();
}

QString KeyboardControl::digitKeyCode(const KeyButton& key) const {
    return ShiftOn ? QStringLiteral("sy") + key.text() : key.name();
}

QString KeyboardControl::symbolKeyCode(const KeyButton& key) const {
    if (!ShiftOn && !CapsOn)
        return key.name();
    const QString caption = key.text();
    return caption == QLatin1String(key.definition().plainCaption) ? key.name()
                                                                   : QStringLiteral("sy") + caption;
}

void KeyboardControl::clickKeyNamed(const char* name) {
    clickCharacterKey(*key(QLatin1String(name)));
}

void KeyboardControl::b02_Click() {
    clickKeyNamed("b02");
}
void KeyboardControl::c03_Click() {
    clickKeyNamed("c03");
}
void KeyboardControl::d04_Click() {
    clickKeyNamed("d04");
}
void KeyboardControl::e05_Click() {
    clickKeyNamed("e05");
}
void KeyboardControl::f06_Click() {
    clickKeyNamed("f06");
}
void KeyboardControl::g07_Click() {
    clickKeyNamed("g07");
}
void KeyboardControl::h08_Click() {
    clickKeyNamed("h08");
}
void KeyboardControl::i09_Click() {
    clickKeyNamed("i09");
}
void KeyboardControl::j10_Click() {
    clickKeyNamed("j10");
}
void KeyboardControl::k11_Click() {
    clickKeyNamed("k11");
}
void KeyboardControl::l12_Click() {
    clickKeyNamed("l12");
}
void KeyboardControl::m13_Click() {
    clickKeyNamed("m13");
}
void KeyboardControl::n14_Click() {
    clickKeyNamed("n14");
}
void KeyboardControl::o15_Click() {
    clickKeyNamed("o15");
}
void KeyboardControl::p16_Click() {
    clickKeyNamed("p16");
}
void KeyboardControl::q17_Click() {
    clickKeyNamed("q17");
}
void KeyboardControl::r18_Click() {
    clickKeyNamed("r18");
}
void KeyboardControl::s19_Click() {
    clickKeyNamed("s19");
}
void KeyboardControl::t20_Click() {
    clickKeyNamed("t20");
}
void KeyboardControl::u21_Click() {
    clickKeyNamed("u21");
}
void KeyboardControl::v22_Click() {
    clickKeyNamed("v22");
}
void KeyboardControl::w23_Click() {
    clickKeyNamed("w23");
}
void KeyboardControl::x24_Click() {
    clickKeyNamed("x24");
}
void KeyboardControl::y25_Click() {
    clickKeyNamed("y25");
}
void KeyboardControl::z26_Click() {
    clickKeyNamed("z26");
}

// The character comes from the table in memory; the scratch file only records it for whoever reads it,
// so a user folder that cannot be written never costs the user a character.
QString KeyboardControl::SearchKey(QString strmTextToSearch) {
    LastCharacter = keyTable_.characterOf(strmTextToSearch);
    recordInScratchFile(LastCharacter);
    return LastCharacter;
}

// The record is written to a new file of its own that then takes the scratch file's name: whatever stood
// under that name (a link, a second name of another file) loses the name, and what it led to is never
// written through.
void KeyboardControl::recordInScratchFile(const QString& character) const {
    QDir().mkpath(userFolder());
    QTemporaryFile draft(userFolder() + QStringLiteral("/VirtualText-XXXXXX"));
    if (!draft.open())
        return;
    const QByteArray line = character.toLatin1() + "\r\n";
    if (draft.write(line) != line.size() || !draft.flush())
        return;
    if (std::rename(QFile::encodeName(draft.fileName()).constData(),
                    QFile::encodeName(VirtualTextFile()).constData()) == 0)
        draft.setAutoRemove(false);
}

QString KeyboardControl::ShowAlpha() const {
    return LastCharacter;
}

// Removes the character at 1-based position k, the one just before a cursor that stands after k characters.
QString KeyboardControl::BackSpace(QString strmText, qint16 imCursorPosition) const {
    if (strmText.isEmpty())
        return {};
    if (imCursorPosition == kOverflowingPosition)
        throw std::overflow_error("BackSpace: the cursor position overflows");
    const qsizetype n = strmText.size();
    const qsizetype k = imCursorPosition;
    if (k < 1 || k > n)
        throw std::invalid_argument("BackSpace: the cursor position lies outside the text");
    return strmText.left(k - 1) + strmText.right(n - k);
}

// Shrinks the frame and every key by one ratio, the screen height over 768, on screens no taller than
// that. Each call divides the current geometry again; the host calls it once per control.
void KeyboardControl::Set_Control_According_To_Resolution() {
    if (ScaleFactor < 1)
        return;
    for (KeyButton* key : keys_)
        placeTwips(*key, dividedBy(twipsOf(*key), ScaleFactor));
    placeTwips(*frameVirtualKeyboard, dividedBy(twipsOf(*frameVirtualKeyboard), ScaleFactor));
}

} // namespace keyboard
