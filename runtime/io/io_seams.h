// Calls of the input state into the gamepad, virtual-key and gesture passes,
// and into the skeleton sprites' animation events.
#pragma once

void Gamepad_Update();
void Gamepad_Shutdown();
void IO_VirtualKeys_Create();
void IO_VirtualKeys_Update();
void IO_VirtualKeys_Free();
// The touch gesture pass at the start of the mouse events.
void IO_GesturePass();
// event_data outside gesture events: the skeleton animation event's map while
// that event (other event 59) runs, else -1 without asking the skeleton kit.
int Skeleton_EventDataMap();
// The map of the running skeleton animation event (runtime/graphics/skeleton_sprite.cpp).
int SkeletonEventMap();
