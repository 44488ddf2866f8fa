// The boot-loader procedures over a scripted transaction: what they send, how often they retry, when a
// Stop ends them, and what they make of the replies.
#include "firmware/boot_loader.h"

#include "comm/crc_tables.h"
#include "comm/link_state.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <vector>

namespace {

using namespace firmware;

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// AppendUpdateCrc writes into the last two bytes, so room is added first. Without it the CRC would
// overwrite the end of the frame's content.
QByteArray withCrc(QByteArray frame) {
    frame.append(2, '\0');
    AppendUpdateCrc(frame);
    return frame;
}

// Answers requests in order; a request with no scripted answer meets silence.
struct ScriptedLink {
    // passed is what the transaction returns and reply is what it hands over. The two are
    // independent, so a failed transaction can still deliver bytes.
    struct Answer {
        bool passed;
        QByteArray reply;
    };
    std::deque<Answer> answers;
    // Each request as sent, CRC included, in order and with repeats.
    std::vector<QByteArray> sent;
    bool abort = false;
    // Raises abort during the send with this number. At -1 it does not happen, as the count of
    // sends is never negative.
    int abortAfterSends = -1;

    ScriptedLink& reply(bool passed, QByteArray bytes = {}) {
        answers.push_back({passed, std::move(bytes)});
        return *this;
    }

    // The two callbacks hold a pointer to this link, so the link must outlive the BootLoader and
    // stay where it is.
    BootLoader bootLoader() {
        return BootLoader(
            [this](const UpdateRequest& request, QByteArray& reply) {
                sent.push_back(request.frame);
                // The stop arrives while the request is under way. The procedure still gets this
                // answer and can notice the stop only afterwards.
                if (static_cast<int>(sent.size()) == abortAfterSends)
                    abort = true;
                if (answers.empty()) {
                    // Silence also empties the reply, so bytes from an earlier transaction cannot
                    // be judged again.
                    reply.clear();
                    return false;
                }
                Answer answer = answers.front();
                answers.pop_front();
                reply = answer.reply;
                return answer.passed;
            },
            [this] { return abort; });
    }

