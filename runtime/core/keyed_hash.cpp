#include "runtime/core/keyed_hash.h"

#include <random>

namespace {

// Words from the system's entropy source (libstdc++'s random_device reads
// getrandom or /dev/urandom).
ProcessHashKeys DrawKeys() {
    std::random_device device;
    uint64_t words[3];
    for (uint64_t& w : words) w = (static_cast<uint64_t>(device()) << 32) ^ device();
    return ProcessHashKeys{words[0], words[1], words[2] | 1};
}

}  // namespace

const ProcessHashKeys& HashKeys() {
    static const ProcessHashKeys keys = DrawKeys();
    return keys;
}
