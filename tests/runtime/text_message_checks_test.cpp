// The rules on the LCD text messages: triggers, the blocks their live values name, and their layout.
#include "check_cases.h"

namespace {

using namespace checkcases;

// Writes bytes into the cells of message X`message` from `cell` on.
void cells(int message, int cell, std::initializer_list<int> bytes) {
    // Messages count from 1 but are stored from 0; cells count from 0 in both. Cells that are not
    // listed keep what they held.
    for (int byte : bytes)
        program().TextMessageData[std::size_t(message - 1)][std::size_t(cell++)] = uint8_t(byte);
}

// The line number also picks the input, so triggers on two lines hang on two different inputs.
void triggerOn(int line, int message) {
    rung(line, {{I, line}}, Contactor, {X, message});
}

// Mark opens a field. The cells after it hold the kind, the block number and, except in analog
// fields, a selector; the rest of the field is reserved and has to be Blank.
constexpr int Mark = 96, Blank = 32;
// Kind 3 is left out here, and the layout cases below use it as a marker of unknown kind.
constexpr int TimerField = 1, CounterField = 2, AnalogField = 4, DateTimeField = 7, HourMeterField = 8;

Said layoutRow(const char* text) {
    return {text};
}

TEST_F(ProgramCheck, TextMessageTriggerAndFieldRules) {
    // A case gives its name, the steps that build the program and the rows expected. Rows that
    // belong to a rung carry its line, such as \"002\", and the place in it; the others have
    // \"--\" and Where::None.
    const Case cases[] = {
        {"X1 triggered on two lines",
         [] {
             // Two trigger lines for one message give a single row, not one for each line.
             triggerOn(1, 1);
             triggerOn(2, 1);
         },
         {{"--",
           Where::None,
           {"Text X1 Trigger Input is used more than then once",
            "Texto X1 acionador da conta está sendo usada mais de uma vez",
            "Texto X1 Se utiliza de entrada de disparador más de una vez."}}}},
        {"X3 with a reset coil beside its trigger: the controller runs no such program",
         [] {
             triggerOn(1, 3);
             rung(2, {{I, 2}}, Reset, {X, 3});
         },
         {{"002",
           Where::Coil,
           {"Text X3 Reset coil is not supported by the device",
            "A bobina de reinício do Texto X3 não é suportada pelo dispositivo",
            "La bobina de reinicio del Texto X3 no es compatible con el dispositivo"}}}},
        {"fields of X2 naming T4, C2 and H3, which the ladder does not use",
         [] {
             // The selector picks the word in the row: 1 in the timer field gives PV, 0 in the
             // counter field SP and 2 in the hour meter field OT.
             triggerOn(1, 2);
             cells(2, 0, {Mark, TimerField, 4, 1, Blank});
             cells(2, 12, {Mark, CounterField, 2, 0, Blank, Blank, Blank});
             cells(2, 24, {Mark, HourMeterField, 3, 2, Blank, Blank, Blank});
         },
         {{"--", Where::None, {"Soft Text Message  X2 contain  PV data for Timer T4"}},
          {"--", Where::None, {"Soft Text Message  X2 contain SP data for Counter C2"}},
          {"--", Where::None, {"Soft Text Message  X2 contain OT data for Hour Meter H3"}}}},
        {"the same fields with T4 only driven, C2 only read and H3 only reset",
         [] {
             // One use of any sort is enough for the field rule: T4 appears as a coil, C2 as a
             // closed contact and H3 as a reset coil, so none of the three field rows is left.
             triggerOn(1, 2);
             rung(2, {{I, 7}}, Trigger, {T, 4});
             rung(3, {{C + kClosed, 2}}, Contactor, {Q, 1});
             rung(4, {{I, 8}}, Reset, {H, 3});
             cells(2, 0, {Mark, TimerField, 4, 1, Blank});
             cells(2, 12, {Mark, CounterField, 2, 0, Blank, Blank, Blank});
             cells(2, 24, {Mark, HourMeterField, 3, 2, Blank, Blank, Blank});
         },
         // Only the rules on those blocks themselves complain.
         {{"003",
           Where::Contact1,
           {"Counter C2 must have Count input in Coil column",
            "Contador C2 deve ter a entrada da conta na coluna da bobina",
            "Contador C2 debe tener contador de entrada en la columna de la bobina"}},
          {"--",
           Where::None,
           {"Hour Meter H3 must have Enable input in Coil column", nullptr,
            "Cronómetro H3 debe haber entrada de habilitación en la columna de la bobina"}}}},
        {"a timer field of an unknown selector in a message triggered twice",
         [] {
             // The fields are checked once for each trigger coil, so the T7 row comes twice while
             // the row on the double trigger comes once. Selector 9 has no word, which leaves the
             // gap of three spaces in the text.
             triggerOn(1, 3);
             triggerOn(2, 3);
             cells(3, 0, {Mark, TimerField, 7, 9, Blank});
         },
         {{"--",
           Where::None,
           {"Text X3 Trigger Input is used more than then once",
            "Texto X3 acionador da conta está sendo usada mais de uma vez",
            "Texto X3 Se utiliza de entrada de disparador más de una vez."}},
          {"--", Where::None, {"Soft Text Message  X3 contain   data for Timer T7"}},
          {"--", Where::None, {"Soft Text Message  X3 contain   data for Timer T7"}}}},
        {"a field of a message that no coil triggers",
         [] {
             // T7 is not in the ladder here either, but the field rule reaches a message only
             // through its trigger coil.
             cells(4, 0, {Mark, TimerField, 7, 1, Blank});
         },
         {}},
        {"analog fields of channels 2, 5 and 8 on a DC model without module B",
         [] {
             // The middle entry is module B. With it missing only channel 5 is reported; channels
             // 2 and 8 pass.
             program().ExpansionPresent = {1, 0, 1};
             triggerOn(1, 1);
             cells(1, 0, {Mark, AnalogField, 2, Blank, Blank, Blank, Blank, Blank});
             cells(1, 12, {Mark, AnalogField, 5, Blank, Blank, Blank, Blank, Blank});
             cells(1, 24, {Mark, AnalogField, 8, Blank, Blank, Blank, Blank, Blank});
         },
         {{"--", Where::None, {"Soft Text Message  X1 contain  V5 Analog data."}}}},
        {"the same analog field on an AC model, whatever the modules",
         [] {
             // Channel 2 passed on the DC model above, so it is the model alone that makes it fail
             // here.
             program().ControllerModel = 4;
             triggerOn(1, 1);
             cells(1, 0, {Mark, AnalogField, 2, Blank, Blank, Blank, Blank, Blank});
         },
         {{"--", Where::None, {"Soft Text Message  X1 contain  V2 Analog data."}}}},
    };
    for (const Case& c : cases)
        expectRowsInEveryInterface(c);
}

// None of these cases draws a trigger, so the layout rule looks at messages whether or not they
// are used. A row has 12 cells, and a field must end within the row it starts in. Timer and time
// fields take 5 cells, counter and hour meter fields 7, date fields 8.
TEST_F(ProgramCheck, TextMessageLayoutRule) {
    const Said x2Broken =
        layoutRow("Soft text message incompatibility error. Reconfigure Soft text message  X2");
    const Case cases[] = {
        {"a counter field at cell 0 of X2 with blanks in cells 4 to 6",
         [] {
             cells(2, 0, {Mark, CounterField, 5, 1, Blank, Blank, Blank});
         },
         {}},
        {"the same field with a letter in cell 5",
         [] {
             cells(2, 0, {Mark, CounterField, 5, 1, Blank, 'A', Blank});
         },
         {{"--", Where::None, x2Broken}}},
        {"a cleared cell among the reserved cells",
         [] {
             // The field covers cells 12 to 18, and its last cell is 0. Only Blank counts as empty
             // there, so a zero breaks the field.
             cells(2, 12, {Mark, HourMeterField, 1, 0, Blank, Blank, 0});
         },
         {{"--", Where::None, x2Broken}}},
        {"a counter field at cell 6 ends past its row; a timer field at cell 7 fits",
         [] {
             // 6 + 7 = 13 runs past the 12 cells of the row, while 7 + 5 = 12 just fits, so X3
             // gives no row.
             cells(2, 6, {Mark, CounterField, 1, 1, Blank, Blank});
             cells(3, 7, {Mark, TimerField, 1, 1, Blank});
         },
         {{"--", Where::None, x2Broken}}},
        {"a date field is 8 cells wide, a time field 5",
         [] {
             // The date at cell 4 ends at 12 and the time at cell 19, the 7th of its row, ends at
             // 12 as well. The date at cell 29 is the 5th of its row and reaches 13, which gives
             // the one row.
             cells(2, 4, {Mark, DateTimeField, Blank, 0, Blank, Blank, Blank, Blank});
             cells(2, 19, {Mark, DateTimeField, Blank, 1, Blank});
             cells(2, 29, {Mark, DateTimeField, Blank, 0, Blank, Blank, Blank});
         },
         {{"--", Where::None, x2Broken}}},
        {"two fields running past their rows give a row each; a broken field ends the message",
         [] {
             // The fields at cells 8 and 20 overrun their rows and the check goes on after each.
             // The 'x' in a reserved cell of the third gives the last row and ends the message, so
             // the field at cell 30 is not reached.
             cells(2, 8, {Mark, TimerField, 1, 1});
             cells(2, 20, {Mark, CounterField, 1, 1});
             cells(2, 24, {Mark, TimerField, 1, 1, 'x'});
             cells(2, 30, {Mark, TimerField, 1, 1});
         },
         {{"--", Where::None, x2Broken}, {"--", Where::None, x2Broken}, {"--", Where::None, x2Broken}}},
        {"a marker of unknown kind keeps the width of the field before it, from message to message",
         [] {
             // The hour meter field in X1 is sound but leaves its width of 7 behind. The unknown
             // marker at cell 6 of X2 takes it over, and 6 + 7 = 13 is past the row.
             cells(1, 0, {Mark, HourMeterField, 1, 1, Blank, Blank, Blank});
             cells(2, 6, {Mark, 3, 1, 1});
         },
         {{"--", Where::None, x2Broken}}},
        {"a marker of unknown kind before any field has no width",
         [] {
             // The width carries over between messages but not from one check to the next: with
             // the 7 left by the case before, cell 10 would overrun its row.
             cells(2, 10, {Mark, 3});
         },
         {}},
    };
    for (const Case& c : cases)
        expectRowsInEveryInterface(c);
}

} // namespace
