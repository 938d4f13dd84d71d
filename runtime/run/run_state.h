// The pending room change that the main loop acts on after the frame.
#pragma once

// -1 nothing pending, a room index, or one of the codes below.
extern int PendingRoom;

constexpr int ROOM_NONE = -1;
constexpr int ROOM_END_GAME = -100;
constexpr int ROOM_RESTART_GAME = -200;
constexpr int ROOM_LOAD_GAME = -300;
constexpr int ROOM_ABORT_GAME = -400;

// Ends the game after the current frame.
void Game_RequestEnd();
