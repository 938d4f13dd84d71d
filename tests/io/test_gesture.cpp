// Touch tracking and the gesture recognisers, driven frame by frame through
// the devices' button 1 and positions with a clock of the test's making.
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/core/functions.h"
#include "runtime/core/instance_seam.h"
#include "runtime/instance/instance.h"
#include "runtime/io/io_events.h"
#include "runtime/core/rvalue.h"
#include "runtime/graphics/room_draw.h"
#include "runtime/io/gesture.h"
#include "runtime/io/os_queries.h"
#include "runtime/io/io_state.h"
#include "runtime/run/archive.h"
#include "gamepad_fake.h"

namespace test_gesture {

namespace {

// The recognisers' time in microseconds. It moves only when a test moves it, so every duration
// below is exact and no test has to wait.
uint64_t Now = 0;
uint64_t TestClock() { return Now; }
// Reports no object for any event, so gestures are recognised and recorded but reach no instance.
// The delivery test at the end puts DeliveryLists in its place.
void NoObjects(int, int, int* count, const int** objects) {
    *count = 0;
    *objects = nullptr;
}
void NoLock() {}

// Holds a copy of the event's map, not its index, because the recorded maps are freed at the next
// pass while tests look at events long after that.
struct Seen {
    int kind;
    RecordedMap map;
};

// Runs the recognisers on faked fingers. Finger sets what a device reports, Pass advances the
// clock and collects the events, and Kinds and Value read them back. The state touched is global,
// so SetUp saves or resets it and TearDown puts it back.
class GestureTest : public ::testing::Test {
protected:
    void SetUp() override {
        PadEventRecorder_Install();
        // Starts from a copy of the installed services, so calls not replaced below keep working
        // as before.
        table = *RunServices;
        table.ObjectLists_Get = NoObjects;
        table.DsMutex_Lock = NoLock;
        table.DsMutex_Unlock = NoLock;
        previous = RunServices_Install(&table);
        std::memcpy(savedMatrix, GUIInverseMatrix, sizeof savedMatrix);
        // With the identity matrix the GUI mapping changes no coordinate, whatever matrix was in
        // force before the test.
        const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::memcpy(GUIInverseMatrix, identity, sizeof identity);
        savedLayers = ArchiveHasLayers;
        // Gestures are raised only with this flag set; OlderLayoutRaisesNothing covers the other
        // case.
        ArchiveHasLayers = true;
        IO_ResetAll();
        Gesture_Reset();
        Gesture_Clock = TestClock;
        // Each test starts at one second, not at 0 or at the time the previous test reached.
        Now = 1000000;
    }
    void TearDown() override {
        Gesture_Reset();
        IO_ResetAll();
        ArchiveHasLayers = savedLayers;
        std::memcpy(GUIInverseMatrix, savedMatrix, sizeof savedMatrix);
        // The installed table is a member of this fixture and dies with it, so the earlier pointer
        // has to be back before the test object goes.
        RunServices_Install(previous);
        PadEventRecorder_Remove();
    }
    // Button 1 is index 0 of the device's row. Lifting leaves the position alone, so a release
    // happens where the finger was last placed.
    static void Finger(int device, bool down, int x = 0, int y = 0) {
        IOFrame.mouseDown[device][0] = down ? 1 : 0;
        if (down) {
            IODeviceMouseX[device] = x;
            IODeviceMouseY[device] = y;
        }
    }
    // One pass after advancing the clock; returns the pass's events.
    std::vector<Seen> Pass(uint64_t micros = 16000) {
        // The clock moves before the processing, so samples and events of this pass carry the new
        // time. The default step of 16 ms is about one frame at 60 frames a second.
        Now += micros;
        Gesture_Process();
        std::vector<Seen> out;
        // The map number of an event is used as an index into RecordedMaps. The map is copied at
        // once, as the next Gesture_Process frees it.
        for (const GestureEventRecord& e : GestureEvents) out.push_back({e.kind, RecordedMaps[e.map]});
        // Besides the pass's own events, the running list over the whole test is kept for checks
        // that don't depend on the exact pass.
        all.insert(all.end(), out.begin(), out.end());
        return out;
    }
    std::vector<int> Kinds() const {
        std::vector<int> k;
        for (const Seen& s : all) k.push_back(s.kind);
        return k;
    }
    // A key that is absent fails the test and yields -9999, a number no check here expects, so the
    // lookup never reads through null.
    static double Value(const Seen& s, const char* key) {
        const RecordedEntry* e = RecordedFind(s.map, key);
        EXPECT_NE(e, nullptr) << key;
        return e != nullptr ? e->number : -9999;
    }
    std::vector<Seen> all;
    RunServicesTable table;
    const RunServicesTable* previous = nullptr;
    float savedMatrix[16];
    bool savedLayers = false;
};

TEST_F(GestureTest, OlderLayoutRaisesNothing) {
    // Undoes what SetUp switched on. The same touch that makes a tap in the next test must leave
    // no event, no map and not even a tracker.
    ArchiveHasLayers = false;
    Finger(0, true, 10, 10);
    Pass();
    Finger(0, false);
    for (int i = 0; i < 5; ++i) Pass();
    EXPECT_TRUE(all.empty());
    EXPECT_TRUE(RecordedMaps.empty());
    EXPECT_TRUE(TouchTrackers.empty());
}

TEST_F(GestureTest, QuickTouchIsATapTheFrameAfterRelease) {
    // The touch takes three passes: one that sees the press, one that sees the release, and one
    // that raises the event.
    Finger(0, true, 50, 60);
    EXPECT_TRUE(Pass().empty());
    Finger(0, false);
    EXPECT_TRUE(Pass().empty());  // the unknown gesture turns into a tap
    const std::vector<Seen> tap = Pass();
    ASSERT_EQ(tap.size(), 1u);
    EXPECT_EQ(tap[0].kind, GE_TAP);
    EXPECT_EQ(Value(tap[0], "tapcount"), 1);
    EXPECT_EQ(Value(tap[0], "rawposX"), 50);
    EXPECT_EQ(Value(tap[0], "posY"), 60);
    EXPECT_EQ(Value(tap[0], "touch"), 0);
    // The count and the order of the entries are both pinned: three identifying and raw groups
    // would pass a lookup by key in any order, so the loop below compares position by position.
    ASSERT_EQ(tap[0].map.size(), 15u);
    const char* keys[] = {"gesture", "touch", "posX", "posY", "rawposX", "rawposY", "guiposX", "guiposY",
                          "diffX", "diffY", "rawdiffX", "rawdiffY", "guidiffX", "guidiffY", "tapcount"};
    for (size_t i = 0; i < 15; ++i) EXPECT_EQ(tap[0].map[i].key, keys[i]);
    // Ten passes are 160 ms, beyond the default double tap time of 0.1 s, so a late second event
    // would show up here.
    for (int i = 0; i < 10; ++i) Pass();
    EXPECT_EQ(Kinds(), std::vector<int>{GE_TAP});
    // The frame's maps are freed at the next pass.
    EXPECT_TRUE(RecordedMaps.empty());
}

TEST_F(GestureTest, TouchReleaseTouchAgainCountsTapsAndADoubleTap) {
    Finger(0, true, 100, 100);
    Pass(10000);
    Finger(0, false);
    Pass(10000);
    Pass(10000);  // tap 1
    // The second touch lies 3 and 2 pixels away, about 3.6 pixels or 0.036 inch at 100 pixels to
    // the inch. That is within the default double tap distance of 0.1, and it comes 20 ms after
    // the release, within the 0.1 s.
    Finger(0, true, 103, 102);
    Pass(10000);
    Finger(0, false);
    Pass(10000);
    // Lets 200 ms go by, twice the double tap time, so that anything still pending is decided
    // before the counting.
    for (int i = 0; i < 20; ++i) Pass(10000);
    std::vector<int> taps;
    int doubles = 0;
    for (const Seen& s : all) {
        // The second touch yields two events: a tap whose count went up to 2, and a separate
        // double tap.
        if (s.kind == GE_TAP) taps.push_back(static_cast<int>(Value(s, "tapcount")));
        if (s.kind == GE_DOUBLE_TAP) ++doubles;
    }
    EXPECT_EQ(taps, (std::vector<int>{1, 2}));
    EXPECT_EQ(doubles, 1);
}

TEST_F(GestureTest, SecondTouchTooFarAwayEndsTheTaps) {
    Finger(0, true, 100, 100);
    Pass(10000);
    Finger(0, false);
    Pass(10000);
    Pass(10000);
    // The time between the touches would allow a double tap, as before; the 100 pixels are ten
    // times the allowed 0.1 inch, so distance alone decides.
    Finger(0, true, 200, 100);  // an inch away
    Pass(10000);
    Finger(0, false);
    for (int i = 0; i < 20; ++i) Pass(10000);
    int doubles = 0, taps = 0;
    for (const Seen& s : all) {
        // The comparison adds 1 when it holds and 0 otherwise.
        doubles += s.kind == GE_DOUBLE_TAP;
        taps += s.kind == GE_TAP;
    }
    EXPECT_EQ(doubles, 0);
    EXPECT_EQ(taps, 2);  // two single taps, each counted 1
}

TEST_F(GestureTest, HeldFingerBecomesADragThatReportsOnlyMoves) {
    Finger(0, true, 40, 40);
    Pass();
    // Twelve passes of 16 ms after the press make 192 ms, more than the default drag time of 0.16
    // s, so time alone turns the touch into a drag without any movement.
    for (int i = 0; i < 12; ++i) Pass();  // 0.19 s still
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0].kind, GE_DRAG_START);
    EXPECT_EQ(Value(all[0], "rawposX"), 40);
    EXPECT_EQ(Value(all[0], "rawdiffX"), 0);
    const size_t afterStart = all.size();
    // The drag started before the loop ended, and the passes after it raised nothing, because the
    // finger had not moved.
    EXPECT_EQ(afterStart, 1u);
    Finger(0, true, 45, 40);
    std::vector<Seen> moved = Pass();
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].kind, GE_DRAGGING);
    // The difference is that of this step: 45 - 40 = 5 pixels.
    EXPECT_EQ(Value(moved[0], "rawdiffX"), 5);
    EXPECT_TRUE(Pass().empty());  // still: nothing
    // A slow release: drag end without a flick.
    Finger(0, true, 46, 40);
    // One pixel in 100 ms is 0.01 inch in 0.1 s, or 0.1 inch per second, far below the default
    // flick speed of 2.
    Pass(100000);
    Finger(0, false);
    std::vector<Seen> end = Pass(100000);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(end[0].kind, GE_DRAG_END);
    EXPECT_EQ(Value(end[0], "isflick"), 0);
}

