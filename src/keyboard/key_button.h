#pragma once
// One key of the on-screen keyboard: a push button drawn in its own background colour. A character key
// turns grey while a mouse button holds it down, whichever button it is.
#include "keyboard/key_layout.h"

#include <QColor>
#include <QPushButton>

namespace keyboard {

inline const QColor kRestingColour{192, 192, 192};
inline const QColor kPressedColour{128, 128, 128};

class KeyButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QColor BackColor READ BackColor WRITE setBackColor)

  public:
    KeyButton(const KeyDefinition& definition, QWidget* parent);

    const KeyDefinition& definition() const { return definition_; }
    QString name() const { return QLatin1String(definition_.name); }
    QColor BackColor() const { return backColor_; }
    void setBackColor(const QColor& colour);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool showsPressedColour() const;

    const KeyDefinition& definition_;
    QColor backColor_;
};

} // namespace keyboard
