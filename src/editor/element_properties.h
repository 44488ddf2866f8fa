#pragma once
// The properties command: the parameter window of the element at the cursor, on its block. After a modal
// window the palette's comments and the program check follow what the window stored.
#include <cstdint>

namespace editor {

// Opens the parameter window of the element at CurrentCellIndex (nothing for an element without one or
// with a block number outside its family), then runs the program check and refreshes the errors panel
// and the comment labels.
int16_t ShowElementProperties();

} // namespace editor
