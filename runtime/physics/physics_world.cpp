// The room's physics world: stepping, copy-back, collision categories,
// contacts and their collision events.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/pi.h"
#include "runtime/core/run_state.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object.h"
#include "runtime/instance/object_lists.h"
#include "runtime/physics/physics.h"
#include "runtime/graphics/room.h"

namespace {

// Event numbers passed to PerformEvent_Instance. A collision uses the partner's object index as
// its subtype, and the end of a path is subtype 8 of event 7.
constexpr int kEventCollision = 4;
constexpr int kEventOther = 7;
constexpr int kOtherEndOfPath = 8;

CInstance* BodyInstance(b2Body* body) {
    // BindFixture stores the instance's address in the body's user data. It is a plain pointer, so
    // a body must not outlive its instance while Update still walks the body list.
    return body != nullptr ? reinterpret_cast<CInstance*>(body->GetUserData().pointer) : nullptr;
}

// The collision partners of an object, in pair order.
int CountPartners(int objectIndex, std::vector<int>* out) {
    int n = 0;
    for (int i = 0; i < CollisionPairs.count; ++i) {
        const CollisionPairItem& pair = CollisionPairs.items[i];
        int partner;
        // A pair counts from either side: (3, 5) gives partner 5 to object 3 and partner 3 to
        // object 5. An object paired with itself is counted once.
        if (pair.first == objectIndex) {
            partner = pair.second;
        } else if (pair.second == objectIndex) {
            partner = pair.first;
        } else {
            continue;
        }
        if (partner == -1) continue;
        ++n;
        if (out != nullptr) out->push_back(partner);
    }
    return n;
}

}  // namespace

// The default handler ignores its arguments, so the pointer can be called before a real handler is
// installed.
PhysicsAssertFn PhysicsAssert = [](bool, const wchar_t*) {};

CPhysicsWorld* Physics_CurrentWorld() { return CurrentRoom != nullptr ? CurrentRoom->physicsWorld : nullptr; }

float Physics_InverseScale(const CPhysicsWorld* world) {
    // Turns physics units into room units: a scale of 0.1 gives 10. The scale must not be zero.
    return static_cast<float>(1.0 / static_cast<double>(world->scale));
}

// ---- filter ----

void PhysicsFilter_Write(b2Fixture* fixture, uint32_t category, uint32_t mask) {
    // The category fills the low 32 bits and the mask the high 32, so category 4 with mask 3 is
    // stored as 0x0000000300000004. This needs a 64-bit uintptr_t. Box2D's own filter bits are too
    // narrow for 32 slots, which is why the fixture's user data carries them and cannot hold
    // anything else.
    fixture->GetUserData().pointer = static_cast<uintptr_t>(category) | (static_cast<uintptr_t>(mask) << 32);
    // Without this, contacts that already exist would keep the decision made with the old bits.
    fixture->Refilter();
}

uint32_t PhysicsFilter_Category(b2Fixture* fixture) {
    return static_cast<uint32_t>(fixture->GetUserData().pointer & 0xFFFFFFFFu);
}

uint32_t PhysicsFilter_Mask(b2Fixture* fixture) {
    return static_cast<uint32_t>(fixture->GetUserData().pointer >> 32);
}

bool CRunnerContactFilter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    const int16 groupA = a->GetFilterData().groupIndex;
    const int16 groupB = b->GetFilterData().groupIndex;
    // A shared non-zero group overrides the masks: positive always collides, negative never does.
    // Otherwise both sides must accept each other, so category 1 with mask 2 meets category 2 with
    // mask 1, but not category 2 with mask 0.
    if (groupA == groupB && groupA != 0) return groupA > 0;
    return (PhysicsFilter_Mask(a) & PhysicsFilter_Category(b)) != 0 &&
           (PhysicsFilter_Mask(b) & PhysicsFilter_Category(a)) != 0;
}

// ---- contact stack ----

PhysicsContactStack::PhysicsContactStack() : entries(new PhysicsContactEntry[10]) {}

