// The parameters printout: the line of every block kind as the tables hold it, the order of the sections,
// the job through the File menu into a PDF, and the values that end a job with a message.
#include "print/parameters_print.h"

#include "model/block_usage.h"
#include "print/page_model.h"
#include "print_fixture.h"

#include <QImage>

namespace {

using printtest::containsInOrder;
using printtest::RecordingSurface;

// Writes the values into consecutive entries from first on. The block type is left open because
// the parameter tables differ in size; the caller must keep the values within a byte and inside
// the block.
void setDigits(auto& block, int first, std::initializer_list<int> digits) {
    int i = first;
    for (int d : digits)
        block[i++] = uint8_t(d);
}

// Copies the characters without the closing zero, so the cells after the text keep their spaces.
// The message index counts from 0: message 0 is X1.
void setMessageText(int message, int cell, const char* text) {
    for (int i = 0; text[i]; ++i)
        model::program().TextMessageData[message][cell + i] = uint8_t(text[i]);
}

// Places raw cells, used for the embedded items that start with 96. The next cell is the kind and,
// for timers, counters and hour meters, the one after is the block number: {96, 1, 3, 0, 0} shows
// timer 3.
void setMessageBytes(int message, int cell, std::initializer_list<int> bytes) {
    int i = cell;
    for (int b : bytes)
        model::program().TextMessageData[message][i++] = uint8_t(b);
}

class ParametersPrint : public printtest::PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        // Empties the messages and then fills them with 32, the space character, so that cells a
        // test leaves alone print as blanks.
        model::program().TextMessageData = {};
        for (auto& message : model::program().TextMessageData)
            message.fill(32);
    }

    // A program that uses every kind of block, with values that show each rule of the layouts.
    void useEveryBlockKind() {
        model::ProgramData& p = model::program();
        useContact(0, model::kTimeSwitch, 1);
        useContact(0, model::kTimeSwitch, 2, 3);
        // Two day codes, then hour and minute for on and for off: 1 and 5 print MO - FR, then 07 :
        // 30 and 18 : 05. The second switch has the day codes 0 and 3.
        setDigits(p.TimeSwitchParams[0], 1, {1, 5, 7, 30, 18, 5});
        setDigits(p.TimeSwitchParams[1], 1, {0, 3, 6, 0, 23, 59});
        useContact(1, model::kTimerT, 1);
        useContact(1, model::kTimerT, 2, 3);
        useContact(1, model::kTimerT, 3, 6);
        // Entry 2 is the type (0, 1 and 4 print A, B and E) and entries 3 to 6 are the digits, so
        // 0, 1, 2, 5 in seconds print 012.5. Entry 1 holds the units: 0 is SEC and 1 is MM:SS.
        setDigits(p.TimerParams[0], 1, {0, 0, 0, 1, 2, 5});
        setDigits(p.TimerParams[1], 1, {1, 1, 0, 3, 3, 0});
        // Type E has two times, so a second group of digits follows in entries 7 to 10. The 0x20
        // gives that second time its HH:MM while the first stays in seconds.
        setDigits(p.TimerParams[2], 1, {0x20, 4, 0, 0, 5, 0, 0, 1, 1, 5});
        useContact(2, model::kCounterC, 1);
        useContact(2, model::kCounterC, 2, 3);
        // The top three bits of the first byte hold the decimal places; 2 of them turn the digits
        // 12345 into 123.45.
        p.CounterParams[0][0] = 2 << 5;
        // Three groups of five digits: set point 12345, pulses 00010 and display units 00100.
        setDigits(p.CounterParams[0], 1, {1, 2, 3, 4, 5, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0});
        setDigits(p.CounterParams[1], 1, {0, 0, 1, 5, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
        useContact(3, model::kAnalogA, 1);
        useContact(3, model::kAnalogA, 2, 3);
        p.AnalogParams[0][0] = 2 << 5;
        // The reference value is stored in two bytes, high byte first: 1230 is 4 and 206, and two
        // decimal places make it 12.3. The 8 in the upper half of entry 3 selects this number as
        // the reference, and the 2 in entry 4 prints >=.
        setDigits(p.AnalogParams[0], 1, {1230 / 256, 1230 % 256, 8 << 4, 2, 0});
        // Here the upper half of entry 3 is 1, which compares with V2 instead of a number; the 2
        // above the lowest bit picks V3 as the input, and the 1 in entry 4 prints <.
        setDigits(p.AnalogParams[1], 1, {0, 0, (1 << 4) | (2 << 1), 1, 0});
        useContact(4, model::kCompareP, 1);
        useContact(4, model::kCompareP, 2, 3);
        p.CompareParams[0][0] = 0x20;
        setDigits(p.CompareParams[0], 1, {0, 0, 0, 0, 0, 0x10});
        p.CompareParams[1][0] = 0x08 | 0x10 | 0x40;
        // The five digits 0, 0, 0, 4, 2 are the right-hand side and print as 00042, where P1
        // compares with the counter C2.
        setDigits(p.CompareParams[1], 1, {0, 0, 0, 4, 2, 0x00});
        useContact(5, model::kHourMeterH, 1);
        // Unit 1 prints the last digit as a decimal: 1, 2, 3, 4, 5 become 1234.5.
        p.HourMeterParams[0][0] = 1 << 2;
        setDigits(p.HourMeterParams[0], 1, {1, 2, 3, 4, 5});
        useCoil(6, model::kTextMessageX, 1);
        setMessageText(0, 0, "TEMP");
        setMessageBytes(0, 4, {96, 2, 1, 0, 0, 0, 0});
        // A message prints in rows of 12 cells, so cell 12 begins the second row. The timer item
        // takes cells 12 to 16, OK takes 17 and 18, and the five blanks up to cell 23 appear after
        // OK in the expected line.
        setMessageBytes(0, 12, {96, 1, 3, 0, 0});
        setMessageText(0, 17, "OK");
        // The third row has kind 7, the date, in cells 24 to 31 and kind 8, the hour meter, in
        // cells 32 to 35.
        setMessageBytes(0, 24, {96, 7, 0, 0, 0, 0, 0, 0});
        setMessageBytes(0, 32, {96, 8, 1, 2});
    }

    // Prints the sections onto a recording surface and joins the lines of its pages. The used
    // blocks must be marked first, since a kind without used blocks gets no section. The document
    // is not closed, so the last page has neither padding nor footer. Counters and surface are new
    // on each call, so a test may call it again after changing a value.
    static QStringList sectionLines() {
        model::MarkUsedBlocks();
        RecordingSurface surface;
        int16_t lineCount = 0, pageNumber = 1;
        print::printParameterSections(lineCount, surface, pageNumber);
        QStringList lines;
        for (const auto& page : surface.pages)
            lines << page.lines;
        return lines;
    }
};

TEST_F(ParametersPrint, EveryBlockKindPrintsItsLine) {
    useEveryBlockKind();
    // Time switch 2, with the day codes 0 and 3, prints two euro signs where switch 1 shows its
    // weekdays.
    const QString euro2(2, QChar(0x20AC));
    const QStringList lines = sectionLines();
    const QStringList expected = {
        "\t\tTimer Switch Block Parameters",
        "\t\t\tRTC1\t\tMO - FR\t\tON - 07 : 30\t\tOFF - 18 : 05",
        "\t\t\tRTC2\t\t" + euro2 + "\t\tON - 06 : 00\t\tOFF - 23 : 59",
        "\t\tTimer Block Parameters",
        "\t\t\tTIMER\t\tType  \t\t\tSP ON\t\t\tSP OFF",
        "\t\t\tT1\t\tType - A\t\t012.5\tSEC\t",
        "\t\t\tT2\t\tType - B\t\t\t\t\t03:30\tMM:SS\t",
        "\t\t\tT3\t\tType - E\t\t005.0\tSEC\t;\t01:15\tHH:MM",
        "\t\tCounter Block Parameters",
        "\t\t\tC1\tSet Point   =\t123.45\t\tNumber of Pulses  =\t00010\t\tDesired Display Units  =     00100",
        "\t\t\tC2\tSet Point   =\t00150\t\tNumber of Pulses  =\t00001\t\tDesired Display Units  =     00001",
        "\t\tAnalog Function Block Parameters",
        "\t\t\tA1\t\tFunction\t-\tV1 Base\t>=\t 12.3",
        "\t\t\tA2\t\tFunction\t-\tV3 Ext A\t<\tV2 Base",
        "\t\tCompare Counter Block Parameters",
        "\t\t\tP1\t\tFunction\t-\tC1\t>=\tC2",
        "\t\t\tP2\t\tFunction\t-\tC1\t<>\t00042",
        "\t\tSoft Text Message Block Parameters",
        "\t\t\tX1 - ",
        "\t\t\t\tTEMPC 01 :- Set Point \t   ",
        "\t\t\t\tT 03 :- Preset Off Time\tOK     ",
        "\t\t\t\tDate\tH 01 :- Operate Time \t",
        "\t\tHour Meter Block Parameters",
        "\t\t\tH1\tSet Point   =\t1234.5",
    };
    EXPECT_TRUE(containsInOrder(lines, expected));
    // Looks for each line by itself as well, so that a failure names the line that is missing or
    // differs.
    for (const QString& line : expected)
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
}

TEST_F(ParametersPrint, AnUnusedKindPrintsNoSectionAndAUsedOneEndsWithTwoEmptyLines) {
    useContact(0, model::kHourMeterH, 2);
    const QStringList lines = sectionLines();
    EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("Timer Block Parameters")));
    // The whole output is compared, so any other section, or an empty line too many, would fail
    // the test too.
    const QStringList expected = {QString(),
                                  QString(),
                                  QString(),
                                  "\t\tHour Meter Block Parameters",
                                  "\t\t" + QString(95, u'_'),
                                  QString(),
                                  "\t\t\tH2\tSet Point   =\t999999",
                                  QString(),
                                  QString()};
    // Hour meter 2 of the cleared program holds 9s in every field: unit 2 (whole hours) prints no point.
    model::program().HourMeterParams[1][0] = 2 << 2;
    // The replacement works on a copy and touches just the value line, as no other line contains
    // the nines.
    EXPECT_EQ(sectionLines(), QStringList(expected).replaceInStrings("999999", "99999"));
}

