/*
 * Moves an instance toward a point, either straight or by trying directions to both sides of the
 * goal's until one is free, and plans whole paths by repeating those steps. MotionPlan_IsFree
 * decides for both kinds whether a spot can be taken. The path makers move the real instance while
 * they record its positions, and a SavedPlace puts it back on each way out. The potential steps
 * share the settings in MotionPotential, so a change there affects all later steps and paths.
 */
#include "runtime/instance/motion_planning.h"

#include <cmath>
#include <cstdint>

#include "runtime/core/pi.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/work_count.h"
#include "runtime/instance/collision_query.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/path.h"

PotentialSettings MotionPotential = {30.0f, 10.0f, 3.0f, true};

namespace {

// Degrees to radians: the single-precision pi carried in double precision.
constexpr float kPointSpeed = 100.0f;
// Potential paths give up after this many steps in a row that add no length.
constexpr int kMaxStuckSteps = 100;

float ToRadians(float degrees) { return static_cast<float>(static_cast<double>(degrees) * kPi / 180.0); }

// Distance with the sum of squares rounded to single precision before the root.
float Distance(float x1, float y1, float x2, float y2) {
    const double dx = static_cast<double>(x2) - x1;
    const double dy = static_cast<double>(y2) - y1;
    return static_cast<float>(std::sqrt(static_cast<double>(static_cast<float>(dx * dx + dy * dy))));
}

// A path about to receive a planned route: no points, straight and open.
void StartRoute(CPath* path, float x, float y) {
    // The path's former points are gone from here on, even when the planning then fails; a failed
    // plan leaves the points gathered so far.
    path->Clear();
    path->SetKind(PATH_KIND_STRAIGHT);
    path->SetClosed(false);
    path->AddPoint(x, y, kPointSpeed);
}

// Where an instance stood before a simulated route, put back when the route
// is made and also when a frame cut ends it half made.
struct SavedPlace {
    explicit SavedPlace(CInstance* i) : instance(i), x(i->x), y(i->y), direction(i->direction) {}
    ~SavedPlace() { Restore(); }
    // Not copyable, since a copy's destructor would move the instance back a second time, perhaps
    // after it had moved on.
    SavedPlace(const SavedPlace&) = delete;
    SavedPlace& operator=(const SavedPlace&) = delete;
    void Restore() const {
        instance->SetPosition(x, y);
        instance->SetDirection(direction);
    }
    CInstance* instance;
    float x, y, direction;
};

// Brings d into 0..360 by whole turns, stopping where a step no longer
// changes a huge value. The tried direction also turns 0 into 360; the
// current one keeps 0.
float NormaliseDirection(float d, bool zeroBecomes360) {
    while (d < 0.0f || (zeroBecomes360 && d == 0.0f)) {
        const float n = d + 360.0f;
        // Also ends the loop for an infinite value, which a turn leaves unchanged. An ordinary 725
        // goes to 365, then 5.
        if (n == d) break;
        d = n;
    }
    while (d >= 360.0f) {
        const float n = d - 360.0f;
        if (n == d) break;
        d = n;
    }
    return d;
}

// One potential move in the direction: within the maximum turn, free ahead
// and at the step point.
bool PotentialTry(CInstance* instance, float dir, float stepSize, int object, bool checkAll) {
    dir = NormaliseDirection(dir, true);
    const float current = NormaliseDirection(instance->direction, false);
    float turn = std::fabs(dir - current);
    // Takes the shorter way round: from 10 to 350 the difference of 340 becomes a turn of 20.
    if (turn > 180.0f) turn = 360.0f - turn;
    if (turn > MotionPotential.maxRotation) return false;
    const float a = ToRadians(dir);
    const float c = static_cast<float>(std::cos(static_cast<double>(a)));
    const float s = static_cast<float>(std::sin(static_cast<double>(a)));
    // The look-ahead is counted in steps: 3 with a step size of 4 tests the spot 12 pixels away.
    // That spot and the step's own end are tested, nothing between them. Until both are free the
    // instance is untouched, so the caller can go on with another direction.
    const double ahead = static_cast<double>(MotionPotential.lookAhead) * stepSize;
    const float aheadX = static_cast<float>(instance->x + c * ahead);
    // Subtracted because y grows downward while directions turn counter-clockwise, 90 being up.
    const float aheadY = static_cast<float>(instance->y - s * ahead);
    if (!MotionPlan_IsFree(instance, aheadX, aheadY, object, checkAll)) return false;
    const float stepX = static_cast<float>(instance->x + static_cast<double>(c) * stepSize);
    const float stepY = static_cast<float>(instance->y - static_cast<double>(s) * stepSize);
    if (!MotionPlan_IsFree(instance, stepX, stepY, object, checkAll)) return false;
    instance->SetDirection(dir);
    instance->SetPosition(stepX, stepY);
    return true;
}

}  // namespace

// ---- linear and potential planning ----

bool MotionPlan_IsFree(CInstance* instance, float x, float y, int object, bool checkAll) {
    // With a particular object, checkAll plays no part; it chooses between the two general queries
    // only for TARGET_ALL.
    if (object != TARGET_ALL) return !Command_PlaceMeeting(instance, object, x, y);
    return checkAll ? Command_PlaceEmpty(instance, x, y) : Command_PlaceFree(instance, x, y);
}

float MotionPlan_PointDirection(float x1, float y1, float x2, float y2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    // Vertical directions are given exactly, without rounding through atan2, and two equal points
    // give 0. Otherwise the angle is flipped for the downward y: dx 1, dy 1 gives 45 and so 315,
    // while dx 1, dy -1 gives -45 and so 45.
    if (dx == 0.0f) return dy > 0.0f ? 270.0f : (dy < 0.0f ? 90.0f : 0.0f);
    const float radians = static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)));
    const float d = static_cast<float>(static_cast<double>(radians) * 180.0 / kPi);
    return d > 0.0f ? 360.0f - d : -d;
}

