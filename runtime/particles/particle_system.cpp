/*
 * Keeps the particle systems in a global table whose index is the handle that callers hold, and
 * fills each one with particles copied from the ranges of a type. A burst turns an emitter's
 * region into positions and hands them one by one to the shared creation routine, which grows the
 * particle array and reuses spare records. When ArchiveHasLayers is set, a system is also tied to
 * a layer element of the current room. That element is dropped at room end and made again at room
 * start, while the system itself may live on.
 */
#include "runtime/particles/particle_system.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/random.h"
#include "runtime/core/run_state.h"
#include "runtime/core/work_count.h"
#include "runtime/graphics/layer.h"
#include "runtime/particles/particle_layers.h"
#include "runtime/particles/particle_types.h"
#include "runtime/instance/lifecycle.h"

// The length counts slots and not systems: a slot below it may be null, so walks over the table
// test each item.
ParticleSystemTable ParticleSystems = {nullptr, 0};

namespace {

// Walks the capacity and not the count, because slots past the live particles can still own spare
// records. The zeroed fields let the array grow again from nothing.
void FreeParticleArray(ParticleSystem* s) {
    for (int i = 0; i < s->particleCapacity; ++i) MEM_FREE(s->particles[i]);
    MEM_FREE(s->particles);
    s->particles = nullptr;
    s->particleCapacity = 0;
    s->particleCount = 0;
}

// Destroyed emitters keep their record until it is replaced or freed here, so the walk covers
// every slot and does not look at inUse.
void FreeEmitterArray(ParticleSystem* s) {
    for (int i = 0; i < s->emitterCount; ++i) MEM_FREE(s->emitters[i]);
    MEM_FREE(s->emitters);
    s->emitters = nullptr;
    s->emitterCapacity = 0;
    s->emitterCount = 0;
}

// Grows the particle array to exactly capacity slots; the new slots hold no record yet.
void GrowParticles(ParticleSystem* s, int capacity) {
    s->particles =
        static_cast<Particle**>(MEM_REALLOC(s->particles, sizeof(Particle*) * static_cast<size_t>(capacity)));
    // Null tells CreateParticles that the slot needs a record allocated on first use.
    for (int i = s->particleCapacity; i < capacity; ++i) s->particles[i] = nullptr;
    s->particleCapacity = capacity;
}

// The id goes back to -1 so that ParticleSystems_StartRoom sees a system without an element and
// places it again.
void DeleteElement(ParticleSystem* s) {
    if (s->layerElement != -1) Layer_DeleteElement(CurrentRoom, s->layerElement, true);
    s->layerElement = -1;
}

// Layer mode: a new element for the system, on the layer when given and it takes the
// element, else at the system's depth in the current room.
void PlaceElement(ParticleSystem* s, int ps, CRoomLayer* layer) {
    s->layerElement = -1;
    CParticleElement* element = Layer_NewParticleElement();
    if (element == nullptr) return;
    // The element learns its system's index before it joins the room.
    CParticleElement_SetSystem(element, ps);
    int id = -1;
    if (layer != nullptr) id = Layer_AddElement(CurrentRoom, layer, element, true);
    // Reached with no layer given as well as after a layer refused the element. The depth loses
    // its fraction, so 10.9 is placed at 10.
    if (id == -1) id = Layer_AddElementAtDepth(CurrentRoom, Particle_Trunc(s->depth), element, true, true);
    // An element that nothing took still belongs to this function and is freed. The stored -1 then
    // leaves the system open to a later placement.
    if (id == -1) Layer_FreeParticleElement(element);
    s->layerElement = id;
}

// Folds a missing system, an index out of range and a destroyed emitter into one null, so callers
// need a single test.
ParticleEmitter* EmitterInUse(ParticleSystem* s, int e) {
    if (s == nullptr || e < 0 || e >= s->emitterCount) return nullptr;
    ParticleEmitter* em = s->emitters[e];
    return em != nullptr && em->inUse ? em : nullptr;
}

// Shared by both public creation calls. A missing system or type is reported on the console and
// creates nothing; a number of zero or less passes the checks and skips the loop.
void CreateParticles(int ps, float x, float y, int type, int number, bool coloured, int colour) {
    if (number > 0) MemoryCeiling_NoteMaking(MemoryGrowth::Particles);
    ParticleSystem* s = ParticleSystem_Get(ps);
    if (s == nullptr) {
        DebugConsole->Output("part_particles_create :: particle system does not exist!\n");
        return;
    }
    if (!ParticleType_Exists(type)) {
        DebugConsole->Output("part_particles_create :: particle type does not exist!\n");
        return;
    }
    for (int i = 0; i < number; ++i) {
        // Grows by 100 slots at a time when full: an empty system gets 100, and the 101st particle
        // takes it to 200.
        if (s->particleCapacity <= s->particleCount) GrowParticles(s, s->particleCount + 100);
        // A reference to the slot, so that a newly allocated record lands in the array. A record
        // left there by an earlier particle is reused.
        Particle*& record = s->particles[s->particleCount++];
        if (record == nullptr) record = static_cast<Particle*>(MEM_ALLOC(sizeof(Particle)));
        // A reused record still holds its former particle, and Particle_InitFromType leaves most
        // fields alone when the type is missing.
        std::memset(record, 0, sizeof(Particle));
        Particle_InitFromType(x, y, type, record);
        // Must follow the initialisation, which sets a colour from the type. For two- and
        // three-colour types Particle_ComputeColour replaces this colour once the age is above
        // zero.
        if (coloured) record->colour = colour;
    }
}

}  // namespace

