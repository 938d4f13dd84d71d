// A room of the new layout (room layers, archive release flag 0), end to end on
// the offscreen GL device: the background layer without a sprite fills the view
// with its colour, the game switches rooms, saves and loads, and records its
// debugger tags, and no call reaches a part missing from this build.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/object_base.h"
#include "runtime/core/variable_access.h"
#include "runtime/core/variable_names.h"
#include "runtime/graphics/font.h"
#include "runtime/graphics/room_draw.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/graphics/text.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object_lists.h"
#include "runtime/instance/object_table.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/pixel_transfer.h"
#include "runtime/render/surface.h"
#include "runtime/render/texture.h"
#include "runtime/run/archive.h"
#include "runtime/run/archive_seams.h"
#include "runtime/graphics/background_table.h"
#include "runtime/run/error_report.h"
#include "runtime/run/options.h"
#include "runtime/graphics/room.h"
#include "runtime/run/room_setup.h"
#include "runtime/run/room_start.h"
#include "runtime/core/run_globals.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_state.h"
#include "tools/archive/archive_builder.h"
#include "tools/archive/manifest.h"
#include "tools/archive/png_io.h"
#include "runtime/graphics/layer.h"
#include "runtime/net/debug_tags.h"
#include "runtime/run/game_save.h"
#include "runtime/run/runner.h"

namespace test_layered_room {

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr uint32_t kRed = 0x0000C0;    // engine colours, 0xBBGGRR
constexpr uint32_t kGreen = 0x00A000;

std::string g_consoleText;
void OnExit(int) {}
// Collects console output for failure messages and for the search at the end of the test.
void OnText(const TConsole*, const char* text, void*) { g_consoleText += text; }

archive::RoomContent LayeredRoom(const char* name, uint32_t colour, int instanceId) {
    archive::RoomContent r = archive::Room_WithSlots(name);
    r.version = 2;
    r.width = kWidth;
    r.height = kHeight;
    // Black matches neither fill colour, so a frame showing just the room's own colour would fail
    // the pixel checks.
    r.colour = 0;
    r.showColour = true;
    archive::RoomLayerContent fill;
    fill.name = "Fill";
    fill.id = 1;
    fill.type = 1;
    fill.depth = 100;
    fill.sprite = -1;
    // Fills the byte above the 0xBBGGRR value, so kRed becomes 0xFF0000C0.
    fill.colour = 0xFF000000u | colour;
    r.layers.push_back(fill);
    archive::RoomLayerContent instances;
    instances.name = "Instances";
    instances.id = 2;
    instances.type = 2;
    instances.depth = 0;
    // The layer refers to its instance by id; the record pushed into r.instances below must carry
    // the same id.
    instances.instances = {instanceId};
    r.layers.push_back(instances);
    archive::RoomInstanceContent i;
    i.x = 8;
    i.y = 8;
    // Index into the objects table, where obj_marker is the sole entry.
    i.object = 0;
    i.id = instanceId;
    r.instances.push_back(i);
    return r;
}

// Builds the game in memory instead of from a content folder. The two rooms differ just in name,
// fill colour and instance id, so a pixel colour or an id tells which one is current.
archive::ArchiveContent LayeredGame() {
    archive::ArchiveContent c;
    c.header.fileName = "layered";
    c.header.gameName = "Layered";
    c.header.displayName = "Layered";
    c.header.versionMajor = 2;
    c.header.releaseFlag = 0;
    c.header.windowWidth = kWidth;
    c.header.windowHeight = kHeight;
    // The highest instance id used by the rooms below; a room added with a higher id needs this
    // raised too.
    c.header.lastInstanceId = 100002;
    // Positions in the rooms list: rm_red is room 0 and comes first, rm_green is room 1.
    c.header.roomOrder = {0, 1};
    archive::ObjectsContent objects;
    archive::ObjectContent marker;
    marker.name = "obj_marker";
    objects.objects.push_back(marker);
    c.tables.objects = objects;
    archive::RoomsContent rooms;
    rooms.push_back(LayeredRoom("rm_red", kRed, 100001));
    rooms.push_back(LayeredRoom("rm_green", kGreen, 100002));
    c.rooms = rooms;
    return c;
}

// Runs a game on process-wide runtime state, so SetUp puts that state into a known condition and
// TearDown undoes it for the next test. LoadGame brings up the device and enters the first room;
// Frame and PixelsNotOf need both.
class LayeredRoom : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be set before the device is initialised, because SDL picks its video driver at
        // that point.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        g_consoleText.clear();
        Runtime_SetExitHook(OnExit);
        TConsole_SetCapture(OnText, nullptr);
        Error_ResetState();
        Archive_Reset();
        RunState_Reset();
        CompiledCodeFlag = true;
        // The game has no scripts or events, so the table is empty although the compiled code flag
        // is set.
        CompiledFunctionTable = nullptr;
        CompiledFunctionCount = 0;
        CodeEntryCount = 0;
        savedInstanceVariables = InstanceVariableCount;
        savedGlobalVariables = GlobalVariableCount;
        InstanceVariableCount = 2;
        GlobalVariableCount = 2;
        GlobalObject = TKObjectBase::Alloc(2, KIND_UNSET, 1);
        // The process id keeps test processes running at the same time out of each other's save
        // files.
        folder = fs::temp_directory_path() / ("drassel_layered_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        // The prefix ends in a slash because the test looks for layered.sav inside the folder, not
        // beside it.
        Runner_SetSavePrePend((folder.string() + "/").c_str());
        // The test compares the complete tag list, so tags of earlier tests must be gone.
        Debug_ClearTags();
    }

