// The touch trackers, the gesture pass, the delivery of gesture events and
// the gesture settings built-ins.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/timing.h"
#include "runtime/core/argget.h"
#include "runtime/core/functions.h"
#include "runtime/core/game_header.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/run_state.h"
#include "runtime/core/rvalue.h"
#include "runtime/graphics/room_draw.h"
#include "runtime/instance/instance.h"
#include "runtime/io/gesture.h"
#include "runtime/io/io_events.h"
#include "runtime/io/io_seams.h"
#include "runtime/io/io_state.h"
#include "runtime/io/os_queries.h"
#include "runtime/io/window_state.h"
#include "runtime/io/input_event_services.h"

GestureSettingsRec GestureSettings;
// Owns its trackers. One is deleted in the pass after its finger lifted, or by Gesture_Reset, so
// other code should keep the id and look it up again instead of holding the pointer.
std::vector<TouchTracker*> TouchTrackers;
// Owns its gestures. Gesture_Process deletes a finished one after the events of that pass have
// been delivered.
std::vector<CGesture*> ActiveGestures;
// Filled by Gesture_Post and delivered later in the same pass. The records and their maps then
// stay until the next pass begins.
std::vector<GestureEventRecord> GestureEvents;
// Holds a map index while an event is being delivered and -1 otherwise; Event_GetDataMap relies on
// this.
int GestureEventDataMap = -1;

namespace {

uint64_t SystemClock() { return static_cast<uint64_t>(Timing_GetTime()); }

int NextTrackerId = 0;
int NextGestureId = 0;

// Both DPI helpers replace zero, a negative value or not-a-number with 96, because the result is
// used as a divisor.
float DpiX() {
    const float d = static_cast<float>(Display_GetDpiX());
    return d > 0.0f ? d : 96.0f;
}
float DpiY() {
    const float d = static_cast<float>(Display_GetDpiY());
    return d > 0.0f ? d : 96.0f;
}

bool FingerDown(int device) { return IO_GetMouseButtonDown(1, device); }

// Calls fn for active instances whose object is listed for this gesture subtype. Objects that no
// longer exist are skipped.
template <typename Fn>
void ForEachWithEvent(int subtype, uint64_t serial, Fn&& fn) {
    int count = 0;
    const int* objects = nullptr;
    INPUT_SERVICE(ObjectLists_Get)(EVENT_GESTURE, subtype, &count, &objects);
    for (int i = 0; i < count; ++i) {
        CObjectZD* object = Object_Find(objects[i]);
        if (object == nullptr) continue;
        // A null cursor starts the walk, and each call moves it on. It has to be reset for every
        // object, which is why it is declared inside the loop.
        void* cursor = nullptr;
        for (CInstance* instance = INPUT_SERVICE(CObjectZD_NextInstance)(object, &cursor); instance != nullptr;
             instance = INPUT_SERVICE(CObjectZD_NextInstance)(object, &cursor)) {
            if (!Instance_IsActive(instance)) continue;
            // A stamp above the serial means the instance was created after this pass began, for
            // example by an earlier handler. Skipping it keeps a new instance from receiving the
            // event that led to its creation.
            if (INPUT_SERVICE(CInstance_GetCreationStamp)(instance) > serial) continue;
            fn(instance);
        }
    }
}

bool ObjectHasEvent(int objectIndex, int subtype) {
    int count = 0;
    const int* objects = nullptr;
    INPUT_SERVICE(ObjectLists_Get)(EVENT_GESTURE, subtype, &count, &objects);
    for (int i = 0; i < count; ++i)
        if (objects[i] == objectIndex) return true;
    return false;
}

// Called at the start of a pass, so maps from the previous one remain readable until then. The
// lock is taken once around the whole batch, and a negative index means the event had no map.
void FreeEvents() {
    if (GestureEvents.empty()) return;
    INPUT_SERVICE(DsMutex_Lock)();
    for (const GestureEventRecord& e : GestureEvents)
        if (e.map >= 0) INPUT_SERVICE(DsMap_Delete)(e.map);
    INPUT_SERVICE(DsMutex_Unlock)();
    GestureEvents.clear();
}

void UpdateTrackers(uint64_t now) {
    // Trackers released in an earlier pass go; the others take this frame's sample.
    for (size_t i = 0; i < TouchTrackers.size();) {
        TouchTracker* t = TouchTrackers[i];
        // Removal comes before sampling, so a tracker marked as released below stays for the rest
        // of that pass and gestures can still see the release.
        if (t->released) {
            delete t;
            // The index is not advanced here because the next tracker moves into the freed place.
            TouchTrackers.erase(TouchTrackers.begin() + static_cast<long>(i));
        } else {
            ++i;
        }
    }
    for (TouchTracker* t : TouchTrackers) {
        if (FingerDown(t->device)) {
            t->Add(now, IODeviceMouseX[t->device], IODeviceMouseY[t->device]);
        } else {
            // No sample is added on release, so the newest one still holds the last position and
            // speed measured while the finger was down.
            t->released = true;
            t->releaseTime = now;
        }
    }
    for (int d = 0; d < TOUCH_DEVICES; ++d) {
        if (!FingerDown(d)) continue;
        bool tracked = false;
        for (const TouchTracker* t : TouchTrackers)
            if (t->device == d && !t->released) tracked = true;
        if (tracked) continue;
        auto* t = new TouchTracker;
        t->device = d;
        t->id = NextTrackerId++;
        t->Add(now, IODeviceMouseX[d], IODeviceMouseY[d]);
        // Must follow Add, since Newest needs at least one sample.
        t->start = t->Newest();
        TouchTrackers.push_back(t);
    }
}

// Sends one event first to its recorded targets and then, as the global variant, to active
// instances that handle that one, wherever they are. Handlers find the event's data through
// GestureEventDataMap.
void Deliver(const GestureEventRecord& record) {
    const uint64_t serial = Run_AdvancePass();
    GestureEventDataMap = record.map;
    for (int id : record.targets) {
        // Targets are kept as ids and checked again here, because an earlier handler may have
        // destroyed or deactivated an instance, or changed its object to one without this event.
        CInstance* instance = Instance_Find(id);
        if (instance == nullptr || !Instance_IsActive(instance)) continue;
        if (INPUT_SERVICE(CInstance_GetCreationStamp)(instance) > serial) continue;
        if (!ObjectHasEvent(Instance_GetObjectIndex(instance), record.kind)) continue;
        INPUT_SERVICE(PerformEvent_Instance)(instance, instance, EVENT_GESTURE, record.kind);
    }
    ForEachWithEvent(GESTURE_GLOBAL_BASE + record.kind, serial, [&](CInstance* instance) {
        INPUT_SERVICE(PerformEvent_Instance)(instance, instance, EVENT_GESTURE, GESTURE_GLOBAL_BASE + record.kind);
    });
    GestureEventDataMap = -1;
}

}  // namespace