ParticleSystem* ParticleSystem_Get(int index) {
    if (index < 0 || index >= ParticleSystems.length) return nullptr;
    return ParticleSystems.items[index];
}

// ---- Systems ----

int ParticleSystem_Create(int layer, bool persistent) {
    MemoryCeiling_NoteMaking(MemoryGrowth::Particles);
    CParticleElement* element = nullptr;
    int elementId = -1;
    float layerDepth = 0.0f;
    // The layer and element are settled before a table slot is taken, so the early returns of -1
    // leave the table as it was.
    if (ArchiveHasLayers) {
        if (layer == -1) {
            element = Layer_NewParticleElement();
            if (element == nullptr) return -1;
            elementId = Layer_AddElementAtDepth(CurrentRoom, 0, element, true, true);
        } else {
            CRoom* target = Layer_GetTargetRoom();
            if (target == nullptr) return -1;
            CRoomLayer* found = Layer_FindById(target, layer);
            if (found == nullptr) return -1;
            element = Layer_NewParticleElement();
            if (element == nullptr) return -1;
            // In the current room the named layer must take the element or the creation fails. For
            // another target room the element sits at depth 0 of the current room for now, and the
            // layer id is kept for ParticleSystems_StartRoom.
            if (target == CurrentRoom) {
                elementId = Layer_AddElement(target, found, element, true);
                if (elementId == -1) {
                    Layer_FreeParticleElement(element);
                    return -1;
                }
            } else {
                elementId = Layer_AddElementAtDepth(CurrentRoom, 0, element, true, true);
            }
            layerDepth = static_cast<float>(CRoomLayer_GetDepth(found));
        }
    }
    // Takes the lowest empty slot, and lengthens the table only when there is none. With slots 0
    // and 2 in use, the new system gets 1.
    int slot = 0;
    while (slot < ParticleSystems.length && ParticleSystems.items[slot] != nullptr) ++slot;
    if (slot == ParticleSystems.length) {
        ParticleSystems.items = static_cast<ParticleSystem**>(
            MEM_REALLOC(ParticleSystems.items, sizeof(ParticleSystem*) * static_cast<size_t>(slot + 1)));
        ParticleSystems.length = slot + 1;
    }
    auto* s = static_cast<ParticleSystem*>(MEM_ALLOC_CLEAR(sizeof(ParticleSystem)));
    // Set before ParticleSystem_Clear runs: the cleared memory holds 0, which DeleteElement would
    // take for a real element id.
    s->layerElement = -1;
    s->layer = -1;
    ParticleSystems.items[slot] = s;
    ParticleSystem_Clear(slot);
    // Comes after the clear, which would otherwise delete the new element and reset the layer,
    // depth and room-end flag written here.
    if (ArchiveHasLayers) {
        if (element != nullptr) CParticleElement_SetSystem(element, slot);
        s->layerElement = elementId;
        s->destroyAtRoomEnd = !persistent;
        if (layer != -1) {
            s->layer = layer;
            s->depth = layerDepth;
        }
    }
    return slot;
}

// Clearing first releases the arrays and the layer element, which only the record leads to. The
// index becomes free for ParticleSystem_Create, so a handle kept by a caller may later name a
// different system.
void ParticleSystem_Destroy(int ps) {
    ParticleSystem* s = ParticleSystem_Get(ps);
    if (s == nullptr) return;
    ParticleSystem_Clear(ps);
    MEM_FREE(s);
    ParticleSystems.items[ps] = nullptr;
    // Free slots at the top leave the walks of every step and frame.
    while (ParticleSystems.length > 0 && ParticleSystems.items[ParticleSystems.length - 1] == nullptr)
        --ParticleSystems.length;
}

