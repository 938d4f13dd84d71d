// The background resource, its table and built-ins, and backgrounds drawn
// through the offscreen GL device.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "common/back_buffer.h"
#include "console_recorder.h"
#include "graphics_doubles.h"
#include "image_samples.h"
#include "platform/gfx/gfx_device.h"
#include "runtime/core/archive_view.h"
#include "runtime/core/error.h"
#include "runtime/core/functions.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/core/rvalue.h"
#include "runtime/graphics/background_builtins.h"
#include "runtime/graphics/bitmap.h"
#include "runtime/render/batch.h"
#include "runtime/render/device.h"
#include "runtime/render/texture.h"
#include "runtime/run/archive.h"
#include "runtime/data/async_queue.h"
#include "runtime/graphics/background_table.h"
#include "runtime/run/error_report.h"
#include "runtime/graphics/resource_download.h"
#include "runtime/run/room_seams.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_state.h"

namespace test_background {

namespace {

// Tests a table of backgrounds through its own calls, through the script built-ins and by drawing.
// The plain fixture clears the table, file and download doubles, error state and exit hook around
// each test, so the indices a test expects start from 0. Its helpers pack numbers and strings into
// RValues, call a built-in and read back bitmaps for comparison with generated pictures. The
// drawing fixture builds on it with a headless 64 x 64 device and an in-memory archive, and
// compares back-buffer pixels. Backgrounds must be released before the device and the archive
// memory they refer to.
class BackgroundTest : public ::testing::Test {
protected:
    void SetUp() override {
        Background_Reset();
        ResetGraphicsDoubles();
        // The do-nothing hook takes the place of the installed one for the length of the test;
        // TearDown puts the old one back, so it must be kept in previousHook.
        previousHook = Runtime_SetExitHook([](int) {});
        Error_ResetState();
        HttpUsedFlag = 0;
    }
    void TearDown() override {
        Background_Reset();
        ResetGraphicsDoubles();
        Error_ResetState();
        Runtime_SetExitHook(previousHook);
        GR_Texture_FreeAll();
    }

