#include "app/ClientRun.h"

#include <QApplication>

#include <cstdio>

#include "app/DemoRun.h"
#include "app/EndSignals.h"
#include "app/ParentSignalState.h"
#include "app/RunKeeper.h"
#include "platform/ProgramFolder.h"
#include "platform/RunFolder.h"
#include "recording/player/UnixPlayerLink.h"

namespace quenlo {

int RunClient(int argc, char** argv, bool demo, const std::function<void(session::TavrinAppOptions&)>& adjust) {
    // First, so a signal while the simulator starts ends the run in order too.
    const EndSignals endSignals;
    // A launcher's ignored SIGCHLD or a thread's blocked signals are not the
    // run's; an end signal that waited behind the block begins an end now.
    LeaveTheParentsSignalState();
    // Before the application object: the demo's folders replace $HOME and the
    // XDG folders, which Qt reads once.
    DemoRun demoRun;
    if (demo) {
        if (!demoRun.Start(platform::ExecutableFolder() / "devicesim")) {
            std::fprintf(stderr, "quenlo --demo: %s\n", demoRun.error().c_str());
            return 1;
        }
        std::printf("quenlo --demo: device simulator on 127.0.0.1:%u (user \"%s\", password \"%s\"); "
                    "this run's files are in %s and go when it ends\n",
                    demoRun.Device().Port(), DemoDevice::kUser, DemoDevice::kPassword,
                    demoRun.Folder().Path().c_str());
        std::fflush(stdout);
    }
    // The run's private files (the player's socket, the backup's lock): a
    // private folder of the run's own, inside $XDG_RUNTIME_DIR when that is
    // the user's own and has room, else in the temporary folder (in a demo,
    // the demo's folder). A user's own $XDG_RUNTIME_DIR stays the toolkit's;
    // else the folder is named in it and takes Qt's runtime files too.
    // None is no reason not to start: the player link then says it cannot be reached.
    platform::RunFolder runFolder = platform::RunFolder::MakeForProcess(recording::UnixPlayerLink::FolderFits);
    // What the run owns goes with the client however it ends: a keeper process
    // waits for it and removes them (and reaps a simulator that ends early).
    const bool kept = (demo || runFolder.Made()) && SplitOffClient(
                                                        [&] {
                                                            demoRun.End();
                                                            runFolder.Remove();
                                                        },
                                                        [&](pid_t child) { demoRun.Ended(child); });
    // The simulator is the keeper's child: whatever becomes of the keeper,
    // this process leaves it alone and at most removes the folders.
    if (kept)
        demoRun.DisownDevice();

    {
        QApplication application(argc, argv);
        QApplication::setApplicationName("quenlo");
        const EndSignalWatch watch(endSignals);

        session::TavrinAppOptions options;
        if (demo)
            demoRun.PrefillLogin(options);
        if (adjust)
            adjust(options);

        session::CTavrinApp app(std::move(options));
        app.Run();
    }
    // The keeper removes them once this process has gone; a keeper killed
    // before it leaves the folders to this process, here.
    if (kept && !KeeperGone()) {
        demoRun.Disown();
        runFolder.Disown();
    }
    // A run a signal ended says so, as the shell's 128 + its number.
    return EndSignals::Received() ? 128 + EndSignals::Received() : 0;
}

}  // namespace quenlo
