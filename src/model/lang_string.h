#pragma once
// Texts of the current language for code that shows numbered strings outside a window's translation.
#include <QString>

#include <cstdint>
#include <optional>

namespace model {

// The string-table text of `id` in the current language; where that language lacks the entry, the English
// one, so that a gap in a translation shows English rather than a number or an error. Nothing when even
// English lacks it.
std::optional<QString> LanguageText(int id);

// LanguageText, or an empty text.
QString LanguageTextOrEmpty(int id);

// The string-table text of `id` in the current language (English where the language lacks it). An id
// that the table lacks shows the error in a critical box and gives an empty text.
QString GetLangString(int16_t id);

// The string-table text of a menu caption `id` in the current language. A language setting the program
// does not know reads English, and an id that the table lacks gives an empty caption, without a box.
QString captionText(int16_t id);

} // namespace model
