/*
 * Gives scripts their motion, collision, instance, activation, room, game and shape-test
 * functions, which Function_Game_Init enters by name in the function table. A typical wrapper
 * reads its arguments by position with the TKGet readers, hands the work to a Command_, Room_ or
 * Game_ call and writes the answer into result. Destroying and deactivating set marks on an
 * instance instead of unlinking it here, so loops over instances filter with Live and may change
 * what they walk. Activation changes also go into ActivationQueue, which the room applies later.
 * The direct entries near the end do the same work with typed arguments, and several wrappers are
 * built on them.
 */
#include "runtime/run/function_game.h"

#include <cmath>
#include <cstdint>

#include "platform/timing.h"
#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/code.h"
#include "runtime/core/function_math.h"
#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/variable_access.h"
#include "runtime/instance/collision_query.h"
#include "runtime/instance/commands.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_list.h"
#include "runtime/instance/iterator.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/instance/motion_planning.h"
#include "runtime/instance/nearest_index.h"
#include "runtime/instance/path_follow.h"
#include "runtime/instance/object.h"
#include "runtime/run/archive.h"
#include "runtime/run/game_save.h"
#include "runtime/graphics/room.h"
#include "runtime/run/room_start.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_state.h"

namespace {

// Turns a missing instance into TARGET_NOONE, so the query wrappers can pass a command's pointer
// straight in without a null test of their own.
int IdOf(const CInstance* instance) { return instance != nullptr ? instance->id : TARGET_NOONE; }
// The filter for instances that still take part in the game. Null counts as not live, so callers
// may pass a lookup result or a missing self or other directly.
bool Live(const CInstance* instance) { return instance != nullptr && !instance->marked && !instance->deactivated; }

// An instance answer: its id, or the instance as an object value in the
// script-object mode.
void SetInstanceResult(RValue& result, CInstance* instance, double failure) {
    // The caller picks the failure value, because it differs by function: instance_create and
    // instance_create_depth use -1, while instance_find and instance_create_layer use
    // TARGET_NOONE.
    if (instance == nullptr) {
        Real(result, failure);
        return;
    }
    if (ScriptObjectMode) {
        // The fields are filled in by hand below, so whatever result held has to be released
        // first. The instance pointer is stored as it is.
        RValue_Free(&result);
        result.obj = instance;
        result.flags = 0;
        result.kind = KIND_OBJECT;
        return;
    }
    Real(result, instance->id);
}

// self (-1) and other (-2) as the ids of the caller and the other instance.
int TranslateSelfOther(int target, CInstance* self, CInstance* other) {
    // With no such instance the answer is TARGET_NOONE, which F_PlaceMeeting tests for after this
    // call. Other targets, such as object indexes and instance ids, pass through unchanged.
    if (target == TARGET_SELF) return IdOf(self);
    if (target == TARGET_OTHER) return IdOf(other);
    return target;
}

// ---- motion ----

void F_MotionSet(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    // Argument 0 is the direction and argument 1 the speed. As in the other motion wrappers, self
    // is used without a null test, so these need a calling instance.
    self->SetDirection(TKGetFloat(args, 0));
    self->SetSpeed(TKGetFloat(args, 1));
}

void F_MotionAdd(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    self->AddMotion(TKGetFloat(args, 0), TKGetFloat(args, 1));
}

void F_MoveTowardsPoint(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    Command_MoveTowardsPoint(self, TKGetFloat(args, 0), TKGetFloat(args, 1), TKGetFloat(args, 2));
}

void F_MoveSnap(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    Command_MoveSnap(self, TKGetFloat(args, 0), TKGetFloat(args, 1));
}

// Moves an instance that has left the room by more than margin to the opposite side. The shift is
// the room size plus both margins: with width 640 and margin 16, x = -20 becomes 652 and x = 660
// becomes -12. One call shifts by one such span per crossing, so an instance several room widths
// away is not brought back at once.
void F_MoveWrap(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    const bool horizontal = TKGetBool(args, 0);
    const bool vertical = TKGetBool(args, 1);
    const double margin = TKGetFloat(args, 2);
    // Without a current room both sizes are 0, and the tests below then work around the origin
    // with the margin alone.
    const double width = CurrentRoom != nullptr ? CurrentRoom->width : 0;
    const double height = CurrentRoom != nullptr ? CurrentRoom->height : 0;
    if (horizontal) {
        if (self->x < -margin) self->SetPosition(static_cast<float>(self->x + width + 2.0 * margin), self->y);
        // Reads x again after the test above. A shift from the left ends just inside the right
        // limit (652 against 656 in the example), so it does not bounce straight back.
        if (self->x > width + margin) self->SetPosition(static_cast<float>(self->x - width - 2.0 * margin), self->y);
    }
    if (vertical) {
        // self->x is read afresh here, so a horizontal wrap made just above is kept when both
        // directions apply.
        if (self->y < -margin) self->SetPosition(self->x, static_cast<float>(self->y + height + 2.0 * margin));
        if (self->y > height + margin) self->SetPosition(self->x, static_cast<float>(self->y - height - 2.0 * margin));
    }
}

void F_MoveRandom(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    Command_MoveRandom(self, TKGetFloat(args, 0), TKGetFloat(args, 1));
}

void F_PlaceSnapped(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    Truth(result, Command_PlaceSnapped(self, TKGetReal(args, 0), TKGetReal(args, 1)));
}

// Chooses by the present position: from a free place the instance moves until contact, from an
// occupied one it moves until it is outside. Both calls pass -1 where the two-argument forms below
// pass the script's distance, and false to consider solid instances.
void F_MoveContact(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    const float direction = TKGetFloat(args, 0);
    if (Command_PlaceFree(self, self->x, self->y)) Command_MoveContact(self, direction, -1.0f, false);
    else Command_MoveOutside(self, direction, -1.0f, false);
}

void F_MoveContactSolid(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    Command_MoveContact(self, TKGetFloat(args, 0), TKGetFloat(args, 1), false);
}
// The last argument is what separates the pairs that follow: true considers all instances, false
// the solid ones. It has the same meaning for contact, outside and bounce.
void F_MoveContactAll(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    Command_MoveContact(self, TKGetFloat(args, 0), TKGetFloat(args, 1), true);
}
void F_MoveOutsideSolid(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    Command_MoveOutside(self, TKGetFloat(args, 0), TKGetFloat(args, 1), false);
}
void F_MoveOutsideAll(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    Command_MoveOutside(self, TKGetFloat(args, 0), TKGetFloat(args, 1), true);
}
void F_MoveBounceSolid(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    Command_MoveBounce(self, TKGetBool(args, 0), false);
}
void F_MoveBounceAll(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    Command_MoveBounce(self, TKGetBool(args, 0), true);
}

void F_DistanceToPoint(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    Real(result, Command_DistanceToPoint(self, TKGetReal(args, 0), TKGetReal(args, 1)));
}
// The target is handed on as given, together with other, so resolving self and other is left to
// the command.
void F_DistanceToObject(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    Real(result, Command_DistanceToObject(self, other, TKGetInt32(args, 0)));
}

// ---- collision and instance queries ----

void F_CollisionPoint(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    // This query and those after it, down to F_InstanceFurthest, answer with a numeric id or noone
    // even in script-object mode, since they go through IdOf and not SetInstanceResult.
    Real(result, IdOf(Command_CollisionPoint(self, TKGetFloat(args, 0), TKGetFloat(args, 1), TKGetInt32(args, 2),
                                                  TKGetBool(args, 3), TKGetBool(args, 4))));
}
void F_CollisionRectangle(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    Real(result, IdOf(Command_CollisionRectangle(self, TKGetFloat(args, 0), TKGetFloat(args, 1), TKGetFloat(args, 2),
                                                      TKGetFloat(args, 3), TKGetInt32(args, 4), TKGetBool(args, 5),
                                                      TKGetBool(args, 6))));
}
void F_CollisionEllipse(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    Real(result, IdOf(Command_CollisionEllipse(self, TKGetFloat(args, 0), TKGetFloat(args, 1), TKGetFloat(args, 2),
                                                    TKGetFloat(args, 3), TKGetInt32(args, 4), TKGetBool(args, 5),
                                                    TKGetBool(args, 6))));
}
// A circle is queried as the ellipse that fills its bounding square: centre (100, 50) with radius
// 10 becomes the box (90, 40) to (110, 60). Having three shape arguments instead of four, it finds
// the target and the two flags one position earlier than the ellipse and rectangle do.
void F_CollisionCircle(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    const double x = TKGetFloat(args, 0);
    const double y = TKGetFloat(args, 1);
    const double r = TKGetFloat(args, 2);
    Real(result, IdOf(Command_CollisionEllipse(self, static_cast<float>(x - r), static_cast<float>(y - r),
                                                    static_cast<float>(x + r), static_cast<float>(y + r),
                                                    TKGetInt32(args, 3), TKGetBool(args, 4), TKGetBool(args, 5))));
}
void F_CollisionLine(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    Real(result, IdOf(Command_CollisionLine(self, TKGetFloat(args, 0), TKGetFloat(args, 1), TKGetFloat(args, 2),
                                                 TKGetFloat(args, 3), TKGetInt32(args, 4), TKGetBool(args, 5),
                                                 TKGetBool(args, 6))));
}
void F_InstancePosition(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, IdOf(Command_InstancePosition(TKGetFloat(args, 0), TKGetFloat(args, 1), TKGetInt32(args, 2))));
}
void F_InstancePlace(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    Real(result, IdOf(Command_InstancePlace(self, TKGetFloat(args, 0), TKGetFloat(args, 1), TKGetInt32(args, 2))));
}
void F_InstanceNearest(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, IdOf(Command_InstanceNearest(TKGetFloat(args, 0), TKGetFloat(args, 1), TKGetInt32(args, 2))));
}
void F_InstanceFurthest(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Real(result, IdOf(Command_InstanceFurthest(TKGetFloat(args, 0), TKGetFloat(args, 1), TKGetInt32(args, 2))));
}
void F_PlaceMeeting(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    const float x = TKGetFloat(args, 0);
    const float y = TKGetFloat(args, 1);
    // Self and other must become ids before the query, as Command_PlaceMeeting is not given other.
    const int target = TranslateSelfOther(TKGetInt32(args, 2), self, other);
    // Catches both a script that passes noone and a self or other that does not exist; the
    // collision query is skipped and the answer is false.
    if (target == TARGET_NOONE) {
        Truth(result, false);
        return;
    }
    Truth(result, Command_PlaceMeeting(self, target, x, y));
}
void F_PlaceFree(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    Truth(result, Command_PlaceFree(self, TKGetFloat(args, 0), TKGetFloat(args, 1)));
}
void F_PlaceEmpty(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    Truth(result, Command_PlaceEmpty(self, TKGetFloat(args, 0), TKGetFloat(args, 1)));
}
// Defined as the opposite of a meeting with TARGET_ALL, so it has no collision rules of its own.
void F_PositionEmpty(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    Truth(result, !Command_PositionMeeting(TKGetFloat(args, 0), TKGetFloat(args, 1), TARGET_ALL));
}
void F_PositionMeeting(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    const bool meets = Position_Meeting(self, other, TKGetFloat(args, 0), TKGetFloat(args, 1), TKGetInt32(args, 2));
    // Writes a KIND_BOOL value field by field; the old content of result is released before it is
    // overwritten.
    RValue_Free(&result);
    result.val = meets ? 1.0 : 0.0;
    result.flags = 0;
    result.kind = KIND_BOOL;
}
void F_PositionDestroy(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Command_PositionDestroy(TKGetFloat(args, 0), TKGetFloat(args, 1));
}
void F_PositionChange(RValue&, CInstance*, CInstance*, int, RValue* args) {
    Command_PositionChange(TKGetFloat(args, 0), TKGetFloat(args, 1), TKGetInt32(args, 2), TKGetBool(args, 3));
}
void F_InstanceNumber(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    Real(result, Instance_Number(self, other, TKGetInt32(args, 0)));
}

