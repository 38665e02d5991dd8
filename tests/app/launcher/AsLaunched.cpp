// Starts a program as a launcher, a supervisor or a threaded program may
// leave it, for the tests of what a run takes of its parent's signal state:
//
//   as_launched [--ignore N,N…] [--block N,N…] -- PROGRAM [ARGUMENT…]
//
// sets the signals numbered after --ignore to be ignored and blocks those
// after --block, then becomes PROGRAM (the same process: exec keeps both).

#include <signal.h>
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

}  // namespace

int main(int argc, char** argv) {
    sigset_t ignored, blocked;
    sigemptyset(&ignored);
    sigemptyset(&blocked);
    int i = 1;
    for (; i + 1 < argc && std::strcmp(argv[i], "--") != 0; i += 2) {
        sigset_t& set = std::strcmp(argv[i], "--ignore") == 0 ? ignored : blocked;
        if ((std::strcmp(argv[i], "--ignore") != 0 && std::strcmp(argv[i], "--block") != 0) ||
            !AddNumbers(argv[i + 1], set)) {
            std::fprintf(stderr, "as_launched: %s %s?\n", argv[i], argv[i + 1]);
            return 2;
        }
    }
    if (i + 1 >= argc || std::strcmp(argv[i], "--") != 0) {
        std::fputs("usage: as_launched [--ignore N,N...] [--block N,N...] -- PROGRAM [ARGUMENT...]\n", stderr);
        return 2;
    }
    for (int signal = 1; signal <= SIGRTMAX; ++signal)
        if (sigismember(&ignored, signal) == 1)
            ::signal(signal, SIG_IGN);
    ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
    ::execv(argv[i + 1], argv + i + 1);
    std::fprintf(stderr, "as_launched: cannot run %s: %s\n", argv[i + 1], std::strerror(errno));
    return 127;
}
