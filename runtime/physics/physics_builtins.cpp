// The physics_* built-in functions.
#include <cmath>
#include <cstdio>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/game_header.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/pi.h"
#include "runtime/core/run_state.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/iterator.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/physics_builtins.h"
#include "runtime/graphics/room.h"

namespace {

// Implements the physics functions that are registered by name with the runtime and called with an
// argument array. A typical call looks up its fixture, body, joint or world from the arguments or
// the calling instance, reports a message and returns if that is missing, then converts the
// arguments and hands them to the physics classes. The Require helpers do the lookup and the
// report together, so a null from them means the message has already been given. The room's world
// owns the scale that shape sizes, points and overlap positions are multiplied by, so the world
// must be created before those calls. Functions with a result store their failure value first and
// overwrite it on success.
const char* const kNoWorld = "The current room does not have a physics world representation";
const char* const kNoRoom = "No room is available to create a physics world for";
const char* const kNoFixture = "The physics fixture does not exist";
const char* const kNoBody = "The instance does not have an associated physics representation";
const char* const kNoJoint = "A joint does not exist";
const char* const kNoBindWorld = "Cannot bind a fixture if no physics world exists for the current room";

// Callers return or skip their work themselves after this call; none of them relies on the report
// to stop the function.
void PhysicsReport(const char* message) { Error_ReportRuntime(message, false); }

// Degrees to radians. The product and division are done in double and narrowed once at the end, so
// 90 gives about 1.5708f without an extra float rounding step.
float Rad(float degrees) { return static_cast<float>(static_cast<double>(degrees) * kPi / 180.0); }

// The world of the current room, reporting the world message when there is none.
CPhysicsWorld* RequireWorld() {
    // The world is looked up afresh on each call and not cached, because it depends on the current
    // room.
    CPhysicsWorld* world = Physics_CurrentWorld();
    if (world == nullptr) PhysicsReport(kNoWorld);
    return world;
}

// Reads the fixture id from argument 0, so it fits only functions that take the fixture as their
// first argument. After a null return the caller must do nothing more with the fixture and must
// not report again.
CPhysicsFixture* RequireFixture(const RValue* args) {
    CPhysicsFixture* fixture = PhysicsFixture_Find(TKGetInt32(args, 0));
    if (fixture == nullptr) PhysicsReport(kNoFixture);
    return fixture;
}

// One message covers three cases: no calling instance, an instance without a physics object, and a
// physics object that has no body. A non-null result therefore also proves that self is non-null
// and that object->body exists, which callers rely on.
CPhysicsObject* RequireBody(CInstance* self) {
    CPhysicsObject* object = self != nullptr ? self->physics : nullptr;
    if (object == nullptr || object->body == nullptr) {
        PhysicsReport(kNoBody);
        return nullptr;
    }
    return object;
}

// True for an instance that is marked or deactivated; loops over several instances pass such
// entries by. The pointer is dereferenced unchecked, so test for null first.
bool Skipped(CInstance* instance) { return instance->marked != 0 || instance->deactivated != 0; }

// Step rate for a new or updated world. With ArchiveHasLayers set, the rate comes from the global
// frame timer and the cast drops any fraction; otherwise it is the room's own speed. The second
// path dereferences CurrentRoom, so the caller must have checked it.
int RoomUpdateSpeed() {
    if (ArchiveHasLayers) return static_cast<int>(FrameRateTimer.GetFps());
    return CurrentRoom->speed;
}

// ---- world ----

void F_PhysicsWorldCreate(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const float scale = TKGetFloat(args, 0);
    // This test has to come before RoomUpdateSpeed, which may read CurrentRoom.
    if (CurrentRoom == nullptr) {
        PhysicsReport(kNoRoom);
        return;
    }
    const int speed = RoomUpdateSpeed();
    // A second call in the same room keeps the existing world, and with it whatever it holds, and
    // changes just the scale and update speed. Sizes already handed to fixtures were multiplied by
    // the old scale and are not converted here. Replacing the world instead would leave the old
    // one, and pointers into it, to be dealt with.
    if (CurrentRoom->physicsWorld != nullptr) {
        CurrentRoom->physicsWorld->scale = scale;
        CurrentRoom->physicsWorld->updateSpeed = speed;
    } else {
        CurrentRoom->physicsWorld = new CPhysicsWorld(scale, speed);
    }
}

// The room and world checks of the world setters.
CPhysicsWorld* RoomWorld() {
    // Separates two failures: no room at all, and a room for which physics_world_create has not
    // run. Without this test both would give the message about the missing world.
    if (CurrentRoom == nullptr) {
        PhysicsReport(kNoRoom);
        return nullptr;
    }
    return RequireWorld();
}

// As in the other world setters, the arguments are read only once a world has been found. The
// gravity vector is passed on as given, without the scale.
void F_PhysicsWorldGravity(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* world = RoomWorld()) world->SetGravity(TKGetFloat(args, 0), TKGetFloat(args, 1));
}

