#include "platform/host.h"

#include <QLocale>

namespace platform {
namespace {

std::optional<QString>& datePatternOverride() {
    static std::optional<QString> p;
    return p;
}

std::optional<QChar>& separatorOverride() {
    static std::optional<QChar> s;
    return s;
}

} // namespace

OsVersion osVersion() {
    return OsVersion{};
}

bool runsUnderWow64() {
    return false;
}

QString shortDatePattern() {
    if (datePatternOverride())
        return *datePatternOverride();
    return QLocale().dateFormat(QLocale::ShortFormat);
}

QChar decimalSeparator() {
    if (separatorOverride())
        return *separatorOverride();
    const QString sep = QLocale::system().decimalPoint();
    return sep.isEmpty() ? QChar(u'.') : sep.front();
}

namespace {
bool& cues() {
    static bool on = false;
    return on;
}
} // namespace

bool keyboardCues() {
    return cues();
}
void setKeyboardCues(bool on) {
    cues() = on;
}

void setShortDatePatternOverride(std::optional<QString> pattern) {
    datePatternOverride() = std::move(pattern);
}
void setDecimalSeparatorOverride(std::optional<QChar> separator) {
    separatorOverride() = separator;
}

} // namespace platform
