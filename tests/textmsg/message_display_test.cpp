// The run-time display on a scripted run state: which message is shown, the position line, the status
// screen, the live values in a row and the end of a run for a missing expansion module.
#include "textmsg/message_display.h"

#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace textmsg;
using namespace textmsg::EvaluateSoftTextBlocks;

namespace {

// Drives the run-time display without a running program: a test writes messages and block
// parameters into the global program, switches text blocks on in its own run state and calls
// refresh, which picks a message and draws it into the screen's captions. The screen and the run
// state live in the fixture, so successive refreshes see the position left by the one before. The
// program is reset before each test.
class MessageDisplayTest : public testing::Test {
  protected:
    void SetUp() override {
        model::program() = model::ProgramData{};
        for (auto& message : model::program().TextMessageData)
            message.fill(kBlankByte);
        // Marks cells that no drawing has reached, which a blank or an empty caption could not
        // show.
        screen.captions.fill(QStringLiteral("?"));
        // A change of position clears the screen and with it the '?' marks. A test that needs them
        // after a refresh sets ScrollValue to 1 first, so that no change happens.
        screen.ScrollChanged = [this] {
            ++scrollChanges;
            ClearMessageDisplay(screen);
        };
    }

    // Text block `block` (0-based) driven by OR group `block`; its reset coil by group 100 + block.
    void activate(int block, bool withResetOn = false) {
        // The run state links a block to its coils by OR group number, and the group's result
        // decides whether it is on. An active reset coil overrides the trigger.
        run.TextTriggerSource[block] = uint8_t(block);
        run.Or3Result[block] = 1;
        if (withResetOn) {
            run.TextResetSource[block] = uint8_t(100 + block);
            run.Or3Result[100 + block] = 1;
        }
    }
    // Leaves the link to the group in place, as when a trigger coil goes off during a run.
    void deactivate(int block) { run.Or3Result[block] = 0; }

    void write(int message, int cell, const QByteArray& text) {
        for (int i = 0; i < text.size(); ++i)
            model::program().TextMessageData[message][cell + i] = uint8_t(text[i]);
    }
    void write(int message, int cell, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes)
            model::program().TextMessageData[message][cell++] = b;
    }

    // The context is built on each call, so a test changes now, timeout or checked and the next
    // refresh uses it. The result is false when the run has to end.
    bool refresh() {
        DisplayContext context{model::program(), run, now, QLocale(QLocale::English), u'.', timeout, checked};
        return ShowTextMessages(screen, context);
    }
    QString row(int r) const {
        QString text;
        for (int c = 0; c < kColumns; ++c) {
            const QString& caption = screen.captions[r * kColumns + c];
            text += caption.isEmpty() ? QStringLiteral("_") : caption;
        }
        return text;
    }

    runtime::RunState run;
    DeviceScreen screen;
    QDateTime now{QDate(2026, 12, 28), QTime(14, 5)}; // a Monday
    bool timeout = false;
    bool checked = true;
    int scrollChanges = 0;
};

TEST_F(MessageDisplayTest, NoActiveMessageShowsTheStatusScreen) {
    run.ElementState[0] = 1;   // I1
    run.ElementState[4] = 1;   // I5
    run.ElementState[177] = 1; // Q2
    activate(2, true);         // its reset coil is on: not active
    run.TextResetSource[3] = 7;
    run.Or3Result[3] = 1; // no trigger coil in the program: never active
    ASSERT_TRUE(refresh());
    EXPECT_EQ(screen.positionLine, QStringLiteral("No message"));
    EXPECT_EQ(row(0), QStringLiteral("I12345678   "));
    EXPECT_EQ(row(1), QStringLiteral("          MO"));
    EXPECT_EQ(row(2), QStringLiteral("Q1234  14:05"));
    // The lit cells match the active elements by position: I1 and I5 are columns 1 and 5 of row 0,
    // and Q2 is column 2 of row 2, 24 + 2 = 26.
    for (int c = 0; c < kCells; ++c)
        EXPECT_EQ(screen.lit[c], c == 1 || c == 5 || c == 26) << c;
}

TEST_F(MessageDisplayTest, TheHigherBlockWinsAndPagingShowsTheOthers) {
    write(2, 0, QByteArray("MESSAGE X3"));
    write(8, 12, QByteArray("  MESSAGE X9"));
    activate(2);
    activate(8);
    EXPECT_EQ(FindActiveMessage(run, 0), 2);
    EXPECT_EQ(FindActiveMessage(run, 1), 8);
    EXPECT_EQ(FindActiveMessage(run, 2, 2), 2);

    ASSERT_TRUE(refresh());
    EXPECT_EQ(screen.positionLine, QStringLiteral("Priority Message 1 of 2"));
    EXPECT_EQ(row(1), QStringLiteral("  MESSAGE X9"));
    EXPECT_EQ(scrollChanges, 1); // from 0 to 1

    // Position 2 is the next lower active block, so message 2 takes over from message 8.
    screen.setScrollValue(2);
    ASSERT_TRUE(refresh());
    EXPECT_EQ(screen.positionLine, QStringLiteral("Priority Message 2 of 2"));
    EXPECT_EQ(row(0), QStringLiteral("MESSAGE X3  "));

    // A timeout sends the display back to the first position, whatever was being paged to.
    timeout = true;
    ASSERT_TRUE(refresh());
    EXPECT_EQ(screen.positionLine, QStringLiteral("Priority Message 1 of 2"));
    EXPECT_EQ(row(1), QStringLiteral("  MESSAGE X9"));
}