    void TearDown() override {
        Debug_ClearTags();
        GameSave_Reset();
        while (SurfaceStackTop > 0) GR_Surface_ResetTarget();
        // The room ends while the device and the resource tables still exist; they are released
        // further down.
        if (CurrentRoom != nullptr) EndRoom(true);
        RoomArray_SetLength(0);
        Run_SetCurrentRoom(nullptr);
        Run_FreePersistentList();
        // False when LoadGame stopped before the device was up; then there is nothing to shut
        // down.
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
        Function_Free();
        Code_FreeTable();
        TKObjectBase::Free(GlobalObject);
        GlobalObject = nullptr;
        TKObjectBase::FreePool();
        InstanceVariableCount = savedInstanceVariables;
        GlobalVariableCount = savedGlobalVariables;
        CompiledCodeFlag = false;
        CodeEntryCount = 0;
        Archive_Reset();
        RunState_Reset();
        Error_ResetState();
        Runner_SetSavePrePend(nullptr);
        fs::remove_all(folder);
        TConsole_SetCapture(nullptr, nullptr);
        Runtime_SetExitHook(nullptr);
    }

    // Reads the archive twice: Code_Load comes first and the device takes its flags from the
    // header, then the chunk walk fills the freshly reset tables. A failed ASSERT leaves just this
    // function, so the caller must check HasFatalFailure.
    void LoadGame() {
        bytes = archive::BuildArchive(LayeredGame());
        ASSERT_FALSE(bytes.empty());
        const uint32_t size = static_cast<uint32_t>(bytes.size());
        ASSERT_TRUE(Code_Load(bytes.data(), size)) << g_consoleText;
        Error_ResetState();
        ApplicationSurfaceWidth = kWidth;
        ApplicationSurfaceHeight = kHeight;
        ASSERT_TRUE(GR_D3D_InitHeadless(kWidth, kHeight, ArchiveHeader.infoFlags));
        // Set directly after the device comes up, so that a later failure in this function still
        // gets it shut down.
        deviceUp = true;
        Sprite_Reset();
        Background_Reset();
        Font_Init();
        Object_Init();
        Room_Init();
        Option_Reset();
        ASSERT_TRUE(Archive_ProcessChunkList(bytes.data(), size)) << g_consoleText;
        ASSERT_TRUE(ArchiveHasLayers);
        ASSERT_EQ(ArchiveHeader.releaseFlag, 0);
        ASSERT_TRUE(Object_Prepare()) << g_consoleText;
        ASSERT_TRUE(Room_Prepare()) << g_consoleText;
        ASSERT_TRUE(GR_D3D_StartFrame());
        ObjectLists_Build();
        RoomArray_SetLength(Room_Count());
        StartRoom(Room_First(), true);
        ASSERT_NE(CurrentRoom, nullptr) << g_consoleText;
    }

    // A frame is already open on entry, from LoadGame or the previous call, so it is ended first.
    // The new one stays open for the read-back and is ended by the next call or by TearDown.
    void Frame() {
        GR_D3D_EndFrame(false);
        ASSERT_TRUE(GR_D3D_StartFrame());
        Room_Draw();
    }

