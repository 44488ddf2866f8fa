#pragma once
// Small text routines shared by the block dialogs, the simulation, the text messages and the printouts.
// They have no error handling of their own: a bad argument raises model::RunTimeError for the caller.
#include <QString>

#include <cstdint>

namespace model {

// The first `position` characters of `text`, then `inserted`, then the rest of `text`. A position past
// the end of the text is an invalid-call error.
QString InsertText(const QString& text, const QString& inserted, uint8_t position);

// The number in `numberText` as five digits with a '.' before its last `decimals` digits ("0012.3" for
// 12.3 with one decimal). The number is read and written in the PC's decimal notation; a scaled value
// of more than five characters keeps only its last five. `numberText` receives the result as well.
// A text that is no number is a type-mismatch error when there are decimals.
QString FormatFixedPoint(uint8_t decimals, QString& numberText);

// True when the text holds no '-' or a single one in the first place. Texts are walked with a byte
// counter, so one of 255 characters or more is an overflow error.
bool IsValidSignedText(const QString& text);

// An element comment as the program keeps it: without control characters (CR, LF, tab and the like),
// which would break the comment's line in the program file and its label under the cells.
QString WithoutControlCharacters(const QString& text);

} // namespace model
