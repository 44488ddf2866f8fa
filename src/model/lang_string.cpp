/*
 * Looks up numbered strings by adding the current language's offset to the id, and falls back to
 * the bare id when the shifted one has no entry. LanguageText holds that two-step lookup. On a
 * miss GetLangString shows an error box, while LanguageTextOrEmpty and captionText quietly give an
 * empty text. The offset is read from the application state on each call, so a changed language
 * takes effect at the next lookup.
 */
#include "model/lang_string.h"

#include "model/app_identity.h"
#include "model/app_state.h"
#include "model/run_time_error.h"
#include "platform/forms.h"
#include "platform/string_table.h"

#include <algorithm>
#include <limits>

namespace model {
namespace {

// The id and the offset are added as 16-bit numbers, so a sum beyond that range is an overflow.
QString currentLanguageText(int16_t id) {
    // Summed as int so that the range can be tested: id 32000 with an offset of 1000 gives 33000,
    // above 32767, and raises the error before any lookup.
    const int number = int(id) + int(model::appState().LanguageOffset);
    if (number > std::numeric_limits<int16_t>::max() || number < std::numeric_limits<int16_t>::min())
        throw model::RunTimeError(model::ErrorKind::Overflow);
    const std::optional<QString> text = LanguageText(id);
    if (!text)
        throw model::RunTimeError(model::ErrorKind::ResourceNotFound);
    return *text;
}

} // namespace

std::optional<QString> LanguageText(int id) {
    if (std::optional<QString> text = platform::lookupString(id + int(appState().LanguageOffset)))
        return text;
    return platform::lookupString(id);
}

QString LanguageTextOrEmpty(int id) {
    return LanguageText(id).value_or(QString());
}

QString GetLangString(int16_t id) {
    try {
        return currentLanguageText(id);
    } catch (const model::RunTimeError& error) {
        // Both throws of currentLanguageText, for an overflow and for a missing entry, end here.
        platform::MsgBox(error.description(), platform::vbCritical, model::AppTitle);
        return QString();
    }
}

QString captionText(int16_t id) {
    const int16_t offset = appState().LanguageOffset;
    // With an unlisted offset the id is looked up unshifted; otherwise the sum could hit an
    // unrelated entry and show its text as the caption.
    if (std::ranges::find(kInterfaceLanguageOffsets, offset) == kInterfaceLanguageOffsets.end())
        return platform::lookupString(id).value_or(QString());
    return LanguageTextOrEmpty(id);
}

} // namespace model
