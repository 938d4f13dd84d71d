/*
 * Builds the test game's archive from the checked-in content plus two generated images, then
 * starts it once inside the test process on a headless device. Load() runs that start-up, and its
 * result, the log and the folders live in file-level variables shared by the tests. The game's own
 * compiled functions add to g_probe, so a test can count how often the runtime ran them. The
 * fixture loads before anything else, then gives a test a cleared error state, log and save
 * folder. The room and its instances are not rebuilt between tests, so changes made to them carry
 * over.
 */
#include "kit_game.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "game/link.h"
#include "platform/window.h"
#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object_lists.h"
#include "runtime/instance/object_table.h"
#include "runtime/render/device.h"
#include "runtime/run/archive.h"
#include "runtime/graphics/background_table.h"
#include "runtime/run/error_report.h"
#include "runtime/graphics/room.h"
#include "runtime/run/room_setup.h"
#include "runtime/run/room_start.h"
#include "runtime/core/run_globals.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/run_state.h"
#include "runtime/run/runner.h"
#include "runtime/core/script_table.h"
#include "tools/archive/archive_builder.h"
#include "tools/archive/manifest.h"
#include "tools/archive/png_io.h"

// The test game's own compiled functions, named by its manifests.
namespace game {

ZDL_EVENT(obj_probeBlock, Create, 0) {
    ++kitgame::g_probe.blockCreates;
    self[active] = 1;
}

ZDL_ROOM_CREATE(rm_test) {
    ++kitgame::g_probe.roomCreates;
    global[key] = "room creation ran";
}

}  // namespace game

