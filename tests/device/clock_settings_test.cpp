// The device clock window: the clock values a reply or a text may carry across month ends, leap days and
// the 2000 to 2099 range, and the window's Read and Set flows against the controller emulator, with the
// requests in the frame log, the controller's clock after and the messages.
#include "../comm/device_operation_fixture.h"
#include "comm/comm_settings.h"
#include "comm/link.h"
#include "device/clock_settings.h"
#include "device/device_settings.h"
#include "model/lang_string.h"
#include "model/program_model.h"
#include "platform/host.h"
#include "platform/screen_pointer.h"
#include "support/keyboard_walk.h"
#include "support/program_fixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLocale>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <ostream>

// Message texts read as text in a failure.
static void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using devicetest::frameNames;
using linktest::Bytes;
using linktest::EmulatorTransport;
using Names = std::vector<std::string>;

// Counts exact matches only, so "read1/0" does not count "read1/4". The result is an int, which
// lets the tests compare it with plain literals and with a conditional such as row.written ? 1 : 0
// without mixing signed and unsigned values.
int countOf(const Names& names, const std::string& name) {
    return int(std::count(names.begin(), names.end(), name));
}

// A request handler that gives no reply at all. Tests install it for a function code, an area read
// or an area write, to see how the window behaves once the link has waited and given up. An
// exception reply is a different case and has its own handler where it is needed.
std::optional<Bytes> silence(const Bytes&) {
    return std::nullopt;
}

// A clock-register reply as the controller sends it: address, function, byte count, six registers.
Bytes clockReply(int day, int month, int year, int hour, int minute, int second) {
    // Three header bytes come first, so register i has its high byte at 3 + 2i and its low byte at
    // 4 + 2i. That is why the tests pass 4 to clockMomentOfReply: it is the index of the day's low
    // byte. The whole reply is 15 bytes long, without a checksum.
    Bytes r{254, 3, 12};
    for (int v : {day, month, year, hour, minute, second}) {
        // High byte first, as Modbus sends a register. The year needs both bytes: 2024 is 0x07E8,
        // so 7 and 232 are appended at indexes 7 and 8. The other five values fit in the low byte.
        r.push_back(uint8_t(v >> 8));
        r.push_back(uint8_t(v));
    }
    return r;
}

// A moment is refused for two different reasons: its values name no day or time of the calendar,
// or they name a real one outside 2000 to 2099. The table holds both kinds, with the nearest
// accepted value beside most refused ones.
TEST(ClockValues, ReplyGivesAMomentOnlyWhenAllSixValuesFormOne) {
    struct Case {
        int d, m, y, h, mi, s;
        bool valid;
    };
    // 29 February is accepted for 2024 and for 2000, which is a leap year because it divides by
    // 400, and refused for 2023. 31/12/1999 and 1/1/2100 are real dates just outside the range.
    // Hour 24, minute 60 and second 60 are each one past their end, and day 0 and month 13 must be
    // refused, not carried over into a neighbouring month or year.
    const std::vector<Case> cases = {
        {31, 1, 2024, 12, 0, 0, true},    {31, 4, 2024, 12, 0, 0, false}, {30, 4, 2024, 12, 0, 0, true},
        {29, 2, 2024, 0, 0, 0, true},     {29, 2, 2023, 0, 0, 0, false},  {29, 2, 2000, 0, 0, 0, true},
        {1, 1, 2000, 0, 0, 0, true},      {31, 12, 1999, 0, 0, 0, false}, {31, 12, 2099, 23, 59, 59, true},
        {1, 1, 2100, 0, 0, 0, false},     {10, 3, 2024, 24, 0, 0, false}, {10, 3, 2024, 23, 60, 0, false},
        {10, 3, 2024, 23, 59, 60, false}, {0, 3, 2024, 1, 1, 1, false},   {10, 13, 2024, 1, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.d << "/" << c.m << "/" << c.y << " " << c.h << ":" << c.mi << ":" << c.s);
        const auto moment = device::clockMomentOfReply(clockReply(c.d, c.m, c.y, c.h, c.mi, c.s), 4);
        // An assertion and not an expectation, because the lines below dereference the moment. A
        // row with the wrong verdict ends the test here instead of reading an empty optional.
        ASSERT_EQ(moment.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(moment->date, QDate(c.y, c.m, c.d));
            EXPECT_EQ(moment->time, QTime(c.h, c.mi, c.s));
        }
    }
    Bytes shortReply = clockReply(1, 1, 2024, 1, 1, 1);
    // Cuts the last of the 15 bytes, the low byte of the seconds at index 14. The length has to be
    // checked before the values are taken, even though the byte count in the header still says 12.
    shortReply.resize(14);
    EXPECT_FALSE(device::clockMomentOfReply(shortReply, 4));
}

// Runs the two conversions against each other: the values made for a write are packed into a reply
// and read back. The dates are both ends of the accepted range and a leap day, so a limit that
// differed between writing and reading would show here.
TEST(ClockValues, RegisterValuesComeBackAsTheSameMoment) {
    for (const QDate& date : {QDate(2000, 1, 1), QDate(2024, 2, 29), QDate(2099, 12, 31)}) {
        const QTime time(23, 59, 59);
        const std::vector<uint16_t> v = device::clockRegisterValues(date, time);
        // Guards the six index accesses below. The order is day, month, year, hour, minute,
        // second, the same for a write and for a reply.
        ASSERT_EQ(v.size(), 6u);
        const auto moment = device::clockMomentOfReply(clockReply(v[0], v[1], v[2], v[3], v[4], v[5]), 4);
        ASSERT_TRUE(moment);
        EXPECT_EQ(moment->date, date);
        EXPECT_EQ(moment->time, time);
    }
}

TEST(ClockValues, OlderControllerTextsInEveryDateOrder) {
    struct Case {
        const char* text;
        const char* pattern;
        QDate expected; // invalid: refused
    };
    // The pattern supplies the order of day, month and year and not the separator. "2024/02/29" is
    // accepted with yyyy-MM-dd, while "29-02-2024" is refused with dd/MM/yyyy, so the device text
    // itself must use slashes. The number of letters does not matter either: M/d/yyyy takes
    // "02/29/2024", and dd/MM/yy takes a four-digit year.
    const std::vector<Case> cases = {
        {"29/02/2024", "dd/MM/yyyy", QDate(2024, 2, 29)},
        {"02/29/2024", "M/d/yyyy", QDate(2024, 2, 29)},
        {"2024/02/29", "yyyy-MM-dd", QDate(2024, 2, 29)},
        {"29/02/2023", "dd/MM/yyyy", QDate()},
        {"31/04/2024", "dd.MM.yyyy", QDate()},
        {"31/12/2099", "dd/MM/yy", QDate(2099, 12, 31)},
        {"29-02-2024", "dd/MM/yyyy", QDate()},
        {"", "dd/MM/yyyy", QDate()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto date =
            device::dateOfDeviceText(QString::fromLatin1(c.text), QString::fromLatin1(c.pattern));
        // A refusal becomes a null QDate, which equals the null QDate in the rows that expect a
        // refusal. One comparison thus serves both kinds of row.
        EXPECT_EQ(date.value_or(QDate()), c.expected);
    }
}

// Time texts as the locales write them: 24-hour and 12-hour, the day half before or after, other
// separators and digits, and texts that are no time of day.
TEST(ClockValues, OlderControllerTimeTextsInTheLocalesLayouts) {
    struct Case {
        const char* locale;
        const char* pattern;
        const char* text;
        QTime expected; // invalid: refused
    };
    // On a 12-hour clock 12 AM is hour 0 and 12 PM stays 12, while 7 PM becomes 19. The day half
    // is matched in either letter case, and it must be present when the pattern has one: "7:05:09"
    // alone could be morning or evening and is refused. "13:05:09 PM" and "24:00:00" are out of
    // range, and "12:30" lacks the seconds that the pattern asks for.
    const std::vector<Case> cases = {
        {"en_GB", "HH:mm:ss", "23:59:59", QTime(23, 59, 59)},
        {"fi_FI", "H.mm.ss", "7.05.09", QTime(7, 5, 9)},
        {"en_US", "h:mm:ss AP", "7:05:09 AM", QTime(7, 5, 9)},
        {"en_US", "h:mm:ss AP", "7:05:09 PM", QTime(19, 5, 9)},
        {"en_US", "h:mm:ss AP", "12:00:00 AM", QTime(0, 0, 0)},
        {"en_US", "h:mm:ss AP", "12:30:00 pm", QTime(12, 30, 0)},
        {"ko_KR", "AP h시 m분 s초", "오후 7시 5분 9초", QTime(19, 5, 9)},
        {"ar_EG", "h:mm:ss AP", "٧:٠٥:٠٩ م", QTime(19, 5, 9)},
        {"fr_CA", "HH 'h' mm 'min' ss 's'", "19 h 05 min 09 s", QTime(19, 5, 9)},
        {"en_US", "h:mm:ss AP", "7:05:09", QTime()},
        {"en_US", "h:mm:ss AP", "13:05:09 PM", QTime()},
        {"en_GB", "HH:mm:ss", "24:00:00", QTime()},
        {"en_GB", "HH:mm:ss", "12:30", QTime()},
        {"en_GB", "HH:mm:ss", "", QTime()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.text);
        // Text and pattern are decoded as UTF-8 because the Korean and Arabic rows hold letters
        // and digits outside Latin-1. Only the locale name is plain Latin-1.
        const auto time = device::timeOfDeviceText(
            QString::fromUtf8(c.text), QLocale(QString::fromLatin1(c.locale)), QString::fromUtf8(c.pattern));
        EXPECT_EQ(time.value_or(QTime()), c.expected);
    }
}

// The message texts are compared whole, character by character, so a change of wording or
// punctuation in the program's strings must be made here too.
const QString kWritten = QStringLiteral("Data has been written successfully in device.");
const QString kNotWritten = QStringLiteral("Unable to write data successfully in device. Please try again.");
const QString kRead = QStringLiteral("Device data has been read successfully.");
const QString kNotRead = QStringLiteral("Unable to read data from the Device. Please try again.");
const QString kInvalidClock = QStringLiteral("Invalid clock settings read from device.");

// Fixture for the window tests, run once for each link kind. Tests that loop over rows call SetUp
// and TearDown themselves, inside the pair that the framework calls. Setting up twice in a row and
// tearing down twice in a row must therefore both work, and any member added here has to keep to
// that.
class ClockWindow : public devicetest::DeviceWindowTest {
  protected:
    // The window is destroyed before the base takes down what it was built on. When a row has
    // already torn down, the framework's later call finds an empty pointer, on which reset does
    // nothing.
    void TearDown() override {
        window.reset();
        devicetest::DeviceOperationTest::TearDown();
    }
    // Prepares the controller first and builds the window last. Revision 0x12 gives a controller
    // whose clock is read with fn3 and written with fn16; revision 0 gives the older kind with
    // separate date and time areas. Settings that the window takes up when it is built, such as
    // the default locale or the short-date pattern, must be in place before this call.
    testsupport::ControllerEmulator& controllerOnLink(uint8_t revision) {
        auto& emulator = emulatorOnLink();
        emulator.controller.information[2] = revision;
        // Password 1234 (big-endian on the wire), not enabled.
        emulator.controller.configuration = Bytes{0x04, 0xD2, 0x00, 1, 0xC2, 9, 9, 9};
        // Every controller starts at 10 March 2023, 08:30:00. Tests of a refused or stopped write
        // compare against these six values to show that the clock was left alone. A test that
        // wants another clock has to set it after this helper, which would overwrite an earlier
        // one.
        setClock(emulator, {10, 3, 2023, 8, 30, 0});
        window = std::make_unique<frmClockSettings>();
        return emulator;
    }
    // The clock occupies holding registers 384 to 389, in the order day, month, year, hour,
    // minute, second. The daylight-saving block follows directly at 390. The emulator's older date
    // and time areas work on the same registers, so this helper and clockOf serve both kinds of
    // controller.
    static void setClock(testsupport::ControllerEmulator& e, std::array<uint16_t, 6> v) {
        for (int i = 0; i < 6; ++i)
            e.controller.holdingRegisters[uint16_t(384 + i)] = v[std::size_t(i)];
    }
    static std::array<uint16_t, 6> clockOf(testsupport::ControllerEmulator& e) {
        std::array<uint16_t, 6> v{};
        for (int i = 0; i < 6; ++i)
            v[std::size_t(i)] = e.controller.holdingRegisters[uint16_t(384 + i)];
        return v;
    }
    // The six clock registers that a moment is written as: day, month, year, hour, minute, second.
    static std::array<uint16_t, 6> registersOf(const QDate& d, const QTime& t) {
        // The casts are needed because QDate and QTime return int, and a braced list does not
        // allow the narrowing to 16 bits without them.
        return {uint16_t(d.day()),  uint16_t(d.month()),  uint16_t(d.year()),
                uint16_t(t.hour()), uint16_t(t.minute()), uint16_t(t.second())};
    }
    // Sets the pickers directly, without keyboard input. Many tests use it to show a moment that
    // differs from the controller's clock, so that a read which leaves the pickers alone can be
    // told from one that fills them.
    void show(const QDate& date, const QTime& time) {
        window->dtpDate->setDate(date);
        window->dtpTime->setTime(time);
    }
    // The window signals work in progress in three ways: Close is disabled, Stop is shown and the
    // pointer is an hourglass. All three must be back to rest after every outcome, also after a
    // failure or a Stop, or the user could not leave the window.
    bool idle() const {
        return window->cmdClose->isEnabled() && !window->StopButton->isVisible() &&
               !platform::hourglassShown();
    }
    std::unique_ptr<frmClockSettings> window;
};

// Covers the two ends of the range and a leap day. The moments go through the pickers, the click
// and the wire, and are then looked up in the emulator's registers, so a fault in any of these
// steps shows up.
TEST_P(ClockWindow, SetClockWritesTheSixRegistersOfTheShownMoment) {
    for (const QDateTime& moment :
         {QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)), QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)),
          QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0))}) {
        SCOPED_TRACE(moment.toString(Qt::ISODate).toStdString());
        // A fresh link and controller for each row keep the frame log free of the requests of the
        // row before, which matters because the log is compared whole below.
        SetUp();
        auto& emulator = controllerOnLink(0x12);
        testsupport::ScriptedBoxes boxes;
        // Answers are queued before the click, one for each message box the row expects. The click
        // runs the whole flow and returns when it is over, so nothing could be answered
        // afterwards.
        boxes.answer(platform::vbOK);
        show(moment.date(), moment.time());

        window->cmdSetClock->click();

        // The complete log in order, not just a search for the write. It shows that the six
        // registers travel in a single fn16, that this is the last request, and that the
        // information area is read once more directly before it.
        EXPECT_EQ(frameNames(emulator),
                  (Names{"ping@254", "read1/0", "T", "T", "T", "read4/0", "read4/4", "read1/0", "fn16"}));
        EXPECT_EQ(clockOf(emulator), registersOf(moment.date(), moment.time()));
        EXPECT_EQ(boxes.prompts(), std::vector<QString>{kWritten});
        EXPECT_TRUE(idle());
        TearDown();
    }
}

