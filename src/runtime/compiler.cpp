#include "runtime/compiler.h"

#include "model/app_identity.h"
#include "model/lang_string.h"
#include "model/line_blocks.h"
#include "model/program_model.h"
#include "model/run_time_error.h"
#include "platform/forms.h"
#include "runtime/compile_dump.h"
#include "runtime/element_state.h"
#include "runtime/error_list.h"

#include <QString>

#include <algorithm>

#include <span>
#include <stdexcept>

namespace runtime {

CompiledProgram& compiledProgram() {
    static CompiledProgram compiled;
    return compiled;
}

} // namespace runtime

namespace {

using model::kCellsPerLine;
using model::kCoilCodeCell;
using model::kCoilFunctionCell;
using model::kCoilOperandCell;
using model::kLadderLines;
using runtime::CompiledProgram;
using runtime::NetworkTable;
using runtime::PairTable;

// Cells of a line: the code cell of each contact position and the connection cell after it.
constexpr int kContact1 = 0, kContact2 = 3, kContact3 = 6;
constexpr int kConnection1 = 2, kConnection2 = 5, kConnection3 = 8;

// A connection cell holds 128 plus its direction bits (1 left, 2 up, 4 right, 8 down).
constexpr int16_t kUp = 2, kRight = 4;
constexpr int16_t kFirstConnection = 128;

const std::array<int16_t, model::kLadderCells>& ladder() {
    return model::program().LadderGrid;
}

int16_t cellOf(int line, int cell) {
    return ladder()[line * kCellsPerLine + cell];
}

bool hasBit(int16_t connection, int16_t bit) {
    return (connection & bit) != 0;
}

// The slot a contact reads; an element number outside its family stops the compile.
int16_t slotOfContact(int line, int contactCell) {
    const int index = line * kCellsPerLine + contactCell;
    const runtime::ContactSlot contact = runtime::contactSlot(ladder()[index], ladder()[index + 1]);
    if (!contact.inRange)
        throw model::RunTimeError(model::ErrorKind::SubscriptOutOfRange);
    return contact.slot;
}

QString text(int16_t id) {
    return model::GetLangString(id);
}

QString lineText(int line) {
    return QString::number(line + 1);
}

// A pass that fails shows its numbered error, rewrites the dump and ends the compile.
bool fail(int16_t number, const QString& message) {
    platform::MsgBox(text(4053) + u' ' + QString::number(number) + QStringLiteral("\r\n") + message,
                     platform::vbExclamation, model::AppTitle);
    runtime::WriteCompileDump();
    return false;
}

// ---- The stages of the network -----------------------------------------------------------------------

struct OrStage {
    int16_t& Count;
    NetworkTable& InputCount;
    NetworkTable& OutputLine;
    NetworkTable& Inputs;
};

struct AndStage {
    int16_t& Count;
    NetworkTable& Line;
    PairTable& Pairs;
};

OrStage or1(CompiledProgram& c) {
    return {c.Or1Count, c.Or1InputCount, c.Or1OutputLine, c.Or1Inputs};
}
OrStage or2(CompiledProgram& c) {
    return {c.Or2Count, c.Or2InputCount, c.Or2OutputLine, c.Or2Inputs};
}
OrStage or3(CompiledProgram& c) {
    return {c.Or3Count, c.Or3InputCount, c.Or3OutputLine, c.Or3Inputs};
}
AndStage and1(CompiledProgram& c) {
    return {c.And1Count, c.And1Line, c.And1Pairs};
}
AndStage and2(CompiledProgram& c) {
    return {c.And2Count, c.And2Line, c.And2Pairs};
}

void clear(const OrStage& stage) {
    stage.Count = 0;
    stage.InputCount.fill(0);
    stage.OutputLine.fill(0);
    stage.Inputs.fill(0);
}

void clear(const AndStage& stage) {
    stage.Count = 0;
    stage.Line.fill(0);
    stage.Pairs.fill(0);
}

// Per line, the first group of an OR stage that leaves to the right on it, or -1.
using GroupOfLine = std::array<int16_t, kLadderLines>;

GroupOfLine groupsByOutputLine(const OrStage& stage) {
    GroupOfLine groups;
    groups.fill(-1);
    for (int g = stage.Count - 1; g >= 0; --g)
        groups.at(stage.OutputLine[g]) = int16_t(g);
    return groups;
}

// Per line, the term of an AND stage that lies on it, or -1; a line holds at most one.
using TermOfLine = std::array<int16_t, kLadderLines>;

TermOfLine termsByLine(const AndStage& stage) {
    TermOfLine terms;
    terms.fill(-1);
    for (int t = stage.Count - 1; t >= 0; --t)
        terms.at(stage.Line[t]) = int16_t(t);
    return terms;
}

// ---- OR stages ---------------------------------------------------------------------------------------

// What the connection cell after a column does to the OR group being gathered down its lines. A cell
// linked from the left adds its line to the group; one that leads right is where the group leaves; a
// group is complete where no link leads further down and stays open where one does.
enum OrAction : uint8_t {
    kAdd = 1,      // the line joins the group with its members
    kExit = 2,     // the group's output line becomes this line (a later line of the group overrides it)
    kClose = 4,    // the group is complete
    kOpen = 8,     // the group goes on below
    kAbandon = 16, // the group gathered so far is dropped; inputs already listed stay in the list
    kIfOpen = 32,  // the other actions apply only to an open group; otherwise the group is dropped
};

constexpr std::array<uint8_t, 16> kOrActions = {
    kAbandon,                 // 128 empty
    0,                        // 129 left
    0,                        // 130 up
    kAdd | kClose,            // 131 left, up
    0,                        // 132 right
    kAdd | kExit | kClose,    // 133 left, right
    kIfOpen | kExit | kClose, // 134 up, right
    kAdd | kExit | kClose,    // 135 left, up, right
    0,                        // 136 down
    kAdd | kOpen,             // 137 left, down
    0,                        // 138 up, down
    kAdd | kOpen,             // 139 left, up, down
    kExit | kAbandon,         // 140 right, down
    kAdd | kExit | kOpen,     // 141 left, right, down
    kExit,                    // 142 up, right, down
    kAdd | kExit | kOpen,     // 143 left, up, right, down
};

uint8_t orActionsOf(int16_t connection) {
    const int entry = connection - kFirstConnection;
    return entry >= 0 && entry < int(kOrActions.size()) ? kOrActions[entry] : 0;
}

// Gathers the groups of one OR stage from the connection cell of its column. The group count and the
// input position run on across the blocks. A group counts the lines added to it; when an added line
// brings no member (an AND stage without a term on that line) the group still closes, but its count and
// open state carry on into the next group.
template <typename MemberOfLine>
void gatherOrGroups(const CompiledProgram& c, const OrStage& stage, int connectionCell,
                    MemberOfLine memberOfLine) {
    int16_t g = 0;
    int k = 0;
    for (int b = 0; b < c.ModelBlockCount; ++b) {
        int16_t n = 0;
        bool open = false;
        for (int line = c.ModelBlockStartLine[b]; line <= c.ModelBlockEndLine[b]; ++line) {
            const uint8_t actions = orActionsOf(cellOf(line, connectionCell));
            if ((actions & kIfOpen) && !open) {
                n = 0;
                continue;
            }
            bool hadMember = true;
            if (actions & kAdd) {
                ++n;
                const int16_t member = memberOfLine(line);
                hadMember = member >= 0;
                if (hadMember)
                    stage.Inputs.at(k++) = member;
            }
            if (actions & kExit)
                stage.OutputLine.at(g) = int16_t(line);
            if (actions & kClose) {
                stage.InputCount.at(g++) = n;
                if (hadMember) {
                    n = 0;
                    open = false;
                }
            }
            if (actions & kOpen)
                open = true;
            if (actions & kAbandon) {
                n = 0;
                open = false;
            }
        }
    }
    stage.Count = g;
}

// ---- AND stages --------------------------------------------------------------------------------------

// Where the connection cell on the left of a contact says its signal comes from.
enum class Feed : uint8_t {
    None,        // nothing leads into the contact: no term
    ThisLine,    // the group that leaves on this very line
    SearchUp,    // the nearest exit above, up to the block's first line, whether linked or not
    SearchDown,  // the nearest exit below, down to the block's last line, whether linked or not
    FollowUp,    // up along the vertical links, then as SearchDown
    NoRightExit, // linked, but not towards the contact
};

constexpr std::array<Feed, 16> kFeeds = {
    Feed::None,        // 128 empty
    Feed::None,        // 129 left
    Feed::None,        // 130 up
    Feed::NoRightExit, // 131 left, up
    Feed::None,        // 132 right
    Feed::ThisLine,    // 133 left, right
    Feed::SearchUp,    // 134 up, right
    Feed::SearchUp,    // 135 left, up, right
    Feed::None,        // 136 down
    Feed::NoRightExit, // 137 left, down
    Feed::NoRightExit, // 138 up, down
    Feed::NoRightExit, // 139 left, up, down
    Feed::SearchDown,  // 140 right, down
    Feed::SearchDown,  // 141 left, right, down
    Feed::FollowUp,    // 142 up, right, down
    Feed::FollowUp,    // 143 left, up, right, down
};

Feed feedOf(int16_t connection) {
    const int entry = connection - kFirstConnection;
    return entry >= 0 && entry < int(kFeeds.size()) ? kFeeds[entry] : Feed::None;
}

// Finds the group feeding a line in one connection column, between the lines `first` and `last`.
struct ExitSearch {
    const GroupOfLine& groups;
    int connectionCell;

