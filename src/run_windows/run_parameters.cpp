#include "run_windows/run_parameters.h"

#include "editor/current_blocks.h"
#include "model/block_usage.h"
#include "model/form_translation.h"
#include "model/lang_string.h"
#include "model/run_time_error.h"
#include "model/window_links.h"
#include "platform/caption_fit.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "runtime/program_check.h"
#include "runtime/run_state.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>

#include <exception>
#include <optional>

namespace run_windows {
namespace {

using runtime::kMonitorGrids;
using runtime::MonitorGrid;

constexpr int16_t kTabCaptions[kMonitorGrids] = {4066, 4067, 4070, 4071, 4068, 4303};
const char* const kGridNames[kMonitorGrids] = {"gd1", "gd2", "gd3", "gd4", "MSFlexGrid1", "gd5"};

QPointer<run_parameters>& openWindow() {
    static QPointer<run_parameters> window;
    return window;
}

void showFailure(const QString& description) {
    platform::MsgBox(description, platform::vbExclamation, QStringLiteral("Quorvel Software"));
}

// Runs a fill or a refresh; any error is shown and reported as false.
template <typename Step> bool runGuarded(Step step) {
    try {
        step();
        return true;
    } catch (const model::RunTimeError& error) {
        showFailure(error.description());
    } catch (const std::exception& error) {
        showFailure(QString::fromLocal8Bit(error.what()));
    }
    return false;
}

struct DialogOfGrid {
    model::BlockDialog dialog;
    int16_t editor::CurrentBlocks::*current;
};

// The hour-meter grid opens nothing.
std::optional<DialogOfGrid> dialogOfGrid(MonitorGrid grid) {
    switch (grid) {
    case MonitorGrid::Timers:
        return DialogOfGrid{model::BlockDialog::timer_form, &editor::CurrentBlocks::CurrentTimer};
    case MonitorGrid::Counters:
        return DialogOfGrid{model::BlockDialog::counter_form, &editor::CurrentBlocks::CurrentCounter};
    case MonitorGrid::Analog:
        return DialogOfGrid{model::BlockDialog::analog_form, &editor::CurrentBlocks::CurrentAnalogBlock};
    case MonitorGrid::TimeSwitches:
        return DialogOfGrid{model::BlockDialog::frmTimeswitchBlock,
                            &editor::CurrentBlocks::CurrentTimeSwitch};
    case MonitorGrid::Compare:
        return DialogOfGrid{model::BlockDialog::compare_form, &editor::CurrentBlocks::CurrentCompare};
    case MonitorGrid::HourMeters:
        return std::nullopt;
    }
    return std::nullopt;
}

// The run reaches the open monitor through these links: its refresh per pass and its unload at the end.
void connectWindowLinks() {
    model::WindowLinks& links = model::windowLinks();
    links.ShowRunParameters = [] {
        run_parameters* open = RunParametersWindow();
        return !open || open->ShowRunParameters();
    };
    links.UnloadRunParameters = [] { UnloadRunParameters(); };
}

void disconnectWindowLinks() {
    model::WindowLinks& links = model::windowLinks();
    links.ShowRunParameters = nullptr;
    links.UnloadRunParameters = nullptr;
}

void showParametersOpen(bool open) {
    if (const auto& show = monitorFrameLinks().ShowParametersOpen)
        show(open);
}

// A column is never narrower than its widest text, header included; it keeps any width it already has, so
// a column the window sets wider stays so and the columns do not jump while a run writes its values.
void widenColumnToTexts(QTableWidget& table, int column) {
    const int width = table.columnWidth(column);
    table.resizeColumnToContents(column);
    if (table.columnWidth(column) < width)
        table.setColumnWidth(column, width);
}

// The width a cell needs to show a text whole: the text and the margins the view keeps on both sides.
int cellWidthFor(const QTableWidget& table, const QString& text) {
    const int margin = table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1;
    return table.fontMetrics().horizontalAdvance(text) + 2 * margin + table.showGrid();
}

void widenColumnsToTexts(QTableWidget& table) {
    for (int column = 0; column < table.columnCount(); ++column)
        widenColumnToTexts(table, column);
}

// The six captions share one row of tabs; where the translated captions run longer than the row, the
// tabs' font is set smaller so that every caption stays whole.
void fitTabCaptions(QTabWidget& tabs) {
    QTabBar& bar = *tabs.tabBar();
    QString captions;
    for (int k = 0; k < bar.count(); ++k)
        captions += bar.tabText(k);
    const int margins = bar.sizeHint().width() - bar.fontMetrics().horizontalAdvance(captions);
    platform::fitCaptionToWidth(bar, captions, tabs.width() - margins);
}

} // namespace

MonitorFrameLinks& monitorFrameLinks() {
    static MonitorFrameLinks links;
    return links;
}

run_parameters* RunParametersWindow() {
    return openWindow();
}

void ToggleRunParameters(QWidget* owner) {
    if (openWindow()) {
        UnloadRunParameters();
        return;
    }
    auto* window = new run_parameters(owner);
    openWindow() = window;
    connectWindowLinks();
    window->show();
    window->Form_Activate();
}

void UnloadRunParameters() {
    if (run_parameters* window = openWindow())
        window->Form_Unload();
}

} // namespace run_windows

