// The sprite_* built-ins and the sprite table behind them: registration,
// queries of missing sprites, files cut into frames, box modes, masks, delete.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/vector_sprites.h"
#include "graphics_doubles.h"
#include "image_samples.h"
#include "runtime/core/console.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/graphics/image_file.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/render/device.h"
#include "runtime/render/texture.h"
#include "runtime/run/archive.h"
#include "runtime/run/error_report.h"
#include "runtime/data/async_queue.h"
#include "runtime/core/strings.h"
#include "runtime/core/memory_manager.h"
#include "runtime/data/load_save.h"

// Declared at global scope because the same line inside the test namespace would declare a
// different function.
void InitResourceFunctions();

namespace test_sprite_builtins {

namespace {

// Raised by the exit hook; most tests below compare it with 0, so a built-in that asked the
// program to end shows up as a failure.
int g_exits = 0;
std::string g_log;
void OnExit(int) { ++g_exits; }
void Capture(const TConsole*, const char* text, void*) { g_log += text; }

// The order in SetUp matters: the hooks go in before the device starts, the tables are emptied
// before registration, and the two archive globals are set before InitResourceFunctions, whose
// choice of built-ins the first test checks against them.
class SpriteBuiltins : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the device starts, so that the video driver needs no display; the last
        // argument replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        g_exits = 0;
        g_log.clear();
        previousHook_ = Runtime_SetExitHook(&OnExit);
        Error_ResetState();
        TConsole_SetCapture(&Capture, nullptr);
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_TRUE(GR_D3D_InitHeadless(32, 32, 0));
        Sprite_Reset();
        Function_Free();
        HeaderGeneration = 800;
        ArchiveHasLayers = false;
        InitResourceFunctions();
        ResetGraphicsDoubles();
    }
    void TearDown() override {
        // Sprites go first, then textures, and the device is shut down after both.
        Sprite_Reset();
        Function_Free();
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        ResetGraphicsDoubles();
        TConsole_SetCapture(nullptr, nullptr);
        Runtime_SetExitHook(previousHook_);
        Error_ResetState();
    }

    // Calls a registered built-in with number and text arguments.
    RValue Call(const char* name, std::vector<RValue> args) {
        // The arguments are used up: they are freed after the call, so values from N and S need no
        // clean-up by the test. The result belongs to the caller, which frees it when it holds
        // text, as after sprite_get_name.
        int id = -1;
        EXPECT_TRUE(Function_Find(name, &id)) << name;
        RValue result;
        RValue_SetUndefined(&result);
        if (id >= 0) FunctionTable[id].fn(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        for (RValue& a : args) RValue_Free(&a);
        return result;
    }
    static RValue N(double d) {
        RValue v;
        RValue_SetNumber(&v, d);
        return v;
    }
    static RValue S(const char* text) {
        RValue v;
        RValue_SetUndefined(&v);
        RValue_AssignString(&v, text);
        return v;
    }
    // Reads val without looking at the kind of the result, so it suits only built-ins that answer
    // with a number; a text result would not be freed.
    double Num(const char* name, std::vector<RValue> args) { return Call(name, std::move(args)).val; }

    // A w x h PNG among the program's files; pixel (x, y) from the function (0xAARRGGBB).
    template <typename F>
    void WritePNG(const char* name, int w, int h, F pixel) {
        std::vector<uint32_t> argb(size_t(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) argb[size_t(y) * w + x] = pixel(x, y);
        png_image image;
        std::memset(&image, 0, sizeof(image));
        image.version = PNG_IMAGE_VERSION;
        image.width = static_cast<png_uint_32>(w);
        image.height = static_cast<png_uint_32>(h);
        // A 0xAARRGGBB word lies in memory as B, G, R, A on a little-endian machine, which is the
        // byte order this format names.
        image.format = PNG_FORMAT_BGRA;
        png_alloc_size_t size = 0;
        // With a null buffer libpng only reports the size needed, so the picture is written twice:
        // once for the size, once for the bytes. The stride of 0 means rows without gaps. A failed
        // assertion leaves this helper only; the calling test goes on without the file.
        ASSERT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, argb.data(), 0, nullptr));
        std::vector<uint8_t> bytes(size);
        ASSERT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, argb.data(), 0, nullptr));
        bytes.resize(size);
        PutGameFile(name, bytes);
    }

    ExitHook previousHook_ = nullptr;
};

