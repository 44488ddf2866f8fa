// The ladder window's line comment boxes: what typing, pasting and their own clipboard keys do, and how
// an edit reaches the comment of the line the box shows.
#include "editor/cell_drawing.h"
#include "editor/editor_state.h"
#include "editor/ladder_window.h"
#include "editor/line_comments.h"
#include "model/app_identity.h"
#include "model/lang_string.h"
#include "model/program_model.h"
#include "platform/forms.h"
#include "platform/input_codes.h"
#include "runtime/run_state.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <exception>

namespace {

constexpr int16_t kSpecialCharactersQuestion = 130;

// The handlers run while Qt delivers events and signals, and Qt does not support exceptions
// passing through that, so they end here in a message box.
template <typename Body> void reportingErrors(Body body) {
    try {
        body();
    } catch (const std::exception& error) {
        platform::MsgBox(QString::fromStdString(error.what()), platform::vbExclamation, model::AppTitle);
    }
}

void markModified() {
    model::ProgramModified() = true;
}

bool ctrlAlone(int16_t Shift) {
    // An exact comparison: Ctrl together with Shift or Alt does not count as a clipboard key.
    return Shift == platform::vbCtrlMask;
}

void putOnClipboard(const QString& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    editor::editorState().SkipNextCutCopy = -1;
    clipboard->setText(text);
}

QString selectedText(const QPlainTextEdit& box) {
    // The document marks its line breaks in a selection as paragraph separators.
    return box.textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

void pasteInto(QPlainTextEdit& box) {
    const QString clip = QGuiApplication::clipboard()->text();
    if (clip.isEmpty())
        return;
    QTextCursor cursor = box.textCursor();
    // Removing the selection changes the document and so already runs Text1_Change. The caret and
    // the text are read afterwards, so that both describe the box as it is then.
    cursor.removeSelectedText();
    const int caret = cursor.position();
    const QString text = box.toPlainText();
    box.setPlainText(text.left(caret) + clip + text.mid(caret));
    cursor = box.textCursor();
    // setPlainText has run Text1_Change again, which may have filtered or shortened the text. Ten
    // characters pasted at position 595 would put the caret at 605, but the box holds at most 600,
    // so it stops at the end.
    cursor.setPosition(std::min<int>(caret + int(clip.size()), int(box.toPlainText().size())));
    box.setTextCursor(cursor);
}

} // namespace

QString Form1::FindSpecialCharacter(const QString& text) {
    const QString kept = editor::WithoutSpecialCharacters(text);
    if (kept == text)
        return text;
    const int answer = platform::MsgBox(model::GetLangString(kSpecialCharactersQuestion),
                                        platform::vbYesNo | platform::vbInformation, model::AppTitle);
    // Yes keeps the text without the refused characters. Any other answer goes back to
    // CommentTextBefore, the text noted when the box got the focus or at the last key release.
    return answer == platform::vbYes ? kept : CommentTextBefore;
}

void Form1::Text1_Change(int16_t Index) {
    // The flag stops the recursion: setPlainText emits textChanged before it returns, which would
    // call this handler from inside itself.
    if (settingCommentText_ || Index < 0 || Index >= kVisibleLines)
        return;
    reportingErrors([&] {
        QPlainTextEdit& box = *Text1[Index];
        QString text = FindSpecialCharacter(box.toPlainText()).left(editor::kLineCommentMaxLength);
        // The box is rewritten only when filtering or the length limit altered something, because
        // rewriting sends the caret to the end and would disturb ordinary typing in the middle.
        if (text != box.toPlainText()) {
            // Putting the filtered text back must not run this handler again.
            settingCommentText_ = true;
            box.setPlainText(text);
            box.moveCursor(QTextCursor::End);
            settingCommentText_ = false;
        }
        // While the boxes are being filled their text is not written back to the program's
        // comments.
        if (editor::editorState().FillingTextBoxes)
            return;
        const int line = editor::editorState().TopLine + Index;
        if (line >= 0 && line < model::kLadderLines)
            model::program().LineComments[line] = editor::CommentOfBoxText(text);
    });
}

// Returns true for the four Ctrl keys it carries out itself; commentBoxEvent then stops there and
// does not offer the key to Text1_KeyPress.
bool Form1::Text1_KeyDown(int16_t Index, int16_t KeyCode, int16_t Shift) {
    bool handled = false;
    reportingErrors([&] {
        QPlainTextEdit& box = *Text1[Index];
        if (ctrlAlone(Shift)) {
            switch (KeyCode) {
            case int16_t('X'):
                putOnClipboard(selectedText(box));
                box.textCursor().removeSelectedText();
                handled = true;
                break;
            case int16_t('C'):
                putOnClipboard(selectedText(box));
                handled = true;
                break;
            case int16_t('A'):
                box.selectAll();
                handled = true;
                break;
            case int16_t('V'):
                pasteInto(box);
                handled = true;
                break;
            default:
                break;
            }
        }
        markModified();
    });
    return handled;
}

bool Form1::Text1_KeyPress(int16_t Index, const QKeyEvent& key) {
    const QString typed = key.text();
    // Keys without text, such as the arrows, go on to the box. Delete is named because Qt gives it
    // a control character as text, which would otherwise be tested like typed input.
    if (typed.isEmpty() || key.key() == Qt::Key_Delete)
        return false;
    // True swallows the key, so typing does not alter a comment while the simulation runs.
    if (runtime::runState().SimulationRunning)
        return true;
    const bool lineFeed = (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
                          (key.modifiers() & Qt::ControlModifier);
    // One refused character drops the whole key event, and Ctrl+Enter is dropped whatever its text
    // is.
    for (QChar c : typed)
        if (lineFeed || !editor::IsTypedCommentCharacter(c))
            return true;
    const QPlainTextEdit& box = *Text1[Index];
    // Backspace, or typing over a selection, does not count as growth, so a full box of 600
    // characters can still be edited.
    const bool grows = typed != QStringLiteral("\b") && !box.textCursor().hasSelection();
    if (grows && box.toPlainText().size() >= editor::kLineCommentMaxLength)
        return true;
    markModified();
    return false;
}

void Form1::Text1_GotFocus(int16_t Index) {
    editor::editorState().CommentBoxHasFocus = 1;
    CommentTextBefore = Text1[Index]->toPlainText();
}

void Form1::Text1_KeyUp(int16_t Index) {
    // Each key release moves the fallback text forward, so answering No to the special-characters
    // question undoes only what came after it.
    CommentTextBefore = Text1[Index]->toPlainText();
}

void Form1::Text1_LostFocus(int16_t) {
    editor::editorState().CommentBoxHasFocus = 0;
}

void Form1::connectCommentBoxes() {
    for (int16_t i = 0; i < kVisibleLines; ++i) {
        Text1[i]->setReadOnly(false);
        // The index is captured by value, so each box keeps reporting its own number after the
        // loop has ended.
        connect(Text1[i], &QPlainTextEdit::textChanged, this, [this, i] { Text1_Change(i); });
    }
}

bool Form1::commentBoxEvent(int16_t index, QEvent& event) {
    switch (event.type()) {
    case QEvent::KeyPress: {
        // Text1_KeyDown comes first so that the Ctrl keys are carried out before their text is
        // judged as typed characters. True means the key is used up; the release and focus cases
        // return false and only take note of the event.
        const auto& key = static_cast<QKeyEvent&>(event);
        if (Text1_KeyDown(index, platform::keyCodeOf(key), platform::shiftStateOf(key.modifiers())))
            return true;
        return Text1_KeyPress(index, key);
    }
    case QEvent::KeyRelease:
        Text1_KeyUp(index);
        return false;
    case QEvent::FocusIn:
        Text1_GotFocus(index);
        return false;
    case QEvent::FocusOut:
        Text1_LostFocus(index);
        return false;
    default:
        return false;
    }
}
