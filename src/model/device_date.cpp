#include "model/device_date.h"
#include "model/lang_string.h"

#include "model/app_identity.h"
#include "platform/forms.h"
#include "platform/host.h"

#include <QStringList>

namespace model {
namespace {

enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay, Unknown };

constexpr int kChangeDateFormatString = 4225;

// The patterns are compared as they stand, letter case included.
DateOrder orderOfPattern(const QString& pattern) {
    static const QStringList dayFirst = {"dd/MMM/yy",   "dd-MMM-yy",  "dd.MMM.yy",   "dd-MM-yyyy",
                                         "dd/MM/yyyy",  "dd.MM.yyyy", "dd-MMM-yyyy", "dd/MMM/yyyy",
                                         "dd.MMM.yyyy", "dd-MM-yy",   "dd/MM/yy",    "dd.MM.yy"};
    static const QStringList monthFirst = {"M/d/yyyy",   "M-d-yyyy", "M.d.yyyy",   "M-d-yy",
                                           "M/d/yy",     "M.d.yy",   "MM-dd-yyyy", "MM/dd/yyyy",
                                           "MM.dd.yyyy", "MM-dd-yy", "MM/dd/yy",   "MM.dd.yy"};
    static const QStringList yearFirst = {"yy-MM-dd",   "yy/MM/dd",   "yy.MM.dd",
                                          "yyyy/MM/dd", "yyyy-MM-dd", "yyyy.MM.dd"};
    if (dayFirst.contains(pattern))
        return DateOrder::DayMonthYear;
    if (monthFirst.contains(pattern))
        return DateOrder::MonthDayYear;
    if (yearFirst.contains(pattern))
        return DateOrder::YearMonthDay;
    return DateOrder::Unknown;
}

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
    const QString yyyy = QString::number(2000 + yearInCentury);
    switch (orderOfPattern(platform::shortDatePattern())) {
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