TEST_F(GestureTest, FastReleaseIsAFlick) {
    Finger(0, true, 0, 0);
    Pass();
    // Passes the drag distance of 0.1 inch long before the drag time is up, so here the distance
    // starts the drag.
    Finger(0, true, 30, 0);  // 0.3 inch: a drag at once
    Pass();
    Pass();  // drag start
    // 70 pixels in 16 ms are 0.7 / 0.016, about 44 inches per second against a flick speed of 2.
    Finger(0, true, 100, 0);  // 0.7 inch in 16 ms
    Pass();
    Finger(0, false);
    const std::vector<Seen> end = Pass();
    // Both events come in the pass that sees the release, the drag end first. Its isflick entry
    // already tells that a flick follows.
    ASSERT_EQ(end.size(), 2u);
    EXPECT_EQ(end[0].kind, GE_DRAG_END);
    EXPECT_EQ(Value(end[0], "isflick"), 1);
    EXPECT_EQ(end[1].kind, GE_FLICK);
}

TEST_F(GestureTest, FingersMovingApartPinchOut) {
    // The fingers start 100 pixels apart on a horizontal line, with the midpoint at x = 250.
    Finger(0, true, 200, 200);
    Finger(1, true, 300, 200);
    Pass();
    // Each finger moves 20 pixels, 0.2 inch, past the default pinch distance of 0.1. They are now
    // 140 pixels apart, the distance that the absolute scale is measured from.
    Finger(0, true, 180, 200);
    Finger(1, true, 320, 200);  // each 0.2 inch along the line, away from the other
    Pass();
    std::vector<Seen> start = Pass();
    bool sawStart = false;
    // Looks through all passes so far, as the start may be raised in either of the last two.
    for (const Seen& s : all)
        if (s.kind == GE_PINCH_START) {
            sawStart = true;
            // At the start there is no earlier distance to compare with, so the scale is 1.
            EXPECT_EQ(Value(s, "relativescale"), 1);
            EXPECT_EQ(Value(s, "rawmidpointX"), 250);
            EXPECT_EQ(s.map.size(), 23u);
        }
    ASSERT_TRUE(sawStart);
    // Another 30 pixels outwards each: the distance goes from 140 to 200, and the midpoint (150 +
    // 350) / 2 is still 250.
    Finger(0, true, 150, 200);
    Finger(1, true, 350, 200);
    const std::vector<Seen> out = Pass();
    bool sawOut = false;
    for (const Seen& s : out)
        if (s.kind == GE_PINCH_OUT) {
            sawOut = true;
            EXPECT_GT(Value(s, "relativescale"), 1.0);
            // The absolute scale compares with the distance at the start: 200 / 140 is about 1.43.
            EXPECT_NEAR(Value(s, "absolutescale"), 200.0 / 140.0, 1e-5);
            EXPECT_EQ(Value(s, "rawmidpointX"), 250);  // the midpoint stays
        }
    EXPECT_TRUE(sawOut);
    // Lifting one of the two fingers is enough to end the pinch. Two passes leave room for the end
    // to come in the frame after the release.
    Finger(1, false);
    Pass();
    Pass();
    bool sawEnd = false;
    for (const Seen& s : all) sawEnd = sawEnd || s.kind == GE_PINCH_END;
    EXPECT_TRUE(sawEnd);
}

