#include "runtime/run/run_state.h"

int PendingRoom = ROOM_NONE;

void Game_RequestEnd() { PendingRoom = ROOM_END_GAME; }
