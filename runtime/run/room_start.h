// Entering, leaving and switching rooms, the room requests of the game, and
// the per-instance animation step.
#pragma once

#include <cstdint>

#include "runtime/core/fwd.h"

// Enters the room: builds its runtime room from the template (or re-enters
// the kept runtime room of a persistent room), brings in the persistent
// instances, runs the creation events and codes, game start (gameStart), the
// room's creation code and room start.
void StartRoom(int room, bool gameStart);
// Leaves the current room: room end (and the game-end events when the game
// ends), the persistent instances put aside, the runtime room kept or deleted.
void EndRoom(bool gameEnds);
// EndRoom, then StartRoom. After a room whose end freed much, the heap's free
// pages go back to the system, and what the GL driver frees over the next
// frames goes back after their third (Room_FrameDrawn).
void SwitchRoom(int room);
// The room the game plays its levels in: leaving it for another room gives
// the heap's free pages back also when the arenas hold much free, whatever
// the room freed (what play's draws and shots freed outside the count); its
// restart does not. -1: none.
void Room_SetPlayRoom(int room);
// A stop of play (a test play sent back to editing, a level left for the
// main menu): the heap's free pages go back as at a switch out of the room of
// play, after the step (at the switch, when the stop leaves its room), and
// once the give-back ends the memory ceiling's resident reading is taken anew
// against the count (MemoryCeiling_TakeResidentAnew); it rests till then.
void Room_GiveBackAfterAStop();
// After every frame's drawing: begins the give-back a stop asked for in its
// room, ends the one a room switch or a stop began.
void Room_FrameDrawn();

// room_goto: the room to switch to after the step; a missing room ends the
// game with "Unexisting room number: ".
void Room_Goto(int room);
// room_goto_previous and room_goto_next in the room order; before the first
// or after the last room they end the game.
void Room_GotoPrevious();
void Room_GotoNext();
// room_restart: room_goto of the current room.
void Room_Restart();

// One step of an instance's image animation with its animation-end event.
void Run_AnimateInstance(CInstance* instance);
// Whether the per-step walks (previous position, animation, motion) would
// change nothing in the instance and run none of its events, now and in any
// later step until one of the fields they read is written or a sprite's
// frames, kind or playback speed change.
bool Run_InstanceAtRest(CInstance* instance);
// The state outside instances that the animation step reads: it moves on
// when a sprite is added, deleted or replaced, or its animation fields change.
uint64_t Run_AnimationWorldVersion();