// Overrides the rate that physics_world_create took from the room or the frame timer. A later
// physics_world_create in the same room overwrites this value again.
void F_PhysicsWorldUpdateSpeed(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* world = RoomWorld()) world->updateSpeed = TKGetInt32(args, 0);
}

void F_PhysicsWorldUpdateIterations(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* world = RoomWorld()) world->iterations = TKGetInt32(args, 0);
}

// Uses RequireWorld directly, so a missing room is not reported with its own message as it is in
// the setters above.
void F_PhysicsWorldDrawDebug(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* world = RequireWorld()) world->DrawDebug(TKGetUint32(args, 0));
}

// Looks the world up without RequireWorld so that the report can carry the function's name. A true
// argument pauses the world and a false one resumes it.
void F_PhysicsPauseEnable(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CPhysicsWorld* world = Physics_CurrentWorld();
    if (world == nullptr) {
        PhysicsReport("physics_pause_enable() The current room does not have a physics world representation");
        return;
    }
    world->paused = TKGetBool(args, 0);
}

// ---- fixture definitions ----

void F_PhysicsFixtureCreate(RValue& result, CInstance*, CInstance*, int, RValue*) {
    // A new fixture is made on each call and the script gets its id, not a pointer; the setters
    // find it again through RequireFixture. The cast through uint32_t keeps the returned number
    // from being negative.
    SetNumber(result, static_cast<double>(static_cast<uint32_t>(PhysicsFixture_New()->id)));
}

// Takes no flag: calling it turns the property on, and no function here turns it off again. The
// other fixture setters take their value from argument 1, since argument 0 is the fixture id.
void F_PhysicsFixtureSetKinematic(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsFixture* f = RequireFixture(args)) f->kinematic = true;
}

void F_PhysicsFixtureSetAwake(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsFixture* f = RequireFixture(args)) f->awake = TKGetBool(args, 1);
}

void F_PhysicsFixtureSetDensity(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsFixture* f = RequireFixture(args)) f->density = TKGetFloat(args, 1);
}

void F_PhysicsFixtureSetRestitution(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsFixture* f = RequireFixture(args)) f->restitution = TKGetFloat(args, 1);
}

void F_PhysicsFixtureSetFriction(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsFixture* f = RequireFixture(args)) f->friction = TKGetFloat(args, 1);
}

void F_PhysicsFixtureSetCollisionGroup(RValue&, CInstance*, CInstance*, int, RValue* args) {
    // Keeps the low 16 bits and reads them as a signed number, so negative groups survive and
    // large values wrap. For example -1 becomes 0xFFFF and then -1 again, 65535 also ends as -1,
    // and 70000 ends as 4464.
    if (CPhysicsFixture* f = RequireFixture(args))
        f->group = static_cast<int16_t>(static_cast<uint16_t>(TKGetInt32(args, 1) & 0xFFFF));
}

void F_PhysicsFixtureSetSensor(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsFixture* f = RequireFixture(args)) f->sensor = TKGetBool(args, 1);
}

void F_PhysicsFixtureSetLinearDamping(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsFixture* f = RequireFixture(args)) f->linearDamping = TKGetFloat(args, 1);
}

void F_PhysicsFixtureSetAngularDamping(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsFixture* f = RequireFixture(args)) f->angularDamping = TKGetFloat(args, 1);
}

// The radius is multiplied by the world's scale before it is stored: 32 with a scale of 0.1 is
// passed on as 3.2. This is why defining a shape needs a world even though the fixture is not yet
// bound to anything.
void F_PhysicsFixtureSetCircleShape(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CPhysicsFixture* f = RequireFixture(args);
    // Returning here keeps a bad fixture id from causing a second report when the world is missing
    // too.
    if (f == nullptr) return;
    if (CPhysicsWorld* world = RequireWorld()) f->SetCircleShape(TKGetFloat(args, 1) * world->scale);
}

