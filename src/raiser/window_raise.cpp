/*
 * Looks for the installer's window on an X11 desktop and asks for it to be kept above the others.
 * RaiseInstallerWindowOnce polls over a single Connection, comparing the titles of the top-level
 * windows until one matches, the installer ends or the time limit passes. Property and atom
 * queries are round trips whose missing replies become empty values, so a window that closes
 * during the search is merely passed over.
 */
#include "raiser/window_raise.h"

#include "raiser/installer.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace raiser {
namespace {

// XCB allocates replies with malloc and leaves them to the caller, so they are released with free,
// not delete.
template <typename T> using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T> XcbReply<T> own(T* reply) {
    return XcbReply<T>(reply, &std::free);
}

// Owns the link to the display named by DISPLAY. xcb_connect gives an object even when it fails,
// which is why the destructor disconnects in either case and why usable() has to be asked before
// any request.
struct Connection {
    xcb_connection_t* link = nullptr;
    xcb_window_t root = 0;

    Connection() {
        int screenNumber = 0;
        link = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(link))
            return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(link));
        // The screen number comes from the display name, so ":0.1" steps once to the second
        // screen. If there is no such screen, root stays 0 and the connection counts as unusable.
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
            xcb_screen_next(&screens);
        if (screens.rem > 0)
            root = screens.data->root;
    }
    ~Connection() { xcb_disconnect(link); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool usable() const { return !xcb_connection_has_error(link) && root != 0; }

    xcb_atom_t atom(const char* name) const {
        auto reply = own(xcb_intern_atom_reply(
            link, xcb_intern_atom(link, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // Reads at most 1024 units of four bytes, so text beyond 4096 bytes is cut. A property that is
    // absent or of another type gives an empty string.
    std::string textProperty(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) const {
        auto reply = own(xcb_get_property_reply(
            link, xcb_get_property(link, 0, window, property, type, 0, 1024), nullptr));
        if (!reply || reply->type != type || reply->format != 8)
            return {};
        const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
        return std::string(text, static_cast<size_t>(xcb_get_property_value_length(reply.get())));
    }
};

// The window manager's list of managed windows, or the root's children where no manager keeps one.
std::vector<xcb_window_t> topLevelWindows(const Connection& x) {
    const xcb_atom_t clientList = x.atom("_NET_CLIENT_LIST");
    auto listed = own(xcb_get_property_reply(
        x.link, xcb_get_property(x.link, 0, x.root, clientList, XCB_ATOM_WINDOW, 0, 65536), nullptr));
    if (listed && listed->type == XCB_ATOM_WINDOW && listed->format == 32 &&
        xcb_get_property_value_length(listed.get()) > 0) {
        const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(listed.get()));
        // The length is in bytes and a window id takes four: 12 bytes are three windows. The ids
        // are copied into the vector before the reply is freed.
        return {windows, windows + xcb_get_property_value_length(listed.get()) / 4};
    }
    auto tree = own(xcb_query_tree_reply(x.link, xcb_query_tree(x.link, x.root), nullptr));
    if (!tree)
        return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

// The UTF-8 title is preferred; the older WM_NAME is read only when that one is empty.
std::string titleOf(const Connection& x, xcb_window_t window) {
    std::string title = x.textProperty(window, x.atom("_NET_WM_NAME"), x.atom("UTF8_STRING"));
    if (title.empty())
        title = x.textProperty(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
    return title;
}

// The whole title must match exactly, and the first match in list order wins.
std::optional<xcb_window_t> FindWindowTitled(const Connection& x, std::string_view title) {
    for (xcb_window_t window : topLevelWindows(x))
        if (titleOf(x, window) == title)
            return window;
    return std::nullopt;
}

// The server drops what a client sent just before it hung up, so the requests must be handled before the
// connection closes: a reply to a later request proves that they were.
void waitUntilServerHasHandled(const Connection& x) {
    std::free(xcb_get_input_focus_reply(x.link, xcb_get_input_focus(x.link), nullptr));
}

// Asks the window manager to keep the window above the others (or to stop doing so), and stacks it on
// top at once for a desktop without a manager.
void SetTopmost(const Connection& x, xcb_window_t window, bool on) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = x.atom("_NET_WM_STATE");
    // In the _NET_WM_STATE message 1 adds a state and 0 removes it. The third value stays 0, as no
    // second state is changed, and the fourth marks the sender as a normal application.
    message.data.data32[0] = on ? 1 : 0;
    message.data.data32[1] = x.atom("_NET_WM_STATE_ABOVE");
    message.data.data32[3] = 1;
    // The message names the installer's window but goes to the root with the substructure masks,
    // since that is where a window manager listens for such requests.
    xcb_send_event(x.link, 0, x.root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    if (on) {
        const uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(x.link, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    }
    waitUntilServerHasHandled(x);
}

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

} // namespace

// A Wayland session usually sets DISPLAY too, for its X11 programs, so DISPLAY alone does not
// prove an X11 desktop.
bool DesktopAllowsKeepAbove() {
    const char* session = std::getenv("XDG_SESSION_TYPE");
    const bool wayland = isSet("WAYLAND_DISPLAY") || (session && std::strcmp(session, "wayland") == 0);
    return isSet("DISPLAY") && !wayland;
}

// A value is the wait status of an installer that has ended and is already reaped, so main must
// not wait for it again. Nothing means that main still has to wait, whether a window was raised,
// none was found in time or the desktop was unsuitable.
std::optional<int> RaiseInstallerWindowOnce(pid_t installer) {
    if (!DesktopAllowsKeepAbove())
        return std::nullopt;
    Connection x;
    if (!x.usable())
        return std::nullopt;
    // The steady clock keeps the limit right when the system time is changed meanwhile.
    const auto giveUp = std::chrono::steady_clock::now() + WindowLookLimit;
    while (std::chrono::steady_clock::now() < giveUp) {
        // Asked on each round before the windows, so an installer that ends early does not hold up
        // the program until the limit.
        if (auto ended = InstallerEnded(installer))
            return ended;
        if (auto window = FindWindowTitled(x, InstallerTitle)) {
            SetTopmost(x, *window, true);
            return std::nullopt;
        }
        std::this_thread::sleep_for(WindowLookInterval);
    }
    return std::nullopt;
}

} // namespace raiser
