// Transfer > Program as a user runs it: the window's buttons against the controller emulator, with the
// order of every request read back from the emulator's frame log, the messages the user sees, and what
// the controller and the editor hold afterwards.
#include "comm/comm_settings.h"
#include "comm/device_operation_fixture.h"
#include "comm/device_requests.h"
#include "comm/image_conversion.h"
#include "comm/link.h"
#include "comm/program_image.h"
#include "editor/editor_state.h"
#include "editor/program_open_save.h"
#include "model/app_identity.h"
#include "model/block_fields.h"
#include "model/open_file_state.h"
#include "model/palette_state.h"
#include "model/program_file.h"
#include "model/program_model.h"
#include "model/undo_folders.h"
#include "model/undo_redo.h"
#include "model/window_links.h"
#include "platform/folders.h"
#include "runtime/compiler.h"
#include "runtime/error_list.h"
#include "runtime/program_check.h"
#include "support/denied_device.h"
#include "support/ladder_drawing.h"
#include "support/planted_names.h"
#include "support/program_fixtures.h"
#include "transfer/transfer_form.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace {

using namespace comm;
using devicetest::add;
using devicetest::frameNames;
using linktest::Bytes;
using linktest::EmulatorTransport;
using model::program;
using Names = std::vector<std::string>;

// Success text for the Status label, which status() reads from Label1. The matching box after a
// write is kRunQuestion, so this text is looked for in the label and not among the prompts.
const QString kWritten = QStringLiteral("Data has been written successfully in device.");
// Both failure texts appear in the Status label and in a message box. A box may carry more after
// the text, such as a blank line and a reason, so some tests compare the beginning of the prompt
// and others build the whole string.
const QString kWriteFailed = QStringLiteral("Unable to write data successfully in device. Please try again.");
const QString kReadFailed = QStringLiteral("Unable to read data from the Device. Please try again.");
const QString kRunQuestion = QStringLiteral(
    "The program is downloaded successfully.\r\n\r\n\r\nDo you want to move the device in Run Mode?");
using devicetest::kLeaveRunMode;
const QString kNotSupported = QStringLiteral("The current software version does not support the connected "
                                             "device's firmware version.\n\nSee help for more detail.");
const QString kSelectModel =
    QStringLiteral("Please select proper model from 'Configuration -> PLC Model' menu");

// The compatibility query names no model; the controller answers it with its own bytes and the link asks
// again with those, hence two queries.
//
// The gates before the identification: detection, then the password gate (its own type read, the block
// transfer's and the block read's, then the block), then the stop command.
Names gatesOf(const char* ping) {
    // The three-letter entries and the names with a slash are the labels that frameNames gives to
    // logged requests. The order is part of the expectation, since the tests compare whole lists
    // with EXPECT_EQ. The ping is a parameter because it names the address that answered, here 254
    // in the callers.
    Names n;
    add(n, {ping, "T", "T", "T", "read4/0", "read4/4", "stop"});
    return n;
}

// Builds the request list of a complete write, one entry for each frame on the line. The third
// argument of add repeats the names. The ladder goes as one write2/4, thirteen write2/1 and one
// write2/3, which is 15 pieces of 200 bytes for the 3000 bytes of the ladder. The block data
// follows in the same pattern with 1 + 4 + 1 = 6 pieces.
Names pcToDeviceFrames(bool runAfterwards) {
    // The password block is read twice in a write: once among the gates, before the stop, and
    // again after the identification. The configuration is written back after both images, so a
    // transfer that ends during the ladder leaves it as it was.
    Names n = gatesOf("ping@254");
    add(n, {"T", "T", "T", "read4/0", "read4/4", "compat", "compat"});
    add(n, {"write2/4"});
    add(n, {"write2/1"}, 13);
    add(n, {"write2/3", "write3/4"});
    add(n, {"write3/1"}, 4);
    add(n, {"write3/3", "T", "write4/4", "stop"});
    // The run request is the sole difference between the two answers to the final question.
    // Without it the list ends with a stop, which leaves the controller in mode 3.
    if (runAfterwards)
        add(n, {"run"});
    return n;
}

// Builds the request list of a complete read. An area starts with a phase 0 request that asks for
// the number of pieces, then read2/4 fetches the first piece and fourteen read2/1 the rest: 15
// pieces, the same as in the write. The block data takes 1 + 5 = 6 pieces. The configuration block
// is read last, for the expansion modules.
Names deviceToPcFrames() {
    Names n = gatesOf("ping@254");
    add(n, {"T", "T", "compat", "compat", "read2/0", "read2/4"});
    add(n, {"read2/1"}, 14);
    add(n, {"read3/0", "read3/4"});
    add(n, {"read3/1"}, 5);
    add(n, {"T", "read4/0", "read4/4"});
    return n;
}

// A program that compiles: one rung with a coil, two expansion modules.
void drawProgram(const QString& path) {
    // Replaces the whole shared program, so it has to come before the lines that fill in single
    // fields.
    program() = testsupport::clearedProgram();
    drawing::draw(0, drawing::rung({model::kCoilStateChange, drawing::Q(1)}));
    program().ControllerModel = 1;
    // Modules A and C present, B absent. The write turns this into the low three bits of
    // configuration byte 4, that is binary 101 or 5.
    program().ExpansionPresent = {1, 0, 1};
    // Sets the path and creates no file. The transfer derives the name of its image file from it:
    // pump.h53 gives pump.LAD in the same folder.
    program().ProgramFilePath = path;
    // Cleared last, after the drawing. A program marked as modified would make Device > PC ask
    // about saving first, and that extra box would upset the scripted answers of the read tests.
    model::ProgramModified() = false;
}

// Declared early because the class below names it in a member function's parameter. A reference to
// a vector of an incomplete type is enough for the declaration; the function's body comes after
// the full definition.
struct SpoiledImage;

