#pragma once
// A controller's date written in the order of the PC's short-date pattern, always with '/' between the
// parts. The order is read from the pattern's day, month and year letters, so every locale's separators,
// padding and literal texts serve; a pattern that lacks one of them asks the user to change the regional
// settings and gives an empty text.
#include <QString>

#include <cstdint>

namespace model {

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay, Unknown };

DateOrder DateOrderOfPattern(const QString& pattern);

// `yearInCentury` is the year - 2000, as the controller keeps it.
QString FormatDeviceDate(uint8_t day, uint8_t month, uint8_t yearInCentury);

} // namespace model
