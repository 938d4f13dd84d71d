// The collision and place queries, the position commands and the moves up to
// and out of obstacles. A query walks its target's candidates with the
// instance tests, or in tree mode searches the instance tree with a box.
#include "runtime/instance/collision_query.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "runtime/core/error_report.h"
#include "runtime/core/pi.h"
#include "runtime/core/random.h"
#include "runtime/core/room_info.h"
#include "runtime/core/run_state.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/work_count.h"
#include "runtime/instance/collision_tree.h"
#include "runtime/instance/instance_seams.h"
#include "runtime/instance/iterator.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/instance/object.h"

namespace {

// The single-precision pi carried in double precision.

bool Active(const CInstance* i) { return !i->marked && !i->deactivated; }

// The instances a walk passes, counted for the frame guard as it ends (the
// tests it makes count themselves).
struct Walked {
    // Counted in each loop's step expression, so an entry that ends the walk is left out: a hit on
    // the third node gives 2. The destructor reports it on every way out, early returns included.
    int64_t n = 0;
    ~Walked() { FrameGuard_Count(WorkUnits(n, WORK_ITEMS)); }
};

// Walks the target's candidates (skipping destroyed and deactivated ones);
// the first for which test holds.
template <typename F>
CInstance* WalkTarget(int target, F&& test) {
    Walked walked;
    // The three forms of target are told apart here: the whole room list, one instance by its id,
    // or the list kept by an object. The order of the list walked decides which of several matches
    // is returned.
    if (target == TARGET_ALL) {
        for (CInstance* i = Room_FirstInstance(); i != nullptr; i = i->next, ++walked.n)
            if (Active(i) && test(i)) return i;
        return nullptr;
    }
    // An id names at most one instance, so nothing is walked and the count reported is 0.
    if (target >= INSTANCE_ID_BASE) {
        CInstance* i = Instance_Find(target);
        return i != nullptr && Active(i) && test(i) ? i : nullptr;
    }
    CObjectZD* object = Object_Find(target);
    if (object == nullptr) return nullptr;
    for (auto* node = object->instancesInherited.first; node != nullptr; node = node->next, ++walked.n) {
        CInstance* i = node->item;
        if (i != nullptr && Active(i) && test(i)) return i;
    }
    return nullptr;
}

// The tree search's filter of an entry against a target.
bool PassesFilter(const CInstance* i, int target) {
    // Destroyed and deactivated instances can still be met in a search, so they are turned down
    // here before the target is looked at.
    if (!Active(i) || i->objectKind != OBJKIND_INSTANCE) return false;
    if (target == TARGET_ALL) return true;
    if (target >= INSTANCE_ID_BASE) return i->id == target;
    // The instance's own object_index is compared first, so an exact match needs no object
    // pointer; only the ancestor test does.
    return i->object_index == target || (i->object != nullptr && i->object->HasAncestor(target));
}

// The kinds of entry a target's filter can pass: the object's own and its
// descendants', and the kind of those no precise test meets unless the
// search is one whose tests are precise (CollidesWith(caller, true) with a
// caller without a skeleton), which freshens the kinds first. NULL (every
// kind) for all, for ids and for indices past the object table.
const RTreeKinds* WantedKinds(int target, bool preciseMeeting) {
    // NULL switches the pruning by kind off, which can cost time but loses no result, as the
    // accept test still checks the target.
    if (target < 0 || target >= INSTANCE_ID_BASE || target >= ObjectCount) return nullptr;
    struct Family {
        uint32_t generation = 0;
        int objectCount = -1;
        RTreeKinds meeting, any;
    };
    // One cached entry for each object index. The pointers returned lead into this vector and last
    // only until it is resized for a larger ObjectCount, so use them for the search at hand and
    // don't store them.
    static std::vector<Family> families;
    if (families.size() < static_cast<size_t>(ObjectCount)) families.resize(static_cast<size_t>(ObjectCount));
    Family& f = families[static_cast<size_t>(target)];
    // The sets are rebuilt when the objects' generation or their number has moved since they were
    // made. The initial objectCount of -1 matches no real count, so a new entry is built at its
    // first use.
    if (f.generation != ObjectEventsGeneration || f.objectCount != ObjectCount) {
        f.meeting = RTreeKinds::Of(Collision_KindOf(target));
        for (int k = 0; k < ObjectCount; ++k) {
            const CObjectZD* o = ObjectMap_Find(k);
            if (o != nullptr && o->HasAncestor(target)) {
                f.meeting.Add(Collision_KindOf(k));
                // Slot k may hold an object whose own index differs from k, so both kinds go in. A
                // kind too many only lets the search visit more subtrees, while a missing one
                // would hide instances from it.
                f.meeting.Add(Collision_KindOf(o->index));
            }
        }
        f.any = f.meeting;
        // The wider set is for tests that may be imprecise, or that are not CollidesWith at all:
        // they can accept an entry that no precise meeting would.
        f.any.Add(COLLISION_MEETS_NOTHING);
        f.generation = ObjectEventsGeneration;
        f.objectCount = ObjectCount;
    }
    if (!preciseMeeting) return &f.any;
    Collision_FreshenKinds();
    return &f.meeting;
}

// Every kind but that of the entries no precise test meets.
const RTreeKinds* MeetingKinds() {
    // The kinds are a bit set in 64-bit words: a kind numbered 70 would be bit 6 of word 1. The
    // set is built once, while the entries' kinds are freshened at each call.
    static const RTreeKinds kinds = [] {
        RTreeKinds k = RTreeKinds::All();
        k.w[COLLISION_MEETS_NOTHING >> 6] &= ~(uint64_t{1} << (COLLISION_MEETS_NOTHING & 63));
        return k;
    }();
    Collision_FreshenKinds();
    return &kinds;
}

// Carries a lambda through the tree's plain function pointer and context. Visit returns true to go
// on and false to stop, so the search ends at the first entry accept takes and hit holds it. Only
// a pointer to accept is kept, so it must outlive the search.
template <typename F>
struct TreeQuery {
    F* accept;
    CInstance* hit;
    static bool Visit(CInstance* i, void* context) {
        auto* q = static_cast<TreeQuery*>(context);
        if (!(*q->accept)(i)) return true;
        q->hit = i;
        return false;
    }
};

// The first entry of the tree inside the box that accept takes.
// (accept tests the target's filter before anything else, so the subtrees
// without the wanted kinds hold nothing it takes.)
template <typename F>
CInstance* TreeFind(const int min[2], const int max[2], const RTreeKinds* wanted, F&& accept) {
    // Without a tree there is nothing to find, and the callers read the null as no hit.
    if (InstanceTree == nullptr) return nullptr;
    // F is a reference type when accept is passed as an lvalue, and a pointer to a reference can't
    // be formed, so the reference is stripped first.
    TreeQuery<std::remove_reference_t<F>> q{&accept, nullptr};
    InstanceTree->Search(min, max, &TreeQuery<std::remove_reference_t<F>>::Visit, &q, wanted);
    // The search counted what it visited: a query that found nothing is checked too.
    FrameGuard_CheckCounted();
    return q.hit;
}

// The same search along a segment in place of a box. Here too accept must test the target's filter
// first, since wanted may leave whole subtrees out.
template <typename F>
CInstance* TreeFindOnSegment(int x1, int y1, int x2, int y2, const RTreeKinds* wanted, F&& accept) {
    if (InstanceTree == nullptr) return nullptr;
    TreeQuery<std::remove_reference_t<F>> q{&accept, nullptr};
    InstanceTree->SearchSegment(x1, y1, x2, y2, &TreeQuery<std::remove_reference_t<F>>::Visit, &q, wanted);
    FrameGuard_CheckCounted();
    return q.hit;
}

// Truncates the corners and then sorts each axis on its own, so the corners may come in any order:
// (10, 3) and (4, 8) give min {4, 3} and max {10, 8}.
void OrderedBox(float x1, float y1, float x2, float y2, int min[2], int max[2]) {
    const int ax = Collision_Trunc(x1), bx = Collision_Trunc(x2);
    const int ay = Collision_Trunc(y1), by = Collision_Trunc(y2);
    min[0] = ax < bx ? ax : bx;
    max[0] = ax < bx ? bx : ax;
    min[1] = ay < by ? ay : by;
    max[1] = ay < by ? by : ay;
}

// A query tries the caller at another place and puts it back: its object's
// instances stamp goes back with it, as nothing the instance reports changed.
// A frame cut inside the query puts it back where it stood.
class TrialMove {
public:
    // Must be built before the caller is moved: it records the position and the stamp that are to
    // come back.
    explicit TrialMove(CInstance* caller)
        : caller_(caller), stamp_(caller->object != nullptr ? caller->object->instancesStamp : 0), x_(caller->x),
          y_(caller->y) {}
    // Runs the way back only when PutBack was not reached, as when the query is left by an
    // exception.
    ~TrialMove() {
        if (!putBack_) PutBack(x_, y_);
    }
    // A copy would put the caller back a second time, perhaps after it had moved on.
    TrialMove(const TrialMove&) = delete;
    TrialMove& operator=(const TrialMove&) = delete;
    void PutBack(float x, float y) {
        // Set before the move, so the destructor doesn't repeat it.
        putBack_ = true;
        caller_->SetPosition(x, y);
        // Written after SetPosition, so that the recorded stamp is the one that stands at the end.
        if (caller_->object != nullptr) caller_->object->instancesStamp = stamp_;
    }

private:
    CInstance* caller_;
    uint64_t stamp_;
    float x_, y_;
    bool putBack_ = false;
};

// Place free and place empty: no (solid) instance would collide with the
// caller at (x, y).
bool PlaceClear(CInstance* caller, float x, float y, bool solidOnly) {
    const float ox = caller->x, oy = caller->y;
    // One unit for the move there and one for the move back, charged before the caller is touched.
    FrameGuard_Count(2);
    TrialMove trial(caller);
    bool clear = true;
    if (!CollisionTreeMode) {
        caller->SetPosition(x, y);
        for (CInstance* c = Room_FirstInstance(); c != nullptr; c = c->next) {
            // For place free a non-solid instance is no obstacle, so it is passed over without a
            // collision test.
            if (solidOnly && !c->solid) continue;
            if (c->CollidesWith(caller, true)) {
                clear = false;
                break;
            }
        }
    } else {
        // Brought up to date while the caller still stands at its real place, so that the trial
        // position is not what gets filed for it here.
        Collision_UpdateBoxes();
        caller->SetPosition(x, y);
        // The box searched with must be that of the trial position. Left dirty, it would still
        // describe the old place.
        if (caller->boxDirty) caller->ComputeBoundingBox(true);
        int min[2], max[2];
        Collision_NormalisedBox(caller, min, max);
        // Without a skeleton on the caller the entries that no precise test meets can be skipped;
        // with one every kind is searched. The caller's own entry is in the tree as well and is
        // ruled out by its id.
        clear = TreeFind(min, max, caller->skeleton == nullptr ? MeetingKinds() : nullptr, [&](CInstance* e) {
                    return Active(e) && e->objectKind == OBJKIND_INSTANCE && e->id != caller->id &&
                           (!solidOnly || e->solid) && e->CollidesWith(caller, true);
                }) == nullptr;
    }
    trial.PutBack(ox, oy);
    return clear;
}

// With all set any instance is an obstacle, otherwise only solid ones are.
bool PlaceIsFree(CInstance* caller, float x, float y, bool all) {
    return all ? Command_PlaceEmpty(caller, x, y) : Command_PlaceFree(caller, x, y);
}

// A distance of zero or less stands for the default of 1000 steps. A small positive one can round
// to no step at all, 0.3 to 0 for one, which is why the callers check for n < 1.
int MoveSteps(float maxDistance) { return maxDistance > 0.0f ? Collision_Round(maxDistance) : 1000; }

// Integer gap between two inclusive ranges, 0 when they overlap.
int64_t Gap(int32_t aLo, int32_t aHi, int32_t bLo, int32_t bHi) {
    // Widened before the subtraction, so far apart coordinates can't overflow. Ranges 0 to 10 and
    // 15 to 20 give 5 in either order, and ranges that share an edge give 0.
    if (bLo > aHi) return static_cast<int64_t>(bLo) - aHi;
    if (aLo > bHi) return static_cast<int64_t>(aLo) - bHi;
    return 0;
}

}  // namespace