bool ParticleSystem_Exists(int ps) { return ParticleSystem_Get(ps) != nullptr; }

// Brings the system back to its defaults but keeps its index. In layer mode it also loses its
// element, and has none until a depth or layer is set or a room starts.
void ParticleSystem_Clear(int ps) {
    ParticleSystem* s = ParticleSystem_Get(ps);
    if (s == nullptr) return;
    FreeParticleArray(s);
    FreeEmitterArray(s);
    s->oldToNew = true;
    s->depth = 0.0f;
    s->x = s->y = 0.0f;
    s->automaticUpdate = true;
    s->automaticDraw = true;
    if (ArchiveHasLayers) {
        DeleteElement(s);
        s->layer = -1;
        s->destroyAtRoomEnd = false;
    }
}

// Frees the spare records and the array too, so the next particle allocates from scratch. Emitters
// and settings stay.
void ParticleSystem_ClearParticles(int ps) {
    if (ParticleSystem* s = ParticleSystem_Get(ps)) FreeParticleArray(s);
}

int ParticleSystem_ParticleCount(int ps) {
    const ParticleSystem* s = ParticleSystem_Get(ps);
    return s != nullptr ? s->particleCount : 0;
}

void ParticleSystem_DrawOrder(int ps, bool oldToNew) {
    if (ParticleSystem* s = ParticleSystem_Get(ps)) s->oldToNew = oldToNew;
}

// Placing by depth cancels a layer: ParticleSystem_GetLayer gives -1 afterwards. The new depth is
// stored first because PlaceElement reads it.
void ParticleSystem_SetDepth(int ps, float depth) {
    ParticleSystem* s = ParticleSystem_Get(ps);
    if (s == nullptr) return;
    s->depth = depth;
    if (ArchiveHasLayers) {
        DeleteElement(s);
        s->layer = -1;
        PlaceElement(s, ps, nullptr);
    }
}

void ParticleSystem_Position(int ps, float x, float y) {
    if (ParticleSystem* s = ParticleSystem_Get(ps)) {
        s->x = x;
        s->y = y;
    }
}

void ParticleSystem_AutomaticUpdate(int ps, bool on) {
    if (ParticleSystem* s = ParticleSystem_Get(ps)) s->automaticUpdate = on;
}

void ParticleSystem_AutomaticDraw(int ps, bool on) {
    if (ParticleSystem* s = ParticleSystem_Get(ps)) s->automaticDraw = on;
}

int ParticleSystem_GetLayer(int ps) {
    const ParticleSystem* s = ParticleSystem_Get(ps);
    return s != nullptr ? s->layer : -1;
}

void ParticleSystem_SetLayer(int ps, int layer) {
    ParticleSystem* s = ParticleSystem_Get(ps);
    if (s == nullptr || !ArchiveHasLayers) return;
    DeleteElement(s);
    // Kept even when the layer is not found below, so that a later room start can look it up in
    // the room that is then current.
    s->layer = layer;
    CRoom* target = Layer_GetTargetRoom();
    if (target == nullptr) return;
    // The layer is looked up only when the target room is the current one, as PlaceElement adds to
    // the current room. Otherwise null makes it fall back to the system's depth.
    CRoomLayer* found = target == CurrentRoom ? Layer_FindById(target, layer) : nullptr;
    PlaceElement(s, ps, found);
}

// ---- Particles ----

void ParticleSystem_CreateParticles(int ps, float x, float y, int type, int number) {
    CreateParticles(ps, x, y, type, number, false, 0);
}

void ParticleSystem_CreateParticlesColour(int ps, float x, float y, int type, int colour, int number) {
    CreateParticles(ps, x, y, type, number, true, colour);
}

// Expects a zeroed record, as CreateParticles provides. With a missing type the particle is still
// alive and placed, and its other fields stay as they came.
void Particle_InitFromType(float x, float y, int type, Particle* p) {
    FrameGuard_Count(1);
    const ParticleType* t = ParticleType_Get(type);
    p->alive = true;
    p->type = type;
    p->x = p->xPrevious = x;
    p->y = p->yPrevious = y;
    if (t == nullptr) return;
    p->speed = Particle_RandomInRange(t->speedMin, t->speedMax, PARTICLE_DISTR_LINEAR);
    p->direction = Particle_RandomInRange(t->directionMin, t->directionMax, PARTICLE_DISTR_LINEAR);
    p->angle = Particle_RandomInRange(t->orientationMin, t->orientationMax, PARTICLE_DISTR_LINEAR);
    // The draw is made in floats and cut to whole steps, so a drawn 19.7 gives a lifetime of 19.
    p->lifetime = Particle_Trunc(Particle_RandomInRange(static_cast<float>(t->lifeMin), static_cast<float>(t->lifeMax),
                                                        PARTICLE_DISTR_LINEAR));
    p->age = 0;
    // Needs type, lifetime and age in place: an age of 0 selects the birth colour.
    Particle_ComputeColour(p);
    p->alpha = t->alphaStart;
    p->size = Particle_RandomInRange(t->sizeMin, t->sizeMax, PARTICLE_DISTR_LINEAR);
    p->imageStart = t->spriteRandom ? static_cast<int32_t>(Random_Int(10000)) : 0;
    p->wiggleSeed = static_cast<int32_t>(Random_Int(100000));
}