void F_InstanceExists(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    Truth(result, Instance_Exists(self, other, TKGetInt32(args, 0)));
}

// Finds the n-th live instance of the target, counting from 0. Marked and deactivated instances
// are passed over without using up a count, so with n = 2 two live instances are skipped and the
// third is the answer. The numbering follows the iterator and shifts whenever an earlier instance
// dies or is deactivated.
void F_InstanceFind(RValue& result, CInstance* self, CInstance* other, int, RValue* args) {
    const int target = TKGetInt32(args, 0);
    int n = TKGetInt32(args, 1);
    CInstance* found = nullptr;
    InstanceIterator it;
    for (it.Init(target, self, other); it.Current() != nullptr; it.Next()) {
        CInstance* instance = it.Current();
        if (!Live(instance)) continue;
        if (n == 0) {
            found = instance;
            break;
        }
        --n;
    }
    // Too large an n runs off the end with found still null, and a negative n never reaches 0 on
    // its way down; both answer noone.
    SetInstanceResult(result, n >= 0 ? found : nullptr, TARGET_NOONE);
}

// Reads element n of the built-in variable instance_id, so the function and the script variable
// give the same answer. If the variable is not registered, result is left as it came in.
void F_InstanceIdGet(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    const int n = TKGetInt32(args, 0);
    const int variable = Variable_BuiltIn_Find("instance_id");
    if (variable >= 0) Variable_GetValue(self, variable, n, &result);
}

