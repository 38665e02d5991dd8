#include "app/RunKeeper.h"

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

// Passed on as they are: the end signals end the client in order
// (EndSignals), each other one as it would end a program.
constexpr int kPassedOn[] = {SIGINT, SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,
                             SIGALRM, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT};
// Ignored: they concern the keeper's own doing (a fault of its own still ends
// it, as the kernel undoes the ignoring for one).
constexpr int kIgnored[] = {SIGPIPE, SIGXCPU, SIGXFSZ, SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGTRAP, SIGSYS, SIGABRT};

static_assert(std::atomic<pid_t>::is_always_lock_free);
// In the keeper: the client while it can take a signal; 0 once it has ended.
std::atomic<pid_t> g_client{0};
// In the client: its keeper.
std::atomic<pid_t> g_keeper{0};

extern "C" void PassOn(int signal) {
    const int saved = errno;
    if (const pid_t client = g_client.load(); client > 0)
        ::kill(client, signal);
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

void Handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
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

int KeeperGoneSignal() { return SIGRTMIN + 3; }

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
    // Whether the client takes the keeper's going, as this process does now (EndSignals).
    struct sigaction keeperGone {};
    ::sigaction(KeeperGoneSignal(), nullptr, &keeperGone);
    const bool takesKeeperGone = keeperGone.sa_handler != SIG_DFL && keeperGone.sa_handler != SIG_IGN;
    const pid_t client = ::fork();
    if (client < 0) {
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        return false;
    }
    if (client == 0) {
        ::setpgid(0, 0);
        g_keeper = keeper;
        // A keeper killed outright ends the client in order, and the client removes what it held.
        ::prctl(PR_SET_PDEATHSIG, takesKeeperGone ? KeeperGoneSignal() : SIGTERM);
        if (::getppid() != keeper)
            ::_exit(1);
        // Outside the terminal's foreground group a write to it must not stop the client.
        ::signal(SIGTTOU, SIG_IGN);
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        return true;
    }
    ::setpgid(client, client);
    g_client = client;
    for (const int signal : kPassedOn)
        if (!IgnoredFromTheStart(signal))
            Handle(signal, PassOn);
    for (const int signal : kIgnored)
        Handle(signal, SIG_IGN);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        Handle(signal, SIG_IGN);
    if (!IgnoredFromTheStart(SIGTSTP))
        Handle(SIGTSTP, StopTogether);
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
