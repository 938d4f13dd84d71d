// The physics_particle_* built-in functions.
#include <cstdio>
#include <vector>

#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/ds_list.h"
#include "runtime/data/ds_tables.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/physics/physics.h"
#include "runtime/physics/physics_builtins.h"

namespace {

// The current room's world; without one, "<name>() The current room does not
// have a physics world representation".
CPhysicsWorld* World(const char* name) {
    // The handlers below all reach the physics world through this call. It reports the error
    // itself, so a caller only has to test for null and return. The name passed in should be the
    // built-in's own, as it is what tells the user which call failed.
    CPhysicsWorld* world = Physics_CurrentWorld();
    if (world == nullptr) {
        // snprintf cuts the text to this size, so a long name shortens the message and cannot
        // overrun it.
        char text[256];
        std::snprintf(text, sizeof(text), "%s() The current room does not have a physics world representation", name);
        Error_ReportRuntime(text, false);
    }
    return world;
}

// The handlers that use this call it before World, so with a bad buffer index and no world just
// the buffer error is reported.
IBuffer* BufferArg(const RValue* args, int index) {
    IBuffer* buffer = BufferManager_Get(TKGetInt32(args, index));
    if (buffer == nullptr) Error_ReportRuntime("Illegal Buffer Index", false);
    return buffer;
}

// A missing sprite gives null without an error; both draw handlers then draw nothing.
CSprite* SpriteArg(const RValue* args, int index) {
    const int sprite = TKGetInt32(args, index);
    return Sprite_Exists(sprite) ? Sprite_Get(sprite) : nullptr;
}

// The result is set to -1 first, so that value stands when there is no world. Handlers with a
// number to return share this shape: the default first, then the world's answer over it. The
// arguments are converted only after the world is found.
void F_Create(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, -1.0);
    if (CPhysicsWorld* w = World("physics_particle_create"))
        SetNumber(result, w->CreateParticle(TKGetUint32(args, 0), TKGetFloat(args, 1), TKGetFloat(args, 2),
                                            TKGetFloat(args, 3), TKGetFloat(args, 4), TKGetInt32(args, 5),
                                            TKGetFloat(args, 6), TKGetInt32(args, 7)));
}

// Handlers whose result parameter is unnamed, like this one, leave the result as the caller set it
// up.
void F_Delete(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* w = World("physics_particle_delete")) w->DeleteParticle(TKGetInt32(args, 0));
}

void F_DeleteRegionCircle(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* w = World("physics_particle_delete_region_circle"))
        w->DeleteParticlesInCircle(TKGetFloat(args, 0), TKGetFloat(args, 1), TKGetFloat(args, 2));
}

void F_DeleteRegionBox(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* w = World("physics_particle_delete_region_box"))
        w->DeleteParticlesInBox(TKGetFloat(args, 0), TKGetFloat(args, 1), TKGetFloat(args, 2), TKGetFloat(args, 3));
}

// Copies the script's list into a plain float array while holding the data structure lock, then
// deletes with the lock released, so the world call doesn't run under it. The list is flat, with
// two numbers for each point.
void F_DeleteRegionPoly(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CPhysicsWorld* w = World("physics_particle_delete_region_poly");
    if (w == nullptr) return;
    std::vector<float> points;
    {
        // Held to the end of this block; the early returns inside it release the lock too.
        DsLock lock;
        CDS_List* list = DsListTable.Get(TKGetInt32(args, 0));
        if (list == nullptr) {
            Ds_ReportBadIndex();
            return;
        }
        const int n = list->Size();
        // An empty list ends here; a single value goes on and gives zero points.
        if (n <= 0) return;
        points.resize(static_cast<size_t>(n));
        // Fills whole pairs only: with 7 values, 2 * (7 / 2) = 6 are copied and 7 / 2 = 3 points
        // are passed on, so the odd last value has no effect.
        for (int i = 0; i < 2 * (n / 2); ++i) points[static_cast<size_t>(i)] = static_cast<float>(RValue_ToReal(list->GetValue(i)));
    }
    w->DeleteParticlesInPolygon(points.data(), static_cast<int>(points.size() / 2));
}

void F_SetFlags(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* w = World("physics_particle_set_flags")) w->SetParticleFlags(TKGetInt32(args, 0), TKGetUint32(args, 1));
}

void F_SetCategoryFlags(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* w = World("physics_particle_set_category_flags"))
        w->SetParticleCategoryFlags(TKGetInt32(args, 0), TKGetUint32(args, 1));
}

void F_SetGroupFlags(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* w = World("physics_particle_set_group_flags")) w->SetGroupFlags(TKGetInt32(args, 0), TKGetUint32(args, 1));
}

