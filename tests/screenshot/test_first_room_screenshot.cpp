// The first room of a test game, end to end: its archive is built from the
// content folder tests/content/first_room by the archive builder, read by the
// runtime's archive walk onto the offscreen GL device (Mesa), the room is
// entered with the real room code and drawn by the room draw pass; the frame
// read back from the application surface is compared with a checked-in image.
//
// Tolerance: a pixel differs when any channel differs by more than 2; at most
// 0.5% of the pixels may differ (llvmpipe versions round edges of rotated
// quads and antialiased glyphs slightly differently).
//
// ZINDRAL_UPDATE_SCREENSHOTS=1 writes the content folder's images and the
// expected frame instead of comparing them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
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
#include "first_room_images.h"

namespace test_first_room_screenshot {

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 160;
constexpr int kHeight = 120;
// Frames drawn before the read-back; every instance's animation steps once per frame.
constexpr int kFrames = 6;
constexpr int kChannelTolerance = 2;
constexpr double kDifferingShare = 0.005;

const fs::path kSourceDir = ZINDRAL_SOURCE_DIR;
const fs::path kContentDir = kSourceDir / "tests/content/first_room";
const fs::path kExpectedImage = kSourceDir / "tests/screenshot/expected/first_room.png";

bool Updating() {
    const char* v = std::getenv("ZINDRAL_UPDATE_SCREENSHOTS");
    return v != nullptr && std::string(v) == "1";
}

std::string g_consoleText;

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// ---- The game's compiled code ----

// obj_caption's draw event: a line in each of the archive's fonts.
void obj_caption_Draw(CInstance* self, CInstance*) {
    GR_Text_SetFont(Font_FindByName("fnt_sans"));
    GR_Text_DrawColour(self->x, self->y, "Sans 9 view", 0, -1, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1.0f);
    GR_Text_SetFont(Font_FindByName("fnt_serif"));
    GR_Text_DrawColour(self->x, self->y + 14, self->x < 160 ? "Left" : "Right", 0, -1, 0x40E0FF, 0x40E0FF, 0x2080FF,
                       0x2080FF, 1.0f);
    GR_Text_SetFont(-1);
}

const ScriptTableEntry kFunctions[] = {
    {"zdl_Object_obj_caption_Draw_0", {.event = &obj_caption_Draw}},
};

void OnExit(int) {}
void OnText(const TConsole*, const char* text, void*) { g_consoleText += text; }

class FirstRoomScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        g_consoleText.clear();
        Runtime_SetExitHook(OnExit);
        TConsole_SetCapture(OnText, nullptr);
        Error_ResetState();
        Archive_Reset();
        RunState_Reset();
        CompiledCodeFlag = true;
        CompiledFunctionTable = kFunctions;
        CompiledFunctionCount = 1;
        CodeEntryCount = 1;
        savedInstanceVariables = InstanceVariableCount;
        savedGlobalVariables = GlobalVariableCount;
        InstanceVariableCount = 2;
        GlobalVariableCount = 2;
        GlobalObject = TKObjectBase::Alloc(2, KIND_UNSET, 1);
    }

    void TearDown() override {
        while (SurfaceStackTop > 0) GR_Surface_ResetTarget();
        if (CurrentRoom != nullptr) EndRoom(true);
        RoomArray_SetLength(0);
        Run_SetCurrentRoom(nullptr);
        Run_FreePersistentList();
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
        CompiledFunctionTable = nullptr;
        CompiledFunctionCount = 0;
        CodeEntryCount = 0;
        Archive_Reset();
        RunState_Reset();
        Error_ResetState();
        TConsole_SetCapture(nullptr, nullptr);
        Runtime_SetExitHook(nullptr);
    }

    // Builds the archive from the content folder and loads it as the start-up does.
    void LoadGame() {
        archive::ArchiveContent content = archive::Manifest_Load(kContentDir.string());
        bytes = archive::BuildArchive(content);
        ASSERT_FALSE(bytes.empty());
        const uint32_t size = static_cast<uint32_t>(bytes.size());
        ASSERT_TRUE(Code_Load(bytes.data(), size)) << g_consoleText;
        Error_ResetState();
        ASSERT_EQ(ArchiveHeader.windowWidth, uint32_t(kWidth));
        ApplicationSurfaceWidth = static_cast<int>(ArchiveHeader.windowWidth);
        ApplicationSurfaceHeight = static_cast<int>(ArchiveHeader.windowHeight);
        ASSERT_TRUE(GR_D3D_InitHeadless(kWidth, kHeight, ArchiveHeader.infoFlags));
        deviceUp = true;

        Sprite_Reset();
        Background_Reset();
        Font_Init();
        Object_Init();
        Room_Init();
        Option_Reset();
        ASSERT_TRUE(Archive_ProcessChunkList(bytes.data(), size)) << g_consoleText;
        Background_InitTextures();
        Sprite_InitTextures();
        Font_InitTextures();
        ASSERT_TRUE(Object_Prepare()) << g_consoleText;
        ASSERT_TRUE(Room_Prepare()) << g_consoleText;
        ASSERT_TRUE(GR_D3D_StartFrame());
    }

    // Enters the first room as the game's start does.
    void StartGame() {
        ObjectLists_Build();
        RoomArray_SetLength(Room_Count());
        StartRoom(Room_First(), true);
        ASSERT_NE(CurrentRoom, nullptr) << g_consoleText;
    }

    // One frame: every instance's animation steps, then the room draw pass.
    void Frame() {
        for (CInstance* i = CurrentRoom->active.first; i != nullptr; i = i->next) Run_AnimateInstance(i);
        GR_D3D_EndFrame(false);
        ASSERT_TRUE(GR_D3D_StartFrame());
        Room_Draw();
    }

    std::vector<uint32_t> ReadApplicationSurface() {
        GR_Batch_Flush();
        SurfaceRecord* record = GR_Surface_Get(ApplicationSurfaceId);
        EXPECT_NE(record, nullptr);
        if (record == nullptr) return {};
        EXPECT_EQ(record->width, kWidth);
        EXPECT_EQ(record->height, kHeight);
        uint32_t* block =
            GR_D3D_ReadSurfacePixels(GR_Texture_GetD3D(record->texture), 0, 0, record->width, record->height);
        EXPECT_NE(block, nullptr);
        if (block == nullptr) return {};
        std::vector<uint32_t> px(block, block + static_cast<size_t>(record->width) * record->height);
        MEM_FREE(block);
        return px;
    }

    std::vector<uint8_t> bytes;
    bool deviceUp = false;
    int savedInstanceVariables = 0;
    int savedGlobalVariables = 0;
};

