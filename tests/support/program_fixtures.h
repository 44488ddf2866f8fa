#pragma once
// Programs that tests and benchmarks share: a freshly cleared one, and one that fills every cell, field and
// text of the program file with distinct values.
#include "model/program_model.h"

#include <QString>

namespace testsupport {

// What runtime::ClearProgram leaves: empty cells and the empty values of every block.
inline model::ProgramData clearedProgram() {
    model::ProgramData p;
    p.LadderGrid.fill(model::kEmptyCell);
    for (auto& counter : p.CounterParams)
        counter[10] = counter[15] = 1;
    for (auto& analog : p.AnalogParams)
        analog[3] = 128;
    for (auto& compare : p.CompareParams)
        compare[0] = 128;
    for (auto& meter : p.HourMeterParams)
        for (int f = 1; f < model::kHourMeterFields; ++f)
            meter[f] = 9;
    for (auto& input : p.AnalogScalingParams)
        input[3] = 1;
    return p;
}

// Distinct values in every table, negative and extreme cells, comments with characters of the upper half
// of the code page and a line comment of two lines.
inline model::ProgramData fullProgram() {
    model::ProgramData p;
    for (int i = 0; i < model::kLadderCells; ++i)
        p.LadderGrid[i] = int16_t((i * 37) % 700 - 150);
    p.LadderGrid[0] = -32768;
    p.LadderGrid[1] = 32767;
    p.LadderGrid[2] = 0;
    p.LadderGrid[3] = -5;
    int table = 0;
    auto fill = [&table](auto& t) {
        ++table;
        for (int r = 0; r < int(t.size()); ++r)
            for (int f = 0; f < int(t[r].size()); ++f)
                t[r][f] = uint8_t((table * 41 + r * 13 + f * 7) % 256);
    };
    fill(p.TimerParams);
    fill(p.CounterParams);
    fill(p.TimeSwitchParams);
    fill(p.AnalogParams);
    fill(p.CompareParams);
    fill(p.HourMeterParams);
    fill(p.AnalogScalingParams);
    fill(p.TextMessageData);
    p.TimerParams[0][0] = 255;
    auto arrays = model::commentArraysInFileOrder(p.Comments);
    for (int a = 0; a < int(arrays.size()); ++a)
        for (int i = 0; i < int(arrays[a].size()); ++i)
            arrays[a][i] = QStringLiteral("c%1-%2 é€").arg(a).arg(i + 1);
    for (int l = 0; l < model::kLadderLines; ++l)
        p.LineComments[l] = l % 5 == 4 ? QString() : QStringLiteral("line %1 ü").arg(l);
    p.LineComments[3] = QStringLiteral("first\r\nsecond");
    p.LineComments[249] = QStringLiteral("„quoted“ €5 – last");
    for (int s = 0; s < model::kProjectInfoSlots; ++s)
        p.ProjectInfo[s] = QStringLiteral("project %1 ß").arg(s);
    p.ProjectInfo[4] = QStringLiteral("7/3/2024");
    p.ControllerModel = 3;
    p.ExpansionPresent = {1, 0, 7};
    p.ProgramFileName = QStringLiteral("Plant é.h53");
    p.ProgramFilePath = QStringLiteral("/home/user/Plant é.h53");
    return p;
}

} // namespace testsupport