TEST_F(GestureTest, FingersTurningAroundEachOtherRotate) {
    // Two fingers on a circle of radius 100 around (300, 300), turning 3 degrees a frame.
    auto place = [](double degrees) {
        const double a = degrees * 3.14159265358979 / 180.0;
        // Positions are whole pixels. Rounding shifts a finger by at most 0.71 pixels, about 0.4
        // degrees at this radius. The two fingers stay mirrored around the centre, so their
        // distance hardly changes and the movement does not look like a pinch.
        const int dx = static_cast<int>(std::lround(100 * std::sin(a))), dy = static_cast<int>(std::lround(100 * std::cos(a)));
        Finger(0, true, 300 - dx, 300 - dy);
        Finger(1, true, 300 + dx, 300 + dy);
    };
    // Twenty frames turn 57 degrees in all, well past the default rotate angle of 5 degrees, and
    // last 320 ms, twice the default rotate time.
    for (int f = 0; f < 20; ++f) {
        place(f * 3.0);
        Pass();
    }
    int starts = 0, rotating = 0;
    double lastAbsolute = 0;
    for (const Seen& s : all) {
        if (s.kind == GE_ROTATE_START) {
            ++starts;
            EXPECT_EQ(s.map.size(), 23u);
            EXPECT_NEAR(Value(s, "rawpivotX"), 300, 1);
        }
        if (s.kind == GE_ROTATING) {
            ++rotating;
            // The step is 3 degrees, and two neighbouring frames can each be off by about 0.4 from
            // rounding, hence the tolerance of 0.8. The sign is left open.
            EXPECT_NEAR(std::fabs(Value(s, "relativeangle")), 3.0, 0.8);
            lastAbsolute = Value(s, "absoluteangle");
        }
    }
    EXPECT_EQ(starts, 1);
    EXPECT_GT(rotating, 3);
    // More than three steps of about 3 degrees must have added up, which separates the absolute
    // angle from the relative one.
    EXPECT_GT(std::fabs(lastAbsolute), 9.0);
}