// True means the target lay within one step, not that the instance moved: if the spot is taken it
// stays where it is. From (0, 0) to (30, 40) the distance is 50, so a step of 10 has f 0.2 and
// aims at (6, 8).
bool MotionPlan_LinearStep(CInstance* instance, float x, float y, float stepSize, int object, bool checkAll) {
    if (instance->x == x && instance->y == y) return true;
    const float dist = Distance(instance->x, instance->y, x, y);
    bool reached;
    float tx, ty;
    if (stepSize >= dist) {
        tx = x;
        ty = y;
        reached = true;
    } else {
        const double f = static_cast<double>(stepSize) / dist;
        tx = static_cast<float>(instance->x + (static_cast<double>(x) - instance->x) * f);
        ty = static_cast<float>(instance->y + (static_cast<double>(y) - instance->y) * f);
        reached = false;
    }
    if (MotionPlan_IsFree(instance, tx, ty, object, checkAll)) {
        instance->SetDirection(MotionPlan_PointDirection(instance->x, instance->y, tx, ty));
        instance->SetPosition(tx, ty);
    }
    return reached;
}

bool MotionPlan_LinearPath(CInstance* instance, CPath* path, float x, float y, float stepSize, int object,
                           bool checkAll) {
    if (path == nullptr || stepSize <= 0.0f) return false;
    const SavedPlace saved(instance);
    StartRoute(path, instance->x, instance->y);
    float lastX = instance->x, lastY = instance->y;
    while (!MotionPlan_LinearStep(instance, x, y, stepSize, object, checkAll)) {
        // A blocked step leaves the position as it was and would do so again on each pass, so the
        // route ends here.
        if (instance->x == lastX && instance->y == lastY) return false;
        lastX = instance->x;
        lastY = instance->y;
        // A step and its point (the place queries count themselves).
        FrameGuard_Count(1);
        path->AddPoint(lastX, lastY, kPointSpeed);
    }
    path->AddPoint(x, y, kPointSpeed);
    return true;
}

void MotionPlan_PotentialSettings(float maxRotation, float rotationStep, float lookAhead, bool turnOnSpot) {
    // The floor of 1 on rotationStep also keeps the loop in MotionPlan_PotentialStep finite: its k
    // would never grow with a step of 0.
    MotionPotential.maxRotation = maxRotation < 1.0f ? 1.0f : maxRotation;
    MotionPotential.rotationStep = rotationStep < 1.0f ? 1.0f : rotationStep;
    MotionPotential.lookAhead = lookAhead < 1.0f ? 1.0f : lookAhead;
    MotionPotential.turnOnSpot = turnOnSpot;
}

bool MotionPlan_PotentialStep(CInstance* instance, float x, float y, float stepSize, int object, bool checkAll) {
    if (instance->x == x && instance->y == y) return true;
    if (stepSize >= Distance(instance->x, instance->y, x, y)) {
        if (MotionPlan_IsFree(instance, x, y, object, checkAll)) {
            instance->SetDirection(MotionPlan_PointDirection(instance->x, instance->y, x, y));
            instance->SetPosition(x, y);
        }
        return true;
    }
    const float d = MotionPlan_PointDirection(instance->x, instance->y, x, y);
    // Fans out from the goal's direction: with a rotationStep of 10 the offsets are 0, -10, +10,
    // -20, +20 and so on to 170. The first direction that passes is taken, so the smallest detour
    // wins; those beyond the maximum turn fail before a place query is made.
    for (float k = 0.0f; k < 180.0f; k += MotionPotential.rotationStep) {
        if (PotentialTry(instance, d - k, stepSize, object, checkAll)) return false;
        if (PotentialTry(instance, d + k, stepSize, object, checkAll)) return false;
    }
    // Nothing was open, so turning in place brings other directions within the maximum turn at the
    // next call.
    if (MotionPotential.turnOnSpot) instance->SetDirection(instance->direction + MotionPotential.maxRotation);
    return false;
}

bool MotionPlan_PotentialPath(CInstance* instance, CPath* path, float x, float y, float stepSize, float factor,
                              int object, bool checkAll) {
    if (path == nullptr || factor < 1.0f || stepSize <= 0.0f) return false;
    // Measured before the instance moves: a distance of 100 with factor 2 gives up once the path
    // is longer than 200.
    const float limit = static_cast<float>(static_cast<double>(Distance(instance->x, instance->y, x, y)) * factor);
    const SavedPlace saved(instance);
    StartRoute(path, instance->x, instance->y);
    bool found = false;
    if (MotionPlan_PotentialStep(instance, x, y, stepSize, object, checkAll)) {
        found = true;
    } else {
        float previousLength = path->GetLength();
        int stuck = 0;
        for (;;) {
            FrameGuard_Count(1);
            path->AddPoint(instance->x, instance->y, kPointSpeed);
            const float length = path->GetLength();
            if (length > limit) break;
            // A step that only turned adds no length. Such steps are allowed for a while, as the
            // turning may open a way, but the 101st in a row ends the search; any change in length
            // starts the count again.
            if (length == previousLength) {
                if (++stuck > kMaxStuckSteps) break;
            } else {
                stuck = 0;
            }
            previousLength = length;
            if (MotionPlan_PotentialStep(instance, x, y, stepSize, object, checkAll)) {
                found = true;
                break;
            }
        }
    }
    if (found) path->AddPoint(x, y, kPointSpeed);
    return found;
}
