// A minimal CAS client for the reliability runs, so that a test can act as
// another user (under setpriv) or be killed at any moment in a request:
//   rel_client installed             prints the install check's AL
//   rel_client submit PATH           prints the handle or the negated code
//   rel_client move HANDLE N DEST    prints the result of the move
//   rel_client delete QUEUE HANDLE N prints the result of the deletion
//   rel_client list QUEUE            prints the queue's handles, one a line
//   rel_client open QUEUE HANDLE N   copies the file the manager opens to stdout
// The board is 1 unless REL_BOARD says otherwise. Exit 0 on success, 1 on a
// CAS error, 2 on a bad command line.
#include "cas.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

int number(const char* text)
{
    return static_cast<int>(std::strtol(text, nullptr, 0));
}

int report(int result)
{
    std::printf("%d\n", result);
    return result < 0 ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    const char* board = std::getenv("REL_BOARD");
    select_board(static_cast<std::uint8_t>(0xCA + (board ? number(board) : 1)));
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "installed" && argc == 2) {
        int al = cas_installed();
        std::printf("%d\n", al);
        return al == 0xFF ? 0 : 1;
    }
    if (command == "submit" && argc == 3)
        return report(cas_submit_task(argv[2]));
    if (command == "move" && argc == 5)
        return report(cas_move_received_file(static_cast<std::uint16_t>(number(argv[2])),
                                             static_cast<std::uint16_t>(number(argv[3])), argv[4]));
    if (command == "delete" && argc == 5)
        return report(cas_delete_file(static_cast<std::uint16_t>(number(argv[3])),
                                      static_cast<std::uint16_t>(number(argv[4])),
                                      static_cast<std::uint8_t>(number(argv[2]))));
    if (command == "open" && argc == 5) {
        int fd = cas_open_file(static_cast<std::uint16_t>(number(argv[3])), static_cast<std::uint16_t>(number(argv[4])),
                               static_cast<std::uint8_t>(number(argv[2])));
        if (fd < 0)
            return report(fd);
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            std::fwrite(buffer, 1, static_cast<std::size_t>(n), stdout);
        ::close(fd);
        return 0;
    }
    if (command == "list" && argc == 3) {
        auto queue = static_cast<std::uint8_t>(number(argv[2]));
        int handle = cas_find_first(0xFFFF, 0, queue);
        for (; handle >= 0; handle = cas_find_next(queue))
            std::printf("%d\n", handle);
        return handle == -0x0204 ? 0 : 1;
    }
    std::fprintf(stderr, "usage: rel_client installed|submit PATH|move H N DEST|delete Q H N|list Q|open Q H N\n");
    return 2;
}