void F_GetGroupFlags(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, -1.0);
    if (CPhysicsWorld* w = World("physics_particle_get_group_flags")) SetNumber(result, w->GetGroupFlags(TKGetInt32(args, 0)));
}

// Opens a group that the shape calls and physics_particle_group_end then work on. None of those
// takes a group number, so the world itself has to hold the group being built between the calls,
// and one script sequence must finish before the next begins.
void F_GroupBegin(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* w = World("physics_particle_group_begin"))
        w->BeginParticleGroup(TKGetUint32(args, 0), TKGetUint32(args, 1), TKGetFloat(args, 2), TKGetFloat(args, 3),
                              TKGetFloat(args, 4), TKGetFloat(args, 5), TKGetFloat(args, 6), TKGetFloat(args, 7),
                              TKGetInt32(args, 8), TKGetFloat(args, 9), TKGetFloat(args, 10), TKGetInt32(args, 11));
}

void F_GroupCircle(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* w = World("physics_particle_group_circle")) w->SetGroupCircleShape(TKGetFloat(args, 0));
}

void F_GroupBox(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* w = World("physics_particle_group_box")) w->SetGroupBoxShape(TKGetFloat(args, 0), TKGetFloat(args, 1));
}

// Takes no points itself; they come one at a time through physics_particle_group_add_point, each
// as a pair of floats.
void F_GroupPolygon(RValue&, CInstance*, CInstance*, int, RValue*) {
    if (CPhysicsWorld* w = World("physics_particle_group_polygon")) w->SetGroupPolygonShape();
}

void F_GroupAddPoint(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* w = World("physics_particle_group_add_point"))
        w->AddParticleGroupPoint(TKGetFloat(args, 0), TKGetFloat(args, 1));
}

// Closes the sequence and hands back the number that the other group built-ins take, or -1 without
// a world.
void F_GroupEnd(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetNumber(result, -1.0);
    if (CPhysicsWorld* w = World("physics_particle_group_end")) SetNumber(result, w->EndParticleGroup());
}

void F_GroupJoin(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* w = World("physics_particle_group_join")) w->JoinParticleGroups(TKGetInt32(args, 0), TKGetInt32(args, 1));
}

void F_GroupDelete(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* w = World("physics_particle_group_delete")) w->DeleteParticleGroup(TKGetInt32(args, 0));
}

// The world is checked before the sprite, so without a world the error is raised even when the
// sprite is missing too.
void F_Draw(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CPhysicsWorld* w = World("physics_particle_draw");
    if (w == nullptr) return;
    CSprite* sprite = SpriteArg(args, 2);
    if (sprite != nullptr) w->DrawParticles(TKGetUint32(args, 0), TKGetInt32(args, 1), sprite, TKGetInt32(args, 3));
}

void F_DrawExt(RValue&, CInstance*, CInstance*, int, RValue* args) {
    CPhysicsWorld* w = World("physics_particle_draw_ext");
    if (w == nullptr) return;
    CSprite* sprite = SpriteArg(args, 2);
    if (sprite == nullptr) return;
    // The script gives degrees and the world call gets radians: 90 becomes about 1.5708.
    const float angle = TKGetFloat(args, 6) * 3.1415927f / 180.0f;
    // Argument 7 is read as a signed int and then cast, which keeps its 32 bits as they are.
    w->DrawParticlesExt(TKGetUint32(args, 0), TKGetInt32(args, 1), sprite, TKGetInt32(args, 3), TKGetFloat(args, 4),
                        TKGetFloat(args, 5), angle, static_cast<uint32_t>(TKGetInt32(args, 7)), TKGetFloat(args, 8));
}

// Reads the solver directly through w->particles instead of a world method, as the getters and
// setters for the solver's settings below do.
void F_Count(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetNumber(result, -1.0);
    if (CPhysicsWorld* w = World("physics_particle_count")) SetNumber(result, w->particles->GetParticleCount());
}

// The data travels in the buffer; the result is -1 on each path and carries none of it.
void F_GetData(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, -1.0);
    IBuffer* buffer = BufferArg(args, 0);
    if (buffer == nullptr) return;
    if (CPhysicsWorld* w = World("physics_particle_get_data")) w->GetParticleData(buffer, TKGetUint32(args, 1));
}

// The script puts the particle first and the buffer second, while the world call takes the buffer
// first and the particle last, so the indices here are out of order on purpose.
void F_GetDataParticle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, -1.0);
    IBuffer* buffer = BufferArg(args, 1);
    if (buffer == nullptr) return;
    if (CPhysicsWorld* w = World("physics_particle_get_data_particle"))
        w->GetParticleDataSingle(buffer, TKGetUint32(args, 2), TKGetInt32(args, 0));
}

