// The constant table: the runtime's rows, lookups by name with and without
// regard to case, asset names shadowing constants, the option and extension
// constants.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>
#include <string>

#include "builtin_doubles.h"
#include "platform/window.h"
#include "runtime/graphics/font.h"
#include "instance_double.h"
#include "runtime/audio/audio.h"
#include "runtime/core/constants.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/instance/object.h"
#include "runtime/instance/object_table.h"
#include "runtime/run/archive.h"
#include "runtime/graphics/background_table.h"
#include "runtime/run/options.h"
#include "runtime/instance/path_table.h"
#include "runtime/instance/timeline.h"

namespace test_constants {

namespace {

// Each test starts with an empty constant table and with both switches that decide which rows are
// registered turned off, so a row count depends on what the test itself sets. The tests fill the
// process-wide table, then read it through Code_Constant_Find, which ignores case, or
// Code_Constant_FindAsset, which asks the asset tables first and matches constants exactly.
class ConstantsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Code_Constant_Clear();
        ResetDoubles();
        ArchiveHasLayers = false;
        ExternalCallsDisabled = false;
    }
    void TearDown() override {
        Code_Constant_Clear();
        Option_FreeConstants();
        ArchiveHasLayers = false;
        ExternalCallsDisabled = false;
        // A test that inserts an object with new has no delete of its own: the map is destroyed
        // together with its values here. ObjectCount is kept apart from the map and has to be
        // reset by hand.
        ObjectMap.Destroy(HASH_DELETE_VALUE);
        ObjectCount = 0;
        PathTable().Free();
        TimeLine_FreeTable();
    }
    // A missing name is reported and gives NaN, which equals no number, so the caller's own
    // comparison fails too instead of reading through a null pointer. EXPECT is used because
    // ASSERT returns without a value and does not compile in a function that returns double.
    static double Value(const char* name) {
        const RValue* v = Code_Constant_Find(name);
        EXPECT_NE(v, nullptr) << name;
        return v != nullptr ? v->val : std::nan("");
    }
    // As a member it is constructed before SetUp runs and lasts until after TearDown.
    vardouble::ErrorCapture errors;
};

}  // namespace

