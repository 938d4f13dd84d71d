// The legacy joystick events of the step, from the two joysticks.
#include "platform/gamepad.h"
#include "runtime/core/command_line_flags.h"
#include "runtime/io/gamepad.h"
#include "runtime/io/io_events.h"
#include "runtime/instance/event.h"
#include "runtime/io/input_event_services.h"

namespace {

constexpr uint32_t JOYSTICK1_PRESENT = 1u << 0;
constexpr uint32_t JOYSTICK2_PRESENT = 1u << 1;
constexpr uint32_t DETECTION_PENDING = 1u << 16;

// -1 until the first pass computes it.
int AnyObjectHasJoystickEvents = -1;
uint32_t Presence = DETECTION_PENDING;

// The four ranges are the direction and button subtypes of joystick 1, then of joystick 2, and
// must match the bases Joystick_Events passes on: base 20 plus buttons 1 to 8 is 21 to 28.
bool ComputeAnyObject() {
    int total = 0;
    const int ranges[4][2] = {{16, 19}, {21, 28}, {31, 34}, {36, 43}};
    for (const auto& range : ranges)
        for (int subtype = range[0]; subtype <= range[1]; ++subtype) {
            int count = 0;
            const int* objects = nullptr;
            INPUT_SERVICE(ObjectLists_Get)(EVENT_MOUSE, subtype, &count, &objects);
            total += count;
        }
    return total > 0;
}

void JoystickEvents(int id, int directionBase, int buttonBase) {
    PadJoyPos pos;
    if (!PadSystem_Get()->JoyGetPosEx(id, &pos)) return;
    const uint32_t x = pos.x, y = pos.y, buttons = pos.buttons;
    // Readings from 20000 to 44000 count as centred: x = 10000 raises directionBase and x = 50000
    // raises directionBase + 1. Both axes are tested, so a diagonal raises two events.
    if (x < 20000) IO_PerformEventAll(EVENT_MOUSE, directionBase);
    if (x > 44000) IO_PerformEventAll(EVENT_MOUSE, directionBase + 1);
    if (y < 20000) IO_PerformEventAll(EVENT_MOUSE, directionBase + 2);
    if (y > 44000) IO_PerformEventAll(EVENT_MOUSE, directionBase + 3);
    for (int k = 1; k <= 8; ++k)
        if (buttons & (1u << (k - 1))) IO_PerformEventAll(EVENT_MOUSE, buttonBase + k);
}

}  // namespace

void Joystick_Detect() {
    // Nothing is probed until Joystick_Events has found that an object uses these events. The
    // pending bit is still set at that point, so a device change that came earlier is not lost.
    if (AnyObjectHasJoystickEvents != 1) return;
    PadSystem* system = PadSystem_Get();
    for (int id = 0; id < 2; ++id) {
        const uint32_t bit = id == 0 ? JOYSTICK1_PRESENT : JOYSTICK2_PRESENT;
        if (system->JoyGetPos(id))
            Presence |= bit;
        else
            Presence &= ~bit;
    }
}

void Joystick_Events() {
    if (NoDirectInput) return;
    // Computed once and kept until Joystick_Reset, so the object lists are not searched at each
    // step.
    if (AnyObjectHasJoystickEvents < 0) AnyObjectHasJoystickEvents = ComputeAnyObject() ? 1 : 0;
    if (AnyObjectHasJoystickEvents == 0) return;
    if (Presence & DETECTION_PENDING) {
        Presence &= ~DETECTION_PENDING;
        Joystick_Detect();
    }
    if ((Presence & (JOYSTICK1_PRESENT | JOYSTICK2_PRESENT)) == 0) return;
    if (Presence & JOYSTICK1_PRESENT) JoystickEvents(0, 16, 20);
    if (Presence & JOYSTICK2_PRESENT) JoystickEvents(1, 31, 35);
}

void Joystick_Reset() {
    AnyObjectHasJoystickEvents = -1;
    Presence = DETECTION_PENDING;
}