TEST_F(GestureTest, HeldFingerKeepsTheNewest64Samples) {
    // The x position equals the frame number, so a sample's x tells which frame it came from.
    for (int f = 0; f < 100; ++f) {
        Finger(3, true, f, 0);
        Pass();
    }
    ASSERT_EQ(TouchTrackers.size(), 1u);
    const TouchTracker& t = *TouchTrackers[0];
    EXPECT_EQ(t.count, 64);
    EXPECT_EQ(t.Newest().x, 99);
    // Back counts from the newest sample: 99 - 63 = 36 is the oldest one kept, and the samples 0
    // to 35 have been overwritten.
    EXPECT_EQ(t.Back(63).x, 36);
    // The start is stored apart from the samples and survives after its own sample is gone;
    // distances from the start depend on this.
    EXPECT_EQ(t.start.x, 0);
    EXPECT_EQ(t.device, 3);
    EXPECT_NEAR(t.Newest().vx, 1.0 / Display_GetDpiX() / 0.016, 1e-3);  // one pixel a frame in inches per second
}

TEST_F(GestureTest, TrackerLivesUntilTheFrameAfterRelease) {
    Finger(2, true, 5, 5);
    Pass();
    ASSERT_EQ(TouchTrackers.size(), 1u);
    Finger(2, false);
    Pass();
    ASSERT_EQ(TouchTrackers.size(), 1u);
    // The pass that sees the release marks the tracker but keeps it, so recognisers can still read
    // it. The following pass drops it.
    EXPECT_TRUE(TouchTrackers[0]->released);
    EXPECT_EQ(TouchTrackers[0]->releaseTime, Now);
    Pass();
    EXPECT_TRUE(TouchTrackers.empty());
}

