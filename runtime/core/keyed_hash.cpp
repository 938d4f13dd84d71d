#include "runtime/core/keyed_hash.h"

#include <sys/random.h>

#include <cerrno>
#include <random>

namespace {

// The words from getrandom, else from std::random_device.
ProcessHashKeys DrawKeys() {
    uint64_t words[3] = {};
    auto* bytes = reinterpret_cast<unsigned char*>(words);
    size_t have = 0;
    while (have < sizeof words) {
        const ssize_t got = ::getrandom(bytes + have, sizeof words - have, 0);
        if (got > 0) have += static_cast<size_t>(got);
        else if (got < 0 && errno != EINTR) break;
    }
    if (have < sizeof words) {
        std::random_device device;
        for (uint64_t& w : words) w = (static_cast<uint64_t>(device()) << 32) ^ device();
    }
    return ProcessHashKeys{words[0], words[1], words[2] | 1};
}

}  // namespace

const ProcessHashKeys& HashKeys() {
    static const ProcessHashKeys keys = DrawKeys();
    return keys;
}
