#include "ports.h"

#include "fd.h"

#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int LOWEST_PORT = 10000;
constexpr int BLOCK_SIZE = 32;
// Blocks tried after this process's own one when all of its ports are taken.
constexpr int BLOCKS_TRIED = 8;

// The first port the kernel may hand out on its own.
int ephemeral_low()
{
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    int low = 32768, high = 60999;
    range >> low >> high;
    return low;
}

bool bindable(int type, std::uint16_t port)
{
    Fd socket(::socket(AF_INET, type | SOCK_CLOEXEC, 0));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    return socket && ::bind(socket.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

} // namespace

std::uint16_t test_port()
{
    static int handed_out = 0;
    int blocks = (ephemeral_low() - LOWEST_PORT) / BLOCK_SIZE;
    if (blocks < BLOCKS_TRIED)
        return 0;
    int own_block = static_cast<int>(::getpid() % blocks);
    while (handed_out < BLOCKS_TRIED * BLOCK_SIZE) {
        int index = handed_out++;
        int block = (own_block + index / BLOCK_SIZE) % blocks;
        auto port = static_cast<std::uint16_t>(LOWEST_PORT + block * BLOCK_SIZE + index % BLOCK_SIZE);
        if (bindable(SOCK_STREAM, port) && bindable(SOCK_DGRAM, port))
            return port;
    }
    return 0;
}
