// The steps of PC > Device and Device > PC in the order the transfer window runs them, against the
// emulator: the program goes to the controller and comes back into an empty program, the controller's
// configuration block keeps its password and gains the program's expansion modules, in either byte order.
#include "comm/area_transfer.h"
#include "comm/config_block.h"
#include "comm/device_identification.h"
#include "comm/image_conversion.h"
#include "comm/program_image_file.h"
#include "link_fixture.h"
#include "model/model_ui.h"
#include "model/program_model.h"
#include "support/program_compare.h"
#include "support/program_fixtures.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using namespace comm;
using linktest::Bytes;
using linktest::EmulatorTransport;
using model::program;

// Builds a small program, sends it through the transfer functions to an emulated controller and
// compares what comes back. Both directions work on the shared program(): sendProgram turns it
// into an image, and receiveProgram clears and refills it, so the test keeps its own copy to
// compare with. The configuration block is read, altered and written back, not built afresh, which
// lets bits that the program does not own survive. The byte order reaches the code twice, as the
// swap argument and through commSettings(), and the two must agree.
model::ProgramData programToSend(const QString& folder) {
    model::ProgramData p = testsupport::clearedProgram();
    const int16_t rung[12] = {74, 212, 136, 93, 215, 132, 146, 210, 128, 151, 77, 273};
    std::copy(std::begin(rung), std::end(rung), p.LadderGrid.begin());
    p.TimeSwitchParams[0] = {1, 2, 6, 12, 30, 23, 59};
    p.CounterParams[2] = {0x31, 0, 1, 2, 3, 4, 6, 5, 5, 3, 5, 0, 0, 3, 0, 0};
    p.AnalogScalingParams[0] = {2, 45, 3, 2, 7, 6, 8, 0, 3, 2, 7, 6, 7};
    p.TextMessageData[4] = {'P', 'U', 'M', 'P', 32, 96, 2, 3};
    p.ControllerModel = 1;
    p.ExpansionPresent = {1, 0, 1};
    p.ProgramFilePath = folder + QStringLiteral("/pump.h53");
    return p;
}

class ProgramTransferFlow : public linktest::LinkTest,
                            public testing::WithParamInterface<std::tuple<EmulatorTransport, bool>> {
  protected:
    // The link, identification and hook states are shared objects that outlive one test, so they
    // return to their defaults here; a pending model adoption or a hook left by one case could
    // otherwise reach the next.
    void SetUp() override {
        linktest::LinkTest::SetUp();
        linkState() = LinkState{};
        identificationState() = IdentificationState{};
        model::uiHooks() = model::ModelUiHooks{};
        folder = testsupport::homeFolder() + QStringLiteral("/programs");
        QDir().mkpath(folder);
        swap = std::get<1>(GetParam());
        commSettings().ConfigByteOrderFlag = swap;
    }
    void TearDown() override {
        model::uiHooks() = model::ModelUiHooks{};
        linktest::LinkTest::TearDown();
    }

    // PC > Device from the image onwards.
    bool sendProgram() {
        DeviceImage image{};
        WriteProgramImage(image, swap);
        ConfigShort cfg8;
        ConfigLong cfg11;
        const int16_t modelCode = ReadDeviceType();
        if (!ReadDeviceConfiguration(cfg8, cfg11))
            return false;
        // This call and the identical one before the write cancel each other out. Dropping either
        // would send the password back with its two bytes reversed in the order that needs
        // swapping, 04 D2 as D2 04.
        SwapConfigurationBytes(cfg8.Password1, cfg11, swap, modelCode);
        // The check comes before the first write, so a refused transfer leaves the controller's
        // program areas as they were.
        if (CheckTransferCompatibility(0) != kCompatible)
            return false;
        if (!WriteLadderArea(image) || !WriteSfbArea(image))
            return false;
        // The block's own value goes in along with the module flags, because the other bits of
        // Expansions have to be kept.
        cfg8.Expansions = withExpansionModules(cfg8.Expansions, program().ExpansionPresent);
        SwapConfigurationBytes(cfg8.Password1, cfg11, swap, modelCode);
        // The result is held back so that the image file is removed whether or not this write
        // succeeded.
        const bool written = WriteDeviceConfiguration(cfg8, cfg11);
        QFile::remove(LadImageFile());
        return written;
    }

    // Device > PC into an empty program of the same model.
    bool receiveProgram() {
        const int16_t kept = program().ControllerModel;
        // With the program emptied, content found afterwards can only have come through the
        // transfer; the model alone is carried across.
        program() = testsupport::clearedProgram();
        program().ControllerModel = kept;
        // This has to be set before IdentifyDevice runs. It is what lets a program of model 0 end
        // up with the controller's model 1.
        identificationState().ModelAdoptPending = 1;
        if (!commSettings().EthernetMode)
            OpenCommPort(); // the window opens the port for the identification
        if (!IdentifyDevice())
            return false;
        const int16_t modelCode = ReadDeviceType();
        DeviceImage image{};
        if (!ReadLadderArea(image) || !ReadSfbArea(image))
            return false;
        // Both areas must have been read by now, and swap must equal the value used for sending,
        // or two-byte values would come back reversed.
        ImageToProgram(image, swap);
        ConfigShort cfg8;
        ConfigLong cfg11;
        if (!ReadDeviceConfiguration(cfg8, cfg11))
            return false;
        SwapConfigurationBytes(cfg8.Password1, cfg11, swap, modelCode);
        program().ExpansionPresent = expansionModulesOf(cfg8.Expansions);
        return true;
    }

    QString folder;
    bool swap = true;
};