// Fixture for the transfer window on an emulated controller. The parameter selects the transport,
// so a test body runs once on a pseudo-terminal and once on TCP. Tests with a table of cases call
// SetUp and TearDown themselves for each row, in addition to the calls made by the test framework,
// so both must cope with being run again within one test.
class TransferForm : public devicetest::DeviceOperationTest,
                     public testing::WithParamInterface<EmulatorTransport> {
  protected:
    // Puts the process-wide state back to its defaults, draws the standard program and loads a
    // fresh window. The model, editor and runtime accessors return references to shared objects,
    // so whatever one case leaves there would otherwise be seen by the next one.
    void SetUp() override {
        devicetest::DeviceOperationTest::SetUp();
        model::openFileState() = model::OpenFileState{};
        model::windowLinks() = model::WindowLinks{};
        model::undoState() = model::UndoState{};
        model::UndoRedoHistory() = model::ClassUndoRedo{};
        model::paletteState() = model::PaletteState{};
        editor::editorState() = editor::EditorState{};
        // Start-up creates the roots of the undo folders that a new program takes.
        for (const QString& root : {model::undoRootPath(), model::redoRootPath()})
            ASSERT_TRUE(platform::ensureFolder(root));
        // A compiled program or an error list left from an earlier case could decide whether the
        // transfer's compile gate opens, so both start empty.
        runtime::compiledProgram() = runtime::CompiledProgram{};
        runtime::errorList() = runtime::ErrorList{};
        // The programs folder lies under the test's home folder. It is created here because the
        // transfer puts its image file beside the program, and a missing folder would fail the
        // write for a reason that no test is about.
        folder = testsupport::homeFolder() + QStringLiteral("/programs");
        QDir().mkpath(folder);
        drawProgram(folder + QStringLiteral("/pump.h53"));
        commSettings().ConfigByteOrderFlag = true;
        // Loaded after the link's reset, which empties the progress that the window connects.
        form.reset();
        // The old window is destroyed by the reset above before this one is built. Assigning alone
        // would construct the new window first and destroy the old one afterwards, so that the old
        // destructor would run with the new connections already in place.
        form = std::make_unique<transfer_form>();
    }
    // Starts the emulator on the transport under test and gives it the state most tests rely on: a
    // matching model, a password that is stored but not enabled, and known configuration bytes.
    // Tests that need another controller change the returned emulator before they click a button.
    testsupport::ControllerEmulator& controllerOnLink() {
        auto& emulator = open(GetParam());
        // Between operations the serial port is closed; the link check opens it as a test.
        CloseCommPort();
        // The same number as program().ControllerModel in drawProgram, so the model comparison
        // passes. The mismatch tests set 2 or 5 instead.
        emulator.controller.modelCode = 1;
        // Password 1234 (big-endian on the wire), not enabled; bits of byte 4 the program must keep.
        emulator.controller.configuration = Bytes{0x04, 0xD2, 0x00, 1, 0xC2, 9, 9, 9};
        return emulator;
    }
    // Changes the enabling byte and leaves the two password bytes alone, so the password to type
    // is still 1234.
    void protect(testsupport::ControllerEmulator& emulator) { emulator.controller.configuration[2] = 0x02; }
    QString status() const { return form->Label1->text(); }
    // Shown within the window, which a test never puts on the screen.
    bool visible(const QWidget* control) const { return control->isVisibleTo(form.get()); }
    // The window is idle when the three buttons can be pressed again and both Stop and the
    // progress bar are hidden. It is checked after failures as well as successes, because an early
    // exit from an operation must restore the controls too.
    bool idle() const {
        return form->pc_to_leg->isEnabled() && form->leg_to_pc->isEnabled() && form->Command2->isEnabled() &&
               !visible(form->cmd_stop) && !visible(form->prgBar);
    }

    // A member, so that it can reach the protected fixture state; the two tests with spoiled
    // images hand it their tables.
    void expectEachImageRefused(const std::vector<SpoiledImage>& cases);

    QString folder;
    // Owned here and rebuilt in SetUp. Raw pointers to its buttons, such as the one given to a
    // timer, are valid only until the next SetUp.
    std::unique_ptr<transfer_form> form;
};

// The complete write with both questions answered Yes. It checks the requests, the boxes, the
// bytes the controller ends up with, its mode and the state of the window, so it is the reference
// for the shorter tests below.
TEST_P(TransferForm, PcToDeviceWritesTheProgramAndTheModulesAndRunsTheController) {
    auto& emulator = controllerOnLink();
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbYes).answer(platform::vbYes);

    form->pc_to_leg->click();

    EXPECT_EQ(frameNames(emulator), pcToDeviceFrames(true));
    EXPECT_EQ(boxes.prompts(), (std::vector<QString>{kLeaveRunMode, kRunQuestion}));
    // The expected bytes are built again from the program after the transfer. The image is one
    // array: the first 3000 bytes are the ladder and everything after them is the block data,
    // which the controller holds as two separate areas.
    DeviceImage image{};
    buildProgramImage(program(), image, true);
    EXPECT_EQ(emulator.controller.ladder, Bytes(image.begin(), image.begin() + 3000));
    EXPECT_EQ(emulator.controller.blockData, Bytes(image.begin() + 3000, image.end()));
    // Bits 3 to 7 kept, modules A and C set; the password words go back as they came.
    EXPECT_EQ(emulator.controller.configuration, (Bytes{0x04, 0xD2, 0x00, 1, 0xC5, 9, 9, 9}));
    // Mode 1 is running and mode 3 is stopped, as the run and stop requests leave them in the
    // emulator.
    EXPECT_EQ(emulator.controller.runMode, 1);
    EXPECT_EQ(status(), kWritten);
    EXPECT_TRUE(idle());
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/pump.LAD")));
}

// Answering No to the second question still counts as a successful write: the status is the same,
// the run request is left out, and the controller remains in mode 3.
TEST_P(TransferForm, PcToDeviceAnsweredNoLeavesTheControllerStopped) {
    auto& emulator = controllerOnLink();
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbYes).answer(platform::vbNo);

    form->pc_to_leg->click();

    EXPECT_EQ(frameNames(emulator), pcToDeviceFrames(false));
    EXPECT_EQ(emulator.controller.runMode, 3);
    EXPECT_EQ(status(), kWritten);
}

TEST_P(TransferForm, TheImageFileBesideTheProgramGoesAndTheProgramFileItselfIsNeverTouched) {
    // One row describes where the program was saved, which image file the transfer would use,
    // whether that file remains afterwards and whether the transfer succeeds. The third row gives
    // the same path twice, so writing the image would destroy the user's program.
    struct Case {
        const char* name;
        QString programPath; // empty: an unsaved program
        QString imageFile;
        bool imageKept;
        bool written;
    };
    const QString lad = folder + QStringLiteral("/pump.LAD");
    const std::vector<Case> cases = {
        {"saved program", folder + QStringLiteral("/pump.h53"), lad, false, true},
        {"unsaved program", QString(), model::ApplicationFolder() + QStringLiteral("/LAD.LAD"), true, true},
        {"a program saved under the image file's name", lad, lad, true, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto& emulator = controllerOnLink();
        program().ProgramFilePath = row.programPath;
        // Clears leftovers so that a file found at the end was made in this row. It must come
        // before the block below: in the third row both paths are the same file, and removing it
        // later would delete the program that the test has just placed there.
        QFile::remove(row.imageFile);
        if (!row.written) {
            QFile file(row.programPath);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the program");
        }
        testsupport::ScriptedBoxes boxes;
        // The first answer leaves run mode. The second box differs by outcome: the run question
        // after a successful write, a failure message with an OK button otherwise.
        boxes.answer(platform::vbYes).answer(row.written ? platform::vbNo : platform::vbOK);

        form->pc_to_leg->click();

        EXPECT_EQ(status(), row.written ? kWritten : kWriteFailed);
        EXPECT_EQ(QFile::exists(row.imageFile), row.imageKept);
        // Counts writes that the controller accepted. Comparing with zero keeps the row
        // independent of how many areas a full write commits.
        EXPECT_EQ(emulator.controller.committedWrites > 0, row.written);
        // Reads the file back by content, since the existence check above would also pass for a
        // program overwritten with an image.
        if (!row.written) {
            QFile file(row.programPath);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), QByteArray("the program"));
        }
        TearDown();
    }
}

