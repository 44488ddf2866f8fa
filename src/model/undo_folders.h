#pragma once
// Where the undo and redo snapshots live: one pair of numbered folders per open document, under the Undo and
// Redo roots of the version folder. The number keeps the documents of instances that run at the same time
// apart, and creating the undo folder is what claims it; deletion touches nothing but snapshot files inside
// the history's own folders.
#include <QString>

#include <cstdint>

namespace model {

struct UndoState {
    QString UndoRootFolder; // holds every document's undo folder; no final "/"
    QString UndoFolderPath; // undo folder of the open document
    QString RedoFolderPath; // redo folder of the open document
    int16_t UndoFolderCounter = 0;
    QString ProgramFileBaseName; // ProgramFileName without its last 4 characters
    // The enabled states last given to Edit > Undo and Edit > Redo; the toolbar buttons follow them.
    bool mnuEditUndoEnabled = false;
    bool mnuEditRedoEnabled = false;
    // Set when a folder of the document's history turned out unusable: the document is edited on without
    // undo until it is replaced, and the user was told once.
    bool HistoryOff = false;
};

UndoState& undoState();

// <version folder>/Undo and <version folder>/Redo.
QString undoRootPath();
QString redoRootPath();

// The file of one ring slot: <folder>/_<slot>_.undoredo.
QString snapshotFilePath(const QString& folder, int slot);

// Whether the folder holds at least one snapshot file. A folder that does not exist holds none; any other
// failure to list it leaves its description in `error`.
bool hasSnapshotFiles(const QString& folder, QString* error = nullptr);

// One of the history's own folders: an absolute path straight inside the Undo root, or inside the Redo root
// beside it, and a real folder rather than a link to somewhere else.
bool isHistoryFolder(const QString& folder);

// Deletes the snapshot files of one of the history's own folders; true when at least one was deleted and
// none failed. A folder that is empty, relative, outside the Undo and Redo roots or a link is refused.
bool deleteSnapshotFiles(const QString& folder);

// Gives the open document (ProgramFileName) its folder pair: finds a free number, claims it by creating the
// undo folder, sets ProgramFileBaseName and both paths, and creates both folders. True when both exist.
bool rebuildUndoFolders();

// Sets UndoRootFolder and moves UndoFolderCounter past every number whose undo folder exists for the title
// (a file title with a 4-character extension).
void FindFreeUndoFolder(const QString& title);

// Creates every missing folder of the path; true when all of them exist afterwards.
bool CreateFolderPath(const QString& path);

// Deletes the snapshot files and both folders of the open document.
void DeleteUndoFolders();

} // namespace model
