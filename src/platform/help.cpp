#include "platform/help.h"

#include "platform/folders.h"
#include "platform/process.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace platform {
namespace {

// An opener that runs the browser itself returns only when the browser closes; one still running after
// this long is showing the page.
constexpr int kOpenerAnswerMs = 3000;

QString& lastError() {
    static QString text;
    return text;
}

UrlOpener& opener() {
    static UrlOpener o;
    return o;
}

// xdg-open says by its exit code whether anything showed the page: without a browser, or with nothing set
// for web pages, it fails and says so only on its error output. The desktop services start it and never
// hear that, so the program runs it itself, with the page as its one argument, and waits for its answer
// in the event loop. One still running is left to run, even past the program's end: it is the browser.
bool openWithDesktop(const QString& path) {
    const QString xdgOpen = programOnPath(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty())
        return false;
    auto* process = new QProcess;
    process->setProgram(xdgOpen);
    process->setArguments({QUrl::fromLocalFile(path).toString()});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QEventLoop wait;
    QObject::connect(process, &QProcess::finished, &wait, &QEventLoop::quit);
    QObject::connect(process, &QProcess::errorOccurred, &wait, &QEventLoop::quit);
    QTimer::singleShot(kOpenerAnswerMs, &wait, &QEventLoop::quit);
    process->start();
    if (process->state() != QProcess::NotRunning)
        wait.exec();
    if (process->state() != QProcess::NotRunning) {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const bool shown = process->error() == QProcess::UnknownError &&
                       process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return shown;
}

QPointer<QWidget>& helpWindow() {
    static QPointer<QWidget> window;
    return window;
}

void destroyHelpWindow() {
    delete helpWindow().data();
}

// The help window belongs to the modal dialog that asked for it, if any, so that the dialog does not block
// it; it goes when its owner goes. It never keeps the program running after its main window closed.
QWidget* makeHelpWindow(QWidget* owner) {
    auto* window = new QWidget(owner, Qt::Window);
    window->setObjectName(QStringLiteral("HelpWindow"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setAttribute(Qt::WA_QuitOnClose, false);
    auto* browser = new QTextBrowser(window);
    browser->setObjectName(QStringLiteral("HelpBrowser"));
    browser->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser);
    QObject::connect(browser, &QTextBrowser::sourceChanged, window, [window, browser] {
        window->setWindowTitle(browser->documentTitle().isEmpty() ? browser->source().fileName()
                                                                  : browser->documentTitle());
    });
    window->resize(720, 540);
    qRemovePostRoutine(destroyHelpWindow);
    qAddPostRoutine(destroyHelpWindow);
    return window;
}

void showInHelpWindow(const QString& path) {
    QWidget* owner = QApplication::activeModalWidget();
    QPointer<QWidget>& window = helpWindow();
    if (window && window->parentWidget() != owner)
        delete window.data();
    if (!window)
        window = makeHelpWindow(owner);
    window->findChild<QTextBrowser*>()->setSource(QUrl::fromLocalFile(path));
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

QString helpPagePath(int contextId) {
    const QString page = contextId == 0 ? QStringLiteral("index") : QString::number(contextId);
    return installFolder() + QStringLiteral("/help/") + page + QStringLiteral(".html");
}

bool openLocalFile(const QString& path) {
    if (opener())
        return opener()(path);
    return openWithDesktop(path);
}

bool openPage(const QString& path) {
    if (openLocalFile(path))
        return true;
    if (QFileInfo::exists(path))
        showInHelpWindow(path);
    return false;
}

bool openHelp(int contextId) {
    const QString path = helpPagePath(contextId);
    if (!QFileInfo::exists(path)) {
        lastError() = QStringLiteral("Help file not found: ") + path;
        return false;
    }
    openPage(path);
    lastError().clear();
    return true;
}

QString lastHelpError() {
    return lastError();
}

UrlOpener setUrlOpener(UrlOpener o) {
    return std::exchange(opener(), std::move(o));
}

} // namespace platform