TEST_F(SpriteBuiltins, RegisteredForThisGamesArchive) {
    struct Row {
        const char* name;
        int args;
    } rows[] = {{"sprite_name", 1},         {"sprite_get_number", 1},    {"sprite_collision_mask", 9},
                {"sprite_set_cache_size_ext", 3}, {"sprite_set_bbox", 5}, {"sprite_add", 6},
                {"sprite_replace", 7},      {"sprite_create_from_surface", 9}, {"sprite_add_from_screen", 7},
                {"sprite_save", 3},         {"sprite_flush_multi", 1}};
    for (const Row& r : rows) {
        int id = -1;
        ASSERT_TRUE(Function_Find(r.name, &id)) << r.name;
        EXPECT_EQ(FunctionTable[id].argCount, r.args) << r.name;
    }
    int id = -1;
    EXPECT_FALSE(Function_Find("sprite_add_alpha", &id)) << "level 700 only";
    EXPECT_FALSE(Function_Find("sprite_set_speed", &id)) << "new layout only";
    // In order: sprite_name first, the flush pair last.
    int first = -1, last = -1;
    Function_Find("sprite_name", &first);
    Function_Find("sprite_flush_multi", &last);
    EXPECT_LT(first, last);
    // The font cache call sits between the two sprite cache calls and sprite_get_tpe.
    int cacheExt = -1, fontCache = -1, tpe = -1;
    Function_Find("sprite_set_cache_size_ext", &cacheExt);
    ASSERT_TRUE(Function_Find("font_set_cache_size", &fontCache));
    Function_Find("sprite_get_tpe", &tpe);
    // Ids follow the order of registration, so neighbours differ by one: with cacheExt at n, the
    // font call is n + 1 and sprite_get_tpe n + 2.
    EXPECT_EQ(fontCache, cacheExt + 1);
    EXPECT_EQ(tpe, fontCache + 1);
    EXPECT_EQ(FunctionTable[fontCache].argCount, 2);
    EXPECT_EQ(Num("font_set_cache_size", {N(0), N(64)}), 0);
}

TEST_F(SpriteBuiltins, MissingSpritesAnswerTheirPresets) {
    EXPECT_EQ(Num("sprite_exists", {N(3)}), 0);
    for (const char* q : {"sprite_get_width", "sprite_get_number", "sprite_get_xoffset", "sprite_get_bbox_mode",
                          "sprite_get_precise"})
        EXPECT_EQ(Num(q, {N(3)}), -1) << q;
    RValue name = Call("sprite_get_name", {N(3)});
    EXPECT_STREQ(RValue_GetCString(&name), "<undefined>");
    RValue_Free(&name);
    // The missing sprite decides this -1; a present sprite with a missing file gives 0, as the
    // frame-cutting test shows.
    EXPECT_EQ(Num("sprite_replace", {N(3), S("x.png"), N(1), N(0), N(0), N(0), N(0)}), -1);
    EXPECT_EQ(Num("sprite_delete", {N(3)}), -1);
    EXPECT_EQ(Num("sprite_add", {S("missing.png"), N(1), N(0), N(0), N(0), N(0)}), -1);
    EXPECT_EQ(Sprite_Count(), 0) << "a failed add leaves the table as it was";
    EXPECT_EQ(Num("sprite_add_sprite", {N(0)}), -1);
    EXPECT_NE(g_log.find("unsupported function"), std::string::npos);
    EXPECT_EQ(g_exits, 0);
}

TEST_F(SpriteBuiltins, AVectorFileIsReadBySpriteAdd) {
    const std::vector<uint8_t> bytes = archive::Vector_Encode(vectortest::TestSprite(7, true));
    // The extension is in capitals here and in small letters for the cut file, and both reach the
    // vector reader.
    PutGameFile("shape.TKS", bytes);
    const int index = static_cast<int>(Num("sprite_add", {S("shape.TKS"), N(1), N(0), N(0), N(4), N(2)}));
    ASSERT_EQ(index, 0) << g_log;
    CSprite* s = Sprite_Get(0);
    EXPECT_EQ(s->kind, SPRITE_KIND_VECTOR);
    // One frame was asked for, yet the file's own count of 3 stands; the origin does come from the
    // call, 4 across.
    EXPECT_EQ(Num("sprite_get_number", {N(0)}), 3);
    EXPECT_EQ(Num("sprite_get_xoffset", {N(0)}), 4);
    EXPECT_EQ(Num("sprite_get_precise", {N(0)}), 1) << "a file with masks is precise";
    EXPECT_EQ(Num("sprite_get_width", {N(0)}), archive::Vector_Extent(vectortest::TestSprite()).width);
    // A cut file fails and the table shrinks back.
    PutGameFile("cut.tks", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40));
    EXPECT_EQ(Num("sprite_add", {S("cut.tks"), N(1), N(0), N(0), N(0), N(0)}), -1);
    EXPECT_EQ(Sprite_Count(), 1);
    EXPECT_NE(g_log.find("Damaged vector sprite file"), std::string::npos) << g_log;
    EXPECT_EQ(g_exits, 0) << Error_LastText();
}

