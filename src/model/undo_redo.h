#pragma once
// Undo and redo keep deep copies of the entire program on disk: before every grid edit the whole program is
// written as a snapshot, and undoing reads the newest one back. Each side is a ring of 25 file slots, and
// whether a step is possible is told by the files present, never by counters.
#include "model/undo_folders.h"

#include <array>
#include <cstdint>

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

} // namespace model
