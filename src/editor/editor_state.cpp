/*
 * Holds the single cursor state, built on the first call.
 */
#include "editor/editor_state.h"

namespace editor {

EditorState& editorState() {
    static EditorState state;
    return state;
}

} // namespace editor
