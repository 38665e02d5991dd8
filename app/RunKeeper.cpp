#include "app/RunKeeper.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "app/EndGroup.h"

namespace quenlo {

namespace {

// Passed on as PassedOnSignal(): the client ends in order by them.
constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Passed on as they are: each ends the client as it would end a program.
constexpr int kPassedOnAsTheyAre[] = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                      SIGIO,   SIGPWR,  SIGSTKFLT};
// Ignored: they concern the keeper's own doing (a fault of its own still ends
// it, as the kernel undoes the ignoring for one).
constexpr int kIgnored[] = {SIGPIPE, SIGXCPU, SIGXFSZ, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGABRT};
// The sender's number goes above the signal's in the value.
constexpr int kSignalBits = 6;

static_assert(std::atomic<pid_t>::is_always_lock_free);
// In the keeper: the client while it can take a signal; 0 once it has ended.
std::atomic<pid_t> g_client{0};
// In the keeper: whether the client takes PassedOnSignal() (its end signals are handled).
std::atomic<bool> g_clientTakesPassedOn{false};
// In the client: its keeper.
std::atomic<pid_t> g_keeper{0};
// The end signals the keeper passes on (EncodePassedOn), one int each: in the
// keeper the write end, in the client the read end; -1 where there is none.
// Both ends are non-blocking, a write of one int is whole.
int g_passedOn = -1;

bool IsEndSignal(int signal) {
    for (const int end : kEndSignals)
        if (signal == end)
            return true;
    return false;
}

extern "C" void PassOn(int signal, siginfo_t* info, void*) {
    const int saved = errno;
    if (const pid_t client = g_client.load(); client > 0) {
        // A signal a process sent names it; one the kernel sent (the terminal's) none.
        const pid_t sender = info && info->si_code <= 0 ? info->si_pid : 0;
        // Written down, so never merged with the same signal sent to the client
        // directly, and never refused as a queued signal is at the user's limit
        // of them: PassedOnSignal() only wakes the client to read it.
        const int passedOn = EncodePassedOn({signal, sender});
        if (IsEndSignal(signal) && g_clientTakesPassedOn.load() &&
            ::write(g_passedOn, &passedOn, sizeof passedOn) == static_cast<ssize_t>(sizeof passedOn))
            ::kill(client, PassedOnSignal());
        else
            ::kill(client, signal);
    }
    errno = saved;
}

// Ctrl+Z: the client stops with the keeper, and goes on when it does.
extern "C" void StopTogether(int) {
    const int saved = errno;
    const pid_t client = g_client.load();
    if (client > 0)
        ::kill(client, SIGSTOP);
    ::raise(SIGSTOP);
    if (client > 0)
        ::kill(client, SIGCONT);
    errno = saved;
}

// A signal ignored from the start (nohup's SIGHUP) stays ignored.
bool IgnoredFromTheStart(int signal) {
    struct sigaction now {};
    return ::sigaction(signal, nullptr, &now) != 0 || now.sa_handler == SIG_IGN;
}

void Handle(int signal, void (*handler)(int, siginfo_t*, void*)) {
    if (IgnoredFromTheStart(signal))
        return;
    struct sigaction action {};
    action.sa_sigaction = handler;
    action.sa_flags = SA_RESTART | SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

void Ignore(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
}

[[noreturn]] void EndAs(int status) {
    std::fflush(nullptr);
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        // The client's core, where one was written, is the one that tells.
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::signal(signal, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
        ::raise(signal);
        ::_exit(128 + signal);
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

// Waits for the client without reaping it, so its number is not reused while
// a signal may still be passed on to it. Another child that ends meanwhile
// (the simulator) has its process group ended while its number still holds
// that group, and is reaped; one that stops (a terminal's SIGTTOU) holds
// nothing, as only ends are waited for.
void WaitForTheClient(pid_t client, const std::function<void(pid_t)>& childEnded) {
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) != 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (info.si_pid == client)
            return;
        EndProcessGroup(info.si_pid);
        if (childEnded)
            childEnded(info.si_pid);
    }
}

}  // namespace

int PassedOnSignal() { return SIGRTMIN + 2; }
int KeeperGoneSignal() { return SIGRTMIN + 3; }

int EncodePassedOn(PassedOn passedOn) { return (passedOn.sender << kSignalBits) | passedOn.signal; }

std::optional<PassedOn> DecodePassedOn(int value) {
    const PassedOn passedOn{value & ((1 << kSignalBits) - 1), value >> kSignalBits};
    if (!IsEndSignal(passedOn.signal) || passedOn.sender < 0)
        return std::nullopt;
    return passedOn;
}

pid_t Keeper() { return g_keeper.load(); }

std::optional<PassedOn> TakePassedOn() {
    int value = 0;
    while (g_passedOn >= 0 && g_keeper.load() > 0 && ::read(g_passedOn, &value, sizeof value) == static_cast<ssize_t>(sizeof value))
        if (const std::optional<PassedOn> passedOn = DecodePassedOn(value))
            return passedOn;
    return std::nullopt;
}

bool KeeperGone() {
    const pid_t keeper = g_keeper.load();
    return keeper > 0 && ::getppid() != keeper;
}

bool SplitOffClient(const std::function<void()>& end, const std::function<void(pid_t)>& childEnded) {
    // Every signal held back across the fork: one that comes meanwhile reaches
    // the keeper's handlers, and the client once, through them.
    sigset_t all, before;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, &before);
    std::fflush(nullptr);
    const pid_t keeper = ::getpid();
    // Whether the client handles its end signals, as this process does now (EndSignals).
    struct sigaction passedOn {};
    ::sigaction(PassedOnSignal(), nullptr, &passedOn);
    const bool takesPassedOn = (passedOn.sa_flags & SA_SIGINFO) != 0 && passedOn.sa_sigaction != nullptr;
    // The pass-on's records; where none can be made, each end signal is passed on as it is.
    int passOn[2] = {-1, -1};
    if (takesPassedOn && ::pipe2(passOn, O_CLOEXEC | O_NONBLOCK) != 0)
        passOn[0] = passOn[1] = -1;
    const pid_t client = ::fork();
    if (client < 0) {
        for (const int end : passOn)
            if (end >= 0)
                ::close(end);
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        return false;
    }
    // Each keeps its own end of the pass-on.
    if (passOn[0] >= 0) {
        ::close(passOn[client == 0 ? 1 : 0]);
        g_passedOn = passOn[client == 0 ? 0 : 1];
    }
    if (client == 0) {
        ::setpgid(0, 0);
        g_keeper = keeper;
        // A keeper killed outright ends the client in order, and the client removes what it held.
        ::prctl(PR_SET_PDEATHSIG, takesPassedOn ? KeeperGoneSignal() : SIGTERM);
        if (::getppid() != keeper)
            ::_exit(1);
        // Outside the terminal's foreground group a write to it must not stop the client.
        ::signal(SIGTTOU, SIG_IGN);
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        return true;
    }
    ::setpgid(client, client);
    g_client = client;
    g_clientTakesPassedOn = takesPassedOn;
    for (const int signal : kEndSignals)
        Handle(signal, PassOn);
    for (const int signal : kPassedOnAsTheyAre)
        Handle(signal, PassOn);
    for (const int signal : kIgnored)
        Ignore(signal);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        Ignore(signal);
    struct sigaction stop {};
    stop.sa_handler = StopTogether;
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    if (!IgnoredFromTheStart(SIGTSTP))
        ::sigaction(SIGTSTP, &stop, nullptr);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);

    WaitForTheClient(client, childEnded);
    g_client = 0;
    int status = 0;
    while (::waitpid(client, &status, 0) < 0 && errno == EINTR) {
    }
    end();
    EndAs(status);
}

}  // namespace quenlo
