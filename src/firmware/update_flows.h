#pragma once
// What happens between Start and the end of a firmware update: find out whether the controller runs its
// application firmware or sits in its boot loader and which boot-loader generation it has, check the
// picked image against it, make the user hold and release the controller's key, switch it into its boot
// loader, erase, write and read back every block, and reboot it. The image is verified whole and held in
// memory before anything is erased, so what is written is exactly what was checked.
#include "firmware/boot_loader.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

class QLabel;
class QProgressBar;

namespace firmware {

class UpdateLink;

// What a run leaves behind for the next one.
struct UpdateFlowState {
    bool DeviceInAppMode = false;
    // 1 old format (200-byte blocks), 2 new format (128-byte blocks).
    uint8_t UpdateFormat = 0;
    // The model code the last run read from the controller, or UnknownDeviceType.
    uint8_t DeviceType = UnknownDeviceType;
};
UpdateFlowState& updateFlowState();

enum UpdateFormatCode : uint8_t { NoAnswer = 0, OldFormatFlow = 1, NewFormatFlow = 2 };

// Models whose key for the boot loader is OK; the others (LED-only models) use RUN/STOP.
bool HasOkKey(uint8_t modelCode);
// "Now Press and Hold the OK key on Device....." or its RUN/STOP form; the OK form for an unknown model.
QString PressKeyText(uint8_t modelCode);

// Lower-case hexadecimal SHA-256 of the bytes.
QString Sha256Text(const QByteArray& bytes);

class UpdateFlows {
  public:
    // note and progress are the window's lblNote and prgBar.
    UpdateFlows(UpdateLink& link, QLabel& note, QProgressBar& progress);

    // The whole update of the file at path; true when it succeeded. versionCaption is what the window
    // shows as the file's version.
    bool RunFirmwareUpdate(bool verify, const QString& path, const QString& versionCaption);
    uint8_t DetectUpdateFormat();
    bool UpdateNewFormat(bool verify, const QString& path);
    bool UpdateOldFormat(bool verify, const QString& path);
    bool ConfirmVersion();
    bool ConfirmOverwrite();

  private:
    bool enterBootLoaderOrTell();
    bool reopenSerialPortOrTell();
    bool readDeviceTypeOrTell(uint8_t& modelCode);
    bool checkFirmwareCompatibility();
    bool checkBootCompatibility();
    bool eraseNewFormat();
    bool writeAndVerifyBlock(uint8_t writeCommand, uint8_t readCommand, const QByteArray& data, int address,
                             int blockSize, bool verify);
    bool rebootAtEnd();
    bool stoppedBeforeErase();
    void showNote(const QString& text);

    UpdateLink& link_;
    BootLoader boot_;
    QLabel& note_;
    QProgressBar& progress_;
    QString versionCaption_;
    // The verified file, and the bytes that are sent from it.
    QByteArray file_;
    QByteArray image_;
    QString imagePath_;
};

} // namespace firmware
