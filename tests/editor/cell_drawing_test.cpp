// The page as it is drawn: every test renders cells of a loaded ladder window offscreen and looks at the
// pixels that tell one drawing from another (a wire, a gap, a plate, a blade, a circle, a segment).
#include "ladder_window_fixture.h"

#include "editor/coil_glyphs.h"
#include "model/run_time_error.h"
#include "runtime/error_list.h"
#include "runtime/program_reset.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using namespace laddertest;

// The design screen: symbols at scale 1, cells of 97 x 49 pixels whose centre is (48, 24).
class CellDrawing : public LadderWindowTest {
  protected:
    void SetUp() override {
        platform::setScreenOverride(platform::ScreenInfo{1024, 768, 96, 96});
        LadderWindowTest::SetUp();
    }

    editor::CellPicture& contact(int v) { return *window->Pict_contact[v]; }
    editor::CellPicture& connection(int v) { return *window->Pict_connect[v]; }
    editor::CellPicture& coil(int r) { return *window->Pict_coil[r]; }

    static constexpr int cx = 48, cy = 24;

    // A wire of the two-pixel pen at x: on the centre row or the one above it.
    static bool wireAt(const QImage& image, int x) { return columnHas(image, x, cy - 1, cy, kLineRgb); }
};

TEST_F(CellDrawing, CellsHaveTheDesignSizeAndScaleOne) {
    EXPECT_EQ(contact(0).size(), QSize(97, 49));
    EXPECT_DOUBLE_EQ(editor::DrawingScale(), 1.0);
}

// An empty line: dotted black guides, a dotted cross in each connection, nothing of the line colour, and
// the coil's label, glyph and comment hidden or empty.
TEST_F(CellDrawing, AnEmptyLineDrawsOnlyDottedGuides) {
    refresh();
    const QImage c = drawingOf(contact(1));
    EXPECT_TRUE(rowHas(c, cy, 0, 96, kBlackRgb));
    EXPECT_FALSE(columnHas(c, cx, 0, cy - 3, kBlackRgb)) << "contacts have no vertical guide";
    EXPECT_EQ(countOf(c, kLineRgb), 0);
    EXPECT_TRUE(window->lblElement[1]->isHidden());
    const QImage k = drawingOf(connection(1));
    EXPECT_TRUE(columnHas(k, cx, 0, cy - 3, kBlackRgb)) << "connections have the vertical guide";
    EXPECT_EQ(k.pixel(70, 40), kGreyRgb) << "connections are drawn on the empty-cell colour";
    EXPECT_EQ(countOf(drawingOf(coil(0)), kLineRgb), 0);
    EXPECT_TRUE(window->lblOPElement[0]->isHidden());
    EXPECT_TRUE(window->Pict_coil1[0]->isHidden());
    EXPECT_EQ(window->Lab_coil[0]->text(), "");
}

TEST_F(CellDrawing, AJoiningLinkIsAFullWireWithoutLabel) {
    setCell(0, 3, 133);
    setCell(0, 4, 133);
    refresh();
    const QImage c = drawingOf(contact(1));
    for (int x : {0, cx, 96})
        EXPECT_TRUE(wireAt(c, x)) << x;
    EXPECT_TRUE(window->lblElement[1]->isHidden());
}

// A connection draws only the segments of its direction bits on its dotted cross.
struct SegmentCase {
    const char* name;
    int16_t value;
    bool left, up, right, down;
};

class ConnectionSegments : public CellDrawing, public testing::WithParamInterface<SegmentCase> {};

TEST_P(ConnectionSegments, OnlyTheBitsOfTheCellAreDrawn) {
    const SegmentCase& c = GetParam();
    setCell(0, 2, c.value);
    refresh();
    const QImage k = drawingOf(connection(0));
    EXPECT_EQ(wireAt(k, 10), c.left);
    EXPECT_EQ(wireAt(k, 85), c.right);
    EXPECT_EQ(rowHas(k, 8, cx - 1, cx, kLineRgb), c.up);
    EXPECT_EQ(rowHas(k, 40, cx - 1, cx, kLineRgb), c.down);
}

