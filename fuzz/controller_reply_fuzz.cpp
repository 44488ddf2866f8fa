// Feeds arbitrary bytes to the link as a controller's replies to one request, and the accepted reply to
// that request's decoder. The input names the request (byte 0), a value the decoder is judged against
// (byte 1: the interface revision, the program's model) and then up to three attempts' gathered bytes, each
// after a length byte (255: the rest of the input, so that floods beyond the longest reply get through).
// The attempts go as the link's do: the wait takes the first whole frame, the reply is checked against the
// request (the compatibility query is patched by its exception answer before the next attempt), and the
// first accepted reply is decoded. Besides the sanitizers' checks it asserts what the decoders rely on: an
// accepted reply holds what its request needs, from its own slave, with its CRC right.
#include "controller_reply_kinds.h"
#include "fuzz_workspace.h"

#include "comm/comm_parameters.h"
#include "comm/device_identification.h"
#include "comm/device_protocol.h"
#include "comm/device_requests.h"
#include "comm/link.h"
#include "comm/link_events.h"
#include "device/clock_settings.h"
#include "platform/forms.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <span>

namespace {

using comm::Bytes;

void require(bool condition) {
    if (!condition)
        std::abort();
}

struct Exchange {
    Bytes request;
    size_t replyNeeds;
    // Decodes an accepted reply; `value` is byte 1 of the input.
    std::function<void(const Bytes& request, const Bytes& reply, uint8_t value)> decode;
};

Bytes readFrame(uint8_t function, uint16_t first, uint16_t count) {
    return comm::BuildReadFrame(function, first, count);
}

Bytes areaQuery(uint8_t phase, uint8_t area, const Bytes& data = {}) {
    return comm::BuildAreaFrame(comm::AreaRead, phase, area, 0, data);
}

Bytes slaveIdQuery() {
    Bytes request = comm::NewRequest(2);
    request[1] = comm::kReportSlaveId;
    return request;
}

void decodeSlaveId(const Bytes& reply, uint8_t programModel) {
    // The identification reads the reply's first N bytes, N its own byte count.
    Bytes counted = reply;
    counted.resize(reply[2], 0);
    comm::slaveIdFirmwareText(counted);
    const std::optional<int16_t> code = comm::modelCodeOf(counted);
    require(!code || (*code >= 0 && *code <= 15));
    const int16_t model = int16_t(programModel % 16);
    const comm::Identification adopted = comm::decideIdentification(code, model, true);
    require(!adopted.adoptedModel || (*adopted.adoptedModel >= 0 && *adopted.adoptedModel <= 3));
    comm::decideIdentification(code, model, false);
    comm::modelGroupMatches(code, model);
}

const std::vector<Exchange>& exchanges() {
    static const std::vector<Exchange> table{
        {readFrame(comm::kReadDiscreteInputs, 0, 40), 3 + 5,
         [](const Bytes&, const Bytes& reply, uint8_t) {
             Bytes inputs;
             comm::takeDiscreteInputs(reply, 5, inputs);
             require(inputs.size() == 5);
         }},
        {readFrame(comm::kReadInputRegisters, comm::kAnalogInputRegisters, 8), 3 + 16,
         [](const Bytes&, const Bytes& reply, uint8_t) {
             std::vector<int16_t> values(8, 0);
             const std::optional<size_t> refused = comm::takeAnalogInputs(reply, values);
             require(!refused || *refused < 8);
             for (size_t i = 0; i < (refused ? *refused : values.size()); ++i)
                 require(values[i] >= 0 && values[i] <= 1023);
         }},
        {readFrame(comm::kReadHoldingRegisters, comm::kClockRegisters, 6), 3 + 12,
         [](const Bytes&, const Bytes& reply, uint8_t) {
             if (const auto moment = device::clockMomentOfReply(reply, 4))
                 require(moment->date.isValid() && moment->time.isValid());
         }},
        {readFrame(comm::kReadHoldingRegisters, comm::kDstRegisters, 13), 3 + 26,
         [](const Bytes&, const Bytes& reply, uint8_t) { device::dstReplyMessages(reply); }},
        {readFrame(comm::kReadHoldingRegisters, comm::kCommParamRegisters, 4), 3 + 8,
         [](const Bytes&, const Bytes& reply, uint8_t) {
             comm::areValidCommParameters(comm::commParametersOf(reply));
         }},
        {slaveIdQuery(), 3,
         [](const Bytes&, const Bytes& reply, uint8_t value) { decodeSlaveId(reply, value); }},
        {slaveIdQuery(), 48,
         [](const Bytes&, const Bytes& reply, uint8_t value) { decodeSlaveId(reply, value); }},
        {areaQuery(comm::kPhaseSingle, comm::kAreaDeviceInformation), 18,
         [](const Bytes&, const Bytes& reply, uint8_t) { comm::revisionOf(reply); }},
        {areaQuery(comm::kPhaseSingle, comm::kAreaDeviceInformation), 20,
         [](const Bytes&, const Bytes& reply, uint8_t) {
             const std::optional<comm::DeviceInformation> information = comm::deviceInformationOf(reply);
             require(information && information->firmware.size() == 9);
         }},
        {areaQuery(comm::kPhaseNext, comm::kAreaCompatibility, Bytes{1, 0, 1, 0}), 6,
         [](const Bytes& request, const Bytes& reply, uint8_t revision) {
             const comm::CompatibilityDecision decision =
                 comm::judgeCompatibilityReply(request, reply, revision);
             require(decision.result <= comm::kNotCompatible);
         }},
        {areaQuery(comm::kPhaseSingle, comm::kAreaDate), 9,
         [](const Bytes&, const Bytes& reply, uint8_t) { comm::clockAreaText(comm::kAreaDate, reply); }},
        {areaQuery(comm::kPhaseSingle, comm::kAreaTime), 9,
         [](const Bytes&, const Bytes& reply, uint8_t) { comm::clockAreaText(comm::kAreaTime, reply); }},
        {areaQuery(comm::kPhaseSingle, comm::kAreaCommStatus), 5,
         [](const Bytes&, const Bytes& reply, uint8_t) { comm::reportsCommError(reply); }},
        {areaQuery(comm::kPhaseSingle, comm::kAreaLadder), 5,
         [](const Bytes&, const Bytes& reply, uint8_t) { comm::announcedPieces(reply); }},
        {areaQuery(comm::kPhaseFirst, comm::kAreaLadder), 6,
         [](const Bytes&, const Bytes& reply, uint8_t) {
             // The area read copies this many bytes from byte 6 on: they must lie before the CRC.
             const int length = comm::areaPieceLength(reply);
             require(length >= 0 && 6 + size_t(length) + 2 <= reply.size());
         }},
        {comm::BuildWriteRegistersFrame(comm::kClockRegisters, {1, 1, 2024, 0, 0, 0}), 0,
         [](const Bytes&, const Bytes&, uint8_t) {}},
    };
    if (table.size() != size_t(replyfuzz::ReplyKind::Count))
        std::abort();
    return table;
}

// One attempt's gathered bytes from the front of `input`, which moves past them.
Bytes nextAttempt(std::span<const uint8_t>& input) {
    if (input.empty())
        return {};
    const size_t announced = input.front();
    input = input.subspan(1);
    const size_t length = announced == 255 ? input.size() : std::min(announced, input.size());
    Bytes gathered(input.begin(), input.begin() + long(length));
    input = input.subspan(length);
    return gathered;
}

void checkAccepted(const Bytes& request, const Bytes& reply, size_t replyNeeds) {
    require(reply.size() >= replyNeeds + 2 && reply.size() >= 4);
    require(reply[0] == request[0] && (reply[1] & 0x80) == 0);
    Bytes recomputed = reply;
    comm::AppendCrc(recomputed);
    require(recomputed == reply);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A decoder may tell the user of a value it cannot take, as the date's does of an unknown date format.
    fuzzsupport::answerEveryBoxWithOk();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const Exchange& exchange = exchanges()[data[0] % exchanges().size()];
    const uint8_t value = data[1];
    std::span<const uint8_t> input(data + 2, size - 2);
    Bytes request = exchange.request;
    for (int attempt = 0; attempt < 3 && !input.empty(); ++attempt) {
        comm::AppendCrc(request);
        Bytes gathered = nextAttempt(input);
        const size_t whole = comm::leadingFrameLength(gathered);
        Bytes reply;
        const uint8_t taken = comm::TakeGatheredReply(gathered, reply);
        if (taken != comm::kReplyAccepted) {
            require(taken == comm::kEmptyReply || taken == comm::kStepError);
            continue;
        }
        require(reply.size() >= 2 && reply.size() <= size_t(comm::kMaxReplyLength));
        require(whole == 0 || reply.size() == whole);
        if (comm::CheckReply(reply, request, exchange.replyNeeds) != comm::kReplyAccepted)
            continue;
        checkAccepted(request, reply, exchange.replyNeeds);
        exchange.decode(request, reply, value);
        return 0;
    }
    return 0;
}