// Both size arguments are lengths, so each is scaled separately before the call.
void F_PhysicsFixtureSetBoxShape(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CPhysicsFixture* f = RequireFixture(args);
    if (f == nullptr) return;
    if (CPhysicsWorld* world = RequireWorld())
        f->SetBoxShape(TKGetFloat(args, 1) * world->scale, TKGetFloat(args, 2) * world->scale);
}

void F_PhysicsFixtureSetEdgeShape(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CPhysicsFixture* f = RequireFixture(args);
    if (f == nullptr) return;
    if (CPhysicsWorld* world = RequireWorld()) {
        // Arguments 1 to 4 are the x and y of two points; using one scale for all four keeps the
        // edge's direction unchanged.
        const float s = world->scale;
        f->SetEdgeShape(TKGetFloat(args, 1) * s, TKGetFloat(args, 2) * s, TKGetFloat(args, 3) * s,
                        TKGetFloat(args, 4) * s);
    }
}

// Needs no world, because no length is passed yet. The corners follow through
// physics_fixture_add_point, which does need one.
void F_PhysicsFixtureSetPolygonShape(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsFixture* f = RequireFixture(args)) f->SetPolygonShape();
}

// Like the polygon form, this selects the shape and leaves its points to
// physics_fixture_add_point. Argument 1 is a flag handed on with the shape choice.
void F_PhysicsFixtureSetChainShape(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsFixture* f = RequireFixture(args)) f->SetChainShape(TKGetBool(args, 1));
}

// Points are scaled at the time they are added, so changing the world's scale between two calls
// would mix units within one shape. AddPoint decides whether the point is acceptable; a false
// return is reported, and the call gives the script no result to test.
void F_PhysicsFixtureAddPoint(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CPhysicsFixture* f = RequireFixture(args);
    if (f == nullptr) return;
    CPhysicsWorld* world = RequireWorld();
    if (world == nullptr) return;
    if (!f->AddPoint(TKGetFloat(args, 1) * world->scale, TKGetFloat(args, 2) * world->scale))
        PhysicsReport("The fixture must be a polygon shape, convex, ordered clockwise and have no more than 8 points");
}

// Shared body of the two bind functions. The fixture is checked first, then the world, then the
// fixture is bound to every matching instance that is neither marked nor deactivated. The offsets
// go to BindFixture as given, without scaling here.
void BindExt(RValue& result, CInstance* self, RValue* args, float ox, float oy) {
    // Stored up front so that both error exits leave -1 in the result.
    SetNumber(result, -1.0);
    CPhysicsFixture* f = RequireFixture(args);
    if (f == nullptr) return;
    // Does not use RequireWorld, because binding has its own message for a missing world.
    CPhysicsWorld* world = Physics_CurrentWorld();
    if (world == nullptr) {
        PhysicsReport(kNoBindWorld);
        return;
    }
    // Keeps only the value from the latest bind. If a target matches three usable instances, the
    // script receives the third value; if it matches none, it receives -1, the same as on failure.
    int last = -1;
    InstanceIterator it;
    for (it.Init(TKGetInt32(args, 1), self, self); it.Current() != nullptr; it.Next()) {
        CInstance* instance = it.Current();
        if (Skipped(instance)) continue;
        last = world->BindFixture(f, instance, ox, oy);
    }
    SetNumber(result, last);
}

// Registered with two arguments, so the offsets must be supplied here as zeros and not read from
// args.
void F_PhysicsFixtureBind(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    BindExt(result, self, args, 0.0f, 0.0f);
}

void F_PhysicsFixtureBindExt(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    BindExt(result, self, args, TKGetFloat(args, 2), TKGetFloat(args, 3));
}

// Passes the id straight on without RequireFixture, so an unknown id gives no report from this
// function.
void F_PhysicsFixtureDelete(RValue&, CInstance*, CInstance*, int, RValue* args) {
    PhysicsFixture_DeleteId(TKGetInt32(args, 0));
}

// ---- forces and body values ----

using PointVectorOp = void (CPhysicsObject::*)(float, float, float, float);

// Body and world are both required before anything is applied, and the body is checked first, so
// that message wins when both are missing.
void ApplyPointVector(CInstance* self, RValue* args, PointVectorOp op, bool scalePoint) {
    CPhysicsObject* object = RequireBody(self);
    if (object == nullptr) return;
    CPhysicsWorld* world = RequireWorld();
    if (world == nullptr) return;
    // The factor applies to the point only; the vector in arguments 2 and 3 is passed unchanged.
    // With a scale of 0.1, point (100, 50) and force (0, 20) become (10, 5) and (0, 20).
    const float s = scalePoint ? world->scale : 1.0f;
    (object->*op)(TKGetFloat(args, 0) * s, TKGetFloat(args, 1) * s, TKGetFloat(args, 2), TKGetFloat(args, 3));
}