TEST_F(SpriteBuiltins, AFileIsCutIntoFramesAndTheLastColumnsDropped) {
    // 100 x 4: three frames of 33 columns; column x is solid where x % 33 >= y.
    WritePNG("strip.png", 100, 4, [](int x, int y) { return x % 33 >= y ? 0xFF20A040u : 0x00000000u; });
    // 100 / 3 gives 33 columns a frame, so the frames start at columns 0, 33 and 66, and column 99
    // belongs to none.
    const int index = static_cast<int>(Num("sprite_add", {S("strip.png"), N(3), N(0), N(0), N(4), N(2)}));
    ASSERT_EQ(index, 0);
    EXPECT_EQ(Num("sprite_get_number", {N(0)}), 3);
    EXPECT_EQ(Num("sprite_get_width", {N(0)}), 33);
    EXPECT_EQ(Num("sprite_get_height", {N(0)}), 4);
    EXPECT_EQ(Num("sprite_get_xoffset", {N(0)}), 4);
    EXPECT_EQ(Num("sprite_get_yoffset", {N(0)}), 2);
    RValue name = Call("sprite_get_name", {N(0)});
    EXPECT_STREQ(RValue_GetCString(&name), "__newsprite0");
    RValue_Free(&name);
    CSprite* s = Sprite_Get(0);
    EXPECT_EQ(s->bitmapCount, 3);
    EXPECT_TRUE(s->ownsPageEntries);
    // Automatic box of the frames' pixels: x from 0 to 32, y from 0 to 3.
    EXPECT_EQ(s->bboxLeft, 0);
    EXPECT_EQ(s->bboxRight, 32);
    EXPECT_EQ(s->bboxBottom, 3);
    // sprite_add makes no masks (not precise): the box is solid.
    EXPECT_FALSE(s->masksBuilt);
    // A frame count of 0 makes one frame.
    EXPECT_EQ(Num("sprite_add", {S("strip.png"), N(0), N(0), N(0), N(0), N(0)}), 1);
    EXPECT_EQ(Num("sprite_get_width", {N(1)}), 100);
    EXPECT_EQ(Num("sprite_get_number", {N(1)}), 1);
    EXPECT_EQ(Sprite_FindByName("__newsprite1"), 1);
    // Replace keeps the index and the name.
    EXPECT_EQ(Num("sprite_replace", {N(1), S("strip.png"), N(4), N(0), N(0), N(0), N(0)}), 1);
    EXPECT_EQ(Num("sprite_get_width", {N(1)}), 25);
    EXPECT_EQ(Num("sprite_replace", {N(1), S("gone.png"), N(4), N(0), N(0), N(0), N(0)}), 0);
    // A ".JSON" name that holds no skeleton is read as an image.
    PutGameFile("pic.JSON", GDoubles().gameFiles["strip.png"]);
    EXPECT_EQ(Num("sprite_add", {S("pic.JSON"), N(2), N(0), N(0), N(0), N(0)}), 2);
    EXPECT_EQ(Num("sprite_get_width", {N(2)}), 50);
    // Data no decoder takes fails, and the table shrinks back.
    PutGameFile("junk.png", {1, 2, 3, 4, 5});
    EXPECT_EQ(Num("sprite_add", {S("junk.png"), N(1), N(0), N(0), N(0), N(0)}), -1);
    EXPECT_EQ(Sprite_Count(), 3);
    EXPECT_EQ(g_exits, 0) << Error_LastText();
}