// Another user who shares the program's folder plants a name where the image file goes. Only a regular
// file is written (and deleted afterwards as always); a link or a FIFO stops the transfer before the
// controller is written, with one box that names the file, and is left as it was planted.
TEST_P(TransferForm, TheImageFileIsNeverWrittenThroughANamePlantedBesideTheProgram) {
    // The table holds the kinds of name that can be planted. The outcome is worked out from the
    // kind, so a kind added to the table is expected to be refused unless it is the regular file.
    for (const testsupport::PlantedCase& c : testsupport::kPlantedCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto& emulator = controllerOnLink();
        const QString lad = folder + QStringLiteral("/pump.LAD");
        QTemporaryDir others;
        testsupport::PlantedName planted(lad, others.path(), c.kind);
        // A kind that could not be planted here is passed over. TearDown is still called, to
        // balance the SetUp of this row before the next one begins.
        if (!planted.planted()) {
            TearDown();
            continue;
        }
        const bool written = c.kind == testsupport::Planted::RegularFile;
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbYes).answer(written ? platform::vbNo : platform::vbOK);

        form->pc_to_leg->click();

        // Fatal on purpose: the checks below index the second box, which must exist. It also shows
        // that a refusal is reported once and not by two boxes in a row.
        ASSERT_EQ(boxes.shown().size(), 2u) << "one box after the run-mode question";
        EXPECT_EQ(status(), written ? kWritten : kWriteFailed);
        EXPECT_EQ(emulator.controller.committedWrites > 0, written);
        if (written) {
            EXPECT_FALSE(QFileInfo::exists(lad));
        } else {
            EXPECT_TRUE(boxes.shown()[1].prompt.startsWith(kWriteFailed));
            EXPECT_TRUE(boxes.shown()[1].prompt.contains(lad)) << boxes.shown()[1].prompt.toStdString();
            planted.expectNameAsPlanted();
        }
        // Checked in both outcomes: whatever the planted name leads to in the other folder must be
        // unchanged even when the transfer itself succeeds.
        planted.expectOthersUntouched(c.name);
        EXPECT_TRUE(idle());
        TearDown();
    }
}

TEST_P(TransferForm, ProtectedControllerTakesItsPasswordAndRefusesAWrongOne) {
    // Both passwords go through the same steps up to the dialog. The typed text is compared with
    // the block already read, so the right one adds no request to the sequence of an unprotected
    // controller.
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "right password" : "wrong password");
        SetUp();
        auto& emulator = controllerOnLink();
        protect(emulator);
        testsupport::ScriptedModals modals;
        modals.then(devicetest::typePassword(right ? "1234" : "4321"));
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbYes).answer(right ? platform::vbNo : platform::vbOK);

        form->pc_to_leg->click();

        // Exactly one password dialog, although a complete write reads the password block a second
        // time after the identification.
        EXPECT_EQ(modals.shown(), std::vector<QString>{QStringLiteral("frmPasswordCheck")});
        if (right) {
            Names expected = pcToDeviceFrames(false);
            EXPECT_EQ(frameNames(emulator), expected);
            // The enabling byte 0x02 and the password bytes go back as they were read, so a
            // transfer does not remove the protection. Byte 4 becomes C5 as in the unprotected
            // case: C2 without its low three bits is C0, plus 5 for modules A and C.
            EXPECT_EQ(emulator.controller.configuration, (Bytes{0x04, 0xD2, 0x02, 1, 0xC5, 9, 9, 9}));
        } else {
            Names expected;
            // These are the gates without their last entry: the refusal comes before the stop
            // request, and this is why the controller is still running.
            add(expected, {"ping@254", "T", "T", "T", "read4/0", "read4/4"});
            EXPECT_EQ(frameNames(emulator), expected);
            EXPECT_EQ(boxes.prompts(),
                      (std::vector<QString>{kLeaveRunMode, QStringLiteral("Invalid password. ")}));
            EXPECT_EQ(emulator.controller.runMode, 1); // never stopped
            EXPECT_EQ(emulator.controller.committedWrites, 0);
        }
        EXPECT_TRUE(idle());
        TearDown();
    }
}

// The model is compared after the stop, so a mismatch leaves the controller stopped while its
// program is untouched. The single T after the gates is the identification's request; nothing
// follows it.
TEST_P(TransferForm, ModelMismatchStopsTheControllerAndWritesNothing) {
    auto& emulator = controllerOnLink();
    emulator.controller.modelCode = 2;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbYes).answer(platform::vbOK);

    form->pc_to_leg->click();

    Names expected = gatesOf("ping@254");
    add(expected, {"T"});
    EXPECT_EQ(frameNames(emulator), expected);
    EXPECT_EQ(boxes.prompts(), (std::vector<QString>{kLeaveRunMode, kSelectModel}));
    EXPECT_EQ(emulator.controller.runMode, 3);
    EXPECT_EQ(emulator.controller.committedWrites, 0);
    EXPECT_TRUE(idle());
}

// An older firmware answers the compatibility query with a whole frame of two data bytes: the link
// works, so the query goes once and the user hears only that the firmware is not supported.
TEST_P(TransferForm, AShortCompatibilityAnswerSaysTheFirmwareIsNotSupported) {
    auto& emulator = controllerOnLink();
    // The answer is a six-byte header followed by its data. Bytes 4 and 5 give the data length,
    // here 0 and 2, and the two bytes 1 and 0 are the data. The frame is therefore complete, and
    // what makes it unsupported is its short content.
    emulator.setAreaReadHandler(
        14, [](const Bytes& q) -> std::optional<Bytes> { return Bytes{q[0], 100, 1, 14, 0, 2, 1, 0}; });
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbYes).answer(platform::vbOK);

    form->pc_to_leg->click();

    Names expected = gatesOf("ping@254");
    // One compat entry where a successful transfer has two: the answer is not one that the link
    // can ask again with.
    add(expected, {"T", "T", "T", "read4/0", "read4/4", "compat"});
    EXPECT_EQ(frameNames(emulator), expected);
    EXPECT_EQ(boxes.prompts(), (std::vector<QString>{kLeaveRunMode, kNotSupported}));
    EXPECT_EQ(boxes.shown().back().icon(), platform::vbCritical);
    EXPECT_EQ(emulator.controller.committedWrites, 0);
    EXPECT_TRUE(idle());
}