void F_GroupCount(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, -1.0);
    if (CPhysicsWorld* w = World("physics_particle_group_count"))
        SetNumber(result, w->GetGroupParticleCount(TKGetInt32(args, 0)));
}

// Same argument order as the single-particle form, with a group number in front.
void F_GroupGetData(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    SetNumber(result, -1.0);
    IBuffer* buffer = BufferArg(args, 1);
    if (buffer == nullptr) return;
    if (CPhysicsWorld* w = World("physics_particle_group_get_data"))
        w->GetParticleDataGroup(buffer, TKGetUint32(args, 2), TKGetInt32(args, 0));
}

// The group queries: one world operation each.
template <float (CPhysicsWorld::*Query)(int) const>
void GroupQuery(RValue& result, const RValue* args, const char* name) {
    // The query is a template argument, so each wrapper is a function of its own with the member
    // call fixed in it. A query must be const, take an int and return a float to fit. Here -1
    // stands for a missing world, but a velocity or position can be -1 as well.
    SetNumber(result, -1.0);
    if (CPhysicsWorld* w = World(name)) SetNumber(result, (w->*Query)(TKGetInt32(args, 0)));
}

// Makes a handler with the same signature as the hand-written ones and passes the script name
// along for the error text. That name appears again in the registration list below, and the two
// have to agree.
#define GROUP_QUERY(fn, query, name) \
    void fn(RValue& result, CInstance*, CInstance*, int, RValue* args) { GroupQuery<&CPhysicsWorld::query>(result, args, name); }

GROUP_QUERY(F_GroupGetMass, GetGroupMass, "physics_particle_group_get_mass")
GROUP_QUERY(F_GroupGetInertia, GetGroupInertia, "physics_particle_group_get_inertia")
GROUP_QUERY(F_GroupGetCentreX, GetGroupCentreX, "physics_particle_group_get_centre_x")
GROUP_QUERY(F_GroupGetCentreY, GetGroupCentreY, "physics_particle_group_get_centre_y")
GROUP_QUERY(F_GroupGetVelX, GetGroupVelocityX, "physics_particle_group_get_vel_x")
GROUP_QUERY(F_GroupGetVelY, GetGroupVelocityY, "physics_particle_group_get_vel_y")
GROUP_QUERY(F_GroupGetAngVel, GetGroupAngularVelocity, "physics_particle_group_get_ang_vel")
GROUP_QUERY(F_GroupGetX, GetGroupX, "physics_particle_group_get_x")
GROUP_QUERY(F_GroupGetY, GetGroupY, "physics_particle_group_get_y")
GROUP_QUERY(F_GroupGetAngle, GetGroupAngle, "physics_particle_group_get_angle")
#undef GROUP_QUERY

void F_GetMaxCount(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetNumber(result, -1.0);
    if (CPhysicsWorld* w = World("physics_particle_get_max_count")) SetNumber(result, w->particles->GetMaxParticleCount());
}

void F_GetRadius(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetNumber(result, -1.0);
    // The solver keeps its radius in world units, so it is scaled back here, while F_SetRadius
    // multiplies by w->scale. With a scale of 0.1, setting 5 stores 0.5. Changing one side alone
    // would make the value read back differ from the value set.
    if (CPhysicsWorld* w = World("physics_particle_get_radius"))
        SetNumber(result, w->particles->GetRadius() * Physics_InverseScale(w));
}

// Density, damping and gravity scale pass through with no unit change in either direction, unlike
// the radius.
void F_GetDensity(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetNumber(result, -1.0);
    if (CPhysicsWorld* w = World("physics_particle_get_density")) SetNumber(result, w->particles->GetDensity());
}

void F_GetDamping(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetNumber(result, -1.0);
    if (CPhysicsWorld* w = World("physics_particle_get_damping")) SetNumber(result, w->particles->GetDamping());
}

void F_GetGravityScale(RValue& result, CInstance*, CInstance*, int, RValue*) {
    SetNumber(result, -1.0);
    if (CPhysicsWorld* w = World("physics_particle_get_gravity_scale")) SetNumber(result, w->particles->GetGravityScale());
}

void F_SetMaxCount(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* w = World("physics_particle_set_max_count")) w->particles->SetMaxParticleCount(TKGetInt32(args, 0));
}

void F_SetRadius(RValue&, CInstance*, CInstance*, int, RValue* args) {
    // The solver derives the contact range, the speed limit, the lattice spacing of new groups and
    // the particle mass from the radius, so a change here also affects particles that already
    // exist.
    if (CPhysicsWorld* w = World("physics_particle_set_radius")) w->particles->SetRadius(TKGetFloat(args, 0) * w->scale);
}

void F_SetDensity(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* w = World("physics_particle_set_density")) w->particles->SetDensity(TKGetFloat(args, 0));
}