// Read clock: a valid moment is shown whole; one that is none leaves the pickers as they were.
TEST_P(ClockWindow, ReadClockShowsOnlyAValidMoment) {
    struct Case {
        const char* name;
        std::array<uint16_t, 6> clock;
        bool shown;
    };
    // The second pair of values in each row is free of errors except for the one named, so the
    // verdict hangs on that value alone. The refused rows give a date that the calendar lacks or
    // an hour past 23.
    for (const Case& row :
         {Case{"year end 2099", {31, 12, 2099, 23, 59, 59}, true},
          Case{"leap day", {29, 2, 2024, 6, 7, 8}, true},
          Case{"29 February of a common year", {29, 2, 2023, 6, 7, 8}, false},
          Case{"31 April", {31, 4, 2024, 6, 7, 8}, false}, Case{"hour 24", {1, 5, 2024, 24, 0, 0}, false}}) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto& emulator = controllerOnLink(0x12);
        setClock(emulator, row.clock);
        // A moment that no row uses. If the pickers still show it after the read, they were not
        // touched, not even in part: for the "hour 24" row the valid date 1 May 2024 must not
        // appear either.
        show(QDate(2023, 3, 10), QTime(1, 2, 3));
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        if (!row.shown)
            boxes.answer(platform::vbOK);

        window->cmdReadClock->click();

        const auto& c = row.clock;
        // The registers hold the day first and QDate takes the year first, hence the reversed
        // indexes: {29, 2, 2024, ...} gives QDate(2024, 2, 29). The conditional keeps the invalid
        // rows from building a date at all.
        EXPECT_EQ(window->dtpDate->date(), row.shown ? QDate(c[2], c[1], c[0]) : QDate(2023, 3, 10));
        EXPECT_EQ(window->dtpTime->time(), row.shown ? QTime(c[3], c[4], c[5]) : QTime(1, 2, 3));
        // An invalid moment gives two messages in a fixed order: first what was wrong with the
        // values, then that the read has failed.
        const std::vector<QString> expected =
            row.shown ? std::vector<QString>{kRead} : std::vector<QString>{kInvalidClock, kNotRead};
        EXPECT_EQ(boxes.prompts(), expected);
        EXPECT_EQ(frameNames(emulator), (Names{"ping@254", "read1/0", "read1/0", "fn3"}));
        EXPECT_TRUE(idle());
        TearDown();
    }
}

// An older controller keeps its date and its time apart: set counts only when both writes went. The
// year travels as its last two digits.
TEST_P(ClockWindow, OlderControllerIsSetOnlyWhenDateAndTimeBothWent) {
    struct Case {
        const char* name;
        uint8_t refusedArea; // 0: both answered
        std::array<uint16_t, 6> clockAfter;
    };
    const std::array<uint16_t, 6> before{10, 3, 2023, 8, 30, 0};
    // Date and time are two separate writes, so a failure of one leaves the controller with a
    // mixture. With the date refused it ends at 10 March 2023, 13:14:15; with the time refused at
    // 29 February 2024, 08:30:00. The window does not undo the half that went through, it reports
    // the whole as not written.
    for (const Case& row : {Case{"both written", 0, {29, 2, 2024, 13, 14, 15}},
                            Case{"date write refused", 5, {10, 3, 2023, 13, 14, 15}},
                            Case{"time write refused", 6, {29, 2, 2024, 8, 30, 0}}}) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto& emulator = controllerOnLink(0);
        // The mixed results in the rows are worked out from this starting clock, so it is checked
        // before anything depends on it.
        ASSERT_EQ(clockOf(emulator), before);
        if (row.refusedArea)
            emulator.setAreaWriteHandler(row.refusedArea,
                                         [](const Bytes&) -> std::optional<Bytes> { return std::nullopt; });
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        if (row.refusedArea)
            boxes.answer(platform::vbOK); // the link's give-up message
        show(QDate(2024, 2, 29), QTime(13, 14, 15));

        window->cmdSetClock->click();

        const std::vector<QString> prompts = boxes.prompts();
        // Protects the call of back() below, which would be undefined on an empty list.
        ASSERT_FALSE(prompts.empty());
        EXPECT_EQ(prompts.back(), row.refusedArea ? kNotWritten : kWritten);
        EXPECT_EQ(prompts.size(), row.refusedArea ? 2u : 1u);
        EXPECT_EQ(clockOf(emulator), row.clockAfter);
        // Both areas are written whatever the first answered; a refused one is tried three times.
        int dateWrites = 0, timeWrites = 0;
        for (const Bytes& request : emulator.requests()) {
            // Keeps the area writes, function 101, and skips everything else in the log. The
            // length test comes first because the area number at index 3 and the three data bytes
            // at 6 to 8 are read without further checks.
            if (request.size() < 9 || request[1] != 101)
                continue;
            if (request[3] == 5) {
                ++dateWrites;
                // The year is sent as 24 for 2024, since the date area has one byte for it. The
                // check runs for repeated attempts too, so a retry must carry the same three bytes
                // as the first try.
                EXPECT_EQ(Bytes(request.begin() + 6, request.begin() + 9), (Bytes{29, 2, 24}));
            } else if (request[3] == 6) {
                ++timeWrites;
                EXPECT_EQ(Bytes(request.begin() + 6, request.begin() + 9), (Bytes{13, 14, 15}));
            }
        }
        // The link sends an unanswered request three times in all before it gives up. A refused
        // date therefore gives three date writes and still one time write, which shows that the
        // time is tried after the date has failed.
        EXPECT_EQ(dateWrites, row.refusedArea == 5 ? 3 : 1);
        EXPECT_EQ(timeWrites, row.refusedArea == 6 ? 3 : 1);
        EXPECT_TRUE(idle());
        TearDown();
    }
}

