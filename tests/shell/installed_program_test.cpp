// The real program as a user starts it: from the build's application folder, and from an install into a
// prefix, on a private X server that the test watches for the windows the program puts on the screen, with
// a home folder of its own that holds nothing yet.
#include "model/program_file.h"
#include "support/program_fixtures.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace {

const QString kLanguageDialogTitle = QStringLiteral("Language / Idioma");

// Waits in the event loop, looking at the condition now and then, until it holds or the time is up.
bool waitUntil(const std::function<bool()>& condition, int milliseconds) {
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
    ~WatchedDisplay() {
        if (link_)
            xcb_disconnect(link_);
        server_.terminate();
        server_.waitForFinished(5000);
    }

    bool usable() const { return link_ && !xcb_connection_has_error(link_) && root_ != 0; }

    // The titles of the top-level windows in the order they were first shown.
    const QStringList& shownTitles() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(link_)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (mapped->event == root_ && !mapped->override_redirect)
                    titles_.append(titleOf(mapped->window));
            }
            std::free(event);
        }
        return titles_;
    }

    QString name;

  private:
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

QString configFolderUnder(const QString& home) {
    return home + QStringLiteral("/.config/Brellix/QUORVEL/Only Orbel");
}

// The first window a new user sees is the language dialog: nothing complains before it. The per-user
// folder is made on the way.
void expectLanguageDialogFirst(const QString& program, const QStringList& arguments, const QString& home) {
    WatchedDisplay display;
    ASSERT_TRUE(display.usable()) << "Xvfb is one of the packages tools/install-deps installs";
    StartedProgram started(program, arguments, home, display.name);
    ASSERT_TRUE(started.process.waitForStarted(10000)) << program.toStdString();
    EXPECT_TRUE(waitUntil([&] { return !display.shownTitles().isEmpty(); }, 60000)) << "no window was shown";
    ASSERT_FALSE(display.shownTitles().isEmpty());
    EXPECT_EQ(display.shownTitles().front(), kLanguageDialogTitle)
        << "shown first: " << display.shownTitles().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(started.process.state(), QProcess::Running);
    EXPECT_TRUE(QFileInfo(configFolderUnder(home)).isDir());
}

TEST(RealProgram, AFirstStartShowsTheLanguageDialogBeforeAnyBox) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    expectLanguageDialogFirst(QStringLiteral(QUORVEL_BIN_DIR "/quorvel"), {}, home.path());
    EXPECT_FALSE(QFile::exists(configFolderUnder(home.path()) + QStringLiteral("/Config.ini")))
        << "nothing is written before the language is chosen";
}

// Every file under a folder with its size, time and a digest of its content.
QStringList treeState(const QString& root) {
    QStringList state;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString line = info.filePath() + u' ' + QString::number(info.size()) + u' ' +
                       info.lastModified().toString(Qt::ISODateWithMs);
        QFile file(info.filePath());
        if (!info.isSymLink() && info.isFile() && file.open(QIODevice::ReadOnly))
            line += u' ' + QString::fromLatin1(
                               QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
        state.append(line);
    }
    state.sort();
    return state;
}

int run(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return -1;
    if (output)
        *output = QString::fromUtf8(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void makeReadOnly(const QString& root) {
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList paths{root};
    while (it.hasNext())
        paths.append(it.next());
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.isSymLink())
            QFile::setPermissions(path, info.permissions() & ~(QFile::WriteOwner | QFile::WriteGroup |
                                                               QFile::WriteOther | QFile::WriteUser));
    }
}

void makeWritable(const QString& root) {
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList paths{root};
    while (it.hasNext())
        paths.append(it.next());
    for (const QString& path : paths)
        if (!QFileInfo(path).isSymLink())
            QFile::setPermissions(path, QFileInfo(path).permissions() | QFile::WriteOwner | QFile::WriteUser);
}

// `cmake --install` into a prefix with a blank in its name: the program, its libraries and data files
// together in the application folder, a link on the prefix's bin, the help pages, the desktop entry, the
// MIME type of the program files and the icon; then the installed program runs from the read-only prefix
// and leaves it as it was.
TEST(InstalledProgram, InstallsForTheDesktopAndRunsFromAReadOnlyPrefix) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString prefix = root.path() + QStringLiteral("/my prefix");
    QString output;
    ASSERT_EQ(run(QStringLiteral(QUORVEL_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(QUORVEL_BUILD_DIR), QStringLiteral("--prefix"),
                   prefix},
                  &output),
              0)
        << output.toStdString();

    const QString app = prefix + QStringLiteral("/lib/quorvel");
    for (const char* file :
         {"quorvel", "zenithor", "libclavo.so", "libsimbrix.so", "libsimbrix_New.so", "VirtualKeys.txt",
          "pascii2.txt", "QUORVEL.htm", "help/index.html", "help/style.css", "help/290.html"})
        EXPECT_TRUE(QFileInfo(app + u'/' + QString::fromLatin1(file)).isFile()) << file;
    EXPECT_TRUE(QFileInfo(app + QStringLiteral("/quorvel")).isExecutable());
    EXPECT_EQ(QFileInfo(prefix + QStringLiteral("/bin/quorvel")).canonicalFilePath(),
              QFileInfo(app + QStringLiteral("/quorvel")).canonicalFilePath());
    EXPECT_TRUE(
        QFileInfo(prefix + QStringLiteral("/share/icons/hicolor/scalable/apps/quorvel.svg")).isFile());

    const QString entry = prefix + QStringLiteral("/share/applications/quorvel.desktop");
    ASSERT_EQ(run(QStringLiteral("desktop-file-validate"), {entry}, &output), 0) << output.toStdString();
    EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();
    QFile entryFile(entry);
    ASSERT_TRUE(entryFile.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entryFile.readAll()).split(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=\"") + prefix + QStringLiteral("/bin/quorvel\" %f")))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("MimeType=application/x-quorvel-program;")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Icon=quorvel")));

    const QString types = prefix + QStringLiteral("/share/mime/packages/quorvel.xml");
    ASSERT_EQ(run(QStringLiteral("xmllint"), {QStringLiteral("--noout"), types}, &output), 0)
        << output.toStdString();
    // The desktop's own database compiler takes the type and maps the three file names to it.
    const QString database = root.path() + QStringLiteral("/mime");
    ASSERT_TRUE(QDir().mkpath(database + QStringLiteral("/packages")));
    ASSERT_TRUE(QFile::copy(types, database + QStringLiteral("/packages/quorvel.xml")));
    ASSERT_EQ(run(QStringLiteral("update-mime-database"), {database}, &output), 0) << output.toStdString();
    QFile globs(database + QStringLiteral("/globs2"));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    const QString globsText = QString::fromUtf8(globs.readAll());
    for (const char* pattern : {"*.h53", "*.g53", "*.s53"})
        EXPECT_TRUE(globsText.contains(QStringLiteral("application/x-quorvel-program:") + pattern))
            << pattern;

    // A program file handed over as the desktop entry hands it.
    const QString home = root.path() + QStringLiteral("/home");
    ASSERT_TRUE(QDir().mkpath(home));
    const QString programFile = home + QStringLiteral("/pump.h53");
    ASSERT_TRUE(model::saveProgramFile(testsupport::clearedProgram(), programFile));
    makeReadOnly(prefix);
    const QStringList before = treeState(prefix);
    expectLanguageDialogFirst(prefix + QStringLiteral("/bin/quorvel"), {programFile}, home);
    EXPECT_EQ(treeState(prefix), before) << "the program wrote into its install";
    makeWritable(prefix);
}

} // namespace