void F_PhysicsApplyForce(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    ApplyPointVector(self, args, &CPhysicsObject::ApplyForce, true);
}
void F_PhysicsApplyImpulse(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    ApplyPointVector(self, args, &CPhysicsObject::ApplyImpulse, true);
}
void F_PhysicsApplyLocalForce(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    ApplyPointVector(self, args, &CPhysicsObject::ApplyLocalForce, true);
}
void F_PhysicsApplyLocalImpulse(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    ApplyPointVector(self, args, &CPhysicsObject::ApplyLocalImpulse, true);
}

void F_PhysicsApplyAngularImpulse(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    CPhysicsObject* object = RequireBody(self);
    // The world is tested for existence only; the impulse is a plain number that takes no scale.
    if (object == nullptr || RequireWorld() == nullptr) return;
    object->ApplyAngularImpulse(TKGetFloat(args, 0));
}

void F_PhysicsApplyTorque(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    if (CPhysicsObject* object = RequireBody(self)) object->ApplyTorque(TKGetFloat(args, 0));
}

// Arguments 1 and 2 are a position and are scaled; arguments 0 and 3 are passed as they are.
void F_PhysicsMassProperties(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    CPhysicsObject* object = RequireBody(self);
    if (object == nullptr) return;
    CPhysicsWorld* world = RequireWorld();
    if (world == nullptr) return;
    object->SetMassData(TKGetFloat(args, 0), TKGetFloat(args, 1) * world->scale, TKGetFloat(args, 2) * world->scale,
                        TKGetFloat(args, 3));
}

void F_PhysicsDrawDebug(RValue&, CInstance* self, CInstance*, int, RValue*) {
    CPhysicsWorld* world = RequireWorld();
    if (world == nullptr) return;
    // An instance without a physics object draws nothing and causes no report, unlike the
    // functions that go through RequireBody. The inverse scale is passed because drawing goes the
    // other way, from physics units back to room units.
    if (self != nullptr && self->physics != nullptr) self->physics->DrawDebug(Physics_InverseScale(world));
}

// Tests the calling instance, placed at the given position and angle, against each target and
// stops at the first overlap. The result is 1 on a hit and 0 otherwise, and also 0 when the body
// or world is missing.
void F_PhysicsTestOverlap(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    SetNumber(result, 0.0);
    if (RequireBody(self) == nullptr) return;
    CPhysicsWorld* world = RequireWorld();
    if (world == nullptr) return;
    // Position and angle are converted once before the loop, to physics units and radians, and
    // used for each target.
    const float x = TKGetFloat(args, 0) * world->scale;
    const float y = TKGetFloat(args, 1) * world->scale;
    const float angle = Rad(TKGetFloat(args, 2));
    int target = TKGetInt32(args, 3);
    // Turns the special value for self into the instance's own id before iteration. Dereferencing
    // self is allowed here because RequireBody has already rejected null.
    if (target == -1) target = self->id;
    InstanceIterator it;
    for (it.Init(target, self, other); it.Current() != nullptr; it.Next()) {
        CInstance* instance = it.Current();
        if (Skipped(instance)) continue;
        if (world->TestOverlap(self, instance, x, y, angle)) {
            SetNumber(result, 1.0);
            return;
        }
    }
}

// The result is -1 when no instance was tried, otherwise 1 or 0 for the last one tried. If the
// removal succeeds on the first instance and fails on the second, the script sees 0.
void F_PhysicsRemoveFixture(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    SetNumber(result, -1.0);
    if (Physics_CurrentWorld() == nullptr) {
        PhysicsReport(kNoBindWorld);
        return;
    }
    const int index = TKGetInt32(args, 1);
    InstanceIterator it;
    for (it.Init(TKGetInt32(args, 0), self, other); it.Current() != nullptr; it.Next()) {
        CInstance* instance = it.Current();
        // Instances without a physics object are passed over silently, so they do not affect the
        // result.
        if (Skipped(instance) || instance->physics == nullptr) continue;
        SetNumber(result, instance->physics->RemoveFixture(index) ? 1.0 : 0.0);
    }
}

using FixtureGetter = float (CPhysicsObject::*)(int) const;
using FixtureSetter = void (CPhysicsObject::*)(int, float);