// ---- lifecycle ----

// A creation the memory ceiling refuses answers noone.
void F_InstanceCreate(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float x = TKGetFloat(args, 0);
    const float y = TKGetFloat(args, 1);
    const int object = TKGetInt32(args, 2);
    // The ceiling is consulted for objects that exist; an unknown index goes on to the command. A
    // refusal answers noone, whereas a null from the command answers -1, so scripts can see two
    // different failure values.
    if (ObjectMap_Find(object) != nullptr && MemoryCeiling_Refuses(object)) return Real(result, TARGET_NOONE);
    SetInstanceResult(result, Command_InstanceCreate(object, x, y), -1);
}

void F_InstanceCreateDepth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float x = TKGetFloat(args, 0);
    const float y = TKGetFloat(args, 1);
    // Depth comes before the object in the argument list, but after the position in the command's.
    const int depth = TKGetInt32(args, 2);
    const int object = TKGetInt32(args, 3);
    if (ObjectMap_Find(object) != nullptr && MemoryCeiling_Refuses(object)) return Real(result, TARGET_NOONE);
    SetInstanceResult(result, Command_InstanceCreateDepth(object, x, y, depth), -1);
}

void F_InstanceCreateLayer(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const float x = TKGetFloat(args, 0);
    const float y = TKGetFloat(args, 1);
    const int object = TKGetInt32(args, 3);
    // A string names the layer and any other kind is read as a layer number. Testing the kind
    // first matters because the two forms use different lookups.
    CInstance* created = args[2].Kind() == KIND_STRING
                             ? Command_InstanceCreateLayerByName(object, x, y, TKGetString(args, 2))
                             : Command_InstanceCreateLayer(object, x, y, TKGetInt32(args, 2));
    SetInstanceResult(result, created, TARGET_NOONE);
}

void F_InstanceCopy(RValue& result, CInstance* self, CInstance*, int, RValue* args) {
    const bool performEvents = TKGetBool(args, 0);
    // With no room, or when the room returns no instance, the function leaves without writing
    // result; only the refusal below writes a failure value.
    if (CurrentRoom == nullptr) return;
    if (MemoryCeiling_Refuses(self->object_index)) return Real(result, TARGET_NOONE);
    CInstance* copy = CRoom_CreateInstance(CurrentRoom, self->x, self->y, self->object_index);
    if (copy == nullptr) return;
    // CopyFrom works on the whole instance, so the new id is saved before it and written back
    // after it. Without this the copy could end up sharing the id of self, and lookups by id would
    // be ambiguous.
    const int id = copy->id;
    copy->CopyFrom(*self, true);
    copy->id = id;
    // Queued after CopyFrom, so that the depth being sorted is the one the copy ends up with, not
    // the one it was created with.
    DepthChangedQueue_Add(copy);
    // Create events come last so that they run on the fully copied state. The answer below uses
    // the saved id and does not read the copy again after script code has run.
    if (performEvents) Instance_RunCreateEvents(copy);
    Real(result, id);
}

// Passes argc along because the function is registered with a variable argument count;
// Instance_DestroyArgs fills in what is missing.
void F_InstanceDestroy(RValue&, CInstance* self, CInstance* other, int argc, RValue* args) {
    Instance_DestroyArgs(self, other, argc, args);
}

void F_InstanceChange(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    const int object = TKGetInt32(args, 0);
    Instance_Change(self, object, TKGetBool(args, 1));
}

void F_InstanceSprite(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    Command_InstanceSprite(self, TKGetInt32(args, 0));
}

// ---- activation ----

// Calls visit for every instance of the room's active list, then its
// deactivated list, in place: changing an instance's activation only marks it
// (the lists move when the room applies the activation). The active list is
// walked through the room's kept array while it holds the list, reading ahead.
template <class Visit>
void ForEachCandidate(Visit&& visit) {
    // The deactivated list is included because an instance activated earlier may still be waiting
    // there for the room to move it, and the reverse holds for the active list. Visitors therefore
    // have to test the flags themselves and not infer the state from the list.
    CInstanceList* lists[2] = {Room_CurrentActiveList(), Room_CurrentDeactivatedList()};
    for (CInstanceList* list : lists) {
        if (list == nullptr) continue;
        if (CurrentRoom != nullptr && list == &CurrentRoom->active) {
            CurrentRoom->activeOrder.VisitAll<true>(list, visit);
            continue;
        }
        // The link is read after visit returns, so visit must not unlink or free the instance it
        // is given.
        for (CInstance* i = list->first; i != nullptr; i = i->next) visit(i);
    }
}