// Picks how a query is answered. Ids, and everything in the classic mode, are walked. The object
// is handed back only when it was looked up here: a null there can also mean that no lookup was
// needed.
CollisionQueryMethod Collision_QueryMethod(int target, CObjectZD** object) {
    if (object != nullptr) *object = nullptr;
    if (!CollisionTreeMode || target >= INSTANCE_ID_BASE) return COLLISION_QUERY_WALK;
    if (target == TARGET_ALL) return COLLISION_QUERY_TREE;
    CObjectZD* found = Object_Find(target);
    if (object != nullptr) *object = found;
    if (found == nullptr) return COLLISION_QUERY_NOTHING;
    // A list shorter than the tree is high is cheaper to walk than to search for: with a height of
    // 4, three instances are walked and four are searched. Without a tree the height is 0, so the
    // answer is the tree, whose search then finds nothing.
    const int height = InstanceTree != nullptr ? InstanceTree->Height() : 0;
    return found->instancesInherited.count < height ? COLLISION_QUERY_WALK : COLLISION_QUERY_TREE;
}

// ---- collision queries ----

CInstance* Command_CollisionPoint(CInstance* caller, float x, float y, int target, bool precise, bool notMe) {
    // Walks the target in both modes. The notMe check comes first, so the caller's own shape isn't
    // tested when it is to be left out.
    return WalkTarget(target, [&](CInstance* i) { return !(notMe && i == caller) && i->CollisionPoint(x, y, precise); });
}