// Common part of the three getters: argument 0 is the index of the fixture on the calling
// instance's body, not a fixture id from physics_fixture_create. A missing body gives -1.
void GetFixtureValue(RValue& result, CInstance* self, RValue* args, FixtureGetter getter) {
    SetNumber(result, -1.0);
    CPhysicsObject* object = RequireBody(self);
    if (object == nullptr) return;
    SetNumber(result, (object->*getter)(TKGetInt32(args, 0)));
}

// The result is 0 whether or not the value was set, so a script cannot detect a failure from it.
// As in the getter, argument 0 is the index on the body; the new value is argument 1.
void SetFixtureValue(RValue& result, CInstance* self, RValue* args, FixtureSetter setter) {
    SetNumber(result, 0.0);
    CPhysicsObject* object = RequireBody(self);
    if (object == nullptr) return;
    (object->*setter)(TKGetInt32(args, 0), TKGetFloat(args, 1));
}

void F_PhysicsGetFriction(RValue& r, CInstance* self, CInstance*, int, RValue* args) {
    GetFixtureValue(r, self, args, &CPhysicsObject::GetFixtureFriction);
}
void F_PhysicsGetDensity(RValue& r, CInstance* self, CInstance*, int, RValue* args) {
    GetFixtureValue(r, self, args, &CPhysicsObject::GetFixtureDensity);
}
void F_PhysicsGetRestitution(RValue& r, CInstance* self, CInstance*, int, RValue* args) {
    GetFixtureValue(r, self, args, &CPhysicsObject::GetFixtureRestitution);
}
void F_PhysicsSetFriction(RValue& r, CInstance* self, CInstance*, int, RValue* args) {
    SetFixtureValue(r, self, args, &CPhysicsObject::SetFixtureFriction);
}
void F_PhysicsSetDensity(RValue& r, CInstance* self, CInstance*, int, RValue* args) {
    SetFixtureValue(r, self, args, &CPhysicsObject::SetFixtureDensity);
}
void F_PhysicsSetRestitution(RValue& r, CInstance* self, CInstance*, int, RValue* args) {
    SetFixtureValue(r, self, args, &CPhysicsObject::SetFixtureRestitution);
}

// ---- joints ----

CInstance* ResolveJointInstance(int value, CInstance* self, CInstance* other) {
    if (value == -1) return self;
    if (value == -2) return other;
    if (value < 100000) {
        if (value < 0) return nullptr;
        InstanceIterator it;
        it.Init(value, self, other);
        return it.Current();
    }
    return Instance_Find(value);
}

// Steps 1 to 4 of every joint creator; the world, or NULL after a report.
CPhysicsWorld* JointPrologue(RValue& result, CInstance* self, CInstance* other, RValue* args, const char* message,
                             CPhysicsObject** a, CPhysicsObject** b) {
    // Each exit with a null return leaves this -1 in place, and the creator overwrites it with the
    // value of the new joint.
    SetNumber(result, -1.0);
    CInstance* ia = nullptr;
    CInstance* ib = nullptr;
    // Resolves arguments 0 and 1 in order and stops at the first failure, so one missing instance
    // gives one report with its value. The text is 25 characters plus at most 11 for the number,
    // well within the buffer.
    for (int k = 0; k < 2; ++k) {
        const int value = TKGetInt32(args, k);
        CInstance* found = ResolveJointInstance(value, self, other);
        if (found == nullptr) {
            char text[96];
            std::snprintf(text, sizeof(text), "Unable to find instance: %d", value);
            PhysicsReport(text);
            return nullptr;
        }
        (k == 0 ? ia : ib) = found;
    }
    if (ia->physics == nullptr || ib->physics == nullptr || ia->physics->body == nullptr ||
        ib->physics->body == nullptr) {
        // Without a world no instance can be expected to have a body, so the missing world is
        // named as the cause before the joint's own message is considered.
        PhysicsReport(Physics_CurrentWorld() != nullptr ? message : kNoWorld);
        return nullptr;
    }
    *a = ia->physics;
    *b = ib->physics;
    // The two objects have been stored by now even if this returns null, so callers must test the
    // returned world and not a or b.
    return RequireWorld();
}

const char* const kWheelMessage = "physics_joint_wheel_create: An instance does not have an associated physics representation";
const char* const kWeldMessage = "physics_joint_weld_create: An instance does not have an associated physics representation";
const char* const kFrictionMessage =
    "physics_joint_friction_create: An instance does not have an associated physics representation";