// An older controller's read shows its date and time together or not at all; whatever kept the
// moment from being read has its message, and the read has failed.
TEST_P(ClockWindow, OlderControllerReadShowsDateAndTimeOnlyTogether) {
    // Only a marker that makes firstMessage non-empty, which in turn marks the row as not shown.
    // The real text depends on the link in use and can be asked for only once the link is up, so
    // it is put in place of the marker further down.
    const QString giveUp = QStringLiteral("(the link's give-up message)");
    const QString unknownOrder = model::GetLangString(4225);
    struct Case {
        const char* name;
        std::array<uint16_t, 6> clock;
        uint8_t silentArea; // 0: both answered
        const char* datePattern;
        QString firstMessage; // before the read's own message, when the moment is not shown
    };
    // Year bytes 0 and 99 are the ends of the range and must come back as 2000 and 2099. A date
    // that does not exist gives the invalid-clock message, but an hour of 25 gives "Type
    // mismatch", because the time text is converted on its own path. A pattern without a day
    // leaves the order of the date text undecided and has its own message.
    const std::vector<Case> cases = {
        {"leap day", {29, 2, 2024, 13, 14, 15}, 0, "dd/MM/yyyy", {}},
        {"year byte 0", {1, 1, 2000, 0, 0, 0}, 0, "M/d/yyyy", {}},
        {"year byte 99", {31, 12, 2099, 23, 59, 59}, 0, "yyyy-MM-dd", {}},
        {"30 February", {30, 2, 2024, 13, 14, 15}, 0, "dd/MM/yyyy", kInvalidClock},
        {"29 February of a common year", {29, 2, 2023, 13, 14, 15}, 0, "M/d/yyyy", kInvalidClock},
        {"hour 25", {29, 2, 2024, 25, 14, 15}, 0, "dd/MM/yyyy", QStringLiteral("Type mismatch")},
        {"time area unanswered", {29, 2, 2024, 13, 14, 15}, 6, "dd/MM/yyyy", giveUp},
        {"date area unanswered", {29, 2, 2024, 13, 14, 15}, 5, "dd/MM/yyyy", giveUp},
        {"a short-date pattern without a day", {29, 2, 2024, 13, 14, 15}, 0, "MMMM yyyy", unknownOrder},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        // Set before the window is built and cleared at the end of the row. The override is global
        // to the process, so leaving it in place would carry this row's date order into later
        // tests.
        platform::setShortDatePatternOverride(QString::fromLatin1(row.datePattern));
        auto& emulator = controllerOnLink(0);
        setClock(emulator, row.clock);
        // The detection probes with a read of the time area, so that one is answered once.
        if (row.silentArea)
            emulator.setAreaReadHandler(row.silentArea, [calls = 0,
                                                         area = row.silentArea](const Bytes& q) mutable {
                // For area 6 the first read gets a reply and later ones get silence; for area 5
                // the first read is already unanswered. The reply repeats the address and
                // function, names area 6 at index 3 and a length of 3 at index 5, and carries
                // three zero bytes. The counter lives in the lambda, which is why it is mutable.
                return area == 6 && calls++ == 0 ? std::optional<Bytes>(Bytes{q[0], 100, 0, 6, 0, 3, 0, 0, 0})
                                                 : std::nullopt;
            });
        show(QDate(2023, 3, 10), QTime(1, 2, 3));
        const bool shown = row.firstMessage.isEmpty();
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        if (!shown)
            boxes.answer(platform::vbOK);

        window->cmdReadClock->click();

        const auto& c = row.clock;
        EXPECT_EQ(window->dtpDate->date(), shown ? QDate(c[2], c[1], c[0]) : QDate(2023, 3, 10));
        EXPECT_EQ(window->dtpTime->time(), shown ? QTime(c[3], c[4], c[5]) : QTime(1, 2, 3));
        // The give-up text is fetched here, after the link has been set up, for the rows with a
        // silent area. The other failing rows carry their exact message in the table.
        const QString first = row.silentArea ? comm::CommunicationFailureText() : row.firstMessage;
        const std::vector<QString> expected =
            shown ? std::vector<QString>{kRead} : std::vector<QString>{first, kNotRead};
        EXPECT_EQ(boxes.prompts(), expected);
        EXPECT_TRUE(idle());
        platform::setShortDatePatternOverride(std::nullopt);
        TearDown();
    }
}

// Sets the PC's time zone for one scope.
class LocalTimeZone {
  public:
    explicit LocalTimeZone(const char* zone)
        : previous_(qgetenv("TZ")), had_(qEnvironmentVariableIsSet("TZ")) {
        // Changing the environment variable is not enough: the C library keeps the zone it has
        // read until tzset is called. The destructor has to do the same after it restores the old
        // value.
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalTimeZone() {
        // A variable that was unset must be removed again, not set to an empty string, since the C
        // library treats an empty TZ as UTC and an unset one as the system's own zone.
        if (had_)
            qputenv("TZ", previous_);
        else
            qunsetenv("TZ");
        tzset();
    }

  private:
    QByteArray previous_;
    // Needed beside the saved value because qgetenv returns an empty array both for an unset
    // variable and for an empty one.
    bool had_;
};

// The clock is written as shown, also at the PC's own daylight-saving change-over: the hour that the PC
// skips in spring and the one it repeats in autumn reach the controller unchanged, on either register set.
TEST_P(ClockWindow, ClockAtThePcsChangeOverIsWrittenAsShown) {
    const LocalTimeZone zone("Europe/Berlin");
    // Makes sure that the zone really took effect: Berlin is two hours ahead of UTC in July, 7200
    // seconds. On a machine without zone data the test would otherwise run in a zone without these
    // change-overs and prove nothing.
    ASSERT_EQ(QDateTime(QDate(2024, 7, 1), QTime(12, 0)).offsetFromUtc(), 7200);
    struct Case {
        const char* name;
        uint8_t revision;
        QDate date;
        QTime time;
    };
    // In Berlin the clock jumps from 02:00 to 03:00 on 31 March 2024 and on 29 March 2099, and
    // goes back from 03:00 to 02:00 on 27 October 2024. A local QDateTime built from the skipped
    // 02:30 has no such moment to hold and could move by an hour. Keeping the date and the time as
    // two separate values avoids that, and the rows would show it if they were joined on the way.
    for (const Case& row :
         {Case{"skipped hour, clock registers", 0x12, QDate(2024, 3, 31), QTime(2, 30, 0)},
          Case{"skipped hour, date and time areas", 0, QDate(2024, 3, 31), QTime(2, 30, 0)},
          Case{"repeated hour, date and time areas", 0, QDate(2024, 10, 27), QTime(2, 30, 0)},
          Case{"first moment of the hour, date and time areas", 0, QDate(2099, 3, 29), QTime(2, 0, 0)}}) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto& emulator = controllerOnLink(row.revision);
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        show(row.date, row.time);

        window->cmdSetClock->click();

        EXPECT_EQ(boxes.prompts(), std::vector<QString>{kWritten});
        const std::array<uint16_t, 6> expected{uint16_t(row.date.day()),    uint16_t(row.date.month()),
                                               uint16_t(row.date.year()),   uint16_t(row.time.hour()),
                                               uint16_t(row.time.minute()), uint16_t(row.time.second())};
        EXPECT_EQ(clockOf(emulator), expected);
        // The picker must not have been moved either. A shift that hit both the picker and the
        // controller would make the two agree with each other and still be wrong.
        EXPECT_EQ(window->dtpTime->time(), row.time);
        TearDown();
    }
}

// The date text follows the PC's short-date order; each order reads back the same date.
TEST_P(ClockWindow, OlderControllerReadsItsYearByteAsTwoThousandAndSomething) {
    // The same date is sent through three different orders. 29 could not be a month, so a mix-up
    // of day and month could not pass as another valid date.
    for (const char* pattern : {"dd/MM/yyyy", "M/d/yyyy", "yyyy-MM-dd"}) {
        SCOPED_TRACE(pattern);
        SetUp();
        platform::setShortDatePatternOverride(QString::fromLatin1(pattern));
        auto& emulator = controllerOnLink(0);
        setClock(emulator, {29, 2, 2024, 13, 14, 15});
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);

        window->cmdReadClock->click();

        EXPECT_EQ(window->dtpDate->date(), QDate(2024, 2, 29));
        EXPECT_EQ(window->dtpTime->time(), QTime(13, 14, 15));
        EXPECT_EQ(boxes.prompts(), std::vector<QString>{kRead});
        platform::setShortDatePatternOverride(std::nullopt);
        TearDown();
    }
}