// The instances an object-wide deactivation marks, queued once all are marked.
InstanceQueue ScratchList = {nullptr, 0, 0};

// The flag changes at once, so a Live test later in the same call already sees the new state,
// while the move between lists waits in the queue. Setting the flag without queueing would leave
// the instance in the wrong list.
void SetActivation(CInstance* instance, bool deactivated) {
    instance->SetDeactivated(deactivated);
    InstanceQueue_Add(&ActivationQueue, instance);
}

// Undoes a sweep for the calling instance, which the sweeps do not exempt. It looks at the present
// flag alone, so a caller that was already deactivated before the sweep is activated as well. A
// marked caller is left alone, as it is being destroyed.
void ReactivateCaller(CInstance* self) {
    if (self != nullptr && !self->marked && self->deactivated) SetActivation(self, false);
}

// A rectangle with its sense: inside true selects instances that touch the rectangle, false those
// lying wholly outside it.
struct Region {
    double left, top, right, bottom;
    bool inside;
};

Region ReadRegion(RValue* args) {
    Region r;
    r.left = TKGetFloat(args, 0);
    r.top = TKGetFloat(args, 1);
    // Scripts pass width and height, so the far edges are derived: left 10 with width 100 gives
    // right 110. The sum is rounded to single precision so that all four edges have the precision
    // of a float argument.
    r.right = static_cast<double>(static_cast<float>(r.left + TKGetFloat(args, 2)));
    r.bottom = static_cast<double>(static_cast<float>(r.top + TKGetFloat(args, 3)));
    r.inside = TKGetBool(args, 4);
    return r;
}

// The comparisons are strict, so boxes that share just an edge are not outside: for a region from
// 0 to 100, a box starting at 100 still touches and one starting at 101 does not. A point can be
// tested by passing it as both corners.
bool OutsideBox(const Region& r, double left, double top, double right, double bottom) {
    return r.left > right || left > r.right || r.top > bottom || top > r.bottom;
}

bool RegionDeactivates(const Region& r, CInstance* instance) {
    // The bounding box is computed lazily; a stale one would compare the region with where the
    // instance used to be.
    if (instance->boxDirty) instance->ComputeBoundingBox(true);
    const bool outside = OutsideBox(r, instance->bbox_left, instance->bbox_top, instance->bbox_right, instance->bbox_bottom);
    // With inside true the result is true for a box that touches the region, and with inside false
    // for a box that is wholly outside.
    return outside != r.inside;
}

void F_InstanceDeactivateAll(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    const bool notMe = TKGetBool(args, 0);
    ForEachCandidate([](CInstance* instance) {
        if (Live(instance)) SetActivation(instance, true);
    });
    // Has to follow the sweep, since the caller is deactivated along with the rest and is then
    // switched back on.
    if (notMe) ReactivateCaller(self);
}

// Works in two passes: the iterator finishes before ActivationQueue is touched, with ScratchList
// holding the instances in between. Setting the flag during the first pass also means that an
// instance met twice fails Live the second time and is queued once.
void F_InstanceDeactivateObject(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
    const int target = TKGetInt32(args, 0);
    // ScratchList is shared between calls and keeps its old entries until this point.
    InstanceQueue_Clear(&ScratchList);
    InstanceIterator it;
    for (it.Init(target, self, other); it.Current() != nullptr; it.Next()) {
        CInstance* instance = it.Current();
        if (!Live(instance)) continue;
        instance->SetDeactivated(true);
        InstanceQueue_Add(&ScratchList, instance);
    }
    for (int k = 0; k < ScratchList.count; ++k) InstanceQueue_Add(&ActivationQueue, ScratchList.items[k]);
}

void F_InstanceDeactivateRegion(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    const Region region = ReadRegion(args);
    const bool notMe = TKGetBool(args, 5);
    ForEachCandidate([&](CInstance* instance) {
        // Live is tested first, which spares marked and already deactivated instances the box
        // computation.
        if (Live(instance) && RegionDeactivates(region, instance)) SetActivation(instance, true);
    });
    if (notMe) ReactivateCaller(self);
}

void F_InstanceActivateAll(RValue&, CInstance*, CInstance*, int, RValue*) {
    // With nothing deactivated both lists would be walked for no effect.
    if (Instance_DeactivatedCount() == 0) return;
    ForEachCandidate([](CInstance* instance) {
        if (instance->deactivated && !instance->marked) SetActivation(instance, false);
    });
}