archive::Image ToImage(const std::vector<uint32_t>& px, int width, int height) {
    archive::Image image(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t p = px[static_cast<size_t>(y) * width + x];
            image.Set(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, 255);
        }
    return image;
}

TEST(FirstRoomContent, TheFolderImagesAreTheOnesThisCodeDraws) {
    const struct {
        const char* file;
        archive::Image image;
    } images[] = {{"images/backdrop.png", firstroom::DrawBackdrop()}, {"images/tiles.png", firstroom::DrawTiles()}};
    for (const auto& entry : images) {
        const fs::path path = kContentDir / entry.file;
        if (Updating()) WriteFile(path, archive::Png_Encode(entry.image));
        const archive::Image read = archive::Png_Decode(archive::File_ReadAll(path.string()), path.string());
        EXPECT_EQ(read.width, entry.image.width) << entry.file;
        EXPECT_EQ(read.height, entry.image.height) << entry.file;
        EXPECT_TRUE(read.rgba == entry.image.rgba) << entry.file;
    }
}

TEST_F(FirstRoomScreenshot, TheFirstRoomMatchesTheExpectedFrame) {
    LoadGame();
    if (HasFatalFailure()) return;
    ASSERT_EQ(Font_Count(), 2);
    ASSERT_GE(Font_FindByName("fnt_serif"), 0);
    // The first walk registers every built-in family; the families not in this
    // build report themselves; from here on nothing may be missing.
    g_consoleText.clear();
    StartGame();
    if (HasFatalFailure()) return;
    ASSERT_EQ(CurrentRoom->active.count, 10);
    ASSERT_TRUE(CurrentRoom->viewsEnabled);

    for (int f = 0; f < kFrames; ++f) {
        Frame();
        if (HasFatalFailure()) return;
    }
    // The animation stepped once a frame (drawn as frame 6 mod 4 of the 4-frame sprite).
    EXPECT_FLOAT_EQ(CurrentRoom->active.first->image_index, float(kFrames));

    const std::vector<uint32_t> px = ReadApplicationSurface();
    ASSERT_EQ(px.size(), size_t(kWidth) * kHeight);
    EXPECT_EQ(g_consoleText.find("not available in this build"), std::string::npos) << g_consoleText;
    const archive::Image frame = ToImage(px, kWidth, kHeight);

    if (Updating()) WriteFile(kExpectedImage, archive::Png_Encode(frame));
    const archive::Image expected =
        archive::Png_Decode(archive::File_ReadAll(kExpectedImage.string()), kExpectedImage.string());
    ASSERT_EQ(expected.width, frame.width);
    ASSERT_EQ(expected.height, frame.height);
    int differing = 0;
    int worst = 0;
    for (size_t p = 0; p < size_t(kWidth) * kHeight; ++p) {
        int channel = 0;
        for (int c = 0; c < 4; ++c)
            channel = std::max(channel, std::abs(int(frame.rgba[p * 4 + c]) - int(expected.rgba[p * 4 + c])));
        worst = std::max(worst, channel);
        if (channel > kChannelTolerance) ++differing;
    }
    EXPECT_LE(differing, int(kDifferingShare * kWidth * kHeight))
        << differing << " pixels differ by more than " << kChannelTolerance << " (worst " << worst << ")";
}

}  // namespace

}  // namespace test_first_room_screenshot
