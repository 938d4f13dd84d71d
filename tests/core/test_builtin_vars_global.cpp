// The global built-in variables: the current room's settings, backgrounds and
// views, the game globals with their events, input, captions, arguments and
// the working directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "builtin_doubles.h"
#include "instance_double.h"
#include "runtime/core/code.h"
#include "runtime/core/functions.h"
#include "runtime/core/variable_access.h"
#include "runtime/data/temp_folder.h"
#include "runtime/graphics/font.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/event.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_list.h"
#include "runtime/instance/object.h"
#include "runtime/io/date_builtins.h"
#include "runtime/io/io_state.h"
#include "runtime/run/archive.h"
#include "runtime/graphics/background_table.h"
#include "runtime/run/builtin_vars_global.h"
#include "runtime/run/builtin_vars_instance.h"
#include "runtime/run/debug_overlay.h"
#include "runtime/run/error_report.h"
#include "runtime/core/run_globals.h"
#include "runtime/graphics/room.h"
#include "runtime/run/run_state.h"
#include "runtime/run/runner.h"
#include "runtime/core/script_table.h"

namespace test_builtin_vars_global {

namespace {

// Looks global variables up by name, writes or reads them with no instance, and compares the
// result with the current room or the runtime global behind them. The fixture supplies a fresh
// room and a freshly built variable table, and its TearDown clears shared globals again because
// they outlive a test. Events are observed from inside: a compiled event function appends the
// running event's type and subtype to this list, so a test can tell which writes fired an event
// and how often.
std::vector<std::pair<int, int>> g_events;  // (event type, subtype) seen by the test object's code

void RecordEvent(CInstance*, CInstance*) { g_events.emplace_back(CurrentEventType, CurrentEventNumber); }

// One entry is enough for both recorded events, because AddRecordingInstance gives each of them
// CCode(0), the first row here.
const ScriptTableEntry kCode[] = {{"zdl_Object_obj_test_Other_6", {.event = &RecordEvent}}};

class GlobalVarsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDoubles();
        g_events.clear();
        Variable_BuiltIn_Init();
        room = new CRoom();
        // The room, view and background variables act on CurrentRoom, so it must point at the
        // test's room before a test reads or writes them.
        CurrentRoom = room;
        RValue_SetUndefined(&out);
    }
    void TearDown() override {
        for (CInstance* i : instances) {
            // Unlinked before it is deleted, so the room's list does not keep a pointer to freed
            // memory.
            InstanceList_Remove(&room->active, i);
            delete i;
        }
        CurrentRoom = nullptr;
        delete room;
        ObjectMap.Destroy(HASH_DELETE_VALUE);
        ObjectCount = 0;
        CompiledFunctionTable = nullptr;
        CompiledFunctionCount = 0;
        // savedCompiled is filled by AddRecordingInstance; in a test that does not call it, the
        // flag ends up false.
        CompiledCodeFlag = savedCompiled;
        ArchiveHasLayers = false;
        ArgumentCount = 0;
        ArgumentArray = nullptr;
        RValue_Free(&out);
        Variable_BuiltIn_FreeWorkingDirectory();
        Variable_BuiltIn_Free();
        ForgetBuiltinNames();
    }

    static int Id(const char* name) {
        const int id = Variable_BuiltIn_Find(name);
        EXPECT_GE(id, 0) << name;
        return id;
    }
    // Returns whether the write was accepted, so a test can check for a refusal; the null instance
    // is enough because these variables belong to no instance.
    bool Set(const char* name, double v, int index = ARRAY_INDEX_NONE) {
        RValue value;
        RValue_SetNumber(&value, v);
        return Variable_SetValue(nullptr, Id(name), index, &value);
    }
    bool SetText(const char* name, const char* text) {
        RValue value;
        RValue_SetUndefined(&value);
        RValue_AssignString(&value, text);
        const bool ok = Variable_SetValue(nullptr, Id(name), ARRAY_INDEX_NONE, &value);
        RValue_Free(&value);
        return ok;
    }
    double Get(const char* name, int index = ARRAY_INDEX_NONE) {
        // out may still hold a string from the read before, so its reference is given back first.
        RValue_Free(&out);
        EXPECT_TRUE(Variable_GetValue(nullptr, Id(name), index, &out)) << name;
        EXPECT_EQ(out.Kind(), KIND_NUMBER) << name;
        return out.val;
    }
    std::string GetText(const char* name) {
        RValue_Free(&out);
        EXPECT_TRUE(Variable_GetValue(nullptr, Id(name), ARRAY_INDEX_NONE, &out)) << name;
        EXPECT_EQ(out.Kind(), KIND_STRING) << name;
        const char* t = RValue_GetCString(&out);
        return t != nullptr ? t : "";
    }

