// The font, sound, script, path, timeline, object, room and asset members of
// the resource family, called by name through the built-in table as compiled
// code calls them: their registration in the family's order, their results
// for existing and missing resources, and the reports they make.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

#include "font_sprites.h"
#include "graphics_doubles.h"
#include "runtime/audio/audio.h"
#include "runtime/audio/sound_legacy.h"
#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/constants.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/strings.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/instance/object.h"
#include "runtime/instance/object_lists.h"
#include "runtime/instance/object_table.h"
#include "runtime/render/device.h"
#include "runtime/render/texture.h"
#include "runtime/run/archive.h"
#include "runtime/graphics/background_table.h"
#include "runtime/run/error_report.h"
#include "runtime/run/options.h"
#include "runtime/instance/path_table.h"
#include "runtime/core/script_table.h"
#include "runtime/graphics/room.h"
#include "runtime/graphics/room_table.h"
#include "runtime/instance/timeline.h"
#include "runtime/run/room_setup.h"

// Runs the built-ins against small resource tables and checks their results, their registration
// order and the messages they log. Call turns plain C++ values into RValues and goes through
// CallBuiltinByIndex; Num, Str and Untouched narrow the result to what a test compares. Messages
// collect in g_log through the console capture, and Reported looks for one and clears the log, so
// a later check for an empty log shows that nothing else was reported. SetUp empties the tables,
// which is why the first resource a test adds has index 0.
void InitResourceFunctions();

namespace test_resource_builtins {

namespace {

using Arg = std::variant<double, std::string>;

std::string g_log;
// Counts runs of the exit hook; a test that provokes reports checks that this stays 0, meaning the
// report did not end the game.
int g_exits = 0;
// Appends, because a message may reach the console in several pieces.
void Capture(const TConsole*, const char* text, void*) { g_log += text; }
void OnExit(int) { ++g_exits; }

// What the test scripts saw.
struct ScriptSeen {
    int calls = 0;
    // -1 cannot be a real count, so a script that never ran is told apart from one called without
    // arguments.
    int argc = -1;
    int argumentCount = -1;
    std::string firstText;
};
ScriptSeen g_seen;

// Sums its number arguments; remembers the first text argument.
RValue* scr_sum(CInstance*, CInstance*, RValue* result, int argc, RValue** args) {
    ++g_seen.calls;
    g_seen.argc = argc;
    // The global count is recorded next to argc, because script_execute has to set both for the
    // running script.
    g_seen.argumentCount = ArgumentCount;
    double sum = 0;
    for (int i = 0; i < argc; ++i) {
        // Arguments that are not numbers add nothing: 2, "word" and 3 sum to 5.
        if (args[i]->Kind() == KIND_NUMBER) sum += args[i]->val;
        else if (args[i]->Kind() == KIND_STRING && g_seen.firstText.empty()) g_seen.firstText = RValue_GetCString(args[i]);
    }
    RValue_SetNumber(result, sum);
    return result;
}

// Answers a text.
RValue* scr_text(CInstance*, CInstance*, RValue* result, int, RValue**) {
    RValue_AssignString(result, "from the script");
    return result;
}

// MakeScripts stores pointers to these rows in the scripts, so the table has to outlive every
// test.
const ScriptTableEntry kScriptEntries[] = {
    {"zdl_Script_scr_sum", {.script = &scr_sum}},
    {"zdl_Script_scr_text", {.script = &scr_text}},
};

// Gives each test empty resource tables, a small headless device, captured console output and the
// built-ins registered for the old layout. The globals it changes are put back in TearDown, since
// the whole test program shares them.
class ResourceBuiltins : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver has to be chosen before the device starts, because SDL reads the variable
        // when video is initialised; offscreen needs no display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        g_log.clear();
        g_exits = 0;
        g_seen = ScriptSeen();
        // The exit hook is replaced before anything can raise an error, and the old one is kept
        // for TearDown.
        previousHook_ = Runtime_SetExitHook(&OnExit);
        Error_ResetState();
        TConsole_SetCapture(&Capture, nullptr);
        ASSERT_TRUE(GR_D3D_InitHeadless(32, 32, 0));
        ResetGraphicsDoubles();
        Sprite_Reset();
        Background_Reset();
        Font_Init();
        Path_Reset();
        TimeLine_Reset();
        Object_Init();
        Room_Init();
        Sound_Free();
        // Starts each test on the legacy sound table; the test of the new system switches over
        // itself, after adding its sound.
        OptionUseNewAudio = false;
        savedCompiled_ = CompiledCodeFlag;
        CompiledCodeFlag = true;
        Register(800, false);
    }
    void TearDown() override {
        // Unhooks the script table first, as its arrays belong to the fixture and not to the
        // runtime.
        FreeScripts();
        ObjectLists_FreeAll();
        Object_Free();
        RoomTable_Free();
        Room_Init();
        TimeLine_Free();
        Path_Free();
        Sound_Free();
        Font_Shutdown();
        Background_Reset();
        Sprite_Reset();
        Function_Free();
        Code_Constant_Clear();
        // Textures are released while the device still exists.
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        ResetGraphicsDoubles();
        CompiledCodeFlag = savedCompiled_;
        HeaderGeneration = 800;
        ArchiveHasLayers = false;
        OptionUseNewAudio = false;
        TConsole_SetCapture(nullptr, nullptr);
        Runtime_SetExitHook(previousHook_);
        Error_ResetState();
    }

    // Rebuilds the function table for one header generation and layout. Both globals are set
    // before InitResourceFunctions because they decide which members it registers, and the table
    // is emptied first so that a second call within a test leaves no rows of the other layout.
    static void Register(int level, bool layers) {
        Function_Free();
        HeaderGeneration = level;
        ArchiveHasLayers = layers;
        InitResourceFunctions();
    }

    // The script table: scr_sum in slot 0, an empty slot 1, scr_text in slot 2.
    void MakeScripts() {
        // Cleared memory leaves slot 1 null in both arrays, which makes it the gap in the table
        // that the script tests ask for.
        scripts_ = static_cast<CScript**>(MEM_ALLOC_CLEAR(3 * sizeof(CScript*)));
        names_ = static_cast<char**>(MEM_ALLOC_CLEAR(3 * sizeof(char*)));
        scripts_[0] = new CScript("scr_sum");
        scripts_[0]->compiledEntry = &kScriptEntries[0];
        names_[0] = String_Copy("scr_sum");
        scripts_[2] = new CScript("scr_text");
        scripts_[2]->compiledEntry = &kScriptEntries[1];
        names_[2] = String_Copy("scr_text");
        ScriptTableCount = 3;
        // The global table borrows these arrays; FreeScripts must clear the globals when it frees
        // them.
        ScriptTableItems = scripts_;
        ScriptTableNames = names_;
    }
    void FreeScripts() {
        // Most tests never make scripts, so TearDown can call this without knowing whether there
        // are any.
        if (scripts_ == nullptr) return;
        for (int i = 0; i < 3; ++i) {
            // Slot 1 is null here, and deleting a null pointer does nothing.
            delete scripts_[i];
            MEM_FREE(names_[i]);
        }
        MEM_FREE(scripts_);
        MEM_FREE(names_);
        scripts_ = nullptr;
        names_ = nullptr;
        ScriptTableCount = 0;
        ScriptTableItems = nullptr;
        ScriptTableNames = nullptr;
    }

