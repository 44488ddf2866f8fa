// Opening and closing the device simulator on the recording stand-in: which library and variant a model
// gets, the image file it writes and reads back, a library that cannot be bound, a foreign image file,
// the start-up refreshes and the run tick.
#include "simulator_fixture.h"

#include "comm/program_image_file.h"
#include "model/app_state.h"
#include "model/program_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace simwindowtest;

namespace {

// Runs the simulator window through opening, ticking and closing while a recording engine notes
// the calls it receives, and checks those calls, the image file on disk and the frame's enabled
// state. The image path is worked out anew from the program's file path at each call, so a test
// that needs a saved program sets ProgramFilePath before open(). Message boxes appear during
// open(), so their answers are queued beforehand. Timer handlers are called directly, which lets a
// test count refreshes and passes exactly.
QString imageFile() {
    return model::GetImageFilePath(model::program().ProgramFilePath);
}

// One model with the variant text that InitialiseDLL must receive and the ending of the engine
// functions used for it. An empty suffix means the plain names.
struct OpeningCase {
    int16_t model;
    const char* expectedVariant;
    const char* suffix;
};

class OpeningTest : public SimulatorTest, public testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningTest, InitialisesTheModelsLibraryWithItsVariantOnTheImageFile) {
    const OpeningCase c = GetParam();
    ASSERT_TRUE(open(c.model));
    const QString s = QLatin1String(c.suffix);
    // The order counts: the engine gets its platform table first, then the image file and variant,
    // and its timer starts last. Model 5 gives SetPlatform(table), InitialiseDLL(path,2),
    // StartDLLTimer().
    EXPECT_EQ(calls(), (QStringList{"SetPlatform" + s + "(table)",
                                    "InitialiseDLL" + s + "(" + imageFile() + "," + c.expectedVariant + ")",
                                    "StartDLLTimer" + s + "()"}));
    // The file holds two headers' worth of bytes besides 4190 others. For model 0 the header has 8
    // bytes, so the file has 16 + 4190 = 4206.
    EXPECT_EQ(QFileInfo(imageFile()).size(), 2 * comm::imageFileHeader(c.model, {0, 0, 0}).size() + 4190);
    EXPECT_EQ(frameEnabled, std::vector<bool>{false}) << "the frame is off while the window is open";
}

// The variant is not the model number: 5 maps to 2, 6 to 1 and 13 to 3. Models 3 and 13 share
// variant 3 and differ in the function suffix.
INSTANTIATE_TEST_SUITE_P(Models, OpeningTest,
                         testing::Values(OpeningCase{0, "0", ""}, OpeningCase{1, "1", ""},
                                         OpeningCase{3, "3", ""}, OpeningCase{5, "2", ""},
                                         OpeningCase{6, "1", ""}, OpeningCase{10, "0", "_New_TimeSwitch"},
                                         OpeningCase{13, "3", "_New_TimeSwitch"}));

TEST_F(SimulatorTest, LedsAtOpeningFollowTheModel) {
    ASSERT_TRUE(open(3));
    EXPECT_TRUE(shown("Power_LED"));
    EXPECT_TRUE(window->tmrBlinkingRunStopLEDTimer->isActive()) << "STOP: the Run LED blinks";
    EXPECT_FALSE(shown("Error_LED"));
    EXPECT_TRUE(shown("StartKey"));
    EXPECT_FALSE(shown("OkKey"));
    window->close();

    // Model 0 has an LCD, so the LEDs and the Start key give way to the OK key and the blink timer
    // must not run.
    ASSERT_TRUE(open(0));
    for (const char* hidden : {"Power_LED", "Run_LED", "Error_LED", "StartKey"})
        EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_FALSE(window->tmrBlinkingRunStopLEDTimer->isActive());
    EXPECT_TRUE(shown("OkKey"));
}

