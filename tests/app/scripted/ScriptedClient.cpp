// The client as a person uses it, scripted for the tests that end a run from
// outside (tests/app/EndSignalsTest.cpp):
//
//   quenlo_scripted PORT USER PASSWORD [--hang]
//
// runs as quenlo does (its end signals, its private folder, its keeper), but
// logs in to the device on 127.0.0.1:PORT in place of the login dialog,
// starts the manual recording once a picture is shown, says "recording" on
// its standard output once more pictures have been shown, and then runs
// until it is ended. With --hang its window stops answering right after
// that (the GUI thread sleeps for ever), so an end it is sent hangs as a
// person would see one hang; it says "ending" once the end has begun.
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "app/ClientRun.h"
#include "app/EndSignals.h"
#include "mainwindow/gui/TavrinDlg.h"
#include "session/AppData.h"
#include "session/login/LoginExchange.h"

namespace {

// Pictures shown while recording before it says so.
constexpr quint64 kPicturesRecorded = 10;

// The window stops answering for ever; once an end signal has come, says
// "ending" (the end's start as the run counts it is then past).
[[noreturn]] void HangSayingTheEnd() {
    while (!quenlo::EndSignals::Pending())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::puts("ending");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

}  // namespace

int main(int argc, char** argv) {
    const bool hang = argc == 5 && std::strcmp(argv[4], "--hang") == 0;
    if (argc != 4 && !hang) {
        std::fputs("usage: quenlo_scripted PORT USER PASSWORD [--hang]\n", stderr);
        return 2;
    }
    const auto port = static_cast<std::uint16_t>(std::atoi(argv[1]));
    const std::string user = argv[2], password = argv[3];
    return quenlo::RunClient(1, argv, false, [&](session::TavrinAppOptions& options) {
        options.runLoginDialog = [=, timing = options.timing](session::AppData& app) {
            app.CSettingINI.m_strServerName.Set("127.0.0.1");
            app.CSettingINI.m_wWebPort.store(port);
            app.CSettingINI.m_strUserName.Set(user);
            app.CSettingINI.m_strPassword.Set(password);
            return session::RunLoginRequest(app, {timing, {}, {}}) == session::kLoginLoggedIn ? 1 : 2;
        };
        options.mainWindowCreated = [hang](session::CTavrinDlg& window) {
            // The first picture shown, and whether "recording" was said.
            auto first = std::make_shared<quint64>(0);
            auto said = std::make_shared<bool>(false);
            QObject::connect(&window, &session::CTavrinDlg::pictureShown, &window,
                             [&window, first, said, hang](quint64 shown) {
                                 if (*first == 0) {
                                     *first = shown;
                                     QTimer::singleShot(0, &window, [&window] { window.OnRecordButton(); });
                                 } else if (!*said && shown >= *first + kPicturesRecorded) {
                                     *said = true;
                                     std::puts("recording");
                                     std::fflush(stdout);
                                     if (hang)
                                         HangSayingTheEnd();
                                 }
                             });
        };
    });
}