CInstance* Command_CollisionRectangle(CInstance* caller, float x1, float y1, float x2, float y2, int target,
                                      bool precise, bool notMe) {
    // The tree's box is made of truncated integers and only narrows the candidates; the test that
    // decides gets the coordinates as they were passed, as in the walk.
    switch (Collision_QueryMethod(target, nullptr)) {
        case COLLISION_QUERY_WALK:
            return WalkTarget(target, [&](CInstance* i) {
                return !(notMe && i == caller) && i->CollisionRectangle(x1, y1, x2, y2, precise);
            });
        case COLLISION_QUERY_TREE: {
            // The tree holds the boxes as they were last filed, so those waiting must be entered
            // before the search or moved instances would be looked for in their old place.
            Collision_UpdateBoxes();
            int min[2], max[2];
            OrderedBox(x1, y1, x2, y2, min, max);
            return TreeFind(min, max, WantedKinds(target, false), [&](CInstance* i) {
                return PassesFilter(i, target) && !(notMe && i == caller) &&
                       i->CollisionRectangle(x1, y1, x2, y2, precise);
            });
        }
        // Reached for an index that no object has.
        default:
            return nullptr;
    }
}

// Has no tree branch: the target is walked whatever the mode.
CInstance* Command_CollisionEllipse(CInstance* caller, float x1, float y1, float x2, float y2, int target,
                                    bool precise, bool notMe) {
    return WalkTarget(target, [&](CInstance* i) {
        return !(notMe && i == caller) && i->CollisionEllipse(x1, y1, x2, y2, precise);
    });
}

CInstance* Command_CollisionLine(CInstance* caller, float x1, float y1, float x2, float y2, int target, bool precise,
                                 bool notMe) {
    switch (Collision_QueryMethod(target, nullptr)) {
        case COLLISION_QUERY_WALK:
            return WalkTarget(target, [&](CInstance* i) {
                return !(notMe && i == caller) && i->CollisionLine(x1, y1, x2, y2, precise);
            });
        case COLLISION_QUERY_TREE:
            Collision_UpdateBoxes();
            // The truncated segment chooses the subtrees and the untruncated one is tested, so an
            // instance is a hit only if CollisionLine agrees.
            return TreeFindOnSegment(Collision_Trunc(x1), Collision_Trunc(y1), Collision_Trunc(x2), Collision_Trunc(y2),
                                     WantedKinds(target, false), [&](CInstance* i) {
                                         return PassesFilter(i, target) && !(notMe && i == caller) &&
                                                i->CollisionLine(x1, y1, x2, y2, precise);
                                     });
        default:
            return nullptr;
    }
}

// ---- position queries ----

CInstance* Command_InstancePosition(float x, float y, int target) {
    return WalkTarget(target, [&](CInstance* i) { return i->CollisionPoint(x, y, true); });
}

bool Command_PositionMeeting(float x, float y, int target) { return Command_InstancePosition(x, y, target) != nullptr; }

// Unlike Command_InstancePosition this may use the tree, and then the test too takes the truncated
// point: (10.9, 4.2) is tested as (10, 4). The walk passes the coordinates on as they came.
bool Collision_PositionMeeting(float x, float y, int target) {
    switch (Collision_QueryMethod(target, nullptr)) {
        case COLLISION_QUERY_WALK:
            return Command_PositionMeeting(x, y, target);
        case COLLISION_QUERY_TREE: {
            Collision_UpdateBoxes();
            const int px = Collision_Trunc(x), py = Collision_Trunc(y);
            // Min and max are the same point: the search box is inclusive and covers that one
            // pixel.
            const int min[2] = {px, py};
            const int max[2] = {px, py};
            const float fx = static_cast<float>(px), fy = static_cast<float>(py);
            return TreeFind(min, max, WantedKinds(target, false), [&](CInstance* i) {
                       return PassesFilter(i, target) && i->CollisionPoint(fx, fy, true);
                   }) != nullptr;
        }
        default:
            return false;
    }
}

// ---- place queries ----

uint64_t CollisionPlaceSearches = 0;

