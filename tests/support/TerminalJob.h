#pragma once
// A program run in a terminal as an interactive shell runs a job: the shell
// leads a session of its own whose controlling terminal is a pseudo-terminal,
// and starts the job in a process group of its own, made the terminal's
// foreground one. The test holds the terminal's other side: it reads what
// the job writes there and types (a Ctrl+C as "\x03").

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/ExecPointers.h"

namespace testutil {

class TerminalJob {
public:
    TerminalJob() = default;
    TerminalJob(const TerminalJob&) = delete;
    TerminalJob& operator=(const TerminalJob&) = delete;
    // A job still running is killed with its group, and the shell with it.
    ~TerminalJob() {
        if (job_ > 0 && !status_)
            ::kill(-job_, SIGKILL);
        if (shell_ > 0) {
            ::kill(shell_, SIGKILL);
            ::waitpid(shell_, nullptr, 0);
        }
        for (const int fd : {terminal_, news_})
            if (fd >= 0)
                ::close(fd);
    }

    // Starts `arguments` (the program first) with `environment` in a new
    // terminal whose settings `adjust` changes (`stty tostop`: c_lflag |=
    // TOSTOP); false when the terminal or a process cannot be made.
    bool Start(std::vector<std::string> arguments, std::vector<std::string> environment,
               const std::function<void(termios&)>& adjust) {
        int side = -1;
        if (::openpty(&terminal_, &side, nullptr, nullptr, nullptr) != 0)
            return false;
        termios settings{};
        ::tcgetattr(side, &settings);
        if (adjust)
            adjust(settings);
        ::tcsetattr(side, TCSANOW, &settings);
        ::fcntl(terminal_, F_SETFD, FD_CLOEXEC);
        ::fcntl(side, F_SETFD, FD_CLOEXEC);
        int news[2];
        if (::pipe2(news, O_CLOEXEC) != 0) {
            ::close(side);
            return false;
        }
        std::vector<char*> argv = ExecPointers(arguments), envp = ExecPointers(environment);
        // Between fork and exec only what is safe in a forked copy of a threaded process.
        shell_ = ::fork();
        if (shell_ == 0) {
            ::close(news[0]);
            ::setsid();
            ::ioctl(side, TIOCSCTTY, 0);
            // A shell ignores the terminal's job-control signals; its job takes them again.
            constexpr int kJobControl[] = {SIGINT, SIGQUIT, SIGTSTP, SIGTTIN, SIGTTOU};
            SetAll(kJobControl, SIG_IGN);
            const pid_t job = ::fork();
            if (job == 0) {
                ::setpgid(0, 0);
                ::tcsetpgrp(side, ::getpid());
                SetAll(kJobControl, SIG_DFL);
                sigset_t none;
                sigemptyset(&none);
                ::sigprocmask(SIG_SETMASK, &none, nullptr);
                for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
                    ::dup2(side, standard);
                ::execve(argv[0], argv.data(), envp.data());
                ::_exit(127);
            }
            ::setpgid(job, job);
            ::tcsetpgrp(side, job);
            if (job < 0 || ::write(news[1], &job, sizeof job) != sizeof job)
                ::_exit(1);
            int status = 0;
            while (::waitpid(job, &status, 0) < 0 && errno == EINTR) {
            }
            ::_exit(::write(news[1], &status, sizeof status) == sizeof status ? 0 : 1);
        }
        ::close(side);
        ::close(news[1]);
        news_ = news[0];
        if (shell_ < 0 || ::read(news_, &job_, sizeof job_) != sizeof job_) {
            job_ = -1;
            return false;
        }
        return true;
    }

    // The job's process, the leader of its group.
    pid_t Job() const { return job_; }
    // What the job wrote to the terminal so far.
    const std::string& Said() const { return said_; }

    // Takes in what the job wrote meanwhile, and whether it ended; waits up to `wait` for either.
    void Read(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
        pollfd ready[2] = {{terminal_, POLLIN, 0}, {news_, POLLIN, 0}};
        if (::poll(ready, status_ ? 1 : 2, static_cast<int>(wait.count())) <= 0)
            return;
        char buffer[4096];
        if (ready[0].revents & POLLIN) {
            const ssize_t got = ::read(terminal_, buffer, sizeof buffer);
            if (got > 0)
                said_.append(buffer, static_cast<std::size_t>(got));
        }
        int status = 0;
        if (!status_ && (ready[1].revents & (POLLIN | POLLHUP)) && ::read(news_, &status, sizeof status) == sizeof status)
            status_ = status;
    }

    // Types `text` at the terminal.
    bool Type(std::string_view text) {
        return ::write(terminal_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    }

    // The job's wait status once it has ended, reading what it writes
    // meanwhile; nullopt when it still runs after `patience`.
    std::optional<int> WaitForEnd(std::chrono::milliseconds patience) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (!status_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            Read(left);
        }
        return status_;
    }

private:
    template <std::size_t N>
    static void SetAll(const int (&which)[N], void (*handler)(int)) {
        struct sigaction action {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        for (const int signal : which)
            ::sigaction(signal, &action, nullptr);
    }

    int terminal_ = -1;  // the terminal's other side, the test's
    int news_ = -1;      // the shell's word: the job's number, then its wait status
    pid_t shell_ = -1;
    pid_t job_ = -1;
    std::string said_;
    std::optional<int> status_;
};

}  // namespace testutil
