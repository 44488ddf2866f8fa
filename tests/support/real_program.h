#pragma once
// The real program as a user meets it: started as its own process on a private X server that the test
// watches for the windows it shows and types keys into, with a home folder of its own.
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/uio.h>
#include <utility>

namespace testsupport {

// Waits in the event loop, looking at the condition now and then, until it holds or the time is up.
inline bool waitUntil(const std::function<bool()>& condition, int milliseconds) {
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    if (condition())
        return true;
    deadline.start(milliseconds);
    look.start(50);
    loop.exec();
    return condition();
}

// A private X server whose top-level windows the test sees in the order they are shown, with their titles.
class WatchedDisplay {
  public:
    WatchedDisplay() {
        server_.start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                       QStringLiteral("1024x768x24")});
        if (!server_.waitForStarted(5000))
            return;
        QByteArray number;
        waitUntil(
            [&] {
                number += server_.readAllStandardOutput();
                return number.contains('\n');
            },
            10000);
        name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        link_ = xcb_connect(name.toUtf8().constData(), nullptr);
        if (xcb_connection_has_error(link_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(link_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(link_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(link_);
        titleAtom_ = atom("_NET_WM_NAME");
    }
    ~WatchedDisplay() { close(); }

    // The server goes away, as a session's display does at its end.
    void close() {
        if (link_)
            xcb_disconnect(std::exchange(link_, nullptr));
        server_.terminate();
        server_.waitForFinished(5000);
    }

    bool usable() const { return link_ && !xcb_connection_has_error(link_) && root_ != 0; }

    // The titles of the top-level windows in the order they were first shown.
    const QStringList& shownTitles() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(link_)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (mapped->event == root_ && !mapped->override_redirect) {
                    windows_.append(mapped->window);
                    titles_.append(titleOf(mapped->window));
                }
            }
            std::free(event);
        }
        return titles_;
    }
    // The same windows, as the server names them.
    const QList<xcb_window_t>& shownWindows() {
        shownTitles();
        return windows_;
    }

    // The top-level window that a typed key reaches now: the one holding the input focus or, while the
    // focus follows the pointer (no window took it), the one under the pointer; 0 when none.
    xcb_window_t keyboardWindow() {
        std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
            xcb_get_input_focus_reply(link_, xcb_get_input_focus(link_), nullptr), &std::free);
        if (!focus || focus->focus == XCB_NONE)
            return 0;
        if (focus->focus != root_ && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT)
            return topLevelOf(focus->focus);
        std::unique_ptr<xcb_query_pointer_reply_t, decltype(&std::free)> pointer(
            xcb_query_pointer_reply(link_, xcb_query_pointer(link_, root_), nullptr), &std::free);
        return pointer ? pointer->child : 0;
    }

    // A key typed on the server's own keyboard (XTEST), with Shift held when asked: it reaches the window
    // that has the input focus, as a user's key does.
    void type(uint32_t keysym, bool shift = false) {
        const xcb_keycode_t shiftKey = keycodeOf(0xffe1);
        const xcb_keycode_t key = keycodeOf(keysym);
        if (shift)
            fakeInput(XCB_KEY_PRESS, shiftKey);
        fakeInput(XCB_KEY_PRESS, key);
        fakeInput(XCB_KEY_RELEASE, key);
        if (shift)
            fakeInput(XCB_KEY_RELEASE, shiftKey);
        xcb_aux_sync();
    }

    QString name;

  private:
    void xcb_aux_sync() { std::free(xcb_get_input_focus_reply(link_, xcb_get_input_focus(link_), nullptr)); }

    xcb_keycode_t keycodeOf(uint32_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(link_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> reply(
            xcb_get_keyboard_mapping_reply(
                link_, xcb_get_keyboard_mapping(link_, setup->min_keycode, uint8_t(count)), nullptr),
            &std::free);
        if (!reply)
            return 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.get());
        for (int code = 0; code < count; ++code)
            for (int i = 0; i < reply->keysyms_per_keycode; ++i)
                if (syms[code * reply->keysyms_per_keycode + i] == keysym)
                    return xcb_keycode_t(setup->min_keycode + code);
        return 0;
    }

    // XTEST's FakeInput, sent as its protocol describes it: the library of the extension is not needed.
    void fakeInput(uint8_t type, xcb_keycode_t key) {
        static xcb_extension_t xtest = {"XTEST", 0};
        struct {
            uint8_t major, minor;
            uint16_t length;
            uint8_t type, detail, pad0[2];
            uint32_t time, root;
            uint8_t pad1[8];
            int16_t rootX, rootY;
            uint8_t pad2[7], deviceid;
        } request{};
        static_assert(sizeof request == 36);
        request.type = type;
        request.detail = key;
        request.root = root_;
        static const xcb_protocol_request_t kind = {2, &xtest, 2, 1};
        struct iovec parts[4] = {};
        parts[2].iov_base = &request;
        parts[2].iov_len = sizeof request;
        xcb_send_request(link_, 0, parts + 2, &kind);
        xcb_flush(link_);
    }
    xcb_window_t topLevelOf(xcb_window_t window) {
        while (window != 0) {
            std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
                xcb_query_tree_reply(link_, xcb_query_tree(link_, window), nullptr), &std::free);
            if (!tree)
                return 0;
            if (tree->parent == root_)
                return window;
            window = tree->parent;
        }
        return 0;
    }
    xcb_atom_t atom(const char* atomName) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(
                link_, xcb_intern_atom(link_, 0, static_cast<uint16_t>(std::strlen(atomName)), atomName),
                nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    QString titleOf(xcb_window_t window) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                link_, xcb_get_property(link_, 0, window, titleAtom_, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                nullptr),
            &std::free);
        if (!reply)
            return {};
        return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                 xcb_get_property_value_length(reply.get()));
    }

    QProcess server_;
    xcb_connection_t* link_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t titleAtom_ = XCB_ATOM_NONE;
    QStringList titles_;
    QList<xcb_window_t> windows_;
};

// The program started with nothing of the test's environment but a home folder of its own and the
// display; it is ended when the test is done with it.
class StartedProgram {
  public:
    StartedProgram(const QString& program, const QStringList& arguments, const QString& home,
                   const QString& display) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(program, arguments);
    }
    ~StartedProgram() {
        process.kill();
        process.waitForFinished(5000);
    }
    QProcess process;
};

// A home folder whose user chose the language already, so the program starts without its first-run dialog;
// the per-user folder, or nothing when it could not be written.
inline QString homeWithLanguageChosen(const QString& home) {
    const QString config = home + QStringLiteral("/.config/Brellix/QUORVEL/Only Orbel");
    QFile ini(config + QStringLiteral("/Config.ini"));
    if (!QDir().mkpath(config) || !ini.open(QIODevice::WriteOnly) ||
        ini.write("[APPLICATION SETTINGS]\r\nLanguageDlg:= 1\r\nLanguage:= 0\r\n") < 0)
        return {};
    return config;
}

} // namespace testsupport