    // Calls a registered built-in by name as compiled code does; the caller frees the result.
    static RValue Call(const char* name, const std::vector<Arg>& argv) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        RValue result;
        RValue_SetUndefined(&result);
        // An unknown name has already failed the check above; returning undefined keeps a bad
        // index away from the call.
        if (index < 0 || index >= FunctionTableCount) return result;
        // Sized before any address is taken: growing the vector later would move the values and
        // leave the pointers dangling.
        std::vector<RValue> values(argv.size());
        std::vector<RValue*> pointers;
        for (size_t k = 0; k < argv.size(); ++k) {
            if (std::holds_alternative<double>(argv[k])) {
                RValue_SetNumber(&values[k], std::get<double>(argv[k]));
            } else {
                // Gives the value a valid kind before a string is assigned to it.
                RValue_SetUndefined(&values[k]);
                RValue_SetNewString(&values[k], std::get<std::string>(argv[k]).c_str());
            }
            pointers.push_back(&values[k]);
        }
        // Compiled code hands over an array of pointers to values, not an array of values, hence
        // the second vector.
        CallBuiltinByIndex(nullptr, nullptr, &result, static_cast<int>(argv.size()), index, pointers.data());
        // The arguments are freed here once the call is over; the result stays with the caller.
        for (RValue& v : values) RValue_Free(&v);
        return result;
    }
    // The number a call gives; NaN for a result of another kind.
    static double Num(const char* name, const std::vector<Arg>& argv) {
        RValue r = Call(name, argv);
        // NaN equals nothing, not even itself, so a result of the wrong kind fails any EXPECT_EQ
        // on the number.
        const double value = r.Kind() == KIND_NUMBER ? r.val : NAN;
        RValue_Free(&r);
        return value;
    }
    // The text a call gives; "(kind N)" for a result of another kind.
    static std::string Str(const char* name, const std::vector<Arg>& argv) {
        RValue r = Call(name, argv);
        // The kind in the text makes a failed comparison show what came back instead of a string.
        std::string text = r.Kind() == KIND_STRING ? RValue_GetCString(&r) : "(kind " + std::to_string(r.Kind()) + ")";
        RValue_Free(&r);
        return text;
    }
    // The call leaves its result undefined.
    static bool Untouched(const char* name, const std::vector<Arg>& argv) {
        RValue r = Call(name, argv);
        // Call sets the result to undefined beforehand, so a built-in that writes no result leaves
        // it that way.
        const bool undefined = r.Kind() == KIND_UNDEFINED;
        RValue_Free(&r);
        return undefined;
    }
    // The log holds the text once more than it did; clears the log.
    static bool Reported(const char* text) {
        const bool found = g_log.find(text) != std::string::npos;
        // Without clearing, a message from an earlier call could satisfy the check for the next
        // one.
        g_log.clear();
        return found;
    }

    // Owned by the fixture from MakeScripts to FreeScripts; null means that no scripts were made.
    CScript** scripts_ = nullptr;
    char** names_ = nullptr;
    bool savedCompiled_ = false;
    ExitHook previousHook_ = nullptr;
};

// ---- registration ----

// The names registered after the background members, in order, with their argument counts.
std::vector<std::pair<std::string, int>> RegisteredAfterBackgrounds() {
    std::vector<std::pair<std::string, int>> rows;
    // Stays -1 when background_flush_multi is not registered, and the result is then empty and
    // fails the comparison.
    int from = -1;
    for (int i = 0; i < FunctionTableCount; ++i)
        if (std::strcmp(FunctionTable[i].name, "background_flush_multi") == 0) from = i + 1;
    for (int i = from; from >= 0 && i < FunctionTableCount; ++i)
        rows.emplace_back(FunctionTable[i].name, FunctionTable[i].argCount);
    return rows;
}

// The rows are compared one by one, so a member that moves, disappears or changes its argument
// count fails the test. The count -1 of script_execute stands for a variable number of arguments.
const std::vector<std::pair<std::string, int>> kSoundToScriptRows = {
    {"sound_name", 1}, {"sound_exists", 1}, {"sound_get_name", 1}, {"sound_get_kind", 1}, {"sound_get_preload", 1},
    {"sound_discard", 1}, {"sound_restore", 1}, {"sound_add", 3}, {"sound_replace", 4}, {"sound_delete", 1},
    {"audio_delete", 1}, {"font_name", 1}, {"font_exists", 1}, {"font_get_name", 1}, {"font_get_fontname", 1},
    {"font_get_size", 1}, {"font_get_bold", 1}, {"font_get_italic", 1}, {"font_get_first", 1}, {"font_get_last", 1},
    {"font_add", 6}, {"font_add_sprite", 4}, {"font_add_sprite_ext", 4}, {"font_replace_sprite", 5},
    {"font_replace_sprite_ext", 5}, {"font_delete", 1}, {"font_set_dynamic_texture_size", 1},
    {"font_get_dynamic_texture_size", 0}, {"script_name", 1}, {"script_exists", 1}, {"script_get_name", 1},
    {"script_get_text", 1}, {"script_execute", -1}, {"path_name", 1}, {"path_exists", 1}, {"path_get_name", 1},
    {"path_get_length", 1}, {"path_get_time", 2}, {"path_get_kind", 1}, {"path_get_closed", 1},
    {"path_get_precision", 1}, {"path_get_number", 1}, {"path_get_point_x", 2}, {"path_get_point_y", 2},
    {"path_get_point_speed", 2}, {"path_get_x", 2}, {"path_get_y", 2}, {"path_get_speed", 2}, {"path_set_kind", 2},
    {"path_set_closed", 2}, {"path_set_precision", 2}, {"path_add", 0}, {"path_duplicate", 1}, {"path_assign", 2},
    {"path_append", 2}, {"path_delete", 1}, {"path_add_point", 4}, {"path_insert_point", 5},
    {"path_change_point", 5}, {"path_delete_point", 2}, {"path_clear_points", 1}, {"path_reverse", 1},
    {"path_mirror", 1}, {"path_flip", 1}, {"path_rotate", 2}, {"path_rescale", 3}, {"path_shift", 3},
    {"timeline_name", 1}, {"timeline_exists", 1}, {"timeline_get_name", 1}, {"timeline_add", 0},
    {"timeline_delete", 1}, {"timeline_moment_clear", 2}, {"timeline_clear", 1}, {"timeline_moment_add", 3},
    {"timeline_moment_add_script", 3}, {"timeline_size", 1}, {"timeline_max_moment", 1}, {"object_name", 1},
    {"object_exists", 1}, {"object_get_name", 1}, {"object_get_sprite", 1}, {"object_get_solid", 1},
    {"object_get_visible", 1},
};

// Builds the full list for one layout. The old layout has the object depth members and
// room_set_view; the new one drops these and has the viewport and camera members instead.
// Everything else is shared, and each insertion stands where the built-ins are registered.
std::vector<std::pair<std::string, int>> ExpectedRows(bool layers) {
    std::vector<std::pair<std::string, int>> rows = kSoundToScriptRows;
    if (!layers) rows.insert(rows.end(), {{"object_get_depth", 1}, {"object_set_depth", 2}});
    rows.insert(rows.end(),
                {{"object_get_persistent", 1}, {"object_get_mask", 1}, {"object_get_parent", 1},
                 {"object_get_physics", 1}, {"object_is_ancestor", 2}, {"object_set_sprite", 2},
                 {"object_set_solid", 2}, {"object_set_visible", 2}, {"object_set_persistent", 2},
                 {"object_set_mask", 2}, {"object_set_parent", 2}, {"object_set_collisions", 2}, {"object_add", 0},
                 {"object_delete", 1}, {"object_event_clear", 3}, {"object_event_add", 4}, {"room_name", 1},
                 {"room_exists", 1}, {"room_get_name", 1}, {"room_set_width", 2}, {"room_set_height", 2},
                 {"room_set_caption", 2}, {"room_set_persistent", 2}, {"room_set_code", 2},
                 {"room_set_background_color", 3}, {"room_set_background_colour", 3}, {"room_set_background", 12}});
    // The 16 arguments are the room, the view slot and 14 settings; room_set_viewport takes the
    // room, the slot and 5 settings.
    if (!layers) rows.insert(rows.end(), {{"room_set_view", 16}});
    else rows.insert(rows.end(), {{"room_set_viewport", 7}, {"room_get_viewport", 2}});
    rows.insert(rows.end(), {{"room_set_view_enabled", 2}, {"room_add", 0}, {"room_duplicate", 1}, {"room_assign", 2},
                             {"room_instance_add", 4}, {"room_instance_clear", 1}, {"room_tile_add", 9},
                             {"room_tile_add_ext", 12}, {"room_tile_clear", 1}});
    if (layers) rows.insert(rows.end(), {{"room_get_camera", 2}, {"room_set_camera", 3}});
    rows.insert(rows.end(), {{"asset_get_index", 1}, {"asset_get_type", 1}});
    return rows;
}

