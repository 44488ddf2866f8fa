// The run of the program check and the rows it writes: the row's columns in each language, what a run
// leaves behind, and rules that cannot finish because the program names entries its tables do not have.
#include "check_cases.h"

#include "model/palette_state.h"
#include "runtime/palette_check_marks.h"
#include "support/small_string_table.h"

namespace {

using namespace checkcases;

TEST_F(ProgramCheck, RowShowsKindLineAndLocationInTheInterfaceLanguage) {
    struct RowCase {
        const char* name;
        int16_t offset;
        bool isError;
        runtime::ErrorRecordData record;
        runtime::ErrorRow row;
    };
    using runtime::kCoilPosition, runtime::kConnectionPosition, runtime::kContactPosition,
        runtime::kNoPosition;
    const RowCase cases[] = {
        {"second contact of line 5",
         0,
         true,
         {5, kContactPosition, 2, "a"},
         {"Error", "005", "Contact-2", "a"}},
        {"coil of line 250", 0, true, {250, kCoilPosition, 0, "b"}, {"Error", "250", "Coil", "b"}},
        {"no line and no place", 0, true, {0, kNoPosition, 0, "c"}, {"Error", "--", "--", "c"}},
        {"third connection, Portuguese",
         900,
         true,
         {7, kConnectionPosition, 3, "d"},
         {"Error", "007", "Conexao-3", "d"}},
        {"first contact, Polish",
         1800,
         true,
         {12, kContactPosition, 1, "e"},
         {"Error", "012", "Styk-1", "e"}},
        {"second connection, Spanish",
         2700,
         true,
         {99, kConnectionPosition, 2, "f"},
         {"Error", "099", "Conexión-2", "f"}},
        {"coil, Polish", 1800, true, {1, kCoilPosition, 0, "g"}, {"Error", "001", "Cewka", "g"}},
        {"a warning", 0, false, {3, kNoPosition, 0, "h"}, {"Warning", "003", "--", "h"}},
        // A place the location texts do not cover ends the row after its line.
        {"contact 4", 0, true, {8, kContactPosition, 4, "i"}, {"Error", "008", "", ""}},
        {"connection 0", 0, true, {8, kConnectionPosition, 0, "j"}, {"Error", "008", "", ""}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        runtime::errorList().rows.clear();
        model::appState().LanguageOffset = c.offset;
        runtime::ErrorRecord() = c.record;
        runtime::AddErrorListRow(c.isError);
        ASSERT_EQ(runtime::errorList().rows.size(), 1u);
        EXPECT_EQ(shown(runtime::errorList().rows[0]), shown(c.row));
    }
}

// A program with a finding of nearly every rule.
void buildFaultyProgram() {
    coil(1, Contactor, {Q, 1});
    rung(2, {{M, 5}, {T, 1}, {C, 1}}, Set, {Q, 2});
    rung(3, {{P, 1}, {H, 1}}, Contactor, {Q, 3});
    rung(4, {{I, 1}}, Contactor, {Q, 3});
    rung(5, {{I, 1}}, Contactor, {X, 1});
    rung(6, {{I, 2}}, Contactor, {X, 1});
    rung(7, {{Clock, 2}, {A, 1}}, Contactor, {Q, 4});
    program().TimeSwitchParams[1][1] = 0;
    program().AnalogParams[0][3] = 0;
    program().ExpansionPresent = {0, 1, 1};
    rung(8, {{J, 1}}, Contactor, {Q, 4});
}

TEST_F(ProgramCheck, RunEmptiesTheListAndGivesTheSameRowsEveryTime) {
    runtime::errorList().rows.push_back({"Error", "001", "--", "left over from before"});
    runtime::CheckProgram();
    EXPECT_TRUE(runtime::errorList().rows.empty());
    EXPECT_FALSE(runtime::errorList().hasError());

    buildFaultyProgram();
    runtime::CheckProgram();
    const std::vector<runtime::ErrorRow> first = runtime::errorList().rows;
    runtime::CheckProgram();
    std::vector<std::string> again, before;
    for (const runtime::ErrorRow& row : runtime::errorList().rows)
        again.push_back(shown(row));
    for (const runtime::ErrorRow& row : first)
        before.push_back(shown(row));
    EXPECT_EQ(again, before);
    EXPECT_EQ(first.size(), 15u);
    for (const runtime::ErrorRow& row : first)
        EXPECT_EQ(row.kind, QStringLiteral("Error")) << shown(row);
    EXPECT_TRUE(runtime::errorList().hasError());
}

TEST_F(ProgramCheck, RunMarksTheUsedBlocksRefreshesThePaletteAndThenThePanel) {
    rung(1, {{T, 2}}, Contactor, {Q, 1});
    rung(2, {{I, 1}}, Trigger, {T, 2});
    rung(3, {{I, 1}}, Trigger, {T, 5});
    program().TimerParams[7][0] = model::kBlockUsedBit;
    model::paletteState().PaletteFamily = 1;
    std::vector<std::string> calls;
    model::windowLinks().ShowPaletteCheckMarks = [&] { calls.push_back("palette"); };
    model::windowLinks().RefreshErrorsPanel = [&] {
        calls.push_back("panel with " + std::to_string(runtime::errorList().rows.size()) + " rows");
    };

    runtime::CheckProgram();

    EXPECT_EQ(calls, (std::vector<std::string>{"palette", "panel with 0 rows"}));
    EXPECT_TRUE(program().TimerParams[1][0] & model::kBlockUsedBit);
    EXPECT_TRUE(program().TimerParams[4][0] & model::kBlockUsedBit);
    EXPECT_FALSE(program().TimerParams[7][0] & model::kBlockUsedBit);
    std::array<bool, 16> marks{};
    marks[1] = marks[4] = true;
    EXPECT_EQ(runtime::paletteCheckMarks().CheckMark, marks);
    model::paletteState() = model::PaletteState{};
}

const Said kStoppedAtUsedBlocks = {
    "The program check could not be completed: blocks used in the ladder.",
    "A verificação do programa não pôde ser concluída: blocos usados no diagrama "
    "ladder.",
    "La comprobación del programa no pudo completarse: bloques usados en el "
    "diagrama ladder.",
    "Nie można było ukończyć sprawdzania programu: bloki użyte w drabince."};

// Each of these would have ended the whole run silently, leaving a program that looks clean; instead the
// rule that cannot finish says so, and the later rules still run.
TEST_F(ProgramCheck, RuleThatCannotFinishSaysSoAndTheNextRulesRun) {
    const Said clock1 = {"CLOCK - 1 must have To and From days defined",
                         "Pelo Menos um Bloco de CLOCK - 1 deve ter os dias definidos",
                         "Por lo menos un bloque de RELOJ - 1 debe tener definidos los días"};
    auto withUnsetClock = [] {
        rung(200, {{Clock, 1}}, Contactor, {Q, 4});
        program().TimeSwitchParams[0][1] = 0;
    };
    const Case cases[] = {
        {"a triggered message whose field marker lies in cell 34",
         [&] {
             rung(1, {{I, 1}}, Contactor, {X, 5});
             program().TextMessageData[4][34] = 96;
             program().TextMessageData[4][35] = 1;
             withUnsetClock();
         },
         {{"--",
           Where::None,
           {"The program check could not be completed: text message X5.",
            "A verificação do programa não pôde ser concluída: mensagem de texto X5.",
            "La comprobación del programa no pudo completarse: mensaje de texto X5.",
            "Nie można było ukończyć sprawdzania programu: komunikat tekstowy X5."}},
          {"--", Where::None, clock1}}},
        {"a message that no coil triggers, with a field marker in its last cell",
         [&] {
             program().TextMessageData[15][35] = 96;
             withUnsetClock();
         },
         {{"--",
           Where::None,
           {"The program check could not be completed: text message X16.",
            "A verificação do programa não pôde ser concluída: mensagem de texto X16.",
            "La comprobación del programa no pudo completarse: mensaje de texto X16.",
            "Nie można było ukończyć sprawdzania programu: komunikat tekstowy X16."}},
          {"--", Where::None, clock1}}},
        {"a compare contact naming P17",
         [&] {
             rung(3, {{I, 1}, {P, 17}}, Contactor, {Q, 1});
             withUnsetClock();
         },
         // The used-block marks stop at P17, so the time switch on line 200 is not known to be used.
         {{"003", Where::Contact2, kStoppedAtUsedBlocks},
          {"003",
           Where::Contact2,
           {"The program check could not be completed: compare counters.",
            "A verificação do programa não pôde ser concluída: comparadores de contadores.",
            "La comprobación del programa no pudo completarse: comparadores de contadores.",
            "Nie można było ukończyć sprawdzania programu: komparatory liczników."}}}},
        {"a trigger coil of T17",
         [&] {
             rung(4, {{I, 1}}, Trigger, {T, 17});
             withUnsetClock();
         },
         {{"004", Where::Coil, kStoppedAtUsedBlocks},
          {"004",
           Where::Coil,
           {"The program check could not be completed: timer presets.",
            "A verificação do programa não pôde ser concluída: tempos predefinidos dos temporizadores.",
            "La comprobación del programa no pudo completarse: tiempos predefinidos de los temporizadores.",
            "Nie można było ukończyć sprawdzania programu: nastawy timerów."}},
          {"--", Where::None, clock1}}},
        {"an analog contact naming A13",
         [] {
             rung(5, {{A, 13}}, Contactor, {Q, 1});
         },
         {{"005", Where::Contact1, kStoppedAtUsedBlocks}}},
        {"an hour-meter coil naming H5",
         [] {
             rung(6, {{I, 1}}, Enable, {H, 5});
         },
         {{"006", Where::Coil, kStoppedAtUsedBlocks}}},
        {"a text-message coil naming X17",
         [] {
             rung(7, {{I, 1}}, Reset, {X, 17});
         },
         {{"007", Where::Coil, kStoppedAtUsedBlocks}}},
    };
    for (const Case& c : cases)
        expectRowsInEveryInterface(c);
}

TEST_F(ProgramCheck, AnalogRuleWithoutItsTextSaysItCouldNotFinish) {
    testsupport::useStringTable("4039\tCoil\n");
    rung(1, {{A, 1}}, Contactor, {Q, 1});
    program().AnalogParams[0][3] = 0x24;
    runtime::CheckProgram();
    ASSERT_EQ(runtime::errorList().rows.size(), 1u);
    EXPECT_EQ(shown(runtime::errorList().rows[0]),
              shown({"Error", "--", "--", "The program check could not be completed: analog functions."}));
}

} // namespace
