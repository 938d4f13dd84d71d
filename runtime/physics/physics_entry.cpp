// The entry points other subsystems call: room worlds, instance bodies, the
// phy_* variables, the frame step, the debug-mode assertion handler and the
// built-in registration.
#include <cmath>

#include "runtime/instance/instance.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/physics_builtins.h"
#include "runtime/physics/physics_entry.h"

// ---- rooms ----

CPhysicsWorld* CPhysicsWorld_Create(float pixelsToMetres, int updateRate) {
    // The caller owns the new world and ends it with CPhysicsWorld_Delete.
    return new CPhysicsWorld(pixelsToMetres, updateRate);
}

void CPhysicsWorld_SetGravity(CPhysicsWorld* world, float x, float y) {
    if (world != nullptr) world->SetGravity(x, y);
}

// The caller owns the copy as well. A null source gives a null world, which SetGravity, Update and
// Delete here accept.
CPhysicsWorld* CPhysicsWorld_Copy(const CPhysicsWorld* source) {
    return source != nullptr ? new CPhysicsWorld(*source) : nullptr;
}

void CPhysicsWorld_Delete(CPhysicsWorld* world) { delete world; }

// The cast drops the fraction of the frame rate, so 59.94 reaches the world as 59. A null world
// makes the step a no-op.
void CPhysicsWorld_Update(CPhysicsWorld* world, double frameRate, bool anyPath) {
    if (world != nullptr) world->Update(static_cast<int>(frameRate), anyPath);
}

// PhysicsAssert is a replaceable handler shared by the whole physics code; the friction joint
// checks, for example, call through it.
void Physics_SetAssertHandler() { PhysicsAssert = Physics_AssertHandler; }

void Function_Physics_Init() { Physics_RegisterBuiltins(); }

// ---- instance bodies ----

CPhysicsFixture* PhysicsFixture_Create() { return PhysicsFixture_New(); }

// Deletion goes by id so that the table entry leaves together with the record. A plain delete
// would leave a stale pointer in the table, which FixtureTable_Clear or the exit clean-up would
// free a second time.
void PhysicsFixture_Delete(CPhysicsFixture* fixture) {
    if (fixture != nullptr) PhysicsFixture_DeleteId(fixture->id);
}

void CPhysicsFixture_SetCircleShape(CPhysicsFixture* fixture, float radius) { fixture->SetCircleShape(radius); }

// The object set-up adds its outline without choosing a shape: it starts a polygon.
void CPhysicsFixture_AddPoint(CPhysicsFixture* fixture, float x, float y) {
    // Only the first point may start the polygon, because SetPolygonShape empties the point list.
    // The result of AddPoint is dropped, so a ninth polygon point is ignored without a word to the
    // caller.
    if (fixture->kind == FixtureShapeKind::None) fixture->SetPolygonShape();
    fixture->AddPoint(x, y);
}

void CPhysicsFixture_SetFields(CPhysicsFixture* fixture, const PhysicsFixtureFields* fields) {
    fixture->linearDamping = fields->linearDamping;
    fixture->angularDamping = fields->angularDamping;
    fixture->sensor = fields->sensor;
    fixture->group = fields->group;
    fixture->density = fields->density;
    fixture->restitution = fields->restitution;
    fixture->friction = fields->friction;
    fixture->awake = fields->awake;
    // Unlike the fields above, this flag is only ever switched on: a false here leaves a fixture
    // that is already kinematic as it is.
    if (fields->kinematic) fixture->kinematic = true;
}

// The world must not be null here, nor in the bind and destroy calls below.
float CPhysicsWorld_GetPixelToMetreScale(CPhysicsWorld* world) { return world->scale; }

int CPhysicsWorld_BindFixture(CPhysicsWorld* world, CPhysicsFixture* fixture, CInstance* instance, float offsetX,
                              float offsetY) {
    return world->BindFixture(fixture, instance, offsetX, offsetY);
}

void CPhysicsWorld_DestroyBody(CPhysicsWorld* world, CPhysicsObject* body) { world->DestroyBody(body); }

