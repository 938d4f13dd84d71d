// The small commands behind the room, game and instance built-ins: the game
// restart request, setting an instance's sprite, snapping, wrapping, heading
// for a point, and saving the screen as a PNG file.
#pragma once

#include "runtime/core/fwd.h"

// game_restart: the restart code as the pending room (room changes and the
// game's end are in runtime/run/room_start.h and run_state.h).
void Game_Restart();

// The sprite when it exists, else a non-fatal "Setting instance to
// non-existing sprite: " report.
void Command_InstanceSprite(CInstance* instance, int sprite);
// Each coordinate with a positive snap becomes the nearest multiple of it
// (halves to even).
void Command_MoveSnap(CInstance* instance, float hsnap, float vsnap);
// The drag-and-drop wrap: an instance that left the room on the side it moves
// towards comes in on the other, by the sprite's scaled size.
void Command_MoveWrap(CInstance* instance, bool horizontal, bool vertical);
// Direction towards (x, y) with the given speed.
void Command_MoveTowardsPoint(CInstance* instance, float x, float y, float speed);
// The current render target over the back-buffer size as a PNG file.
void Command_SaveScreen(const char* fileName);

// The message followed by n in decimal, in one static buffer that the next
// call overwrites.
const char* Message_WithNumber(const char* message, int n);
