/*
 * Sends popups to the installed handler, or to Qt's own blocking menu when none is set, and
 * switches check marks on items.
 */
#include "platform/popup_menu.h"

#include <QAction>
#include <QMenu>

#include <utility>

namespace platform {
namespace {

PopupMenuHandler& popupHandler() {
    static PopupMenuHandler handler;
    return handler;
}

} // namespace

void PopupMenu(QMenu& menu, const QPoint& screenPosition) {
    if (popupHandler()) {
        popupHandler()(menu, screenPosition);
        return;
    }
    menu.exec(screenPosition);
}

PopupMenuHandler setPopupMenuHandler(PopupMenuHandler handler) {
    return std::exchange(popupHandler(), std::move(handler));
}

void setMenuMark(QAction& item, bool marked) {
    // An action shows a mark only while it is checkable, so checkable goes on before marking and
    // off after unmarking.
    if (marked)
        item.setCheckable(true);
    item.setChecked(marked);
    if (!marked)
        item.setCheckable(false);
}

} // namespace platform
