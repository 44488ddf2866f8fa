// The one instance of the text messages' shared run flags.
#include "textmsg/text_state.h"

namespace textmsg {

TextState& textState() {
    static TextState state;
    return state;
}

} // namespace textmsg