run_parameters::run_parameters(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("run_parameters"));
    platform::setTag(*this, QStringLiteral("4144"));
    setWindowTitle(QStringLiteral("4144"));
    setFixedSize(platform::twipsToPixels(9465), platform::twipsToPixels(4890));
    tabParameters = new QTabWidget(this);
    tabParameters->setObjectName(QStringLiteral("tabParameters"));
    platform::setGeometryTwips(*tabParameters, 120, 120, 9255, 4155);
    // The six tabs share one row: narrow margins keep every caption whole without scroll buttons.
    tabParameters->setUsesScrollButtons(false);
    tabParameters->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px; }"));
    for (int k = 0; k < runtime::kMonitorGrids; ++k)
        buildGrid(runtime::MonitorGrid(k));
    CloseButton = new QPushButton(QStringLiteral("4086"), this);
    CloseButton->setObjectName(QStringLiteral("CloseButton"));
    platform::setTag(*CloseButton, QStringLiteral("4086"));
    platform::setGeometryTwips(*CloseButton, 7920, 4350, 1395, 525);
    connect(CloseButton, &QPushButton::clicked, this, [this] { CloseButton_Click(); });
    Form_Load();
}

run_parameters::~run_parameters() {
    if (run_windows::openWindow() == this) {
        run_windows::openWindow() = nullptr;
        run_windows::disconnectWindowLinks();
    }
}

void run_parameters::buildGrid(runtime::MonitorGrid kind) {
    auto* table = new QTableWidget(0, 0, tabParameters);
    table->setObjectName(QString::fromLatin1(run_windows::kGridNames[int(kind)]));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A row is one line: a label or a list of days broken over two lines reads as two values.
    table->setWordWrap(false);
    connect(table, &QTableWidget::cellDoubleClicked, this,
            [this, kind](int row, int) { Grid_DblClick(kind, row); });
    tabParameters->addTab(table, QString());
    grids_[int(kind)] = table;
}

void run_parameters::Form_Load() {
    model::TranslateForm(*this);
    run_windows::showParametersOpen(true);
    for (int k = 0; k < runtime::kMonitorGrids; ++k) {
        tabParameters->setTabText(k, model::GetLangString(run_windows::kTabCaptions[k]));
        const QStringList headers = runtime::MonitorHeaders(runtime::MonitorGrid(k));
        grids_[k]->setColumnCount(int(headers.size()));
        grids_[k]->setHorizontalHeaderLabels(headers);
        grids_[k]->resizeColumnsToContents();
    }
    if (model::program().ControllerModel >= 8 && model::program().ControllerModel <= 15) {
        QTableWidget* days = grid(runtime::MonitorGrid::TimeSwitches);
        days->setColumnWidth(1, platform::twipsToPixels(2600));
        days->setColumnWidth(2, platform::twipsToPixels(2600));
    }
    tabParameters->setCurrentIndex(0);
    platform::ScaleFormForDpi(*this);
    run_windows::fitTabCaptions(*tabParameters);
    platform::CentreOnScreen(*this);
}

// The used bits are recomputed from the ladder first, so that edits since the last fill are listed.
void run_parameters::Form_Activate() {
    model::MarkUsedBlocks();
    for (int k = 0; k < runtime::kMonitorGrids; ++k)
        FillGrid(runtime::MonitorGrid(k));
}

