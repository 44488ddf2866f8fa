// The windows reached from the main frame, opened and worked with the keyboard alone: Alt and a menu's
// access key, the arrow keys and Enter open a command; Tab goes from control to control and Enter is OK.
// Each walk ends with what the program holds afterwards.
#include "editor/ladder_window_fixture.h"

#include "comm_setup/ser_setting_form.h"
#include "editor/find_form.h"
#include "editor/model_dialog.h"
#include "editor_menus/all_comments_dialog.h"
#include "model/app_identity.h"
#include "model/block_fields.h"
#include "model/program_file.h"
#include "support/keyboard_walk.h"
#include "textmsg/embedded_data_picker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <array>
#include <functional>
#include <tuple>
#include <vector>

namespace {

using namespace laddertest;
using testsupport::becomesActive, testsupport::chooseFromMenus, testsupport::press, testsupport::tabTo,
    testsupport::typeKeys;

// I1 on the first line drives the coil of text message X1.
model::ProgramData programWithATextMessage() {
    model::ProgramData p = testsupport::clearedProgram();
    p.LadderGrid[0] = model::kInputI;
    p.LadderGrid[1] = model::kOperandBase;
    auto* coil = &p.LadderGrid[model::kCoilFunctionCell];
    coil[0] = model::kCoilStateChange;
    coil[1] = model::kTextMessageX;
    coil[2] = model::kOperandBase;
    return p;
}

class KeyboardWalkFromTheFrame : public LadderInFrameTest {
  protected:
    void SetUp() override {
        LadderInFrameTest::SetUp();
        path = programPath("walk.h53");
        ASSERT_TRUE(model::saveProgramFile(programWithATextMessage(), path));
        ASSERT_TRUE(startWith(path));
        frame().show();
        ASSERT_TRUE(becomesActive(frame()));
    }

    // The command chosen from its menu with the keys; `keys` works the modal window it opens, which the
    // walk must leave closed.
    void walkMenu(const char* command, const std::function<void(QDialog&)>& keys) {
        ASSERT_TRUE(becomesActive(frame()));
        bool closed = false;
        testsupport::ScriptedModals modals;
        modals.then([&](QDialog& dialog) {
            EXPECT_TRUE(becomesActive(dialog));
            keys(dialog);
            // A button's access key clicks it a moment later, as a click by the mouse shows.
            closed = QTest::qWaitFor([&] { return !dialog.isVisible(); }, 1000);
            if (!closed)
                dialog.reject();
            return dialog.result();
        });
        ASSERT_TRUE(chooseFromMenus(frame(), frame().item(QString::fromLatin1(command)))) << command;
        EXPECT_EQ(modals.shown().size(), 1u) << command;
        EXPECT_TRUE(closed) << command << " closed from the keyboard";
    }

    // Ctrl+F, the category and number typed, Enter to find and Esc to close the Find window again.
    static void findByTheKeys(const char* category, const char* number) {
        QTest::keyClick(&frame(), Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(
            QTest::qWaitFor([] { return editor::FindWindow() && editor::FindWindow()->isActiveWindow(); }));
        frmFind& find = *editor::FindWindow();
        ASSERT_EQ(testsupport::focused(), find.cmbFind);
        typeKeys(category);
        ASSERT_EQ(find.cmbFind->currentText(), category);
        ASSERT_EQ(testsupport::focused(), find.txtFindVal);
        typeKeys(number);
        press(Qt::Key_Return);
        EXPECT_TRUE(find.isVisible()) << "Enter finds, the window stays";
        press(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([] { return editor::FindWindow() == nullptr; }));
        // The desktop gives the keyboard back to the frame (the offscreen platform does not).
        EXPECT_TRUE(becomesActive(frame()));
    }

    QString path;
};

// The serial ports listed are exactly port 1, a file standing in for its device, whatever this machine has.
class OneSerialPort {
  public:
    OneSerialPort() {
        for (int n = 1; n <= 255; ++n)
            qputenv(variable(n), QByteArray("/nonexistent/tty") + QByteArray::number(n));
        const QString device = folder_.filePath(QStringLiteral("tty1"));
        QFile file(device);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        qputenv(variable(1), device.toLocal8Bit());
        qputenv("QUORVEL_SYSFS", folder_.path().toLocal8Bit());
    }
    ~OneSerialPort() {
        for (int n = 1; n <= 255; ++n)
            qunsetenv(variable(n));
        qunsetenv("QUORVEL_SYSFS");
    }
    OneSerialPort(const OneSerialPort&) = delete;
    OneSerialPort& operator=(const OneSerialPort&) = delete;

