#pragma once
// The compiler turns the ladder grid into a fixed network of OR and AND terms, evaluated column by column
// as the grid is drawn: contacts of column 1 joined by vertical links form OR1 groups, each column-2
// contact ANDs with the OR1 group that feeds it, and so on through OR2, AND2 and OR3, whose groups are the
// signals that reach the coils. Source tables then say which OR3 group drives each coil and block input.
// Every table is fixed in size: a line adds at most one entry per table and column.
#include <array>
#include <cstdint>

namespace runtime {

constexpr int kNetworkEntries = 250; // one per ladder line
constexpr int kPairEntries = 2 * kNetworkEntries;
// A source-table entry that no coil drives.
constexpr int16_t kNotConnected = 255;

using NetworkTable = std::array<int16_t, kNetworkEntries>;
using PairTable = std::array<int16_t, kPairEntries>;

// Everything one compile produces; the tables hold the last compile's result until the next one.
// Group, term and line numbers are 0-based.
struct CompiledProgram {
    // Line blocks: runs of lines joined by vertical links.
    int16_t ModelBlockCount = 0;
    NetworkTable ModelBlockStartLine{}, ModelBlockEndLine{};

    // OR stages: Count groups; group g has InputCount[g] inputs, taken one group after another from
    // Inputs, and leaves to the right on OutputLine[g]. OR1 inputs are ElementState slots, OR2 inputs
    // AND1 term numbers, OR3 inputs AND2 term numbers.
    int16_t Or1Count = 0;
    NetworkTable Or1InputCount{}, Or1OutputLine{}, Or1Inputs{};
    // AND stages: term t lies on Line[t]; Pairs[2t] is the group of the OR stage before it and
    // Pairs[2t + 1] the ElementState slot of its contact.
    int16_t And1Count = 0;
    NetworkTable And1Line{};
    PairTable And1Pairs{};
    int16_t Or2Count = 0;
    NetworkTable Or2InputCount{}, Or2OutputLine{}, Or2Inputs{};
    int16_t And2Count = 0;
    NetworkTable And2Line{};
    PairTable And2Pairs{};
    int16_t Or3Count = 0;
    NetworkTable Or3InputCount{}, Or3OutputLine{}, Or3Inputs{};

    // Source tables: the OR3 group that drives each element's coil or block input, or kNotConnected.
    // D contactor coil, P remote-control coil, S set, R reset.
    std::array<int16_t, 4> CoilSourceQD{}, CoilSourceQP{}, CoilSourceQS{}, CoilSourceQR{};
    std::array<int16_t, 4> CoilSourceUD{}, CoilSourceUP{}, CoilSourceUS{}, CoilSourceUR{};
    std::array<int16_t, 4> CoilSourceVD{}, CoilSourceVP{}, CoilSourceVS{}, CoilSourceVR{};
    std::array<int16_t, 4> CoilSourceWD{}, CoilSourceWP{}, CoilSourceWS{}, CoilSourceWR{};
    std::array<int16_t, 64> CoilSourceMD{}, CoilSourceMP{}, CoilSourceMS{}, CoilSourceMR{};
    std::array<int16_t, 16> TimerTriggerSource{}, TimerResetSource{};
    std::array<int16_t, 16> CounterCountSource{}, CounterDirectionSource{}, CounterResetSource{};
    std::array<int16_t, 4> HourMeterEnableSource{}, HourMeterResetSource{}, HourMeterResetAllSource{};
    std::array<int16_t, 16> TextTriggerSource{}, TextResetSource{};
};

CompiledProgram& compiledProgram();

// Compiles LadderGrid into compiledProgram() and rewrites the compile dump. True when every pass
// succeeded; false after a failing pass has shown its numbered error, or after an error inside a pass
// (a value that would index outside its table) has been shown in a critical box.
bool CompileProgram();

// Every coil and block-input source of compiledProgram() becomes kNotConnected.
void ResetSourceTables();

} // namespace runtime
