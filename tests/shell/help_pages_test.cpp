// Every help context id that a window of the program can ask for has its page among the shipped help
// pages, and the contents page leads to each of them. The ids are gathered from the running windows, so a
// window that gains an id without a page fails here.
#include "comm/device_identification.h"
#include "device/device_utilities.h"
#include "device/password_configuration.h"
#include "editor/editor_state.h"
#include "editor/ladder_window.h"
#include "editor/model_dialog.h"
#include "editor_menus/palette_form.h"
#include "model/app_identity.h"
#include "model/program_model.h"
#include "platform/help.h"
#include "shell/frm_main.h"
#include "shell/main_module.h"
#include "shell/opening_form.h"
#include "simwindow/device_simulation_window.h"
#include "support/test_env.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

const QString kHelpFolder = QStringLiteral(QUORVEL_HELP_DIR);

// A file that cannot be opened gives the same empty string as an empty page, so callers test for
// emptiness and need no separate error.
QString pageText(const QString& name) {
    QFile file(kHelpFolder + u'/' + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// An object without the property yields an invalid variant, which reads as 0 and is left out; this
// lets the function be called on any QObject, whether or not it has a help id.
void addContextOf(const QObject& object, std::set<int>& ids) {
    const int id = object.property("HelpContextID").toInt();
    if (id > 0)
        ids.insert(id);
}

class HelpPages : public testing::Test {
  protected:
    void SetUp() override {
        // Opening a file for writing does not create its folder, so the folder is made first.
        QDir().mkpath(QFileInfo(model::ConfigFilePath()).path());
        QFile config(model::ConfigFilePath());
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[APPLICATION SETTINGS]\r\nLanguageDlg:= 1\r\nLanguage:= 0\r\n");
        // Closing writes out the buffered text, which has to be on disk before shell::Main starts
        // the program.
        config.close();
        testsupport::ScriptedModals modals;
        // With the settings written above, the first modal window is expected to be the opening
        // form; any other dialog makes the cast throw. The step must be scripted before Main,
        // which opens it.
        modals.then([](QDialog& dialog) {
            auto& splash = dynamic_cast<opening_form&>(dialog);
            // The timer's handler is called directly, so the test does not wait for the splash
            // time to pass; the dialog's own result is then passed on.
            splash.SplashTimer_Timer();
            return splash.result();
        });
        ASSERT_TRUE(shell::Main(QString()));
    }
    // Each test starts the program anew in SetUp, so the frame is deleted here. Deleting a null
    // pointer does nothing, should the frame not exist.
    void TearDown() override { delete shell::mainFrame(); }

    // The ids of the frame, its menus and child windows, of every cell content of the ladder window, of
    // the palette and each of its families, and of the model dialog.
    static std::set<int> contextIdsInUse() {
        // A set, because several windows share an id: the timer contact and the timers of the
        // palette both use 70, for example.
        std::set<int> ids;
        frmMain& frame = *shell::mainFrame();
        addContextOf(frame, ids);
        // findChildren searches the whole tree below the frame, so menu actions are reached as
        // well as widgets.
        for (const QObject* child : frame.findChildren<QObject*>())
            addContextOf(*child, ids);

        Form1& ladder = *editor::LadderWindow();
        // Four codes stand here by themselves, and the 16 families below add an open and a closed
        // form each, 36 codes in all. The time switch is listed here because its closed form has a
        // constant of its own.
        std::vector<int16_t> codes = {model::kEmptyCell, model::kJoiningLink, model::kTimeSwitch,
                                      model::kTimeSwitchClosed};
        for (int16_t family : {model::kAnalogA, model::kCounterC, model::kHourMeterH, model::kInputI,
                               model::kInputJ, model::kInputK, model::kInputL, model::kAuxRelayM,
                               model::kCompareP, model::kOutputQ, model::kOutputU, model::kOutputV,
                               model::kOutputW, model::kTimerT, model::kTextMessageX, model::kZKey}) {
            codes.push_back(family);
            codes.push_back(int16_t(family + model::kClosedOffset));
        }
        for (int16_t code : codes) {
            // The cell is filled before it is selected, because the ladder window's id is read
            // after SelectCell and depends on what the cell holds.
            model::program().LadderGrid[0] = code;
            model::program().LadderGrid[1] = model::kOperandBase;
            ladder.SelectCell(0, 0);
            addContextOf(ladder, ids);
        }
        // Empties the grid again, so that the last code tried does not stay in the program for the
        // windows that follow.
        model::program().LadderGrid.fill(model::kEmptyCell);

        Form2& palette = *editor_menus::PaletteWindow();
        // Inserted without the test for a positive id: a palette that lost its id would put 0 in
        // the set, and the test would then fail for want of a page.
        ids.insert(palette.property("HelpContextID").toInt());
        for (QAction* button : palette.Buttons) {
            if (!button || button->isSeparator() || button->data().toString() == "Hide" ||
                button->data().toString() == "Show")
                continue;
            // A disabled action ignores trigger(), and the id read afterwards would still be that
            // of the family before.
            button->setEnabled(true);
            button->trigger();
            ids.insert(palette.property("HelpContextID").toInt());
        }

        testsupport::ScriptedModals modals;
        // The step is in place before the menu command, since trigger() returns only after the
        // modal dialog has closed.
        modals.then([&ids](QDialog& dialog) {
            addContextOf(dialog, ids);
            return int(QDialog::Rejected);
        });
        frame.item(QStringLiteral("mnuConfigModel"))->trigger();

        // Device Utilities in both of its forms, and the password window that the second one opens.
        for (int16_t programModel : {1, 9}) {
            model::program().ControllerModel = programModel;
            testsupport::ScriptedModals utilities;
            utilities.then([&ids](QDialog& dialog) {
                addContextOf(dialog, ids);
                // The pointer cast gives null for the other form of the window, which then
                // contributes just its own id.
                if (auto* window = dynamic_cast<device::frmDeviceUtilities*>(&dialog)) {
                    testsupport::ScriptedModals passwords;
                    passwords.then([&ids](QDialog& d) {
                        addContextOf(d, ids);
                        return int(QDialog::Rejected);
                    });
                    window->cmdSetRstPassConf->click();
                }
                return int(QDialog::Rejected);
            });
            frame.item(QStringLiteral("mnuConfigDeviceUtilities"))->trigger();
        }
        model::program().ControllerModel = 0;

        // The simulator is only constructed, not shown, as its id is read from the object itself.
        simwindow::frmDevSimulation simulator;
        addContextOf(simulator, ids);

        // A message box carries its help id in the request rather than as a window property, so it
        // is taken from the recorded boxes. The answer is set before the message is asked for.
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        comm::showNotSupportedMessage();
        for (const platform::MsgBoxRequest& box : boxes.shown())
            if (box.helpContext > 0)
                ids.insert(box.helpContext);
        return ids;
    }
};

TEST_F(HelpPages, EveryContextIdInUseHasItsPageAndTheContentsLeadToIt) {
    const std::set<int> ids = contextIdsInUse();
    // Guards the loop below, which would pass without checking anything if the set came back
    // empty.
    ASSERT_GT(ids.size(), 15u) << "the windows' ids were not gathered";
    for (int id : {15, 270, 370})
        EXPECT_TRUE(ids.count(id)) << "context id " << id << " was not gathered";
    const QString contents = pageText(QStringLiteral("index.html"));
    ASSERT_FALSE(contents.isEmpty()) << "no contents page in " << kHelpFolder.toStdString();
    for (int id : ids) {
        const QString name = QString::number(id) + QStringLiteral(".html");
        // For id 70 the name is 70.html, and the path the program would open must end in
        // /help/70.html.
        EXPECT_TRUE(platform::helpPagePath(id).endsWith(QStringLiteral("/help/") + name));
        const QString page = pageText(name);
        EXPECT_FALSE(page.isEmpty()) << "context id " << id << " has no page";
        // At least one character is required between the tags, so an empty title fails as a
        // missing one does.
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("<title>[^<]+</title>"))))
            << name.toStdString();
        EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("<h1>[^<]+</h1>"))))
            << name.toStdString();
        // The quote before the name matters: without it, a link to 270.html would pass for one to
        // 70.html.
        EXPECT_TRUE(contents.contains(QStringLiteral("href=\"") + name + u'"'))
            << "the contents do not lead to " << name.toStdString();
    }
}

