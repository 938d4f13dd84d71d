// Steps of a physics world with water particles and 20 dynamic boxes in a
// container: one frame's step (1/60 s) per iteration.
#include <benchmark/benchmark.h>

#include <cmath>

#include "runtime/physics/physics.h"

namespace {

// Times the update of a container, open at its y = 0 side, that holds a square block of particles
// and a row of boxes. AddBox makes each body from half extents, so a 0.2 box is 0.4 wide, and the
// b2World owns what it returns. BM_WaterStep builds a new world per call, and the state then
// carries over from one update to the next.
b2Body* AddBox(b2World* world, b2BodyType type, float x, float y, float hw, float hh, float density) {
    b2BodyDef bd;
    bd.type = type;
    bd.position.Set(x, y);
    b2Body* body = world->CreateBody(&bd);
    b2PolygonShape shape;
    shape.SetAsBox(hw, hh);
    body->CreateFixture(&shape, density);
    return body;
}

void BM_WaterStep(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    CPhysicsWorld world(0.1f, 60);
    world.particles->SetRadius(0.1f);
    const float stride = 0.15f;
    // Rounded up so that the square has room for every particle: 1000 gives side 32, a 9.6 wide
    // container and a last row of 8.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    const float width = side * stride * 2.0f;   // container twice as wide as the block
    const float height = side * stride * 2.0f;
    AddBox(world.world, b2_staticBody, width / 2, height + 0.5f, width / 2 + 1.0f, 0.5f, 0.0f);
    AddBox(world.world, b2_staticBody, -0.5f, height / 2, 0.5f, height / 2 + 1.0f, 0.0f);
    AddBox(world.world, b2_staticBody, width + 0.5f, height / 2, 0.5f, height / 2 + 1.0f, 0.0f);
    for (int k = 0; k < 20; ++k)
        AddBox(world.world, b2_dynamicBody, width * (k + 0.5f) / 20.0f, height * 0.3f, 0.2f, 0.2f, 1.0f);
    for (int i = 0; i < count; ++i) {
        const float x = (i % side) * stride + stride, y = height - (i / side) * stride - stride;
        world.particles->CreateParticle(0, b2Vec2(x, y), b2Vec2(0.0f, 0.0f), {0, 128, 255, 255}, 0);
    }
    // Untimed updates, so that timing doesn't start on the untouched grid.
    for (int k = 0; k < 30; ++k) world.Update(60, false);
    for (auto _ : state) world.Update(60, false);
    state.SetItemsProcessed(state.iterations());
    state.counters["steps_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WaterStep)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
