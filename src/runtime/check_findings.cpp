/*
 * Turns what a program check finds into a row of the error list, with its place and its text. A
 * Place built from a 0-based grid line goes with the finished text to addErrorRow(), which hands
 * both over through the shared ErrorRecord. Texts come by two paths: worded() falls back to
 * English where a version is lacking, while notFinishedText() draws on tables that hold all four
 * languages. Both read the language at each call, so a text already made keeps its old language
 * after a switch.
 */
#include "runtime/check_findings.h"

#include "model/app_state.h"

namespace runtime::check {
namespace {

// All four members must be filled: unlike Wording, no null check or English fallback stands behind
// them.
struct FourLanguages {
    const char* english;
    const char* portuguese;
    const char* polish;
    const char* spanish;
};

QString inInterfaceLanguage(const FourLanguages& text) {
    switch (interfaceLanguage()) {
    case InterfaceLanguage::Portuguese:
        return QString::fromUtf8(text.portuguese);
    case InterfaceLanguage::Polish:
        return QString::fromUtf8(text.polish);
    case InterfaceLanguage::Spanish:
        return QString::fromUtf8(text.spanish);
    case InterfaceLanguage::English:
        break;
    }
    return QString::fromUtf8(text.english);
}

const FourLanguages kNotFinished = {
    "The program check could not be completed: %1.",
    "A verificação do programa não pôde ser concluída: %1.",
    "Nie można było ukończyć sprawdzania programu: %1.",
    "La comprobación del programa no pudo completarse: %1.",
};

FourLanguages nameOf(CheckedPart part) {
    switch (part) {
    case CheckedPart::UsedBlocks:
        return {"blocks used in the ladder", "blocos usados no diagrama ladder", "bloki użyte w drabince",
                "bloques usados en el diagrama ladder"};
    case CheckedPart::TimerPresets:
        return {"timer presets", "tempos predefinidos dos temporizadores", "nastawy timerów",
                "tiempos predefinidos de los temporizadores"};
    case CheckedPart::CompareCounters:
        return {"compare counters", "comparadores de contadores", "komparatory liczników",
                "comparadores de contadores"};
    case CheckedPart::TextMessage:
        return {"text message X%1", "mensagem de texto X%1", "komunikat tekstowy X%1",
                "mensaje de texto X%1"};
    case CheckedPart::AnalogFunctions:
        return {"analog functions", "funções analógicas", "funkcje analogowe", "funciones analógicas"};
    }
    // Reached only by a value outside the enumerators; empty strings keep the pointers valid for
    // fromUtf8.
    return {"", "", "", ""};
}

} // namespace

InterfaceLanguage interfaceLanguage() {
    switch (model::appState().LanguageOffset) {
    case model::kPortugueseOffset:
        return InterfaceLanguage::Portuguese;
    case model::kPolishOffset:
        return InterfaceLanguage::Polish;
    case model::kSpanishOffset:
        return InterfaceLanguage::Spanish;
    default:
        return InterfaceLanguage::English;
    }
}

QString worded(const Wording& wording) {
    const InterfaceLanguage language = interfaceLanguage();
    if (language == InterfaceLanguage::Portuguese && wording.portuguese)
        return QString::fromUtf8(wording.portuguese);
    if (language == InterfaceLanguage::Spanish && wording.spanish)
        return QString::fromUtf8(wording.spanish);
    return QString::fromUtf8(wording.english);
}

Place nowhere() {
    return {};
}
Place onLine(int line) {
    return {int16_t(line + 1), kNoPosition, 0};
}
Place atContact(int line, int position) {
    // Only the line is shifted by one; the position is stored as the caller gives it.
    return {int16_t(line + 1), kContactPosition, int16_t(position)};
}
Place atConnection(int line, int position) {
    return {int16_t(line + 1), kConnectionPosition, int16_t(position)};
}
Place atCoil(int line) {
    return {int16_t(line + 1), kCoilPosition, 0};
}

// Overwrites all four fields before adding the row, so nothing of an earlier finding carries over.
void addErrorRow(const Place& place, const QString& text) {
    ErrorRecordData& record = ErrorRecord();
    record.Line = place.line;
    record.PositionKind = place.kind;
    record.PositionIndex = place.index;
    record.Text = text;
    runtime::AddErrorListRow(true);
}

QString notFinishedText(const RuleNotFinished& stop) {
    QString name = inInterfaceLanguage(nameOf(stop.part));
    // Only this name has a "%1" of its own, filled before the name enters the sentence: number 3
    // gives "text message X3". On the other names arg() would find no marker and log a warning.
    if (stop.part == CheckedPart::TextMessage)
        name = name.arg(stop.number);
    return inInterfaceLanguage(kNotFinished).arg(name);
}

} // namespace runtime::check
