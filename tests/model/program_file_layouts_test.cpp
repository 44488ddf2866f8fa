// The older layouts, from fixtures composed section by section as each layout holds them.
#include "model/program_file.h"

#include "platform/codec1252.h"
#include "support/test_env.h"

#include "program_file_fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

namespace {

using model::ProgramData;

// The numbers are more than labels: fieldValue multiplies them by 53, so renumbering a section
// changes what its fixture records hold. The record sections stand in the order in which
// buildFixture writes them.
enum Section {
    kTimeSwitchRecords = 1,
    kTimerRecords,
    kCounterRecords,
    kAnalogRecords,
    kCompareRecords,
    kHourMeterRecords,
    kTextRecords,
    kScalingRecords,
    kFirstComment
};

// Every field of every fixture has its own value; timer field 2 runs 0..7 to lie on both sides of the shift,
// and compare field 6 stays a counter number, as the oldest compare records hold it.
int fieldValue(int section, int record, int field) {
    // The sixteen timers hold 0..7 twice, so a layout that shifts values above 3 meets both
    // numbers that change and numbers that stay.
    if (section == kTimerRecords && field == 2)
        return record % 8;
    // As 0..15 the number fits in four bits, which is the room expectOldestCompares gives it in
    // the upper half of a byte.
    if (section == kCompareRecords && field == 6)
        return record;
    // The remainder keeps the result in 0..250, so it fits a byte field. Time-switch record 0,
    // field 0 gives 53 + 1 = 54; compare record 0, field 0 gives 266 % 251 = 15.
    return (section * 53 + record * 17 + field * 5 + 1) % 251;
}

// Values run from -50 to 449, so the grid is tested with negative numbers and with numbers too
// large for a byte. Cell 0 gives -50, cell 8 gives 56 - 50 = 6, and cell 72 wraps to 504 % 500 -
// 50 = -46.
int16_t cellValue(int cell) {
    return int16_t((cell * 7) % 500 - 50);
}

// The index is the position of a comment array in file order, so this table, the sizes in
// buildFixture and model::commentArraysInFileOrder must keep the same order.
constexpr const char* kFamilies[17] = {"I", "J", "K", "L", "Q", "U", "V", "W", "M",
                                       "T", "C", "A", "P", "H", "S", "Z", "X"};
// Positions in kFamilies of the three comment arrays whose presence or length depends on the
// layout: M, P and H.
constexpr int kAuxRelays = 8, kCompares = 12, kHourMeters = 13;

// Array 8, element 0 gives "M1 é". The é lies outside ASCII, so a comment compares equal only if
// it passes through the code page correctly in both directions.
QString commentText(int array, int i) {
    return QStringLiteral("%1%2 é").arg(kFamilies[array]).arg(i + 1);
}

// A field that still holds this value after a read counts as untouched, which is what expectKept
// looks for.
constexpr uint8_t kKeptByte = 222;
const QString kKeptText = QStringLiteral("kept");

// The program a read starts from: what no layout section overwrites keeps these values.
ProgramData programBeforeTheRead() {
    // The name and path set below differ from the "Stored.h53" lines in the fixtures, so a read
    // that took them from the file would show up in expectSharedSections.
    ProgramData p;
    testsupport::fillEveryField(p, kKeptByte);
    for (auto array : model::commentArraysInFileOrder(p.Comments))
        std::fill(array.begin(), array.end(), kKeptText);
    p.LineComments.fill(kKeptText);
    p.ProjectInfo.fill(kKeptText);
    p.ProgramFileName = QStringLiteral("Kept.h53");
    p.ProgramFilePath = QStringLiteral("/kept/Kept.h53");
    return p;
}

// A file as a list of lines; number lines separate their numbers by one blank.
class FileBuilder {
  public:
    void line(const QByteArray& text) { lines_.push_back(text); }
    // Encodes the text in code page 1252, while line() takes its bytes as they are and can
    // therefore carry a raw \377.
    void text(const QString& text) { line(platform::toCp1252(text)); }

