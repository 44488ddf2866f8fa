// The analog scaling dialog driven as a user drives it: the channels it opens with, the absent modules it
// resets, the previews, leaving a box, the checks at OK and the bytes of AnalogScalingParams it stores.
#include "block_fixture.h"

#include "blocks/analog_scaling_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include <cstdlib>

namespace {

using blocks::frmAnalogScaling;
using Record = std::array<uint8_t, 13>;

// A record holds the decimal places, then the maximum as a sign and five digits, then the minimum
// in the same form. This one is 0 to 1000 without decimals: the 1 stands in the thousands place of
// the maximum.
const Record kDefault = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};

class AnalogScalingDialog : public blocktest::BlockDialogTest {
  protected:
    // Each test starts with the three modules present, marked by -1, and equal default records, so
    // a difference found later comes from the test or the dialog.
    void SetUp() override {
        BlockDialogTest::SetUp();
        model::program().ExpansionPresent = {-1, -1, -1};
        for (auto& record : model::program().AnalogScalingParams)
            record = kDefault;
    }
    // Form_Load is called by hand before the window is shown. The caller owns the dialog, which is
    // destroyed with the returned pointer.
    std::unique_ptr<frmAnalogScaling> open() {
        auto dialog = std::make_unique<frmAnalogScaling>();
        dialog->Form_Load();
        dialog->show();
        return dialog;
    }
    static Record& record(int channel) { return model::program().AnalogScalingParams[std::size_t(channel)]; }
};

TEST_F(AnalogScalingDialog, OpensOnTheRecordsAndResetsAbsentModules) {
    // The signs are at elements 1 and 7; 45 makes the maximum -1234. A maximum below the minimum
    // is accepted here.
    record(0) = {2, 45, 0, 1, 2, 3, 4, 0, 3, 2, 7, 6, 7}; // -1234 .. 32767, two decimals
    // Channel 4 belongs to module B, the second entry of ExpansionPresent and the third tab. Its
    // 500 with one decimal is replaced by the default as the dialog opens, before any button is
    // used.
    record(4) = {1, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0};
    model::program().ExpansionPresent = {-1, 0, -1};
    auto f = open();
    EXPECT_EQ(f->txtMax[0]->text(), "-1234");
    EXPECT_EQ(f->txtMin[0]->text(), "32767");
    EXPECT_EQ(f->cboDecimalPoint[0]->currentIndex(), 2);
    EXPECT_EQ(f->lblMax[0]->text(), "-012.34");
    EXPECT_FALSE(f->tabModule->isTabEnabled(2)) << "module B is absent";
    EXPECT_TRUE(f->tabModule->isTabEnabled(1));
    EXPECT_EQ(record(4), kDefault) << "already when the dialog opens";
    EXPECT_EQ(f->txtMax[4]->text(), "1000");
    f->Command2->click();
    EXPECT_EQ(record(4), kDefault) << "Cancel keeps the reset";
    EXPECT_EQ(record(0)[1], 45) << "Cancel stores nothing else";
    EXPECT_FALSE(model::ProgramModified());
}

