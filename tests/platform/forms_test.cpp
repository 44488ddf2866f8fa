/*
 * Checks the form helpers against real Qt widgets: control type names, twips geometry kept beside
 * the pixel geometry, and message boxes. The boxes are driven in two ways: one test installs a
 * handler that answers in place of the dialog, while the help tests clear the handler and let a
 * zero-delay timer press the buttons of the real box. The message box handler and the URL opener
 * are shared settings, so code that replaces one puts the previous one back once its box is
 * answered.
 */
#include "platform/forms.h"

#include "platform/folders.h"
#include "platform/help.h"
#include "platform/screen.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(Forms, ControlTypeNamesFollowTheMostSpecificClass) {
    QWidget form;
    QLabel label(&form);
    QPushButton button(&form);
    QCheckBox check(&form);
    QRadioButton option(&form);
    QScrollBar h(Qt::Horizontal, &form), v(Qt::Vertical, &form);
    QWidget picture(&form);
    // A plain QWidget has no class that tells a picture box apart, so its name is set on the
    // widget itself. The two scroll bars share one class and differ only by orientation.
    platform::setControlTypeName(picture, QStringLiteral("PictureBox"));
    EXPECT_EQ(platform::controlTypeName(label), "Label");
    EXPECT_EQ(platform::controlTypeName(button), "CommandButton");
    EXPECT_EQ(platform::controlTypeName(check), "CheckBox");
    EXPECT_EQ(platform::controlTypeName(option), "OptionButton");
    EXPECT_EQ(platform::controlTypeName(h), "HScrollBar");
    EXPECT_EQ(platform::controlTypeName(v), "VScrollBar");
    EXPECT_EQ(platform::controlTypeName(picture), "PictureBox");
}

TEST(Forms, TwipsGeometryIsKeptExactlyUntilTheWidgetMovesElsewhere) {
    QWidget form;
    QWidget child(&form);
    // At 15 twips to a pixel the left edge is 1280 / 15 = 85.33, so 85, and the right edge 1536 /
    // 15 = 102.4, so 102, which gives the width 17. Downwards 66.67 becomes 67 and 333.8 becomes
    // 334, which gives the height 267.
    platform::setGeometryTwips(child, 1280, 1000, 256, 4007);
    EXPECT_EQ(child.geometry(), QRect(85, 67, 17, 267));
    const auto exact = platform::geometryTwips(child);
    EXPECT_DOUBLE_EQ(exact.left, 1280);
    EXPECT_DOUBLE_EQ(exact.height, 4007);
    // After this move the kept twips no longer match the pixels, so the position is worked out
    // from the pixels again: 10 * 15 = 150 and 20 * 15 = 300.
    child.move(10, 20);
    const auto moved = platform::geometryTwips(child);
    EXPECT_DOUBLE_EQ(moved.left, 150);
    EXPECT_DOUBLE_EQ(moved.top, 300);
}

// At 144 DPI a twip is a tenth of a pixel and a half pixel is common: a control's edges are rounded, so a
// bar set against its window's right edge ends there and controls set edge to edge still touch, where
// rounding each size would push them a pixel beyond.
TEST(Forms, ControlsKeepTheirEdgesWhereTwipsFallBetweenPixels) {
    platform::setScreenOverride(platform::ScreenInfo{1920, 1080, 144, 144});
    QWidget form;
    platform::setGeometryTwips(form, 0, 0, 15360, 8505);
    EXPECT_EQ(form.size(), QSize(1536, 851)) << "a window keeps its rounded size";
    QScrollBar bar(Qt::Vertical, &form);
    // The left edge 1510.5 rounds to 1511 and the right edge is 1536, so the bar is 25 pixels
    // wide. Rounding its width of 25.5 to 26 would end it at 1537, outside the form.
    platform::setGeometryTwips(bar, 15360 - 255, 0, 255, 8505);
    // QRect::right() is the last column inside the rectangle, so one is added to get the edge.
    EXPECT_EQ(bar.geometry().right() + 1, form.width());
    EXPECT_EQ(bar.geometry().bottom() + 1, form.height());
    QWidget left(&form), right(&form);
    platform::setGeometryTwips(left, 1205, 1205, 1505, 305);
    // The shared edge is 2710 twips, pixel 271, for both controls. With rounded sizes the left one
    // would end at 121 + 151 = 272 and overlap its neighbour.
    platform::setGeometryTwips(right, 1205 + 1505, 1205, 1505, 305);
    EXPECT_EQ(left.geometry().right() + 1, right.x());
    EXPECT_DOUBLE_EQ(platform::geometryTwips(right).left, 2710) << "the exact twips are kept";
}

