// A help page that nothing on this system can show: the user is told what is missing, xdg-open and its
// package, or a program to open web pages with.
#include "platform/folders.h"
#include "platform/help.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A page id of no window, so that its page beside the test program belongs to this test alone.
constexpr int kPageOfThisTest = 32767;

TEST(Help, APageThatCannotBeShownSaysWhatIsMissing) {
    const QString page = platform::helpPagePath(kPageOfThisTest);
    ASSERT_TRUE(QDir().mkpath(platform::installFolder() + QStringLiteral("/help")));
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QByteArray path = qgetenv("PATH");
    const platform::UrlOpener previous = platform::setUrlOpener([](const QString&) { return false; });
    QTemporaryDir tools;
    ASSERT_TRUE(tools.isValid());
    struct Case {
        const char* name;
        bool xdgOpenPresent;
        const char* told;
    };
    for (const Case& c : {Case{"no xdg-open", false, "xdg-open was not found. Install the xdg-utils package"},
                          Case{"nothing set to open pages", true, "no program is set to open web pages"}}) {
        SCOPED_TRACE(c.name);
        if (c.xdgOpenPresent) {
            QFile tool(tools.filePath(QStringLiteral("xdg-open")));
            ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
            tool.write("#!/bin/sh\nexit 3\n");
            tool.close();
            tool.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        }
        qputenv("PATH", tools.path().toLocal8Bit());

        EXPECT_FALSE(platform::openHelp(kPageOfThisTest));

        EXPECT_TRUE(platform::lastHelpError().contains(QString::fromLatin1(c.told)))
            << platform::lastHelpError().toStdString();
        EXPECT_TRUE(platform::lastHelpError().endsWith(page)) << "the page is named";
    }
    qputenv("PATH", path);
    platform::setUrlOpener(previous);
    QFile::remove(page);
}

} // namespace
