#pragma once
// The runtime's common file dialog: open and save dialogs set up with a filter of "description|pattern"
// pairs, a default extension and flags in the runtime's values, answering with the chosen path and file
// title or with a cancel. Dialogs go through a replaceable handler so that a test answers for the user.
#include <QString>

#include <functional>

namespace platform {

// Flags, combined by addition as the runtime does.
enum FileDialogFlags : int {
    cdlOFNOverwritePrompt = 0x2,
    cdlOFNHideReadOnly = 0x4,
    cdlOFNPathMustExist = 0x800,
    cdlOFNFileMustExist = 0x1000,
};

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QString fileName; // the name the dialog starts with
    QString filter;   // "h53 (*.h53)|*.h53|g53 (*.g53)|*.g53"
    QString defaultExt;
    int flags = 0;
};

struct FileDialogAnswer {
    bool cancelled = true;
    QString fileName;  // full path of the chosen file
    QString fileTitle; // its name with extension, without the folder

    static FileDialogAnswer cancel() { return {}; }
    static FileDialogAnswer chosen(const QString& path);
};

// Shows the dialog and returns what the user chose.
FileDialogAnswer showFileDialog(const FileDialogRequest& request);

using FileDialogHandler = std::function<FileDialogAnswer(const FileDialogRequest&)>;
// Replaces the real dialogs; an empty handler restores them. Returns the previous handler.
FileDialogHandler setFileDialogHandler(FileDialogHandler handler);

// Qt's filter text for a runtime filter: each pair becomes "description (pattern)" unless the description
// already names its pattern, and the pairs are joined with ";;".
QString qtFileFilter(const QString& filter);

// The dialog control of a window: its properties stay from one showing to the next, so a later dialog
// starts with the FileName the last one left.
struct CommonDialog {
    QString FileName;
    QString FileTitle;
    QString Filter;
    QString DefaultExt;
    int Flags = 0;

    // Show the dialog; false when it was cancelled, which leaves FileName and FileTitle as they were. With
    // cdlOFNPathMustExist a name whose folder is missing is refused with a box and the dialog shows again.
    bool ShowOpen();
    bool ShowSave();
};

} // namespace platform
