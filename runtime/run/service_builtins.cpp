/*
 * Connects game code to the system services: it registers constants, read-only variables and
 * built-in functions, then does their small per-frame and shut-down work. InitVumoFunctions
 * prepares the mutexes and the achievement cache before it registers the function families, while
 * the constants and variables have registrars of their own. Most built-ins here are thin wrappers
 * that turn a platform query or a global into a script value. The pause state is the exception: a
 * request is only noted when it arrives and becomes visible to scripts at the next
 * VumoFunctions_Update.
 */
#include "runtime/run/service_builtins.h"

#include <cstring>

#include "platform/threads.h"
#include "platform/timing.h"
#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/console.h"
#include "runtime/core/constants.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/core/variable_access.h"
#include "runtime/io/achievement.h"
#include "runtime/io/gui_builtins.h"
#include "runtime/io/os_queries.h"
#include "runtime/io/platform_services.h"
#include "runtime/io/service_common.h"
#include "runtime/render/device.h"
#include "runtime/render/main_window.h"
#include "runtime/run/archive.h"
#include "runtime/run/command_line.h"
#include "runtime/run/game_load.h"
#include "runtime/run/room_seams.h"
#include "runtime/run/run_loop.h"
#include "runtime/run/runner.h"

// Null until InitVumoFunctions creates it; the object is then kept and reused by later calls.
Mutex* ServiceCallbackMutex = nullptr;