// Goes from the cheapest lookup to the dearest: self or other directly, a single instance by id,
// an object's family through the deactivated sets, and at last a walk over both lists.
void F_InstanceActivateObject(RValue&, CInstance* self, CInstance* other, int, RValue* args) {
    const int target = TKGetInt32(args, 0);
    if (target == TARGET_SELF || target == TARGET_OTHER) {
        CInstance* instance = target == TARGET_SELF ? self : other;
        // Unlike the paths below, this one does not ask whether the instance is deactivated, so a
        // live self or other is queued too.
        if (instance != nullptr && !instance->marked) SetActivation(instance, false);
        return;
    }
    // Numbers from INSTANCE_ID_BASE upwards are instance ids, smaller ones object indexes, so this
    // test has to come before any treatment as an object.
    if (target >= INSTANCE_ID_BASE) {
        CInstance* instance = Instance_Find(target);
        if (instance != nullptr && instance->deactivated && !instance->marked) SetActivation(instance, false);
        return;
    }
    // No instance has a negative object index or ancestor (noone and the like).
    if (target < 0 && target != TARGET_ALL) return;
    if (Instance_DeactivatedCount() == 0) return;
    // An object's deactivated instances are kept by object: only they are visited.
    if (target != TARGET_ALL &&
        DeactivatedSets_ForFamily(target, [](CInstance* instance, void*) { SetActivation(instance, false); }, nullptr))
        return;
    // Neighbours in the lists mostly share an object: its ancestry answer is kept.
    const CObjectZD* asked = nullptr;
    // Belongs to asked: it holds the answer for that object and target. Reached for TARGET_ALL, or
    // when DeactivatedSets_ForFamily returned false. For a run of three neighbours of object 7 and
    // target 3, HasAncestor is called for the first and the other two reuse its answer.
    bool descends = false;
    ForEachCandidate([&](CInstance* instance) {
        if (!instance->deactivated || instance->marked) return;
        if (target != TARGET_ALL && instance->object_index != target && instance->object != nullptr &&
            instance->object != asked) {
            asked = instance->object;
            descends = asked->HasAncestor(target);
        }
        // descends is read here just when the instance is not of the target object itself. In that
        // case the block above has made sure that asked is this instance's object, so an answer
        // for another object is not used by mistake.
        if (target == TARGET_ALL || instance->object_index == target || (instance->object != nullptr && descends))
            SetActivation(instance, false);
    });
}

void F_InstanceActivateRegion(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const Region region = ReadRegion(args);
    if (Instance_DeactivatedCount() == 0) return;
    ForEachCandidate([&](CInstance* instance) {
        if (!instance->deactivated || instance->marked) return;
        bool outside;
        // With neither sprite nor mask there is no box to compare, so the position stands in as a
        // box of zero size.
        if (instance->sprite_index < 0 && instance->mask_index < 0)
            outside = OutsideBox(region, instance->x, instance->y, instance->x, instance->y);
        else
            outside = OutsideBox(region, instance->bbox_left, instance->bbox_top, instance->bbox_right, instance->bbox_bottom);
        // Same sense as in RegionDeactivates: inside true activates what touches the region, false
        // what lies wholly outside.
        if (outside != region.inside) SetActivation(instance, false);
    });
}

// The first row of an array argument (an empty list for any other value).
struct NumberList {
    // count and items belong together: count stays 0 while items is null, so a loop up to count is
    // valid on an empty list. The destructor frees the buffer, so pass the struct by pointer or
    // reference; a plain copy would free the same buffer twice.
    int count = 0;
    double* items = nullptr;
    ~NumberList() { MEM_FREE(items); }
};

// Expects a newly made list, since an earlier buffer would be overwritten and not freed. Each
// entry is converted to a number once here, so the per-instance matching deals with plain doubles.
// An array [5, 8] gives count 2 and items 5 and 8.
void ReadList(RValue* value, NumberList* list) {
    if (value->Kind() != KIND_ARRAY || value->arr == nullptr || value->arr->rowCount < 1) return;
    const ArrayRow& row = value->arr->rows[0];
    if (row.length <= 0) return;
    list->items = static_cast<double*>(MEM_ALLOC(static_cast<uint32_t>(sizeof(double)) * static_cast<uint32_t>(row.length)));
    for (int k = 0; k < row.length; ++k) list->items[k] = RValue_ToReal(&row.items[k]);
    list->count = row.length;
}

// An entry matches by the instance's own object, by its id, or by an ancestor of its object, so
// one list may mix objects and single instances. An empty list matches nothing.
bool ListMatches(const NumberList& list, const CInstance* instance) {
    for (int k = 0; k < list.count; ++k) {
        const double n = list.items[k];
        if (n == instance->object_index || n == instance->id) return true;
        const int index = static_cast<int>(n);
        // Ancestry is asked for whole numbers that name an existing object: 3.0 passes the round
        // trip through int, while 3.5 becomes 3 and is rejected.
        if (static_cast<double>(index) == n && Object_Exists(index) && instance->object != nullptr &&
            instance->object->HasAncestor(index))
            return true;
    }
    return false;
}

void F_InstanceDeactivateRegionSpecial(RValue&, CInstance* self, CInstance*, int, RValue* args) {
    const Region region = ReadRegion(args);
    const bool notMe = TKGetBool(args, 5);
    NumberList keep;
    NumberList change;
    ReadList(&args[6], &keep);
    ReadList(&args[7], &change);
    ForEachCandidate([&](CInstance* instance) {
        if (!Live(instance)) return;
        // The change list is looked at first and wins: an instance on it is deactivated wherever
        // it stands, even if it is on the keep list too. The keep list protects against the region
        // test alone. An instance on neither list is decided by the region.
        if (ListMatches(change, instance)) SetActivation(instance, true);
        else if (!ListMatches(keep, instance) && RegionDeactivates(region, instance)) SetActivation(instance, true);
    });
    // Comes after both lists, so notMe keeps the caller active even when the change list names it.
    if (notMe) ReactivateCaller(self);
}

// ---- rooms and the game ----

void F_RoomGoto(RValue&, CInstance*, CInstance*, int, RValue* args) { Room_Goto(TKGetInt32(args, 0)); }
void F_RoomGotoPrevious(RValue&, CInstance*, CInstance*, int, RValue*) { Room_GotoPrevious(); }
void F_RoomGotoNext(RValue&, CInstance*, CInstance*, int, RValue*) { Room_GotoNext(); }
void F_RoomRestart(RValue&, CInstance*, CInstance*, int, RValue*) { Room_Restart(); }

void F_RoomPrevious(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int room = TKGetInt32(args, 0);
    // The condition covers both tests before the ?, so an unknown room and the first room both
    // answer -1, and Room_Previous is asked just for a room that has a predecessor.
    Real(result, !Room_Exists(room) || room == Room_First() ? -1 : Room_Previous(room));
}
void F_RoomNext(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const int room = TKGetInt32(args, 0);
    // Mirror of F_RoomPrevious: the last room and an unknown one answer -1.
    Real(result, !Room_Exists(room) || room == Room_Last() ? -1 : Room_Next(room));
}