// A picture refused for its cost or its damage writes its own line once,
// naming its format and the reason, and is never read again as another kind.
TEST_F(SpriteBuiltins, ARefusedPictureIsNamedByItsFormatAndNotReadAsAnother) {
    // Cut in the first scan; the GIF after its screen and colour map.
    const samples::Bytes jpeg = samples::JPEG_EmptyScans(16, 16, 4);
    const samples::Bytes gif = samples::GIF_FrameOnScreen(64, 64, 32, 32, 0);
    samples::Bytes twelve = samples::JPEG_RGB(8, 8, std::vector<uint32_t>(64, 0x7A), 95, true);
    for (size_t i = 0; i + 1 < twelve.size(); ++i)
        if (twelve[i] == 0xFF && twelve[i + 1] == 0xC0) {
            // After the two marker bytes come two length bytes and then the sample precision, so
            // offset 4 turns 8 bits into 12, which the decoder refuses.
            twelve[i + 4] = 12;
            break;
        }
    // Made from the 12 bit picture, with comments that alone pass the limit of 4096: the expected
    // line names the segments and not the precision, so the count is settled first.
    const samples::Bytes segments = samples::JPEG_WithComments(twelve, 4097, 1);
    char segmentsPath[1024];
    // The refusal line contains the path the file is read from, which depends on where the test
    // runs, so it is asked for instead of written out.
    LoadSave_GetReadFileName(segmentsPath, sizeof segmentsPath, "segments.jpg");
    const struct {
        const char* name;
        samples::Bytes bytes;
        std::string log;
    } cases[] = {
        {"scans.jpg", samples::JPEG_EmptyScans(16, 16, IMAGE_MAX_JPEG_SCANS + 1),
         "JPEG refused: more than 500 scans\n"},
        {"frame.gif", samples::GIF_FrameOnScreen(64, 64, 128, 128, 0),
         "GIF refused: a frame of 128 x 128 on a screen of 64 x 64\n"},
        {"cut.jpg", samples::Bytes(jpeg.begin(), jpeg.begin() + 110), "JPEG refused: Bogus marker length\n"},
        {"cut.gif", samples::Bytes(gif.begin(), gif.begin() + 19), "GIF refused: Failed to read from given file\n"},
        {"twelve.jpg", twelve, "JPEG refused: Unsupported JPEG data precision 12\n"},
        {"segments.jpg", segments,
         std::string("Image file ") + segmentsPath + " refused: a JPEG of more than 4096 segments before its frame\n"},
    };
    // The log is compared as a whole, so a second line from another decoder trying the same bytes
    // would fail the case; the clearing keeps earlier lines out.
    for (const auto& c : cases) {
        PutGameFile(c.name, c.bytes);
        g_log.clear();
        EXPECT_EQ(Num("sprite_add", {S(c.name), N(1), N(0), N(0), N(0), N(0)}), -1) << c.name;
        EXPECT_EQ(g_log, c.log) << c.name;
    }
    // The empty table matters below: the accepted picture is then expected at index 0.
    EXPECT_EQ(Sprite_Count(), 0);

    // 4,096 segments before the frame are read; one more is refused.
    const samples::Bytes grey = samples::JPEG_RGB(8, 8, std::vector<uint32_t>(64, 0x7A), 95, true);
    int before = 0;
    // Walks from segment to segment, starting after the two-byte start marker. The big-endian
    // length counts its own two bytes but not the marker, so the step is 2 plus the length: 0x00
    // 0x10 moves on by 18. The at() throws if no frame marker turns up before the end.
    for (size_t at = 2; grey.at(at + 1) != 0xC0; at += 2 + ((size_t(grey[at + 2]) << 8) | grey[at + 3])) ++before;
    for (int extra : {0, 1}) {
        const std::string name = "bound" + std::to_string(extra) + ".jpg";
        // The picture's own segments count too: with before at 3, 4093 comments are added to reach
        // 4096, and extra adds one more.
        PutGameFile(name, samples::JPEG_WithComments(grey, 4096 - before + extra, 1));
        g_log.clear();
        EXPECT_EQ(Num("sprite_add", {S(name.c_str()), N(1), N(0), N(0), N(0), N(0)}), extra == 0 ? 0 : -1) << extra;
        EXPECT_EQ(g_log.find("4096 segments") != std::string::npos, extra == 1) << g_log;
    }
    EXPECT_EQ(g_exits, 0) << Error_LastText();
}