TEST_P(TransferForm, StopDuringTheLadderWriteEndsWithTheWriteFailure) {
    auto& emulator = controllerOnLink();
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbYes).answer(platform::vbOK);
    bool pressed = false;
    // Keeps the callback that the window installed. The replacement below calls it first, so the
    // progress bar and the Stop button still follow the transfer while the test watches.
    auto redraw = transferProgress().Changed;
    // The user presses Stop once three pieces of the ladder have gone; the click lands while the next
    // piece waits for its reply.
    transferProgress().Changed = [&] {
        redraw();
        EXPECT_TRUE(visible(form->cmd_stop));
        // Progress counts bytes, so 600 means three pieces of 200. The flag limits the test to one
        // click, because the callback runs again for later changes with a value that still passes
        // the threshold.
        if (!pressed && transferProgress().Value >= 600) {
            pressed = true;
            // A zero-length timer puts the click in the event queue instead of pressing Stop
            // inside the progress callback. It is delivered when the transfer next processes
            // events, which is while it waits for a reply.
            QTimer::singleShot(0, form->cmd_stop, &QPushButton::click);
        }
    };

    form->pc_to_leg->click();

    const Names names = frameNames(emulator);
    Names expected = gatesOf("ping@254");
    // Four ladder frames for three finished pieces: write2/4 and two write2/1 make up the 600
    // bytes, and the last write2/1 was already on its way when Stop arrived. No later piece and no
    // configuration write follows.
    add(expected, {"T", "T", "T", "read4/0", "read4/4", "compat", "compat", "write2/4", "write2/1",
                   "write2/1", "write2/1"});
    EXPECT_EQ(names, expected);
    EXPECT_EQ(boxes.prompts(), (std::vector<QString>{kLeaveRunMode, kWriteFailed}));
    EXPECT_EQ(boxes.shown().back().icon(), platform::vbCritical);
    EXPECT_EQ(status(), kWriteFailed);
    EXPECT_EQ(emulator.controller.runMode, 3);
    EXPECT_TRUE(idle());
    // The image file is removed after a stopped transfer as well, not just after a complete one.
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/pump.LAD")));
}

// The serial port is lost once the controller has stopped: nothing is written to a controller whose
// model was never compared, and the user is told the communication failed.
TEST_P(TransferForm, APortThatDoesNotOpenAtTheIdentificationEndsTheOperation) {
    if (GetParam() == EmulatorTransport::Tcp)
        GTEST_SKIP() << "only a serial link opens a port";
    for (const bool toDevice : {true, false}) {
        SCOPED_TRACE(toDevice ? "PC > Device" : "Device > PC");
        SetUp();
        auto& emulator = controllerOnLink();
        // A copy taken before the click, so that the comparison at the end covers the whole
        // program. It matters most for Device > PC, where a failed identification must not have
        // begun to replace anything.
        const model::ProgramData before = program();
        const QByteArray port = qgetenv("QUORVEL_COM9");
        // Area 9 carries the stop command, with the new mode in byte 6. The handler stands in for
        // the emulator's own, so it has to store the mode itself. It then points the port variable
        // at a path that does not exist and acknowledges with the first six bytes; the stop
        // succeeds and the next attempt to open the port fails.
        emulator.setAreaWriteHandler(9, [&](const Bytes& q) -> std::optional<Bytes> {
            emulator.controller.runMode = q[6];
            qputenv("QUORVEL_COM9", QByteArray("/nonexistent/tty"));
            return Bytes(q.begin(), q.begin() + 6);
        });
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbYes).answer(platform::vbOK);

        (toDevice ? form->pc_to_leg : form->leg_to_pc)->click();
        // Restored straight after the click and before the checks. The variable belongs to the
        // process, and a failed ASSERT leaves the test body, so a later restore could be skipped
        // and would spoil the tests that follow.
        qputenv("QUORVEL_COM9", port);

        // The log ends with the stop request: the identification could not send anything.
        EXPECT_EQ(frameNames(emulator), gatesOf("ping@254"));
        ASSERT_EQ(boxes.shown().size(), 2u);
        EXPECT_TRUE(boxes.shown()[1].prompt.contains(QStringLiteral("The communication with the device was "
                                                                    "unsuccessful")));
        EXPECT_EQ(program(), before);
        // Zero means that no adoption of the controller's model is left waiting for a later
        // operation to carry out.
        EXPECT_EQ(identificationState().ModelAdoptPending, 0);
        EXPECT_TRUE(idle());
        TearDown();
    }
}

// A port the user may not open, or one that is not there, is named with its device and the system's
// reason in the one box the operation shows; no access also says how to get it. The controller is not
// blamed for a port that never opened.
TEST_P(TransferForm, APortThatCannotBeOpenedSaysWhichDeviceAndWhy) {
    if (GetParam() == EmulatorTransport::Tcp)
        GTEST_SKIP() << "only a serial link opens a port";
    // Supplies a device that the current user may not open. When the environment cannot provide
    // one it gives the reason, and the test is skipped with that text instead of failing.
    testsupport::DeniedDevice denied;
    if (!denied.reason.isEmpty())
        GTEST_SKIP() << denied.reason.toStdString();
    // The effective user's login name, because the message quotes a command that contains it.
    const QString user = QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
    const QString missing = folder + QStringLiteral("/ttyUSB9");
    // One row holds the path given to port 9 and the complete text expected for it. The path
    // appears in both rows' texts, so the message has to name the real device and not just the
    // port number.
    struct Case {
        const char* name;
        QString device;
        QString told;
    } cases[] = {
        {"no access", denied.path,
         QStringLiteral(
             "The serial port 9 (%1) cannot be opened: Permission denied.\r\n\r\nThe device belongs to "
             "the group \"%2\", whose members may use it. Ask the administrator to add you to it "
             "(sudo usermod -aG %2 %3), then log out and log in again.")
             .arg(denied.path, denied.group, user)},
        {"no such device", missing,
         QStringLiteral(
             "The serial port 9 (%1) cannot be opened: the device does not exist.\r\n\r\nCheck that the "
             "cable is plugged in, or choose another port in the communication settings.")
             .arg(missing)},
    };
    const QByteArray port = qgetenv("QUORVEL_COM9");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No emulator is opened in this test, so the port number is set by hand. The environment
        // variable then maps port 9 to the row's device.
        commSettings().CommPortNumber = 9;
        qputenv("QUORVEL_COM9", c.device.toLocal8Bit());
        testsupport::ScriptedBoxes boxes;
        // One answer is enough: the port is tried before the question about leaving run mode, so
        // the failure is the first and last box of the operation.
        boxes.answer(platform::vbOK);

        form->leg_to_pc->click();

        EXPECT_EQ(boxes.prompts(), std::vector<QString>{c.told});
        ASSERT_EQ(boxes.shown().size(), 1u);
        EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
        EXPECT_TRUE(idle());
    }
    qputenv("QUORVEL_COM9", port);
}