void F_GameEnd(RValue&, CInstance*, CInstance*, int, RValue*) { Game_RequestEnd(); }
void F_GameRestart(RValue&, CInstance*, CInstance*, int, RValue*) { Game_Restart(); }
void F_GameSave(RValue&, CInstance*, CInstance*, int, RValue* args) { Game_Save(TKGetString(args, 0)); }
void F_GameLoad(RValue&, CInstance*, CInstance*, int, RValue* args) { Game_Load(TKGetString(args, 0)); }
void F_GameSaveBuffer(RValue&, CInstance*, CInstance*, int, RValue* args) { Game_SaveBuffer(TKGetInt32(args, 0)); }
void F_GameLoadBuffer(RValue&, CInstance*, CInstance*, int, RValue* args) { Game_LoadBuffer(TKGetInt32(args, 0)); }
// Transitions have no implementation behind them here; this function and the next ignore their
// arguments and answer -1, so scripts that call them keep running.
void F_TransitionDefine(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, -1); }
void F_TransitionExists(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, -1); }

void F_Sleep(RValue&, CInstance*, CInstance*, int, RValue* args) {
    // Converts milliseconds to microseconds. The cast comes before the multiplication because
    // 3,000,000 ms is 3,000,000,000 microseconds, which does not fit in 32 bits.
    SleepMicros(static_cast<int64_t>(TKGetInt32(args, 0)) * 1000);
}

// ---- shape tests ----

void F_PointInRectangle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double px = TKGetFloat(args, 0), py = TKGetFloat(args, 1);
    const double x1 = TKGetFloat(args, 2), y1 = TKGetFloat(args, 3);
    const double x2 = TKGetFloat(args, 4), y2 = TKGetFloat(args, 5);
    // All four edges belong to the rectangle. The corners are not sorted, so x1 must not exceed
    // x2, nor y1 exceed y2: with x1 = 10 and x2 = 0 no point qualifies.
    Truth(result, x1 <= px && px <= x2 && y1 <= py && py <= y2);
}

void F_PointInTriangle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    double v[8];
    // The point comes first, in v[0] and v[1], followed by the three corners as x, y pairs.
    for (int k = 0; k < 8; ++k) v[k] = TKGetFloat(args, k);
    Truth(result, Math_PointInTriangle(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]));
}

// Takes doubles but rounds the sum to single precision, so limits compared with it, such as r2 in
// F_RectangleInCircle, are rounded the same way.
float SquaredDistance(double dx, double dy) { return static_cast<float>(dx * dx + dy * dy); }

void F_PointInCircle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double px = TKGetFloat(args, 0), py = TKGetFloat(args, 1);
    const double cx = TKGetFloat(args, 2), cy = TKGetFloat(args, 3);
    const double r = TKGetFloat(args, 4);
    // A point on the rim is inside: for centre (0, 0), radius 5 and point (3, 4), the distance is
    // 5 and the test holds. With a negative radius it fails for every point.
    Truth(result, r >= std::sqrt(static_cast<double>(SquaredDistance(px - cx, py - cy))));
}

void Order(double* a, double* b) {
    if (*a > *b) {
        const double t = *a;
        *a = *b;
        *b = t;
    }
}

// Answers 1 when the first rectangle lies within the second, 2 when they merely overlap and 0 when
// they are apart. The order of the rectangles matters: (10, 10, 20, 20) against (0, 0, 30, 30)
// gives 1, and the other way round gives 2.
void F_RectangleInRectangle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    double s[4], d[4];
    for (int k = 0; k < 4; ++k) {
        s[k] = TKGetFloat(args, k);
        d[k] = TKGetFloat(args, k + 4);
    }
    // Sorting lets scripts give opposite corners in any order; the comparisons below rely on the
    // low edge being at index 0 or 1 and the high edge at 2 or 3.
    Order(&s[0], &s[2]);
    Order(&s[1], &s[3]);
    Order(&d[0], &d[2]);
    Order(&d[1], &d[3]);
    // Containment is tested before overlap because a contained rectangle passes the overlap test
    // as well. Shared edges count in both tests.
    if (s[0] >= d[0] && s[2] <= d[2] && s[1] >= d[1] && s[3] <= d[3]) Real(result, 1);
    else if (s[0] <= d[2] && d[0] <= s[2] && s[1] <= d[3] && d[1] <= s[3]) Real(result, 2);
    else Real(result, 0);
}

void F_RectangleInTriangle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    double v[10];
    for (int k = 0; k < 10; ++k) v[k] = TKGetFloat(args, k);
    // v[0] to v[3] are two opposite corners of the rectangle, expanded here to all four; v[4] to
    // v[9] are the triangle.
    const double corners[4][2] = {{v[0], v[1]}, {v[2], v[1]}, {v[2], v[3]}, {v[0], v[3]}};
    int inside = 0;
    for (const auto& c : corners)
        if (Math_PointInTriangle(c[0], c[1], v[4], v[5], v[6], v[7], v[8], v[9])) ++inside;
    // The answer rests on the rectangle's corners: all four in the triangle give 1, one to three
    // give 2, and none gives 0.
    Real(result, inside == 4 ? 1 : inside > 0 ? 2 : 0);
}

