#pragma once
// What follows an edit of the ladder from a menu: the program check, the errors panel, the page drawn
// afresh, the cursor back on its cell and the used marks of the blocks, in that order so the page shows
// what the check found and the marks count the cell just written.
namespace editor {

void RefreshAfterEdit();

} // namespace editor
