// The reader of program files of every layout. A file's layout is told by its version key and by its number
// of lines; each section is then read in the order of the current layout, skipping what the file's layout
// does not hold, so fields a layout lacks keep the values they had. Any fault of the file ends the read on
// the one error path: the message "Unable to open file." with the path, and the answer false.
#include "model/lang_string.h"
#include "model/program_file.h"

#include "model/app_identity.h"
#include "model/program_file_tokens.h"
#include "platform/codec1252.h"
#include "platform/forms.h"
#include "platform/regular_file.h"

#include <algorithm>
#include <optional>

namespace model {
namespace {

constexpr int kStringUnableToOpenFile = 4226;
constexpr int kMostLinesWithoutCompareBlocks = 693;
constexpr QChar kStoredLineBreak(0xFF);

enum class FileKind { Current, Older, Oldest, OtherKey };

// What a file holds beyond the sections that every layout shares.
struct Layout {
    bool timerField2Shifted = false; // a stored timer field 2 above 3 is one below today's value
    bool oldestRecords = false;      // counter records of 5 numbers and compare records to convert
    int counterNumbers = 0;
    int analogNumbers = 0;
    bool compareBlocks = false;
    bool hourMeters = false;
    bool analogScaling = false;
    int auxRelayComments = 0;
    bool compareComments = false;
    bool hourMeterComments = false;
};

Layout layoutOf(FileKind kind, int lineCount) {
    const bool holdsCompare = lineCount > kMostLinesWithoutCompareBlocks;
    switch (kind) {
    case FileKind::Current:
        return {.counterNumbers = kCounterFields,
                .analogNumbers = kAnalogFields,
                .compareBlocks = holdsCompare,
                .hourMeters = true,
                .analogScaling = true,
                .auxRelayComments = holdsCompare ? 64 : 16,
                .compareComments = holdsCompare,
                .hourMeterComments = true};
    case FileKind::Older:
        return {.timerField2Shifted = true,
                .counterNumbers = 6,
                .analogNumbers = 5,
                .compareBlocks = holdsCompare,
                .auxRelayComments = holdsCompare ? 64 : 16,
                .compareComments = holdsCompare};
    case FileKind::Oldest:
        return {.oldestRecords = true,
                .counterNumbers = 5,
                .analogNumbers = 5,
                .compareBlocks = holdsCompare,
                .auxRelayComments = holdsCompare ? 32 : 16,
                .compareComments = holdsCompare};
    case FileKind::OtherKey:
        break;
    }
    return {.auxRelayComments = 1, .compareComments = holdsCompare};
}

// The version key is the third character of the first line once every "VERSION-" is taken out of it.
FileKind kindOfVersionLine(QByteArray line) {
    line.replace("VERSION-", "");
    const char key = line.size() >= 3 ? line[2] : '\0';
    if (key == '5')
        return FileKind::Current;
    if (key == '1')
        return FileKind::Older;
    return FileKind::OtherKey;
}

bool isVersionLine(const QByteArray& line) {
    return line.contains("VERSION");
}

// Far above the largest program the editor can make (every line comment and element comment full), so
// that only a file that is no program at all is refused for its size.
constexpr qint64 kLargestProgramFile = 4 * 1024 * 1024;

QByteArray readWholeFile(const QString& path) {
    std::optional<QByteArray> bytes = platform::readRegularFile(path, kLargestProgramFile);
    if (!bytes)
        throw ProgramFileError("the file cannot be read as a program");
    return *std::move(bytes);
}

// A field that a conversion pushes beyond a byte is as wrong as a stored number that does not fit.
uint8_t fieldByte(int value) {
    if (value < 0 || value > 255)
        throw ProgramFileError("a converted value that does not fit its field");
    return static_cast<uint8_t>(value);
}

// The first `count` fields of a record; a layout never holds more fields than the record has.
template <typename Record> void readFields(ProgramFileTokens& in, Record& record, int count) {
    const auto end = record.begin() + std::min<std::ptrdiff_t>(count, std::ssize(record));
    for (auto field = record.begin(); field != end; ++field)
        *field = in.readByte();
}

template <typename Table> void readRecords(ProgramFileTokens& in, Table& table) {
    for (auto& record : table)
        readFields(in, record, int(record.size()));
}

QString readText(ProgramFileTokens& in) {
    return platform::fromCp1252(in.readLine());
}

QString readLineComment(ProgramFileTokens& in) {
    QString comment = readText(in);
    comment.replace(kStoredLineBreak, QStringLiteral("\r\n"));
    return comment;
}

void readTimers(ProgramFileTokens& in, ProgramData& data, const Layout& layout) {
    for (auto& timer : data.TimerParams) {
        readFields(in, timer, kTimerFields);
        if (layout.timerField2Shifted && timer[2] > 3)
            timer[2] = fieldByte(timer[2] + 1);
    }
}

// Oldest counter record r0..r4: field 0 = r0, field 1 = 0, fields 2 to 5 = r1 to r4, the rest empty.
void convertOldestCounter(ProgramFileTokens& in, std::array<uint8_t, kCounterFields>& counter) {
    std::array<uint8_t, 5> r{};
    readFields(in, r, int(r.size()));
    counter.fill(0);
    counter[0] = r[0];
    for (int i = 1; i < 5; ++i)
        counter[i + 1] = r[i];
    counter[10] = 1;
    counter[15] = 1;
}

// Oldest compare record r0..r6: field 0 = r0 OR (r6 x 16), field 1 = 0, fields 2 to 6 = r1 to r5.
void convertOldestCompare(ProgramFileTokens& in, std::array<uint8_t, kCompareFields>& compare) {
    std::array<uint8_t, 7> r{};
    readFields(in, r, int(r.size()));
    compare[0] = fieldByte(r[0] | (r[6] * 16));
    compare[1] = 0;
    for (int i = 1; i < 6; ++i)
        compare[i + 1] = r[i];
}

void readCounters(ProgramFileTokens& in, ProgramData& data, const Layout& layout) {
    for (auto& counter : data.CounterParams) {
        if (layout.oldestRecords)
            convertOldestCounter(in, counter);
        else
            readFields(in, counter, layout.counterNumbers);
    }
}

void readAnalogBlocks(ProgramFileTokens& in, ProgramData& data, const Layout& layout) {
    for (auto& block : data.AnalogParams)
        readFields(in, block, layout.analogNumbers);
}

void readCompareBlocks(ProgramFileTokens& in, ProgramData& data, const Layout& layout) {
    if (!layout.compareBlocks)
        return;
    for (auto& compare : data.CompareParams) {
        if (layout.oldestRecords)
            convertOldestCompare(in, compare);
        else
            readFields(in, compare, kCompareFields);
    }
}

void readBlockTables(ProgramFileTokens& in, ProgramData& data, const Layout& layout) {
    readRecords(in, data.TimeSwitchParams);
    readTimers(in, data, layout);
    readCounters(in, data, layout);
    readAnalogBlocks(in, data, layout);
    readCompareBlocks(in, data, layout);
    if (layout.hourMeters)
        readRecords(in, data.HourMeterParams);
    readRecords(in, data.TextMessageData);
    if (layout.analogScaling)
        readRecords(in, data.AnalogScalingParams);
}

// Index of each comment array whose length depends on the layout, in file order.
constexpr int kAuxRelayCommentArray = 8;
constexpr int kCompareCommentArray = 12;
constexpr int kHourMeterCommentArray = 13;

qsizetype commentsHeld(int array, qsizetype length, const Layout& layout) {
    switch (array) {
    case kAuxRelayCommentArray:
        return std::min<qsizetype>(layout.auxRelayComments, length);
    case kCompareCommentArray:
        return layout.compareComments ? length : 0;
    case kHourMeterCommentArray:
        return layout.hourMeterComments ? length : 0;
    default:
        return length;
    }
}

void readComments(ProgramFileTokens& in, ProgramData& data, const Layout& layout) {
    const auto arrays = commentArraysInFileOrder(data.Comments);
    for (int a = 0; a < int(arrays.size()); ++a) {
        const qsizetype held = commentsHeld(a, qsizetype(arrays[a].size()), layout);
        for (qsizetype i = 0; i < held; ++i)
            arrays[a][i] = readText(in);
    }
    for (QString& comment : data.LineComments)
        comment = readLineComment(in);
    for (QString& text : data.ProjectInfo)
        text = readText(in);
}

// Codes 4 to 7 have no place in the model dialog: their AC models open as code 0, their DC models as code 1.
int16_t storedModelCode(int16_t code) {
    if (code == 4 || code == 5)
        return 0;
    if (code == 6 || code == 7)
        return 1;
    return code;
}

bool refuseModel(const QString& message) {
    platform::MsgBox(message, platform::vbExclamation, model::AppTitle);
    return false;
}

bool reportUnreadableFile(const QString& path) {
    const QString text =
        model::LanguageText(kStringUnableToOpenFile).value_or(QStringLiteral("Unable to open file."));
    platform::MsgBox(text + path, platform::vbCritical, model::AppTitle);
    return false;
}

bool readProgram(ProgramData& data, const QString& path) {
    const QByteArray bytes = readWholeFile(path);
    const int lineCount = ProgramFileTokens::countLines(bytes);
    const bool hasVersionLine = isVersionLine(ProgramFileTokens(bytes).readLine());

    ProgramFileTokens in(bytes);
    const FileKind kind = hasVersionLine ? kindOfVersionLine(in.readLine()) : FileKind::Oldest;
    const Layout layout = layoutOf(kind, lineCount);

    data.ControllerModel = in.readCell();
    for (int16_t& present : data.ExpansionPresent)
        present = in.readCell();
    // A negative code names no model at all; it is refused like a code beyond the known ones, so that no
    // table indexed by the model code ever sees it.
    if (data.ControllerModel > 15 || data.ControllerModel < 0)
        return refuseModel(
            QStringLiteral("The model selected in the file is not supported by this software."));
    if (data.ControllerModel >= 8)
        return refuseModel(QStringLiteral("Software is unable to open this file. This software does not "
                                          "supports Cat ID present in the file."));

    // Only the exit file brings back the name and path it was saved under.
    const QString storedName = readText(in);
    const QString storedPath = readText(in);
    if (path == model::DefaultProgramFilePath()) {
        data.ProgramFileName = storedName;
        data.ProgramFilePath = storedPath;
    }

    for (int16_t& cell : data.LadderGrid)
        cell = in.readCell();
    readBlockTables(in, data, layout);
    readComments(in, data, layout);

    data.ControllerModel = storedModelCode(data.ControllerModel);
    return true;
}

} // namespace

bool loadProgramFile(ProgramData& data, const QString& path) {
    try {
        return readProgram(data, path);
    } catch (const ProgramFileError&) {
        return reportUnreadableFile(path);
    }
}

} // namespace model
