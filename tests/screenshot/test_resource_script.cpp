// A tiny compiled game whose script finds resources by name and runs scripts
// through the built-in table: its archive is built from the content folder
// tests/content/resource_script by the archive builder, its link record names
// its compiled scripts and the built-ins they call, which the load resolves by
// name. The script looks up and runs scripts by index and by a name made at
// run time, makes a font from an archive sprite and draws text in it on the
// offscreen GL device; the pixels are read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/core/callstack.h"
#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/object_base.h"
#include "runtime/core/operators.h"
#include "runtime/core/rvalue.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/graphics/text.h"
#include "runtime/instance/object_lists.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"
#include "runtime/run/archive.h"
#include "runtime/graphics/background_table.h"
#include "runtime/run/error_report.h"
#include "runtime/run/link_record.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/room_setup.h"
#include "runtime/run/run_state.h"
#include "runtime/core/script_table.h"
#include "tools/archive/archive_builder.h"
#include "tools/archive/manifest.h"

namespace test_resource_script {

namespace {

namespace fs = std::filesystem;

const fs::path kContentDir = fs::path(ZINDRAL_SOURCE_DIR) / "tests/content/resource_script";
constexpr int kWidth = 64;
constexpr int kHeight = 32;

std::string g_consoleText;
void OnExit(int) {}
void OnText(const TConsole*, const char* text, void*) { g_consoleText += text; }

// ---- The game's compiled code ----

// The built-ins the scripts call, resolved by name when the game loads.
FunctionRef g_assetGetIndex = {"asset_get_index", -1};
FunctionRef g_scriptExists = {"script_exists", -1};
FunctionRef g_scriptExecute = {"script_execute", -1};
FunctionRef g_string = {"string", -1};
FunctionRef g_fontAddSpriteExt = {"font_add_sprite_ext", -1};
FunctionRef g_drawSetFont = {"draw_set_font", -1};
FunctionRef g_drawSetColour = {"draw_set_colour", -1};
FunctionRef g_drawText = {"draw_text", -1};
FunctionRef* g_functions[] = {&g_assetGetIndex, &g_scriptExists, &g_scriptExecute, &g_string, &g_fontAddSpriteExt,
                              &g_drawSetFont,   &g_drawSetColour, &g_drawText,      nullptr};
VariableRef* g_variables[] = {nullptr};

// What the scripts saw and answered.
struct Seen {
    double xIndex = -2, xExists = -2, missingIndex = -2, missingExists = -2;
    double byIndex = -2, nameIndex = -2, byName = -2;
    double sprite = -2, font = -2;
    int xCalls = 0, yArgc = -1;
};
Seen g_seen;

RValue Real(double d) {
    RValue v;
    RValue_SetNumber(&v, d);
    return v;
}
RValue Text(const char* text) {
    RValue v;
    RValue_SetUndefined(&v);
    RValue_SetNewString(&v, text);
    return v;
}
RValue Copy(const RValue& value) {
    RValue v;
    RValue_SetUndefined(&v);
    RValue_Assign(&v, &value);
    return v;
}

// A call of a built-in by its resolved index, as compiled code makes it; the
// arguments are released afterwards.
RValue Call(CInstance* self, CInstance* other, const FunctionRef& ref, std::vector<RValue> args) {
    RValue result;
    RValue_SetUndefined(&result);
    std::vector<RValue*> pointers;
    for (RValue& a : args) pointers.push_back(&a);
    CallBuiltinByIndex(self, other, &result, static_cast<int>(args.size()), ref.index, pointers.data());
    for (RValue& a : args) RValue_Free(&a);
    return result;
}
void Discard(RValue value) { RValue_Free(&value); }
double Number(RValue value) {
    const double d = value.Kind() == KIND_NUMBER ? value.val : -3;
    RValue_Free(&value);
    return d;
}

// scr_x(a, b): a * 10 + b.
RValue* scr_x(CInstance*, CInstance*, RValue* result, int argc, RValue** args) {
    CallStackFrame frame("zdl_Script_scr_x");
    ++g_seen.xCalls;
    RValue_SetNumber(result, argc == 2 ? args[0]->val * 10 + args[1]->val : -1);
    return result;
}

// scr_y2(...): 200 + the argument count.
RValue* scr_y2(CInstance*, CInstance*, RValue* result, int argc, RValue**) {
    CallStackFrame frame("zdl_Script_scr_y2");
    g_seen.yArgc = argc;
    RValue_SetNumber(result, 200 + argc);
    return result;
}

// scr_test: finds scr_x by name and runs it by index, runs the script whose
// name it puts together, makes a font of spr_glyphs' frames and draws with it.
RValue* scr_test(CInstance* self, CInstance* other, RValue* result, int, RValue**) {
    CallStackFrame frame("zdl_Script_scr_test");
    RValue x = Call(self, other, g_assetGetIndex, {Text("scr_x")});
    g_seen.xIndex = x.val;
    g_seen.xExists = Number(Call(self, other, g_scriptExists, {Copy(x)}));
    RValue missing = Call(self, other, g_assetGetIndex, {Text("scr_none")});
    g_seen.missingIndex = missing.val;
    g_seen.missingExists = Number(Call(self, other, g_scriptExists, {Copy(missing)}));
    g_seen.byIndex = Number(Call(self, other, g_scriptExecute, {Copy(x), Real(4), Real(2)}));

    RValue digit = Call(self, other, g_string, {Real(2)});
    RValue prefix = Text("scr_y");
    RValue name;
    RValue_SetUndefined(&name);
    RValue_Add(&name, &prefix, &digit);
    RValue y = Call(self, other, g_assetGetIndex, {Copy(name)});
    g_seen.nameIndex = y.val;
    g_seen.byName = Number(Call(self, other, g_scriptExecute, {Copy(y), Real(1), Text("one"), Real(3)}));

    RValue sprite = Call(self, other, g_assetGetIndex, {Text("spr_glyphs")});
    g_seen.sprite = sprite.val;
    RValue font = Call(self, other, g_fontAddSpriteExt, {Copy(sprite), Text("ABC"), Real(0), Real(2)});
    g_seen.font = font.val;
    Discard(Call(self, other, g_drawSetFont, {Copy(font)}));
    Discard(Call(self, other, g_drawSetColour, {Real(0x00FF00)}));
    Discard(Call(self, other, g_drawText, {Real(4), Real(4), Text("AB")}));
    // "C" has no frame of its own: nothing is drawn.
    Discard(Call(self, other, g_drawText, {Real(40), Real(20), Text("C")}));
    Discard(Call(self, other, g_drawSetFont, {Real(-1)}));

    for (RValue* v : {&x, &missing, &digit, &prefix, &name, &y, &sprite, &font}) RValue_Free(v);
    RValue_SetNumber(result, 1);
    return result;
}

const ScriptTableEntry kFunctions[] = {
    {"zdl_Script_scr_test", {.script = &scr_test}},
    {"zdl_Script_scr_x", {.script = &scr_x}},
    {"zdl_Script_scr_y2", {.script = &scr_y2}},
};

std::vector<uint8_t> g_archive;

// The game's link function: the archive built from its content folder, the
// compiled scripts and the names it calls.
void LinkResourceScriptGame(GameLinkRecord* record) {
    g_archive = archive::BuildArchive(archive::Manifest_Load(kContentDir.string()));
    record->archive = g_archive.data();
    record->archiveSize = static_cast<uint32_t>(g_archive.size());
    record->globalVariableCount = 1;
    record->instanceVariableCount = 1;
    record->compiledFunctionCount = 3;
    record->variableRefs = g_variables;
    record->functionRefs = g_functions;
    record->compiledFunctions = kFunctions;
    record->callStackHead = &CallStackHead;
}

class ResourceScriptGame : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        g_consoleText.clear();
        g_seen = Seen();
        for (FunctionRef** ref = g_functions; *ref != nullptr; ++ref) (*ref)->index = -1;
        Runtime_SetExitHook(OnExit);
        TConsole_SetCapture(OnText, nullptr);
        Error_ResetState();
        Archive_Reset();
        RunState_Reset();
        savedInstanceVariables = InstanceVariableCount;
        savedGlobalVariables = GlobalVariableCount;
        InstanceVariableCount = 2;
        GlobalVariableCount = 2;
        GlobalObject = TKObjectBase::Alloc(2, KIND_UNSET, 1);
    }

