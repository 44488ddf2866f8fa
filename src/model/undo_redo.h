#pragma once
// Undo and redo keep deep copies of the entire program on disk: before every grid edit the whole program is
// written as a snapshot, and undoing reads the newest one back. Each side is a ring of 25 file slots, and
// whether a step is possible is told by the files present, never by counters.
#include "model/undo_folders.h"

#include <array>
#include <cstdint>
#include <functional>

namespace model {

constexpr int kUndoSlots = 25;

class ClassUndoRedo {
  public:
    int16_t UndoAction = 0; // slot of the newest undo snapshot
    int16_t RedoAction = 0; // slot of the newest redo snapshot

    // Records the program as the next undo snapshot; unless a redo records it, the redo side is emptied.
    bool AddUndoAction(int16_t CharPointer, int16_t bLine);
    // Restores the newest undo snapshot and keeps the replaced program as the newest redo snapshot. On
    // success CharPointer and bLine are those recorded with the snapshot; on failure nothing changes.
    bool PerformUndoAction(int16_t& CharPointer, int16_t& bLine);
    bool CanUndoMore();
    // The reverse of PerformUndoAction; the rest of the redo side is kept.
    bool PerformRedoAction(int16_t& CharPointer, int16_t& bLine);
    bool CanRedoMore();

  private:
    struct SlotEntry {
        int16_t CharPointer = 0;
        int16_t bLine = 0;
    };
    using SlotTable = std::array<SlotEntry, kUndoSlots + 1>;

    bool ClearRedo();
    bool AddRedoAction(int16_t CharPointer, int16_t bLine);

    bool inRedo_ = false;
    SlotTable undoSlots_{};
    SlotTable redoSlots_{};
};

// The one history, created on first use.
ClassUndoRedo& UndoRedoHistory();

// What undo and redo do to the windows around the history step, and where the frame shows the two
// commands. The ladder window, the palette and the main frame connect these; a missing one is skipped.
struct UndoRedoHooks {
    std::function<void()> FindHighlightedCell;
    // 1-based index of the pressed family button of the palette, 0 when none is pressed.
    std::function<uint8_t()> GetPressedPaletteButton;
    std::function<void()> DeselectPresentCell;
    std::function<void(bool withChecks)> RefreshLadderPage;
    std::function<void(int16_t cellIndex)> SelectCellByIndex;
    // Presses the palette's family button again and runs its ButtonClick.
    std::function<void(uint8_t button)> PressPaletteButton;
    std::function<void()> Diselect_NumberBar;
    std::function<void()> ReselectHighlightedCell;
    // mnuEditUndo and mnuEditRedo, then the toolbar buttons "Undo" and "Redo".
    std::function<void(bool undoEnabled, bool redoEnabled)> EnableEditMenuItems;
    std::function<void(bool undoEnabled, bool redoEnabled)> EnableToolbarButtons;
};

UndoRedoHooks& undoRedoHooks();

} // namespace model

namespace GlobalFunctions {

// Records a snapshot before a grid edit and marks the program modified.
void RecordUndo();
// Edit > Undo and Edit > Redo.
void Undo();
void Redo();
// Enables the two commands as the history allows, or disables both; never enabled while a simulation runs.
void UpdateUndoRedoCommands(bool enabled);
// Forgets the history of the open document and deletes its folders.
void ResetUndoHistory();

} // namespace GlobalFunctions
