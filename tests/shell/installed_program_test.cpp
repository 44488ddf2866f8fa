// The real program as a user starts it: from the build's application folder, and from an install into a
// prefix, on a private X server that the test watches for the windows the program puts on the screen, with
// a home folder of its own that holds nothing yet.
#include "model/program_file.h"
#include "support/program_fixtures.h"
#include "support/real_program.h"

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

using testsupport::StartedProgram;
using testsupport::waitUntil;
using testsupport::WatchedDisplay;

const QString kLanguageDialogTitle = QStringLiteral("Language / Idioma");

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