// The detection of a silent controller waits for every attempt at three addresses; all the while the
// Status box says which address and which attempt, and the box is empty again once the detection ends.
TEST_P(TransferForm, DeadLinkEndsAtTheDetectionAndTheStatusSaysWhatIsTried) {
    auto& emulator = controllerOnLink();
    emulator.setFaultAlways(testsupport::Fault::Silence);
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbYes);
    testsupport::ScriptedModals modals;
    std::vector<QString> shown;
    // Records a status when it differs from the one recorded last, and ignores the empty box.
    // Comparing with the last entry alone is enough even though address 254 is tried in two
    // rounds, because attempt 3 of the first round stands between the equal texts.
    const auto note = [&] {
        if (!status().isEmpty() && (shown.empty() || shown.back() != status()))
            shown.push_back(status());
    };
    // The two transports report a dead link differently: the serial one opens an error dialog, in
    // which the test presses Cancel, and TCP shows a message box that takes an OK. The expected
    // counts of dialogs and boxes below follow from this.
    if (GetParam() == EmulatorTransport::Pty) {
        modals.then([&](QDialog& d) {
            note();
            return devicetest::pressInErrorDialog(&frmCommunicationErrorMsg::btCancel)(d);
        });
    } else {
        boxes.answer(platform::vbOK);
    }
    // The click does not return until the operation is over, so the status texts have to be
    // sampled from inside it. The timer fires whenever the waiting link processes events, and at 5
    // ms it is meant to catch the text of each attempt.
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, note);
    watch.start();

    form->pc_to_leg->click();

    Names expected;
    // Nine pings in all: two rounds of three at address 254, then one round of three at address 1.
    // The status texts below follow the same order.
    add(expected, {"ping@254"}, 6);
    add(expected, {"ping@1"}, 3);
    EXPECT_EQ(frameNames(emulator), expected);
    EXPECT_EQ(modals.shown().size(), GetParam() == EmulatorTransport::Pty ? 1u : 0u);
    EXPECT_EQ(boxes.shown().size(), GetParam() == EmulatorTransport::Pty ? 1u : 2u);
    // Cancelling must not leave the flag set, or it would still be there when the next operation
    // starts.
    EXPECT_FALSE(linkState().CommCancelled);
    std::vector<QString> statuses;
    for (const int address : {254, 254, 1})
        for (int attempt = 1; attempt <= 3; ++attempt)
            statuses.push_back(QStringLiteral("Looking for the device at address %1, attempt %2 of 3...")
                                   .arg(address)
                                   .arg(attempt));
    EXPECT_EQ(shown, statuses);
    EXPECT_EQ(status(), QString());
    EXPECT_TRUE(idle());
}

// The far end goes away while the ladder's pieces move (a USB bridge pulled out, the far side of the line
// closed, the connection dropped): the operation ends as with a controller that stopped answering, with
// the link's own message and the operation's failure, within a reply time-out and with the port closed.
// A watchdog presses Stop as the user otherwise would, so a wait that never ends fails instead of hanging.
TEST_P(TransferForm, ALinkThatGoesAwayMidTransferEndsLikeASilentController) {
    for (const bool toDevice : {true, false}) {
        SCOPED_TRACE(toDevice ? "PC > Device" : "Device > PC");
        SetUp();
        auto& emulator = controllerOnLink();
        int pieces = 0;
        const uint8_t ladderArea = 2;
        QElapsedTimer clock;
        qint64 hungUpAtMs = -1;
        // Shared by both directions. It counts the requests of phase kPhaseNext and drops the line
        // at the third. The first piece has a phase of its own, so this is the fourth piece of the
        // ladder, with part of the data already moved. The returned value is the acknowledgement
        // of a write.
        auto hangUpOnThirdPiece = [&](const Bytes& q) -> std::optional<Bytes> {
            if (q[2] == kPhaseNext && ++pieces == 3) {
                emulator.injectFault(testsupport::Fault::HangUp);
                hungUpAtMs = clock.elapsed();
            }
            return Bytes(q.begin(), q.begin() + 6);
        };
        if (toDevice) {
            emulator.setAreaWriteHandler(ladderArea, hangUpOnThirdPiece);
        } else {
            // For a read the shared handler is called for its count and its hang-up, and its
            // result is dropped, since a read needs data in the reply. The single-phase request
            // gets the number of pieces, 15. Other requests get a six-byte header with the length
            // 200 and as many zero bytes, 206 bytes in all.
            emulator.setAreaReadHandler(ladderArea, [&](const Bytes& q) -> std::optional<Bytes> {
                hangUpOnThirdPiece(q);
                if (q[2] == kPhaseSingle)
                    return Bytes{q[0], 100, 0, ladderArea, 15, 0};
                Bytes piece{q[0], 100, q[2], ladderArea, 0, 200};
                piece.resize(piece.size() + 200, 0);
                return piece;
            });
        }
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbYes).answer(platform::vbOK).answer(platform::vbOK);
        // The watchdog waits 8000 ms after the hang-up, well past the 2000 ms allowed below, so an
        // operation that it had to end still fails the time check. The value -1 means that the
        // line is still up, and the visibility check keeps it from clicking once the operation is
        // over.
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (hungUpAtMs >= 0 && clock.elapsed() - hungUpAtMs > 8000 && visible(form->cmd_stop))
                form->cmd_stop->click();
        });
        // Started before the click because the handlers and the watchdog read the clock while the
        // operation runs.
        clock.start();
        watch.start();

        (toDevice ? form->pc_to_leg : form->leg_to_pc)->click();
        // Taken as soon as the click returns, so the checks themselves do not count as transfer
        // time.
        const qint64 endedAtMs = clock.elapsed();

        ASSERT_TRUE(emulator.hungUp()) << "the line went away during the transfer";
        EXPECT_LT(endedAtMs - hungUpAtMs, 2000)
            << "ended within a reply time-out, not by the watchdog's Stop";
        // Three boxes in this order: the question, the link's own message as a warning, and the
        // failure of the operation that was running.
        EXPECT_EQ(boxes.prompts(), (std::vector<QString>{kLeaveRunMode, CommunicationFailureText(),
                                                         toDevice ? kWriteFailed : kReadFailed}));
        EXPECT_EQ(boxes.shown()[1].icon(), platform::vbExclamation);
        EXPECT_TRUE(linkState().CommAbortFlag);
        EXPECT_FALSE(Comm1().portOpen());
        EXPECT_EQ(status(), toDevice ? kWriteFailed : kReadFailed);
        EXPECT_TRUE(idle());
        TearDown();
    }
}

