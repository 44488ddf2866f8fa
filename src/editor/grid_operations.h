#pragma once
// The edits of the ladder grid on behalf of the ladder window: the two forms of a contact, deleting an
// element, the joining link, and deleting and inserting lines. An edit that the user starts refuses while a
// simulation runs, records one undo snapshot, frees the block of an element that disappears, changes the
// grid, and redraws the page with the program check; the commands that record the snapshot themselves call
// the operations that do not.
#include <cstdint>

namespace editor {

// The contact at CurrentCellIndex in its normally-closed or normally-open form; the page is redrawn
// without the program check. The caller records the undo snapshot.
int16_t SetNormallyClosed();
int16_t SetNormallyOpen();

// Empties the contact, or the coil with its coil function, at the cursor (CellIsCoil tells which).
int16_t DeleteElement();

// A straight wire through the contact position at CurrentCellIndex. The caller records the snapshot.
int16_t SetJoiningLink();

// Deletes the cursor's line; the lines below and their comments move up one place.
int16_t DeleteRung();
// The same without the snapshot and the redraw, for a caller that does both (the line cut).
void RemoveRung();
// Inserts an empty line at the cursor's line, when the last line is free of cells and comment.
int16_t InsertRung();

// The number of lines up to the last one that holds anything: 1 to 250, 0 for an empty ladder.
int16_t LastUsedRung();

} // namespace editor
