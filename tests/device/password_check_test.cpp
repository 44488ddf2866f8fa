// The password prompt and the level choice as a user drives them: what the box accepts typed or pasted,
// when OK closes the prompt, and what each way of closing leaves for the opener.
#include "device/device_settings.h"
#include "device/password_check.h"
#include "support/test_env.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const QString kEnterFourDigits = QStringLiteral("Enter 4 Digit password.");

class PasswordPrompt : public testing::Test {
  protected:
    // The settings are one shared object, so they go back to their defaults before each test.
    // Otherwise a PasswordPromptCancelled of -1 left by one test would still stand in the next.
    void SetUp() override { device::deviceSettings() = device::DeviceSettings{}; }
};

// Typing arrives key by key, so a refused key is dropped and the rest goes on: "1a-2 b3+4" leaves
// 1234. A paste is taken or refused as a whole, so "12ab" leaves the box empty instead of 12.
TEST_F(PasswordPrompt, TheBoxTakesOnlyUpToFourDigitsTypedOrPasted) {
    struct Case {
        const char* name;
        const char* typed;
        const char* pasted;
        const char* shown;
    };
    // A row uses either typed or pasted; the nullptr in the other field skips that step.
    const std::vector<Case> cases = {
        {"digits", "1234", nullptr, "1234"},
        {"letters, signs and spaces are dropped", "1a-2 b3+4", nullptr, "1234"},
        {"a fifth digit is dropped", "123456", nullptr, "1234"},
        {"a pasted text with letters does not enter", nullptr, "12ab", ""},
        {"a pasted number that is too long does not enter", nullptr, "123456", ""},
        {"a pasted number of four digits enters", nullptr, "0042", "0042"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // A new prompt for each row, so no digits of the row before count toward the limit of
        // four.
        frmPasswordCheck prompt;
        if (row.typed)
            QTest::keyClicks(prompt.Text1, QString::fromLatin1(row.typed));
        if (row.pasted) {
            QApplication::clipboard()->setText(QString::fromLatin1(row.pasted));
            prompt.Text1->paste();
        }
        EXPECT_EQ(prompt.Text1->text(), QString::fromLatin1(row.shown));
        EXPECT_EQ(prompt.Text1->echoMode(), QLineEdit::Password);
    }
}

TEST_F(PasswordPrompt, BackspaceDeletesTheLastDigit) {
    frmPasswordCheck prompt;
    QTest::keyClicks(prompt.Text1, QStringLiteral("123"));
    // The filter that drops letters must still let editing keys through.
    QTest::keyClick(prompt.Text1, Qt::Key_Backspace);
    EXPECT_EQ(prompt.Text1->text(), QStringLiteral("12"));
}

TEST_F(PasswordPrompt, OkNeedsFourDigits) {
    frmPasswordCheck prompt;
    prompt.show();
    QTest::keyClicks(prompt.Text1, QStringLiteral("123"));
    testsupport::ScriptedBoxes boxes;
    // The answer is queued before the click because the message box opens and is answered inside
    // click().
    boxes.answer(platform::vbOK);

    prompt.OKButton->click();

    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kEnterFourDigits});
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbExclamation);
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_EQ(prompt.Text1->text(), QStringLiteral("123"));
    // -1 means that no password was entered. It cannot be mistaken for one, since four digits give
    // 0 to 9999.
    EXPECT_EQ(prompt.EnteredPassword, -1);
}

TEST_F(PasswordPrompt, EachWayOfClosingLeavesItsAnswer) {
    struct Case {
        const char* name;
        std::function<void(frmPasswordCheck&)> close;
        // Empty when the user gave no password. The window then holds -1, while AskDevicePassword
        // returns nullopt.
        std::optional<int16_t> entered;
    };
    const std::vector<Case> cases = {
        {"Enter after four digits",
         [](frmPasswordCheck& p) {
             QTest::keyClicks(p.Text1, QStringLiteral("0123"));
             // Return in the box must work like a click on OK. The digits 0123 come out as the
             // number 123.
             QTest::keyClick(p.Text1, Qt::Key_Return);
         },
         int16_t(123)},
        {"four zeros",
         [](frmPasswordCheck& p) {
             // Zero is a real answer here, so neither the prompt nor its caller may treat it as
             // cancelled.
             QTest::keyClicks(p.Text1, QStringLiteral("0000"));
             p.OKButton->click();
         },
         int16_t(0)},
        {"Cancel",
         [](frmPasswordCheck& p) {
             QTest::keyClicks(p.Text1, QStringLiteral("1234"));
             p.CancelButton->click();
         },
         std::nullopt},
        {"the close box",
         [](frmPasswordCheck& p) {
             QTest::keyClicks(p.Text1, QStringLiteral("1234"));
             p.close();
         },
         std::nullopt},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        testsupport::ScriptedModals modals;
        // The step plays the user once the dialog is up. It shows the prompt itself, so that
        // finding it hidden afterwards proves that the row's action closed it.
        modals.then([&row](QDialog& d) {
            auto& prompt = dynamic_cast<frmPasswordCheck&>(d);
            prompt.show();
            row.close(prompt);
            EXPECT_FALSE(prompt.isVisible());
            EXPECT_EQ(prompt.EnteredPassword, row.entered.value_or(-1));
            // The typed digits do not stay in the window once it has answered.
            EXPECT_TRUE(prompt.Text1->text().isEmpty());
            return prompt.result();
        });

        EXPECT_EQ(device::AskDevicePassword(), row.entered);
        // The condition asks whether there is an answer, not what its value is: "0000" holds 0 and
        // still expects 0 here, while both ways of cancelling expect -1.
        EXPECT_EQ(device::deviceSettings().PasswordPromptCancelled, row.entered ? 0 : -1);
    }
}

