// Crash runs against a real casmgr, driven from outside like a user would:
//
//   rel_faults crash OPERATIONS SEED   submissions, moves and deletions by
//       rel_client processes while the manager and the clients are killed with
//       SIGKILL at random moments; the manager is restarted after each kill.
//   rel_faults sweep SYSCALL [LIMIT]   the manager runs under strace, killed at
//       the N-th call of SYSCALL (N = 1, 2, ... until it survives a whole
//       submission, move and deletion, or LIMIT), then restarted.
//   rel_faults errors SYSCALL ERRNO [LIMIT]   the N-th call of SYSCALL fails
//       with ERRNO instead; the manager must keep running.
//   rel_faults full MOUNTED_DIRECTORY   the CAS directory on a small file
//       system, filled until it refuses.
//   rel_faults load SECONDS   eight clients on two boards while calls run.
//
// After every restart (sweep) or at the end (crash) the store is checked:
// every acknowledged submission is queued exactly once and whole, nothing
// unacknowledged is there twice, acknowledged deletions and moves took
// effect, every stored control file passes the checks, no temporary file
// remains and nothing was quarantined. Prints its figures; exit 0 when every
// check held.
//
// Each run lives in a file of its own (rel_crash, rel_sweep, rel_diskfull,
// rel_load); what they share is in rel_world.
#include "rel_world.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "crash" && argc == 4)
        return crash_run(std::atoi(argv[2]), static_cast<unsigned>(std::strtoul(argv[3], nullptr, 0)));
    if (mode == "errors" && (argc == 4 || argc == 5))
        return error_run(argv[2], argv[3], argc == 5 ? std::atoi(argv[4]) : 400);
    if (mode == "load" && argc == 3)
        return load_run(std::atoi(argv[2]));
    if (mode == "full" && argc == 3)
        return full_run(argv[2]);
    if (mode == "sweep" && (argc == 3 || argc == 4))
        return sweep_run(argv[2], argc == 4 ? std::atoi(argv[3]) : 400);
    std::fprintf(stderr, "usage: rel_faults crash OPERATIONS SEED | sweep SYSCALL [LIMIT] | errors SYSCALL ERRNO [LIMIT]"
                         " | full MOUNTED_DIRECTORY | load SECONDS\n");
    return 2;
}
