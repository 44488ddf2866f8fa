/*
 * Searches the ladder grid for elements the configured hardware does not offer and adds a finding
 * for them. CheckModuleSelection reports at most one contact and one coil for each unselected
 * module, while CheckModelLimits reports every place that breaks a model's limits. Both read the
 * program without changing it, and the order of their loops fixes the order of the rows.
 */
#include "runtime/module_checks.h"

#include "model/controller_models.h"
#include "runtime/check_findings.h"
#include "runtime/ladder_cells.h"

#include <array>

namespace {

using namespace runtime::ladder;
using runtime::check::addErrorRow;
using runtime::check::atCoil;
using runtime::check::atContact;
using runtime::check::worded;
using runtime::check::Wording;

struct ExpansionModule {
    QChar letter;
    int16_t input;  // J, K, L
    int16_t output; // U, V, W
};

// The position in this table is also the index into ExpansionPresent, so the order must stay A, B,
// C.
constexpr std::array<ExpansionModule, 3> kModules = {{
    {u'A', model::kInputJ, model::kOutputU},
    {u'B', model::kInputK, model::kOutputV},
    {u'C', model::kInputL, model::kOutputW},
}};

// The texts are in English, Portuguese and Spanish; %1 takes the module letter.
const Wording kModuleNotSelected = {"Extension Module %1 should be selected in Configuration",
                                    "O módulo %1 de extensão deve ser selecionado na configuração",
                                    "Extensión Module %1 debe seleccionarse en Configuración."};
const Wording kAnalogOnAcModel = {"Analog functions are not permitted in AC model",
                                  "Funções analógicas não são permitidas AC modelo",
                                  "Funciones analógicas no están permitidos en el modelo AC"};
const Wording kTextOnLedModel = {"Soft Text Message functions are not permitted in LED model", nullptr,
                                 "Funciones de mensajes de texto no está permitido en el modelo LED"};
const Wording kZKeyOnLedModel = {"Z-keys functions are not permitted in LED model", nullptr,
                                 "Funciones de Teclas Z no están permitidas en el modelo LED"};

// A module's outputs can be read by contacts as well as its inputs, so both families count,
// normally open or closed.
bool isModuleContact(int16_t code, const ExpansionModule& module) {
    return isContactOf(code, module.input) || isContactOf(code, module.output);
}

bool isSelected(const ProgramData& p, std::size_t module) {
    return p.ExpansionPresent[module] != 0;
}

void reportFirstContactOfModule(const ProgramData& p, const ExpansionModule& module) {
    for (int line = 0; line < model::kLadderLines; ++line)
        for (int k = 1; k <= kPositions; ++k)
            if (isModuleContact(contactCode(p, line, k), module)) {
                addErrorRow(atContact(line, k), worded(kModuleNotSelected).arg(module.letter));
                // One row per module is enough, so the search ends at the first hit, going by line
                // and then by position.
                return;
            }
}

// Coils are matched with the output family only, since a module's inputs are looked for as
// contacts.
void reportFirstCoilOfModule(const ProgramData& p, const ExpansionModule& module) {
    for (int line = 0; line < model::kLadderLines; ++line)
        if (isContactOf(coilCode(p, line), module.output)) {
            addErrorRow(atCoil(line), worded(kModuleNotSelected).arg(module.letter));
            return;
        }
}

// Unlike the module searches this one does not stop, so three such contacts give three rows.
void reportEveryContactOf(const ProgramData& p, int16_t family, const Wording& wording) {
    for (int line = 0; line < model::kLadderLines; ++line)
        for (int k = 1; k <= kPositions; ++k)
            if (isContactOf(contactCode(p, line, k), family))
                addErrorRow(atContact(line, k), worded(wording));
}

} // namespace

namespace runtime {

void CheckModuleSelection() {
    const ProgramData& p = model::program();
    for (std::size_t m = 0; m < kModules.size(); ++m)
        if (!isSelected(p, m))
            reportFirstContactOfModule(p, kModules[m]);
    // A second loop keeps the contact findings of all modules ahead of the coil findings.
    for (std::size_t m = 0; m < kModules.size(); ++m)
        if (!isSelected(p, m))
            reportFirstCoilOfModule(p, kModules[m]);
}

void CheckModelLimits() {
    const ProgramData& p = model::program();
    if (model::isAcModel(p.ControllerModel))
        reportEveryContactOf(p, model::kAnalogA, kAnalogOnAcModel);
    // The analog rule above is independent of this one; the text message and Z key rules below
    // apply to LED-only models.
    if (!model::isLedOnlyModel(p.ControllerModel))
        return;
    // Text messages are looked for as coils, Z keys as contacts.
    for (int line = 0; line < model::kLadderLines; ++line)
        if (coilCode(p, line) == model::kTextMessageX)
            addErrorRow(atCoil(line), worded(kTextOnLedModel));
    reportEveryContactOf(p, model::kZKey, kZKeyOnLedModel);
}

} // namespace runtime