// ---- Emitters ----

int ParticleSystem_CreateEmitter(int ps) {
    MemoryCeiling_NoteMaking(MemoryGrowth::Particles);
    ParticleSystem* s = ParticleSystem_Get(ps);
    if (s == nullptr) return -1;
    // A slot is free when it is null or its emitter was destroyed. The other emitters keep their
    // indices.
    int slot = 0;
    while (slot < s->emitterCount && s->emitters[slot] != nullptr && s->emitters[slot]->inUse) ++slot;
    if (slot == s->emitterCount) {
        s->emitters = static_cast<ParticleEmitter**>(
            MEM_REALLOC(s->emitters, sizeof(ParticleEmitter*) * static_cast<size_t>(slot + 1)));
        s->emitters[slot] = nullptr;
        s->emitterCount = s->emitterCapacity = slot + 1;
    }
    MEM_FREE(s->emitters[slot]);
    auto* e = static_cast<ParticleEmitter*>(MEM_ALLOC_CLEAR(sizeof(ParticleEmitter)));
    // Has to be set before ParticleEmitter_Clear, which ignores an emitter that is not in use.
    e->inUse = true;
    s->emitters[slot] = e;
    ParticleEmitter_Clear(ps, slot);
    return slot;
}

// Only marks the emitter as unused. Its record stays in the slot until
// ParticleSystem_CreateEmitter replaces it or the whole array is freed.
void ParticleEmitter_Destroy(int ps, int emitter) {
    if (ParticleEmitter* e = EmitterInUse(ParticleSystem_Get(ps), emitter)) e->inUse = false;
}

void ParticleEmitter_DestroyAll(int ps) {
    if (ParticleSystem* s = ParticleSystem_Get(ps)) FreeEmitterArray(s);
}

bool ParticleEmitter_Exists(int ps, int emitter) { return EmitterInUse(ParticleSystem_Get(ps), emitter) != nullptr; }

void ParticleEmitter_Clear(int ps, int emitter) {
    ParticleEmitter* e = EmitterInUse(ParticleSystem_Get(ps), emitter);
    if (e == nullptr) return;
    e->streamNumber = 0;
    e->streamType = 0;
    e->xMin = e->xMax = e->yMin = e->yMax = 0.0f;
    e->shape = 0;
    e->distribution = 0;
}

void ParticleEmitter_Region(int ps, int emitter, float xmin, float xmax, float ymin, float ymax, int shape,
                            int distribution) {
    ParticleEmitter* e = EmitterInUse(ParticleSystem_Get(ps), emitter);
    if (e == nullptr) return;
    e->xMin = xmin;
    e->xMax = xmax;
    e->yMin = ymin;
    e->yMax = ymax;
    e->shape = shape;
    e->distribution = distribution;
}

// Only records what to stream; no particle is made here.
void ParticleEmitter_Stream(int ps, int emitter, int type, int number) {
    ParticleSystem* s = ParticleSystem_Get(ps);
    if (s == nullptr) {
        DebugConsole->Output("part_emitter_stream :: particle system does not exist!\n");
        return;
    }
    if (emitter < 0 || emitter >= s->emitterCount || s->emitters[emitter] == nullptr) {
        DebugConsole->Output("part_emitter_stream :: specified emitter does not exist\n");
        return;
    }
    s->emitters[emitter]->streamType = type;
    s->emitters[emitter]->streamNumber = number;
}

