// Fluid and soft-body particles simulated beside a Box2D world: single
// particles and groups made from shapes, a uniform-grid neighbour search, a
// velocity-level pressure solver and two-way contact with the world's fixtures.
#pragma once

#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

// Particle flag bits (scripts pass these numbers through).
namespace ParticleFlag {
constexpr uint32_t Water = 0;
constexpr uint32_t Zombie = 1u << 1;
constexpr uint32_t Wall = 1u << 2;
constexpr uint32_t Spring = 1u << 3;
constexpr uint32_t Elastic = 1u << 4;
constexpr uint32_t Viscous = 1u << 5;
constexpr uint32_t Powder = 1u << 6;
constexpr uint32_t Tensile = 1u << 7;
constexpr uint32_t ColourMixing = 1u << 8;
constexpr uint32_t Barrier = 1u << 10;
}  // namespace ParticleFlag

// Group flag bits.
namespace ParticleGroupFlag {
constexpr uint32_t Solid = 1u << 0;
constexpr uint32_t Rigid = 1u << 1;
constexpr uint32_t CanBeEmpty = 1u << 2;
}  // namespace ParticleGroupFlag

struct ParticleColour {
    uint8_t r, g, b, a;
};

// A region or group shape: a circle, or a convex polygon (a box is a polygon
// of four corners). Points are in the shape's own frame.
struct ParticleShape {
    enum Kind { None, Circle, Polygon };
    Kind kind = None;
    float radius = 0.0f;
    std::vector<b2Vec2> vertices;  // as given (at most 8)
    std::vector<b2Vec2> hull;      // counter-clockwise convex hull of the vertices

    void SetCircle(float r);
    void SetBox(float halfWidth, float halfHeight);
    void SetPolygon();
    // Appends a vertex while a polygon has fewer than 8; false otherwise.
    bool AddPoint(b2Vec2 p);
    // Rebuilds the hull from the vertices (fewer than 3 distinct points: no hull).
    void Finish();
    // True when a world point lies inside the shape placed by xf.
    bool Contains(const b2Transform& xf, b2Vec2 p) const;
    // False for an empty shape.
    bool Bounds(const b2Transform& xf, b2AABB* out) const;
};

struct b2ParticleGroupDef {
    uint32_t flags = 0;
    uint32_t groupFlags = 0;
    b2Vec2 position = b2Vec2(0.0f, 0.0f);
    float angle = 0.0f;
    b2Vec2 linearVelocity = b2Vec2(0.0f, 0.0f);
    float angularVelocity = 0.0f;
    ParticleColour color = {0, 0, 0, 0};
    float strength = 1.0f;
    ParticleShape shape;
    bool destroyAutomatically = true;
    int32_t userData = 0;
};

class b2ParticleSystem;

class b2ParticleGroup {
public:
    int32_t GetBufferIndex() const { return first; }
    int32_t GetParticleCount() const { return last - first; }
    uint32_t GetGroupFlags() const { return groupFlags; }
    void SetGroupFlags(uint32_t flags) { groupFlags = flags; }
    int32_t GetUserData() const { return userData; }
    float GetMass() const;
    float GetInertia() const;
    b2Vec2 GetCenter() const;
    b2Vec2 GetLinearVelocity() const;
    float GetAngularVelocity() const;
    b2Vec2 GetPosition() const { return transform.p; }
    float GetAngle() const { return angle; }

private:
    friend class b2ParticleSystem;
    b2ParticleSystem* system = nullptr;
    int32_t first = 0;
    int32_t last = 0;
    uint32_t groupFlags = 0;
    float strength = 1.0f;
    int32_t userData = 0;
    b2Transform transform;
    float angle = 0.0f;
    bool destroyAutomatically = true;
    bool pendingDestroy = false;
};

class b2ParticleSystem {
public:
    explicit b2ParticleSystem(b2World* world);
    ~b2ParticleSystem();
    b2ParticleSystem(const b2ParticleSystem&) = delete;
    b2ParticleSystem& operator=(const b2ParticleSystem&) = delete;

    // The new particle's index, or -1 when the maximum count is reached.
    int32_t CreateParticle(uint32_t flags, b2Vec2 position, b2Vec2 velocity, ParticleColour colour, int32_t userData);
    // Marks the particle for removal at the next step; indices stay put until then.
    void DestroyParticle(int32_t index);
    // Marks the live particles inside the shape; their number.
    int32_t DestroyParticlesInShape(const ParticleShape& shape, const b2Transform& xf);
    b2ParticleGroup* CreateParticleGroup(const b2ParticleGroupDef& def);
    // Moves b's particles behind a's and gives them to a; b is destroyed.
    void JoinParticleGroups(b2ParticleGroup* a, b2ParticleGroup* b);
    // Marks the group's particles for removal; the group goes with them at the next step.
    void DestroyParticleGroup(b2ParticleGroup* group);