    // The frame's pixels (0xRRGGBB) that differ from the colour by more than 2 in a channel.
    int PixelsNotOf(uint32_t engineColour) {
        // Draws still waiting in the batch must reach the surface before its pixels are read.
        GR_Batch_Flush();
        SurfaceRecord* record = GR_Surface_Get(ApplicationSurfaceId);
        EXPECT_NE(record, nullptr);
        // ASSERT macros need a void function, so this uses EXPECT and returns -1, which also fails
        // the caller's comparison with 0.
        if (record == nullptr) return -1;
        uint32_t* block = GR_D3D_ReadSurfacePixels(GR_Texture_GetD3D(record->texture), 0, 0, kWidth, kHeight);
        EXPECT_NE(block, nullptr);
        if (block == nullptr) return -1;
        // The two formats hold red and blue at opposite ends: kRed 0x0000C0 gives r 192 and
        // matches a read pixel of 0xC00000.
        const int r = engineColour & 0xFF, g = (engineColour >> 8) & 0xFF, b = (engineColour >> 16) & 0xFF;
        int differing = 0;
        for (int i = 0; i < kWidth * kHeight; ++i) {
            const uint32_t p = block[i];
            const int pr = (p >> 16) & 0xFF, pg = (p >> 8) & 0xFF, pb = p & 0xFF;
            if (std::abs(pr - r) > 2 || std::abs(pg - g) > 2 || std::abs(pb - b) > 2) ++differing;
        }
        // The pixel block belongs to the caller and is released here after counting.
        MEM_FREE(block);
        return differing;
    }

    // Joins kind and text, as in "2 Save game", so one comparison checks kinds, texts and order
    // together.
    std::vector<std::string> Tags() {
        std::vector<std::string> out;
        for (int i = 0; i < Debug_TagCount(); ++i) {
            const DebugTag* t = Debug_GetTag(i);
            out.push_back(std::to_string(t->kind) + " " + t->text);
        }
        return out;
    }

    // A member rather than a local, so the archive's memory outlives LoadGame and is still there
    // during TearDown.
    std::vector<uint8_t> bytes;
    bool deviceUp = false;
    int savedInstanceVariables = 0;
    int savedGlobalVariables = 0;
    fs::path folder;
};

TEST_F(LayeredRoom, SwitchesSavesLoadsAndFillsTheViewWithTheBackgroundColour) {
    LoadGame();
    if (HasFatalFailure()) return;
    ASSERT_EQ(CurrentRoomIndex, 0);
    ASSERT_EQ(CurrentRoom->layers.count, 2);
    Frame();
    if (HasFatalFailure()) return;
    EXPECT_EQ(PixelsNotOf(kRed), 0) << "the colour fill covers the whole view";

    SwitchRoom(1);
    ASSERT_EQ(CurrentRoomIndex, 1);
    Frame();
    if (HasFatalFailure()) return;
    EXPECT_EQ(PixelsNotOf(kGreen), 0);

    Game_Save("layered.sav");
    EXPECT_TRUE(fs::exists(folder / "layered.sav"));
    // Leaves the saved room first; otherwise the load would find room 1 already current and the
    // index check would prove nothing.
    SwitchRoom(0);
    ASSERT_EQ(CurrentRoomIndex, 0);
    Game_Load("layered.sav");
    // Game_Load queues the request, and this call carries it out; the room checks below depend on
    // it.
    ASSERT_TRUE(Game_ApplyQueuedLoad()) << g_consoleText;
    EXPECT_EQ(CurrentRoomIndex, 1) << "the saved room is the current one again";
    ASSERT_NE(CurrentRoom, nullptr);
    EXPECT_EQ(CurrentRoom->layers.count, 2);
    // This id is placed in rm_green alone, so finding it shows that the saved room's instance is
    // back.
    EXPECT_NE(Instance_Find(100002), nullptr);
    Frame();
    if (HasFatalFailure()) return;
    EXPECT_EQ(PixelsNotOf(kGreen), 0) << "the loaded room draws its own layers";

    // Four tags for four requests: the load moves from room 0 to room 1 without adding a room
    // switch tag.
    EXPECT_EQ(Tags(), (std::vector<std::string>{"2 Room switch from rm_red to rm_green", "2 Save game",
                                                "2 Room switch from rm_green to rm_red", "2 Load game"}));
    // The text has not been cleared since SetUp, so this covers loading as well as the room
    // switches, saving and drawing.
    EXPECT_EQ(g_consoleText.find("not available in this build"), std::string::npos) << g_consoleText;
}

}  // namespace

}  // namespace test_layered_room