    // Calls a built-in with number and text arguments.
    RValue Call(BuiltinFunction fn, std::vector<RValue> args) {
        RValue result;
        RValue_SetUndefined(&result);
        // Built-ins write their answer into result, which starts undefined so that one that writes
        // nothing is still readable. The two null arguments mean that a built-in tested here runs
        // without any instance to work on.
        fn(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        // The arguments are freed here, after the call, so callers hand over fresh values and do
        // not free them again. A string result is the caller's to free.
        for (RValue& a : args) RValue_Free(&a);
        return result;
    }
    static RValue N(double v) {
        RValue r;
        RValue_SetNumber(&r, v);
        return r;
    }
    static RValue S(const char* text) {
        RValue r;
        RValue_SetUndefined(&r);
        RValue_SetNewString(&r, text);
        return r;
    }
    // A null text becomes an empty string, because building a std::string from a null pointer is
    // undefined.
    std::string LastError() const { return Error_LastText() != nullptr ? Error_LastText() : ""; }

    ConsoleRecorder console;
    ExitHook previousHook = nullptr;
};

// Copies the pixels out row by row, or gives an empty vector when there is no bitmap, so check
// that one exists before indexing. The size comes from the bitmap and not the background, since
// the two can differ: a background of width 0 has a bitmap one pixel wide.
std::vector<uint32_t> BitmapPixels(const CBackground* b) {
    const CBitmap32* bitmap = b->GetBitmap();
    if (bitmap == nullptr || bitmap->Pixels() == nullptr) return {};
    return std::vector<uint32_t>(bitmap->Pixels(), bitmap->Pixels() + size_t(bitmap->GetWidth()) * bitmap->GetHeight());
}

}  // namespace

// Indices are handed out in order from 0 and the default name carries the index, so the second
// slot is __newbackground1. Deleting leaves a hole that answers as undefined, and the next add
// continues after the highest index: 2 here, not 0.
TEST_F(BackgroundTest, EmptySlotsAreNamedByIndex) {
    EXPECT_EQ(Background_AddEmpty(), 0);
    EXPECT_EQ(Background_AddEmpty(), 1);
    EXPECT_STREQ(Background_Name(1), "__newbackground1");
    EXPECT_EQ(Background_FindByName("__newbackground1"), 1);
    EXPECT_EQ(Background_Get(0)->GetTexture(), -1);
    EXPECT_TRUE(Background_Delete(0));
    EXPECT_FALSE(Background_Exists(0));
    EXPECT_STREQ(Background_Name(0), "<undefined>");
    EXPECT_EQ(Background_AddEmpty(), 2) << "a deleted slot is never reused";
}

TEST_F(BackgroundTest, AddFromFilesByContent) {
    std::vector<uint32_t> px = samples::Picture(5, 4);
    // One half-transparent pixel among opaque ones makes the later comparison catch a loader that
    // forces alpha to 255.
    px[0] = 0x80336699u;
    PutGameFile("sky.png", samples::PNG_RGBA(5, 4, px));
    PutGameFile("sky.jpg", samples::JPEG_RGB(8, 8, std::vector<uint32_t>(64, 0x204060), 95));
    // The game copy is 2 x 1 and the save copy 1 x 1 with other colours, so the width and the
    // first pixel each tell which file was read.
    PutGameFile("sky.gif", samples::GIF_Make(2, 1, {{{1, 2, 3}}, {{4, 5, 6}}}, {{0, 0, 2, 1, {1, 0}, {}, false, {}}}));
    // The save area is looked at first.
    PutSaveFile("sky.gif", samples::GIF_Make(1, 1, {{{9, 9, 9}}, {{8, 8, 8}}}, {{0, 0, 1, 1, {0}, {}, false, {}}}));

    const int png = Background_Add("sky.png", false, false, false);
    ASSERT_GE(png, 0);
    const CBackground* b = Background_Get(png);
    EXPECT_EQ(b->GetWidth(), 5);
    EXPECT_EQ(b->GetHeight(), 4);
    EXPECT_EQ(BitmapPixels(b), px) << "not transparent: the alpha form keeps the file's alpha";
    EXPECT_NE(b->GetTextureId(), -1);
    ASSERT_NE(b->GetTexturePageEntry(), nullptr);
    EXPECT_TRUE(b->OwnsTexturePageEntry());
    EXPECT_EQ(b->GetTexturePageEntry()->boundWidth, 5);

    const int jpg = Background_Add("sky.jpg", true, false, true);
    ASSERT_GE(jpg, 0);
    EXPECT_TRUE(Background_Get(jpg)->GetTransparent());
    EXPECT_TRUE(Background_Get(jpg)->GetPreload());
    // The shift leaves only the alpha byte. JPEG is lossy, so the colour bytes are not compared.
    EXPECT_EQ(BitmapPixels(Background_Get(jpg))[0] >> 24, 0u) << "transparent removes the corner colour";

    const int gif = Background_Add("sky.gif", false, false, false);
    ASSERT_GE(gif, 0);
    EXPECT_EQ(Background_Get(gif)->GetWidth(), 1) << "the save area's file";
    EXPECT_EQ(BitmapPixels(Background_Get(gif))[0], 0xFF090909u);
}

TEST_F(BackgroundTest, MissingAndUndecodableFiles) {
    EXPECT_EQ(Background_Add("nothing.png", false, false, false), -1);
    EXPECT_EQ(Background_Count(), 0) << "a failed add leaves the count";
    EXPECT_EQ(Background_Add(nullptr, false, false, false), -1);
    // Looks like a GIF, is not one, and is not tried as PNG.
    PutGameFile("fake.gif", {'G', 'I', 'F', '8', '9', 'a', 0x89, 'P', 'N', 'G'});
    const int index = Background_Add("fake.gif", false, false, false);
    // The two failed adds before left the table empty, so this one gets index 0. A missing file
    // gives -1, but a file that was read and could not be decoded still keeps its slot, without a
    // texture.
    EXPECT_EQ(index, 0) << "the loader answers true whatever the data";
    char fakePath[1024];
    LoadSave_GetReadFileName(fakePath, sizeof fakePath, "fake.gif");
    // "/game/fake.gif" is 14 characters long. Only this tail is compared, as the directory before
    // it depends on where the test runs.
    EXPECT_EQ(std::string(fakePath).substr(std::string(fakePath).size() - 14), "/game/fake.gif");
    EXPECT_TRUE(console.Has(std::string("Failed to decode background data in ") + fakePath + "\n")) << console.text;
    EXPECT_FALSE(console.Has("Not a PNG"));
    EXPECT_EQ(Background_Get(index)->GetTexture(), -1);
    EXPECT_FALSE(Background_Replace(5, "fake.gif", false, false, false)) << "out of range";
    EXPECT_FALSE(Background_Replace(0, "nothing.png", false, false, false));
}

TEST_F(BackgroundTest, WebAddressesStartDownloads) {
    const int index = Background_Add("https://127.0.0.1:1/bg.png", true, false, true);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(HttpUsedFlag, 1);
    ASSERT_EQ(QueuedDownloads().size(), 1u);
    EXPECT_EQ(QueuedDownloads()[0].url, "https://127.0.0.1:1/bg.png");
    const auto* request = static_cast<BackgroundDownloadRequest*>(QueuedDownloads()[0].payload);
    EXPECT_EQ(request->index, 0);
    // The flags pack the three booleans into bits: true, false, true gives 1 | 4 = 5, and the
    // false one in the middle adds nothing.
    EXPECT_EQ(request->flags, 1 | 4);
    EXPECT_EQ(Background_Add("HTTP://example.org/bg.png", false, false, false), -1)
        << "a scheme in capitals is a file name";
    EXPECT_FALSE(Background_Replace(0, "http://127.0.0.1:1/other.png", false, false, false))
        << "the download runs, the answer is false";
    // One download from the first add and one from the replace make 2, which also shows that the
    // address in capitals queued nothing.
    EXPECT_EQ(QueuedDownloads().size(), 2u);
}

TEST_F(BackgroundTest, DownloadCompletion) {
    const int index = Background_AddEmpty();
    HTTP_REQ_CONTEXT request;
    request.url = String_Copy("http://host/a.png");
    BackgroundDownloadRequest payload{index, 0};
    int map = -1;
    request.httpStatus = 404;
    // The first completion carries a 404 and no data. The call still fills in a map for the script
    // and returns the same 60 as a good download; only http_status and status tell them apart, and
    // the background stays without a bitmap.
    EXPECT_EQ(Background_AsyncLoaded(&request, &payload, &map), 60);
    ASSERT_GE(map, 0);
    EXPECT_EQ(MapText(map, "filename"), "http://host/a.png");
    EXPECT_EQ(MapNumber(map, "id"), index);
    EXPECT_EQ(MapNumber(map, "http_status"), 404);
    EXPECT_EQ(MapNumber(map, "status"), -1) << "no data";
    EXPECT_EQ(Background_Get(index)->GetBitmap(), nullptr);

    const samples::Bytes png = samples::PNG_RGBA(2, 2, std::vector<uint32_t>(4, 0xFF112233u));
    request.httpStatus = 200;
    // The completion call reads the buffer but leaves it to its owner: the test allocates it with
    // MEM_ALLOC and frees it with MEM_FREE after each call.
    request.data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(png.size())));
    std::memcpy(request.data, png.data(), png.size());
    request.dataSize = static_cast<int>(png.size());
    EXPECT_EQ(Background_AsyncLoaded(&request, &payload, &map), 60);
    EXPECT_EQ(MapNumber(map, "status"), 0);
    EXPECT_EQ(Background_Get(index)->GetWidth(), 2);
    EXPECT_EQ(BitmapPixels(Background_Get(index))[3], 0xFF112233u);
    MEM_FREE(request.data);

