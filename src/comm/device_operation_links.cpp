// The one set of window links of the device operations.
#include "comm/device_operation_links.h"

namespace comm {

DeviceOperationLinks& deviceOperationLinks() {
    static DeviceOperationLinks links;
    return links;
}

} // namespace comm