void CPhysicsObject_Delete(CPhysicsObject* body) { delete body; }

// ---- the phy_* variables ----

void CPhysicsObject_GetState(CPhysicsObject* object, PhysicsBodyState* out) {
    *out = PhysicsBodyState{};
    // The previous position lives on the record and not on the Box2D body, so it is filled in even
    // when there is no body.
    out->previousX = object->previousX;
    out->previousY = object->previousY;
    const b2Body* b = object->body;
    // Without a body the remaining fields keep the zeros set at the top, so the type reads as
    // static.
    if (b == nullptr) return;
    out->angle = b->GetAngle();
    out->angularVelocity = b->GetAngularVelocity();
    out->x = b->GetPosition().x;
    out->y = b->GetPosition().y;
    out->vx = b->GetLinearVelocity().x;
    out->vy = b->GetLinearVelocity().y;
    out->angularDamping = b->GetAngularDamping();
    out->linearDamping = b->GetLinearDamping();
    out->bullet = b->IsBullet();
    out->fixedRotation = b->IsFixedRotation();
    out->active = b->IsEnabled();
    out->awake = b->IsAwake();
    out->type = b->GetType() == b2_dynamicBody ? 2 : b->GetType() == b2_kinematicBody ? 1 : 0;
    out->mass = b->GetMass();
    out->inertia = b->GetInertia();
    out->worldCentreX = b->GetWorldCenter().x;
    out->worldCentreY = b->GetWorldCenter().y;
}

void CPhysicsObject_SetPosition(CPhysicsObject* body, float x, float y) { body->SetPosition(x, y); }
void CPhysicsObject_SetRotation(CPhysicsObject* body, float degrees) { body->SetRotation(degrees); }
void CPhysicsObject_SetLinearVelocity(CPhysicsObject* body, float x, float y) { body->SetLinearVelocity(x, y); }
void CPhysicsObject_SetAngularVelocity(CPhysicsObject* body, float degreesPerSecond) {
    body->SetAngularVelocity(degreesPerSecond);
}
// The damping, bullet, rotation and active setters write straight to the Box2D body and do nothing
// when the object has none. The object itself must exist.
void CPhysicsObject_SetAngularDamping(CPhysicsObject* body, float damping) {
    if (body->body != nullptr) body->body->SetAngularDamping(damping);
}
void CPhysicsObject_SetLinearDamping(CPhysicsObject* body, float damping) {
    if (body->body != nullptr) body->body->SetLinearDamping(damping);
}
void CPhysicsObject_SetBullet(CPhysicsObject* body, bool on) {
    if (body->body != nullptr) body->body->SetBullet(on);
}
// When the flag changes, Box2D also clears the angular velocity and recomputes the mass data, so a
// spinning body stops turning.
void CPhysicsObject_SetFixedRotation(CPhysicsObject* body, bool on) {
    if (body->body != nullptr) body->body->SetFixedRotation(on);
}
// Box2D does not allow this while the world is stepping, so it must not be called from a contact
// callback. A disabled body takes no part in collisions or simulation.
void CPhysicsObject_SetActive(CPhysicsObject* body, bool on) {
    if (body->body != nullptr) body->body->SetEnabled(on);
}

int CPhysicsWorld_GetCollisionPointCount(CPhysicsWorld* world, CInstance* instance) {
    return world != nullptr ? world->GetCollisionPointCount(instance) : 0;
}

// False means there is no such point. With a null world x and y are left unwritten, so read them
// only after a true result.
bool CPhysicsWorld_GetCollisionPoint(CPhysicsWorld* world, CInstance* instance, int i, float* x, float* y) {
    return world != nullptr && world->GetCollisionPoint(instance, i, x, y);
}

bool CPhysicsWorld_GetCollisionNormal(CPhysicsWorld* world, CInstance* instance, int i, float* x, float* y) {
    return world != nullptr && world->GetCollisionNormal(instance, i, x, y);
}
