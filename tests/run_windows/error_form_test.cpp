// The program-errors panel: its load, the rows it shows after a check, its resize and docking rules, and
// closing that only hides it.
#include "run_windows/error_form.h"

#include "model/app_state.h"
#include "model/program_model.h"
#include "model/window_links.h"
#include "platform/form_scaling.h"
#include "platform/forms.h"
#include "runtime/error_list.h"
#include "runtime/program_check.h"
#include "shell/frm_main.h"

#include <QAction>
#include <QHeaderView>
#include <QTableWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

platform::TwipsRect twips(const QWidget& widget) {
    return platform::geometryTwips(widget);
}

// Compares the four values one by one, so a failure names the edge or size that is off.
void expectTwips(const QWidget& widget, platform::TwipsRect expected) {
    const platform::TwipsRect actual = twips(widget);
    EXPECT_EQ(actual.left, expected.left);
    EXPECT_EQ(actual.top, expected.top);
    EXPECT_EQ(actual.width, expected.width);
    EXPECT_EQ(actual.height, expected.height);
}

// Every column must have a header item, since a missing one would be a null pointer here.
std::vector<QString> headerTexts(const QTableWidget& grid) {
    std::vector<QString> texts;
    for (int column = 0; column < grid.columnCount(); ++column)
        texts.push_back(grid.horizontalHeaderItem(column)->text());
    return texts;
}

std::vector<QString> rowTexts(const QTableWidget& grid, int row) {
    std::vector<QString> texts;
    for (int column = 0; column < grid.columnCount(); ++column)
        texts.push_back(grid.item(row, column) ? grid.item(row, column)->text() : QStringLiteral("<none>"));
    return texts;
}

// The panel works through program-wide state: the ladder grid, the error list, the application
// state and the links between windows. The fixture empties the grid before a test and puts the
// other state back afterwards, so no test sees the windows or errors of another.
class ErrorsPanel : public testing::Test {
  protected:
    void SetUp() override { model::program().LadderGrid.fill(model::kEmptyCell); }
    // Runs after the test body's local windows and frame are destroyed, while the links may still
    // refer to them. It therefore only overwrites the links and pointers and calls none of them.
    void TearDown() override {
        model::MainWindow() = nullptr;
        model::MainWindowReady() = false;
        model::appState() = model::AppState{};
        model::windowLinks() = model::WindowLinks{};
        runtime::errorList() = runtime::ErrorList{};
    }

    // A ladder window and a palette for the panel to dock against, at their places in twips. They are
    // frameless, so that the window system leaves a window at the top left corner where it is.
    std::unique_ptr<QWidget> window(const char* name, platform::TwipsRect place) {
        auto w = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
        w->setObjectName(QString::fromLatin1(name));
        platform::setGeometryTwips(*w, place.left, place.top, place.width, place.height);
        w->show();
        return w;
    }
    void linkLadderWindow(QWidget& ladder) {
        // The link holds a reference, not ownership, so the window must outlive everything that
        // may call it. The tests declare the ladder window before the panel, so the panel goes
        // first.
        model::windowLinks().LadderWindow = [&ladder] { return &ladder; };
    }
    void linkPalette(QWidget& palette) {
        model::windowLinks().Palette = [&palette] { return &palette; };
    }
};

