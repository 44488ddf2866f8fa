// The windows reached from the main frame, opened and worked with the keyboard alone: Alt and a menu's
// access key, the arrow keys and Enter open a command; Tab goes from control to control and Enter is OK.
// Each walk ends with what the program holds afterwards.
#include "editor/ladder_window_fixture.h"

#include "editor/model_dialog.h"
#include "editor_menus/all_comments_dialog.h"
#include "model/program_file.h"
#include "support/keyboard_walk.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <array>
#include <functional>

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

    QString path;
};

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

} // namespace
