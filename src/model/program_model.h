#pragma once
// The one program in memory: the ladder grid, the block parameter tables, text messages, comments, project
// information and the controller model. Every subsystem reads and writes it by name through program();
// nothing passes a program around, and a test empties it with `program() = ProgramData{}`.
#include <QString>

#include <array>
#include <cstdint>
#include <span>

namespace model {

constexpr int kLadderLines = 250;
constexpr int kCellsPerLine = 12;
constexpr int kLadderCells = kLadderLines * kCellsPerLine;

// Cell values of the ladder grid.
constexpr int16_t kEmptyCell = 128;
constexpr int16_t kJoiningLink = 133;
constexpr int16_t kOperandBase = 210;   // operand of element n (0-based) is 210 + n
constexpr int16_t kOldOperandBase = 49; // the older numbering: 49 + n
constexpr int16_t kClosedOffset = 26;   // a normally-closed contact is its family letter + 26

// Cell roles inside one line.
constexpr int kCoilFunctionCell = 9;
constexpr int kCoilCodeCell = 10;
constexpr int kCoilOperandCell = 11;

// Element family codes (normally open).
enum FamilyCode : int16_t {
    kInputI = 73,
    kInputJ = 74,
    kInputK = 75,
    kInputL = 76,
    kOutputQ = 81,
    kOutputU = 85,
    kOutputV = 86,
    kOutputW = 87,
    kAuxRelayM = 77,
    kTimerT = 84,
    kCounterC = 67,
    kAnalogA = 65,
    kCompareP = 80,
    kHourMeterH = 72,
    kTextMessageX = 88,
    kZKey = 90,
    kTimeSwitch = 146,
    kTimeSwitchClosed = 156,
    // The normally-closed forms of the lettered families: the letter + kClosedOffset.
    kInputIClosed = kInputI + kClosedOffset,
    kInputJClosed = kInputJ + kClosedOffset,
    kInputKClosed = kInputK + kClosedOffset,
    kInputLClosed = kInputL + kClosedOffset,
    kOutputQClosed = kOutputQ + kClosedOffset,
    kOutputUClosed = kOutputU + kClosedOffset,
    kOutputVClosed = kOutputV + kClosedOffset,
    kOutputWClosed = kOutputW + kClosedOffset,
    kAuxRelayMClosed = kAuxRelayM + kClosedOffset,
    kTimerTClosed = kTimerT + kClosedOffset,
    kCounterCClosed = kCounterC + kClosedOffset,
    kAnalogAClosed = kAnalogA + kClosedOffset,
    kComparePClosed = kCompareP + kClosedOffset,
    kHourMeterHClosed = kHourMeterH + kClosedOffset,
    kTextMessageXClosed = kTextMessageX + kClosedOffset,
    kZKeyClosed = kZKey + kClosedOffset,
};

// Coil function codes in cell 9.
enum CoilFunction : int16_t {
    kCoilStateChange = 148,
    kCoilLevelNonRetentive = 149,
    kCoilLevelRetentive = 150,
    kCoilSetNonRetentive = 83,
    kCoilSetRetentive = 151,
    kCoilResetNonRetentive = 82,
    kCoilResetRetentive = 152,
    kCoilTrigger = 84,
    kCoilCount = 67,
    kCoilDirection = 68,
    kCoilEnable = 69,
    kCoilResetAll = 65,
};

constexpr int kTimers = 16, kTimerFields = 11;
constexpr int kCounters = 16, kCounterFields = 16;
constexpr int kTimeSwitches = 16, kTimeSwitchFields = 7;
constexpr int kAnalogBlocks = 12, kAnalogFields = 6;
constexpr int kCompareBlocks = 16, kCompareFields = 7;
constexpr int kHourMeters = 4, kHourMeterFields = 6;
constexpr int kAnalogInputs = 8, kAnalogScalingFields = 13;
constexpr int kTextMessages = 16, kTextMessageCells = 36;
constexpr int kProjectInfoSlots = 9;

template <int Blocks, int Fields> using BlockTable = std::array<std::array<uint8_t, Fields>, Blocks>;

// Field 0 of every block table but the analog scaling is a flags byte.
constexpr uint8_t kBlockUsedBit = 1;   // used in the ladder (recomputed by MarkUsedBlocks)
constexpr uint8_t kBlockLockedBit = 2; // the dialog's Locked choice

// One comment per element, index = element number - 1.
struct ElementComments {
    std::array<QString, 8> InputCommentsI, InputCommentsJ, InputCommentsK, InputCommentsL;
    std::array<QString, 4> OutputCommentsQ, OutputCommentsU, OutputCommentsV, OutputCommentsW;
    std::array<QString, 64> AuxRelayComments;
    std::array<QString, 16> TimerComments;
    std::array<QString, 16> CounterComments;
    std::array<QString, 12> AnalogComments;
    std::array<QString, 16> CompareComments;
    std::array<QString, 4> HourMeterComments;
    std::array<QString, 16> TimeSwitchComments;
    std::array<QString, 4> ZKeyComments;
    std::array<QString, 16> TextComments;