// Sets the default locale, which the pickers, the date order and the time texts follow, for one scope.
class DefaultLocale {
  public:
    // Works because previous_ is initialised before the constructor's body runs: a
    // default-constructed QLocale takes the default in force at that moment, which is the one to
    // restore.
    explicit DefaultLocale(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~DefaultLocale() { QLocale::setDefault(previous_); }

  private:
    // Holds the locale to go back to. It is filled by its own default constructor, so it must stay
    // a member and not become a local of the constructor body.
    QLocale previous_;
};

// 24-hour and 12-hour clocks, the day half written before or after the time, in English and in other
// languages, other separators, literal texts and other digits.
const char* const kLocales[] = {"en_US", "en_GB", "de_DE", "pl_PL", "pt_BR", "es_ES", "el_GR",
                                "ko_KR", "zh_CN", "fr_CA", "fi_FI", "sq_AL", "ar_EG"};

// An older controller's date and time texts are written in the PC's locale and read back as the
// controller's clock in every one: a morning as the morning, an afternoon as the afternoon.
TEST_P(ClockWindow, OlderControllerClockIsReadInEveryLocale) {
    // The four clocks are chosen for the places where a conversion can go wrong. 19:05:09 and
    // 07:05:09 differ only in the day half on a 12-hour clock, midnight is written as 12 AM there
    // and 12:30:59 as 12 PM. 3 November and 1 July stay valid dates when day and month are
    // swapped, so only the comparison of the values finds such a mix-up.
    for (const char* locale : kLocales)
        for (const std::array<uint16_t, 6>& clock :
             {std::array<uint16_t, 6>{29, 2, 2024, 19, 5, 9}, std::array<uint16_t, 6>{3, 11, 2000, 7, 5, 9},
              std::array<uint16_t, 6>{31, 12, 2099, 0, 0, 0},
              std::array<uint16_t, 6>{1, 7, 2030, 12, 30, 59}}) {
            SCOPED_TRACE(testing::Message()
                         << locale << " " << clock[3] << ":" << clock[4] << ":" << clock[5]);
            SetUp();
            // Comes before the window is built, because the pickers take their format from the
            // default locale. It goes out of scope at the end of the row, after TearDown has
            // already removed the window.
            const DefaultLocale scope(locale);
            auto& emulator = controllerOnLink(0);
            setClock(emulator, clock);
            show(QDate(2023, 3, 10), QTime(1, 2, 3));
            testsupport::ScriptedBoxes boxes;
            boxes.answer(platform::vbOK);

            window->cmdReadClock->click();

            EXPECT_EQ(boxes.prompts(), std::vector<QString>{kRead});
            EXPECT_EQ(window->dtpDate->date(), QDate(clock[2], clock[1], clock[0]));
            EXPECT_EQ(window->dtpTime->time(), QTime(clock[3], clock[4], clock[5]));
            TearDown();
        }
}

// A date typed in the locale's own layout and a time typed as the picker shows it are what Set clock
// writes, on either register set: parts that fill up and move on by themselves (a month of 3, a day of
// 23) and parts that wait for the separator (a month of 1) alike.
TEST_P(ClockWindow, TypedDateAndTimeAreWrittenInEveryLocale) {
    struct Typed {
        QDate date;
        const char* time;
        QTime expected;
    };
    // Month 11 has two digits that must both be taken, month 3 can only be one digit, and month 1
    // could still become 10, 11 or 12 and has to wait. The days do the same: 23 and 31 are full
    // after two digits, while 7 and 5 leave no room for a second one.
    const Typed typed[] = {{QDate(2031, 11, 23), "19:05:09", QTime(19, 5, 9)},
                           {QDate(2024, 3, 7), "07:00:00", QTime(7, 0, 0)},
                           {QDate(2024, 12, 31), "23:59:59", QTime(23, 59, 59)},
                           {QDate(2000, 1, 5), "00:00:01", QTime(0, 0, 1)}};
    for (const char* locale : {"en_US", "en_GB", "de_DE", "pl_PL", "pt_BR", "es_ES", "el_GR", "ko_KR"})
        for (const Typed& row : typed) {
            // Spreads the rows over both kinds of controller without doubling the run: the rows of
            // November, March and January go to the clock registers, the row of December goes to
            // the separate date and time areas.
            const uint8_t revision = row.date.month() % 2 ? 0x12 : 0;
            SCOPED_TRACE(testing::Message() << locale << " " << row.date.toString(Qt::ISODate).toStdString()
                                            << " revision " << int(revision));
            SetUp();
            const DefaultLocale scope(locale);
            auto& emulator = controllerOnLink(revision);
            show(QDate(2023, 3, 10), QTime(1, 2, 3));
            // The text to type is made from the picker's own display format, so it has the
            // separators and the order that the picker expects in this locale. A fixed text would
            // suit only some of them.
            const QString dateText = QLocale().toString(row.date, window->dtpDate->displayFormat());
            // As after a Tab into the picker: its first part is selected.
            for (QDateTimeEdit* picker :
                 {static_cast<QDateTimeEdit*>(window->dtpDate), static_cast<QDateTimeEdit*>(window->dtpTime)})
                picker->setSelectedSection(picker->sectionAt(0));
            QTest::keyClicks(window->dtpDate, dateText);
            QTest::keyClicks(window->dtpTime, QString::fromLatin1(row.time));
            // The typed values are checked in the pickers before anything is written. If typing
            // fails, the row stops here with the text the picker shows, instead of failing later
            // as if the write were at fault.
            ASSERT_EQ(window->dtpDate->date(), row.date)
                << dateText.toStdString() << " shows " << window->dtpDate->text().toStdString();
            ASSERT_EQ(window->dtpTime->time(), row.expected);
            testsupport::ScriptedBoxes boxes;
            boxes.answer(platform::vbOK);

            window->cmdSetClock->click();

            EXPECT_EQ(boxes.prompts(), std::vector<QString>{kWritten});
            EXPECT_EQ(clockOf(emulator), registersOf(row.date, row.expected));
            TearDown();
        }
}

// The password gate of Set clock: models 0 to 7 whose block marks a password ask for it, models 8 to 15
// never do; a wrong password says so, a cancelled prompt ends quietly, and neither writes the clock.
TEST_P(ClockWindow, ProtectedControllerIsWrittenOnlyWithItsPassword) {
    // The cast to a reference throws when the dialog is not the password prompt, so a different
    // dialog cannot be cancelled by mistake. The result is read after the click, when the prompt
    // has been closed as cancelled.
    const testsupport::ScriptedModals::Step cancel = [](QDialog& d) {
        auto& prompt = dynamic_cast<frmPasswordCheck&>(d);
        prompt.CancelButton->click();
        return prompt.result();
    };
    struct Case {
        const char* name;
        uint8_t model;
        testsupport::ScriptedModals::Step prompt; // empty: no prompt expected
        std::vector<QString> messages;
        bool written;
    };
    // Model 7 is the last one asked and model 8 the first one not asked, so these two rows hold
    // the limit. The password typed in the right row, 1234, is the 0x04D2 that controllerOnLink
    // stores in the first two configuration bytes.
    const std::vector<Case> cases = {
        {"model 1, wrong password",
         1,
         devicetest::typePassword("4321"),
         {QStringLiteral("Invalid password. ")},
         false},
        {"model 1, right password", 1, devicetest::typePassword("1234"), {kWritten}, true},
        {"model 7, prompt cancelled", 7, cancel, {}, false},
        {"model 8 is not asked", 8, {}, {kWritten}, true},
        {"model 15 is not asked", 15, {}, {kWritten}, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto& emulator = controllerOnLink(0x12);
        emulator.controller.modelCode = row.model;
        // Turns the protection on by changing the third byte from 0x00 to 0x02. It is set in every
        // row, also for models 8 and 15, so that these show that the model decides and not a
        // missing mark.
        emulator.controller.configuration[2] = 0x02;
        testsupport::ScriptedModals modals;
        if (row.prompt)
            modals.then(row.prompt);
        testsupport::ScriptedBoxes boxes;
        // One answer for each expected message. The cancelled prompt expects none, and so gets
        // none.
        for (std::size_t i = 0; i < row.messages.size(); ++i)
            boxes.answer(platform::vbOK);
        show(QDate(2024, 2, 29), QTime(13, 14, 15));

        window->cmdSetClock->click();

        EXPECT_EQ(boxes.prompts(), row.messages);
        EXPECT_EQ(modals.shown().size(), row.prompt ? 1u : 0u);
        EXPECT_EQ(clockOf(emulator), row.written ? (std::array<uint16_t, 6>{29, 2, 2024, 13, 14, 15})
                                                 : (std::array<uint16_t, 6>{10, 3, 2023, 8, 30, 0}));
        // The registers alone would not show a write that was sent and then ignored. The count in
        // the log proves that without the password no write request left the window.
        EXPECT_EQ(countOf(frameNames(emulator), "fn16"), row.written ? 1 : 0);
        EXPECT_TRUE(idle());
        TearDown();
    }
}

// The firmware check before any clock request: a text that begins with "06" passes whatever follows, any
// other gets the firmware message with its help button, and an unread text ends without a message of the
// window's own.
TEST_P(ClockWindow, FirmwareTextDecidesWhetherTheClockIsRead) {
    const QString firmwareRefused = QStringLiteral("The current software version does not support the "
                                                   "connected device's firmware version.\r\n\r\nSee help "
                                                   "for more detail.");
    struct Case {
        const char* firmware; // nullptr: the information area does not answer
        bool read;
    };
    // Only the first two characters count: "06zzzzzzz" passes although it is no version, and
    // "6.0.00000" fails although it may be read as the same number. "0" is shorter than the prefix
    // and must be refused without reading past its end.
    for (const Case& row : {Case{"06.00.000", true}, Case{"06zzzzzzz", true}, Case{"6.0.00000", false},
                            Case{"07.00.000", false}, Case{"0", false}, Case{nullptr, false}}) {
        SCOPED_TRACE(row.firmware ? row.firmware : "unanswered");
        SetUp();
        auto& emulator = controllerOnLink(0x12);
        setClock(emulator, {29, 2, 2024, 13, 14, 15});
        if (row.firmware)
            emulator.controller.firmware = row.firmware;
        else
            emulator.setAreaReadHandler(1, silence);
        show(QDate(2023, 3, 10), QTime(1, 2, 3));
        // The three outcomes have one message each. When the information area does not answer, the
        // link's own failure text is the only one, so the window must not add a second message,
        // for which no answer is queued.
        const std::vector<QString> expected = row.read ? std::vector<QString>{kRead}
                                              : row.firmware
                                                  ? std::vector<QString>{firmwareRefused}
                                                  : std::vector<QString>{comm::CommunicationFailureText()};
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);

        window->cmdReadClock->click();

        EXPECT_EQ(boxes.prompts(), expected);
        if (row.firmware && !row.read) {
            // The box itself is looked at only after its existence is certain. Its help button is
            // one bit within the style value, so it is tested with a mask, while the icon is
            // compared as a whole.
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
            EXPECT_NE(boxes.shown()[0].style & platform::vbMsgBoxHelpButton, 0);
            EXPECT_EQ(boxes.shown()[0].helpContext, 15);
        }
        EXPECT_EQ(countOf(frameNames(emulator), "fn3"), row.read ? 1 : 0);
        EXPECT_EQ(window->dtpDate->date(), row.read ? QDate(2024, 2, 29) : QDate(2023, 3, 10));
        EXPECT_TRUE(idle());
        TearDown();
    }
}

// Transfer System Clock puts the PC's moment in the pickers and writes it; the pickers keep it when the
// write fails.
TEST_P(ClockWindow, TransferSystemClockKeepsThePcsMomentShown) {
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "write unanswered" : "written");
        SetUp();
        auto& emulator = controllerOnLink(0x12);
        if (refused)
            emulator.setHandler(16, silence);
        // Far from the present, so the pickers can only pass the check below if the click has
        // changed them.
        show(QDate(2000, 1, 1), QTime(0, 0, 0));
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        if (refused)
            boxes.answer(platform::vbOK);
        const QDateTime before = QDateTime::currentDateTime();

        window->cmdSetSystemClock->click();

        const QDateTime shown(window->dtpDate->date(), window->dtpTime->time());
        // The PC's clock goes on between the two readings, so equality cannot be asked for. Five
        // seconds leave room for a slow machine and are still far too little for an old moment to
        // pass.
        EXPECT_LE(std::abs(before.secsTo(shown)), 5);
        const std::vector<QString> expected =
            refused ? std::vector<QString>{comm::CommunicationFailureText(), kNotWritten}
                    : std::vector<QString>{kWritten};
        EXPECT_EQ(boxes.prompts(), expected);
        const auto clock = clockOf(emulator);
        // The registers hold whole seconds, but the picker may keep the milliseconds of the PC's
        // clock. They are taken off before comparing: a shown 10:20:30.456 becomes 10:20:30.000.
        if (refused)
            EXPECT_EQ(clock, (std::array<uint16_t, 6>{10, 3, 2023, 8, 30, 0}));
        else
            EXPECT_EQ(QDateTime(QDate(clock[2], clock[1], clock[0]), QTime(clock[3], clock[4], clock[5])),
                      shown.addMSecs(-shown.time().msec()));
        EXPECT_TRUE(idle());
        TearDown();
    }
}

// Stop while the clock write waits for its reply: the write ends as stopped, its failure message follows
// and the window is idle; nothing else is sent.
TEST_P(ClockWindow, StopDuringTheClockWriteEndsItAsNotWritten) {
    auto& emulator = controllerOnLink(0x12);
    bool stopShownWhileBusy = false;
    // The controller keeps the write unanswered; the user presses Stop while the window waits.
    emulator.setHandler(16, [&](const Bytes&) -> std::optional<Bytes> {
        // The timer is started from within the handler, so it begins when the write has arrived
        // and not before. It fires while the window waits for the reply, since the wait keeps
        // processing events. The window is its context object, so the timer is dropped if the
        // window goes first.
        QTimer::singleShot(50, window.get(), [&] {
            // isHidden asks for the button's own state, whereas isVisible also needs every
            // ancestor to be on screen. The state is stored here and checked after the click has
            // returned, because at that time the window is idle again.
            stopShownWhileBusy = !window->StopButton->isHidden() && !window->cmdClose->isEnabled();
            window->StopButton->click();
        });
        return std::nullopt;
    });
    show(QDate(2024, 2, 29), QTime(13, 14, 15));
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);

    window->cmdSetClock->click();

    EXPECT_TRUE(stopShownWhileBusy);
    // A single message: a stopped write does not bring up the link's failure text as well. The
    // count of one fn16 below shows that the retries an unanswered request normally gets are
    // dropped too.
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kNotWritten});
    EXPECT_EQ(countOf(frameNames(emulator), "fn16"), 1);
    EXPECT_EQ(clockOf(emulator), (std::array<uint16_t, 6>{10, 3, 2023, 8, 30, 0}));
    EXPECT_TRUE(idle());
}

