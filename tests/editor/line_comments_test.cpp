// Line comments: the character set, typing and pasting into a comment box with its own clipboard keys,
// the question about characters outside the set, and a comment of several lines through save and open.
#include "editor/line_comments.h"

#include "editor/ladder_window_fixture.h"
#include "editor/program_open_save.h"
#include "model/lang_string.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

namespace {

using laddertest::LadderInFrameTest;
using laddertest::LadderWindowTest;
using testsupport::ScriptedBoxes;

// Types the text key by key as a keyboard does, characters outside ASCII included.
void typeInto(QWidget& box, const QString& text) {
    // Sends one key at a time, so the box handles each character as typed and not the text as a
    // whole.
    for (QChar c : text) {
        // Characters outside ASCII have no key code here, and the box learns them from the text of
        // the event.
        Qt::Key key = Qt::Key_unknown;
        if (c == u'\t')
            key = Qt::Key_Tab;
        else if (c == u'\r')
            key = Qt::Key_Return;
        else if (c.unicode() < 128)
            key = Qt::Key(c.toUpper().unicode());
        // Click sends a press and a release. The release is needed too, because the text put back
        // after a refused paste is that of the last key release.
        QTest::sendKeyEvent(QTest::Click, &box, key, QString(c), Qt::NoModifier);
    }
}

// Checks two filters that differ in one row of the table: a line feed belongs to the set, so
// pasted text may hold it, but it is not accepted from the keyboard.
TEST(CommentCharacters, TheSetAndTheKeyboardFilter) {
    struct Row {
        char16_t c;
        bool inSet;
        bool typed;
    };
    const Row rows[] = {
        {u'A', true, true},        {u'~', true, true},        {u' ', true, true},
        {u'\b', true, true},       {u'\r', true, true},       {u'\n', true, false},
        {u'\t', false, false},     {0x7F, false, false},      {u'\u20AC', true, true},
        {u'\u00F1', true, true},   {u'\u00DC', true, true},   {u'\u00BF', true, true},
        {u'\u00E0', false, false}, {u'\u00A9', false, false}, {u'\u4E2D', false, false},
        {0x1F, false, false},
    };
    for (const Row& row : rows) {
        // Names the failing row by its character code, since several of the characters cannot be
        // printed.
        SCOPED_TRACE(int(row.c));
        EXPECT_EQ(editor::IsCommentCharacter(QChar(row.c)), row.inSet);
        EXPECT_EQ(editor::IsTypedCommentCharacter(QChar(row.c)), row.typed);
    }
    EXPECT_EQ(editor::WithoutSpecialCharacters(QStringLiteral("a\tb\tc\u00A9\u20AC")),
              QStringLiteral("abc\u20AC"));
}

class CommentBoxes : public LadderWindowTest {
  protected:
    // The row is that on the page. The line whose comment it edits is the top line plus this row.
    QPlainTextEdit& box(int row) { return *window->Text1[row]; }

    void focusBox(int row) {
        window->activateWindow();
        box(row).setFocus();
        QCoreApplication::processEvents();
    }