TEST_F(ParametersPrint, FormatWithDecimalsPutsThePointAndTheSign) {
    struct Case {
        uint8_t decimals;
        const char* text;
        const char* result;
    };
    // The digits are padded with zeros to five before the point goes in: "1230" becomes 01230 and
    // then 012.30. With 0 places the point still stands at the end, with 5 it leads. A minus sign
    // stays outside the padding, and a sixth digit is kept, not cut off.
    const Case cases[] = {{2, "1230", "012.30"},
                          {0, "7", "00007."},
                          {5, "65535", ".65535"},
                          {1, "-25", "-0002.5"},
                          {3, "123456", "123.456"}};
    for (const Case& c : cases)
        EXPECT_EQ(print::FormatWithDecimals(c.decimals, c.text), c.result) << c.text;
}

TEST_F(ParametersPrint, TheAnalogReferenceIsWrittenAsAShownNumber) {
    struct Case {
        int flags, value, sign;
        const char* text;
    };
    // Unlike the padded form, this one drops zeros at both ends: 1230 with two places is 12.3, and
    // 500 with three is .5. A space takes the place of the sign when there is none. 65535 is the
    // largest value two bytes hold.
    const Case cases[] = {{0, 0, 0, " 0"},           {2 << 5, 1230, 0, " 12.3"}, {5 << 5, 5, 0, " .00005"},
                          {1 << 5, 25, '-', "-2.5"}, {0, 65535, 0, " 65535"},    {3 << 5, 500, '-', "-.5"}};
    for (const Case& c : cases) {
        auto& a = model::program().AnalogParams[0];
        a[0] = uint8_t(c.flags);
        // Splits the value into high and low byte, 65535 into 255 and 255. The 0 in entry 4 prints
        // the > of the expected line, and the last entry is the character code of the sign, or 0.
        setDigits(a, 1, {c.value / 256, c.value % 256, 8 << 4, 0, c.sign});
        useContact(0, model::kAnalogA, 1);
        const QStringList lines = sectionLines();
        EXPECT_TRUE(lines.contains(QStringLiteral("\t\t\tA1\t\tFunction\t-\tV1 Base\t>\t") + c.text))
            << c.text << "\n"
            << lines.join(u'\n').toStdString();
    }
}

