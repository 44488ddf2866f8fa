#pragma once
// The commands that bind the program in memory to a file: the start-up open of the program named on the
// command line, File > Open (also of a dropped file), File > Save and Save As, the save before File > Send
// and the emptying of the program. A program file is locked from the moment it is opened or saved until
// it is released, and no command reports a save as done unless the file was written.
#include <QString>

#include <cstdint>

namespace editor {

// Start-up: takes the program path from the command line (argv[1]; one pair of enclosing double quotes
// is removed), checks its lengths and locks the file. A refused length leaves an untitled empty program;
// a refused lock shows "File already Opened!" and ends the process. The file is read later, by
// LoadCommandLineProgram.
void OpenCommandLineFile();
void OpenCommandLineFile(const QString& commandLine);

// The ladder window's load of the command-line program, when FileToOpen names one: the program is read,
// tidied and given its undo folders; its unused text messages are emptied by the window after the first
// drawing, whose check marks the used ones. A file that cannot be read leaves an untitled empty program and
// gives up its lock, so that no later save can overwrite it.
void LoadCommandLineProgram();

// Makes the model an empty program under the current ProgramFileName, gives it undo folders and releases
// the files of the previous program. The controller model stays when ProgramFromDevice is set.
void InitialiseProgram();

// File > Open, or the open of FileToOpen without the dialog when OpenFileRequested is set.
void OpenProgram();

// Results of SaveProgram. Only kSaveDone means that the program was written; every other result leaves
// the program modified and is a cancel for the command that asked for the save.
constexpr int16_t kSaveDone = 0;
constexpr int16_t kSaveCancelled = 32755; // the file dialog or the replace question was cancelled
constexpr int16_t kSaveLockRefused = 70;  // another opener holds the file ("Permission denied")
constexpr int16_t kSaveWriteFailed = 75;  // the file could not be written ("Path/File access error")

// File > Save (saveAs false) and File > Save As (saveAs true). An untitled program and one whose title
// ends in ".g50" are always saved through the Save As dialog; an ".s53" or ".g53" program is saved beside
// itself as ".h53".
int16_t SaveProgram(bool saveAs);

// The save that precedes File > Send: File > Save without a dialog. A program that cannot be locked (one
// without a path among them) is not saved and the result is 0; kSaveCancelled when the user declined to
// replace an existing ".h53" file; kSaveWriteFailed when the file could not be written.
int16_t Save_File_BeforeSend();

// The question before a command replaces a modified program: save the changes? Yes saves as File > Save
// does; a cancelled or failed save counts as Cancelled, so the command keeps the edits and stops.
enum class SaveChanges { NotAsked, Saved, Declined, Cancelled };
SaveChanges AskToSaveChanges();

// Opens a copy that a process left before it could save it (the session ended, or a save was cut short) as
// the program it was: under its program file when that can be locked, else untitled, and modified.
void OpenRecoveredProgram(const QString& copy, const QString& programPath);

// Opens a document with the program the desktop associates with it; true when that program started.
bool OpenHTMLProgram(const QString& HTMLFile);

} // namespace editor
