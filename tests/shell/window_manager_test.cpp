// The real program under a window manager, as a user meets it on a desktop: the first start stores the
// frame's place at exit, and the second start puts the frame back whole on the screen, its title bar and
// its status bar inside, and stores the same place again. A first start, with no place stored, fills the
// frame the window manager maximises with its windows.

#include "support/real_program.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kScreenWidth = 1024, kScreenHeight = 768;

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

// A private X server with openbox managing its windows.
class ManagedDisplay {
  public:
    ManagedDisplay() {
        server_.start(QStringLiteral("Xvfb"),
                      {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                       QStringLiteral("%1x%2x24").arg(kScreenWidth).arg(kScreenHeight)});
        if (!server_.waitForStarted(5000) || !server_.waitForReadyRead(10000))
            return;
        name = QStringLiteral(":") + QString::fromLatin1(server_.readLine().trimmed());
        link_ = xcb_connect(name.toUtf8().constData(), nullptr);
        if (xcb_connection_has_error(link_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(link_)).data->root;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name);
        manager_.setProcessEnvironment(env);
        manager_.start(QStringLiteral("openbox"), {});
        managed_ = manager_.waitForStarted(5000) && waitFor([this] { return supportingManager(); }, 10000);
    }
    ~ManagedDisplay() {
        if (link_)
            xcb_disconnect(link_);
        manager_.terminate();
        manager_.waitForFinished(5000);
        server_.terminate();
        server_.waitForFinished(5000);
    }

    bool usable() const { return managed_; }

    template <typename Condition> static bool waitFor(Condition condition, int milliseconds) {
        QElapsedTimer clock;
        clock.start();
        while (!condition()) {
            if (clock.elapsed() > milliseconds)
                return false;
            QThread::msleep(100);
        }
        return true;
    }

    // The managed window whose title starts with `prefix`.
    std::optional<xcb_window_t> windowTitled(const QString& prefix) {
        const std::vector<uint32_t> clients = cardinals(root_, "_NET_CLIENT_LIST");
        for (uint32_t window : clients)
            if (text(window, "_NET_WM_NAME").startsWith(prefix))
                return window;
        return std::nullopt;
    }