// A replaceable time source in microseconds. Gesture_Process reads it once per pass, so trackers
// and gestures in that pass share one time.
uint64_t (*Gesture_Clock)() = SystemClock;

// Stores a position in pixels and inches with a speed in inches per second. At 96 DPI, moving from
// x = 96 to x = 192 in 500000 microseconds is 1 inch in 0.5 seconds, so vx is 2. A first sample
// has speed 0.
void TouchTracker::Add(uint64_t time, int x, int y) {
    TouchSample s{};
    s.time = time;
    s.x = x;
    s.y = y;
    s.xInches = static_cast<float>(x) / DpiX();
    s.yInches = static_cast<float>(y) / DpiY();
    if (count > 0) {
        const TouchSample& previous = Newest();
        // The unsigned difference is read as signed, so a clock that steps back gives a small
        // negative interval instead of a huge one. An interval of 0 leaves the speed at 0 and
        // avoids a division by zero.
        const double dt = static_cast<double>(static_cast<int64_t>(time - previous.time)) / 1000000.0;
        if (dt != 0.0 && !std::isnan(dt)) {
            s.vx = static_cast<float>((s.xInches - previous.xInches) / dt);
            s.vy = static_cast<float>((s.yInches - previous.yInches) / dt);
        }
    }
    // The history is a ring: head is the next place to write and tail the oldest sample. Once it
    // is full, the write replaces the oldest sample, so tail has to move along while count stays
    // the same.
    history[head] = s;
    head = (head + 1) % TOUCH_HISTORY;
    if (count == TOUCH_HISTORY)
        tail = (tail + 1) % TOUCH_HISTORY;
    else
        ++count;
}

// Also finds a tracker that has just been released, until the next pass removes it. After that the
// result is null, which callers must expect.
const TouchTracker* Touch_FindTracker(int id) {
    for (const TouchTracker* t : TouchTrackers)
        if (t->id == id) return t;
    return nullptr;
}

float Gesture_InchLength(float dx, float dy) {
    // Each axis is scaled by its own DPI before the length is taken. At 96 DPI, 288 by 384 pixels
    // is 3 by 4 inches, so the result is 5.
    const float x = dx / DpiX(), y = dy / DpiY();
    return std::sqrt(x * x + y * y);
}

int Gesture_ViewAt(int x, int y) { return Window_GetViewAtPoint(x, y); }

void Gesture_ToRoom(int view, int x, int y, float* roomX, float* roomY) {
    int rx = x, ry = y;
    // A negative view means the point lies in no view and is mapped to the room directly.
    if (view >= 0)
        Window_MapToView(view, x, y, &rx, &ry);
    else
        Window_MapToRoom(x, y, &rx, &ry);
    *roomX = static_cast<float>(rx);
    *roomY = static_cast<float>(ry);
}

