// The two settings files, Config.ini and the window-placement store, with every kind of name in their
// place, through the start, the language menu and the close as a user goes through them. A regular file
// or a link to one (a user may keep them among other settings of theirs) is read and written through; a
// FIFO, a device or a link to nothing is refused by the reader and the writer alike, with one box that
// names the file, and never holds the start.
#include "editor/undo_commands.h"
#include "model/app_identity.h"
#include "model/app_state.h"
#include "model/open_file_state.h"
#include "model/program_lock.h"
#include "model/program_model.h"
#include "platform/settings_store.h"
#include "shell/config_ini.h"
#include "shell/frm_main.h"
#include "shell/main_module.h"
#include "shell/opening_form.h"
#include "support/planted_names.h"
#include "support/shared_state.h"
#include "support/test_env.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::Planted;

bool takesLinkedFile(Planted kind) {
    return kind == Planted::RegularFile || kind == Planted::LinkToFile;
}

int closeSplash(QDialog& dialog) {
    auto& splash = dynamic_cast<opening_form&>(dialog);
    splash.SplashTimer_Timer();
    return splash.result();
}

class PlantedSettings : public testing::Test {
  protected:
    void SetUp() override {
        model::openFileState().FileToOpen.clear();
        editor::ResetUndoHistory();
    }
    void TearDown() override {
        delete shell::mainFrame();
        model::ReleaseProgramFiles(model::program().ProgramFilePath);
    }
    static void writeConfig(const QByteArray& text) {
        QDir().mkpath(QFileInfo(model::ConfigFilePath()).path());
        testsupport::PlantedName::writeFile(model::ConfigFilePath(), text);
    }
    static bool start() {
        testsupport::ScriptedModals modals;
        modals.then(closeSplash);
        return shell::Main(QString());
    }
};

// The store is read by the frame's load (placement, view mode) and written by its close: a refused store
// is told once in all that, the defaults stand and the frame comes up.
TEST_F(PlantedSettings, ThePlacementStoreIsUsedOnlyAsARegularFileOrALinkToOne) {
    for (const testsupport::PlantedCase& c : testsupport::kPlantedCases) {
        SCOPED_TRACE(c.name);
        testsupport::ResetSharedState();
        SetUp();
        writeConfig("[APPLICATION SETTINGS]\r\nLanguageDlg:= 1\r\nLanguage:= 0\r\n");
        const QString store = platform::settingsStoreFile(model::SettingsApplication);
        QDir().mkpath(QFileInfo(store).path());
        QFile::remove(store);
        QTemporaryDir others;
        testsupport::PlantedName planted(store, others.path(), c.kind, 0644);
        if (!planted.planted())
            continue;
        const bool used = takesLinkedFile(c.kind);
        testsupport::ScriptedBoxes boxes;
        if (!used)
            boxes.answer(platform::vbOK);

        ASSERT_TRUE(start());
        shell::mainFrame()->show();
        shell::mainFrame()->setGeometry(30, 40, 500, 400);
        shell::mainFrame()->close();

        if (used) {
            EXPECT_TRUE(boxes.shown().empty());
            EXPECT_TRUE(QFile(store).open(QIODevice::ReadOnly));
            EXPECT_TRUE(testsupport::PlantedName::bytesOf(store).contains("MainLeft=450"))
                << "the close keeps the placement";
            planted.expectOthersUntouched(c.name, c.kind == Planted::LinkToFile);
        } else {
            ASSERT_EQ(boxes.shown().size(), 1u) << "told once for the whole start and close";
            EXPECT_TRUE(boxes.shown()[0].prompt.contains(store)) << boxes.shown()[0].prompt.toStdString();
            planted.expectNameAsPlanted();
            planted.expectOthersUntouched(c.name);
        }
        delete shell::mainFrame();
    }
}

// Config.ini written by the language menu, then read as the next start reads it: what the writer takes the
// reader takes, and what the reader refuses the writer leaves alone.
TEST_F(PlantedSettings, ConfigIniIsWrittenAndReadOnlyAsARegularFileOrALinkToOne) {
    for (const testsupport::PlantedCase& c : testsupport::kPlantedCases) {
        SCOPED_TRACE(c.name);
        testsupport::ResetSharedState();
        SetUp();
        writeConfig("[APPLICATION SETTINGS]\r\nLanguageDlg:= 1\r\nLanguage:= 0\r\n");
        ASSERT_TRUE(start());
        const QString path = model::ConfigFilePath();
        ASSERT_TRUE(QFile::remove(path));
        QTemporaryDir others;
        testsupport::PlantedName planted(path, others.path(), c.kind, 0644);
        if (!planted.planted())
            continue;
        const bool used = takesLinkedFile(c.kind);
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        if (!used)
            boxes.answer(platform::vbOK);

        shell::mainFrame()->item(QStringLiteral("mnuPolish"))->trigger();

        // The language menu always ends with its notice; a refused write adds one box before it.
        ASSERT_EQ(boxes.shown().size(), used ? 1u : 2u);
        if (used) {
            EXPECT_TRUE(testsupport::PlantedName::bytesOf(path).contains("Language:= 1800\r\n"));
            planted.expectOthersUntouched(c.name, c.kind == Planted::LinkToFile);
        } else {
            EXPECT_TRUE(boxes.shown()[0].prompt.contains(path)) << boxes.shown()[0].prompt.toStdString();
            planted.expectNameAsPlanted();
            planted.expectOthersUntouched(c.name);
        }

        boxes.clear();
        if (!used)
            boxes.answer(platform::vbOK);
        model::appState().LanguageOffset = 0;
        shell::ReadConfigFile();
        EXPECT_EQ(model::appState().LanguageOffset, used ? 1800 : 0);
        EXPECT_EQ(boxes.shown().size(), used ? 0u : 1u);
        if (!used) {
            EXPECT_TRUE(boxes.shown()[0].prompt.contains(path));
        }
        delete shell::mainFrame();
    }
}

} // namespace