PhysicsContactStack::~PhysicsContactStack() { delete[] entries; }

void PhysicsContactStack::Push(b2Contact* contact) {
    b2WorldManifold wm;
    // World points are computed now because the bodies move on in later substeps and the contact
    // itself may be gone when events run.
    contact->GetWorldManifold(&wm);
    const PhysicsWorldManifold world = {wm.normal.x, wm.normal.y, wm.points[0].x, wm.points[0].y,
                                        wm.points[1].x, wm.points[1].y};
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    for (int i = 0; i < count; ++i) {
        PhysicsContactEntry& e = entries[i];
        // One entry stands for a fixture pair in either order. When several substeps report the
        // same pair, each adds a manifold to that entry, so the pair still gets a single round of
        // events.
        if ((e.fixtureA == a && e.fixtureB == b) || (e.fixtureA == b && e.fixtureB == a)) {
            // The manifold arrays are filled up to eight; a ninth report for the same pair is
            // dropped with a warning.
            if (e.manifoldCount >= 8) {
                DebugConsole->Output("WARNING: Too many manifolds in collision\n");
                return;
            }
            e.manifolds[e.manifoldCount] = *contact->GetManifold();
            e.worldManifolds[e.manifoldCount] = world;
            ++e.manifoldCount;
            return;
        }
    }
    if (count == capacity) {
        // The array grows by ten, from 10 to 20 and so on. Growth frees the old storage, so
        // pointers into entries do not survive a Push.
        auto* grown = new PhysicsContactEntry[capacity + 10];
        std::copy(entries, entries + count, grown);
        delete[] entries;
        entries = grown;
        capacity += 10;
    }
    PhysicsContactEntry& e = entries[count++];
    e.manifoldCount = 1;
    e.fixtureA = a;
    e.fixtureB = b;
    e.manifolds[0] = *contact->GetManifold();
    e.worldManifolds[0] = world;
}

PhysicsContactEntry* PhysicsContactStack::Pop() {
    if (count <= 0) return nullptr;
    // The newest entry comes out first. The result points into the array and is valid only until
    // the next Push, which may reuse or free that place.
    return &entries[--count];
}

void PhysicsContactStack::RemoveFixture(b2Fixture* fixture) {
    for (int i = 0; i < count; ++i) {
        // The entry stays in place with a null side instead of being removed; DispatchCollisions
        // skips such entries.
        if (entries[i].fixtureA == fixture) entries[i].fixtureA = nullptr;
        if (entries[i].fixtureB == fixture) entries[i].fixtureB = nullptr;
    }
}

void CRunnerContactListener::BeginContact(b2Contact* contact) {
    // Box2D never solves sensor contacts, so PostSolve does not see them. They are recorded once,
    // when the overlap begins.
    if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) world->AddContact(contact);
}

// Solid contacts arrive here for every step in which they are solved, so bodies that keep touching
// while awake are reported again each frame.
void CRunnerContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*) { world->AddContact(contact); }

// ---- world ----

CPhysicsWorld::CPhysicsWorld(float s, int speed)
    : world(new b2World(b2Vec2(0.0f, 10.0f))), updateSpeed(speed), scale(s) {
    Init();
}

// Only the settings are copied: gravity, speed, iterations and scale. Bodies, joints, particles
// and collision slots start empty, and the new world is not paused.
CPhysicsWorld::CPhysicsWorld(const CPhysicsWorld& source)
    : world(new b2World(source.world->GetGravity())),
      updateSpeed(source.updateSpeed),
      iterations(source.iterations),
      scale(source.scale) {
    Init();
}

