#pragma once
// A block's parameters and comment live as long as some contact or coil refers to it. When an edit removes
// the last such cell, the block gets the values of an empty program, so that a later element of the same
// number starts clean.
#include <cstdint>

namespace editor {

// Resets the block and comment of the element at CurrentCellIndex when no other cell uses it, then
// refills the palette's comment boxes. The grid itself is not changed.
void FreeBlockOfElement();

// Whether more than one contact or coil cell holds either code with that operand.
bool IsElementUsedElsewhere(int16_t normallyOpenCode, int16_t normallyClosedCode, int16_t operand);

// FreeBlockOfElement for the element whose code lies in `cell`.
void freeBlockOfElementAt(int cell);

// Box i of the palette gets entry i of the comment array of the family the palette shows.
void refillPaletteCommentBoxes();

} // namespace editor