    // Bytes that name themselves a JPEG are read as one alone, and a refusal
    // says why; bytes of no kind are still read as a PNG.
    samples::Bytes twelve = samples::JPEG_RGB(8, 8, std::vector<uint32_t>(64, 0x7A), 95, true);
    // Looks for the baseline frame header, marker FF C0. Two length bytes follow the marker, so
    // the sample precision is at i + 4, where 8 is changed to 12. Only the first match is patched,
    // and the bound i + 1 < size() keeps the look at the second byte inside the data.
    for (size_t i = 0; i + 1 < twelve.size(); ++i)
        if (twelve[i] == 0xFF && twelve[i + 1] == 0xC0) {
            twelve[i + 4] = 12;
            break;
        }
    const struct {
        samples::Bytes bytes;
        const char* log;
    } refused[] = {
        {twelve, "JPEG refused: Unsupported JPEG data precision 12\n"},
        {{'n', 'o', 'n', 'e'}, "Not a PNG\nReadPNG :: a PNG error occured\n"},
    };
    for (const auto& c : refused) {
        // The log is cleared for each case because the whole text is compared below. An exact
        // match also shows that the refused JPEG was not tried as a PNG afterwards, which would
        // have added lines.
        console.text.clear();
        request.data = static_cast<uint8_t*>(MEM_ALLOC(static_cast<uint32_t>(c.bytes.size())));
        std::memcpy(request.data, c.bytes.data(), c.bytes.size());
        request.dataSize = static_cast<int>(c.bytes.size());
        EXPECT_EQ(Background_AsyncLoaded(&request, &payload, &map), 60);
        EXPECT_EQ(console.text, c.log);
        MEM_FREE(request.data);
    }
    // The loop has freed the last buffer, so the stale pointer is dropped before request goes out
    // of scope.
    request.data = nullptr;
}

