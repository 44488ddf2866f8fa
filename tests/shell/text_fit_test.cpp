// The window measure proved on windows whose faults are known: a caption that fits and the same caption in
// a control too narrow for it, in each kind of control the measure reads, texts over each other, a control
// beyond its window's edge and mnemonic ampersands left standing.
#include "support/text_fit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The pixel sizes in the cases below are matched to the width of this text in the test font.
// Changing the text or the font means choosing them again.
const QString kCaption = QString::fromUtf8("Odczytaj zegar urządzenia");

// A window of 400 x 300 pixels holding one control that `make` builds with the given width.
struct OneControl {
    // One kind of control with two sizes, a little above and a little below what its caption
    // needs. The control is made as a child of the window, which deletes it.
    const char* name;
    std::function<QWidget*(QWidget& window, int width)> make;
    // The two-line and the word-wrapped label take this number as their height, because that is
    // the direction in which they run out of room.
    int wholeWidth;
    int cutWidth;
};

// The measure reads a window as it is shown, its controls laid out.
std::vector<testsupport::TextFault> shownFaults(QWidget& window) {
    // Handling the pending events applies the layout before the measure reads it. A second call on
    // a window that is already shown picks up the moves and resizes made since the first.
    window.show();
    QCoreApplication::processEvents();
    return testsupport::textFaults(window);
}

// Each call builds a new window, so a fault of one width cannot carry over to the next.
std::vector<testsupport::TextFault> faultsOf(const OneControl& c, int width) {
    QWidget window;
    window.resize(400, 300);
    QWidget* control = c.make(window, width);
    control->setObjectName(QStringLiteral("Control"));
    return shownFaults(window);
}

// Compares just the beginning of the fault's text, so whatever follows the word does not matter.
bool anyCut(const std::vector<testsupport::TextFault>& faults) {
    return std::any_of(faults.begin(), faults.end(), [](const testsupport::TextFault& f) {
        return f.what.startsWith(QLatin1String("cut"));
    });
}

// The corner at (10, 10) keeps the widest control of the cases, 380 pixels, inside the 400 pixel
// window: it ends at 390, so no edge fault mixes with the cuts.
template <typename W> QWidget* placed(W* w, int width, int height = 23) {
    w->setGeometry(10, 10, width, height);
    return w;
}

// Every case is measured twice. The whole size must give no fault of any kind, which also catches
// false alarms, while the cut size must give at least one cut.
TEST(TextFit, ACaptionIsWholeInAWideEnoughControlAndCutInANarrowOne) {
    const OneControl cases[] = {
        {"label", [](QWidget& p, int w) { return placed(new QLabel(kCaption, &p), w, 17); }, 135, 120},
        {"centred label",
         [](QWidget& p, int w) {
             auto* l = new QLabel(kCaption, &p);
             l->setAlignment(Qt::AlignCenter);
             return placed(l, w, 17);
         },
         135, 120},
        {"two-line label", [](QWidget& p, int w) { return placed(new QLabel(kCaption + "\nx", &p), 135, w); },
         30, 20},
        {"word-wrapped label",
         [](QWidget& p, int w) {
             // The width stays at 80, so the caption breaks into several lines. A height of 60
             // holds them and 20 does not.
             auto* l = new QLabel(kCaption, &p);
             l->setWordWrap(true);
             return placed(l, 80, w);
         },
         60, 20},
        {"command button", [](QWidget& p, int w) { return placed(new QPushButton(kCaption, &p), w); }, 145,
         125},
        {"button with a mnemonic",
         [](QWidget& p, int w) { return placed(new QPushButton("&" + kCaption, &p), w); }, 145, 125},
        {"check box", [](QWidget& p, int w) { return placed(new QCheckBox(kCaption, &p), w, 17); }, 160, 130},
        {"option button", [](QWidget& p, int w) { return placed(new QRadioButton(kCaption, &p), w, 17); },
         160, 130},
        {"group title", [](QWidget& p, int w) { return placed(new QGroupBox(kCaption, &p), w, 60); }, 160,
         110},
        {"tab",
         [](QWidget& p, int w) {
             auto* tabs = new QTabWidget(&p);
             tabs->addTab(new QWidget, kCaption);
             tabs->addTab(new QWidget, QStringLiteral("Dzień"));
             return placed(tabs, w, 80);
         },
         300, 120},
        {"header",
         [](QWidget& p, int w) {
             auto* table = new QTableWidget(1, 2, &p);
             table->setHorizontalHeaderLabels({kCaption, QStringLiteral("x")});
             // Just the section changes its width; the table keeps 380 pixels, so the cut comes
             // from the column and not from the control's own edge.
             table->horizontalHeader()->resizeSection(0, w);
             return placed(table, 380, 100);
         },
         150, 100},
        {"cell",
         [](QWidget& p, int w) {
             auto* table = new QTableWidget(1, 2, &p);
             table->setItem(0, 0, new QTableWidgetItem(kCaption));
             // With wrapping on, a narrow column would break the text into lines instead of
             // cutting it at the side.
             table->setWordWrap(false);
             table->setColumnWidth(0, w);
             return placed(table, 380, 100);
         },
         150, 100},
    };
    for (const OneControl& c : cases) {
        SCOPED_TRACE(c.name);
        const auto whole = faultsOf(c, c.wholeWidth);
        EXPECT_TRUE(whole.empty()) << testsupport::describe(whole, "whole").toStdString();
        EXPECT_TRUE(anyCut(faultsOf(c, c.cutWidth))) << "a cut went unseen";
    }
}

