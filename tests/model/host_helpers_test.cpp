/*
 * Checks two helpers: the naming of a Windows version from its platform, major, minor and build
 * numbers, and an event filter that keeps right clicks and context menu requests from a text box.
 * The first test is a plain table. The second sends the same events to a box with the filter and
 * to one without it, which shows that they would have arrived otherwise.
 */
#include "model/host_helpers.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

TEST(OsName, NamesTheVersionsOfTheTable) {
    // For version 4.10 of platform 1 the build decides: 2182 is still Windows 98, 2183 is the SE.
    // A version not known on platform 1 or 2 gives an empty name, while platforms 0 and 3 give
    // "Unknown OS".
    const struct {
        int platformId, major, minor, build;
        const char* name;
    } cases[] = {
        {1, 4, 0, 950, "Windows 95"},
        {1, 4, 10, 1998, "Windows 98"},
        {1, 4, 10, 2182, "Windows 98"},
        {1, 4, 10, 2183, "Windows 98 SE"},
        {1, 4, 10, -1, "Windows 98"},
        {1, 4, 90, 3000, "Windows Millennium Edition"},
        {1, 4, 3, 0, ""},
        {2, 3, 51, 1057, "Windows NT 3.51"},
        {2, 4, 0, 1381, "Windows NT 4.0"},
        {2, 5, 0, 2195, "Windows 2000"},
        {2, 5, 1, 2600, "Windows XP"},
        {2, 5, 2, 3790, "Windows Server 2003"},
        {2, 6, 1, 7601, ""},
        {2, 10, 0, 19045, ""},
        {2, 0, 0, 0, ""},
        {0, 5, 1, 0, "Unknown OS"},
        {3, 5, 1, 0, "Unknown OS"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(model::OsName({c.platformId, c.major, c.minor, c.build}), QString::fromLatin1(c.name))
            << c.platformId << " " << c.major << "." << c.minor << " build " << c.build;
}

// A text box that counts what reaches it.
class CountingTextBox : public QLineEdit {
  public:
    int contextMenus = 0;
    int rightPresses = 0;
    int leftPresses = 0;

  protected:
    // Doesn't pass the request on, as QLineEdit would open its menu.
    void contextMenuEvent(QContextMenuEvent* event) override {
        ++contextMenus;
        event->accept();
    }
    void mousePressEvent(QMouseEvent* event) override {
        (event->button() == Qt::RightButton ? rightPresses : leftPresses) += 1;
        QLineEdit::mousePressEvent(event);
    }
};

void sendPress(QWidget& box, Qt::MouseButton button) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), button, button, Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&box, &release);
}

// Sent on its own because a press delivered through sendEvent doesn't raise a menu request as a
// real right click can.
void sendContextMenuRequest(QWidget& box, QContextMenuEvent::Reason reason) {
    QContextMenuEvent request(reason, QPoint(5, 5), box.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&box, &request);
}

TEST(NoContextMenu, KeepsTheRightButtonAndTheMenuRequestFromTheTextBox) {
    CountingTextBox guarded, plain;
    model::NoContextMenuFilter filter;
    guarded.installEventFilter(&filter);

    for (CountingTextBox* box : {&guarded, &plain}) {
        sendPress(*box, Qt::RightButton);
        sendPress(*box, Qt::LeftButton);
        sendContextMenuRequest(*box, QContextMenuEvent::Mouse);
        sendContextMenuRequest(*box, QContextMenuEvent::Keyboard);
    }

    EXPECT_EQ(guarded.rightPresses, 0);
    EXPECT_EQ(guarded.contextMenus, 0);
    EXPECT_EQ(guarded.leftPresses, 1) << "other events still reach the box";
    EXPECT_EQ(plain.rightPresses, 1);
    // One request by mouse and one by keyboard.
    EXPECT_EQ(plain.contextMenus, 2);
    EXPECT_EQ(plain.leftPresses, 1);
}

} // namespace