// Every page the contents lead to is there: no link of the contents is broken.
TEST_F(HelpPages, NoLinkOfAPageIsBroken) {
    // An address that contains a # is not matched at all; whatever is matched is taken as a file
    // name relative to the help folder.
    const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)\""));
    // Goes through all the HTML files directly in the folder, the contents page among them, and so
    // also covers pages that no context id asks for.
    for (const QString& name : QDir(kHelpFolder).entryList({QStringLiteral("*.html")}, QDir::Files)) {
        const QString page = pageText(name);
        for (auto match = link.globalMatch(page); match.hasNext();) {
            const QString target = match.next().captured(1);
            EXPECT_TRUE(QFileInfo::exists(kHelpFolder + u'/' + target))
                << name.toStdString() << " links to missing " << target.toStdString();
        }
    }
}

// Help > USB Cable Drivers Installation Video opens a page of the program's folder: it ships there, says
// what to do on this system and leads back to the contents.
TEST(DriverPage, ShipsBesideTheProgramAndItsLinksHold) {
    // The parent of the help folder, where the driver page lies beside the help pages; no fixture
    // is used because the test only reads files.
    const QString folder = QFileInfo(kHelpFolder).path();
    QFile file(folder + QStringLiteral("/QUORVEL.htm"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no driver page in " << folder.toStdString();
    const QString page = QString::fromUtf8(file.readAll());
    // What a Linux user needs to find on the page: the kernel driver, the device name and the
    // group that may open it, along with the wording about the USB port.
    for (const char* told : {"cp210x", "/dev/ttyUSB0", "dialout", "Device is connected to USB Port"})
        EXPECT_TRUE(page.contains(QString::fromLatin1(told))) << told;
    const QRegularExpression link(QStringLiteral("href=\"([^\"#]+)\""));
    int links = 0;
    // The count goes up once per match, whether or not the target exists.
    for (auto match = link.globalMatch(page); match.hasNext(); ++links) {
        const QString target = match.next().captured(1);
        EXPECT_TRUE(QFileInfo::exists(folder + u'/' + target)) << "links to missing " << target.toStdString();
    }
    // The exact count catches a page whose links have vanished, which the loop alone would accept;
    // a link added to the page has to be counted here too.
    EXPECT_EQ(links, 2) << "the style sheet and the contents";
}

} // namespace
