// The detection tries three addresses in a fixed order; the dialog that the link opens after the third
// ends the loop by setting ScanCounter to 254, whatever the user chose there.
#include "comm/device_detection.h"

#include "comm/comm_settings.h"
#include "comm/device_operation_links.h"
#include "comm/device_protocol.h"
#include "comm/link.h"
#include "comm/link_check.h"
#include "comm/link_state.h"
#include "model/window_links.h"
#include "platform/screen_pointer.h"

namespace comm {
namespace {

const QString kSuccess = QStringLiteral("Success");
constexpr uint8_t kSecondTrialId = 254;
constexpr uint8_t kThirdTrialId = 1;
constexpr uint8_t kDialogClosed = 255;

// The link tells every attempt of the detection's pings, and of the scan its dialog may run, to the
// window that listens.
class AttemptsReported {
  public:
    AttemptsReported() : previous_(linkWindowLinks().AttemptStarting) {
        linkWindowLinks().AttemptStarting = detectionProgress().Trying;
    }
    ~AttemptsReported() { linkWindowLinks().AttemptStarting = previous_; }
    AttemptsReported(const AttemptsReported&) = delete;
    AttemptsReported& operator=(const AttemptsReported&) = delete;

  private:
    std::function<void(uint8_t, int, int)> previous_;
};

bool pingAnswered(uint8_t address) {
    return PingDevice(kAreaTime, address) == kSuccess;
}

// A controller found at another address than the configured one is from now on the configured one.
void adoptFoundAddress(uint8_t address) {
    commSettings().ModbusId = address;
    model::callIfConnected(deviceOperationLinks().WriteConfigFile);
}

void stepToNextTrialId(LinkState& st) {
    if (st.ScanCounter == 0)
        st.ScanTrialId = kSecondTrialId;
    else if (st.ScanCounter == 1)
        st.ScanTrialId = kThirdTrialId;
}

} // namespace

DetectionProgress& detectionProgress() {
    static DetectionProgress progress;
    return progress;
}

QString PingDevice(uint8_t area, uint8_t address) {
    Bytes request = BuildAreaFrame(AreaRead, kPhaseSingle, area, 0);
    request[0] = address;
    Bytes reply;
    const bool answered = ExecuteRequest(request, reply, 0, kFrameGap);
    return answered && area == kAreaTime ? kSuccess : QString();
}

bool DetectDevice() {
    LinkState& st = linkState();
    st.ScanCounter = 0;
    st.ScanTrialId = 1;
    st.ModbusIdFound = false;
    st.FastProbe = false;
    if (comm::OnSerialLink()) {
        if (!OpenCommPort())
            return false;
        st.CommAbortFlag = false;
    }
    st.ProbeMode = true;
    const AttemptsReported reported;
    bool found = false;
    while (st.ScanCounter <= 2) {
        st.CommAbortFlag = false;
        const bool answered =
            !st.CommFailed && pingAnswered(st.ScanCounter == 0 ? commSettings().ModbusId : st.ScanTrialId);
        if (answered) {
            found = true;
            if ((st.ScanCounter == 1 || st.ScanCounter == 2) && !st.FastProbe)
                adoptFoundAddress(st.ScanTrialId);
            st.ModbusIdFound = true;
            break;
        }
        if (st.ScanCounter == kDialogClosed) {
            st.ModbusIdFound = false;
            break;
        }
        stepToNextTrialId(st);
        ++st.ScanCounter;
    }
    st.ProbeMode = false;
    st.ScanCounter = 0;
    if (comm::OnSerialLink())
        CloseCommPort();
    platform::showNormalPointer();
    return found;
}

bool DetectDeviceForOperation() {
    LinkState& st = linkState();
    for (;;) {
        const bool found = DetectDevice();
        st.ProbeMode = false;
        st.ModbusIdFound = false;
        const bool retry = st.RetryRequested;
        st.RetryRequested = false;
        st.CommCancelled = false;
        if (found || !retry)
            return found;
        st.CommFailed = false;
        if (!CheckCommPort())
            return false;
    }
}

} // namespace comm