    // Reduces each frame to its first byte, which is the command in a boot frame. The cast keeps
    // commands above 127 from turning negative.
    std::vector<int> commandsSent() const {
        std::vector<int> commands;
        for (const QByteArray& frame : sent)
            commands.push_back(static_cast<uint8_t>(frame[0]));
        return commands;
    }
};

class BootLoaderProcedures : public testing::Test {
  protected:
    void SetUp() override {
        comm::BuildCrcTables();
        // The link state is shared by the whole process, so it is reset to keep one test's
        // firmware text out of the next.
        comm::linkState() = {};
    }
};

TEST_F(BootLoaderProcedures, TheEraseStopsAtTheFirstUnansweredCommand) {
    struct Case {
        int answered;
        bool result;
        std::vector<int> sent;
    };
    // The erase sends 42, 24 and 23 in that order. With one answer, 42 passes, 24 meets silence
    // and 23 is not sent. An unanswered command is not repeated.
    for (const Case& c : {Case{3, true, {42, 24, 23}}, Case{1, false, {42, 24}}, Case{0, false, {42}}}) {
        SCOPED_TRACE(c.answered);
        ScriptedLink link;
        // The same reply serves for each command, so the erase is shown to depend on the
        // transaction passing and not on the command byte that comes back.
        for (int i = 0; i < c.answered; ++i)
            link.reply(true, withCrc(bytes({42, 0})));
        EXPECT_EQ(link.bootLoader().EraseProgramMemory(), c.result);
        EXPECT_EQ(link.commandsSent(), c.sent);
    }
}

TEST_F(BootLoaderProcedures, ABlockWriteIsSentAgainUntilAnsweredOrStopped) {
    // Longer than the block size of 128, so the write has to cut it.
    const QByteArray data(300, '\x5A');
    struct Case {
        const char* name;
        int failuresBeforeAnswer; // -1: never answered
        int abortAfterSends;
        bool result;
        size_t sends;
    };
    // A write that is never answered goes out 6 times in all. A stop during the second send
    // prevents a third.
    for (const Case& c :
         {Case{"answered at once", 0, -1, true, 1}, Case{"answered at the third", 2, -1, true, 3},
          Case{"never answered", -1, -1, false, 6}, Case{"stopped", -1, 2, false, 2}}) {
        SCOPED_TRACE(c.name);
        ScriptedLink link;
        link.abortAfterSends = c.abortAfterSends;
        // For -1 the loop does not run and no answer is queued, so each send meets silence.
        for (int i = 0; i < c.failuresBeforeAnswer; ++i)
            link.reply(false);
        if (c.failuresBeforeAnswer >= 0)
            link.reply(true, withCrc(bytes({29, 0})));
        EXPECT_EQ(link.bootLoader().WriteImageBlock(29, data, 300, 0x1280, 128), c.result);
        ASSERT_EQ(link.sent.size(), c.sends);
        EXPECT_EQ(link.sent[0].size(), 4 + 128 + 2) << "a block never carries more than the block size";
        EXPECT_EQ(link.sent[0].first(4), bytes({29, 0x80, 0x12, 128}));
    }
}

TEST_F(BootLoaderProcedures, ABlockReadKeepsOnlyRepliesOfTheCountAskedFor) {
    const QByteArray block = bytes({1, 2, 3, 4});
    const QByteArray good = withCrc(bytes({44, 4}) + block);
    // Reports 4 bytes but carries 8. Its CRC is correct, so only the length gives it away.
    const QByteArray tooLong = withCrc(bytes({44, 4}) + block + block);
    struct Case {
        const char* name;
        std::vector<ScriptedLink::Answer> answers;
        int abortAfterSends;
        // Bytes read, or 0 when the read failed.
        uint16_t got;
        size_t sends;
    };
    // A bad reply is asked for again, up to 5 requests in all. In the last row the reply is good,
    // but the stop came during its transaction, so the block is dropped and the result is 0.
    const Case cases[] = {
        {"first reply good", {{true, good}}, -1, 4, 1},
        {"an overlong reply, then a good one", {{true, tooLong}, {true, good}}, -1, 4, 2},
        {"five overlong replies", std::vector<ScriptedLink::Answer>(5, {true, tooLong}), -1, 0, 5},
        {"silence and a stop", {}, 1, 0, 1},
        {"good but stopped meanwhile", {{true, good}}, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedLink link;
        link.answers.assign(c.answers.begin(), c.answers.end());
        link.abortAfterSends = c.abortAfterSends;
        // Twice the size of the block, so a read that writes too much or resizes the buffer has
        // room to show it.
        QByteArray buffer(8, '\xEE');
        EXPECT_EQ(link.bootLoader().ReadImageBlock(44, buffer, 4, 0x0100, 128), c.got);
        EXPECT_EQ(link.sent.size(), c.sends);
        EXPECT_EQ(buffer.size(), 8) << "nothing is written past the block";
        if (c.got) {
            EXPECT_EQ(buffer.first(4), block);
        }
        // Address 0x0100 goes out as 0x00, 0x01, followed by the 4 bytes wanted and not by the
        // block size of 128.
        EXPECT_EQ(link.sent[0], withCrc(bytes({44, 0x00, 0x01, 4})));
    }
}

TEST_F(BootLoaderProcedures, DeviceQueriesReadTheirReplies) {
    QByteArray info = bytes({5, 100, 0, 1, 0, 14});
    info += "03.01.020";
    info += bytes({9, 1, 0, 0, 2});
    ScriptedLink link;
    // The second answer is cut to 18 bytes, which leaves three of the five information bytes.
    link.reply(true, withCrc(info)).reply(true, withCrc(info.first(18)));
    BootLoader bootLoader = link.bootLoader();
    std::array<uint8_t, 5> infoBytes{7, 7, 7, 7, 7};
    EXPECT_EQ(bootLoader.BCL_SendReadDeviceInfoQry(5, infoBytes), "03.01.020");
    EXPECT_EQ(infoBytes, (std::array<uint8_t, 5>{9, 1, 0, 0, 2}));
    // Marker values again, so that the results of the first query cannot pass for an untouched
    // array.
    infoBytes = {7, 7, 7, 7, 7};
    EXPECT_EQ(bootLoader.BCL_SendReadDeviceInfoQry(5, infoBytes), "") << "a short reply is no answer";
    EXPECT_EQ(infoBytes, (std::array<uint8_t, 5>{7, 7, 7, 7, 7}));
}

TEST_F(BootLoaderProcedures, TheDeviceTypeClearsTheFirmwareTextAndReadsTheModelDigits) {
    QByteArray slaveId = bytes({5, 17, 48});
    // Three bytes are there already, so 45 fillers bring the reply to 48, just enough for the two
    // digits set below.
    slaveId.append(48 - slaveId.size(), 'x');
    slaveId[46] = '1';
    slaveId[47] = '2';
    ScriptedLink link;
    link.reply(true, withCrc(slaveId));
    comm::linkState().DeviceFirmwareText = "old text";
    BootLoader bootLoader = link.bootLoader();
    EXPECT_EQ(bootLoader.BCL_GetDeviceType(5), 12);
    EXPECT_TRUE(comm::linkState().DeviceFirmwareText.isEmpty());
    EXPECT_EQ(link.sent[0], withCrc(bytes({5, 17})));
    // The single scripted answer is used up, so this second query meets silence.
    EXPECT_EQ(bootLoader.BCL_GetDeviceType(5), UnknownDeviceType) << "a silent controller has no type";
}

// The verdicts read the last reply even when the transaction gave up on it, as on an exception reply that
// every attempt returned.
TEST_F(BootLoaderProcedures, CompatibilityChecksJudgeTheLastReplyEvenAfterAFailure) {
    const CompatBytes compat{7, 3, 0, 9};
    ScriptedLink link;
    // The first two answers fail and still carry a verdict: exception 13, and 16 in the boot
    // reply. The third passes, with 4 where the request had 3 as its second compatibility byte.
    link.reply(false, withCrc(bytes({5, 228, 13})))
        .reply(false, withCrc(bytes({45, 16})))
        .reply(true, withCrc(bytes({45, 0, 0, 4, 7, 4, 0, 9})));
    BootLoader bootLoader = link.bootLoader();
    EXPECT_EQ(bootLoader.BCL_Device_Compatibility_CheckFirmware(5, compat), CompatibilityNotSupported);
    EXPECT_EQ(bootLoader.BCL_Device_Compatibility_CheckBoot(compat), CompatibilityNotSupported);
    EXPECT_EQ(bootLoader.BCL_Device_Compatibility_CheckBoot(compat), DeviceTypeDiffers);
    // The fourth transaction has no answer left, and the verdict shows that the third reply is not
    // used again.
    EXPECT_EQ(bootLoader.BCL_Device_Compatibility_CheckBoot(compat), NoUsableAnswer) << "silence";
    EXPECT_EQ(link.sent[0], withCrc(bytes({5, 100, 0, 14, 0, 4, 7, 3, 0, 9})));
}

} // namespace
