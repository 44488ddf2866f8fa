/*
 * Keeps the one PrintState shared by the printing code and offers a short wait that goes on
 * handling events. The main window's print timer is used when there is one, else a private timer.
 */
#include "print/print_state.h"

#include "model/main_frame.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMainWindow>
#include <QTimer>

namespace print {

PrintState& printState() {
    static PrintState state;
    return state;
}

namespace {

QTimer& ownPrintTimer() {
    static QTimer* timer = [] {
        auto* t = new QTimer(QCoreApplication::instance());
        t->setObjectName(QStringLiteral("printTimer"));
        QObject::connect(t, &QTimer::timeout, t, [t] {
            printState().PrintTimerWait = false;
            t->stop();
        });
        return t;
    }();
    return *timer;
}

QTimer& printTimer() {
    if (model::MainFrameItems* frame = model::MainWindow())
        if (auto* timer = frame->window().findChild<QTimer*>(QStringLiteral("tmrPrint")))
            return *timer;
    return ownPrintTimer();
}

} // namespace

void waitForPrintTimer(int milliseconds) {
    QTimer& timer = printTimer();
    timer.setInterval(milliseconds);
    timer.start();
    // May follow start(), as a timeout is delivered only by the event loop below; the loop ends
    // once a timeout handler clears this flag.
    printState().PrintTimerWait = true;
    while (printState().PrintTimerWait)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
}

} // namespace print
