// The editor's side of the history: recording before an edit, the Undo and Redo commands with what they do
// to the cursor and the palette around the history step, and the enabled states of the two commands.
#include "model/undo_redo.h"

#include "editor/editor_state.h"
#include "model/program_model.h"
#include "runtime/run_state.h"
#include "shell/window_links.h"

namespace GlobalFunctions {
namespace {

using HistoryStep = bool (model::ClassUndoRedo::*)(int16_t&, int16_t&);

// A step that fails leaves CharPointer as given, so the cursor goes back to the cell it was on.
void runHistoryStep(HistoryStep step) {
    int16_t CharPointer = editor::editorState().CurrentCellIndex;
    int16_t bLine = 0;
    const shell::WindowLinks& hooks = shell::windowLinks();
    shell::callIfConnected(hooks.FindHighlightedCell);
    const uint8_t pressedButton = hooks.GetPressedPaletteButton ? hooks.GetPressedPaletteButton() : 0;
    UpdateUndoRedoCommands(false);
    shell::callIfConnected(hooks.DeselectPresentCell);
    (model::UndoRedoHistory().*step)(CharPointer, bLine);
    shell::callIfConnected(hooks.RefreshLadderPage, true);
    shell::callIfConnected(hooks.SelectCellByIndex, CharPointer);
    UpdateUndoRedoCommands(true);
    if (pressedButton != 0)
        shell::callIfConnected(hooks.PressPaletteButton, pressedButton);
    shell::callIfConnected(hooks.Diselect_NumberBar);
    shell::callIfConnected(hooks.ReselectHighlightedCell);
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
    const shell::WindowLinks& hooks = shell::windowLinks();
    shell::callIfConnected(hooks.EnableUndoRedoItems, s.mnuEditUndoEnabled, s.mnuEditRedoEnabled);
    shell::callIfConnected(hooks.EnableUndoRedoButtons, s.mnuEditUndoEnabled, s.mnuEditRedoEnabled);
}

void ResetUndoHistory() {
    DeleteUndoFolders();
    model::UndoRedoHistory().UndoAction = 0;
    model::UndoRedoHistory().RedoAction = 0;
    UpdateUndoRedoCommands(true);
}

} // namespace GlobalFunctions
