// libFuzzer harness for the UDPTL decoder: any datagram either decodes or is
// refused, never read past its end; what decodes encodes back to the same
// bytes (FEC packets aside, which are only checked), and the receiver takes
// any sequence of packets, keeping to its window.
#include "fuzz_check.h"
#include "udptl.h"

#include <algorithm>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::optional<UdptlPacket> packet = decode_udptl(std::span(data, size));
    if (!packet)
        return 0;
    if (!packet->forward_error_correction) {
        std::optional<std::vector<std::uint8_t>> again = encode_udptl(*packet);
        FUZZ_CHECK(again && again->size() == size && std::equal(again->begin(), again->end(), data));
    }
    UdptlReceiver receiver;
    receiver.accept(*packet);
    UdptlPacket older = *packet;
    older.seq = static_cast<std::uint16_t>(packet->seq - 3);
    receiver.accept(older);
    older.seq = static_cast<std::uint16_t>(packet->seq + 40000);
    for (const UdptlReceiver::Delivered& delivered : receiver.accept(older))
        FUZZ_CHECK(!delivered.ifp.empty());
    // A lone packet far from the call's numbers never makes the next genuine
    // one count as old.
    UdptlReceiver genuine;
    genuine.accept(*packet);
    genuine.accept(older);
    UdptlPacket next = *packet;
    next.seq = static_cast<std::uint16_t>(packet->seq + 1);
    std::vector<UdptlReceiver::Delivered> after = genuine.accept(next);
    FUZZ_CHECK(!after.empty() && after.back().seq == next.seq);
    return 0;
}
