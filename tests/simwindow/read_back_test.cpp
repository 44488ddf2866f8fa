// Closing the simulator reads the image file back into the program: a change made on the simulated
// keypad is an edit (undo snapshot, the program marked changed, undone by Edit > Undo), an unchanged file
// is no edit, and during a PC simulation nothing is read back.
#include "simulator_fixture.h"

#include "editor/undo_commands.h"
#include "model/program_lock.h"
#include "model/undo_folders.h"

#include <QFile>
#include <QTemporaryDir>

using namespace simwindowtest;

namespace {

class ReadBackTest : public SimulatorTest {
  protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        model::undoState() = model::UndoState{};
        model::UndoRedoHistory() = model::ClassUndoRedo{};
        ASSERT_TRUE(model::CreateFolderPath(model::undoRootPath()));
        ASSERT_TRUE(model::rebuildUndoFolders());
        model::program().ProgramFilePath = folder.filePath(QStringLiteral("plant.h53"));
    }
    // What the engine writes when the keypad's expansion screen is saved: byte 4 of the header.
    static void writeExpansionsAsTheEngineDoes(uint8_t bits) {
        QFile file(model::GetImageFilePath(model::program().ProgramFilePath));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(4));
        ASSERT_EQ(file.write(reinterpret_cast<const char*>(&bits), 1), 1);
    }

    QTemporaryDir folder;
};

TEST_F(ReadBackTest, AKeypadEditComesBackAsAnUndoableEditOfTheProgram) {
    ASSERT_TRUE(open(0));
    writeExpansionsAsTheEngineDoes(5);
    window->close();
    EXPECT_EQ(model::program().ExpansionPresent, (std::array<int16_t, 3>{1, 0, 1}));
    EXPECT_TRUE(model::ProgramModified()) << "the save question will ask for it";
    ASSERT_TRUE(model::UndoRedoHistory().CanUndoMore());
    editor::Undo();
    EXPECT_EQ(model::program().ExpansionPresent, (std::array<int16_t, 3>{0, 0, 0}));
}

TEST_F(ReadBackTest, AnUnchangedImageIsNoEdit) {
    ASSERT_TRUE(open(1, {0, 1, 0}));
    const model::ProgramData before = model::program();
    window->close();
    EXPECT_TRUE(model::program() == before);
    EXPECT_FALSE(model::ProgramModified());
    EXPECT_FALSE(model::UndoRedoHistory().CanUndoMore());
}

TEST_F(ReadBackTest, DuringAPcSimulationNothingIsReadBackButTheImageIsDeleted) {
    ASSERT_TRUE(open(0));
    writeExpansionsAsTheEngineDoes(7);
    runtime::runState().SimulationRunning = true;
    window->close();
    EXPECT_EQ(model::program().ExpansionPresent, (std::array<int16_t, 3>{0, 0, 0}));
    EXPECT_FALSE(QFile::exists(model::GetImageFilePath(model::program().ProgramFilePath)));
}

TEST_F(ReadBackTest, AnImageFileThatVanishedIsReportedAndTheWindowStillCloses) {
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(QFile::remove(model::GetImageFilePath(model::program().ProgramFilePath)));
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    window->close();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
    EXPECT_EQ(frameEnabled, (std::vector<bool>{false, true}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

} // namespace