// Declares a, b and world in the enclosing function and returns from it when a check fails, which
// a helper function could not do. It expects result, self, other and args to be in scope and must
// stand once, as a full statement, before those three names are used.
#define JOINT_PROLOGUE(MESSAGE)                                                         \
    CPhysicsObject* a = nullptr;                                                        \
    CPhysicsObject* b = nullptr;                                                        \
    CPhysicsWorld* world = JointPrologue(result, self, other, args, MESSAGE, &a, &b);  \
    if (world == nullptr) return;

// Arguments 2 to 5 are two points and are passed as read, without the scale being applied here;
// the trailing flag follows them. The number returned by the world replaces the -1 set by the
// prologue.
void F_PhysicsJointDistanceCreate(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    JOINT_PROLOGUE("physics_joint_distance_create: An instance does not have an associated physics representation")
    SetNumber(result, world->CreateDistanceJoint(a, b, TKGetFloat(args, 2), TKGetFloat(args, 3), TKGetFloat(args, 4),
                                                 TKGetFloat(args, 5), TKGetBool(args, 6)));
}

void F_PhysicsJointRopeCreate(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    JOINT_PROLOGUE("physics_rope_distance_create: An instance does not have an associated physics representation")
    SetNumber(result, world->CreateRopeJoint(a, b, TKGetFloat(args, 2), TKGetFloat(args, 3), TKGetFloat(args, 4),
                                             TKGetFloat(args, 5), TKGetFloat(args, 6), TKGetBool(args, 7)));
}

// Arguments 4 and 5 are angles in degrees and are converted to radians, so -45 and 45 become about
// -0.785 and 0.785. Arguments 7 and 8 are passed as read and must not be converted along with
// them.
void F_PhysicsJointRevoluteCreate(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    JOINT_PROLOGUE("physics_joint_revolute_create: An instance does not have an associated physics representation")
    SetNumber(result, world->CreateRevoluteJoint(a, b, TKGetFloat(args, 2), TKGetFloat(args, 3),
                                                 Rad(TKGetFloat(args, 4)), Rad(TKGetFloat(args, 5)),
                                                 TKGetBool(args, 6), TKGetFloat(args, 7), TKGetFloat(args, 8),
                                                 TKGetBool(args, 9), TKGetBool(args, 10)));
}

void F_PhysicsJointPrismaticCreate(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    JOINT_PROLOGUE("physics_joint_prismatic_create: An instance does not have an associated physics representation")
    SetNumber(result, world->CreatePrismaticJoint(a, b, TKGetFloat(args, 2), TKGetFloat(args, 3), TKGetFloat(args, 4),
                                                  TKGetFloat(args, 5), TKGetFloat(args, 6), TKGetFloat(args, 7),
                                                  TKGetBool(args, 8), TKGetFloat(args, 9), TKGetFloat(args, 10),
                                                  TKGetBool(args, 11), TKGetBool(args, 12)));
}

void F_PhysicsJointPulleyCreate(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    JOINT_PROLOGUE("physics_joint_pulley_create: An instance does not have an associated physics representation")
    SetNumber(result, world->CreatePulleyJoint(a, b, TKGetFloat(args, 2), TKGetFloat(args, 3), TKGetFloat(args, 4),
                                               TKGetFloat(args, 5), TKGetFloat(args, 6), TKGetFloat(args, 7),
                                               TKGetFloat(args, 8), TKGetFloat(args, 9), TKGetFloat(args, 10),
                                               TKGetBool(args, 11)));
}

void F_PhysicsJointWheelCreate(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    JOINT_PROLOGUE(kWheelMessage)
    SetNumber(result, world->CreateWheelJoint(a, b, TKGetFloat(args, 2), TKGetFloat(args, 3), TKGetFloat(args, 4),
                                              TKGetFloat(args, 5), TKGetBool(args, 6), TKGetFloat(args, 7),
                                              TKGetFloat(args, 8), TKGetFloat(args, 9), TKGetFloat(args, 10),
                                              TKGetBool(args, 11)));
}