TEST_F(GestureTest, SettingsBuiltins) {
    // Empties the function table first, so the lookups below can find only what
    // InitGestureFunctions registers.
    Function_Free();
    InitGestureFunctions();
    // Calls a builtin the way a script would, by name through the function table, and checks the
    // registered argument count against the arguments given.
    auto call = [](const char* name, std::initializer_list<double> argv) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        const char* fname = nullptr;
        BuiltinFunction fn = nullptr;
        int argc = 0;
        Function_GetInfo(index, &fname, &fn, &argc);
        EXPECT_EQ(argc, static_cast<int>(argv.size())) << name;
        // One slot is enough, as getters take no argument and setters take one.
        RValue args[1];
        int n = 0;
        for (double a : argv) RValue_SetNumber(&args[n++], a);
        RValue result;
        // A setter writes no result of its own, so the value set here is what the check for
        // KIND_UNDEFINED below sees.
        RValue_SetUndefined(&result);
        fn(result, nullptr, nullptr, n, args);
        return result;
    };
    struct Case {
        const char* setter;
        const char* getter;
        double initial, value;
    };
    const Case cases[] = {
        {"gesture_drag_time", "gesture_get_drag_time", 0.16, 0.3},
        {"gesture_drag_distance", "gesture_get_drag_distance", 0.1, 0.5},
        {"gesture_flick_speed", "gesture_get_flick_speed", 2.0, 3.5},
        {"gesture_double_tap_time", "gesture_get_double_tap_time", 0.1, 0.25},
        {"gesture_double_tap_distance", "gesture_get_double_tap_distance", 0.1, 0.25},
        {"gesture_pinch_distance", "gesture_get_pinch_distance", 0.1, 0.75},
        {"gesture_pinch_angle_towards", "gesture_get_pinch_angle_towards", 45, 30},
        {"gesture_pinch_angle_away", "gesture_get_pinch_angle_away", 45, 20},
        {"gesture_rotate_time", "gesture_get_rotate_time", 0.16, 0.5},
        {"gesture_rotate_angle", "gesture_get_rotate_angle", 5, 12},
        {"gesture_tap_count", "gesture_get_tap_count", 1, 0},
    };
    for (const Case& c : cases) {
        // The getter is read before and after the setter, so a setter that writes another
        // setting's field shows up in that setting's own row.
        EXPECT_NEAR(call(c.getter, {}).val, c.initial, 1e-6) << c.getter;
        const RValue set = call(c.setter, {c.value});
        EXPECT_EQ(set.kind & KIND_MASK, static_cast<uint32_t>(KIND_UNDEFINED)) << c.setter;
        EXPECT_NEAR(call(c.getter, {}).val, c.value, 1e-6) << c.getter;
    }
    // Script times are seconds and stored times are microseconds: 0.25 s is 250,000.
    EXPECT_EQ(GestureSettings.doubleTapTime, 250000u);
    // Times that no microsecond count holds: negative and not-a-number give 0,
    // beyond the counter's range its largest value.
    const struct {
        double seconds;
        uint64_t micros;
    } times[] = {{-1.0, 0}, {-1e300, 0}, {std::nan(""), 0}, {1e300, UINT64_MAX}, {1.5, 1500000u}};
    // 1e300 seconds would be 1e306 microseconds. Converting such a double, or not-a-number, to an
    // integer is undefined in C++, so each of the three time setters must limit the value before
    // it converts.
    for (const auto& t : times) {
        call("gesture_drag_time", {t.seconds});
        EXPECT_EQ(GestureSettings.dragTime, t.micros) << t.seconds;
        call("gesture_rotate_time", {t.seconds});
        EXPECT_EQ(GestureSettings.rotateTime, t.micros) << t.seconds;
        call("gesture_double_tap_time", {t.seconds});
        EXPECT_EQ(GestureSettings.doubleTapTime, t.micros) << t.seconds;
    }
    Gesture_Reset();
    Function_Free();
}

}  // namespace

