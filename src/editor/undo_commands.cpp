// The editor's side of the history: recording before an edit, the Undo and Redo commands with what they do
// to the cursor and the palette around the history step, and the enabled states of the two commands.
#include "editor/undo_commands.h"

#include "model/undo_redo.h"

#include "editor/editor_state.h"
#include "model/program_model.h"
#include "model/window_links.h"
#include "runtime/run_state.h"

namespace editor {
namespace {

using HistoryStep = bool (model::ClassUndoRedo::*)(int16_t&, int16_t&);

// A step that fails leaves CharPointer as given, so the cursor goes back to the cell it was on.
void runHistoryStep(HistoryStep step) {
    int16_t CharPointer = editor::editorState().CurrentCellIndex;
    int16_t bLine = 0;
    const model::WindowLinks& hooks = model::windowLinks();
    model::callIfConnected(hooks.FindHighlightedCell);
    const uint8_t pressedButton = hooks.GetPressedPaletteButton ? hooks.GetPressedPaletteButton() : 0;
    UpdateUndoRedoCommands(false);
    model::callIfConnected(hooks.DeselectPresentCell);
    (model::UndoRedoHistory().*step)(CharPointer, bLine);
    model::callIfConnected(hooks.RefreshLadderPage, true);
    model::callIfConnected(hooks.SelectCellByIndex, CharPointer);
    UpdateUndoRedoCommands(true);
    if (pressedButton != 0)
        model::callIfConnected(hooks.PressPaletteButton, pressedButton);
    model::callIfConnected(hooks.Diselect_NumberBar);
    model::callIfConnected(hooks.ReselectHighlightedCell);
}

} // namespace

void RecordUndo() {
    model::UndoRedoHistory().AddUndoAction(editor::editorState().CurrentCellIndex, 0);
    UpdateUndoRedoCommands(true);
    model::ProgramModified() = true;
}

void Undo() {
    runHistoryStep(&model::ClassUndoRedo::PerformUndoAction);
}

void Redo() {
    runHistoryStep(&model::ClassUndoRedo::PerformRedoAction);
}

void UpdateUndoRedoCommands(bool enabled) {
    model::UndoState& s = model::undoState();
    if (enabled && !runtime::runState().SimulationRunning) {
        s.mnuEditUndoEnabled = model::UndoRedoHistory().CanUndoMore();
        s.mnuEditRedoEnabled = model::UndoRedoHistory().CanRedoMore();
    } else {
        s.mnuEditUndoEnabled = false;
        s.mnuEditRedoEnabled = false;
    }
    const model::WindowLinks& hooks = model::windowLinks();
    model::callIfConnected(hooks.EnableUndoRedoItems, s.mnuEditUndoEnabled, s.mnuEditRedoEnabled);
    model::callIfConnected(hooks.EnableUndoRedoButtons, s.mnuEditUndoEnabled, s.mnuEditRedoEnabled);
}

void ResetUndoHistory() {
    model::DeleteUndoFolders();
    model::UndoRedoHistory().UndoAction = 0;
    model::UndoRedoHistory().RedoAction = 0;
    UpdateUndoRedoCommands(true);
}

} // namespace editor
