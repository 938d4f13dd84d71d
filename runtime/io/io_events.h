// The input events of the step: keyboard, key press and key release from the
// frame's key flags, and the mouse events.
#pragma once

#include "runtime/core/fwd.h"

void IO_KeyboardEvents();
void IO_MouseEvents();

// Dispatch of one event to every instance of the objects that have it.
void IO_PerformEventAll(int type, int subtype);
// The same for the instances under the mouse's room position only.
void IO_PerformEventUnderMouse(int type, int subtype);

// The mouse room position, current and previous (kept by IO_MouseEvents).
extern int IOMouseRoomX, IOMouseRoomY;
extern int IOMouseRoomPrevX, IOMouseRoomPrevY;
// Whether the window counts as visible (mouse events run only then).
extern bool IOWindowVisible;
// The precise point test of an instance (replaceable for tests).
extern bool (*IO_InstanceContainsPoint)(CInstance* instance, float x, float y);