// Moves the caller to (x, y), lets the candidates test themselves against it there and moves it
// back. The result is the first hit in the walk's or the tree's order, not the nearest one.
CInstance* Command_InstancePlace(CInstance* caller, float x, float y, int target) {
    const CollisionQueryMethod method = Collision_QueryMethod(target, nullptr);
    // Left before the search is counted and the caller is moved, since an unknown object can have
    // no instances.
    if (method == COLLISION_QUERY_NOTHING) return nullptr;
    ++CollisionPlaceSearches;
    const float ox = caller->x, oy = caller->y;
    // The trial move there and back, with the caller's box.
    FrameGuard_Count(2);
    TrialMove trial(caller);
    CInstance* hit = nullptr;
    if (method == COLLISION_QUERY_WALK) {
        caller->SetPosition(x, y);
        hit = WalkTarget(target, [&](CInstance* c) { return c->CollidesWith(caller, true); });
    } else {
        // The same order as in PlaceClear: file the waiting boxes, move the caller, then refresh
        // its box. Swapping the first two would bring the trial position into the update.
        Collision_UpdateBoxes();
        caller->SetPosition(x, y);
        if (caller->boxDirty) caller->ComputeBoundingBox(false);
        int min[2], max[2];
        Collision_NormalisedBox(caller, min, max);
        // The cheap tests come first, and PassesFilter must stay ahead of the collision test, as
        // the search was pruned by the target's kinds.
        hit = TreeFind(min, max, WantedKinds(target, caller->skeleton == nullptr), [&](CInstance* e) {
            return e != caller && PassesFilter(e, target) && e->CollidesWith(caller, true);
        });
    }
    // Done before the hit is returned, so whoever handles it sees the caller at its real place.
    trial.PutBack(ox, oy);
    return hit;
}

// ---- place scans ----

PlaceScan::PlaceScan(CInstance* caller, int object) : caller_(caller), object_(object) {}

namespace {

// One count of all a place query can see: it moves on with CollisionChanges,
// the objects' generation and the sprites' collision version, each of which
// only grows.
uint64_t SeenVersion() { return CollisionChanges + ObjectEventsGeneration + Sprite_CollisionVersion(); }

}  // namespace

// A snapshot of what the gathered list depends on. The frame is kept truncated, so an image_index
// going from 2.1 to 2.6 does not count as a change here.
PlaceScan::State PlaceScan::Now(int method) const {
    State s{SeenVersion(), method, caller_->x, caller_->y,
            Collision_Trunc(static_cast<double>(caller_->image_index)), {0, 0}, {0, 0}};
    Collision_NormalisedBox(caller_, s.min, s.max);
    return s;
}

// Gives what Command_InstancePlace would at the caller's own place, but goes on through a gathered
// list as long as that gives the same answer. After a hit, call Visited once the answer has been
// handled and Passed once it has been deactivated, then Next again.
CInstance* PlaceScan::Next() {
    // These cases can't use a list: a NaN coordinate never equals the one recorded, and only
    // object targets are gathered. The switch stays on for the rest of the scan.
    if (caller_->skeleton != nullptr || std::isnan(caller_->x) || std::isnan(caller_->y) || object_ < 0 ||
        object_ >= INSTANCE_ID_BASE)
        oneByOne_ = true;
    if (oneByOne_) return Command_InstancePlace(caller_, caller_->x, caller_->y, object_);
    const CollisionQueryMethod method = Collision_QueryMethod(object_, nullptr);
    if (method == COLLISION_QUERY_NOTHING) {
        gathered_ = false;
        return nullptr;
    }
    // What the query does before it looks; the caller stays where it is.
    if (method == COLLISION_QUERY_TREE) {
        Collision_UpdateBoxes();
        if (caller_->boxDirty) caller_->ComputeBoundingBox(false);
    }
    // After a hit that was not reported through Passed, the query would search from its start
    // again, so the list is dropped. The same goes for a snapshot that no longer matches.
    if (!passed_ || !(Now(method) == state_)) gathered_ = false;
    last_ = gathered_ ? Find() : Gather(method);
    // No answer counts as passed: there is nothing to deactivate, so the next call may go on with
    // the list.
    passed_ = last_ == nullptr;
    // A walk's tests freshen the boxes they meet, as the query's would.
    if (gathered_) state_ = Now(method);
    return last_;
}

// Checks that handling the answer changed nothing the list depends on. It must come before Passed,
// which takes over the current version and would hide such a change.
void PlaceScan::Visited() {
    if (!gathered_) return;
    if (SeenVersion() != state_.seen || caller_->x != state_.x ||
        caller_->y != state_.y || Collision_Trunc(static_cast<double>(caller_->image_index)) != state_.frame)
        gathered_ = false;
}

void PlaceScan::Passed() {
    passed_ = true;
    if (!gathered_) return;
    // The deactivation of the last answer is the one change expected.
    if (last_ == nullptr || !last_->deactivated) gathered_ = false;
    else state_.seen = SeenVersion();
}

// Deactivated instances are let through on purpose: the list may outlive their state, and Accepts
// checks whether they are active when their turn comes.
bool PlaceScan::OfTheObject(const CInstance* e) const {
    return e != caller_ && e->objectKind == OBJKIND_INSTANCE && !e->marked &&
           (e->object_index == object_ || (e->object != nullptr && e->object->HasAncestor(object_)));
}

// Starts the list again. A walk notes the whole family and leaves the testing to Find, while a
// tree search tests up to its first answer and notes what follows untested.
CInstance* PlaceScan::Gather(int method) {
    ++CollisionPlaceSearches;
    candidates_.clear();
    masked_.clear();
    next_ = 0;
    // Assumed to hold from here on; the steps below clear it where the list can't be continued.
    gathered_ = true;
    method_ = method;
    if (method == COLLISION_QUERY_WALK) {
        if (CObjectZD* object = Object_Find(object_)) {
            // Scoped to this block, so the walk is reported before the tests begin.
            Walked walked;
            for (auto* node = object->instancesInherited.first; node != nullptr; node = node->next, ++walked.n)
                if (node->item != nullptr && !node->item->marked) candidates_.push_back(node->item);
        }
        for (const CInstance* c : candidates_)
            if (c->skeleton != nullptr) oneByOne_ = true;
        // Skeletons are posed by event code as they are tested: the query's own way.
        if (oneByOne_) {
            gathered_ = false;
            return Command_InstancePlace(caller_, caller_->x, caller_->y, object_);
        }
        return Find();
    }
    // The list is empty and still counts as gathered, so later calls go through Find and get null
    // as well.
    if (InstanceTree == nullptr) return nullptr;
    // The query's search, tested as it tests up to its answer; the entries
    // after it gathered as they come. A test that re-entered a box changed
    // the tree under the search: what came after is not kept.
    struct Search {
        PlaceScan* scan;
        CInstance* answer;
        static bool Visit(CInstance* e, void* context) {
            auto* s = static_cast<Search*>(context);
            PlaceScan* scan = s->scan;
            const bool ofTheObject = scan->OfTheObject(e);
            // Only switches later calls to the plain query; the answer of this search stands.
            if (ofTheObject && e->skeleton != nullptr) scan->oneByOne_ = true;
            if (s->answer == nullptr) {
                // An entry turned down before the answer is kept only if its mask was the reason,
                // since a change of shape may let it pass later.
                if (scan->Accepts(e)) s->answer = e;
                else if (scan->MasksOnly(e)) scan->NoteMasked(e);
            } else if (ofTheObject) {
                scan->candidates_.push_back(e);
            }
            // Goes on even after an answer, because the remaining entries are wanted for the calls
            // to come.
            return true;
        }
    } search{this, nullptr};
    // Compared after the search to notice a test that changed the tree while it was being walked.
    // The answer is still returned, but the list is not continued.
    const uint64_t before = CollisionChanges;
    int min[2], max[2];
    Collision_NormalisedBox(caller_, min, max);
    InstanceTree->Search(min, max, &Search::Visit, &search, WantedKinds(object_, caller_->skeleton == nullptr));
    if (CollisionChanges != before) gathered_ = false;
    return search.answer;
}

