#include "platform/forms.h"
#include "shell/app_identity.h"
#include "shell/frm_main.h"
#include "shell/main_module.h"

#include <QApplication>

#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::setDefaultMsgBoxTitle(shell::AppTitle);
    if (!MainModule::Main(QCoreApplication::arguments().value(1)))
        return 0;
    const std::unique_ptr<frmMain> frame(shell::MainWindow());
    return app.exec();
}
