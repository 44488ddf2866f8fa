#include "raiser/notice.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace raiser {
namespace {

// A box on a platform nobody sees (offscreen, minimal) or without any display would wait for a click
// that cannot come, or fail to open at all.
bool desktopCanShowBox() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform &&
        (std::strncmp(platform, "offscreen", 9) == 0 || std::strncmp(platform, "minimal", 7) == 0))
        return false;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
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