// Repeats the conditions Command_InstancePlace uses for each method, so that the list and the
// plain query can't disagree. A change there has to be made here too.
bool PlaceScan::Accepts(CInstance* c) const {
    if (method_ == COLLISION_QUERY_WALK) return Active(c) && c->CollidesWith(caller_, true);
    return c != caller_ && PassesFilter(c, object_) && c->CollidesWith(caller_, true);
}

// Turned down though the boxes (fresh from the test) meet: by the masks.
bool PlaceScan::MasksOnly(CInstance* c) const {
    // Meant to be asked right after Accepts has failed, when the boxes are fresh. If they meet, it
    // is the precise test that said no.
    const bool eligible = method_ == COLLISION_QUERY_WALK ? Active(c) : PassesFilter(c, object_);
    return eligible && c != caller_ && !caller_->marked && Collision_BoxesMeet(c, caller_);
}

// Holds what is compared to decide whether a masked candidate needs another test. image_index is
// kept whole, so any change to it leads to a new test even within the same frame.
PlaceScan::Shape PlaceScan::ShapeOf(const CInstance* i) {
    return {i->sprite_index, i->mask_index,   i->image_index, i->x,           i->y,
            i->image_xscale, i->image_yscale, i->image_angle, i->deactivated != 0, i->marked != 0};
}

// Both shapes are recorded, as a turn or a new frame of the caller can make the masks meet just as
// well as one of the candidate.
void PlaceScan::NoteMasked(CInstance* candidate) {
    masked_.push_back({candidate, ShapeOf(candidate), ShapeOf(caller_)});
}

CInstance* PlaceScan::Find() {
    // Those the masks turned down come before the rest in the search's order;
    // one whose test would read what it read before is turned down again.
    const Shape caller = ShapeOf(caller_);
    for (size_t k = 0; k < masked_.size(); ++k) {
        Masked& m = masked_[k];
        CInstance* c = m.candidate;
        // With a dirty box on either side the recorded shapes are not enough, so the candidate
        // goes on to the checks below.
        if (!c->boxDirty && !caller_->boxDirty && m.callerShape == caller && m.shape == ShapeOf(c)) continue;
        // Its test would re-enter its box in the tree: as in the loop below.
        if (method_ == COLLISION_QUERY_TREE && c->boxDirty && PassesFilter(c, object_)) {
            gathered_ = false;
            return Command_InstancePlace(caller_, caller_->x, caller_->y, object_);
        }
        // Still turned down: the shapes just tested replace the old ones, so it isn't tested again
        // until something changes.
        if (!Accepts(c)) {
            m.shape = ShapeOf(c);
            m.callerShape = caller;
            continue;
        }
        // Removed, as it is now the answer, with the order of the others kept. The reference m
        // must not be used after this, which is why c was copied out of it.
        masked_.erase(masked_.begin() + static_cast<std::ptrdiff_t>(k));
        return c;
    }
    while (next_ < candidates_.size()) {
        CInstance* c = candidates_[next_];
        // A box waiting to be recomputed re-enters the tree when tested: the
        // query would go on through the changed tree.
        if (method_ == COLLISION_QUERY_TREE && c->boxDirty && PassesFilter(c, object_)) {
            gathered_ = false;
            return Command_InstancePlace(caller_, caller_->x, caller_->y, object_);
        }
        // Moved on before the test, so an instance returned from here is not offered again by the
        // next call.
        ++next_;
        if (Accepts(c)) return c;
        if (MasksOnly(c)) NoteMasked(c);
    }
    return nullptr;
}

// Takes the target before the coordinates, unlike Command_InstancePlace, so take care when one
// call is replaced by the other.
bool Command_PlaceMeeting(CInstance* caller, int target, float x, float y) {
    return Command_InstancePlace(caller, x, y, target) != nullptr;
}

bool Command_PlaceFree(CInstance* caller, float x, float y) { return PlaceClear(caller, x, y, true); }

bool Command_PlaceEmpty(CInstance* caller, float x, float y) { return PlaceClear(caller, x, y, false); }

// ---- boxes ----

namespace {
// The tree's entries of the object (its family) whose boxes meet the box, as
// the tree files them now.
void SearchTreeInBox(int left, int top, int right, int bottom, int objectIndex,
                     bool (*visit)(CInstance* instance, void* context), void* context) {
    struct Search {
        int target;
        bool (*visit)(CInstance*, void*);
        void* context;
        static bool Visit(CInstance* i, void* c) {
            auto* s = static_cast<Search*>(c);
            // An entry that is not of the target returns true, so the search goes on past it; for
            // the others visit decides, and false stops the search.
            return !PassesFilter(i, s->target) || s->visit(i, s->context);
        }
    } search{objectIndex, visit, context};
    const int min[2] = {left, top};
    const int max[2] = {right, bottom};
    // The wider set of kinds is used, as nothing is known of what visit does with the instances.
    // The caller has checked that there is a tree.
    InstanceTree->Search(min, max, &Search::Visit, &search, WantedKinds(objectIndex, false));
}
}  // namespace