    // An instance in the room of an object whose other events 6 and 9 record their runs.
    CInstance* AddRecordingInstance() {
        savedCompiled = CompiledCodeFlag;
        CompiledCodeFlag = true;
        CompiledFunctionTable = kCode;
        CompiledFunctionCount = 1;
        CObjectZD* o = new CObjectZD(0);
        o->SetName("obj_test");
        // Subtypes 6 and 9 of event type 7 are the ones that lives and health run when they drop
        // to zero.
        for (int subtype : {6, 9}) {
            CEvent* e = new CEvent();
            e->SetCode(new CCode(0));
            o->SetEvent(7, subtype, e);
        }
        ObjectMap_Insert(o);
        ObjectCount = 1;
        CInstance* i = new CInstance(0, 0, 100050, 0, false);
        InstanceList_InsertByDepth(&room->active, i);
        instances.push_back(i);
        return i;
    }

    CRoom* room = nullptr;
    std::vector<CInstance*> instances;
    bool savedCompiled = false;
    RValue out;
    vardouble::ErrorCapture errors;
};

}  // namespace

// Views and backgrounds have slots 0 to 7, and an index outside them falls back to slot 0, for
// writes as well as reads.
TEST_F(GlobalVarsTest, ViewsAndBackgroundsBySlot) {
    room->views[0]->xview = 12.5f;
    room->views[3]->xview = 30.0f;
    EXPECT_EQ(Get("view_xview"), 12.5) << "no index reads view 0";
    EXPECT_EQ(Get("view_xview", 8), 12.5) << "an index past 7 reads view 0";
    EXPECT_EQ(Get("view_xview", -1), 12.5);
    EXPECT_EQ(Get("view_xview", 3), 30.0);
    Set("view_wport", 320.5, 2);
    EXPECT_EQ(room->views[2]->wport, 320) << "halves to even";
    Set("view_angle", 0.1, 7);
    EXPECT_EQ(room->views[7]->angle, 0.1f);
    Set("view_visible", 0.5, 1);
    EXPECT_EQ(room->views[1]->visible, 0);
    // 1.5 gives exactly 1: the field holds a flag, not the rounded number 2.
    Set("view_visible", 1.5, 1);
    EXPECT_EQ(room->views[1]->visible, 1);
    Set("view_surface_id", 4.5, 9);
    EXPECT_EQ(room->views[0]->surface, 4);
    Set("view_camera", 2, 5);
    EXPECT_EQ(Get("view_camera", 5), 2.0);
    Set("view_enabled", 1);
    EXPECT_EQ(room->viewsEnabled, 1);

    Set("background_x", 1.3, 2);
    EXPECT_EQ(room->backgrounds[2]->x, 1.3f);
    Set("background_visible", 1, 10);
    EXPECT_EQ(room->backgrounds[0]->visible, 1);
    // The size goes through the slot's index: slot 4 names background 5, which reads as width 0
    // until table entry 5 exists.
    Set("background_index", 5, 4);
    EXPECT_EQ(Get("background_width", 4), 0.0) << "an index that names no background";
    BackgroundTable().SetLength(6);
    BackgroundTable().Set(5, new CBackground(), nullptr);
    Background_Get(5)->CreateFromColour(64, 32, 0, false);
    EXPECT_EQ(Get("background_width", 4), 64.0);
    EXPECT_EQ(Get("background_height", 4), 32.0);
    // Empties the table so the background does not reach later tests.
    Background_Reset();
    Set("background_colour", 255);
    EXPECT_EQ(Get("background_color"), 255.0);
    Set("background_showcolor", 0);
    EXPECT_EQ(room->showColour, 0);
    Set("background_blend", 16777215, 1);
    EXPECT_EQ(room->backgrounds[1]->blend, 0xFFFFFFu);
}

