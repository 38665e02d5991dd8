// A stand-in for the device simulator, for the tests of who signals it. It
// lives in a test's folder as "devicesim" beside a quenlo there, says it
// listens as the simulator does (on a port of 127.0.0.1 it holds), and then
// writes every signal it gets, with its sender, to "signals" beside itself:
// one line "SIGNAL SENDER" each (the sender 0 for the kernel). An end signal
// does not end it, so a later one still finds it; it ends by SIGKILL or after
// a minute.

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "platform/ProgramFolder.h"

int main() {
    sigset_t all;
    sigfillset(&all);
    ::sigprocmask(SIG_BLOCK, &all, nullptr);

    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 1) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 1;
    std::printf("devicesim: stand-in, listening on 127.0.0.1:%u\n", ntohs(address.sin_port));
    std::fflush(stdout);

    std::ofstream log(platform::ExecutableFolder() / "signals", std::ios::app);
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (auto now = std::chrono::steady_clock::now(); now < end; now = std::chrono::steady_clock::now()) {
        const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(end - now).count();
        const timespec wait{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
        siginfo_t info{};
        const int signal = ::sigtimedwait(&all, &info, &wait);
        if (signal > 0)
            log << signal << ' ' << (info.si_code <= 0 ? info.si_pid : 0) << std::endl;
    }
    return 0;
}