    int32_t GetParticleCount() const { return static_cast<int32_t>(position.size()); }
    int32_t GetMaxParticleCount() const { return maxCount; }
    void SetMaxParticleCount(int32_t count) { maxCount = count; }
    float GetRadius() const { return radius; }
    void SetRadius(float r) { radius = r; }
    float GetDensity() const { return density; }
    void SetDensity(float d) { density = d; }
    float GetDamping() const { return damping; }
    void SetDamping(float d) { damping = d; }
    float GetGravityScale() const { return gravityScale; }
    void SetGravityScale(float g) { gravityScale = g; }
    // Mass of one particle: density x (0.75 x diameter) squared.
    float GetParticleMass() const;

    uint32_t GetFlags(int32_t i) const { return flags[i]; }
    void SetFlags(int32_t i, uint32_t f) { flags[i] = f; }
    const b2Vec2* GetPositionBuffer() const { return position.data(); }
    const b2Vec2* GetVelocityBuffer() const { return velocity.data(); }
    const ParticleColour* GetColourBuffer() const { return colour.data(); }
    const int32_t* GetUserDataBuffer() const { return userData.data(); }
    b2ParticleGroup* GetGroup(int32_t i) const { return group[i]; }
    int32_t GetGroupCount() const { return static_cast<int32_t>(groups.size()); }

    // Called for each group the system destroys (emptied or deleted).
    using GroupDestroyedFn = void (*)(void* context, b2ParticleGroup* group);
    void SetGroupDestroyedHandler(GroupDestroyedFn fn, void* context) {
        onGroupDestroyed = fn;
        onGroupDestroyedContext = context;
    }

    // One step of dt seconds under the gravity (scaled by the gravity scale).
    void Step(float dt, b2Vec2 gravity);

private:
    friend class b2ParticleGroup;
    struct Contact {
        int32_t a, b;
        float weight;
        b2Vec2 normal;  // from a to b
    };
    struct BodyContact {
        int32_t index;
        b2Body* body;
        float distance;  // signed distance of the centre from the surface
        float weight;
        b2Vec2 normal;  // out of the surface
    };
    struct Bond {
        int32_t a, b;
        float rest;
        float strength;
    };

    int32_t AddParticle(uint32_t f, b2Vec2 p, b2Vec2 v, ParticleColour c, int32_t data, b2ParticleGroup* g);
    void RemoveZombies();
    void DestroyGroup(b2ParticleGroup* g);
    void RecomputeRanges();
    void Permute(const std::vector<int32_t>& order);
    void SetRestShape(b2ParticleGroup* g);
    void AddBonds(int32_t first, int32_t last, int32_t crossFrom);
    void BuildGrid();
    void FindContacts();
    void FindBodyContacts();
    void SolvePressure(float dt);
    void SolvePairs(float dt);
    void SolveBonds(float dt);
    void SolveShapes(float dt);
    void SolveBodyContacts(float dt);
    void SolveBarriers(float dt);
    void SolveRigid(float dt);
    void ProjectRigid(float dt);
    void GuardCollisions(float dt);
    template <class Fn>
    void ForCells(int32_t x0, int32_t y0, int32_t x1, int32_t y1, Fn fn) const;

    b2World* world;
    float radius = 1.0f;
    float density = 1.0f;
    float damping = 1.0f;
    float gravityScale = 1.0f;
    int32_t maxCount = 0;

    std::vector<b2Vec2> position;
    std::vector<b2Vec2> velocity;
    std::vector<uint32_t> flags;
    std::vector<ParticleColour> colour;
    std::vector<int32_t> userData;
    std::vector<b2ParticleGroup*> group;
    std::vector<b2Vec2> rest;  // position in its group's rest shape, about the rest centre
    std::vector<b2ParticleGroup*> groups;
    std::vector<Bond> bonds;

    // Scratch of a step.
    float cellSize = 1.0f;
    std::vector<uint64_t> cellKey;     // per sorted slot
    std::vector<int32_t> cellIndex;    // particle of each sorted slot
    std::vector<Contact> contacts;
    std::vector<BodyContact> bodyContacts;
    std::vector<float> weight;
    std::vector<float> countScratch;
    std::vector<float> bodyPush;       // pressure shift of each body contact
    std::vector<b2Vec2> predicted;
    std::vector<b2Vec2> gradient;
    std::vector<b2Vec2> sortedPosition;
    std::vector<float> squares;
    std::vector<float> bodyWeight;
    std::vector<b2Vec2> scratch;

    GroupDestroyedFn onGroupDestroyed = nullptr;
    void* onGroupDestroyedContext = nullptr;
};
