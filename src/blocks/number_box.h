#pragma once
// The text boxes of the block dialogs. A number box takes digits only (and, where the dialog allows it,
// one decimal separator), whether typed, pasted or dropped: anything else is refused in the box itself,
// and the clipboard is left alone. Its Validate runs when the user moves the focus elsewhere, not when a
// message box or a popup takes it. A comment box drops typed "," and "&" and every control character.
#include <QLineEdit>

namespace blocks {

class NumberBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit NumberBox(QWidget* parent = nullptr);
    // Lets one decimal separator (the locale's, read afresh on every edit) into the box.
    void setAcceptsSeparator(bool accepts);
    bool acceptsSeparator() const { return acceptsSeparator_; }

  signals:
    void Validate();

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool acceptsSeparator_ = false;
};

// The element comment of a block: at most 50 characters, none of them ",", "&" typed, nor a control
// character from any input, which would break the program file's one-comment-per-line layout.
class CommentBox : public QLineEdit {
    Q_OBJECT
  public:
    explicit CommentBox(QWidget* parent = nullptr);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    void dropControlCharacters();
};

// The text without control characters (CR, LF, tab and the like).
QString WithoutControlCharacters(const QString& text);

} // namespace blocks