// Calls visit for the instances whose current box meets the given one, until it returns false. The
// tree and the walk reach them in different orders, so visit should not depend on the order.
void Collision_InstancesInBox(int left, int top, int right, int bottom, int objectIndex,
                              bool (*visit)(CInstance* instance, void* context), void* context) {
    CObjectZD* object = Object_Find(objectIndex);
    if (object == nullptr) return;
    if (Collision_QueryMethod(objectIndex, nullptr) == COLLISION_QUERY_TREE) {
        Collision_UpdateBoxes();
        if (InstanceTree == nullptr) return;
        SearchTreeInBox(left, top, right, bottom, objectIndex, visit, context);
        return;
    }
    Walked walked;
    for (auto* node = object->instancesInherited.first; node != nullptr; node = node->next, ++walked.n) {
        CInstance* i = node->item;
        if (i == nullptr || !Active(i)) continue;
        // The walk doesn't touch the tree, so each box is refreshed just before it is read.
        Collision_FreshenBox(i);
        int min[2], max[2];
        Collision_NormalisedBox(i, min, max);
        // The bounds are inclusive: with right at 10, a box starting at 10 meets it and one
        // starting at 11 doesn't.
        if (min[0] > right || max[0] < left || min[1] > bottom || max[1] < top) continue;
        if (!visit(i, context)) return;
    }
}

// Looks without filing the waiting boxes, and pays for it in precision: in tree mode visit can get
// an instance that doesn't meet the box, or the same one twice, from a queue and again from the
// tree. It must bear both.
void Collision_InstancesMaybeInBox(int left, int top, int right, int bottom, int objectIndex,
                                   bool (*visit)(CInstance* instance, void* context), void* context) {
    CObjectZD* object = Object_Find(objectIndex);
    if (object == nullptr) return;
    if (!CollisionTreeMode) {
        Collision_InstancesInBox(left, top, right, bottom, objectIndex, visit, context);
        return;
    }
    // An instance whose box can't be told counts as meeting, so it is visited rather than missed.
    auto meets = [&](const CInstance* i) {
        int min[2], max[2];
        return !Collision_BoxNow(i, min, max) ||
               !(min[0] > right || max[0] < left || min[1] > bottom || max[1] < top);
    };
    Walked walked;
    if (Collision_QueryMethod(objectIndex, nullptr) != COLLISION_QUERY_TREE) {
        for (auto* node = object->instancesInherited.first; node != nullptr; node = node->next, ++walked.n) {
            CInstance* i = node->item;
            // A dirty box says nothing about where the instance is now, so it is handed on without
            // a comparison.
            if (i == nullptr || !Active(i) || (!i->boxDirty && !meets(i))) continue;
            if (!visit(i, context)) return;
        }
        return;
    }
    // Listed under the object, or of it.
    auto ofTheObject = [&](const CInstance* i) {
        uint64_t place = 0;
        return Active(i) && i->objectKind == OBJKIND_INSTANCE &&
               (PassesFilter(i, objectIndex) || Object_InheritedListing(object, i, &place));
    };
    // The boxes waiting, where the tree's entries are old.
    for (InstanceLink* link = CollisionBoxUpdates.first; link != nullptr; link = link->next, ++walked.n) {
        CInstance* i = CollisionBoxUpdates.InstanceOf(link);
        // Visited wherever they are, since their filed boxes are old. The next link is read after
        // visit returns, so visit must leave this one in the queue.
        if (ofTheObject(i) && !visit(i, context)) return;
    }
    // Listed under the object while the tree files them under their new one.
    const InstanceQueueView changed = ChangedObjectQueue_View();
    // The whole queue is charged at once, even if visit stops partway through it.
    walked.n += changed.count;
    for (int k = 0; k < changed.count; ++k) {
        CInstance* i = changed.items[k];
        uint64_t place = 0;
        if (i != nullptr && Active(i) && Object_InheritedListing(object, i, &place) && !visit(i, context)) return;
    }
    // Checked only now, so the instances in the two queues are visited even when there is no tree.
    if (InstanceTree == nullptr) return;
    SearchTreeInBox(left, top, right, bottom, objectIndex, visit, context);
}

// ---- nearest, furthest, number ----

namespace {

// Compares squared distances, which order the same way as the distances and need no root. better
// is strict in both uses, so of equally distant instances the first one walked wins.
template <typename Better>
CInstance* Extreme(float x, float y, int target, double start, Better better) {
    if (target >= INSTANCE_ID_BASE) return nullptr;
    CInstance* best = nullptr;
    double bestDistance = start;
    Walked walked;
    auto consider = [&](CInstance* i, bool single) {
        ++walked.n;
        const double dx = static_cast<double>(i->x) - x;
        const double dy = static_cast<double>(i->y) - y;
        double d = dx * dx + dy * dy;
        // For an object target the square is rounded to single precision, which makes ties:
        // offsets of 4096 and 1 give 16777217, which becomes 16777216 and equals that of 4096 and
        // 0.
        if (single) d = static_cast<float>(d);
        if (better(d, bestDistance)) {
            bestDistance = d;
            best = i;
        }
    };
    if (target == TARGET_ALL) {
        for (CInstance* i = Room_FirstInstance(); i != nullptr; i = i->next)
            if (Active(i)) consider(i, false);
        return best;
    }
    CObjectZD* object = Object_Find(target);
    if (object == nullptr) return nullptr;
    for (auto* node = object->instancesInherited.first; node != nullptr; node = node->next)
        if (node->item != nullptr && Active(node->item)) consider(node->item, true);
    return best;
}

}  // namespace

CInstance* Command_InstanceNearest(float x, float y, int target) {
    // An object's instances are asked through its point index.
    if (target >= 0 && target < INSTANCE_ID_BASE) {
        CObjectZD* object = Object_Find(target);
        CInstance* found = object != nullptr ? NearestIndex_Nearest(object, x, y) : nullptr;
        FrameGuard_CheckCounted();
        return found;
    }
    // Starts from the largest finite single-precision value. A NaN or infinite distance is not
    // below it, so such an instance is never chosen. Only targets that are not object indices come
    // here, and ids get null.
    CInstance* found = Extreme(x, y, target, 3.4028234663852886e38, [](double d, double best) { return d < best; });
    FrameGuard_CheckCounted();
    return found;
}