    void TearDown() override {
        while (SurfaceStackTop > 0) GR_Surface_ResetTarget();
        if (deviceUp) {
            GR_D3D_EndFrame(false);
            GR_Surface_FreeAll();
            GR_Texture_FreeAll();
            GR_D3D_Shutdown();
        }
        ObjectLists_FreeAll();
        Room_Shutdown();
        Font_Shutdown();
        Background_Reset();
        Sprite_Reset();
        Script_Reset();
        Function_Free();
        TKObjectBase::Free(GlobalObject);
        GlobalObject = nullptr;
        TKObjectBase::FreePool();
        InstanceVariableCount = savedInstanceVariables;
        GlobalVariableCount = savedGlobalVariables;
        MEM_FREE(GameLink);
        GameLink = nullptr;
        CompiledCodeFlag = false;
        CompiledFunctionTable = nullptr;
        CompiledFunctionCount = 0;
        Archive_Reset();
        RunState_Reset();
        Error_ResetState();
        TConsole_SetCapture(nullptr, nullptr);
        Runtime_SetExitHook(nullptr);
    }

    // Links the game and loads it as the start-up does: the first walk
    // registers the built-ins, the second reads the resources and resolves
    // the link record's names, then the scripts are prepared.
    void LoadGame() {
        GameLink = static_cast<GameLinkRecord*>(MEM_ALLOC_CLEAR(sizeof(GameLinkRecord)));
        LinkResourceScriptGame(GameLink);
        CompiledFunctionTable = GameLink->compiledFunctions;
        CompiledFunctionCount = GameLink->compiledFunctionCount;
        CompiledCodeFlag = true;
        ASSERT_FALSE(g_archive.empty());
        ASSERT_TRUE(Code_Load(GameLink->archive, GameLink->archiveSize)) << g_consoleText;
        Error_ResetState();
        ASSERT_TRUE(GR_D3D_InitHeadless(kWidth, kHeight, ArchiveHeader.infoFlags));
        deviceUp = true;
        ASSERT_TRUE(ProcessChunks(GameLink->archive, GameLink->archiveSize)) << g_consoleText;
        Background_InitTextures();
        Sprite_InitTextures();
        Font_InitTextures();
        ASSERT_TRUE(Script_Prepare()) << g_consoleText;
        ASSERT_TRUE(GR_D3D_StartFrame());
    }

