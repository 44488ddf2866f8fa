// The mode rules that draw the timing diagrams, checked against what each mode's description tells the
// user, and the descriptions' own form.
#include "blocks/timer_diagrams.h"
#include "blocks/timer_mode_rules.h"
#include "blocks/timer_mode_texts.h"
#include "blocks/timer_store.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using blocks::HighIntervals;

// Turns a trace with one value per tick into half-open intervals, the form the tables below use:
// ticks 5 to 24 high give {5, 25}. A trace still high at its last tick gives an interval ending at
// the trace's length; one that is never high gives an empty list.
HighIntervals highIntervals(const std::vector<bool>& trace) {
    HighIntervals high;
    for (std::size_t tick = 0; tick < trace.size(); ++tick) {
        if (!trace[tick])
            continue;
        // An interval ending at this tick is still open, so it grows by one; otherwise a new one
        // starts. The empty check comes first because back() needs an element.
        if (!high.empty() && high.back().second == int(tick))
            high.back().second = int(tick) + 1;
        else
            high.push_back({int(tick), int(tick) + 1});
    }
    return high;
}

// Runs one mode with fixed set points and returns when its output is on. A mode with two set
// points gets ON 16 first and OFF 12 second, even where the OFF time runs first; the others get 20
// and 0. ON and OFF differ so that swapping them changes the result.
HighIntervals outputOf(int mode, int length, const HighIntervals& trigger, const HighIntervals& reset) {
    constexpr int kSp1 = 20, kOn = 16, kOff = 12;
    const bool two = blocks::HasTwoSetPoints(mode);
    const blocks::ModeRun run =
        blocks::RunMode(mode, two ? kOn : kSp1, two ? kOff : 0, blocks::InputTrace(length, trigger),
                        blocks::InputTrace(length, reset));
    return highIntervals(run.output);
}