// Follows the same checks as JointPrologue but cannot use it, because the two joint ids must be
// tested after the bodies and before the world.
void F_PhysicsJointGearCreate(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    SetNumber(result, -1.0);
    CPhysicsObject* a = nullptr;
    CPhysicsObject* b = nullptr;
    // Steps 2 and 3, then the joint ids, then the world.
    CInstance* ia = ResolveJointInstance(TKGetInt32(args, 0), self, other);
    CInstance* ib = ResolveJointInstance(TKGetInt32(args, 1), self, other);
    // Both instances were resolved above; this loop only reports, and names the first one that is
    // missing.
    for (int k = 0; k < 2; ++k) {
        if ((k == 0 ? ia : ib) == nullptr) {
            char text[96];
            std::snprintf(text, sizeof(text), "Unable to find instance: %d", TKGetInt32(args, k));
            PhysicsReport(text);
            return;
        }
    }
    if (ia->physics == nullptr || ib->physics == nullptr || ia->physics->body == nullptr ||
        ib->physics->body == nullptr) {
        PhysicsReport(Physics_CurrentWorld() != nullptr
                   ? "physics_joint_gear_create: An instance does not have an associated physics representation"
                   : kNoWorld);
        return;
    }
    a = ia->physics;
    b = ib->physics;
    // Arguments 2 and 3 name joints that must already exist, so a gear joint has to be created
    // after the two it connects. One message covers either of them being absent.
    CPhysicsJoint* joint1 = JointTable_Find(TKGetInt32(args, 2));
    CPhysicsJoint* joint2 = JointTable_Find(TKGetInt32(args, 3));
    if (joint1 == nullptr || joint2 == nullptr) {
        PhysicsReport(kNoJoint);
        return;
    }
    CPhysicsWorld* world = RequireWorld();
    if (world == nullptr) return;
    SetNumber(result, world->CreateGearJoint(a, b, joint1, joint2, TKGetFloat(args, 4)));
}

void F_PhysicsJointWeldCreate(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    JOINT_PROLOGUE(kWeldMessage)
    SetNumber(result, world->CreateWeldJoint(a, b, TKGetFloat(args, 2), TKGetFloat(args, 3), TKGetFloat(args, 4),
                                             TKGetFloat(args, 5), TKGetFloat(args, 6), TKGetBool(args, 7)));
}

void F_PhysicsJointFrictionCreate(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    JOINT_PROLOGUE(kFrictionMessage)
    SetNumber(result, world->CreateFrictionJoint(a, b, TKGetFloat(args, 2), TKGetFloat(args, 3), TKGetFloat(args, 4),
                                                 TKGetFloat(args, 5), TKGetBool(args, 6)));
}

#undef JOINT_PROLOGUE

// Joint counterpart of RequireFixture: the id is in argument 0, and null means the report has been
// made. No world is needed for the lookup.
CPhysicsJoint* RequireJoint(const RValue* args) {
    CPhysicsJoint* joint = JointTable_Find(TKGetInt32(args, 0));
    if (joint == nullptr) PhysicsReport(kNoJoint);
    return joint;
}

void F_PhysicsJointEnableMotor(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsJoint* joint = RequireJoint(args)) joint->EnableMotor(TKGetBool(args, 1));
}

// An unknown joint gives 0, which the script cannot tell from a real value of 0 except by the
// report. Argument 1 is an integer that selects which value to read; physics_joint_set_value takes
// its selector in the same position.
void F_PhysicsJointGetValue(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, 0.0);
    if (CPhysicsJoint* joint = RequireJoint(args)) SetNumber(result, joint->GetValue(TKGetInt32(args, 1)));
}

void F_PhysicsJointSetValue(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsJoint* joint = RequireJoint(args)) joint->SetValue(TKGetInt32(args, 1), TKGetFloat(args, 2));
}

// Goes through the world and not through RequireJoint, so it needs a current world, and the id is
// passed on without a check here.
void F_PhysicsJointDelete(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* world = RequireWorld()) world->DeleteJoint(TKGetInt32(args, 0));
}

}  // namespace

