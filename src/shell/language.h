#pragma once
// The main frame's first translation: on the first run the user picks the interface language before the
// frame shows any text.
class QWidget;

namespace shell {

// Shows the first-run language dialog while it has not been answered, then translates the window.
void InitLanguage(QWidget& form);

} // namespace shell