TEST_F(MessageDisplayTest, APositionBeyondTheCountFallsBackToTheFirst) {
    activate(1);
    activate(4);
    activate(9);
    write(9, 0, QByteArray("TOP"));
    ASSERT_TRUE(refresh());
    screen.setScrollValue(3);
    // Two messages remain while the position still says 3. The display returns to position 1,
    // block 9, instead of looking for a third message.
    deactivate(4);
    ASSERT_TRUE(refresh());
    EXPECT_EQ(screen.positionLine, QStringLiteral("Priority Message 1 of 2"));
    EXPECT_EQ(row(0), QStringLiteral("TOP         "));
}

TEST_F(MessageDisplayTest, RowsDrawTextAndLiveValues) {
    auto& p = model::program();
    // Without the used bit the field would count as one of an unused block and blank the rest of
    // its row. Parameters are 0-based, so C5 is row 4.
    p.CounterParams[4][0] = model::kBlockUsedBit | (1 << 5); // C5, one decimal
    run.CounterValue[4] = 12.5f;
    p.TimerParams[0][0] = model::kBlockUsedBit; // T1 in seconds
    // Drawn with one decimal as 003.3, which fills the timer field's five cells exactly, so the
    // 'x' follows at once.
    run.TimerElapsed[0] = 3.25;
    write(0, 0, {'C', '=', 96, 2, 5, 1, 32, 32, 32, 'E', 'N', 'D'});
    write(0, 12, {96, 1, 1, 1, 32, 'x', 96, 7, 32, 1, 32, '!'});
    write(0, 24, {'A', 96, 9, 'B', 'C'});
    activate(0);
    screen.ScrollValue = 1; // already on the first position: nothing clears the screen first
    ASSERT_TRUE(refresh());
    EXPECT_EQ(row(0), QStringLiteral("C=0012.5 END"))
        << "the counter's seventh cell is drawn again as a blank";
    EXPECT_EQ(row(1), QStringLiteral("003.3x14:05!"));
    EXPECT_EQ(row(2), QStringLiteral("A?\tBC       ")) << "an unknown kind leaves its marker cell as it was";
}

// Counter 3 has no used bit after the reset. The text before its field stays, but the letters
// behind it are lost as well.
TEST_F(MessageDisplayTest, AFieldOfAnUnusedBlockBlanksTheRestOfItsRow) {
    write(5, 0, {'A', 'B', 96, 2, 3, 0, 32, 32, 32, 'Z', 'Z', 'Z'});
    activate(5);
    ASSERT_TRUE(refresh());
    EXPECT_EQ(row(0), QStringLiteral("AB          "));
}

TEST_F(MessageDisplayTest, AFieldStartingTooLateShowsItsMarkerAndBytes) {
    // A date needs eight cells and 5 + 8 passes the row's twelve, so it is drawn as plain bytes
    // and not as a live value.
    write(0, 5, {96, 7, 32, 0, 32, 32, 32});
    activate(0);
    ASSERT_TRUE(refresh());
    EXPECT_EQ(row(0), QStringLiteral("     `") + QChar(7) + QStringLiteral("     "))
        << "the selector byte 0 reads as a blank";
}

// Rows are drawn from the top until the missing module is met: V5 in row 0 appears, V3 in row 1
// brings up the message box, and row 2 keeps its '?' marks.
TEST_F(MessageDisplayTest, AnAnalogFieldOnAMissingModuleEndsTheRun) {
    model::program().ExpansionPresent = {0, 1, 0};
    write(0, 0, {96, 4, 5, 32, 32, 32, 32, 32});  // V5 on module B: present
    write(0, 12, {96, 4, 3, 32, 32, 32, 32, 32}); // V3 on module A: missing
    write(0, 24, QByteArray("NOT DRAWN"));
    auto& scaling = model::program().AnalogScalingParams[4];
    scaling[0] = 1;
    scaling[2] = 1; // maximum 10000 display units
    run.SimAnalogValues[4] = 500;
    activate(0);
    screen.ScrollValue = 1;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    EXPECT_FALSE(refresh());
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, QStringLiteral("Extension module A is not selected."));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Quorvel Software"));
    EXPECT_EQ(row(0), QStringLiteral(" 0500.0     "));
    EXPECT_EQ(row(2), QStringLiteral("????????????"));
}

// The call still returns true: an unchecked device screen is no reason to end the run.
TEST_F(MessageDisplayTest, NothingChangesWithoutTheDeviceScreenCheckMark) {
    activate(0);
    checked = false;
    ASSERT_TRUE(refresh());
    EXPECT_EQ(row(0), QStringLiteral("????????????"));
    EXPECT_TRUE(screen.positionLine.isEmpty());
}

// The field is matched by kind and number, whatever its option and in whichever message it stands.
// Both fields of timer 4 go, while timer 5 directly behind one of them stays.
TEST_F(MessageDisplayTest, ClearingEmbeddedFieldsBlanksOnlyThatBlock) {
    write(3, 0, {96, 1, 4, 2, 32});
    write(3, 5, {96, 1, 5, 0, 32});
    write(11, 24, {96, 1, 4, 1, 32});
    ClearEmbeddedFields(kTimerField, 4);
    const auto& data = model::program().TextMessageData;
    EXPECT_EQ(data[3][0], kBlankByte);
    EXPECT_EQ(data[3][2], kBlankByte);
    EXPECT_EQ(data[3][5], kMarkerByte);
    EXPECT_EQ(data[11][24], kBlankByte);
    EXPECT_EQ(data[11][27], kBlankByte);
}

} // namespace
