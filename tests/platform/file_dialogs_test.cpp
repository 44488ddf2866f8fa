/*
 * Checks the file dialogs at three depths: the translation of filter strings, the common dialog's
 * state and path check, and the real Qt dialog on screen. For the middle part a scripted object
 * answers in place of the user, one queued answer for each showing, and records what each dialog
 * was asked for. The last test takes that seam away for one call and drives the real dialog from a
 * timer.
 */
#include "platform/file_dialogs.h"

#include "support/test_env.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FileDialogs, RuntimeFiltersBecomeQtFilters) {
    struct Row {
        QString filter, qt;
    };
    // Labels and patterns alternate between the bars, and each pair becomes one Qt entry. A label
    // that already ends in its pattern does not get it twice, and the space before "s53" is
    // dropped. A list such as "*.txt;*.csv" stays as written, and an empty filter stays empty.
    const std::vector<Row> rows = {
        {QStringLiteral("h53|*.h53"), QStringLiteral("h53 (*.h53)")},
        {QStringLiteral("h53 (*.h53)|*.h53|g53 (*.g53)|*.g53| s53 (*.s53)|*.s53"),
         QStringLiteral("h53 (*.h53);;g53 (*.g53);;s53 (*.s53)")},
        {QStringLiteral("Text|*.txt;*.csv"), QStringLiteral("Text (*.txt;*.csv)")},
        {QString(), QString()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(platform::qtFileFilter(row.filter).toStdString(), row.qt.toStdString());
}

// The control keeps its FileName between showings: a cancel leaves the last one, a choice replaces it.
TEST(FileDialogs, TheCommonDialogKeepsItsFileNameAcrossShowings) {
    const QString first = testsupport::homeFolder() + QStringLiteral("/first.h53");
    testsupport::ScriptedFileDialogs dialogs;
    // Answers are used up in order: ShowSave takes the choice and ShowOpen the cancel.
    dialogs.choose(first).cancel();
    platform::CommonDialog dialog;
    dialog.Filter = QStringLiteral("h53|*.h53");
    dialog.DefaultExt = QStringLiteral("h53");
    dialog.Flags = platform::cdlOFNPathMustExist;

    ASSERT_TRUE(dialog.ShowSave());
    EXPECT_EQ(dialog.FileName, first);
    EXPECT_EQ(dialog.FileTitle.toStdString(), "first.h53");
    EXPECT_FALSE(dialog.ShowOpen());
    EXPECT_EQ(dialog.FileName, first);

    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].kind, platform::FileDialogKind::Save);
    EXPECT_EQ(dialogs.shown()[1].kind, platform::FileDialogKind::Open);
    // The second dialog was offered the name chosen in the first, which shows that the kept name
    // goes into the request and is not just left in the property.
    EXPECT_EQ(dialogs.shown()[1].fileName, first);
    EXPECT_EQ(dialogs.shown()[1].flags, platform::cdlOFNPathMustExist);
}

// "Path must exist": a name in a missing folder is refused with a box, and the dialog comes back with
// that name for another choice; without the flag the name is taken as it is.
TEST(FileDialogs, APathThatMustExistRefusesANameInAMissingFolder) {
    const QString missing = testsupport::homeFolder() + QStringLiteral("/no-such-folder/p.h53");
    const QString good = testsupport::homeFolder() + QStringLiteral("/p.h53");
    testsupport::ScriptedFileDialogs dialogs;
    // The first ShowSave uses two answers, the refused name and then the good one; the third is
    // left for the showing without the flag.
    dialogs.choose(missing).choose(good).choose(missing);
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    platform::CommonDialog dialog;
    dialog.Flags = platform::cdlOFNPathMustExist;

    ASSERT_TRUE(dialog.ShowSave());
    EXPECT_EQ(dialog.FileName, good);
    EXPECT_EQ(boxes.prompts(),
              std::vector<QString>{
                  missing + QStringLiteral("\r\nPath does not exist.\r\nCheck the path and try again.")});
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].fileName, missing) << "the dialog comes back with the refused name";

    dialog.Flags = 0;
    ASSERT_TRUE(dialog.ShowSave());
    EXPECT_EQ(dialog.FileName, missing);
    // Still the one box from the first save: with the flag off, the same missing folder brings up
    // none.
    EXPECT_EQ(boxes.shown().size(), 1u);
}

} // namespace

namespace {

// The real dialog, not the seam: it shows the start folder and the name kept from an earlier dialog.
TEST(FileDialogs, TheRealDialogOpensInTheStartFolderWithTheKeptName) {
    QTemporaryDir start;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(start.isValid() && elsewhere.isValid());
    QString shownFolder, shownName;
    // Queued before the dialog opens, this runs inside the dialog's own event loop. The call below
    // blocks until the reject here ends it.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownFolder = dialog->directory().absolutePath();
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            shownName = name->text();
        dialog->reject();
    });
    platform::FileDialogRequest request;
    request.kind = platform::FileDialogKind::Save;
    // The name lies in another folder than the one requested, so the checks show that the folder
    // comes from the request and just the last part of the name is kept.
    request.fileName = elsewhere.filePath(QStringLiteral("pump.h53"));
    request.folder = start.path();
    request.filter = QStringLiteral("h53 (*.h53)|*.h53");

    // The handler taken out is put back after the call, or later tests would open real dialogs and
    // wait for a user.
    const platform::FileDialogHandler seam = platform::setFileDialogHandler(nullptr);
    EXPECT_TRUE(platform::showFileDialog(request).cancelled);
    platform::setFileDialogHandler(seam);

    EXPECT_EQ(shownFolder, QDir(start.path()).absolutePath());
    EXPECT_EQ(shownName, QStringLiteral("pump.h53"));
}

} // namespace
