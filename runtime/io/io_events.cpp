/*
 * Turns the key and mouse flags of the input state into events for the game's instances. The
 * keyboard and mouse passes test the flags and send each event either to the active instances of
 * the objects listed for it or just to those under the mouse; both ways run through Dispatch and
 * ForEachListed. The mouse pass must store the new room position before it sends these events,
 * because the under-mouse test reads it. Each walk is limited by a pass number, which keeps out
 * instances created while it runs.
 */
#include "runtime/io/io_events.h"

#include <unordered_set>

#include "runtime/core/game_header.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/run_state.h"
#include "runtime/core/seams.h"
#include "runtime/instance/instance.h"
#include "runtime/io/io_seams.h"
#include "runtime/io/io_state.h"
#include "runtime/instance/event.h"
#include "runtime/io/input_event_services.h"
#include "runtime/io/window_state.h"

int IOMouseRoomX = 0, IOMouseRoomY = 0;
int IOMouseRoomPrevX = 0, IOMouseRoomPrevY = 0;
bool IOWindowVisible = true;

namespace {

bool PointInInstance(CInstance* instance, float x, float y) { return instance->CollisionPoint(x, y, true); }

template <typename Fn>
void ForEachListed(int type, int subtype, uint64_t pass, Fn&& fn) {
    int count = 0;
    const int* objects = nullptr;
    INPUT_SERVICE(ObjectLists_Get)(type, subtype, &count, &objects);
    for (int i = 0; i < count; ++i) {
        CObjectZD* object = Object_Find(objects[i]);
        if (object == nullptr) continue;
        void* cursor = nullptr;
        for (CInstance* instance = INPUT_SERVICE(CObjectZD_NextInstance)(object, &cursor); instance != nullptr;
             instance = INPUT_SERVICE(CObjectZD_NextInstance)(object, &cursor)) {
            if (!Instance_IsActive(instance)) continue;
            // If Run_AdvancePass returns 8, the limit is 7: an instance stamped 7 gets the event,
            // one stamped 8 does not. Without this, a handler that creates instances of its own
            // object could keep the walk going.
            if (INPUT_SERVICE(CInstance_GetCreationStamp)(instance) > pass) continue;
            fn(instance);
        }
    }
}

bool UnderMouse(CInstance* instance) {
    return IO_InstanceContainsPoint(instance, static_cast<float>(IOMouseRoomX), static_cast<float>(IOMouseRoomY));
}

void Dispatch(int type, int subtype, bool underMouse) {
    const uint64_t remembered = Run_AdvancePass() - 1;
    ForEachListed(type, subtype, remembered, [&](CInstance* instance) {
        if (underMouse && !UnderMouse(instance)) return;
        INPUT_SERVICE(PerformEvent_Instance)(instance, instance, type, subtype);
    });
}

void HeldButtonEvents() {
    bool any = false;
    for (int b = 1; b <= 3; ++b) {
        // Pressed counts as held too, so a click that went down and up between two passes still
        // gives the held events once.
        if (IO_GetMouseButtonDown(b, 0) || IO_GetMouseButtonPressed(b, 0)) {
            any = true;
            IO_PerformEventUnderMouse(EVENT_MOUSE, b - 1);
            IO_PerformEventAll(EVENT_MOUSE, 49 + b);
        }
    }
    if (!any) IO_PerformEventUnderMouse(EVENT_MOUSE, 3);
}

void MouseEnterLeave() {
    // Evaluate every instance once, marking it with this pass's serial.
    const uint64_t evaluated = Run_AdvancePass();
    std::unordered_set<CInstance*> seen;
    for (int subtype : {10, 11}) {
        ForEachListed(EVENT_MOUSE, subtype, evaluated - 1, [&](CInstance* instance) {
            // An instance listed for both subtypes must be evaluated once: a second round would
            // compare the new state with itself and turn 13 into 1, losing the change.
            if (!seen.insert(instance).second) return;
            const int inside = UnderMouse(instance) ? 1 : 2;
            const int old = instance->mouseEnterState & 3;
            // Bits 0-1 hold 1 for inside or 2 for outside, bits 2-3 what changed. Going from
            // outside to inside gives ((1 ^ 2) << 2) | 1 = 13, and 13 & 5 is 5: enter. Going back
            // outside gives 14, and 14 & 10 is 10: leave. Staying inside gives 1, so neither
            // fires.
            instance->mouseEnterState = static_cast<uint8_t>((((inside ^ old) & 3) << 2) | inside);
        });
    }
    const uint64_t enterPass = Run_AdvancePass() - 1;
    ForEachListed(EVENT_MOUSE, 10, enterPass, [&](CInstance* instance) {
        if ((instance->mouseEnterState & 5) == 5) INPUT_SERVICE(PerformEvent_Instance)(instance, instance, EVENT_MOUSE, 10);
    });
    const uint64_t leavePass = Run_AdvancePass() - 1;
    ForEachListed(EVENT_MOUSE, 11, leavePass, [&](CInstance* instance) {
        if ((instance->mouseEnterState & 10) == 10) INPUT_SERVICE(PerformEvent_Instance)(instance, instance, EVENT_MOUSE, 11);
    });
}

}  // namespace