TEST_F(GlobalVarsTest, RoomSettings) {
    // Starts above zero so that a refused write of 0 shows as an unchanged 60.
    room->speed = 60;
    Set("room_speed", 0);
    EXPECT_EQ(room->speed, 60);
    EXPECT_NE(errors.LastError().find("Trying to set the room speed to a value <= 0."), std::string::npos);
    EXPECT_EQ(errors.Exits(), 0) << "not fatal";
    // Truncated: rounding would give 31.
    Set("room_speed", 30.7);
    EXPECT_EQ(room->speed, 30);
    EXPECT_EQ(Get("room_speed"), 30.0);
    // With layers the speed lives in FrameRateTimer and keeps its fraction, so 50.5 survives;
    // without them it is the room's whole number.
    ArchiveHasLayers = true;
    Set("room_speed", 50.5);
    EXPECT_EQ(FrameRateTimer.GetFps(), 50.5);
    EXPECT_EQ(Get("room_speed"), 50.5);
    ArchiveHasLayers = false;
    // 1000.5 gives 1000 both by truncation and by rounding halves to even, so this case does not
    // tell the two apart.
    Set("room_width", 1000.5);
    EXPECT_EQ(Get("room_width"), 1000.0);
    Set("room_persistent", 1);
    EXPECT_EQ(room->persistent, 1);
    SetText("room_caption", "Level 1");
    EXPECT_EQ(GetText("room_caption"), "Level 1");
    // A number clears the caption to null instead of being turned into text.
    Set("room_caption", 3);
    EXPECT_EQ(room->caption, nullptr);
    // The room change is asked for (this test has no room 2).
    Set("room", 2.5);
    EXPECT_NE(errors.LastError().find("Unexisting room number: 2"), std::string::npos) << errors.LastError();
    errors.Reset();
    CurrentRoomIndex = 4;
    EXPECT_EQ(Get("room"), 4.0);
    CurrentRoomIndex = -1;
    EXPECT_EQ(Get("room_first"), -1.0) << "no room order";
    EXPECT_EQ(Get("room_last"), -1.0);
}

// The events run on the step from above zero to zero or below, not on each write of such a value:
// lives going 1 to 0 fires event 7/6 once, and 0 to -1 adds nothing.
TEST_F(GlobalVarsTest, LivesAndHealthRunTheirEvents) {
    AddRecordingInstance();
    Lives = 1;
    Set("lives", 0);
    EXPECT_EQ(g_events, (std::vector<std::pair<int, int>>{{7, 6}}));
    Set("lives", -1);
    EXPECT_EQ(g_events.size(), 1u);
    // 3.5 rounds to the even 4, whereas health below keeps its fraction.
    Set("lives", 3.5);
    EXPECT_EQ(Lives, 4);
    Health = 5;
    Set("health", 2.5);
    EXPECT_EQ(Get("health"), 2.5);
    EXPECT_EQ(g_events.size(), 1u);
    Set("health", 0);
    EXPECT_EQ(g_events.back(), (std::pair<int, int>{7, 9}));
    Set("health", -3);
    EXPECT_EQ(g_events.size(), 2u);
    // Both are globals, so they are put back by hand for later tests.
    Health = 100;
    Lives = -1;
}

