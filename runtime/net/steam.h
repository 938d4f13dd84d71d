// The Steam layer's start-up, frame pump and shutdown. The client library is
// looked for at run time beside the program; without it the game runs
// without Steam and every steam_* built-in answers its default.
#pragma once

#include <cstdint>

extern bool g_bSteamInitialised;

// The library file looked for in the program's folder.
constexpr const char* STEAM_LIBRARY_NAME = "libsteam_api.so";

void InitSteamFunctions();
void Steam_Init();
bool LoadSteamLib();
bool Steam_IsInitialised();
void Steam_Process();
void Steam_Shutdown();
// The start-up's error text, or null.
const char* Steam_ErrorText();
// Forgets a failed start-up (a new start of the runtime in the same process).
void Steam_ResetForRestart();

// The features' start and end, and the statistics store step.
void Steam_UserStats_Init();
void Steam_RemoteStorage_Init();
void Steam_Screenshots_Init();
void Steam_Friends_Init();
void Steam_UGC_Init();
void Steam_UserStats_Shutdown();
void Steam_RemoteStorage_Shutdown();
void Steam_Screenshots_Shutdown();
void Steam_Friends_Shutdown();
void Steam_UGC_Shutdown();
void Steam_StoreStatsStep();
// Fills the table of the library's interfaces; false when one is missing.
bool Steam_GetInterfaces(void** table);
