#include "runtime/net/steam.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/shared_library.h"
#include "runtime/core/console.h"
#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/run/archive.h"
#include "runtime/run/runner.h"

bool g_bSteamInitialised = false;

namespace {

bool StartupFailed = false;
bool SteamWanted = false;
const char* ErrorText = nullptr;
void* Library = nullptr;
bool MissingEntry = false;

using InitSafeFn = bool (*)();
using VoidFn = void (*)();

const char* const kEntryNames[11] = {
    "SteamAPI_Init",           "SteamAPI_InitSafe",          "SteamClient",
    "SteamAPI_RunCallbacks",   "SteamAPI_Shutdown",          "SteamAPI_GetHSteamUser",
    "SteamAPI_GetHSteamPipe",  "SteamAPI_RegisterCallback",  "SteamAPI_UnregisterCallback",
    "SteamAPI_RegisterCallResult", "SteamAPI_UnregisterCallResult",
};
void* Entries[11] = {};
enum { kInit, kInitSafe, kClient, kRunCallbacks, kShutdown };

void* Interfaces[20] = {};

// The program's folder with a trailing "/".
std::string ProgramFolder() {
    std::string path = GetExecutablePath() != nullptr ? GetExecutablePath() : "";
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

void FreeLibrary() {
    Library_Close(Library);
    Library = nullptr;
    for (void*& e : Entries) e = nullptr;
}

bool SteamInitInner() {
    DebugConsole->Output("Steam - SteamAPI_InitSafe\n");
    if (!reinterpret_cast<InitSafeFn>(Entries[kInitSafe])()) {
        DebugConsole->Output("SteamAPI_InitSafe() failed\n");
        ErrorText = "Steam must be running to play this game (SteamAPI_InitSafe() failed)";
        return false;
    }
    for (void*& slot : Interfaces) slot = nullptr;
    Steam_GetInterfaces(Interfaces);
    DebugConsole->Output("Steam - Steam_UserStats_Init()\n");
    Steam_UserStats_Init();
    DebugConsole->Output("Steam - Steam_RemoteStorage_Init()\n");
    Steam_RemoteStorage_Init();
    DebugConsole->Output("Steam - Steam_Screenshots_Init()\n");
    Steam_Screenshots_Init();
    DebugConsole->Output("Steam - Steam_Friends_Init()\n");
    Steam_Friends_Init();
    DebugConsole->Output("Steam - Steam_UGC_Init()\n");
    Steam_UGC_Init();
    g_bSteamInitialised = true;
    DebugConsole->Output("g_bSteamInitialised being set to true");
    return true;
}

void F_SteamInitialised(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_SetNumber(&result, g_bSteamInitialised ? 1.0 : 0.0);
}

}  // namespace

bool LoadSteamLib() {
    const std::string path = ProgramFolder() + STEAM_LIBRARY_NAME;
    std::string reason;
    Library = Library_Open(path.c_str(), &reason);
    if (Library == nullptr) {
        DebugConsole->Output("ERROR: Failed to load steam_api.dll error %d\n", Library_LastErrorCode());
        ErrorText = "Error loading steam_api.dll";
        return false;
    }
    MissingEntry = false;
    for (int i = 0; i < 11; ++i) {
        Entries[i] = Library_Symbol(Library, kEntryNames[i]);
        if (Entries[i] == nullptr) {
            DebugConsole->Output("ERROR: Failed to find function %s error %d\n", kEntryNames[i],
                                 Library_LastErrorCode());
            MissingEntry = true;
        }
    }
    if (MissingEntry) {
        ErrorText = "Failed to find steam api functions";
        return false;
    }
    return true;
}

void Steam_Init() {
    if (g_bSteamInitialised || StartupFailed) {
        DebugConsole->Output("Steam already initialised\n");
        return;
    }
    const int32_t appId = ArchiveHeaderRead ? static_cast<int32_t>(ArchiveHeader.steamAppId) : 0;
    if (appId == 0) return;
    SteamWanted = true;
    if (appId < 0) {
        DebugConsole->Output("Steam being initialised with appId %lld\n", -static_cast<long long>(appId));
    } else {
        char path[1024];
        std::string folder = ProgramFolder();
        folder.pop_back();
        std::snprintf(path, sizeof(path), "%s/steam_appid.txt", folder.c_str());
        DebugConsole->Output("steamfile:%s\n", path);
        FILE* file = std::fopen(path, "wb");
        if (file == nullptr) {
            DebugConsole->Output("Failed to open %s\n", path);
        } else {
            std::fprintf(file, "%d", appId);
            std::fclose(file);
        }
    }
    DebugConsole->Output("Steam_Init\n");
    if (!LoadSteamLib()) {
        DebugConsole->Output("Failed LoadSteamLib() call: %s\n", ErrorText != nullptr ? ErrorText : "");
    } else {
        const bool ok = SteamInitInner();
        DebugConsole->Output("Steam_Init\n");
        if (ok) {
            DebugConsole->Output("LoadSteamLib and _steamInit both ok\n");
            return;
        }
    }
    StartupFailed = true;
    if (ErrorText != nullptr) DebugConsole->Output("SteamInit failed: %s\n", ErrorText);
    else DebugConsole->Output("SteamInit failed with no msg\n");
    FreeLibrary();
}

bool Steam_IsInitialised() { return g_bSteamInitialised; }
const char* Steam_ErrorText() { return ErrorText; }

void Steam_ResetForRestart() {
    StartupFailed = false;
    SteamWanted = false;
    ErrorText = nullptr;
}

void InitSteamFunctions() {
    Steam_Init();
    Function_Add("steam_initialised", F_SteamInitialised, 0);
}

void Steam_Process() {
    if (!g_bSteamInitialised) return;
    reinterpret_cast<VoidFn>(Entries[kRunCallbacks])();
    Steam_UserStats_StoreStep();
}

void Steam_Shutdown() {
    if (!g_bSteamInitialised) return;
    DebugConsole->Output("Steam_Shutdown\n");
    Steam_UserStats_Shutdown();
    Steam_RemoteStorage_Shutdown();
    Steam_Screenshots_Shutdown();
    Steam_Friends_Shutdown();
    Steam_UGC_Shutdown();
    reinterpret_cast<VoidFn>(Entries[kShutdown])();
    g_bSteamInitialised = false;
    FreeLibrary();
}