void CPhysicsWorld::Init() {
    paused = false;
    currentContact = nullptr;
    listener = new CRunnerContactListener(this);
    world->SetContactListener(listener);
    world->SetContactFilter(&filter);
    // An object index of -1 marks a free slot, which AssignCollisionCategory looks for.
    for (PhysicsCollisionSlot& slot : slots) slot = {-1, 0, 0};
    debugRender = new CPhysicsDebugRender(this);
    debugRender->SetFlags(0);
    world->SetDebugDraw(debugRender);
    pendingGroup = b2ParticleGroupDef();
    groupTable = nullptr;
    groupTableLength = 0;
    particles = new b2ParticleSystem(world);
    // A group the particle system destroys (emptied, or joined into another) leaves the table.
    particles->SetGroupDestroyedHandler(
        [](void* context, b2ParticleGroup* group) {
            auto* self = static_cast<CPhysicsWorld*>(context);
            for (int k = 0; k < self->groupTableLength; ++k)
                if (self->groupTable[k] == group) self->groupTable[k] = nullptr;
        },
        this);
}

CPhysicsWorld::~CPhysicsWorld() {
    if (world != nullptr) {
        // The handler goes first, so that deleting the particle system cannot call back into the
        // group table while it is being torn down.
        particles->SetGroupDestroyedHandler(nullptr, nullptr);
        delete particles;
        particles = nullptr;
        delete[] groupTable;
        groupTable = nullptr;
        groupTableLength = 0;
        // Destroying bodies ends their contacts, which Box2D reports to the listener. It is
        // detached before deletion so that the teardown below does not call a dead object.
        world->SetContactListener(nullptr);
        delete listener;
        listener = nullptr;
        // Room instances belong to the current world only. Deleting their objects goes through
        // DestroyBody, which still needs the Box2D world, so this must come before the world is
        // deleted.
        if (Physics_CurrentWorld() == this) {
            for (CInstance* i = Room_FirstInstance(); i != nullptr; i = Room_NextInstance(i)) {
                CPhysicsObject* object = i->physics;
                if (object == nullptr || object->owner != this) continue;
                delete object;
                i->physics = nullptr;
            }
            DeleteAllJoints();
        } else {
            // Joints of this world leave the table with it.
            for (b2Joint* j = world->GetJointList(); j != nullptr;) {
                // The next link is read first, since deleting the record may take the joint with
                // it.
                b2Joint* next = j->GetNext();
                if (CPhysicsJoint* record = JointTable_FindByJoint(j)) JointTable_Delete(this, record->id);
                j = next;
            }
        }
        // Objects still held by instances elsewhere lose their body with the world.
        for (CPhysicsObject* object : objects) {
            object->owner = nullptr;
            object->body = nullptr;
            object->fixtures.clear();
        }
        objects.clear();
        delete world;
        world = nullptr;
    }
    delete debugRender;
}

void CPhysicsWorld::SetGravity(float x, float y) {
    world->SetGravity(b2Vec2(x, y));
    // Sleeping bodies are not moved by the solver, so they would hang in place under a new
    // gravity. Zero gravity pulls nothing, and sleepers are left alone.
    if (x == 0.0f && y == 0.0f) return;
    for (b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        if (b->GetType() == b2_dynamicBody && !b->IsAwake()) b->SetAwake(true);
    }
}

