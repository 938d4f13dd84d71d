// The game's archive read back through the runtime's archive walk: every chunk
// reader accepts it without a word on the debug console, the tables hold what
// the game looks up, and every shader compiles on the device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "archive_reader.h"
#include "game/kit/kit.h"
#include "runtime/audio/audio.h"
#include "runtime/audio/audio_internal.h"
#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"
#include "runtime/core/rvalue.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/graphic_builtins.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/instance/object_lists.h"
#include "runtime/core/memory_manager.h"
#include "runtime/instance/object_table.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/render/shader.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"
#include "runtime/run/archive.h"
#include "runtime/run/archive_seams.h"
#include "runtime/graphics/background_table.h"
#include "runtime/run/error_report.h"
#include "runtime/run/options.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/room_setup.h"
#include "runtime/run/run_state.h"
#include "runtime/instance/timeline.h"

namespace test_gamedata_walk {

namespace {

// The console and exit hooks are plain functions with no fixture pointer, so what they collect
// lives here; SetUp clears it so one test's text can't reach the next.
std::string g_debugText;
std::string g_logText;
int g_exits = 0;

void OnExit(int) { ++g_exits; }
// Text that arrives without a console counts as log text, so the tests' check for an empty debug
// text covers just what a debug console wrote.
void OnText(const TConsole* console, const char* text, void*) {
    (console != nullptr && console->isDebug ? g_debugText : g_logText) += text;
}

class GameArchiveWalk : public ::testing::Test {
protected:
    void SetUp() override {
        // This has to be set before the device starts, because SDL reads the driver name from the
        // environment when its video side is initialised.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        g_debugText.clear();
        g_logText.clear();
        g_exits = 0;
        Runtime_SetExitHook(OnExit);
        TConsole_SetCapture(OnText, nullptr);
        Console_EnableReleaseOutput(true);
        Error_ResetState();
        Archive_Reset();
        RunState_Reset();
        CompiledCodeFlag = true;
        // The objects' events name the game's compiled functions.
        CompiledFunctionTable = kit::CompiledFunctions().data();
        CompiledFunctionCount = static_cast<int>(kit::CompiledFunctions().size());
        // The code entry count is made equal to the size of the compiled function table, one entry
        // for each function.
        CodeEntryCount = CompiledFunctionCount;
        // These counts belong to the whole process. The fixture works with two of each and
        // TearDown puts the saved numbers back for whichever test runs next.
        savedInstanceVariables = InstanceVariableCount;
        savedGlobalVariables = GlobalVariableCount;
        InstanceVariableCount = 2;
        GlobalVariableCount = 2;
        GlobalObject = TKObjectBase::Alloc(2, KIND_UNSET, 1);
        // The bytes stay in the fixture until after TearDown, so pointers into the archive that
        // the walk was given remain good for the whole test.
        bytes = gamedata::ReadFile(DRASSEL_ARCHIVE_FILE);
    }

    // googletest runs this even when an ASSERT in the test body failed, so it has to cope with a
    // Load that stopped half way; deviceUp tells whether there is a device to take down.
    void TearDown() override {
        // The sound readers' tables, emptied without a sound device.
        const bool newAudio = OptionUseNewAudio;
        // The option is forced on just for Audio_Quit and then put back, so the choice in force
        // before is the one that stays.
        OptionUseNewAudio = true;
        Audio_Quit();
        OptionUseNewAudio = newAudio;
        Sound_Free();
        // Shaders hold native device objects, so they are released while the device still exists;
        // surfaces and textures follow, and the device itself goes last.
        Shader_FreeAll();
        if (deviceUp) {
            GR_Surface_FreeAll();
            GR_Texture_FreeAll();
            GR_D3D_Shutdown();
        }
        ObjectLists_FreeAll();
        Room_Shutdown();
        Font_Shutdown();
        Background_Reset();
        Sprite_Reset();
        Function_Free();
        Code_FreeTable();
        // The global object is freed before the pool, and the pointer is cleared so that nothing
        // later finds a freed object through it.
        TKObjectBase::Free(GlobalObject);
        GlobalObject = nullptr;
        TKObjectBase::FreePool();
        InstanceVariableCount = savedInstanceVariables;
        GlobalVariableCount = savedGlobalVariables;
        CompiledCodeFlag = false;
        Archive_Reset();
        RunState_Reset();
        Error_ResetState();
        Console_EnableReleaseOutput(false);
        // The capture and the exit hook are removed last, so anything the steps above print or
        // request still ends up in this fixture.
        TConsole_SetCapture(nullptr, nullptr);
        Runtime_SetExitHook(nullptr);
    }

