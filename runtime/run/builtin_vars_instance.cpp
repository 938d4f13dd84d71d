/*
 * Gives scripts access to the state of one instance by name: InitInstanceVariables pairs each name
 * with a getter and, where writing is allowed, a setter, both as plain function pointers. Most
 * pairs are templates stamped out per field, so one body serves many variables. A getter puts a
 * double into the RValue and returns true; on false it has left the RValue untouched. Setters
 * first turn the script value into a number through the BuiltinVar_ conversions near the end,
 * which differ in how they treat fractions and negatives. The physics variables work on a snapshot
 * of the body's state, and some also need the current room's world for its scale.
 */
#include "runtime/run/builtin_vars_instance.h"

#include <cmath>

#include "runtime/core/pi.h"
#include "runtime/core/variable_access.h"
#include "runtime/graphics/layer.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/instance/instance.h"
#include "runtime/io/gesture.h"
#include "runtime/physics/physics_entry.h"
#include "runtime/run/archive.h"
#include "runtime/data/async_queue.h"
#include "runtime/graphics/room.h"
#include "runtime/run/room_seams.h"
#include "runtime/run/run_state.h"

namespace {

// Degrees from radians: the single-precision pi carried in double precision.
constexpr int kBodyDynamic = 2;
// Both are compared with the type in PhysicsBodyState; a body of another type reads 0 from
// phy_dynamic and from phy_kinematic.
constexpr int kBodyKinematic = 1;

// Only instances answer: NULL and other stores (the global object) do not.
bool IsInstance(const CInstance* self) { return self != nullptr && self->objectKind == OBJKIND_INSTANCE; }

// The constant true lets a getter store its number and report success in one return statement.
bool InstanceNumber(RValue* out, double value) {
    RValue_SetNumber(out, value);
    return true;
}

// The field is a template argument, so each instantiation has the plain signature the table needs.
// Widening keeps the float's own value: a stored 0.1 reads back as about 0.100000001, not as the
// double 0.1.
template <auto Field>
bool GetFloat(CInstance* self, int, RValue* out) {
    if (!IsInstance(self)) return false;
    return InstanceNumber(out, static_cast<double>(self->*Field));
}

// A 32-bit integer fits a double exactly, so ids and indices read back without loss.
template <auto Field>
bool GetInt(CInstance* self, int, RValue* out) {
    if (!IsInstance(self)) return false;
    return InstanceNumber(out, static_cast<double>(self->*Field));
}

// Any non-zero byte reads as exactly 1, so scripts can compare the result with 1.
template <auto Field>
bool GetFlag(CInstance* self, int, RValue* out) {
    if (!IsInstance(self)) return false;
    return InstanceNumber(out, self->*Field != 0 ? 1.0 : 0.0);
}

// Real, stored directly.
template <auto Field>
bool SetReal(CInstance* self, int, const RValue* value) {
    // Nothing but the field changes here. A field whose change must also update other state needs
    // SetThrough or a setter of its own.
    if (!IsInstance(self)) return false;
    self->*Field = BuiltinVar_Real(value);
    return true;
}

// Rounded, stored directly.
template <auto Field>
bool SetRounded(CInstance* self, int, const RValue* value) {
    if (!IsInstance(self)) return false;
    self->*Field = BuiltinVar_Rounded(value);
    return true;
}

// Negative values count as set, since the test is on non-zero after rounding: -1 stores 1, while
// 0.5 rounds to 0 and stores 0.
template <auto Field>
bool SetFlag(CInstance* self, int, const RValue* value) {
    if (!IsInstance(self)) return false;
    self->*Field = static_cast<uint8_t>(BuiltinVar_Flag(value));
    return true;
}

// Differs from SetFlag for negative values: -1 stores 0 here and 1 there.
template <auto Field>
bool SetHalfFlag(CInstance* self, int, const RValue* value) {
    if (!IsInstance(self)) return false;
    self->*Field = static_cast<uint8_t>(BuiltinVar_HalfFlag(value));
    return true;
}

// A real stored through the instance's own setter.
template <void (CInstance::*Setter)(float)>
bool SetThrough(CInstance* self, int, const RValue* value) {
    // The check must come before the call, because the member setter is invoked on self itself.
    if (!IsInstance(self)) return false;
    (self->*Setter)(BuiltinVar_Real(value));
    return true;
}

// ---- position and motion ----

bool SetX(CInstance* self, int, const RValue* value) {
    // SetPosition takes both coordinates, so the unchanged one is passed back in. Storing x
    // directly would skip the instance's own handling of a move.
    if (!IsInstance(self)) return false;
    self->SetPosition(BuiltinVar_Real(value), self->y);
    return true;
}

bool SetY(CInstance* self, int, const RValue* value) {
    if (!IsInstance(self)) return false;
    self->SetPosition(self->x, BuiltinVar_Real(value));
    return true;
}

// ---- alarms, depth, box ----

int AlarmIndex(int arrayIndex) { return arrayIndex >= 0 && arrayIndex < INSTANCE_ALARM_COUNT ? arrayIndex : 0; }

// An index outside 0 to INSTANCE_ALARM_COUNT - 1 falls back to alarm 0 instead of failing, so
// alarm[-1] reads alarm[0]. The setter uses the same mapping, which keeps reads and writes on one
// slot.
bool GetAlarm(CInstance* self, int arrayIndex, RValue* out) {
    if (!IsInstance(self)) return false;
    return InstanceNumber(out, self->GetAlarm(AlarmIndex(arrayIndex)));
}

bool SetAlarm(CInstance* self, int arrayIndex, const RValue* value) {
    if (!IsInstance(self)) return false;
    // Alarms hold whole numbers; halves go to the even neighbour, so 2.5 sets 2 and 3.5 sets 4.
    self->SetAlarm(AlarmIndex(arrayIndex), BuiltinVar_Rounded(value));
    return true;
}

// The value is narrowed to float before the comparison. Writing 0.1 twice therefore counts as no
// change the second time, which would not hold if the double were compared with the stored float.
bool SetDepth(CInstance* self, int, const RValue* value) {
    if (!IsInstance(self)) return false;
    const float depth = BuiltinVar_Real(value);
    // An unchanged depth still reports success but skips both the layer update and the queue, so
    // scripts that write the same depth every step cause no reordering work.
    if (depth == self->depth) return true;
    // The store comes before the two calls below because they receive only the instance and have
    // to find the new depth in it.
    self->depth = depth;
    // Only an instance on a layer has a layer to move to.
    if (self->onLayer != 0) Layer_UpdateInstanceDepth(CurrentRoom, self);
    // Queued whether or not the instance is on a layer.
    DepthChangedQueue_Add(self);
    return true;
}

// The edges are a cache that is refreshed on demand. Reading one without the boxDirty test could
// return the box from before a move or a change of sprite.
template <int32_t CInstance::*Edge>
bool GetBoxEdge(CInstance* self, int, RValue* out) {
    if (!IsInstance(self)) return false;
    if (self->boxDirty != 0) self->ComputeBoundingBox(true);
    return InstanceNumber(out, self->*Edge);
}

// ---- sprite and image ----

bool SetSpriteIndex(CInstance* self, int, const RValue* value) {
    if (!IsInstance(self)) return false;
    // Converts with RValue_ToInt32 rather than BuiltinVar_Rounded, unlike mask_index; the cast is
    // there because that function takes a non-const pointer.
    self->SetSpriteIndex(RValue_ToInt32(const_cast<RValue*>(value)));
    return true;
}

// There is no field behind image_single: it is derived from the speed. With image_speed exactly 0
// it reads the current image_index, otherwise -1 for a running animation.
bool GetImageSingle(CInstance* self, int, RValue* out) {
    if (!IsInstance(self)) return false;
    return InstanceNumber(out, self->image_speed == 0.0f ? double(self->image_index) : -1.0);
}

// Writing 3 shows image 3 and stops the animation, so the getter then returns 3. Writing -1
// restarts it at speed 1 from the image_index it already had, and the getter returns -1.
bool SetImageSingle(CInstance* self, int, const RValue* value) {
    if (!IsInstance(self)) return false;
    if (BuiltinVar_Number(value) < 0.0) {
        self->image_speed = 1.0f;
    } else {
        self->image_index = BuiltinVar_Real(value);
        self->image_speed = 0.0f;
    }
    return true;
}

bool GetImageNumber(CInstance* self, int, RValue* out) {
    if (!IsInstance(self)) return false;
    return InstanceNumber(out, self->GetImageNumber());
}

// The sprite's measure times a scale; 0 without a sprite.
template <int (*Measure)(CSprite*), float CInstance::*Scale>
bool GetSpriteMeasure(CInstance* self, int, RValue* out) {
    if (!IsInstance(self)) return false;
    // The index is tested before Sprite_Get, so Measure is not called for a sprite that does not
    // exist.
    if (!Sprite_Exists(self->sprite_index)) return InstanceNumber(out, 0.0);
    CSprite* sprite = Sprite_Get(self->sprite_index);
    // The sign of the scale is kept: a sprite 32 wide with a scale of -2 reads as -64. Width,
    // height and both origins share this code.
    return InstanceNumber(out, double(Measure(sprite)) * double(self->*Scale));
}

bool GetImageBlend(CInstance* self, int, RValue* out) {
    if (!IsInstance(self)) return false;
    return InstanceNumber(out, static_cast<double>(self->image_blend));
}

bool SetImageBlend(CInstance* self, int, const RValue* value) {
    if (!IsInstance(self)) return false;
    // The rounding passes through a float, which holds whole numbers exactly up to 16777216, so a
    // 24-bit colour value survives unchanged.
    self->image_blend = static_cast<uint32_t>(BuiltinVar_Rounded(value));
    return true;
}

bool SetMaskIndex(CInstance* self, int, const RValue* value) {
    if (!IsInstance(self)) return false;
    self->SetMaskIndex(BuiltinVar_Rounded(value));
    return true;
}

// ---- events and system values ----

bool GetAsyncLoad(CInstance*, int, RValue* out) { return InstanceNumber(out, AsyncLoadMapId); }

// Like async_load, this belongs to the running event and not to an instance, so self is not
// checked and may be NULL.
bool GetEventData(CInstance*, int, RValue* out) { return InstanceNumber(out, Event_GetDataMap()); }

// Reads -1 in three cases: the instance is on no layer, its layer id is not found in the current
// room, or the layer is a dynamic one. The last keeps such layers' ids from being read through
// this variable.
bool GetLayer(CInstance* self, int, RValue* out) {
    if (!IsInstance(self)) return false;
    if (self->onLayer == 0) return InstanceNumber(out, -1.0);
    CRoomLayer* layer = Layer_FindById(CurrentRoom, self->layer);
    if (layer == nullptr || CRoomLayer_IsDynamic(layer)) return InstanceNumber(out, -1.0);
    return InstanceNumber(out, CRoomLayer_GetId(layer));
}

// The order matters: the removal runs while self->layer still holds the old id, then the new id is
// stored, then the instance is added to the layer found under it.
bool SetLayer(CInstance* self, int, const RValue* value) {
    if (!IsInstance(self)) return false;
    // Taking an instance off a layer does nothing when it is on none.
    if (self->onLayer != 0) Layer_RemoveInstance(CurrentRoom, self);
    self->layer = BuiltinVar_Truncated(value);
    // An id that matches no layer is still kept in self->layer and the write counts as done, but
    // the instance is added to no layer.
    CRoomLayer* layer = Layer_FindById(CurrentRoom, self->layer);
    if (layer != nullptr) Layer_AddInstance(CurrentRoom, layer, self);
    return true;
}

}  // namespace

