/*
 * Answers questions about the host from fixed values, the locale and the environment. An override,
 * once set, wins over the locale until it is set to nullopt.
 */
#include "platform/host.h"

#include <QLocale>

#include <cstdlib>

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
    // This asks the system locale, while shortDatePattern uses the program's default one, which
    // QLocale::setDefault can change.
    const QString sep = QLocale::system().decimalPoint();
    return sep.isEmpty() ? QChar(u'.') : sep.front();
}

QString messagesLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        // "language[_territory][.codeset][@modifier]"; the C and POSIX locales name no language.
        const QString name = QString::fromLocal8Bit(value);
        // "pt_BR.UTF-8" becomes "pt", and "C.UTF-8" becomes "C", which the next test turns into an
        // empty result.
        const QString language = name.section(u'_', 0, 0).section(u'.', 0, 0).section(u'@', 0, 0);
        // Returns at once instead of trying the next variable: LC_ALL=C hides a LANG that names a
        // language.
        if (language == QLatin1String("C") || language == QLatin1String("POSIX"))
            return {};
        return language.toLower();
    }
    return {};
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
