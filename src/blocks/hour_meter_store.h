#pragma once
// What the hour meter dialog's set point box means in HourMeterParams: five digits counted in units of
// 36 seconds, 6 minutes or an hour, shown as hours with the separator at a fixed place (000.00, 0000.0,
// 00000); the conversion between units, the normalisation of the box and the store, and the live times.
#include <QChar>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace blocks {

enum HourMeterUnit : int { Unit36Seconds = 0, Unit6Minutes = 1, Unit1Hour = 2 };

// The unit code of a flags byte; the code 3, which no dialog stores, reads as hours.
int HourMeterUnitOf(uint8_t flags);
// The largest set point in hours of the unit: 999.99, 9999.9 or 99999.
double HourMeterLargest(int unit);
// The smallest non-zero set point of the unit: 0.01, 0.1 or 1.
double HourMeterStep(int unit);
// The digits after the separator: 2, 1 or 0.
int HourMeterDecimals(int unit);

// The record's five digits in the unit's text form.
QString SetPointText(const std::array<uint8_t, 6>& fields, int unit, QChar separator);
// The value of a set point text in hours; empty or a lone separator is 0. Nothing for a text that is not
// a plain unsigned decimal number.
std::optional<double> SetPointValue(const QString& text, QChar separator);
// The text in the unit's form, rounded to its resolution (halves away from zero) and limited to its
// largest value; an empty box is 0. Nothing for a text that is no plain number.
std::optional<QString> NormaliseSetPoint(const QString& text, int unit, QChar separator);
// The digits kept and the separator moved for another unit: 00150 in hours is 001.50 in 36 s units.
QString ConvertSetPointUnit(const QString& text, int unit, QChar separator);
// The unit code into bits 2 and 3 and the five digits of a normalised text into fields 1 to 5. False, with
// nothing stored, when a digit position holds no digit.
bool StoreHourMeterSetPoint(const QString& normalisedText, int unit, std::array<uint8_t, 6>& fields);

// A live time in seconds as the dialog shows it in the unit: rounded to whole seconds (halves to even),
// whole units, at most 99999 of the 36 s and 6 min units.
QString LiveHourMeterTime(double seconds, int unit, QChar separator);

} // namespace blocks