TEST_F(ResourceBuiltins, FamiliesFollowTheBackgroundsInTheirOrderForEitherLayout) {
    for (const bool layers : {false, true}) {
        // Registering again replaces the table that SetUp made, so each pass sees the rows of one
        // layout.
        Register(800, layers);
        EXPECT_EQ(RegisteredAfterBackgrounds(), ExpectedRows(layers)) << (layers ? "new layout" : "old layout");
        // font_set_cache_size stays among the sprite members.
        int cacheSize = -1, firstSprite = -1, setOffset = -1;
        for (int i = 0; i < FunctionTableCount; ++i) {
            if (std::strcmp(FunctionTable[i].name, "font_set_cache_size") == 0) cacheSize = i;
            if (std::strcmp(FunctionTable[i].name, "sprite_name") == 0) firstSprite = i;
            if (std::strcmp(FunctionTable[i].name, "sprite_set_offset") == 0) setOffset = i;
        }
        // If a name is not registered, its position stays -1: a missing font_set_cache_size fails
        // this check, and a missing sprite_set_offset fails the next.
        EXPECT_GT(cacheSize, firstSprite);
        EXPECT_LT(cacheSize, setOffset);
    }
}

// ---- fonts ----

TEST_F(ResourceBuiltins, FontQueriesOfMissingFonts) {
    // A row with a text is compared as a string and its number is ignored; a row with a null text
    // is compared as a number.
    struct Row {
        const char* name;
        double number;
        const char* text;
    } rows[] = {{"font_exists", 0, nullptr},     {"font_name", 0, "<undefined>"}, {"font_get_name", 0, "<undefined>"},
                {"font_get_fontname", 0, ""},    {"font_get_size", 0, nullptr},   {"font_get_bold", 0, nullptr},
                {"font_get_italic", 0, nullptr}, {"font_get_first", -1, nullptr}, {"font_get_last", -1, nullptr}};
    // A negative index, the first slot and one further on: the font table is empty, so all three
    // are missing.
    for (const double index : {-1.0, 0.0, 7.0}) {
        for (const Row& r : rows) {
            if (r.text != nullptr) EXPECT_EQ(Str(r.name, {index}), r.text) << r.name << " " << index;
            else EXPECT_EQ(Num(r.name, {index}), r.number) << r.name << " " << index;
        }
    }
    EXPECT_TRUE(g_log.empty()) << g_log;
    EXPECT_EQ(Num("font_set_cache_size", {0.0, 100.0}), 0.0);
}

TEST_F(ResourceBuiltins, FontsMadeFromSpritesAreReplacedAndDeleted) {
    // Sprite 0 has 3 frames, the number that limits how many characters a font can take from it.
    FontSprite_AddMarked(0, 8, 10, 3);
    // Missing sprites report and give -1.
    for (const char* name : {"font_add_sprite", "font_add_sprite_ext"}) {
        // The two functions differ in their second argument: font_add_sprite takes the code of the
        // first character, font_add_sprite_ext the characters themselves.
        const Arg chars = std::string(name) == "font_add_sprite" ? Arg(65.0) : Arg(std::string("abc"));
        EXPECT_EQ(Num(name, {5.0, chars, 0.0, 0.0}), -1.0) << name;
        EXPECT_TRUE(Reported("Trying to create font from non-existing sprite.")) << name;
    }
    // Six characters for 3 frames: a, b and c get a glyph, while d, e and f get none.
    const double ext = Num("font_add_sprite_ext", {0.0, std::string("abcdef"), 1.0, 2.0});
    ASSERT_EQ(ext, 0.0);
    EXPECT_EQ(Str("font_get_name", {ext}), "__newfont0");
    EXPECT_EQ(Num("font_exists", {ext}), 1.0);
    // Only as many characters as the sprite has frames.
    CFontZD* font = Font_Get(0);
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->GetCharWidth('c'), 0);
    EXPECT_EQ(font->GetCharWidth('d'), 0);

    // The second font takes the next slot, 1.
    const double coded = Num("font_add_sprite", {0.0, 65.0, 0.0, 0.0});
    EXPECT_EQ(coded, 1.0);
    EXPECT_TRUE(g_log.empty()) << g_log;

    // Replacing: a missing sprite reports and gives 0, the font stays.
    EXPECT_EQ(Num("font_replace_sprite_ext", {ext, 9.0, std::string("xy"), 0.0, 0.0}), 0.0);
    EXPECT_TRUE(Reported("Trying to replace font from non-existing sprite."));
    // The same pointer as before shows that the failed replacement did not rebuild the font.
    EXPECT_EQ(Font_Get(0), font);
    EXPECT_EQ(Num("font_replace_sprite_ext", {ext, 0.0, std::string("xyz"), 0.0, 0.0}), 1.0);
    EXPECT_TRUE(g_log.empty()) << g_log;
    // The frames now stand for x, y and z in turn, so z has the width of the third frame.
    EXPECT_GT(Font_Get(0)->GetCharWidth('z'), 0);
    EXPECT_EQ(Str("font_get_name", {ext}), "__newfont0") << "the slot keeps its name";

    // Deleting twice: the second reports.
    EXPECT_EQ(Num("font_delete", {ext}), 1.0);
    EXPECT_EQ(Num("font_delete", {ext}), 0.0);
    EXPECT_TRUE(Reported("Trying to delete non-existing font."));
    // A deleted font answers like one that never existed: -1 for the first character and 0 for the
    // size.
    EXPECT_EQ(Num("font_get_first", {ext}), -1.0);
    EXPECT_EQ(Num("font_get_size", {ext}), 0.0);

    // A deleted font's slot: reported as missing, then filled.
    EXPECT_EQ(Num("font_replace_sprite", {ext, 0.0, 97.0, 0.0, 0.0}), 1.0);
    EXPECT_TRUE(Reported("Trying to replace non-existing font."));
    EXPECT_EQ(Num("font_exists", {ext}), 1.0);
    // The code 97 is "a", the character of the first frame.
    EXPECT_GT(Font_Get(0)->GetCharWidth('a'), 0);
    // Outside the table: reported, and nothing is made.
    EXPECT_EQ(Num("font_replace_sprite", {40.0, 0.0, 97.0, 0.0, 0.0}), 0.0);
    EXPECT_TRUE(Reported("Trying to replace non-existing font."));
    // Index 0 is filled again and index 1 was never deleted; index 40 did not make the table
    // longer.
    EXPECT_EQ(Font_Count(), 2);
    EXPECT_EQ(g_exits, 0);
}

TEST_F(ResourceBuiltins, FontAddSpriteMapsFramesThroughTheCharacterTable) {
    // The archive's table: 0 to 127 stand for themselves, 128 to 255 for "?".
    uint8_t table[512];
    for (int c = 0; c < 256; ++c) {
        const int ch = c < 128 ? c : '?';
        // Each entry is a 16-bit character code with the low byte first, so entry c occupies bytes
        // 2c and 2c + 1.
        table[2 * c] = static_cast<uint8_t>(ch & 0xFF);
        table[2 * c + 1] = static_cast<uint8_t>(ch >> 8);
    }
    // The global points at a local array, so it has to be cleared again before the test returns.
    FontCodeTable = table;
    // 96 frames counted from code 32 cover the codes 32 to 127.
    FontSprite_AddPlain(0, 5, 7, 96);
    const double font = Num("font_add_sprite", {0.0, 32.0, 0.0, 1.0});
    ASSERT_EQ(font, 0.0);
    CFontZD* f = Font_Get(0);
    // The frame is 5 wide and the separation of 1 is added, which gives 6.
    for (const int ch : {32, 65, 127}) EXPECT_EQ(f->GetCharWidth(ch), 6) << ch;
    EXPECT_EQ(f->GetCharWidth(128), 0);
    EXPECT_EQ(f->GetCharWidth(31), 0);
    // Past 127 the table gives "?".
    FontSprite_AddPlain(1, 5, 7, 3);
    // The 3 frames stand for codes 200 to 202, which the table all turns into "?". That character
    // gets a glyph, with width 5 since the separation is 0, and code 200 itself gets none.
    const double high = Num("font_add_sprite", {1.0, 200.0, 0.0, 0.0});
    EXPECT_EQ(Font_Get(int(high))->GetCharWidth('?'), 5);
    EXPECT_EQ(Font_Get(int(high))->GetCharWidth(200), 0);
    FontCodeTable = nullptr;
}

