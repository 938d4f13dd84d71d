// The members of the resource family that InitResourceFunctions registers
// beside the sprite and background ones, each family in its order.
#pragma once

void InitSoundFunctions();
void InitFontFunctions();
void InitScriptFunctions();
void InitPathFunctions();
void InitTimeLineFunctions();
void InitObjectFunctions();
void InitRoomFunctions();
void InitAssetFunctions();