// Answers 0, 1 or 2 like the other rectangle tests. For the rectangle (0, 0, 10, 10) and a circle
// at (15, 5) with radius 6, the nearest point is (10, 5) at squared distance 25, within 36, so
// they touch; corner (0, 0) is at 250, so the answer is 2.
void F_RectangleInCircle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    const double sx1 = TKGetFloat(args, 0), sy1 = TKGetFloat(args, 1);
    const double sx2 = TKGetFloat(args, 2), sy2 = TKGetFloat(args, 3);
    const double cx = TKGetFloat(args, 4), cy = TKGetFloat(args, 5);
    const double r = TKGetFloat(args, 6);
    const float r2 = static_cast<float>(r * r);
    // Clamps the centre to the rectangle, which gives the rectangle's nearest point, or the centre
    // itself when it lies inside. This needs sx1 <= sx2 and sy1 <= sy2, as the corners are not
    // sorted here.
    const double nx = cx < sx1 ? sx1 : (cx > sx2 ? sx2 : cx);
    const double ny = cy < sy1 ? sy1 : (cy > sy2 ? sy2 : cy);
    if (SquaredDistance(nx - cx, ny - cy) > r2) {
        Real(result, 0);
        return;
    }
    const double corners[4][2] = {{sx1, sy1}, {sx2, sy1}, {sx2, sy2}, {sx1, sy2}};
    // A circle is convex, so if the four corners are in it the whole rectangle is.
    bool all = true;
    for (const auto& c : corners)
        if (SquaredDistance(c[0] - cx, c[1] - cy) > r2) all = false;
    Real(result, all ? 1 : 2);
}

}  // namespace

// ---- direct entries ----

bool Instance_Exists(CInstance* self, CInstance* other, int target) {
    // Stops at the first live instance, so a target whose instances are all marked or deactivated
    // does not exist for the script.
    InstanceIterator it;
    for (it.Init(target, self, other); it.Current() != nullptr; it.Next())
        if (Live(it.Current())) return true;
    return false;
}

// Self and other stand for at most one instance, so they are answered here from Live; other
// targets are counted by the command, which is given neither of the two.
int Instance_Number(CInstance* self, CInstance* other, int target) {
    if (target == TARGET_SELF || target == TARGET_OTHER) {
        CInstance* instance = target == TARGET_SELF ? self : other;
        return Live(instance) ? 1 : 0;
    }
    return Command_InstanceNumber(target);
}

// Collision_PositionMeeting receives no self or other, so those targets have to be turned into ids
// first.
bool Position_Meeting(CInstance* self, CInstance* other, float x, float y, int target) {
    return Collision_PositionMeeting(x, y, TranslateSelfOther(target, self, other));
}

int Instance_Create(float x, float y, int object) {
    CInstance* instance = Command_InstanceCreate(object, x, y);
    // Gives a plain id whatever ScriptObjectMode says, unlike the script function.
    return instance != nullptr ? instance->id : -1;
}

void Instance_Destroy(CInstance* self, CInstance* other, int target, bool performEvents) {
    InstanceIterator it;
    for (it.Init(target, self, other); it.Current() != nullptr; it.Next()) {
        CInstance* instance = it.Current();
        // Tested anew for each instance, because events run for an earlier one may have destroyed
        // or deactivated this one in the meantime.
        if (!Live(instance)) continue;
        if (performEvents) {
            instance->RunDestroyEvents();
        } else {
            // Skipping the destroy events does not skip the clean-up event, which gives the
            // instance its chance to release what it holds. It runs before the mark is set, while
            // the instance still counts as live.
            PerformEvent_Instance(instance, instance, EV_CLEAN_UP, 0);
            instance->MarkDestroyed();
        }
    }
}

void Instance_DestroyArgs(CInstance* self, CInstance* other, int argc, RValue* args) {
    // Without arguments the caller itself is destroyed, and events are performed unless a second
    // argument says otherwise. args is read just as far as argc allows: with argc = 1, args[1] is
    // not touched.
    const int target = argc >= 1 ? TKGetInt32(args, 0) : TARGET_SELF;
    const bool performEvents = argc >= 2 ? TKGetBool(args, 1) : true;
    Instance_Destroy(self, other, target, performEvents);
}

// The same call F_InstanceChange makes, for callers that already have typed values and no argument
// array.
void Instance_ChangeDirect(CInstance* instance, int object, bool performEvents) {
    Instance_Change(instance, object, performEvents);
}

void RoomGotoNext_Direct() { Room_GotoNext(); }
void GameEnd_Direct() { Game_RequestEnd(); }

