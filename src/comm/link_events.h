#pragma once
// The event side of the link's wait, for both transports. Serial: every arrival of bytes stops the reply
// timer and restarts the frame-gap timer, whose expiry takes the reply. TCP: the socket's data is gathered
// from the last send on until it makes one whole frame, and its errors are reported and end the
// connection. Both end by filling a receive buffer and setting ResponseReady.
#include "comm/link_state.h"

#include <functional>
#include <optional>

namespace comm {

// What the TCP side asks of the communication settings dialog; empty until the dialog fills them in.
struct SettingsDialogLinks {
    // True while a connection is being made (controls disabled, busy pointer), false when it has ended.
    std::function<void(bool connecting)> ShowConnecting;
    // Puts the dialog back into its unconnected state after a socket error.
    std::function<void()> ResetAfterSocketError;
};
SettingsDialogLinks& settingsDialogLinks();

// Opens the TCP connection to IpAddressText and TcpPortNumber and waits for it; true when connected. A
// connection that is not made within the connect time-out is abandoned and reported as a socket error.
bool Connect();
// Sends one request frame over TCP; on a socket that is not connected it starts a connection instead.
void Send(const Bytes& txBuff);

void Winsock1_DataArrival();
void Winsock1_Error(int number);
void Comm1_OnComm(int event);
void MBTimer_Timer();

// The length a reply must have, when its function code and byte count tell it.
std::optional<size_t> expectedReplyLength(const Bytes& reply);
// A gathered reply is complete when its length is reached or, for a reply whose length is not known,
// when its CRC is right.
bool replyComplete(const Bytes& reply);
// The length of the whole frame, of a length its first bytes tell and with its CRC right, that the bytes
// begin with; 0 when they begin with none.
size_t leadingFrameLength(const Bytes& bytes);

} // namespace comm
