#include "raiser/notice.h"

#include <QApplication>
#include <QMessageBox>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

namespace raiser {
namespace {

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

std::string environment(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? value : "";
}

bool x11DisplayAnswers(const std::string& display) {
    xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    const bool answers = !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    return answers;
}

// The platform and the display the box would go to: Qt's own arguments ("-platform name", "-display
// name", also with two dashes; the last one counts) before the environment.
struct DesktopChoice {
    std::string platform; // the plugin's name, without its options
    std::string display;
    bool askedFor = false;        // either named on the command line
    bool displayAskedFor = false; // the display named on the command line
};

std::string pluginName(const std::string& platform) {
    return platform.substr(0, platform.find_first_of(":;"));
}

DesktopChoice desktopChoiceOf(int argc, char** argv) {
    DesktopChoice choice;
    std::optional<std::string> platform, display;
    for (int i = 1; i + 1 < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] == '-' && arg[1] == '-')
            ++arg;
        if (std::strcmp(arg, "-platform") == 0)
            platform = argv[++i];
        else if (std::strcmp(arg, "-display") == 0)
            display = argv[++i];
    }
    choice.askedFor = platform || display;
    choice.displayAskedFor = display.has_value();
    choice.platform = pluginName(platform ? *platform : environment("QT_QPA_PLATFORM"));
    choice.display = display ? *display : environment("DISPLAY");
    return choice;
}

bool isSilentPlatform(const std::string& name) {
    return name == "offscreen" || name == "minimal";
}

// A box on a platform nobody sees (offscreen, minimal) would wait for a click that cannot come, and one
// on a display that does not answer would end the program before it could say anything.
bool desktopCanShowBox(const DesktopChoice& choice) {
    if (isSilentPlatform(choice.platform))
        return false;
    if (choice.platform.rfind("wayland", 0) == 0)
        return isSet("WAYLAND_DISPLAY");
    if (choice.platform == "xcb")
        return !choice.display.empty() && x11DisplayAnswers(choice.display);
    if (!choice.platform.empty() && choice.askedFor)
        return false;
    if (isSet("WAYLAND_DISPLAY") && !choice.displayAskedFor)
        return true;
    return !choice.display.empty() && x11DisplayAnswers(choice.display);
}

std::string cannotShowText(const DesktopChoice& choice) {
    if (!choice.platform.empty() && choice.platform != "xcb" && choice.platform.rfind("wayland", 0) != 0)
        return "zenithor: cannot show the notice on the platform \"" + choice.platform + "\"";
    if (choice.platform.rfind("wayland", 0) == 0)
        return "zenithor: cannot open a Wayland display: WAYLAND_DISPLAY is not set";
    return "zenithor: cannot open the display \"" + choice.display + "\"";
}

} // namespace

int ShowNothingToInstall(int argc, char** argv) {
    std::cerr << NothingToInstallText << std::endl;
    const DesktopChoice choice = desktopChoiceOf(argc, argv);
    if (!desktopCanShowBox(choice)) {
        if (!choice.askedFor || isSilentPlatform(choice.platform))
            return 0;
        std::cerr << cannotShowText(choice) << std::endl;
        return CannotOpenDisplay;
    }
    QApplication app(argc, argv);
    QMessageBox box(QMessageBox::Information, QString::fromUtf8(NoticeTitle.data(), NoticeTitle.size()),
                    QString::fromUtf8(NothingToInstallText.data(), NothingToInstallText.size()),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return 0;
}

} // namespace raiser
