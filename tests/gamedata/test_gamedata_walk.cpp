// The game's archive read back through the runtime's archive walk: every chunk
// reader accepts it without a word on the debug console, the tables hold what
// the game looks up, and every shader compiles on the device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "archive_reader.h"
#include "runtime/audio/audio_internal.h"
#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/instance/object_lists.h"
#include "runtime/render/device.h"
#include "runtime/render/shader.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"
#include "runtime/run/archive.h"
#include "runtime/run/archive_seams.h"
#include "runtime/run/background_table.h"
#include "runtime/run/error_report.h"
#include "runtime/run/object_table.h"
#include "runtime/run/options.h"
#include "runtime/run/room_table.h"
#include "runtime/run/run_state.h"
#include "runtime/run/timeline.h"

namespace {

std::string g_debugText;
std::string g_logText;
int g_exits = 0;

void OnExit(int) { ++g_exits; }
void OnText(const TConsole* console, const char* text, void*) {
    (console != nullptr && console->isDebug ? g_debugText : g_logText) += text;
}

class GameArchiveWalk : public ::testing::Test {
protected:
    void SetUp() override {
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
        CompiledFunctionTable = nullptr;
        CompiledFunctionCount = 0;
        CodeEntryCount = 0;
        savedInstanceVariables = InstanceVariableCount;
        savedGlobalVariables = GlobalVariableCount;
        InstanceVariableCount = 2;
        GlobalVariableCount = 2;
        GlobalObject = TKObjectBase::Alloc(2, KIND_UNSET, 1);
        bytes = gamedata::ReadFile(DRASSEL_ARCHIVE_FILE);
    }

    void TearDown() override {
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
        TConsole_SetCapture(nullptr, nullptr);
        Runtime_SetExitHook(nullptr);
    }

    // The start-up's order: the first walk, the device, the second walk, preparation.
    void Load() {
        ASSERT_GT(bytes.size(), 8u);
        const uint32_t size = static_cast<uint32_t>(bytes.size());
        ASSERT_TRUE(Code_Load(bytes.data(), size)) << g_debugText;
        // The first walk also starts the (absent) Steam library, which reports
        // itself; what the chunk readers write is checked from here.
        g_debugText.clear();
        ASSERT_TRUE(GR_D3D_InitHeadless(static_cast<int>(ArchiveHeader.windowWidth),
                                        static_cast<int>(ArchiveHeader.windowHeight), ArchiveHeader.infoFlags));
        deviceUp = true;
        Sprite_Reset();
        Background_Reset();
        Font_Init();
        Object_Init();
        Room_Init();
        Option_Reset();
        ASSERT_TRUE(Archive_ProcessChunkList(bytes.data(), size)) << g_debugText;
        Background_InitTextures();
        Sprite_InitTextures();
        Font_InitTextures();
        ASSERT_TRUE(Object_Prepare()) << g_debugText;
        ASSERT_TRUE(Room_Prepare()) << g_debugText;
    }

    std::vector<uint8_t> bytes;
    bool deviceUp = false;
    int savedInstanceVariables = 0, savedGlobalVariables = 0;
};

}  // namespace

TEST_F(GameArchiveWalk, ReadsBackWithoutAWarning) {
    Load();
    EXPECT_EQ(g_debugText, "") << "the walk warned";
    EXPECT_EQ(g_exits, 0);
    EXPECT_NE(g_logText.find("Process Chunk: AUDO"), std::string::npos) << g_logText;

    EXPECT_EQ(Object_Count(), 149);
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
        SCOPED_TRACE(shader->name);
        EXPECT_TRUE(NativeShader_Compile(shader)) << (shader->errorText != nullptr ? shader->errorText : "");
        EXPECT_EQ(shader->errorText, nullptr);
    }
    EXPECT_EQ(g_debugText, "");
}
