#pragma once
// The ladder window's mouse pointers (the picture list CursorImageList), by key: "Arrow", "Vertical
// Line", "Horizontal Line", "Properties", "Arrow Coil", "Arrow Contact", "Arrow Not Allowed", "Arrow Busy"
// and "Arrow Wait". Each pointer is an arrow, alone or with a small sign beside it that tells what a click
// would do: draw a vertical or horizontal wire, open the properties, place a coil or a contact, nothing.
#include <QString>

class QWidget;

namespace editor {

// Gives the control the custom pointer of the key and remembers the key in its "MousePointer" property.
// A key that the list does not hold leaves the control as it was.
void setMousePointer(QWidget& control, const QString& key);
QString mousePointerOf(const QWidget& control);

} // namespace editor
