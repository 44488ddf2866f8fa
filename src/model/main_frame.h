#pragma once
// The main frame as the windows below it reach it: its menu items and toolbar buttons by the program's
// names, the item arrays of the Edit menu, the status bar and the MDI area. The frame registers itself
// when start-up creates it; until then the pointer is null and the windows leave the frame alone.
#include <QString>

#include <array>

class QAction;
class QLabel;
class QMainWindow;
class QMdiArea;
class QMenu;
class QStatusBar;

namespace model {

class MainFrameItems {
  public:
    virtual ~MainFrameItems() = default;

    // Items by the program's names; nullptr for a name the frame does not have.
    virtual QAction* item(const QString& name, int index = -1) const = 0;
    virtual QMenu* menu(const QString& name) const = 0;
    // Toolbar buttons by key ("New", "Print", ...).
    virtual QAction* toolbarButton(const QString& key) const = 0;
    // The frame as a window, for its size and its place on the screen.
    virtual QMainWindow& window() = 0;

    std::array<QAction*, 19> mnuEditProperties{};
    std::array<QAction*, 2> mnuEditLevRetNonRet{};
    std::array<QAction*, 2> mnuEditSetRetNonRet{};
    std::array<QAction*, 2> mnuEditResetRetNonRet{};

    QStatusBar* sbStatusBar = nullptr;
    std::array<QLabel*, 3> sbPanels{};
    QMdiArea* mdiArea = nullptr;
};

// The one main frame; null until start-up creates it.
MainFrameItems*& MainWindow();
// False until the command-line program is opened; then true for the rest of the run.
bool& MainWindowReady();

} // namespace model