    bool deviceUp = false;
    int savedInstanceVariables = 0;
    int savedGlobalVariables = 0;
};

TEST_F(ResourceScriptGame, TheScriptRunsScriptsByNameAndDrawsInASpriteFont) {
    LoadGame();
    if (HasFatalFailure()) return;
    for (FunctionRef** ref = g_functions; *ref != nullptr; ++ref)
        ASSERT_GE((*ref)->index, 0) << (*ref)->name << " is not registered";

    // The script draws into a surface of the window's size, cleared to transparent black.
    const int surface = GR_Surface_Create(kWidth, kHeight, -1);
    ASSERT_GE(surface, 0);
    ASSERT_TRUE(GR_Surface_SetTarget(0, surface));
    GR_Draw_ClearAlpha(0, 0.0f);
    const int test = Script_FindByName("scr_test");
    ASSERT_EQ(test, 0);
    RValue result;
    RValue_SetUndefined(&result);
    ASSERT_TRUE(Script_Run(test, nullptr, nullptr, 0, &result, nullptr));
    EXPECT_EQ(result.val, 1.0);
    GR_Batch_Flush();
    GR_Surface_ResetTarget();

    EXPECT_EQ(g_seen.xIndex, 1.0);
    EXPECT_EQ(g_seen.xExists, 1.0);
    EXPECT_EQ(g_seen.missingIndex, -1.0);
    EXPECT_EQ(g_seen.missingExists, 0.0);
    EXPECT_EQ(g_seen.byIndex, 42.0);
    EXPECT_EQ(g_seen.xCalls, 1);
    EXPECT_EQ(g_seen.nameIndex, 3.0);
    EXPECT_EQ(g_seen.byName, 203.0);
    EXPECT_EQ(g_seen.yArgc, 3);
    EXPECT_EQ(g_seen.sprite, 1.0);
    EXPECT_EQ(g_seen.font, 0.0);
    EXPECT_EQ(Font_Name(0), std::string("__newfont0"));
    EXPECT_EQ(g_consoleText.find("ERROR"), std::string::npos) << g_consoleText;

    SurfaceRecord* record = GR_Surface_Get(surface);
    ASSERT_NE(record, nullptr);
    uint32_t* block = GR_D3D_ReadSurfacePixels(GR_Texture_GetD3D(record->texture), 0, 0, kWidth, kHeight);
    ASSERT_NE(block, nullptr);
    const std::vector<uint32_t> px(block, block + size_t(kWidth) * kHeight);
    MEM_FREE(block);
    auto at = [&px](int x, int y) { return px[size_t(y) * kWidth + x]; };
    // 6 x 8 glyphs 2 pixels apart: "A" covers x 4 to 9 and "B" x 12 to 17, rows 4 to 11, in the draw colour.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inGlyph = y >= 4 && y <= 11 && ((x >= 4 && x <= 9) || (x >= 12 && x <= 17));
            const uint32_t expected = inGlyph ? 0xFF00FF00u : 0x00000000u;
            ASSERT_EQ(at(x, y), expected) << "pixel " << x << ", " << y;
        }
    }
}

}  // namespace

}  // namespace test_resource_script