TEST_F(BackgroundTest, ColourGradientAlphaAndAssign) {
    const int flat = Background_AddEmpty();
    Background_Get(flat)->CreateFromColour(0, 3, 0x0000FF, false);
    EXPECT_EQ(Background_Get(flat)->GetWidth(), 0) << "width 0 is kept";
    EXPECT_EQ(Background_Get(flat)->GetBitmap()->GetWidth(), 1) << "the bitmap is one pixel wide";

    const int gradient = Background_AddEmpty();
    Background_Get(gradient)->CreateGradient(4, 1, 0x000000, 0xFFFFFF, 0, true);
    // Column 2 of 4 is halfway: half of 255 is 127.5, which appears as 0x80. The step is therefore
    // over the width; over width - 1 the value would be 170, 0xAA.
    EXPECT_EQ(BitmapPixels(Background_Get(gradient))[2], 0xFF808080u);

    // Alpha needs two backgrounds that own bitmaps.
    const int empty = Background_AddEmpty();
    Background_Get(gradient)->SetAlphaFrom(*Background_Get(empty));
    EXPECT_TRUE(console.Has("Both bitmaps need to be duplicated first\n"));
    // Source and target may be the same background. Its own brightness becomes its alpha, so the
    // black first column turns fully transparent.
    Background_Get(gradient)->SetAlphaFrom(*Background_Get(gradient));
    EXPECT_EQ(BitmapPixels(Background_Get(gradient))[0], 0x00000000u) << "black gives alpha 0";

    EXPECT_TRUE(Background_Assign(empty, gradient));
    EXPECT_EQ(BitmapPixels(Background_Get(empty)), BitmapPixels(Background_Get(gradient)));
    EXPECT_NE(Background_Get(empty)->GetTexturePageEntry(), Background_Get(gradient)->GetTexturePageEntry())
        << "a copied bitmap gets its own entry";
    EXPECT_FALSE(Background_Assign(99, gradient));
    EXPECT_FALSE(Background_Assign(empty, 99));
    // Self-assignment needs its own check: clearing the target before copying would destroy the
    // source as well. The width of 4 below shows that the image survived.
    EXPECT_TRUE(Background_Assign(gradient, gradient)) << "assigning to itself keeps the image";
    EXPECT_EQ(Background_Get(gradient)->GetWidth(), 4);
}