// ---- Delivery to instances ----

namespace {

// Object 7 has the instance tap event, object 8 the global one.
struct DeliveryWorld {
    // The position in this vector is what NextOfObject uses as its cursor, so it must not change
    // while events are being delivered.
    std::vector<std::unique_ptr<CInstance>> instances;
    std::map<CInstance*, int> objectOf;
    std::vector<std::pair<int, int>> performed;  // instance id, subtype
    std::vector<int> dataMaps;                   // event_data while each ran
};
// The replaced services are plain function pointers and can't capture the test's world, so they
// reach it here. It is set only while the delivery test runs.
DeliveryWorld* World = nullptr;

// Answers for the two tap subtypes and reports no objects for any other event. The arrays are
// static because the caller reads them after the return.
void DeliveryLists(int type, int subtype, int* count, const int** objects) {
    static const int kSeven[1] = {7}, kEight[1] = {8};
    *count = 0;
    *objects = nullptr;
    if (type != EVENT_GESTURE) return;
    if (subtype == GE_TAP) {
        *count = 1;
        *objects = kSeven;
    } else if (subtype == GESTURE_GLOBAL_BASE + GE_TAP) {
        *count = 1;
        *objects = kEight;
    }
}
// Packs an object index into a pointer that refers to no memory: 7 becomes 7 * 16 + 16 = 128. The
// added 16 keeps index 0 from becoming null, while index -1 does become null.
CObjectZD* FakeObject(int index) { return reinterpret_cast<CObjectZD*>(static_cast<uintptr_t>(index) * 16 + 16); }
// Steps through the instances of one object. The cursor holds a plain vector position, where null
// means 0. A hit at 0 stores 1, so the next call goes on behind it; at the end the cursor stays at
// the size and further calls return null.
CInstance* NextOfObject(CObjectZD* object, void** cursor) {
    const int index = static_cast<int>(reinterpret_cast<uintptr_t>(object) / 16 - 1);
    size_t at = reinterpret_cast<uintptr_t>(*cursor);
    for (; at < World->instances.size(); ++at) {
        CInstance* i = World->instances[at].get();
        if (World->objectOf[i] == index) {
            *cursor = reinterpret_cast<void*>(at + 1);
            return i;
        }
    }
    *cursor = reinterpret_cast<void*>(at);
    return nullptr;
}
CInstance* FindById(int id) {
    for (auto& i : World->instances)
        if (i->id == id) return i.get();
    return nullptr;
}
int ObjectIndexOf(CInstance* i) { return World->objectOf[i]; }
bool Never(CInstance*) { return false; }
uint64_t StampZero(CInstance*) { return 0; }
// Stands for running the event code. GestureEventDataMap is noted here, in the middle of the
// delivery, because it is -1 again once the delivery is over.
void Perform(CInstance* self, CInstance*, int type, int subtype) {
    EXPECT_EQ(type, EVENT_GESTURE);
    World->performed.push_back({self->id, subtype});
    World->dataMaps.push_back(GestureEventDataMap);
}
// Replaces the collision test by a box of 10 pixels to each side of the instance's position, so no
// sprite or mask is needed.
bool Near(CInstance* i, float x, float y) { return std::fabs(i->x - x) < 10 && std::fabs(i->y - y) < 10; }

}  // namespace

