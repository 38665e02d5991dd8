#include "app/RunKeeper.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace quenlo {

namespace {

// What the keeper passes on; the end signals first.
constexpr int kPassedOn[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

static_assert(std::atomic<pid_t>::is_always_lock_free);
// The client while it can take a signal; 0 once it has ended.
std::atomic<pid_t> g_client{0};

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
void Handle(int signal, void (*handler)(int)) {
    struct sigaction now {};
    if (::sigaction(signal, nullptr, &now) != 0 || now.sa_handler == SIG_IGN)
        return;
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

}  // namespace

bool SplitOffClient(const std::function<void()>& end) {
    // Held back across the fork: one that comes meanwhile reaches the client
    // through the keeper's handlers, once.
    sigset_t held, before;
    sigemptyset(&held);
    for (const int signal : kPassedOn)
        sigaddset(&held, signal);
    sigaddset(&held, SIGTSTP);
    ::sigprocmask(SIG_BLOCK, &held, &before);
    std::fflush(nullptr);
    const pid_t keeper = ::getpid();
    const pid_t client = ::fork();
    if (client < 0) {
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        return false;
    }
    if (client == 0) {
        ::setpgid(0, 0);
        // A keeper killed outright ends the client in order.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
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
        Handle(signal, PassOn);
    Handle(SIGTSTP, StopTogether);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);

    // Waited for without reaping first, so its number is not reused while a
    // signal may still be passed on to it.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(client), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
    }
    g_client = 0;
    int status = 0;
    while (::waitpid(client, &status, 0) < 0 && errno == EINTR) {
    }
    end();
    EndAs(status);
}

}  // namespace quenlo
