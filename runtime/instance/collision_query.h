// Collision and place queries: which instance touches a point, rectangle,
// ellipse or line; which one the caller would touch elsewhere; whether a place
// is free; nearest and furthest instances; and the moves that go up to or out
// of obstacles. Targets: -3 (all) the room's active list, 100000 or more an
// instance id, anything else an object index (its inherited list); -1 and -2
// are not translated here and find nothing. Results are instances, NULL for
// none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "runtime/core/fwd.h"

class CObjectZD;

// How a query looks for candidates.
enum CollisionQueryMethod {
    COLLISION_QUERY_NOTHING = 0,  // tree mode, an object index without an object
    COLLISION_QUERY_WALK = 1,     // walk the target's list
    COLLISION_QUERY_TREE = 2,     // search the instance tree
};
// The choice for a target; *object receives the object record when one was
// looked up (NULL otherwise).
CollisionQueryMethod Collision_QueryMethod(int target, CObjectZD** object);

CInstance* Command_CollisionPoint(CInstance* caller, float x, float y, int target, bool precise, bool notMe);
CInstance* Command_CollisionRectangle(CInstance* caller, float x1, float y1, float x2, float y2, int target,
                                      bool precise, bool notMe);
CInstance* Command_CollisionEllipse(CInstance* caller, float x1, float y1, float x2, float y2, int target,
                                    bool precise, bool notMe);
CInstance* Command_CollisionLine(CInstance* caller, float x1, float y1, float x2, float y2, int target,
                                 bool precise, bool notMe);

// The first instance covering the point (precise where its mask is); walk only.
CInstance* Command_InstancePosition(float x, float y, int target);
bool Command_PositionMeeting(float x, float y, int target);
// position_meeting's back end after the built-in translated self and other:
// in tree mode a search at the point truncated toward zero, else the walk.
bool Collision_PositionMeeting(float x, float y, int target);

// The caller stood at (x, y): the first instance it would collide with.
CInstance* Command_InstancePlace(CInstance* caller, float x, float y, int target);
bool Command_PlaceMeeting(CInstance* caller, int target, float x, float y);

// The searches for candidates place queries have made: one per
// Command_InstancePlace that looked, one per gathering of a PlaceScan.
extern uint64_t CollisionPlaceSearches;

// What Command_InstancePlace(caller, its own x, its own y, object) gives one
// query after another while each instance given is deactivated before the
// next, without a search per query: one search gathers the candidates (the
// tree search's entries of the object, or the object's list), and each
// answer tests them in that order from where the last one stopped, each as
// the query tests it when its turn comes. Those passed over only because
// their masks kept them apart are tested again at every answer, as a query
// would, unless nothing such a test reads of either (sprite, mask, frame,
// place, scale, angle, activation) has changed since. When CollisionChanges,
// the objects' generation, the sprites' collision version (a mask rebuilt or
// replaced) or the caller's place, frame or box has moved since the last
// answer, the next answer gathers anew, as a query searches anew. The first
// answer of a gathering comes from the query's own search and tests; a
// candidate whose box waits to be recomputed (its test would re-enter the
// tree under the search) sends that answer back to the query, as does one
// the masks turned down before whose re-test would. A caller or candidate
// with a skeleton (whose boxes are posed by event code) and a place that is
// not a number are queried one query at a time.
//
// Next gives an answer (NULL when there is none); after the caller's visit
// of it, Visited, the deactivation of it, then Passed.
class PlaceScan {
public:
    PlaceScan(CInstance* caller, int object);
    CInstance* Next();
    void Visited();
    void Passed();

private:
    struct State {
        uint64_t seen;
        int method;
        float x, y;
        int frame;
        int min[2], max[2];
        bool operator==(const State&) const = default;
    };
    State Now(int method) const;
    // What a precise test of an instance reads, as it stood.
    struct Shape {
        int sprite, mask;
        float frame, x, y, xscale, yscale, angle;
        bool deactivated, marked;
        bool operator==(const Shape&) const = default;
    };
    static Shape ShapeOf(const CInstance* i);
    // A candidate the masks turned down, with its shape and the caller's then.
    struct Masked {
        CInstance* candidate;
        Shape shape, callerShape;
    };
    void NoteMasked(CInstance* candidate);
    // The first answer, as the query finds it, and the candidates after it.
    CInstance* Gather(int method);
    bool OfTheObject(const CInstance* candidate) const;
    bool Accepts(CInstance* candidate) const;
    bool MasksOnly(CInstance* candidate) const;
    CInstance* Find();

    CInstance* caller_;
    int object_;
    int method_ = 0;
    bool gathered_ = false;
    bool oneByOne_ = false;
    bool passed_ = true;
    CInstance* last_ = nullptr;
    State state_{};
    std::vector<CInstance*> candidates_;
    size_t next_ = 0;
    std::vector<Masked> masked_;
};

// No solid instance (place free) / no instance at all (place empty) would
// collide with the caller at (x, y).
bool Command_PlaceFree(CInstance* caller, float x, float y);
bool Command_PlaceEmpty(CInstance* caller, float x, float y);

// Visits every active instance of an object (its inherited list) whose
// bounding box meets the box [left, right] x [top, bottom]: a search of the
// instance tree in tree mode, else a walk of the list. The order is the
// search's; a visit that returns false ends it.
void Collision_InstancesInBox(int left, int top, int right, int bottom, int objectIndex,
                              bool (*visit)(CInstance* instance, void* context), void* context);
// What Collision_InstancesInBox visits and more, with no box recomputed, so
// the tree keeps the order in which boxes re-enter it: in tree mode every
// instance of the object whose box waits to be recomputed, and those the box
// meets (the tree's entries as they stand, or those of the list whose boxes
// meet it) and those of its list waiting for an object change; else (boxes
// there join no tree) what Collision_InstancesInBox visits. An instance may
// be visited more than once; callers test each one.
void Collision_InstancesMaybeInBox(int left, int top, int right, int bottom, int objectIndex,
                                   bool (*visit)(CInstance* instance, void* context), void* context);

CInstance* Command_InstanceNearest(float x, float y, int target);
CInstance* Command_InstanceFurthest(float x, float y, int target);
int Command_InstanceNumber(int target);

// Destroys every instance covering the point (destroy and clean-up events).
void Command_PositionDestroy(float x, float y);
// Changes every instance covering the point into the object.
void Command_PositionChange(float x, float y, int objectIndex, bool performEvents);

// The moves; all selects every instance as an obstacle, else solid ones only.
// maxDistance <= 0 means 1000 steps.
void Command_MoveContact(CInstance* caller, float direction, float maxDistance, bool all);
// True when the final position is free.
bool Command_MoveOutside(CInstance* caller, float direction, float maxDistance, bool all);
void Command_MoveBounce(CInstance* caller, bool advanced, bool all);

// distance_to_point: from the caller's box to the point.
double Command_DistanceToPoint(CInstance* caller, double x, double y);
// distance_to_object: the smallest box-to-box distance to the instances the
// target selects (self and other as the instance iterator reads them);
// 1000000 when there is none.
double Command_DistanceToObject(CInstance* caller, CInstance* other, int target);
// move_random: up to 100 random free places inside the room, snapped.
void Command_MoveRandom(CInstance* caller, float hsnap, float vsnap);
// place_snapped: the position lies on the snap grid (within 0.001).
bool Command_PlaceSnapped(CInstance* caller, double hsnap, double vsnap);
