#include "platform/popup_menu.h"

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

} // namespace platform
