// The connection, rung and coil-assignment rules: one small program per rule and the rows it must give.
#include "check_cases.h"

namespace {

using namespace checkcases;

// Each set of texts runs English, Portuguese, Spanish, and that order has to hold in every
// constant here.
const Said kImproper = {"Improper Connection", "Conexão faltante", "Conexión Incorrecta"};
const Said kDangling = {"Improper or missing Connection", "Conexão faltante ou imprópria",
                        "Conexión incorrecta o errónea"};
const Said kLeftMissing = {"Left connection missing", "Faltando a conexão da esquerda",
                           "Conexión Izquierda Erronea"};
const Said kRightMissing = {"Right connection missing", "com o botão direito Conexão Em falta",
                            "Conexión Derecha Erronea"};
const Said kUpOnFirst = {"UP Connection not required", "Conexões cima não necessária",
                         "Conexión Arriba no Requerida"};
const Said kUpOpen = {"UP Connection open or not required", "Conexões cima aberta ou não necessária",
                      "La conexión Arriba abierta o no requerida"};
const Said kDownOpen = {"DOWN Connection open or not required", "Conexões baixo abertas ou não necessárias.",
                        "Conexión Abajo abierta o no requerida."};
const Said kDownOnLast = {"DOWN Connection not required", "Conexões baixo não necessárias.",
                          "Conexión Abajo no requerida."};
// The second place holds nullptr rather than being left out, so that the Spanish text stays in
// third place.
const Said kNoInput = {"Rung without input", nullptr, "Líneas Sin entrada"};
const Said kNoOutput = {"Rung without output", nullptr, "Líneas Sin salida"};

TEST_F(ProgramCheck, ConnectionRulesGiveOneRowPerViolationInScanOrder) {
    // Cases reuse lines such as 1 and 5, so their rows hold only if each one starts from an empty
    // program. A row names the line in three digits, the place on it and the texts.
    const Case cases[] = {
        {"an empty program", [] {}, {}},
        {"well-formed rungs on the first and the last line",
         [] {
             // One contact leaves two positions without an element before the coil and three
             // contacts fill them all; neither shape may give a row.
             rung(1, {{I, 1}}, Contactor, {Q, 1});
             rung(250, {{I, 2}, {I, 3}, {I, 4}}, Contactor, {Q, 2});
         },
         {}},
        {"a joining link in the first position",
         [] {
             // The rung has no contacts of its own, so the joining link is the only thing in
             // position 1. It is reported at the contact, not at a connection.
             rung(3, {}, Contactor, {Q, 1});
             joiningLink(3, 1);
         },
         {{"003", Where::Contact1, kImproper}}},
        {"a connection with one direction only, linking down into nothing",
         [] { link(6, 2, Down); },
         {{"006", Where::Connection2, kDangling}, {"006", Where::Connection2, kDownOpen}}},
        {"a coil with no link to it",
         [] {
             // Only the connection next to the coil is reported; the empty positions further left
             // give no rows of their own.
             coil(1, Contactor, {Q, 1});
         },
         {{"001", Where::Connection3, kRightMissing}}},
        {"an empty third position whose connection links left and right",
         [] {
             rung(5, {{I, 1}}, Contactor, {Q, 1});
             // Cells 6 and 7 are the code and operand of the third position, and 128 empties both.
             // The connections on either side still link into it: connection 3 lacks its left
             // neighbour and connection 2 its right one.
             cellAt(5, 6) = 128;
             cellAt(5, 7) = 128;
         },
         // Every left link comes before every right link.
         {{"005", Where::Connection3, kLeftMissing}, {"005", Where::Connection2, kRightMissing}}},
        {"an up link on line 1",
         [] {
             rung(1, {{I, 1}}, Contactor, {Q, 1});
             // Keeping L and R leaves the rung itself whole, so the up link is the only violation.
             link(1, 1, L | R | Up);
         },
         {{"001", Where::Connection1, kUpOnFirst}}},
        {"an up link into a line that links nothing down",
         [] {
             rung(2, {{I, 1}}, Contactor, {Q, 1});
             link(2, 1, L | R | Up);
         },
         {{"002", Where::Connection1, kUpOpen}}},
        {"a down link from line 4 into a line 5 without the up link",
         [] {
             rung(4, {{I, 1}}, Contactor, {Q, 1});
             link(4, 1, L | R | Down);
             rung(5, {{I, 2}}, Contactor, {Q, 2});
         },
         {{"004", Where::Connection1, kDownOpen}}},
        {"a down link on line 250",
         [] {
             rung(250, {{I, 1}}, Contactor, {Q, 1});
             // The last line has its own text, and the open-link text must not appear beside it.
             link(250, 1, L | R | Down);
         },
         {{"250", Where::Connection1, kDownOnLast}}},
        {"a chain of two lines with right links only",
         [] {
             rung(9, {}, Contactor, {Q, 1});
             rung(10, {}, Contactor, {Q, 2});
             // Emptying the first position of both lines takes away any contact that could feed
             // the chain.
             cellAt(9, 0) = cellAt(9, 1) = cellAt(10, 0) = cellAt(10, 1) = 128;
             // Without L on either line, the chain 9 to 10 has ways out but no way in. It gets one
             // row, on its last line, not one per line.
             link(9, 1, R | Down);
             link(10, 1, R | Up);
         },
         {{"010", Where::Connection1, kNoInput}}},
        {"two chains in one column: input and output along the first, inputs only in the second",
         [] {
             contact(11, 1, {I, 1});
             link(11, 1, L | Down);
             rung(12, {}, Contactor, {Q, 1});
             cellAt(12, 0) = cellAt(12, 1) = 128;
             link(12, 1, R | Up);
             contact(14, 1, {I, 2});
             link(14, 1, L | Down);
             contact(15, 1, {I, 3});
             link(15, 1, L | Up);
         },
         {{"015", Where::Connection1, kNoOutput}}},
    };
    for (const Case& c : cases)
        expectRowsInEveryInterface(c);
}

const Said kWithoutCoilM5 = {"Coil M5 should be defined, since it is used as a contact",
                             "Bobina M5 deve ser definido já que é usado como contato.",
                             "Bobina M5 debe ser definida, ya que se utiliza como un contacto"};

// A contact without a coil is reported at the contact. Faults in how coils are assigned belong to
// the element as a whole, so those rows carry "--" and no place.
TEST_F(ProgramCheck, CoilAssignmentRulesNameTheElement) {
    const Case cases[] = {
        {"M5 read by three contacts and driven by no coil",
         [] {
             rung(1, {{M, 5}}, Contactor, {Q, 1});
             rung(2, {{I, 1}, {M, 5}}, Contactor, {Q, 2});
             // Here M5 is read through a closed contact, whose code is M plus kClosed. It counts
             // as a use like the open ones, and each contact gets its own row.
             rung(3, {{I, 2}, {I, 3}, {M + kClosed, 5}}, Contactor, {Q, 3});
         },
         {{"001", Where::Contact1, kWithoutCoilM5},
          {"002", Where::Contact2, kWithoutCoilM5},
          {"003", Where::Contact3, kWithoutCoilM5}}},
        {"a contact of a relay that a coil drives further down",
         [] {
             rung(1, {{M, 5}}, Contactor, {Q, 1});
             // The coil stands 199 lines below the contact, so the whole program has to be
             // searched. The reset on the next line completes the pair; a set coil alone would
             // give a row.
             rung(200, {{I, 1}}, Set, {M, 5});
             rung(201, {{I, 2}}, Reset, {M, 5});
         },
         {}},
        {"Q2 driven by two contactor coils",
         [] {
             // Two coils of the same kind give one row for Q2, not one per coil.
             rung(1, {{I, 1}}, Contactor, {Q, 2});
             rung(2, {{I, 2}}, Contactor, {Q, 2});
         },
         {{"--",
           Where::None,
           {"Coil Q2 is assigned more than once", "Bobina Q2 atribuída mais de uma vez",
            "Bobina Q2 se asigna más de una vez"}}}},
        {"Q1 with a contactor coil and a set coil",
         [] {
             rung(1, {{I, 1}}, Contactor, {Q, 1});
             // This set coil has no reset either, yet only the mixed assignment is reported, not
             // the set/reset rule as well.
             rung(2, {{I, 2}}, Set, {Q, 1});
         },
         {{"--",
           Where::None,
           {"Coil Q1 is assigned in multiple ways", "Bobina Q1 atribuída de várias maneiras",
            "Bobina Q1 se asigna de múltiples maneras"}}}},
        {"V3 driven by two remote-control coils",
         [] {
             rung(1, {{I, 1}}, Remote, {V, 3});
             // Remote and RemoteRet are different functions but count as one kind, so the text is
             // "more than once" and not "multiple ways".
             rung(2, {{I, 2}}, RemoteRet, {V, 3});
         },
         {{"--",
           Where::None,
           {"Coil V3 is assigned more than once", "Bobina V3 atribuída mais de uma vez",
            "Bobina V3 se asigna más de una vez"}}}},
        {"U4 with a remote-control coil and a reset coil",
         [] {
             rung(1, {{I, 1}}, Remote, {U, 4});
             rung(2, {{I, 2}}, Reset, {U, 4});
         },
         {{"--",
           Where::None,
           {"Coil U4 is assigned in multiple ways", "Bobina U4 atribuída de várias maneiras",
            "Bobina U4 se asigna de múltiples maneras"}}}},
        {"Q1 with a set coil and no reset coil",
         [] {
             rung(1, {{I, 1}}, Set, {Q, 1});
         },
         {{"--",
           Where::None,
           {"Coil Q1 Set/ Reset Improper", "Bobina  Q1 Definir/redefinir impróprio",
            "Bobina  Q1 Inicio / reinicio incorrecto."}}}},
        {"Q1 with two set and two reset coils",
         [] {
             // Equal numbers of set and reset coils are not enough: two of each gives the same
             // text as a missing reset.
             rung(1, {{I, 1}}, Set, {Q, 1});
             rung(2, {{I, 2}}, Set, {Q, 1});
             rung(3, {{I, 3}}, Reset, {Q, 1});
             rung(4, {{I, 4}}, Reset, {Q, 1});
         },
         {{"--",
           Where::None,
           {"Coil Q1 Set/ Reset Improper", "Bobina  Q1 Definir/redefinir impróprio",
            "Bobina  Q1 Inicio / reinicio incorrecto."}}}},
        {"M1 with a retentive set coil and a plain reset coil",
         [] {
             rung(1, {{I, 1}}, SetRet, {M, 1});
             // The pair is complete, one set and one reset, so only the difference in retentivity
             // is left to report.
             rung(2, {{I, 2}}, Reset, {M, 1});
         },
         {{"--",
           Where::None,
           {"Coil M1 Set/ Reset Retentivity Properties Error",
            "Bobina M1 Set/ Reset Retentivity Properties Error",
            "Bobina M1 Inicio / reinicio Propiedades remanencia Error"}}}},
        {"M64 with a retentive set and a retentive reset coil",
         [] {
             // M64 is the highest M number, and a retentive pair that matches gives no row.
             rung(1, {{I, 1}}, SetRet, {M, 64});
             rung(2, {{I, 2}}, ResetRet, {M, 64});
         },
         {}},
    };
    for (const Case& c : cases)
        expectRowsInEveryInterface(c);
}

} // namespace