    bool operator==(const ElementComments&) const = default;
};

struct ProgramData {
    std::array<int16_t, kLadderCells> LadderGrid{};
    BlockTable<kTimers, kTimerFields> TimerParams{};
    BlockTable<kCounters, kCounterFields> CounterParams{};
    BlockTable<kTimeSwitches, kTimeSwitchFields> TimeSwitchParams{};
    BlockTable<kAnalogBlocks, kAnalogFields> AnalogParams{};
    BlockTable<kCompareBlocks, kCompareFields> CompareParams{};
    BlockTable<kHourMeters, kHourMeterFields> HourMeterParams{};
    BlockTable<kAnalogInputs, kAnalogScalingFields> AnalogScalingParams{};
    BlockTable<kTextMessages, kTextMessageCells> TextMessageData{};
    std::array<uint8_t, kTextMessages> TextMessageFlags{};
    std::array<QString, kLadderLines> LineComments;
    ElementComments Comments;
    std::array<QString, kProjectInfoSlots> ProjectInfo;
    int16_t ControllerModel = 0;
    std::array<int16_t, 3> ExpansionPresent{};
    QString ProgramFilePath;
    QString ProgramFileName = QStringLiteral("Untitled.h53");

    bool operator==(const ProgramData&) const = default;
};

ProgramData& program();

// Unsaved changes: set by every edit, cleared by New, Open and Save.
bool& ProgramModified();

// The element number (0-based) an operand cell names, in either numbering.
constexpr int operandNumber(int value) {
    return value <= 209 ? value - kOldOperandBase : value - kOperandBase;
}

constexpr int kInputsPerUnit = 8, kOutputsPerUnit = 4, kAuxRelays = 64, kZKeys = 4;

// How many elements the family of a contact or coil code has (its element numbers run from 1 to it); 0
// for a code of no family.
constexpr int elementsInFamily(int16_t code) {
    switch (code) {
    case kInputI:
    case kInputIClosed:
    case kInputJ:
    case kInputJClosed:
    case kInputK:
    case kInputKClosed:
    case kInputL:
    case kInputLClosed:
        return kInputsPerUnit;
    case kOutputQ:
    case kOutputQClosed:
    case kOutputU:
    case kOutputUClosed:
    case kOutputV:
    case kOutputVClosed:
    case kOutputW:
    case kOutputWClosed:
        return kOutputsPerUnit;
    case kAuxRelayM:
    case kAuxRelayMClosed:
        return kAuxRelays;
    case kZKey:
    case kZKeyClosed:
        return kZKeys;
    case kTimerT:
    case kTimerTClosed:
        return kTimers;
    case kCounterC:
    case kCounterCClosed:
        return kCounters;
    case kTimeSwitch:
    case kTimeSwitchClosed:
        return kTimeSwitches;
    case kAnalogA:
    case kAnalogAClosed:
        return kAnalogBlocks;
    case kCompareP:
    case kComparePClosed:
        return kCompareBlocks;
    case kHourMeterH:
    case kHourMeterHClosed:
        return kHourMeters;
    case kTextMessageX:
        return kTextMessages;
    default:
        return 0;
    }
}

// The 17 comment arrays in the order the program file stores them: I, J, K, L, Q, U, V, W, M, T, C, A, P, H,
// time switches, Z, X.
std::array<std::span<QString>, 17> commentArraysInFileOrder(ElementComments& comments);

} // namespace model
