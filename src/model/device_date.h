#pragma once
// A controller's date written in the order of the PC's short-date pattern, always with '/' between the
// parts. Only the patterns the program knows are accepted; any other asks the user to change the
// regional settings and gives an empty text.
#include <QString>

#include <cstdint>

namespace model {

// `yearInCentury` is the year - 2000, as the controller keeps it.
QString FormatDeviceDate(uint8_t day, uint8_t month, uint8_t yearInCentury);

} // namespace model
