/*
 * Sends requests to the controller and turns its replies into values. The usual path builds a
 * frame, hands it to ExecuteRequest and passes the reply to a function that works on bytes alone,
 * such as takeAnalogInputs or areaPieceLength. ReadArea and WriteArea move larger data in pieces,
 * watching the shared abort flag and advancing the shared progress state. Some operations open the
 * port on a serial link themselves, while others, such as ReadArea, do not touch it.
 */
#include "comm/device_requests.h"

#include "comm/comm_settings.h"
#include "comm/link.h"
#include "model/device_date.h"
#include "model/lang_string.h"
#include "platform/forms.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTime>

#include <algorithm>

namespace comm {
namespace {

const QString kTitle = QStringLiteral("Quorvel Software");

void openPortOnSerial() {
    if (comm::OnSerialLink())
        OpenCommPort();
}

void closePortOnSerial() {
    if (comm::OnSerialLink())
        CloseCommPort();
}

void showBuilderError(const QString& description, bool exclamation) {
    platform::MsgBox(description, exclamation ? platform::vbExclamation : platform::vbOKOnly, kTitle);
}

// slave, 16, first, number of registers, number of bytes, then the values high byte first for as many
// bytes as the count says; nothing when the values do not fill that count.
std::optional<Bytes> writeRegistersFrame(uint16_t first, uint16_t numberOfRegisters, uint8_t numberOfBytes,
                                         const std::vector<uint16_t>& values) {
    // Room is counted in bytes: 3 values serve up to 6 bytes, and a count of 5 still needs all 3.
    // The number of registers goes into the frame as given, so the caller must keep it in step
    // with the byte count.
    if (values.size() * 2 < numberOfBytes)
        return std::nullopt;
    Bytes frame = NewRequest(7 + numberOfBytes);
    frame[1] = kWriteMultipleRegisters;
    frame[2] = ByteOfWord(first, false);
    frame[3] = ByteOfWord(first, true);
    frame[4] = ByteOfWord(numberOfRegisters, false);
    frame[5] = ByteOfWord(numberOfRegisters, true);
    frame[6] = numberOfBytes;
    // Each value gives two bytes, the high one at even i: i = 2 and 3 put the high and low byte of
    // values[1] into frame bytes 9 and 10.
    for (int i = 0; i < numberOfBytes; ++i)
        frame[7 + size_t(i)] = ByteOfWord(values[size_t(i / 2)], i % 2 == 1);
    return frame;
}

bool writeRegisters(uint16_t first, uint16_t numberOfRegisters, uint8_t numberOfBytes,
                    const std::vector<uint16_t>& values) {
    std::optional<Bytes> request = writeRegistersFrame(first, numberOfRegisters, numberOfBytes, values);
    if (!request) {
        showBuilderError(QStringLiteral("Subscript out of range"), false);
        return false;
    }
    Bytes reply;
    return ExecuteRequest(*request, reply, 0);
}

// Two neighbouring inputs share a text: indexes 0 and 1 give 4252, 6 and 7 give 4255. The index
// must not exceed 7, which takeAnalogInputs ensures.
QString analogInputMessage(size_t index) {
    static const int16_t ids[] = {4252, 4253, 4254, 4255};
    return model::GetLangString(ids[index / 2]);
}

} // namespace

// The time-zone part (with the blanks, comma or brackets around it) goes from the literal-free stretches
// only: a controller's clock has no zone, and a quoted text of the pattern may hold the letter.
QString ClockTimePattern() {
    static const QRegularExpression zone(QStringLiteral("[\\s,(]*t+\\)?"));
    // Splitting at the quotes leaves pattern letters at even positions and quoted texts at odd
    // ones. "h 'Uhr' t" becomes "h ", "Uhr" and " t"; the last loses the zone, the quotes are put
    // back, and "h 'Uhr'" remains after trimming.
    const QStringList stretches = QLocale().timeFormat(QLocale::LongFormat).split(u'\'');
    QString pattern;
    for (int i = 0; i < stretches.size(); ++i) {
        if (i > 0)
            pattern += u'\'';
        pattern += i % 2 == 0 ? QString(stretches[i]).remove(zone) : stretches[i];
    }
    return pattern.trimmed();
}

TransferProgress& transferProgress() {
    static TransferProgress progress;
    return progress;
}

ClockWindowLinks& clockWindowLinks() {
    static ClockWindowLinks links;
    return links;
}

bool ReadDiscreteInputs(uint16_t firstInput, uint16_t numberOfInputs, uint8_t numberOfBytes, Bytes& output) {
    if (comm::OnSerialLink() && !OpenCommPort())
        return false;
    Bytes request = BuildReadFrame(kReadDiscreteInputs, firstInput, numberOfInputs);
    Bytes reply;
    if (!ExecuteRequest(request, reply, 3 + size_t(numberOfBytes)))
        return false;
    takeDiscreteInputs(reply, numberOfBytes, output);
    return true;
}

void takeDiscreteInputs(const Bytes& reply, uint8_t numberOfBytes, Bytes& output) {
    // A longer output keeps its bytes past numberOfBytes, as it is not shrunk. The reply must hold
    // 3 + numberOfBytes bytes, the length ReadDiscreteInputs asks the link for.
    if (output.size() < numberOfBytes)
        output.resize(numberOfBytes);
    std::copy_n(reply.begin() + 3, numberOfBytes, output.begin());
}

// Both kinds of failure return false; refused tells them apart, being true only when a reply came
// with a value out of range. It is reset first so that a failed request does not leave an old
// true.
bool ReadAnalogInputs(std::vector<int16_t>& output, bool* refused) {
    if (refused)
        *refused = false;
    Bytes request = BuildReadFrame(kReadInputRegisters, kAnalogInputRegisters, 8);
    Bytes reply;
    if (!ExecuteRequest(request, reply, 3 + 16))
        return false;
    const std::optional<size_t> outOfRange = takeAnalogInputs(reply, output);
    if (!outOfRange)
        return true;
    platform::MsgBox(analogInputMessage(*outOfRange), platform::vbExclamation, kTitle);
    if (refused)
        *refused = true;
    return false;
}

std::optional<size_t> takeAnalogInputs(const Bytes& reply, std::vector<int16_t>& output) {
    // Three header bytes and two CRC bytes are taken off: a full reply of 21 bytes holds (21 - 5)
    // / 2 = 8 registers.
    const size_t registersInReply = reply.size() < 5 ? 0 : (reply.size() - 5) / 2;
    for (size_t i = 0; i < output.size() && i < registersInReply; ++i) {
        const int16_t value = int16_t((reply[3 + 2 * i] << 8) | reply[4 + 2 * i]);
        // 0x03FF is 1023 and is stored; 0x0400 and 0xFFFF, which becomes -1, are not. A bad value
        // among the first eight ends the loop with the earlier ones already stored; beyond them
        // the old entry is kept.
        if (value >= 0 && value <= 1023)
            output[i] = value;
        else if (i <= 7)
            return i;
    }
    return std::nullopt;
}

bool WriteCoils(uint16_t firstCoil, uint16_t numberOfCoils, uint8_t numberOfBytes, const Bytes& data) {
    if (data.size() < numberOfBytes) {
        showBuilderError(QStringLiteral("Subscript out of range"), true);
        return false;
    }
    Bytes request = NewRequest(7 + numberOfBytes);
    request[1] = kWriteMultipleCoils;
    request[2] = ByteOfWord(firstCoil, false);
    request[3] = ByteOfWord(firstCoil, true);
    request[4] = ByteOfWord(numberOfCoils, false);
    request[5] = ByteOfWord(numberOfCoils, true);
    request[6] = numberOfBytes;
    std::copy_n(data.begin(), numberOfBytes, request.begin() + 7);
    Bytes reply;
    return ExecuteRequest(request, reply, 0);
}

bool ReadClockRegisters() {
    Bytes request = BuildReadFrame(kReadHoldingRegisters, kClockRegisters, 6);
    Bytes reply;
    if (!ExecuteRequest(request, reply, 3 + 12))
        return false;
    // An empty link still counts as a successful read here, whereas ReadDstRegisters returns false
    // without its link.
    if (clockWindowLinks().SetClockSettings)
        clockWindowLinks().SetClockSettings(reply, 4);
    return true;
}

bool WriteClockRegisters(uint16_t numberOfRegisters, uint8_t numberOfBytes,
                         const std::vector<uint16_t>& values) {
    return writeRegisters(kClockRegisters, numberOfRegisters, numberOfBytes, values);
}

bool ReadDstRegisters() {
    Bytes request = BuildReadFrame(kReadHoldingRegisters, kDstRegisters, 13);
    Bytes reply;
    if (!ExecuteRequest(request, reply, 3 + 26))
        return false;
    return clockWindowLinks().SetDSTSettings && clockWindowLinks().SetDSTSettings(reply);
}

bool WriteDstRegisters(uint16_t numberOfRegisters, uint8_t numberOfBytes,
                       const std::vector<uint16_t>& values) {
    return writeRegisters(kDstRegisters, numberOfRegisters, numberOfBytes, values);
}

bool ResetDstRegister(uint16_t numberOfRegisters, uint8_t numberOfBytes) {
    // Rounding up gives an odd byte count enough zeros: 5 bytes need 3 values, or
    // writeRegistersFrame would refuse them.
    return writeRegisters(kDstRegisters, numberOfRegisters, numberOfBytes,
                          std::vector<uint16_t>((numberOfBytes + 1) / 2, 0));
}

// The result is the byte count stated in byte 2, not the length of reply; 0 means that the request
// failed or that the count itself was zero.
uint8_t ReportSlaveId(Bytes& reply) {
    Bytes request = NewRequest(2);
    request[1] = kReportSlaveId;
    if (!ExecuteRequest(request, reply, 3))
        return 0;
    return reply[2];
}

QString ReadDeviceClock(uint8_t area) {
    return ReadClockArea(area);
}

QString ReadClockArea(uint8_t area) {
    Bytes request = BuildAreaFrame(AreaRead, kPhaseSingle, area, 0);
    Bytes reply;
    if (!ExecuteRequest(request, reply, 9))
        return {};
    std::optional<QString> text = clockAreaText(area, reply);
    if (!text) {
        showBuilderError(QStringLiteral("Type mismatch"), true);
        return {};
    }
    return *text;
}

std::optional<QString> clockAreaText(uint8_t area, const Bytes& reply) {
    if (reply.size() < 9)
        return std::nullopt;
    // Any area other than kAreaDate is read as a time. An impossible time, such as hour 24, gives
    // nothing, and ReadClockArea then shows its message.
    if (area == kAreaDate)
        return model::FormatDeviceDate(reply[6], reply[7], reply[8]);
    const QTime time(reply[6], reply[7], reply[8]);
    if (!time.isValid())
        return std::nullopt;
    return QLocale().toString(time, ClockTimePattern());
}

bool WriteDeviceClock(const QDateTime& value, uint8_t area) {
    return WriteClockArea(value, area);
}

bool WriteClockArea(const QDateTime& value, uint8_t area) {
    // The three bytes are plain binary, not packed decimal, and the year loses its century: 2031
    // is sent as 31.
    const Bytes data = area == kAreaDate ? Bytes{uint8_t(value.date().day()), uint8_t(value.date().month()),
                                                 uint8_t(value.date().year() % 100)}
                                         : Bytes{uint8_t(value.time().hour()), uint8_t(value.time().minute()),
                                                 uint8_t(value.time().second())};
    Bytes request = BuildAreaFrame(AreaWrite, kPhaseSingle, area, 0, data);
    Bytes reply;
    return ExecuteRequest(request, reply, 0);
}

bool SetDeviceMode(uint8_t mode) {
    return WriteRunMode(mode);
}

bool WriteRunMode(uint8_t mode) {
    Bytes request = BuildAreaFrame(AreaWrite, kPhaseSingle, kAreaRunMode, 0, Bytes{mode});
    Bytes reply;
    return ExecuteRequest(request, reply, 0);
}

bool StartPlcSimulation() {
    return SendSimulationStart();
}

bool SendSimulationStart() {
    Bytes request = BuildAreaFrame(AreaWrite, kPhaseSingle, kAreaSimulationStart, 0);
    Bytes reply;
    return ExecuteRequest(request, reply, 0);
}

bool ReadDeviceCommError() {
    openPortOnSerial();
    Bytes request = BuildAreaFrame(AreaRead, kPhaseSingle, kAreaCommStatus, 0);
    Bytes reply;
    const bool ok = ExecuteRequest(request, reply, 5);
    openPortOnSerial();
    return ok && reportsCommError(reply);
}

bool reportsCommError(const Bytes& reply) {
    return reply.size() > 4 && reply[4] != 0;
}

uint8_t QueryAreaPieces(uint8_t area, Bytes& request, Bytes& reply) {
    request = BuildAreaFrame(AreaRead, kPhaseSingle, area, 0);
    if (!ExecuteRequest(request, reply, 5))
        return 0;
    return announcedPieces(reply);
}

uint8_t announcedPieces(const Bytes& reply) {
    return reply.size() > 4 ? reply[4] : 0;
}

int ReadAreaPiece(uint8_t phase, uint8_t area, Bytes& request, Bytes& reply) {
    request = BuildAreaFrame(AreaRead, phase, area, 0);
    if (!ExecuteRequest(request, reply, 6))
        return 0;
    return areaPieceLength(reply);
}

// The link holds a reply to the length its own function code tells; a reply of another function has none,
// so the count it claims is believed only as far as its bytes go, and a piece that claims more is no piece.
int areaPieceLength(const Bytes& reply) {
    if (reply.size() < 8)
        return 0;
    const int count = reply[5];
    // Six header bytes, the data and two CRC bytes have to fit: a reply of 208 bytes may claim
    // 200, while a claim of 201 gives 0, which ReadArea takes as failure.
    return 6 + size_t(count) + 2 <= reply.size() ? count : 0;
}

// Returns the number of bytes received, or 0 on failure. output keeps its full zero-filled size,
// so the caller must go by the result: pieces of 200, 200 and 50 bytes leave 600 bytes in output
// and return 450.
int ReadArea(uint8_t area, Bytes& output) {
    Bytes request;
    Bytes reply;
    const int pieces = QueryAreaPieces(area, request, reply);
    if (pieces == 0)
        return 0;
    SetProgressRange(0, float(pieces * kPieceSize));
    output.assign(size_t(pieces) * kPieceSize, 0);
    int count = ReadAreaPiece(kPhaseFirst, area, request, reply);
    size_t position = 0;
    int followOns = 0;
    for (;;) {
        AdvanceProgress(float(count));
        if (count == 0)
            return 0;
        // A controller that sends more than it announced ends the read as failed.
        if (position + size_t(count) > output.size())
            return 0;
        std::copy_n(reply.begin() + 6, count, output.begin() + long(position));
        position += size_t(count);
        // The read ends with the announced number of pieces, or earlier when the controller marks
        // one as last. This comes before the abort test, so an abort during the last piece does
        // not discard a complete read.
        if (followOns + 1 == pieces || reply[2] == kPhaseLast)
            return int(position);
        if (linkState().CommAbortFlag)
            return 0;
        ++followOns;
        count = ReadAreaPiece(kPhaseNext, area, request, reply);
        // WriteArea puts a piece number in byte 4, where 2 is the second piece, the first
        // follow-on. A ladder reply still carrying 2 at a later follow-on ends the read as failed.
        if (count > 0 && reply[2] == 1 && reply[3] == 2 && reply[4] == 2 && followOns >= 2)
            return 0;
    }
}

bool WriteAreaPiece(uint8_t area, const Bytes& data, int count, int offset, uint8_t phase, uint8_t sequence) {
    // The signs are tested first, since the casts to size_t would turn a negative number into a
    // huge one.
    if (count < 0 || offset < 0 || size_t(offset) + size_t(count) > data.size())
        return false;
    openPortOnSerial();
    Bytes piece(data.begin() + offset, data.begin() + offset + count);
    Bytes request = BuildAreaFrame(AreaWrite, phase, area, sequence, piece);
    Bytes reply;
    bool pieceFlag = true;
    const bool ok = ExecuteQuery(request, reply, kFrameGap, pieceFlag);
    closePortOnSerial();
    return ok;
}

bool WriteArea(uint8_t area, const Bytes& data, int length) {
    if (length <= 0 || size_t(length) > data.size())
        return false;
    // 450 bytes make 2 + 1 = 3 pieces with a remainder of 50: 200, 200 and 50 bytes from offsets
    // 0, 200 and 400, numbered 1 to 3. With 400 bytes the remainder is 0 and the last piece is a
    // full one.
    const int pieces = length / kPieceSize + (length % kPieceSize ? 1 : 0);
    const int remainder = length % kPieceSize;
    int sequence = 1;
    int count = std::min(length, kPieceSize);
    // The first piece goes as kPhaseFirst even when it is the only one, so data of up to 200 bytes
    // is sent without a kPhaseLast piece.
    bool ok = WriteAreaPiece(area, data, count, 0, kPhaseFirst, 1);
    for (;;) {
        if (!ok)
            return false;
        AdvanceProgress(float(count));
        const int next = sequence + 1;
        if (next > pieces)
            return true;
        // The abort flag is not looked at until two pieces have gone out, nor after the last one,
        // when the transfer already counts as done.
        if (sequence >= 2 && linkState().CommAbortFlag)
            return false;
        const int offset = sequence * kPieceSize;
        const bool last = next == pieces;
        count = last && remainder != 0 ? remainder : kPieceSize;
        ok = WriteAreaPiece(area, data, count, offset, last ? kPhaseLast : kPhaseNext, uint8_t(next));
        sequence = next;
    }
}

void SetProgressRange(float minimum, float maximum) {
    TransferProgress& bar = transferProgress();
    // Without an open transfer form the progress calls do nothing, so transfers can make them
    // unconditionally. With one, the limits change but the current Value is left as it is.
    if (!bar.TransferFormOpen)
        return;
    bar.Minimum = minimum;
    bar.Maximum = maximum;
    if (bar.Changed)
        bar.Changed();
}

void AdvanceProgress(float step) {
    TransferProgress& bar = transferProgress();
    if (!bar.TransferFormOpen)
        return;
    if (bar.Minimum > bar.Value)
        bar.Value = bar.Minimum;
    // The bar stops at Maximum: at 500 of 600, a step of 200 gives 600.
    bar.Value = bar.Value + step <= bar.Maximum ? bar.Value + step : bar.Maximum;
    if (bar.Changed)
        bar.Changed();
}

} // namespace comm