void run_parameters::FillGrid(runtime::MonitorGrid kind) {
    QTableWidget& table = *grid(kind);
    table.setRowCount(0);
    run_windows::runGuarded([&] {
        for (int block : runtime::ListedBlocks(kind)) {
            const QStringList cells = runtime::FillCells(kind, block);
            const int row = table.rowCount();
            table.insertRow(row);
            for (int column = 0; column < cells.size(); ++column)
                table.setItem(row, column, new QTableWidgetItem(cells[column]));
        }
    });
    run_windows::widenColumnsToTexts(table);
}

bool run_parameters::rowsMatchListedBlocks(runtime::MonitorGrid kind) const {
    const QTableWidget& table = *grid(kind);
    const std::vector<int> listed = runtime::ListedBlocks(kind);
    if (int(listed.size()) != table.rowCount())
        return false;
    for (int row = 0; row < table.rowCount(); ++row) {
        const QTableWidgetItem* label = table.item(row, 0);
        if (!label || runtime::BlockOfRowLabel(kind, label->text()) != listed[row])
            return false;
    }
    return true;
}

void run_parameters::writeCell(QTableWidget& table, int row, int column, const QString& text, bool always) {
    QTableWidgetItem* cell = table.item(row, column);
    if (!cell)
        table.setItem(row, column, new QTableWidgetItem(text));
    else if (always || cell->text() != text)
        cell->setText(text);
    else
        return;
    if (table.columnWidth(column) < run_windows::cellWidthFor(table, text))
        run_windows::widenColumnToTexts(table, column);
}

// The ladder may have changed since the last fill (a run marks the used blocks afresh when it starts),
// so a grid whose rows no longer name the listed blocks is refilled before any live value is written.
bool run_parameters::RefreshGrid(runtime::MonitorGrid kind) {
    if (!rowsMatchListedBlocks(kind))
        FillGrid(kind);
    QTableWidget& table = *grid(kind);
    return run_windows::runGuarded([&] {
        for (int row = 0; row < table.rowCount(); ++row) {
            const int block = runtime::BlockOfRowLabel(kind, table.item(row, 0)->text());
            for (const auto& [column, text] : runtime::RefreshCells(kind, block))
                writeCell(table, row, column, text, runtime::WrittenEveryPass(kind, column));
        }
    });
}

// The first refresh of a run refills every grid: the run has marked the used blocks afresh.
bool run_parameters::ShowRunParameters() {
    if (!filledForRun_) {
        filledForRun_ = true;
        for (int k = 0; k < runtime::kMonitorGrids; ++k)
            FillGrid(runtime::MonitorGrid(k));
    }
    const int tab = tabParameters->currentIndex();
    if (tab < 0 || tab >= runtime::kMonitorGrids)
        return false;
    return RefreshGrid(runtime::MonitorGrid(tab));
}

void run_parameters::Grid_DblClick(runtime::MonitorGrid kind, int row) {
    const QTableWidgetItem* label = grid(kind)->item(row, 0);
    const auto opener = run_windows::dialogOfGrid(kind);
    if (!label || !opener)
        return;
    const int block = runtime::BlockOfRowLabel(kind, label->text());
    if (block < 0)
        return;
    editor::currentBlocks().*(opener->current) = int16_t(block);
    const bool modal = !runtime::runState().SimulationRunning;
    model::callIfConnected(model::windowLinks().ShowBlockDialog, opener->dialog, modal);
    if (modal && !unloaded_)
        Form_Activate();
}

void run_parameters::CloseButton_Click() {
    if (QWidget* frame = parentWidget())
        frame->setFocus();
    Form_Unload();
}

void run_parameters::Form_Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    if (run_windows::openWindow() == this) {
        run_windows::openWindow() = nullptr;
        run_windows::disconnectWindowLinks();
    }
    run_windows::showParametersOpen(false);
    runtime::CheckProgram();
    hide();
    deleteLater();
}

bool run_parameters::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !unloaded_ && isVisible())
        Form_Activate();
    return QWidget::event(e);
}

void run_parameters::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        Form_Unload();
        return;
    }
    QWidget::keyPressEvent(e);
}

void run_parameters::closeEvent(QCloseEvent* e) {
    Form_Unload();
    e->accept();
}
