// The service registrar, the system constants and os_* variables, the pause
// event and the system built-ins.
#include <cstring>
#include <set>

#include "io/service_fixture.h"
#include "runtime/core/constants.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/variable_access.h"
#include "runtime/io/achievement.h"
#include "runtime/io/platform_services.h"
#include "runtime/render/device.h"
#include "runtime/render/main_window.h"
#include "runtime/run/archive.h"
#include "runtime/run/builtin_vars_global.h"
#include "runtime/run/command_line.h"
#include "runtime/run/game_load.h"
#include "runtime/run/run_loop.h"
#include "runtime/run/runner.h"
#include "runtime/run/service_builtins.h"

namespace test_service_builtins {

namespace {

class ServiceBuiltinsTest : public ServiceTest {
protected:
    void SetUp() override {
        ServiceTest::SetUp();
        OS_ResetPauseEvent();
        InitVumoFunctions();
    }
    void TearDown() override {
        Achievement_ClearCache();
        OS_ResetPauseEvent();
        ServiceTest::TearDown();
    }
    static double Constant(const char* name) {
        RValue* v = Code_Constant_Find(name);
        return v != nullptr ? v->val : -12345.0;
    }
};

}  // namespace

TEST_F(ServiceBuiltinsTest, ConstantsOfBothLayouts) {
    const bool savedLayers = ArchiveHasLayers;
    Code_Constant_Clear();
    ArchiveHasLayers = false;
    InitOSConstants();
    EXPECT_EQ(ConstantTable.count, 93);
    const std::pair<const char*, double> cases[] = {
        {"os_unknown", -1}, {"os_windows", 0}, {"os_psp", 2}, {"os_linux", 6}, {"os_amazon", 19},
        {"os_llvm_win32", 65536}, {"os_llvm_winphone", 65543}, {"device_emulator", 256}, {"device_tablet", 2},
        {"browser_not_a_browser", -1}, {"browser_ie_mobile", 10}, {"leaderboard_type_time_mins_secs", 1},
        {"achievement_our_info", 1002}, {"achievement_challenge_launched", 1011},
        {"achievement_filter_friends_alt", 3}, {"asset_timeline", 8}, {"ds_type_priority", 6},
        {"fb_login_forcing_safari", 5},
    };
    for (const auto& [name, value] : cases) EXPECT_EQ(Constant(name), value) << name;

    Code_Constant_Clear();
    ArchiveHasLayers = true;
    InitOSConstants();
    EXPECT_EQ(ConstantTable.count, 92);
    EXPECT_EQ(Code_Constant_Find("os_psp"), nullptr);
    EXPECT_EQ(Constant("os_ios"), 3);
    Code_Constant_Clear();
    ArchiveHasLayers = savedLayers;
}

TEST_F(ServiceBuiltinsTest, OsVariablesReadThePlatformFacts) {
    Variable_BuiltIn_Clear();
    InitOSVariables();
    const int savedWidth = BackBufferWidth, savedHeight = BackBufferHeight;
    BackBufferWidth = 1280;
    BackBufferHeight = 720;
    const std::pair<const char*, double> cases[] = {
        {"os_type", 0}, {"os_device", -1}, {"os_browser", -1}, {"browser_width", 1280}, {"browser_height", 720},
    };
    for (const auto& [name, value] : cases) {
        const int id = Variable_BuiltIn_Find(name);
        ASSERT_GE(id, 0) << name;
        EXPECT_EQ(BuiltinVariables[id].setter, nullptr) << name;
        RValue out;
        RValue_SetUndefined(&out);
        ASSERT_TRUE(BuiltinVariables[id].getter(nullptr, ARRAY_INDEX_NONE, &out));
        EXPECT_EQ(out.val, value) << name;
    }
    RValue version;
    ASSERT_TRUE(BuiltinVariables[Variable_BuiltIn_Find("os_version")].getter(nullptr, ARRAY_INDEX_NONE, &version));
    EXPECT_GE(version.val, 65536.0);
    BackBufferWidth = savedWidth;
    BackBufferHeight = savedHeight;
    Variable_BuiltIn_Free();
}

TEST_F(ServiceBuiltinsTest, RegistrarOrderTwinsAndSeams) {
    // The families in order: system, achievements, GUI, digests and URLs, other platforms.
    int timer = -1, login = -1, gui = -1, md5 = -1, ads = -1, video = -1;
    ASSERT_TRUE(Function_Find("get_timer", &timer));
    ASSERT_TRUE(Function_Find("achievement_login", &login));
    ASSERT_TRUE(Function_Find("display_set_gui_size", &gui));
    ASSERT_TRUE(Function_Find("md5_string_utf8", &md5));
    ASSERT_TRUE(Function_Find("Vumo_EnableAds", &ads));
    ASSERT_TRUE(Function_Find("video_set_volume", &video));
    EXPECT_EQ(timer, 0);
    EXPECT_LT(timer, login);
    EXPECT_LT(login, gui);
    EXPECT_LT(gui, md5);
    EXPECT_LT(md5, ads);
    // The script object runtime's 24 built-ins come last, once.
    int jsFirst = -1, jsLast = -1;
    ASSERT_TRUE(Function_Find("$ERROR", &jsFirst));
    ASSERT_TRUE(Function_Find("@@ForInIteratorDelete@@", &jsLast));
    EXPECT_EQ(jsFirst, video + 1);
    EXPECT_EQ(jsLast, FunctionTableCount - 1);
    // Every member the families list, the 15 digest and URL ones among them.
    EXPECT_EQ(FunctionTableCount, 339 + 24);
    const std::pair<const char*, const char*> twins[] = {
        {"get_timer", "Vumo_GetTimer"},           {"os_is_paused", "Vumo_OSPauseEvent"},
        {"achievement_post", "Vumo_PostAchievement"}, {"virtual_key_add", "Vumo_AddVirtualKey"},
        {"device_mouse_raw_y", "Vumo_MouseYRaw"}, {"openfeint_accept_challenge", "Vumo_OF_AcceptChallenge"},
    };
    for (const auto& [name, twin] : twins) {
        int a = -1, b = -1;
        ASSERT_TRUE(Function_Find(name, &a)) << name;
        ASSERT_TRUE(Function_Find(twin, &b)) << twin;
        EXPECT_EQ(b, a + 1) << twin;
        EXPECT_EQ(FunctionTable[a].fn, FunctionTable[b].fn) << twin;
        EXPECT_EQ(FunctionTable[a].argCount, FunctionTable[b].argCount) << twin;
    }
    // No name twice.
    std::set<std::string> names;
    for (int i = 0; i < FunctionTableCount; ++i) EXPECT_TRUE(names.insert(FunctionTable[i].name).second) << FunctionTable[i].name;
}

TEST_F(ServiceBuiltinsTest, PauseLastsOneFrame) {
    OS_RequestPauseEvent();
    EXPECT_EQ(Number("os_is_paused"), 0.0);
    VumoFunctions_Update();
    EXPECT_EQ(Number("os_is_paused"), 1.0);
    EXPECT_EQ(debugText, "Pause event has been registered for this frame\n");
    VumoFunctions_Update();
    EXPECT_EQ(Number("Vumo_OSPauseEvent"), 0.0);
    const std::string both = "Pause event has been registered for this frame\nPause event has been unregistered\n";
    EXPECT_EQ(debugText, both);
    VumoFunctions_Update();
    EXPECT_EQ(debugText, both) << "no more lines once the pause is over";
}

TEST_F(ServiceBuiltinsTest, FixedAnswers) {
    const std::pair<const char*, double> cases[] = {
        {"code_is_compiled", 1}, {"Vumo_GetDevice", -1}, {"Vumo_GetPlatform", 0}, {"device_get_tilt_z", 0},
        {"device_is_keypad_open", 0}, {"extension_stubfunc_real", 0}, {"Vumo_GetSessionKey", 0},
    };
    for (const auto& [name, value] : cases) EXPECT_EQ(Number(name), value) << name;
    EXPECT_EQ(Number("os_check_permission", {std::string("camera")}), 0.0);
    EXPECT_EQ(Number("os_lock_orientation", {1.0}), 0.0);
    EXPECT_EQ(Text("extension_stubfunc_string"), "");
    const std::string language = Text("os_get_language");
    EXPECT_TRUE(language.size() >= 2 && language.size() <= 3) << language;
    EXPECT_NE(Text("os_get_region"), "<not a string>");
    const double before = Number("get_timer");
    EXPECT_GE(Number("Vumo_GetTimer"), before);
}

TEST_F(ServiceBuiltinsTest, WindowFocusAndConfig) {
    const bool saved = WindowHasFocus;
    WindowHasFocus = true;
    EXPECT_EQ(Number("window_has_focus"), 1.0);
    WindowHasFocus = false;
    EXPECT_EQ(Number("window_has_focus"), 0.0);
    WindowHasFocus = saved;
    char* savedConfig = GameConfigName;
    GameConfigName = nullptr;
    EXPECT_EQ(Text("os_get_config"), "");
    static char config[] = "Release";
    GameConfigName = config;
    EXPECT_EQ(Text("Vumo_GetConfig"), "Release");
    GameConfigName = savedConfig;
}

TEST_F(ServiceBuiltinsTest, PlayerLaunchArgumentsAndRestart) {
    char* saved = LaunchArguments;
    LaunchArguments = nullptr;
    EXPECT_EQ(Text("tkg_player_launch_args"), "");
    static char launch[] = "level=3";
    LaunchArguments = launch;
    EXPECT_EQ(Text("tkg_player_launch_args"), "level=3");
    LaunchArguments = saved;
    const bool first = FirstRun;
    FirstRun = true;
    EXPECT_EQ(Number("tkg_player_restarted"), 0.0);
    FirstRun = false;
    EXPECT_EQ(Number("tkg_player_restarted"), 1.0);
    FirstRun = first;
}

TEST_F(ServiceBuiltinsTest, PlayerRunPrefersTheSaveAreaAndRecordsTheRequest) {
    WriteFile("cart.win", "x");
    char* savedReturn = ReturnGamePath;
    static char current[] = "/games/menu.win";
    ReturnGamePath = current;
    RValue r = builtincall::Call("tkg_player_run", nullptr, nullptr,
                                 {std::string("cart.win"), std::string("back"), 0.0, 0.0});
    RValue_Free(&r);
    ASSERT_NE(PlayerRunRequest, nullptr);
    EXPECT_EQ(std::string(PlayerRunRequest->gameFile), SaveFile("cart.win"));
    EXPECT_EQ(std::string(PlayerRunRequest->saveFolder), SaveFile("back"));
    EXPECT_STREQ(PlayerRunRequest->returnGame, "/games/menu.win");
    ReturnGamePath = savedReturn;
    PlayerRunRequest_Free();

    // A game found nowhere still goes to its save path.
    r = builtincall::Call("tkg_player_run", nullptr, nullptr, {std::string("none.win"), std::string("b"), 0.0, 0.0});
    RValue_Free(&r);
    ASSERT_NE(PlayerRunRequest, nullptr);
    EXPECT_EQ(std::string(PlayerRunRequest->gameFile), SaveFile("none.win"));
    PlayerRunRequest_Free();
}

TEST_F(ServiceBuiltinsTest, ReleaseModeFollowsTheArgument) {
    const uint8_t saved = RunnerCheckedMode;
    RValue r = builtincall::Call("zdl_release_mode", nullptr, nullptr, {1.0});
    RValue_Free(&r);
    EXPECT_EQ(RunnerCheckedMode, 0);
    r = builtincall::Call("zdl_release_mode", nullptr, nullptr, {0.4});
    RValue_Free(&r);
    EXPECT_EQ(RunnerCheckedMode, 1);
    Runner_SetReleaseMode(saved);
}

}  // namespace test_service_builtins
