#pragma once
// What the run-time parameter monitor shows: for each of its six grids which blocks it lists, the texts
// a fill writes from the block parameter tables, and the live texts a refresh writes from a running
// simulation. No widget here, so the rules are tested on the program and the run state alone.
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
#include <vector>

namespace runtime {

enum class MonitorGrid : uint8_t { Timers, Counters, Analog, TimeSwitches, Compare, HourMeters };
constexpr int kMonitorGrids = 6;

// The column headers, column 0 first (empty).
QStringList MonitorHeaders(MonitorGrid grid);
// The 0-based blocks the grid lists, in ascending order.
std::vector<int> ListedBlocks(MonitorGrid grid);
// "T 3" for the third timer.
QString RowLabel(MonitorGrid grid, int block);
// The row label's block, 0-based; -1 for a text that is no label of that grid.
int BlockOfRowLabel(MonitorGrid grid, const QString& label);
// Every cell of the block's row as a fill writes it, column 0 (the label) first; live columns empty.
QStringList FillCells(MonitorGrid grid, int block);
// The live cells (column, text) of the block's row as a refresh writes them. An unconnected input is
// left out, so its cell keeps what the fill left.
std::vector<std::pair<int, QString>> RefreshCells(MonitorGrid grid, int block);
// Whether a refresh writes the column on every pass rather than only on a change.
bool WrittenEveryPass(MonitorGrid grid, int column);

// Cell texts shared by the grids and the block dialogs' own displays.
QString TimerPresetText(uint8_t unit, uint8_t d1, uint8_t d2, uint8_t d3, uint8_t d4);
QString ElapsedTimeText(uint8_t unit, float seconds);
QString CounterPresetText(const uint8_t* digits, uint8_t decimals);
QString FixedPointText(uint8_t decimals, double value);
QString HourMeterPresetText(const uint8_t* digits, uint8_t unit);
// Empty for a unit the meter cannot show (the cell keeps its text).
QString HourMeterTimeText(uint8_t unit, double seconds);
QString DayText(uint8_t field, int16_t controllerModel);

} // namespace runtime
