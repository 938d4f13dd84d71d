// One step of a particle system: life and spawning, motion, appearance and the
// emitters' streams.
#include <cmath>
#include <cstdint>

#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/frame_guard.h"
#include "runtime/core/pi.h"
#include "runtime/core/random.h"
#include "runtime/core/seams.h"
#include "runtime/core/work_count.h"
#include "runtime/particles/particle_system.h"
#include "runtime/particles/particle_types.h"

namespace {

// How many particles a spawn number gives this time: -k one with a chance of one in k.
int SpawnCount(int n) {
    if (n >= 0) return n;
    // For n = -4 the draw is scaled by 4, and one particle comes out only when that truncates to
    // 0, so below a quarter of the range.
    return Particle_Trunc(Random_Real(1.0) * -static_cast<double>(n)) == 0 ? 1 : 0;
}

// Ages the particles, lets them spawn on death and on each step, then closes the gaps the dead
// leave. It takes the index because spawning goes through ParticleSystem_CreateParticles, which
// wants the index and not the pointer.
void UpdateLife(int ps) {
    int spawned = 0;
    bool limitLogged = false;
    auto spawn = [&](float x, float y, int type, int count) {
        if (count <= 0) return;
        // The sum is taken in 64 bits because a type's spawn number may be near the int limit. A
        // batch that would pass the limit is dropped whole and not counted, so a smaller one later
        // in the pass can still fit.
        if (spawned + int64_t(count) > PARTICLE_SPAWN_LIMIT_PER_PASS) {
            if (!limitLogged)
                DebugConsole->Output("Particle system %d: more than %d particles spawned in one step, the rest dropped\n",
                                     ps, PARTICLE_SPAWN_LIMIT_PER_PASS);
            limitLogged = true;
            return;
        }
        spawned += count;
        ParticleSystem_CreateParticles(ps, x, y, type, count);
    };
    ParticleSystem* s = ParticleSystem_Get(ps);
    // The count is read again on each round, so growth caused by a spawn is walked in the same
    // pass; the spawn limit keeps such a chain from running on without end.
    for (int i = 0; i < s->particleCount; ++i) {
        Particle* p = s->particles[i];
        const ParticleType* t = ParticleType_Get(p->type);
        ++p->age;
        if (p->age >= p->lifetime) {
            // Only marked here, so that indices stay put during the walk; the copy loop below
            // removes it.
            p->alive = false;
            if (t != nullptr) spawn(p->x, p->y, t->deathType, SpawnCount(t->deathNumber));
        }
        if (p->alive && t != nullptr) {
            const int count = SpawnCount(t->stepNumber);
            if (count > 0) {
                if (t->stepType == p->type)
                    Error_ReportRuntime("Error: a particle cannot spawn another of the same type", false);
                else
                    spawn(p->x, p->y, t->stepType, count);
            }
        }
    }
    // Survivors copied down in order; the records past the count stay as spares.
    int kept = 0;
    // With records A, B (dead), C, D, C is copied into slot 1 and D into slot 2, and the count
    // becomes 3. Contents move, not pointers, so no record ends up in two slots.
    for (int i = 0; i < s->particleCount; ++i) {
        if (!s->particles[i]->alive) continue;
        if (kept != i) *s->particles[kept] = *s->particles[i];
        ++kept;
    }
    s->particleCount = kept;
}

void UpdateMotion(ParticleSystem* s) {
    // The gravity's pull of the last type seen (a system's particles are mostly of one type).
    const ParticleType* pulled = nullptr;
    double pullX = 0.0, pullY = 0.0;
    for (int i = 0; i < s->particleCount; ++i) {
        Particle* p = s->particles[i];
        const ParticleType* t = ParticleType_Get(p->type);
        if (t == nullptr) continue;
        p->xPrevious = p->x;
        p->yPrevious = p->y;
        p->speed += t->speedIncrement;
        if (p->speed < 0.0f) p->speed = 0.0f;
        p->direction += t->directionIncrement;
        p->angle += t->orientationIncrement;
        if (t->gravityAmount != 0.0f) {
            if (t != pulled) {
                const double g = t->gravityDirection * kPi / 180.0;
                pullX = std::cos(g) * t->gravityAmount;
                pullY = std::sin(g) * t->gravityAmount;
                pulled = t;
            }
            const double d = p->direction * kPi / 180.0;
            const float vx = static_cast<float>(std::cos(d) * p->speed + pullX);
            // Screen y grows downwards, so the upward parts are subtracted: direction 90 at speed
            // 2 gives vy = -2.
            const float vy = static_cast<float>(-std::sin(d) * p->speed - pullY);
            Particle_VectorToDirection(vx, vy, &p->direction, &p->speed);
        }
        // The seed shifts each particle along two cycles of 24 and 20 steps, so they don't wiggle
        // in unison: a sum of 30 gives 30 % 24 / 6 = 1. The 64 bits keep 4 * seed from
        // overflowing.
        const int64_t a = p->age, seed = p->wiggleSeed;
        const float w1 = Particle_Tri(static_cast<float>((a + 3 * seed) % 24) / 6.0f);
        const float w2 = Particle_Tri(static_cast<float>((a + 4 * seed) % 20) / 5.0f);
        // The wiggle bends this step's move only; it is not stored, so it doesn't build up in
        // speed or direction.
        const float speed = p->speed + w2 * t->speedWiggle;
        const double direction = (p->direction + w1 * t->directionWiggle) * kPi / 180.0;
        p->x = static_cast<float>(p->x + std::cos(direction) * speed);
        p->y = static_cast<float>(p->y - std::sin(direction) * speed);
    }
}

void UpdateAppearance(ParticleSystem* s) {
    for (int i = 0; i < s->particleCount; ++i) {
        Particle* p = s->particles[i];
        const ParticleType* t = ParticleType_Get(p->type);
        if (t == nullptr) continue;
        p->size += t->sizeIncrement;
        if (p->size < 0.0f) p->size = 0.0f;
        Particle_ComputeColour(p);
        p->alpha = Particle_AlphaAt(t, p->age, p->lifetime);
    }
}

}  // namespace