void CPhysicsWorld::Update(int roomSpeed, bool anyInstanceOnPath) {
    // Guards the division by roomSpeed further down.
    if (roomSpeed <= 0) return;
    if (anyInstanceOnPath) {
        for (CInstance* i = Room_FirstInstance(); i != nullptr;) {
            // The link is read before the end-of-path event runs, as the event may change the
            // instance list.
            CInstance* next = Room_NextInstance(i);
            if (i->path_index >= 0) {
                if (i->FollowPath()) PerformEvent_Instance(i, i, kEventOther, kOtherEndOfPath);
                // Static and kinematic bodies are carried along the path. Dynamic ones stay under
                // the solver's control, and the copy-back below sets their instance's position
                // again.
                if (i->physics != nullptr && i->physics->body != nullptr &&
                    i->physics->body->GetType() != b2_dynamicBody)
                    i->physics->SetPosition(i->x * scale, i->y * scale);
            }
            i = next;
        }
    }
    // A paused world still follows paths, but steps nothing, copies nothing back and sends no
    // collision events.
    if (paused) return;
    for (b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        CInstance* i = BodyInstance(b);
        if (i == nullptr || i->physics == nullptr) continue;
        // Taken before the first substep, so these hold the position at the start of the frame,
        // not that of the last substep.
        i->physics->previousX = b->GetPosition().x;
        i->physics->previousY = b->GetPosition().y;
    }
    const float u = static_cast<float>(updateSpeed);
    const float dt = static_cast<float>(1.0 / static_cast<double>(u));
    // The steps add up to one room frame. With updateSpeed 60, a room speed of 30 gives two steps
    // of 1/60 s; 40 gives 1.5, a full step and one of 1/120 s; 120 gives a single half step.
    float steps = u / static_cast<float>(roomSpeed);
    while (steps > 0.0f) {
        StepWorld(steps > 1.0f ? dt : steps * dt);
        steps -= 1.0f;
    }
    world->ClearForces();
    const float inverse = Physics_InverseScale(this);
    for (b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        CInstance* i = BodyInstance(b);
        if (i == nullptr || i->physics == nullptr) continue;
        const float a = b->GetAngle();
        float rx = i->physics->offsetX;
        float ry = i->physics->offsetY;
        // The offset is in room units and turns with the body: (10, 0) at 90 degrees becomes (0,
        // 10). It is added after the position is scaled back, undoing the subtraction in
        // BindFixture.
        if (rx != 0.0f || ry != 0.0f) {
            const float c = std::cos(a);
            const float s = std::sin(a);
            // Keeps the unrotated x, because rx is overwritten before ry is computed.
            const float ox = rx;
            rx = ox * c - ry * s;
            ry = ry * c + ox * s;
        }
        i->x = b->GetPosition().x * inverse + rx;
        i->y = b->GetPosition().y * inverse + ry;
        // Image angles run opposite to body angles, so a body angle of pi/2 becomes -90 degrees.
        // BindFixture applies the reverse conversion.
        i->SetImageAngle(static_cast<float>(-static_cast<double>(a) * 180.0 / kPi));
        i->MarkMoved();
    }
    // Events wait until every bound instance has its new position, so handlers never see a
    // half-updated frame.
    DispatchCollisions();
}

// One library step of the bodies, then the particles with the same time step.
void CPhysicsWorld::StepWorld(float dt) {
    // The one iterations setting serves as both the velocity and the position iteration count.
    world->Step(dt, iterations, iterations);
    particles->Step(dt, world->GetGravity());
}

void CPhysicsWorld::AddContact(b2Contact* contact) { contacts.Push(contact); }

void CPhysicsWorld::DispatchCollisions() {
    // Popping until the stack is empty also handles contacts that the events themselves push.
    for (PhysicsContactEntry* e = contacts.Pop(); e != nullptr; e = contacts.Pop()) {
        if (e->fixtureA == nullptr || e->fixtureB == nullptr) continue;
        b2Body* bodyA = e->fixtureA->GetBody();
        b2Body* bodyB = e->fixtureB->GetBody();
        if (bodyA == nullptr || bodyB == nullptr) continue;
        // A copy: the events may push or remove entries.
        const PhysicsContactEntry entry = *e;
        // Set only while the two events run. The collision point and normal queries read it, and
        // report nothing at other times.
        currentContact = &entry;
        CInstance* a = BodyInstance(bodyA);
        CInstance* b = BodyInstance(bodyB);
        if (a != nullptr && b != nullptr) {
            // Both indices are read before the first event, so whatever that event changes does
            // not alter the subtype of the second.
            const int objectA = a->object_index;
            const int objectB = b->object_index;
            PerformEvent_Instance(a, b, kEventCollision, objectB);
            PerformEvent_Instance(b, a, kEventCollision, objectA);
        }
        currentContact = nullptr;
    }
}

