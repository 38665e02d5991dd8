#pragma once
// posix_spawn's attributes for a program as a terminal starts it: the end
// signals (SIGINT, SIGTERM, SIGHUP) handled by default and none blocked,
// whatever the test inherited (a background job ignores SIGINT, nohup
// SIGHUP, and a program rightly keeps what it inherits).

#include <signal.h>
#include <spawn.h>

namespace testutil {

class TerminalSpawn {
public:
    // `flags`: what else the program gets, such as a session
    // (POSIX_SPAWN_SETSID) or a process group (POSIX_SPAWN_SETPGROUP) of its own.
    explicit TerminalSpawn(short flags = 0) {
        posix_spawnattr_init(&attributes_);
        sigset_t endSignals, none;
        sigemptyset(&endSignals);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&endSignals, signal);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes_, &endSignals);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setpgroup(&attributes_, 0);
        posix_spawnattr_setflags(&attributes_,
                                 static_cast<short>(POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | flags));
    }
    ~TerminalSpawn() { posix_spawnattr_destroy(&attributes_); }
    TerminalSpawn(const TerminalSpawn&) = delete;
    TerminalSpawn& operator=(const TerminalSpawn&) = delete;

    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

}  // namespace testutil
