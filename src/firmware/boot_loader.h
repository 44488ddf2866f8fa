#pragma once
// The boot-loader procedures of the firmware update: each sends its request through the update's
// transaction and reads the reply. The transaction is handed in, so these run the same over any link.
#include "firmware/boot_commands.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace firmware {

// One transaction: true when a reply passed its check. reply holds the last reply received either way
// (empty when nothing came), since the compatibility verdicts read it also after a failure.
using UpdateTransaction = std::function<bool(const UpdateRequest& request, QByteArray& reply)>;
// Whether a Stop, a time-out or an exhausted transaction has asked the running request to end.
using AbortRequested = std::function<bool()>;

class BootLoader {
  public:
    BootLoader(UpdateTransaction transaction, AbortRequested abortRequested);

    // Requests to the running firmware.
    QString BCL_SendReadDeviceInfoQry(uint8_t modbusId, std::array<uint8_t, 5>& deviceInfoBytes);
    bool EnterBootLoader(uint8_t modbusId);
    uint8_t BCL_ReadSlaveId(uint8_t modbusId, QByteArray& RxBuff);
    uint8_t BCL_GetDeviceType(uint8_t modbusId);
    uint8_t BCL_Device_Compatibility_CheckFirmware(uint8_t modbusId, const CompatBytes& compat);

    // Requests to the boot loader.
    bool CheckBootLoader();
    bool RebootDevice();
    bool ProbeNewBootLoader();
    uint8_t BCL_Device_Compatibility_CheckBoot(const CompatBytes& btmaData);
    bool SendBootCommand(uint8_t command);
    bool EraseProgramMemory();
    bool SendWriteFrame(uint8_t command, QByteArrayView data, int n, int address, int offset);
    uint8_t SendReadFrame(uint8_t command, QByteArray& buffer, int n, int address, int offset);
    bool WriteImageBlock(uint8_t command, QByteArrayView data, int count, int address, int blockSize);
    uint16_t ReadImageBlock(uint8_t command, QByteArray& buffer, int count, int address, int blockSize);

  private:
    bool answered(const UpdateRequest& request);

    UpdateTransaction transaction_;
    AbortRequested abortRequested_;
    QByteArray lastReply_;
};

} // namespace firmware