TEST_F(ResourceBuiltins, FileFontsAndTheDynamicTextureSide) {
    EXPECT_EQ(Num("font_get_dynamic_texture_size", {}), 1024.0);
    // The setter gives no result; its effect is read back on the next line.
    EXPECT_TRUE(Untouched("font_set_dynamic_texture_size", {512.0}));
    EXPECT_EQ(Num("font_get_dynamic_texture_size", {}), 512.0);

    const std::string file = std::string(kDejaVuFolder) + "DejaVuSans.ttf";
    std::vector<uint8_t> bytes;
    // A font file that cannot be opened leaves bytes empty, and the assertion below then names the
    // path.
    if (FILE* f = std::fopen(file.c_str(), "rb")) {
        uint8_t buffer[65536];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    ASSERT_FALSE(bytes.empty()) << file;
    PutGameFile("sans.ttf", bytes);

    const double font = Num("font_add", {std::string("sans.ttf"), 14.0, 1.0, 0.0, 40.0, 300.0});
    ASSERT_EQ(font, 0.0);
    EXPECT_EQ(Str("font_get_fontname", {font}), "sans.ttf");
    EXPECT_EQ(Num("font_get_size", {font}), 14.0);
    EXPECT_EQ(Num("font_get_bold", {font}), 1.0);
    EXPECT_EQ(Num("font_get_italic", {font}), 0.0);
    EXPECT_EQ(Num("font_get_first", {font}), 40.0);
    // The range asked for ends at 300, and the last character is cut to 255.
    EXPECT_EQ(Num("font_get_last", {font}), 255.0);
    // The glyph texture takes its side from the 512 set above, not from the initial 1024.
    EXPECT_EQ(Font_Get(0)->cache.textureWidth, 512);
    EXPECT_EQ(Font_Get(0)->cache.textureHeight, 512);

    // A file that cannot be read still gives a font, without glyphs.
    const double empty = Num("font_add", {std::string("missing.ttf"), 12.0, 0.0, 0.0, 32.0, 127.0});
    EXPECT_EQ(empty, 1.0);
    EXPECT_EQ(Num("font_exists", {empty}), 1.0);
    EXPECT_EQ(Font_Get(1)->GetCharWidth('A'), 0);
    // The side is a global that SetUp does not reset, so the initial value is put back here.
    FontDynamicTextureSize = 1024;
}

// ---- sounds ----

TEST_F(ResourceBuiltins, LegacySoundsAddedFromTheGamesFilesOnly) {
    // 64 equal bytes are no real wave file, yet the sound is added: the contents are not checked
    // at this point.
    PutGameFile("beep.wav", std::vector<uint8_t>(64, 7));
    EXPECT_EQ(Num("sound_add", {std::string("beep.wav"), 1.0, 0.0}), 0.0);
    EXPECT_EQ(Num("sound_exists", {0.0}), 1.0);
    const std::string name = Str("sound_get_name", {0.0});
    // The stored name may have a folder in front, so just the last 8 characters, the length of
    // "beep.wav", are compared.
    EXPECT_EQ(name.substr(name.size() - 8), "beep.wav");
    EXPECT_EQ(Num("sound_get_kind", {0.0}), 1.0);
    EXPECT_EQ(Num("sound_get_preload", {0.0}), 0.0);
    EXPECT_TRUE(Untouched("sound_discard", {0.0}));
    EXPECT_EQ(Num("sound_replace", {0.0, std::string("beep.wav"), 3.0, 0.0}), 1.0);
    // Replacing keeps index 0 and takes over the new kind, 3 in place of 1.
    EXPECT_EQ(Num("sound_get_kind", {0.0}), 3.0);

    // Names that leave the save area and the game's files are not read.
    for (const char* outside : {"/etc/hostname", "../beep.wav", "missing.wav"})
        EXPECT_EQ(Num("sound_add", {std::string(outside), 0.0, 0.0}), -1.0) << outside;

    struct Row {
        const char* name;
        double number;
    } missing[] = {{"sound_exists", 0}, {"sound_get_kind", -1}, {"sound_get_preload", 0}};
    for (const Row& r : missing) EXPECT_EQ(Num(r.name, {50.0}), r.number) << r.name;
    EXPECT_EQ(Str("sound_name", {50.0}), "<undefined>");
    // Replacing a missing sound gives 0 without a message, unlike deleting one below.
    EXPECT_EQ(Num("sound_replace", {50.0, std::string("beep.wav"), 0.0, 0.0}), 0.0);
    EXPECT_TRUE(g_log.empty()) << g_log;

    EXPECT_EQ(Num("sound_delete", {0.0}), 1.0);
    // Both names delete legacy sounds. The slot is empty by now, so each of them reports.
    for (const char* name : {"sound_delete", "audio_delete"}) {
        EXPECT_EQ(Num(name, {0.0}), 0.0) << name;
        EXPECT_TRUE(Reported("Trying to delete non-existing sound.")) << name;
    }
}

TEST_F(ResourceBuiltins, UnderTheNewAudioSystemTheLegacyChangesDoNothing) {
    PutGameFile("beep.wav", std::vector<uint8_t>(64, 7));
    // The sound has to be added before the switch, because sound_add does nothing afterwards.
    ASSERT_EQ(Num("sound_add", {std::string("beep.wav"), 0.0, 0.0}), 0.0);
    OptionUseNewAudio = true;
    for (const char* name : {"sound_add", "sound_replace", "sound_delete", "audio_delete", "sound_discard",
                             "sound_restore"}) {
        std::vector<Arg> argv;
        // The arguments are valid for the legacy system, so an undefined result comes from the
        // switch and not from a bad call.
        if (std::string(name) == "sound_add") argv = {std::string("beep.wav"), 0.0, 0.0};
        else if (std::string(name) == "sound_replace") argv = {0.0, std::string("beep.wav"), 0.0, 0.0};
        else argv = {0.0};
        EXPECT_TRUE(Untouched(name, argv)) << name;
    }
    // The legacy table is read directly, as the built-in queries no longer look at it; its one
    // sound is still there.
    EXPECT_TRUE(Sound_Exists(0));
    EXPECT_EQ(Sound_GetCount(), 1);
    // The queries ask the new system, which has no sounds here.
    EXPECT_EQ(Num("sound_exists", {0.0}), 0.0);
    EXPECT_EQ(Str("sound_get_name", {0.0}), "<undefined>");
    EXPECT_TRUE(g_log.empty()) << g_log;
}

// ---- scripts ----

TEST_F(ResourceBuiltins, ScriptQueries) {
    MakeScripts();
    EXPECT_EQ(Num("script_exists", {0.0}), 1.0);
    // Slot 1 lies inside the table but holds no script, while 3 equals the table's length and is
    // the first index past the end.
    EXPECT_EQ(Num("script_exists", {1.0}), 0.0);
    EXPECT_EQ(Num("script_exists", {3.0}), 0.0);
    EXPECT_EQ(Num("script_exists", {-1.0}), 0.0);
    EXPECT_EQ(Str("script_name", {2.0}), "scr_text");
    EXPECT_EQ(Str("script_get_name", {0.0}), "scr_sum");
    EXPECT_EQ(Str("script_get_name", {1.0}), "<undefined>");
    EXPECT_EQ(Str("script_get_text", {0.0}), "") << "a compiled game holds no source";
    EXPECT_EQ(Str("script_get_text", {9.0}), "");
}

TEST_F(ResourceBuiltins, ScriptExecutePassesAtMostFifteenArguments) {
    MakeScripts();
    // An arbitrary value that script_execute has to put back after the script has run.
    ArgumentCount = 77;
    std::vector<Arg> argv = {0.0};
    // std::in_place_index<0> picks the double alternative of the variant. The leading 0 in argv is
    // the script index and is not passed on to the script.
    for (int i = 1; i <= 20; ++i) argv.emplace_back(std::in_place_index<0>, double(i));
    // Twenty arguments are given and the last five are dropped, so the sum is 15 * 16 / 2 = 120.
    EXPECT_EQ(Num("script_execute", argv), 120.0) << "1 + ... + 15";
    EXPECT_EQ(g_seen.argc, 15);
    // This is the global as the script saw it during the call, and it agrees with argc.
    EXPECT_EQ(g_seen.argumentCount, 15);
    EXPECT_EQ(ArgumentCount, 77) << "the argument count is restored";

    EXPECT_EQ(Num("script_execute", {0.0, 2.0, std::string("word"), 3.0}), 5.0);
    EXPECT_EQ(g_seen.argc, 3);
    EXPECT_EQ(g_seen.firstText, "word");
    EXPECT_EQ(Str("script_execute", {2.0}), "from the script");
    EXPECT_TRUE(g_log.empty()) << g_log;

    // Missing scripts report and leave the result untouched.
    const int calls = g_seen.calls;
    // An empty slot, the first index past the table and a negative index.
    for (const double index : {1.0, 3.0, -4.0}) {
        EXPECT_TRUE(Untouched("script_execute", {index, 1.0})) << index;
        EXPECT_TRUE(Reported("Trying to execute non-existing script.")) << index;
    }
    // Without even a script index, the call is treated as one for a missing script.
    EXPECT_TRUE(Untouched("script_execute", {}));
    EXPECT_TRUE(Reported("Trying to execute non-existing script."));
    // The call counter has not moved, so none of the reports above ran a script.
    EXPECT_EQ(g_seen.calls, calls);
    EXPECT_EQ(g_exits, 0);
    ArgumentCount = 0;
}

// ---- paths ----

TEST_F(ResourceBuiltins, PathQueriesAndChanges) {
    const double p = Num("path_add", {});
    ASSERT_EQ(p, 0.0);
    EXPECT_EQ(Str("path_get_name", {p}), "__newpath0");
    // Opened explicitly, so that the length and the positions below leave out the way back to the
    // start.
    Call("path_set_closed", {p, 0.0});
    Call("path_add_point", {p, 0.0, 0.0, 100.0});
    Call("path_add_point", {p, 100.0, 0.0, 50.0});
    Call("path_add_point", {p, 100.0, 40.0, 100.0});
    EXPECT_EQ(Num("path_get_number", {p}), 3.0);
    // 100 along x plus 40 along y.
    EXPECT_EQ(Num("path_get_length", {p}), 140.0);
    EXPECT_EQ(Num("path_get_closed", {p}), 0.0);
    // The second argument multiplies the path's time, so 2 gives twice the value of GetTime.
    EXPECT_EQ(Num("path_get_time", {p, 2.0}), double(Path_Get(0)->GetTime()) * 2.0);
    EXPECT_EQ(Num("path_get_point_x", {p, 1.0}), 100.0);
    EXPECT_EQ(Num("path_get_point_y", {p, 2.0}), 40.0);
    EXPECT_EQ(Num("path_get_point_speed", {p, 1.0}), 50.0);
    // A point number outside the path goes to the same fallback point that GetPoint gives, and no
    // message is logged.
    const PathPoint& fallback = Path_Get(0)->GetPoint(99);
    EXPECT_EQ(Num("path_get_point_x", {p, 99.0}), fallback.x);
    EXPECT_EQ(Num("path_get_point_speed", {p, -1.0}), fallback.speed);
    // Halfway along 140 is 70, which still lies on the first segment, where x equals the distance
    // covered.
    EXPECT_FLOAT_EQ(Num("path_get_x", {p, 0.5}), 70.0);
    EXPECT_FLOAT_EQ(Num("path_get_y", {p, 1.0}), 40.0);

    // Setters: the kind above 1 becomes 0, the precision is clamped.
    Call("path_set_kind", {p, 1.0});
    EXPECT_EQ(Num("path_get_kind", {p}), 1.0);
    Call("path_set_kind", {p, 5.0});
    EXPECT_EQ(Num("path_get_kind", {p}), 0.0);
    Call("path_set_precision", {p, 20.0});
    EXPECT_EQ(Num("path_get_precision", {p}), 8.0);

    // Point edits and transforms.
    Call("path_insert_point", {p, 0.0, -10.0, 0.0, 100.0});
    EXPECT_EQ(Num("path_get_point_x", {p, 0.0}), -10.0);
    Call("path_change_point", {p, 0.0, -20.0, 0.0, 100.0});
    EXPECT_EQ(Num("path_get_point_x", {p, 0.0}), -20.0);
    Call("path_delete_point", {p, 0.0});
    EXPECT_EQ(Num("path_get_number", {p}), 3.0);
    Call("path_shift", {p, 5.0, 6.0});
    EXPECT_EQ(Num("path_get_point_x", {p, 0.0}), 5.0);
    EXPECT_EQ(Num("path_get_point_y", {p, 0.0}), 6.0);
    Call("path_reverse", {p});
    // The last point, (100, 40) shifted by (5, 6), is now the first, at (105, 46).
    EXPECT_EQ(Num("path_get_point_y", {p, 0.0}), 46.0);
    Call("path_mirror", {p});  // about the centre x 55
    // x runs from 5 to 105, so the mirror sends 105 to 5.
    EXPECT_FLOAT_EQ(Num("path_get_point_x", {p, 0.0}), 5.0);
    Call("path_flip", {p});  // about the centre y 26
    // y runs from 6 to 46, so the flip sends 46 to 6.
    EXPECT_FLOAT_EQ(Num("path_get_point_y", {p, 0.0}), 6.0);
    Call("path_rescale", {p, 2.0, 1.0});
    // Scaling is about the centre as well: 5 lies 50 left of 55, and twice that gives 55 - 100 =
    // -45.
    EXPECT_FLOAT_EQ(Num("path_get_point_x", {p, 0.0}), -45.0);
    Call("path_rotate", {p, 180.0});
    // Half a turn about x 55 sends -45 to 155; the tolerance allows for rounding in the sine and
    // cosine.
    EXPECT_NEAR(Num("path_get_point_x", {p, 0.0}), 155.0, 1e-3);

    // Duplicate, append, assign, clear.
    const double copy = Num("path_duplicate", {p});
    EXPECT_EQ(copy, 1.0);
    EXPECT_EQ(Num("path_get_number", {copy}), 3.0);
    Call("path_append", {copy, p});
    // Appending adds the 3 points of p to the 3 the copy already has; assigning below replaces all
    // 6 with 3.
    EXPECT_EQ(Num("path_get_number", {copy}), 6.0);
    Call("path_assign", {copy, p});
    EXPECT_EQ(Num("path_get_number", {copy}), 3.0);
    Call("path_clear_points", {copy});
    EXPECT_EQ(Num("path_get_number", {copy}), 0.0);
    EXPECT_TRUE(g_log.empty()) << g_log;
}

TEST_F(ResourceBuiltins, PathsThatDoNotExist) {
    const double p = Num("path_add", {});
    // One real path with one point, so the reports can tell a missing target from a missing source
    // and the point count shows that nothing was changed.
    Call("path_add_point", {p, 1.0, 2.0, 100.0});
    struct Row {
        const char* name;
        std::vector<Arg> argv;
        double number;
    } rows[] = {{"path_exists", {9.0}, 0},           {"path_get_length", {9.0}, -1},
                {"path_get_time", {9.0, 1.0}, -1},   {"path_get_kind", {9.0}, -1},
                {"path_get_closed", {9.0}, 0},       {"path_get_precision", {9.0}, -1},
                {"path_get_number", {-1.0}, -1},     {"path_get_point_x", {9.0, 0.0}, -1},
                {"path_get_point_y", {9.0, 0.0}, -1}, {"path_get_point_speed", {9.0, 0.0}, -1},
                {"path_get_x", {9.0, 0.5}, -1},      {"path_get_y", {9.0, 0.5}, -1},
                {"path_get_speed", {9.0, 0.5}, -1}};
    // Most queries give -1 for a missing path; path_exists and path_get_closed answer 0, as a yes
    // or no question.
    for (const Row& r : rows) EXPECT_EQ(Num(r.name, r.argv), r.number) << r.name;
    EXPECT_EQ(Str("path_name", {9.0}), "<undefined>");
    // Changes to a missing path do nothing.
    for (const char* name : {"path_clear_points", "path_reverse", "path_mirror", "path_flip"})
        EXPECT_TRUE(Untouched(name, {9.0})) << name;
    // Adding a point to a missing path makes no path and logs nothing.
    Call("path_add_point", {9.0, 1.0, 1.0, 1.0});
    EXPECT_TRUE(g_log.empty()) << g_log;

    struct Report {
        const char* name;
        std::vector<Arg> argv;
        const char* message;
    } reports[] = {{"path_duplicate", {9.0}, "Trying to duplicate non-existing path."},
                   {"path_append", {9.0, p}, "Appending to non-existing path."},
                   {"path_append", {p, 9.0}, "Appending a non-existing path."},
                   {"path_assign", {p, 9.0}, "Error assigning a path."},
                   {"path_assign", {p, p}, "Error assigning a path."}};
    // Assigning a path to itself is refused with the same message as assigning a missing one.
    for (const Report& r : reports) {
        Call(r.name, r.argv);
        EXPECT_TRUE(Reported(r.message)) << r.name;
    }
    EXPECT_EQ(Num("path_duplicate", {9.0}), 0.0);
    EXPECT_EQ(Num("path_get_number", {p}), 1.0) << "nothing appended";
    EXPECT_EQ(Num("path_delete", {p}), 1.0);
    EXPECT_EQ(Num("path_delete", {p}), 0.0);
    EXPECT_TRUE(Reported("Trying to delete non-existing path."));
}

// ---- timelines ----

TEST_F(ResourceBuiltins, TimelineMoments) {
    const double t = Num("timeline_add", {});
    ASSERT_EQ(t, 0.0);
    EXPECT_EQ(Str("timeline_name", {t}), "__newtimeline0");
    EXPECT_EQ(Num("timeline_exists", {t}), 1.0);
    EXPECT_EQ(Num("timeline_size", {t}), 0.0);
    EXPECT_EQ(Num("timeline_max_moment", {t}), 0.0);
    // Added out of order on purpose: the timeline keeps its moments sorted by step, so they are
    // stored as 10, 20 and 30.
    Call("timeline_moment_add_script", {t, 30.0, 3.0});
    Call("timeline_moment_add_script", {t, 10.0, 4.0});
    Call("timeline_moment_add_script", {t, 20.0, 5.0});
    EXPECT_EQ(Num("timeline_size", {t}), 3.0);
    EXPECT_EQ(Num("timeline_max_moment", {t}), 30.0);
    CTimeLine* timeline = TimeLine_Get(0);
    EXPECT_EQ(timeline->GetMomentTime(0), 10);
    // Entry 1 is the moment at step 20, which was added last with script 5.
    EXPECT_EQ(timeline->GetMomentEvent(1).script, 5);
    // A moment at an existing step now runs the new script.
    Call("timeline_moment_add_script", {t, 20.0, 6.0});
    EXPECT_EQ(Num("timeline_size", {t}), 3.0);
    EXPECT_EQ(timeline->GetMomentEvent(1).script, 6);
    Call("timeline_moment_clear", {t, 10.0});
    // Clearing step 10 removes its entry, and the moment at step 20 moves to position 0.
    EXPECT_EQ(timeline->GetMomentEvent(0).script, 6);
    Call("timeline_moment_add", {t, 40.0, 1.0});
    EXPECT_TRUE(Reported("timeline_moment_add :: deprecated function\n"));
    Call("timeline_clear", {t});
    EXPECT_EQ(Num("timeline_size", {t}), 0.0);

    // -1 stands for a missing timeline, as against 0 for one without moments.
    EXPECT_EQ(Num("timeline_size", {5.0}), -1.0);
    EXPECT_EQ(Num("timeline_max_moment", {5.0}), -1.0);
    EXPECT_EQ(Num("timeline_exists", {5.0}), 0.0);
    EXPECT_EQ(Str("timeline_get_name", {5.0}), "<undefined>");
    // Adding a moment to a missing timeline does nothing, and the empty log on the next line shows
    // it is not reported either.
    Call("timeline_moment_add_script", {5.0, 1.0, 1.0});
    EXPECT_TRUE(g_log.empty()) << g_log;
    EXPECT_EQ(Num("timeline_delete", {t}), 1.0);
    EXPECT_EQ(Num("timeline_delete", {t}), 0.0);
    EXPECT_TRUE(Reported("Trying to delete non-existing timeline."));
}

// ---- objects ----

TEST_F(ResourceBuiltins, ObjectQueriesAndSetters) {
    const double a = Num("object_add", {});
    ASSERT_EQ(a, 0.0);
    EXPECT_EQ(Str("object_get_name", {a}), "__newobject0");
    EXPECT_EQ(Num("object_exists", {a}), 1.0);
    EXPECT_EQ(Num("object_get_visible", {a}), 1.0) << "objects start visible";
    Call("object_set_sprite", {a, 4.0});
    Call("object_set_mask", {a, 5.0});
    // The depth members exist here because SetUp registers the old layout.
    Call("object_set_depth", {a, -30.0});
    Call("object_set_solid", {a, 1.0});
    Call("object_set_visible", {a, 0.0});
    Call("object_set_persistent", {a, 1.0});
    Call("object_set_collisions", {a, 0.0});
    EXPECT_EQ(Num("object_get_sprite", {a}), 4.0);
    EXPECT_EQ(Num("object_get_mask", {a}), 5.0);
    EXPECT_EQ(Num("object_get_depth", {a}), -30.0);
    EXPECT_EQ(Num("object_get_solid", {a}), 1.0);
    EXPECT_EQ(Num("object_get_visible", {a}), 0.0);
    EXPECT_EQ(Num("object_get_persistent", {a}), 1.0);
    // The family has no getter for collisions, so the flag is read from the object itself.
    EXPECT_EQ(ObjectMap_Find(0)->flags & OBJECT_FLAG_COLLISIONS, 0u);
    // There is no setter for physics in the family either, so the field is set by hand before it
    // is queried.
    ObjectMap_Find(0)->usesPhysics = 1;
    EXPECT_EQ(Num("object_get_physics", {a}), 1.0);

    struct Row {
        const char* name;
        double number;
    } missing[] = {{"object_exists", 0},     {"object_get_sprite", -1},     {"object_get_depth", -1},
                   {"object_get_mask", -1},  {"object_get_parent", -1},     {"object_get_solid", 0},
                   {"object_get_visible", 0}, {"object_get_persistent", 0}, {"object_get_physics", 0}};
    // Queries that give a number answer -1 for a missing object, and yes or no queries answer 0.
    for (const Row& r : missing) EXPECT_EQ(Num(r.name, {12.0}), r.number) << r.name;
    EXPECT_EQ(Str("object_name", {12.0}), "<undefined>");
    // Setters and event clearing ignore a missing object without a message, unlike object_delete
    // below.
    Call("object_set_solid", {12.0, 1.0});
    Call("object_event_clear", {12.0, 3.0, 0.0});
    EXPECT_TRUE(g_log.empty()) << g_log;
    Call("object_event_add", {a, 3.0, 0.0, 1.0});
    EXPECT_TRUE(Reported("object_event_add :: deprecated function\n"));

    EXPECT_EQ(Num("object_delete", {a}), 1.0);
    EXPECT_EQ(Num("object_delete", {a}), 0.0);
    EXPECT_TRUE(Reported("Trying to delete non-existing object."));
    // The deleted object had index 0, and the next one still gets 1, so an old index never comes
    // to mean a new object.
    EXPECT_EQ(Num("object_add", {}), 1.0) << "a deleted index is not given out again";
}

TEST_F(ResourceBuiltins, ObjectParentsRefuseCyclesAndMissingParents) {
    const double a = Num("object_add", {});
    const double b = Num("object_add", {});
    const double c = Num("object_add", {});
    // Builds the chain c, b, a, with a at the top.
    Call("object_set_parent", {b, a});
    Call("object_set_parent", {c, b});
    EXPECT_EQ(Num("object_get_parent", {c}), b);
    // The pointer to the parent has to be kept in step with the parent's number.
    EXPECT_EQ(ObjectMap_Find(2)->parentObject, ObjectMap_Find(1));
    EXPECT_EQ(Num("object_is_ancestor", {c, a}), 1.0);
    EXPECT_EQ(Num("object_is_ancestor", {a, c}), 0.0);
    // An object is not its own ancestor.
    EXPECT_EQ(Num("object_is_ancestor", {a, a}), 0.0);
    EXPECT_EQ(Num("object_is_ancestor", {9.0, a}), 0.0);
    EXPECT_TRUE(g_log.empty()) << g_log;

    // a under c would close the loop a, c, b, a. The change is refused with a report, and a stays
    // without a parent.
    Call("object_set_parent", {a, c});
    EXPECT_TRUE(Reported("Creating a cycle in the parent relation."));
    EXPECT_EQ(Num("object_get_parent", {a}), -1.0);
    Call("object_set_parent", {c, 40.0});
    EXPECT_TRUE(Reported("Setting a non-existing parent."));
    EXPECT_EQ(Num("object_get_parent", {c}), b);
    // Making an object its own parent, or naming a missing child, is ignored without the report
    // that a longer cycle brings.
    Call("object_set_parent", {c, c});
    Call("object_set_parent", {40.0, a});
    EXPECT_TRUE(g_log.empty()) << g_log;
    EXPECT_EQ(Num("object_get_parent", {c}), b);
    // Any negative number such as -7 takes the parent away; it is stored as -1 and the pointer is
    // cleared.
    Call("object_set_parent", {c, -7.0});
    EXPECT_EQ(Num("object_get_parent", {c}), -1.0);
    EXPECT_EQ(ObjectMap_Find(2)->parentObject, nullptr);
}

// ---- rooms ----

TEST_F(ResourceBuiltins, RoomTemplatesChangedByScripts) {
    const double r = Num("room_add", {});
    ASSERT_EQ(r, 0.0);
    EXPECT_EQ(Str("room_get_name", {r}), "__newroom0");
    // The setters change the room in place, so this one pointer serves for all the field checks
    // below.
    CRoom* room = Room_Get(0);
    Call("room_set_width", {r, 320.0});
    Call("room_set_height", {r, 200.0});
    Call("room_set_caption", {r, std::string("First")});
    // The second caption must replace the first, not be added to it.
    Call("room_set_caption", {r, std::string("Second")});
    Call("room_set_code", {r, std::string("x = 1;")});
    Call("room_set_persistent", {r, 1.0});
    // The last argument is the flag for showing the colour: 0 stores the colour and turns it off.
    Call("room_set_background_colour", {r, 255.0, 0.0});
    Call("room_set_view_enabled", {r, 1.0});
    EXPECT_EQ(room->width, 320);
    EXPECT_EQ(room->height, 200);
    EXPECT_STREQ(room->caption, "Second");
    EXPECT_STREQ(room->creationCodeText, "x = 1;");
    EXPECT_EQ(room->persistent, 1);
    EXPECT_EQ(room->colour, 255u);
    EXPECT_EQ(room->showColour, 0);
    EXPECT_EQ(room->viewsEnabled, 1);
    Call("room_set_background_color", {r, 65280.0, 1.0});
    EXPECT_EQ(room->colour, 65280u);

    // A scale other than 1 beforehand, so the checks below can show that room_set_background
    // resets it.
    room->backgrounds[3]->xscale = 4.0f;
    // After the room and the slot come visible, foreground, index, x, y, the two tiling flags, the
    // two speeds and alpha.
    Call("room_set_background", {r, 3.0, 1.0, 1.0, 6.0, 10.0, 20.0, 0.0, 1.0, 2.0, -3.0, 0.5});
    const CRoomBackground& b = *room->backgrounds[3];
    EXPECT_EQ(b.visible, 1);
    EXPECT_EQ(b.foreground, 1);
    EXPECT_EQ(b.index, 6);
    EXPECT_EQ(b.x, 10.0f);
    EXPECT_EQ(b.y, 20.0f);
    EXPECT_EQ(b.htiled, 0);
    EXPECT_EQ(b.vtiled, 1);
    EXPECT_EQ(b.hspeed, 2.0f);
    EXPECT_EQ(b.vspeed, -3.0f);
    EXPECT_EQ(b.alpha, 0.5f);
    EXPECT_EQ(b.xscale, 1.0f);
    EXPECT_EQ(b.yscale, 1.0f);

    // The settings after the visible flag count up from 1 to 13, so two swapped fields would show
    // in the checks below.
    Call("room_set_view", {r, 2.0, 1.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, 13.0});
    const CRoomView& v = *room->views[2];
    EXPECT_EQ(v.visible, 1);
    EXPECT_EQ(v.xview, 1.0f);
    EXPECT_EQ(v.hview, 4.0f);
    EXPECT_EQ(v.xport, 5);
    EXPECT_EQ(v.hport, 8);
    EXPECT_EQ(v.hborder, 9);
    EXPECT_EQ(v.vborder, 10);
    EXPECT_EQ(v.hspeed, 11);
    EXPECT_EQ(v.vspeed, 12);
    EXPECT_EQ(v.object, 13);
    // Slots outside 0 to 7 and missing rooms are ignored.
    Call("room_set_background", {r, 8.0, 1.0, 1.0, 6.0, 10.0, 20.0, 0.0, 1.0, 2.0, -3.0, 0.5});
    Call("room_set_view", {r, -1.0, 1.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, 13.0});
    // Room 7 does not exist, and the setters pass over it without a message.
    Call("room_set_width", {7.0, 1.0});
    Call("room_set_caption", {7.0, std::string("x")});
    EXPECT_TRUE(g_log.empty()) << g_log;

    // Instance records.
    const double id1 = Num("room_instance_add", {r, 16.0, 32.0, 2.0});
    const double id2 = Num("room_instance_add", {r, 48.0, 64.0, 3.0});
    // Instance ids are handed out one after another.
    EXPECT_EQ(id2, id1 + 1);
    ASSERT_EQ(room->instanceRecords->count, 2);
    EXPECT_EQ(room->instanceRecords->items[1]->x, 48);
    EXPECT_EQ(room->instanceRecords->items[1]->object, 3);
    EXPECT_EQ(Num("room_instance_add", {7.0, 0.0, 0.0, 1.0}), -1.0);
    Call("room_instance_clear", {r});
    // Clearing empties the list but keeps it in place, so count can still be read.
    EXPECT_EQ(room->instanceRecords->count, 0);

    // Duplicates and assignments.
    const double copy = Num("room_duplicate", {r});
    EXPECT_EQ(copy, 1.0);
    // The copy carries the width set above.
    EXPECT_EQ(Room_Get(1)->width, 320);
    EXPECT_EQ(Num("room_duplicate", {7.0}), -1.0);
    Call("room_assign", {copy, 7.0});
    // Assigning from a missing room reports, while duplicating one gives -1 without a message.
    EXPECT_TRUE(Reported("Error assigning a room."));
    EXPECT_EQ(Num("room_exists", {copy}), 1.0);
    EXPECT_EQ(Num("room_exists", {7.0}), 0.0);
    EXPECT_EQ(Str("room_name", {7.0}), "<undefined>");
}

TEST_F(ResourceBuiltins, RoomTilesTakeTheirColourFromTheAlpha) {
    const double r = Num("room_add", {});
    const int background = Background_AddEmpty();
    ASSERT_EQ(background, 0);
    CRoom* room = Room_Get(0);
    // Room 0 exists but background 3 does not, which is reported; the missing room 7 below gives
    // -1 without a message.
    EXPECT_EQ(Num("room_tile_add", {r, 3.0, 0.0, 0.0, 16.0, 16.0, 0.0, 0.0, 100.0}), -1.0);
    EXPECT_TRUE(Reported("Background does not exist."));
    EXPECT_EQ(Num("room_tile_add", {7.0, 0.0, 0.0, 0.0, 16.0, 16.0, 0.0, 0.0, 100.0}), -1.0);
    EXPECT_EQ(Num("room_tile_add_ext", {7.0, 0.0, 0.0, 0.0, 16.0, 16.0, 0.0, 0.0, 100.0, 1.0, 1.0, 1.0}), -1.0);

    struct Row {
        double alpha;
        uint32_t colour;
    } rows[] = {{2.0, 0xFFFFFFFFu}, {0.5, 0x7FFFFFFFu}, {-1.0, 0x00FFFFFFu}, {1.0, 0xFFFFFFFFu}};
    // After the room and the background come left, top, width, height, x, y and depth.
    const double plain = Num("room_tile_add", {r, 0.0, 1.0, 2.0, 16.0, 8.0, 32.0, 48.0, 100.0});
    ASSERT_GE(plain, 0.0);
    for (const Row& row : rows)
        Num("room_tile_add_ext", {r, 0.0, 0.0, 0.0, 16.0, 16.0, 0.0, 0.0, 5.0, 2.0, 3.0, row.alpha});
    ASSERT_EQ(room->tileRecords->count, 5);
    const RoomTileRecord& t = *room->tileRecords->items[0];
    EXPECT_EQ(t.id, int(plain));
    EXPECT_EQ(t.left, 1);
    EXPECT_EQ(t.top, 2);
    EXPECT_EQ(t.width, 16);
    EXPECT_EQ(t.height, 8);
    EXPECT_EQ(t.x, 32);
    EXPECT_EQ(t.y, 48);
    EXPECT_EQ(t.depth, 100);
    // The short form has no scale or alpha arguments and uses 1 for them, which gives opaque
    // white.
    EXPECT_EQ(t.xscale, 1.0f);
    EXPECT_EQ(t.colour, 0xFFFFFFFFu);
    for (int i = 0; i < 4; ++i) {
        // Item 0 is the plain tile, so the row for alpha i is found at i + 1.
        EXPECT_EQ(room->tileRecords->items[i + 1]->colour, rows[i].colour) << rows[i].alpha;
        EXPECT_EQ(room->tileRecords->items[i + 1]->xscale, 2.0f);
        EXPECT_EQ(room->tileRecords->items[i + 1]->yscale, 3.0f);
    }
    Call("room_tile_clear", {r});
    EXPECT_EQ(room->tileRecords->count, 0);
    EXPECT_TRUE(g_log.empty()) << g_log;
}

TEST_F(ResourceBuiltins, ViewportsAndCamerasOfTheNewLayout) {
    // The viewport and camera members exist in the new layout, so the table from SetUp has to be
    // rebuilt first.
    Register(800, true);
    const double r = Num("room_add", {});
    CRoom* room = Room_Get(0);
    Call("room_set_viewport", {r, 1.0, 1.0, 10.0, 20.0, 300.0, 200.0});
    EXPECT_EQ(room->views[1]->wport, 300);
    RValue port = Call("room_get_viewport", {r, 1.0});
    ASSERT_EQ(port.Kind(), uint32_t(KIND_ARRAY));
    // A missing room still gives an array of five, filled with zeros, so a script can index it as
    // usual.
    RValue zeros = Call("room_get_viewport", {7.0, 1.0});
    ASSERT_EQ(zeros.Kind(), uint32_t(KIND_ARRAY));
    // The order is visible, x, y, width and height, as in room_set_viewport.
    const double expected[5] = {1, 10, 20, 300, 200};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(port.arr->rows[0].items[i].val, expected[i]) << i;
        EXPECT_EQ(zeros.arr->rows[0].items[i].val, 0.0) << i;
    }
    EXPECT_EQ(port.arr->rows[0].length, 5);
    RValue_Free(&port);
    RValue_Free(&zeros);
    // A view starts without a camera, which is -1; slot 8 and a missing room give the same answer
    // below.
    EXPECT_EQ(Num("room_get_camera", {r, 0.0}), -1.0);
    Call("room_set_camera", {r, 0.0, 12.0});
    EXPECT_EQ(Num("room_get_camera", {r, 0.0}), 12.0);
    EXPECT_EQ(Num("room_get_camera", {r, 8.0}), -1.0);
    EXPECT_EQ(Num("room_get_camera", {4.0, 0.0}), -1.0);
    // The room is left without the made-up camera number 12 before TearDown frees it.
    room->views[0]->cameraId = -1;
}

