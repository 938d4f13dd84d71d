// One step of a particle system: 20,000 live particles with gravity, wiggles,
// colour blending and an emitter stream that keeps the count steady.
#include <benchmark/benchmark.h>

#include "runtime/core/random.h"
#include "runtime/particles/particle_system.h"
#include "runtime/particles/particle_types.h"

namespace {

void BM_StepOf20000Particles(benchmark::State& state) {
    Particle_Init();
    Random_SetSeed(1);
    const int t = ParticleType_Create();
    ParticleType_Life(t, 100, 100);
    ParticleType_Speed(t, 1, 3, -0.01f, 0.5f);
    ParticleType_Direction(t, 0, 360, 1, 10);
    ParticleType_Gravity(t, 0.1f, 270);
    ParticleType_Size(t, 0.2f, 0.5f, 0.001f, 0.1f);
    ParticleType_Color3(t, 0x0000FF, 0x00FF00, 0xFF0000);
    ParticleType_Alpha3(t, 1, 0.5f, 0);
    const int ps = ParticleSystem_Create(-1, true);
    const int e = ParticleSystem_CreateEmitter(ps);
    ParticleEmitter_Region(ps, e, 0, 640, 0, 480, 1, 1);
    ParticleEmitter_Stream(ps, e, t, 200);
    for (int i = 0; i < 100; ++i) ParticleSystem_Update(ps);
    for (auto _ : state) ParticleSystem_Update(ps);
    state.SetItemsProcessed(state.iterations() * ParticleSystem_ParticleCount(ps));
    Particle_Init();
}
BENCHMARK(BM_StepOf20000Particles)->Unit(benchmark::kMicrosecond);

}  // namespace
