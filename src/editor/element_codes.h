#pragma once
// The two forms of an element code. Each family has a normally-open code (its letter, or 146 for a time
// switch) and a normally-closed one (the letter + 26, or 156); both name the same block.
#include "model/program_model.h"

#include <cstdint>

namespace editor {

// True for the normally-open code of each family.
constexpr bool IsNormallyOpenCode(const int16_t& code) {
    switch (code) {
    case model::kAnalogA:
    case model::kCounterC:
    case model::kHourMeterH:
    case model::kInputI:
    case model::kInputJ:
    case model::kInputK:
    case model::kInputL:
    case model::kAuxRelayM:
    case model::kCompareP:
    case model::kOutputQ:
    case model::kTimerT:
    case model::kOutputU:
    case model::kOutputV:
    case model::kOutputW:
    case model::kTextMessageX:
    case model::kZKey:
    case model::kTimeSwitch:
        return true;
    default:
        return false;
    }
}

// The normally-open form of any cell value: a normally-open code itself, else the value less 26 (156 gives
// 146). A value that is no element code gives a number that means nothing.
constexpr int16_t normallyOpenForm(int16_t code) {
    if (editor::IsNormallyOpenCode(code))
        return code;
    return code == model::kTimeSwitchClosed ? int16_t(model::kTimeSwitch)
                                            : int16_t(code - model::kClosedOffset);
}

constexpr int16_t normallyClosedForm(int16_t code) {
    if (!editor::IsNormallyOpenCode(code))
        return code;
    return code == model::kTimeSwitch ? int16_t(model::kTimeSwitchClosed)
                                      : int16_t(code + model::kClosedOffset);
}

constexpr bool isNormallyClosedCode(int16_t code) {
    return code == model::kTimeSwitchClosed ||
           (code - model::kClosedOffset != model::kTimeSwitch &&
            editor::IsNormallyOpenCode(int16_t(code - model::kClosedOffset)));
}

constexpr bool isElementCode(int16_t code) {
    return editor::IsNormallyOpenCode(code) || isNormallyClosedCode(code);
}

// Whether two cells name the same block, in either form: writing one over the other keeps the block in use.
constexpr bool isSameBlock(int16_t codeA, int16_t operandA, int16_t codeB, int16_t operandB) {
    return isElementCode(codeA) && isElementCode(codeB) &&
           normallyOpenForm(codeA) == normallyOpenForm(codeB) && operandA == operandB;
}

} // namespace editor