// The table is empty throughout, so each id is missing. Queries answer with a value such as 0, -1
// or "<undefined>", while delete, duplicate, replace, save and assign also raise an error. The
// error text is searched, not compared whole, as it may hold more than the message.
TEST_F(BackgroundTest, BuiltinsAnswerForMissingBackgrounds) {
    EXPECT_EQ(Call(F_BackgroundExists, {N(3)}).val, 0);
    EXPECT_EQ(Call(F_BackgroundGetWidth, {N(3)}).val, -1);
    EXPECT_EQ(Call(F_BackgroundGetSmooth, {N(-1)}).val, -1);
    RValue name = Call(F_BackgroundGetName, {N(3)});
    EXPECT_STREQ(RValue_GetCString(&name), "<undefined>");
    RValue_Free(&name);

    EXPECT_EQ(Call(F_BackgroundDelete, {N(3)}).val, 0);
    EXPECT_NE(LastError().find("Trying to delete non-existing background."), std::string::npos);
    EXPECT_EQ(Call(F_BackgroundDuplicate, {N(3)}).val, -1);
    EXPECT_NE(LastError().find("Trying to duplicate non-existing background."), std::string::npos);
    EXPECT_EQ(Call(F_BackgroundReplace, {N(3), S("a.png"), N(0), N(0)}).val, 0);
    EXPECT_NE(LastError().find("Trying to replace non-existing background."), std::string::npos);
    Call(F_BackgroundSave, {N(3), S("out.png")});
    EXPECT_NE(LastError().find("Trying to save non-existing background bitmap."), std::string::npos);
    Call(F_BackgroundAssign, {N(0), N(3)});
    EXPECT_NE(LastError().find("Error assigning a background."), std::string::npos);

    // The flush form is the prefetch routine and its messages name it.
    EXPECT_EQ(Call(F_BackgroundPrefetch, {N(7)}).val, 0);
    EXPECT_TRUE(console.Has("background_prefetch: Background id 7 not found\n"));
    EXPECT_EQ(Call(F_BackgroundAddBackground, {N(0)}).val, -1);
    EXPECT_TRUE(console.Has("unsupported function"));
    // An argument that is not an array fails the whole call with -1, unlike a bad entry inside an
    // array, which is only logged.
    EXPECT_EQ(Call(F_BackgroundPrefetchMulti, {N(1)}).val, -1);
    EXPECT_TRUE(console.Has("background_prefetch_multi: parameter should be array of sprite indices\n"));
}

TEST_F(BackgroundTest, BuiltinsMakeAndQueryBackgrounds) {
    // The expected ids below depend on the order of the calls: 0 and 1 are colours, 2 the
    // gradient, 3 its duplicate, 4 an empty slot and 5 the added file. Deleting 2 does not bring
    // its id back, so inserting a call that makes a background shifts all later numbers.
    const RValue colour = Call(F_BackgroundCreateColour, {N(6), N(2), N(0x00FF00)});
    ASSERT_EQ(colour.val, 0);
    EXPECT_EQ(Call(F_BackgroundGetWidth, {N(0)}).val, 6);
    EXPECT_EQ(Call(F_BackgroundGetPreload, {N(0)}).val, 1) << "the 3-argument form preloads";
    // The fourth argument sets preload, here to 0; the three-argument call above leaves it at its
    // default of 1.
    EXPECT_EQ(Call(F_BackgroundCreateColour, {N(1), N(1), N(0), N(0)}).val, 1);
    EXPECT_EQ(Call(F_BackgroundGetPreload, {N(1)}).val, 0);
    EXPECT_EQ(Call(F_BackgroundCreateGradient, {N(3), N(3), N(0), N(0xFFFFFF), N(5)}).val, 2);
    EXPECT_EQ(Call(F_BackgroundDuplicate, {N(2)}).val, 3);
    EXPECT_EQ(BitmapPixels(Background_Get(3)), BitmapPixels(Background_Get(2)));
    EXPECT_EQ(Call(F_BackgroundDelete, {N(2)}).val, 1);
    EXPECT_EQ(Call(F_BackgroundExists, {N(2)}).val, 0);

    // A background that owns no bitmap has nothing to save.
    Background_AddEmpty();
    Call(F_BackgroundSave, {N(4), S("empty.png")});
    EXPECT_TRUE(console.Has("background_save() failed - no bitmap data available\n"));

    PutGameFile("a.png", samples::PNG_RGBA(1, 1, {0xFF000000u}));
    EXPECT_EQ(Call(F_BackgroundAdd, {S("a.png"), N(0), N(1)}).val, 5);
    EXPECT_EQ(Call(F_BackgroundGetSmooth, {N(5)}).val, 1);
    // A replace with a missing file answers 0 and the slot stays in use, so the next line can
    // replace the same id with success.
    EXPECT_EQ(Call(F_BackgroundReplace, {N(5), S("missing.png"), N(0), N(0)}).val, 0);
    EXPECT_EQ(Call(F_BackgroundReplace, {N(5), S("a.png"), N(1), N(0), N(0)}).val, 1);
    EXPECT_EQ(Call(F_BackgroundGetTransparent, {N(5)}).val, 1);

    // Prefetching a list: entries of the wrong kind and missing ids are logged
    // and passed over.
    RValue list;
    RValue_SetUndefined(&list);
    const RValue entries[3] = {N(0), S("text"), N(42)};
    for (int i = 0; i < 3; ++i) RValue_SetElement(&list, &entries[i], i);
    // Entry 0 names an existing background, entry 1 is text and entry 2 an unknown id. The two bad
    // entries are logged and the call still answers 0.
    EXPECT_EQ(Call(F_BackgroundPrefetchMulti, {list}).val, 0);
    EXPECT_TRUE(console.Has("background_prefetch_multi: array entry 1 has wrong type\n")) << console.text;
    EXPECT_TRUE(console.Has("background_prefetch_multi: Background id 42 not found\n"));
    RValue entry = S("x");
    RValue two;
    RValue_SetUndefined(&two);
    // Index ARRAY_INDEX_STRIDE is the first element of row 1, so the array has two rows. The
    // built-in takes a single row only and rejects the whole array with -1.
    RValue_SetElement(&two, &entry, ARRAY_INDEX_STRIDE);  // a second row
    EXPECT_EQ(Call(F_BackgroundPrefetchMulti, {two}).val, -1);
    EXPECT_TRUE(console.Has("background_prefetch_multi: array parameter invalid\n"));
    // Call frees the arrays it was given, while the strings used to fill them remain the test's
    // own. The cast is needed because entries is const.
    RValue_Free(&entry);
    RValue_Free(const_cast<RValue*>(&entries[1]));

}