// At the keyboard alone: Tab and Shift+Tab reach the date, the time and Set clock, the typed moment is
// written by Space on Set clock, and Esc closes the window with nothing written.
TEST_P(ClockWindow, KeyboardAloneSetsTheTypedMomentOrEscLeavesTheClock) {
    // The ways to finish: reaching Set clock forwards, reaching it backwards, reaching it after a
    // full round of Tab, or leaving by Esc. In the Esc case a moment has been typed as well, so it
    // shows that typing alone sends nothing.
    enum class Finish { Space, SpaceBackwards, SpaceAfterRound, Escape };
    struct Case {
        const char* name;
        Finish finish;
        QDate date;
        const char* time;
        QTime expected;
    };
    const std::vector<Case> cases = {
        {"Space on Set clock", Finish::Space, QDate(2031, 11, 23), "19:05:09", QTime(19, 5, 9)},
        {"Space on Set clock reached by Shift+Tab", Finish::SpaceBackwards, QDate(2024, 6, 15), "23:59:58",
         QTime(23, 59, 58)},
        {"Space after a round of the window", Finish::SpaceAfterRound, QDate(2000, 1, 5), "00:00:01",
         QTime(0, 0, 1)},
        {"Esc", Finish::Escape, QDate(2099, 12, 28), "13:14:15", QTime(13, 14, 15)},
    };
    // The pickers open on the PC's date and take the day first, so a day past the 28th could be cut to
    // the end of the month shown; the days typed here fit every month.
    const std::array<uint16_t, 6> before{10, 3, 2023, 8, 30, 0};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto& emulator = controllerOnLink(0x12);
        // Keyboard focus exists only in an active window. Without this the key presses below would
        // go nowhere and the tabbing would fail for a reason that has nothing to do with the
        // window.
        ASSERT_TRUE(testsupport::becomesActive(*window));
        testsupport::ScriptedBoxes boxes;
        if (row.finish != Finish::Escape)
            boxes.answer(platform::vbOK);

        // A picker reached by Tab has its first part selected (by Shift+Tab, its last).
        ASSERT_TRUE(testsupport::tabTo(window->dtpTime)) << "Tab never reaches the time";
        testsupport::typeKeys(row.time);
        ASSERT_TRUE(testsupport::tabTo(window->dtpDate)) << "Tab never reaches the date";
        testsupport::typeKeys(QLocale().toString(row.date, window->dtpDate->displayFormat()));
        ASSERT_EQ(window->dtpDate->date(), row.date) << window->dtpDate->text().toStdString();
        // The picker keeps the milliseconds of the PC's clock it opened with; the controller takes seconds.
        const QTime shown = window->dtpTime->time();
        // Compares hour, minute and second one by one, since a whole QTime with milliseconds would
        // differ from the typed time although the picker shows the same text.
        ASSERT_EQ(QTime(shown.hour(), shown.minute(), shown.second()), row.expected)
            << window->dtpTime->text().toStdString();

        switch (row.finish) {
        case Finish::Space:
            ASSERT_TRUE(testsupport::tabTo(window->cmdSetClock)) << "Tab never reaches Set clock";
            testsupport::press(Qt::Key_Space);
            break;
        case Finish::SpaceBackwards:
            ASSERT_TRUE(testsupport::tabTo(window->cmdSetClock, true)) << "Shift+Tab never reaches Set clock";
            testsupport::press(Qt::Key_Space);
            break;
        case Finish::SpaceAfterRound: {
            // A whole round of Tab leaves the focus where it began, Set clock among the controls visited.
            const std::vector<QWidget*> round = testsupport::tabRound(false);
            // Two conditions for the round: Set clock was among the controls visited, and the
            // focus is back on the date, where it started. The step back to Set clock is then
            // taken from a known place.
            ASSERT_NE(std::find(round.begin(), round.end(), window->cmdSetClock), round.end());
            ASSERT_EQ(testsupport::focused(), window->dtpDate);
            ASSERT_TRUE(testsupport::tabTo(window->cmdSetClock, true));
            testsupport::press(Qt::Key_Space);
            break;
        }
        case Finish::Escape:
            testsupport::press(Qt::Key_Escape);
            break;
        }
        // Waits for the flow to end, for at most five seconds. It also covers the Esc case, where
        // the window has nothing to finish and the condition holds at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return idle(); }, 5000));

        // Esc must close the window as rejected, without a message and without a write. After a
        // successful write the window stays open, so that the user can go on working in it.
        if (row.finish == Finish::Escape) {
            EXPECT_FALSE(window->isVisible());
            EXPECT_EQ(window->result(), QDialog::Rejected);
            EXPECT_TRUE(boxes.prompts().empty());
            EXPECT_EQ(countOf(frameNames(emulator), "fn16"), 0);
            EXPECT_EQ(clockOf(emulator), before);
        } else {
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(boxes.prompts(), std::vector<QString>{kWritten});
            EXPECT_EQ(countOf(frameNames(emulator), "fn16"), 1);
            EXPECT_EQ(clockOf(emulator), registersOf(row.date, row.expected));
        }
        TearDown();
    }
}

// Runs each test of the window twice, over a pseudo terminal and over TCP, because the messages
// and the way a failure is noticed can depend on the link.
INSTANTIATE_TEST_SUITE_P(Links, ClockWindow, testing::Values(EmulatorTransport::Pty, EmulatorTransport::Tcp));

} // namespace

namespace {

// A daylight-saving reply: the 13 register low bytes at 4, 6, .. 28.
Bytes dstReply(std::array<uint8_t, 13> v) {
    // The byte count 26 is two bytes for each of 13 registers, so the reply is 29 bytes long.
    // Value i has its low byte at 4 + 2i; the high bytes are zero.
    Bytes r{254, 3, 26};
    for (uint8_t b : v) {
        r.push_back(0);
        r.push_back(b);
    }
    return r;
}

// The values are zero-based list positions, so each is valid only if its list has an entry there.
// The result is the number of the message for the first bad value, or 0 when the rule can be
// shown.
TEST(DstValues, EveryValueMustHaveItsEntry) {
    struct Case {
        const char* name;
        std::array<uint8_t, 13> v;
        int16_t message; // 0: shown
    };
    // The order is on/off, then week, weekday, month, hour and minute of the begin, the same five
    // of the end, then hours and minutes of the offset. The weeks run from 0 to 4, so 5 is already
    // refused. The row with begin week 7 also has an hour of 24 and still gives 301, as the week
    // is looked at first. An on/off value of 3 and an offset of 4 hours share the general message
    // 4307.
    const std::vector<Case> cases = {
        {"a rule", {1, 4, 0, 2, 2, 0, 4, 0, 9, 3, 0, 1, 0}, 0},
        {"off", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"begin week 7", {1, 7, 0, 2, 24, 0, 4, 0, 9, 3, 0, 1, 0}, 301},
        {"week 5 has no entry", {1, 5, 0, 2, 2, 0, 4, 0, 9, 3, 0, 1, 0}, 301},
        {"weekday 7", {1, 0, 7, 2, 2, 0, 4, 0, 9, 3, 0, 1, 0}, 302},
        {"month 12", {1, 0, 0, 12, 2, 0, 4, 0, 9, 3, 0, 1, 0}, 303},
        {"end hour 24", {1, 0, 0, 2, 2, 0, 4, 0, 9, 24, 0, 1, 0}, 299},
        {"end minute 60", {1, 0, 0, 2, 2, 0, 4, 0, 9, 3, 60, 1, 0}, 300},
        {"offset of 4 hours", {1, 0, 0, 2, 2, 0, 4, 0, 9, 3, 0, 4, 0}, 4307},
        {"on/off value 2 counts as off", {2, 0, 0, 2, 2, 0, 4, 0, 9, 3, 0, 1, 0}, 0},
        {"on/off value 3", {3, 0, 0, 2, 2, 0, 4, 0, 9, 3, 0, 1, 0}, 4307},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(device::invalidDstValue(dstReply(c.v)), c.message);
    }
    Bytes shortReply = dstReply({1, 0, 0, 2, 2, 0, 4, 0, 9, 3, 0, 1, 0});
    // One byte short: the last value, the offset minutes, would be at index 28. An incomplete
    // reply gets the general message and not that of a single value.
    shortReply.resize(28);
    EXPECT_EQ(device::invalidDstValue(shortReply), 4307);
}

// Takes over the controller setup, the idle check and the teardown from the clock fixture. The
// tests of that fixture are not inherited, and this one needs its own instantiation at the end.
class DstWindow : public ClockWindow {
  protected:
    // The daylight-saving block is registers 390 to 402, directly after the six clock registers.
    // The result has the same order as the values in dstReply.
    std::array<uint16_t, 13> dstOf(testsupport::ControllerEmulator& e) {
        std::array<uint16_t, 13> v{};
        for (int i = 0; i < 13; ++i)
            v[std::size_t(i)] = e.controller.holdingRegisters[uint16_t(390 + i)];
        return v;
    }
    // The lists are week, weekday and month of the begin, then the same of the end. The index
    // chosen in a list is also the value that is written. The box is left checked, so a test that
    // wants daylight saving off has to clear it after this call and not before.
    void chooseRule(std::array<int, 6> lists, QTime begin, QTime end, int offHr, int offMin) {
        window->CheckDST->setChecked(true);
        for (int i = 0; i < 6; ++i)
            window->ComDSTDay[i]->setCurrentIndex(lists[std::size_t(i)]);
        window->DSTSelectByDay_Time[0]->setTime(begin);
        window->DSTSelectByDay_Time[1]->setTime(end);
        window->cmbDSTOffHr->setCurrentIndex(offHr);
        window->cmbDSTOffMin->setCurrentIndex(offMin);
    }
};

const QString kSameDates = QStringLiteral("DST Start Date and DST End Date can not be same.");

TEST_P(DstWindow, SetDstWritesTheRuleOrOnlySwitchesItOff) {
    auto& emulator = controllerOnLink(0x12);
    // Fills the block with 50 to 62, values that no rule in these tests writes. A register that
    // was left alone can then be told from one that was written with 0.
    for (int i = 0; i < 13; ++i)
        emulator.controller.holdingRegisters[uint16_t(390 + i)] = uint16_t(50 + i);
    // Begin: Last Sunday of March 02:00; end: Last Sunday of October 03:00; offset 3 h 59 min.
    chooseRule({4, 0, 2, 4, 0, 9}, QTime(2, 0), QTime(3, 0), 3, 59);
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);

    window->CmdSetDst->click();

    // Traced from the choice above: on is 1; the begin is week 4, weekday 0, month 2 at 2:00; the
    // end is week 4, weekday 0, month 9 at 3:00; the offset is 3 and 59. March is 2 and October is
    // 9, since the months count from 0.
    EXPECT_EQ(dstOf(emulator), (std::array<uint16_t, 13>{1, 4, 0, 2, 2, 0, 4, 0, 9, 3, 0, 3, 59}));
    ASSERT_FALSE(boxes.prompts().empty());
    EXPECT_EQ(boxes.prompts().back(), kWritten);
    EXPECT_TRUE(idle());