  private:
    static QByteArray variable(int number) { return "QUORVEL_COM" + QByteArray::number(number); }
    QTemporaryDir folder_;
};

QByteArray configFile() {
    QFile file(model::ConfigFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(KeyboardWalkFromTheFrame, TheCommentsEditorStoresWhatIsTypedOnEnter) {
    walkMenu("mnuViewComments", [](QDialog& d) {
        auto& f = dynamic_cast<frmAllComments&>(d);
        ASSERT_TRUE(tabTo(f.txtComment));
        typeKeys("start");
        press(Qt::Key_Return);
    });
    EXPECT_EQ(program().Comments.InputCommentsI[0], "start");
}

// The arrows go from model to model in the table and Tab leaves it for the module boxes: Enter keeps the
// choice, Cancel by its access key leaves the program as it was.
TEST_F(KeyboardWalkFromTheFrame, TheModelDialogStoresTheModelAndModulesChosenByTheKeys) {
    struct Case {
        const char* name;
        Qt::Key closeKey;
        Qt::KeyboardModifiers closeModifiers;
        int16_t model;
        std::array<int16_t, 3> modules;
    } cases[] = {
        {"Alt+N", Qt::Key_N, Qt::AltModifier, 0, {0, 0, 0}},
        {"Enter", Qt::Key_Return, Qt::NoModifier, 2, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program().ControllerModel = 0;
        program().ExpansionPresent.fill(0);
        walkMenu("mnuConfigModel", [&](QDialog& d) {
            auto& f = dynamic_cast<config_form&>(d);
            ASSERT_EQ(testsupport::focused(), f.gd1) << c.name;
            press(Qt::Key_Down);
            press(Qt::Key_Down);
            ASSERT_TRUE(tabTo(f.Check1[1])) << c.name;
            press(Qt::Key_Space);
            press(c.closeKey, c.closeModifiers);
        });
        EXPECT_EQ(program().ControllerModel, c.model) << c.name;
        EXPECT_EQ(program().ExpansionPresent, c.modules) << c.name;
    }
}

// Enter is the settings' Cancel, so OK goes by its access key; Esc leaves Config.ini as it was.
TEST_F(KeyboardWalkFromTheFrame, TheCommunicationSettingsStoreTheIdAndBaudRateTyped) {
    OneSerialPort port;
    for (const auto& [closeKey, closeModifiers, stored] :
         {std::tuple{Qt::Key_Escape, Qt::NoModifier, false},
          std::tuple{Qt::Key_Return, Qt::NoModifier, false}, std::tuple{Qt::Key_O, Qt::AltModifier, true}}) {
        SCOPED_TRACE(QTest::toString(QKeySequence(closeKey | closeModifiers)));
        const QByteArray before = configFile();
        walkMenu("mnuOptionCommPort", [&](QDialog& d) {
            auto& f = dynamic_cast<ser_setting_form&>(d);
            ASSERT_TRUE(tabTo(f.txtModbusID));
            typeKeys("17");
            ASSERT_TRUE(tabTo(f.CmbBaud));
            press(Qt::Key_Down);
            ASSERT_EQ(f.CmbBaud->currentText(), "4800");
            press(closeKey, closeModifiers);
        });
        const QByteArray after = configFile();
        if (stored) {
            EXPECT_TRUE(after.contains("\r\nModbusID:= 17\r\n")) << after.constData();
            EXPECT_TRUE(after.contains("\r\nStrBaudRate:= 4800\r\n")) << after.constData();
        } else {
            EXPECT_EQ(after, before);
        }
    }
}

// The Find window stays open beside the ladder: Enter finds, and Esc closes it.
TEST_F(KeyboardWalkFromTheFrame, FindSelectsTheElementNamedByTheKeys) {
    editor::editorState().CurrentCellIndex = 0;
    findByTheKeys("X", "1");
    EXPECT_EQ(editor::editorState().CurrentCellIndex, model::kCoilFunctionCell + 1)
        << "the element of coil X1";
}

TEST_F(KeyboardWalkFromTheFrame, TheAboutWindowClosesByEnterAndByEsc) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(QTest::toString(QKeySequence(key)));
        walkMenu("mnuHelpAbout", [&](QDialog&) { press(key); });
    }
}

// The footer fields are edited in the ladder window itself: Tab goes from field to field, and its OK
// button (Space) or the menu command chosen again ends the editing and stores them.
TEST_F(KeyboardWalkFromTheFrame, ThePrintFooterStoresTheFieldsTyped) {
    for (const bool byTheMenu : {false, true}) {
        SCOPED_TRACE(byTheMenu ? "the menu command again" : "OK by Space");
        ASSERT_TRUE(becomesActive(frame()));
        QAction* footer = frame().item(QStringLiteral("mnuEditPrintFooter"));
        ASSERT_TRUE(chooseFromMenus(frame(), footer));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ladder().Picture1->isVisible(); }));
        ASSERT_TRUE(tabTo(ladder().Text2[0]));
        press(Qt::Key_A, Qt::ControlModifier);
        typeKeys(byTheMenu ? "Pump house" : "Mill");
        ASSERT_TRUE(tabTo(ladder().Text2[3]));
        typeKeys("Ann");
        if (byTheMenu) {
            ASSERT_TRUE(chooseFromMenus(frame(), footer));
        } else {
            ASSERT_TRUE(tabTo(ladder().Command4, true));
            press(Qt::Key_Space);
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return !ladder().Picture1->isVisible(); }));
        EXPECT_FALSE(footer->isChecked());
        EXPECT_EQ(program().ProjectInfo[0], byTheMenu ? "Pump house" : "Mill");
        EXPECT_EQ(program().ProjectInfo[3], "Ann");
    }
}