TEST_F(BackgroundTest, TheResourceFamilyRegistersTheBackgroundMembersOfItsLevel) {
    // The rows InitResourceFunctions puts into the function table, by name and argument count.
    auto registered = [](int generation) {
        // The function table and HeaderGeneration are global. The table is emptied before filling,
        // so that only this level's rows are seen, and again afterwards, and the generation is
        // restored for later tests.
        const int savedGeneration = HeaderGeneration;
        HeaderGeneration = generation;
        Function_Free();
        InitResourceFunctions();
        std::map<std::string, int> rows;
        // "background_" has 11 characters, so this keeps the names with exactly that prefix. The
        // map holds each name once, which makes its size a count of distinct names.
        for (int i = 0; i < FunctionTableCount; ++i)
            if (std::strncmp(FunctionTable[i].name, "background_", 11) == 0)
                rows[FunctionTable[i].name] = FunctionTable[i].argCount;
        Function_Free();
        HeaderGeneration = savedGeneration;
        return rows;
    };
    const std::map<std::string, int> at800 = registered(800);
    const std::map<std::string, int> at700 = registered(700);
    // Equal totals do not mean equal sets: two of the names listed below exist only at level 800
    // and two others only at 700, so they cancel out.
    EXPECT_EQ(at800.size(), 26u);
    EXPECT_EQ(at700.size(), 26u);
    // Where both levels have a function but the counts differ, level 700 takes one argument more,
    // as with background_add at 3 and 4.
    struct Row {
        const char* name;
        int args800, args700;  // -1: not registered at that level
    } rows[] = {{"background_exists", 1, 1},          {"background_create_colour", 3, 4},
                {"background_create_color", 3, 4},    {"background_create_gradient", 5, 6},
                {"background_add", 3, 4},             {"background_replace", 4, 5},
                {"background_create_from_screen", 6, 7}, {"background_create_from_surface", 7, 8},
                {"background_add_background", 1, -1}, {"background_replace_background", 2, -1},
                {"background_add_alpha", -1, 2},      {"background_replace_alpha", -1, 3},
                {"background_flush_multi", 1, 1},     {"background_set_alpha_from_background", 2, 2}};
    for (const Row& r : rows) {
        const auto a = at800.find(r.name), b = at700.find(r.name);
        EXPECT_EQ(a != at800.end() ? a->second : -1, r.args800) << r.name << " at level 800";
        EXPECT_EQ(b != at700.end() ? b->second : -1, r.args700) << r.name << " at level 700";
    }
}

// ---------------------------------------------------------------- drawn on the device

namespace {

class BackgroundDrawTest : public BackgroundTest {
protected:
    static constexpr int kSize = 64;

