// zenithor run as the frame's menu item runs it: copied into an install folder whose path has blanks,
// with stand-in installer scripts that record how they were started and end when the test says so.
#include "raiser/installer.h"
#include "raiser/notice.h"
#include "raiser/window_raise.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/utsname.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString text(std::string_view view) {
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

// Polls about every 20 ms. The condition is tested before the clock, so it runs at least once and
// a condition that already holds returns without sleeping. It may be called many times and must
// tolerate that. The real wait can exceed the limit by one sleep plus the time of one call.
bool waitFor(const std::function<bool()>& condition, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > milliseconds)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Asks about the machine the test itself runs on. A failing uname counts as not 64-bit, which
// skips the test that needs both choices.
bool hostIs64Bit() {
    utsname name{};
    return uname(&name) == 0 && raiser::Is64BitMachine(name.machine);
}

// How a stand-in installer ends once the test releases it.
struct Ending {
    const char* shell;
    int expectedExitCode;
};

// Each test gets its own temporary root, but the rounds of a loop inside one test share it.
// Scripts and marks from one round are still there in the next unless the test removes them.
class InstalledRaiser : public testing::Test {
  protected:
    // Both the install folder and the marks folder have blanks in their paths, so a path that is
    // split at blanks anywhere on the way breaks the tests. The binary is copied, not linked, so
    // that the program's own location is the install folder.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        folder = root.path() + "/Quorvel Software/app folder";
        marks = root.path() + "/installer marks";
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QDir().mkpath(marks));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZENITHOR_BINARY), raiserPath()));
    }

    QString raiserPath() const { return folder + "/zenithor"; }
    QString installerPath(std::string_view name) const {
        return folder + "/" + text(raiser::InstallerFolder) + "/" + text(name);
    }
    QString startedMark(std::string_view name) const { return marks + "/started " + text(name); }
    QString releaseMark() const { return marks + "/release"; }

    // A stand-in installer: records its own path and its argument count, then waits for the release mark.
    void writeInstaller(std::string_view name, const char* ending = "exit 0", bool executable = true) {
        ASSERT_TRUE(QDir().mkpath(folder + "/" + text(raiser::InstallerFolder)));
        // WriteOnly truncates, so a later round replaces the ending written by an earlier one.
        QFile script(installerPath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The three-argument arg() fills %1, %2 and %3 in one pass, so text that is put in is not
        // searched for markers again. The %s of printf stays as it is, since a marker needs a
        // digit. The quotes around the paths and $0 keep their blanks together.
        const QString body = QStringLiteral("#!/bin/sh\n"
                                            "printf '%s\\n%s\\n' \"$0\" \"$#\" > '%1'\n"
                                            "while [ ! -e '%2' ]; do sleep 0.02; done\n"
                                            "%3\n")
                                 .arg(startedMark(name), releaseMark(), QString::fromUtf8(ending));
        script.write(body.toUtf8());
        script.close();
        // Without the execute bit the script is there but the system refuses to run it, which
        // gives a present installer that cannot be started.
        auto permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            permissions |= QFile::ExeOwner;
        ASSERT_TRUE(script.setPermissions(permissions));
    }

    // Only the existence of the file counts. Opening it for writing creates it, and the destructor
    // closes it.
    void release() {
        QFile mark(releaseMark());
        ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    }

    // What the stand-in recorded: its $0 and its argument count.
    std::optional<QStringList> startRecord(std::string_view name) const {
        // No file gives nullopt, meaning not started. A file that is there but not yet written
        // gives an empty list, so callers that need both values must check the size.
        QFile mark(startedMark(name));
        if (!mark.open(QIODevice::ReadOnly))
            return std::nullopt;
        return QString::fromUtf8(mark.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // The shell creates the mark file before printf writes into it, so existence alone is too
    // early. Waiting for two entries makes sure that the path and the argument count are both
    // there.
    bool waitUntilStarted(std::string_view name) const {
        return waitFor([&] { return startRecord(name).has_value() && startRecord(name)->size() == 2; },
                       10000);
    }

    // A desktop without any display unless a test names one.
    QProcessEnvironment environment(const QString& display = {}) const {
        // Starts from the real environment so that library paths survive, then drops the variables
        // that tell of the developer's own desktop. Otherwise the results would depend on where
        // the tests run.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
            env.remove(name);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        // In a build with AddressSanitizer a leak report at exit would change the exit code that
        // the tests compare.
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
        if (!display.isEmpty())
            env.insert("DISPLAY", display);
        return env;
    }

    // A prefix is a command that runs the raiser. With {"setarch", "linux32"} the program is
    // setarch and its arguments are linux32 and the raiser's path. The path is one list entry, so
    // its blanks need no quoting.
    void start(QProcess& raiser, const QProcessEnvironment& env, const QStringList& prefix = {}) {
        raiser.setProcessEnvironment(env);
        if (prefix.isEmpty()) {
            raiser.start(raiserPath(), {});
        } else {
            raiser.start(prefix.front(), prefix.mid(1) + QStringList{raiserPath()});
        }
        ASSERT_TRUE(raiser.waitForStarted(5000));
    }

    QTemporaryDir root;
    QString folder;
    QString marks;
};

TEST(InstallerChoice, FollowsTheWordSizeOfTheMachine) {
    struct Case {
        const char* machine;
        bool is64;
    };
    // The names show why looking for "64" is not enough: s390x is 64-bit without it. armv8l is the
    // 32-bit name beside aarch64, and an empty name falls to 32-bit.
    for (const Case& c : {Case{"x86_64", true}, Case{"aarch64", true}, Case{"ppc64le", true},
                          Case{"riscv64", true}, Case{"s390x", true}, Case{"i686", false},
                          Case{"i386", false}, Case{"armv7l", false}, Case{"armv8l", false}, Case{"", false}})
        EXPECT_EQ(raiser::Is64BitMachine(c.machine), c.is64) << c.machine;
    // The two calls differ in the slash at the end of the folder as well as in the word size. Both
    // must give exactly one slash before the installer folder.
    EXPECT_EQ(raiser::InstallerPath("/opt/my tools", true),
              "/opt/my tools/USB to Serial Cable Driver/CP210xVCPInstaller_x64.exe");
    EXPECT_EQ(raiser::InstallerPath("/opt/my tools/", false),
              "/opt/my tools/USB to Serial Cable Driver/CP210xVCPInstaller_x86.exe");
}

// The same program, once as the machine reports itself and once under a 32-bit personality, must pick
// the installer of that word size by its absolute path and start it with no arguments.
TEST_F(InstalledRaiser, StartsTheInstallerOfTheMachineWordSizeByAbsolutePathWithNoArguments) {
    if (!hostIs64Bit())
        GTEST_SKIP() << "needs a 64-bit host to see both choices";
    // Tried on its own first, so that a machine where setarch is absent or refused fails here with
    // a clear message and not as a raiser that never started its installer.
    ASSERT_EQ(QProcess::execute("setarch", {"linux32", "true"}), 0) << "setarch is part of util-linux";
    struct Case {
        QStringList prefix;
        std::string_view chosen;
        std::string_view other;
    };
    // Under linux32 uname reports a 32-bit machine name, for instance i686 on an x86_64 host, so
    // one binary can be led to both choices.
    for (const Case& c : {Case{{}, raiser::Installer64, raiser::Installer32},
                          Case{{"setarch", "linux32"}, raiser::Installer32, raiser::Installer64}}) {
        SCOPED_TRACE(std::string(c.chosen));
        QFile::remove(releaseMark());
        QFile::remove(startedMark(c.chosen));
        QFile::remove(startedMark(c.other));
        // Both installers are present in both rounds, so the outcome shows a choice and not merely
        // which file was found.
        writeInstaller(raiser::Installer64);
        writeInstaller(raiser::Installer32);
        QProcess raiser;
        start(raiser, environment(), c.prefix);
        ASSERT_TRUE(waitUntilStarted(c.chosen));
        release();
        ASSERT_TRUE(raiser.waitForFinished(10000));
        EXPECT_EQ(raiser.exitCode(), 0);
        // For a script with a #! line, $0 is the path that was handed to the system, so this
        // comparison catches a relative path as well as a wrong one. The "0" is the argument
        // count.
        EXPECT_EQ(*startRecord(c.chosen), (QStringList{installerPath(c.chosen), "0"}));
        EXPECT_FALSE(startRecord(c.other).has_value()) << "only one installer runs";
    }
}

TEST_F(InstalledRaiser, WaitsForTheInstallerAndEndsWithItsExitCode) {
    // Takes the word size from the raiser's own function, so the test works on 32-bit and 64-bit
    // hosts alike. The choice itself is tested above.
    const std::string_view name = raiser::IsWow64() ? raiser::Installer64 : raiser::Installer32;
    // In the last case the script kills itself with signal 15 and has no exit code of its own. The
    // raiser is expected to report 128 + 15 = 143, as a shell does.
    for (const Ending& ending :
         {Ending{"exit 0", 0}, Ending{"exit 7", 7}, Ending{"kill -TERM $$", 128 + 15}}) {
        SCOPED_TRACE(ending.shell);
        QFile::remove(releaseMark());
        QFile::remove(startedMark(name));
        writeInstaller(name, ending.shell);
        QProcess raiser;
        start(raiser, environment());
        ASSERT_TRUE(waitUntilStarted(name));
        EXPECT_FALSE(raiser.waitForFinished(400)) << "the raiser ended while the installer still ran";
        release();
        ASSERT_TRUE(raiser.waitForFinished(10000));
        // The raiser must itself exit normally even when the installer was killed: 143 is to be
        // its exit code, not a signal that ended it.
        EXPECT_EQ(raiser.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(raiser.exitCode(), ending.expectedExitCode);
    }
}

TEST_F(InstalledRaiser, SaysNothingNeedsInstallingWhereThereIsNoInstaller) {
    const std::string_view other = raiser::IsWow64() ? raiser::Installer32 : raiser::Installer64;
    struct Case {
        const char* what;
        bool otherWordSizePresent;
        const char* display;
    };
    // The order matters. The second case creates the installer folder and nothing removes it, so
    // the case without a folder has to come first.
    for (const Case& c :
         {Case{"no installer folder", false, nullptr}, Case{"only the other word size", true, nullptr},
          Case{"a display that does not answer", false, ":9999"}}) {
        SCOPED_TRACE(c.what);
        if (c.otherWordSizePresent)
            writeInstaller(other);
        QProcessEnvironment env = environment();
        // Without the offscreen setting the program has only the named display to turn to. It must
        // still end with 0 and put the text on standard error.
        if (c.display) {
            env.remove("QT_QPA_PLATFORM");
            env.insert("DISPLAY", c.display);
        }
        QProcess raiser;
        start(raiser, env);
        ASSERT_TRUE(raiser.waitForFinished(10000));
        EXPECT_EQ(raiser.exitCode(), 0);
        EXPECT_TRUE(
            QString::fromUtf8(raiser.readAllStandardError()).contains(text(raiser::NothingToInstallText)));
        EXPECT_FALSE(startRecord(other).has_value());
    }
}

TEST_F(InstalledRaiser, AnInstallerThatCannotBeStartedEndsTheRaiserAtOnce) {
    const std::string_view name = raiser::IsWow64() ? raiser::Installer64 : raiser::Installer32;
    // The script is never run, so there is no need to release it. The raiser has to end by itself,
    // with 127 and the installer's path in its message.
    writeInstaller(name, "exit 0", false);
    QProcess raiser;
    start(raiser, environment());
    ASSERT_TRUE(raiser.waitForFinished(10000));
    EXPECT_EQ(raiser.exitCode(), 127);
    EXPECT_TRUE(QString::fromUtf8(raiser.readAllStandardError()).contains(installerPath(name)));
    EXPECT_FALSE(startRecord(name).has_value());
}

// A private X server on which the test plays the window manager: it owns the installer's window and
// receives the requests that a window manager would.
class PrivateDisplay {
  public:
    PrivateDisplay() {
        // With -displayfd 1 the server picks a free display number and writes it to standard
        // output when it is ready, so parallel runs do not collide over a fixed number.
        server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"});
        if (!server.waitForStarted(5000))
            return;
        // No event loop runs here, so waitForReadyRead is what moves the output along. The number
        // may arrive in pieces and is complete only with its newline.
        waitFor(
            [&] {
                server.waitForReadyRead(50);
                number += QString::fromUtf8(server.readAllStandardOutput());
                return number.contains('\n');
            },
            10000);
        name = ":" + number.trimmed();
        // xcb_connect returns a connection object even when it fails, so the error has to be asked
        // for separately. After an early return here root stays 0, and the destructor still
        // disconnects to free the object.
        link = xcb_connect(name.toUtf8().constData(), nullptr);
        if (xcb_connection_has_error(link))
            return;
        root = xcb_setup_roots_iterator(xcb_get_setup(link)).data->root;
        // Substructure redirect on the root window is what makes a client the window manager, and
        // the X server grants it to one client at a time. Requests that other clients send to the
        // root for a window manager then arrive on this connection.
        const uint32_t redirect = XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(link, root, XCB_CW_EVENT_MASK, &redirect);
        xcb_flush(link);
    }
    // The connection is closed while the server still runs. link is null only when the server
    // never started.
    ~PrivateDisplay() {
        if (link)
            xcb_disconnect(link);
        server.terminate();
        server.waitForFinished(5000);
    }

    bool usable() const { return link && !xcb_connection_has_error(link) && root != 0; }

    // The window is given a title but is not mapped, so the raiser has to find it by its title
    // without it being on the screen.
    xcb_window_t createWindowTitled(std::string_view title) {
        const xcb_window_t window = xcb_generate_id(link);
        xcb_create_window(link, XCB_COPY_FROM_PARENT, window, root, 0, 0, 100, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_change_property(link, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                            static_cast<uint32_t>(title.size()), title.data());
        xcb_flush(link);
        return window;
    }

    // Waits for the server's answer. The 0 asks the server to create the atom if it does not exist
    // yet, so the result does not depend on whether the raiser has used the name before. xcb
    // replies come from malloc, hence free.
    xcb_atom_t atom(const char* atomName) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(
                link, xcb_intern_atom(link, 0, static_cast<uint16_t>(std::strlen(atomName)), atomName),
                nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // Collects the keep-above requests that reach the window manager for one window.
    int keepAboveRequestsFor(xcb_window_t window) {
        // The count is a running total in a member: a later call adds to it and returns the sum.
        // Polling also takes all other events off the queue. Use one window per display object,
        // since the total is not kept by window.
        const xcb_atom_t state = atom("_NET_WM_STATE");
        const xcb_atom_t above = atom("_NET_WM_STATE_ABOVE");
        while (xcb_generic_event_t* event = xcb_poll_for_event(link)) {
            // The top bit marks events that another client sent, as these requests are. Masking
            // turns 0xa1 into 0x21, which is 33, the client message type.
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                // In a _NET_WM_STATE message the first value is the action, where 1 means add, and
                // the second is the state to change.
                if (message->window == window && message->type == state && message->data.data32[0] == 1 &&
                    message->data.data32[1] == above)
                    ++keepAboveRequests;
            }
            std::free(event);
        }
        return keepAboveRequests;
    }

    QString name;

  private:
    QProcess server;
    QString number;
    xcb_connection_t* link = nullptr;
    xcb_window_t root = 0;
    int keepAboveRequests = 0;
};

// The installer's window usually appears some time after the installer starts; it must still be raised,
// once, and the raiser must go on waiting for the installer. On Wayland nothing is asked of the desktop.
TEST_F(InstalledRaiser, KeepsTheInstallerWindowAboveOnceItAppearsOnAnX11Desktop) {
    const std::string_view name = raiser::IsWow64() ? raiser::Installer64 : raiser::Installer32;
    struct Case {
        const char* session;
        int expectedRequests;
    };
    // Both rounds have a working X display in DISPLAY. Only the session type differs, so the 0
    // shows that it alone stops the request.
    for (const Case& c : {Case{"x11", 1}, Case{"wayland", 0}}) {
        SCOPED_TRACE(c.session);
        PrivateDisplay display;
        ASSERT_TRUE(display.usable()) << "Xvfb is one of the packages tools/install-deps installs";
        QFile::remove(releaseMark());
        QFile::remove(startedMark(name));
        writeInstaller(name);
        QProcessEnvironment env = environment(display.name);
        env.insert("XDG_SESSION_TYPE", c.session);
        QProcess raiser;
        start(raiser, env);
        ASSERT_TRUE(waitUntilStarted(name));
        // The window comes half a second after the installer has started, so a raiser that looks
        // just once at the start would miss it.
        QThread::msleep(500);
        const xcb_window_t window = display.createWindowTitled(raiser::InstallerTitle);
        display.createWindowTitled("Another window");
        // The result is left unchecked on purpose: in the wayland round nothing arrives and the
        // full 3 seconds pass. The comparison below decides.
        waitFor([&] { return display.keepAboveRequestsFor(window) > 0; }, 3000);
        // Leaves time for three more looks, so that a raiser that repeats its request is caught
        // with a count above 1.
        QThread::msleep(3 * raiser::WindowLookInterval.count());
        EXPECT_EQ(display.keepAboveRequestsFor(window), c.expectedRequests);
        EXPECT_EQ(raiser.state(), QProcess::Running) << "the raiser waits for the installer, not the window";
        release();
        ASSERT_TRUE(raiser.waitForFinished(10000));
        EXPECT_EQ(raiser.exitCode(), 0);
    }
}

// Qt's own -platform and -display arguments decide where the notice would go, before the environment:
// a platform nobody sees shows no box (and so never waits for a click), a display that cannot be opened
// is said so, and neither ends the program by Qt's abort.
TEST_F(InstalledRaiser, QtsPlatformAndDisplayArgumentsAreHonouredWithoutAHangOrAnAbort) {
    // A display that works is offered in every case. An argument that were ignored would bring the
    // box up here, where nobody clicks it, and the raiser would hang.
    PrivateDisplay display;
    ASSERT_TRUE(display.usable()) << "Xvfb is one of the packages tools/install-deps installs";
    struct Case {
        QStringList arguments;
        int exitCode;
        const char* says; // on standard error beside the notice, or nullptr
    };
    const Case cases[] = {
        {{"-platform", "offscreen"}, 0, nullptr},
        {{"--platform", "minimal"}, 0, nullptr},
        {{"-platform", "offscreen:fontengine=freetype"}, 0, nullptr},
        {{"-display", ":999"}, raiser::CannotOpenDisplay, "cannot open the display \":999\""},
        {{"--display", ":999"}, raiser::CannotOpenDisplay, "cannot open the display \":999\""},
        {{"-platform", "xcb", "-display", ":999"}, raiser::CannotOpenDisplay, "cannot open the display"},
        {{"-platform", "nonesuch"}, raiser::CannotOpenDisplay, "cannot show the notice on the platform"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcessEnvironment env = environment(display.name);
        // Leaves the platform to the arguments alone. With the variable set to offscreen, an
        // ignored argument could go unnoticed.
        env.remove("QT_QPA_PLATFORM");
        QProcess raiser;
        raiser.setProcessEnvironment(env);
        raiser.start(raiserPath(), c.arguments);
        ASSERT_TRUE(raiser.waitForStarted(5000));
        // The result is kept so that a hanging raiser can be killed before the assertion leaves
        // the test.
        const bool ended = raiser.waitForFinished(10000);
        if (!ended)
            raiser.kill();
        ASSERT_TRUE(ended) << "the raiser hung";
        // An abort inside Qt would show as a crash exit, whatever the exit code.
        EXPECT_EQ(raiser.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(raiser.exitCode(), c.exitCode);
        const QString errors = QString::fromUtf8(raiser.readAllStandardError());
        // The notice must reach standard error in every case, also when a box could not be shown.
        EXPECT_TRUE(errors.contains(text(raiser::NothingToInstallText)));
        if (c.says) {
            EXPECT_TRUE(errors.contains(QString::fromUtf8(c.says))) << errors.toStdString();
        }
    }
}

} // namespace
