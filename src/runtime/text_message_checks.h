#pragma once
// The 16 LCD text messages: a message has at most one trigger coil, every live value that a triggered
// message shows refers to a block the ladder uses or to an analog input the hardware has, and every
// embedded value of every message has room on its LCD row.
#include <cstdint>

namespace runtime {

void CheckTextMessages();

// The checks of one embedded value of message `message` (0-based); selector and number are the field's
// bytes, the number 1-based.
void CheckTimerField(uint8_t selector, uint8_t number, int message);
void CheckCounterField(uint8_t selector, uint8_t number, int message);
void CheckHourMeterField(uint8_t selector, uint8_t number, int message);
void CheckAnalogField(uint8_t channel, int message);

} // namespace runtime