TEST(Forms, MessageBoxGoesThroughTheHandlerWithTheDefaultTitle) {
    platform::MsgBoxRequest seen;
    auto previous = platform::setMsgBoxHandler([&](const platform::MsgBoxRequest& r) {
        seen = r;
        return platform::vbNo;
    });
    // No title is passed, so the request has to arrive with the default one. The No that comes
    // back is the handler's own answer.
    EXPECT_EQ(platform::MsgBox("Save?", platform::vbYesNoCancel + platform::vbExclamation), platform::vbNo);
    platform::setMsgBoxHandler(previous);
    EXPECT_EQ(seen.prompt, "Save?");
    EXPECT_EQ(seen.buttons(), platform::vbYesNoCancel);
    EXPECT_EQ(seen.icon(), platform::vbExclamation);
    EXPECT_EQ(seen.title, "Quorvel Software");
    // A button set without Cancel gives No here, and one with Cancel gives Cancel.
    EXPECT_EQ(platform::closeResultOf(platform::vbYesNo), platform::vbNo);
    EXPECT_EQ(platform::closeResultOf(platform::vbYesNoCancel), platform::vbCancel);
}

// The box itself, shown without a stand-in: the user presses Help, answers a report that help could not
// open if one comes, looks whether the question is still up, then answers Yes.
struct HelpThenAnswer {
    // Button texts without their '&' shortcut marks.
    std::vector<QString> buttonsSeen;
    // Stays false when the box has no Help button.
    bool openAfterHelp = false;
    std::vector<QString> opened;
    // Text of a second box that came up while Help was handled, empty if none did.
    QString report;
};

// The style must include a Yes button: the script ends the modal call by clicking it, and the
// answer is expected to be Yes.
HelpThenAnswer pressHelpThenYes(int style, int helpContext) {
    HelpThenAnswer seen;
    const platform::MsgBoxHandler scripted = platform::setMsgBoxHandler(nullptr);
    // Returning true reports the page as shown, so the test records the path without starting a
    // browser.
    const platform::UrlOpener previousOpener = platform::setUrlOpener([&](const QString& path) {
        seen.opened.push_back(path);
        return true;
    });
    // Queued before MsgBox is called, because that call does not return until the box is answered.
    // The timer fires inside the box's own event loop, when the box is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (QAbstractButton* b : box->buttons())
            seen.buttonsSeen.push_back(b->text().remove(u'&'));
        if (QAbstractButton* help = box->button(QMessageBox::Help)) {
            // The answer to a report is queued before Help is clicked: a modal report would hold
            // up click() until someone closes it. If no report comes, the check against box keeps
            // the question itself from being taken for one.
            QTimer::singleShot(0, box, [&, box] {
                auto* report = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (report && report != box) {
                    seen.report = report->text();
                    report->button(QMessageBox::Ok)->click();
                }
            });
            help->click();
            // Read before Yes is clicked, since that click closes the box.
            seen.openAfterHelp = box->isVisible();
        }
        box->button(QMessageBox::Yes)->click();
    });
    const int answer = platform::MsgBox("Go on?", style, "Quorvel Software", helpContext);
    EXPECT_EQ(answer, platform::vbYes);
    // The opener refers to the local record, so it has to be replaced before this function
    // returns.
    platform::setUrlOpener(previousOpener);
    platform::setMsgBoxHandler(scripted);
    return seen;
}

TEST(Forms, HelpInAMessageBoxOpensItsTopicAndTheBoxWaitsForTheAnswer) {
    const QString page = platform::helpPagePath(9135);
    // Opening a file for writing creates the file but not its folders.
    QDir().mkpath(QFileInfo(page).path());
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const HelpThenAnswer seen =
        pressHelpThenYes(platform::vbYesNo | platform::vbExclamation | platform::vbMsgBoxHelpButton, 9135);
    QFile::remove(page);
    // Yes, No and Help.
    EXPECT_EQ(seen.buttonsSeen.size(), 3u);
    EXPECT_EQ(seen.opened, std::vector<QString>{page});
    EXPECT_TRUE(seen.report.isEmpty());
    EXPECT_TRUE(seen.openAfterHelp) << "Help leaves the question open";
}

TEST(Forms, AMessageBoxWithoutTheHelpFlagHasNoHelpButton) {
    const HelpThenAnswer seen = pressHelpThenYes(platform::vbYesNo, 9135);
    EXPECT_EQ(seen.buttonsSeen.size(), 2u);
    EXPECT_TRUE(seen.opened.empty());
}

TEST(Forms, HelpWithoutItsPageSaysSoAndTheQuestionStaysUp) {
    // The test makes no page for 9136, so Help has to raise a report and leave the opener
    // uncalled.
    const HelpThenAnswer seen = pressHelpThenYes(platform::vbYesNo | platform::vbMsgBoxHelpButton, 9136);
    EXPECT_TRUE(seen.opened.empty());
    EXPECT_TRUE(seen.report.endsWith(QStringLiteral("/help/9136.html"))) << seen.report.toStdString();
    EXPECT_TRUE(seen.openAfterHelp);
}

} // namespace