TEST_F(GlobalVarsTest, TransitionAndConstantRows) {
    // Cleared first so that the text found below comes from this write.
    errors.debugText.clear();
    Set("transition_kind", 3);
    EXPECT_EQ(Get("transition_kind"), 0.0);
    EXPECT_NE(errors.debugText.find(
                  "BUG: Room transitions don't function well - setting to 0 - look at Variable_BuiltIn SV_TransitionKind() .\n"),
              std::string::npos)
        << errors.debugText;
    // The write is accepted, yet the value reads back as 0.
    EXPECT_TRUE(Set("transition_steps", 9));
    EXPECT_EQ(Get("transition_steps"), 0.0);
    EXPECT_EQ(Get("secure_mode"), 0.0);
    EXPECT_EQ(GetText("game_guid"), "");
    EXPECT_EQ(Get("event_action"), 0.0);
    RValue_Free(&out);
    ASSERT_TRUE(Variable_GetValue(nullptr, Id("pointer_null"), ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.Kind(), KIND_PTR);
    EXPECT_EQ(out.ptr, nullptr);
    ASSERT_TRUE(Variable_GetValue(nullptr, Id("pointer_invalid"), ARRAY_INDEX_NONE, &out));
    // The invalid pointer is 32 bits of ones, also where pointers are 64 bits wide, so it differs
    // from -1 cast to a pointer there.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(out.ptr), 0xFFFFFFFFu);
    ASSERT_TRUE(Variable_GetValue(nullptr, Id("undefined"), ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.Kind(), KIND_UNDEFINED);
    // debug_mode is the reverse of the release flag.
    ArchiveHeader.releaseFlag = 0;
    EXPECT_EQ(Get("debug_mode"), 1.0);
    ArchiveHeader.releaseFlag = 1;
    EXPECT_EQ(Get("debug_mode"), 0.0);
}

TEST_F(GlobalVarsTest, Input) {
    IO_Clear();
    SetText("keyboard_lastchar", "ab");
    EXPECT_EQ(IO_GetLastChar(), 'a');
    Set("keyboard_lastchar", 66);
    EXPECT_EQ(IO_GetLastChar(), 'a') << "a number changes nothing";
    SetText("keyboard_lastchar", "");
    EXPECT_EQ(IO_GetLastChar(), 'a') << "an empty string changes nothing";
    // Character code 0xE4 needs two bytes in UTF-8: its top bits 00011 give C3 and its low six
    // bits 100100 give A4.
    IOFrame.lastChar = 0xE4;
    EXPECT_EQ(GetText("keyboard_lastchar"), "\xC3\xA4");
    SetText("keyboard_string", "typed");
    EXPECT_EQ(GetText("keyboard_string"), "typed");
    Set("keyboard_string", 1);
    EXPECT_EQ(GetText("keyboard_string"), "") << "any other kind empties it";
    Set("keyboard_key", 37.5);
    EXPECT_EQ(Get("keyboard_key"), 38.0);
    Set("keyboard_lastkey", 13);
    EXPECT_EQ(IO_GetLastKey(), 13);
    Set("mouse_lastbutton", 2);
    EXPECT_EQ(Get("mouse_lastbutton"), 2.0);
    Set("mouse_button", 1);
    EXPECT_EQ(IO_GetMouseButton(0), 1);
    // Without a room the mouse's window position is its room position.
    IODeviceMouseX[0] = 12;
    IODeviceMouseY[0] = 7;
    EXPECT_EQ(Get("mouse_x"), 12.0);
    EXPECT_EQ(Get("mouse_y"), 7.0);
    IODeviceMouseX[0] = IODeviceMouseY[0] = 0;
    IO_Clear();
}

TEST_F(GlobalVarsTest, CaptionsShareTheirText) {
    RValue text;
    RValue_SetUndefined(&text);
    RValue_AssignString(&text, "Points: ");
    ASSERT_TRUE(Variable_SetValue(nullptr, Id("caption_score"), ARRAY_INDEX_NONE, &text));
    EXPECT_EQ(CaptionScore, text.str);
    // One reference is held by text and one by the caption, which shares the string instead of
    // copying it; the read into out below adds the third.
    EXPECT_EQ(text.str->refCount, 2);
    EXPECT_EQ(GetText("caption_score"), "Points: ");
    EXPECT_EQ(text.str->refCount, 3);
    RValue_Free(&out);
    RValue_Free(&text);
    Set("show_score", 0);
    EXPECT_FALSE(ShowScore);
    EXPECT_TRUE(ShowScoreSet);
    ShowScoreSet = false;
    ShowScore = true;
    // The caption's own reference is dropped before the pointer is cleared, as the string would
    // leak otherwise.
    RefString::Release(CaptionScore);
    CaptionScore = nullptr;
    // A half counts as true here, while view_visible takes 0.5 as off.
    Set("error_occurred", 0.5);
    EXPECT_TRUE(ErrorOccurred);
    Set("error_occurred", 0.4);
    EXPECT_FALSE(ErrorOccurred);
    SetText("error_last", "oops");
    EXPECT_EQ(GetText("error_last"), "oops");
}

TEST_F(GlobalVarsTest, InstanceIdsOfTheRoom) {
    CInstance* a = new CInstance(0, 0, 100007, -1, false);
    CInstance* b = new CInstance(0, 0, 100008, -1, false);
    // Set before the insertion, which sorts by depth; the ids below are read in list order.
    b->depth = 5;
    for (CInstance* i : {a, b}) {
        InstanceList_InsertByDepth(&room->active, i);
        instances.push_back(i);
    }
    EXPECT_EQ(Get("instance_count"), 2.0);
    EXPECT_EQ(Get("instance_id", 0), 100007.0);
    EXPECT_EQ(Get("instance_id", 1), 100008.0);
    // The list holds two instances, so 2 and -1 are outside it and give -4.
    EXPECT_EQ(Get("instance_id", 2), -4.0);
    EXPECT_EQ(Get("instance_id", -1), -4.0);
}

TEST_F(GlobalVarsTest, Arguments) {
    RValue args[2];
    RValue_SetNumber(&args[0], 5);
    RValue_SetUndefined(&args[1]);
    RValue_AssignString(&args[1], "two");
    // args lives on the stack, and TearDown clears the pointer to it.
    ArgumentArray = args;
    ArgumentCount = 2;
    EXPECT_EQ(Get("argument_count"), 2.0);
    EXPECT_EQ(Get("argument0"), 5.0);
    EXPECT_EQ(GetText("argument1"), "two");
    RValue_Free(&out);
    // The two forms differ past the count of 2: argument3 reads as undefined without ending the
    // game, while argument[2] also raises a fatal error.
    ASSERT_TRUE(Variable_GetValue(nullptr, Id("argument3"), ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.Kind(), KIND_UNDEFINED);
    EXPECT_EQ(errors.Exits(), 0);
    ASSERT_TRUE(Variable_GetValue(nullptr, Id("argument"), 1, &out));
    EXPECT_STREQ(RValue_GetCString(&out), "two");
    EXPECT_EQ(args[1].str->refCount, 2) << "a copy holds a reference";
    RValue_Free(&out);
    ASSERT_TRUE(Variable_GetValue(nullptr, Id("argument"), 2, &out));
    EXPECT_EQ(out.Kind(), KIND_UNDEFINED);
    EXPECT_NE(errors.LastError().find("illegal access of argument, argument is not provided to script"), std::string::npos);
    EXPECT_TRUE(FatalErrorShown);
    EXPECT_EQ(PendingRoom, ROOM_ABORT_GAME);
    errors.Reset();
    // Writes: argumentN and argument[i] inside the block; none past it.
    Set("argument1", 8);
    EXPECT_EQ(args[1].val, 8.0);
    Set("argument", 9, 0);
    EXPECT_EQ(args[0].val, 9.0);
    EXPECT_FALSE(Set("argument", 1, 5));
    EXPECT_FALSE(Set("argument4", 1));
    Set("argument0", 3, 2);  // an element write makes an array
    EXPECT_EQ(args[0].Kind(), KIND_ARRAY);
    // args owns its values, among them the array just made, so both are freed by hand.
    RValue_Free(&args[0]);
    RValue_Free(&args[1]);
}

TEST_F(GlobalVarsTest, DirectoriesAndNames) {
    // The directory is the path up to and including its last separator, slash or backslash; a bare
    // file name has none and gives an empty text.
    Variable_BuiltIn_InitWorkingDirectory("/games/drassel/data.win");
    EXPECT_EQ(GetText("working_directory"), "/games/drassel/");
    Variable_BuiltIn_InitWorkingDirectory("/other/data.win");
    EXPECT_EQ(GetText("working_directory"), "/games/drassel/") << "the first text stays";
    Variable_BuiltIn_FreeWorkingDirectory();
    Variable_BuiltIn_InitWorkingDirectory("C:\\games\\x.win");
    EXPECT_EQ(GetText("working_directory"), "C:\\games\\");
    Variable_BuiltIn_FreeWorkingDirectory();
    Variable_BuiltIn_InitWorkingDirectory("data.win");
    EXPECT_EQ(GetText("working_directory"), "");
    Runner_SetExecutablePath("/opt/drassel/bin/drassel");
    // Unlike working_directory, this one ends without a separator.
    EXPECT_EQ(GetText("program_directory"), "/opt/drassel/bin");
    Runner_SetExecutablePath(nullptr);
    // temp_directory: the program's own folder inside $TMPDIR, made at start-up.
    const std::string parent =
        (std::filesystem::temp_directory_path() / ("drassel_vars_" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(parent);
    const char* oldTmp = std::getenv("TMPDIR");
    // Copied, because the pointer from getenv may not survive the setenv that follows.
    const std::string savedTmp = oldTmp != nullptr ? oldTmp : "";
    ::setenv("TMPDIR", parent.c_str(), 1);
    // Must run after TMPDIR is changed, since the folder is made inside it.
    IO_InitTempDirectory();
    const std::string temp = GetText("temp_directory");
    EXPECT_EQ(temp.rfind(parent + "/drassel-", 0), 0u) << temp;
    EXPECT_EQ(temp.back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(temp));
    DeleteTempDirectory();
    EXPECT_EQ(GetText("temp_directory"), "");
    // An unset variable is removed again, not set to an empty text.
    if (oldTmp != nullptr) ::setenv("TMPDIR", savedTmp.c_str(), 1); else ::unsetenv("TMPDIR");
    std::filesystem::remove_all(parent);
}

TEST_F(GlobalVarsTest, TimeAndFrames) {
    // The clock in UTC, read until a second passes unseen between the reads.
    Date_SetTimezone(DATE_TIMEZONE_UTC);
    bool compared = false;
    for (int attempt = 0; attempt < 5 && !compared; ++attempt) {
        const time_t before = std::time(nullptr);
        const std::vector<double> seen = {Get("current_year"),    Get("current_month"),  Get("current_day"),
                                          Get("current_weekday"), Get("current_hour"),   Get("current_minute"),
                                          Get("current_second")};
        // The seven reads count only if they fell in one second; otherwise they are taken again,
        // up to five attempts in all.
        if (std::time(nullptr) != before) continue;
        std::tm t{};
        gmtime_r(&before, &t);
        // tm_year counts from 1900 and tm_mon from 0, so 2024 is held as 124.
        EXPECT_EQ(seen, (std::vector<double>{t.tm_year + 1900.0, t.tm_mon + 1.0, double(t.tm_mday),
                                             double(t.tm_wday), double(t.tm_hour), double(t.tm_min),
                                             double(t.tm_sec)}));
        compared = true;
    }
    // Without this, five unlucky attempts would pass with nothing compared.
    EXPECT_TRUE(compared);
    Date_SetTimezone(DATE_TIMEZONE_LOCAL);
    EXPECT_GE(Get("current_time"), 0.0);
    RunState.fps = 57;
    EXPECT_EQ(Get("fps"), 57.0);
    DebugFpsReal = 1234.5f;
    EXPECT_EQ(Get("fps_real"), 1234.5);
    DebugFpsReal = 0.0f;
    Set("font_texture_page_size", 2048.7);
    EXPECT_EQ(Font_GetTexturePageSize(), 2048);
    EXPECT_EQ(Get("font_texture_page_size"), 2048.0);
    CurrentEventType = 7;
    CurrentEventNumber = 10;
    CurrentEventObject = 3;
    EXPECT_EQ(Get("event_type"), 7.0);
    EXPECT_EQ(Get("event_number"), 10.0);
    EXPECT_EQ(Get("event_object"), 3.0);
    CurrentEventType = 0;
    CurrentEventNumber = 0;
    CurrentEventObject = -1;
}

}  // namespace test_builtin_vars_global
