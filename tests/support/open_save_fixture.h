#pragma once
// Shared fixture of the open, save and lock tests: an empty ladder over the shared state at rest, the undo
// roots that start-up creates, a private folder for program files, and the ways to tell who holds a lock.
#include "device/device_settings.h"
#include "editor/editor_state.h"
#include "model/model_ui.h"
#include "model/open_file_state.h"
#include "model/palette_state.h"
#include "model/program_file.h"
#include "model/program_lock.h"
#include "model/program_model.h"
#include "model/undo_folders.h"
#include "model/undo_redo.h"
#include "model/window_links.h"
#include "platform/file_lock.h"
#include "platform/folders.h"
#include "support/shared_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace opensave {

class OpenSaveTest : public testing::Test {
  protected:
    // A table's rows call SetUp again, so each row starts from the shared state at rest as a test does.
    void SetUp() override {
        testsupport::ResetSharedState();
        model::program().LadderGrid.fill(model::kEmptyCell);
        folder_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(folder_->isValid());
        // Start-up creates the roots; every row of a table starts without the folders of the last.
        for (const QString& root : {model::undoRootPath(), model::redoRootPath()}) {
            ASSERT_TRUE(QDir(root).removeRecursively());
            ASSERT_TRUE(platform::ensureFolder(root));
        }
        model::openFileHooks().EndProcess = [this] { ++endProcessCalls; };
    }
    // A fresh folder at every SetUp, so that each row of a table starts without the files of the last.
    QString folder() const { return folder_->path(); }
    QString pathIn(const QString& name) const { return folder_->path() + u'/' + name; }

    // A program file whose first contact is input I<marker+1>, so that a load shows which file it read.
    static QString writeProgram(const QString& path, int16_t marker) {
        model::ProgramData data;
        data.LadderGrid.fill(model::kEmptyCell);
        data.LadderGrid[0] = model::kInputI;
        data.LadderGrid[1] = int16_t(model::kOperandBase + marker);
        data.LineComments[0] = QStringLiteral("file %1").arg(marker);
        EXPECT_TRUE(model::saveProgramFile(data, path)) << path.toStdString();
        return path;
    }
    static int16_t loadedMarker() { return int16_t(model::program().LadderGrid[1] - model::kOperandBase); }
    static void setMarker(int16_t marker) {
        model::program().LadderGrid[0] = model::kInputI;
        model::program().LadderGrid[1] = int16_t(model::kOperandBase + marker);
    }
    static int16_t markerOfFile(const QString& path) {
        model::ProgramData data;
        EXPECT_TRUE(model::loadProgramFile(data, path)) << path.toStdString();
        return int16_t(data.LadderGrid[1] - model::kOperandBase);
    }
    static QByteArray bytesOf(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    static void writeBytes(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }

    // Whether an opener other than the caller would be refused the program's lock file: another lock in
    // this process, and the flock tool in a separate process.
    static bool refusedInThisProcess(const QString& programPath) {
        const QString lockFile = model::lockFilePath(programPath);
        return QFileInfo::exists(lockFile) && !platform::FileLock::acquireExisting(lockFile).held();
    }
    static bool refusedInChildProcess(const QString& programPath) {
        if (!QFileInfo::exists(model::lockFilePath(programPath)))
            return false;
        const int exitCode = QProcess::execute(
            QStringLiteral("flock"),
            {QStringLiteral("-n"), model::lockFilePath(programPath), QStringLiteral("true")});
        EXPECT_GE(exitCode, 0) << "flock could not run";
        return exitCode != 0;
    }

    int endProcessCalls = 0;

  private:
    std::unique_ptr<QTemporaryDir> folder_;
};

} // namespace opensave
