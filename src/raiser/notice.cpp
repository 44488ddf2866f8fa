#include "raiser/notice.h"

#include <QApplication>
#include <QMessageBox>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace raiser {
namespace {

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

bool x11DisplayAnswers() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    return answers;
}

// A box on a platform nobody sees (offscreen, minimal) would wait for a click that cannot come, and one
// on a display that does not answer would end the program before it could say anything.
bool desktopCanShowBox() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform &&
        (std::strncmp(platform, "offscreen", 9) == 0 || std::strncmp(platform, "minimal", 7) == 0))
        return false;
    if (isSet("WAYLAND_DISPLAY"))
        return true;
    return isSet("DISPLAY") && x11DisplayAnswers();
}

} // namespace

void ShowNothingToInstall(int argc, char** argv) {
    std::cerr << NothingToInstallText << std::endl;
    if (!desktopCanShowBox())
        return;
    QApplication app(argc, argv);
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(NoticeTitle.data(), NoticeTitle.size()),
                    QString::fromUtf8(NothingToInstallText.data(), NothingToInstallText.size()),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace raiser
