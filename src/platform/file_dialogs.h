#pragma once
// The common file dialog: open and save dialogs set up with a filter of "description|pattern" pairs, a
// default extension and flags as numbers the callers combine, answering with the chosen path and file
// title or with a cancel. Dialogs go through a replaceable handler so that a test answers for the user.
// A dialog opens in the folder its caller names (that of the open file), else in the folder of the last
// file chosen, else in the user's documents folder, else at home: never in the process's working folder,
// which for a program started from a desktop or a build says nothing about the user's files.
#include <QString>

#include <functional>

namespace platform {

// Flags, combined by addition: each is a bit of its own.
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
    QString folder;   // the folder it opens in; showFileDialog fills in the fallbacks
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
FileDialogAnswer showFileDialog(FileDialogRequest request);

// The folder of a file, empty for no file: the folder to start a dialog in for the file a window holds.
QString folderOfFile(const QString& path);

// What the dialogs remember from one to the next.
struct FileDialogState {
    QString LastFolder; // the folder of the last file chosen
};
FileDialogState& fileDialogState();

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
    QString InitDir; // the folder to open in, when it exists
    int Flags = 0;

    // Show the dialog; false when it was cancelled, which leaves FileName and FileTitle as they were. With
    // cdlOFNPathMustExist a name whose folder is missing is refused with a box and the dialog shows again.
    bool ShowOpen();
    bool ShowSave();
};

} // namespace platform