// The complete read from a protected controller. The editor's program is emptied beforehand, so an
// equal ladder afterwards can come only from the controller.
TEST_P(TransferForm, DeviceToPcReadsTheControllersProgramIntoTheEditor) {
    auto& emulator = controllerOnLink();
    protect(emulator);
    // C3 ends in binary 011, which gives modules 1, 1, 0. The program that was sent has 1, 0, 1,
    // so the expected result shows that the modules come from the configuration block and not from
    // the image.
    emulator.controller.configuration[4] = 0xC3; // modules A and B
    const model::ProgramData sent = program();
    DeviceImage image{};
    buildProgramImage(sent, image, true);
    emulator.controller.ladder.assign(image.begin(), image.begin() + 3000);
    emulator.controller.blockData.assign(image.begin() + 3000, image.end());
    program() = testsupport::clearedProgram();
    // Model 0 stands for no model chosen yet. With a nonzero model that differs from the
    // controller's, the read is refused instead.
    program().ControllerModel = 0; // the controller's model is adopted
    testsupport::ScriptedModals modals;
    modals.then(devicetest::typePassword("1234"));
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbYes).answer(platform::vbOK);

    form->leg_to_pc->click();

    EXPECT_EQ(frameNames(emulator), deviceToPcFrames());
    EXPECT_EQ(
        boxes.prompts(),
        (std::vector<QString>{kLeaveRunMode, QStringLiteral("The program has been read successfully.")}));
    EXPECT_EQ(program().LadderGrid, sent.LadderGrid);
    EXPECT_EQ(program().ControllerModel, 1);
    EXPECT_EQ(program().ExpansionPresent, (std::array<int16_t, 3>{1, 1, 0}));
    // A program read from a controller belongs to no file: it has the default name, an empty path
    // and the modified mark, so the editor treats it as unsaved work.
    EXPECT_EQ(program().ProgramFileName, QStringLiteral("Untitled.h53"));
    EXPECT_TRUE(program().ProgramFilePath.isEmpty());
    EXPECT_TRUE(model::ProgramModified());
    EXPECT_EQ(emulator.controller.runMode, 3);
    EXPECT_EQ(status(), QStringLiteral("Device data has been read successfully."));
    EXPECT_TRUE(idle());
}

// A value of an image that the program cannot hold, and the message that names it.
struct SpoiledImage {
    const char* name;
    std::function<void(DeviceImage&)> spoil;
    QString reason;
};

// Each image is refused whole with one message that names its value: nothing of it reaches the editor, so
// no cell is left that the program check cannot complete.
void TransferForm::expectEachImageRefused(const std::vector<SpoiledImage>& cases) {
    // Runs a full Device > PC for each row, with the spoiled image split over the controller's two
    // areas as in a normal read.
    for (const SpoiledImage& row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto& emulator = controllerOnLink();
        DeviceImage image{};
        buildProgramImage(program(), image, true);
        row.spoil(image);
        emulator.controller.ladder.assign(image.begin(), image.begin() + 3000);
        emulator.controller.blockData.assign(image.begin() + 3000, image.end());
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbYes).answer(platform::vbOK);

        form->leg_to_pc->click();

        EXPECT_EQ(
            boxes.prompts(),
            (std::vector<QString>{kLeaveRunMode, kReadFailed + QStringLiteral("\r\n\r\n") + row.reason}));
        // The comparison is with an empty program and not with the one drawn in SetUp. A refused
        // image therefore leaves the editor empty: neither the image's values nor the previous
        // ladder remain.
        EXPECT_EQ(program().LadderGrid, testsupport::clearedProgram().LadderGrid) << "nothing of the image";
        EXPECT_EQ(program().TimerParams, testsupport::clearedProgram().TimerParams);
        EXPECT_EQ(program().CounterParams, testsupport::clearedProgram().CounterParams);
        EXPECT_EQ(program().TextMessageData, testsupport::clearedProgram().TextMessageData);
        EXPECT_EQ(program().TimeSwitchParams, testsupport::clearedProgram().TimeSwitchParams);
        EXPECT_EQ(program().AnalogParams, testsupport::clearedProgram().AnalogParams);
        EXPECT_EQ(program().CompareParams, testsupport::clearedProgram().CompareParams);
        EXPECT_EQ(program().HourMeterParams, testsupport::clearedProgram().HourMeterParams);
        EXPECT_EQ(program().AnalogScalingParams, testsupport::clearedProgram().AnalogScalingParams);
        // A complete read has read4/4 twice, once for the password and once for the modules. A
        // count of one shows that the operation ended with the refusal, before the second read.
        const Names names = frameNames(emulator);
        EXPECT_EQ(std::count(names.begin(), names.end(), "read4/4"), 1) << "the block is not read afterwards";
        EXPECT_EQ(status(), kReadFailed);
        EXPECT_TRUE(idle());
        TearDown();
    }
}

