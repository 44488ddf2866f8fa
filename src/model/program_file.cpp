// The writer of the current program file layout: 829 CR LF lines of 8-bit text, numbers in print form. The
// file on disk is replaced only once the new content is complete, so a failed save never costs the last
// good copy, and no text of the program can break the file's line structure.
#include "model/program_file.h"

#include "model/app_identity.h"
#include "model/model_ui.h"
#include "platform/codec1252.h"
#include "platform/forms.h"
#include "platform/staged_write.h"

namespace model {
namespace {

constexpr char kLineEnd[] = "\r\n";
const QString kVersionTag = QStringLiteral("VERSION-");
const QString kFormatVersion = QStringLiteral("1.5.7");
// A line break inside a line comment is stored as this one character.
constexpr QChar kStoredLineBreak(0xFF);

// One sign position (blank or "-"), the digits, one trailing blank.
void appendNumber(QByteArray& out, int value) {
    out.append(value < 0 ? '-' : ' ');
    out.append(QByteArray::number(value < 0 ? -value : value));
    out.append(' ');
}

void appendTextLine(QByteArray& out, const QString& text) {
    out.append(platform::toCp1252(text));
    out.append(kLineEnd);
}

template <typename Values> void appendNumberLine(QByteArray& out, const Values& values) {
    for (const auto value : values)
        appendNumber(out, value);
    out.append(kLineEnd);
}

template <typename Table> void appendRecords(QByteArray& out, const Table& table) {
    for (const auto& record : table)
        appendNumberLine(out, record);
}

// Every CR LF, lone CR and lone LF becomes `replacement`.
QString replaceLineBreaks(QString text, QChar replacement) {
    text.replace(QStringLiteral("\r\n"), QString(replacement));
    text.replace(u'\r', replacement);
    text.replace(u'\n', replacement);
    return text;
}

QString lineCommentForFile(const QString& comment) {
    return replaceLineBreaks(comment, kStoredLineBreak);
}
QString singleLineText(const QString& text) {
    return replaceLineBreaks(text, u' ');
}

void appendHeader(QByteArray& out, const ProgramData& data) {
    appendTextLine(out, kVersionTag + kFormatVersion + QStringLiteral(" : ") + model::AppVersionText());
    appendNumber(out, data.ControllerModel);
    appendNumberLine(out, data.ExpansionPresent);
    appendTextLine(out, singleLineText(data.ProgramFileName));
    appendTextLine(out, singleLineText(data.ProgramFilePath));
}

void appendLadder(QByteArray& out, const ProgramData& data) {
    for (int line = 0; line < kLadderLines; ++line)
        appendNumberLine(out, std::span(data.LadderGrid).subspan(line * kCellsPerLine, kCellsPerLine));
}

void appendBlockTables(QByteArray& out, const ProgramData& data) {
    appendRecords(out, data.TimeSwitchParams);
    appendRecords(out, data.TimerParams);
    appendRecords(out, data.CounterParams);
    appendRecords(out, data.AnalogParams);
    appendRecords(out, data.CompareParams);
    appendRecords(out, data.HourMeterParams);
    appendRecords(out, data.TextMessageData);
    appendRecords(out, data.AnalogScalingParams);
}

void appendComments(QByteArray& out, const ProgramData& data) {
    ElementComments comments = data.Comments;
    for (const auto& array : commentArraysInFileOrder(comments))
        for (const QString& comment : array)
            appendTextLine(out, singleLineText(comment));
    for (const QString& comment : data.LineComments)
        appendTextLine(out, lineCommentForFile(comment));
    for (const QString& text : data.ProjectInfo)
        appendTextLine(out, singleLineText(text));
}

QByteArray programFileContent(const ProgramData& data) {
    QByteArray out;
    out.reserve(48 * 1024);
    appendHeader(out, data);
    appendLadder(out, data);
    appendBlockTables(out, data);
    appendComments(out, data);
    return out;
}

} // namespace

bool saveProgramFile(const ProgramData& data, const QString& path, const platform::StagedWriteNotes& notes) {
    QString error;
    if (platform::writeFileStaged(path, programFileContent(data), notes, &error))
        return true;
    platform::MsgBox(error, platform::vbOKOnly, model::AppTitle);
    return false;
}

bool saveProgramFile(const ProgramData& data, const QString& path) {
    return model::saveProgramFile(data, path, {});
}

bool SaveProgramFile(const QString& path) {
    return model::saveProgramFile(model::program(), path);
}

bool LoadProgramFile(const QString& path) {
    if (!model::loadProgramFile(model::program(), path))
        return false;
    ApplyModelToUI();
    return true;
}

} // namespace model
