// The gesture recognisers: unknown single-finger gestures that become taps or
// drags, double taps, pinches and rotations.
#include <algorithm>
#include <cmath>
#include <string>

#include "runtime/core/pi.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/io/gesture.h"
#include "runtime/io/io_state.h"
#include "runtime/io/input_event_services.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kDegToRad = 0.0174532923847437f;
constexpr float kRadToDeg = 57.2957763671875f;

bool FingerDown(int device) { return IO_GetMouseButtonDown(1, device); }

// The angle of the vector from a to b (inches): 0 straight down the y axis, growing clockwise.
float AngleBetween(float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length == 0.0f) return 0.0f;
    // The clamp keeps rounding from pushing the ratio past 1, where acos gives NaN. acos covers
    // only half a turn, so a negative dx is mirrored into the other half: straight along +x gives
    // pi/2, along -x 3pi/2.
    float angle = std::acos(std::clamp(dy / length, -1.0f, 1.0f));
    if (dx < 0.0f) angle = kTwoPi - angle;
    return angle;
}

// An angle difference brought into (-pi, pi].
float Wrap(float delta) {
    // The input is a difference of two angles within one full turn, so a single correction is
    // enough: from 350 to 10 degrees is -340, which becomes +20.
    if (delta > kPiF) return -(kTwoPi - delta);
    if (delta < -kPiF) return kTwoPi + delta;
    return delta;
}

float Seconds(uint64_t micros) { return static_cast<float>(static_cast<double>(micros) / 1000000.0); }

struct MapBuilder {
    std::vector<DsMapEntry> entries;
    std::vector<std::string> keys;
    void Add(const char* key, double value) { entries.push_back({key, value, nullptr}); }
    int Create() { return INPUT_SERVICE(CreateDsMap)(static_cast<int>(entries.size()), entries.data()); }
};

// Position in the three spaces.
struct Spaces {
    float room[2], raw[2], gui[2];
};
Spaces SpacesOf(int view, int x, int y) {
    Spaces s;
    Gesture_ToRoom(view, x, y, &s.room[0], &s.room[1]);
    s.raw[0] = static_cast<float>(x);
    s.raw[1] = static_cast<float>(y);
    Gesture_ToGUI(x, y, &s.gui[0], &s.gui[1]);
    return s;
}

// Base of the gestures that follow one finger. They are tied to a device number, so HoldsTouch is
// false and they do not block pinches or rotations in PairTaken.
class CSingleFingerGesture : public CGesture {
public:
    bool UsesDevice(int d) const override { return device == d; }
    bool HoldsTouch(int) const override { return false; }
    int TouchCount() const override { return 1; }

    // With the finger up nothing changes, so x, y and the previous position keep the last
    // movement; taps, drag ends and the flick test rely on that after the release.
    void UpdatePosition(uint64_t now) {
        if (!FingerDown(device)) return;
        previousX = x;
        previousY = y;
        x = IODeviceMouseX[device];
        y = IODeviceMouseY[device];
        dx = x - previousX;
        dy = y - previousY;
        // The test prevents a division by zero and a wrapped unsigned difference when no time has
        // passed.
        if (now > lastTime) speed = Gesture_InchLength(static_cast<float>(dx), static_cast<float>(dy)) / Seconds(now - lastTime);
        // Looked up until a view is found, then kept, so the room coordinates of one gesture stay
        // in one view.
        if (view == -1) view = Gesture_ViewAt(x, y);
    }
    // The 14 keys of a single-finger event, then the extra key when given.
    int BuildMap(int px, int py, int qx, int qy, const char* extraKey = nullptr, double extra = 0.0) const {
        // Differences are taken after both points are converted, since a raw distance can have
        // another length in the room or the GUI. The drag start passes the same point twice and
        // gets zeros.
        const Spaces p = SpacesOf(view, px, py), q = SpacesOf(view, qx, qy);
        MapBuilder m;
        m.Add("gesture", id);
        m.Add("touch", device);
        m.Add("posX", p.room[0]);
        m.Add("posY", p.room[1]);
        m.Add("rawposX", p.raw[0]);
        m.Add("rawposY", p.raw[1]);
        m.Add("guiposX", p.gui[0]);
        m.Add("guiposY", p.gui[1]);
        m.Add("diffX", p.room[0] - q.room[0]);
        m.Add("diffY", p.room[1] - q.room[1]);
        m.Add("rawdiffX", p.raw[0] - q.raw[0]);
        m.Add("rawdiffY", p.raw[1] - q.raw[1]);
        m.Add("guidiffX", p.gui[0] - q.gui[0]);
        m.Add("guidiffY", p.gui[1] - q.gui[1]);
        if (extraKey != nullptr) m.Add(extraKey, extra);
        return m.Create();
    }
    // A new gesture of this finger, appended to the active list.
    template <typename T>
    T* Spawn(uint64_t now, int atX, int atY) const {
        // The new gesture's time limits count from now, not from the first touch. Spawn is called
        // from inside Run, so whatever walks ActiveGestures must cope with the list growing.
        T* g = new T;
        g->id = Gesture_NextId();
        g->device = device;
        g->state = 0;
        g->stateTime = g->lastTime = now;
        g->x = g->previousX = g->startX = atX;
        g->y = g->previousY = g->startY = atY;
        g->view = view;
        ActiveGestures.push_back(g);
        return g;
    }
    bool MovedPastDrag() const {
        return Gesture_InchLength(static_cast<float>(dx), static_cast<float>(dy)) > GestureSettings.dragDistance;
    }