TEST_P(TransferForm, DeviceToPcRefusesAnImageWithValuesTheProgramCannotHold) {
    // Entry offsets count from zero while the messages count from one: entry 1 is T2, entry 2 is
    // C3 and entry 4 is X5.
    const int timer = Region::Timers.entryOffset(1);
    const int counter = Region::Counters.entryOffset(2);
    const int text = Region::TextMessages.entryOffset(4);
    expectEachImageRefused({
        {"an element code of no family", [](DeviceImage& i) { i[3] = 189; },
         QStringLiteral("Rung 1, cell 4 holds the code 189, which no element has.")},
        {"an input past the base unit's eight",
         [](DeviceImage& i) {
             // An element takes two bytes, its code and then its number. The message names the
             // cell of the number, counted from one: byte 1 is cell 2.
             i[0] = ElementCodeToImage(model::kInputI);
             i[1] = 250;
         },
         QStringLiteral("Rung 1, cell 2 holds the element number 250, outside its family's 1 to 8.")},
        {"an output past its four",
         [](DeviceImage& i) {
             // The last pair of the rung: bytes 10 and 11 are cells 11 and 12.
             i[10] = ElementCodeToImage(model::kOutputQ);
             i[11] = 5;
         },
         QStringLiteral("Rung 1, cell 12 holds the element number 5, outside its family's 1 to 4.")},
        {"an auxiliary relay past its 64",
         [](DeviceImage& i) {
             // A rung takes 12 bytes, so offset 24 is the start of rung 3. The number lies at byte
             // 4 of that rung, which is cell 5, and 65 is the first value past the limit.
             i[24 + 3] = ElementCodeToImage(model::kAuxRelayMClosed);
             i[24 + 4] = 65;
         },
         QStringLiteral("Rung 3, cell 5 holds the element number 65, outside its family's 1 to 64.")},
        {"a timer contact past T16",
         [](DeviceImage& i) {
             // Byte 7 is cell 8, and 17 is the first number past T16.
             i[6] = ImageCode::Timer;
             i[7] = 17;
         },
         QStringLiteral("Rung 1, cell 8 holds the element number 17, outside its family's 1 to 16.")},
        {"a coil function of no table", [](DeviceImage& i) { i[12 + model::kCoilFunctionCell] = 77; },
         QStringLiteral("Rung 2, cell 10 holds the code 77, which no coil function has.")},
        {"a timer mode of no timer", [=](DeviceImage& i) { i[timer + 2] = 200; },
         QStringLiteral("The timer T2 has the mode 200, which no timer has.")},
        {"a timer unit of no timer", [=](DeviceImage& i) { i[timer + 1] = 0x07; },
         QStringLiteral("The timer T2, preset 1, has the unit 7, which no timer has.")},
        {"a counter preset past five digits", [=](DeviceImage& i) { putLong(i, counter + 1, 123456, true); },
         QStringLiteral("The preset of counter C3 is 123456, outside 0 to 99999.")},
        {"a text field naming block 256",
         [=](DeviceImage& i) {
             // A field in a text message is a marker, a kind and an index in three bytes. The
             // index counts from zero, so 255 is counter 256, the largest number that the byte can
             // express.
             i[text] = model::TextCell::FieldMarker;
             i[text + 1] = uint8_t(model::EmbeddedFieldKind::Counter);
             i[text + 2] = 255;
         },
         QStringLiteral("The text message X5 shows the value of counter number 256, which no counter has.")},
        {"a text field naming T17",
         [=](DeviceImage& i) {
             // The same three bytes at another position in the message, which shows that fields
             // are checked beyond the first cell. Index 16 is T17, one past the last timer.
             i[text + 12] = model::TextCell::FieldMarker;
             i[text + 13] = uint8_t(model::EmbeddedFieldKind::Timer);
             i[text + 14] = 16;
         },
         QStringLiteral("The text message X5 shows the value of timer number 17, which no timer has.")},
    });
}

TEST_P(TransferForm, DeviceToPcRefusesAnImageWithBlockSettingsPastTheirRanges) {
    // As above, entries count from zero: these offsets belong to C3, time switch 3, A2 and P4.
    const int counter = Region::Counters.entryOffset(2);
    const int clock = Region::TimeSwitches.entryOffset(2);
    const int analog = Region::AnalogBlocks.entryOffset(1);
    const int compare = Region::CompareBlocks.entryOffset(3);
    // Values packed together are spoiled one at a time. A time is hour * 256 + minute, so 25 * 256
    // + 10 has a bad hour with a good minute, and 7 * 256 + 60 the reverse. A decimal point sits
    // in the upper half of its byte: 0x71 gives 7 and 0x51 gives 5. The hour meter's unit starts
    // at bit 2, so 0x0D gives 3.
    expectEachImageRefused({
        {"a switch-on hour of 25", [=](DeviceImage& i) { putWord(i, clock + 3, 25 * 256 + 10, true); },
         QStringLiteral("The switch-on hour of time switch 3 is 25, outside 0 to 23.")},
        {"a switch-off minute of 60", [=](DeviceImage& i) { putWord(i, clock + 5, 7 * 256 + 60, true); },
         QStringLiteral("The switch-off minute of time switch 3 is 60, outside 0 to 59.")},
        {"a switch-on day of 200", [=](DeviceImage& i) { i[clock + 1] = 200; },
         QStringLiteral("The switch-on day of time switch 3 is 200, outside 0 to 127.")},
        {"an analog block on V9",
         [=](DeviceImage& i) {
             // Byte 1 of the entry is the first operand; 9 is one past the last analog input, V8.
             i[analog] = 1;
             i[analog + 1] = 9;
         },
         QStringLiteral("The first operand of analog block A2 is 9, outside 1 to 8.")},
        {"an analog block against V12",
         [=](DeviceImage& i) {
             i[analog] = 1;
             i[analog + 2] = 12;
         },
         QStringLiteral("The second operand of analog block A2 is 12, outside 1 to 8.")},
        {"an analog operator of 6",
         [=](DeviceImage& i) {
             // Byte 3 is the operator, and 6 is the first value past the range 0 to 5.
             i[analog] = 1;
             i[analog + 3] = 6;
         },
         QStringLiteral("The operator of analog block A2 is 6, outside 0 to 5.")},
        {"an analog decimal point of 7", [=](DeviceImage& i) { i[analog] = 0x71; },
         QStringLiteral("The decimal point of analog block A2 is 7, outside 0 to 4.")},
        {"a compare block on C17",
         [=](DeviceImage& i) {
             // A compare block has its first operand in the same place as an analog block, but
             // with the range 1 to 16.
             i[compare] = 1;
             i[compare + 1] = 17;
         },
         QStringLiteral("The first operand of compare block P4 is 17, outside 1 to 16.")},
        {"a counter decimal point of 5", [=](DeviceImage& i) { i[counter] = 0x51; },
         QStringLiteral("The decimal point of counter C3 is 5, outside 0 to 4.")},
        {"an hour meter unit of 3", [](DeviceImage& i) { i[Region::HourMeters.entryOffset(1)] = 0x0D; },
         QStringLiteral("The unit of hour meter H2 is 3, outside 0 to 2.")},
        {"a scaling decimal point of 5", [](DeviceImage& i) { i[Region::AnalogScaling.entryOffset(5)] = 5; },
         QStringLiteral("The decimal point of analog input V6 is 5, outside 0 to 4.")},
    });
}

