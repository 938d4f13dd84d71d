// The start of the programs that write levels into a save area: the game
// boots there as a fresh install, with the shipped cartridges.
#pragma once

#include <cstdio>
#include <string>

#include "tests/drassel/drassel_fixture.h"

namespace playlevel {

// 0 once booted; otherwise the exit code (2: the usage, 1: the boot failed),
// its reason printed.
inline int BootInSaveArea(int argc, char** argv, const char* program) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SAVE_AREA\n", program);
        return 2;
    }
    std::string area = argv[1];
    if (area.empty() || area.back() != '/') area += '/';
    drassel::BootOptions options;
    options.saveArea = area;
    options.shippedCarts = true;
    if (!drassel::Boot(options)) {
        std::fprintf(stderr, "%s: %s\n", program, drassel::BootFailure().c_str());
        return 1;
    }
    return 0;
}

}  // namespace playlevel