    int16_t exitOn(int line) const {
        return hasBit(cellOf(line, connectionCell), kRight) ? groups[line] : int16_t(-1);
    }
    int16_t up(int line, int first) const {
        for (int o = line; o >= first; --o)
            if (const int16_t g = exitOn(o); g >= 0)
                return g;
        return -1;
    }
    int16_t down(int line, int last) const {
        for (int o = line; o <= last; ++o)
            if (const int16_t g = exitOn(o); g >= 0)
                return g;
        return -1;
    }
    int16_t followUpThenDown(int line, int first, int last) const {
        for (int o = line;; --o) {
            if (const int16_t g = exitOn(o); g >= 0)
                return g;
            if (!hasBit(cellOf(o, connectionCell), kUp) || o <= first)
                break;
        }
        return down(line, last);
    }
};

// The numbers and texts of one AND stage's errors.
struct AndErrors {
    int16_t missingExit; // a left-right link on a line that is no output line (text 4265)
    int16_t noRightExit; // a link that does not lead right into the contact (text 4266 + tail)
    int16_t noRightExitTail;
    int16_t noTerm; // the stage made no term (text 4272)
};
constexpr int16_t kSearchFailed = 1;

bool searchFailed(Feed feed, int line) {
    const int16_t direction = feed == Feed::SearchUp ? 4267 : feed == Feed::SearchDown ? 4268 : 4269;
    return fail(kSearchFailed, text(direction) + text(4271) + lineText(line));
}

// Pairs every contact of one column with the group of the OR stage before it.
bool buildAndTerms(const CompiledProgram& c, const OrStage& feeding, const AndStage& stage, int contactCell,
                   int connectionCell, const AndErrors& errors) {
    const GroupOfLine groups = groupsByOutputLine(feeding);
    const ExitSearch search{groups, connectionCell};
    int p = 0;
    for (int b = 0; b < c.ModelBlockCount; ++b) {
        const int first = c.ModelBlockStartLine[b], last = c.ModelBlockEndLine[b];
        for (int line = first; line <= last; ++line) {
            if (cellOf(line, contactCell) == model::kEmptyCell)
                continue;
            const Feed feed = feedOf(cellOf(line, connectionCell));
            int16_t group = -1;
            switch (feed) {
            case Feed::None:
                continue;
            case Feed::NoRightExit:
                return fail(errors.noRightExit, text(4266) + text(errors.noRightExitTail) + lineText(line));
            case Feed::ThisLine:
                group = groups[line];
                if (group < 0)
                    return fail(errors.missingExit, text(4265) + lineText(line));
                break;
            case Feed::SearchUp:
                group = search.up(line, first);
                break;
            case Feed::SearchDown:
                group = search.down(line, last);
                break;
            case Feed::FollowUp:
                group = search.followUpThenDown(line, first, last);
                break;
            }
            if (group < 0)
                return searchFailed(feed, line);
            stage.Pairs.at(p) = group;
            stage.Pairs.at(p + 1) = slotOfContact(line, contactCell);
            p += 2;
            stage.Line.at(stage.Count) = int16_t(line);
            ++stage.Count;
        }
    }
    return stage.Count > 0 || fail(errors.noTerm, text(4272));
}

// ---- Coils and block inputs --------------------------------------------------------------------------

// Which source table a coil feeds, by its function (cell 9) and its element's family (cell 10). Any
// other pair, an empty coil cell among them, feeds nothing.
struct CoilRoute {
    int16_t function;
    int16_t element;
    std::span<int16_t> (*table)(CompiledProgram&);
};

template <auto Table> std::span<int16_t> source(CompiledProgram& c) {
    return c.*Table;
}

using C = CompiledProgram;

constexpr CoilRoute kCoilRoutes[] = {
    {model::kCoilStateChange, model::kOutputQ, &source<&C::CoilSourceQD>},
    {model::kCoilStateChange, model::kOutputU, &source<&C::CoilSourceUD>},
    {model::kCoilStateChange, model::kOutputV, &source<&C::CoilSourceVD>},
    {model::kCoilStateChange, model::kOutputW, &source<&C::CoilSourceWD>},
    {model::kCoilStateChange, model::kAuxRelayM, &source<&C::CoilSourceMD>},
    {model::kCoilStateChange, model::kTextMessageX, &source<&C::TextTriggerSource>},
    {model::kCoilLevelNonRetentive, model::kOutputQ, &source<&C::CoilSourceQP>},
    {model::kCoilLevelNonRetentive, model::kOutputU, &source<&C::CoilSourceUP>},
    {model::kCoilLevelNonRetentive, model::kOutputV, &source<&C::CoilSourceVP>},
    {model::kCoilLevelNonRetentive, model::kOutputW, &source<&C::CoilSourceWP>},
    {model::kCoilLevelNonRetentive, model::kAuxRelayM, &source<&C::CoilSourceMP>},
    {model::kCoilLevelRetentive, model::kAuxRelayM, &source<&C::CoilSourceMP>},
    {model::kCoilSetNonRetentive, model::kOutputQ, &source<&C::CoilSourceQS>},
    {model::kCoilSetNonRetentive, model::kOutputU, &source<&C::CoilSourceUS>},
    {model::kCoilSetNonRetentive, model::kOutputV, &source<&C::CoilSourceVS>},
    {model::kCoilSetNonRetentive, model::kOutputW, &source<&C::CoilSourceWS>},
    {model::kCoilSetNonRetentive, model::kAuxRelayM, &source<&C::CoilSourceMS>},
    {model::kCoilSetRetentive, model::kAuxRelayM, &source<&C::CoilSourceMS>},
    {model::kCoilResetNonRetentive, model::kOutputQ, &source<&C::CoilSourceQR>},
    {model::kCoilResetNonRetentive, model::kOutputU, &source<&C::CoilSourceUR>},
    {model::kCoilResetNonRetentive, model::kOutputV, &source<&C::CoilSourceVR>},
    {model::kCoilResetNonRetentive, model::kOutputW, &source<&C::CoilSourceWR>},
    {model::kCoilResetNonRetentive, model::kAuxRelayM, &source<&C::CoilSourceMR>},
    {model::kCoilResetRetentive, model::kAuxRelayM, &source<&C::CoilSourceMR>},
    {model::kCoilResetNonRetentive, model::kTimerT, &source<&C::TimerResetSource>},
    {model::kCoilResetNonRetentive, model::kCounterC, &source<&C::CounterResetSource>},
    {model::kCoilResetNonRetentive, model::kHourMeterH, &source<&C::HourMeterResetSource>},
    {model::kCoilResetNonRetentive, model::kTextMessageX, &source<&C::TextResetSource>},
    {model::kCoilTrigger, model::kTimerT, &source<&C::TimerTriggerSource>},
    {model::kCoilCount, model::kCounterC, &source<&C::CounterCountSource>},
    {model::kCoilDirection, model::kCounterC, &source<&C::CounterDirectionSource>},
    {model::kCoilEnable, model::kHourMeterH, &source<&C::HourMeterEnableSource>},
    {model::kCoilResetAll, model::kHourMeterH, &source<&C::HourMeterResetAllSource>},
};

const CoilRoute* routeOf(int16_t function, int16_t element) {
    for (const CoilRoute& route : kCoilRoutes)
        if (route.function == function && route.element == element)
            return &route;
    return nullptr;
}

// ---- The passes, in the order they run ---------------------------------------------------------------

// A connection cell with a single direction bit is a wire that leads nowhere. No element code takes one
// of these values, so every cell is examined whatever its role.
bool CheckOpenLinks() {
    for (int index = 0; index < model::kLadderCells; ++index) {
        const int16_t cell = ladder()[index];
        if (cell == 129 || cell == 130 || cell == 132 || cell == 136)
            return fail(99, text(4262) + lineText(index / kCellsPerLine));
    }
    return true;
}

// The network is built block by block; a program without a block has nothing to compile. The start of a
// block is stored as soon as it opens, so one still open after the last line leaves its start behind the
// counted blocks.
bool SplitIntoBlocks(CompiledProgram& c) {
    const model::LineBlocks blocks = model::splitIntoLineBlocks(ladder());
    c.ModelBlockCount = blocks.count;
    std::copy_n(blocks.startLine.begin(), blocks.count + (blocks.lastBlockOpen ? 1 : 0),
                c.ModelBlockStartLine.begin());
    std::copy_n(blocks.endLine.begin(), blocks.count, c.ModelBlockEndLine.begin());
    return c.ModelBlockCount > 0 || fail(50, text(4263));
}

// The connection cell, not the contact, decides whether a line's column-1 contact enters the network.
bool BuildOr1Groups(CompiledProgram& c) {
    gatherOrGroups(c, or1(c), kConnection1, [](int line) { return slotOfContact(line, kContact1); });
    return c.Or1Count > 0 || fail(51, text(4264));
}

bool BuildAnd1Terms(CompiledProgram& c) {
    return buildAndTerms(c, or1(c), and1(c), kContact2, kConnection1, {1, 1, 4270, 52});
}

bool BuildOr2Groups(CompiledProgram& c) {
    const TermOfLine terms = termsByLine(and1(c));
    gatherOrGroups(c, or2(c), kConnection2, [&terms](int line) { return terms[line]; });
    return c.Or2Count > 0 || fail(51, text(4273));
}

bool BuildAnd2Terms(CompiledProgram& c) {
    return buildAndTerms(c, or2(c), and2(c), kContact3, kConnection2, {10, 10, 4274, 54});
}

bool BuildOr3Groups(CompiledProgram& c) {
    const TermOfLine terms = termsByLine(and2(c));
    gatherOrGroups(c, or3(c), kConnection3, [&terms](int line) { return terms[line]; });
    return c.Or3Count > 0 || fail(55, text(4273));
}

// Each line whose signal reaches the coil column stores its OR3 group in the table its coil feeds. The
// group is searched up the vertical links to the top of the ladder and then down to its end, whatever
// the blocks; a later line overrides an earlier one for the same table and element.
void CompileOutputs(CompiledProgram& c) {
    runtime::ResetSourceTables();
    const GroupOfLine groups = groupsByOutputLine(or3(c));
    const ExitSearch search{groups, kConnection3};
    for (int line = 0; line < kLadderLines; ++line) {
        if (!hasBit(cellOf(line, kConnection3), kRight))
            continue;
        const int16_t group = search.followUpThenDown(line, 0, kLadderLines - 1);
        if (group < 0)
            continue;
        const CoilRoute* route = routeOf(cellOf(line, kCoilFunctionCell), cellOf(line, kCoilCodeCell));
        if (!route)
            continue;
        const std::span<int16_t> table = route->table(c);
        const int number = model::operandNumber(cellOf(line, kCoilOperandCell));
        if (number < 0 || number >= int(table.size()))
            throw model::RunTimeError(model::ErrorKind::SubscriptOutOfRange);
        table[number] = group;
    }
}

bool compileAllPasses(CompiledProgram& c) {
    if (!CheckOpenLinks() || !SplitIntoBlocks(c))
        return false;
    clear(or1(c));
    if (!BuildOr1Groups(c))
        return false;
    clear(and1(c));
    if (!BuildAnd1Terms(c))
        return false;
    clear(or2(c));
    if (!BuildOr2Groups(c))
        return false;
    clear(and2(c));
    if (!BuildAnd2Terms(c))
        return false;
    clear(or3(c));
    if (!BuildOr3Groups(c))
        return false;
    CompileOutputs(c);
    runtime::WriteCompileDump();
    return true;
}

// An error inside a pass ends the compile with its description in a critical box; the dump still shows
// how far the tables got. When the program check already lists an error, what tripped the pass (an
// element number past its family, say) is in that list in the user's terms, so no raw description is
// shown over it.
void reportTrappedError(const QString& description) {
    if (!runtime::errorList().hasError())
        platform::MsgBox(description, platform::vbCritical);
    runtime::WriteCompileDump();
}

} // namespace