void F_SetDamping(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* w = World("physics_particle_set_damping")) w->particles->SetDamping(TKGetFloat(args, 0));
}

void F_SetGravityScale(RValue&, CInstance*, CInstance*, int, RValue* args) {
    if (CPhysicsWorld* w = World("physics_particle_set_gravity_scale")) w->particles->SetGravityScale(TKGetFloat(args, 0));
}

}  // namespace

// The handlers ignore the argument count they are called with and index args directly, so the
// number given here must stay above the highest index read: physics_particle_create reads args 0
// to 7 and is given 8. A handler that starts to read a further argument needs its number raised in
// the same change.
void Physics_RegisterParticleBuiltins() {
    Function_Add("physics_particle_create", F_Create, 8, 1);
    Function_Add("physics_particle_delete", F_Delete, 1, 1);
    Function_Add("physics_particle_delete_region_circle", F_DeleteRegionCircle, 3, 0);
    Function_Add("physics_particle_delete_region_box", F_DeleteRegionBox, 4, 0);
    Function_Add("physics_particle_delete_region_poly", F_DeleteRegionPoly, 1, 0);
    Function_Add("physics_particle_set_flags", F_SetFlags, 2, 0);
    Function_Add("physics_particle_set_category_flags", F_SetCategoryFlags, 2, 0);
    Function_Add("physics_particle_set_group_flags", F_SetGroupFlags, 2, 0);
    Function_Add("physics_particle_get_group_flags", F_GetGroupFlags, 1, 0);
    // Group building in the order a script calls it: begin, a shape, points for a polygon, then
    // end.
    Function_Add("physics_particle_group_begin", F_GroupBegin, 12, 1);
    Function_Add("physics_particle_group_circle", F_GroupCircle, 2, 1);
    Function_Add("physics_particle_group_box", F_GroupBox, 3, 1);
    Function_Add("physics_particle_group_polygon", F_GroupPolygon, 1, 1);
    Function_Add("physics_particle_group_add_point", F_GroupAddPoint, 3, 1);
    Function_Add("physics_particle_group_end", F_GroupEnd, 0, 1);
    Function_Add("physics_particle_group_join", F_GroupJoin, 2, 1);
    Function_Add("physics_particle_group_delete", F_GroupDelete, 1, 1);
    Function_Add("physics_particle_draw", F_Draw, 4, 1);
    Function_Add("physics_particle_draw_ext", F_DrawExt, 9, 1);
    Function_Add("physics_particle_count", F_Count, 0, 1);
    Function_Add("physics_particle_get_data", F_GetData, 2, 1);
    Function_Add("physics_particle_get_data_particle", F_GetDataParticle, 3, 1);
    Function_Add("physics_particle_group_count", F_GroupCount, 1, 1);
    Function_Add("physics_particle_group_get_data", F_GroupGetData, 3, 1);
    // From here to the angle the handlers come from GROUP_QUERY, and each reads just the group
    // number.
    Function_Add("physics_particle_group_get_mass", F_GroupGetMass, 1, 0);
    Function_Add("physics_particle_group_get_inertia", F_GroupGetInertia, 1, 0);
    Function_Add("physics_particle_group_get_centre_x", F_GroupGetCentreX, 1, 0);
    Function_Add("physics_particle_group_get_centre_y", F_GroupGetCentreY, 1, 0);
    Function_Add("physics_particle_group_get_vel_x", F_GroupGetVelX, 1, 0);
    Function_Add("physics_particle_group_get_vel_y", F_GroupGetVelY, 1, 0);
    Function_Add("physics_particle_group_get_ang_vel", F_GroupGetAngVel, 1, 0);
    Function_Add("physics_particle_group_get_x", F_GroupGetX, 1, 0);
    Function_Add("physics_particle_group_get_y", F_GroupGetY, 1, 0);
    Function_Add("physics_particle_group_get_angle", F_GroupGetAngle, 1, 0);
    Function_Add("physics_particle_get_max_count", F_GetMaxCount, 0, 0);
    Function_Add("physics_particle_get_radius", F_GetRadius, 0, 0);
    Function_Add("physics_particle_get_density", F_GetDensity, 0, 0);
    Function_Add("physics_particle_get_damping", F_GetDamping, 0, 0);
    Function_Add("physics_particle_get_gravity_scale", F_GetGravityScale, 0, 0);
    Function_Add("physics_particle_set_max_count", F_SetMaxCount, 1, 0);
    Function_Add("physics_particle_set_radius", F_SetRadius, 1, 0);
    Function_Add("physics_particle_set_density", F_SetDensity, 1, 0);
    Function_Add("physics_particle_set_damping", F_SetDamping, 1, 0);
    Function_Add("physics_particle_set_gravity_scale", F_SetGravityScale, 1, 0);
}
