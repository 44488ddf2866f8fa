#include "shell/language.h"

#include "model/app_state.h"
#include "model/form_translation.h"
#include "platform/forms.h"
#include "shell/frm_select_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace shell {

namespace {

// The name Qt's translation files carry for each interface language; English has none.
QString qtLanguageName(int16_t languageOffset) {
    switch (languageOffset) {
    case model::kPortugueseOffset:
        return QStringLiteral("pt_BR");
    case model::kPolishOffset:
        return QStringLiteral("pl");
    case model::kSpanishOffset:
        return QStringLiteral("es");
    default:
        return {};
    }
}

} // namespace

bool ApplyQtLanguage(int16_t languageOffset) {
    // One translator for the whole process: a new language replaces the previous one.
    static std::unique_ptr<QTranslator> translator;
    translator.reset(); // a translator leaves the application as it is destroyed
    const QString name = qtLanguageName(languageOffset);
    if (name.isEmpty())
        return true;
    auto next = std::make_unique<QTranslator>();
    if (!next->load(QStringLiteral("qtbase_") + name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    translator = std::move(next);
    QCoreApplication::installTranslator(translator.get());
    return true;
}

void InitLanguage(QWidget& form) {
    if (model::appState().LanguageDialogDone == 0) {
        frmSelectLanguage dialog(&form);
        platform::showModal(dialog);
    }
    ApplyQtLanguage(model::appState().LanguageOffset);
    model::TranslateForm(form);
}

} // namespace shell
