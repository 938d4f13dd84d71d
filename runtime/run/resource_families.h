// The members of the resource family that InitResourceFunctions registers
// beside the sprite, background and font ones, each family in its order.
#pragma once

void InitSoundFunctions();
void InitScriptFunctions();
void InitPathFunctions();
void InitTimeLineFunctions();
void InitObjectFunctions();
void InitRoomFunctions();
void InitAssetFunctions();