// Declared outside the unnamed namespaces on purpose: inside one, the name would mean a separate
// variable local to this file and not the shared one.
extern int DisplayAASet;

namespace {

// This and the next two ignore self and always answer; webgl_enabled is the constant 1.
bool GetDisplayAA(CInstance*, int, RValue* out) { return InstanceNumber(out, DisplayAASet); }
bool GetDeltaTime(CInstance*, int, RValue* out) { return InstanceNumber(out, static_cast<double>(RunState.deltaTime)); }
bool GetWebGLEnabled(CInstance*, int, RValue* out) { return InstanceNumber(out, 1.0); }

// ---- physics ----

float Degrees(float radians) { return static_cast<float>(double(radians) * 180.0 / kPi); }

// The instance's body and its state; false without one.
bool Body(CInstance* self, CPhysicsObject** body, PhysicsBodyState* state) {
    // The test short-circuits, so physics is read only after self is known to be an instance. On
    // false neither output is written.
    if (!IsInstance(self) || self->physics == nullptr) return false;
    *body = self->physics;
    // The state is a copy taken at this moment. Setters use it to fill in the axis they do not
    // change.
    CPhysicsObject_GetState(*body, state);
    return true;
}

// NULL has two causes, no current room or a room without a physics world, and callers treat them
// alike.
CPhysicsWorld* World() { return CurrentRoom != nullptr ? CurrentRoom->physicsWorld : nullptr; }

// The body, its state and the current room's pixel-to-metre scale; false
// without a body or a world.
bool BodyAndScale(CInstance* self, CPhysicsObject** body, PhysicsBodyState* state, double* scale) {
    CPhysicsWorld* world = World();
    // The scale multiplies pixels to give metres and divides metres to give pixels. At 0.1, 50
    // pixels are 5 metres.
    if (world == nullptr || !Body(self, body, state)) return false;
    *scale = CPhysicsWorld_GetPixelToMetreScale(world);
    return true;
}

// What room_speed reads: the room's speed, or the frame timer's rate in the
// new room layout.
double Steps() {
    if (ArchiveHasLayers) return FrameRateTimer.GetFps();
    // The per-step speed variables come here only after BodyAndScale has found a world, so for
    // them a current room exists and the 0.0 fallback is not used.
    return CurrentRoom != nullptr ? CurrentRoom->speed : 0.0;
}

// Serves as a template argument for GetBody and SetBody, so each variable becomes its own
// function. A new value needs a case in GetBody, one in SetBody if it is writable, and an entry in
// UsesScale if it is a length.
enum class BodyValue {
    Rotation,
    AngularVelocity,
    PositionX,
    PositionY,
    VelocityX,
    VelocityY,
    SpeedX,
    SpeedY,
    Speed,
    AngularDamping,
    LinearDamping,
    Bullet,
    FixedRotation,
    Active,
    Mass,
    Inertia,
    CentreX,
    CentreY,
    Dynamic,
    Kinematic,
    Sleeping,
    PreviousX,
    PreviousY,
};

constexpr bool UsesScale(BodyValue v) {
    switch (v) {
    case BodyValue::PositionX:
    case BodyValue::PositionY:
    case BodyValue::VelocityX:
    case BodyValue::VelocityY:
    case BodyValue::SpeedX:
    case BodyValue::SpeedY:
    case BodyValue::Speed:
    case BodyValue::CentreX:
    case BodyValue::CentreY:
    case BodyValue::PreviousX:
    case BodyValue::PreviousY:
        return true;
    default:
        return false;
    }
}

template <BodyValue V>
bool GetBody(CInstance* self, int, RValue* out) {
    CPhysicsObject* body = nullptr;
    PhysicsBodyState s{};
    double scale = 1.0;
    // Only lengths need the world; angles, damping, mass and flags need just the body, so they
    // still answer when the room has no physics world.
    if (UsesScale(V) ? !BodyAndScale(self, &body, &s, &scale) : !Body(self, &body, &s)) return false;
    switch (V) {
    case BodyValue::Rotation: return InstanceNumber(out, Degrees(s.angle));
    case BodyValue::AngularVelocity: return InstanceNumber(out, Degrees(s.angularVelocity));
    case BodyValue::PositionX: return InstanceNumber(out, s.x / scale);
    case BodyValue::PositionY: return InstanceNumber(out, s.y / scale);
    case BodyValue::VelocityX: return InstanceNumber(out, s.vx / scale);
    case BodyValue::VelocityY: return InstanceNumber(out, s.vy / scale);
    // Metres per second become pixels per step: 6 at a scale of 0.1 is 60 pixels per second, and
    // at 60 steps per second that reads as 1.
    case BodyValue::SpeedX: return InstanceNumber(out, s.vx / scale / Steps());
    case BodyValue::SpeedY: return InstanceNumber(out, s.vy / scale / Steps());
    // Built from both axes after conversion: 3 and 4 pixels per step give 5. The length has no
    // sign, and it is narrowed to float like the stored reals.
    case BodyValue::Speed: {
        const double sx = s.vx / scale / Steps();
        const double sy = s.vy / scale / Steps();
        return InstanceNumber(out, static_cast<float>(std::sqrt(sx * sx + sy * sy)));
    }
    case BodyValue::AngularDamping: return InstanceNumber(out, s.angularDamping);
    case BodyValue::LinearDamping: return InstanceNumber(out, s.linearDamping);
    case BodyValue::Bullet: return InstanceNumber(out, s.bullet ? 1.0 : 0.0);
    case BodyValue::FixedRotation: return InstanceNumber(out, s.fixedRotation ? 1.0 : 0.0);
    case BodyValue::Active: return InstanceNumber(out, s.active ? 1.0 : 0.0);
    case BodyValue::Mass: return InstanceNumber(out, s.mass);
    case BodyValue::Inertia: return InstanceNumber(out, s.inertia);
    case BodyValue::CentreX: return InstanceNumber(out, s.worldCentreX / scale);
    case BodyValue::CentreY: return InstanceNumber(out, s.worldCentreY / scale);
    case BodyValue::Dynamic: return InstanceNumber(out, s.type == kBodyDynamic ? 1.0 : 0.0);
    case BodyValue::Kinematic: return InstanceNumber(out, s.type == kBodyKinematic ? 1.0 : 0.0);
    // Inverted, since the state records whether the body is awake.
    case BodyValue::Sleeping: return InstanceNumber(out, s.awake ? 0.0 : 1.0);
    case BodyValue::PreviousX: return InstanceNumber(out, s.previousX / scale);
    case BodyValue::PreviousY: return InstanceNumber(out, s.previousY / scale);
    }
    // Each enumerator returns inside the switch; this satisfies the compiler for values outside
    // the enumeration.
    return false;
}

template <BodyValue V>
bool SetBody(CInstance* self, int, const RValue* value) {
    CPhysicsObject* body = nullptr;
    PhysicsBodyState s{};
    double scale = 1.0;
    // The same guard as in GetBody, so a variable fails to write under the same conditions in
    // which it fails to read.
    if (UsesScale(V) ? !BodyAndScale(self, &body, &s, &scale) : !Body(self, &body, &s)) return false;
    const double v = BuiltinVar_Number(value);
    switch (V) {
    // Angles and angular velocity are handed on as the script gave them, without a conversion in
    // this function.
    case BodyValue::Rotation: CPhysicsObject_SetRotation(body, static_cast<float>(v)); break;
    case BodyValue::AngularVelocity: CPhysicsObject_SetAngularVelocity(body, static_cast<float>(v)); break;
    // The body's setter takes both axes. The other one comes from the snapshot and is already in
    // metres, so only the script's value is scaled: 50 pixels at 0.1 becomes 5.
    case BodyValue::PositionX: CPhysicsObject_SetPosition(body, static_cast<float>(v * scale), s.y); break;
    case BodyValue::PositionY: CPhysicsObject_SetPosition(body, s.x, static_cast<float>(v * scale)); break;
    case BodyValue::VelocityX: CPhysicsObject_SetLinearVelocity(body, static_cast<float>(v * scale), s.vy); break;
    case BodyValue::VelocityY: CPhysicsObject_SetLinearVelocity(body, s.vx, static_cast<float>(v * scale)); break;
    // The reverse of the getter: 1 pixel per step at a scale of 0.1 and 60 steps per second is a
    // velocity of 6.
    case BodyValue::SpeedX:
        CPhysicsObject_SetLinearVelocity(body, static_cast<float>(v * scale * Steps()), s.vy);
        break;
    case BodyValue::SpeedY:
        CPhysicsObject_SetLinearVelocity(body, s.vx, static_cast<float>(v * scale * Steps()));
        break;
    case BodyValue::AngularDamping: CPhysicsObject_SetAngularDamping(body, static_cast<float>(v)); break;
    case BodyValue::LinearDamping: CPhysicsObject_SetLinearDamping(body, static_cast<float>(v)); break;
    // The three flags convert the script value again with BuiltinVar_BodyFlag, so 0.5 and
    // negatives switch them off.
    case BodyValue::Bullet: CPhysicsObject_SetBullet(body, BuiltinVar_BodyFlag(value) != 0); break;
    case BodyValue::FixedRotation: CPhysicsObject_SetFixedRotation(body, BuiltinVar_BodyFlag(value) != 0); break;
    case BodyValue::Active: CPhysicsObject_SetActive(body, BuiltinVar_BodyFlag(value) != 0); break;
    // Values that are only read, such as Mass or Sleeping, end here and report failure; they are
    // registered without a setter.
    default: return false;
    }
    return true;
}

// Needs the body as well as the world, although the count itself is asked of the world for this
// instance.
bool GetCollisionPoints(CInstance* self, int, RValue* out) {
    CPhysicsWorld* world = World();
    if (!IsInstance(self) || self->physics == nullptr || world == nullptr) return false;
    return InstanceNumber(out, CPhysicsWorld_GetCollisionPointCount(world, self));
}

using ContactQuery = bool (*)(CPhysicsWorld*, CInstance*, int, float*, float*);

// One body covers points and normals on either axis: Query picks what is fetched, Y which
// coordinate is returned.
template <ContactQuery Query, bool Y>
bool GetContact(CInstance* self, int arrayIndex, RValue* out) {
    CPhysicsWorld* world = World();
    if (!IsInstance(self) || self->physics == nullptr || world == nullptr) return false;
    float x = 0.0f, y = 0.0f;
    // The array index goes to the query as it is, with no fallback to 0 as for alarms. If the
    // query refuses it, the read fails.
    if (!Query(world, self, arrayIndex, &x, &y)) return false;
    return InstanceNumber(out, Y ? y : x);
}

}  // namespace