TEST(AnalogScalingPreview, DecimalsSignsAndTyping) {
    struct Row {
        const char* text;
        int decimals;
        bool typingMaximum;
        const char* shown;
    };
    // With decimals the number is filled to five digits and the point counted from the right, so 5
    // with 4 decimals becomes 00005, then 0.0005. Without decimals it keeps its length, and
    // leading zeros go only while the maximum is typed. A text that is no number previews as
    // nothing.
    const Row rows[] = {
        {"1000", 2, false, "010.00"}, {"-1234", 1, false, "-0123.4"},
        {"5", 4, false, "0.0005"},    {"1000", 0, false, "1000"},
        {"007", 0, true, "7"},        {"007", 0, false, "007"},
        {"-", 2, false, ""},          {"", 0, true, ""},
        {"1-2", 1, false, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(blocks::ScalingPreview(row.text, row.decimals, row.typingMaximum), row.shown)
            << row.text << " with " << row.decimals;
}

TEST_F(AnalogScalingDialog, LeavingABoxBringsItIntoRange) {
    auto f = open();
    struct Row {
        const char* typed;
        const char* left;
    };
    // The order matters at the end: the last row leaves 123 in the box, and the preview check
    // after the loop uses it.
    for (const Row row : {Row{"40000", "32767"}, Row{"-40000", "-32768"}, Row{"-", "0"}, Row{"", "0"},
                          Row{"-00", "0"}, Row{"123", "123"}}) {
        type(f->txtMax[1], row.typed);
        leave(f->txtMax[1]);
        EXPECT_EQ(f->txtMax[1]->text(), row.left) << row.typed;
    }
    f->cboDecimalPoint[1]->setCurrentIndex(1);
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the test emits
    // it to have the preview follow.
    emit f->cboDecimalPoint[1]->activated(1);
    EXPECT_EQ(f->lblMax[1]->text(), "0012.3");
}

TEST_F(AnalogScalingDialog, TheArrowsStepWithinTheRange) {
    auto f = open();
    type(f->txtMin[0], "32766");
    f->UpDown2[0]->step(1);
    f->UpDown2[0]->step(1);
    EXPECT_EQ(f->txtMin[0]->text(), "32767");
    // A lone minus counts as 0 when stepped, so one step down gives -1.
    type(f->txtMin[0], "-");
    f->UpDown2[0]->step(-1);
    EXPECT_EQ(f->txtMin[0]->text(), "-1");
}

TEST_F(AnalogScalingDialog, OkRefusesWhatCannotBeStoredAndStoresNothing) {
    struct Row {
        int channel;
        bool maximum;
        const char* typed;
        const char* message;
    };
    const Row rows[] = {
        {3, true, "40000", "Please give correct Input [between -32768 to 32767]."},
        {5, false, "1-2", "Please Enter Valid Min. Value"},
        {7, true, "--5", "Please Enter Valid Max. Value"},
    };
    // The boxes are not left before OK, so 40000 gets there uncorrected and the check at OK has to
    // refuse it.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        auto f = open();
        type(row.maximum ? f->txtMax[std::size_t(row.channel)] : f->txtMin[std::size_t(row.channel)],
             row.typed);
        // Channel 0 gets a valid edit. If channels were stored one by one while being checked,
        // this 500 would already be in its record when the later channel is refused.
        type(f->txtMax[0], "500");
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);
        f->btnOk->click();
        EXPECT_EQ(boxes.prompts(), std::vector<QString>{row.message});
        EXPECT_EQ(record(0), kDefault) << "no channel is stored";
        EXPECT_FALSE(model::ProgramModified());
        EXPECT_TRUE(f->isVisible());
    }
}

TEST_F(AnalogScalingDialog, OkStoresEveryChannel) {
    auto f = open();
    type(f->txtMax[0], "-1234");
    type(f->txtMin[0], "500");
    f->cboDecimalPoint[0]->setCurrentIndex(3);
    type(f->txtMax[2], "32767");
    type(f->txtMin[2], "-32768");
    type(f->txtMax[6], "0007");
    type(f->txtMin[6], "7");
    f->btnOk->click();
    // The minimum 500 is stored as the digits 0 0 5 0 0. The decimal point is taken from the
    // list's index at OK, since no activated signal was sent here.
    EXPECT_EQ(record(0), (Record{3, 45, 0, 1, 2, 3, 4, 0, 0, 0, 5, 0, 0}));
    EXPECT_EQ(record(2), (Record{0, 0, 3, 2, 7, 6, 7, 45, 3, 2, 7, 6, 8}));
    // The typed 0007 and 7 store the same five digits.
    EXPECT_EQ(record(6), (Record{0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 7})) << "equal ends are allowed";
    EXPECT_EQ(record(1), kDefault);
    EXPECT_TRUE(model::ProgramModified());
    EXPECT_FALSE(f->isVisible());
    // A second dialog reads the stored record back, so the sign and digits are checked in both
    // directions.
    auto again = open();
    EXPECT_EQ(again->txtMax[0]->text(), "-1234");
}

TEST_F(AnalogScalingDialog, TheDialogAsAUserSeesIt) {
    record(0) = {2, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    model::program().ExpansionPresent = {-1, 0, 0};
    auto f = open();
    const QImage picture = f->grab().toImage();
    EXPECT_FALSE(picture.isNull());
    // The picture is saved only when the variable names a folder; the checks do not depend on it.
    if (const char* folder = std::getenv("QUORVEL_SHOTS"))
        picture.save(QDir(QString::fromLocal8Bit(folder)).filePath(QStringLiteral("analog_scaling.png")));
    EXPECT_EQ(f->lblMax[0]->text(), "010.00");
    EXPECT_TRUE(f->moduleFrames[0]->isVisible());
    EXPECT_FALSE(f->moduleFrames[1]->isVisible());
}

} // namespace
