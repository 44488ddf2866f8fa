// Help pages as the desktop meets them: a desktop that shows the page gets it as xdg-open's one argument;
// one with no browser (xdg-open fails, or is not there at all) leaves the page to the program's own help
// window, which shows the page and follows its links.
#include "platform/folders.h"
#include "platform/help.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

// A page id of no window, so that its page beside the test program belongs to this test alone.
constexpr int kPageOfThisTest = 32767;

QWidget* helpWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("HelpWindow") && w->isVisible())
            return w;
    return nullptr;
}

void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

TEST(Help, APageTheDesktopCannotShowShowsInTheProgramsOwnWindow) {
    const QString page = platform::helpPagePath(kPageOfThisTest);
    ASSERT_TRUE(QDir().mkpath(platform::installFolder() + QStringLiteral("/help")));
    writeFile(page,
              "<html><head><title>Timers - Help</title></head><body><h1>Timers</h1>"
              "<p>A timer counts while its input is on.</p><a href=\"index-of-this-test.html\">Contents</a>"
              "</body></html>");
    const QString linked = platform::installFolder() + QStringLiteral("/help/index-of-this-test.html");
    writeFile(linked, "<html><body><p>All the pages.</p></body></html>");
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    struct Case {
        const char* name;
        const char* xdgOpen; // the script on PATH; none when null
        bool ownWindow;
    } cases[] = {
        {"no browser: xdg-open fails", "#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit 3\n", true},
        {"no xdg-open at all", nullptr, true},
        {"the desktop shows it", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$0.out\"\nexit 0\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString tool = tools.filePath(QStringLiteral("xdg-open"));
        QFile::remove(tool);
        if (c.xdgOpen) {
            writeFile(tool, c.xdgOpen);
            QFile(tool).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        }
        qputenv("PATH", tools.path().toLocal8Bit());

        EXPECT_TRUE(platform::openHelp(kPageOfThisTest));

        QWidget* window = helpWindow();
        ASSERT_EQ(window != nullptr, c.ownWindow);
        if (window) {
            auto* browser = window->findChild<QTextBrowser*>();
            ASSERT_NE(browser, nullptr);
            EXPECT_TRUE(
                browser->toPlainText().contains(QStringLiteral("A timer counts while its input is on.")));
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Timers - Help"));
            browser->setSource(QUrl(QStringLiteral("index-of-this-test.html")));
            EXPECT_TRUE(browser->toPlainText().contains(QStringLiteral("All the pages.")))
                << "links are followed";
            window->close();
            QApplication::processEvents();
        } else {
            QFile out(tool + QStringLiteral(".out"));
            ASSERT_TRUE(out.open(QIODevice::ReadOnly));
            EXPECT_EQ(QString::fromUtf8(out.readAll()),
                      QStringLiteral("1|") + QUrl::fromLocalFile(page).toString());
        }
    }
    qputenv("PATH", path);
    QFile::remove(page);
    QFile::remove(linked);
}

TEST(Help, AMissingPageIsToldAndNothingOpens) {
    int handed = 0;
    const platform::UrlOpener previous = platform::setUrlOpener([&](const QString&) { return ++handed > 0; });
    EXPECT_FALSE(platform::openHelp(32766));
    EXPECT_EQ(platform::lastHelpError(),
              QStringLiteral("Help file not found: ") + platform::helpPagePath(32766));
    EXPECT_EQ(handed, 0);
    EXPECT_EQ(helpWindow(), nullptr);
    platform::setUrlOpener(previous);
}

} // namespace