// Turns a velocity with y downwards into counter-clockwise degrees and a length: (1, 1) has atan2
// 45 and becomes 315. A zero vector keeps the old direction, apart from the wrap into one turn.
void Particle_VectorToDirection(float vx, float vy, float* direction, float* speed) {
    if (vx == 0.0f) {
        if (vy > 0.0f) *direction = 270.0f;
        else if (vy < 0.0f) *direction = 90.0f;
    } else {
        const float a = static_cast<float>(std::atan2(vy, vx) * 180.0 / kPi);
        *direction = a > 0.0f ? 360.0f - a : -a;
    }
    *direction = *direction - 360.0f * static_cast<float>(Particle_Trunc(std::floor(*direction / 360.0f)));
    *speed = std::sqrt(vx * vx + vy * vy);
}

void ParticleSystem_Update(int ps) {
    ParticleSystem* s = ParticleSystem_Get(ps);
    if (s == nullptr) return;
    // A particle's life, motion and appearance cost about a unit; counted only
    // (the pass runs outside events, the built-in inside one).
    FrameGuard_Count(s->particleCount + s->emitterCount);
    // Life goes first, so that the motion and appearance passes don't walk the particles it has
    // removed.
    UpdateLife(ps);
    UpdateMotion(s);
    UpdateAppearance(s);
    // Streams come last, so what they emit is first aged and moved by the next update.
    for (int e = 0; e < s->emitterCount; ++e) {
        const ParticleEmitter* em = s->emitters[e];
        if (em != nullptr && em->inUse && em->streamNumber != 0)
            ParticleEmitter_Burst(ps, e, em->streamType, em->streamNumber);
    }
}

void ParticleSystem_UpdateAll() {
    if (ProfilerActive) CoreHost->profilerPush(6, 11);
    for (int i = 0; i < ParticleSystems.length; ++i) {
        // Leaves by break, not return, so that the profiler entry pushed above is still popped.
        if (FrameGuard_Stopping()) break;
        const ParticleSystem* s = ParticleSystems.items[i];
        if (s != nullptr && s->automaticUpdate) ParticleSystem_Update(i);
    }
    if (ProfilerActive) CoreHost->profilerPop();
}