    int device = 0;
    int view = -1;
    int x = 0, y = 0, previousX = 0, previousY = 0;
    int dx = 0, dy = 0;
    float speed = 0.0f;
    int startX = 0, startY = 0;
};

class CGestureDrag final : public CSingleFingerGesture {
public:
    CGestureDrag() { kind = 3; }
    void Run(uint64_t now) override {
        UpdatePosition(now);
        if (state == 0) {
            // The targets are gathered once at the start point and reused for the movement and the
            // end, so an instance that was grabbed goes on receiving events after the finger has
            // left it.
            for (int k : {GE_DRAG_START, GE_DRAGGING, GE_DRAG_END, GE_FLICK})
                Gesture_CollectTargets(k, view, startX, startY, &targets);
            Gesture_Post(GE_DRAG_START, BuildMap(startX, startY, startX, startY), targets);
            state = 1;
            return;
        }
        if (!FingerDown(device)) {
            float vx = 0.0f, vy = 0.0f;
            // Speed in pixels per second over the last movement: 50 pixels in 250000 microseconds
            // is 200. With no time passed it stays 0, so there is no division by zero.
            if (now != lastTime) {
                const float dt = Seconds(now - lastTime);
                vx = static_cast<float>(static_cast<int>(static_cast<float>(x - previousX) / dt));
                vy = static_cast<float>(static_cast<int>(static_cast<float>(y - previousY) / dt));
            }
            const bool flick = Gesture_InchLength(vx, vy) > GestureSettings.flickSpeed;
            Gesture_Post(GE_DRAG_END, BuildMap(x, y, previousX, previousY, "isflick", flick ? 1 : 0), targets);
            if (flick) {
                std::vector<int> flickTargets;
                Gesture_CollectTargets(GE_FLICK, view, x, y, &flickTargets);
                Gesture_Post(GE_FLICK, BuildMap(x, y, previousX, previousY, "isflick", 1), flickTargets);
            }
            state = GESTURE_FINISHED;
            return;
        }
        if (x != previousX || y != previousY)
            Gesture_Post(GE_DRAGGING, BuildMap(x, y, previousX, previousY), targets);
    }
};

