// Identification and compatibility against the controller emulator: the operations send their requests,
// read the replies and show their messages as a user sees them.
#include "comm/device_identification.h"
#include "link_fixture.h"
#include "model/model_ui.h"
#include "model/program_model.h"
#include "platform/serial_port.h"
#include "support/program_fixtures.h"

#include <gtest/gtest.h>

namespace {

using namespace comm;
using linktest::Bytes;
using linktest::EmulatorTransport;
using model::program;

const QString kSelectModel =
    QStringLiteral("Please select proper model from 'Configuration -> PLC Model' menu");
const QString kNotSupported = QStringLiteral("The current software version does not support the connected "
                                             "device's firmware version.\n\nSee help for more detail.");

// Picks the compatibility queries out of the recorded traffic and returns bytes 6 to 9 of each,
// the values that were asked about. The size test comes first because the indexing and the copied
// range rely on at least ten bytes.
std::vector<Bytes> compatibilityQueries(const testsupport::ControllerEmulator& emulator) {
    std::vector<Bytes> queries;
    for (const Bytes& request : emulator.requests())
        if (request.size() >= 10 && request[1] == 100 && request[3] == 14)
            queries.push_back(Bytes(request.begin() + 6, request.begin() + 10));
    return queries;
}

// Each test runs over both transports. Those that loop over cases drop the link and open it again,
// so that the requests and faults of one case do not reach the next.
class DeviceIdentificationLink : public linktest::LinkTest,
                                 public testing::WithParamInterface<EmulatorTransport> {
  protected:
    void SetUp() override {
        linktest::LinkTest::SetUp();
        // The link, identification and hook states are shared across tests. Assigning fresh
        // objects clears flags such as a pending model adoption that an earlier test may have
        // left.
        linkState() = LinkState{};
        identificationState() = IdentificationState{};
        compatibilityLinks() = CompatibilityLinks{};
        model::uiHooks() = model::ModelUiHooks{};
        program() = testsupport::clearedProgram();
    }
    void TearDown() override {
        // Tests install callbacks that capture their local variables by reference. They are
        // removed here because those variables are gone once the test body ends.
        model::uiHooks() = model::ModelUiHooks{};
        compatibilityLinks() = CompatibilityLinks{};
        linktest::LinkTest::TearDown();
    }
    // Model digits as the controller sends them, whatever they are.
    void answerModelDigits(testsupport::ControllerEmulator& emulator, char tens, char units,
                           uint8_t count = 48) {
        // Builds a 51-byte slave ID reply with nine characters of firmware text from byte 35 and
        // the model digits in bytes 46 and 47. The default count of 48 is what follows the three
        // leading bytes. A different count changes only that byte and not the length of the reply.
        // The handler runs after this method has returned, so it captures by value.
        emulator.setHandler(17, [=](const Bytes& q) -> std::optional<Bytes> {
            Bytes reply{q[0], 17, count};
            reply.resize(51, 0);
            const char firmware[] = "06.02.001";
            std::copy_n(firmware, 9, reply.begin() + 35);
            reply[46] = uint8_t(tens);
            reply[47] = uint8_t(units);
            return reply;
        });
    }
};

TEST_P(DeviceIdentificationLink, TheDeviceTypeIsTwoDigitsOfAKnownModel) {
    // 15 is the highest model accepted, and 100 is the result for a refused one. A space or a
    // minus sign must be refused as well: a lenient number conversion could turn the pair "-1"
    // into a model code of -1.
    struct Case {
        char tens, units;
        int16_t result;
        bool refused;
    };
    for (const Case& c : {Case{'0', '1', 1, false}, Case{'1', '5', 15, false}, Case{'1', '6', 100, true},
                          Case{'0', ' ', 100, true}, Case{'-', '1', 100, true}}) {
        link.reset();
        auto& emulator = open(GetParam());
        answerModelDigits(emulator, c.tens, c.units);
        testsupport::ScriptedBoxes boxes;
        if (c.refused)
            boxes.answer(platform::vbOK);
        EXPECT_EQ(ReadDeviceType(), c.result) << c.tens << c.units;
        // The firmware text is stored even when the model is refused.
        EXPECT_EQ(identificationState().FirmwareVersionText, QStringLiteral("06.02.001"));
        if (c.refused) {
            ASSERT_EQ(boxes.shown().size(), 1u);
            EXPECT_EQ(boxes.shown()[0].prompt,
                      QStringLiteral("The connected device's model is not supported in this software"));
            EXPECT_EQ(boxes.shown()[0].icon(), platform::vbExclamation);
        }
        if (GetParam() == EmulatorTransport::Pty) {
            EXPECT_FALSE(Comm1().portOpen()) << "the type read closes the port it opened";
        }
    }
}

TEST_P(DeviceIdentificationLink, NoAnswerToTheTypeRequestIsReported) {
    auto& emulator = open(GetParam());
    emulator.setFaultAlways(linktest::Fault::BadCrc);
    testsupport::ScriptedBoxes boxes;
    // Two boxes are due, first the link's own message about the bad replies, then that of the type
    // read, which is why the last prompt is compared.
    boxes.answer(platform::vbOK).answer(platform::vbOK);
    EXPECT_EQ(ReadDeviceType(), 100);
    EXPECT_EQ(boxes.prompts().back(),
              QStringLiteral("Error occured while reading the Device type from the device."));
}

TEST_P(DeviceIdentificationLink, DeviceToPcAdoptsTheControllersModelAndPcToDeviceRequiresIt) {
    auto& emulator = open(GetParam());
    emulator.controller.modelCode = 2;
    int shown = 0;
    model::uiHooks().applyModelToUI = [&shown] { ++shown; };

    // The flag selects the direction. While it is set, the controller's model 2 is copied into the
    // program, the user interface is told once, and the flag is cleared.
    identificationState().ModelAdoptPending = 1;
    EXPECT_TRUE(IdentifyDevice());
    EXPECT_EQ(program().ControllerModel, 2);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(identificationState().ModelAdoptPending, 0);
    EXPECT_EQ(linkState().DeviceFirmwareText, QStringLiteral("06.00.000"));

    // The flag is now down, so the same controller no longer matches a program for model 0. The
    // check must refuse it and leave the program's model as it is.
    program().ControllerModel = 0;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    EXPECT_FALSE(IdentifyDevice());
    EXPECT_EQ(program().ControllerModel, 0);
    ASSERT_EQ(boxes.prompts(), std::vector<QString>{kSelectModel});
    EXPECT_EQ(boxes.shown()[0].icon(), platform::vbInformation);
}

TEST_P(DeviceIdentificationLink, ASecondGenerationControllerIsNotAdopted) {
    auto& emulator = open(GetParam());
    // The type read accepts codes up to 15, but adoption is narrower: 9 is refused with the
    // message to select a model, and the program keeps model 0.
    emulator.controller.modelCode = 9;
    identificationState().ModelAdoptPending = 1;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    EXPECT_FALSE(IdentifyDevice());
    EXPECT_EQ(program().ControllerModel, 0);
    EXPECT_EQ(identificationState().ModelAdoptPending, 0) << "a refused adoption still clears the flag";
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kSelectModel});
}