TEST(TextFit, AWiderFaceCutsWhatTheDesignFaceShowsWhole) {
    QWidget window;
    window.resize(400, 300);
    auto* button = new QPushButton(kCaption, &window);
    // The same 145 x 23 that shows the caption whole in the command button case above, so the font
    // is the one thing that changes between the two checks.
    button->setGeometry(10, 10, 145, 23);
    EXPECT_TRUE(shownFaults(window).empty());
    // If this family is not installed, Qt takes a substitute, and the check then depends on how
    // wide that one is.
    button->setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    EXPECT_TRUE(anyCut(shownFaults(window)));
}

// A grid wider than its view scrolls: the header section at the view's edge is not cut, but a section in
// view that is too narrow for its caption is.
TEST(TextFit, AHeaderSectionScrolledPastTheViewsEdgeIsNotCut) {
    QWidget window;
    window.resize(400, 300);
    auto* table = new QTableWidget(1, 3, &window);
    table->setHorizontalHeaderLabels({QStringLiteral("x"), QStringLiteral("y"), kCaption});
    // With the row header hidden the columns start at the left edge of the view: they take 0 to
    // 150, 150 to 270 and 270 to 420, so the third passes the edge of the 300 pixel table and can
    // be scrolled to.
    table->verticalHeader()->hide();
    table->setGeometry(10, 10, 300, 100);
    table->setColumnWidth(0, 150);
    table->setColumnWidth(1, 120);
    table->setColumnWidth(2, 150);
    EXPECT_TRUE(shownFaults(window).empty())
        << testsupport::describe(shownFaults(window), "scrolled").toStdString();
    // Now the second section lies at 150 to 170, wholly in view, with a caption far wider than its
    // 20 pixels. Scrolling cannot help it, so this one is a cut.
    table->setColumnWidth(1, 20);
    table->setHorizontalHeaderLabels({QStringLiteral("x"), kCaption, kCaption});
    EXPECT_TRUE(anyCut(shownFaults(window))) << "a cut went unseen";
}

TEST(TextFit, ALabelSpillingOverItsFrameIsCutByTheFrame) {
    QWidget window;
    window.resize(400, 300);
    auto* frame = new QGroupBox(QStringLiteral("Frame"), &window);
    frame->setGeometry(10, 10, 100, 80);
    auto* label = new QLabel(kCaption, frame);
    // Inside the 100 pixel frame the label would end at 160, and Qt clips a child at its parent's
    // edge. A frame of 180 holds the whole label, so the fault goes without the label being
    // touched.
    label->setGeometry(10, 30, 150, 17);
    EXPECT_TRUE(anyCut(shownFaults(window)));
    frame->resize(180, 80);
    EXPECT_TRUE(shownFaults(window).empty());
}