// A touch that was released quickly. Depending on GestureSettings.tapCount it waits for a possible
// double tap, or posts each tap at once with a running count. While it waits it still uses the
// device, so Gesture_StartNew makes no unknown gesture from the second touch.
class CGestureTap : public CSingleFingerGesture {
public:
    CGestureTap() { kind = 1; }
    void Run(uint64_t now) override {
        UpdatePosition(now);
        if (GestureSettings.tapCount)
            RunCounting(now);
        else
            RunSingle(now);
    }
    int tapCount = 0;

protected:
    void PostTap(int count, int atX, int atY, int fromX, int fromY) {
        std::vector<int> list;
        Gesture_CollectTargets(GE_TAP, view, atX, atY, &list);
        Gesture_Post(GE_TAP, BuildMap(atX, atY, fromX, fromY, "tapcount", count), list);
    }
    // startX and startY are the first touch of the series, so later taps are measured from there
    // and not from the one before.
    bool NearStart() const {
        return Gesture_InchLength(static_cast<float>(x - startX), static_cast<float>(y - startY)) <
               GestureSettings.doubleTapDistance;
    }

private:
    void RunSingle(uint64_t now);
    void RunCounting(uint64_t now);
};

class CGestureDoubleTap final : public CGestureTap {
public:
    CGestureDoubleTap() { kind = 2; }
    void Run(uint64_t now) override {
        UpdatePosition(now);
        if (!FingerDown(device)) {
            std::vector<int> list;
            Gesture_CollectTargets(GE_DOUBLE_TAP, view, x, y, &list);
            Gesture_Post(GE_DOUBLE_TAP, BuildMap(x, y, previousX, previousY), list);
            state = GESTURE_FINISHED;
            return;
        }
        if (now - stateTime > GestureSettings.dragTime || MovedPastDrag()) {
            // In the single mode the first tap was held back, so it is posted here once the second
            // touch turns out to be a drag. In the counting mode that tap is already out and the
            // CGestureTap in state 2 starts the drag itself.
            if (!GestureSettings.tapCount) {
                Spawn<CGestureDrag>(now, startX, startY);
                PostTap(tapCount, startX, startY, startX, startY);
            }
            state = GESTURE_FINISHED;
        }
    }
};

void CGestureTap::RunSingle(uint64_t now) {
    // Inside the time window a lifted finger means keep waiting. A touch near the start leaves the
    // decision to CGestureDoubleTap and posts no tap yet; otherwise the tap is posted and the
    // gesture ends.
    if (now - stateTime <= GestureSettings.doubleTapTime) {
        if (!FingerDown(device)) return;
        if (NearStart()) {
            Spawn<CGestureDoubleTap>(now, x, y);
            state = GESTURE_FINISHED;
            return;
        }
    }
    PostTap(tapCount, x, y, previousX, previousY);
    state = GESTURE_FINISHED;
}

// State 1 waits with the finger up, state 2 with it down. Three quick taps close together post
// counts 1, 2 and 3: the first in state 0, the others when state 2 sees the release. The gesture
// ends when state 1 outlasts doubleTapTime or the next touch is too far off.
void CGestureTap::RunCounting(uint64_t now) {
    switch (state) {
        case 0:
            tapCount = 1;
            PostTap(1, x, y, previousX, previousY);
            stateTime = now;
            state = 1;
            return;
        case 1:
            if (now - stateTime <= GestureSettings.doubleTapTime) {
                if (!FingerDown(device)) return;
                if (NearStart()) {
                    stateTime = now;
                    state = 2;
                    // Only the second touch of a series can be a double tap, so a third one spawns
                    // nothing.
                    if (tapCount == 1) Spawn<CGestureDoubleTap>(now, x, y);
                    return;
                }
            }
            state = GESTURE_FINISHED;
            return;
        case 2:
            if (FingerDown(device)) {
                if (now - stateTime > GestureSettings.dragTime || MovedPastDrag()) {
                    Spawn<CGestureDrag>(now, startX, startY);
                    state = GESTURE_FINISHED;
                }
                return;
            }
            ++tapCount;
            PostTap(tapCount, x, y, previousX, previousY);
            stateTime = now;
            state = 1;
            return;
        default: return;
    }
}

// A fresh touch begins as this: held past dragTime or moved far it becomes a drag, lifted before
// that a tap.
class CGestureUnknown final : public CSingleFingerGesture {
public:
    CGestureUnknown() { kind = 0; }
    void Run(uint64_t now) override {
        UpdatePosition(now);
        if (FingerDown(device)) {
            if (now - stateTime > GestureSettings.dragTime || MovedPastDrag()) {
                Spawn<CGestureDrag>(now, startX, startY);
                state = GESTURE_FINISHED;
            }
            return;
        }
        CGestureTap* tap = Spawn<CGestureTap>(now, x, y);
        // Spawn put the release point in these fields. The start is restored for NearStart, and
        // the previous position so that the tap's difference keys show the last movement.
        tap->startX = startX;
        tap->startY = startY;
        tap->previousX = previousX;
        tap->previousY = previousY;
        state = GESTURE_FINISHED;
    }
};

