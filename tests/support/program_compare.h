#pragma once
// Comparing two programs field by field, so that a failure names the field that differs, and filling every
// field of a program with one value, so that a field an operation forgets shows up.
#include "model/program_model.h"

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Calls f on each block table and on the text-message cells, in file order.
template <typename F> void forEachFieldTable(model::ProgramData& p, F&& f) {
    f(p.TimeSwitchParams);
    f(p.TimerParams);
    f(p.CounterParams);
    f(p.AnalogParams);
    f(p.CompareParams);
    f(p.HourMeterParams);
    f(p.TextMessageData);
    f(p.AnalogScalingParams);
}

inline void fillEveryField(model::ProgramData& p, uint8_t value) {
    forEachFieldTable(p, [value](auto& table) {
        for (auto& record : table)
            record.fill(value);
    });
}

inline std::string gridDifferences(const std::array<int16_t, model::kLadderCells>& actual,
                                   const std::array<int16_t, model::kLadderCells>& expected) {
    std::string out;
    for (int i = 0; i < model::kLadderCells; ++i)
        if (actual[i] != expected[i])
            out += "cell " + std::to_string(i) + ": " + std::to_string(actual[i]) +
                   " != " + std::to_string(expected[i]) + "\n";
    return out;
}

// What a program file holds of the program's content: grid, block tables, text messages and comments.
inline void expectSameContent(const model::ProgramData& actual, const model::ProgramData& expected) {
    EXPECT_EQ(gridDifferences(actual.LadderGrid, expected.LadderGrid), "");
    EXPECT_EQ(actual.TimerParams, expected.TimerParams);
    EXPECT_EQ(actual.CounterParams, expected.CounterParams);
    EXPECT_EQ(actual.TimeSwitchParams, expected.TimeSwitchParams);
    EXPECT_EQ(actual.AnalogParams, expected.AnalogParams);
    EXPECT_EQ(actual.CompareParams, expected.CompareParams);
    EXPECT_EQ(actual.HourMeterParams, expected.HourMeterParams);
    EXPECT_EQ(actual.AnalogScalingParams, expected.AnalogScalingParams);
    EXPECT_EQ(actual.TextMessageData, expected.TextMessageData);
    for (int l = 0; l < model::kLadderLines; ++l)
        EXPECT_EQ(actual.LineComments[l], expected.LineComments[l]) << "line comment " << l;
    model::ElementComments a = actual.Comments, e = expected.Comments;
    const auto actualArrays = model::commentArraysInFileOrder(a);
    const auto expectedArrays = model::commentArraysInFileOrder(e);
    for (size_t k = 0; k < actualArrays.size(); ++k)
        for (size_t i = 0; i < actualArrays[k].size(); ++i)
            EXPECT_EQ(actualArrays[k][i], expectedArrays[k][i]) << "comment array " << k << " entry " << i;
}

// Everything a program file holds, the text-message used flags, model and names included.
inline void expectSameProgram(const model::ProgramData& actual, const model::ProgramData& expected) {
    expectSameContent(actual, expected);
    EXPECT_EQ(actual.TextMessageFlags, expected.TextMessageFlags);
    EXPECT_EQ(actual.ProjectInfo, expected.ProjectInfo);
    EXPECT_EQ(actual.ControllerModel, expected.ControllerModel);
    EXPECT_EQ(actual.ExpansionPresent, expected.ExpansionPresent);
    EXPECT_EQ(actual.ProgramFilePath, expected.ProgramFilePath);
    EXPECT_EQ(actual.ProgramFileName, expected.ProgramFileName);
}

} // namespace testsupport