    window->CheckDST->setChecked(false);
    boxes.clear();
    boxes.answer(platform::vbOK);
    window->CmdSetDst->click();

    // Only the first register has changed. The rule stays in the controller behind the cleared
    // switch and would be there again when daylight saving is turned on.
    EXPECT_EQ(dstOf(emulator), (std::array<uint16_t, 13>{0, 4, 0, 2, 2, 0, 4, 0, 9, 3, 0, 3, 59}));
    EXPECT_EQ(boxes.prompts().back(), kWritten);
}

TEST_P(DstWindow, EqualBeginAndEndDatesAreRefusedBeforeAnyRequest) {
    auto& emulator = controllerOnLink(0x12);
    // First Sunday of March 02:00 to First Sunday of March 03:00: the times are not compared.
    chooseRule({0, 0, 2, 0, 0, 2}, QTime(2, 0), QTime(3, 0), 1, 0);
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);

    window->CmdSetDst->click();

    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kSameDates});
    // No request at all, not even the search for the controller: the dates are compared before the
    // link is used. The user gets the message at once, also with no controller connected.
    EXPECT_TRUE(frameNames(emulator).empty());
    EXPECT_TRUE(idle());
}

TEST_P(DstWindow, ReadDstShowsAValidRuleAndKeepsTheControlsForAnInvalidOne) {
    auto& emulator = controllerOnLink(0x12);
    // Here the value for the begin week is 1, which the list shows as "Second", and 6 for the end
    // weekday is "Saturday". Both times have minutes other than zero, so a swap of hour and minute
    // or of begin and end would be seen.
    const std::array<uint16_t, 13> rule{1, 1, 0, 2, 2, 30, 4, 6, 9, 3, 15, 1, 30};
    for (int i = 0; i < 13; ++i)
        emulator.controller.holdingRegisters[uint16_t(390 + i)] = rule[std::size_t(i)];
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);

    window->CmdReadDst->click();

    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kRead});
    EXPECT_TRUE(window->CheckDST->isChecked());
    EXPECT_EQ(window->ComDSTDay[0]->currentText(), QStringLiteral("Second"));
    EXPECT_EQ(window->ComDSTDay[4]->currentText(), QStringLiteral("Saturday"));
    EXPECT_EQ(window->DSTSelectByDay_Time[0]->time(), QTime(2, 30));
    EXPECT_EQ(window->DSTSelectByDay_Time[1]->time(), QTime(3, 15));
    EXPECT_EQ(window->cmbDSTOffMin->currentText(), QStringLiteral("30"));

    // Register 391 is the begin week, the second of the block. The other twelve still hold the
    // valid rule, so the message and the unchanged controls come from this one value.
    emulator.controller.holdingRegisters[391] = 7;
    boxes.clear();
    boxes.answer(platform::vbOK).answer(platform::vbOK);
    window->CmdReadDst->click();

    EXPECT_EQ(boxes.prompts(), (std::vector<QString>{QStringLiteral("DST week not valid."), kNotRead}));
    EXPECT_EQ(window->ComDSTDay[0]->currentText(), QStringLiteral("Second"));
    EXPECT_TRUE(idle());
}

const QString kNotSupported =
    QStringLiteral("The current firmware version of device does not support this feature.");
const QString kSaveQuestion = QStringLiteral("Do you want to save the settings permanently?\r\n1. If Yes, "
                                             "Device will remain in Ladder Stop Mode.\r\n2. If "
                                             "No, Temporary settings will remain effective till the device "
                                             "remains Powered ON or it's Execution Mode is "
                                             "not changed.");
const QString kWindowCommunication =
    QStringLiteral("The communication with the device was unsuccessful because \r\n1. The communication "
                   "cable may be faulty or "
                   "not connected OR \r\n2. The device may not be powered ON.\r\nPlease verify the proper "
                   "connection and try "
                   "again. \r\n\r\nPlease also verify the MODBUS ID settings.");
const QString kInvalidResponse = QStringLiteral("Invalid response from device.");
// The same words as the firmware refusal that Read clock gives, but with plain line feeds where
// that one has carriage returns as well. The texts are compared exactly, so the two constants
// cannot be merged.
const QString kCompatibilityRefused = QStringLiteral(
    "The current software version does not support the connected device's firmware version.\n\nSee help for "
    "more detail.");