bool CPhysicsWorld::EntryHasInstance(CInstance* instance) const {
    // Only the two instances in the collision being dispatched get answers; for others the queries
    // return 0 or false.
    if (currentContact == nullptr || instance == nullptr) return false;
    const PhysicsContactEntry& e = *currentContact;
    return (e.fixtureA != nullptr && BodyInstance(e.fixtureA->GetBody()) == instance) ||
           (e.fixtureB != nullptr && BodyInstance(e.fixtureB->GetBody()) == instance);
}

int CPhysicsWorld::GetCollisionPointCount(CInstance* instance) const {
    if (!EntryHasInstance(instance)) return 0;
    int total = 0;
    // Points are counted across all stored manifolds: two substeps with 2 and 1 points give 3, and
    // valid indices run from 0 to 2.
    for (int m = 0; m < currentContact->manifoldCount; ++m) total += currentContact->manifolds[m].pointCount;
    return total;
}

namespace {

// The world manifold and point holding the index-th collision point.
const PhysicsWorldManifold* SelectPoint(const PhysicsContactEntry& e, int index, int* point) {
    if (index < 0) return nullptr;
    int c = 0;
    for (int m = 0; m < e.manifoldCount; ++m) {
        const int n = e.manifolds[m].pointCount;
        // c counts the points in the manifolds already passed. With counts 2 and 1, index 2 skips
        // the first manifold and lands on point 0 of the second. An index past the end yields
        // null.
        if (index < c + n) {
            *point = index - c;
            return &e.worldManifolds[m];
        }
        c += n;
    }
    return nullptr;
}

}  // namespace

bool CPhysicsWorld::GetCollisionPoint(CInstance* instance, int index, float* x, float* y) const {
    if (!EntryHasInstance(instance)) return false;
    int point = 0;
    const PhysicsWorldManifold* wm = SelectPoint(*currentContact, index, &point);
    // x and y are written on success only, so the caller's values survive a failed query.
    if (wm == nullptr) return false;
    const float inverse = Physics_InverseScale(this);
    *x = (point == 0 ? wm->point0X : wm->point1X) * inverse;
    *y = (point == 0 ? wm->point0Y : wm->point1Y) * inverse;
    return true;
}

// The normal is a direction, so it is not scaled as points are. It runs from fixture A to fixture
// B, whichever of the two instances asks, and is the same for both points of a manifold.
bool CPhysicsWorld::GetCollisionNormal(CInstance* instance, int index, float* x, float* y) const {
    if (!EntryHasInstance(instance)) return false;
    int point = 0;
    const PhysicsWorldManifold* wm = SelectPoint(*currentContact, index, &point);
    if (wm == nullptr) return false;
    *x = wm->normalX;
    *y = wm->normalY;
    return true;
}

int CPhysicsWorld::AssignCollisionCategory(int objectIndex) {
    std::vector<int> partners;
    const int partnerCount = CountPartners(objectIndex, &partners);
    // An object without partners takes none of the 32 slots.
    if (partnerCount == 0) return -1;
    int owner = objectIndex;
    for (;;) {
        CObjectZD* current = ObjectMap_Find(owner);
        if (current == nullptr || current->parent < 0 || ObjectMap_Find(current->parent) == nullptr) break;
        // Climbs while the parent has the same number of partners, so related objects share a
        // slot. If object 7 and its parent 4 have two partners each and grandparent 1 has three,
        // the slot belongs to 4. Only the counts are compared.
        if (CountPartners(current->parent, nullptr) != partnerCount) break;
        owner = current->parent;
    }
    int slot = -1;
    for (int k = 0; k < 32; ++k) {
        if (slots[k].objectIndex == owner) {
            slot = k;
            break;
        }
    }
    if (slot < 0) {
        for (int k = 0; k < 32; ++k) {
            if (slots[k].objectIndex == -1) {
                slot = k;
                // Each slot owns one bit, so slot 5 has category 32; a 32-bit category is what
                // limits the table to 32 slots. The mask starts empty and is filled below.
                slots[k] = {owner, 1u << k, 0u};
                break;
            }
        }
    }
    if (slot < 0) {
        char text[512];
        std::snprintf(text, sizeof(text),
                      "Unable to assign a collision category for object %s.\nConsider using parenting to reduce "
                      "collision overheads where possible.",
                      ObjectMap_Name(owner));
        Error_ReportRuntime(text, false);
        return -1;
    }
    for (int partner : partners) {
        for (int k = 0; k < 32; ++k) {
            if (slots[k].objectIndex != partner) continue;
            // The bits are set on both sides because ShouldCollide needs agreement from each. A
            // partner that holds no slot under its own index adds nothing here.
            slots[slot].mask |= slots[k].category;
            slots[k].mask |= slots[slot].category;
        }
    }
    return slot;
}

