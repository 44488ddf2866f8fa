/*
 * Sets up the platform services before any window exists, runs the start-up with the first
 * command-line argument, and enters the event loop only when the start-up succeeded.
 */
#include "model/app_identity.h"
#include "platform/design_fonts.h"
#include "platform/forms.h"
#include "platform/session_end.h"
#include "platform/window_placement.h"
#include "shell/frm_main.h"
#include "shell/main_module.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::SessionEnd::watch();
    platform::useDesignFonts();
    platform::keepShownWindowsWholeOnScreen();
    platform::setDefaultMsgBoxTitle(model::AppTitle);
    if (!shell::Main(QCoreApplication::arguments().value(1)))
        return 0;
    // Takes over the frame the start-up allocated; declared after `app`, it is destroyed before
    // it.
    const std::unique_ptr<frmMain> frame(shell::mainFrame());
    return app.exec();
}
