// The rigid-body layer: one world per room over Box2D, the physics side of
// instances, reusable fixture definitions, contacts and joints.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <box2d/box2d.h>

#include "runtime/physics/particles/particle_system.h"

// Declares the layer that ties instances to Box2D, with CPhysicsWorld at its centre. A
// CPhysicsFixture only describes a shape and its material, and BindFixture takes one together with
// an instance and an offset. CPhysicsObject pairs a Box2D body with its world and numbers the
// fixtures on it. The contact listener holds a pointer to its world, which takes contacts through
// AddContact and has DispatchCollisions as a separate call. Joints and fixture definitions are
// found by integer id, and particle groups by their slot in the world's table.
class CInstance;
class CPhysicsWorld;
class CSprite;
class IBuffer;

// ---- fixture definitions ----

enum class FixtureShapeKind { None, Circle, Box, Edge, Polygon, Chain };

// Copying is disabled because the class holds a raw shape pointer, which two copies would
// otherwise share.
class CPhysicsFixture {
public:
    explicit CPhysicsFixture(int fixtureId);
    ~CPhysicsFixture();
    CPhysicsFixture(const CPhysicsFixture&) = delete;
    CPhysicsFixture& operator=(const CPhysicsFixture&) = delete;

    void SetCircleShape(float radius);
    void SetBoxShape(float halfWidth, float halfHeight);
    void SetEdgeShape(float x1, float y1, float x2, float y2);
    void SetPolygonShape();
    // A closed chain joins its last point back to its first.
    void SetChainShape(bool closed);
    bool AddPoint(float x, float y);
    // Turns the point list into the shape before a bind; false after a fatal report.
    bool FinaliseShape(CInstance* instance);

    float linearDamping = 0.0f;
    float angularDamping = 0.0f;
    bool awake = true;
    std::vector<b2Vec2> points;
    int pointCapacity = 0;
    bool kinematic = false;
    bool closedChain = false;
    int id = 0;
    // None goes with a null shape: both hold until one of the shape setters has been called.
    FixtureShapeKind kind = FixtureShapeKind::None;
    b2Shape* shape = nullptr;
    float friction = 0.2f;
    float restitution = 0.0f;
    // In Box2D a fixture of zero density adds no mass to its body.
    float density = 0.0f;
    // A Box2D sensor reports overlap but produces no collision response.
    bool sensor = false;
    uint32_t category = 1;
    // The default covers only the low 16 bits of a 32-bit word, so it does not include a category
    // such as 1 << 16.
    uint32_t mask = 65535;
    // Signed, like the group index of b2Filter, where a shared positive or negative value has
    // opposite meanings.
    int16_t group = 0;

private:
    // Takes shape, kind and point capacity together, since the three describe one choice and must
    // not drift apart.
    void ReplaceShape(b2Shape* newShape, FixtureShapeKind newKind, int capacity);
};

CPhysicsFixture* PhysicsFixture_New();
CPhysicsFixture* PhysicsFixture_Find(int id);
bool PhysicsFixture_DeleteId(int id);
void FixtureTable_Clear();

// ---- contacts ----

struct PhysicsWorldManifold {
    // One normal and two points, because a Box2D manifold has at most two.
    float normalX, normalY;
    float point0X, point0Y;
    float point1X, point1Y;
};

// Holds manifolds by value, since a b2Contact belongs to its world and may be gone once the
// fixtures separate. The fixtures are still plain pointers and are valid only while they exist.
struct PhysicsContactEntry {
    // Both arrays have no initialisers, so only elements below this count may be read, and it must
    // not pass 8. The same index in both arrays means the same manifold.
    int32_t manifoldCount = 0;
    b2Fixture* fixtureA = nullptr;
    b2Fixture* fixtureB = nullptr;
    b2Manifold manifolds[8];
    PhysicsWorldManifold worldManifolds[8];
};

// A growable array of contact entries, starting with a capacity of 10. Copying is disabled because
// the storage is a raw pointer.
class PhysicsContactStack {
public:
    PhysicsContactStack();
    ~PhysicsContactStack();
    PhysicsContactStack(const PhysicsContactStack&) = delete;
    PhysicsContactStack& operator=(const PhysicsContactStack&) = delete;
    void Push(b2Contact* contact);
    PhysicsContactEntry* Pop();
    // Needed when a fixture is destroyed while contacts wait, as their entries would keep a
    // dangling pointer to it.
    void RemoveFixture(b2Fixture* fixture);
    int Count() const { return count; }
    int Capacity() const { return capacity; }
    // The index is not checked and must be from 0 to Count() - 1.
    const PhysicsContactEntry& At(int i) const { return entries[i]; }

private:
    PhysicsContactEntry* entries;
    int count = 0;
    int capacity = 10;
};