TEST_F(SpriteBuiltins, BoxModesAndCollisionMasks) {
    // Two 4 x 4 frames: frame 0 solid at (0, 0), frame 1 solid at (3, 3).
    WritePNG("two.png", 8, 4, [](int x, int y) { return (x == 0 && y == 0) || (x == 7 && y == 3) ? 0xFFFFFFFFu : 0u; });
    ASSERT_EQ(Num("sprite_add", {S("two.png"), N(2), N(0), N(0), N(0), N(0)}), 0);
    CSprite* s = Sprite_Get(0);
    // The current mode or one above 2 changes nothing; the box is set only in mode 2.
    Call("sprite_set_bbox_mode", {N(0), N(3)});
    EXPECT_EQ(s->bboxMode, 0);
    Call("sprite_set_bbox", {N(0), N(1), N(1), N(2), N(2)});
    EXPECT_EQ(s->bboxRight, 3);
    Call("sprite_set_bbox_mode", {N(0), N(2)});
    Call("sprite_set_bbox", {N(0), N(1), N(1), N(2), N(2)});
    EXPECT_EQ(Num("sprite_get_bbox_left", {N(0)}), 1);
    EXPECT_EQ(Num("sprite_get_bbox_bottom", {N(0)}), 2);
    Call("sprite_set_bbox_mode", {N(0), N(1)});
    EXPECT_EQ(Num("sprite_get_bbox_right", {N(0)}), 3);

    // Precise masks, not separate: mask 1 is frame 1 joined with frame 0.
    Call("sprite_collision_mask", {N(0), N(0), N(0), N(0), N(0), N(0), N(0), N(0), N(0)});
    EXPECT_EQ(Num("sprite_get_precise", {N(0)}), 1);
    ASSERT_TRUE(s->masksBuilt);
    ASSERT_EQ(s->maskCount, 2);
    const uint8_t* m0 = s->FrameMask(0);
    const uint8_t* m1 = s->FrameMask(1);
    // Byte y * 4 + x holds a pixel, so 0 is (0, 0) and 15 is (3, 3). The join runs one way: mask 0
    // does not get frame 1's pixel.
    EXPECT_EQ(m0[0], 1);
    EXPECT_EQ(m0[15], 0);
    EXPECT_EQ(m1[0], 1);
    EXPECT_EQ(m1[15], 1);
    EXPECT_EQ(s->bboxLeft, 0);
    EXPECT_EQ(s->bboxRight, 3);
    const CollisionBox box{0, 0, 3, 3};
    // Frame 1 is hit at (0, 0) only through the pixel joined from frame 0.
    EXPECT_TRUE(s->PointCollision(1, box, 0, 0, 1, 1, 0, 0, 0));
    EXPECT_FALSE(s->PointCollision(0, box, 0, 0, 1, 1, 0, 3, 3));
    // Separate rectangle masks inside a manual box clamped to the frame.
    Call("sprite_collision_mask", {N(0), N(1), N(2), N(1), N(-5), N(9), N(2), N(1), N(0)});
    // The top of -5 becomes 0 and the right edge of 9 becomes 3, while left 1 and bottom 2 stand.
    // The solid pixels are then columns 1 to 3 of rows 0 to 2, whatever the image holds there.
    EXPECT_EQ(s->bboxTop, 0);
    EXPECT_EQ(s->bboxRight, 3);
    EXPECT_EQ(s->FrameMask(0)[0], 0);
    EXPECT_EQ(s->FrameMask(0)[1], 1);
    EXPECT_EQ(s->FrameMask(1)[2 * 4 + 3], 1);
    EXPECT_EQ(s->FrameMask(1)[3 * 4 + 3], 0);
    EXPECT_EQ(g_exits, 0) << Error_LastText();
}

