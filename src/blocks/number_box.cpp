/*
 * Restricts what the user can enter in the dialogs' text boxes. NumberBox has a validator judge
 * the whole text that an edit would produce, while CommentBox stops two characters at the key and
 * cleans the text after each edit. Both select their content on gaining the focus.
 */
#include "blocks/number_box.h"

#include "platform/host.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QValidator>

namespace blocks {
namespace {

constexpr int kCommentLength = 50;

// Digits, and at most one separator when the box takes one.
class DigitsValidator : public QValidator {
  public:
    // Keeps the box and asks it on each edit, so setAcceptsSeparator also takes effect after
    // construction.
    DigitsValidator(const NumberBox& box) : QValidator(nullptr), box_(box) {}
    State validate(QString& input, int&) const override {
        const QChar separator = platform::decimalSeparator();
        int separators = 0;
        for (const QChar c : input) {
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                continue;
            if (c == separator && box_.acceptsSeparator() && ++separators == 1)
                continue;
            return Invalid;
        }
        return Acceptable;
    }

  private:
    const NumberBox& box_;
};

// Lets a message box opened during an edit take the focus without Validate running on a half-typed
// value.
bool focusLeftForAnotherWindow(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

} // namespace

NumberBox::NumberBox(QWidget* parent) : QLineEdit(parent) {
    auto* validator = new DigitsValidator(*this);
    validator->setParent(this);
    setValidator(validator);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void NumberBox::setAcceptsSeparator(bool accepts) {
    acceptsSeparator_ = accepts;
}

void NumberBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // After the click that gave the focus has placed the cursor.
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

void NumberBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (!focusLeftForAnotherWindow(event->reason()))
        emit Validate();
}

QString WithoutControlCharacters(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (c.category() != QChar::Other_Control)
            kept += c;
    return kept;
}

CommentBox::CommentBox(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(kCommentLength);
    // textEdited is not emitted for setText, so the cleaned text does not call the slot again.
    connect(this, &QLineEdit::textEdited, this, &CommentBox::dropControlCharacters);
}

void CommentBox::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    if (typed == QStringLiteral(",") || typed == QStringLiteral("&"))
        return;
    QLineEdit::keyPressEvent(event);
}

void CommentBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

void CommentBox::dropControlCharacters() {
    const QString kept = WithoutControlCharacters(text());
    if (kept == text())
        return;
    // setText moves the cursor to the end, so its place is restored, limited to the shortened
    // text.
    const int cursor = std::min(cursorPosition(), int(kept.size()));
    setText(kept);
    setCursorPosition(cursor);
}

} // namespace blocks
