#include "platform/file_dialogs.h"

#include "platform/forms.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include <utility>

namespace platform {
namespace {

FileDialogHandler& handler() {
    static FileDialogHandler h;
    return h;
}

FileDialogAnswer showRealDialog(const FileDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), QString(), QString(), qtFileFilter(request.filter));
    const bool open = request.kind == FileDialogKind::Open;
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open && (request.flags & cdlOFNFileMustExist) ? QFileDialog::ExistingFile
                                                                     : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultExt);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & cdlOFNOverwritePrompt));
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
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
    QString startName = dialog.FileName;
    for (;;) {
        const FileDialogAnswer answer =
            showFileDialog({kind, startName, dialog.Filter, dialog.DefaultExt, dialog.Flags});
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

FileDialogAnswer showFileDialog(const FileDialogRequest& request) {
    if (handler())
        return handler()(request);
    return showRealDialog(request);
}

FileDialogHandler setFileDialogHandler(FileDialogHandler h) {
    return std::exchange(handler(), std::move(h));
}

QString qtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList entries;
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