void CPhysicsWorld::ApplyCollisionFilters() {
    for (b2Body* b = world->GetBodyList(); b != nullptr; b = b->GetNext()) {
        CInstance* i = BodyInstance(b);
        // Bodies without a slot keep the bits written when their fixtures were bound. The others
        // are rewritten, since a newly assigned slot may have widened the masks of older ones.
        if (i == nullptr || i->physics == nullptr || i->physics->collisionSlot < 0) continue;
        const PhysicsCollisionSlot& slot = slots[i->physics->collisionSlot];
        for (b2Fixture* f = b->GetFixtureList(); f != nullptr; f = f->GetNext())
            PhysicsFilter_Write(f, slot.category, slot.mask);
    }
}

int CPhysicsWorld::BindFixture(CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY) {
    if (!fixture->FinaliseShape(instance)) return -1;
    // The null test comes first, so the chain cast sees a real shape. A polygon needs at least
    // three points and a chain at least two.
    const bool emptyShape =
        fixture->shape == nullptr ||
        (fixture->kind == FixtureShapeKind::Polygon && fixture->points.size() < 3) ||
        (fixture->kind == FixtureShapeKind::Chain && static_cast<b2ChainShape*>(fixture->shape)->m_count < 2);
    if (emptyShape) {
        char text[512];
        std::snprintf(text, sizeof(text), "No fixture shape data present for %s\n",
                      instance->object != nullptr && instance->object->name != nullptr ? instance->object->name : "");
        Error_ReportRuntime(text, true);
        return -1;
    }
    const int slot = AssignCollisionCategory(instance->object_index);
    // With no slot both values are 0, and the fixture then collides only through a shared positive
    // group.
    fixture->category = slot >= 0 ? slots[slot].category : 0;
    fixture->mask = slot >= 0 ? slots[slot].mask : 0;

    b2FixtureDef fd;
    // Box2D clones the shape in CreateFixture, so the CPhysicsFixture keeps its own copy and can
    // be bound again.
    fd.shape = fixture->shape;
    fd.friction = fixture->friction;
    fd.restitution = fixture->restitution;
    fd.density = fixture->density;
    fd.isSensor = fixture->sensor;
    fd.filter.groupIndex = fixture->group;

    // An instance that already has a body just gains a fixture. The body keeps its type, damping
    // and offset from the first binding, and the new offset is not used.
    if (instance->physics != nullptr && instance->physics->body != nullptr) {
        b2Fixture* f = instance->physics->body->CreateFixture(&fd);
        PhysicsFilter_Write(f, fixture->category, fixture->mask);
        return instance->physics->AddFixture(f);
    }
    b2BodyDef bd;
    // Density decides first: any positive value makes the body dynamic, even with kinematic set.
    // At zero density, the kinematic flag chooses between kinematic and static.
    if (fixture->density > 0.0f) {
        bd.type = b2_dynamicBody;
    } else if (fixture->kinematic) {
        bd.type = b2_kinematicBody;
    } else {
        bd.type = b2_staticBody;
    }
    const float a = static_cast<float>(-static_cast<double>(instance->image_angle) * kPi / 180.0);
    bd.angle = a;
    bd.linearDamping = fixture->linearDamping;
    bd.angularDamping = fixture->angularDamping;
    bd.allowSleep = true;
    bd.awake = fixture->awake;
    bd.fixedRotation = false;
    bd.bullet = false;
    bd.enabled = true;
    bd.userData.pointer = reinterpret_cast<uintptr_t>(instance);
    bd.gravityScale = 1.0f;
    float rx = offsetX;
    float ry = offsetY;
    if (rx != 0.0f || ry != 0.0f) {
        const float c = std::cos(a);
        const float s = std::sin(a);
        rx = offsetX * c - offsetY * s;
        ry = offsetY * c + offsetX * s;
    }
    // Places the body so that Update gives back the instance's position: x 100, offset 10, angle 0
    // and scale 0.1 give 9, and Update computes 9 * 10 + 10 = 100.
    bd.position.Set((instance->x - rx) * scale, (instance->y - ry) * scale);
    b2Body* body = world->CreateBody(&bd);
    b2Fixture* f = body->CreateFixture(&fd);
    PhysicsFilter_Write(f, fixture->category, fixture->mask);
    // An object that gets here has no body, since the branch above returns for those that do, so
    // deleting it leaves the world untouched.
    if (instance->physics != nullptr) delete instance->physics;
    auto* object = new CPhysicsObject(this, body, offsetX, offsetY, slot);
    instance->physics = object;
    const int index = object->AddFixture(f);
    ApplyCollisionFilters();
    return index;
}

