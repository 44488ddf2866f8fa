/*
 * Creates the one shared findings list on first use.
 */
#include "runtime/error_list.h"

namespace runtime {

ErrorList& errorList() {
    static ErrorList list;
    return list;
}

} // namespace runtime
