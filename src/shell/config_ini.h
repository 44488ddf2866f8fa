#pragma once
// Config.ini, the small hand-editable text file that keeps the user's language, the first-run flag and
// the communication settings between runs. It is read once at start-up and rewritten whole whenever one
// of its settings changes. Reading is forgiving in the file's own way: keys are found as lower-case
// substrings of the first matching record, anywhere in the file.
#include <QString>

class QIODevice;

namespace shell {

// Sets the defaults, then takes every setting the file holds. A missing file or a value out of its
// variable's range shows the error and stops the reading; what was read before it stays.
void ReadConfigFile();

// Rewrites the file from the current settings and, on a serial link, applies the serial settings. An
// error is shown and the serial settings are then left as they were.
void WriteConfigFile();

// Looks for the first record of `file` that holds `key` (compared in lower case; `key` is replaced by
// its lower-case form) and gives in `value` the record's text from two characters after its first ":="
// on, in lower case. Records are lines or the parts of a line between commas; blank records and comment
// records ("//") are passed over.
bool FindConfigKey(QIODevice& file, QString& key, QString& value);

} // namespace shell
