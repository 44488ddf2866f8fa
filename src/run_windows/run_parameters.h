#pragma once
// The run-time parameter monitor: one tab per block kind, each a grid of the blocks the ladder uses with
// their parameters and, during a run, their live values. A double-click opens the block's dialog. The scan
// reaches it only through the model's window links; what its grids show is worked out in runtime/.
#include "runtime/monitor_grids.h"

#include <QWidget>

#include <array>
#include <functional>

class QPushButton;
class QTabWidget;
class QTableWidget;

class run_parameters : public QWidget {
    Q_OBJECT

  public:
    // Creating the window loads it.
    explicit run_parameters(QWidget* owner = nullptr);
    ~run_parameters() override;

    void Form_Load();
    void Form_Activate();
    void CloseButton_Click();
    void Grid_DblClick(runtime::MonitorGrid grid, int row);
    void Form_Unload();

    // The selected tab's refresh; false after an error it has shown.
    bool ShowRunParameters();

    QTableWidget* grid(runtime::MonitorGrid kind) const { return grids_[int(kind)]; }

    QTabWidget* tabParameters = nullptr;
    QPushButton* CloseButton = nullptr;

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildGrid(runtime::MonitorGrid kind);
    void FillGrid(runtime::MonitorGrid kind);
    bool RefreshGrid(runtime::MonitorGrid kind);
    bool rowsMatchListedBlocks(runtime::MonitorGrid kind) const;
    void writeCell(QTableWidget& table, int row, int column, const QString& text, bool always);

    std::array<QTableWidget*, runtime::kMonitorGrids> grids_{};
    bool unloaded_ = false;
    // Whether this run has refilled the grids yet; the window never outlives a run.
    bool filledForRun_ = false;
};

namespace run_windows {

// The window while it is loaded, null otherwise.
run_parameters* RunParametersWindow();
// View > Parameters: shows the window modeless, owned by `owner`, or unloads it when it is loaded.
void ToggleRunParameters(QWidget* owner);
void UnloadRunParameters();

// What the monitor needs of the main frame: View > Parameters checked and the toolbar button pressed
// with its tool tip while the window is loaded.
struct MonitorFrameLinks {
    std::function<void(bool open)> ShowParametersOpen;
};
MonitorFrameLinks& monitorFrameLinks();

} // namespace run_windows
