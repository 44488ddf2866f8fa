#pragma once
// Texts of the current language for code that shows numbered strings outside a window's translation.
#include <QString>

#include <cstdint>

namespace model {

// The string-table text of `id` in the current language. An id that the table lacks shows the error in a
// critical box and gives an empty text.
QString GetLangString(int16_t id);

} // namespace model
