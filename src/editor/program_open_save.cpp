#include "editor/program_open_save.h"
#include "editor/undo_commands.h"

#include "device/device_settings.h"
#include "editor/editor_state.h"
#include "model/app_identity.h"
#include "model/block_usage.h"
#include "model/file_name_limits.h"
#include "model/lang_string.h"
#include "model/model_ui.h"
#include "model/open_file_state.h"
#include "model/palette_state.h"
#include "model/program_file.h"
#include "model/program_lock.h"
#include "model/program_model.h"
#include "model/recovery_copies.h"
#include "model/undo_folders.h"
#include "model/undo_redo.h"
#include "model/window_links.h"
#include "platform/file_dialogs.h"
#include "platform/forms.h"
#include "platform/help.h"
#include "platform/regular_file.h"
#include "runtime/program_check.h"
#include "runtime/program_reset.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

using model::openFileHooks;
using model::openFileState;
using model::program;
using platform::MsgBox;

const QString kUntitledTitle = QStringLiteral("Untitled.h53");
constexpr int16_t kStringSaveChanges = 4211;

const QString kOpenFilter = QStringLiteral("h53 (*.h53)|*.h53|g53 (*.g53)|*.g53| s53 (*.s53)|*.s53");
const QString kSaveFilter = QStringLiteral("h53|*.h53");
const QString kDefaultExtension = QStringLiteral("h53");
constexpr int kOpenFlags = platform::cdlOFNFileMustExist + platform::cdlOFNPathMustExist +
                           platform::cdlOFNHideReadOnly + platform::cdlOFNOverwritePrompt;
constexpr int kSaveFlags =
    platform::cdlOFNPathMustExist + platform::cdlOFNHideReadOnly + platform::cdlOFNOverwritePrompt;

// Where the program is about to be written: its path and its file title.
struct SaveTarget {
    QString path;
    QString title;
};

bool isQuoted(const QString& text) {
    return text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"');
}

// The path with a final ".s53" or ".g53" changed to ".h53"; any other path as it is.
QString withCurrentFormatExtension(const QString& path) {
    for (QLatin1StringView old : {QLatin1StringView(".s53"), QLatin1StringView(".g53")})
        if (path.endsWith(old, Qt::CaseSensitive))
            return path.chopped(old.size()) + QStringLiteral(".h53");
    return path;
}

// The program's own file, or for a program in an older format the file of the current format beside it,
// after a notice that the old file stays as it is.
SaveTarget saveTargetOfProgram() {
    const model::ProgramData& p = program();
    const QString format = p.ProgramFileName.right(3);
    if (format != QStringLiteral("s53") && format != QStringLiteral("g53"))
        return {p.ProgramFilePath, p.ProgramFileName};
    MsgBox(QStringLiteral("This file is in old format(.") + format +
               QStringLiteral("). The file will now be saved in new file format(.h53)") +
               QStringLiteral("\r\n") + QStringLiteral("Original file will not be changed "),
           platform::vbInformation, model::AppTitle);
    return {withCurrentFormatExtension(p.ProgramFilePath), withCurrentFormatExtension(p.ProgramFileName)};
}

// An older-format program is saved under another name without any dialog, so a file that already has
// that name is replaced only when the user agrees.
bool mayReplaceExistingFile(const SaveTarget& target) {
    if (target.path.isEmpty() || target.path == program().ProgramFilePath || !QFileInfo::exists(target.path))
        return true;
    const QString question = QStringLiteral("The file ") + target.title +
                             QStringLiteral(" already exists. Do you want to replace it?");
    return MsgBox(question, platform::vbYesNo + platform::vbExclamation, model::AppTitle) == platform::vbYes;
}

// A program is saved through a link to a regular file, as it is read through one; a link to anything
// else, a FIFO or a device is refused with a box, so that a save never takes their place.
bool mayWriteTarget(const SaveTarget& target) {
    const std::optional<platform::FileProblem> problem = platform::userFileProblem(target.path);
    if (!problem)
        return true;
    MsgBox(QStringLiteral("The program cannot be saved as ") + platform::problemText(target.path, *problem),
           platform::vbCritical, model::AppTitle);
    return false;
}

// Shows the Save dialog until it gives a name of acceptable lengths; false when it was cancelled.
bool chooseSaveTarget(platform::CommonDialog& dialog, SaveTarget& target) {
    for (;;) {
        if (!dialog.ShowSave())
            return false;
        if (model::acceptFileNameLengths(dialog.FileTitle, dialog.FileName.size())) {
            target = {dialog.FileName, dialog.FileTitle};
            return true;
        }
    }
}

