#pragma once
// The end of the desktop session as the system signals it: SIGTERM (logout, shutdown), SIGHUP (the terminal
// went away) and SIGINT (Ctrl+C). A signal handler may do almost nothing, so it only writes a byte into a
// pipe; the event loop reads it and raises one Qt signal, on the program's own thread, where the program can
// end as a user's Exit ends it.
#include <QObject>

class QSocketNotifier;

namespace platform {

class SessionEnd : public QObject {
    Q_OBJECT

  public:
    // Catches the three signals from now on; false when the pipe could not be made.
    static bool watch();
    static SessionEnd& instance();

  signals:
    // The session is ending: the signal's number. While nobody listens (the program is still starting and
    // holds nothing to lose), the signal ends the process as it would have without the watch.
    void ending(int signalNumber);

  private:
    SessionEnd() = default;
    void readPending();
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace platform
