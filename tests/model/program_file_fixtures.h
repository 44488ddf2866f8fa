#pragma once
// Shared fixtures of the program file tests: a cleared and a full program, files as lists of lines, and the
// checks of the reader's one error path.
#include "model/program_model.h"
#include "platform/forms.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace fixtures {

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

// Field by field, so that a failure names the field. (ProgramData's own operator== is deleted as long as
// ElementComments has none.)
inline void expectSameProgram(const model::ProgramData& actual, const model::ProgramData& expected) {
    EXPECT_EQ(actual.LadderGrid, expected.LadderGrid);
    EXPECT_EQ(actual.TimerParams, expected.TimerParams);
    EXPECT_EQ(actual.CounterParams, expected.CounterParams);
    EXPECT_EQ(actual.TimeSwitchParams, expected.TimeSwitchParams);
    EXPECT_EQ(actual.AnalogParams, expected.AnalogParams);
    EXPECT_EQ(actual.CompareParams, expected.CompareParams);
    EXPECT_EQ(actual.HourMeterParams, expected.HourMeterParams);
    EXPECT_EQ(actual.AnalogScalingParams, expected.AnalogScalingParams);
    EXPECT_EQ(actual.TextMessageData, expected.TextMessageData);
    EXPECT_EQ(actual.TextMessageFlags, expected.TextMessageFlags);
    for (int l = 0; l < model::kLadderLines; ++l)
        EXPECT_EQ(actual.LineComments[l], expected.LineComments[l]) << "line comment " << l;
    model::ElementComments a = actual.Comments, e = expected.Comments;
    const auto actualArrays = model::commentArraysInFileOrder(a);
    const auto expectedArrays = model::commentArraysInFileOrder(e);
    for (size_t k = 0; k < actualArrays.size(); ++k)
        for (size_t i = 0; i < actualArrays[k].size(); ++i)
            EXPECT_EQ(actualArrays[k][i], expectedArrays[k][i]) << "comment array " << k << " entry " << i;
    EXPECT_EQ(actual.ProjectInfo, expected.ProjectInfo);
    EXPECT_EQ(actual.ControllerModel, expected.ControllerModel);
    EXPECT_EQ(actual.ExpansionPresent, expected.ExpansionPresent);
    EXPECT_EQ(actual.ProgramFilePath, expected.ProgramFilePath);
    EXPECT_EQ(actual.ProgramFileName, expected.ProgramFileName);
}

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The lines of a file that ends every line with CR LF.
inline std::vector<QByteArray> linesOf(const QByteArray& bytes) {
    std::vector<QByteArray> lines;
    qsizetype from = 0;
    for (qsizetype end = bytes.indexOf("\r\n", from); end >= 0; end = bytes.indexOf("\r\n", from)) {
        lines.push_back(bytes.mid(from, end - from));
        from = end + 2;
    }
    if (from < bytes.size())
        lines.push_back(bytes.mid(from));
    return lines;
}

inline QByteArray joinLines(const std::vector<QByteArray>& lines) {
    QByteArray bytes;
    for (const QByteArray& line : lines)
        bytes += line + "\r\n";
    return bytes;
}

// The reader's one error path: a single critical box with the text and the path, titled as the program.
inline void expectUnableToOpen(const std::vector<platform::MsgBoxRequest>& shown, const QString& path) {
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].prompt, QStringLiteral("Unable to open file.") + path);
    EXPECT_EQ(shown[0].icon(), platform::vbCritical);
    EXPECT_EQ(shown[0].buttons(), platform::vbOKOnly);
    EXPECT_EQ(shown[0].title, QStringLiteral("Quorvel Software"));
}

} // namespace fixtures
