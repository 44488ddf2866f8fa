// The rung-number bar (selecting a whole line, the line commands in the Edit menu) and program files
// dropped on the ladder window's controls.
#include "editor/ladder_window_fixture.h"
#include "model/app_state.h"
#include "model/lang_string.h"
#include "model/program_file.h"
#include "model/program_lock.h"
#include "platform/popup_menu.h"

#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <array>

namespace {

using laddertest::LadderInFrameTest;
using testsupport::ScriptedBoxes;

// Puts its own popup handler in place, so that a right click records the menu's name and its
// visible entries and the test goes on without anyone choosing from a menu.
class RungBar : public LadderInFrameTest {
  protected:
    void SetUp() override {
        LadderInFrameTest::SetUp();
        previousPopup = platform::setPopupMenuHandler([this](QMenu& menu, const QPoint&) {
            poppedUp = menu.objectName();
            for (QAction* a : menu.actions())
                if (a->isVisible() && !a->isSeparator())
                    popupItems.push_back(a->text());
        });
        ASSERT_TRUE(startWith(QString()));
    }
    void TearDown() override {
        // The handler captures this fixture, so it must be taken out before the fixture is
        // destroyed.
        platform::setPopupMenuHandler(previousPopup);
        // The language setting is shared state that the tests change, so it goes back to English
        // here.
        model::appState().LanguageOffset = model::kEnglishOffset;
        LadderInFrameTest::TearDown();
    }

    // The index counts buttons from the top visible line, not program lines.
    void click(int button, Qt::MouseButton which) { QTest::mouseClick(ladder().Command2[button], which); }
    QString caption(const char* name) { return frame().item(name)->text(); }