// A plain number is returned at once; other kinds go through the general conversion. The other
// BuiltinVar_ functions all start from this one.
double BuiltinVar_Number(const RValue* value) {
    if (value->Kind() == KIND_NUMBER) return value->val;
    return RValue_ToReal(const_cast<RValue*>(value));
}

// nearbyint follows the current rounding mode, so half-to-even depends on the default mode being
// in force: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2.
int32_t BuiltinVar_RoundHalfEven(double value) { return Real_TruncToInt32(std::nearbyint(value)); }

float BuiltinVar_Real(const RValue* value) { return static_cast<float>(BuiltinVar_Number(value)); }

// The detour through float decides cases close to a half: 0.50000001 becomes 0.5 as a float and
// rounds to 0, while BuiltinVar_Whole gives 1.
int32_t BuiltinVar_Rounded(const RValue* value) {
    return BuiltinVar_RoundHalfEven(static_cast<double>(static_cast<float>(BuiltinVar_Number(value))));
}

int32_t BuiltinVar_Flag(const RValue* value) { return BuiltinVar_Rounded(value) != 0 ? 1 : 0; }

// Only positive values can be set: 0.6 rounds to 1 and gives 1, but 0.5 and -1 give 0.
int32_t BuiltinVar_HalfFlag(const RValue* value) { return std::nearbyint(BuiltinVar_Number(value)) > 0.5 ? 1 : 0; }

