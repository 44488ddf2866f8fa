#pragma once
// The commands of the cell items of the Edit menu, which double as a ladder cell's popup. The menu's
// build for the cursor cell gives each item the command it runs, and a click runs what the item carries,
// so the layouts of the elements decide their rows in one place and the click never counts positions.
#include <cstdint>

class QAction;

namespace editor {

enum class CellCommand : uint8_t {
    None,
    NormallyOpen,
    NormallyClosed,
    DeleteElement,
    JoiningLink,
    LineDelete,
    LineInsert,
    Properties,
    CoilFunction,      // writes the item's coil function
    OutputFunction,    // writes the item's coil function and checks that item alone
    PlainAuxRelayCoil, // the auxiliary relay's state change, clearing its retentive checks
};

struct CellItemCommand {
    CellCommand command = CellCommand::None;
    int16_t coilFunction = 0;
};

void setCellItemCommand(QAction& item, CellItemCommand command);
CellItemCommand cellItemCommand(const QAction& item);

} // namespace editor
