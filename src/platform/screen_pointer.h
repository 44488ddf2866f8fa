#pragma once
// The screen's mouse pointer: the hourglass while the program waits for a device, the normal pointer
// otherwise. At most one hourglass is in force, however often it is asked for, so that a single reset
// always brings the normal pointer back.
namespace platform {

void showHourglass();
void showNormalPointer();
bool hourglassShown();

} // namespace platform
