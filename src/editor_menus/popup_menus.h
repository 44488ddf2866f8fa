#pragma once
// The cell items of the Edit menu, which double as a ladder cell's popup menu. Every build starts from the
// same 19 items and reshapes them for the cursor cell: the element decides the layout, the coil function
// the check mark, the language the captions and a running simulation what stays enabled.
#include <cstdint>

namespace editor_menus {

// Rebuilds the cell items for the cell at CurrentCellIndex (CellIsCoil tells the contact or coil layout)
// and refreshes Cut, Copy and Paste.
void ShowElementPopupMenu();
void BuildContactPopupMenu();
void BuildCoilPopupMenu();
// The normally-open and normally-closed check marks of a contact element.
void SetContactCheckMarks(int16_t code);

// Connects the window-link entries of the cell items, the clipboard commands and the switch of the frame's
// main commands; the frame calls it once when it is created, and the disconnect when it goes.
void connectEditMenuLinks();
void disconnectEditMenuLinks();

} // namespace editor_menus