// Two trackers' newest positions; false when either is gone or released.
bool TwoTouches(int idA, int idB, const TouchTracker** a, const TouchTracker** b) {
    *a = Touch_FindTracker(idA);
    *b = Touch_FindTracker(idB);
    return *a != nullptr && *b != nullptr && !(*a)->released && !(*b)->released;
}

bool MovedSinceBefore(const TouchTracker* t) {
    if (t->count < 2) return false;
    return t->Back(0).x != t->Back(1).x || t->Back(0).y != t->Back(1).y;
}

// Base of pinch and rotation, which follow two trackers by id. A tracker may disappear while the
// gesture lives, so it is looked up again at each use and tested for null.
class CTwoTouchGesture : public CGesture {
public:
    bool UsesDevice(int d) const override {
        const TouchTracker* a = Touch_FindTracker(touchA);
        const TouchTracker* b = Touch_FindTracker(touchB);
        return (a != nullptr && a->device == d) || (b != nullptr && b->device == d);
    }
    bool HoldsTouch(int trackerId) const override { return trackerId == touchA || trackerId == touchB; }
    int TouchCount() const override { return 2; }

    // The 15 keys both kinds start with.
    void AddPair(MapBuilder* m, int ax, int ay, int bx, int by, int deviceA, int deviceB) const {
        const Spaces p = SpacesOf(view, ax, ay), q = SpacesOf(view, bx, by);
        m->Add("gesture", id);
        m->Add("touch1", deviceA);
        m->Add("touch2", deviceB);
        m->Add("posX1", p.room[0]);
        m->Add("posY1", p.room[1]);
        m->Add("rawposX1", p.raw[0]);
        m->Add("rawposY1", p.raw[1]);
        m->Add("guiposX1", p.gui[0]);
        m->Add("guiposY1", p.gui[1]);
        m->Add("posX2", q.room[0]);
        m->Add("posY2", q.room[1]);
        m->Add("rawposX2", q.raw[0]);
        m->Add("rawposY2", q.raw[1]);
        m->Add("guiposX2", q.gui[0]);
        m->Add("guiposY2", q.gui[1]);
    }
    void AddCentre(MapBuilder* m, const char* room, const char* raw, const char* gui) const {
        const Spaces c = SpacesOf(view, centreX, centreY);
        const std::string r(room), w(raw), g(gui);
        // The strings live in the gesture because Add is given pointers to their characters and
        // Create runs only after this method has returned. Another call overwrites them.
        names[0] = r + "X";
        names[1] = r + "Y";
        names[2] = w + "X";
        names[3] = w + "Y";
        names[4] = g + "X";
        names[5] = g + "Y";
        m->Add(names[0].c_str(), c.room[0]);
        m->Add(names[1].c_str(), c.room[1]);
        m->Add(names[2].c_str(), c.raw[0]);
        m->Add(names[3].c_str(), c.raw[1]);
        m->Add(names[4].c_str(), c.gui[0]);
        m->Add(names[5].c_str(), c.gui[1]);
    }

    int touchA = -1, touchB = -1;
    int centreX = 0, centreY = 0;
    int view = -1;
    mutable std::string names[6];
};

float InchDistance(const TouchSample& a, const TouchSample& b) {
    return Gesture_InchLength(static_cast<float>(b.x - a.x), static_cast<float>(b.y - a.y));
}