// Box2D calls a listener during its step, while the world is locked and bodies or fixtures cannot
// be created or destroyed. Work of that kind has to wait until the step is over.
class CRunnerContactListener : public b2ContactListener {
public:
    explicit CRunnerContactListener(CPhysicsWorld* w) : world(w) {}
    void BeginContact(b2Contact* contact) override;
    // The end of a touch and the moment before solving are ignored.
    void EndContact(b2Contact*) override {}
    void PreSolve(b2Contact*, const b2Manifold*) override {}
    // Box2D makes this call only for contacts it solves, so sensors do not reach it.
    void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;

private:
    CPhysicsWorld* world;
};

// The 32-bit category and mask words live in the fixture's user data (low and
// high word); the 16-bit group index in the library's own filter.
class CRunnerContactFilter : public b2ContactFilter {
public:
    // Box2D asks this before it creates a contact, and false means that none is made. A custom
    // filter is needed because b2Filter has 16-bit words, too narrow for the 32-bit category and
    // mask.
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};
// The two words fill the fixture's user data, so nothing else may be kept there. Category 1 with
// mask 65535 is packed as 0x0000FFFF00000001.
void PhysicsFilter_Write(b2Fixture* fixture, uint32_t category, uint32_t mask);
uint32_t PhysicsFilter_Category(b2Fixture* fixture);
uint32_t PhysicsFilter_Mask(b2Fixture* fixture);

// ---- debug drawing ----

class CPhysicsDebugRender : public b2Draw {
public:
    explicit CPhysicsDebugRender(CPhysicsWorld* w) : world(w) {}
    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& colour) override;
    // Outlines of particles of the given radius, each in its own colour.
    void DrawParticles(const b2Vec2* centres, float radius, const ParticleColour* colours, int32 count);

private:
    // The factor that turns physics lengths into drawn ones; DrawParticles multiplies both centres
    // and radius by it.
    float Unit() const;
    CPhysicsWorld* world;
};
// The engine colour of a library colour: each byte is component x 256, low 8 bits.
uint32_t PhysicsDebug_Colour(const b2Color& colour);
// Library draw flags for the engine's debug flags (low 8 bits looked at).
uint32_t PhysicsDebug_LibraryFlags(uint32_t engineFlags);

// ---- physics objects ----

class CPhysicsObject {
public:
    CPhysicsObject(CPhysicsWorld* w, b2Body* b, float ox, float oy, int slot);
    ~CPhysicsObject();
    CPhysicsObject(const CPhysicsObject&) = delete;
    CPhysicsObject& operator=(const CPhysicsObject&) = delete;

    int AddFixture(b2Fixture* fixture);
    bool RemoveFixture(int index);
    b2Fixture* FindFixture(int index) const;
    float GetFixtureFriction(int index) const;
    float GetFixtureDensity(int index) const;
    float GetFixtureRestitution(int index) const;
    void SetFixtureFriction(int index, float value);
    void SetFixtureDensity(int index, float value);
    void SetFixtureRestitution(int index, float value);

    void SetPosition(float x, float y);
    void SetRotation(float degrees);
    void SetLinearVelocity(float vx, float vy);
    void SetAngularVelocity(float degreesPerSecond);
    // In Box2D a force acts over the following step, while an impulse changes the velocity at
    // once. A force applied away from the centre of mass also turns the body.
    void ApplyForce(float px, float py, float fx, float fy);
    void ApplyImpulse(float px, float py, float ix, float iy);
    void ApplyLocalForce(float px, float py, float fx, float fy);
    void ApplyLocalImpulse(float px, float py, float ix, float iy);
    void ApplyTorque(float torque);
    void ApplyAngularImpulse(float impulse);
    // Box2D's mass data expects the rotational inertia about the body's origin, not about its
    // centre of mass.
    void SetMassData(float mass, float cx, float cy, float inertia);
    void DrawDebug(float pixelsPerMetre);

    // Has to be tested before use, because an object can outlive its world.
    CPhysicsWorld* owner;  // NULL once its world is gone
    b2Body* body;
    float offsetX, offsetY;
    float previousX, previousY;
    int32_t collisionSlot;
    // A counter is kept apart from the map's size, since the size shrinks on removal. After
    // fixtures 0, 1 and 2, removing 0 leaves a size of 2, an index that is still taken.
    int32_t nextFixtureIndex = 0;
    std::unordered_map<int32_t, b2Fixture*> fixtures;

private:
    void Wake();
    void DrawShapes(float pixelsPerMetre);
    void DrawJoints(float pixelsPerMetre);
};

