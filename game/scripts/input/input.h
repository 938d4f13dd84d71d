// Fighter input variables and menu input: the computer fighter's input
// reset, the analog-control rules shared by the input readers, and the menu
// navigation reader.
#pragma once

#include "game/kit/kit.h"

namespace game {

ZDL_DECLARE_SCRIPT(cpu_get_keys)
ZDL_DECLARE_SCRIPT(scr_get_keys)
ZDL_DECLARE_SCRIPT(get_menu_keys)
ZDL_DECLARE_SCRIPT(gp_any)

namespace input {

// The direction of an analog control in degrees counter-clockwise from the
// right (vertical axis growing downward), 0 inside the centred square of
// half-width `deadzone`, snapped to a multiple of 15.
Value AnalogAngle(const Value& h, const Value& v, const Value& deadzone);

// The sectors of a snapped angle, bounds included (the diagonals lie in two).
bool SectorUp(const Value& angle);
bool SectorLeft(const Value& angle);
bool SectorDown(const Value& angle);
bool SectorRight(const Value& angle);

// One step of an analog control of self (the left or the right one): its
// Dead, Edge and Angle variables are written from h and v with self's
// `deadzone` and `edgezone`; the four directions it holds and presses come
// back (a press needs the control centred on the previous step).
struct AnalogDirections {
    bool holdUp = false, holdDown = false, holdLeft = false, holdRight = false;
    bool pressUp = false, pressDown = false, pressLeft = false, pressRight = false;
};
AnalogDirections AnalogStep(bool left, const Value& h, const Value& v);

// The walk band of the left control: pressed when an axis is in the band
// now and was not three steps back; held while tilted but not fully.
bool WalkPressed(const Value& h, const Value& v);
bool WalkHeld();

// After the step's presses and holds: the four history arrays take the
// controls' current values.
void ShiftHistory();
// The press buffers in their order, each restarted by a press and counted
// up to its window.
void UpdatePressBuffers();
// kAnyPress, the roll and the air-dash requests.
void DeriveInputs();

}  // namespace input
}  // namespace game