namespace kitgame {

Probe g_probe;

namespace {

namespace fs = std::filesystem;

std::string g_log;
std::string g_failure;
std::string g_folder;
std::string g_saveArea;
std::vector<uint8_t> g_bytes;
bool g_loaded = false;
bool g_tried = false;

void OnText(const TConsole*, const char* text, void*) { g_log += text; }
void OnExit(int) {}

// Pixels are row by row from the top left, so rgba must hold width * height entries: at width 3,
// pixel (2, 1) is entry 1 * 3 + 2 = 5.
archive::Image Pixels(int width, int height, const std::vector<std::array<uint8_t, 4>>& rgba) {
    archive::Image image(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto& p = rgba[static_cast<size_t>(y * width + x)];
            image.Set(x, y, p[0], p[1], p[2], p[3]);
        }
    return image;
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool DoLoad() {
    // Both variables must be set before SDL and the sound library start; the final 1 overrides
    // values from the caller's environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    Runtime_SetExitHook(OnExit);
    // Captured from here on, because the failure messages below append g_log to say what went
    // wrong.
    TConsole_SetCapture(OnText, nullptr);
    MessageBox_SetHeadless(true);
    Error_ResetState();
    Archive_Reset();
    RunState_Reset();

    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/kit_game_XXXXXX";
    // The comma operator stores the message and then returns false; the later failure returns work
    // the same way.
    if (::mkdtemp(pattern) == nullptr) return g_failure = "no temporary folder", false;
    const fs::path root = pattern;
    g_folder = (root / "content").string();
    // Work on a copy, so the generated images never land in the source tree.
    fs::copy(fs::path(DRASSEL_SOURCE_DIR) / "tests/content/kit_game", g_folder, fs::copy_options::recursive);
    // The artwork uses the palette's two source colours and one other colour.
    const std::array<uint8_t, 4> light{60, 0, 150, 255}, dark{20, 0, 48, 255}, grey{200, 200, 200, 255};
    WriteBytes(fs::path(g_folder) / "images/art.png",
               archive::Png_Encode(Pixels(3, 1, {light, dark, grey})));
    // Column 0 the source colours, columns 1 and 2 two palettes.
    WriteBytes(fs::path(g_folder) / "images/pal_test.png",
               archive::Png_Encode(Pixels(3, 2, {light, {255, 0, 0, 255}, {0, 0, 255, 255},
                                                 dark, {0, 255, 0, 255}, {255, 255, 0, 128}})));
    g_saveArea = (root / "save/").string();
    fs::create_directories(g_saveArea);
    Runner_SetSavePrePend(g_saveArea.c_str());
    Runner_SetGameDirectory(g_saveArea.c_str());

    MEM_FREE(GameLink);
    GameLink = static_cast<GameLinkRecord*>(MEM_ALLOC_CLEAR(sizeof(GameLinkRecord)));
    game::GetCompiledGameLink(GameLink);
    CompiledFunctionTable = GameLink->compiledFunctions;
    CompiledFunctionCount = GameLink->compiledFunctionCount;
    CompiledCodeFlag = true;
    CodeEntryCount = CompiledFunctionCount;
    CallStack_SetHeadAddress(GameLink->callStackHead);

    // The start-up's subsystems: built-in variables, constants, images.
    Runner_InitSubsystems();
    std::vector<std::string> names;
    for (const ScriptTableEntry& e : kit::CompiledFunctions()) names.emplace_back(e.name);
    try {
        g_bytes = archive::BuildArchive(archive::Manifest_Load(g_folder, names));
    } catch (const archive::BuildError& e) {
        return g_failure = e.what(), false;
    }
    // The loader gets a writable pointer to this copy, while g_bytes keeps the archive as built
    // for ArchiveBytes(). Being static, the buffer stays at a valid address after the function
    // returns.
    static std::vector<uint8_t> live;
    live = g_bytes;
    const uint32_t size = static_cast<uint32_t>(live.size());
    if (!Code_Load(live.data(), size)) return g_failure = "first walk failed:\n" + g_log, false;
    Error_ResetState();
    ApplicationSurfaceWidth = static_cast<int>(ArchiveHeader.windowWidth);
    ApplicationSurfaceHeight = static_cast<int>(ArchiveHeader.windowHeight);
    if (!GR_D3D_InitHeadless(64, 64, ArchiveHeader.infoFlags)) return g_failure = "no GL device", false;
    if (!ProcessChunks(live.data(), size)) return g_failure = "second walk failed:\n" + g_log, false;
    Background_InitTextures();
    Sprite_InitTextures();
    Font_InitTextures();
    // The checks short-circuit: objects are prepared only if the scripts succeeded, and rooms only
    // after both.
    if (!Script_Prepare() || !Object_Prepare() || !Room_Prepare()) return g_failure = "prepare failed:\n" + g_log, false;
    if (!GR_D3D_StartFrame()) return g_failure = "no frame", false;
    ObjectLists_Build();
    RoomArray_SetLength(Room_Count());
    StartRoom(Room_First(), true);
    if (CurrentRoom == nullptr) return g_failure = "no room:\n" + g_log, false;
    return true;
}

}  // namespace

bool Load() {
    if (!g_tried) {
        // Set before the attempt, so a failed start-up is not repeated on half-initialised state;
        // later calls return false with the same failure text.
        g_tried = true;
        g_loaded = DoLoad();
    }
    return g_loaded;
}

const std::string& LoadFailure() { return g_failure; }
const std::string& ContentFolder() { return g_folder; }
const std::vector<uint8_t>& ArchiveBytes() { return g_bytes; }
const std::string& Log() { return g_log; }
void ClearLog() { g_log.clear(); }

// Not a plain getter: each call deletes what the folder holds, so call it before writing files a
// test needs.
std::string SaveArea() {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(g_saveArea, error)) fs::remove_all(entry.path(), error);
    return g_saveArea;
}

// Counts from 0 along the room's active list. With two instances, index 1 gives the second and
// index 2 gives null, as does having no current room.
CInstance* RoomInstance(int index) {
    CInstance* i = CurrentRoom != nullptr ? CurrentRoom->active.first : nullptr;
    for (int k = 0; k < index && i != nullptr; ++k) i = i->next;
    return i;
}

void GameTest::SetUp() {
    ASSERT_TRUE(Load()) << LoadFailure();
    Error_ResetState();
    // Drops the start-up output too. LoadFailure() is unaffected, since g_failure holds its own
    // copy of the text.
    ClearLog();
    SaveArea();
    // The second instance of the room's active list is passed for both arguments; the scope lasts
    // until TearDown deletes it.
    enter = new kit::Enter(RoomInstance(1), RoomInstance(1));
}

void GameTest::TearDown() {
    delete enter;
    enter = nullptr;
    Error_ResetState();
}

std::string GameTest::LastError() const {
    // Building a std::string from a null pointer is undefined, so no error text becomes an empty
    // string.
    const char* t = Error_LastText();
    return t != nullptr ? std::string(t) : std::string();
}

}  // namespace kitgame