TEST_P(TransferForm, DeviceToPcKeepsUnsavedChangesUnlessTheyAreSavedOrDropped) {
    // The answer goes to the question about unsaved changes, which comes after the one about run
    // mode. The two flags say whether the file dialog is cancelled and whether the controller's
    // program ends up in the editor.
    struct Case {
        const char* name;
        int answer;
        bool saveFails;
        bool replaced;
    };
    const std::vector<Case> cases = {
        {"Cancel keeps the program", platform::vbCancel, false, false},
        {"Yes with a failed save keeps the program", platform::vbYes, true, false},
        {"No drops the changes", platform::vbNo, false, true},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto& emulator = controllerOnLink();
        // Without a path, answering Yes has to ask for a file name first. Cancelling that dialog
        // is how the second row makes the save fail.
        program().ProgramFilePath.clear();
        program().ProgramFileName = QStringLiteral("Untitled.h53");
        // Set after SetUp, whose drawProgram clears the mark. Without it the question would not be
        // asked.
        model::ProgramModified() = true;
        const model::ProgramData before = program();
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbYes).answer(row.answer);
        // The message after a successful read is shown in the last row alone; the other two end
        // without a further box.
        if (row.replaced)
            boxes.answer(platform::vbOK);
        testsupport::ScriptedFileDialogs files;
        if (row.saveFails)
            files.cancel();

        form->leg_to_pc->click();

        const Names names = frameNames(emulator);
        // read2/4 fetches the first piece of the ladder, so a count of zero shows that the
        // operation ended before any program data was requested.
        EXPECT_EQ(std::count(names.begin(), names.end(), "read2/4"), row.replaced ? 1 : 0);
        if (row.replaced)
            EXPECT_NE(program().LadderGrid, before.LadderGrid);
        else
            EXPECT_EQ(program(), before);
        EXPECT_TRUE(idle());
        TearDown();
    }
}

// The program has model 1 and the controller reports 5. As in the other direction, the operation
// ends after the single identification request, with the same advice to choose the model.
TEST_P(TransferForm, DeviceToPcFromAControllerTheProgramCannotAdoptTouchesNothing) {
    auto& emulator = controllerOnLink();
    emulator.controller.modelCode = 5;
    const model::ProgramData before = program();
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbYes).answer(platform::vbOK);

    form->leg_to_pc->click();

    Names expected = gatesOf("ping@254");
    add(expected, {"T"});
    EXPECT_EQ(frameNames(emulator), expected);
    EXPECT_EQ(boxes.prompts(), (std::vector<QString>{kLeaveRunMode, kSelectModel}));
    EXPECT_EQ(program(), before);
    EXPECT_EQ(comm::identificationState().ModelAdoptPending, 0);
}

TEST_P(TransferForm, AProgramWithErrorsIsRefusedBeforeAnyRequest) {
    auto& emulator = controllerOnLink();
    // An empty ladder does not compile, which is the simplest program for the gate to refuse.
    drawing::clearLadder();
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK).answer(platform::vbOK);

    form->pc_to_leg->click();

    // No request at all, not even the detection's ping: the compile comes before the link is used
    // and before the question about run mode.
    EXPECT_TRUE(emulator.requests().empty());
    EXPECT_EQ(boxes.shown().size(), 2u); // the compiler's error and the gate's message
    EXPECT_TRUE(idle());
}

// A file whose values the controller cannot take opens with them listed, and PC > Device then stops at the
// gate's one message: nothing goes to the controller, and no raw error of the compile shows over the list.
TEST_P(TransferForm, PcToDeviceRefusesAFileWhoseValuesAreListed) {
    // The spoil function changes a copy of the program data, which is then saved and opened as a
    // user's file would be. The listed text must appear in the error list after opening.
    struct Case {
        const char* name;
        std::function<void(model::ProgramData&)> spoil;
        QString listed;
    };
    const std::vector<Case> cases = {
        {"a switch-on hour of 25",
         [](model::ProgramData& d) {
             // The time switch needs a contact in the ladder as well as its parameters. The
             // operand base stands for number 1, which matches entry 0 of the parameters, and the
             // used bit marks that entry as belonging to a block.
             d.LadderGrid[0] = model::kTimeSwitch;
             d.LadderGrid[1] = model::kOperandBase;
             d.TimeSwitchParams[0][model::TimeSwitchField::Flags] = model::kBlockUsedBit;
             d.TimeSwitchParams[0][model::TimeSwitchField::OnHour] = 25;
         },
         QStringLiteral("The switch-on hour of time switch 1 is 25, outside 0 to 23.")},
        {"a contact on I250",
         [](model::ProgramData& d) {
             // Operand numbers are stored from the base upwards with the base itself as number 1,
             // so base + 249 is I250.
             d.LadderGrid[0] = model::kInputI;
             d.LadderGrid[1] = int16_t(model::kOperandBase + 249);
         },
         QStringLiteral("I250 is outside I1 to I8.")},
        {"a contact whose number byte was 0",
         [](model::ProgramData& d) {
             // One below the base, where no valid operand number lies. The listed text calls it
             // I161.
             d.LadderGrid[0] = model::kInputI;
             d.LadderGrid[1] = int16_t(model::kOperandBase - 1);
         },
         QStringLiteral("I161 is outside I1 to I8.")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        SetUp();
        auto& emulator = controllerOnLink();
        model::ProgramData data = program();
        row.spoil(data);
        const QString path = folder + QStringLiteral("/spoiled.h53");
        ASSERT_TRUE(model::saveProgramFile(data, path));
        testsupport::ScriptedFileDialogs files;
        files.choose(path);
        // Opens the file through the editor, with the scripted dialog choosing the path, so that
        // the values pass through the real loading code before the check lists them.
        editor::OpenProgram();
        runtime::CheckProgram();
        // Fatal, because if the file had not been opened the rest would test the program drawn in
        // SetUp, which compiles and would be transferred.
        ASSERT_EQ(program().ProgramFilePath, path);
        std::vector<QString> descriptions;
        for (const runtime::ErrorRow& listed : runtime::errorList().rows)
            descriptions.push_back(listed.description);
        // Searches the list instead of comparing it whole, so further errors caused by the same
        // value do not matter.
        EXPECT_NE(std::find(descriptions.begin(), descriptions.end(), row.listed), descriptions.end());
        const Bytes ladderBefore = emulator.controller.ladder, blockBefore = emulator.controller.blockData;
        testsupport::ScriptedBoxes boxes;
        boxes.answer(platform::vbOK);

        form->pc_to_leg->click();

        // Exactly one box, whereas the empty ladder above also gives the compiler's own error.
        EXPECT_EQ(boxes.prompts(), (std::vector<QString>{QStringLiteral(
                                       "Few errors have been noticed while compiling the program. Please "
                                       "verify the program before proceeding.")}));
        EXPECT_TRUE(emulator.requests().empty());
        EXPECT_EQ(emulator.controller.ladder, ladderBefore);
        EXPECT_EQ(emulator.controller.blockData, blockBefore);
        EXPECT_TRUE(idle());
        TearDown();
    }
}

// Runs the whole suite on both transports and puts the transport's name in the test names, so a
// failure shows which link it happened on. Tests about opening a serial port skip themselves on
// TCP.
INSTANTIATE_TEST_SUITE_P(Links, TransferForm, testing::Values(EmulatorTransport::Pty, EmulatorTransport::Tcp),
                         [](const auto& info) { return std::string(linktest::transportName(info.param)); });

} // namespace
