/*
 * Carries termination signals from the signal handler into the Qt event loop over a socket pair.
 * The handler sets a flag and writes one byte; the notifier reads it at the other end and emits
 * terminationRequested. Pair and flag belong to the process, not to an object, so bytes written
 * before the notifier exists wait in the socket.
 */
#include "TerminationSignals.h"

#include <csignal>

#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int Signals[] = {SIGTERM, SIGHUP, SIGINT};
int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t signalReceived = 0;

void onSignal(int)
{
    signalReceived = 1;
    const char byte = 1;
    // Only async-signal-safe work here; the notifier picks the byte up in the event loop.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
}

} // namespace

void TerminationSignals::install()
{
    // The constructor calls install again after main did; keeping the existing pair keeps the
    // bytes already waiting in it.
    if (signalPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        signalPipe[0] = signalPipe[1] = -1; // the handler still notes the signal
    struct sigaction action
    {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigset_t unblock;
    sigemptyset(&unblock);
    for (const int sig : Signals) {
        sigaction(sig, &action, nullptr);
        sigaddset(&unblock, sig);
    }
    // A launcher that blocked them must not keep the session's end from the program.
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
}

bool TerminationSignals::received()
{
    return signalReceived != 0;
}

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    install();
    if (signalPipe[1] < 0)
        return;
    m_notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        // One byte is taken per activation, so a further signal's byte activates the notifier
        // again.
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[1], &byte, 1);
        Q_EMIT terminationRequested();
    });
}

TerminationSignals::~TerminationSignals()
{
    struct sigaction action
    {};
    // The default action comes back before the pair is closed, so that the handler cannot write to
    // a closed descriptor.
    action.sa_handler = SIG_DFL;
    for (const int sig : Signals)
        sigaction(sig, &action, nullptr);
    if (signalPipe[0] >= 0) {
        ::close(signalPipe[0]);
        ::close(signalPipe[1]);
        signalPipe[0] = signalPipe[1] = -1;
    }
}
