/*
 * Reads the ladder held by model::program() and adds an error row for each fault it finds, leaving
 * the program unchanged and returning no verdict. One entry point tests the links of connection
 * cells, first against their neighbours and then along whole vertical chains. The other two count
 * coils for one element family at a time, where the fault belongs to an element and not to a cell,
 * so those rows mostly carry no position. The checks share no state and none stops another, so one
 * drawing mistake can add several rows. Lines and element numbers start at 0, positions at 1.
 */
#include "runtime/connection_checks.h"

#include "runtime/check_findings.h"
#include "runtime/ladder_cells.h"

namespace {

using namespace runtime::ladder;
using runtime::check::addErrorRow;
using runtime::check::atConnection;
using runtime::check::atContact;
using runtime::check::nowhere;
using runtime::check::worded;
using runtime::check::Wording;

constexpr int kLastLine = model::kLadderLines - 1;

const Wording kJoiningLinkAtStart = {"Improper Connection", "Conexão faltante", "Conexión Incorrecta"};
const Wording kDanglingConnection = {"Improper or missing Connection", "Conexão faltante ou imprópria",
                                     "Conexión incorrecta o errónea"};
const Wording kLeftLink = {"Left connection missing", "Faltando a conexão da esquerda",
                           "Conexión Izquierda Erronea"};
const Wording kRightLink = {"Right connection missing", "com o botão direito Conexão Em falta",
                            "Conexión Derecha Erronea"};
const Wording kUpOnFirstLine = {"UP Connection not required", "Conexões cima não necessária",
                                "Conexión Arriba no Requerida"};
const Wording kUpOpen = {"UP Connection open or not required", "Conexões cima aberta ou não necessária",
                         "La conexión Arriba abierta o no requerida"};
const Wording kDownOpen = {"DOWN Connection open or not required",
                           "Conexões baixo abertas ou não necessárias.",
                           "Conexión Abajo abierta o no requerida."};
const Wording kDownOnLastLine = {"DOWN Connection not required", "Conexões baixo não necessárias.",
                                 "Conexión Abajo no requerida."};
const Wording kRungWithoutInput = {"Rung without input", nullptr, "Líneas Sin entrada"};
const Wording kRungWithoutOutput = {"Rung without output", nullptr, "Líneas Sin salida"};

// The %1 in this and the following texts takes the name built by elementName, so a changed wording
// must keep it.
const Wording kContactWithoutCoil = {"Coil %1 should be defined, since it is used as a contact",
                                     "Bobina %1 deve ser definido já que é usado como contato.",
                                     "Bobina %1 debe ser definida, ya que se utiliza como un contacto"};
const Wording kAssignedMoreThanOnce = {"Coil %1 is assigned more than once",
                                       "Bobina %1 atribuída mais de uma vez",
                                       "Bobina %1 se asigna más de una vez"};
const Wording kAssignedInMultipleWays = {"Coil %1 is assigned in multiple ways",
                                         "Bobina %1 atribuída de várias maneiras",
                                         "Bobina %1 se asigna de múltiples maneras"};
const Wording kSetResetImproper = {"Coil %1 Set/ Reset Improper", "Bobina  %1 Definir/redefinir impróprio",
                                   "Bobina  %1 Inicio / reinicio incorrecto."};
const Wording kRetentivePair = {"Coil %1 Set/ Reset Retentivity Properties Error",
                                "Bobina %1 Set/ Reset Retentivity Properties Error",
                                "Bobina %1 Inicio / reinicio Propiedades remanencia Error"};

// A connection cell holds 128 plus its link bits, so equality with 128 plus a single bit means
// exactly one link: the cell has one end and joins nothing. Cells with two or more links fail all
// four comparisons.
bool isDangling(int16_t connectionCell) {
    return connectionCell == 128 + kLinkLeft || connectionCell == 128 + kLinkUp ||
           connectionCell == 128 + kLinkRight || connectionCell == 128 + kLinkDown;
}

// A joining link in the first position joins nothing to the rail.
void checkJoiningLinksAtLineStart(const ProgramData& p) {
    // Only position 1 is tested, because a joining link further right has something before it to
    // join. The cell counts as one when code and operand both hold the mark.
    for (int line = 0; line < model::kLadderLines; ++line)
        if (contactCode(p, line, 1) == model::kJoiningLink &&
            contactOperand(p, line, 1) == model::kJoiningLink)
            addErrorRow(atContact(line, 1), worded(kJoiningLinkAtStart));
}

void checkDanglingConnections(const ProgramData& p) {
    for (int line = 0; line < model::kLadderLines; ++line)
        for (int k = 1; k <= kPositions; ++k)
            if (isDangling(connection(p, line, k)))
                addErrorRow(atConnection(line, k), worded(kDanglingConnection));
}

// A connection links to the left exactly when its contact position is occupied.
void checkLeftLinks(const ProgramData& p) {
    for (int line = 0; line < model::kLadderLines; ++line)
        for (int k = 1; k <= kPositions; ++k) {
            const bool occupied = contactCode(p, line, k) != model::kEmptyCell;
            // Comparing for inequality catches both directions: an occupied position whose
            // connection has no left link, and a left link beside an empty position.
            if (occupied != hasLink(connection(p, line, k), kLinkLeft))
                addErrorRow(atConnection(line, k), worded(kLeftLink));
        }
}

// A connection links to the right exactly when the position after it (or the coil) is occupied.
void checkRightLinks(const ProgramData& p) {
    for (int line = 0; line < model::kLadderLines; ++line)
        for (int k = 1; k <= kPositions; ++k) {
            // At the last position the cell that follows is the line's coil, so a coil without a
            // link leading to it is found here too.
            const bool occupied = cellAfterConnection(p, line, k) != model::kEmptyCell;
            if (occupied != hasLink(connection(p, line, k), kLinkRight))
                addErrorRow(atConnection(line, k), worded(kRightLink));
        }
}

void checkUpLinksOnFirstLine(const ProgramData& p) {
    for (int k = 1; k <= kPositions; ++k)
        if (hasLink(connection(p, 0, k), kLinkUp))
            addErrorRow(atConnection(0, k), worded(kUpOnFirstLine));
}

// A link up needs a link down in the cell above, and a link down one up in the cell below.
void checkVerticalLinks(const ProgramData& p) {
    for (int line = 1; line < model::kLadderLines; ++line)
        for (int k = 1; k <= kPositions; ++k) {
            const bool up = hasLink(connection(p, line, k), kLinkUp);
            const bool downAbove = hasLink(connection(p, line - 1, k), kLinkDown);
            // The row goes to the cell that holds the unmatched link: this one for a lone link up,
            // the one above for a lone link down. Both links present, or both absent, is
            // consistent.
            if (up && !downAbove)
                addErrorRow(atConnection(line, k), worded(kUpOpen));
            else if (!up && downAbove)
                addErrorRow(atConnection(line - 1, k), worded(kDownOpen));
        }
}

// The counterpart of the first-line check: the last line never serves as the upper cell of a pair
// in checkVerticalLinks, so its down links are tested here.
void checkDownLinksOnLastLine(const ProgramData& p) {
    for (int k = 1; k <= kPositions; ++k)
        if (hasLink(connection(p, kLastLine, k), kLinkDown))
            addErrorRow(atConnection(kLastLine, k), worded(kDownOnLastLine));
}

// A column of connection cells is a sequence of chains linked by their up and down bits; a chain needs a
// link to the left (an input) and one to the right (an output) somewhere along it. The marks carry on from
// one column to the next, and before the first chain they count as set.
void checkRungChains(const ProgramData& p) {
    bool inputSeen = true, outputSeen = true;
    // Position is the outer loop so that the cells of a vertical chain are visited one after
    // another from top to bottom. With the loops swapped, the marks would mix cells of different
    // chains.
    for (int k = 1; k <= kPositions; ++k)
        for (int line = 0; line < model::kLadderLines; ++line) {
            const int16_t c = connection(p, line, k);
            if (c == model::kEmptyCell)
                continue;
            // No link up means a new chain begins here, so what the chain before it had is
            // forgotten. A cell with a link up keeps the marks gathered above it.
            if (!hasLink(c, kLinkUp))
                inputSeen = outputSeen = false;
            inputSeen = inputSeen || hasLink(c, kLinkLeft);
            outputSeen = outputSeen || hasLink(c, kLinkRight);
            if (hasLink(c, kLinkDown))
                continue;
            if (!inputSeen)
                addErrorRow(atConnection(line, k), worded(kRungWithoutInput));
            // Tested separately from the input, so a chain that has neither gets two rows, both at
            // its bottom cell.
            if (!outputSeen)
                addErrorRow(atConnection(line, k), worded(kRungWithoutOutput));
        }
}

// Shown numbers start at 1: family 81 with number 0 gives Q1.
QString elementName(int16_t familyCode, int number) {
    return QChar(familyCode) + QString::number(number + 1);
}

// Every contact of an element that no coil drives gets its own row.
void checkContactsHaveCoil(const ProgramData& p, int16_t familyCode, int number) {
    const int16_t operand = operandOf(number);
    for (int line = 0; line < model::kLadderLines; ++line)
        for (int k = 1; k <= kPositions; ++k) {
            if (!isContactOf(contactCode(p, line, k), familyCode) || contactOperand(p, line, k) != operand)
                continue;
            // Asked only once a matching contact turns up, so an element that is never read needs
            // no coil. The answer is the same for all its contacts, hence the return on the first
            // one.
            if (hasCoilOf(p, familyCode, number))
                return;
            addErrorRow(atContact(line, k), worded(kContactWithoutCoil).arg(elementName(familyCode, number)));
        }
}

// Coils of one element by the way they drive it; retentive and non-retentive variants are counted
// together.
struct CoilCounts {
    int contactor = 0, remote = 0, set = 0, reset = 0;
};

// Goes through the coil of each line and counts those of this element. A function outside the
// listed ones is left out of all four counts.
CoilCounts coilCountsOf(const ProgramData& p, int16_t familyCode, int number) {
    CoilCounts n;
    for (int line = 0; line < model::kLadderLines; ++line) {
        if (!isCoilOf(p, line, familyCode, number))
            continue;
        switch (coilFunction(p, line)) {
        case model::kCoilStateChange:
            ++n.contactor;
            break;
        case model::kCoilLevelNonRetentive:
        case model::kCoilLevelRetentive:
            ++n.remote;
            break;
        case model::kCoilSetNonRetentive:
        case model::kCoilSetRetentive:
            ++n.set;
            break;
        case model::kCoilResetNonRetentive:
        case model::kCoilResetRetentive:
            ++n.reset;
            break;
        default:
            break;
        }
    }
    return n;
}

// An element is driven by one contactor coil, or one remote-control coil, or one set and one reset coil.
const Wording* coilAssignmentFault(const CoilCounts& n) {
    // The tests run from contactor to remote to set and reset, and the first fault found decides
    // the wording. Two contactor coils and one set coil are reported as assigned more than once,
    // not as assigned in multiple ways.
    const int others = n.remote + n.set + n.reset;
    if (n.contactor >= 2)
        return &kAssignedMoreThanOnce;
    if (n.contactor == 1)
        return others > 0 ? &kAssignedInMultipleWays : nullptr;
    if (n.remote >= 2)
        return &kAssignedMoreThanOnce;
    if (n.remote == 1)
        return n.set + n.reset > 0 ? &kAssignedInMultipleWays : nullptr;
    // Only set and reset coils can be left at this point. None at all is accepted, since a missing
    // coil matters only to contacts and checkContactsHaveCoil reports that; one set without a
    // reset, or two of each, is a fault.
    const bool paired = (n.set == 0 && n.reset == 0) || (n.set == 1 && n.reset == 1);
    return paired ? nullptr : &kSetResetImproper;
}

// Adds at most one row per element, without a position, because the fault lies in several coils
// together.
void checkCoilAssignment(const ProgramData& p, int16_t familyCode, int number) {
    if (const Wording* fault = coilAssignmentFault(coilCountsOf(p, familyCode, number)))
        addErrorRow(nowhere(), worded(*fault).arg(elementName(familyCode, number)));
}

// Matches one exact coil function, unlike coilCountsOf, which puts both retentivity variants into
// one count.
int countCoils(const ProgramData& p, int16_t familyCode, int number, int16_t function) {
    int count = 0;
    for (int line = 0; line < model::kLadderLines; ++line)
        if (isCoilOf(p, line, familyCode, number) && coilFunction(p, line) == function)
            ++count;
    return count;
}

} // namespace