    platform::PopupMenuHandler previousPopup;
    QString poppedUp;
    std::vector<QString> popupItems;
};

TEST_F(RungBar, ALeftClickSelectsTheWholeLineAndPutsTheCursorOnItsFirstContact) {
    ladder().VScroll1->setValue(20);
    click(4, Qt::LeftButton);
    EXPECT_TRUE(ladder().Command2[4]->isChecked());
    EXPECT_EQ(ladder().SelectedRung, 4);
    EXPECT_EQ(editor::editorState().CurrentLineStart, 24 * model::kCellsPerLine);
    EXPECT_EQ(editor::editorState().SelCellIndex, 12);
    EXPECT_TRUE(poppedUp.isEmpty());
    EXPECT_EQ(caption("mnuEditCut"), "Cu&t Line");
    EXPECT_EQ(caption("mnuEditCopy"), "&Copy Line");
    EXPECT_EQ(caption("mnuEditPaste"), "&Paste Line");
    EXPECT_TRUE(frame().item("mnuEditCut")->isEnabled());

    click(6, Qt::LeftButton);
    EXPECT_FALSE(ladder().Command2[4]->isChecked()) << "one button down at a time";
    EXPECT_EQ(ladder().SelectedRung, 6);
}

TEST_F(RungBar, ARightClickOnTheButtonDownPopsUpTheLineCommandsInTheLanguage) {
    struct Row {
        int16_t offset;
        const char* lineDelete;
        const char* cut;
    };
    const Row rows[] = {{model::kEnglishOffset, "Line &Delete", "Cu&t Line"},
                        {model::kPortugueseOffset, "Excluir Linha", "Recortar Linha"},
                        {model::kSpanishOffset, "Eliminar línea", "Cor&tar línea"},
                        {model::kPolishOffset, "Line &Delete", "Cu&t Line"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offset);
        model::appState().LanguageOffset = row.offset;
        // The menu pops up only on a button that is already down, so the left click has to come
        // first.
        click(2, Qt::LeftButton);
        poppedUp.clear();
        // The handler appends to this list. Without the clearing, the English entries of the first
        // pass would still be there to satisfy the Polish row.
        popupItems.clear();
        click(2, Qt::RightButton);
        EXPECT_EQ(poppedUp, "mnuEdit");
        EXPECT_NE(std::find(popupItems.begin(), popupItems.end(), QString::fromUtf8(row.lineDelete)),
                  popupItems.end());
        EXPECT_NE(std::find(popupItems.begin(), popupItems.end(), QString::fromUtf8(row.cut)),
                  popupItems.end());
        EXPECT_TRUE(frame().mnuEditProperties[7]->isVisible());
        EXPECT_FALSE(frame().mnuEditProperties[0]->isVisible());
    }
}

// Line Delete, Line Insert, Cut, Copy and Paste as a selected line captions them; a language setting the
// program does not know reads English, as Polish does.
TEST_F(RungBar, TheLineCaptionsReadInTheLanguage) {
    struct Row {
        int16_t offset;
        std::array<const char*, 5> captions;
    };
    const Row rows[] = {
        {model::kEnglishOffset, {"Line &Delete", "Line &Insert", "Cu&t Line", "&Copy Line", "&Paste Line"}},
        {model::kPortugueseOffset,
         {"Excluir Linha", "Inserir Linha", "Recortar Linha", "Copiar Linha", "Colar Linha"}},
        {model::kPolishOffset, {"Line &Delete", "Line &Insert", "Cu&t Line", "&Copy Line", "&Paste Line"}},
        {model::kSpanishOffset,
         {"Eliminar línea", "&Insertar línea", "Cor&tar línea", "&Copiar línea", "&Pegar Línea"}},
        {450, {"Line &Delete", "Line &Insert", "Cu&t Line", "&Copy Line", "&Paste Line"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offset);
        // The captions are written on the click, so the language must be set before it.
        model::appState().LanguageOffset = row.offset;
        click(3, Qt::LeftButton);
        // The order follows the captions of a row: entry 6 of mnuEditProperties is Line Delete and
        // entry 7 is Line Insert, followed by Cut, Copy and Paste.
        const std::array<QString, 5> shown = {frame().mnuEditProperties[6]->text(),
                                              frame().mnuEditProperties[7]->text(), caption("mnuEditCut"),
                                              caption("mnuEditCopy"), caption("mnuEditPaste")};
        // toStdString gives UTF-8, so the accented captions are compared byte for byte with the
        // literals.
        for (std::size_t k = 0; k < shown.size(); ++k)
            EXPECT_EQ(shown[k].toStdString(), row.captions[k]);
    }
}

TEST_F(RungBar, ARightClickOnAButtonNotDownSelectsNothing) {
    click(5, Qt::RightButton);
    EXPECT_TRUE(poppedUp.isEmpty());
    // -1 means that no line is selected.
    EXPECT_EQ(ladder().SelectedRung, -1);
    EXPECT_EQ(caption("mnuEditCut"), "Cu&t Line") << "the captions change all the same";
}

TEST_F(RungBar, ClicksDoNothingDuringASimulation) {
    // The flag alone stands for a run here, with no run loop started. It is cleared right after
    // the click because this fixture's own TearDown does not reset it.
    runtime::runState().SimulationRunning = true;
    click(3, Qt::LeftButton);
    runtime::runState().SimulationRunning = false;
    EXPECT_EQ(ladder().SelectedRung, -1);
}

class DroppedFiles : public LadderInFrameTest {
  protected:
    void SetUp() override {
        LadderInFrameTest::SetUp();
        ASSERT_TRUE(startWith(QString()));
    }
    QString writeProgram(const QString& name, const QString& comment) {
        model::ProgramData data = testsupport::clearedProgram();
        data.LineComments[0] = comment;
        const QString path = programPath(name);
        EXPECT_TRUE(model::saveProgramFile(data, path));
        return path;
    }
    // Drags the files over the control and drops them there, as the desktop does.
    static void drop(QWidget& target, const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        data.setUrls(urls);
        dropData(target, data);
    }
    // sendEvent returns only when the event has been handled, so the data need only live through
    // this call. A failed ASSERT here leaves this helper, not the test that called it.
    static void dropData(QWidget& target, const QMimeData& data) {
        const QPointF at(target.width() / 2.0, target.height() / 2.0);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &enter);
        // The drag must be accepted even when it carries data that will be refused, because Qt
        // delivers no drop to a widget that turned the drag down. The refusal and its message box
        // therefore belong to the drop.
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &dropped);
    }
};