// Posts a start, then in or out events as the distance changes, then an end. Centre, view and
// targets are fixed in state 0, so the posted midpoint is that of the start throughout.
class CGesturePinch final : public CTwoTouchGesture {
public:
    CGesturePinch() { kind = 4; }
    void Run(uint64_t) override {
        const TouchTracker *a = nullptr, *b = nullptr;
        const bool live = TwoTouches(touchA, touchB, &a, &b);
        if (state == 0) {
            if (!live) {
                state = GESTURE_FINISHED;
                return;
            }
            const TouchSample &pa = a->Newest(), &pb = b->Newest();
            centreX = (pa.x + pb.x) / 2;
            centreY = (pa.y + pb.y) / 2;
            view = Gesture_ViewAt(centreX, centreY);
            for (int k : {GE_PINCH_IN, GE_PINCH_OUT, GE_PINCH_START, GE_PINCH_END})
                Gesture_CollectTargets(k, view, centreX, centreY, &targets);
            startDistance = previousDistance = InchDistance(pa, pb);
            Post(GE_PINCH_START, a, b, 1.0, 1.0);
            state = 1;
            return;
        }
        if (!live) {
            Post(GE_PINCH_END, a, b, 1.0, 1.0);
            state = GESTURE_FINISHED;
            return;
        }
        if (!MovedSinceBefore(a) && !MovedSinceBefore(b)) return;
        const float d = InchDistance(a->Newest(), b->Newest());
        // relative compares with the last distance, absolute with the first: going from 2 inches
        // to 3 and then 4.5, the last step gives 4.5 / 3 = 1.5 and 4.5 / 2 = 2.25. An earlier
        // distance of 0 gives a scale of 1 instead of a division by zero.
        const float absolute = startDistance != 0.0f ? d / startDistance : 1.0f;
        const float relative = previousDistance != 0.0f ? d / previousDistance : 1.0f;
        previousDistance = d;
        // An unchanged distance, as when both fingers move in parallel, gives exactly 1 and no
        // event.
        if (relative > 1.0f)
            Post(GE_PINCH_OUT, a, b, relative, absolute);
        else if (relative < 1.0f)
            Post(GE_PINCH_IN, a, b, relative, absolute);
    }
    float startDistance = 0.0f, previousDistance = 0.0f;

private:
    void Post(int kindOfEvent, const TouchTracker* a, const TouchTracker* b, double relative, double absolute) {
        MapBuilder m;
        // A gone tracker reports its last known place: the midpoint.
        const int ax = a != nullptr ? a->Newest().x : centreX, ay = a != nullptr ? a->Newest().y : centreY;
        const int bx = b != nullptr ? b->Newest().x : centreX, by = b != nullptr ? b->Newest().y : centreY;
        AddPair(&m, ax, ay, bx, by, a != nullptr ? a->device : -1, b != nullptr ? b->device : -1);
        AddCentre(&m, "midpoint", "rawmidpoint", "guimidpoint");
        m.Add("relativescale", relative);
        m.Add("absolutescale", absolute);
        Gesture_Post(kindOfEvent, m.Create(), targets);
    }
};

// Measured in inches, so a screen with different horizontal and vertical density does not distort
// the angle.
float TouchAngle(const TouchSample& a, const TouchSample& b) { return AngleBetween(a.xInches, a.yInches, b.xInches, b.yInches); }