TEST_F(SimulatorTest, ClosingEndsTheEngineAndDeletesOnlyASavedProgramsImage) {
    ASSERT_TRUE(open(0));
    ASSERT_TRUE(QFile::exists(imageFile()));
    forgetCalls();
    window->close();
    // The timer ends before the platform table is withdrawn, because the engine's tick runs on
    // that platform.
    EXPECT_EQ(calls(), (QStringList{"EndDLLTimer()", "SetPlatform(null)"}));
    EXPECT_EQ(frameEnabled, (std::vector<bool>{false, true}));
    EXPECT_TRUE(QFile::exists(imageFile())) << "the unsaved program's LAD.LAD stays";

    QTemporaryDir folder;
    // A file path makes this a saved program; its image then lies beside it under the same base
    // name, plant.LAD for plant.h53.
    model::program().ProgramFilePath = folder.filePath(QStringLiteral("plant.h53"));
    ASSERT_TRUE(open(0));
    EXPECT_EQ(imageFile(), folder.filePath(QStringLiteral("plant.LAD")));
    EXPECT_TRUE(QFile::exists(imageFile()));
    window->close();
    EXPECT_FALSE(QFile::exists(imageFile()));
}

TEST_F(SimulatorTest, ASecondOpeningStartsAfresh) {
    ASSERT_TRUE(open(2));
    // Leaves a switched input and a changed run state behind, so that a value carried into the
    // second opening would show up below.
    clickInput(0, 0);
    window->ToggleRunState();
    window->close();
    ASSERT_TRUE(open(2));
    EXPECT_EQ(window->InputMask, (std::array<uint8_t, 4>{}));
    EXPECT_EQ(window->RunState, 0);
    EXPECT_FALSE(input(0, 0)->isChecked());
    EXPECT_EQ(input(0, 0)->pictureKey(), QStringLiteral("I_OFF"));
}

TEST_F(SimulatorTest, FourRefreshesComeBeforeTheFirstRunTick) {
    ASSERT_TRUE(open(0));
    // Nothing in the loop returns to the event loop, so Timer1's own timeouts can't add to the
    // four refreshes counted here.
    for (int tick = 0; tick < 4; ++tick) {
        window->Timer1_Timer();
        EXPECT_FALSE(window->tmrInfinit->isActive()) << "refresh " << tick;
    }
    // Timer1 is started explicitly so that finding it stopped afterwards proves that the fifth
    // call stopped it and handed over to tmrInfinit.
    window->Timer1->start();
    window->Timer1_Timer();
    EXPECT_FALSE(window->Timer1->isActive());
    EXPECT_TRUE(window->tmrInfinit->isActive());
}

TEST_F(SimulatorTest, ARunPassPaintsTheLcdOnTheHostsPicture) {
    ASSERT_TRUE(open(0));
    window->tmrInfinit_Timer();
    ASSERT_NE(window->enginePlatform(), nullptr);
    // The pixel is opaque black, alpha in the top byte, which shows that the pass painted on the
    // platform's surface.
    EXPECT_EQ(window->enginePlatform()->surface().pixel(20, 130), 0xFF000000u);
    EXPECT_EQ(window->enginePlatform()->runningTimers(), 1) << "the engine's tick timer runs on the host";
    window->close();
}

