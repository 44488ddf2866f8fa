#include "platform/file_dialogs.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FileDialogs, RuntimeFiltersBecomeQtFilters) {
    struct Row {
        QString filter, qt;
    };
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
    testsupport::ScriptedFileDialogs dialogs;
    dialogs.choose(QStringLiteral("/p/first.h53")).cancel();
    platform::CommonDialog dialog;
    dialog.Filter = QStringLiteral("h53|*.h53");
    dialog.DefaultExt = QStringLiteral("h53");
    dialog.Flags = platform::cdlOFNPathMustExist;

    ASSERT_TRUE(dialog.ShowSave());
    EXPECT_EQ(dialog.FileName.toStdString(), "/p/first.h53");
    EXPECT_EQ(dialog.FileTitle.toStdString(), "first.h53");
    EXPECT_FALSE(dialog.ShowOpen());
    EXPECT_EQ(dialog.FileName.toStdString(), "/p/first.h53");

    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].kind, platform::FileDialogKind::Save);
    EXPECT_EQ(dialogs.shown()[1].kind, platform::FileDialogKind::Open);
    EXPECT_EQ(dialogs.shown()[1].fileName.toStdString(), "/p/first.h53");
    EXPECT_EQ(dialogs.shown()[1].flags, platform::cdlOFNPathMustExist);
}

} // namespace
