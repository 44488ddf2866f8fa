// The main frame with the ladder window as a user sees it after opening a program from the command line.
// QUORVEL_SCREENSHOT=<file> keeps the picture for a person to look at.
#include "ladder_window_fixture.h"

#include "model/program_file.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

#include <cstdlib>

namespace {

using namespace laddertest;

// A small machine: start and stop buttons holding a motor, a timer started by the motor, a counter of
// pulses, and a time switch that lights a lamp; the first two lines are joined by a vertical link.
model::ProgramData demoProgram() {
    model::ProgramData p = testsupport::clearedProgram();
    auto at = [&p](int line, int column, int16_t value) { p.LadderGrid[line * 12 + column] = value; };
    // I1 --| |-- i2 --|/|-- [M1 coil]
    at(0, 0, 73), at(0, 1, 210), at(0, 2, 129 + 4 + 8), at(0, 3, 99), at(0, 4, 211), at(0, 5, 133);
    at(0, 6, 133), at(0, 7, 133), at(0, 8, 133), at(0, 9, 148), at(0, 10, 81), at(0, 11, 210);
    // Q1 holds itself, joined up into line 0.
    at(1, 0, 81), at(1, 1, 210), at(1, 2, 129 + 2);
    // Q1 -- T1 trigger
    at(2, 0, 81), at(2, 1, 210), at(2, 2, 133), at(2, 3, 133), at(2, 4, 133), at(2, 5, 133), at(2, 6, 133);
    at(2, 7, 133), at(2, 8, 133), at(2, 9, 84), at(2, 10, 84), at(2, 11, 210);
    // T1 -- C3 count
    at(3, 0, 84), at(3, 1, 210), at(3, 2, 133), at(3, 3, 133), at(3, 4, 133), at(3, 5, 133), at(3, 6, 133);
    at(3, 7, 133), at(3, 8, 133), at(3, 9, 67), at(3, 10, 67), at(3, 11, 212);
    // time switch 2 -- Q2 set
    at(4, 0, 146), at(4, 1, 211), at(4, 2, 133), at(4, 3, 133), at(4, 4, 133), at(4, 5, 133), at(4, 6, 133);
    at(4, 7, 133), at(4, 8, 133), at(4, 9, 151), at(4, 10, 81), at(4, 11, 211);
    p.Comments.InputCommentsI[0] = QStringLiteral("Start");
    p.Comments.InputCommentsI[1] = QStringLiteral("Stop");
    p.Comments.OutputCommentsQ[0] = QStringLiteral("Motor");
    p.Comments.TimerComments[0] = QStringLiteral("Run-in");
    p.LineComments[0] = QStringLiteral("Motor on while Start was pressed and Stop is not");
    p.LineComments[2] = QStringLiteral("Run-in time");
    return p;
}

TEST_F(LadderInFrameTest, ScreenshotShowsTheOpenedProgramOnThePage) {
    const QString path = programPath("machine.h53");
    ASSERT_TRUE(model::saveProgramFile(demoProgram(), path));
    ASSERT_TRUE(startWith(path));
    frame().resize(1100, 720);
    frame().show();
    Form1& w = ladder();
    const QImage shot = frame().grab().toImage();
    if (const char* keep = std::getenv("QUORVEL_SCREENSHOT"))
        shot.save(QString::fromLocal8Bit(keep));

    EXPECT_EQ(w.lblElement[0]->text(), "I1");
    EXPECT_EQ(w.lblElement[1]->text(), "i2");
    EXPECT_EQ(w.lblOPElement[0]->text(), "Q1");
    EXPECT_EQ(w.Lab_contact[0]->text(), "Start");
    EXPECT_EQ(w.Command2[0]->text(), "01");
    // The first contact is selected: its picture shows the highlight colour in the frame's picture.
    const QPoint corner = w.Pict_contact[0]->mapTo(&frame(), QPoint(2, w.Pict_contact[0]->height() - 3));
    EXPECT_EQ(shot.pixel(corner), kHighlightRgb);
    // The wire of the joining links of line 2 crosses the third contact position.
    const editor::CellPicture& link = *w.Pict_contact[8];
    const QPoint wire = link.mapTo(&frame(), QPoint(link.width() / 2, link.height() / 2));
    EXPECT_TRUE(shot.pixel(wire) == kLineRgb || shot.pixel(wire - QPoint(0, 1)) == kLineRgb);
}

} // namespace
