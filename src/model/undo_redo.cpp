#include "model/undo_redo.h"

#include "model/app_identity.h"
#include "model/model_ui.h"
#include "model/program_file.h"
#include "platform/forms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace model {
namespace {

// The pointer is public and 16-bit; one that does not name a table entry is the operation's error path.
bool isTableIndex(int slot) {
    return slot >= 0 && slot <= kUndoSlots;
}

int nextSlot(int16_t newest) {
    return (newest + 1) % kUndoSlots;
}

int16_t previousSlot(int16_t newest) {
    return newest == 0 ? kUndoSlots - 1 : int16_t(newest - 1);
}

const QString kHistoryOffMessage = QStringLiteral("Error while checking Undo and Redo folders.");

void turnHistoryOff() {
    UndoState& s = undoState();
    if (s.HistoryOff)
        return;
    s.HistoryOff = true;
    platform::MsgBox(kHistoryOffMessage, platform::vbExclamation, model::AppTitle);
}

// A history whose folders were never built (an empty or relative path) quietly has nothing; a folder that
// is there but is not one of the history's own, a link among them, turns the history off.
bool historyFolderUsable(const QString& folder) {
    if (undoState().HistoryOff || folder.isEmpty() || QDir::isRelativePath(folder))
        return false;
    if (isHistoryFolder(folder))
        return true;
    turnHistoryOff();
    return false;
}

// A name that is there must be a plain file: writing through a planted link would replace its target.
bool mayReplaceSnapshot(const QString& path) {
    const QFileInfo info(path);
    return !info.isSymLink() && (!info.exists() || info.isFile());
}

// A snapshot goes only into one of the history's own folders, and onto no name but a plain file. A folder
// that has gone is left to the writer, whose one box says why; either failure ends the document's history,
// so that the edits go on without a box at each of them.
bool writeSnapshot(const QString& folder, int slot) {
    UndoState& s = undoState();
    if (s.HistoryOff || folder.isEmpty() || QDir::isRelativePath(folder))
        return false;
    const QFileInfo folderInfo(folder);
    const QString path = snapshotFilePath(folder, slot);
    if ((folderInfo.exists() || folderInfo.isSymLink()) &&
        (!isHistoryFolder(folder) || !mayReplaceSnapshot(path))) {
        turnHistoryOff();
        return false;
    }
    if (!model::SaveProgramFile(path)) {
        s.HistoryOff = true;
        return false;
    }
    return true;
}

// Reads a snapshot into a copy of the program, so that a file that cannot be read leaves the program as it
// was; the reader shows its own message.
bool readSnapshot(const QString& folder, int slot, ProgramData& into) {
    into = program();
    return loadProgramFile(into, snapshotFilePath(folder, slot));
}

bool commitSnapshot(ProgramData&& restored, const QString& folder, int slot) {
    program() = std::move(restored);
    model::ApplyModelToUI();
    return QFile::remove(snapshotFilePath(folder, slot));
}

bool hasSnapshotsOrReport(const QString& folder) {
    QString error;
    const bool any = hasSnapshotFiles(folder, &error);
    if (!error.isEmpty()) {
        platform::MsgBox(error, platform::vbCritical, model::AppTitle);
        return false;
    }
    return any;
}

} // namespace

bool ClassUndoRedo::AddUndoAction(int16_t CharPointer, int16_t bLine) {
    if (!isTableIndex(UndoAction))
        return false;
    const int slot = nextSlot(UndoAction);
    const bool written = writeSnapshot(undoState().UndoFolderPath, slot);
    undoSlots_[slot] = {CharPointer, bLine};
    if (!written)
        return false;
    UndoAction = int16_t(slot);
    if (!inRedo_)
        ClearRedo();
    return true;
}

bool ClassUndoRedo::AddRedoAction(int16_t CharPointer, int16_t bLine) {
    if (!isTableIndex(RedoAction))
        return false;
    const int slot = nextSlot(RedoAction);
    const bool written = writeSnapshot(undoState().RedoFolderPath, slot);
    redoSlots_[slot] = {CharPointer, bLine};
    if (!written)
        return false;
    RedoAction = int16_t(slot);
    return true;
}

bool ClassUndoRedo::ClearRedo() {
    const bool deleted = deleteSnapshotFiles(undoState().RedoFolderPath);
    RedoAction = kUndoSlots - 1;
    return deleted;
}

// The snapshot is read before the replaced program is kept as a redo snapshot, so that a failed read leaves
// the redo side as it was too.
bool ClassUndoRedo::PerformUndoAction(int16_t& CharPointer, int16_t& bLine) {
    if (!isTableIndex(UndoAction))
        return false;
    const SlotEntry recorded = undoSlots_[UndoAction];
    const QString& folder = undoState().UndoFolderPath;
    ProgramData restored;
    if (!historyFolderUsable(folder) || !readSnapshot(folder, UndoAction, restored))
        return false;
    AddRedoAction(recorded.CharPointer, recorded.bLine);
    CharPointer = recorded.CharPointer;
    bLine = recorded.bLine;
    if (!commitSnapshot(std::move(restored), folder, UndoAction))
        return false;
    UndoAction = previousSlot(UndoAction);
    return true;
}

bool ClassUndoRedo::PerformRedoAction(int16_t& CharPointer, int16_t& bLine) {
    if (!isTableIndex(RedoAction))
        return false;
    const SlotEntry recorded = redoSlots_[RedoAction];
    const QString& folder = undoState().RedoFolderPath;
    ProgramData restored;
    if (!historyFolderUsable(folder) || !readSnapshot(folder, RedoAction, restored))
        return false;
    inRedo_ = true;
    AddUndoAction(recorded.CharPointer, recorded.bLine);
    inRedo_ = false;
    CharPointer = recorded.CharPointer;
    bLine = recorded.bLine;
    if (!commitSnapshot(std::move(restored), folder, RedoAction))
        return false;
    RedoAction = previousSlot(RedoAction);
    return true;
}

bool ClassUndoRedo::CanUndoMore() {
    return !undoState().HistoryOff && hasSnapshotsOrReport(undoState().UndoFolderPath);
}

bool ClassUndoRedo::CanRedoMore() {
    return !undoState().HistoryOff && hasSnapshotsOrReport(undoState().RedoFolderPath);
}

ClassUndoRedo& UndoRedoHistory() {
    static ClassUndoRedo history;
    return history;
}

} // namespace model
