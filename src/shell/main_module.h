#pragma once
// The program's life from process start to the first event: settings, the frame, the command-line program,
// the splash and the editor windows.
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>

namespace shell {

struct StartupState {
    QDateTime AppStartTime;
    qint64 AppStartMonotonic = 0;
    QChar DecimalSeparator = u'.';
    QString HelpFolder;
    // Compatibility class of each model code: 1 for the first generation, 2 for the second.
    std::array<int16_t, 16> DeviceCompatTable{};
};

StartupState& startupState();

// Runs the start-up with the program path of the command line (empty for none); false when the start-up
// ended the program, and the caller then returns without an event loop.
bool Main(const QString& commandLine);

} // namespace shell