bool (*IO_InstanceContainsPoint)(CInstance* instance, float x, float y) = PointInInstance;

void IO_PerformEventAll(int type, int subtype) { Dispatch(type, subtype, false); }
void IO_PerformEventUnderMouse(int type, int subtype) { Dispatch(type, subtype, true); }

void IO_KeyboardEvents() {
    bool anyDown = false, anyPressed = false, anyReleased = false;
    for (int k = 8; k < IO_KEYS; ++k) {
        const bool down = IO_KeyDown(k), pressed = IO_KeyPressed(k), released = IO_KeyReleased(k);
        if (down || pressed) {
            anyDown = true;
            IO_PerformEventAll(EVENT_KEYBOARD, k);
        }
        if (pressed) {
            anyPressed = true;
            IO_PerformEventAll(EVENT_KEYPRESS, k);
        }
        if (released) {
            anyReleased = true;
            IO_PerformEventAll(EVENT_KEYRELEASE, k);
        }
    }
    // Each type gets one closing event, subtype 1 if some key had it and 0 if none did, so 0 and 1
    // must stay out of the loop's key numbers.
    IO_PerformEventAll(EVENT_KEYBOARD, anyDown ? 1 : 0);
    IO_PerformEventAll(EVENT_KEYPRESS, anyPressed ? 1 : 0);
    IO_PerformEventAll(EVENT_KEYRELEASE, anyReleased ? 1 : 0);
}

void IO_MouseEvents() {
    if (!IOWindowVisible) return;
    IO_GesturePass();
    IOMouseRoomPrevX = IOMouseRoomX;
    IOMouseRoomPrevY = IOMouseRoomY;
    IOMouseRoomX = static_cast<int>(GetMouseRoomX(0));
    IOMouseRoomY = static_cast<int>(GetMouseRoomY(0));
    const bool newLayout = ArchiveHasLayers;
    // The older layout sends the held events before the presses, the newer one after them;
    // handlers can depend on that order, so keep both calls.
    if (!newLayout) HeldButtonEvents();
    for (int b = 1; b <= 3; ++b) {
        if (!IO_GetMouseButtonPressed(b, 0)) continue;
        IO_PerformEventUnderMouse(EVENT_MOUSE, 3 + b);
        IO_PerformEventAll(EVENT_MOUSE, 12);
        IO_PerformEventAll(EVENT_MOUSE, 52 + b);
    }
    if (newLayout) HeldButtonEvents();
    for (int b = 1; b <= 3; ++b) {
        if (!IO_GetMouseButtonReleased(b, 0)) continue;
        IO_PerformEventUnderMouse(EVENT_MOUSE, 6 + b);
        IO_PerformEventAll(EVENT_MOUSE, 13);
        IO_PerformEventAll(EVENT_MOUSE, 55 + b);
    }
    MouseEnterLeave();
    if (IO_WheelUp(0)) IO_PerformEventAll(EVENT_MOUSE, 60);
    if (IO_WheelDown(0)) IO_PerformEventAll(EVENT_MOUSE, 61);
}