TEST_F(SpriteBuiltins, DeleteEmptySlotsAndOffsets) {
    EXPECT_EQ(Sprite_AddEmpty(), 0);
    EXPECT_EQ(Sprite_AddEmpty(), 1);
    RValue name = Call("sprite_get_name", {N(1)});
    EXPECT_STREQ(RValue_GetCString(&name), "__newsprite1");
    RValue_Free(&name);
    Call("sprite_set_offset", {N(1), N(7), N(-3)});
    EXPECT_EQ(Num("sprite_get_xoffset", {N(1)}), 7);
    EXPECT_EQ(Num("sprite_get_yoffset", {N(1)}), -3);
    EXPECT_EQ(Num("sprite_delete", {N(0)}), 1);
    EXPECT_EQ(Num("sprite_exists", {N(0)}), 0);
    EXPECT_EQ(Sprite_FindByName("__newsprite0"), -1);
    // Slot 0 is free, but the new sprite goes to the end, so the old index is not handed to it.
    EXPECT_EQ(Sprite_AddEmpty(), 2) << "a deleted slot is not reused";
    EXPECT_FALSE(Sprite_Assign(9, 1)) << "destination out of range";
    // A deleted slot is still a valid destination; copying sprite 1 into it brings that sprite's
    // offset of 7 along.
    EXPECT_TRUE(Sprite_Assign(0, 1));
    EXPECT_EQ(Num("sprite_get_xoffset", {N(0)}), 7);
    // Merging into a sprite without frames of its own is refused for the source here.
    Call("sprite_merge", {N(0), N(1)});
    EXPECT_NE(std::string(Error_LastText()).find("sprite_merge() requires the source sprite"), std::string::npos)
        << Error_LastText();
}

TEST_F(SpriteBuiltins, AWebAddressFillsTheSlotWhenTheDownloadArrives) {
    EXPECT_EQ(Num("sprite_add", {S("HTTP://host/a.png"), N(1), N(0), N(0), N(0), N(0)}), -1)
        << "a scheme in capitals is a file name";
    const int index =
        static_cast<int>(Num("sprite_add", {S("https://127.0.0.1:1/a.png"), N(2), N(0), N(0), N(1), N(1)}));
    ASSERT_EQ(index, 0);
    EXPECT_EQ(Num("sprite_exists", {N(0)}), 1) << "the slot exists before the image";
    EXPECT_EQ(Num("sprite_get_number", {N(0)}), 0);
    const std::vector<QueuedDownload> downloads = QueuedDownloads();
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].url, "https://127.0.0.1:1/a.png");

    // The frame count and origin given to sprite_add come back when the image arrives: 8 columns
    // over 2 frames make a width of 4.
    WritePNG("a.png", 8, 2, [](int x, int) { return x < 4 ? 0xFFFF0000u : 0xFF0000FFu; });
    const std::vector<uint8_t>& png = GDoubles().gameFiles["a.png"];
    // Plays the part of a finished request: the file's bytes, a status and the payload of the
    // queued download are handed straight to the handler.
    HTTP_REQ_CONTEXT request;
    request.url = String_Copy("https://host/a.png");
    request.httpStatus = 200;
    request.data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(png.size())));
    std::memcpy(request.data, png.data(), png.size());
    request.dataSize = static_cast<int>(png.size());
    request.payload = downloads[0].payload;  // borrowed: the queued request owns it
    int map = -1;
    EXPECT_EQ(Sprite_AsyncLoaded(&request, request.payload, &map), 60);
    ASSERT_GE(map, 0);
    EXPECT_EQ(MapText(map, "filename"), "https://host/a.png");
    EXPECT_EQ(MapNumber(map, "id"), 0);
    EXPECT_EQ(MapNumber(map, "http_status"), 200);
    EXPECT_EQ(MapNumber(map, "status"), 0);
    EXPECT_EQ(Num("sprite_get_number", {N(0)}), 2);
    EXPECT_EQ(Num("sprite_get_width", {N(0)}), 4);
    EXPECT_EQ(Num("sprite_get_xoffset", {N(0)}), 1);
    // A 404 still raises the event, with the status and no image change.
    request.httpStatus = 404;
    // The return value is the same as for the loaded image, so a failed download is reported like
    // a good one and told apart by http_status.
    EXPECT_EQ(Sprite_AsyncLoaded(&request, request.payload, &map), 60);
    EXPECT_EQ(MapNumber(map, "http_status"), 404);
    // The clean-up frees the payload of the request that owns it, once.
    HTTP_REQ_CONTEXT* queued = AsyncEventQueue;
    while (queued != nullptr && queued->payload != request.payload) queued = queued->next;
    ASSERT_NE(queued, nullptr);
    // The local request lets go of the borrowed pointer before the owner frees it, so the freed
    // payload cannot be reached through here afterwards.
    request.payload = nullptr;
    Sprite_AsyncFree(queued);
    // Cleared by the free, so a later clean-up of the same request has no payload left to free.
    EXPECT_EQ(queued->payload, nullptr);
    EXPECT_EQ(g_exits, 0) << Error_LastText();
}

}  // namespace

}  // namespace test_sprite_builtins
