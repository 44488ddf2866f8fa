#pragma once
// The two forms of an element code. Each family has a normally-open code (its letter, or 146 for a time
// switch) and a normally-closed one (the letter + 26, or 156); both name the same block.
#include "model/program_model.h"

#include <cstdint>

namespace editor {

// True for the normally-open codes 65, 67, 72 to 77, 80, 81, 84 to 88, 90 and 146.
constexpr bool IsNormallyOpenCode(const int16_t& code) {
    switch (code) {
    case 65:
    case 67:
    case 72:
    case 73:
    case 74:
    case 75:
    case 76:
    case 77:
    case 80:
    case 81:
    case 84:
    case 85:
    case 86:
    case 87:
    case 88:
    case 90:
    case 146:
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
