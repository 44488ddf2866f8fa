/*
 * Writes a controller's date in the day, month and year order of the PC's short-date pattern.
 * DateOrderOfPattern compares where the three letters first stand, and FormatDeviceDate joins the
 * padded parts to match. An order it does not know leads to a message box and an empty text, which
 * callers must be ready for.
 */
#include "model/device_date.h"
#include "model/lang_string.h"

#include "model/app_identity.h"
#include "platform/forms.h"
#include "platform/host.h"

namespace model {
namespace {

constexpr int kChangeDateFormatString = 4225;

// The first place of a pattern letter outside the quoted literal texts, or -1.
int letterPlace(const QString& pattern, QChar letter) {
    // A doubled quote inside a literal flips this twice and so leaves it unchanged.
    bool quoted = false;
    for (int i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'\'')
            quoted = !quoted;
        else if (!quoted && pattern[i] == letter)
            return i;
    }
    return -1;
}

} // namespace

DateOrder DateOrderOfPattern(const QString& pattern) {
    const int day = letterPlace(pattern, u'd');
    const int month = letterPlace(pattern, u'M');
    const int year = letterPlace(pattern, u'y');
    if (day < 0 || month < 0 || year < 0)
        return DateOrder::Unknown;
    // In "dd.MM.yyyy" the places are 0, 3 and 6, which gives day, month, year; in "M/d/yyyy" the
    // month is at 0 and the day at 2.
    if (day < month && month < year)
        return DateOrder::DayMonthYear;
    if (month < day && day < year)
        return DateOrder::MonthDayYear;
    if (year < month && month < day)
        return DateOrder::YearMonthDay;
    // Any other order, such as year, day, month, is treated like a missing letter.
    return DateOrder::Unknown;
}

namespace {

QString twoDigits(int value) {
    return QString::number(value).rightJustified(2, u'0');
}

// Asks the user to change the regional date format; without its text in the table nothing is shown.
void askForKnownDateFormat() {
    const std::optional<QString> prompt = model::LanguageText(kChangeDateFormatString);
    if (prompt)
        platform::MsgBox(*prompt, platform::vbOKOnly, model::AppTitle);
}

} // namespace

QString FormatDeviceDate(uint8_t day, uint8_t month, uint8_t yearInCentury) {
    const QString dd = twoDigits(day);
    const QString mm = twoDigits(month);
    // The sum is made as int, so it cannot wrap: 5 gives 2005 and 255 gives 2255.
    const QString yyyy = QString::number(2000 + yearInCentury);
    switch (DateOrderOfPattern(platform::shortDatePattern())) {
    case DateOrder::DayMonthYear:
        return dd + u'/' + mm + u'/' + yyyy;
    case DateOrder::MonthDayYear:
        return mm + u'/' + dd + u'/' + yyyy;
    case DateOrder::YearMonthDay:
        return yyyy + u'/' + mm + u'/' + dd;
    case DateOrder::Unknown:
        break;
    }
    askForKnownDateFormat();
    return QString();
}

} // namespace model