// The save-permanently question comes from the compatibility check of a controller that has the save
// step. Yes stops the controller and has the save request follow the write; No writes without it; a save
// request that fails is reported whether the rule is on or off, and the window never says "written" then.
TEST_P(DstWindow, SaveQuestionDecidesTheSaveRequestAndItsFailureIsReported) {
    // What the emulator does with the save request, function 102: confirm it, answer with an
    // exception, stay silent, or stay silent while the user presses Stop.
    enum Save { Acknowledged, Refused, Unanswered, Stopped };
    struct Case {
        const char* name;
        bool on;
        uint8_t level;
        uint8_t questionByte;
        int answer; // 0: no question
        Save save;
        bool stopAnswered;
        Names requests; // after the revision read
        std::vector<QString> messages;
    };
    // Markers in the expected messages for the texts that depend on the link.
    const QString linkGiveUp = QStringLiteral("<the link's give-up>");
    const QString ifTcpWindowMessage = QStringLiteral("<the window's message on TCP>");
    // The request lists after the last revision read. In the longer ones the order matters: the
    // controller is stopped before the rule is written, and the save comes after the write. A save
    // that fails is sent three times, but a stopped one only once.
    const Names written{"compat", "compat", "fn16"};
    const Names stopWrite{"compat", "compat", "stop", "fn16"};
    const Names stopWriteSave{"compat", "compat", "stop", "fn16", "fn102"};
    const Names stopWriteSaveThrice{"compat", "compat", "stop", "fn16", "fn102", "fn102", "fn102"};
    // The question needs both a level with the save step and a question byte that asks for it:
    // level 1 with byte 2 gives none, and neither does level 2 with byte 0. Level 244 still has
    // the save step. After a No the write goes out without stop and save. When the controller does
    // not confirm the stop, the rule is not written at all.
    const std::vector<Case> cases = {
        {"no save step (level 1)", true, 1, 2, 0, Acknowledged, true, written, {kWritten}},
        {"save step without the question", true, 2, 0, 0, Acknowledged, true, written, {kWritten}},
        {"Yes, saved, DST on",
         true,
         2,
         2,
         platform::vbYes,
         Acknowledged,
         true,
         stopWriteSave,
         {kSaveQuestion, kWritten}},
        {"Yes, saved, DST off",
         false,
         2,
         2,
         platform::vbYes,
         Acknowledged,
         true,
         stopWriteSave,
         {kSaveQuestion, kWritten}},
        {"No, DST on", true, 244, 2, platform::vbNo, Acknowledged, true, written, {kSaveQuestion, kWritten}},
        {"No, DST off", false, 2, 2, platform::vbNo, Acknowledged, true, written, {kSaveQuestion, kWritten}},
        {"Yes, save refused, DST on",
         true,
         2,
         2,
         platform::vbYes,
         Refused,
         true,
         stopWriteSaveThrice,
         {kSaveQuestion, kInvalidResponse, kWindowCommunication}},
        {"Yes, save refused, DST off",
         false,
         2,
         2,
         platform::vbYes,
         Refused,
         true,
         stopWriteSaveThrice,
         {kSaveQuestion, kInvalidResponse, kWindowCommunication}},
        {"Yes, save unanswered, DST on",
         true,
         2,
         2,
         platform::vbYes,
         Unanswered,
         true,
         stopWriteSaveThrice,
         {kSaveQuestion, linkGiveUp, kWindowCommunication}},
        {"Yes, save unanswered, DST off",
         false,
         2,
         2,
         platform::vbYes,
         Unanswered,
         true,
         stopWriteSaveThrice,
         {kSaveQuestion, linkGiveUp, kWindowCommunication}},
        {"Yes, Stop pressed during the save, DST on",
         true,
         2,
         2,
         platform::vbYes,
         Stopped,
         true,
         stopWriteSave,
         {kSaveQuestion, kWindowCommunication}},
        {"Yes, Stop pressed during the save, DST off",
         false,
         2,
         2,
         platform::vbYes,
         Stopped,
         true,
         stopWriteSave,
         {kSaveQuestion, kWindowCommunication}},
        {"Yes, the controller does not stop",
         true,
         2,
         2,
         platform::vbYes,
         Acknowledged,
         false,
         {"compat", "compat", "stop", "stop", "stop"},
         {kSaveQuestion, linkGiveUp, ifTcpWindowMessage}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto& emulator = controllerOnLink(0x12);
        for (int i = 0; i < 13; ++i)
            emulator.controller.holdingRegisters[uint16_t(390 + i)] = uint16_t(50 + i);
        emulator.controller.compatByte6 = row.level;
        emulator.controller.compatByte9 = row.questionByte;
        if (row.save == Refused)
            emulator.setHandler(102, [](const Bytes& q) -> std::optional<Bytes> {
                // A Modbus exception: the function code with its top bit set, 102 + 128 = 230 or
                // 0xE6, followed by the exception code. The link treats it as an invalid response
                // and tries again, so it appears three times in the log.
                return Bytes{q[0], 0xE6, 1};
            });
        if (row.save == Unanswered)
            emulator.setHandler(102, silence);
        if (row.save == Stopped)
            emulator.setHandler(102, [this](const Bytes&) -> std::optional<Bytes> {
                QTimer::singleShot(50, window.get(), [this] { window->StopButton->click(); });
                return std::nullopt;
            });
        if (!row.stopAnswered)
            emulator.setAreaWriteHandler(9, silence);
        // Begin: Last Sunday of March 02:00; end: Last Sunday of October 03:00; offset 1 h.
        chooseRule({4, 0, 2, 4, 0, 9}, QTime(2, 0), QTime(3, 0), 1, 0);
        // Has to follow chooseRule, which always checks the box.
        window->CheckDST->setChecked(row.on);
        std::vector<QString> expected;
        // Turns the markers into real texts. On a serial link the marker for the TCP message adds
        // nothing, so the expected list is one shorter there, and one answer fewer is queued
        // below.
        for (const QString& m : row.messages) {
            if (m == linkGiveUp)
                expected.push_back(comm::CommunicationFailureText());
            else if (m == ifTcpWindowMessage) {
                if (GetParam() == EmulatorTransport::Tcp)
                    expected.push_back(kWindowCommunication);
            } else
                expected.push_back(m);
        }
        testsupport::ScriptedBoxes boxes;
        // The save question gets the row's Yes or No and every other box gets OK. The answers
        // follow the order of the expected messages, so a box out of turn would also get the wrong
        // answer.
        for (const QString& m : expected)
            boxes.answer(m == kSaveQuestion ? row.answer : platform::vbOK);

        window->CmdSetDst->click();

        const Names frames = frameNames(emulator);
        SCOPED_TRACE(testing::PrintToString(frames));
        // Searches from the end for the last revision read. The base of that reverse iterator
        // points to the element after it, so the range from there holds just what followed. With
        // "read1/0", "compat", "compat", "fn16" at the end, it gives the last three.
        const auto revisionRead = std::find(frames.rbegin(), frames.rend(), "read1/0");
        ASSERT_NE(revisionRead, frames.rend());
        EXPECT_EQ(Names(revisionRead.base(), frames.end()), row.requests);
        EXPECT_EQ(boxes.prompts(), expected);
        if (row.answer) {
            ASSERT_FALSE(boxes.shown().empty());
            EXPECT_EQ(boxes.shown().front().buttons(), platform::vbYesNo);
        }
        const bool wrote = countOf(row.requests, "fn16") > 0;
        // Starts from the markers 50 to 62. A write with the rule on replaces all 13, a write with
        // it off replaces only the first. A failed save does not change this: the rule was written
        // before it, even though the window reports a failure.
        std::array<uint16_t, 13> after{50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62};
        if (wrote && row.on)
            after = {1, 4, 0, 2, 2, 0, 4, 0, 9, 3, 0, 1, 0};
        if (wrote && !row.on)
            after[0] = 0;
        EXPECT_EQ(dstOf(emulator), after);
        // The emulator counts a save only when it has confirmed one. For the other outcomes the
        // count stays 0, although the request was sent up to three times.
        EXPECT_EQ(emulator.controller.dstSaves,
                  row.save == Acknowledged ? countOf(row.requests, "fn102") : 0);
        // A controller that was stopped stays stopped, in mode 3, also after a save that failed.
        // Without a Yes, or when the stop was not confirmed, it remains in mode 1.
        EXPECT_EQ(emulator.controller.runMode, row.answer == platform::vbYes && row.stopAnswered ? 3 : 1);
        EXPECT_TRUE(idle());
        TearDown();
    }
}

// The last answer stays in force: a later Set DST whose check does not ask again saves after a Yes, and
// not after a No.
TEST_P(DstWindow, TheLastSaveAnswerHoldsForALaterSetDst) {
    for (const int answer : {platform::vbYes, platform::vbNo}) {
        SCOPED_TRACE(answer == platform::vbYes ? "Yes" : "No");
        SetUp();
        auto& emulator = controllerOnLink(0x12);
        emulator.controller.compatByte6 = 2;
        emulator.controller.compatByte9 = 2;
        chooseRule({4, 0, 2, 4, 0, 9}, QTime(2, 0), QTime(3, 0), 1, 0);
        testsupport::ScriptedBoxes boxes;
        boxes.answer(answer).answer(platform::vbOK);
        window->CmdSetDst->click();
        ASSERT_EQ(boxes.prompts(), (std::vector<QString>{kSaveQuestion, kWritten}));

        // The same window goes on with a controller that no longer asks. The log is cleared as
        // well, so the counts below belong to the second click alone.
        emulator.controller.compatByte9 = 0;
        emulator.clearLog();
        boxes.clear();
        boxes.answer(platform::vbOK);
        window->CmdSetDst->click();

        EXPECT_EQ(boxes.prompts(), std::vector<QString>{kWritten});
        const Names frames = frameNames(emulator);
        EXPECT_EQ(countOf(frames, "fn102"), answer == platform::vbYes ? 1 : 0);
        // The remembered Yes brings the save request but not another stop: the stop belongs to
        // answering the question, not to the save.
        EXPECT_EQ(countOf(frames, "stop"), 0);
        TearDown();
    }
}

// A controller whose compatibility answer refuses this software gets the refusal and nothing written,
// whether the rule is on or off; the save question is not asked. One that does not answer the query gets
// the communication failure and nothing written either.
TEST_P(DstWindow, RefusedCompatibilityWritesNoDstRegister) {
    struct Case {
        const char* name;
        bool on;
        std::function<void(testsupport::ControllerEmulator&)> answerWith;
        // True unless a row says otherwise, so the rows whose query is answered can leave it out.
        bool queryAnswered = true;
    };
    // Each row spoils one thing in an answer that would otherwise be accepted. The levels 0, 245
    // and 255 lie outside the accepted range, of which 1 and 244 are shown to work in the
    // save-question test.
    const std::vector<Case> cases = {
        {"another compatibility class, DST on", true, [](auto& e) { e.controller.compatClass = 2; }},
        {"another compatibility class, DST off", false, [](auto& e) { e.controller.compatClass = 2; }},
        {"byte 5 other than 4", true, [](auto& e) { e.controller.compatByte5 = 3; }},
        {"level 0", true, [](auto& e) { e.controller.compatByte6 = 0; }},
        {"level 245", false, [](auto& e) { e.controller.compatByte6 = 245; }},
        {"level 255", true, [](auto& e) { e.controller.compatByte6 = 255; }},
        {"the query unanswered", true, [](auto& e) { e.setAreaReadHandler(14, silence); }, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto& emulator = controllerOnLink(0x12);
        for (int i = 0; i < 13; ++i)
            emulator.controller.holdingRegisters[uint16_t(390 + i)] = uint16_t(50 + i);
        emulator.controller.compatByte6 = 2;
        emulator.controller.compatByte9 = 2;
        // Applied after the two settings above, so that the row's own change is not overwritten.
        // With level 2 and question byte 2 the question would be asked if the refusal did not come
        // first.
        row.answerWith(emulator);
        chooseRule({4, 0, 2, 4, 0, 9}, QTime(2, 0), QTime(3, 0), 1, 0);
        window->CheckDST->setChecked(row.on);
        std::vector<QString> expected{kCompatibilityRefused};
        if (!row.queryAnswered) {
            // On a serial link the link's own failure message has said it all.
            expected = {comm::CommunicationFailureText()};
            if (GetParam() == EmulatorTransport::Tcp)
                expected.push_back(kWindowCommunication);
        }
        testsupport::ScriptedBoxes boxes;
        for (std::size_t i = 0; i < expected.size(); ++i)
            boxes.answer(platform::vbOK);

        window->CmdSetDst->click();

        const Names frames = frameNames(emulator);
        SCOPED_TRACE(testing::PrintToString(frames));
        EXPECT_EQ(boxes.prompts(), expected);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back(), "compat"); // nothing follows the query
        // A refusal is final after the two queries that an accepted check needs as well. An
        // unanswered query is tried three times and then ends the flow.
        EXPECT_EQ(countOf(frames, "compat"), row.queryAnswered ? 2 : 3);
        EXPECT_EQ(dstOf(emulator),
                  (std::array<uint16_t, 13>{50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62}));
        EXPECT_TRUE(idle());
        TearDown();
    }
}

// A controller without the clock and daylight-saving registers is told so and gets no DST request.
TEST_P(DstWindow, OlderControllerGetsNoDstRequest) {
    struct Case {
        const char* name;
        bool set;
        bool on;
    };
    for (const Case& row : {Case{"Read DST", false, true}, Case{"Set DST, DST on", true, true},
                            Case{"Set DST, DST off", true, false}}) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto& emulator = controllerOnLink(0);
        // A value that a wrongly sent request would alter: Set DST with the box cleared would
        // write 0 here. For Read DST the untouched controls are the proof, checked through the
        // last list below.
        emulator.controller.holdingRegisters[390] = 1;
        chooseRule({4, 0, 2, 4, 0, 9}, QTime(2, 0), QTime(3, 0), 1, 0);
        window->CheckDST->setChecked(row.on);
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);

        (row.set ? window->CmdSetDst : window->CmdReadDst)->click();

        const Names frames = frameNames(emulator);
        SCOPED_TRACE(testing::PrintToString(frames));
        EXPECT_EQ(boxes.prompts(), std::vector<QString>{kNotSupported});
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back(), "read1/0"); // the revision read is the last request
        // Lists each kind of request that a daylight-saving flow sends on a newer controller. None
        // of them may appear, whatever the button and the state of the box.
        for (const char* dst : {"fn3", "fn16", "compat", "fn102", "stop"})
            EXPECT_EQ(countOf(frames, dst), 0) << dst;
        EXPECT_EQ(emulator.controller.holdingRegisters[390], 1);
        EXPECT_EQ(window->ComDSTDay[5]->currentIndex(), 9);
        EXPECT_TRUE(idle());
        TearDown();
    }
}

// Read DST checks the begin date and the begin time both, so that one reply can give two messages, and the
// end values only once the begin values passed; a reply that is refused leaves every control as it was.
TEST_P(DstWindow, ReadDstNamesEveryInvalidValueOfTheFailingHalf) {
    struct Case {
        const char* name;
        std::array<uint16_t, 13> reply;
        std::vector<QString> messages; // before "Unable to read data"
    };
    const QString week = QStringLiteral("DST week not valid."), day = QStringLiteral("DST Day not valid."),
                  month = QStringLiteral("DST month not valid."),
                  hour = QStringLiteral("DST hour not valid."),
                  minute = QStringLiteral("DST minute not valid.");
    // The date and the time of one half are checked separately, so week 7 with hour 24 gives two
    // messages, the date's first. In the third row the end has a bad week and a bad hour, yet only
    // the begin week is reported, because the end is not looked at after a bad begin.
    const std::vector<Case> cases = {
        {"begin week 7 and begin hour 24", {1, 7, 0, 2, 24, 0, 4, 0, 9, 3, 0, 1, 0}, {week, hour}},
        {"begin weekday 32 and begin minute 60", {1, 0, 32, 2, 2, 60, 4, 0, 9, 3, 0, 1, 0}, {day, minute}},
        {"begin and end week 7: the end is not looked at", {1, 7, 0, 2, 2, 0, 7, 0, 9, 24, 0, 1, 0}, {week}},
        {"end month 13 and end minute 60", {1, 0, 0, 2, 2, 0, 4, 0, 13, 3, 60, 1, 0}, {month, minute}},
        {"end hour 24 alone", {1, 0, 0, 2, 2, 0, 4, 0, 9, 24, 0, 1, 0}, {hour}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto& emulator = controllerOnLink(0x12);
        for (int i = 0; i < 13; ++i)
            emulator.controller.holdingRegisters[uint16_t(390 + i)] = row.reply[std::size_t(i)];
        // The rule shown before the read. After the refusal all of it must still be there,
        // including controls whose values in the reply were valid.
        chooseRule({1, 2, 3, 2, 3, 4}, QTime(4, 5), QTime(6, 7), 2, 8);
        std::vector<QString> expected = row.messages;
        expected.push_back(kNotRead);
        testsupport::ScriptedBoxes boxes;
        for (std::size_t i = 0; i < expected.size(); ++i)
            boxes.answer(platform::vbOK);

        window->CmdReadDst->click();

        EXPECT_EQ(boxes.prompts(), expected);
        EXPECT_EQ(countOf(frameNames(emulator), "fn3"), 1);
        EXPECT_TRUE(window->CheckDST->isChecked());
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(window->ComDSTDay[i]->currentIndex(),
                      (std::array<int, 6>{1, 2, 3, 2, 3, 4})[std::size_t(i)]);
        EXPECT_EQ(window->DSTSelectByDay_Time[0]->time(), QTime(4, 5));
        EXPECT_EQ(window->DSTSelectByDay_Time[1]->time(), QTime(6, 7));
        EXPECT_EQ(window->cmbDSTOffHr->currentText(), QStringLiteral("2"));
        EXPECT_EQ(window->cmbDSTOffMin->currentText(), QStringLiteral("8"));
        EXPECT_TRUE(idle());
        TearDown();
    }
}

// A reply that says daylight saving is off (0, or the 2 some controllers send) clears the box and
// disables the rule's controls, which keep what they showed; the read has succeeded.
TEST_P(DstWindow, ReadDstOfASwitchedOffRuleKeepsTheShownRule) {
    for (uint16_t onOff : {0, 2}) {
        SCOPED_TRACE(onOff);
        SetUp();
        auto& emulator = controllerOnLink(0x12);
        // Behind the on/off value comes a full rule that differs from the one shown, for example
        // month 11 against the 3 chosen below. If the window filled the controls from a
        // switched-off reply, the checks would see it.
        const std::array<uint16_t, 13> off{onOff, 4, 6, 11, 23, 59, 0, 0, 0, 0, 0, 3, 59};
        for (int i = 0; i < 13; ++i)
            emulator.controller.holdingRegisters[uint16_t(390 + i)] = off[std::size_t(i)];
        chooseRule({1, 2, 3, 2, 3, 4}, QTime(4, 5), QTime(6, 7), 2, 8);
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);

        window->CmdReadDst->click();

        EXPECT_EQ(boxes.prompts(), std::vector<QString>{kRead});
        EXPECT_FALSE(window->CheckDST->isChecked());
        EXPECT_FALSE(window->ComDSTDay[0]->isEnabled());
        EXPECT_FALSE(window->DSTSelectByDay_Time[1]->isEnabled());
        EXPECT_FALSE(window->cmbDSTOffMin->isEnabled());
        EXPECT_EQ(window->ComDSTDay[2]->currentIndex(), 3);
        EXPECT_EQ(window->DSTSelectByDay_Time[0]->time(), QTime(4, 5));
        EXPECT_EQ(window->cmbDSTOffHr->currentText(), QStringLiteral("2"));
        EXPECT_TRUE(idle());
        TearDown();
    }
}