    // The start-up's order: the first walk, the device, the second walk, preparation.
    void Load() {
        // A buffer too short to hold anything stops here, before its pointer reaches the walk. The
        // ASSERT macros return from the function they stand in, which is why Load returns void.
        ASSERT_GT(bytes.size(), 8u);
        const uint32_t size = static_cast<uint32_t>(bytes.size());
        ASSERT_TRUE(Code_Load(bytes.data(), size)) << g_debugText;
        // The first walk also starts the (absent) Steam library, which reports
        // itself; what the chunk readers write is checked from here.
        g_debugText.clear();
        // The window size and flags come from ArchiveHeader, so the device is started after
        // Code_Load and not in SetUp.
        ASSERT_TRUE(GR_D3D_InitHeadless(static_cast<int>(ArchiveHeader.windowWidth),
                                        static_cast<int>(ArchiveHeader.windowHeight), ArchiveHeader.infoFlags));
        deviceUp = true;
        // The tables are put in their starting state between the two walks, so the chunk readers
        // of the second one don't add to leftovers.
        Sprite_Reset();
        Background_Reset();
        Font_Init();
        Object_Init();
        Room_Init();
        Option_Reset();
        ASSERT_TRUE(Archive_ProcessChunkList(bytes.data(), size)) << g_debugText;
        // Texture set-up needs both the entries read by the second walk and the running device, so
        // it can't move above either.
        Background_InitTextures();
        Sprite_InitTextures();
        Font_InitTextures();
        ASSERT_TRUE(Object_Prepare()) << g_debugText;
        ASSERT_TRUE(Room_Prepare()) << g_debugText;
    }

