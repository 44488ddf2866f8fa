#pragma once
// What the text-message windows share with the rest of a run: whether the main frame's "Device Screen"
// item carries its check mark, and whether ten seconds have passed since the shown position last changed.
namespace textmsg {

struct TextState {
    bool DeviceScreenChecked = false;
    bool TextDisplayTimeout = false;
};

TextState& textState();

} // namespace textmsg
