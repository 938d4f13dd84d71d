// Moving blocks made in the menu room, as the benchmarks of blocks on their
// routes and of the trigger wiring make them, and their begin steps run.
#pragma once

#include <vector>

#include "game/kit/kit.h"
#include "game/resources.h"
#include "tests/drassel/drassel_fixture.h"

namespace bench::moving {

constexpr int kEvStep = 3, kEvBeginStep = 1;

// What a benchmark made: its blocks, and everything (blocks included).
struct Made {
    std::vector<kit::Value> blocks;
    std::vector<kit::Value> made;
};

// A moving block of 32 x 8 numbered `num` at (x, y), travelling 2 px a step
// in route mode `mode`, with `points` waypoints 4 px apart from its place.
// Runs under game code.
inline kit::Value Block(Made& level, double x, double y, double num, int points, double mode) {
    namespace var = kit::var;
    const kit::Value b = bi::instance_create(x, y, obj::obj_movingBlock);
    kit::of(b)[var::image_xscale] = 32;
    kit::of(b)[var::image_yscale] = 8;
    kit::of(b)[var::num] = num;
    kit::of(b)[var::spd] = 2;
    kit::of(b)[var::mode] = mode;
    level.blocks.push_back(b);
    level.made.push_back(b);
    for (int k = 0; k < points; ++k) {
        const kit::Value p = bi::instance_create(x + 4.0 * k, y, obj::obj_movingPoint);
        kit::of(p)[var::num] = num;
        kit::of(p)[var::pos] = k;
        level.made.push_back(p);
    }
    return b;
}

// Everything made destroyed, and gone after a frame.
inline void Remove(const Made& level) {
    {
        drassel::InSetup as;
        for (const kit::Value& v : level.made) bi::instance_destroy(v);
    }
    drassel::Frames(1);
}

// The blocks' begin steps. Runs under game code.
inline void Step(const Made& level) {
    for (const kit::Value& b : level.blocks)
        for ([[maybe_unused]] CInstance* i : kit::with(b)) bi::event_perform(kEvStep, kEvBeginStep);
}

}  // namespace bench::moving