TEST(TextFit, TextsOverEachOtherOrUnderAControlOverlap) {
    struct Case {
        const char* name;
        QRect first;  // a label holding the caption
        QRect second; // a label "Dzień początku" or a combo box
        bool secondIsCombo;
        bool overlaps;
    };
    // The measure goes by where the text lies, not by the label's rectangle. The caption fits in
    // 135 pixels, so in the third case it ends by 145 although its label reaches to 260, and the
    // label at 160 does not overlap it. In the fourth case the combo box starts at 100, under the
    // text.
    const Case cases[] = {
        {"header labels one over the other", {10, 10, 150, 17}, {10, 20, 150, 17}, false, true},
        {"labels side by side", {10, 10, 140, 17}, {160, 10, 150, 17}, false, false},
        {"a wide label whose text ends before the next", {10, 10, 250, 17}, {160, 10, 150, 17}, false, false},
        {"a caption running under a combo box", {10, 10, 150, 17}, {100, 8, 120, 21}, true, true},
        {"a caption beside its combo box", {10, 10, 135, 17}, {150, 8, 120, 21}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(400, 300);
        (new QLabel(kCaption, &window))->setGeometry(c.first);
        if (c.secondIsCombo) {
            auto* combo = new QComboBox(&window);
            combo->addItem(QStringLiteral("1"));
            combo->setGeometry(c.second);
        } else {
            (new QLabel(QString::fromUtf8("Dzień początku"), &window))->setGeometry(c.second);
        }
        const auto faults = shownFaults(window);
        const bool overlaps = std::any_of(faults.begin(), faults.end(), [](const testsupport::TextFault& f) {
            return f.what.startsWith(QLatin1String("overlaps"));
        });
        // Compared both ways, so an overlap reported for controls that merely stand side by side
        // fails as well as one that is missed. The faults found are added to the message.
        EXPECT_EQ(overlaps, c.overlaps) << testsupport::describe(faults, c.name).toStdString();
    }
}

TEST(TextFit, AControlInsideAGroupMayNotCoverTheGroupTitle) {
    QWidget window;
    window.resize(400, 300);
    auto* frame = new QGroupBox(QStringLiteral("Daylight saving"), &window);
    frame->setGeometry(10, 10, 300, 100);
    auto* button = new QPushButton(QStringLiteral("Set"), frame);
    button->setGeometry(8, 20, 80, 23);
    EXPECT_TRUE(shownFaults(window).empty());
    // At y 0 the button lies over the line at the top of the group where the title is drawn. Any
    // fault satisfies the check, whatever its kind.
    button->move(8, 0);
    EXPECT_FALSE(shownFaults(window).empty());
}

TEST(TextFit, AControlBeyondTheWindowsEdgeIsOutside) {
    QWidget window;
    window.resize(200, 100);
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    button->setObjectName(QStringLiteral("cmdOK"));
    // The right edge is at 120 + 75 = 195, inside the 200 pixel window. The move to 150 takes it
    // to 225.
    button->setGeometry(120, 60, 75, 23);
    EXPECT_TRUE(shownFaults(window).empty());
    button->move(150, 60);
    const auto faults = shownFaults(window);
    // Stops the test before faults[0] is read from an empty list.
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults[0].control, "cmdOK");
    EXPECT_EQ(faults[0].what, "outside the window");
}

// Unlike anyCut this compares the whole text, so a reworded fault would no longer be found here.
bool anyOutside(const std::vector<testsupport::TextFault>& faults) {
    return std::any_of(faults.begin(), faults.end(), [](const testsupport::TextFault& f) {
        return f.what == QLatin1String("outside the window");
    });
}

