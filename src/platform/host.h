#pragma once
// What the program asks of the host system: its version family, its locale's number and date conventions.
#include <QString>

#include <optional>

namespace platform {

// Version numbers in the form the program knows them: a family id (1 the old consumer family, 2 the
// protected multi-user family) and major, minor and build numbers. This host is a protected multi-user
// system that is none of the versions the program names, so it reports family 2, version 0.0.
struct OsVersion {
    int platformId = 2;
    int major = 0;
    int minor = 0;
    int build = 0;
};
OsVersion osVersion();

// True when a 32-bit program runs on a 64-bit system; this host runs native programs.
bool runsUnderWow64();

// The locale's short date pattern ("dd/MM/yyyy", "M/d/yy" ...) and its decimal separator.
QString shortDatePattern();
QChar decimalSeparator();
void setShortDatePatternOverride(std::optional<QString> pattern);
void setDecimalSeparatorOverride(std::optional<QChar> separator);

// The language of the user's messages as the desktop's locale names it ("pl", "es", "pt"; empty for the
// C locale or none): the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty, as the C
// library resolves the messages category.
QString messagesLanguage();

// Whether menu access keys are always underlined. The setting lasts for the session; this host keeps it
// per process.
bool keyboardCues();
void setKeyboardCues(bool on);

} // namespace platform