namespace {

// Set by OS_RequestPauseEvent and consumed by the next OS_UpdatePauseEvent. Keeping it apart from
// PausedThisFrame means a request made in the middle of a frame can't change what os_is_paused
// answers during that frame.
bool PauseRequested = false;
bool PausedThisFrame = false;

// ---- constants ----

struct OSConstant {
    const char* name;
    double value;
};

// Values are not unique, even within a group: os_win32 and os_windows are both 0, and
// device_ios_ipad and device_tablet are both 2. A number therefore can't be turned back into one
// name through this table.
constexpr OSConstant kOSConstants[] = {
    {"os_unknown", -1}, {"os_win32", 0}, {"os_windows", 0}, {"os_macosx", 1}, {"os_psp", 2}, {"os_ios", 3},
    {"os_android", 4}, {"os_symbian", 5}, {"os_linux", 6}, {"os_winphone", 7}, {"os_tizen", 8},
    {"os_win8native", 9}, {"os_wiiu", 10}, {"os_3ds", 11}, {"os_psvita", 12}, {"os_bb10", 13}, {"os_ps4", 14},
    {"os_xboxone", 15}, {"os_ps3", 16}, {"os_xbox360", 17}, {"os_uwp", 18}, {"os_amazon", 19},
    {"os_llvm_win32", 65536}, {"os_llvm_macosx", 65537}, {"os_llvm_psp", 65538}, {"os_llvm_ios", 65539},
    {"os_llvm_android", 65540}, {"os_llvm_symbian", 65541}, {"os_llvm_linux", 65542},
    {"os_llvm_winphone", 65543},
    {"device_ios_unknown", -1}, {"device_ios_iphone", 0}, {"device_ios_iphone_retina", 1}, {"device_ios_ipad", 2},
    {"device_ios_ipad_retina", 3}, {"device_ios_iphone5", 4}, {"device_emulator", 256}, {"device_tablet", 2},
    {"browser_not_a_browser", -1}, {"browser_unknown", 0}, {"browser_ie", 1}, {"browser_firefox", 2},
    {"browser_chrome", 3}, {"browser_safari", 4}, {"browser_safari_mobile", 5}, {"browser_opera", 6},
    {"browser_android_default", 7}, {"browser_windows_store", 8}, {"browser_tizen", 9},
    {"browser_ie_mobile", 10},
    {"of_challenge_win", 0}, {"of_challenge_lose", 1}, {"of_challenge_tie", 2}, {"leaderboard_type_number", 0},
    {"leaderboard_type_time_mins_secs", 1},
    {"achievement_our_info", 1002}, {"achievement_friends_info", 1003}, {"achievement_leaderboard_info", 1004},
    {"achievement_achievement_info", 1005}, {"achievement_pic_loaded", 1006},
    {"achievement_challenge_completed", 1007}, {"achievement_challenge_completed_by_remote", 1008},
    {"achievement_challenge_received", 1009}, {"achievement_challenge_list_received", 1010},
    {"achievement_challenge_launched", 1011}, {"achievement_filter_all_players", 0},
    {"achievement_filter_friends_only", 1}, {"achievement_filter_favorites_only", 2},
    {"achievement_filter_friends_alt", 3}, {"achievement_type_achievement_challenge", 0},
    {"achievement_type_achievement_score", 1},
    {"asset_unknown", -1}, {"asset_object", 0}, {"asset_sprite", 1}, {"asset_sound", 2}, {"asset_room", 3},
    {"asset_background", 4}, {"asset_path", 5}, {"asset_script", 6}, {"asset_font", 7}, {"asset_timeline", 8},
    {"ds_type_map", 1}, {"ds_type_list", 2}, {"ds_type_stack", 3}, {"ds_type_queue", 4}, {"ds_type_grid", 5},
    {"ds_type_priority", 6},
    {"fb_login_default", 0}, {"fb_login_fallback_to_webview", 1}, {"fb_login_no_fallback_to_webview", 2},
    {"fb_login_forcing_webview", 3}, {"fb_login_use_system_account", 4}, {"fb_login_forcing_safari", 5},
};
// Stops the build when a row is added or lost by accident; change the number together with the
// table.
static_assert(sizeof(kOSConstants) / sizeof(kOSConstants[0]) == 93);

// ---- read-only variables ----

bool GetOSType(CInstance*, int, RValue* out) {
    RValue_SetNumber(out, OS_GetType());
    return true;
}
// Serves both os_device and os_browser. The -1 equals device_ios_unknown and browser_not_a_browser
// in the table above, so scripts that compare against those names get a match.
bool GetMinusOne(CInstance*, int, RValue* out) {
    RValue_SetNumber(out, -1.0);
    return true;
}
bool GetOSVersion(CInstance*, int, RValue* out) {
    RValue_SetNumber(out, OS_GetVersion());
    return true;
}
// The browser size is the back buffer's size, read anew at each access, so it follows a change of
// the buffer.
bool GetBrowserWidth(CInstance*, int, RValue* out) {
    RValue_SetNumber(out, static_cast<double>(BackBufferWidth));
    return true;
}
bool GetBrowserHeight(CInstance*, int, RValue* out) {
    RValue_SetNumber(out, static_cast<double>(BackBufferHeight));
    return true;
}

// ---- system built-ins ----

void F_GetTimer(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, static_cast<double>(Timing_GetTime()));
}
// A missing configuration name reads as empty text, so scripts get a string either way.
// F_LaunchArgs treats missing launch arguments alike.
void F_OSGetConfig(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_AssignString(&result, GameConfigName != nullptr ? GameConfigName : "");
}
void F_OSGetInfo(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, static_cast<double>(OS_GetVideoAdapterInfo()));
}
void F_OSGetLanguage(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_AssignString(&result, OS_GetLanguage());
}
void F_OSGetRegion(RValue& result, CInstance*, CInstance*, int, RValue*) {
    char* region = OS_GetRegion();
    RValue_AssignString(&result, region);
    // The region text belongs to this caller and is freed only after the result has been assigned
    // from it. The language text in F_OSGetLanguage is not handed over in this way and must not be
    // freed there.
    MEM_FREE(region);
}
void F_One(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, 1.0); }
void F_OSIsPaused(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, OS_IsPaused() ? 1.0 : 0.0); }
void F_OSIsNetworkConnected(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, OS_IsNetworkConnected() ? 1.0 : 0.0);
}
void F_OSLockOrientation(RValue& result, CInstance*, CInstance*, int, RValue*) {
    OS_LockOrientation();
    Real(result, 0.0);
}
void F_WindowHasFocus(RValue& result, CInstance*, CInstance*, int, RValue*) {
    Real(result, WindowHasFocus ? 1.0 : 0.0);
}
void F_DisplayGetDpiX(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, Display_GetDpiX()); }
void F_DisplayGetDpiY(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, Display_GetDpiY()); }
void F_LaunchArgs(RValue& result, CInstance*, CInstance*, int, RValue*) {
    RValue_AssignString(&result, LaunchArguments != nullptr ? LaunchArguments : "");
}
// The inverse of FirstRun: 0 while the flag is set, 1 once it has been cleared.
void F_PlayerRestarted(RValue& result, CInstance*, CInstance*, int, RValue*) { Real(result, FirstRun ? 0.0 : 1.0); }

