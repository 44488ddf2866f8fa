#include "platform/forms.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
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
    platform::setGeometryTwips(child, 1280, 1000, 256, 4007);
    EXPECT_EQ(child.geometry(), QRect(85, 67, 17, 267));
    const auto exact = platform::geometryTwips(child);
    EXPECT_DOUBLE_EQ(exact.left, 1280);
    EXPECT_DOUBLE_EQ(exact.height, 4007);
    child.move(10, 20);
    const auto moved = platform::geometryTwips(child);
    EXPECT_DOUBLE_EQ(moved.left, 150);
    EXPECT_DOUBLE_EQ(moved.top, 300);
}

TEST(Forms, MessageBoxGoesThroughTheHandlerWithTheDefaultTitle) {
    platform::MsgBoxRequest seen;
    auto previous = platform::setMsgBoxHandler([&](const platform::MsgBoxRequest& r) {
        seen = r;
        return platform::vbNo;
    });
    EXPECT_EQ(platform::MsgBox("Save?", platform::vbYesNoCancel + platform::vbExclamation), platform::vbNo);
    platform::setMsgBoxHandler(previous);
    EXPECT_EQ(seen.prompt, "Save?");
    EXPECT_EQ(seen.buttons(), platform::vbYesNoCancel);
    EXPECT_EQ(seen.icon(), platform::vbExclamation);
    EXPECT_EQ(seen.title, "Quorvel Software");
    EXPECT_EQ(platform::closeResultOf(platform::vbYesNo), platform::vbNo);
    EXPECT_EQ(platform::closeResultOf(platform::vbYesNoCancel), platform::vbCancel);
}

} // namespace