void Gesture_ToGUI(int x, int y, float* guiX, float* guiY) {
    // Treats the point as (x, y, 0, 1) times a 4 by 4 matrix with the translation in elements 12
    // and 13. With no scaling and m[12] = 10, x = 5 becomes 15.
    const float* m = GUIInverseMatrix;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    *guiX = fx * m[0] + fy * m[4] + m[12];
    *guiY = fx * m[1] + fy * m[5] + m[13];
}

// Adds to the list without clearing it, and an id already present is not added again. Several
// calls can therefore gather targets for different points or kinds into one list.
void Gesture_CollectTargets(int kind, int view, int x, int y, std::vector<int>* list) {
    float rx = 0.0f, ry = 0.0f;
    Gesture_ToRoom(view, x, y, &rx, &ry);
    const uint64_t serial = Run_AdvancePass();
    ForEachWithEvent(kind, serial, [&](CInstance* instance) {
        if (!IO_InstanceContainsPoint(instance, rx, ry)) return;
        if (std::find(list->begin(), list->end(), instance->id) == list->end()) list->push_back(instance->id);
    });
}

// Queues the event without running any handler. The target list is copied, but the map passes to
// the queue: FreeEvents deletes it later, so the caller must not.
void Gesture_Post(int kind, int map, const std::vector<int>& targets) { GestureEvents.push_back({kind, map, targets}); }

int Gesture_NextId() { return NextGestureId++; }

void Gesture_Process() {
    if (!ArchiveHasLayers) return;
    FreeEvents();
    const uint64_t now = Gesture_Clock();
    UpdateTrackers(now);
    std::vector<CGesture*> finished;
    // Gestures created while running are appended and first run next frame.
    const size_t running = ActiveGestures.size();
    for (size_t i = 0; i < running; ++i) {
        CGesture* g = ActiveGestures[i];
        g->Run(now);
        // Set after Run, so during Run the gesture can still compare now with the time of its
        // previous run.
        g->lastTime = now;
        if (g->state == GESTURE_FINISHED) finished.push_back(g);
    }
    // Delivery waits until the running gestures have been updated, so handlers do not see a
    // half-finished pass. Nothing may be added to GestureEvents during this loop, since growing
    // the vector would invalidate it.
    for (const GestureEventRecord& e : GestureEvents) Deliver(e);
    for (CGesture* g : finished) {
        ActiveGestures.erase(std::find(ActiveGestures.begin(), ActiveGestures.end(), g));
        delete g;
    }
    // Comes last, when finished gestures have left the active list and the trackers hold this
    // pass's samples.
    Gesture_StartNew(now);
}

void IO_GesturePass() { Gesture_Process(); }

// Drops trackers and gestures, restores the default settings and restarts both id counters at 0,
// so ids from before a reset must not be used afterwards. A replaced Gesture_Clock stays in place.
void Gesture_Reset() {
    for (TouchTracker* t : TouchTrackers) delete t;
    TouchTrackers.clear();
    for (CGesture* g : ActiveGestures) delete g;
    ActiveGestures.clear();
    GestureEvents.clear();
    GestureEventDataMap = -1;
    GestureSettings = GestureSettingsRec{};
    NextTrackerId = NextGestureId = 0;
}

// During delivery the gesture's map takes precedence. Outside it, or for an event posted without a
// map, the skeleton animation's map is returned.
int Event_GetDataMap() { return GestureEventDataMap >= 0 ? GestureEventDataMap : Skeleton_EventDataMap(); }

// ---- Settings built-ins ----

