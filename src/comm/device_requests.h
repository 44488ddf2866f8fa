#pragma once
// The controller's request set: each builder fills one request frame, runs it through one transaction of
// the link and hands back a result, a value or the raw reply. A failed transaction has already been
// reported by the link, so builders return their failure value without a message of their own; a reply
// too short for what a builder reads is a failed request.
#include "comm/device_protocol.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace comm {

// The transfer window's progress bar, mirrored here while the window is loaded; the window redraws its
// bar when Changed is called.
struct TransferProgress {
    bool TransferFormOpen = false;
    float Minimum = 0;
    float Maximum = 100;
    float Value = 0;
    std::function<void()> Changed;
};
TransferProgress& transferProgress();

// What the requests hand to the device clock window; empty until that window fills them in.
struct ClockWindowLinks {
    std::function<void(const Bytes& reply, int position)> SetClockSettings;
    // Answers whether the daylight-saving registers in the reply were taken.
    std::function<bool(const Bytes& reply)> SetDSTSettings;
};
ClockWindowLinks& clockWindowLinks();

// Standard function codes. The discrete-input read opens the port first and fails when it does not open.
bool ReadDiscreteInputs(uint16_t firstInput, uint16_t numberOfInputs, uint8_t numberOfBytes, Bytes& output);
// Reads the 8 analog inputs into `output` (one value per index); a value outside 0..1023 ends the read
// with the message of its module, and `refused`, when given, then tells the caller that the controller
// did answer and the user has been told what was wrong.
bool ReadAnalogInputs(std::vector<int16_t>& output, bool* refused = nullptr);
bool WriteCoils(uint16_t firstCoil, uint16_t numberOfCoils, uint8_t numberOfBytes, const Bytes& data);
bool ReadClockRegisters();
bool WriteClockRegisters(uint16_t numberOfRegisters, uint8_t numberOfBytes,
                         const std::vector<uint16_t>& values);
bool ReadDstRegisters();
bool WriteDstRegisters(uint16_t numberOfRegisters, uint8_t numberOfBytes,
                       const std::vector<uint16_t>& values);
// Switches daylight saving off: register 390 becomes 0.
bool ResetDstRegister(uint16_t numberOfRegisters = 1, uint8_t numberOfBytes = 2);
// The reply's byte count when the transaction succeeded, else 0; the whole reply is the caller's.
uint8_t ReportSlaveId(Bytes& reply);

// Custom function codes.
// The controller's date (area 5) or time (area 6) as a text; empty when the read failed.
QString ReadDeviceClock(uint8_t area);
QString ReadClockArea(uint8_t area);
bool WriteDeviceClock(const QDateTime& value, uint8_t area);
bool WriteClockArea(const QDateTime& value, uint8_t area);
bool SetDeviceMode(uint8_t mode);
bool WriteRunMode(uint8_t mode);
bool StartPlcSimulation();
bool SendSimulationStart();
// True when the controller reports a communication error; false when it reports none and when the
// request fails. Opens the port before the request and again after it.
bool ReadDeviceCommError();

// Reads a data area in pieces into `output` (sized to the announced pieces × 200); returns the number of
// bytes received, 0 on any failure or stop.
int ReadArea(uint8_t area, Bytes& output);
uint8_t QueryAreaPieces(uint8_t area, Bytes& request, Bytes& reply);
// The number of data bytes of the piece, 0 on failure.
int ReadAreaPiece(uint8_t phase, uint8_t area, Bytes& request, Bytes& reply);
// Writes `length` bytes of `data` to a data area in pieces of up to 200 bytes; true when every piece went.
bool WriteArea(uint8_t area, const Bytes& data, int length);
bool WriteAreaPiece(uint8_t area, const Bytes& data, int count, int offset, uint8_t phase, uint8_t sequence);

// The decoding of the replies, each of a reply that the link accepted for its request.
// The first `numberOfBytes` input bytes into `output`, which grows to hold them.
void takeDiscreteInputs(const Bytes& reply, uint8_t numberOfBytes, Bytes& output);
// Takes the reply's registers into `output` up to the first of the 8 analog values outside 0..1023, whose
// index it gives; nothing when every value was taken.
std::optional<size_t> takeAnalogInputs(const Bytes& reply, std::vector<int16_t>& output);
// The locale's long time pattern without its time zone: the layout of a time area's text.
QString ClockTimePattern();
// The date (area 5) or time (area 6) of a clock area reply as a text; nothing for a time of day that
// cannot be.
std::optional<QString> clockAreaText(uint8_t area, const Bytes& reply);
bool reportsCommError(const Bytes& reply);
// The number of pieces an area query's reply announces.
uint8_t announcedPieces(const Bytes& reply);
// The number of data bytes that a piece's reply carries from its byte 6 on.
int areaPieceLength(const Bytes& reply);

void SetProgressRange(float minimum, float maximum);
void AdvanceProgress(float step);

} // namespace comm
