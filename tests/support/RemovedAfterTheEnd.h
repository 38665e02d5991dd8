#pragma once
// A folder removed once this process has ended, however it ends: a return
// from main, Ctrl+C, a ctest time-out's SIGKILL. A small process of its own,
// started here, waits for the end and then removes the folder; the program's
// signal handling stays as it is (the suites test the client's own handling
// of SIGINT, SIGTERM and SIGHUP and raise them), and no tree is removed in a
// signal handler.
//
// The remover is started by a double fork, so it is no child of the program
// (tests count the children of processes, and ctest ends a timed-out test's
// children with it), and it starts a session of its own, so a terminal's
// Ctrl+C or hang-up, sent to the program's process group, never reaches it.
// It learns of the end from a pipe whose write end only the program holds:
// close-on-exec, so no program the tests start holds it; a forked child (a
// death test's) holds it until it ends too, and the folder stays while one
// runs. Call it before any thread is started.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace testutil {

namespace removed_after_the_end {

// Every descriptor but the pipe's read end and the folder's (moved above
// the standard three, which lead to /dev/null): the remover holds none of the
// program's (ctest reads a test's output until every holder has closed it).
inline void KeepOnly(int& readEnd, int& folder) {
    readEnd = ::fcntl(readEnd, F_DUPFD_CLOEXEC, 3);
    folder = ::fcntl(folder, F_DUPFD_CLOEXEC, 3);
    const int low = readEnd < folder ? readEnd : folder, high = readEnd < folder ? folder : readEnd;
    ::close_range(0, low - 1, 0);
    if (high > low + 1)
        ::close_range(low + 1, high - 1, 0);
    ::close_range(high + 1, ~0U, 0);
    for (int fd = 0; fd < 3; ++fd)
        ::open("/dev/null", O_RDWR);
}

// Waits for the end of every holder of the write end, then removes the
// folder, if its name still names the folder held open since the start (the
// program's normal end removed it already; another folder may have the name
// by now, but not this one's inode while it is held).
[[noreturn]] inline void Remove(int readEnd, int folder, const std::filesystem::path& path) {
    for (;;) {
        char byte = 0;
        const ssize_t got = ::read(readEnd, &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR))
            break;
    }
    struct stat held {}, named {};
    if (::fstat(folder, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    ::_exit(0);
}

}  // namespace removed_after_the_end

// False when the remover could not be started: the folder then goes only
// where the program removes it itself.
inline bool RemoveAfterTheEnd(const std::filesystem::path& folder) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    int held = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const pid_t first = held < 0 ? -1 : ::fork();
    if (first == 0) {
        ::setsid();
        if (::fork() != 0)
            ::_exit(0);
        // The remover: no signal of the program's group reaches it now, and
        // none it inherited the handling of ends it.
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE})
            ::signal(signal, SIG_IGN);
        ::close(ends[1]);
        removed_after_the_end::KeepOnly(ends[0], held);
        removed_after_the_end::Remove(ends[0], held, folder);
    }
    ::close(ends[0]);
    if (held >= 0)
        ::close(held);
    if (first < 0) {
        ::close(ends[1]);
        return false;
    }
    int status = 0;
    while (::waitpid(first, &status, 0) < 0 && errno == EINTR) {
    }
    // The write end stays open, unused, for the rest of the program's life:
    // its close at the end is the remover's cue.
    return true;
}

}  // namespace testutil