// ---- joints ----

// Joint kinds by number: revolute 1, prismatic 2, distance 3, pulley 4, gear 6,
// wheel 7, weld 8, friction 9, rope 10 (a distance joint with a maximum length).
struct CPhysicsJoint {
    CPhysicsWorld* world;
    b2Joint* joint;
    int32_t id;
    int32_t kind;
    // Springs are kept as frequency and damping ratio and turned into the
    // library's stiffness and damping.
    float frequency;
    // Stiffness and damping also depend on the masses of the joined bodies, so the original pair
    // cannot be read back from the library's values alone. That is why both numbers are stored.
    float dampingRatio;
    float GetValue(int number) const;
    void SetValue(int number, float value);
    void EnableMotor(bool enable);
};
// The kind is passed beside the definition because the library's type is not enough: distance 2
// and rope 10 are both distance joints to Box2D.
CPhysicsJoint* JointTable_Add(CPhysicsWorld* world, const b2JointDef* definition, int kind);
CPhysicsJoint* JointTable_Find(int id);
CPhysicsJoint* JointTable_FindByJoint(const b2Joint* joint);
bool JointTable_Delete(CPhysicsWorld* world, int id);
void JointTable_Clear();

// ---- the world ----

struct PhysicsCollisionSlot {
    // Links an object index to the category and mask words for its collisions.
    int32_t objectIndex;
    uint32_t category;
    uint32_t mask;
};

class CPhysicsWorld {
public:
    CPhysicsWorld(float scale, int updateSpeed);
    // Being explicit, this copy needs a written-out construction, so a world cannot be passed by
    // value by accident.
    explicit CPhysicsWorld(const CPhysicsWorld& source);
    ~CPhysicsWorld();
    CPhysicsWorld& operator=(const CPhysicsWorld&) = delete;

    void Update(int roomSpeed, bool anyInstanceOnPath);
    void SetGravity(float x, float y);
    int BindFixture(CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY);
    // Destroying a Box2D body also destroys its fixtures, contacts and joints. Whatever still
    // holds such pointers, like the contact stack or the joint table, has to let go of them.
    void DestroyBody(CPhysicsObject* object);
    void DeleteJoint(int id);
    void DeleteAllJoints();
    void DrawDebug(uint32_t flags);
    void AddContact(b2Contact* contact);
    void DispatchCollisions();
    int GetCollisionPointCount(CInstance* instance) const;
    bool GetCollisionPoint(CInstance* instance, int index, float* x, float* y) const;
    bool GetCollisionNormal(CInstance* instance, int index, float* x, float* y) const;
    int AssignCollisionCategory(int objectIndex);
    void ApplyCollisionFilters();
    bool TestOverlap(CInstance* instance, CInstance* other, float x, float y, float angle);

