/*
 * Brings the Steam client library up, pumps it and takes it down, working through function
 * pointers looked up at run time. InitSteamFunctions runs Steam_Init, which reads the app id,
 * loads the library into Entries and then lets _steamInit start it, fill SteamInterfaces and start
 * the features. g_bSteamInitialised is the gate for the frame pump and the shutdown, while
 * StartupFailed blocks further attempts after a failure. The register functions forward callback
 * objects to the library, and a list of live call results lets shutdown delete the ones still
 * waiting before the library is closed.
 */
#include "runtime/net/steam.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_replace.h"
#include "platform/shared_library.h"
#include "runtime/core/console.h"
#include "runtime/core/functions.h"
#include "runtime/core/game_header.h"
#include "runtime/core/runner_state.h"
#include "runtime/core/rvalue.h"
#include "runtime/data/async_requests.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/net/steam_internal.h"

bool g_bSteamInitialised = false;
// Indexed by the kSteam... slot numbers. A slot can be null even after a good start, since filling
// ends at the first interface the library does not give.
void* SteamInterfaces[kSteamInterfaceCount] = {};

namespace {

// Latched by a failed Steam_Init, so later calls return at once until Steam_ResetForRestart clears
// it.
bool StartupFailed = false;
bool SteamWanted = false;
// Points only at string literals, so it needs no freeing and stays valid after the library is
// unloaded.
const char* ErrorText = nullptr;
void* Library = nullptr;
bool MissingEntry = false;

using InitSafeFn = bool (*)();
using VoidFn = void (*)();

// The order must match the enum below, which indexes Entries: "SteamAPI_Shutdown" is at 4 and so
// is kShutdown. A new name needs its enumerator at the same place, and both array sizes and the
// loop bound in LoadSteamLib raised.
const char* const kEntryNames[11] = {
    "SteamAPI_Init",           "SteamAPI_InitSafe",          "SteamClient",
    "SteamAPI_RunCallbacks",   "SteamAPI_Shutdown",          "SteamAPI_GetHSteamUser",
    "SteamAPI_GetHSteamPipe",  "SteamAPI_RegisterCallback",  "SteamAPI_UnregisterCallback",
    "SteamAPI_RegisterCallResult", "SteamAPI_UnregisterCallResult",
};
// All null while no library is loaded; the register functions below rely on that to do nothing.
void* Entries[11] = {};
enum {
    kInit,
    kInitSafe,
    kClient,
    kRunCallbacks,
    kShutdown,
    kGetHSteamUser,
    kGetHSteamPipe,
    kRegisterCallback,
    kUnregisterCallback,
    kRegisterCallResult,
    kUnregisterCallResult
};

// Neither the type nor null is checked here, so the caller must name the signature that belongs to
// the index.
template <class Fn>
Fn Entry(int index) {
    return reinterpret_cast<Fn>(Entries[index]);
}

// The library's warnings go to the debug console as they are.
void WarningHook(int, const char* text) {
    // The text goes in as an argument and not as the format, so a percent sign in it is printed
    // literally.
    if (text != nullptr) DebugConsole->Output("%s", text);
}

// The program's folder with a trailing "/".
std::string ProgramFolder() {
    std::string path = GetExecutablePath() != nullptr ? GetExecutablePath() : "";
    // For "/games/demo/run" the last slash is at 11, so the first 12 characters, "/games/demo/",
    // are kept. A path without a slash, or no path, gives "./".
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

void FreeLibrary() {
    Library_Close(Library);
    Library = nullptr;
    // The addresses point into the closed library, so they are cleared along with the handle.
    for (void*& e : Entries) e = nullptr;
}

// Whether the file holds exactly the text. A start leaves a file that holds the app id already as it
// is: two programs started at once beside it would else replace it under one another, and one of them
// could put the other's half-written file in place.
bool HoldsExactly(const char* path, const std::string& text) {
    // A missing file and a symbolic link as the last part of the path both fail to open and count
    // as not holding the text.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    char held[64];
    const ssize_t n = ::read(fd, held, sizeof held);
    ::close(fd);
    // Lengths are compared first, so for "480" a file with "480" and a newline reads 4 bytes
    // against 3 and does not match. The 64-byte buffer is longer than any 32-bit number, so a
    // longer file cannot pass either.
    return n >= 0 && static_cast<size_t>(n) == text.size() && std::memcmp(held, text.data(), text.size()) == 0;
}

bool _steamInit() {
    DebugConsole->Output("Steam - SteamAPI_InitSafe\n");
    if (!reinterpret_cast<InitSafeFn>(Entries[kInitSafe])()) {
        DebugConsole->Output("SteamAPI_InitSafe() failed\n");
        ErrorText = "Steam must be running to play this game (SteamAPI_InitSafe() failed)";
        return false;
    }
    // Steam_GetInterfaces writes only the slots it gets an answer for, so old pointers must be
    // gone before it runs.
    for (void*& slot : SteamInterfaces) slot = nullptr;
    // The answer is not tested: a partly filled table does not stop the start.
    Steam_GetInterfaces(SteamInterfaces);
    DebugConsole->Output("Steam - SteamClient()->SetWarningMessageHook()\n");
    if (ISteamClient* client = Entry<SteamClient_t>(kClient)()) client->SetWarningMessageHook(WarningHook);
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
    // Set after the features have started, so while their Init functions run Steam_IsInitialised
    // still answers false.
    g_bSteamInitialised = true;
    DebugConsole->Output("g_bSteamInitialised being set to true");
    return true;
}

void F_SteamInitialised(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_SetNumber(&result, g_bSteamInitialised ? 1.0 : 0.0);
}

}  // namespace

// On failure the handle and the entries found so far are left as they are; Steam_Init releases
// them through FreeLibrary.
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
    // Goes on past a missing name so that the console lists every one of them.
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
    // Without a header the id is 0, which means no Steam. The cast makes large stored values
    // negative: 0xFFFFFE20 becomes -480.
    const int32_t appId = ArchiveHeaderRead ? static_cast<int32_t>(ArchiveHeader.steamAppId) : 0;
    if (appId == 0) return;
    SteamWanted = true;
    // A negative id starts Steam without writing steam_appid.txt. Widening before the minus keeps
    // the lowest 32-bit value from overflowing.
    if (appId < 0) {
        DebugConsole->Output("Steam being initialised with appId %lld\n", -static_cast<long long>(appId));
    } else {
        char path[1024];
        std::string folder = ProgramFolder();
        // ProgramFolder ends with a separator in every case, so there is a character to remove;
        // the format below puts a slash back.
        folder.pop_back();
        std::snprintf(path, sizeof(path), "%s/steam_appid.txt", folder.c_str());
        DebugConsole->Output("steamfile:%s\n", path);
        const std::string text = std::to_string(appId);
        // The file must be in place before the library starts, as the library reads the id from
        // it. A failed write is only logged and the start goes on.
        if (!HoldsExactly(path, text) &&
            FileReplace_Write(path, text.data(), text.size()) == FileReplaceResult::kNotReplaced)
            DebugConsole->Output("Failed to open %s\n", path);
    }
    DebugConsole->Output("Steam_Init\n");
    if (!LoadSteamLib()) {
        DebugConsole->Output("Failed LoadSteamLib() call: %s\n", ErrorText != nullptr ? ErrorText : "");
    } else {
        const bool ok = _steamInit();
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

// Leaves a running Steam alone: the initialised flag, the library and the interfaces stay as they
// are.
void Steam_ResetForRestart() {
    StartupFailed = false;
    SteamWanted = false;
    ErrorText = nullptr;
}

bool Steam_GetInterfaces(void** table) {
    ISteamClient* client = Entry<SteamClient_t>(kClient)();
    if (client == nullptr) return false;
    const HSteamUser user = Entry<SteamAPI_GetHSteamUser_t>(kGetHSteamUser)();
    const HSteamPipe pipe = Entry<SteamAPI_GetHSteamPipe_t>(kGetHSteamPipe)();
    // Asked in this order; each goes to its slot; the first empty answer ends the filling.
    struct Ask {
        int slot;
        // A lambda without captures converts to this plain pointer, and each one turns its own
        // interface type into void*.
        void* (*get)(ISteamClient*, HSteamUser, HSteamPipe);
    };
#define STEAM_ASK(SLOT, GETTER, VERSION) \
    {SLOT, [](ISteamClient* c, HSteamUser u, HSteamPipe p) -> void* { return c->GETTER(u, p, VERSION); }}
    static const Ask kAsks[] = {
        STEAM_ASK(kSteamUser, GetISteamUser, "SteamUser018"),
        STEAM_ASK(kSteamFriends, GetISteamFriends, "SteamFriends015"),
        {kSteamUtils, [](ISteamClient* c, HSteamUser, HSteamPipe p) -> void* {
             // Written out by hand because this getter takes no user handle and so does not fit
             // the macro.
             return c->GetISteamUtils(p, "SteamUtils007");
         }},
        STEAM_ASK(kSteamMatchmaking, GetISteamMatchmaking, "SteamMatchMaking009"),
        STEAM_ASK(kSteamMatchmakingServers, GetISteamMatchmakingServers, "SteamMatchMakingServers002"),
        STEAM_ASK(kSteamUserStats, GetISteamUserStats, "STEAMUSERSTATS_INTERFACE_VERSION011"),
        STEAM_ASK(kSteamApps, GetISteamApps, "STEAMAPPS_INTERFACE_VERSION007"),
        STEAM_ASK(kSteamNetworking, GetISteamNetworking, "SteamNetworking005"),
        STEAM_ASK(kSteamRemoteStorage, GetISteamRemoteStorage, "STEAMREMOTESTORAGE_INTERFACE_VERSION013"),
        STEAM_ASK(kSteamScreenshots, GetISteamScreenshots, "STEAMSCREENSHOTS_INTERFACE_VERSION002"),
        STEAM_ASK(kSteamHTTP, GetISteamHTTP, "STEAMHTTP_INTERFACE_VERSION002"),
        STEAM_ASK(kSteamUnifiedMessages, GetISteamUnifiedMessages, "STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001"),
        STEAM_ASK(kSteamController, GetISteamController, "SteamController003"),
        STEAM_ASK(kSteamUGC, GetISteamUGC, "STEAMUGC_INTERFACE_VERSION007"),
        STEAM_ASK(kSteamAppList, GetISteamAppList, "STEAMAPPLIST_INTERFACE_VERSION001"),
        STEAM_ASK(kSteamMusic, GetISteamMusic, "STEAMMUSIC_INTERFACE_VERSION001"),
        STEAM_ASK(kSteamMusicRemote, GetISteamMusicRemote, "STEAMMUSICREMOTE_INTERFACE_VERSION001"),
        STEAM_ASK(kSteamHTMLSurface, GetISteamHTMLSurface, "STEAMHTMLSURFACE_INTERFACE_VERSION_003"),
        STEAM_ASK(kSteamInventory, GetISteamInventory, "STEAMINVENTORY_INTERFACE_V001"),
        STEAM_ASK(kSteamVideo, GetISteamVideo, "STEAMVIDEO_INTERFACE_V001"),
    };
#undef STEAM_ASK
    for (const Ask& ask : kAsks) {
        void* face = ask.get(client, user, pipe);
        // Slots filled earlier are kept. If the third request fails, only user and friends are
        // set.
        if (face == nullptr) return false;
        table[ask.slot] = face;
    }
    return true;
}

// This and the next three do nothing once FreeLibrary has cleared Entries, so they may be called
// without a loaded library.
void Steam_RegisterCallback(CCallbackBase* callback, int number) {
    if (Entries[kRegisterCallback] != nullptr)
        Entry<SteamAPI_RegisterCallback_t>(kRegisterCallback)(callback, number);
}
void Steam_UnregisterCallback(CCallbackBase* callback) {
    if (Entries[kUnregisterCallback] != nullptr)
        Entry<SteamAPI_UnregisterCallback_t>(kUnregisterCallback)(callback);
}
void Steam_RegisterCallResult(CCallbackBase* callback, SteamAPICall_t call) {
    if (Entries[kRegisterCallResult] != nullptr)
        Entry<SteamAPI_RegisterCallResult_t>(kRegisterCallResult)(callback, call);
}
void Steam_UnregisterCallResult(CCallbackBase* callback, SteamAPICall_t call) {
    if (Entries[kUnregisterCallResult] != nullptr)
        Entry<SteamAPI_UnregisterCallResult_t>(kUnregisterCallResult)(callback, call);
}

namespace {
// Built on first use, so a call result constructed during static start-up finds a ready list.
std::vector<CCallResultBase*>& LiveResults() {
    static std::vector<CCallResultBase*> live;
    return live;
}
}  // namespace

CCallResultBase::CCallResultBase() { LiveResults().push_back(this); }

CCallResultBase::~CCallResultBase() {
    std::vector<CCallResultBase*>& live = LiveResults();
    for (size_t i = 0; i < live.size(); ++i) {
        if (live[i] != this) continue;
        // The last element takes the freed place, so order is not kept: removing A from A, B, C
        // leaves C, B.
        live[i] = live.back();
        live.pop_back();
        break;
    }
}

// Each delete shortens the list through the destructor, which is what ends the loop. Objects still
// listed here must have been created with new.
void Steam_DropPendingResults() {
    while (!LiveResults().empty()) delete LiveResults().back();
}

void Steam_SetInt64(RValue& result, int64_t value) {
    result.v64 = value;
    result.flags = 0;
    result.kind = KIND_INT64;
}

void Steam_SetString(RValue& result, const char* text) {
    RValue_SetUndefined(&result);
    RValue_AssignString(&result, text != nullptr ? text : "");
}

void Steam_MapAddInt64(int map, const char* key, uint64_t value) {
    // The bits are kept and only the sign reading changes: 0xFFFFFFFFFFFFFFFF is stored as -1.
    DsMapAddInt64(map, key, static_cast<int64_t>(value));
}

void Steam_PostEvent(int map) { PostAsyncEventWithMap(map, EVENT_OTHER_STEAM); }

void InitSteamFunctions() {
    // The result is not looked at: the built-ins are added even when Steam did not start.
    Steam_Init();
    Steam_AddUGCFunctions();
    Steam_AddUGCQueryFunctions();
    Steam_AddUserStatsFunctions();
    Steam_AddUserFunctions();
    Function_Add("steam_initialised", F_SteamInitialised, 0);
}

void Steam_Process() {
    if (!g_bSteamInitialised) return;
    // No null check is needed, since the flag is set only after every entry was found.
    reinterpret_cast<VoidFn>(Entries[kRunCallbacks])();
    Steam_StoreStatsStep();
}

void Steam_Shutdown() {
    if (!g_bSteamInitialised) return;
    DebugConsole->Output("Steam_Shutdown\n");
    Steam_UserStats_Shutdown();
    Steam_RemoteStorage_Shutdown();
    Steam_Screenshots_Shutdown();
    Steam_Friends_Shutdown();
    Steam_UGC_Shutdown();
    // Features and waiting results go while the library is still loaded, because ending them may
    // call its unregister entries.
    Steam_DropPendingResults();
    reinterpret_cast<VoidFn>(Entries[kShutdown])();
    g_bSteamInitialised = false;
    FreeLibrary();
    for (void*& slot : SteamInterfaces) slot = nullptr;
}