void ParticleEmitter_Burst(int ps, int emitter, int type, int number) {
    ParticleSystem* s = ParticleSystem_Get(ps);
    const ParticleEmitter* e = EmitterInUse(s, emitter);
    if (e == nullptr) return;
    // A negative number yields one particle or none, settled by a single random draw.
    if (number < 0) {
        if (Random_Int(number) != 0) return;
        number = 1;
    }
    if (number == 0) return;
    MemoryCeiling_NoteMaking(MemoryGrowth::Particles);
    // Summed in 64 bits so that a huge number cannot overflow. Reserving the room once saves
    // repeated growth: 30 live particles and a burst of 50 in 60 slots grow it to 80.
    const int64_t needed = int64_t(s->particleCount) + number;
    if (int64_t(s->particleCapacity) <= needed && needed <= INT32_MAX) GrowParticles(s, static_cast<int>(needed));
    // The emitter's fields are copied: particle creation may not touch them, but a
    // record read once keeps the loop independent of the system's arrays.
    const ParticleEmitter region = *e;
    // The counter moves only after a particle is made, so a rejected point is drawn again and the
    // burst still reaches its full number.
    for (int i = 0; i < number;) {
        float u = Particle_RandomInRange(0.0f, 1.0f, region.distribution);
        float v = Particle_RandomInRange(0.0f, 1.0f, region.distribution);
        // The inverse Gaussian favours both ends of a range. Used on both axes it would crowd the
        // corners, so one axis, picked evenly, is redrawn uniformly and the points gather along
        // the edges.
        if (region.distribution == PARTICLE_DISTR_INVGAUSSIAN && region.shape != EMITTER_SHAPE_LINE) {
            if (Random_Real(1.0) < 0.5) u = static_cast<float>(Random_Real(1.0));
            else v = static_cast<float>(Random_Real(1.0));
        }
        // Keeps points within 0.5 of the centre of the unit square, which the region then
        // stretches to an ellipse. For u and v of 0.9 the sum is 0.32, above 0.25, so the point is
        // rejected.
        if (region.shape == EMITTER_SHAPE_ELLIPSE &&
            (u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f) > 0.25f)
            continue;
        if (region.shape == EMITTER_SHAPE_DIAMOND && std::abs(u - 0.5f) + std::abs(v - 0.5f) > 0.5f) continue;
        const float x = region.xMin + (region.xMax - region.xMin) * u;
        // A line uses u for both axes, which puts the points on the segment from (xMin, yMin) to
        // (xMax, yMax).
        const float y = region.yMin + (region.yMax - region.yMin) * (region.shape == EMITTER_SHAPE_LINE ? u : v);
        ParticleSystem_CreateParticles(ps, x, y, type, 1);
        ++i;
    }
}

// ---- Start, end and rooms ----

void ParticleSystem_FreeAll() {
    // ParticleSystem_Destroy shortens the table as its top empties, so the limit is read afresh
    // each time. With two systems the length stays 2 after the first and drops to 0 after the
    // second.
    for (int i = 0; i < ParticleSystems.length; ++i) ParticleSystem_Destroy(i);
    MEM_FREE(ParticleSystems.items);
    ParticleSystems.items = nullptr;
    ParticleSystems.length = 0;
}

void Particle_Init() {
    ParticleType_FreeAll();
    ParticleSystem_FreeAll();
}

void Particle_Free() {
    for (int i = 0; i < ParticleSystems.length; ++i)
        if (ParticleSystem* s = ParticleSystems.items[i]) {
            // Leaves the counts at zero, so the clearing done later by ParticleSystem_FreeAll
            // finds no records to walk.
            FreeParticleArray(s);
            FreeEmitterArray(s);
        }
    ParticleType_FreeAll();
    ParticleSystem_FreeAll();
    Particle_FreeShapeImages();
}

void ParticleSystems_StartRoom() {
    if (!ArchiveHasLayers) return;
    for (int i = 0; i < ParticleSystems.length; ++i) {
        ParticleSystem* s = ParticleSystems.items[i];
        // A system that already has an element in this room, such as one created just before, must
        // not get a second one.
        if (s == nullptr || s->layerElement != -1) continue;
        CRoomLayer* layer = s->layer != -1 && CurrentRoom != nullptr ? Layer_FindById(CurrentRoom, s->layer) : nullptr;
        PlaceElement(s, i, layer);
    }
}

// Elements go first for all systems, since they belong to the room that is ending. Systems not
// flagged for destruction keep their layer id and depth, from which ParticleSystems_StartRoom
// places them again.
void ParticleSystems_EndRoom() {
    if (!ArchiveHasLayers) return;
    for (int i = 0; i < ParticleSystems.length; ++i)
        if (ParticleSystem* s = ParticleSystems.items[i]) DeleteElement(s);
    // Destroying a system empties its slot and may shorten the table, but moves no other system,
    // so walking upwards skips none.
    for (int i = 0; i < ParticleSystems.length; ++i) {
        ParticleSystem* s = ParticleSystems.items[i];
        if (s != nullptr && s->destroyAtRoomEnd) ParticleSystem_Destroy(i);
    }
}
