/*
 * Turns a termination signal into a Qt signal in the event loop by way of a pipe. The handler
 * writes the signal's number as one byte, the socket notifier wakes on it, and readPending() emits
 * ending() for each byte it drains.
 */
#include "platform/session_end.h"

#include <QMetaMethod>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr std::array kEndingSignals = {SIGTERM, SIGHUP, SIGINT};

// [0] is read by the event loop, [1] written by the handler.
int endPipe[2] = {-1, -1};

extern "C" void onEndingSignal(int number) {
    // The handler can interrupt code that is about to read errno, so write() must leave no trace
    // in it.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = ::write(endPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

SessionEnd& SessionEnd::instance() {
    static SessionEnd* session = new SessionEnd;
    return *session;
}

bool SessionEnd::watch() {
    SessionEnd& session = instance();
    if (session.notifier_)
        return true;
    // Non-blocking ends keep a full pipe from stalling the handler and let the read loop stop once
    // the pipe is empty. The pipe must exist before the handlers are installed.
    if (::pipe2(endPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    session.notifier_ = new QSocketNotifier(endPipe[0], QSocketNotifier::Read, &session);
    connect(session.notifier_, &QSocketNotifier::activated, &session, &SessionEnd::readPending);
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : kEndingSignals)
        ::sigaction(number, &action, nullptr);
    return true;
}

void SessionEnd::readPending() {
    unsigned char byte = 0;
    while (::read(endPipe[0], &byte, 1) == 1) {
        if (!isSignalConnected(QMetaMethod::fromSignal(&SessionEnd::ending))) {
            ::signal(byte, SIG_DFL);
            ::raise(byte);
        }
        emit ending(byte);
    }
}

} // namespace platform
