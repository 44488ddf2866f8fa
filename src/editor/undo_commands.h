#pragma once
// The editor's commands over the history: recording before an edit, Edit > Undo and Edit > Redo, and the
// enabled states of the two commands.

namespace editor {

// Records a snapshot before a grid edit and marks the program modified.
void RecordUndo();
// Edit > Undo and Edit > Redo.
void Undo();
void Redo();
// Enables the two commands as the history allows, or disables both; never enabled while a simulation runs.
void UpdateUndoRedoCommands(bool enabled);
// Forgets the history of the open document and deletes its folders.
void ResetUndoHistory();

} // namespace editor
