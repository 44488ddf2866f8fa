#pragma once
// The system clipboard as the ladder editor uses it: one text of its own under one agreed format, set
// alone, so that another program sees either that record whole or nothing of it.
#include <QString>

namespace platform {

// The format the ladder records travel under; plain-text readers do not pick them up by accident.
inline constexpr const char* kLadderRecordFormat = "text/rtf";

// Clears the clipboard and puts the text under the record format, also an empty text.
void setClipboardRecord(const QString& text);
// The text under the record format; empty when the clipboard holds none.
QString clipboardRecord();

} // namespace platform
