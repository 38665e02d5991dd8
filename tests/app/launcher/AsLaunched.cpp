// Starts a program as a launcher, a supervisor or a threaded program may
// leave it, for the tests of what a run takes of its parent's signal state:
//
//   as_launched [--ignore N,N…] [--block N,N…] [--raise N,N…] [--pass-on] -- PROGRAM [ARGUMENT…]
//
// sets the signals numbered after --ignore to be ignored and blocks those
// after --block, raises those after --raise (pending, where blocked), then
// becomes PROGRAM (the same process: exec keeps all of it). With --pass-on it
// stays PROGRAM's parent instead, as a privilege tool does: every SIGINT,
// SIGTERM and SIGHUP it gets goes on to PROGRAM, and it ends as PROGRAM did.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Adds each number of "N,N…" to `signals`; false for anything else.
bool AddNumbers(const char* list, sigset_t& signals) {
    const std::string text = list;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find(',', at), text.size());
        char* stop = nullptr;
        const long signal = std::strtol(text.c_str() + at, &stop, 10);
        if (stop != text.c_str() + end || signal <= 0 || signal > SIGRTMAX ||
            sigaddset(&signals, static_cast<int>(signal)) != 0)
            return false;
        at = end + 1;
    }
    return true;
}

constexpr int kPassedOn[] = {SIGINT, SIGTERM, SIGHUP};
volatile sig_atomic_t g_child = 0;

extern "C" void PassOn(int signal) {
    if (g_child > 0)
        ::kill(g_child, signal);
}

// Waits for `child` and ends as it did.
[[noreturn]] void EndAs(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        ::signal(WTERMSIG(status), SIG_DFL);
        ::raise(WTERMSIG(status));
    }
    std::exit(WIFEXITED(status) ? WEXITSTATUS(status) : 1);
}

}  // namespace

int main(int argc, char** argv) {
    sigset_t ignored, blocked, raised;
    sigemptyset(&ignored);
    sigemptyset(&blocked);
    sigemptyset(&raised);
    bool passOn = false;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--pass-on") == 0) {
            passOn = true;
            continue;
        }
        sigset_t* set = std::strcmp(argv[i], "--ignore") == 0  ? &ignored
                        : std::strcmp(argv[i], "--block") == 0 ? &blocked
                        : std::strcmp(argv[i], "--raise") == 0 ? &raised
                                                               : nullptr;
        if (!set || i + 1 >= argc || !AddNumbers(argv[i + 1], *set)) {
            std::fprintf(stderr, "as_launched: %s?\n", argv[i]);
            return 2;
        }
        ++i;
    }
    if (i + 1 >= argc) {
        std::fputs("usage: as_launched [--ignore N,N...] [--block N,N...] [--raise N,N...] [--pass-on] -- PROGRAM "
                   "[ARGUMENT...]\n",
                   stderr);
        return 2;
    }
    if (passOn) {
        // Held back across the fork, so nothing sent meanwhile is lost; the child takes the defaults again.
        sigset_t passed, before;
        sigemptyset(&passed);
        for (const int signal : kPassedOn) {
            sigaddset(&passed, signal);
            ::signal(signal, PassOn);
        }
        ::sigprocmask(SIG_BLOCK, &passed, &before);
        const pid_t child = ::fork();
        if (child < 0)
            return 127;
        if (child > 0) {
            g_child = child;
            ::sigprocmask(SIG_SETMASK, &before, nullptr);
            EndAs(child);
        }
        for (const int signal : kPassedOn)
            ::signal(signal, SIG_DFL);
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
    }
    for (int signal = 1; signal <= SIGRTMAX; ++signal)
        if (sigismember(&ignored, signal) == 1)
            ::signal(signal, SIG_IGN);
    ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
    for (int signal = 1; signal <= SIGRTMAX; ++signal)
        if (sigismember(&raised, signal) == 1)
            ::raise(signal);
    ::execv(argv[i + 1], argv + i + 1);
    std::fprintf(stderr, "as_launched: cannot run %s: %s\n", argv[i + 1], std::strerror(errno));
    return 127;
}