CInstance* Command_InstanceFurthest(float x, float y, int target) {
    // Any squared distance is above -1, so an instance exactly at the point, with a distance of 0,
    // can still be the answer. Object targets are walked here too, with no index.
    CInstance* found = Extreme(x, y, target, -1.0, [](double d, double best) { return d > best; });
    FrameGuard_CheckCounted();
    return found;
}

int Command_InstanceNumber(int target) {
    if (target == TARGET_ALL) {
        int n = 0;
        Walked walked;
        for (CInstance* i = Room_FirstInstance(); i != nullptr; i = i->next, ++walked.n)
            if (Active(i)) ++n;
        return n;
    }
    if (target >= INSTANCE_ID_BASE) {
        CInstance* i = Instance_Find(target);
        return i != nullptr && Active(i) ? 1 : 0;
    }
    CObjectZD* object = Object_Find(target);
    if (object == nullptr) return 0;
    // The object's running count is taken as it stands, and instances queued as changed to this
    // object are added, so the count relies on activeInherited not holding them yet.
    int n = object->activeInherited;
    const QueuedEntries changed = Queue_Entries(QUEUE_CHANGED_OBJECT, target);
    QueuedEntriesRead += static_cast<uint64_t>(changed.count);
    for (int k = 0; k < changed.count; ++k) {
        CInstance* i = changed.At(k);
        // Read again from the instance, as one that is queued may have been changed once more or
        // deactivated since.
        if (i->object_index == target && Active(i)) ++n;
    }
    return n;
}

// ---- position commands ----

void Command_PositionDestroy(float x, float y) {
    // Instances whose destroy events have already run are passed over, so the events don't run
    // twice. The next pointer is read after the events, so they must leave i linked in the room
    // list.
    for (CInstance* i = Room_FirstInstance(); i != nullptr; i = i->next)
        if (!i->destroyEventsDone && i->CollisionPoint(x, y, true)) i->RunDestroyEvents();
}

void Command_PositionChange(float x, float y, int objectIndex, bool performEvents) {
    if (Object_Find(objectIndex) == nullptr) {
        // The text takes 43 characters and a 32-bit index at most 11, so 96 bytes hold it with its
        // terminator.
        char text[96];
        std::snprintf(text, sizeof(text), "Asking to change into non-existing object: %d", objectIndex);
        Error_ReportRuntime(text, false);
        return;
    }
    for (CInstance* i = Room_FirstInstance(); i != nullptr; i = i->next)
        if (i->CollisionPoint(x, y, true)) Instance_Change(i, objectIndex, performEvents);
}

// ---- moves ----

namespace {

struct UnitStep {
    float x, y;
};

// Degrees run counter-clockwise while y grows downward, hence the negated sine: direction 90 gives
// about (0, -1). The angle passes through single precision, so the components on the axes come out
// tiny rather than zero.
UnitStep StepOf(float direction) {
    const float a = static_cast<float>(static_cast<double>(direction) * kPi / 180.0);
    return {static_cast<float>(std::cos(static_cast<double>(a))), static_cast<float>(-std::sin(static_cast<double>(a)))};
}

}  // namespace

void Command_MoveContact(CInstance* caller, float direction, float maxDistance, bool all) {
    const int n = MoveSteps(maxDistance);
    const UnitStep step = StepOf(direction);
    // A caller that already overlaps an obstacle stays where it is; getting it out is the work of
    // Command_MoveOutside.
    if (n < 1 || !PlaceIsFree(caller, caller->x, caller->y, all)) return;
    for (int i = 1; i <= n; ++i) {
        const float nx = caller->x + step.x;
        const float ny = caller->y + step.y;
        // Each place is tried before the caller goes there, so it ends on the last free one: with
        // five free places and a blocked sixth it has moved five units.
        if (!PlaceIsFree(caller, nx, ny, all)) break;
        caller->SetPosition(nx, ny);
    }
}

bool Command_MoveOutside(CInstance* caller, float direction, float maxDistance, bool all) {
    const int n = MoveSteps(maxDistance);
    const UnitStep step = StepOf(direction);
    bool free = PlaceIsFree(caller, caller->x, caller->y, all);
    // Gives true when the caller was clear from the start, and false when it is stuck but no step
    // is allowed.
    if (free || n < 1) return free;
    for (int i = 1; i <= n && !free; ++i) {
        // Moves first and tests afterwards, the reverse of Command_MoveContact. If no place is
        // free, the caller is left at the end of its steps, 4 units away for a distance of 4, and
        // the result is false.
        caller->SetPosition(caller->x + step.x, caller->y + step.y);
        free = PlaceIsFree(caller, caller->x, caller->y, all);
    }
    return free;
}

void Command_MoveBounce(CInstance* caller, bool advanced, bool all) {
    bool collided = false;
    // A caller inside an obstacle first goes back to its previous position, and the directions are
    // then tried from there.
    if (!PlaceIsFree(caller, caller->x, caller->y, all)) {
        caller->SetPosition(caller->xprevious, caller->yprevious);
        collided = true;
    }
    const float x0 = caller->x, y0 = caller->y;
    if (!advanced) {
        // All three places are tried before a speed is changed, since each test reads the speeds.
        // They are the sideways move, the vertical one and both together.
        const bool a = PlaceIsFree(caller, x0 + caller->hspeed, y0, all);
        const bool b = PlaceIsFree(caller, x0, y0 + caller->vspeed, all);
        const bool c = PlaceIsFree(caller, x0 + caller->hspeed, y0 + caller->vspeed, all);
        // With speeds (4, 3), a wall to the side alone gives (-4, 3). If only the diagonal place
        // is blocked, as at a corner, both are turned and the result is (-4, -3).
        if (!a) {
            caller->SetHSpeed(-caller->hspeed);
            if (!b) caller->SetVSpeed(-caller->vspeed);
        } else if (b && !c) {
            caller->SetHSpeed(-caller->hspeed);
            caller->SetVSpeed(-caller->vspeed);
        } else if (!b) {
            caller->SetVSpeed(-caller->vspeed);
        }
        return;
    }
    const double speed = caller->speed;
    // Rounded to whole tens, the grid on which directions are tried: 47 becomes 50.
    const int d0 = Collision_Round(static_cast<double>(caller->direction) / 10.0) * 10;
    auto freeAt = [&](int d) {
        const double a = d * kPi / 180.0;
        return PlaceIsFree(caller, static_cast<float>(x0 + std::cos(a) * speed),
                           static_cast<float>(y0 - std::sin(a) * speed), all);
    };
    // Kept if none of the 35 directions on this side is free; the loop below tries d0 - 10 down to
    // d0 - 350. The other side starts from d0 + 350 in the same way.
    int dc = d0 - 350;
    for (int k = 1; k <= 35; ++k) {
        if (freeAt(d0 - 10 * k)) {
            dc = d0 - 10 * k;
            break;
        }
        collided = true;
    }
    int da = d0 + 350;
    for (int k = 1; k <= 35; ++k) {
        if (freeAt(d0 + 10 * k)) {
            da = d0 + 10 * k;
            break;
        }
        collided = true;
    }
    // Mirrors the direction about the blocked range. Heading 300 onto a flat floor, the first free
    // directions are 180 and 360, and 360 + 180 + 180 - 300 is 420, that is 60. If nothing was
    // blocked, the direction keeps its unrounded value.
    if (collided) caller->SetDirection(static_cast<float>(da + dc + 180 - d0));
}