namespace runtime {

bool CompileProgram() {
    try {
        return compileAllPasses(runtime::compiledProgram());
    } catch (const std::out_of_range&) {
        reportTrappedError(model::errorDescription(model::ErrorKind::SubscriptOutOfRange));
    } catch (const model::RunTimeError& error) {
        reportTrappedError(error.description());
    }
    return false;
}

void ResetSourceTables() {
    CompiledProgram& c = runtime::compiledProgram();
    for (auto* table :
         {&c.CoilSourceQD, &c.CoilSourceQP, &c.CoilSourceQS, &c.CoilSourceQR, &c.CoilSourceUD,
          &c.CoilSourceUP, &c.CoilSourceUS, &c.CoilSourceUR, &c.CoilSourceVD, &c.CoilSourceVP,
          &c.CoilSourceVS, &c.CoilSourceVR, &c.CoilSourceWD, &c.CoilSourceWP, &c.CoilSourceWS,
          &c.CoilSourceWR, &c.HourMeterEnableSource, &c.HourMeterResetSource, &c.HourMeterResetAllSource})
        table->fill(runtime::kNotConnected);
    for (auto* table : {&c.CoilSourceMD, &c.CoilSourceMP, &c.CoilSourceMS, &c.CoilSourceMR})
        table->fill(runtime::kNotConnected);
    for (auto* table :
         {&c.TimerTriggerSource, &c.TimerResetSource, &c.CounterCountSource, &c.CounterDirectionSource,
          &c.CounterResetSource, &c.TextTriggerSource, &c.TextResetSource})
        table->fill(runtime::kNotConnected);
}

} // namespace runtime
