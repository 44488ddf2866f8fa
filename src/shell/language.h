#pragma once
// The main frame's first translation: on the first run the user picks the interface language before the
// frame shows any text. Qt's own texts (the buttons of message boxes, the file dialogs, the context menus
// of edit fields) follow the same language.
#include <cstdint>

class QWidget;

namespace shell {

// Shows the first-run language dialog while it has not been answered, then translates the window.
void InitLanguage(QWidget& form);

// Puts Qt's own texts into the language of the string-table offset; English leaves Qt's built-in texts.
// Returns false when Qt's translations for that language are not installed (Qt then stays in English).
bool ApplyQtLanguage(int16_t languageOffset);

} // namespace shell