class CGestureRotate final : public CTwoTouchGesture {
public:
    CGestureRotate() { kind = 5; }
    void Run(uint64_t) override {
        const TouchTracker *a = nullptr, *b = nullptr;
        const bool live = TwoTouches(touchA, touchB, &a, &b);
        if (state == 0) {
            if (!live) {
                state = GESTURE_FINISHED;
                return;
            }
            const TouchSample &pa = a->Newest(), &pb = b->Newest();
            centreX = (pa.x + pb.x) / 2;
            centreY = (pa.y + pb.y) / 2;
            view = Gesture_ViewAt(centreX, centreY);
            for (int k : {GE_ROTATING, GE_ROTATE_START, GE_ROTATE_END})
                Gesture_CollectTargets(k, view, centreX, centreY, &targets);
            startAngle = previousAngle = TouchAngle(pa, pb);
            Post(GE_ROTATE_START, a, b, 0.0, 0.0);
            state = 1;
            return;
        }
        if (!live) {
            Post(GE_ROTATE_END, a, b, 0.0, accumulated * kRadToDeg);
            state = GESTURE_FINISHED;
            return;
        }
        const float angle = TouchAngle(a->Newest(), b->Newest());
        if (angle == previousAngle) return;
        // Wrapping each step lets the sum pass a full turn: two turns give 720 degrees, not 0.
        // This holds as long as the fingers turn less than half a turn between two runs.
        const float delta = Wrap(angle - previousAngle);
        accumulated += delta;
        Post(GE_ROTATING, a, b, delta * kRadToDeg, accumulated * kRadToDeg);
        previousAngle = angle;
    }
    float startAngle = 0.0f, previousAngle = 0.0f, accumulated = 0.0f;

private:
    void Post(int kindOfEvent, const TouchTracker* a, const TouchTracker* b, double relative, double absolute) {
        MapBuilder m;
        const int ax = a != nullptr ? a->Newest().x : centreX, ay = a != nullptr ? a->Newest().y : centreY;
        const int bx = b != nullptr ? b->Newest().x : centreX, by = b != nullptr ? b->Newest().y : centreY;
        AddPair(&m, ax, ay, bx, by, a != nullptr ? a->device : -1, b != nullptr ? b->device : -1);
        AddCentre(&m, "pivot", "rawpivot", "guipivot");
        m.Add("relativeangle", relative);
        m.Add("absoluteangle", absolute);
        Gesture_Post(kindOfEvent, m.Create(), targets);
    }
};

bool DeviceInUse(int device) {
    for (const CGesture* g : ActiveGestures)
        if (g->UsesDevice(device)) return true;
    return false;
}

// Whether a gesture of the kind holds both, or a two-touch gesture holds exactly one.
bool PairTaken(int kindWanted, int idA, int idB) {
    // A pinch and a rotation may share the same pair, since the kinds differ and both touches are
    // held alike. A touch paired with another finger is refused: with a gesture on 1 and 2, the
    // pair 1 and 3 is taken.
    for (const CGesture* g : ActiveGestures) {
        if (g->TouchCount() != 2) continue;
        const bool holdsA = g->HoldsTouch(idA), holdsB = g->HoldsTouch(idB);
        if (g->kind == kindWanted && holdsA && holdsB) return true;
        if (holdsA != holdsB) return true;
    }
    return false;
}

bool PinchStarts(const TouchTracker& A, const TouchTracker& B) {
    const TouchSample &na = A.Newest(), &nb = B.Newest();
    const float dax = na.xInches - A.start.xInches, day = na.yInches - A.start.yInches;
    const float dbx = nb.xInches - B.start.xInches, dby = nb.yInches - B.start.yInches;
    const float la2 = dax * dax + day * day, lb2 = dbx * dbx + dby * dby;
    const float limit = GestureSettings.pinchDistance * GestureSettings.pinchDistance;
    if (!(la2 > limit || lb2 > limit)) return false;
    float ux = nb.xInches - na.xInches, uy = nb.yInches - na.yInches;
    const float lu = std::sqrt(ux * ux + uy * uy);
    if (lu > 0.0f) {
        ux /= lu;
        uy /= lu;
    } else {
        ux = uy = 0.0f;
    }
    const float la = std::sqrt(la2), lb = std::sqrt(lb2);
    const float nax = la > 0.0f ? dax / la : 0.0f, nay = la > 0.0f ? day / la : 0.0f;
    const float nbx = lb > 0.0f ? dbx / lb : 0.0f, nby = lb > 0.0f ? dby / lb : 0.0f;
    // Cosines of each movement against the line to the other finger: 1 is straight towards it, -1
    // straight away. b is negated because u points from A to B. With 45 degrees for
    // pinchAngleTowards, T is about 0.71, so movements within 45 degrees of the line count as
    // towards.
    const float a = nax * ux + nay * uy;
    const float b = -(nbx * ux + nby * uy);
    const float T = std::cos(GestureSettings.pinchAngleTowards * kDegToRad);
    const float W = -std::cos(GestureSettings.pinchAngleAway * kDegToRad);
    const float O = -std::cos(GestureSettings.pinchOppositeAngle * kDegToRad);
    // A movement under 0.001 inch has no useful direction, so a resting finger is left out and the
    // other one decides alone.
    const bool stillA = la < 0.001f, stillB = lb < 0.001f;
    if (stillA && stillB) return a > T || a < W;
    if (stillA) return b > T || b < W;
    if (stillB) return a > T || a < W;
    // With both moving, one along the line is enough, but the movements must also oppose each
    // other: 45 degrees for pinchOppositeAngle asks for a dot product below about -0.71. Two
    // fingers sliding the same way give about 1 and start no pinch.
    const bool outside = a > T || a < W || b > T || b < W;
    return nbx * nax + nby * nay < O && outside;
}

