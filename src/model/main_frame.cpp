/*
 * Keeps two program-wide values, which callers read and set through references.
 */
#include "model/main_frame.h"

namespace model {

MainFrameItems*& MainWindow() {
    static MainFrameItems* frame = nullptr;
    return frame;
}

bool& MainWindowReady() {
    static bool ready = false;
    return ready;
}

} // namespace model
