#pragma once
// Placing the palette's element into the cell just clicked. A placed element is wired to the left on its
// own (joining links through empty positions before it), and a palette tool places exactly one element.
namespace editor {

// Writes ToolElementCode and ToolOperand into the selected contact or coil cell and ends the tool.
void PlaceToolElement();

} // namespace editor