int32_t BuiltinVar_Whole(const RValue* value) { return BuiltinVar_RoundHalfEven(BuiltinVar_Number(value)); }

// Has no rounding step and no float detour, so what becomes of a fraction is left to
// Real_TruncToInt32. Used for layer ids.
int32_t BuiltinVar_Truncated(const RValue* value) { return Real_TruncToInt32(BuiltinVar_Number(value)); }

// In the default rounding mode this agrees with BuiltinVar_HalfFlag, without the rounding step.
int32_t BuiltinVar_BodyFlag(const RValue* value) { return BuiltinVar_Number(value) > 0.5 ? 1 : 0; }

// A null setter marks a variable that has no write function. The number of entries matters beyond
// this group, because the ids of the global variables begin at its size.
void InitInstanceVariables() {
    using C = CInstance;
    Variable_BuiltIn_Add("x", GetFloat<&C::x>, SetX);
    Variable_BuiltIn_Add("y", GetFloat<&C::y>, SetY);
    Variable_BuiltIn_Add("xprevious", GetFloat<&C::xprevious>, SetReal<&C::xprevious>);
    Variable_BuiltIn_Add("yprevious", GetFloat<&C::yprevious>, SetReal<&C::yprevious>);
    Variable_BuiltIn_Add("xstart", GetFloat<&C::xstart>, SetReal<&C::xstart>);
    Variable_BuiltIn_Add("ystart", GetFloat<&C::ystart>, SetReal<&C::ystart>);
    // These four describe one motion in two forms, components and angle with length, so writes go
    // through the instance's setters and not straight into a single field.
    Variable_BuiltIn_Add("hspeed", GetFloat<&C::hspeed>, SetThrough<&C::SetHSpeed>);
    Variable_BuiltIn_Add("vspeed", GetFloat<&C::vspeed>, SetThrough<&C::SetVSpeed>);
    Variable_BuiltIn_Add("direction", GetFloat<&C::direction>, SetThrough<&C::SetDirection>);
    Variable_BuiltIn_Add("speed", GetFloat<&C::speed>, SetThrough<&C::SetSpeed>);
    Variable_BuiltIn_Add("friction", GetFloat<&C::friction>, SetReal<&C::friction>);
    Variable_BuiltIn_Add("gravity", GetFloat<&C::gravity>, SetReal<&C::gravity>);
    Variable_BuiltIn_Add("gravity_direction", GetFloat<&C::gravity_direction>, SetReal<&C::gravity_direction>);
    Variable_BuiltIn_Add("object_index", GetInt<&C::object_index>, nullptr);
    Variable_BuiltIn_Add("id", GetInt<&C::id>, nullptr);
    Variable_BuiltIn_Add("alarm", GetAlarm, SetAlarm);
    Variable_BuiltIn_Add("solid", GetFlag<&C::solid>, SetFlag<&C::solid>);
    Variable_BuiltIn_Add("visible", GetFlag<&C::visible>, SetFlag<&C::visible>);
    Variable_BuiltIn_Add("persistent", GetFlag<&C::persistent>, SetFlag<&C::persistent>);
    Variable_BuiltIn_Add("depth", GetFloat<&C::depth>, SetDepth);
    Variable_BuiltIn_Add("bbox_left", GetBoxEdge<&C::bbox_left>, nullptr);
    Variable_BuiltIn_Add("bbox_right", GetBoxEdge<&C::bbox_right>, nullptr);
    Variable_BuiltIn_Add("bbox_top", GetBoxEdge<&C::bbox_top>, nullptr);
    Variable_BuiltIn_Add("bbox_bottom", GetBoxEdge<&C::bbox_bottom>, nullptr);
    Variable_BuiltIn_Add("sprite_index", GetInt<&C::sprite_index>, SetSpriteIndex);
    Variable_BuiltIn_Add("image_index", GetFloat<&C::image_index>, SetReal<&C::image_index>);
    Variable_BuiltIn_Add("image_single", GetImageSingle, SetImageSingle);
    Variable_BuiltIn_Add("image_number", GetImageNumber, nullptr);
    // Horizontal measures are paired with image_xscale and vertical ones with image_yscale;
    // swapping a pair would go unnoticed while both scales are equal.
    Variable_BuiltIn_Add("sprite_width", GetSpriteMeasure<CSprite_GetWidth, &C::image_xscale>, nullptr);
    Variable_BuiltIn_Add("sprite_height", GetSpriteMeasure<CSprite_GetHeight, &C::image_yscale>, nullptr);
    Variable_BuiltIn_Add("sprite_xoffset", GetSpriteMeasure<CSprite_GetXOrigin, &C::image_xscale>, nullptr);
    Variable_BuiltIn_Add("sprite_yoffset", GetSpriteMeasure<CSprite_GetYOrigin, &C::image_yscale>, nullptr);
    Variable_BuiltIn_Add("image_xscale", GetFloat<&C::image_xscale>, SetThrough<&C::SetImageXScale>);
    Variable_BuiltIn_Add("image_yscale", GetFloat<&C::image_yscale>, SetThrough<&C::SetImageYScale>);
    Variable_BuiltIn_Add("image_angle", GetFloat<&C::image_angle>, SetThrough<&C::SetImageAngle>);
    Variable_BuiltIn_Add("image_alpha", GetFloat<&C::image_alpha>, SetReal<&C::image_alpha>);
    Variable_BuiltIn_Add("image_blend", GetImageBlend, SetImageBlend);
    Variable_BuiltIn_Add("image_speed", GetFloat<&C::image_speed>, SetReal<&C::image_speed>);
    Variable_BuiltIn_Add("mask_index", GetInt<&C::mask_index>, SetMaskIndex);
    Variable_BuiltIn_Add("path_index", GetInt<&C::path_index>, nullptr);
    Variable_BuiltIn_Add("path_position", GetFloat<&C::path_position>, SetThrough<&C::SetPathPosition>);
    Variable_BuiltIn_Add("path_positionprevious", GetFloat<&C::path_positionprevious>,
                         SetThrough<&C::SetPathPositionPrevious>);
    Variable_BuiltIn_Add("path_speed", GetFloat<&C::path_speed>, SetThrough<&C::SetPathSpeed>);
    Variable_BuiltIn_Add("path_scale", GetFloat<&C::path_scale>, SetReal<&C::path_scale>);
    Variable_BuiltIn_Add("path_orientation", GetFloat<&C::path_orientation>, SetReal<&C::path_orientation>);
    Variable_BuiltIn_Add("path_endaction", GetInt<&C::path_endaction>, SetRounded<&C::path_endaction>);
    Variable_BuiltIn_Add("timeline_index", GetInt<&C::timeline_index>, SetRounded<&C::timeline_index>);
    Variable_BuiltIn_Add("timeline_position", GetFloat<&C::timeline_position>, SetReal<&C::timeline_position>);
    Variable_BuiltIn_Add("timeline_speed", GetFloat<&C::timeline_speed>, SetReal<&C::timeline_speed>);
    // Running and loop use the half test, so writing -1 clears them, whereas -1 sets solid,
    // visible or persistent.
    Variable_BuiltIn_Add("timeline_running", GetFlag<&C::timeline_running>, SetHalfFlag<&C::timeline_running>);
    Variable_BuiltIn_Add("timeline_loop", GetFlag<&C::timeline_loop>, SetHalfFlag<&C::timeline_loop>);
    Variable_BuiltIn_Add("async_load", GetAsyncLoad, nullptr);
    Variable_BuiltIn_Add("event_data", GetEventData, nullptr);
    using B = BodyValue;
    Variable_BuiltIn_Add("phy_rotation", GetBody<B::Rotation>, SetBody<B::Rotation>);
    Variable_BuiltIn_Add("phy_position_x", GetBody<B::PositionX>, SetBody<B::PositionX>);
    Variable_BuiltIn_Add("phy_position_y", GetBody<B::PositionY>, SetBody<B::PositionY>);
    Variable_BuiltIn_Add("phy_angular_velocity", GetBody<B::AngularVelocity>, SetBody<B::AngularVelocity>);
    Variable_BuiltIn_Add("phy_linear_velocity_x", GetBody<B::VelocityX>, SetBody<B::VelocityX>);
    Variable_BuiltIn_Add("phy_linear_velocity_y", GetBody<B::VelocityY>, SetBody<B::VelocityY>);
    Variable_BuiltIn_Add("phy_speed_x", GetBody<B::SpeedX>, SetBody<B::SpeedX>);
    Variable_BuiltIn_Add("phy_speed_y", GetBody<B::SpeedY>, SetBody<B::SpeedY>);
    Variable_BuiltIn_Add("phy_angular_damping", GetBody<B::AngularDamping>, SetBody<B::AngularDamping>);
    Variable_BuiltIn_Add("phy_linear_damping", GetBody<B::LinearDamping>, SetBody<B::LinearDamping>);
    Variable_BuiltIn_Add("phy_bullet", GetBody<B::Bullet>, SetBody<B::Bullet>);
    Variable_BuiltIn_Add("phy_fixed_rotation", GetBody<B::FixedRotation>, SetBody<B::FixedRotation>);
    Variable_BuiltIn_Add("phy_active", GetBody<B::Active>, SetBody<B::Active>);
    // From here to phy_position_yprevious the values have no case in SetBody, so giving one a
    // setter here would also need a case there.
    Variable_BuiltIn_Add("phy_mass", GetBody<B::Mass>, nullptr);
    Variable_BuiltIn_Add("phy_inertia", GetBody<B::Inertia>, nullptr);
    Variable_BuiltIn_Add("phy_com_x", GetBody<B::CentreX>, nullptr);
    Variable_BuiltIn_Add("phy_com_y", GetBody<B::CentreY>, nullptr);
    Variable_BuiltIn_Add("phy_speed", GetBody<B::Speed>, nullptr);
    Variable_BuiltIn_Add("phy_dynamic", GetBody<B::Dynamic>, nullptr);
    Variable_BuiltIn_Add("phy_kinematic", GetBody<B::Kinematic>, nullptr);
    Variable_BuiltIn_Add("phy_sleeping", GetBody<B::Sleeping>, nullptr);
    Variable_BuiltIn_Add("phy_position_xprevious", GetBody<B::PreviousX>, nullptr);
    Variable_BuiltIn_Add("phy_position_yprevious", GetBody<B::PreviousY>, nullptr);
    Variable_BuiltIn_Add("phy_collision_points", GetCollisionPoints, nullptr);
    Variable_BuiltIn_Add("phy_collision_x", GetContact<CPhysicsWorld_GetCollisionPoint, false>, nullptr);
    Variable_BuiltIn_Add("phy_collision_y", GetContact<CPhysicsWorld_GetCollisionPoint, true>, nullptr);
    Variable_BuiltIn_Add("phy_col_normal_x", GetContact<CPhysicsWorld_GetCollisionNormal, false>, nullptr);
    Variable_BuiltIn_Add("phy_col_normal_y", GetContact<CPhysicsWorld_GetCollisionNormal, true>, nullptr);
    Variable_BuiltIn_Add("display_aa", GetDisplayAA, nullptr);
    Variable_BuiltIn_Add("delta_time", GetDeltaTime, nullptr);
    Variable_BuiltIn_Add("webgl_enabled", GetWebGLEnabled, nullptr);
    Variable_BuiltIn_Add("layer", GetLayer, SetLayer);
}
