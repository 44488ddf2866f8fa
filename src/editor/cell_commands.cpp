/*
 * Keeps a menu item's command and coil function in two dynamic properties of the QAction.
 */
#include "editor/cell_commands.h"

#include <QAction>
#include <QVariant>

namespace {

constexpr const char* kCommandProperty = "cellCommand";
constexpr const char* kCoilFunctionProperty = "coilFunction";

} // namespace

namespace editor {

void setCellItemCommand(QAction& item, CellItemCommand command) {
    item.setProperty(kCommandProperty, int(command.command));
    item.setProperty(kCoilFunctionProperty, int(command.coilFunction));
}

// An item not given a command reads as None with coil function 0, since toInt of a missing
// property is 0.
CellItemCommand cellItemCommand(const QAction& item) {
    return {CellCommand(item.property(kCommandProperty).toInt()),
            int16_t(item.property(kCoilFunctionProperty).toInt())};
}

} // namespace editor