TEST_F(ErrorsPanel, LoadsHiddenWithItsTitleHeadersAndHelpInTheCurrentLanguage) {
    struct Case {
        int16_t offset;
        const char* title;
        std::vector<QString> headers;
    };
    const Case cases[] = {
        {0, "Program Errors", {"", " ", "Line no.", "Location", "Description"}},
        {900, "Erros do programa", {"", " ", "Linha nº", "Local", "Descrição"}},
        {1800, "Błędy programu", {"", " ", "Nr linii", "Położenie", "Opis"}},
        {2700, "Errores del programa", {"", " ", "Línea n.º", "Ubicación", "Descripción"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Has to be set before the panel is built, because the title and headers are checked right
        // after construction without any further call.
        model::appState().LanguageOffset = c.offset;
        error_form panel;
        EXPECT_EQ(panel.windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(headerTexts(*panel.gd1), c.headers);
        EXPECT_EQ(panel.property("HelpContextID").toInt(), 460);
        EXPECT_FALSE(panel.isVisible());
        EXPECT_EQ(panel.gd1->columnCount(), 5);
        // The first column exists but has no width, so the user sees four of the five.
        EXPECT_EQ(panel.gd1->columnWidth(0), 0);
        EXPECT_EQ(panel.gd1->rowCount(), 0);
        EXPECT_EQ(panel.gd1->objectName(), QStringLiteral("gd1"));
        // At 15 twips to the pixel this is a panel of 735 by 78 pixels at 4, 614.
        expectTwips(panel, {60, 9210, 11025, 1170});
    }
}

// Follows one panel through its life: built after a check, refreshed by a second one, emptied by a
// third, then destroyed before a fourth.
TEST_F(ErrorsPanel, ShowsTheRowsOfEveryCheckUntilItGoes) {
    model::program().ControllerModel = 1;
    model::program().ExpansionPresent = {1, 1, 1};
    auto& grid = model::program().LadderGrid;
    grid[4 * 12 + 9] = 148; // line 5: a coil with no wire to it
    grid[4 * 12 + 10] = 81;
    grid[4 * 12 + 11] = 210;
    grid[6 * 12 + 3] = 77; // line 7: a contact of M2, which no coil drives
    grid[6 * 12 + 4] = 211;
    runtime::CheckProgram();
    // Stops the test here if the count is wrong, since the texts of the row at index 3 are read
    // below.
    ASSERT_EQ(runtime::errorList().rows.size(), 4u);

    auto panel = std::make_unique<error_form>();
    EXPECT_EQ(panel->gd1->rowCount(), 4) << "a panel loaded after a check shows its rows";
    // The list is emptied and filled again with the same findings. A panel that added rows without
    // dropping its old ones would now show 8.
    runtime::errorList().rows.clear();
    runtime::CheckProgram();
    ASSERT_EQ(panel->gd1->rowCount(), 4);
    EXPECT_EQ(rowTexts(*panel->gd1, 0),
              (std::vector<QString>{"", "Error", "007", "Connection-2", "Left connection missing"}));
    EXPECT_EQ(rowTexts(*panel->gd1, 1),
              (std::vector<QString>{"", "Error", "005", "Connection-3", "Right connection missing"}));
    EXPECT_EQ(rowTexts(*panel->gd1, 3),
              (std::vector<QString>{"", "Error", "007", "Contact-2",
                                    "Coil M2 should be defined, since it is used as a contact"}));
    EXPECT_EQ(panel->gd1->item(0, 1)->textAlignment(), int(Qt::AlignCenter));
    // The grid is for reading only, so its items must not carry the editable flag.
    EXPECT_FALSE(panel->gd1->item(0, 4)->flags() & Qt::ItemIsEditable);

    model::program().LadderGrid.fill(model::kEmptyCell);
    runtime::CheckProgram();
    EXPECT_EQ(panel->gd1->rowCount(), 0) << "a check that finds nothing leaves the header alone";
    EXPECT_EQ(model::windowLinks().ErrorsPanel(), panel.get());

    // Destroying the panel must empty both links, or the next check would call into a deleted
    // object.
    panel.reset();
    EXPECT_FALSE(model::windowLinks().RefreshErrorsPanel);
    EXPECT_FALSE(model::windowLinks().ErrorsPanel);
    // With no panel left, the check must test the link before using it: calling an empty
    // std::function throws.
    runtime::CheckProgram();
}

TEST_F(ErrorsPanel, ResizeKeepsTheMinimumSizeAndFillsTheGridWithTheDescription) {
    // width and height are what is asked for, panel and grid what must come of it. The grid is 140
    // twips narrower and 550 lower than the panel: 3000 - 550 = 2450. At a height of 500 that
    // would be negative, so the grid and the column keep what they had.
    struct Case {
        const char* name;
        double width, height;
        platform::TwipsRect panel;
        platform::TwipsRect grid;
        int descriptionWidth; // pixels
    };
    // The other columns are 0 + 1155 + 1215 + 2055 = 4425 twips wide, and 10 twips are left over:
    // 10885 - 4435 = 6450 twips are 430 pixels, 11875 - 4435 = 7440 twips 496 pixels.
    const Case cases[] = {
        {"as designed", 11025, 1170, {60, 9210, 11025, 1170}, {0, 0, 10885, 620}, 430},
        // Too low for the grid: it keeps the layout of the panel's first showing.
        {"dragged to 300 twips high", 9000, 300, {60, 9210, 9000, 480}, {0, 0, 10885, 620}, 339},
        {"500 twips high keeps the grid as it was",
         9000,
         500,
         {60, 9210, 9000, 500},
         {0, 0, 10885, 620},
         339},
        {"wide and high", 12015, 3000, {60, 9210, 12015, 3000}, {0, 0, 11875, 2450}, 496},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        error_form panel;
        panel.show();
        // Gives the column a width that no successful layout in these cases yields, so 339
        // afterwards proves that it was left alone.
        panel.gd1->setColumnWidth(4, 339);
        platform::setGeometryTwips(panel, 60, 9210, c.width, c.height);
        // Called directly because the first case asks for the size the panel already has, which
        // causes no resize event. For the other sizes it may run a second time and must give the
        // same result.
        panel.Form_Resize();
        expectTwips(panel, c.panel);
        expectTwips(*panel.gd1, c.grid);
        EXPECT_EQ(panel.gd1->columnWidth(4), c.descriptionWidth);
    }
}

TEST_F(ErrorsPanel, ResizeDocksTheLadderWindowAboveThePanelAndKeepsBothLeftOfThePalette) {
    // Without this flag the ladder window would take over the width only, as the next test shows.
    model::MainWindowReady() = true;
    auto ladder = window("Form1", {0, 0, 9000, 5000});
    linkLadderWindow(*ladder);
    error_form panel;
    panel.show();

    // The ladder window gets the panel's width, and its height becomes the panel's top edge: 9000
    // by 5000 turns into 10500 by 7005.
    platform::setGeometryTwips(panel, 60, 7005, 10500, 1500);
    expectTwips(*ladder, {0, 0, 10500, 7005});

    // At 500 twips the panel is too low for its grid, yet the docking still takes place.
    platform::setGeometryTwips(panel, 60, 6510, 10500, 500);
    expectTwips(*ladder, {0, 0, 10500, 6510});

    auto palette = window("Form2", {12000, 0, 1500, 9000});
    linkPalette(*palette);
    // The panel would reach to 60 + 13005 = 13065, beyond the palette's left edge at 12000. Its
    // width is cut to 12000, the edge itself, without taking off the panel's own left offset of
    // 60.
    platform::setGeometryTwips(panel, 60, 6000, 13005, 1500);
    expectTwips(panel, {60, 6000, 12000, 1500});
    expectTwips(*ladder, {0, 0, 12000, 6000});

    // A hidden palette sets no limit, although its link is still in place.
    palette->hide();
    platform::setGeometryTwips(panel, 60, 6000, 13005, 1500);
    expectTwips(panel, {60, 6000, 13005, 1500});
    expectTwips(*ladder, {0, 0, 13005, 6000});
}

TEST_F(ErrorsPanel, LadderWindowOnlyFollowsTheWidthBeforeTheFrameIsReadyOrWhenTheGridCannotBeLaidOut) {
    auto ladder = window("Form1", {0, 0, 9000, 5000});
    linkLadderWindow(*ladder);
    error_form panel;
    panel.show();

    // The frame is not ready yet, so the width goes from 9000 to 10500 but the height stays 5000
    // and does not become 7005.
    platform::setGeometryTwips(panel, 60, 7005, 10500, 1500);
    expectTwips(*ladder, {0, 0, 10500, 5000});

    // Too narrow for the other columns: the description column cannot get a width, and the docking is
    // left out, but the ladder window still takes the panel's width.
    model::MainWindowReady() = true;
    // The width of 300 is first raised to the minimum of 480, and that is the width the ladder
    // window takes. Less than the 4435 twips of the other columns, it leaves nothing for the
    // description.
    platform::setGeometryTwips(panel, 60, 7005, 300, 1500);
    expectTwips(panel, {60, 7005, 480, 1500});
    expectTwips(*ladder, {0, 0, 480, 5000});

    // A hidden ladder window still takes the width of 10500, but its height stays 5000 even though
    // the frame is ready and the grid fits.
    ladder->hide();
    platform::setGeometryTwips(panel, 60, 7005, 10500, 1500);
    expectTwips(*ladder, {0, 0, 10500, 5000});
}

TEST_F(ErrorsPanel, ClosingHidesThePanelAndGivesItsHeightToTheLadderWindow) {
    frmMain frame;
    model::MainWindow() = &frame;
    // The menu item that shows whether the panel is open. Closing the panel has to clear its check
    // mark.
    QAction* viewErrors = frame.item(QStringLiteral("mnuViewErrors"));
    auto ladder = window("Form1", {0, 0, 10500, 7005});
    linkLadderWindow(*ladder);

    // With the frame ready the ladder window gains the panel's height: 7005 + 1500 = 8505. Before
    // that it keeps 7005. The first case closes through the native window and the others through
    // the widget, and both ways must have the same effect.
    struct Case {
        const char* name;
        bool frameReady;
        std::function<void(error_form&)> close;
        double ladderHeight;
    };
    const Case cases[] = {
        {"the window's own close command", true, [](error_form& p) { p.windowHandle()->close(); }, 8505},
        {"an unload in the program's code", true, [](error_form& p) { p.close(); }, 8505},
        {"before the frame is ready", false, [](error_form& p) { p.close(); }, 7005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::MainWindowReady() = c.frameReady;
        // The case before may have left the ladder window 8505 high, so each one starts again from
        // 7005.
        platform::setGeometryTwips(*ladder, 0, 0, 10500, 7005);
        error_form panel;
        panel.show();
        platform::setGeometryTwips(panel, 60, 7005, 10500, 1500);
        viewErrors->setChecked(true);

        c.close(panel);

        EXPECT_FALSE(panel.isVisible());
        EXPECT_FALSE(viewErrors->isChecked());
        EXPECT_EQ(twips(*ladder).height, c.ladderHeight);
        EXPECT_TRUE(model::windowLinks().RefreshErrorsPanel) << "a hidden panel still follows the check";
        // Showing the same object again proves that closing only hid it.
        panel.show();
        EXPECT_TRUE(panel.isVisible());
    }
}

TEST_F(ErrorsPanel, ClosingWithTheFrameUnloadsThePanel) {
    frmMain frame;
    model::MainWindow() = &frame;
    model::MainWindowReady() = true;
    QAction* viewErrors = frame.item(QStringLiteral("mnuViewErrors"));
    auto ladder = window("Form1", {0, 0, 10500, 7005});
    linkLadderWindow(*ladder);
    error_form panel;
    panel.show();
    platform::setGeometryTwips(panel, 60, 7005, 10500, 1500);
    viewErrors->setChecked(true);

    // Asked whether it may go along with the frame, the panel does not object, and the question
    // alone changes nothing: the check mark is still set until UnloadWithFrame runs.
    EXPECT_FALSE(panel.Form_QueryUnload(error_form::vbFormMDIForm));
    EXPECT_TRUE(viewErrors->isChecked());
    panel.UnloadWithFrame();

    EXPECT_FALSE(panel.isVisible());
    EXPECT_FALSE(viewErrors->isChecked());
    // Unlike an ordinary close, this one does not hand over the panel's height. The frame is
    // ready, so a handover would have shown as 8505.
    EXPECT_EQ(twips(*ladder).height, 7005);
}

} // namespace
