/*
 * Owns the one link table, created unconnected on first use.
 */
#include "model/window_links.h"

namespace model {

WindowLinks& windowLinks() {
    static WindowLinks links;
    return links;
}

} // namespace model