TEST_P(ProgramTransferFlow, TheProgramComesBackFromTheControllerItWasSentTo) {
    auto& emulator = open(std::get<0>(GetParam()));
    emulator.controller.modelCode = 1;
    // A password of 1234 in the controller's byte order, and bits the program must not touch.
    emulator.controller.configuration =
        swap ? Bytes{0x04, 0xD2, 0x02, 1, 0xC2, 9, 9, 9} : Bytes{0xD2, 0x04, 0x02, 1, 0xC2, 9, 9, 9};
    // Copied before the transfer, because sending rewrites the controller's configuration.
    const Bytes passwordOnTheWire(emulator.controller.configuration.begin(),
                                  emulator.controller.configuration.begin() + 2);
    const model::ProgramData sent = programToSend(folder);
    program() = sent;

    ASSERT_TRUE(sendProgram());
    // Elements 3 and 4 of the first time switch are 12 and 30, or 0C and 1E. They land at offsets
    // 3 and 4 past byte 256, and the unswapped order exchanges them.
    EXPECT_EQ(Bytes(emulator.controller.blockData.begin() + 256 + 3,
                    emulator.controller.blockData.begin() + 256 + 5),
              swap ? (Bytes{0x0C, 0x1E}) : (Bytes{0x1E, 0x0C}));
    // Flags {1, 0, 1} replace the low three bits: C2 is 1100 0010 and becomes 1100 0101, C5, with
    // the upper bits unchanged. The remaining bytes come back as they were.
    EXPECT_EQ(emulator.controller.configuration,
              (Bytes{passwordOnTheWire[0], passwordOnTheWire[1], 0x02, 1, 0xC5, 9, 9, 9}));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/pump.LAD")));

    program().ControllerModel = 0; // the controller's model is adopted
    ASSERT_TRUE(receiveProgram());
    testsupport::expectSameContent(program(), sent);
    EXPECT_EQ(program().ControllerModel, 1);
    EXPECT_EQ(program().ExpansionPresent, sent.ExpansionPresent);
}

// Two transports and two byte orders give four instances, and the suffix keeps their names unique,
// as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Links, ProgramTransferFlow,
                         testing::Combine(testing::Values(EmulatorTransport::Pty, EmulatorTransport::Tcp),
                                          testing::Bool()),
                         [](const auto& info) {
                             return std::string(linktest::transportName(std::get<0>(info.param))) +
                                    (std::get<1>(info.param) ? "_swapped" : "_unswapped");
                         });

} // namespace
