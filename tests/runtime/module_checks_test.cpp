// The rules on expansion modules and on what the controller model offers.
#include "check_cases.h"

namespace {

using namespace checkcases;

// InputL has the longer name because L already stands for the left link direction in the shared
// helpers.
constexpr int16_t K = 75, InputL = 76, W = 87;

const Said kModuleA = {"Extension Module A should be selected in Configuration",
                       "O módulo A de extensão deve ser selecionado na configuração",
                       "Extensión Module A debe seleccionarse en Configuración."};
const Said kAnalogOnAc = {"Analog functions are not permitted in AC model",
                          "Funções analógicas não são permitidas AC modelo",
                          "Funciones analógicas no están permitidos en el modelo AC"};

TEST_F(ProgramCheck, ModuleSelectionRules) {
    const Case cases[] = {
        {"module A not selected: U1 read on line 2, J3 on line 4, U1 driven on line 9",
         [] {
             // Entry 0 is module A; only this one is switched off here.
             program().ExpansionPresent[0] = 0;
             rung(2, {{I, 1}, {U, 1}}, Contactor, {Q, 1});
             // J3 also needs module A but gets no row: the contacts are reported once, at the
             // first one found, and the coils once more.
             rung(4, {{J, 3}}, Contactor, {Q, 2});
             rung(9, {{I, 2}}, Contactor, {U, 1});
         },
         {{"002", Where::Contact2, kModuleA}, {"009", Where::Coil, kModuleA}}},
        {"modules B and C not selected, with only an input of C read",
         [] {
             // B is off as well but nothing of it is used, so only C may be reported.
             program().ExpansionPresent = {1, 0, 0};
             rung(3, {{InputL + kClosed, 8}}, Contactor, {Q, 1});
         },
         {{"003",
           Where::Contact1,
           {"Extension Module C should be selected in Configuration",
            "O módulo C de extensão deve ser selecionado na configuração",
            "Extensión Module C debe seleccionarse en Configuración."}}}},
        {"all three modules selected",
         [] {
             // Uses an input of each module and an output of C, so a wrong link between family and
             // module would give a row.
             rung(1, {{J, 1}, {K, 2}, {InputL, 3}}, Contactor, {W, 4});
         },
         {}},
    };
    for (const Case& c : cases)
        expectRowsInEveryInterface(c);
}

TEST_F(ProgramCheck, ModelLimitRules) {
    const Case cases[] = {
        {"an AC model with analog blocks read on three contacts",
         [] {
             program().ControllerModel = 0;
             rung(1, {{A, 1}}, Contactor, {Q, 1});
             rung(2, {{I, 1}, {A + kClosed, 2}}, Contactor, {Q, 2});
             rung(3, {{I, 2}, {I, 3}, {A, 1}}, Contactor, {Q, 3});
         },
         {{"001", Where::Contact1, kAnalogOnAc},
          {"002", Where::Contact2, kAnalogOnAc},
          {"003", Where::Contact3, kAnalogOnAc}}},
        {"the same analog blocks on a DC model with LEDs only",
         [] {
             // The contact is the same as in the first case; only the model differs, so the rows
             // there come from the model and not from the block.
             program().ControllerModel = 3;
             rung(1, {{A, 1}}, Contactor, {Q, 1});
         },
         {}},
        {"an LED model with text message X1 triggered on line 7 and a Z key read on line 8",
         [] {
             program().ControllerModel = 12;
             // The text message is used as a coil and the Z key as a contact, so the two rows also
             // show that each rule reports the right place.
             rung(7, {{I, 1}}, Contactor, {X, 1});
             rung(8, {{I, 2}, {Z + kClosed, 4}}, Contactor, {Q, 1});
         },
         {{"007",
           Where::Coil,
           {"Soft Text Message functions are not permitted in LED model", nullptr,
            "Funciones de mensajes de texto no está permitido en el modelo LED"}},
          {"008",
           Where::Contact2,
           {"Z-keys functions are not permitted in LED model", nullptr,
            "Funciones de Teclas Z no están permitidas en el modelo LED"}}}},
    };
    for (const Case& c : cases)
        expectRowsInEveryInterface(c);
}

} // namespace