    // The base fixture runs first, then the device is made and a frame opened, since drawing needs
    // both. Clearing to opaque black gives untouched pixels the known value 0xFF000000. If an
    // assertion fails here, TearDown still runs and must cope with a half-made device.
    void SetUp() override {
        BackgroundTest::SetUp();
        ASSERT_TRUE(GR_D3D_InitHeadless(kSize, kSize, 0));
        ASSERT_TRUE(GR_D3D_StartFrame());
        D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000u, 1.0f, 0);
    }
    // The order matters. Backgrounds go first, while the device and the archive they refer to
    // still exist; the frame is then ended, textures are freed and the device is shut down. The
    // archive globals are restored before the archive vector is destroyed with the fixture.
    // D3DDevice is null when the device was never made.
    void TearDown() override {
        Background_Reset();
        if (D3DDevice != nullptr) GR_D3D_EndFrame(false);
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        ArchiveBase = savedBase;
        ArchiveSize = savedSize;
        BackgroundTest::TearDown();
    }

    std::vector<uint32_t> ReadBack() { return ReadBackBufferPixels(); }
    // There is no bounds check: x and y must be within 0 to 63.
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kSize + x]; }

    // An archive of one 16 x 16 page holding a 6 x 4 picture at (5, 3), its TPAG
    // entry and a BGND record naming it; the loaded background.
    CBackground* ArchiveBackground() {
        // Blue surrounds the picture on the page, so a draw or read-back that strays outside the 6
        // x 4 area brings in a colour that fails the comparison.
        pagePixels = std::vector<uint32_t>(256, 0xFF0000FFu);
        picture = samples::Picture(6, 4);
        // Picture pixel (0, 0) lands at index 3 * 16 + 5 = 53 of the page.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) pagePixels[size_t(3 + y) * 16 + 5 + x] = picture[size_t(y) * 6 + x];
        page = samples::PNG_RGBA(16, 16, pagePixels);
        const int texture = GR_Texture_CreateFromImageFile(page.data(), static_cast<int>(page.size()), 0, 0);
        archive.assign(128, 0);
        // The first four values place the picture on the page, x 5, y 3, 6 wide and 4 high, and
        // the last is the index of the texture just made. The entry takes 22 bytes from offset 8.
        const int16_t entry[11] = {5, 3, 6, 4, 0, 0, 6, 4, 6, 4, static_cast<int16_t>(texture)};
        std::memcpy(&archive[8], entry, sizeof(entry));
        // The last word, 8, is the offset of the entry above from the start of the archive. The
        // record fills bytes 40 to 59, clear of the entry, which ends at 29.
        const uint32_t record[5] = {0, 0, 0, 0, 8};
        std::memcpy(&archive[40], record, sizeof(record));
        // Call this at most once in a test: a second call would save the test's own archive as the
        // one to restore.
        savedBase = ArchiveBase;
        savedSize = ArchiveSize;
        ArchiveBase = archive.data();
        ArchiveSize = static_cast<uint32_t>(archive.size());
        BackgroundTable().SetLength(1);
        auto* b = new CBackground();
        // EXPECT_TRUE is used because the fatal ASSERT forms can only stand in functions that
        // return void.
        EXPECT_TRUE(b->LoadFromChunk(&archive[40], archive.data(), false));
        BackgroundTable().Set(0, b, nullptr);
        return b;
    }

    // Pixels of the picture at (x, y) on the back buffer.
    int Mismatches(const std::vector<uint32_t>& px, int x, int y) const {
        // Counts wrong pixels out of 24 instead of stopping at the first, so a failure shows
        // whether the picture is slightly off or absent.
        int bad = 0;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 6; ++i)
                if (At(px, x + i, y + j) != picture[size_t(j) * 6 + i]) ++bad;
        return bad;
    }

    std::vector<uint32_t> pagePixels, picture;
    samples::Bytes page;
    // ArchiveBase points into this vector, so it must not be resized or replaced while a
    // background loaded from it is in use.
    std::vector<uint8_t> archive;
    uint8_t* savedBase = nullptr;
    uint32_t savedSize = 0;
};

}  // namespace