    // Goes through the real clipboard and Ctrl+V, so the box's own key handling is tested and not
    // just an insertion of text.
    static void paste(const QString& text, QPlainTextEdit& target) {
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(&target, Qt::Key_V, Qt::ControlModifier);
    }
};

TEST_F(CommentBoxes, TypingReachesTheCommentOfTheLineShownAndMarksTheProgramModified) {
    window->VScroll1->setValue(20);
    model::ProgramModified() = false;
    typeInto(box(3), QStringLiteral("Pump \u00F1"));
    EXPECT_EQ(box(3).toPlainText(), QStringLiteral("Pump \u00F1"));
    EXPECT_EQ(model::program().LineComments[23], QStringLiteral("Pump \u00F1"));
    EXPECT_TRUE(model::program().LineComments[3].isEmpty());
    EXPECT_TRUE(model::ProgramModified());
}

TEST_F(CommentBoxes, TheKeyboardRefusesCharactersOutsideTheSetSilently) {
    ScriptedBoxes boxes; // no question is expected
    typeInto(box(0), QStringLiteral("a\tb\u00A9c"));
    // Return with Ctrl adds no line, while the plain Return further down does.
    QTest::keyClick(&box(0), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(box(0).toPlainText(), QStringLiteral("abc"));
    QTest::keyClick(&box(0), Qt::Key_Return);
    typeInto(box(0), QStringLiteral("d"));
    // The line break is stored as CR LF, although the box itself holds a single line feed.
    EXPECT_EQ(model::program().LineComments[0], QStringLiteral("abc\r\nd"));
    EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(CommentBoxes, APasteWithSpecialCharactersAsksOnceAndYesRemovesEveryOccurrence) {
    typeInto(box(1), QStringLiteral("Tank "));
    ScriptedBoxes boxes;
    boxes.answer(platform::vbYes);
    // Two tabs and one other character are outside the set, yet one question covers them all. The
    // euro sign and the line break are in the set and stay.
    paste(QStringLiteral("\tlow\u00A9\tlevel\u20AC\r\nend"), box(1));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, model::GetLangString(130));
    EXPECT_EQ(boxes.shown()[0].buttons(), platform::vbYesNo);
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbInformation);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Quorvel Software"));
    EXPECT_EQ(model::program().LineComments[1], QStringLiteral("Tank lowlevel\u20AC\r\nend"));
}

TEST_F(CommentBoxes, NoToTheQuestionPutsBackTheTextOfTheLastKeyRelease) {
    focusBox(2);
    // The release of the last letter leaves "Valve" as the text to go back to.
    typeInto(box(2), QStringLiteral("Valve"));
    ScriptedBoxes boxes;
    boxes.answer(platform::vbNo);
    paste(QStringLiteral("\t\t"), box(2));
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(box(2).toPlainText(), QStringLiteral("Valve"));
    EXPECT_EQ(model::program().LineComments[2], QStringLiteral("Valve"));
}

TEST_F(CommentBoxes, TheBoxesOwnClipboardKeys) {
    typeInto(box(4), QStringLiteral("motor on"));
    QTest::keyClick(&box(4), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box(4).textCursor().selectedText(), QStringLiteral("motor on"));

    // Set to 0 before each of the two keys, so that the -1 afterwards is known to come from the
    // key just pressed.
    editor::editorState().SkipNextCutCopy = 0;
    QTest::keyClick(&box(4), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("motor on"));
    EXPECT_EQ(editor::editorState().SkipNextCutCopy, -1);
    EXPECT_EQ(box(4).toPlainText(), QStringLiteral("motor on"));

    QTextCursor c = box(4).textCursor();
    // Positions 5 to 8 of "motor on" are " on", with the space, so the cut leaves "motor".
    c.setPosition(5);
    c.setPosition(8, QTextCursor::KeepAnchor);
    box(4).setTextCursor(c);
    editor::editorState().SkipNextCutCopy = 0;
    QTest::keyClick(&box(4), Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(" on"));
    EXPECT_EQ(editor::editorState().SkipNextCutCopy, -1);
    EXPECT_EQ(model::program().LineComments[4], QStringLiteral("motor"));

    c = box(4).textCursor();
    // Without KeepAnchor the anchor moves along, so nothing is selected and the paste inserts at
    // the start without replacing text.
    c.setPosition(0);
    box(4).setTextCursor(c);
    paste(QStringLiteral("main "), box(4));
    EXPECT_EQ(model::program().LineComments[4], QStringLiteral("main motor"));
}

TEST_F(CommentBoxes, DuringASimulationTypingIsRefusedButTheClipboardKeysWork) {
    typeInto(box(5), QStringLiteral("run"));
    // Set after "run" was typed, since typing would be refused from here on.
    runtime::runState().SimulationRunning = true;
    // Cleared so that the flag checked at the end comes from what happens during the simulation.
    model::ProgramModified() = false;
    typeInto(box(5), QStringLiteral("xyz"));
    EXPECT_EQ(box(5).toPlainText(), QStringLiteral("run"));
    paste(QStringLiteral("!"), box(5));
    runtime::runState().SimulationRunning = false;
    EXPECT_EQ(box(5).toPlainText(), QStringLiteral("run!"));
    EXPECT_TRUE(model::ProgramModified());
}

TEST_F(CommentBoxes, AnyKeyMarksTheProgramModifiedButFillingTheBoxesStoresNothing) {
    model::program().LineComments[6] = QStringLiteral("kept");
    refresh();
    EXPECT_EQ(box(6).toPlainText(), QStringLiteral("kept"));
    // Cleared after the refresh. The Left key changes no text, so the flag shows that a key alone
    // is enough to set it.
    model::ProgramModified() = false;
    QTest::keyClick(&box(6), Qt::Key_Left);
    EXPECT_TRUE(model::ProgramModified());

    // A comment read from a file with a tab raises the question; the answer changes only the box.
    model::program().LineComments[7] = QStringLiteral("a\tb");
    ScriptedBoxes boxes;
    boxes.answer(platform::vbYes);
    refresh();
    EXPECT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(box(7).toPlainText(), QStringLiteral("ab"));
    EXPECT_EQ(model::program().LineComments[7], QStringLiteral("a\tb"));
}

class CommentsInFrame : public LadderInFrameTest {};

TEST_F(CommentsInFrame, ACommentOfSeveralLinesIsSavedAndOpenedAgain) {
    ASSERT_TRUE(startWith(QString()));
    QPlainTextEdit& box = *ladder().Text1[0];
    typeInto(box, QStringLiteral("first line"));
    QTest::keyClick(&box, Qt::Key_Return);
    typeInto(box, QStringLiteral("second \u00E9"));
    const QString saved = programPath(QStringLiteral("comments.h53"));
    {
        // The scripted answer lives in this block alone, where Save As asks for the file name.
        testsupport::ScriptedFileDialogs dialogs;
        dialogs.choose(saved);
        frame().item("mnuFileSaveAs")->trigger();
    }
    ASSERT_TRUE(QFile::exists(saved));
    // A copy under another name is dropped, so the path checked below can only come from the drop
    // and not from the save.
    const QString copy = programPath(QStringLiteral("copy.h53"));
    ASSERT_TRUE(QFile::copy(saved, copy));

    // Empties the comment in the program and then in the box, so that the text found at the end
    // must have been read from the file.
    model::program().LineComments[0].clear();
    editor::RefreshLadderPage(0);
    model::ProgramModified() = false;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(copy)});
    ladder().OLEDragDrop(data);

    EXPECT_EQ(model::program().ProgramFilePath, copy);
    // One comment in its two forms: the program keeps CR LF between the lines, and the box gives
    // back a line feed.
    EXPECT_EQ(model::program().LineComments[0], QStringLiteral("first line\r\nsecond \u00E9"));
    EXPECT_EQ(box.toPlainText(), QStringLiteral("first line\nsecond \u00E9"));
    model::ReleaseProgramFiles(copy);
}

} // namespace