TEST_F(PasswordPrompt, EscDoesNothing) {
    frmPasswordCheck prompt;
    prompt.show();
    QTest::keyClicks(prompt.Text1, QStringLiteral("12"));
    // QDialog by itself rejects on Escape, so the prompt has to hold the key back to stay open
    // with its digits.
    QTest::keyClick(prompt.Text1, Qt::Key_Escape);
    EXPECT_TRUE(prompt.isVisible());
    EXPECT_EQ(prompt.Text1->text(), QStringLiteral("12"));
}

// The prompt as a user sees it: translated, its captions whole. QUORVEL_PASSWORD_SCREENSHOT=<file> keeps
// the picture.
TEST_F(PasswordPrompt, ShowsTranslatedCaptionsThatFit) {
    frmPasswordCheck prompt;
    prompt.show();
    QTest::keyClicks(prompt.Text1, QStringLiteral("12"));
    // Without the variable no picture is written, and the checks below run either way.
    if (const char* keep = std::getenv("QUORVEL_PASSWORD_SCREENSHOT"))
        prompt.grab().toImage().save(QString::fromLocal8Bit(keep));
    EXPECT_EQ(prompt.windowTitle(), QStringLiteral("Verify password"));
    EXPECT_EQ(prompt.Label1->text(), QStringLiteral("Password"));
    // The & in a caption marks the shortcut letter and is not drawn, so it is taken out before the
    // width is measured.
    for (const QPushButton* b : {prompt.OKButton, prompt.CancelButton})
        EXPECT_LT(QFontMetrics(b->font()).horizontalAdvance(QString(b->text()).remove(u'&')), b->width())
            << b->text().toStdString();
    EXPECT_LT(QFontMetrics(prompt.Label1->font()).horizontalAdvance(prompt.Label1->text()),
              prompt.Label1->width());
}

TEST(PasswordLevelChoice, OpensOnLevelOneAndAnswersTheChosenLevel) {
    struct Case {
        const char* name;
        // A pointer to member, because the dialog whose button it picks does not exist until the
        // step runs.
        QRadioButton* frmPasswordSelection::*option;
        bool ok;
        // The level answered, 1 to 3, or 0 when the dialog closes without OK.
        int16_t choice;
    };
    const std::vector<Case> cases = {
        {"level 1", &frmPasswordSelection::optOnlylvlOnePass, true, 1},
        {"level 2", &frmPasswordSelection::optOnlylvlTwoPass, true, 2},
        {"both", &frmPasswordSelection::optBothPass, true, 3},
        {"the close box", &frmPasswordSelection::optOnlylvlTwoPass, false, 0},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        testsupport::ScriptedModals modals;
        modals.then([&row](QDialog& d) {
            auto& selection = dynamic_cast<frmPasswordSelection&>(d);
            // Checked before the row picks its own option, so this is the state the dialog opens
            // with.
            EXPECT_TRUE(selection.optOnlylvlOnePass->isChecked());
            EXPECT_EQ(selection.Label1->text(),
                      QStringLiteral("Which of the following password do you want to set in the Device?"));
            (selection.*row.option)->setChecked(true);
            // The close-box row selects level 2 and then rejects. Its expected 0 shows that a
            // selection without OK does not count.
            if (row.ok)
                selection.btnOK->click();
            else
                selection.reject();
            return selection.result();
        });

        EXPECT_EQ(device::AskPasswordLevel(true), row.choice);
    }
}

} // namespace
