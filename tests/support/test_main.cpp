// Test entry point: a QApplication on the offscreen platform (set here, because test discovery runs the
// binary without CTest's environment), and a private HOME and XDG folders for every test.
#include "support/test_env.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testsupport::installPrivateFolders();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new testsupport::PerTestEnvironment);
    return RUN_ALL_TESTS();
}