INSTANTIATE_TEST_SUITE_P(Bits, ConnectionSegments,
                         testing::Values(SegmentCase{"Empty", 128, false, false, false, false},
                                         SegmentCase{"DownAndRight", 128 + 8 + 4, false, false, true, true},
                                         SegmentCase{"JoiningValue", 133, true, false, true, false},
                                         SegmentCase{"UpAndLeft", 128 + 2 + 1, true, true, false, false},
                                         SegmentCase{"AllFour", 128 + 15, true, true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Labels: letter and operand - 209, lower case for a normally-closed contact, Ø and ø for time switches.
TEST_F(CellDrawing, LabelTextsFollowTheCodeAndOperand) {
    struct Case {
        int16_t code, operand;
        const char* label;
    };
    const Case cases[] = {{73, 210, "I1"},  {99, 212, "i3"}, {146, 211, "Ø2"}, {156, 211, "ø2"},
                          {84, 225, "T16"}, {81, 213, "Q4"}, {116, 210, "z1"}};
    for (const Case& c : cases) {
        setCell(3, 6, c.code);
        setCell(3, 7, c.operand);
        refresh();
        EXPECT_EQ(window->lblElement[11]->text(), QString::fromUtf8(c.label)) << c.label;
        EXPECT_FALSE(window->lblElement[11]->isHidden()) << c.label;
    }
    EXPECT_THROW(editor::elementLabelText(300, 210), model::RunTimeError) << "a code with no character";
}

TEST_F(CellDrawing, LettersModeCentresTheLabelInAGapOfItsWidth) {
    setEditMode(0);
    setCell(0, 0, 73);
    setCell(0, 1, 210);
    refresh();
    const QLabel& label = *window->lblElement[0];
    const QImage c = drawingOf(contact(0));
    const int left = label.x(), right = label.x() + label.width();
    EXPECT_NEAR(left + label.width() / 2.0, 48.5, 1.0) << "centred";
    EXPECT_NEAR(label.y() + label.height() / 2.0, 24.5, 1.0);
    EXPECT_TRUE(wireAt(c, 1));
    EXPECT_TRUE(wireAt(c, left - 2));
    EXPECT_FALSE(wireAt(c, cx)) << "the gap holds the label";
    EXPECT_TRUE(wireAt(c, right + 2));
    EXPECT_TRUE(wireAt(c, 95));
}

// The symbol modes: the label moves to 2,2 and the contact is drawn as plates or as a switch blade.
struct SymbolCase {
    const char* name;
    int mode;
    int16_t code;
    bool plates, slash, bladeDown, bladeUp;
};

class ContactSymbols : public CellDrawing, public testing::WithParamInterface<SymbolCase> {};

TEST_P(ContactSymbols, EachModeAndFormHasItsSymbol) {
    const SymbolCase& c = GetParam();
    setEditMode(c.mode);
    setCell(0, 0, c.code);
    setCell(0, 1, 210);
    refresh();
    const QImage img = drawingOf(contact(0));
    EXPECT_EQ(window->lblElement[0]->pos(), QPoint(2, 2));
    // PLC plates at x 44 and 54 (rounded halves to even), from y 14 to 34.
    EXPECT_EQ(columnHas(img, 44, 16, 20, kLineRgb) && columnHas(img, 54, 16, 20, kLineRgb), c.plates);
    // The slash from (44, 34) to (54, 14) passes x 52 on row 18, just left of the right plate.
    EXPECT_EQ(rowHas(img, 18, 51, 52, kLineRgb), c.slash);
    // The switch's blade: from (41, 24) down to (58, 34) when open, up to (58, 20) when closed.
    EXPECT_EQ(rowHas(img, 33, 55, 58, kLineRgb), c.bladeDown);
    EXPECT_EQ(rowHas(img, 19, 56, 59, kLineRgb) || rowHas(img, 20, 56, 59, kLineRgb), c.bladeUp);
    EXPECT_TRUE(wireAt(img, 2)) << "the wire comes in from the left";
    EXPECT_TRUE(wireAt(img, 94)) << "and goes on to the right";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ContactSymbols,
    testing::Values(SymbolCase{"PlcNormallyOpen", 1, 73, true, false, false, false},
                    SymbolCase{"PlcNormallyClosed", 1, 99, true, true, false, false},
                    SymbolCase{"PlcTimeSwitchClosed", 1, 156, true, true, false, false},
                    SymbolCase{"ElectricalNormallyOpen", 2, 84, false, false, true, false},
                    SymbolCase{"ElectricalNormallyClosed", 2, 110, false, false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CellDrawing, NoModeCheckedDrawsElectricalSymbols) {
    model::viewModeMenu().mnuViewEditModeModeChecked = {false, false, false};
    setCell(0, 0, 73);
    setCell(0, 1, 210);
    refresh();
    EXPECT_TRUE(rowHas(drawingOf(contact(0)), 33, 55, 58, kLineRgb));
}

TEST_F(CellDrawing, ACodeWithoutSymbolKeepsThePreviousDrawingInSymbolModes) {
    setEditMode(1);
    setCell(0, 0, 73);
    setCell(0, 1, 210);
    refresh();
    const QImage before = drawingOf(contact(0));
    setCell(0, 0, 200);
    refresh();
    EXPECT_EQ(drawingOf(contact(0)), before);
}

// A coil in a symbol mode is a circle on the wire, filled with the cell's colour; glyph at 3,3 and label
// at 15,2. Its radius is 8 x DrawingScale.
TEST_F(CellDrawing, CoilSymbolIsAFilledCircleOnTheWire) {
    setEditMode(1);
    setCell(0, 9, 148);
    setCell(0, 10, 81);
    setCell(0, 11, 210);
    refresh();
    const QImage img = drawingOf(coil(0));
    EXPECT_EQ(img.pixel(cx, cy), kCoilRgb) << "the fill hides the wire";
    EXPECT_TRUE(rowHas(img, cy, cx - 9, cx - 7, kLineRgb)) << "ring";
    EXPECT_TRUE(wireAt(img, cx - 12)) << "wire outside the circle";
    EXPECT_EQ(window->Pict_coil1[0]->pos(), QPoint(3, 3));
    EXPECT_FALSE(window->Pict_coil1[0]->isHidden());
    EXPECT_EQ(window->lblOPElement[0]->pos(), QPoint(15, 2));
    EXPECT_EQ(window->lblOPElement[0]->text(), "Q1");
}

TEST_F(CellDrawing, LettersModeCoilPutsGlyphAndLabelTogetherInTheMiddle) {
    setEditMode(0);
    setCell(0, 9, 84);
    setCell(0, 10, 84);
    setCell(0, 11, 211);
    refresh();
    const QWidget& glyph = *window->Pict_coil1[0];
    const QLabel& label = *window->lblOPElement[0];
    EXPECT_EQ(label.text(), "T2");
    EXPECT_EQ(label.x(), glyph.x() + glyph.width());
    EXPECT_EQ(label.y(), glyph.y() - 1);
    EXPECT_NEAR(glyph.x() + (glyph.width() + label.width()) / 2.0, 48.5, 1.0);
    EXPECT_GT(countOf(drawingOf(*window->Pict_coil1[0]), rgbOfWord(0xFFFFC0)), 0);
    EXPECT_LT(countOf(drawingOf(*window->Pict_coil1[0]), rgbOfWord(0xFFFFC0)), glyph.width() * glyph.height())
        << "the glyph shows its letter";
    EXPECT_FALSE(wireAt(drawingOf(coil(0)), cx)) << "gap";
}

// No mode lets the wire run through a coil's label: "Q1", "T1", "C16" must never read struck through.
TEST_F(CellDrawing, TheWireOfACoilNeverCrossesItsLabel) {
    struct Case {
        int mode;
        int16_t function, code, operand;
    };
    const Case cases[] = {{0, 148, 81, 210}, {0, 84, 84, 210}, {0, 67, 67, 225}, {0, 151, 77, 273},
                          {1, 148, 81, 210}, {1, 84, 84, 210}, {2, 67, 67, 225}, {2, 152, 77, 273}};
    for (const Case& c : cases) {
        setEditMode(c.mode);
        setCell(0, 9, c.function);
        setCell(0, 10, c.code);
        setCell(0, 11, c.operand);
        refresh();
        const QLabel& label = *window->lblOPElement[0];
        const QImage cell = drawingOf(coil(0));
        int crossed = 0;
        for (int x = label.x(); x < label.x() + label.width(); ++x)
            crossed += columnHas(cell, x, std::max(label.y(), cy - 1),
                                 std::min(label.y() + label.height() - 1, cy), kLineRgb);
        EXPECT_EQ(crossed, 0) << "mode " << c.mode << " label " << label.text().toStdString() << " at "
                              << label.x() << "+" << label.width();
        EXPECT_TRUE(wireAt(cell, 1)) << "the wire still reaches the cell's edges";
        EXPECT_TRUE(wireAt(cell, 95));
    }
}

TEST_F(CellDrawing, EveryCoilFunctionHasAGlyphAndOtherCodesNone) {
    for (int16_t f : {65, 67, 68, 69, 82, 83, 84, 148, 149, 150, 151, 152})
        EXPECT_TRUE(editor::hasCoilGlyph(editor::coilGlyphKey(f))) << f;
    EXPECT_EQ(editor::coilGlyphKey(65), "IMG_065");
    for (int16_t f : {0, 66, 128, 153})
        EXPECT_FALSE(editor::hasCoilGlyph(editor::coilGlyphKey(f))) << f;
}

// A coil function without a glyph stops the cell refresh at that coil: the error is shown, the coils
// after it keep their old drawing, and the element names are still refreshed.
TEST_F(CellDrawing, ACoilFunctionWithoutGlyphIsReportedAndLeavesTheLaterCoilsUndrawn) {
    setCell(5, 9, 148);
    setCell(5, 10, 81);
    setCell(5, 11, 210);
    refresh();
    ASSERT_EQ(window->lblOPElement[5]->text(), "Q1");
    setCell(5, 9, 128);
    setCell(3, 9, 200);
    setCell(3, 10, 81);
    setCell(3, 11, 211);
    setCell(7, 0, 73);
    setCell(7, 1, 210);
    program().Comments.InputCommentsI[0] = QStringLiteral("start");
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    refresh();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, "Element not found");
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
    EXPECT_EQ(boxes.shown()[0].title, "Quorvel Software");
    EXPECT_FALSE(window->lblOPElement[5]->isHidden()) << "line 5's coil was not drawn again";
    EXPECT_EQ(window->Lab_contact[21]->text(), "start") << "the names step still ran";
}

// The page is drawn again at every refresh, scroll and edit: a coil that cannot be drawn is told at the
// first of them, and again only in the next program.
TEST_F(CellDrawing, ACoilFunctionWithoutGlyphIsToldOncePerProgram) {
    const auto plantCoilWithoutGlyph = [this] {
        setCell(3, 9, 200);
        setCell(3, 10, 81);
        setCell(3, 11, 211);
    };
    plantCoilWithoutGlyph();
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    refresh();
    refresh();
    window->VScroll1->setValue(1);
    window->VScroll1->setValue(0);
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{"Element not found"});

    runtime::ClearProgram();
    plantCoilWithoutGlyph();
    boxes.answer(platform::vbOK);
    refresh();
    EXPECT_EQ(boxes.prompts().size(), 2u) << "a new program tells it again";
}

// Element comments: n = operand - 210 (or - 49 in the older numbering); a number outside its family ends
// the refresh at that label.
TEST_F(CellDrawing, ElementNamesStopAtTheFirstNumberOutsideItsFamily) {
    program().Comments.InputCommentsI[0] = QStringLiteral("first");
    program().Comments.InputCommentsI[1] = QStringLiteral("second");
    program().Comments.OutputCommentsQ[0] = QStringLiteral("motor");
    setCell(0, 0, 73), setCell(0, 1, 210);
    setCell(0, 3, 99), setCell(0, 4, 50); // old numbering: element 2
    setCell(0, 9, 148), setCell(0, 10, 81), setCell(0, 11, 210);
    refresh();
    EXPECT_EQ(window->Lab_contact[0]->text(), "first");
    EXPECT_EQ(window->Lab_contact[1]->text(), "second");
    EXPECT_EQ(window->Lab_coil[0]->text(), "motor");

    window->Lab_contact[2]->setText(QStringLiteral("kept"));
    setCell(0, 0, 73), setCell(0, 1, 218); // I9: inputs have 8
    setCell(0, 3, 128);
    program().Comments.OutputCommentsQ[0] = QStringLiteral("pump");
    refresh();
    EXPECT_EQ(window->Lab_contact[0]->text(), "first") << "the out-of-range label keeps its text";
    EXPECT_EQ(window->Lab_contact[1]->text(), "second") << "and so does every label after it";
    EXPECT_EQ(window->Lab_contact[2]->text(), "kept");
    EXPECT_EQ(window->Lab_coil[0]->text(), "motor") << "the coils come after the contacts";
}

TEST_F(CellDrawing, LineNumbersAndCommentsFollowTheTopLine) {
    program().LineComments[240] = QStringLiteral("line 241");
    window->VScroll1->setValue(240);
    EXPECT_EQ(window->Command2[0]->text(), "241");
    EXPECT_EQ(window->Command2[9]->text(), "250");
    EXPECT_EQ(window->Text1[0]->toPlainText(), "line 241");
    window->VScroll1->setValue(0);
    EXPECT_EQ(window->Command2[0]->text(), "01");
    EXPECT_EQ(window->Command2[9]->text(), "10");
    EXPECT_EQ(window->Text1[0]->toPlainText(), "");
}

TEST_F(CellDrawing, OnlyMinusOneRunsTheProgramCheck) {
    const runtime::ErrorRow stale{QStringLiteral("Error"), QStringLiteral("001"), QString(), QString()};
    for (int16_t withChecks : {0, 1, -2}) {
        runtime::errorList().rows = {stale};
        editor::RefreshLadderPage(withChecks);
        EXPECT_EQ(runtime::errorList().rows.size(), 1u) << withChecks;
    }
    editor::RefreshLadderPage(-1);
    EXPECT_TRUE(runtime::errorList().rows.empty()) << "the check refilled the list";
}

// The highlight is a back colour: selecting paints it, a page refresh takes it away.
TEST_F(CellDrawing, SelectionPaintsTheHighlightAndARefreshRemovesIt) {
    window->SelectCell(model::kContactCell, 4);
    EXPECT_EQ(contact(4).BackColor(), editor::HighlightColour);
    EXPECT_EQ(renderOf(contact(4)).pixel(3, 45), kHighlightRgb);
    window->SelectCell(model::kCoilCell, 1);
    EXPECT_EQ(coil(1).BackColor(), editor::HighlightColour) << "SelectCell keeps the earlier highlight";
    EXPECT_EQ(contact(4).BackColor(), editor::HighlightColour);
    refresh();
    EXPECT_EQ(contact(4).BackColor(), 0xFFFFFFu);
    EXPECT_EQ(connection(4).BackColor(), 0xE0E0E0u);
    EXPECT_EQ(coil(1).BackColor(), 0xFFFFC0u);
}

TEST_F(CellDrawing, AnIndexOutsideThePageIsAnErrorNotAWrite) {
    EXPECT_THROW(editor::ShowContactCell(30, 0xFFFFFF, 1), model::RunTimeError);
    EXPECT_THROW(editor::ShowConnectionCell(-1, 0xFFFFFF, 1), model::RunTimeError);
    EXPECT_THROW(editor::ShowCoilCell(10, 0xFFFFC0, 1), model::RunTimeError);
}

// Screens of other heights: symbol sizes follow height / 768, and below 768 the window shrinks and its
// element labels use 8 points.
struct ScreenCase {
    const char* name;
    int height;
    double labelPoints;
    QSize cell;
    int circleInsideAt; // a pixel left of the centre that lies inside the coil circle, -1 when outside
};

class ScreenHeights : public testing::TestWithParam<ScreenCase> {
  protected:
    void TearDown() override { window.reset(); }
    std::unique_ptr<Form1> window;
};

TEST_P(ScreenHeights, LabelsCellsAndCircleFollowTheScreen) {
    const ScreenCase& c = GetParam();
    resetEditorWorld();
    platform::setScreenOverride(platform::ScreenInfo{1024, c.height, 96, 96});
    window = std::make_unique<Form1>();
    window->Form_Load();
    window->show();
    EXPECT_DOUBLE_EQ(editor::DrawingScale(), c.height / 768.0);
    EXPECT_DOUBLE_EQ(window->lblElement[0]->font().pointSizeF(), c.labelPoints);
    EXPECT_DOUBLE_EQ(window->lblOPElement[9]->font().pointSizeF(), c.labelPoints);
    EXPECT_EQ(window->Pict_contact[0]->size(), c.cell);
    setCell(0, 9, 148), setCell(0, 10, 81), setCell(0, 11, 210);
    auto& checked = model::viewModeMenu().mnuViewEditModeModeChecked;
    checked = {false, true, false};
    editor::RefreshLadderPage(0);
    const QImage img = window->Pict_coil[0]->drawing();
    const int cx = int(std::nearbyint(img.width() / 2.0)), cy = int(std::nearbyint(img.height() / 2.0));
    const int x = cx - 10;
    const bool inside = img.pixel(x, cy) == kCoilRgb && img.pixel(x, cy - 1) == kCoilRgb;
    EXPECT_EQ(inside, c.circleInsideAt == 1) << "radius " << 8 * editor::DrawingScale();
}

INSTANTIATE_TEST_SUITE_P(Heights, ScreenHeights,
                         testing::Values(ScreenCase{"Design", 768, 9.75, QSize(97, 49), 0},
                                         ScreenCase{"Tall", 1080, 9.75, QSize(97, 49), 1},
                                         ScreenCase{"Small", 600, 8, QSize(76, 38), 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
