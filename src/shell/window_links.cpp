/*
 * Holds the single table of window entries, created empty on first use.
 */
#include "shell/window_links.h"

namespace shell {

WindowLinks& windowLinks() {
    static WindowLinks links;
    return links;
}

} // namespace shell