TEST_F(ParametersPrint, TheMenuPrintsEveryKindIntoAPdfWithItsFooter) {
    useEveryBlockKind();
    model::program().ProjectInfo[0] = QStringLiteral("Boiler room");
    model::program().ProgramFilePath = QStringLiteral("/home/op/boiler.h53");
    print::PrintParameters();
    ASSERT_TRUE(QFile::exists(pdfPath));
    EXPECT_EQ(printtest::pdfPageCount(pdfPath), 2);
    const QStringList lines = printtest::pdfLines(pdfPath);
    // The lines read back from the PDF have single spaces where the job printed tabs. The first
    // page's footer comes before the hour meter section, so the list also shows where the page
    // breaks and that the footer is repeated on page 2.
    EXPECT_TRUE(containsInOrder(lines, {"Timer Switch Block Parameters",
                                        "RTC1 MO - FR ON - 07 : 30 OFF - 18 : 05",
                                        "Timer Block Parameters",
                                        "T1 Type - A 012.5 SEC",
                                        "T3 Type - E 005.0 SEC ; 01:15 HH:MM",
                                        "Counter Block Parameters",
                                        "C1 Set Point = 123.45",
                                        "Analog Function Block Parameters",
                                        "A1 Function - V1 Base >= 12.3",
                                        "Compare Counter Block Parameters",
                                        "P2 Function - C1 <> 00042",
                                        "Soft Text Message Block Parameters",
                                        "X1 -",
                                        "TEMPC 01 :- Set Point",
                                        "Page : 1",
                                        "Project : Boiler room",
                                        "File Name : /home/op/boiler.h53",
                                        "Hour Meter Block Parameters",
                                        "H1 Set Point = 1234.5",
                                        "Page : 2",
                                        "Project : Boiler room"}));
    const QImage page = printtest::renderPdfPage(pdfPath, 1, 100, testsupport::homeFolder() + "/parameters");
    ASSERT_FALSE(page.isNull());
    EXPECT_LT(page.width(), page.height()) << "portrait";
    // As the page is mostly white, the count just has to show that text was really drawn.
    EXPECT_GT(printtest::darkPixels(page), 1000);
}