// With the target's lock taken into element 1: writes the program, and only once the file is written
// lets the old program's files go and makes the target the program's own file. A failed write keeps the
// program as it was, modified, with the lock of its own file.
bool writeLockedProgram(const SaveTarget& target) {
    model::OpenFileState& s = openFileState();
    model::ProgramData& p = program();
    const QString oldPath = p.ProgramFilePath;
    // An open keeps only the blocks whose used bit the file carries, and a block stored without a check
    // since (the block list's save question, then Cancel) has that bit clear: the bits are taken from the
    // ladder before they are written, so that no block the ladder uses is emptied by the next open.
    model::MarkUsedBlocks();
    if (!model::SaveUserProgramFile(target.path)) {
        if (model::isSameProgramFile(target.path, oldPath))
            s.LockFileNumbers[0] = std::move(s.LockFileNumbers[1]);
        else
            platform::removeLockFile(model::lockFilePath(target.path), s.LockFileNumbers[1]);
        return false;
    }
    if (!oldPath.isEmpty() && !model::isSameProgramFile(oldPath, target.path))
        model::ReleaseProgramFiles(oldPath);
    s.LockFileNumbers[0] = std::move(s.LockFileNumbers[1]);
    // The save wrote a new file under the name: the lock of the file itself goes with it.
    s.LockFileNumbers[0].guardAgain(target.path);
    p.ProgramFilePath = target.path;
    p.ProgramFileName = target.title;
    model::showMainCaption();
    model::ProgramModified() = false;
    return true;
}

// Takes the lock of the file about to be written into element 1. The program's own file keeps the lock it
// holds, so that no other opener can take the file while it is rewritten; only its side files go.
bool lockSaveTarget(const QString& path, platform::LockRefusal* why = nullptr) {
    model::OpenFileState& s = openFileState();
    const QString& own = program().ProgramFilePath;
    if (!model::isSameProgramFile(own, path))
        return model::LockProgramFile(path, why);
    if (s.LockFileNumbers[0].holds(model::lockFilePath(path))) {
        model::releaseSideFiles(own);
        s.LockFileNumbers[1] = std::move(s.LockFileNumbers[0]);
        return true;
    }
    model::ReleaseProgramFiles(own);
    return model::LockProgramFile(path, why);
}

bool renameFolder(QString& folder, const QString& newPath) {
    if (folder == newPath)
        return true;
    if (folder.isEmpty() || !QDir().rename(folder, newPath))
        return false;
    folder = newPath;
    return true;
}

// The undo history goes with the program under its new title: both folders take the title's free number,
// and their snapshots stay usable. A folder that cannot be renamed keeps its name and its snapshots.
void moveUndoFoldersToTitle(const QString& title) {
    model::FindFreeUndoFolder(title);
    model::UndoState& u = model::undoState();
    const QString base = title.size() >= 4 ? title.chopped(4) : QString();
    const QString name = base + u'-' + QString::number(u.UndoFolderCounter);
    if (renameFolder(u.UndoFolderPath, u.UndoRootFolder + u'/' + name))
        u.ProgramFileBaseName = base;
    renameFolder(u.RedoFolderPath, model::redoRootPath() + u'/' + name);
}

// The file File > Open opens: the dropped file, or the one chosen in the Open dialog; nothing when the
// dialog was cancelled or a length was refused.
std::optional<QString> chooseFileToOpen() {
    model::OpenFileState& s = openFileState();
    if (s.OpenFileRequested) {
        s.OpenFileRequested = false;
        const QString title = model::fileTitleOf(QString(s.FileToOpen).remove(u'"'));
        if (!model::acceptFileNameLengths(title, s.FileToOpen.size()))
            return std::nullopt;
        return s.FileToOpen;
    }
    platform::CommonDialog& dialog = s.CommonDialog1;
    dialog.FileName.clear();
    dialog.InitDir = platform::folderOfFile(program().ProgramFilePath);
    dialog.Filter = kOpenFilter;
    dialog.DefaultExt = kDefaultExtension;
    dialog.Flags = kOpenFlags;
    if (!dialog.ShowOpen() || !model::acceptFileNameLengths(dialog.FileTitle, dialog.FileName.size()))
        return std::nullopt;
    return dialog.FileName;
}

// The locked file becomes the program. One that the reader refuses leaves an empty untitled program and
// gives its lock up at once: nothing of it is open any more.
void readLockedFile(const QString& path) {
    model::OpenFileState& s = openFileState();
    model::ProgramData& p = program();
    if (p.ProgramFilePath != path)
        model::ReleaseProgramFiles(p.ProgramFilePath);
    s.LockFileNumbers[0] = std::move(s.LockFileNumbers[1]);
    p.ProgramFilePath = path;
    p.ProgramFileName = model::fileTitleOf(path);
    model::ProgramModified() = false;
    runtime::ClearProgram();
    if (!model::LoadProgramFile(path)) {
        runtime::InitProgramData();
        model::releaseProgramLock(path);
    }
    runtime::ClearUnusedBlocks();
}

