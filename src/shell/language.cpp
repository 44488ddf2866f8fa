#include "shell/language.h"

#include "model/app_state.h"
#include "model/form_translation.h"
#include "platform/forms.h"
#include "shell/frm_select_language.h"

namespace shell {

void InitLanguage(QWidget& form) {
    if (model::appState().LanguageDialogDone == 0) {
        frmSelectLanguage dialog(&form);
        platform::showModal(dialog);
    }
    model::TranslateForm(form);
}

} // namespace shell
