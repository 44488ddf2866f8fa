// Test entry point: a QApplication on the offscreen platform (set here, because test discovery runs the
// binary without CTest's environment) with the fonts a user's windows get, and for every test a private HOME
// and XDG folders and the program's shared state as a fresh process has it.
#include "platform/design_fonts.h"
#include "support/shared_state.h"
#include "support/test_env.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class SharedStateAtRest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { testsupport::ResetSharedState(); }
};

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testsupport::installPrivateFolders();
    QApplication app(argc, argv);
    platform::useDesignFonts();
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new testsupport::PerTestEnvironment);
    testing::UnitTest::GetInstance()->listeners().Append(new SharedStateAtRest);
    return RUN_ALL_TESTS();
}
