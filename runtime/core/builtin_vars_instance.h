// The built-in variables of an instance (x, y, speed, sprite_index, alarm[],
// path_*, timeline_*, phy_* ...): getters and setters over CInstance fields,
// the conversions written values go through, and their registration.
#pragma once

#include <cstdint>

#include "runtime/core/fwd.h"
#include "runtime/core/rvalue.h"

class CPhysicsObject;
class CPhysicsWorld;
class CSprite;
class CRoom;
struct CRoomLayer;

// A written value as a double: a number as it is, any other kind converted.
double BuiltinVar_Number(const RValue* value);
// The conversions of written values.
float BuiltinVar_Real(const RValue* value);        // narrowed to a 32-bit float
int32_t BuiltinVar_Rounded(const RValue* value);   // narrowed, widened, rounded (halves to even)
int32_t BuiltinVar_Flag(const RValue* value);      // Rounded, then 1 when not 0
int32_t BuiltinVar_HalfFlag(const RValue* value);  // rounded without narrowing; 1 when > 0.5
int32_t BuiltinVar_Whole(const RValue* value);     // rounded without narrowing
int32_t BuiltinVar_Truncated(const RValue* value); // truncated towards zero
int32_t BuiltinVar_BodyFlag(const RValue* value);  // 1 when > 0.5
// Round to nearest with halves to even, as a 32-bit integer (x86 rule out of range).
int32_t BuiltinVar_RoundHalfEven(double value);

// Registers the 85 instance variables, in their order.
void InitInstanceVariables();

// Calls into the sprites, layers and physics.
int CSprite_GetWidth(CSprite* sprite);
int CSprite_GetHeight(CSprite* sprite);
int CSprite_GetXOrigin(CSprite* sprite);
int CSprite_GetYOrigin(CSprite* sprite);
// A layer the runtime made by itself for a depth.
bool CRoomLayer_IsDynamic(CRoomLayer* layer);
int CRoomLayer_GetId(CRoomLayer* layer);
// Moves an instance that sits on a layer to the layer for its new depth.
void Layer_UpdateInstanceDepth(CRoom* room, CInstance* instance);

// What the phy_* variables read of an instance's body: angles in radians,
// lengths in metres, the body type 2 dynamic, 1 kinematic, 0 static; inertia
// about the body's origin (the rotational inertia plus mass times the squared
// distance of the local centre of mass).
struct PhysicsBodyState {
    float angle;
    float angularVelocity;
    float x, y;
    float vx, vy;
    float angularDamping;
    float linearDamping;
    bool bullet;
    bool fixedRotation;
    bool active;
    bool awake;
    int type;
    float mass;
    float inertia;
    float worldCentreX, worldCentreY;
    float previousX, previousY;
};
void CPhysicsObject_GetState(CPhysicsObject* body, PhysicsBodyState* out);
void CPhysicsObject_SetPosition(CPhysicsObject* body, float x, float y);
void CPhysicsObject_SetRotation(CPhysicsObject* body, float degrees);
void CPhysicsObject_SetLinearVelocity(CPhysicsObject* body, float x, float y);
void CPhysicsObject_SetAngularVelocity(CPhysicsObject* body, float degreesPerSecond);
void CPhysicsObject_SetAngularDamping(CPhysicsObject* body, float damping);
void CPhysicsObject_SetLinearDamping(CPhysicsObject* body, float damping);
void CPhysicsObject_SetBullet(CPhysicsObject* body, bool on);
void CPhysicsObject_SetFixedRotation(CPhysicsObject* body, bool on);
void CPhysicsObject_SetActive(CPhysicsObject* body, bool on);
int CPhysicsWorld_GetCollisionPointCount(CPhysicsWorld* world, CInstance* instance);
bool CPhysicsWorld_GetCollisionPoint(CPhysicsWorld* world, CInstance* instance, int i, float* x, float* y);
bool CPhysicsWorld_GetCollisionNormal(CPhysicsWorld* world, CInstance* instance, int i, float* x, float* y);

// The id of the map describing the running skeleton-animation or gesture
// event; -1 when the event carries none.
int Event_GetDataMap();