// After an open, also a refused one: the windows show the program from its start, with a fresh history.
void showOpenedProgram() {
    const model::WindowLinks& hooks = model::windowLinks();
    model::showMainCaption();
    model::paletteState().PaletteModule = 0;
    model::ConvertOldElementNumbers();
    model::callIfConnected(hooks.RefreshLadderPage, true);
    runtime::ClearUnusedTextMessages();
    model::callIfConnected(hooks.Form2_Activate);
    model::callIfConnected(hooks.Diselect_NumberBar);
    editor::editorState().HighlightedCellKind = model::kContactPictureArray;
    editor::editorState().HighlightedCellIndex = 0;
    model::callIfConnected(hooks.ReselectHighlightedCell);
    editor::ResetUndoHistory();
    model::rebuildUndoFolders();
    model::callIfConnected(hooks.Pict_contact_Click, 0);
    model::callIfConnected(hooks.SetVScroll1, 0);
    model::callIfConnected(hooks.StartBlinkTimer);
    device::deviceSettings().DstSettings = device::DeviceSettings::allZero();
}

} // namespace

namespace editor {

void OpenCommandLineFile() {
    OpenCommandLineFile(QCoreApplication::arguments().value(1));
}

// The length limits count the path as a quoted command line: with its quotes, added when absent.
void OpenCommandLineFile(const QString& commandLine) {
    model::OpenFileState& s = openFileState();
    s.FileToOpen = commandLine;
    if (commandLine.isEmpty())
        return;
    const bool quoted = isQuoted(commandLine);
    const qsizetype quotedLength = quoted ? commandLine.size() : commandLine.size() + 2;
    const QString title = model::fileTitleOf(QString(commandLine).remove(u'"'));
    if (!model::acceptFileNameLengths(title, quotedLength)) {
        program().ProgramFileName = kUntitledTitle;
        s.FileToOpen.clear();
        return;
    }
    s.FileToOpen = quoted ? commandLine.mid(1, commandLine.size() - 2) : commandLine;
    platform::LockRefusal refusal;
    if (!model::LockStartupFile(s.FileToOpen, &refusal)) {
        MsgBox(model::lockRefusalText(s.FileToOpen, refusal, QStringLiteral("File already Opened!")),
               platform::vbExclamation, model::AppTitle);
        model::endProcess();
    }
}

void LoadCommandLineProgram() {
    model::OpenFileState& s = openFileState();
    model::ProgramData& p = program();
    runtime::ClearProgram();
    if (model::LoadProgramFile(s.FileToOpen)) {
        p.ProgramFilePath = s.FileToOpen;
        p.ProgramFileName = model::fileTitleOf(s.FileToOpen);
    } else {
        runtime::InitProgramData();
        model::releaseProgramLock(s.FileToOpen);
        s.FileToOpen.clear();
    }
    runtime::ClearUnusedBlocks();
    model::rebuildUndoFolders();
    model::ConvertOldElementNumbers();
}

void InitialiseProgram() {
    model::OpenFileState& s = openFileState();
    model::ProgramData& p = program();
    const model::WindowLinks& hooks = model::windowLinks();
    model::ProgramModified() = false;
    if (!s.ProgramFromDevice) {
        p.ControllerModel = 0;
        model::ApplyModelToUI();
    }
    s.ProgramFromDevice = false;
    p.ExpansionPresent.fill(0);
    model::paletteState().PaletteModule = 0;
    runtime::ClearProgram();
    model::callIfConnected(hooks.RefreshLadderPage, true);
    model::callIfConnected(hooks.SetVScroll1, 0);
    runtime::CheckProgram();
    model::rebuildUndoFolders();
    if (!p.ProgramFilePath.isEmpty())
        model::ReleaseProgramFiles(p.ProgramFilePath);
    else if (!s.FileToOpen.isEmpty())
        model::ReleaseProgramFiles(s.FileToOpen);
    if (s.FileToOpen == p.ProgramFilePath)
        s.FileToOpen.clear();
    p.ProgramFilePath.clear();
    model::showMainCaption();
    model::callIfConnected(hooks.Diselect_NumberBar);
}

// The grid stays disabled while the command runs and a moment after: BlinkTimer, started by every ending
// but the cancelled save question, enables it again.
void OpenProgram() {
    const model::WindowLinks& hooks = model::windowLinks();
    model::callIfConnected(hooks.EnablePicture4, false);
    if (AskToSaveChanges() == SaveChanges::Cancelled) {
        model::callIfConnected(hooks.EnablePicture4, true);
        return;
    }
    const std::optional<QString> path = chooseFileToOpen();
    if (!path) {
        model::callIfConnected(hooks.StartBlinkTimer);
        return;
    }
    platform::LockRefusal refusal;
    if (model::LockProgramFile(*path, &refusal))
        readLockedFile(*path);
    else
        MsgBox(model::lockRefusalText(*path, refusal, QStringLiteral("File already Opened!")),
               platform::vbOKOnly, model::AppTitle);
    showOpenedProgram();
}

SaveChanges AskToSaveChanges() {
    if (!model::ProgramModified())
        return SaveChanges::NotAsked;
    const int answer = MsgBox(model::GetLangString(kStringSaveChanges),
                              platform::vbYesNoCancel + platform::vbExclamation, model::AppTitle);
    if (answer == platform::vbCancel)
        return SaveChanges::Cancelled;
    if (answer == platform::vbYes)
        return SaveProgram(false) == kSaveDone ? SaveChanges::Saved : SaveChanges::Cancelled;
    return SaveChanges::Declined;
}

int16_t SaveProgram(bool saveAs) {
    model::OpenFileState& s = openFileState();
    const model::ProgramData& p = program();
    SaveTarget target = saveTargetOfProgram();
    platform::CommonDialog& dialog = s.CommonDialog1;
    dialog.InitDir = platform::folderOfFile(p.ProgramFilePath);
    dialog.Filter = kSaveFilter;
    dialog.DefaultExt = kDefaultExtension;
    dialog.Flags = kSaveFlags;
    dialog.FileName = withCurrentFormatExtension(dialog.FileName);
    const bool needsDialog =
        saveAs || p.ProgramFileName == kUntitledTitle || p.ProgramFileName.endsWith(QStringLiteral(".g50"));
    if (needsDialog ? !chooseSaveTarget(dialog, target) : !mayReplaceExistingFile(target))
        return kSaveCancelled;
    if (!mayWriteTarget(target))
        return kSaveWriteFailed;
    platform::LockRefusal refusal;
    if (!lockSaveTarget(target.path, &refusal)) {
        MsgBox(model::lockRefusalText(target.path, refusal,
                                      QStringLiteral("Can not replace. File already opened!")),
               platform::vbOKOnly, model::AppTitle);
        moveUndoFoldersToTitle(target.title);
        return kSaveLockRefused;
    }
    if (!writeLockedProgram(target))
        return kSaveWriteFailed;
    moveUndoFoldersToTitle(target.title);
    return kSaveDone;
}

int16_t Save_File_BeforeSend() {
    const SaveTarget target = saveTargetOfProgram();
    if (!mayReplaceExistingFile(target))
        return editor::kSaveCancelled;
    if (!mayWriteTarget(target))
        return editor::kSaveWriteFailed;
    if (!lockSaveTarget(target.path))
        return editor::kSaveDone;
    return writeLockedProgram(target) ? editor::kSaveDone : editor::kSaveWriteFailed;
}

// The copy becomes the program under the file it belongs to, as the user left it: changed and not saved.
// A program file that another opener holds now, or that has no lock, leaves the copy untitled.
void OpenRecoveredProgram(const QString& copy, const QString& programPath) {
    model::OpenFileState& s = openFileState();
    model::ProgramData& p = program();
    const bool ownFile = model::isSameProgramFile(programPath, p.ProgramFilePath) &&
                         s.LockFileNumbers[0].holds(model::lockFilePath(programPath));
    const bool locked = ownFile || model::LockProgramFile(programPath);
    if (!ownFile)
        model::ReleaseProgramFiles(p.ProgramFilePath);
    if (locked && !ownFile)
        s.LockFileNumbers[0] = std::move(s.LockFileNumbers[1]);
    p.ProgramFilePath = locked ? programPath : QString();
    p.ProgramFileName = locked ? model::fileTitleOf(programPath) : kUntitledTitle;
    s.FileToOpen.clear();
    runtime::ClearProgram();
    const bool loaded = model::LoadProgramFile(copy);
    if (!loaded)
        runtime::InitProgramData();
    runtime::ClearUnusedBlocks();
    showOpenedProgram();
    model::ProgramModified() = loaded;
}

// A page that the desktop cannot show still shows, in the program's own window.
bool OpenHTMLProgram(const QString& HTMLFile) {
    return platform::openPage(HTMLFile);
}

} // namespace editor