// Set points: t = 20 ticks; in the two-set-point modes ON 16 and OFF 12.
TEST(TimerModeRules, EachModeSwitchesItsOutputAsItsDescriptionSays) {
    // Intervals are in ticks, with the end not included. Where an expected interval ends at the
    // row's length, the trace may simply have stopped there, so it proves no switch-off.
    struct Row {
        const char* says;
        int mode;
        int length;
        HighIntervals trigger, reset, output;
    };
    // On-delay with R: T at 5 gives ON at 5 + 20 = 25, R cuts it at 30, and its release at 38
    // restarts the delay, so ON returns at 58 and ends with T at 65. OFF/ON 1: 12 OFF and 16 ON
    // ticks alternate from 5, giving 17 to 33, 45 to 61, and 73 until R at 78; T at 100 gives ON
    // at 112. Signal OFF/ON: the gap from 36 to 44 is shorter than 20, so only the fall at 60
    // counts and ON ends at 80.
    const Row rows[] = {
        {"on-delay: on t after T, off with T", 0, 45, {{5, 40}}, {}, {{25, 40}}},
        {"on-delay: a T shorter than t gives nothing", 0, 28, {{5, 18}}, {}, {}},
        {"on-delay: R switches off; T still held starts again from zero",
         0,
         70,
         {{5, 65}},
         {{30, 38}},
         {{25, 30}, {58, 65}}},
        {"off-delay: on with T, off t after its fall", 1, 45, {{5, 18}}, {}, {{5, 38}}},
        {"off-delay: R during t switches off", 1, 40, {{5, 12}}, {{22, 28}}, {{5, 22}}},
        {"off-delay: R released with T applied switches on again",
         1,
         60,
         {{5, 32}},
         {{14, 22}},
         {{5, 14}, {22, 52}}},
        {"single pulse: a long T gives one pulse", 2, 35, {{5, 32}}, {}, {{5, 25}}},
        {"single pulse: so does a short T", 2, 32, {{5, 9}}, {}, {{5, 25}}},
        {"single pulse: R cuts it, the next T starts afresh",
         2,
         55,
         {{5, 10}, {30, 35}},
         {{14, 20}},
         {{5, 14}, {30, 50}}},
        {"ON/OFF 1: cycles after T has gone, until R",
         3,
         120,
         {{5, 14}, {100, 106}},
         {{78, 92}},
         {{5, 21}, {33, 49}, {61, 77}, {100, 116}}},
        {"OFF/ON 1: the OFF time first",
         4,
         120,
         {{5, 14}, {100, 106}},
         {{78, 92}},
         {{17, 33}, {45, 61}, {73, 78}, {112, 120}}},
        {"ON/OFF 2: cycles while T is held", 5, 68, {{5, 62}}, {}, {{5, 21}, {33, 49}, {61, 62}}},
        {"ON/OFF 2: after R, T still held does not start it", 5, 56, {{5, 52}}, {{26, 32}}, {{5, 21}}},
        {"OFF/ON 2: the OFF time first", 6, 68, {{5, 62}}, {}, {{17, 33}, {45, 61}}},
        {"delayed impulse: OFF time, then one ON pulse", 7, 38, {{5, 36}}, {}, {{17, 33}}},
        {"delayed impulse: T removed during the OFF time changes nothing", 7, 36, {{5, 9}}, {}, {{17, 33}}},
        {"delayed impulse: T applied again restarts the OFF time", 7, 46, {{5, 9}, {13, 20}}, {}, {{25, 41}}},
        {"delayed impulse: R cuts the pulse", 7, 30, {{5, 28}}, {{22, 26}}, {{17, 22}}},
        {"leading edge 1: a full pulse whatever T does", 8, 34, {{5, 10}}, {}, {{5, 25}}},
        {"leading edge 1: R cuts it and T held does not restart it", 8, 40, {{5, 36}}, {{14, 18}}, {{5, 14}}},
        {"leading edge 2: the fall of T ends the pulse", 9, 24, {{5, 13}}, {}, {{5, 13}}},
        {"leading edge 2: a long T gives a full pulse", 9, 34, {{5, 30}}, {}, {{5, 25}}},
        {"trailing edge 1: a pulse from the fall", 10, 40, {{5, 14}}, {}, {{14, 34}}},
        {"trailing edge 1: T returning does not shorten it", 10, 40, {{5, 10}, {18, 24}}, {}, {{10, 30}}},
        {"trailing edge 1: R cuts it", 10, 40, {{5, 10}}, {{18, 22}}, {{10, 18}}},
        {"trailing edge 2: T returning cuts it; the next fall gives a full pulse",
         11,
         54,
         {{5, 10}, {18, 26}},
         {},
         {{10, 18}, {26, 46}}},
        {"signal OFF/ON: delayed both ways", 12, 70, {{5, 40}}, {}, {{25, 60}}},
        {"signal OFF/ON: a T shorter than t gives nothing", 12, 24, {{5, 15}}, {}, {}},
        {"signal OFF/ON: a gap shorter than t keeps it on", 12, 84, {{5, 36}, {44, 60}}, {}, {{25, 80}}},
        {"signal OFF/ON: R switches off until a new rising edge", 12, 48, {{5, 44}}, {{30, 36}}, {{25, 30}}},
        {"impulse ON/OFF: a pulse at each edge", 13, 66, {{5, 40}}, {}, {{5, 25}, {40, 60}}},
        {"impulse ON/OFF: an edge during a pulse starts it afresh", 13, 42, {{5, 14}}, {}, {{5, 34}}},
        {"impulse ON/OFF: after R with T high the fall starts it",
         13,
         40,
         {{5, 36}},
         {{12, 16}},
         {{5, 12}, {36, 40}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.says);
        // Whole lists are compared, so an extra pulse or an edge one tick off fails the row.
        EXPECT_EQ(outputOf(row.mode, row.length, row.trigger, row.reset), row.output);
    }
}

TEST(TimerModeRules, TimedIntervalsAreMarkedAgainstTheirSetPoint) {
    const blocks::ModeRun onDelay =
        blocks::RunMode(0, 20, 0, blocks::InputTrace(45, {{5, 40}}), blocks::InputTrace(45, {}));
    // A wrong count has to stop the test here, because the next lines index into the list.
    ASSERT_EQ(onDelay.timed.size(), 1u);
    EXPECT_EQ(onDelay.timed[0].start, 5);
    EXPECT_EQ(onDelay.timed[0].end, 25);
    // The OFF time of 12 runs from 5 to 17 against the second set point, then the ON pulse of 16
    // runs to 33 against the first. The marks come in order of time, not of set point.
    const blocks::ModeRun delayed =
        blocks::RunMode(7, 16, 12, blocks::InputTrace(38, {{5, 36}}), blocks::InputTrace(38, {}));
    ASSERT_EQ(delayed.timed.size(), 2u);
    EXPECT_EQ(delayed.timed[0].against, blocks::Timing::SetPoint2);
    EXPECT_EQ(delayed.timed[0].end, 17);
    EXPECT_EQ(delayed.timed[1].against, blocks::Timing::SetPoint1);
    EXPECT_EQ(delayed.timed[1].end, 33);
    // A pulse cut short has no mark: only intervals that ran out are timed.
    const blocks::ModeRun cut =
        blocks::RunMode(9, 20, 0, blocks::InputTrace(24, {{5, 13}}), blocks::InputTrace(24, {}));
    // The pulse would have run from 5 to 25, but T falls at 13.
    EXPECT_TRUE(cut.timed.empty());
}

TEST(TimerModeTexts, FourteenDescriptionsWithTheirTitlesAndItems) {
    // Both lists are in mode order and the loop is bounded by the descriptions, so a new mode
    // needs an entry in each or the index runs past their end.
    const char* titles[] = {"On-Delay Timer",
                            "Off-Delay Timer",
                            "Single Pulse Timer",
                            "Equal/Unequal ON/OFF 1 Timer",
                            "Equal/Unequal OFF/ON 1 Timer",
                            "Equal/Unequal ON/OFF 2 Timer",
                            "Equal/Unequal OFF/ON 2 Timer",
                            "Delayed Impulse Timer",
                            "Leading Edge Impulse 1 Timer",
                            "Leading Edge Impulse 2 Timer",
                            "Trailing Edge Impulse 1 Timer",
                            "Trailing Edge Impulse 2 Timer",
                            "Signal OFF/ON Timer",
                            "Impulse ON/OFF Timer"};
    // Keys are compared exactly, uneven spacing included, so one changed here must change in the
    // descriptions too.
    const char* keys[] = {"OnDelayTimer",        "OffDelayTimer",     "SinglePulseTimer",
                          "AsyncTimer",          "Async Off OnTimer", "Cyclic On-Off Timer",
                          "Cyclic Off-On Timer", "Delayed Impulse",   "Leading Edge1",
                          "Leading Edge2",       "Trailing Edge1",    "Trailing Edge2",
                          "Signal Off On",       "Impulse On Off"};
    const auto& modes = blocks::TimerModeDescriptions();
    for (std::size_t i = 0; i < modes.size(); ++i) {
        SCOPED_TRACE(titles[i]);
        EXPECT_EQ(modes[i].pictureKey, keys[i]);
        // A blank line separates the title and the items, so four or five parts mean a title with
        // three or four items.
        const QStringList parts = modes[i].text.split(QStringLiteral("\r\n\r\n"));
        EXPECT_EQ(parts.first(), titles[i]);
        EXPECT_GE(parts.size(), 4);
        EXPECT_LE(parts.size(), 5);
        for (int item = 1; item < parts.size(); ++item) {
            EXPECT_TRUE(parts[item].startsWith(" - ")) << parts[item].toStdString();
            EXPECT_FALSE(parts[item].contains('\n')) << "one line per item";
        }
        EXPECT_FALSE(modes[i].text.contains(QRegularExpression("[^\r]\n"))) << "lines end in CR LF";
    }
}

TEST(TimerDiagrams, EveryModeHasItsPictureOfTheDesignedSize) {
    for (int mode = 0; mode < 14; ++mode) {
        SCOPED_TRACE(mode);
        const QImage picture = blocks::DrawTimingDiagram(mode);
        EXPECT_EQ(picture.size(), QSize(297, 150));
        // A depth of 24 means three bytes per pixel, so a 32-bit format fails, even RGB32 with its
        // unused byte.
        EXPECT_EQ(picture.depth(), 24);
        const std::size_t scenarios = blocks::TimerModeDiagram(mode).scenarios.size();
        EXPECT_GE(scenarios, 1u);
        EXPECT_LE(scenarios, 4u);
    }
    // Modes run from 0 to 13; the first number past them gives a null image.
    EXPECT_TRUE(blocks::DrawTimingDiagram(14).isNull());
}

// The picture is drawn at the 96 DPI it was designed at, whatever DPI the screen draws its fonts at, and
// the window stretches it: the row names end short of the traces. ctest runs this once more on a screen
// whose fonts are at 144 DPI, where 8-point names would be half as wide again.
TEST(TimerDiagrams, TheRowNamesEndShortOfTheTraces) {
    // The names stand left of x = 31; the traces start at x = 33.
    constexpr int kNamesEnd = 31;
    constexpr int kTracesStart = 33;
    const QImage picture = blocks::DrawTimingDiagram(0);
    // Columns 0 to 30 belong to the names, 31 and 32 to the gap. Only pixels darker than mid-grey
    // count, so a faint smoothed edge in the gap is tolerated.
    int inNames = 0;
    int inGap = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < kTracesStart; ++x)
            if (qGray(picture.pixel(x, y)) < 128)
                ++(x < kNamesEnd ? inNames : inGap);
    // Without this, a picture with no names at all would pass the gap check.
    EXPECT_GT(inNames, 0) << "the names are drawn";
    EXPECT_EQ(inGap, 0) << "\"Relay\" runs on to its trace";
}

} // namespace
