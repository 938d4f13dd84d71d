// Touch tracking and gestures: per-device histories of the pointer devices
// (button 1 = finger down), the recognisers that turn them into taps, drags,
// flicks, pinches and rotations, and the gesture events with their ds maps.
#pragma once

#include <cstdint>
#include <vector>

constexpr int EVENT_GESTURE = 13;
constexpr int GESTURE_GLOBAL_BASE = 64;
constexpr int TOUCH_HISTORY = 64;
constexpr int TOUCH_DEVICES = 10;

enum GestureEventKind : int {
    GE_TAP = 0, GE_DOUBLE_TAP, GE_DRAG_START, GE_DRAGGING, GE_DRAG_END, GE_FLICK,
    GE_PINCH_START, GE_PINCH_IN, GE_PINCH_OUT, GE_PINCH_END,
    GE_ROTATE_START, GE_ROTATING, GE_ROTATE_END
};

struct TouchSample {
    uint64_t time;      // microseconds
    int32_t x, y;       // window pixels
    float xInches, yInches;
    float vx, vy;       // inches per second
};

struct TouchTracker {
    int device = 0;
    int id = 0;
    TouchSample start{};
    TouchSample history[TOUCH_HISTORY]{};
    int head = 0;   // where the next sample goes
    int tail = 0;   // the oldest sample
    int count = 0;
    bool released = false;
    uint64_t releaseTime = 0;

    void Add(uint64_t time, int x, int y);
    const TouchSample& Newest() const { return history[(head + TOUCH_HISTORY - 1) % TOUCH_HISTORY]; }
    // The k-th sample back from the newest (0 = newest); k < count.
    const TouchSample& Back(int k) const { return history[(head + TOUCH_HISTORY - 1 - k) % TOUCH_HISTORY]; }
};

struct GestureSettingsRec {
    uint64_t dragTime = 160000;
    float dragDistance = 0.1f;
    float flickSpeed = 2.0f;
    uint64_t doubleTapTime = 100000;
    float doubleTapDistance = 0.1f;
    float pinchDistance = 0.1f;
    float pinchAngleTowards = 45.0f;
    float pinchAngleAway = 45.0f;
    float pinchOppositeAngle = 45.0f;
    uint64_t rotateTime = 160000;
    float rotateAngle = 5.0f;
    bool tapCount = true;
};
extern GestureSettingsRec GestureSettings;

// One queued gesture event: kind 0-12, its ds map and the instances it targets.
struct GestureEventRecord {
    int kind;
    int map;
    std::vector<int> targets;
};

class CGesture {
public:
    virtual ~CGesture() = default;
    virtual void Run(uint64_t now) = 0;
    virtual bool UsesDevice(int device) const = 0;
    virtual bool HoldsTouch(int trackerId) const = 0;
    virtual int TouchCount() const = 0;

    int id = 0;
    int kind = -1;  // 0 unknown, 1 tap, 2 double tap, 3 drag, 4 pinch, 5 rotate
    std::vector<int> targets;
    int state = -2;
    uint64_t stateTime = 0, lastTime = 0;
};
constexpr int GESTURE_FINISHED = -1;

// The live state (tests read it).
extern std::vector<TouchTracker*> TouchTrackers;  // creation order
extern std::vector<CGesture*> ActiveGestures;      // list order
extern std::vector<GestureEventRecord> GestureEvents;  // this frame's, in queue order
// The running gesture event's map, -1 otherwise.
extern int GestureEventDataMap;
// The id of the map describing the running skeleton-animation or gesture
// event; -1 when the event carries none.
int Event_GetDataMap();
// The clock of the pass (replaceable for tests).
extern uint64_t (*Gesture_Clock)();

// The pass, once a frame from the mouse events (newer archive layout only).
void Gesture_Process();
void IO_GesturePass();
// Frees every tracker, gesture and event; settings back to their defaults.
void Gesture_Reset();
void InitGestureFunctions();

// What the recognisers use.
const TouchTracker* Touch_FindTracker(int id);
float Gesture_InchLength(float dx, float dy);
// Appends the instances under the window point (through the view, -1 none)
// whose objects have event (13, kind); ids already listed are not added again.
void Gesture_CollectTargets(int kind, int view, int x, int y, std::vector<int>* list);
void Gesture_Post(int kind, int map, const std::vector<int>& targets);
// The view under a window point (-1 none) and a window point in room and GUI space.
int Gesture_ViewAt(int x, int y);
void Gesture_ToRoom(int view, int x, int y, float* roomX, float* roomY);
void Gesture_ToGUI(int x, int y, float* guiX, float* guiY);
// Starts the new gestures at the end of the pass.
void Gesture_StartNew(uint64_t now);
int Gesture_NextId();