TEST_F(ConstantsTest, TheRuntimesRowsWithoutAndWithLayers) {
    Code_Constant_AddRuntimeConstants();
    EXPECT_EQ(ConstantTable.count, 427) << "461 rows less the 34 of archives with layers";
    // The first and last names pin both ends of the registration order, which the row count alone
    // would not show.
    EXPECT_STREQ(ConstantTable.names[0], "self");
    EXPECT_STREQ(ConstantTable.names[ConstantTable.count - 1], "timezone_utc");
    struct Case {
        const char* name;
        double value;
    };
    const Case cases[] = {
        {"self", -1},          {"noone", -4},          {"global", -5},          {"local", -7},
        {"c_red", 255},        {"c_orange", 4235519},  {"c_silver", 12632256},  {"bm_src_alpha_sat", 11},
        {"vk_numpad9", 105},   {"vk_rcontrol", 163},   {"gp_axisrv", 32788},    {"ev_pre_create", 14},
        {"ev_clean_up", 12},   {"ev_user15", 25},      {"ev_system_event", 75}, {"fa_archive", 32},
        {"cr_size_all", -22},  {"pt_shape_snow", 13},  {"ef_snow", 11},         {"phy_joint_angle", 8},
        {"audio_3d", 2},       {"lb_disp_time_ms", 3}, {"ugc_match_ControllerBindings", 11},
        {"ugc_result_success", 1}, {"dll_stdcall", 1}, {"ty_string", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(Value(c.name), c.value) << c.name;
    // The f suffix rounds pi to about 3.14159274 before it is widened, so a row holding
    // double-precision pi, 3.14159265, would fail this exact comparison.
    EXPECT_EQ(Value("pi"), static_cast<double>(3.14159265358979323846f)) << "single-precision pi widened";
    // ev_gesture is among the rows that appear below once ArchiveHasLayers is set. ev_cleanup
    // misses because the registered spelling is ev_clean_up.
    for (const char* name : {"ev_gesture", "ev_cleanup", "ev_global_gesture_rotate_end", "tf_linear", "mip_on"})
        EXPECT_EQ(Code_Constant_Find(name), nullptr) << name;
    // fa_left and fa_readonly: both registered, under different names.
    EXPECT_EQ(Value("fa_left"), 0);
    EXPECT_EQ(Value("fa_readonly"), 1);

    // Registration reads the switches while it runs, so they are set before the call. The table is
    // emptied first so that the count covers this pass alone.
    Code_Constant_Clear();
    ArchiveHasLayers = true;
    Code_Constant_AddRuntimeConstants();
    EXPECT_EQ(ConstantTable.count, 461);
    EXPECT_EQ(Value("ev_gesture"), 13);
    EXPECT_EQ(Value("ev_global_gesture_tap"), 64);
    EXPECT_EQ(Value("tf_anisotropic"), 2);
    EXPECT_EQ(Value("mip_markedonly"), 2);

    Code_Constant_Clear();
    ArchiveHasLayers = false;
    ExternalCallsDisabled = true;
    Code_Constant_AddRuntimeConstants();
    // Two rows fewer than the 427 counted with external calls allowed; dll_cdecl is one of them.
    EXPECT_EQ(ConstantTable.count, 425);
    EXPECT_EQ(Code_Constant_Find("dll_cdecl"), nullptr);
}

TEST_F(ConstantsTest, InitAddsTheSystemServicesConstantsLast) {
    Code_Constant_AddRuntimeConstants();
    // Counting the runtime's rows first gives the index where the next group begins: with 427
    // rows, os_unknown is row 427 and the total is 520.
    const int runtimeRows = ConstantTable.count;
    Code_Constant_Clear();
    Code_Constant_Init();
    EXPECT_EQ(ConstantTable.count, runtimeRows + 93);
    EXPECT_STREQ(ConstantTable.names[runtimeRows], "os_unknown");
    EXPECT_STREQ(ConstantTable.names[ConstantTable.count - 1], "fb_login_forcing_safari");
    // Free also gives up the arrays, as the null names pointer shows. TearDown still calls
    // Code_Constant_Clear afterwards, so clearing a freed table has to work.
    Code_Constant_Free();
    EXPECT_EQ(ConstantTable.count, 0);
    EXPECT_EQ(ConstantTable.names, nullptr);
}

TEST_F(ConstantsTest, FindIgnoresCaseAndTakesTheNewestRow) {
    Code_Constant_AddRuntimeConstants();
    EXPECT_EQ(Value("C_RED"), 255);
    EXPECT_EQ(Value("C_Red"), 255);
    // One letter short and one letter long both miss, so the comparison covers the whole name and
    // not a prefix.
    EXPECT_EQ(Code_Constant_Find("c_re"), nullptr);
    EXPECT_EQ(Code_Constant_Find("c_redd"), nullptr);
    EXPECT_EQ(Code_Constant_Find(nullptr), nullptr);
    // Adding a name a second time is accepted, and from then on the lookup gives 7 instead of the
    // runtime's 255.
    Code_Constant_AddReal("c_red", 7);
    EXPECT_EQ(Value("c_red"), 7);
    // Values are copies: strings are shared by reference count.
    RValue text;
    RValue_SetUndefined(&text);
    RValue_AssignString(&text, "hello");
    Code_Constant_Add("greeting", &text);
    // One reference belongs to text and one to the table's row. After text is freed the row alone
    // keeps the string alive, which the next lookup relies on.
    EXPECT_EQ(text.str->refCount, 2);
    RValue_Free(&text);
    EXPECT_STREQ(RValue_GetCString(Code_Constant_Find("GREETING")), "hello");
}

TEST_F(ConstantsTest, FindAssetPrefersAssetsInKindOrderThenExactConstants) {
    Code_Constant_AddRuntimeConstants();
    RValue out;
    // The 99 is a marker: a failed lookup has to overwrite it with -1, not leave the output as it
    // was.
    RValue_SetNumber(&out, 99);
    // c_red in capitals is no constant for the exact lookup.
    EXPECT_FALSE(Code_Constant_FindAsset("C_RED", &out));
    EXPECT_EQ(out.val, -1);
    EXPECT_TRUE(Code_Constant_FindAsset("c_red", &out));
    EXPECT_EQ(out.val, 255);
    // A sprite named like a constant shadows it.
    AddTestSprite(12, {1, 1, 0, 0, 1}, "c_red");
    // The constant's row still holds 255; the answer changes to the sprite's index 12 because
    // sprites are asked before constants.
    EXPECT_TRUE(Code_Constant_FindAsset("c_red", &out));
    EXPECT_EQ(out.val, 12);
    // Kinds shadow each other in their order: object before path and timeline,
    // legacy sound before object, and a newer constant is found before an older one.
    CObjectZD* o = new CObjectZD(4);
    o->SetName("thing");
    ObjectMap_Insert(o);
    // The count is one past the highest object index, 4, and is set by hand beside the map.
    ObjectCount = 5;
    const int path = Path_Add();
    const int timeline = TimeLine_Add();
    EXPECT_TRUE(Code_Constant_FindAsset("thing", &out));
    EXPECT_EQ(out.val, 4);
    // The path and the timeline were given these names when they were added. The expected values
    // are the indices the add calls returned, not assumed ones.
    EXPECT_TRUE(Code_Constant_FindAsset("__newpath0", &out));
    EXPECT_EQ(out.val, path);
    EXPECT_TRUE(Code_Constant_FindAsset("__newtimeline0", &out));
    EXPECT_EQ(out.val, timeline);
    // A legacy sound table of three slots whose slot 2 is "thing".
    std::vector<uint8_t> sond(64, 0);
    // The first word is the slot count, 3, followed by one record offset for each slot. Offsets of
    // 0 leave slots 0 and 1 empty, and slot 2 points to byte 16, directly after these four words.
    const uint32_t words[] = {3, 0, 0, 16};
    std::memcpy(sond.data(), words, sizeof words);
    const uint32_t nameOffset = 52;
    // The record at byte 16 starts with the offset of its name, 52. Offsets count from the base
    // pointer, which is the third argument of Sound_Init.
    std::memcpy(sond.data() + 16, &nameOffset, 4);
    // Six bytes take the terminator along, so the name fills bytes 52 to 57 of the 64.
    std::memcpy(sond.data() + 52, "thing", 6);
    ASSERT_TRUE(Sound_Init(sond.data(), static_cast<uint32_t>(sond.size()), sond.data()));
    // Object 4 and sound 2 now share the name, and the sound's index comes back.
    EXPECT_TRUE(Code_Constant_FindAsset("thing", &out));
    EXPECT_EQ(out.val, 2);
    Sound_Free();
    // A font (sprite form) is "__newfont0"; a background of that name shadows it.
    Font_Init();
    AddTestSprite(7, {8, 8, 0, 0, 2});
    const int font = Font_AddSpriteExt(7, "ab", false, 0);
    // The name looked up next is built from this index, so the test cannot go on with a negative
    // one.
    ASSERT_GE(font, 0);
    const std::string fontName = "__newfont" + std::to_string(font);
    EXPECT_TRUE(Code_Constant_FindAsset(fontName.c_str(), &out));
    EXPECT_EQ(out.val, font);
    BackgroundTable().SetLength(2);
    // The background and the copied name are handed over to the table; the test frees neither
    // itself. SetLength(2) made slot 1 exist beforehand.
    BackgroundTable().Set(1, new CBackground(), String_Copy(fontName.c_str()));
    EXPECT_TRUE(Code_Constant_FindAsset(fontName.c_str(), &out));
    EXPECT_EQ(out.val, 1);
    // TearDown does not touch backgrounds or fonts, so this test resets both before it goes on.
    Background_Reset();
    Font_Init();
    Code_Constant_AddReal("mine", 1);
    Code_Constant_AddReal("mine", 2);
    EXPECT_TRUE(Code_Constant_FindAsset("mine", &out));
    EXPECT_EQ(out.val, 2);
    EXPECT_FALSE(Code_Constant_FindAsset("nothing_here", &out));
    EXPECT_EQ(out.val, -1);
}

TEST_F(ConstantsTest, LookupsFollowATableClearedAndFilledAgain) {
    Code_Constant_AddReal("first", 1);
    Code_Constant_AddReal("second", 2);
    RValue out;
    RValue_SetUndefined(&out);
    // Both kinds of lookup run once before the table is cleared, so anything they remember about
    // its rows comes from the old contents.
    EXPECT_TRUE(Code_Constant_FindAsset("second", &out));
    ASSERT_NE(Code_Constant_Find("FIRST"), nullptr);
    Code_Constant_Clear();
    EXPECT_EQ(Code_Constant_Find("first"), nullptr);
    EXPECT_FALSE(Code_Constant_FindAsset("second", &out));
    // As many rows as before, other names and values.
    Code_Constant_AddReal("second", 20);
    Code_Constant_AddReal("third", 30);
    EXPECT_TRUE(Code_Constant_FindAsset("second", &out));
    EXPECT_EQ(out.val, 20);
    EXPECT_EQ(Value("Third"), 30);
    EXPECT_EQ(Code_Constant_Find("first"), nullptr);
}

TEST_F(ConstantsTest, ValidNames) {
    // A valid name starts with a letter or an underscore and goes on with letters, digits or
    // underscores; a single underscore is enough.
    for (const char* good : {"_x", "a1", "A", "_", "abc_DEF_123"}) EXPECT_TRUE(Code_Constant_IsValidName(good)) << good;
    // The empty name, a leading digit, and a byte above 127 at either end are all refused.
    for (const char* bad : {"", "1a", "a-b", "\xC3\xA4x", "a b", "x\xC3\xA4"}) EXPECT_FALSE(Code_Constant_IsValidName(bad)) << bad;
    EXPECT_FALSE(Code_Constant_IsValidName(nullptr));
}

TEST_F(ConstantsTest, TrimCopyDropsBlanksControlsAndHighBytes) {
    char* out = nullptr;
    // The same pointer goes into each call and the test frees nothing in between, so replacing the
    // earlier string is up to String_TrimCopy.
    String_TrimCopy(&out, "  \tname\r\n ");
    EXPECT_STREQ(out, "name");
    // Dropping happens at the ends: two high bytes go in front and one behind, while the blank
    // inside stays.
    String_TrimCopy(&out, "\xC3\xA4mid dle\xA0");
    EXPECT_STREQ(out, "mid dle");
    // Nothing but blanks gives an empty string, whereas a null source below gives a null pointer;
    // callers can tell the two apart.
    String_TrimCopy(&out, "   ");
    EXPECT_STREQ(out, "");
    String_TrimCopy(&out, nullptr);
    EXPECT_EQ(out, nullptr);
    MEM_FREE(out);
}

TEST_F(ConstantsTest, OptionConstantsArePreparedTrimmedAsZero) {
    OptionConstants.count = 2;
    // The arrays and strings come from the runtime's own allocation functions because
    // Option_FreeConstants releases them in TearDown.
    OptionConstants.names = static_cast<char**>(MEM_ALLOC(2 * sizeof(char*)));
    OptionConstants.values = static_cast<char**>(MEM_ALLOC(2 * sizeof(char*)));
    OptionConstants.names[0] = String_Copy("  spaced_name  ");
    OptionConstants.values[0] = String_Copy("42");
    OptionConstants.names[1] = String_Copy("second");
    OptionConstants.values[1] = String_Copy("\"text\"");
    EXPECT_TRUE(Code_Constant_Prepare());
    // The rows are indexed next, so a wrong count ends the test here.
    ASSERT_EQ(ConstantTable.count, 2);
    EXPECT_STREQ(ConstantTable.names[0], "spaced_name");
    EXPECT_EQ(Value("spaced_name"), 0) << "the value text is not turned into a value";
    EXPECT_EQ(Value("second"), 0);
    EXPECT_EQ(errors.Exits(), 0);
}

TEST_F(ConstantsTest, AnInvalidOptionConstantStopsThePreparation) {
    OptionConstants.count = 2;
    OptionConstants.names = static_cast<char**>(MEM_ALLOC(2 * sizeof(char*)));
    OptionConstants.values = static_cast<char**>(MEM_ALLOC(2 * sizeof(char*)));
    // The bad name comes first and a good one second. The count of 0 afterwards shows that
    // preparation stops at the bad row and does not skip past it.
    OptionConstants.names[0] = String_Copy("1bad");
    OptionConstants.values[0] = String_Copy("1");
    OptionConstants.names[1] = String_Copy("good");
    OptionConstants.values[1] = String_Copy("2");
    // Headless mode sends the message box to standard error. The mode and the capture both have to
    // be in place before Code_Constant_Prepare runs.
    MessageBox_SetHeadless(true);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Code_Constant_Prepare());
    const std::string shown = testing::internal::GetCapturedStderr();
    MessageBox_SetHeadless(false);
    EXPECT_EQ(ConstantTable.count, 0);
    // The message box is shown (on standard error without a display).
    EXPECT_NE(shown.find("Constant name 1bad  is not valid."), std::string::npos) << shown;
    // Extension constants go through the same name check and trimming: " ok " is stored as "ok",
    // and its value is 0 although the text is "1".
    EXPECT_FALSE(Code_Constant_AddExtension("a-b", "1"));
    EXPECT_TRUE(Code_Constant_AddExtension(" ok ", "1"));
    EXPECT_EQ(Value("ok"), 0);
}

}  // namespace test_constants