    // The window's outer rectangle on the screen: its inside and the frame the manager draws round it.
    QRect outerRect(xcb_window_t window) {
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(link_, xcb_get_geometry(link_, window), nullptr), &std::free);
        Reply<xcb_translate_coordinates_reply_t> at(
            xcb_translate_coordinates_reply(link_, xcb_translate_coordinates(link_, window, root_, 0, 0),
                                            nullptr),
            &std::free);
        if (!geometry || !at)
            return {};
        const std::vector<uint32_t> extents = cardinals(window, "_NET_FRAME_EXTENTS");
        const QRect inside(at->dst_x, at->dst_y, geometry->width, geometry->height);
        if (extents.size() != 4)
            return inside;
        return inside.adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
    }

    // How many pixels of the window's inside, in the rectangle `area` of its own coordinates, have each of
    // `colours` (0xRRGGBB), and how many pixels were read; nothing when the image could not be read.
    std::optional<std::pair<std::vector<int>, int>> countColours(xcb_window_t window, QRect area,
                                                                 const std::vector<uint32_t>& colours) {
        Reply<xcb_get_image_reply_t> image(
            xcb_get_image_reply(link_,
                                xcb_get_image(link_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(area.x()),
                                              int16_t(area.y()), uint16_t(area.width()),
                                              uint16_t(area.height()), ~0u),
                                nullptr),
            &std::free);
        const int pixels = area.width() * area.height();
        // A 24-bit screen keeps a pixel in 32 bits, blue in the lowest byte.
        if (!image || image->depth != 24 || xcb_get_image_data_length(image.get()) != pixels * 4)
            return std::nullopt;
        std::vector<int> counts(colours.size(), 0);
        const uint8_t* data = xcb_get_image_data(image.get());
        for (int i = 0; i < pixels; ++i) {
            uint32_t pixel;
            std::memcpy(&pixel, data + 4 * i, 4);
            for (std::size_t c = 0; c < colours.size(); ++c)
                if ((pixel & 0xffffff) == colours[c])
                    ++counts[c];
        }
        return std::pair{counts, pixels};
    }

    // The window's inside: its size, at 0,0 of its own coordinates.
    QRect insideRect(xcb_window_t window) {
        Reply<xcb_get_geometry_reply_t> geometry(
            xcb_get_geometry_reply(link_, xcb_get_geometry(link_, window), nullptr), &std::free);
        return geometry ? QRect(0, 0, geometry->width, geometry->height) : QRect();
    }

    // Asks the manager to close the window, as its close button does.
    void close(xcb_window_t window) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("_NET_CLOSE_WINDOW");
        message.data.data32[0] = XCB_CURRENT_TIME;
        message.data.data32[1] = 2; // from a pager or a taskbar, as a user's click
        xcb_send_event(link_, 0, root_,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(link_);
    }

    QString name;

  private:
    bool supportingManager() { return !cardinals(root_, "_NET_SUPPORTING_WM_CHECK").empty(); }

    xcb_atom_t atom(const char* atomName) {
        Reply<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(
                link_, xcb_intern_atom(link_, 0, static_cast<uint16_t>(std::strlen(atomName)), atomName),
                nullptr),
            &std::free);
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    Reply<xcb_get_property_reply_t> property(xcb_window_t window, const char* name) {
        return Reply<xcb_get_property_reply_t>(
            xcb_get_property_reply(
                link_, xcb_get_property(link_, 0, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 4096),
                nullptr),
            &std::free);
    }

    std::vector<uint32_t> cardinals(xcb_window_t window, const char* name) {
        const auto reply = property(window, name);
        if (!reply || reply->format != 32)
            return {};
        const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
        return std::vector<uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
    }

    QString text(xcb_window_t window, const char* name) {
        const auto reply = property(window, name);
        if (!reply)
            return {};
        return QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                 xcb_get_property_value_length(reply.get()));
    }

    QProcess server_;
    QProcess manager_;
    xcb_connection_t* link_ = nullptr;
    xcb_window_t root_ = 0;
    bool managed_ = false;
};

struct Placement {
    QString left, top, width, height;
    bool operator==(const Placement&) const = default;
};

Placement storedPlacement(const QString& home) {
    QSettings store(home + QStringLiteral("/.config/Quorvel Software/Quorvel Software.ini"),
                    QSettings::IniFormat);
    store.beginGroup(QStringLiteral("Settings"));
    return {store.value("MainLeft").toString(), store.value("MainTop").toString(),
            store.value("MainWidth").toString(), store.value("MainHeight").toString()};
}

// One start of the program: its frame's outer rectangle once the splash has gone, then a close through
// the window manager.
QRect startAndClose(ManagedDisplay& display, const QString& home) {
    QProcess program;
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("DISPLAY"), display.name);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(QUORVEL_BIN_DIR "/quorvel"), {});
    if (!program.waitForStarted(10000))
        return {};
    std::optional<xcb_window_t> frame;
    ManagedDisplay::waitFor(
        [&] { return (frame = display.windowTitled(QStringLiteral("Quorvel Software"))); }, 60000);
    // The splash shows for four seconds; the frame is arranged when it has closed.
    QThread::msleep(8000);
    const QRect outer = frame ? display.outerRect(*frame) : QRect();
    if (frame)
        display.close(*frame);
    if (!program.waitForFinished(30000))
        program.kill();
    return outer;
}

