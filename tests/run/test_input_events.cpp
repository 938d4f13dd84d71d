// The keyboard events of the step raised from the frame's key flags.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "run_test_support.h"
#include "runtime/io/io_events.h"
#include "runtime/io/io_state.h"
#include "runtime/run/event_passes.h"
#include "runtime/run/run_state.h"

namespace test_input_events {

namespace {

// Works the key path by hand: Down and Up call the key callbacks, IO_UpdateKeyboardMouse brings
// the frame's flags up to date, and IO_KeyboardEvents raises the events from those flags into
// world.events. A test has to keep that order, or its keys are missing from the flags.
class InputEventTest : public RunWorldTest {
protected:
    void SetUp() override {
        RunWorldTest::SetUp();
        world.hasRoom = true;
        Run_SetCurrentRoom(TestRoomPointer());
        // The key state is global and outlives a test, so it is cleared here and again in
        // TearDown; a key left down would raise events in the next test.
        IO_ResetAll();
        IOInputChangedByGame = false;
    }
    void TearDown() override {
        IO_ResetAll();
        RunWorldTest::TearDown();
    }
    // Keeps the order of raising and any repeats, so comparing the whole vector also catches an
    // event raised twice.
    std::vector<int> Ids(int type, int subtype) const {
        std::vector<int> ids;
        for (const auto& e : world.EventsOf(type, subtype)) ids.push_back(e.id);
        return ids;
    }
    static void Down(int key) { IO_OnKeyDown(&key, 0, 0); }
    static void Up(int key) { IO_OnKeyUp(&key, 0); }
};

}  // namespace

TEST_F(InputEventTest, AKeyPressReachesTheInstancesOfObjectsWithTheEvent) {
    world.ListEvent(EVENT_KEYPRESS, 65, 0);
    TestInstance* a = world.Add(0);
    TestInstance* off = world.Add(0);
    off->deactivated = true;
    world.Add(1);  // no key-press event
    Down(65);
    IO_UpdateKeyboardMouse();
    IO_KeyboardEvents();
    EXPECT_EQ(Ids(EVENT_KEYPRESS, 65), (std::vector<int>{a->id}));
    world.events.clear();
    IO_UpdateKeyboardMouse();  // held: no second press
    // The pressed flags are zeroed by hand while 65 is still down, so what follows shows that a
    // held key without its pressed flag raises no press.
    std::memset(IOFrame.keyPressed, 0, sizeof IOFrame.keyPressed);
    IO_KeyboardEvents();
    EXPECT_TRUE(Ids(EVENT_KEYPRESS, 65).empty());
}

TEST_F(InputEventTest, ATapInOneFrameRaisesKeyboardPressAndReleaseThenTheAnyKeyEvents) {
    // Subtype 0 is listed too, so a no-key event raised beside a key would show up in the
    // comparison.
    for (int type : {EVENT_KEYBOARD, EVENT_KEYPRESS, EVENT_KEYRELEASE})
        for (int subtype : {0, 1, 65}) world.ListEvent(type, subtype, 0);
    TestInstance* a = world.Add(0);
    Down(65);
    Up(65);
    IO_UpdateKeyboardMouse();
    IO_KeyboardEvents();
    std::vector<std::pair<int, int>> got;
    for (const auto& e : world.events)
        if (e.id == a->id) got.emplace_back(e.type, e.subtype);
    // The release came before the update, yet the key still counts as held for this frame. The
    // order is checked too: all three events of key 65, then the three of subtype 1.
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{EVENT_KEYBOARD, 65},
                                                      {EVENT_KEYPRESS, 65},
                                                      {EVENT_KEYRELEASE, 65},
                                                      {EVENT_KEYBOARD, 1},
                                                      {EVENT_KEYPRESS, 1},
                                                      {EVENT_KEYRELEASE, 1}}));
}

TEST_F(InputEventTest, NoKeyEventsEveryFrameWithoutKeys) {
    world.ListEvent(EVENT_KEYBOARD, 0, 0);
    world.ListEvent(EVENT_KEYPRESS, 0, 0);
    world.ListEvent(EVENT_KEYRELEASE, 0, 0);
    TestInstance* a = world.Add(0);
    IO_UpdateKeyboardMouse();
    IO_KeyboardEvents();
    // No update in between: the flags stand, so a second pass raises each event again and every
    // list holds the id twice.
    IO_KeyboardEvents();
    EXPECT_EQ(Ids(EVENT_KEYBOARD, 0), (std::vector<int>{a->id, a->id}));
    EXPECT_EQ(Ids(EVENT_KEYPRESS, 0), (std::vector<int>{a->id, a->id}));
    EXPECT_EQ(Ids(EVENT_KEYRELEASE, 0), (std::vector<int>{a->id, a->id}));
}

TEST_F(InputEventTest, KeysBelow8RaiseNothingOfTheirOwn) {
    world.ListEvent(EVENT_KEYPRESS, 5, 0);
    world.ListEvent(EVENT_KEYPRESS, 1, 0);
    TestInstance* a = world.Add(0);
    Down(5);
    IO_UpdateKeyboardMouse();
    IO_KeyboardEvents();
    EXPECT_TRUE(Ids(EVENT_KEYPRESS, 5).empty());
    EXPECT_TRUE(Ids(EVENT_KEYPRESS, 1).empty()) << "only keys 8-255 count as any key";
    (void)a;
}

}  // namespace test_input_events