// Makes the functions above callable under their script names. The last number is the argument
// count and must cover the highest index the function reads: physics_joint_prismatic_create reads
// up to argument 12 and is registered with 13. When a function gains an argument, change both
// places together.
void Physics_RegisterBuiltins() {
    Function_Add("physics_world_create", F_PhysicsWorldCreate, 1);
    Function_Add("physics_world_gravity", F_PhysicsWorldGravity, 2);
    Function_Add("physics_world_update_speed", F_PhysicsWorldUpdateSpeed, 1);
    Function_Add("physics_world_update_iterations", F_PhysicsWorldUpdateIterations, 1);
    Function_Add("physics_world_draw_debug", F_PhysicsWorldDrawDebug, 1);
    Function_Add("physics_pause_enable", F_PhysicsPauseEnable, 1);
    Function_Add("physics_fixture_create", F_PhysicsFixtureCreate, 0);
    Function_Add("physics_fixture_set_kinematic", F_PhysicsFixtureSetKinematic, 1);
    Function_Add("physics_fixture_set_awake", F_PhysicsFixtureSetAwake, 2);
    Function_Add("physics_fixture_set_density", F_PhysicsFixtureSetDensity, 2);
    Function_Add("physics_fixture_set_restitution", F_PhysicsFixtureSetRestitution, 2);
    Function_Add("physics_fixture_set_friction", F_PhysicsFixtureSetFriction, 2);
    Function_Add("physics_fixture_set_collision_group", F_PhysicsFixtureSetCollisionGroup, 2);
    Function_Add("physics_fixture_set_sensor", F_PhysicsFixtureSetSensor, 2);
    Function_Add("physics_fixture_set_linear_damping", F_PhysicsFixtureSetLinearDamping, 2);
    Function_Add("physics_fixture_set_angular_damping", F_PhysicsFixtureSetAngularDamping, 2);
    Function_Add("physics_fixture_set_circle_shape", F_PhysicsFixtureSetCircleShape, 2);
    Function_Add("physics_fixture_set_box_shape", F_PhysicsFixtureSetBoxShape, 3);
    Function_Add("physics_fixture_set_edge_shape", F_PhysicsFixtureSetEdgeShape, 5);
    Function_Add("physics_fixture_set_polygon_shape", F_PhysicsFixtureSetPolygonShape, 1);
    Function_Add("physics_fixture_set_chain_shape", F_PhysicsFixtureSetChainShape, 2);
    Function_Add("physics_fixture_add_point", F_PhysicsFixtureAddPoint, 3);
    Function_Add("physics_fixture_bind", F_PhysicsFixtureBind, 2);
    Function_Add("physics_fixture_bind_ext", F_PhysicsFixtureBindExt, 4);
    Function_Add("physics_fixture_delete", F_PhysicsFixtureDelete, 1);
    Function_Add("physics_apply_force", F_PhysicsApplyForce, 4);
    Function_Add("physics_apply_impulse", F_PhysicsApplyImpulse, 4);
    Function_Add("physics_apply_local_force", F_PhysicsApplyLocalForce, 4);
    Function_Add("physics_apply_local_impulse", F_PhysicsApplyLocalImpulse, 4);
    Function_Add("physics_apply_angular_impulse", F_PhysicsApplyAngularImpulse, 1);
    Function_Add("physics_apply_torque", F_PhysicsApplyTorque, 1);
    Function_Add("physics_mass_properties", F_PhysicsMassProperties, 4);
    Function_Add("physics_draw_debug", F_PhysicsDrawDebug, 0);
    Function_Add("physics_test_overlap", F_PhysicsTestOverlap, 4);
    Function_Add("physics_remove_fixture", F_PhysicsRemoveFixture, 2);
    Function_Add("physics_get_friction", F_PhysicsGetFriction, 1);
    Function_Add("physics_get_density", F_PhysicsGetDensity, 1);
    Function_Add("physics_get_restitution", F_PhysicsGetRestitution, 1);
    Function_Add("physics_set_friction", F_PhysicsSetFriction, 2);
    Function_Add("physics_set_density", F_PhysicsSetDensity, 2);
    Function_Add("physics_set_restitution", F_PhysicsSetRestitution, 2);
    Function_Add("physics_joint_distance_create", F_PhysicsJointDistanceCreate, 7);
    Function_Add("physics_joint_rope_create", F_PhysicsJointRopeCreate, 8);
    Function_Add("physics_joint_revolute_create", F_PhysicsJointRevoluteCreate, 11);
    Function_Add("physics_joint_prismatic_create", F_PhysicsJointPrismaticCreate, 13);
    Function_Add("physics_joint_pulley_create", F_PhysicsJointPulleyCreate, 12);
    Function_Add("physics_joint_wheel_create", F_PhysicsJointWheelCreate, 12);
    Function_Add("physics_joint_gear_create", F_PhysicsJointGearCreate, 5);
    Function_Add("physics_joint_weld_create", F_PhysicsJointWeldCreate, 8);
    Function_Add("physics_joint_friction_create", F_PhysicsJointFrictionCreate, 7);
    Function_Add("physics_joint_enable_motor", F_PhysicsJointEnableMotor, 2);
    Function_Add("physics_joint_get_value", F_PhysicsJointGetValue, 2);
    Function_Add("physics_joint_set_value", F_PhysicsJointSetValue, 3);
    Function_Add("physics_joint_delete", F_PhysicsJointDelete, 1);
    // The particle functions are registered by this separate call, so a caller of this function
    // need not do it as well.
    Physics_RegisterParticleBuiltins();
}
