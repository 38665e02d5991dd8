#pragma once
// posix_spawn's attributes for a program as a terminal starts it: every
// signal handled by default and none blocked, whatever the test program
// inherited or was left with (a background job ignores SIGINT, nohup SIGHUP;
// a client run inside the test program ignores the keeper's signals after its
// end), since a program rightly keeps the ignored signals it inherits.

#include <signal.h>
#include <spawn.h>

namespace testutil {

class TerminalSpawn {
public:
    // `flags`: what else the program gets, such as a session
    // (POSIX_SPAWN_SETSID) or a process group (POSIX_SPAWN_SETPGROUP) of its own.
    explicit TerminalSpawn(short flags = 0) {
        posix_spawnattr_init(&attributes_);
        sigset_t every, none;
        sigfillset(&every);  // those the C library keeps for itself left out
        sigdelset(&every, SIGKILL);
        sigdelset(&every, SIGSTOP);
        sigemptyset(&none);
        posix_spawnattr_setsigdefault(&attributes_, &every);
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