TEST(UnderAWindowManager, ASecondStartPutsTheFrameBackWholeWhereTheFirstLeftIt) {
    ManagedDisplay display;
    ASSERT_TRUE(display.usable()) << "Xvfb and openbox are among the packages tools/install-deps installs";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString configFolder = home.path() + QStringLiteral("/.config/Brellix/QUORVEL/Only Orbel");
    ASSERT_TRUE(QDir().mkpath(configFolder));
    QFile config(configFolder + QStringLiteral("/Config.ini"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[APPLICATION SETTINGS]\r\nLanguageDlg:= 1\r\nLanguage:= 0\r\n");
    config.close();

    const QRect screen(0, 0, kScreenWidth, kScreenHeight);
    const QRect first = startAndClose(display, home.path());
    ASSERT_FALSE(first.isEmpty()) << "the frame never showed";
    const Placement afterFirst = storedPlacement(home.path());
    ASSERT_FALSE(afterFirst.height.isEmpty()) << "the first exit stored no place";

    const QRect second = startAndClose(display, home.path());
    EXPECT_TRUE(screen.contains(second)) << "the frame lies outside the screen: " << second.x() << ","
                                         << second.y() << " " << second.width() << "x" << second.height();
    EXPECT_EQ(second, first);
    const Placement afterSecond = storedPlacement(home.path());
    EXPECT_EQ(afterSecond, afterFirst)
        << "stored " << afterSecond.top.toStdString() << " / " << afterSecond.height.toStdString()
        << " after the first exit's " << afterFirst.top.toStdString() << " / "
        << afterFirst.height.toStdString();
}

TEST(UnderAWindowManager, AFirstStartFillsTheMaximisedFrameWithItsWindows) {
    ManagedDisplay display;
    ASSERT_TRUE(display.usable()) << "Xvfb and openbox are among the packages tools/install-deps installs";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_FALSE(testsupport::homeWithLanguageChosen(home.path()).isEmpty());
    testsupport::StartedProgram program(QStringLiteral(QUORVEL_BIN_DIR "/quorvel"), {}, home.path(),
                                        display.name);
    ASSERT_TRUE(program.process.waitForStarted(10000));

    std::optional<xcb_window_t> frame;
    ASSERT_TRUE(ManagedDisplay::waitFor(
        [&] { return (frame = display.windowTitled(QStringLiteral("Quorvel Software"))).has_value(); },
        60000))
        << "the frame never showed";
    // The start-up is done once the ladder window has made the undo folder of the untitled program.
    const auto undoFolderMade = [&] {
        QDirIterator it(home.path() + QStringLiteral("/.config/Brellix"), {QStringLiteral("Untitled-*")},
                        QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        return it.hasNext();
    };
    ASSERT_TRUE(ManagedDisplay::waitFor(undoFolderMade, 60000)) << "the start-up never ended";
    ASSERT_TRUE(
        ManagedDisplay::waitFor([&] { return display.outerRect(*frame).width() == kScreenWidth; }, 30000))
        << "the window manager never maximised the frame: it is " << display.outerRect(*frame).width()
        << " wide";

    // Right of where the windows of a splash-sized frame end and between the toolbar and the status bar,
    // the frame shows its windows: the white of the ladder's cells, never the bare grey of the client
    // area behind them.
    constexpr uint32_t kBareClientArea = 0x9f9f9f, kLadderCell = 0xffffff;
    const QRect inside = display.insideRect(*frame);
    const QRect beyondSplashSize(300, 70, inside.width() - 300, inside.height() - 100);
    ASSERT_GT(beyondSplashSize.width(), 600);
    ASSERT_GT(beyondSplashSize.height(), 500);
    std::optional<std::pair<std::vector<int>, int>> counts;
    // The window manager maximises the frame in its own time and the windows follow: the test waits for
    // them to settle, then judges what it sees.
    const auto filled = [&] {
        counts = display.countColours(*frame, beyondSplashSize, {kBareClientArea, kLadderCell});
        return counts && counts->first[0] * 50 < counts->second && counts->first[1] * 8 > counts->second;
    };
    ManagedDisplay::waitFor(filled, 20000);
    ASSERT_TRUE(counts.has_value()) << "the frame's pixels could not be read";
    const int bare = counts->first[0], ladder = counts->first[1], all = counts->second;
    EXPECT_LT(bare * 50, all) << bare << " of " << all
                              << " pixels beyond a splash-sized frame's windows are the bare client area";
    EXPECT_GT(ladder * 8, all) << "only " << ladder << " of " << all
                               << " pixels beyond a splash-sized frame's windows are the ladder's cells";
}

} // namespace