    // A built-in called as the game calls it.
    RValue Call(const char* name, std::initializer_list<RValue> arguments) {
        int index = -1;
        EXPECT_TRUE(Function_Find(name, &index)) << name;
        const char* found = nullptr;
        BuiltinFunction fn = nullptr;
        int count = 0;
        Function_GetInfo(index, &found, &fn, &count);
        // An initializer list hands out const elements, while the built-in takes a plain pointer;
        // the vector provides it. The arguments are released after the call, so a caller can pass
        // Str(...) directly and has nothing to free.
        std::vector<RValue> args(arguments);
        RValue result;
        // A built-in that writes no result therefore gives back undefined.
        RValue_SetUndefined(&result);
        fn(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        for (RValue& a : args) RValue_Free(&a);
        return result;
    }
    static RValue Num(double d) {
        RValue v;
        RValue_SetNumber(&v, d);
        return v;
    }
    static RValue Str(const char* text) {
        RValue v;
        RValue_SetUndefined(&v);
        RValue_SetNewString(&v, text);
        return v;
    }
    // One opaque pixel (a one-pixel rectangle) of an engine colour (red + 256 green + 65536 blue) on the current target.
    void Pixel(int x, int y, int r, int g, int b) {
        // For (20, 0, 48) the number is 20 + 65536 * 48 = 3145748. Both corners of the rectangle
        // are the same point, which leaves one pixel.
        Call("draw_set_colour", {Num(r + 256 * g + 65536 * b)});
        Call("draw_rectangle", {Num(x), Num(y), Num(x), Num(y), Num(0)});
    }

    std::vector<uint8_t> bytes;
    bool deviceUp = false;
    int savedInstanceVariables = 0, savedGlobalVariables = 0;
};

}  // namespace

TEST_F(GameArchiveWalk, ReadsBackWithoutAWarning) {
    Load();
    // Load cleared this text after the first walk, so it covers the second walk and the
    // preparation steps.
    EXPECT_EQ(g_debugText, "") << "the walk warned";
    EXPECT_EQ(g_exits, 0);
    // Finding a chunk's line in the log also shows that the capture was working, which gives the
    // empty debug text above its meaning.
    EXPECT_NE(g_logText.find("Process Chunk: AUDO"), std::string::npos) << g_logText;

    EXPECT_EQ(Object_Count(), 149);
    // Indices start at 0, so 148 is the last of the 149 objects; the font at 10 is likewise the
    // last of 11.
    EXPECT_EQ(Object_FindByName("obj_transition"), 148);
    EXPECT_EQ(Room_Count(), 10);
    EXPECT_STREQ(Room_Name(Room_First()), "rm_intro");
    EXPECT_EQ(Room_FindByName("rm_loading"), 6);
    EXPECT_EQ(Font_Count(), 11);
    EXPECT_EQ(Font_FindByName("fnt_menuSmall"), 10);
    EXPECT_EQ(Audio_GetCount(), 57);
    EXPECT_STREQ(Audio_GetName(28), "snd_defaultWeakHit");
    EXPECT_EQ(TimeLine_Add(), 1) << "a timeline made at run time follows the archive's one";
}

TEST_F(GameArchiveWalk, EveryShaderCompiles) {
    Load();
    for (int i = 0; i < 6; ++i) {
        Shader* shader = Shader_Get(i);
        ASSERT_NE(shader, nullptr) << i;
        // Adds the shader's name to a failure message, since the loop index alone says little.
        SCOPED_TRACE(shader->name);
        // Loading compiled it.
        EXPECT_NE(shader->native, nullptr) << (shader->errorText != nullptr ? shader->errorText : "");
        EXPECT_EQ(shader->errorText, nullptr);
    }
    EXPECT_EQ(g_debugText, "");
}

// shd_pal_swapper as pal_swap_set drives it with a surface palette: a texel
// whose colour is in column 0 (within 0.004) takes the chosen column's colour
// of that row; any other colour is drawn unchanged.
TEST_F(GameArchiveWalk, PaletteShaderSwapsKeyColoursForTheChosenColumn) {
    Load();
    ASSERT_TRUE(GR_D3D_StartFrame());
    int index = -1;
    // The built-ins are registered only if a lookup fails, so a table that already holds them
    // doesn't get them twice.
    if (!Function_Find("shader_set", &index)) InitShaderFunctions();
    if (!Function_Find("surface_create", &index)) InitGraphicFunctions();
    Call("draw_set_alpha", {Num(1)});

    // The palette: rows (20, 0, 48) and (60, 0, 150) in column 0; column 1 red and green.
    const double palette = Call("surface_create", {Num(2), Num(2)}).val;
    Call("surface_set_target", {Num(palette)});
    Call("draw_clear_alpha", {Num(0), Num(0)});
    Pixel(0, 0, 20, 0, 48);
    Pixel(0, 1, 60, 0, 150);
    Pixel(1, 0, 255, 0, 0);
    Pixel(1, 1, 0, 255, 0);
    // Drawing is batched, so the pixels must be flushed while the palette is still the target;
    // after the reset they would land elsewhere.
    GR_Batch_Flush();
    Call("surface_reset_target", {});

    // The artwork: both key colours, a colour of no row, the first key one step off.
    const double art = Call("surface_create", {Num(4), Num(1)}).val;
    Call("surface_set_target", {Num(art)});
    Call("draw_clear_alpha", {Num(0), Num(0)});
    Pixel(0, 0, 20, 0, 48);
    Pixel(1, 0, 60, 0, 150);
    Pixel(2, 0, 0, 0, 255);
    // One step of red is 1/255, about 0.0039, which is just inside the tolerance of 0.004.
    Pixel(3, 0, 21, 0, 48);
    GR_Batch_Flush();
    Call("surface_reset_target", {});

    const double target = Call("surface_create", {Num(4), Num(1)}).val;
    Call("surface_set_target", {Num(target)});
    // The target starts as opaque black, a colour none of the four expected pixels has, so a draw
    // that did nothing would show.
    Call("draw_clear_alpha", {Num(0), Num(1)});
    const int shader = Shader_Find("shd_pal_swapper");
    ASSERT_EQ(shader, 0);
    Call("shader_set", {Num(shader)});
    const RValue texture = Call("surface_get_texture", {Num(palette)});
    const double sampler = Call("shader_get_sampler_index", {Num(shader), Str("palette_texture")}).val;
    ASSERT_GE(sampler, 0);
    Call("texture_set_stage", {Num(sampler), texture});
    Call("texture_set_interpolation_ext", {Num(sampler), Num(1)});
    const double tw = Call("texture_get_texel_width", {texture}).val;
    const double th = Call("texture_get_texel_height", {texture}).val;
    Call("shader_set_uniform_f", {Call("shader_get_uniform", {Num(shader), Str("texel_size")}), Num(tw), Num(th)});
    // Half a texel moves the lookups to texel centres, where interpolation doesn't blend
    // neighbours. With a texel width and height of 0.5 the four values are 0.25, 0.25, 1.25 and
    // 1.25.
    Call("shader_set_uniform_f", {Call("shader_get_uniform", {Num(shader), Str("palette_UVs")}), Num(tw / 2), Num(th / 2),
                                  Num(1 + tw / 2), Num(1 + th / 2)});
    Call("shader_set_uniform_f", {Call("shader_get_uniform", {Num(shader), Str("palette_index")}), Num(1)});
    Call("draw_surface", {Num(art), Num(0), Num(0)});
    // The flush comes before shader_reset and the target reset, because the queued draw must run
    // with this shader, palette and target.
    GR_Batch_Flush();
    Call("shader_reset", {});
    Call("surface_reset_target", {});

    SurfaceRecord* record = GR_Surface_Get(static_cast<int>(target));
    ASSERT_NE(record, nullptr);
    uint32_t* block = GR_D3D_ReadSurfacePixels(GR_Texture_GetD3D(record->texture), 0, 0, 4, 1);
    ASSERT_NE(block, nullptr);
    // The pixels are copied out so the block can be freed before the checks.
    const std::vector<uint32_t> px(block, block + 4);
    MEM_FREE(block);
    // Pixels read back as alpha, red, green, blue from the top byte down, so 0xFFFF0000 is opaque
    // red.
    EXPECT_EQ(px[0], 0xFFFF0000u) << "row 0's key takes column 1's red";
    EXPECT_EQ(px[1], 0xFF00FF00u) << "row 1's key takes column 1's green";
    EXPECT_EQ(px[2], 0xFF0000FFu) << "a colour of no row is drawn unchanged";
    EXPECT_EQ(px[3], 0xFFFF0000u) << "one step away still matches";
    EXPECT_EQ(g_debugText, "");
    GR_D3D_EndFrame(false);
}

}  // namespace test_gamedata_walk