bool RotationStarts(const TouchTracker& A, const TouchTracker& B, uint64_t now) {
    const uint64_t window = GestureSettings.rotateTime;
    // Times are unsigned, so early on the window is cut at 0 instead of wrapping round.
    const uint64_t from = now > window ? now - window : 0;
    int ia = 0, ib = 0;
    float sum = 0.0f, previous = 0.0f;
    bool first = true;
    int sign = 0;
    bool reachedStart = false;
    // Walks both histories back from the newest samples and adds up the angle steps. Steps of 4, 5
    // and 3 degrees one way give 12, which passes a rotateAngle of 10. Running out of samples
    // before the start of the window, or a sum that changes sign, leaves reachedStart false and
    // starts nothing.
    for (;;) {
        const TouchSample &sa = A.Back(ia), &sb = B.Back(ib);
        const float angle = TouchAngle(sa, sb);
        if (!first) {
            sum += Wrap(angle - previous);
            const int s = sum > 0.0f ? 1 : (sum < 0.0f ? -1 : 0);
            if (sign != 0 && s != 0 && s != sign) break;
            if (s != 0) sign = s;
        }
        first = false;
        previous = angle;
        if (std::min(sa.time, sb.time) < from) {
            reachedStart = true;
            break;
        }
        // Step back in the history whose current sample is newer.
        if (sa.time >= sb.time) {
            if (ia + 1 >= A.count) break;
            ++ia;
        } else {
            if (ib + 1 >= B.count) break;
            ++ib;
        }
    }
    return reachedStart && std::fabs(sum) > GestureSettings.rotateAngle * 0.017453292f;
}

}  // namespace

void Gesture_StartNew(uint64_t now) {
    for (int d = 0; d < TOUCH_DEVICES; ++d) {
        // A device is skipped while a gesture uses it, so a held finger does not start a new one
        // at each call.
        if (!FingerDown(d) || DeviceInUse(d)) continue;
        auto* g = new CGestureUnknown;
        g->id = Gesture_NextId();
        g->device = d;
        g->state = 0;
        g->stateTime = g->lastTime = now;
        g->x = g->previousX = g->startX = IODeviceMouseX[d];
        g->y = g->previousY = g->startY = IODeviceMouseY[d];
        ActiveGestures.push_back(g);
    }
    // Pairs run with j after i, so each is tested once. The kinds 4 and 5 given to PairTaken are
    // those set in the CGesturePinch and CGestureRotate constructors.
    const size_t n = TouchTrackers.size();
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const TouchTracker &A = *TouchTrackers[i], &B = *TouchTrackers[j];
            if (A.released || B.released || PairTaken(4, A.id, B.id)) continue;
            if (!PinchStarts(A, B)) continue;
            // Just the tracker ids are stored; the first Run computes the centre and targets and
            // posts the start.
            auto* g = new CGesturePinch;
            g->id = Gesture_NextId();
            g->touchA = A.id;
            g->touchB = B.id;
            g->state = 0;
            g->stateTime = g->lastTime = now;
            ActiveGestures.push_back(g);
        }
    // A separate pass after the pinches, so a pinch just added already blocks rotations that share
    // only one of its touches.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j) {
            const TouchTracker &A = *TouchTrackers[i], &B = *TouchTrackers[j];
            if (A.released || B.released || PairTaken(5, A.id, B.id)) continue;
            if (!RotationStarts(A, B, now)) continue;
            auto* g = new CGestureRotate;
            g->id = Gesture_NextId();
            g->touchA = A.id;
            g->touchB = B.id;
            g->state = 0;
            g->stateTime = g->lastTime = now;
            ActiveGestures.push_back(g);
        }
}