// Picks the folder for a name. With preferExisting, a file in the save area wins over one of the
// same name in the read area, and a name found in neither falls back to the save path. Without it,
// the save path is taken with no look at the disk, which suits a target that need not exist yet.
void ResolvePath(char* out, int size, const char* name, bool preferExisting) {
    if (preferExisting && LoadSave_SaveFileExists(name)) LoadSave_GetSaveFileName(out, size, name);
    else if (preferExisting && LoadSave_ReadFileExists(name)) LoadSave_GetReadFileName(out, size, name);
    else LoadSave_GetSaveFileName(out, size, name);
}

// Only records what to run next; nothing is started or stopped here. The first argument is looked
// up among existing files, while the second resolves to a save path whether or not anything is
// there. A null argument is treated as empty text.
void F_PlayerRun(RValue&, CInstance*, CInstance*, int, RValue* args) {
    const char* game = TKGetString(args, 0);
    const char* exit = TKGetString(args, 1);
    char gamePath[1024] = {};
    char exitPath[1024] = {};
    ResolvePath(gamePath, sizeof(gamePath), game != nullptr ? game : "", true);
    ResolvePath(exitPath, sizeof(exitPath), exit != nullptr ? exit : "", false);
    // An earlier request that is still waiting is released first, so the last call wins. Both
    // paths have been resolved by now, so the old request is held until its replacement is ready
    // to be built.
    PlayerRunRequest_Free();
    PlayerRunRequest = static_cast<PlayerRunRequestType*>(MEM_ALLOC_CLEAR(sizeof(PlayerRunRequestType)));
    // The request outlives this call, while gamePath and exitPath are stack buffers, hence the
    // copies.
    PlayerRunRequest->gameFile = String_Copy(gamePath);
    PlayerRunRequest->saveFolder = String_Copy(exitPath);
    // A return path that is already set is passed on unchanged; only without one does the current
    // game become the place to return to. In a chain of runs this keeps the first return target
    // instead of replacing it at each step.
    PlayerRunRequest->returnGame = String_Copy(ReturnGamePath != nullptr ? ReturnGamePath : GameFilePath);
}

}  // namespace

// ArchiveHasLayers is read during this call, so it must have its final value beforehand. The name
// test is exact: os_llvm_psp is registered even when os_psp is left out.
void InitOSConstants() {
    for (const OSConstant& c : kOSConstants) {
        // os_psp exists only for archives without room layers.
        if (ArchiveHasLayers && std::strcmp(c.name, "os_psp") == 0) continue;
        Code_Constant_AddReal(c.name, c.value);
    }
}

// The null last argument leaves these variables without a setter, so scripts can read them but not
// assign them.
void InitOSVariables() {
    Variable_BuiltIn_Add("os_type", GetOSType, nullptr);
    Variable_BuiltIn_Add("os_device", GetMinusOne, nullptr);
    Variable_BuiltIn_Add("os_version", GetOSVersion, nullptr);
    Variable_BuiltIn_Add("os_browser", GetMinusOne, nullptr);
    Variable_BuiltIn_Add("browser_width", GetBrowserWidth, nullptr);
    Variable_BuiltIn_Add("browser_height", GetBrowserHeight, nullptr);
}

// Several requests before the next update collapse into one, since this is a flag and not a
// counter.
void OS_RequestPauseEvent() { PauseRequested = true; }

// Example: a request during frame 10 makes the next update set PausedThisFrame, so scripts see the
// pause from there on. The update after that finds no request and clears it. If a new request
// arrived in between, the first branch runs again and the pause lasts one more round. DebugConsole
// must exist before the state can change.
void OS_UpdatePauseEvent() {
    if (PauseRequested) {
        DebugConsole->Output("Pause event has been registered for this frame\n");
        PausedThisFrame = true;
        PauseRequested = false;
    } else if (PausedThisFrame) {
        DebugConsole->Output("Pause event has been unregistered\n");
        PausedThisFrame = false;
    }
}

bool OS_IsPaused() { return PausedThisFrame; }

// Clears a waiting request as well as the current pause, so that neither leaks into the next
// cycle. Unlike the update, it writes nothing to the console.
void OS_ResetPauseEvent() { PauseRequested = PausedThisFrame = false; }

