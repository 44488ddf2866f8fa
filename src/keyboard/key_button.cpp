#include "keyboard/key_button.h"

#include "keyboard/twips_geometry.h"

#include <QFont>
#include <QMouseEvent>

namespace keyboard {
namespace {

// The "-" and "=" keys carry a larger bold face so that their thin glyphs read at a glance.
bool hasLargeGlyph(const KeyDefinition& key) {
    return key.name == QLatin1String("s02") || key.name == QLatin1String("s03");
}

} // namespace

KeyButton::KeyButton(const KeyDefinition& definition, QWidget* parent)
    : QPushButton(QString::fromLatin1(definition.plainCaption), parent), definition_(definition) {
    setObjectName(QLatin1String(definition.name));
    // The host keeps the keyboard focus for its own text; a key typed on screen must not take it.
    setFocusPolicy(Qt::NoFocus);
    if (hasLargeGlyph(definition))
        setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    placeTwips(*this, definition.place);
    setBackColor(kRestingColour);
}

void KeyButton::setBackColor(const QColor& colour) {
    backColor_ = colour;
    setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; border-style: outset; border-width: 2px;"
                       " border-color: #f0f0f0 #404040 #404040 #f0f0f0; color: black; }")
            .arg(colour.name()));
}

bool KeyButton::showsPressedColour() const {
    return producesCharacter(definition_.kind);
}

void KeyButton::mousePressEvent(QMouseEvent* event) {
    if (showsPressedColour())
        setBackColor(kPressedColour);
    QPushButton::mousePressEvent(event);
}

// The colour comes back before the base class runs the click, so the click action sees a resting key.
void KeyButton::mouseReleaseEvent(QMouseEvent* event) {
    if (showsPressedColour())
        setBackColor(kRestingColour);
    QPushButton::mouseReleaseEvent(event);
}

} // namespace keyboard