// The coil found by the keys, F4 opens its message: the text typed, a time field chosen in the picker by
// its access key, and OK by its access key stores them; Esc leaves the message as it was.
TEST_F(KeyboardWalkFromTheFrame, TheTextMessageEditorStoresTheTextAndFieldTyped) {
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK by Alt+O" : "Esc");
        ASSERT_TRUE(becomesActive(frame()));
        program().TextMessageData[0].fill(' ');
        findByTheKeys("X", "1");
        const auto before = program().TextMessageData[0];
        bool closed = false;
        testsupport::ScriptedModals modals;
        modals.then([&](QDialog& d) {
            EXPECT_TRUE(becomesActive(d));
            typeKeys("HI");
            if (ok) {
                press(Qt::Key_I, Qt::AltModifier);
                EXPECT_TRUE(QTest::qWaitFor([&] { return modals.shown().size() == 2; }, 1000))
                    << "the picker opened";
                EXPECT_TRUE(becomesActive(d));
                press(Qt::Key_O, Qt::AltModifier);
            } else {
                press(Qt::Key_Escape);
            }
            closed = QTest::qWaitFor([&] { return !d.isVisible(); }, 1000);
            if (!closed)
                d.reject();
            return d.result();
        });
        if (ok)
            modals.then([](QDialog& d) {
                auto& picker = dynamic_cast<textmsg::dlgSoftMsgEmbeddedData&>(d);
                EXPECT_TRUE(becomesActive(d));
                // Each kind is chosen by the access key of its number.
                press(Qt::Key_6, Qt::AltModifier);
                EXPECT_TRUE(QTest::qWaitFor([&] { return picker.optTime->isChecked(); }, 1000));
                press(Qt::Key_Return);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, 1000));
                return d.result();
            });
        press(Qt::Key_F4);
        EXPECT_TRUE(closed);
        const auto& stored = program().TextMessageData[0];
        if (!ok) {
            EXPECT_EQ(stored, before);
            continue;
        }
        // The text, then the field: its marker, the date-and-time kind and 1 for the time.
        const std::vector<uint8_t> typed = {
            'H', 'I', model::TextCell::FieldMarker, uint8_t(model::EmbeddedFieldKind::DateTime), ' ', 1};
        EXPECT_EQ(std::vector<uint8_t>(stored.begin(), stored.begin() + 6), typed);
    }
}

// The communication settings are reached from Device Utilities too, by its button's access key; Esc then
// closes Device Utilities without a word to the controller.
TEST_F(KeyboardWalkFromTheFrame, DeviceUtilitiesLeadToTheCommunicationSettingsByTheKeys) {
    OneSerialPort port;
    bool utilitiesClosed = false;
    testsupport::ScriptedModals modals;
    modals.then([&](QDialog& d) {
        EXPECT_TRUE(becomesActive(d));
        press(Qt::Key_E, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return modals.shown().size() == 2; }, 1000))
            << "the settings opened";
        EXPECT_TRUE(becomesActive(d));
        press(Qt::Key_Escape);
        utilitiesClosed = QTest::qWaitFor([&] { return !d.isVisible(); }, 1000);
        if (!utilitiesClosed)
            d.reject();
        return d.result();
    });
    modals.then([](QDialog& d) {
        auto& f = dynamic_cast<ser_setting_form&>(d);
        EXPECT_TRUE(becomesActive(d));
        EXPECT_TRUE(tabTo(f.txtModbusID));
        typeKeys("33");
        press(Qt::Key_O, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !d.isVisible(); }, 1000));
        return d.result();
    });
    ASSERT_TRUE(chooseFromMenus(frame(), frame().item(QStringLiteral("mnuConfigDeviceUtilities"))));
    EXPECT_TRUE(utilitiesClosed);
    EXPECT_TRUE(configFile().contains("\r\nModbusID:= 33\r\n")) << configFile().constData();
}

} // namespace
