// The rules on timers, counters, hour meters, time switches, compare and analog blocks.
#include "check_cases.h"

namespace {

using namespace checkcases;

// The two T1 messages differ only in Portuguese, which has an en dash when the row points at a
// contact and a hyphen when it does not. Rows are compared as exact text, so the two cannot be
// merged. Neither gives a Polish version, so the English text is expected there.
const Said kT1NoTriggerAtContact = {"Timer T1 must have Trigger input in Coil column",
                                    "Temporizador \u2013 T1 deve ter entrada de disparo em coluna bobina.",
                                    "Temporizador - T1  debe tener entrada T en la columna de la bobina"};
const Said kT1NoTriggerNoContact = {"Timer T1 must have Trigger input in Coil column",
                                    "Temporizador - T1 deve ter entrada de disparo em coluna bobina.",
                                    "Temporizador - T1  debe tener entrada T en la columna de la bobina"};

// Takes the timer number as the user sees it, from 1, and zeroes bytes 3 to 6. That range includes
// byte 6, which startCleanProgram sets to 1 so that timers have a non-zero first preset by
// default.
void clearTimerPreset(int timer) {
    auto& params = program().TimerParams[std::size_t(timer - 1)];
    std::fill(params.begin() + 3, params.begin() + 7, uint8_t(0));
}

// A timer counts as used through a contact or a coil. The cases separate a missing trigger, a zero
// first preset and doubled inputs, and the order of the expected rows matters because whole lists
// are compared.
TEST_F(ProgramCheck, TimerRules) {
    const Case cases[] = {
        {"T1 read on lines 12 and 13 with no trigger coil: one row at the first contact",
         [] {
             rung(12, {{I, 1}, {T + kClosed, 1}}, Contactor, {Q, 1});
             rung(13, {{T, 1}}, Contactor, {Q, 2});
         },
         {{"012", Where::Contact2, kT1NoTriggerAtContact}}},
        {"T1 with only a reset coil",
         [] {
             // With no contact to point at, the missing trigger is reported without a line or
             // location.
             rung(1, {{I, 1}}, Reset, {T, 1});
         },
         {{"--", Where::None, kT1NoTriggerNoContact}}},
        {"T1 with only a trigger coil",
         [] {
             rung(1, {{I, 1}}, Trigger, {T, 1});
         },
         {}},
        {"a trigger coil of T3 whose first preset is 00.00 while the second is set",
         [] {
             rung(1, {{I, 1}}, Trigger, {T, 3});
             clearTimerPreset(3);
             // Byte 10 lies outside the range just cleared. Setting it shows that a non-zero
             // second preset does not make up for a first preset of zero.
             program().TimerParams[2][10] = 5;
         },
         {{"--",
           Where::None,
           {"Timer T3 must have non-zero Preset Time", "Temporizador T3 não deve ter zero no tempo presente",
            "Temporizador - T3 debe tener tiempo predefinido distinto de cero"}}}},
        {"two trigger coils of T16 with a zero preset, and two reset coils",
         [] {
             rung(1, {{I, 1}}, Trigger, {T, 16});
             rung(2, {{I, 2}}, Trigger, {T, 16});
             rung(3, {{I, 3}}, Reset, {T, 16});
             rung(4, {{I, 4}}, Reset, {T, 16});
             clearTimerPreset(16);
         },
         // The presets before the doubled inputs, and the preset once per trigger coil.
         {{"--",
           Where::None,
           {"Timer T16 must have non-zero Preset Time",
            "Temporizador T16 não deve ter zero no tempo presente",
            "Temporizador - T16 debe tener tiempo predefinido distinto de cero"}},
          {"--",
           Where::None,
           {"Timer T16 must have non-zero Preset Time",
            "Temporizador T16 não deve ter zero no tempo presente",
            "Temporizador - T16 debe tener tiempo predefinido distinto de cero"}},
          {"--",
           Where::None,
           {"Timer T16 Trigger is used more than then once",
            "O acionador do temporizador T16 está sendo usado mais de uma vez",
            "Temporizador - T16 Se utiliza de entrada de disparador más de una vez."}},
          {"--",
           Where::None,
           {"Timer T16 Reset is used more than then once",
            "O reiniciar do temporizador T16 está sendo usado mais de uma vez",
            "Temporizador - T16 Reset se utiliza más de una vez a continuación."}}}},
    };
    // Each build function runs four times, once per interface and each time on a fresh program, so
    // it must set up everything it needs and not rely on an earlier run.
    for (const Case& c : cases)
        expectRowsInEveryInterface(c);
}

// A missing count coil is reported at the contact that reads the counter, while doubled coils are
// reported without a line.
TEST_F(ProgramCheck, CounterRules) {
    const Case cases[] = {
        {"C1 read by a contact with no count coil, although it is reset",
         [] {
             rung(4, {{C, 1}}, Contactor, {Q, 1});
             // The reset coil is there to show that it does not stand in for a count coil: the row
             // for C1 still appears.
             rung(5, {{I, 1}}, Reset, {C, 1});
         },
         {{"004",
           Where::Contact1,
           {"Counter C1 must have Count input in Coil column",
            "Contador C1 deve ter a entrada da conta na coluna da bobina",
            "Contador C1 debe tener contador de entrada en la columna de la bobina"}}}},
        {"C2 with two count coils",
         [] {
             // Two count coils on different lines give a single row for the counter, not one for
             // each coil.
             rung(1, {{I, 1}}, Count, {C, 2});
             rung(2, {{I, 2}}, Count, {C, 2});
         },
         {{"--",
           Where::None,
           {"Counter C2 Count Input is used more than then once",
            "Contador C2 Entrada da conta está sendo usada mais de uma vez",
            "Contador C2 Se utiliza el conde de entrada más de una vez"}}}},
        {"C3 counted once, reset twice and given two directions",
         [] {
             // The single count coil keeps the missing-count rule quiet. The direction coils come
             // before the resets in the ladder, yet the reset row is expected first, so the order
             // follows the check and not the line numbers.
             rung(1, {{I, 1}}, Count, {C, 3});
             rung(2, {{I, 2}}, Direction, {C, 3});
             rung(3, {{I, 3}}, Direction, {C, 3});
             rung(4, {{I, 4}}, Reset, {C, 3});
             rung(5, {{I, 5}}, Reset, {C, 3});
         },
         {{"--",
           Where::None,
           {"Counter C3 Reset is used more than then once",
            "Contador C3 Reiniciar está sendo usado mais de uma vez",
            "Contador C3 Reset se utiliza más de una vez a continuación."}},
          {"--",
           Where::None,
           {"Counter C3 Direction is used more than then once",
            "Contador C3  Direção está sendo usada mais de uma vez",
            "Contador C3  Direction is used more than then once"}}}},
    };
    for (const Case& c : cases)
        expectRowsInEveryInterface(c);
}

// Hour meters need an enable coil much as timers need a trigger. The cases also keep Reset and
// Reset All apart, since each is a coil function with its own message.
TEST_F(ProgramCheck, HourMeterRules) {
    // Polish is spelled out here because its text has one space before "Hour Meter" where the
    // English one has two; falling back to English would make the comparison fail.
    const Said h1PresetZero = {"Preset Value of  Hour Meter H1 must be non-zero.",
                               "O valor presente do  Hour Meter H1 não deve ser zero.",
                               "Valor predeterminado de metro de la hora H1 debe ser distinto de cero.",
                               "Preset Value of Hour Meter H1 must be non-zero"};
    const Case cases[] = {
        {"H1 read by a contact with no enable coil",
         [] {
             // H1 is in position 2, so the row names Contact2. The nullptr in the expected text
             // makes the Portuguese interface expect the English wording.
             rung(2, {{I, 1}, {H, 1}}, Contactor, {Q, 1});
         },
         {{"002",
           Where::Contact2,
           {"Hour Meter H1 must have Enable input in Coil column", nullptr,
            "Cronómetro H1 debe haber entrada de habilitación en la columna de la bobina"}}}},
        {"H2 reset all twice and never enabled",
         [] {
             // Reset All alone is enough to make H2 count as used, so the missing enable is
             // reported as well as the doubled coil, in that order.
             rung(1, {{I, 1}}, ResetAll, {H, 2});
             rung(2, {{I, 2}}, ResetAll, {H, 2});
         },
         {{"--",
           Where::None,
           {"Hour Meter H2 must have Enable input in Coil column", nullptr,
            "Cronómetro H2 debe haber entrada de habilitación en la columna de la bobina"}},
          {"--",
           Where::None,
           {"Hour Meter H2 Reset All is used more than then once",
            "Hour Meter H2  Reset All está sendo usada mais de uma vez",
            "Cronómetro H2 Restablecer todo se utiliza más de una vez y luego"}}}},
        {"H4 enabled twice and reset twice",
         [] {
             rung(1, {{I, 1}}, Enable, {H, 4});
             rung(2, {{I, 2}}, Enable, {H, 4});
             rung(3, {{I, 3}}, Reset, {H, 4});
             rung(4, {{I, 4}}, Reset, {H, 4});
         },
         {{"--",
           Where::None,
           {"Hour Meter H4 Enable Input is used more than then once",
            "Hour Meter H4 Enable da conta está sendo usada mais de uma vez",
            "Cronómetro H4 Entrada de habilitación se utiliza más de una vez"}},
          {"--",
           Where::None,
           {"Hour Meter H4 Reset is used more than then once",
            "Hour Meter H4 Reiniciar está sendo usado mais de uma vez",
            "Cronómetro H4 Se utiliza Restablecer más de una vez luego"}}}},
        {"H1 used with the preset 00000, H2 unused with the same preset",
         [] {
             // H1 has both a contact and an enable coil, so only its preset can give a row, and it
             // gives one although the meter appears twice.
             rung(1, {{H, 1}}, Contactor, {Q, 1});
             rung(2, {{I, 1}}, Enable, {H, 1});
             program().HourMeterParams[0][5] = 0;
             // H2 appears nowhere in the ladder, so its zero preset must stay unreported.
             program().HourMeterParams[1][5] = 0;
         },
         {{"--", Where::None, h1PresetZero}}},
    };
    for (const Case& c : cases)
        expectRowsInEveryInterface(c);
}

// These rules depend on the parameter bytes of each block as well as on the ladder. Several cases
// pair a block that breaks a rule with one that must stay silent, either because it is unused or
// because its parameters are acceptable.
TEST_F(ProgramCheck, TimeSwitchCompareAndAnalogRules) {
    const Said p1SameCounters = {"Parameters of compare counter P1 must not be same",
                                 "Parâmetro do comparar contador P1 não devem ser iguais.",
                                 "Parámetros de comparar contador de P1 no deben ser los mismos."};
    // Builds the expected texts without a Polish version, so that interface falls back to English.
    auto counterNotDriven = [](const char* en, const char* pt, const char* es) { return Said{en, pt, es}; };
    const Case cases[] = {
        {"a used time switch without off-days, an unused one without days",
         [] {
             rung(3, {{Clock, 4}}, Contactor, {Q, 1});
             // Index 3 is time switch 4. Only byte 2 is zeroed and byte 1 keeps its default of 1,
             // so one missing day is enough for the row. Switch 6, changed below, is not used in
             // the ladder and gives none.
             program().TimeSwitchParams[3][2] = 0;
             program().TimeSwitchParams[5][1] = 0;
         },
         {{"--",
           Where::None,
           {"CLOCK - 4 must have To and From days defined",
            "Pelo Menos um Bloco de CLOCK - 4 deve ter os dias definidos",
            "Por lo menos un bloque de RELOJ - 4 debe tener definidos los días"}}}},
        {"P1 comparing C1 with itself, where C1 is counted",
         [] {
             // Counting C1 rules out the message about an undriven counter, leaving the comparison
             // of C1 with itself as the only cause of a row.
             rung(1, {{I, 1}}, Count, {C, 1});
             rung(2, {{P, 1}}, Contactor, {Q, 1});
             // Byte 6 holds two counters as number minus one, the first in the low four bits and
             // the second in the high four. 0x00 is therefore C1 with C1.
             program().CompareParams[0][6] = 0x00;
         },
         {{"002", Where::Contact1, p1SameCounters}}},
        {"two compare contacts on one line, the second naming a counter no coil drives",
         [] {
             rung(1, {{I, 1}}, Count, {C, 1});
             rung(2, {{I, 2}}, Count, {C, 2});
             rung(7, {{P, 1}, {P + kClosed, 2}}, Contactor, {Q, 1});
             program().CompareParams[0][6] = 0x10; // C1 with C2
             program().CompareParams[1][6] = 0x40; // C1 with C5
         },
         {{"007", Where::None,
           counterNotDriven(
               "Parameters of compare counter P2, Counter C5, must be defined in Coil column",
               "Parâmetros de comparam contador P2, Contador C5 deve ser definido na coluna de bobina.",
               "Parámetros de comparar contador de P2, Contador C5, se deben definir en la columna de "
               "la bobina")}}},
        {"an absolute compare block: only its first counter counts",
         [] {
             rung(9, {{P, 3}}, Contactor, {Q, 1});
             program().CompareParams[2][0] = 0x08;
             // Both halves of 0x55 name C6, yet no row about identical counters is expected, since
             // the second half is not used as a counter in an absolute block. Only the undriven C6
             // is reported.
             program().CompareParams[2][6] = 0x55; // C6, and C6 again in place of the absolute value
         },
         {{"009", Where::None,
           counterNotDriven(
               "Parameters of compare counter P3, Counter C6, must be defined in Coil column",
               "Parâmetros de comparam contador P3, Contador C6 deve ser definido na coluna de bobina.",
               "Parámetros de comparar contador de P3, Contador C6, se deben definir en la columna de "
               "la bobina")}}},
        {"A1 comparing V3 with V3, A2 comparing V3 with VREF, A3 unused comparing V1 with V1",
         [] {
             rung(1, {{A, 1}, {A + kClosed, 2}}, Contactor, {Q, 1});
             // The two halves of byte 3 number the inputs differently: V3 is 6 in the low half and
             // 3 in the high half, so 0x36 is V3 with itself although the digits differ. In 0x86
             // the high 8 selects the reference, which makes A2 acceptable.
             program().AnalogParams[0][3] = 0x36;
             program().AnalogParams[1][3] = 0x86;
             // 0x12 is V1 with V1, which would be reported if A3 were used in the ladder.
             program().AnalogParams[2][3] = 0x12;
         },
         {{"--",
           Where::None,
           {"Parameters must not be same for Analog Function A1", nullptr,
            "Los parametros tienen que ser distintos a la funcion analogica A1"}}}},
    };
    for (const Case& c : cases)
        expectRowsInEveryInterface(c);
}

} // namespace