TEST_F(ParametersPrint, AnEmptyProgramHasNothingToPrint) {
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    print::PrintParameters();
    // Stops here on a mismatch, because the next line reads the first box shown. The messages
    // filled with spaces in SetUp do not count as something to print.
    ASSERT_EQ(boxes.prompts(), std::vector<QString>{QStringLiteral("Nothing to Print! ")});
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbExclamation);
    EXPECT_FALSE(QFile::exists(pdfPath));
}

TEST_F(ParametersPrint, ABadValueEndsTheJobWithAPlainMessage) {
    // printedBefore is text that must already be in the PDF when the job stops, and notPrinted is
    // text that the rest of the job would have added.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* message;
        const char* printedBefore;
        const char* notPrinted;
    };
    const Case cases[] = {
        {"a day code above 7",
         [] {
             useContact(0, model::kTimeSwitch, 3);
             // Index 2 is RTC3, and 8 is the first value past the day codes.
             model::program().TimeSwitchParams[2][1] = 8;
         },
         "Time switch RTC3 holds the day code 8; the days are 0 to 7.", "Timer Switch Block Parameters",
         "Page : 1"},
        {"an embedded timer number 0",
         [] {
             useCoil(0, model::kTextMessageX, 2);
             // The used timer gives the job a timer section, which comes before the messages, so
             // there is printed text to find from before the stop.
             useContact(1, model::kTimerT, 1);
             setMessageBytes(1, 0, {96, 1, 0, 0, 0});
         },
         "Text message X2 shows timer 0; the timers are T1 to T16.", "T1 Type - A", "Hour Meter"},
        {"an embedded timer number beyond the table",
         [] {
             useCoil(0, model::kTextMessageX, 1);
             // One past the last timer, T16. The item sits in the second row of the message, and
             // the heading X1 is already out when it is reached.
             setMessageBytes(0, 12, {96, 1, 17, 0, 0});
         },
         "Text message X1 shows timer 17; the timers are T1 to T16.", "X1 -", "Hour Meter"},
        {"six decimal places of a counter",
         [] {
             useContact(0, model::kCounterC, 4);
             // Three bits can hold values up to 7, so 6 can be stored although a set point has
             // only five digits.
             model::program().CounterParams[3][0] = 6 << 5;
         },
         "Counter C4 has 6 decimal places; at most 5 are possible.", "Counter Block Parameters", "C4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This replaces the program SetUp prepared, so the message cells have to be filled with
        // spaces again. The case makes its change after that, or it would be wiped out.
        model::program() = testsupport::clearedProgram();
        for (auto& message : model::program().TextMessageData)
            message.fill(32);
        // A stopped job still leaves a PDF, so the file of the previous case must go before the
        // text is searched.
        QFile::remove(pdfPath);
        c.arrange();
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        print::PrintParameters();
        ASSERT_EQ(boxes.prompts(), std::vector<QString>{QString::fromLatin1(c.message)});
        // A bad value shows the critical icon, while an empty program shows the exclamation.
        EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
        const QString text = printtest::pdfLines(pdfPath).join(u'\n');
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.printedBefore))) << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromLatin1(c.notPrinted))) << text.toStdString();
    }
}

} // namespace

namespace {

TEST_F(ParametersPrint, AProgramWithoutBlocksPrintsOnePageWithOnlyItsFooter) {
    // An input contact is enough to make the program count as not empty, but it is no block with
    // parameters. The job therefore runs and prints a page without sections instead of showing the
    // message for an empty program.
    useContact(0, model::kInputI, 1);
    print::PrintParameters();
    EXPECT_EQ(printtest::pdfPageCount(pdfPath), 1);
    const QStringList lines = printtest::pdfLines(pdfPath);
    EXPECT_TRUE(containsInOrder(lines, {"Page : 1", "Project :", "File Name :"}));
    EXPECT_FALSE(lines.join(u'\n').contains("Parameters"));
}

} // namespace
