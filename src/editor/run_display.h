#pragma once
// The ladder page during a run: every visible contact shows its element's live state and every coil the
// signal that reaches it, in the run colours. A cell picture's back colour is the only memory of what was
// painted, so a cell is redrawn only when its colour has to change.
#include <cstdint>

namespace editor {

// Back colours (&HBBGGRR) of the run.
constexpr uint32_t RunCursorOnColour = 0xFFC0C0;
constexpr uint32_t RunCursorOffColour = 0xC0C000;
constexpr uint32_t RunOnColour = 0x80C0FF;
constexpr uint32_t RunContactOffColour = 0xFFFFFF;
constexpr uint32_t RunCoilOffColour = 0xFFFFC0;

enum CellKind : int16_t { ContactCell = 0, ConnectionCell = 1, CoilCell = 2 };

struct CellPlace {
    int16_t kind = ContactCell;
    int16_t position = 0;
};

// The kind and visible position of a grid index, against the scroll bar's first line.
CellPlace GridIndexToCell(int16_t gridIndex);

// Gives one visible contact (kind 0, position 0..29) or coil (kind 2, position 0..9) its run colour for
// the state (0 off, else on); other kinds do nothing.
void PaintCell(int16_t position, int16_t state, int16_t kind);

// Paints the visible page in its run colours: true after painting, false after an error it has shown.
bool PaintRunStates();

// Locks (false) or unlocks (true) the main window's commands while the controller simulator window is
// open: the File, Edit, View, Configuration, Simulation, Transfer, Options and Help menus, the main
// toolbar and the ladder page. Analog and What's New? stay as they are.
void EnableMenusForSimulation(bool enabled);

// The signal that reaches the coil of a ladder line: the Or3Result of the group the compiler stored for
// the coil's function and element, 0 for a coil with no such group.
int16_t CoilRunState(int line);

} // namespace editor