// What a reader does not see of a control is not its fault: a bare panel or label that draws no frame and
// no colour of its own may reach past the window's edge as long as what it holds stays inside; a framed or
// coloured one shows its cut edge.
TEST(TextFit, OnlyABoxAReaderSeesCanLieOutsideTheWindow) {
    struct Case {
        const char* name;
        std::function<QWidget*(QWidget& window)> make;
        bool outside;
    };
    const auto colouredPanel = [](QWidget& window) {
        auto* panel = new QWidget(&window);
        // A plain child widget does not paint its palette's window colour unless it fills its
        // background. Without this line the panel would look the same as the bare one.
        panel->setAutoFillBackground(true);
        QPalette p = panel->palette();
        p.setColor(QPalette::Window, Qt::white);
        panel->setPalette(p);
        return panel;
    };
    const Case cases[] = {
        {"a bare panel", [](QWidget& w) { return new QWidget(&w); }, false},
        {"a bare label centring its text",
         [](QWidget& w) {
             auto* label = new QLabel(QStringLiteral("About"), &w);
             label->setAlignment(Qt::AlignCenter);
             return label;
         },
         false},
        {"a framed panel",
         [](QWidget& w) {
             auto* frame = new QFrame(&w);
             frame->setFrameShape(QFrame::Box);
             return frame;
         },
         true},
        {"a panel of its own colour", colouredPanel, true},
        {"a button", [](QWidget& w) { return new QPushButton(QStringLiteral("OK"), &w); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.resize(200, 100);
        // Each control runs from 0 to 240 in a window 200 wide, so all of them pass the edge by
        // the same 40 pixels and differ just in what can be seen of them.
        c.make(window)->setGeometry(0, 10, 240, 40);
        EXPECT_EQ(anyOutside(shownFaults(window)), c.outside);
    }

    QWidget window;
    window.resize(200, 100);
    auto* panel = new QWidget(&window);
    panel->setGeometry(0, 10, 240, 40);
    auto* button = new QPushButton(QStringLiteral("OK"), panel);
    // The position is relative to the panel, which starts at the window's left edge. The button
    // therefore ends at 225, inside the 240 pixel panel but outside the window.
    button->setGeometry(150, 5, 75, 23);
    EXPECT_TRUE(anyOutside(shownFaults(window))) << "a control the bare panel holds beyond the edge";
    auto* label = new QLabel(kCaption, &window);
    label->setGeometry(120, 60, 200, 17);
    // A child made after its window was shown stays hidden until it is shown itself, and a hidden
    // label would not be part of the window as the reader sees it. The button is moved back
    // inside, so the label is left as the one at fault.
    label->show();
    button->move(10, 5);
    EXPECT_TRUE(anyCut(shownFaults(window))) << "a bare label's text beyond the edge";
}

// A page wider than its window, scrolled by the window's own bars: what the view's edge clips is in view
// once the bar is moved that way, so it is cut only where the bar can move no further.
TEST(TextFit, APageScrolledByTheWindowsBarsIsCutOnlyWhereTheBarsEnd) {
    QWidget window;
    window.resize(300, 200);
    auto* page = new QWidget(&window);
    page->setObjectName(QStringLiteral("Page"));
    page->setAutoFillBackground(true);
    QPalette p = page->palette();
    p.setColor(QPalette::Window, Qt::white);
    page->setPalette(p);
    page->setGeometry(0, 0, 500, 180);
    auto* heading = new QPushButton(QStringLiteral("Connection-3"), page);
    // The heading covers 230 to 326, so it runs under the vertical bar at 283 and past the
    // window's edge at 300. The page is 180 high and the horizontal bar starts at 183, so nothing
    // is clipped at the bottom.
    heading->setGeometry(230, 0, 96, 20);
    auto* across = new QScrollBar(Qt::Horizontal, &window);
    across->setGeometry(0, 183, 283, 17);
    across->setRange(0, 4);
    auto* down = new QScrollBar(Qt::Vertical, &window);
    down->setGeometry(283, 0, 17, 183);
    down->setRange(0, 10);

    auto faults = shownFaults(window);
    EXPECT_TRUE(faults.empty()) << "at the start the page scrolls on: "
                                << testsupport::describe(faults, "page").toStdString();
    // The bar is not connected to the page, so this moves nothing on the screen. What changes is
    // how far the bar can still go: at 4 of 4 there is no way left to bring the right side into
    // view.
    across->setValue(across->maximum());
    faults = shownFaults(window);
    EXPECT_TRUE(anyOutside(faults)) << "at the bar's end nothing more comes into view";
    EXPECT_TRUE(anyCut(faults)) << "the heading under the vertical bar is cut";

    // Scrolled half way, a heading passes out of the page's left edge under the column fixed over it.
    auto* rungs = new QPushButton(QStringLiteral("01"), page);
    rungs->setGeometry(0, 0, 30, 20);
    rungs->show();
    // The heading now spans -40 to 56, clipped at the left and lying partly under the fixed column
    // at 0 to 30. At 2 of 4 the bar can go either way, so neither the cut nor the overlap is a
    // fault.
    heading->move(-40, 0);
    across->setValue(2);
    faults = shownFaults(window);
    EXPECT_TRUE(faults.empty()) << testsupport::describe(faults, "half way").toStdString();
    across->setValue(0);
    EXPECT_TRUE(anyCut(shownFaults(window))) << "at the start nothing lies to the left to scroll back to";
    // Undoes the left-edge set-up, so the checks below are about the right edge of the page again.
    heading->move(230, 0);
    rungs->hide();

    across->hide();
    EXPECT_TRUE(anyOutside(shownFaults(window))) << "without a bar nothing scrolls the page";

    across->show();
    across->setGeometry(10, 150, 80, 17); // a bar among the controls scrolls no view
    EXPECT_TRUE(anyOutside(shownFaults(window)));
}

// A tab strip with more tabs than room scrolls them: the tab its arrows scroll towards is only partly
// on view, while a tab cut with no arrow to bring it whole is a fault.
TEST(TextFit, ATabStripScrollsItsTabsButCutsNoneAtItsEnd) {
    QWidget window;
    window.resize(300, 200);
    auto* tabs = new QTabWidget(&window);
    tabs->setGeometry(0, 0, 300, 200);
    tabs->tabBar()->setUsesScrollButtons(true);
    // With eliding on, a long caption would be shortened with dots, and the strip would not show
    // the overrun this test is about.
    tabs->tabBar()->setElideMode(Qt::ElideNone);
    for (const char* caption : {"Input I", "Output Q", "Timers", "Counters", "Compare counters",
                                "Auxiliary relays", "Time switches (RTC)", "Hour Meter"})
        tabs->addTab(new QWidget, QString::fromLatin1(caption));
    auto faults = shownFaults(window);
    EXPECT_TRUE(faults.empty()) << testsupport::describe(faults, "first tab").toStdString();
    // Selecting the last tab scrolls the strip to its end, so the tabs on the left are now the
    // ones partly out of view.
    tabs->setCurrentIndex(tabs->count() - 1);
    faults = shownFaults(window);
    EXPECT_TRUE(faults.empty()) << testsupport::describe(faults, "last tab").toStdString();

    tabs->tabBar()->setUsesScrollButtons(false);
    tabs->setCurrentIndex(0);
    EXPECT_TRUE(anyCut(shownFaults(window))) << "a strip that cannot scroll cuts the tabs beyond its end";
}

TEST(TextFit, MnemonicAmpersandsShownAsCharacters) {
    struct Case {
        const char* text;
        bool shows;
    };
    // An ampersand counts when a character other than a space follows it. That makes "a && b" a
    // hit, as its first ampersand is followed by the second, while "A & B" and "end &" are not.
    const Case cases[] = {{"F&1", true},    {"O&P", true}, {"&New", true},   {"a && b", true},
                          {"A & B", false}, {"F1", false}, {"end &", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(testsupport::showsMnemonicAmpersand(QString::fromLatin1(c.text)), c.shows) << c.text;

    QWidget window;
    window.resize(400, 300);
    auto* label = new QLabel(QStringLiteral("F&1"), &window);
    label->setGeometry(10, 10, 60, 17);
    EXPECT_EQ(shownFaults(window).size(), 1u) << "a label without a partner shows its &";
    auto* partner = new QComboBox(&window);
    partner->setGeometry(80, 10, 60, 21);
    partner->show();
    // QLabel underlines a mnemonic once it has a buddy; without one it draws the ampersand as a
    // character. The same label and text therefore pass after this call.
    label->setBuddy(partner);
    EXPECT_TRUE(shownFaults(window).empty()) << "a label with a partner underlines instead";
    auto* button = new QPushButton(QStringLiteral("&New"), &window);
    button->setGeometry(10, 40, 75, 23);
    button->show();
    EXPECT_TRUE(shownFaults(window).empty()) << "a button underlines its mnemonic";
    button->setToolTip(QStringLiteral("&New"));
    // The button's own "&New" gave no fault just above, so the single fault counted here is the
    // tool tip's.
    EXPECT_EQ(shownFaults(window).size(), 1u) << "a tool tip shows its &";
}

} // namespace
