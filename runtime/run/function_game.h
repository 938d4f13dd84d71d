// The 'Game' built-in family: motion, motion planning, collision questions,
// instance creation, destruction, change and (de)activation, room changes,
// the game's end, restart, save and load, and the shape tests; with the
// direct entries that compiled game code calls instead of the table.
#pragma once

#include "runtime/core/fwd.h"

struct RValue;

// Registers the family (Function_Game_Init, declared with the other
// start-up registrars in runtime/run/run_seams.h).

// Direct entries.
bool Instance_Exists(CInstance* self, CInstance* other, int target);
int Instance_Number(CInstance* self, CInstance* other, int target);
int Instance_Create(float x, float y, int object);
void Instance_Destroy(CInstance* self, CInstance* other, int target, bool performEvents);
void Instance_DestroyArgs(CInstance* self, CInstance* other, int argc, RValue* args);
void Instance_ChangeDirect(CInstance* instance, int object, bool performEvents);
bool Position_Meeting(CInstance* self, CInstance* other, float x, float y, int target);
void RoomGotoNext_Direct();
void GameEnd_Direct();
