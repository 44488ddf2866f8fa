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
#include <QTabWidget>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kCaption = QString::fromUtf8("Odczytaj zegar urządzenia");

// A window of 400 x 300 pixels holding one control that `make` builds with the given width.
struct OneControl {
    const char* name;
    std::function<QWidget*(QWidget& window, int width)> make;
    int wholeWidth;
    int cutWidth;
};

// The measure reads a window as it is shown, its controls laid out.
std::vector<testsupport::TextFault> shownFaults(QWidget& window) {
    window.show();
    QCoreApplication::processEvents();
    return testsupport::textFaults(window);
}

std::vector<testsupport::TextFault> faultsOf(const OneControl& c, int width) {
    QWidget window;
    window.resize(400, 300);
    QWidget* control = c.make(window, width);
    control->setObjectName(QStringLiteral("Control"));
    return shownFaults(window);
}

bool anyCut(const std::vector<testsupport::TextFault>& faults) {
    return std::any_of(faults.begin(), faults.end(), [](const testsupport::TextFault& f) {
        return f.what.startsWith(QLatin1String("cut"));
    });
}

template <typename W> QWidget* placed(W* w, int width, int height = 23) {
    w->setGeometry(10, 10, width, height);
    return w;
}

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
             table->horizontalHeader()->resizeSection(0, w);
             return placed(table, 380, 100);
         },
         150, 100},
        {"cell",
         [](QWidget& p, int w) {
             auto* table = new QTableWidget(1, 2, &p);
             table->setItem(0, 0, new QTableWidgetItem(kCaption));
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
    button->setGeometry(10, 10, 145, 23);
    EXPECT_TRUE(shownFaults(window).empty());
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
    table->verticalHeader()->hide();
    table->setGeometry(10, 10, 300, 100);
    table->setColumnWidth(0, 150);
    table->setColumnWidth(1, 120);
    table->setColumnWidth(2, 150);
    EXPECT_TRUE(shownFaults(window).empty())
        << testsupport::describe(shownFaults(window), "scrolled").toStdString();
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
    button->move(8, 0);
    EXPECT_FALSE(shownFaults(window).empty());
}

TEST(TextFit, AControlBeyondTheWindowsEdgeIsOutside) {
    QWidget window;
    window.resize(200, 100);
    auto* button = new QPushButton(QStringLiteral("OK"), &window);
    button->setObjectName(QStringLiteral("cmdOK"));
    button->setGeometry(120, 60, 75, 23);
    EXPECT_TRUE(shownFaults(window).empty());
    button->move(150, 60);
    const auto faults = shownFaults(window);
    ASSERT_FALSE(faults.empty());
    EXPECT_EQ(faults[0].control, "cmdOK");
    EXPECT_EQ(faults[0].what, "outside the window");
}

TEST(TextFit, MnemonicAmpersandsShownAsCharacters) {
    struct Case {
        const char* text;
        bool shows;
    };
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
    label->setBuddy(partner);
    EXPECT_TRUE(shownFaults(window).empty()) << "a label with a partner underlines instead";
    auto* button = new QPushButton(QStringLiteral("&New"), &window);
    button->setGeometry(10, 40, 75, 23);
    button->show();
    EXPECT_TRUE(shownFaults(window).empty()) << "a button underlines its mnemonic";
    button->setToolTip(QStringLiteral("&New"));
    EXPECT_EQ(shownFaults(window).size(), 1u) << "a tool tip shows its &";
}

} // namespace