TEST_F(GestureTest, TapReachesInstancesUnderItAndGlobalEventsEverywhere) {
    DeliveryWorld world;
    World = &world;
    auto add = [&](int id, int object, float x, float y) {
        world.instances.push_back(std::make_unique<CInstance>(x, y, id, -1, false));
        world.objectOf[world.instances.back().get()] = object;
    };
    add(1, 7, 50, 50);
    add(2, 7, 300, 300);
    add(3, 8, 600, 600);
    // Builds on the fixture's table, so its lock replacements stay in force.
    RunServicesTable t = table;
    t.ObjectLists_Get = DeliveryLists;
    t.CObjectZD_NextInstance = NextOfObject;
    t.CInstance_GetCreationStamp = StampZero;
    t.PerformEvent_Instance = Perform;
    RunServices_Install(&t);
    InstanceServices s = *Instances;
    s.find = FindById;
    s.objectIndex = ObjectIndexOf;
    s.isDestroyed = Never;
    s.isDeactivated = Never;
    s.objectFind = FakeObject;
    const InstanceServices* previousInstances = InstanceServices_Install(&s);
    bool (*previousTest)(CInstance*, float, float) = IO_InstanceContainsPoint;
    IO_InstanceContainsPoint = Near;

    // The touch is 2 pixels off instance 1 and far from 2 and 3.
    Finger(0, true, 52, 48);
    Pass();
    Finger(0, false);
    Pass();
    Pass();
    ASSERT_EQ(GestureEvents.size(), 1u);
    // The targets list holds only the instance under the touch. Instance 3 gets the global event
    // without being a target.
    EXPECT_EQ(GestureEvents[0].targets, std::vector<int>{1});
    // The instance event runs before the global one. Instance 2 has the same event as 1 but is too
    // far away, and 3 runs although the touch is nowhere near it.
    EXPECT_EQ(world.performed, (std::vector<std::pair<int, int>>{{1, GE_TAP}, {3, GESTURE_GLOBAL_BASE + GE_TAP}}));
    // Both events must see the map of the same gesture.
    EXPECT_EQ(world.dataMaps, (std::vector<int>{GestureEvents[0].map, GestureEvents[0].map}));
    EXPECT_EQ(GestureEventDataMap, -1);

    IO_InstanceContainsPoint = previousTest;
    InstanceServices_Install(previousInstances);
    // Goes back to the fixture's table, since the local one ends with this function; TearDown then
    // installs the one from before the test.
    RunServices_Install(&table);
    World = nullptr;
}

}  // namespace test_gesture