// ---- assets ----

TEST_F(ResourceBuiltins, AssetsFoundByName) {
    // "thing" names sprite 1 and object 0; sprites come first.
    FontSprite_AddPlain(0, 4, 4, 1);
    SpriteTable().SetLength(2);
    // Slot 1 is used so that the sprite found as "thing" differs in index from object 0 of the
    // same name.
    SpriteTable().Set(1, new CSprite(), String_Copy("thing"));
    Object_Add();
    Object_Add();
    ObjectMap_Find(0)->SetName("thing");
    ObjectMap_Find(1)->SetName("obj_only");
    // The path, timeline and room keep the default names they are given, which the table below
    // looks up.
    Path_Add();
    TimeLine_Add();
    Room_Add();
    MakeScripts();
    Code_Constant_AddReal("my_constant", 42.0);
    RValue text;
    RValue_SetUndefined(&text);
    RValue_AssignString(&text, "named");
    Code_Constant_Add("my_text", &text);
    // The constant still answers "named" below, after this value has been freed.
    RValue_Free(&text);

    struct Row {
        const char* name;
        double index;
        double type;
    } rows[] = {{"thing", 1, 0},          {"obj_only", 1, 0},         {"__newpath0", 0, 5},
                {"__newtimeline0", 0, 8}, {"__newroom0", 0, 3},       {"scr_text", 2, 6},
                {"my_constant", 42, -1},  {"nothing", -1, -1},        {"", -1, -1},
                {"Thing", -1, -1},        {"MY_CONSTANT", -1, -1}};
    // Names must match in case, for resources and for constants alike. A constant gives its value
    // as the index but has no asset type, so its type is -1, the same as for an unknown name.
    for (const Row& r : rows) {
        EXPECT_EQ(Num("asset_get_index", {std::string(r.name)}), r.index) << r.name;
        EXPECT_EQ(Num("asset_get_type", {std::string(r.name)}), r.type) << r.name;
    }
    // A constant holding text comes back as text, so asset_get_index does not always give a
    // number.
    EXPECT_EQ(Str("asset_get_index", {std::string("my_text")}), "named");
    EXPECT_TRUE(g_log.empty()) << g_log;
}

}  // namespace

}  // namespace test_resource_builtins