// Each entry gives the script name, the function and its argument count. The wrappers index args
// without checking a count, so a count given here has to cover the highest index its wrapper
// reads: collision_line reads up to args[6] and is entered with 7. The path_ and mp_ functions are
// defined elsewhere and are just registered here.
void Function_Game_Init() {
    Function_Add("motion_set", F_MotionSet, 2);
    Function_Add("motion_add", F_MotionAdd, 2);
    Function_Add("move_towards_point", F_MoveTowardsPoint, 3);
    Function_Add("move_snap", F_MoveSnap, 2);
    Function_Add("move_wrap", F_MoveWrap, 3);
    Function_Add("move_random", F_MoveRandom, 2);
    Function_Add("place_snapped", F_PlaceSnapped, 2);
    Function_Add("move_contact", F_MoveContact, 1);
    Function_Add("move_contact_solid", F_MoveContactSolid, 2);
    Function_Add("move_contact_all", F_MoveContactAll, 2);
    Function_Add("move_outside_solid", F_MoveOutsideSolid, 2);
    Function_Add("move_outside_all", F_MoveOutsideAll, 2);
    // The short name and the solid form share one function, so a change to F_MoveBounceSolid
    // affects both.
    Function_Add("move_bounce", F_MoveBounceSolid, 1);
    Function_Add("move_bounce_solid", F_MoveBounceSolid, 1);
    Function_Add("move_bounce_all", F_MoveBounceAll, 1);
    Function_Add("distance_to_point", F_DistanceToPoint, 2);
    Function_Add("distance_to_object", F_DistanceToObject, 1);
    Function_Add("path_start", F_PathStart, 4);
    Function_Add("path_end", F_PathEnd, 0);
    Function_Add("mp_linear_step", F_MpLinearStep, 4);
    Function_Add("mp_linear_step_object", F_MpLinearStepObject, 4);
    Function_Add("mp_linear_path", F_MpLinearPath, 5, 1);
    Function_Add("mp_linear_path_object", F_MpLinearPathObject, 5);
    Function_Add("mp_potential_settings", F_MpPotentialSettings, 4);
    Function_Add("mp_potential_step", F_MpPotentialStep, 4);
    Function_Add("mp_potential_step_object", F_MpPotentialStepObject, 4);
    Function_Add("mp_potential_path", F_MpPotentialPath, 6, 1);
    Function_Add("mp_potential_path_object", F_MpPotentialPathObject, 6);
    Function_Add("mp_grid_create", F_MpGridCreate, 6, 1);
    Function_Add("mp_grid_destroy", F_MpGridDestroy, 1, 1);
    Function_Add("mp_grid_clear_all", F_MpGridClearAll, 1, 1);
    Function_Add("mp_grid_clear_cell", F_MpGridClearCell, 3, 1);
    Function_Add("mp_grid_add_cell", F_MpGridAddCell, 3, 1);
    Function_Add("mp_grid_get_cell", F_MpGridGetCell, 3, 1);
    Function_Add("mp_grid_clear_rectangle", F_MpGridClearRectangle, 5, 1);
    Function_Add("mp_grid_add_rectangle", F_MpGridAddRectangle, 5, 1);
    Function_Add("mp_grid_add_instances", F_MpGridAddInstances, 3, 1);
    Function_Add("mp_grid_path", F_MpGridPath, 7, 1);
    Function_Add("mp_grid_draw", F_MpGridDraw, 1, 1);
    Function_Add("mp_grid_to_ds_grid", F_MpGridToDsGrid, 2, 1);
    Function_Add("collision_point", F_CollisionPoint, 5);
    Function_Add("collision_rectangle", F_CollisionRectangle, 7);
    Function_Add("collision_ellipse", F_CollisionEllipse, 7);
    Function_Add("collision_circle", F_CollisionCircle, 6);
    Function_Add("collision_line", F_CollisionLine, 7);
    Function_Add("instance_position", F_InstancePosition, 3);
    Function_Add("instance_place", F_InstancePlace, 3);
    Function_Add("instance_nearest", F_InstanceNearest, 3);
    Function_Add("instance_furthest", F_InstanceFurthest, 3);
    Function_Add("place_meeting", F_PlaceMeeting, 3);
    Function_Add("place_free", F_PlaceFree, 2);
    Function_Add("place_empty", F_PlaceEmpty, 2);
    Function_Add("position_empty", F_PositionEmpty, 2);
    Function_Add("position_meeting", F_PositionMeeting, 3);
    Function_Add("position_destroy", F_PositionDestroy, 2);
    Function_Add("position_change", F_PositionChange, 4);
    Function_Add("instance_exists", F_InstanceExists, 1);
    Function_Add("instance_number", F_InstanceNumber, 1);
    Function_Add("instance_find", F_InstanceFind, 2);
    Function_Add("instance_id_get", F_InstanceIdGet, 1);
    // The flag is read once, at registration, so it must be settled before this function runs.
    // Games with layers use the depth and layer forms below instead.
    if (!ArchiveHasLayers) Function_Add("instance_create", F_InstanceCreate, 3);
    Function_Add("instance_create_depth", F_InstanceCreateDepth, 4);
    Function_Add("instance_create_layer", F_InstanceCreateLayer, 4);
    Function_Add("instance_copy", F_InstanceCopy, 1);
    // -1 stands for a variable number of arguments; F_InstanceDestroy looks at argc to choose its
    // defaults.
    Function_Add("instance_destroy", F_InstanceDestroy, -1);
    Function_Add("instance_change", F_InstanceChange, 2);
    Function_Add("instance_sprite", F_InstanceSprite, 1);
    Function_Add("instance_deactivate_all", F_InstanceDeactivateAll, 1);
    Function_Add("instance_deactivate_object", F_InstanceDeactivateObject, 1);
    Function_Add("instance_deactivate_region", F_InstanceDeactivateRegion, 6);
    Function_Add("instance_activate_all", F_InstanceActivateAll, 0);
    Function_Add("instance_activate_object", F_InstanceActivateObject, 1);
    Function_Add("instance_activate_region", F_InstanceActivateRegion, 5);
    Function_Add("instance_deactivate_region_special", F_InstanceDeactivateRegionSpecial, 8);
    Function_Add("room_goto", F_RoomGoto, 1);
    Function_Add("room_goto_previous", F_RoomGotoPrevious, 0);
    Function_Add("room_goto_next", F_RoomGotoNext, 0);
    Function_Add("room_restart", F_RoomRestart, 0);
    Function_Add("room_previous", F_RoomPrevious, 1);
    Function_Add("room_next", F_RoomNext, 1);
    Function_Add("game_end", F_GameEnd, 0);
    Function_Add("game_restart", F_GameRestart, 0);
    Function_Add("game_save", F_GameSave, 1);
    Function_Add("game_load", F_GameLoad, 1);
    Function_Add("game_save_buffer", F_GameSaveBuffer, 1);
    Function_Add("game_load_buffer", F_GameLoadBuffer, 1);
    Function_Add("transition_define", F_TransitionDefine, 2, 1);
    Function_Add("transition_exists", F_TransitionExists, 1, 1);
    Function_Add("sleep", F_Sleep, 1);
    Function_Add("point_in_rectangle", F_PointInRectangle, 6, 1);
    Function_Add("point_in_triangle", F_PointInTriangle, 8, 1);
    Function_Add("point_in_circle", F_PointInCircle, 5, 1);
    Function_Add("rectangle_in_rectangle", F_RectangleInRectangle, 8, 1);
    Function_Add("rectangle_in_triangle", F_RectangleInTriangle, 10, 1);
    Function_Add("rectangle_in_circle", F_RectangleInCircle, 7, 1);
}