void CPhysicsWorld::DestroyBody(CPhysicsObject* object) {
    // Calls for an object of another world, or one already detached, do nothing.
    if (object == nullptr || object->body == nullptr || object->owner != this) return;
    b2Body* body = object->body;
    // Box2D destroys attached joints along with a body, so their records must leave the joint
    // table first or they would point at freed joints.
    for (b2JointEdge* edge = body->GetJointList(); edge != nullptr;) {
        b2JointEdge* next = edge->next;
        if (CPhysicsJoint* record = JointTable_FindByJoint(edge->joint)) JointTable_Delete(this, record->id);
        edge = next;
    }
    // Must run before the body is destroyed, while its fixture list can still be walked, so that
    // no queued contact keeps a freed fixture.
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) contacts.RemoveFixture(f);
    world->DestroyBody(body);
    object->body = nullptr;
    object->owner = nullptr;
    object->fixtures.clear();
    objects.erase(std::remove(objects.begin(), objects.end(), object), objects.end());
}

void CPhysicsWorld::DeleteJoint(int id) { JointTable_Delete(this, id); }

void CPhysicsWorld::DeleteAllJoints() {
    for (b2Joint* j = world->GetJointList(); j != nullptr;) {
        b2Joint* next = j->GetNext();
        // Joints without a record in the table are passed over and stay in the Box2D world.
        if (CPhysicsJoint* record = JointTable_FindByJoint(j)) JointTable_Delete(this, record->id);
        j = next;
    }
}

bool CPhysicsWorld::TestOverlap(CInstance* instance, CInstance* other, float x, float y, float angle) {
    if (instance->physics == nullptr || other->physics == nullptr) return false;
    b2Body* a = instance->physics->body;
    b2Body* b = other->physics->body;
    if (a == nullptr || b == nullptr) return false;
    // The first instance is tested at the given pose without moving its body; the other is taken
    // where it stands. The position is in physics units and the angle in radians. Groups, masks
    // and sensor flags play no part.
    const b2Transform xfA(b2Vec2(x, y), b2Rot(angle));
    const b2Transform& xfB = b->GetTransform();
    for (b2Fixture* fa = a->GetFixtureList(); fa != nullptr; fa = fa->GetNext()) {
        for (b2Fixture* fb = b->GetFixtureList(); fb != nullptr; fb = fb->GetNext()) {
            if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, xfA, xfB)) return true;
        }
    }
    return false;
}

void Physics_AssertHandler(bool condition, const wchar_t* expression) {
    // Only failed conditions are reported; a null expression is printed as empty text.
    if (condition) return;
    char text[1024];
    std::snprintf(text, sizeof(text), "%ls %s", expression != nullptr ? expression : L"", "");
    Error_ReportRuntime(text, false);
}