    int CreateDistanceJoint(CPhysicsObject* a, CPhysicsObject* b, float ax, float ay, float bx, float by,
                            bool collide);
    int CreateRopeJoint(CPhysicsObject* a, CPhysicsObject* b, float ax, float ay, float bx, float by,
                        float maxLength, bool collide);
    // Box2D requires the lower limit not to exceed the upper one.
    int CreateRevoluteJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float lower, float upper,
                            bool enableLimit, float maxMotorTorque, float motorSpeed, bool enableMotor,
                            bool collide);
    int CreatePrismaticJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX, float axisY,
                             float lower, float upper, bool enableLimit, float maxMotorForce, float motorSpeed,
                             bool enableMotor, bool collide);
    // Box2D keeps the first rope length plus ratio times the second constant. With a ratio of 2,
    // shortening the second side by 1 lengthens the first by 2. The ratio must not be zero.
    int CreatePulleyJoint(CPhysicsObject* a, CPhysicsObject* b, float gax, float gay, float gbx, float gby,
                          float lax, float lay, float lbx, float lby, float ratio, bool collide);
    int CreateWheelJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float axisX, float axisY,
                         bool enableMotor, float maxMotorTorque, float motorSpeed, float frequency,
                         float dampingRatio, bool collide);
    // A frequency of zero means no stiffness value, which Box2D treats as a rigid weld, not a
    // loose one.
    int CreateWeldJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float referenceAngle,
                        float frequency, float dampingRatio, bool collide);
    int CreateFrictionJoint(CPhysicsObject* a, CPhysicsObject* b, float x, float y, float maxForce,
                            float maxTorque, bool collide);
    // Box2D accepts only revolute or prismatic joints here, and the gear joint keeps pointers to
    // both. It must therefore be destroyed before either of them.
    int CreateGearJoint(CPhysicsObject* a, CPhysicsObject* b, CPhysicsJoint* joint1, CPhysicsJoint* joint2,
                        float ratio);

    // Physics particles (positions and sizes in pixels; see the particle system).
    int CreateParticle(uint32_t flags, float x, float y, float xv, float yv, int32_t colour, float alpha,
                       int32_t category);
    void DeleteParticle(int index);
    int DeleteParticlesInCircle(float x, float y, float radius);
    int DeleteParticlesInBox(float x, float y, float halfWidth, float halfHeight);
    int DeleteParticlesInPolygon(const float* points, int pointCount);
    void BeginParticleGroup(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float xv, float yv,
                            float angularVelocity, int32_t colour, float alpha, float strength, int32_t category);
    void SetGroupCircleShape(float radius);
    void SetGroupBoxShape(float halfWidth, float halfHeight);
    void SetGroupPolygonShape();
    void AddParticleGroupPoint(float x, float y);
    int EndParticleGroup();
    void JoinParticleGroups(int a, int b);
    void DeleteParticleGroup(int group);
    void SetParticleFlags(int index, uint32_t flags);
    void SetParticleCategoryFlags(int32_t category, uint32_t flags);
    void SetGroupFlags(int group, uint32_t flags);
    uint32_t GetGroupFlags(int group) const;
    int GetGroupParticleCount(int group) const;
    float GetGroupMass(int group) const;
    float GetGroupInertia(int group) const;
    float GetGroupCentreX(int group) const;
    float GetGroupCentreY(int group) const;
    float GetGroupVelocityX(int group) const;
    float GetGroupVelocityY(int group) const;
    float GetGroupAngularVelocity(int group) const;
    float GetGroupX(int group) const;
    float GetGroupY(int group) const;
    float GetGroupAngle(int group) const;
    void GetParticleData(IBuffer* buffer, uint32_t dataFlags, int first, int end);
    void GetParticleData(IBuffer* buffer, uint32_t dataFlags);
    void GetParticleDataSingle(IBuffer* buffer, uint32_t dataFlags, int index);
    void GetParticleDataGroup(IBuffer* buffer, uint32_t dataFlags, int group);
    void DrawParticles(uint32_t typeMask, int32_t category, CSprite* sprite, int image);
    void DrawParticlesExt(uint32_t typeMask, int32_t category, CSprite* sprite, int image, float xscale,
                          float yscale, float angle, uint32_t colour, float alpha);
    b2ParticleGroup* FindGroup(int group) const;

    PhysicsContactStack contacts;
    const PhysicsContactEntry* currentContact = nullptr;
    b2World* world;
    b2ParticleSystem* particles = nullptr;
    // Shared by the calls from BeginParticleGroup to EndParticleGroup, so only one group can be
    // under construction at a time. A second begin overwrites the values of the first.
    b2ParticleGroupDef pendingGroup;
    // Indexed by group id, with null for a free slot.
    b2ParticleGroup** groupTable = nullptr;
    // Counts slots, not live groups, so it can exceed the number of groups in use.
    int32_t groupTableLength = 0;
    CPhysicsDebugRender* debugRender = nullptr;
    CRunnerContactListener* listener = nullptr;
    // Box2D keeps only a pointer to a contact filter, so a filter has to live as long as the
    // library world that uses it.
    CRunnerContactFilter filter;
    int32_t updateSpeed;
    int32_t iterations = 10;
    // Physics units per pixel: at 0.1, a distance of 100 pixels is 10 units. It must not be zero,
    // because its inverse converts results back.
    float scale;
    bool paused = false;
    // As many slots as a 32-bit category word has bits.
    PhysicsCollisionSlot slots[32];
    std::vector<CPhysicsObject*> objects;  // live physics objects with bodies here

private:
    void Init();
    void StepWorld(float dt);
    // Shared by both drawing methods; ext says whether the scale, angle, colour and alpha
    // arguments count.
    void DrawParticleQuads(uint32_t typeMask, int32_t category, CSprite* sprite, int image, bool ext, float xscale,
                           float yscale, float angle, uint32_t colour, float alpha);
    bool EntryHasInstance(CInstance* instance) const;
};

// The world of the current room, NULL when there is none.
CPhysicsWorld* Physics_CurrentWorld();
// 1 / scale, computed in double precision and rounded to a float.
float Physics_InverseScale(const CPhysicsWorld* world);

// The assertion hook: a no-op until the debug mode installs the reporting handler.
using PhysicsAssertFn = void (*)(bool condition, const wchar_t* expression);
// A function pointer, so the check can be switched at run time without touching the places that
// call it.
extern PhysicsAssertFn PhysicsAssert;
void Physics_AssertHandler(bool condition, const wchar_t* expression);