TEST_F(SimulatorTest, ANonZeroPassIsFollowedByASecondAndOnlyTheLedModelsShowTheError) {
    // The error shows for LED model 2 with LongPressFlag at 0. LCD model 0 doesn't show it, nor
    // does model 2 with the flag at -1.
    struct Case {
        int16_t model;
        int16_t longPress;
        bool errorShown;
    } cases[] = {{2, 0, true}, {0, 0, false}, {2, -1, false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(open(c.model));
        window->ToggleRunState(); // RUN
        window->LongPressFlag = c.longPress;
        // Output bit 0 is set before the pass, so a picture still at Q_OFF afterwards means that
        // the refresh was left out, not that there was nothing to show.
        engine().setOutputs(0, 0x01);
        engine().queuePassResult(2);
        engine().queuePassResult(1);
        forgetCalls();
        window->tmrInfinit_Timer();
        // A single tick makes both passes, since the first result queued is not zero.
        EXPECT_EQ(calls(true), (QStringList{"RunInfiniteLoopFunction(2)", "RunInfiniteLoopFunction(1)"}));
        EXPECT_EQ(window->tmrBlinkingErrorLEDTimer->isActive(), c.errorShown) << c.model;
        // RunState is -1 in RUN and 0 in STOP; showing the error also puts the simulator into
        // STOP.
        EXPECT_EQ(window->RunState, c.errorShown ? 0 : -1) << c.model;
        EXPECT_EQ(window->modules[0].outputs[0]->pictureKey(), QStringLiteral("Q_OFF"))
            << "no refresh after a non-zero pass";
        window->tmrInfinit_Timer();
        EXPECT_EQ(window->modules[0].outputs[0]->pictureKey(), QStringLiteral("Q_ON"));
        EXPECT_FALSE(window->tmrBlinkingErrorLEDTimer->isActive()) << "a normal pass ends the error display";
        window->close();
    }
}

TEST_F(SimulatorTest, ALibraryThatLacksAnExportIsNeverCalled) {
    simwindow::setEngineFolder(QStringLiteral(SIMBRIX_BROKEN_DIR));
    // Opens the recorder of the same incomplete library, so that its record can be read although
    // the window refuses to use it.
    const Recorder broken = Recorder::of(QStringLiteral(SIMBRIX_BROKEN_DIR), false);
    ASSERT_TRUE(broken.calls);
    QTemporaryDir folder;
    model::program().ProgramFilePath = folder.filePath(QStringLiteral("plant.h53"));
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    EXPECT_FALSE(open(0));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.contains(QLatin1String("UpdateInputs_ExtC")))
        << boxes.shown()[0].prompt.toStdString();
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Quorvel Software"));
    // An empty record means that the exports were checked before the first call, including those
    // the library does have.
    EXPECT_STREQ(broken.calls(), "");
    EXPECT_EQ(frameEnabled, (std::vector<bool>{false, true}));
    EXPECT_FALSE(QFile::exists(imageFile())) << "the saved program's image is deleted as at a normal close";
    // Deferred deletion waits for the event loop; sending those events now destroys the closed
    // window, and the test's pointer to it turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(SimulatorTest, AMissingLibraryIsNamedAndTheWindowCloses) {
    QTemporaryDir empty;
    // An empty folder makes the library's full path predictable, and the message must contain that
    // path.
    simwindow::setEngineFolder(empty.path());
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    EXPECT_FALSE(open(0));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.contains(empty.path() + QStringLiteral("/libsimbrix.so")));
    EXPECT_EQ(frameEnabled, (std::vector<bool>{false, true}));
}

TEST_F(SimulatorTest, AnImageFileThatIsAlreadyBesideTheProgramIsOverwrittenOnlyWhenTheUserSaysSo) {
    QTemporaryDir folder;
    model::program().ProgramFilePath = folder.filePath(QStringLiteral("plant.h53"));
    {
        // The inner block closes the file, so its text is on disk before the simulator looks at
        // it.
        QFile own(imageFile());
        ASSERT_TRUE(own.open(QIODevice::WriteOnly));
        own.write("the user's own file");
    }
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbNo);
    EXPECT_FALSE(open(0));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.contains(imageFile()));
    // The question comes before any engine call, so answering No leaves both the engine and the
    // file alone.
    EXPECT_EQ(calls(), QStringList{}) << "the engine is never started";
    QFile kept(imageFile());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("the user's own file"));
    kept.close();
    EXPECT_EQ(frameEnabled, (std::vector<bool>{false, true}));

    // The second opening meets the same file again, and Yes lets the image replace it; the size of
    // 4206 bytes shows that nothing of the old text is left over.
    boxes.answer(platform::vbYes);
    EXPECT_TRUE(open(0));
    EXPECT_EQ(QFileInfo(imageFile()).size(), 16 + 4190);
    window->close();
}

// The caption is the window's own text in the language the user chose, not the English design text.
TEST_F(SimulatorTest, TheWindowTitleIsInTheChosenLanguage) {
    const std::pair<int16_t, const char*> cases[] = {
        {model::kEnglishOffset, "Device Simulator"},
        {model::kPortugueseOffset, "Simulador do dispositivo"},
        {model::kPolishOffset, "Symulator urządzenia"},
        {model::kSpanishOffset, "Simulador del dispositivo"},
    };
    // The language offset is shared by the whole program, so the state is kept here and put back
    // after the loop.
    const model::AppState before = model::appState();
    for (const auto& [offset, title] : cases) {
        model::appState().LanguageOffset = offset;
        ASSERT_TRUE(open(0));
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(title)) << "language offset " << offset;
        window->close();
    }
    model::appState() = before;
}

} // namespace
