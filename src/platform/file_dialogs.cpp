/*
 * Runs open and save dialogs. ShowOpen and ShowSave build a request from the control's properties;
 * showFileDialog settles the start folder, then passes the request to the installed handler or,
 * without one, to a QFileDialog. The folder of a chosen file goes into one shared state, where a
 * later dialog may start.
 */
#include "platform/file_dialogs.h"

#include "platform/forms.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace platform {
namespace {

// Returned by reference, so that setFileDialogHandler can swap the stored handler in place.
FileDialogHandler& handler() {
    static FileDialogHandler h;
    return h;
}

bool isFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString startFolder(const QString& named) {
    if (isFolder(named))
        return named;
    if (isFolder(fileDialogState().LastFolder))
        return fileDialogState().LastFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (isFolder(documents))
        return documents;
    return QDir::homePath();
}

FileDialogAnswer showRealDialog(const FileDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), QString(), request.folder, qtFileFilter(request.filter));
    const bool open = request.kind == FileDialogKind::Open;
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    // Only an open dialog can insist on an existing file; a save must be able to name a new one.
    dialog.setFileMode(open && (request.flags & cdlOFNFileMustExist) ? QFileDialog::ExistingFile
                                                                     : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultExt);
    // Qt's option is the negative of the flag: with flags 0 it is set, and an existing file is
    // accepted without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & cdlOFNOverwritePrompt));
    // The name only: the folder is the one chosen above, not that of a name kept from an earlier dialog.
    if (!request.fileName.isEmpty())
        dialog.selectFile(QFileInfo(request.fileName).fileName());
    // An accepted dialog with no selection counts as a cancel, so constFirst below has an element
    // to return.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return FileDialogAnswer::cancel();
    return FileDialogAnswer::chosen(dialog.selectedFiles().constFirst());
}

// The folder a chosen name would go into is there (a name typed into the dialog may lead anywhere).
bool folderExists(const QString& path) {
    return QFileInfo(QFileInfo(path).absolutePath()).isDir();
}

// With "path must exist" a name in a folder that is not there is refused as the dialog itself refuses it:
// it says so and stays open, with the refused name, for another choice.
bool show(CommonDialog& dialog, FileDialogKind kind) {
    // A working copy: a refused name is offered again from here, so a cancel after a refusal still
    // leaves FileName untouched.
    QString startName = dialog.FileName;
    for (;;) {
        const FileDialogAnswer answer =
            showFileDialog({kind, startName, dialog.InitDir, dialog.Filter, dialog.DefaultExt, dialog.Flags});
        if (answer.cancelled)
            return false;
        if ((dialog.Flags & cdlOFNPathMustExist) && !folderExists(answer.fileName)) {
            MsgBox(answer.fileName +
                       QStringLiteral("\r\nPath does not exist.\r\nCheck the path and try again."),
                   vbExclamation,
                   kind == FileDialogKind::Save ? QStringLiteral("Save As") : QStringLiteral("Open"));
            startName = answer.fileName;
            continue;
        }
        dialog.FileName = answer.fileName;
        dialog.FileTitle = answer.fileTitle;
        return true;
    }
}

} // namespace

FileDialogAnswer FileDialogAnswer::chosen(const QString& path) {
    return {false, path, QFileInfo(path).fileName()};
}

FileDialogAnswer showFileDialog(FileDialogRequest request) {
    request.folder = startFolder(request.folder);
    // The folder is settled before this choice, so a handler receives the same start folder as the
    // real dialog.
    const FileDialogAnswer answer = handler() ? handler()(request) : showRealDialog(request);
    // This also records the folder of a name that show then refuses; startFolder skips it while it
    // does not exist.
    if (!answer.cancelled)
        fileDialogState().LastFolder = folderOfFile(answer.fileName);
    return answer;
}

QString folderOfFile(const QString& path) {
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

FileDialogState& fileDialogState() {
    static FileDialogState state;
    return state;
}

FileDialogHandler setFileDialogHandler(FileDialogHandler h) {
    // Handing back the old handler lets a caller reinstall it afterwards.
    return std::exchange(handler(), std::move(h));
}

QString qtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList entries;
    // A last description without a pattern is dropped: "A|*.a|B" splits into three parts and gives
    // only "A (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString& pattern = parts[i + 1];
        const bool namesPattern = description.contains(u'(' + pattern + u')');
        entries.append(namesPattern ? description : description + QStringLiteral(" (") + pattern + u')');
    }
    return entries.join(QStringLiteral(";;"));
}

bool CommonDialog::ShowOpen() {
    return show(*this, FileDialogKind::Open);
}

bool CommonDialog::ShowSave() {
    return show(*this, FileDialogKind::Save);
}

} // namespace platform