TEST_F(DroppedFiles, AProgramFileOpensWhereverItIsDropped) {
    const QString one = writeProgram("one.h53", "one");
    const QString two = writeProgram("two.s53", "two");
    const QString three = writeProgram("three.g53", "three");
    ScriptedBoxes boxes; // none expected
    struct Target {
        const char* name;
        QWidget* widget;
        QString file;
        const char* comment;
    };
    // Neighbouring rows name different files, so a drop that does nothing fails on the path left
    // by the row before. The file one.h53 returns in the third row and must open again after
    // two.s53 took its place. The comment box is reached through its viewport, the child widget
    // that receives the drops of a QPlainTextEdit.
    const Target targets[] = {
        {"the window", &ladder(), one, "one"},
        {"a comment box", ladder().Text1[2]->viewport(), two, "two"},
        {"a column heading", ladder().Command3[1], one, "one"},
        {"an element label", ladder().lblElement[12], three, "three"},
    };
    for (const Target& t : targets) {
        SCOPED_TRACE(t.name);
        drop(*t.widget, {t.file});
        EXPECT_EQ(model::program().ProgramFilePath, t.file);
        EXPECT_EQ(model::program().LineComments[0], QString::fromLatin1(t.comment));
    }
    EXPECT_TRUE(ladder().Text1[2]->toPlainText().isEmpty()) << "the box took no text from the drop";
    EXPECT_TRUE(boxes.shown().empty());
    model::ReleaseProgramFiles(model::program().ProgramFilePath);
}

TEST_F(DroppedFiles, OfSeveralFilesOnlyTheFirstOpens) {
    const QString first = writeProgram("first.h53", "first");
    const QString second = writeProgram("second.h53", "second");
    drop(ladder(), {first, second, programPath("notes.txt")});
    EXPECT_EQ(model::program().ProgramFilePath, first);
    // The path alone shows only which file is open at the end; the absence of a lock file shows
    // that the second one is not held either.
    EXPECT_FALSE(QFileInfo::exists(model::lockFilePath(second)));
    model::ReleaseProgramFiles(first);
}

TEST_F(DroppedFiles, AnyOtherFileOrDataIsRefusedAndChangesNothing) {
    // The file is a valid program, so only its name can cause the refusal: the extension is
    // matched by case, and .H53 is not .h53.
    const QString upper = writeProgram("UPPER.H53", "upper");
    const QString text = programPath("notes.txt");
    // The second list puts notes.txt first, a file that is never written to disk, so the refusal
    // there rests on its name. Each pass has its own boxes, so exactly one message is counted per
    // drop, not one per file.
    for (const QStringList& files : {QStringList{upper}, QStringList{text, upper}}) {
        ScriptedBoxes boxes;
        // The answer is queued before the drop because the message box comes up while the drop is
        // being handled.
        boxes.answer(platform::vbOK);
        drop(*ladder().Pict_contact[0], files);
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].prompt,
                  QStringLiteral("This is not a  \".H53\", \".G53\" or \".S53\" file."));
        EXPECT_EQ(boxes.shown()[0].icon(), platform::vbExclamation);
        EXPECT_EQ(boxes.shown()[0].title, "Error");
        EXPECT_TRUE(model::program().ProgramFilePath.isEmpty());
    }
    ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    QMimeData plain;
    // Data without any file address takes another path than a wrong file name: the box has the
    // critical icon and a different title, and again no program is opened.
    plain.setText("just text");
    dropData(*ladder().Pict_coil[1], plain);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
    EXPECT_EQ(boxes.shown()[0].title, "Quorvel Software");
    EXPECT_TRUE(model::program().ProgramFilePath.isEmpty());
}

} // namespace
