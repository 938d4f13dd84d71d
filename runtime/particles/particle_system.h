// Particle systems: containers of live particles and emitters, kept in one
// global table addressed by index; particle creation, emitters with their
// regions, bursts, placement by depth or on a layer, and the start, end and
// room hooks of the particle layer.
#pragma once

#include <cstdint>

struct Particle {
    bool alive;
    int32_t type;
    int32_t age;
    int32_t lifetime;
    float x, y;
    float xPrevious, yPrevious;
    float speed;
    float direction;
    float angle;
    int32_t colour;
    float alpha;
    float size;
    int32_t imageStart;  // 0-9999 with the type's random-image flag, else 0
    int32_t wiggleSeed;  // 0-99999
};

// Emitter region shapes.
enum : int {
    EMITTER_SHAPE_RECTANGLE = 0,
    EMITTER_SHAPE_ELLIPSE = 1,
    EMITTER_SHAPE_DIAMOND = 2,
    EMITTER_SHAPE_LINE = 3,
};

struct ParticleEmitter {
    bool inUse;
    int32_t streamNumber;  // per step; -k: one particle with a chance of one in k
    float xMin, xMax, yMin, yMax;
    int32_t distribution;
    int32_t shape;
    int32_t streamType;
};

struct ParticleSystem {
    int32_t particleCapacity;
    Particle** particles;  // live ones in creation order, then spare records
    int32_t particleCount;
    int32_t emitterCapacity;
    ParticleEmitter** emitters;
    int32_t emitterCount;
    bool oldToNew;
    float depth;
    float x, y;
    bool automaticUpdate;
    bool automaticDraw;
    int32_t layerElement;  // layer element id (layer mode), -1 none
    int32_t layer;         // layer id, -1 when placed by depth
    bool destroyAtRoomEnd;
};

struct ParticleSystemTable {
    ParticleSystem** items;
    int length;
};
extern ParticleSystemTable ParticleSystems;

// The system at the index, null when the index is outside the table or its slot is empty.
ParticleSystem* ParticleSystem_Get(int index);

int ParticleSystem_Create(int layer, bool persistent);
void ParticleSystem_Destroy(int ps);
bool ParticleSystem_Exists(int ps);
void ParticleSystem_Clear(int ps);
void ParticleSystem_ClearParticles(int ps);
int ParticleSystem_ParticleCount(int ps);
void ParticleSystem_DrawOrder(int ps, bool oldToNew);
void ParticleSystem_SetDepth(int ps, float depth);
void ParticleSystem_Position(int ps, float x, float y);
void ParticleSystem_AutomaticUpdate(int ps, bool on);
void ParticleSystem_AutomaticDraw(int ps, bool on);
int ParticleSystem_GetLayer(int ps);
void ParticleSystem_SetLayer(int ps, int layer);

void ParticleSystem_CreateParticles(int ps, float x, float y, int type, int number);
void ParticleSystem_CreateParticlesColour(int ps, float x, float y, int type, int colour, int number);
void Particle_InitFromType(float x, float y, int type, Particle* particle);

int ParticleSystem_CreateEmitter(int ps);
void ParticleEmitter_Destroy(int ps, int emitter);
void ParticleEmitter_DestroyAll(int ps);
bool ParticleEmitter_Exists(int ps, int emitter);
void ParticleEmitter_Clear(int ps, int emitter);
void ParticleEmitter_Region(int ps, int emitter, float xmin, float xmax, float ymin, float ymax, int shape,
                            int distribution);
void ParticleEmitter_Stream(int ps, int emitter, int type, int number);
void ParticleEmitter_Burst(int ps, int emitter, int type, int number);

void Particle_Init();
void ParticleSystem_FreeAll();
void Particle_Free();
void ParticleSystems_StartRoom();
void ParticleSystems_EndRoom();

// ---- Update and drawing ----
void ParticleSystem_UpdateAll();
void ParticleSystem_Update(int ps);
void ParticleSystem_DrawIt(int ps);
// Draws the system when it exists and its automatic draw is on (the layer drawing).
void ParticleSystem_Draw(int ps);
void ParticleSystem_DrawParticles(ParticleSystem* system, int start, int end, int step);
double ParticleSystem_GetMaxDepth();
double ParticleSystem_GetNextDepth(double depth);
void ParticleSystem_DrawDepth(double depth);
void Particle_VectorToDirection(float vx, float vy, float* direction, float* speed);
void Particle_FindShapeImages();
void Particle_CreateTextures();
// Frees the shape textures and forgets the embedded shape images.
void Particle_FreeShapeImages();

// Particles made by spawning within one life pass of a system; spawning stops
// for the rest of the pass beyond it (a chain of types that spawn each other).
constexpr int PARTICLE_SPAWN_LIMIT_PER_PASS = 100000;