TEST_P(DeviceIdentificationLink, ASlaveIdReplyTooShortForTheModelIsAnError) {
    auto& emulator = open(GetParam());
    // The digits give model 0, which is the program's own, so only the byte count of 47 can cause
    // the failure.
    answerModelDigits(emulator, '0', '0', 47);
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK).answer(platform::vbOK);
    EXPECT_FALSE(IdentifyDevice());
    EXPECT_FALSE(CheckDeviceModel());
    // One message comes from each of the two calls. The firmware text must stay empty, so nothing
    // is taken from the short reply.
    EXPECT_EQ(boxes.prompts(), (std::vector<QString>{QStringLiteral("Subscript out of range"),
                                                     QStringLiteral("Subscript out of range")}));
    EXPECT_EQ(linkState().DeviceFirmwareText, QString());
}

TEST_P(DeviceIdentificationLink, TheBacklightCheckComparesDisplayGroups) {
    auto& emulator = open(GetParam());
    emulator.controller.modelCode = 1;
    // The models need not be equal. Controller 1 passes with program model 0 because both are in
    // one display group, while program model 3 is in another and is refused.
    program().ControllerModel = 0;
    EXPECT_TRUE(CheckDeviceModel());
    program().ControllerModel = 3;
    testsupport::ScriptedBoxes boxes;
    boxes.answer(platform::vbOK);
    EXPECT_FALSE(CheckDeviceModel());
    EXPECT_EQ(boxes.prompts(), std::vector<QString>{kSelectModel});
}

TEST_P(DeviceIdentificationLink, RevisionAndFirmwareVersionFromTheInformationArea) {
    auto& emulator = open(GetParam());
    emulator.controller.firmware = "06.01.002";
    emulator.controller.information = {1, 2, 0x25, 4, 5};
    // The revision byte holds two decimal digits, one in each half, so 0x25 reads as 25 and not as
    // 37. In 0x0A the lower half is no decimal digit, and the result is 0.
    EXPECT_EQ(ReadDeviceRevision(), 25);
    EXPECT_EQ(ReadFirmwareVersion(), QStringLiteral("06.01.002"));
    EXPECT_EQ(identificationState().DeviceInfoBytes, (std::array<uint8_t, 5>{1, 2, 0x25, 4, 5}));
    emulator.controller.information[2] = 0x0A;
    EXPECT_EQ(ReadDeviceRevision(), 0);
}