namespace runtime {

void CheckConnections() {
    const ProgramData& p = model::program();
    checkJoiningLinksAtLineStart(p);
    checkDanglingConnections(p);
    checkLeftLinks(p);
    checkRightLinks(p);
    checkUpLinksOnFirstLine(p);
    checkVerticalLinks(p);
    checkDownLinksOnLastLine(p);
    checkRungChains(p);
}

// lastIndex is included, so a family of four elements is checked with 3.
void CheckCoilAssignments(int16_t familyCode, int16_t lastIndex) {
    const ProgramData& p = model::program();
    for (int number = 0; number <= lastIndex; ++number) {
        checkContactsHaveCoil(p, familyCode, number);
        checkCoilAssignment(p, familyCode, number);
    }
}

void CheckSetResetPairs(int16_t familyCode, int16_t lastIndex) {
    const ProgramData& p = model::program();
    for (int number = 0; number <= lastIndex; ++number) {
        // Counting just the retentive variants finds pairs of mixed retentivity: a retentive set
        // with a non-retentive reset is 1 and 1 for CheckCoilAssignments, but 1 and 0 here. A
        // wholly non-retentive pair gives 0 and 0 and passes.
        const int set = countCoils(p, familyCode, number, model::kCoilSetRetentive);
        const int reset = countCoils(p, familyCode, number, model::kCoilResetRetentive);
        const bool paired = (set == 0 && reset == 0) || (set == 1 && reset == 1);
        if (!paired)
            addErrorRow(nowhere(), worded(kRetentivePair).arg(elementName(familyCode, number)));
    }
}

} // namespace runtime
