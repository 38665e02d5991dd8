#include "app/DemoDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "app/EndGroup.h"

namespace quenlo {

namespace {

// How long the simulator may take to say which port it listens on.
constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr std::string_view kListeningOn = "listening on 127.0.0.1:";

}  // namespace

bool DemoDevice::Start(const std::filesystem::path& program, const std::string& alarms) {
    // A copied program has no simulator beside it; say where it was looked for.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(program, ec)) {
        error_ = "the device simulator is not beside the program: " + program.string() +
                 " does not exist (a copy of the program has none; run the demo from the build or install folder)";
        return false;
    }
    if (::access(program.c_str(), X_OK) != 0) {
        error_ = "the device simulator " + program.string() + " cannot be run";
        return false;
    }
    int pipeEnds[2];
    // Not inherited by what the client starts later (the player); the simulator's copy is its dup2.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        error_ = "no pipe for the simulator's output";
        return false;
    }
    // Quiet: after its port line it prints nothing more into the pipe. It answers
    // the device search from this machine (over the loopback only), so the search finds it.
    std::vector<std::string> args{program.string(), "--demo", "--quiet", "--search", "--alarms", alarms,
                                  "--user", kUser, "--password", kPassword};
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Its standard input: nothing (a background read from the terminal would stop it).
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        // The simulator ends with the process that started it (the run's
        // keeper), however that ends. In a group of its own, a Ctrl+C at the
        // terminal does not reach it: it is ended after the client's close.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::setpgid(0, 0);
        if (::getppid() != parent)
            ::_exit(1);
        // Its group is never the terminal's foreground one: what it says (a
        // device-search port taken) goes to the terminal as the client's
        // lines do, without stopping it under `stty tostop` (ignored stays
        // ignored across exec).
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(SIGTTOU, &ignore, nullptr);
        if (nothing >= 0)
            ::dup2(nothing, STDIN_FILENO);
        else
            ::close(STDIN_FILENO);
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    if (nothing >= 0)
        ::close(nothing);
    if (pid_ < 0) {
        pid_ = -1;
        ::close(pipeEnds[0]);
        error_ = "cannot start " + program.string();
        return false;
    }

    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (port_ == 0 && std::chrono::steady_clock::now() < deadline) {
        pollfd readable{pipeEnds[0], POLLIN, 0};
        if (::poll(&readable, 1, 100) <= 0)
            continue;
        char buffer[256];
        const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (got <= 0)
            break;  // the simulator ended (a missing program ends with 127)
        output.append(buffer, static_cast<std::size_t>(got));
        const auto at = output.find(kListeningOn);
        const auto end = at == std::string::npos ? at : output.find('\n', at);
        if (end != std::string::npos)
            port_ = static_cast<std::uint16_t>(std::atoi(output.c_str() + at + kListeningOn.size()));
    }
    // The read end stays open while the simulator runs: a late line of its
    // must not meet a closed pipe.
    output_ = pipeEnds[0];
    if (port_ == 0) {
        error_ = "the simulator did not say its port";
        Stop();
        return false;
    }
    return true;
}

void DemoDevice::Stop() {
    if (output_ >= 0) {
        ::close(output_);
        output_ = -1;
    }
    if (pid_ <= 0)
        return;
    // Its group: the simulator and whatever it may have started, stopped or not.
    EndProcessGroup(pid_);
    pid_ = -1;
}

void DemoDevice::Ended(pid_t pid) {
    if (pid == pid_)
        Disown();
}

void DemoDevice::Disown() {
    if (output_ >= 0) {
        ::close(output_);
        output_ = -1;
    }
    pid_ = -1;
}

}  // namespace quenlo