TEST_P(DeviceIdentificationLink, TheCompatibilityQueryIsRepeatedWithTheControllersOwnValues) {
    auto& emulator = open(GetParam());
    emulator.controller.modelCode = 9;
    emulator.controller.compatByte6 = 2;
    EXPECT_EQ(CheckTransferCompatibility(0), kCompatible);
    // The first query goes out with fixed starting values. The second has the controller's model
    // code 9 in place of the first 0, and 2 in place of both 1s.
    EXPECT_EQ(compatibilityQueries(emulator), (std::vector<Bytes>{{1, 0, 1, 0}, {2, 9, 2, 0}}));
}

TEST_P(DeviceIdentificationLink, CompatibilityAnswersAndWhatTheCheckGives) {
    // The revision matters at level 1: with 0 the check passes, with 12 it gives
    // kNoPermanentDstSave and shows no box. Levels 0 and 250 are refused at either end of the
    // range. The last row has compatByte9 at 0, so level 2 passes without a question. A box is due
    // only where the result is kNotCompatible.
    struct Case {
        const char* name;
        uint8_t model, byte6, byte9;
        bool patch;
        uint8_t revision;
        uint8_t result;
        bool message;
    };
    const std::vector<Case> cases = {
        {"first generation, from the transfer window", 1, 1, 0, true, 0, kCompatible, false},
        {"another class answered at once", 9, 2, 0, false, 0, kNotCompatible, true},
        {"no permanent daylight-saving save", 1, 1, 0, true, 12, kNoPermanentDstSave, false},
        {"a firmware level of 0", 1, 0, 0, true, 12, kNotCompatible, true},
        {"a firmware level of 250", 1, 250, 0, true, 12, kNotCompatible, true},
        {"level 2 without the question", 1, 2, 0, true, 12, kCompatible, false},
    };
    for (const Case& c : cases) {
        link.reset();
        auto& emulator = open(GetParam());
        emulator.controller.modelCode = c.model;
        emulator.controller.compatByte6 = c.byte6;
        emulator.controller.compatByte9 = c.byte9;
        emulator.controller.compatPatchRequired = c.patch;
        testsupport::ScriptedBoxes boxes;
        if (c.message)
            boxes.answer(platform::vbOK);
        EXPECT_EQ(CheckTransferCompatibility(c.revision), c.result) << c.name;
        if (c.message) {
            ASSERT_EQ(boxes.shown().size(), 1u) << c.name;
            EXPECT_EQ(boxes.shown()[0].prompt, kNotSupported);
            EXPECT_EQ(boxes.shown()[0].icon(), platform::vbCritical);
            // The style combines several flags, so the help button is tested as a bit. The help
            // context gives the page that the button opens.
            EXPECT_TRUE(boxes.shown()[0].style & platform::vbMsgBoxHelpButton);
            EXPECT_EQ(boxes.shown()[0].helpContext, 15);
        }
    }
}

TEST_P(DeviceIdentificationLink, TheDaylightSavingQuestionDecidesAfterLevelTwo) {
    // Declining the question still gives kCompatible, so the transfer may go on without a stop.
    // Confirming makes the result depend on the stop: if it fails, the check gives
    // kNoCompatibilityAnswer.
    struct Case {
        const char* name;
        int answer;
        bool stopped;
        uint8_t result;
    };
    for (const Case& c :
         {Case{"confirmed and stopped", platform::vbYes, true, kCompatible},
          Case{"confirmed but the stop failed", platform::vbYes, false, kNoCompatibilityAnswer},
          Case{"not confirmed", platform::vbNo, true, kCompatible}}) {
        link.reset();
        auto& emulator = open(GetParam());
        emulator.controller.compatByte6 = 2;
        // This value brings up the question. The level 2 row of the test before has 0 here and is
        // not asked.
        emulator.controller.compatByte9 = 2;
        int asked = 0, stops = 0;
        // The comma expression counts the call and then returns the scripted answer.
        compatibilityLinks().DST_ConfirmMsg = [&] { return ++asked, c.answer; };
        compatibilityLinks().DST_DeviceStopQuery = [&] { return ++stops, c.stopped; };
        EXPECT_EQ(CheckTransferCompatibility(3), c.result) << c.name;
        EXPECT_EQ(asked, 1) << c.name;
        // The stop may be requested only after a yes, and then just once.
        EXPECT_EQ(stops, c.answer == platform::vbYes ? 1 : 0) << c.name;
    }
}

TEST_P(DeviceIdentificationLink, TheSaveRequestReachesTheController) {
    auto& emulator = open(GetParam());
    EXPECT_TRUE(SendSaveRequest());
    // The emulator counts the saves, so a request that was sent twice would fail here too.
    EXPECT_EQ(emulator.controller.dstSaves, 1);
}

INSTANTIATE_TEST_SUITE_P(Links, DeviceIdentificationLink,
                         testing::Values(EmulatorTransport::Pty, EmulatorTransport::Tcp),
                         [](const auto& info) { return std::string(linktest::transportName(info.param)); });

} // namespace
