#pragma once
// PopupMenu: a window shows a menu at the mouse pointer and waits until it closes (an item
// was chosen, which has already run its command, or the menu was dismissed). Popups go through a
// replaceable handler so that a test can stand in for the user instead of waiting for one.
#include <QPoint>

#include <functional>

class QAction;
class QMenu;

namespace platform {

// Shows the menu at the given screen position and returns when it has closed.
void PopupMenu(QMenu& menu, const QPoint& screenPosition);

using PopupMenuHandler = std::function<void(QMenu& menu, const QPoint& screenPosition)>;
// Replaces the real popup; an empty handler restores it. Returns the previous handler.
PopupMenuHandler setPopupMenuHandler(PopupMenuHandler handler);

// Sets or clears an item's check mark. An item is checkable only while it is marked, so an item without
// its mark is drawn as a plain command, not beside an empty box.
void setMenuMark(QAction& item, bool marked);

} // namespace platform
