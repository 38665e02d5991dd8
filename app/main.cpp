// The quenlo client.
//
//   quenlo           the client, with the device of Setting.ini
//   quenlo --demo    also starts the device simulator beside the program and
//                    points the login at it, in a temporary program folder
//   quenlo --help    the usage
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/ClientRun.h"
#include "app/DisplayCheck.h"

namespace {

constexpr char kUsage[] =
    "usage: quenlo [--demo]\n"
    "\n"
    "The client for network video recorders and video servers: log in to a\n"
    "device and watch its live picture.\n"
    "\n"
    "  --demo   start the device simulator on 127.0.0.1 and fill the login with it\n"
    "           (password \"tovik\"); the run keeps its settings, snapshots,\n"
    "           recordings and backups in a temporary folder, removed at its end,\n"
    "           and changes none of your files\n"
    "  --help   print this text\n"
    "\n"
    "SIGINT (Ctrl+C), SIGTERM and SIGHUP end the run as closing its windows does;\n"
    "whatever comes within 2 s of the first is the same end, and a SIGINT or\n"
    "SIGTERM after that ends it at once, unsaved.\n"
    "\n"
    "Files: $QUENLO_HOME when set; else the program's folder when it is writable\n"
    "and holds Setting.ini; else $XDG_DATA_HOME/quenlo (~/.local/share/quenlo).\n";

}  // namespace

int main(int argc, char** argv) {
    bool demo = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--demo") == 0) {
            demo = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        } else {
            std::fprintf(stderr, "quenlo: unknown argument %s\n%s", argv[i], kUsage);
            return 2;
        }
    }
    // Qt aborts without a display that answers; say so in one line instead,
    // before the run makes anything.
    if (const auto problem = quenlo::DisplayProblem()) {
        std::fprintf(stderr, "quenlo: %s\n", problem->c_str());
        return 1;
    }
    return quenlo::RunClient(argc, argv, demo);
}