namespace {

// Seconds to microseconds; a negative or not-a-number time is 0, a time beyond
// the counter's range its largest value.
uint64_t Micros(double seconds) {
    const double micros = seconds * 1000000.0;
    // Written as a negated test because comparisons with not-a-number are false, so that case
    // lands here along with zero and negative times.
    if (!(micros > 0.0)) return 0;
    // The limit is 2 to the power 64; converting a double that large to uint64_t would be
    // undefined. Below it the fraction is dropped, so 0.25 seconds gives 250000.
    if (micros >= 18446744073709551616.0) return UINT64_MAX;
    return static_cast<uint64_t>(micros);
}
double Seconds(uint64_t micros) { return static_cast<double>(micros) / 1000000.0; }

// The expression is pasted into the body and uses its args parameter. The script gets undefined
// back, not the old or new setting.
#define GESTURE_SETTER(fn, expr)                                              \
    void fn(RValue& result, CInstance*, CInstance*, int, RValue* args) {      \
        RValue_SetUndefined(&result);                                         \
        expr;                                                                 \
    }
#define GESTURE_GETTER(fn, expr)                                              \
    void fn(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetNumber(&result, (expr)); }

// Times are converted to microseconds on the way in and back to seconds by the getters, so a
// script reads the unit it wrote. Distances, speeds and angles are stored as given.
GESTURE_SETTER(F_DragTime, GestureSettings.dragTime = Micros(TKGetReal(args, 0)))
GESTURE_SETTER(F_DragDistance, GestureSettings.dragDistance = TKGetFloat(args, 0))
GESTURE_SETTER(F_FlickSpeed, GestureSettings.flickSpeed = TKGetFloat(args, 0))
GESTURE_SETTER(F_DoubleTapTime, GestureSettings.doubleTapTime = Micros(TKGetReal(args, 0)))
GESTURE_SETTER(F_DoubleTapDistance, GestureSettings.doubleTapDistance = TKGetFloat(args, 0))
GESTURE_SETTER(F_PinchDistance, GestureSettings.pinchDistance = TKGetFloat(args, 0))
GESTURE_SETTER(F_PinchAngleTowards, GestureSettings.pinchAngleTowards = TKGetFloat(args, 0))
GESTURE_SETTER(F_PinchAngleAway, GestureSettings.pinchAngleAway = TKGetFloat(args, 0))
GESTURE_SETTER(F_RotateTime, GestureSettings.rotateTime = Micros(TKGetReal(args, 0)))
GESTURE_SETTER(F_RotateAngle, GestureSettings.rotateAngle = TKGetFloat(args, 0))
GESTURE_SETTER(F_TapCount, GestureSettings.tapCount = TKGetBool(args, 0))
GESTURE_GETTER(F_GetDragTime, Seconds(GestureSettings.dragTime))
GESTURE_GETTER(F_GetDoubleTapTime, Seconds(GestureSettings.doubleTapTime))
GESTURE_GETTER(F_GetRotateTime, Seconds(GestureSettings.rotateTime))
GESTURE_GETTER(F_GetDragDistance, GestureSettings.dragDistance)
GESTURE_GETTER(F_GetFlickSpeed, GestureSettings.flickSpeed)
GESTURE_GETTER(F_GetDoubleTapDistance, GestureSettings.doubleTapDistance)
GESTURE_GETTER(F_GetPinchDistance, GestureSettings.pinchDistance)
GESTURE_GETTER(F_GetPinchAngleTowards, GestureSettings.pinchAngleTowards)
GESTURE_GETTER(F_GetPinchAngleAway, GestureSettings.pinchAngleAway)
GESTURE_GETTER(F_GetRotateAngle, GestureSettings.rotateAngle)
GESTURE_GETTER(F_GetTapCount, GestureSettings.tapCount ? 1.0 : 0.0)

}  // namespace

// Setters are registered with one argument and getters with none. A new setting needs a body for
// each and a line for each here.
void InitGestureFunctions() {
    Function_Add("gesture_drag_time", F_DragTime, 1);
    Function_Add("gesture_drag_distance", F_DragDistance, 1);
    Function_Add("gesture_flick_speed", F_FlickSpeed, 1);
    Function_Add("gesture_double_tap_time", F_DoubleTapTime, 1);
    Function_Add("gesture_double_tap_distance", F_DoubleTapDistance, 1);
    Function_Add("gesture_pinch_distance", F_PinchDistance, 1);
    Function_Add("gesture_pinch_angle_towards", F_PinchAngleTowards, 1);
    Function_Add("gesture_pinch_angle_away", F_PinchAngleAway, 1);
    Function_Add("gesture_rotate_time", F_RotateTime, 1);
    Function_Add("gesture_rotate_angle", F_RotateAngle, 1);
    Function_Add("gesture_tap_count", F_TapCount, 1);
    Function_Add("gesture_get_drag_time", F_GetDragTime, 0);
    Function_Add("gesture_get_double_tap_time", F_GetDoubleTapTime, 0);
    Function_Add("gesture_get_rotate_time", F_GetRotateTime, 0);
    Function_Add("gesture_get_drag_distance", F_GetDragDistance, 0);
    Function_Add("gesture_get_flick_speed", F_GetFlickSpeed, 0);
    Function_Add("gesture_get_double_tap_distance", F_GetDoubleTapDistance, 0);
    Function_Add("gesture_get_pinch_distance", F_GetPinchDistance, 0);
    Function_Add("gesture_get_pinch_angle_towards", F_GetPinchAngleTowards, 0);
    Function_Add("gesture_get_pinch_angle_away", F_GetPinchAngleAway, 0);
    Function_Add("gesture_get_rotate_angle", F_GetRotateAngle, 0);
    Function_Add("gesture_get_tap_count", F_GetTapCount, 0);
}