TEST_F(BackgroundDrawTest, ArchiveAndRunTimeBackgroundsDrawTheirPixels) {
    CBackground* archived = ArchiveBackground();
    EXPECT_EQ(archived->GetWidth(), 6);
    EXPECT_FALSE(archived->OwnsTexturePageEntry());
    archived->Draw(2, 3);

    // A run-time background of the same picture.
    const int made = Background_AddEmpty();
    ASSERT_TRUE(Background_Get(made)->CreateFromImage(picture.data(), 6, 4, false, false, false, false));
    Background_Get(made)->Draw(20, 10);
    // Takes 3 x 2 pixels from picture column 2, row 1, and puts them at (40, 40) to (42, 41). The
    // corners checked below are therefore picture pixels (2, 1) and (4, 2), and (43, 41) is the
    // first pixel past the right edge.
    Background_Get(made)->DrawPart(2, 1, 3, 2, 40, 40, 1, 1, 0xFFFFFF, 1.0f);
    const std::vector<uint32_t> px = ReadBack();
    EXPECT_EQ(Mismatches(px, 2, 3), 0);
    EXPECT_EQ(Mismatches(px, 20, 10), 0);
    EXPECT_EQ(At(px, 1, 3), 0xFF000000u) << "nothing around it";
    EXPECT_EQ(At(px, 40, 40), picture[size_t(1) * 6 + 2]) << "the part's top-left";
    EXPECT_EQ(At(px, 42, 41), picture[size_t(2) * 6 + 4]) << "the part's bottom-right";
    EXPECT_EQ(At(px, 43, 41), 0xFF000000u);
}

TEST_F(BackgroundDrawTest, StretchedAndColouredDraws) {
    const int index = Background_AddEmpty();
    CBackground* b = Background_Get(index);
    b->CreateFromColour(2, 2, 0xFFFFFF, false);
    // White tinted with 0x0000FF comes out as 0xFFFF0000, because the draw colour has red in its
    // low byte while the pixels read back have it above green and blue.
    b->DrawStretched(4, 4, 8, 6, 0x0000FF, 1.0f);
    b->DrawStretched(30, 30, -8, 6, 0xFFFFFF, 1.0f);
    const int thin = Background_AddEmpty();
    // The width of 0 is kept although the bitmap is one pixel wide, so the stretch has to cope
    // with a source width of zero.
    Background_Get(thin)->CreateFromColour(0, 4, 0xFFFFFF, false);
    Background_Get(thin)->DrawStretched(40, 4, 8, 8, 0xFFFFFF, 1.0f);
    const std::vector<uint32_t> px = ReadBack();
    int red = 0, other = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The 8 x 6 rectangle at (4, 4) covers x 4 to 11 and y 4 to 9, 48 pixels in all. The
            // rest of the buffer must be black, so anything drawn by the other two calls is
            // counted in other.
            const bool inside = x >= 4 && x < 12 && y >= 4 && y < 10;
            if (At(px, x, y) == (inside ? 0xFFFF0000u : 0xFF000000u))
                ++red;
            else
                ++other;
        }
    EXPECT_EQ(other, 0) << "an 8 x 6 red rectangle only: negative and zero widths draw nothing";
}

TEST_F(BackgroundDrawTest, AssignedAndDuplicatedArchiveBackgrounds) {
    CBackground* archived = ArchiveBackground();
    const int shared = Background_AddEmpty();
    ASSERT_TRUE(Background_Assign(shared, 0));
    EXPECT_EQ(Background_Get(shared)->GetTexturePageEntry(), archived->GetTexturePageEntry())
        << "an archive background's entry is shared";
    // Assigning shares the archive's entry, but duplicating reads the picture back from the page
    // into a bitmap with an entry of its own. Comparing with the 6 x 4 picture also shows that
    // none of the blue page around it was copied.
    const int copy = Background_Duplicate(0);
    ASSERT_GE(copy, 0);
    const CBackground* duplicate = Background_Get(copy);
    ASSERT_NE(duplicate->GetBitmap(), nullptr) << "read back from the page";
    EXPECT_EQ(BitmapPixels(duplicate), picture);
    EXPECT_TRUE(duplicate->OwnsTexturePageEntry());
    // Background 0 is deleted before either draw, so both must work without it: the sharer through
    // the entry that lives in the archive memory, the duplicate through its own bitmap's entry.
    EXPECT_TRUE(Background_Delete(0));
    Background_Get(shared)->Draw(1, 1);
    Background_Get(copy)->Draw(30, 30);
    const std::vector<uint32_t> px = ReadBack();
    EXPECT_EQ(Mismatches(px, 1, 1), 0) << "deleting the source leaves the sharer drawable";
    EXPECT_EQ(Mismatches(px, 30, 30), 0);
}

}  // namespace test_background