// Entries without a real service on this platform share the F_Service... stubs. One stub answers
// for many names, from permissions to tilt, so changing its behaviour changes all of them; give a
// name its own function instead.
void VumoFunctions_AddSystem() {
    Service_Add("get_timer", F_GetTimer, 0, "Vumo_GetTimer");
    Service_Add("os_get_config", F_OSGetConfig, 0, "Vumo_GetConfig");
    Service_Add("os_get_info", F_OSGetInfo, 0);
    Service_Add("os_get_language", F_OSGetLanguage, 0);
    Service_Add("os_get_region", F_OSGetRegion, 0);
    Service_Add("os_request_permission", F_ServiceZero, 1);
    Service_Add("os_check_permission", F_ServiceZero, 1);
    Service_Add("os_is_paused", F_OSIsPaused, 0, "Vumo_OSPauseEvent");
    Service_Add("os_is_network_connected", F_OSIsNetworkConnected, 0);
    Service_Add("os_powersave_enable", F_ServiceNothing, 1);
    Service_Add("os_lock_orientation", F_OSLockOrientation, 1);
    Service_Add("code_is_compiled", F_One, 0);
    Service_Add("window_has_focus", F_WindowHasFocus, 0);
    Service_Add("display_get_dpi_x", F_DisplayGetDpiX, 0);
    Service_Add("display_get_dpi_y", F_DisplayGetDpiY, 0);
    Service_Add("device_get_tilt_x", F_ServiceZero, 0, "Vumo_GetTiltX");
    Service_Add("device_get_tilt_y", F_ServiceZero, 0, "Vumo_GetTiltY");
    Service_Add("device_get_tilt_z", F_ServiceZero, 0, "Vumo_GetTiltZ");
    Service_Add("device_is_keypad_open", F_ServiceZero, 0, "Vumo_IsKeypadOpen");
    Service_Add("Vumo_GetPlatform", F_ServiceZero, 0);
    Service_Add("Vumo_GetDevice", F_ServiceMinusOne, 0);
    Service_Add("Vumo_GetCPUDetails", F_ServiceZero, 0);
    Service_Add("Vumo_GetSessionKey", F_ServiceZero, 0);
    Service_Add("zdl_release_mode", F_ZdlReleaseMode, 1);
    Service_Add("tkg_player_launch_args", F_LaunchArgs, 0);
    Service_Add("tkg_player_restarted", F_PlayerRestarted, 0);
    Service_Add("tkg_player_run", F_PlayerRun, 4);
    Service_Add("extension_stubfunc_real", F_ServiceZero, 0);
    Service_Add("extension_stubfunc_string", F_ServiceEmptyString, 0);
}

// May run again in a later start cycle. The mutex objects are then reused, though Init is called
// on them each time. The cache is cleared before it is loaded, so entries of an earlier cycle
// don't mix with the stored ones, and the login state is reset to logged out after the load.
void InitVumoFunctions() {
    if (AchievementCacheMutex == nullptr) AchievementCacheMutex = new Mutex();
    AchievementCacheMutex->Init("comsachievementcache");
    Achievement_ClearCache();
    if (ServiceCallbackMutex == nullptr) ServiceCallbackMutex = new Mutex();
    ServiceCallbackMutex->Init("comszdlcallbacks");
    Achievement_LoadCache();
    Achievement_SetLoggedIn(false);
    VumoFunctions_AddSystem();
    Achievement_AddFunctions();
    Gui_AddFunctions();
    VumoFunctions_AddDigestAndURL();
    PlatformServices_AddVumoFunctions();
    InitJSFunctions();
}

// Must run once a frame. A second call in the same frame would already end the pause that the
// first one had just published, and scripts running later in that frame would miss it.
void VumoFunctions_Update() {
    // The platform's own hook has nothing to do here.
    Achievement_UpdateCache();
    OS_UpdatePauseEvent();
}

// Only the achievement cache is written out here; the mutexes stay allocated for a possible next
// cycle.
void VumoFunctions_Shutdown() { Achievement_SaveCache(); }

// Does nothing before InitVumoFunctions has created the mutex, so the run loop may call it early.
void Vumo_ProcessCallbacks() {
    if (ServiceCallbackMutex == nullptr) return;
    ServiceCallbackMutex->Lock();
    // Nothing on this platform creates the callback queue, so nothing is run.
    ServiceCallbackMutex->Unlock();
}