// ---- distances, random places, snapping ----

double Command_DistanceToPoint(CInstance* caller, double x, double y) {
    // The edges read below are stale while the box is dirty.
    Collision_FreshenBox(caller);
    double dx = 0.0, dy = 0.0;
    // Only the part beyond the nearest edge counts, so a point inside the box gives 0. With right
    // at 20 and bottom at 10, the point (23, 14) is 3 and 4 away, which makes 5.
    if (x > caller->bbox_right) dx = x - caller->bbox_right;
    else if (caller->bbox_left > x) dx = x - caller->bbox_left;
    if (y > caller->bbox_bottom) dy = y - caller->bbox_bottom;
    else if (caller->bbox_top > y) dy = y - caller->bbox_top;
    return std::sqrt(dx * dx + dy * dy);
}

double Command_DistanceToObject(CInstance* caller, CInstance* other, int target) {
    // Also the result when there is nothing to measure, and a ceiling: an instance farther away
    // than this doesn't change it.
    float best = 1000000.0f;
    InstanceIterator it;
    it.Init(target, caller, other);
    // An instance's boxes and gap: about a unit.
    int64_t measured = 0;
    for (CInstance* i = it.Current(); i != nullptr; it.Next(), i = it.Current(), ++measured) {
        if (i == caller || !Active(i)) continue;
        Collision_FreshenBox(caller);
        Collision_FreshenBox(i);
        // Measures between the edges of the boxes, not the origins: boxes 0 to 10 and 13 to 20
        // across, 0 to 10 and 14 to 20 down, give gaps of 3 and 4 and a distance of 5. Overlapping
        // boxes give 0.
        const int64_t dx = Gap(caller->bbox_left, caller->bbox_right, i->bbox_left, i->bbox_right);
        const int64_t dy = Gap(caller->bbox_top, caller->bbox_bottom, i->bbox_top, i->bbox_bottom);
        // Squares in double precision: 32-bit sums would overflow beyond 46340 pixels.
        const double sx = static_cast<double>(dx), sy = static_cast<double>(dy);
        const float d = static_cast<float>(std::sqrt(sx * sx + sy * sy));
        if (d < best) best = d;
    }
    FrameGuard_Work(measured);
    return best;
}

void Command_MoveRandom(CInstance* caller, float hsnap, float vsnap) {
    const int width = CurrentRoom != nullptr ? RoomInfos->width(CurrentRoom) : 0;
    const int height = CurrentRoom != nullptr ? RoomInfos->height(CurrentRoom) : 0;
    // Without a mask or sprite the origin itself is drawn from the whole room. Without a room both
    // sizes are 0.
    int x1 = 0, x2 = width, y1 = 0, y2 = height;
    if (Collision_MaskSprite(caller) != nullptr ||
        (caller->sprite_index >= 0 && Sprite_Exists(caller->sprite_index))) {
        Collision_FreshenBox(caller);
        // Limits for the origin that keep the box in the room: at x 100 with a box from 84 to 115
        // in a room 640 wide, x1 is 16 and x2 is 625.
        x1 = Collision_Round(static_cast<double>(caller->x) - caller->bbox_left);
        x2 = Collision_Round(static_cast<double>(width) + caller->x - caller->bbox_right);
        y1 = Collision_Round(static_cast<double>(caller->y) - caller->bbox_top);
        y2 = Collision_Round(static_cast<double>(height) + caller->y - caller->bbox_bottom);
    }
    // A box larger than the room puts x2 below x1, so the size of the difference is used. The
    // 64-bit subtraction keeps it from overflowing.
    const int spanX = static_cast<int>(std::abs(static_cast<int64_t>(x2) - x1));
    const int spanY = static_cast<int>(std::abs(static_cast<int64_t>(y2) - y1));
    // Gives up after 100 blocked draws and leaves the caller where it was.
    for (int tries = 0; tries < 100; ++tries) {
        double nx = static_cast<double>(x1) + static_cast<int32_t>(Random_Int(spanX));
        // Snaps down to a multiple of the grid, 75 to 64 for a grid of 32. A grid of zero or less
        // leaves the drawn value alone.
        if (hsnap > 0.0f) nx = std::floor(nx / hsnap) * hsnap;
        double ny = static_cast<double>(y1) + static_cast<int32_t>(Random_Int(spanY));
        if (vsnap > 0.0f) ny = std::floor(ny / vsnap) * vsnap;
        if (Command_PlaceFree(caller, static_cast<float>(nx), static_cast<float>(ny))) {
            caller->SetPosition(static_cast<float>(nx), static_cast<float>(ny));
            return;
        }
    }
}

bool Command_PlaceSnapped(CInstance* caller, double hsnap, double vsnap) {
    auto off = [](double v, double snap) {
        // Measures the distance to the nearest multiple, so values just below a grid line pass as
        // well: with a grid of 32, both 63.9995 and 64.0005 are snapped and 65 is not. An axis
        // with a grid of zero or less counts as snapped.
        return snap > 0.0 && std::fabs(v - std::nearbyint(v / snap) * snap) >= 0.001;
    };
    return !off(caller->x, hsnap) && !off(caller->y, vsnap);
}
