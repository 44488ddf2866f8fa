#pragma once
// Which block a parameter window shows, and which of them are open. The properties command sets the index
// before it shows a window, and the window reads it when it loads; the open flags tell a run which
// modeless windows to refresh and the properties command which to load afresh.
#include <cstdint>

namespace editor {

struct CurrentBlocks {
    // 0-based block numbers.
    int16_t CurrentTimer = 0;
    int16_t CurrentCounter = 0;
    int16_t CurrentAnalogBlock = 0;
    int16_t CurrentTimeSwitch = 0;
    int16_t CurrentTextMessage = 0;
    int16_t CurrentCompare = 0;
    int16_t CurrentHourMeter = 0;
    // Set by each window while it is loaded.
    bool TimerFormOpen = false;
    bool CounterFormOpen = false;
    bool AnalogFormOpen = false;
    bool TimeSwitchFormOpen = false;
    bool CompareFormOpen = false;
    bool HourMeterFormOpen = false;
};

CurrentBlocks& currentBlocks();

} // namespace editor