// Rules at the edges of their lists and of the day: what Set DST writes comes back through Read DST as the
// same controls, a rule that runs over the year end included.
TEST_P(DstWindow, BoundaryRulesAreWrittenAndReadBackAsTheyWereChosen) {
    struct Case {
        const char* name;
        std::array<int, 6> lists;
        QTime begin, end;
        int offHr, offMin;
        std::array<uint16_t, 13> registers;
    };
    // The expected registers are written out by hand, so that an error made alike in writing and
    // reading cannot cancel itself out. The last row has equal weeks, months and times and differs
    // only in the weekday, 0 against 6, which is enough for the dates to count as different. The
    // first row begins in December and ends in January, so an end before the begin within the year
    // is allowed.
    const std::vector<Case> cases = {
        {"Last Saturday of December 23:59 to First Sunday of January 00:00, 3 h 59",
         {4, 6, 11, 0, 0, 0},
         QTime(23, 59),
         QTime(0, 0),
         3,
         59,
         {1, 4, 6, 11, 23, 59, 0, 0, 0, 0, 0, 3, 59}},
        {"Last Sunday of February to Last Sunday of October, 0 h 30",
         {4, 0, 1, 4, 0, 9},
         QTime(2, 0),
         QTime(3, 0),
         0,
         30,
         {1, 4, 0, 1, 2, 0, 4, 0, 9, 3, 0, 0, 30}},
        {"First Sunday of March to Last Sunday of March",
         {0, 0, 2, 4, 0, 2},
         QTime(2, 0),
         QTime(3, 0),
         1,
         0,
         {1, 0, 0, 2, 2, 0, 4, 0, 2, 3, 0, 1, 0}},
        {"dates that differ in the weekday only",
         {2, 0, 5, 2, 6, 5},
         QTime(12, 0),
         QTime(12, 0),
         0,
         0,
         {1, 2, 0, 5, 12, 0, 2, 6, 5, 12, 0, 0, 0}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto& emulator = controllerOnLink(0x12);
        chooseRule(row.lists, row.begin, row.end, row.offHr, row.offMin);
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK).answer(platform::vbOK);

        window->CmdSetDst->click();
        EXPECT_EQ(dstOf(emulator), row.registers);
        // Moves the controls away from the rule just written. Without this the read could do
        // nothing and the comparison would still hold.
        chooseRule({1, 1, 1, 3, 3, 3}, QTime(7, 7), QTime(8, 8), 2, 2);
        window->CmdReadDst->click();

        EXPECT_EQ(boxes.prompts(), (std::vector<QString>{kWritten, kRead}));
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(window->ComDSTDay[i]->currentIndex(), row.lists[std::size_t(i)]) << "list " << i;
        EXPECT_EQ(window->DSTSelectByDay_Time[0]->time(), row.begin);
        EXPECT_EQ(window->DSTSelectByDay_Time[1]->time(), row.end);
        // The offset lists show their numbers from 0 upwards, so the text is the same as the index
        // that was chosen.
        EXPECT_EQ(window->cmbDSTOffHr->currentText(), QString::number(row.offHr));
        EXPECT_EQ(window->cmbDSTOffMin->currentText(), QString::number(row.offMin));
        TearDown();
    }
}

// Switching daylight saving off needs no distinct dates: only the on/off register is written.
TEST_P(DstWindow, SwitchingOffIsAcceptedWithEqualDates) {
    auto& emulator = controllerOnLink(0x12);
    for (int i = 0; i < 13; ++i)
        emulator.controller.holdingRegisters[uint16_t(390 + i)] = uint16_t(50 + i);
    // The same equal dates that are refused when daylight saving is on. The box is cleared
    // afterwards, which takes the comparison out of the way.
    chooseRule({0, 0, 2, 0, 0, 2}, QTime(2, 0), QTime(3, 0), 3, 59);
    window->CheckDST->setChecked(false);
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);

    window->CmdSetDst->click();

    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kWritten});
    EXPECT_EQ(dstOf(emulator), (std::array<uint16_t, 13>{0, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62}));
    // Looks into the write itself. In a Modbus request of function 16 the low byte of the register
    // count is at index 5 and the byte count at index 6. One register and two bytes mean that the
    // rest of the rule was not sent at all.
    for (const Bytes& request : emulator.requests())
        if (request[1] == 16) {
            EXPECT_EQ(request[5], 1); // one register
            EXPECT_EQ(request[6], 2); // two data bytes
        }
}

// The rule's controls from one opening of the window to the next: the first opening of a program run
// shows the starting rule, a closed window leaves its rule for the next opening, and after File > New or
// File > Open every list starts at its first entry again.
TEST(DstWindowOpenings, TheRuleShownCarriesOverUntilTheSettingsAreCleared) {
    // The settings are shared by the whole process and other tests change them, so the first
    // opening is recreated by putting them back to their initial state. The same is done at the
    // end for the tests that follow.
    device::deviceSettings() = device::DeviceSettings{};
    // Gives the rule as the user sees it, eleven texts: on or off, the six lists, the two times
    // and the two parts of the offset. The list entries are trimmed, so blanks around them do not
    // matter.
    auto shownRule = [](frmClockSettings& w) {
        std::vector<QString> r{w.CheckDST->isChecked() ? QStringLiteral("on") : QStringLiteral("off")};
        for (QComboBox* list : w.ComDSTDay)
            r.push_back(list->currentText().trimmed());
        for (QTimeEdit* picker : w.DSTSelectByDay_Time)
            r.push_back(picker->time().toString(QStringLiteral("HH:mm")));
        r.push_back(w.cmbDSTOffHr->currentText());
        r.push_back(w.cmbDSTOffMin->currentText());
        return r;
    };
    auto qs = [](std::initializer_list<const char*> texts) {
        std::vector<QString> r;
        for (const char* t : texts)
            r.push_back(QString::fromLatin1(t));
        return r;
    };
    {
        // Each window lives in its own block and is destroyed before the next one is built. The
        // rule can therefore pass from one to the next only through the shared settings.
        frmClockSettings first;
        EXPECT_EQ(shownRule(first), qs({"off", "First", "Sunday", "January", "Second", "Monday", "February",
                                        "00:00", "00:00", "0", "0"}));
        EXPECT_FALSE(first.ComDSTDay[0]->isEnabled());
        first.CheckDST->setChecked(true);
        EXPECT_TRUE(first.ComDSTDay[0]->isEnabled());
        EXPECT_TRUE(first.cmbDSTOffMin->isEnabled());
        first.ComDSTDay[0]->setCurrentIndex(4);
        first.ComDSTDay[1]->setCurrentIndex(6);
        first.ComDSTDay[2]->setCurrentIndex(11);
        first.ComDSTDay[3]->setCurrentIndex(0);
        first.ComDSTDay[4]->setCurrentIndex(0);
        first.ComDSTDay[5]->setCurrentIndex(0);
        first.DSTSelectByDay_Time[0]->setTime(QTime(23, 59));
        first.DSTSelectByDay_Time[1]->setTime(QTime(0, 1));
        first.cmbDSTOffHr->setCurrentIndex(3);
        first.cmbDSTOffMin->setCurrentIndex(59);
        // Close is what leaves the rule behind for the next opening. No Set DST is pressed and no
        // controller is connected, so the carrying over does not depend on a write.
        first.cmdClose->click();
    }
    {
        frmClockSettings second;
        EXPECT_EQ(shownRule(second), qs({"on", "Last", "Saturday", "December", "First", "Sunday", "January",
                                         "23:59", "00:01", "3", "59"}));
        EXPECT_TRUE(second.ComDSTDay[0]->isEnabled());
        second.CheckDST->setChecked(false);
        second.cmdClose->click();
    }
    {
        frmClockSettings third;
        // The second window changed only the box before it was closed. The third shows it cleared
        // and still has December, so a switched-off rule is kept and not reset.
        EXPECT_EQ(shownRule(third).front(), QStringLiteral("off"));
        EXPECT_FALSE(third.ComDSTDay[0]->isEnabled());
        EXPECT_EQ(third.ComDSTDay[2]->currentText().trimmed(), QStringLiteral("December"));
    }
    // Puts the daylight-saving settings into the state that clearing leaves, without opening a
    // project. All zero is not the same as the starting rule: the end shows First Sunday of
    // January here, but Second Monday of February at the first opening.
    device::deviceSettings().DstSettings = device::DeviceSettings::allZero();
    {
        frmClockSettings afterNew;
        EXPECT_EQ(shownRule(afterNew), qs({"off", "First", "Sunday", "January", "First", "Sunday", "January",
                                           "00:00", "00:00", "0", "0"}));
    }
    device::deviceSettings() = device::DeviceSettings{};
}

// The clock fixture's instantiation does not cover this derived suite, so its tests need their own
// line to run on both links.
INSTANTIATE_TEST_SUITE_P(Links, DstWindow, testing::Values(EmulatorTransport::Pty, EmulatorTransport::Tcp));

} // namespace
