#pragma once
// A person at the keyboard alone: the keys go to the widget that has the focus, Tab and Shift+Tab move it,
// and a menu command is reached by Alt and its menu's access key, the arrow keys and Enter.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace testsupport {

// The window shown and given the keyboard, as the desktop does with a window that opens; a dialog over the
// frame only looks active to Qt until its activation has been delivered.
inline bool becomesActive(QWidget& window) {
    window.show();
    window.activateWindow();
    return QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; });
}

// QUORVEL_SHOTS=<folder> keeps a picture of the window at the steps a person may want to look at.
inline void keep(QWidget& window, const char* name) {
    if (const char* folder = std::getenv("QUORVEL_SHOTS"))
        window.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromLatin1(name)));
}

inline QWidget* focused() {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    return QApplication::focusWidget();
}

inline void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(focused(), key, modifiers);
}

inline void typeKeys(const QString& text) {
    QTest::keyClicks(focused(), text);
}

inline void typeKeys(const char* text) {
    typeKeys(QString::fromLatin1(text));
}

// Tab (or Shift+Tab) until `target` has the focus; false when a whole round of the window never reaches
// it.
inline bool tabTo(QWidget* target, bool backwards = false) {
    for (int presses = 0; presses < 80; ++presses) {
        if (focused() == target)
            return true;
        press(backwards ? Qt::Key_Backtab : Qt::Key_Tab);
    }
    return focused() == target;
}

// The controls that Tab (or Shift+Tab) visits from the focus until it comes back to where it began.
inline std::vector<QWidget*> tabRound(bool backwards) {
    QWidget* start = focused();
    std::vector<QWidget*> visited;
    for (int presses = 0; presses < 80; ++presses) {
        press(backwards ? Qt::Key_Backtab : Qt::Key_Tab);
        if (focused() == start)
            return visited;
        visited.push_back(focused());
    }
    return visited;
}

// The key that a caption's "&" marks.
inline Qt::Key accessKeyOf(const QString& caption) {
    const qsizetype amp = caption.indexOf(u'&');
    if (amp < 0 || amp + 1 >= caption.size())
        return Qt::Key_unknown;
    return Qt::Key(caption.at(amp + 1).toUpper().unicode());
}

// Whether the menu bar shows `entry` itself.
inline bool onTheMenuBar(QAction* entry) {
    const QList<QObject*> holders = entry->associatedObjects();
    return std::any_of(holders.begin(), holders.end(), [](QObject* o) { return qobject_cast<QMenuBar*>(o); });
}

// The menus from the menu bar down to the one that holds `action`. An entry may be in a popup menu too
// (the ladder's right-click menu shares the frame's commands); only the menus that hang from the menu bar
// count.
inline std::vector<QMenu*> menusHolding(QAction* action) {
    for (QObject* object : action->associatedObjects()) {
        auto* holder = qobject_cast<QMenu*>(object);
        if (!holder)
            continue;
        if (onTheMenuBar(holder->menuAction()))
            return {holder};
        std::vector<QMenu*> above = menusHolding(holder->menuAction());
        if (!above.empty()) {
            above.push_back(holder);
            return above;
        }
    }
    return {};
}

// Alt and the top menu's access key open it; Down goes to each entry on the way (Right opens a submenu)
// and Enter runs the command. A command of the menu bar itself runs by Alt and its own access key. False
// when a menu did not open or never showed the entry.
inline bool chooseFromMenus(QWidget& window, QAction* action) {
    const std::vector<QMenu*> menus = menusHolding(action);
    if (menus.empty()) {
        if (!onTheMenuBar(action))
            return false;
        QTest::keyClick(&window, accessKeyOf(action->text()), Qt::AltModifier);
        return true;
    }
    QTest::keyClick(&window, accessKeyOf(menus.front()->title()), Qt::AltModifier);
    for (std::size_t level = 0; level < menus.size(); ++level) {
        QMenu* menu = menus[level];
        if (!QTest::qWaitFor([&] { return QApplication::activePopupWidget() == menu; }, 1000))
            return false;
        QAction* next = level + 1 < menus.size() ? menus[level + 1]->menuAction() : action;
        for (int presses = 0; menu->activeAction() != next && presses < 40; ++presses)
            QTest::keyClick(menu, Qt::Key_Down);
        if (menu->activeAction() != next)
            return false;
        QTest::keyClick(menu, level + 1 < menus.size() ? Qt::Key_Right : Qt::Key_Return);
    }
    // The command runs before its menus close. The desktop then gives the keyboard back to the window
    // (the offscreen platform leaves the closed menu active).
    if (!QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, 1000))
        return false;
    return !qobject_cast<QMenu*>(QApplication::activeWindow()) || becomesActive(window);
}

} // namespace testsupport