    // `count` records of `fields` numbers: one line each, or the whole table on one line when packed.
    void records(Section section, int count, int fields, bool packed) {
        // Noted before anything is appended, so it points at record 0. Unpacked, record r lies at
        // this index plus r; packed, the whole table lies at this one index.
        first_[section] = int(lines_.size());
        QByteArray joined;
        for (int r = 0; r < count; ++r) {
            QByteArray record;
            for (int f = 0; f < fields; ++f)
                record += QByteArray::number(fieldValue(section, r, f)) + ' ';
            if (packed)
                joined += record;
            else
                line(record);
        }
        if (packed)
            line(joined);
    }
    void mark(Section section) { first_[section] = int(lines_.size()); }

    int lineCount() const { return int(lines_.size()); }
    // 0-based index of the first line of a section.
    int firstLineOf(Section section) const { return first_.at(section); }
    // Gives access to the stored lines so that a test can replace one. Inserting or removing lines
    // here would leave the indexes in first_ pointing at the wrong places.
    std::vector<QByteArray>& lines() { return lines_; }

  private:
    std::vector<QByteArray> lines_;
    std::map<Section, int> first_;
};

// What one fixture holds, as one column of the layout table.
struct Holds {
    std::optional<QByteArray> versionLine = std::nullopt;
    int counterNumbers = 0;
    int analogNumbers = 0;
    bool compareRecords = false;
    bool hourMeters = false;
    bool analogScaling = false;
    int auxRelayComments = 0;
    bool compareComments = false;
    bool hourMeterComments = false;
    bool packed = false; // each block table on one line, so that the file stays at or below 693 lines
};

// Writes the sections in the one order that the layouts share. Nothing in the file labels a
// section, so the reader can find it only by position: a line too many or too few moves everything
// behind it.
FileBuilder buildFixture(const Holds& h) {
    FileBuilder f;
    if (h.versionLine)
        f.line(*h.versionLine);
    // Model code 2, followed by the three expansion flags 1, 0, 1 that expectSharedSections looks
    // for.
    f.line("2 1 0 1");
    f.line("Stored.h53");
    f.line("/stored/Stored.h53");
    for (int l = 0; l < model::kLadderLines; ++l) {
        QByteArray cells;
        for (int c = 0; c < model::kCellsPerLine; ++c)
            cells += QByteArray::number(cellValue(l * model::kCellsPerLine + c)) + ' ';
        f.line(cells);
    }
    // Time switches, timers and text messages are written for each fixture; the tables between and
    // after them depend on the layout. Packed, a table takes one line instead of one per record.
    f.records(kTimeSwitchRecords, 16, 7, h.packed);
    f.records(kTimerRecords, 16, 11, h.packed);
    // A missing section adds no line at all, not even an empty one.
    if (h.counterNumbers)
        f.records(kCounterRecords, 16, h.counterNumbers, h.packed);
    if (h.analogNumbers)
        f.records(kAnalogRecords, 12, h.analogNumbers, h.packed);
    if (h.compareRecords)
        f.records(kCompareRecords, 16, 7, h.packed);
    if (h.hourMeters)
        f.records(kHourMeterRecords, 4, 6, h.packed);
    f.records(kTextRecords, 16, 36, h.packed);
    if (h.analogScaling)
        f.records(kScalingRecords, 8, 13, h.packed);

    f.mark(kFirstComment);
    // Full lengths, indexed like kFamilies. The entries for M, P and H are only upper values here,
    // since the loop replaces them by what the layout holds.
    const int sizes[17] = {8, 8, 8, 8, 4, 4, 4, 4, 64, 16, 16, 12, 16, 4, 16, 4, 16};
    for (int a = 0; a < 17; ++a) {
        int count = sizes[a];
        if (a == kAuxRelays)
            count = h.auxRelayComments;
        else if (a == kCompares)
            count = h.compareComments ? count : 0;
        else if (a == kHourMeters)
            count = h.hourMeterComments ? count : 0;
        for (int i = 0; i < count; ++i)
            f.text(commentText(a, i));
    }
    for (int l = 0; l < model::kLadderLines; ++l)
        f.line(l == 7 ? QByteArray("two\377lines") : "line " + QByteArray::number(l));
    for (int s = 0; s < model::kProjectInfoSlots; ++s)
        f.line("info " + QByteArray::number(s));
    return f;
}

// Checks the fields from `from` up to but not including `to`, in each record of the table. The
// section number must be the one the fixture used, because the expected values are computed again
// from it.
template <typename Table> void expectFromFile(const Table& table, int section, int from, int to) {
    for (int r = 0; r < int(table.size()); ++r)
        for (int f = from; f < to; ++f)
            EXPECT_EQ(table[r][f], fieldValue(section, r, f))
                << "section " << section << " record " << r << " field " << f;
}

// The counterpart for fields that the layout does not hold. Called with 6 and 16, it demands that
// fields 6..15 of each record still have the value from programBeforeTheRead.
template <typename Table> void expectKept(const Table& table, int from, int to) {
    for (int r = 0; r < int(table.size()); ++r)
        for (int f = from; f < to; ++f)
            EXPECT_EQ(table[r][f], kKeptByte) << "record " << r << " field " << f;
}

// The first `fromFile` comments of the array come from the file, the others keep their text.
void expectComments(const ProgramData& p, int array, int fromFile) {
    // A copy, because p is const and the arrays are taken from an object that can be changed.
    model::ElementComments comments = p.Comments;
    // With fromFile 0 the whole array must be untouched; a number above its size demands that the
    // whole array came from the file.
    const auto arrays = model::commentArraysInFileOrder(comments);
    for (int i = 0; i < int(arrays[array].size()); ++i)
        EXPECT_EQ(arrays[array][i], i < fromFile ? commentText(array, i) : kKeptText)
            << kFamilies[array] << i + 1;
}

// What every layout holds the same way.
void expectSharedSections(const ProgramData& p) {
    EXPECT_EQ(p.ControllerModel, 2);
    EXPECT_EQ(p.ExpansionPresent, (std::array<int16_t, 3>{1, 0, 1}));
    EXPECT_EQ(p.ProgramFileName, QStringLiteral("Kept.h53"));
    EXPECT_EQ(p.ProgramFilePath, QStringLiteral("/kept/Kept.h53"));
    // ASSERT leaves this helper at the first wrong cell, so a shifted grid does not report
    // thousands of failures.
    for (int i = 0; i < model::kLadderCells; ++i)
        ASSERT_EQ(p.LadderGrid[i], cellValue(i)) << "cell " << i;
    expectFromFile(p.TimeSwitchParams, kTimeSwitchRecords, 0, 7);
    // Timer field 2 is left out here because its meaning depends on the layout; each case checks
    // it with one of the two helpers below.
    expectFromFile(p.TimerParams, kTimerRecords, 0, 2);
    expectFromFile(p.TimerParams, kTimerRecords, 3, 11);
    expectFromFile(p.TextMessageData, kTextRecords, 0, 36);
    // The arrays 8, 12 and 13 are missing from the list since their length varies by layout. 1000
    // is larger than any of the arrays, so each of these must come from the file entirely.
    for (int a : {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 14, 15, 16})
        expectComments(p, a, 1000);
    EXPECT_EQ(p.LineComments[7], QStringLiteral("two\r\nlines"));
    EXPECT_EQ(p.LineComments[249], QStringLiteral("line 249"));
    EXPECT_EQ(p.ProjectInfo[0], QStringLiteral("info 0"));
    EXPECT_EQ(p.ProjectInfo[8], QStringLiteral("info 8"));
}

void expectTimerField2AsStored(const ProgramData& p) {
    expectFromFile(p.TimerParams, kTimerRecords, 2, 3);
}

// Stored values 0..3 stay and 4..7 become 5..8, so no stored value yields 4. The two fixed checks
// pin both sides of the border without using the formula in the loop.
void expectTimerField2Shifted(const ProgramData& p) {
    EXPECT_EQ(p.TimerParams[3][2], 3);
    EXPECT_EQ(p.TimerParams[4][2], 5);
    for (int r = 0; r < 16; ++r) {
        const int stored = fieldValue(kTimerRecords, r, 2);
        EXPECT_EQ(p.TimerParams[r][2], stored > 3 ? stored + 1 : stored) << "timer " << r;
    }
}

// Five stored numbers become a record of sixteen: number 0 stays in place, numbers 1..4 move to
// fields 2..5, fields 10 and 15 become 1, and the rest become 0 rather than keeping their old
// values. Counter 0 stores 160, 165, 170, 175, 180, so field 1 is 0 and field 2 is 165.
void expectOldestCounters(const ProgramData& p) {
    for (int r = 0; r < 16; ++r) {
        std::array<uint8_t, 16> expected{};
        expected[0] = uint8_t(fieldValue(kCounterRecords, r, 0));
        for (int i = 1; i <= 4; ++i)
            expected[i + 1] = uint8_t(fieldValue(kCounterRecords, r, i));
        expected[10] = expected[15] = 1;
        EXPECT_EQ(p.CounterParams[r], expected) << "counter " << r;
    }
}

void expectOldestCompares(const ProgramData& p) {
    for (int r = 0; r < 16; ++r) {
        // The stored counter number, equal to r here, goes into the upper four bits by OR, not by
        // addition. Record 1 gives 32 | 16 = 48; record 2 gives 49 | 32 = 49, because that bit is
        // already set. Stored fields 1..5 move up by one and field 1 becomes 0.
        const std::array<uint8_t, 7> expected = {uint8_t(fieldValue(kCompareRecords, r, 0) | (r << 4)),
                                                 0,
                                                 uint8_t(fieldValue(kCompareRecords, r, 1)),
                                                 uint8_t(fieldValue(kCompareRecords, r, 2)),
                                                 uint8_t(fieldValue(kCompareRecords, r, 3)),
                                                 uint8_t(fieldValue(kCompareRecords, r, 4)),
                                                 uint8_t(fieldValue(kCompareRecords, r, 5))};
        EXPECT_EQ(p.CompareParams[r], expected) << "compare " << r;
    }
}

// Without the tag these begin "1.1", "1.3" and "1.5", so their keys, the third characters, are 1,
// 3 and 5.
const QByteArray kOlderVersionLine = "VERSION-1.1.0 : 12.4.2";
const QByteArray kOtherVersionLine = "VERSION-1.3.0 : 14.0.0";
const QByteArray kCurrentVersionLine = "VERSION-1.5.7 : 19.6.31";

// moreThan693Lines states which side of the limit the fixture should lie on. The function checks
// only the sections that differ between layouts, after expectSharedSections has checked the
// others.
struct LayoutCase {
    const char* name;
    Holds holds;
    bool moreThan693Lines;
    std::function<void(const ProgramData&)> expectLayoutSections;
};

class ProgramFileLayouts : public testing::Test {
  protected:
    // Each call overwrites the same file, so a path returned earlier then names the new content.
    // The test must load it before writing the next fixture.
    QString write(const QByteArray& bytes) {
        const QString path = dir_.filePath(QStringLiteral("old.g53"));
        fixtures::writeBytes(path, bytes);
        return path;
    }
    QTemporaryDir dir_;
};

TEST_F(ProgramFileLayouts, EachLayoutReadsWhatItHoldsAndLeavesTheRest) {
    // The layout follows from the version key together with the line count, so most keys appear
    // here on both sides of 693 lines.
    const LayoutCase cases[] = {
        {"key 1, more than 693 lines",
         {.versionLine = kOlderVersionLine,
          .counterNumbers = 6,
          .analogNumbers = 5,
          .compareRecords = true,
          .auxRelayComments = 64,
          .compareComments = true},
         true,
         [](const ProgramData& p) {
             // The fixture has 4 header lines, 250 ladder lines, 92 records, 208 element comments,
             // 250 line comments and 9 project lines: 813 in all.
             expectTimerField2Shifted(p);
             expectFromFile(p.CounterParams, kCounterRecords, 0, 6);
             // Only six of the sixteen counter fields are in the file. The others keep their
             // values here, unlike in the layout without a version line, which sets them.
             expectKept(p.CounterParams, 6, 16);
             expectFromFile(p.AnalogParams, kAnalogRecords, 0, 5);
             expectKept(p.AnalogParams, 5, 6);
             expectFromFile(p.CompareParams, kCompareRecords, 0, 7);
             expectKept(p.HourMeterParams, 0, 6);
             expectKept(p.AnalogScalingParams, 0, 13);
             expectComments(p, kAuxRelays, 64);
             expectComments(p, kCompares, 16);
             expectComments(p, kHourMeters, 0);
         }},
        {"key 1, at most 693 lines",
         {.versionLine = kOlderVersionLine,
          .counterNumbers = 6,
          .analogNumbers = 5,
          .auxRelayComments = 16,
          .packed = true},
         false,
         [](const ProgramData& p) {
             // With one line per record this file would have 733 lines and would be taken for the
             // longer layout. Packing its five tables brings it to 662.
             expectTimerField2Shifted(p);
             expectFromFile(p.CounterParams, kCounterRecords, 0, 6);
             expectKept(p.CounterParams, 6, 16);
             expectFromFile(p.AnalogParams, kAnalogRecords, 0, 5);
             expectKept(p.CompareParams, 0, 7);
             expectComments(p, kAuxRelays, 16);
             expectComments(p, kCompares, 0);
             expectComments(p, kHourMeters, 0);
         }},
        {"no version line, more than 693 lines",
         {.counterNumbers = 5,
          .analogNumbers = 5,
          .compareRecords = true,
          .auxRelayComments = 32,
          .compareComments = true},
         true,
         [](const ProgramData& p) {
             // Without a version line the model line comes first, so the fixture has 780 lines.
             // Both the counters and the compares are converted into the current record form.
             expectTimerField2AsStored(p);
             expectOldestCounters(p);
             expectFromFile(p.AnalogParams, kAnalogRecords, 0, 5);
             expectKept(p.AnalogParams, 5, 6);
             expectOldestCompares(p);
             expectKept(p.HourMeterParams, 0, 6);
             expectKept(p.AnalogScalingParams, 0, 13);
             expectComments(p, kAuxRelays, 32);
             expectComments(p, kCompares, 16);
             expectComments(p, kHourMeters, 0);
         }},
        {"no version line, at most 693 lines",
         {.counterNumbers = 5, .analogNumbers = 5, .auxRelayComments = 16, .packed = true},
         false,
         [](const ProgramData& p) {
             // Packed, this comes to 661 lines. It holds no compare records, so the compare
             // conversion must not run and the fields stay as they were.
             expectTimerField2AsStored(p);
             expectOldestCounters(p);
             expectKept(p.CompareParams, 0, 7);
             expectComments(p, kAuxRelays, 16);
             expectComments(p, kCompares, 0);
         }},
        {"any other key",
         {.versionLine = kOtherVersionLine, .auxRelayComments = 1},
         false,
         [](const ProgramData& p) {
             // At 690 lines this fixture stays under the limit even with one line per record. It
             // holds no optional table, and of the M comments just one.
             expectTimerField2AsStored(p);
             expectKept(p.CounterParams, 0, 16);
             expectKept(p.AnalogParams, 0, 6);
             expectKept(p.CompareParams, 0, 7);
             expectKept(p.HourMeterParams, 0, 6);
             expectKept(p.AnalogScalingParams, 0, 13);
             expectComments(p, kAuxRelays, 1);
             expectComments(p, kCompares, 0);
             expectComments(p, kHourMeters, 0);
         }},
        {"any other key, more than 693 lines",
         {.versionLine = kOtherVersionLine, .auxRelayComments = 1, .compareComments = true},
         true,
         [](const ProgramData& p) {
             // The 16 compare comments raise the count from 690 to 706. The comments then come
             // from the file although this layout still has no compare records.
             expectKept(p.CounterParams, 0, 16);
             expectKept(p.CompareParams, 0, 7);
             expectComments(p, kAuxRelays, 1);
             expectComments(p, kCompares, 16);
         }},
        {"key 5, at most 693 lines",
         {.versionLine = kCurrentVersionLine,
          .counterNumbers = 16,
          .analogNumbers = 6,
          .hourMeters = true,
          .analogScaling = true,
          .auxRelayComments = 16,
          .hourMeterComments = true,
          .packed = true},
         false,
         [](const ProgramData& p) {
             // Seven packed tables give 668 lines. The counters and analogs have their full number
             // of fields here, while compares are missing both as records and as comments.
             expectTimerField2AsStored(p);
             expectFromFile(p.CounterParams, kCounterRecords, 0, 16);
             expectFromFile(p.AnalogParams, kAnalogRecords, 0, 6);
             expectKept(p.CompareParams, 0, 7);
             expectFromFile(p.HourMeterParams, kHourMeterRecords, 0, 6);
             expectFromFile(p.AnalogScalingParams, kScalingRecords, 0, 13);
             expectComments(p, kAuxRelays, 16);
             expectComments(p, kCompares, 0);
             expectComments(p, kHourMeters, 4);
         }},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        FileBuilder file = buildFixture(c.holds);
        // Guards the fixture itself: a file on the wrong side of the limit would be read as
        // another layout, and the failures that follow would point at the wrong cause.
        ASSERT_EQ(file.lineCount() > 693, c.moreThan693Lines) << file.lineCount() << " lines";

        // Built anew for each case, so that values read in the case before cannot pass for kept
        // ones or for values from this file.
        ProgramData p = programBeforeTheRead();
        ASSERT_TRUE(model::loadProgramFile(p, write(fixtures::joinLines(file.lines()))));
        expectSharedSections(p);
        c.expectLayoutSections(p);
    }
}

TEST_F(ProgramFileLayouts, CompareCommentsAreReadFrom694LinesOn) {
    // The same file holding compare comments, padded after its last section to either side of the limit. At
    // 693 lines the reader does not expect them, so they land in the time-switch comments.
    const Holds holds{
        .versionLine = kOtherVersionLine, .auxRelayComments = 1, .compareComments = true, .packed = true};
    for (const int lines : {693, 694}) {
        SCOPED_TRACE(lines);
        FileBuilder file = buildFixture(holds);
        // The packed fixture has 661 lines, so 32 or 33 padding lines follow. Were it already
        // longer than 693, the loop below would add nothing and the first case would test the
        // wrong side.
        ASSERT_LT(file.lineCount(), 693);
        while (file.lineCount() < lines)
            file.line("after the last section");

        ProgramData p = programBeforeTheRead();
        ASSERT_TRUE(model::loadProgramFile(p, write(fixtures::joinLines(file.lines()))));
        // The position of S in kFamilies.
        const int timeSwitches = 14;
        EXPECT_EQ(p.Comments.CompareComments[0], lines == 694 ? commentText(kCompares, 0) : kKeptText);
        // At 693 lines the reader goes on to the S comments where the file has the P lines, so "P1
        // é" lands there. At 694 lines the P lines are taken first and "S1 é" is found in its
        // place.
        EXPECT_EQ(p.Comments.TimeSwitchComments[0],
                  lines == 694 ? commentText(timeSwitches, 0) : commentText(kCompares, 0));
    }
}

// Each stored number fits a byte; only the conversion leaves the range. A timer value of 255 would
// become 256, and counter number 16 moved up four bits is also 256.
TEST_F(ProgramFileLayouts, AConversionThatOverflowsItsFieldTakesTheErrorPath) {
    struct Row {
        const char* what;
        Holds holds;
        Section section;
        QByteArray record;
    };
    const Row rows[] = {
        {"key 1 timer field 2 of 255",
         {.versionLine = kOlderVersionLine,
          .counterNumbers = 6,
          .analogNumbers = 5,
          .compareRecords = true,
          .auxRelayComments = 64,
          .compareComments = true},
         kTimerRecords,
         "0 0 255 0 0 0 0 0 0 0 0"},
        {"oldest compare record naming counter 16",
         {.counterNumbers = 5,
          .analogNumbers = 5,
          .compareRecords = true,
          .auxRelayComments = 32,
          .compareComments = true},
         kCompareRecords,
         "0 0 0 0 0 0 16"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FileBuilder file = buildFixture(row.holds);
        // Both fixtures are unpacked, so this replaces record 0 alone and leaves the line count,
        // and with it the layout, unchanged.
        file.lines()[file.firstLineOf(row.section)] = row.record;
        const QString path = write(fixtures::joinLines(file.lines()));
        ProgramData p = programBeforeTheRead();
        // In place before the read starts, since the read shows its message box before it returns.
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        EXPECT_FALSE(model::loadProgramFile(p, path));
        fixtures::expectUnableToOpen(boxes.shown(), path);
    }
}

TEST_F(ProgramFileLayouts, OldestConversionKeepsTheHighestFittingCounterNumber) {
    FileBuilder file = buildFixture({.counterNumbers = 5,
                                     .analogNumbers = 5,
                                     .compareRecords = true,
                                     .auxRelayComments = 32,
                                     .compareComments = true});
    // Record 0 names counter 15, so the upper bits must come from the stored field and not from
    // the position of the record.
    file.lines()[file.firstLineOf(kCompareRecords)] = "15 1 2 3 4 5 15";
    ProgramData p = programBeforeTheRead();
    ASSERT_TRUE(model::loadProgramFile(p, write(fixtures::joinLines(file.lines()))));
    // 15 moved up four bits is 240, and 240 | 15 = 255, the largest value the byte can hold. The
    // numbers 1..5 follow after the 0 in field 1.
    EXPECT_EQ(p.CompareParams[0], (std::array<uint8_t, 7>{255, 0, 1, 2, 3, 4, 5}));
}

TEST_F(ProgramFileLayouts, TheVersionKeyIsTheThirdCharacterOnceEveryTagIsRemoved) {
    // A key-1 file and a current one differ in the timer shift; the tag may appear more than once.
    struct Row {
        QByteArray versionLine;
        bool shifted;
    };
    const Row rows[] = {
        {"VERSION-1.1.0", true},
        {"xyVERSION-1.5", true}, // "xy1.5": third character "1"
        {"VERSION-VERSION-1.1", true},
        {"VERSION-1.2.0", false}, // any other key: no counters, so the file reads as that layout
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.versionLine.toStdString());
        // The sections must match the layout that the key selects, or the reader would look for
        // them in the wrong places. The first form gives 813 lines, the second 690.
        Holds holds = row.shifted ? Holds{.counterNumbers = 6,
                                          .analogNumbers = 5,
                                          .compareRecords = true,
                                          .auxRelayComments = 64,
                                          .compareComments = true}
                                  : Holds{.auxRelayComments = 1};
        // Set after the choice above, because both forms take their version line from the row.
        holds.versionLine = row.versionLine;
        FileBuilder file = buildFixture(holds);
        ProgramData p = programBeforeTheRead();
        ASSERT_TRUE(model::loadProgramFile(p, write(fixtures::joinLines(file.lines()))));
        expectSharedSections(p);
        // With key 1, timer 4 reads as 5; with the other key it stays 4. This is how the test sees
        // which layout was chosen.
        if (row.shifted)
            expectTimerField2Shifted(p);
        else
            expectTimerField2AsStored(p);
    }
}

} // namespace
