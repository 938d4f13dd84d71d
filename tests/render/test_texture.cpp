/*
 * Exercises texture creation, drawing and lookup by running real draw calls and examining the
 * outcome. A test builds a page or pixel block, gets a texture id for it and draws by that id or
 * through a page entry that refers to it. The result is then judged in the back buffer, pixel by
 * pixel, or in the vertices still waiting in the batch. Pending vertices are gone after a flush,
 * so tests that inspect them flush first, draw once and look before anything else is drawn. The
 * batch, the draw-call counter, the texture table and switches such as CompressTextures are global
 * state shared by these steps.
 */
#include <gtest/gtest.h>

#include <cstring>

#include <cmath>
#include <vector>

#include "render_fixture.h"
#include "runtime/render/texture_compress.h"
#include "runtime/render/draw_state.h"

namespace test_texture {

namespace {

// Builds a page entry from the rectangle on the page (sx, sy, sw, sh), the place of that rectangle
// inside the untrimmed image (tx, ty) and the untrimmed size (bw, bh). The crop size is set equal
// to the stored size, so an entry made here draws unscaled unless the draw call asks for a scale.
TexturePageEntry Entry(int16_t sx, int16_t sy, int16_t sw, int16_t sh, int16_t tx, int16_t ty, int16_t bw,
                       int16_t bh, int texture) {
    TexturePageEntry e;
    e.x = sx;
    e.y = sy;
    e.width = sw;
    e.height = sh;
    e.xOffset = tx;
    e.yOffset = ty;
    e.cropWidth = sw;
    e.cropHeight = sh;
    e.boundWidth = bw;
    e.boundHeight = bh;
    e.texture = static_cast<int16_t>(texture);
    return e;
}

using TextureTest = RenderTest;

TEST_F(TextureTest, PageFromPNGHasImageSize) {
    const int id = MakePage();
    ASSERT_TRUE(GR_Texture_Exists(id));
    TextureRecord* r = GR_Texture_Get(id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->width, 16);
    EXPECT_EQ(r->height, 16);
    // The texel size is the reciprocal of the page size, 1/16 here, so it must be kept in step
    // whenever the record's width changes.
    EXPECT_FLOAT_EQ(r->texelWidth, 1.0f / 16);
    ASSERT_NE(r->texture, nullptr);
    EXPECT_EQ(r->texture->flags & DEVTEX_POOL_MANAGED, DEVTEX_POOL_MANAGED);
}

// A page whose header reads but whose data is cut short keeps its row with no device texture,
// as when it could not be decoded at all.
TEST_F(TextureTest, APageCutShortGetsNoDeviceTexture) {
    std::vector<uint32_t> px(64 * 64);
    // The multiplication scatters the bits so that the pixels compress badly. The PNG then
    // consists largely of pixel data, and cutting it in half is sure to lose some of it.
    for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    std::vector<uint8_t> png = MakePNG(64, 64, px);
    // The size fields stand at the front of a PNG, so the first half still holds a readable
    // header.
    png.resize(png.size() / 2);
    const int id = GR_Texture_CreateFromImageFile(png.data(), static_cast<int>(png.size()), 0, 0);
    ASSERT_TRUE(GR_Texture_Exists(id));
    TextureRecord* r = GR_Texture_Get(id);
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->texture, nullptr);
    // The record still points to a DeviceTexture, so a non-null pointer does not prove that there
    // is something to draw. Its two device ids are zero and it accounts for no device memory.
    EXPECT_EQ(r->texture->texture.id, 0u);
    EXPECT_EQ(r->texture->surface.id, 0u);
    EXPECT_EQ(r->texture->deviceBytes, 0);
}

TEST_F(TextureTest, EntryQuadReadsBackExactly) {
    const int id = MakePage();
    // A 5 x 4 image at (3, 6) on the page, trimmed: stored at (2, 1) inside a 9 x 7 image.
    TexturePageEntry e = Entry(3, 6, 5, 4, 2, 1, 9, 7, id);
    ASSERT_TRUE(GR_TPE_Draw(&e, 10, 20));
    const auto px = ReadBackBuffer();
    // The trim offset moves the image from (10, 20) to (12, 21), so it fills columns 12 to 16 and
    // rows 21 to 24. The four probes after the loop sit one pixel outside each edge and must still
    // show the black background.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(At(px, 12 + x, 21 + y), PagePixel(3 + x, 6 + y)) << x << "," << y;
    // Nothing around it.
    EXPECT_EQ(At(px, 11, 21), 0xFF000000u);
    EXPECT_EQ(At(px, 17, 21), 0xFF000000u);
    EXPECT_EQ(At(px, 12, 20), 0xFF000000u);
    EXPECT_EQ(At(px, 12, 25), 0xFF000000u);
}

TEST_F(TextureTest, EntryExtScalesAboutTheOrigin) {
    const int id = MakePage();
    TexturePageEntry e = Entry(0, 0, 4, 4, 0, 0, 4, 4, id);
    // Origin (2, 2), scale 2: the image spans (30 - 4, 30 - 4) to (30 + 4, 30 + 4).
    ASSERT_TRUE(GR_TPE_DrawExt(&e, 2, 2, 30, 30, 2, 2, 0, 0xFFFFFF, 1.0f));
    const auto px = ReadBackBuffer();
    // At scale 2 each page pixel becomes a 2 x 2 block, hence the halved indices: screen pixel
    // (29, 26) has x = 3 and shows page pixel (1, 0).
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(At(px, 26 + x, 26 + y), PagePixel(x / 2, y / 2)) << x << "," << y;
    EXPECT_EQ(At(px, 25, 26), 0xFF000000u);
    EXPECT_EQ(At(px, 34, 26), 0xFF000000u);
}

TEST_F(TextureTest, EntryPartClipsToTheStoredImage) {
    const int id = MakePage();
    TexturePageEntry e = Entry(4, 4, 6, 6, 5, 0, 11, 6, id);
    // A part starting 5 pixels left of the stored image: drawn 5 pixels further right, 5 narrower.
    ASSERT_TRUE(GR_TPE_DrawPart(&e, 0, 0, 8, 3, 10, 10, 1, 1, 0, 0xFFFFFF, 1.0f));
    const auto px = ReadBackBuffer();
    // The part asks for image columns 0 to 7, but stored pixels begin at column 5, so only columns
    // 5 to 7 remain. They come from page columns 4 to 6 and land on screen columns 15 to 17.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(At(px, 15 + x, 10 + y), PagePixel(4 + x, 4 + y)) << x << "," << y;
    EXPECT_EQ(At(px, 14, 10), 0xFF000000u);
    EXPECT_EQ(At(px, 18, 10), 0xFF000000u);
    // Entirely left of the stored image: nothing, and still true.
    GR_Batch_Flush();
    // The batch has just been flushed, so the counter already includes the earlier part. If the
    // next call queued a quad, the second flush would raise it.
    const int calls = GR_FrameDrawCalls;
    EXPECT_TRUE(GR_TPE_DrawPart(&e, 0, 0, 4, 3, 40, 40, 1, 1, 0, 0xFFFFFF, 1.0f));
    GR_Batch_Flush();
    EXPECT_EQ(GR_FrameDrawCalls, calls);
}

TEST_F(TextureTest, ZeroTargetSizeDrawsAsOneAndStays) {
    const int id = MakePage();
    TexturePageEntry e = Entry(0, 0, 1, 1, 0, 0, 1, 1, id);
    // A crop width of zero would scale the image away to nothing. The draw replaces it with 1 and
    // writes that into the caller's entry, so the entry is changed by being drawn.
    e.cropWidth = 0;
    ASSERT_TRUE(GR_TPE_Draw(&e, 5, 5));
    EXPECT_EQ(e.cropWidth, 1);
    EXPECT_EQ(At(ReadBackBuffer(), 5, 5), PagePixel(0, 0));
}

TEST_F(TextureTest, TextureIdsThatAreNotLiveAreRefused) {
    const int id = MakePage();
    EXPECT_FALSE(GR_Texture_Draw(id + 100, 0, 0));
    EXPECT_FALSE(GR_Texture_Draw(-1, 0, 0));
    EXPECT_FALSE(GR_Texture_DrawExt(5000, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
    // An unknown id reads as width 1, the value of a texture that is used in full, so code that
    // scales coordinates by it still gets a usable factor.
    EXPECT_FLOAT_EQ(GR_Texture_GetWidth(5000), 1.0f);
    EXPECT_EQ(GR_Texture_GetD3D(5000), nullptr);
    // The entry is made while the texture is live and keeps only its id. Once the texture is freed
    // the same entry must be refused, which shows that the id is looked up at draw time.
    TexturePageEntry e = Entry(0, 0, 4, 4, 0, 0, 4, 4, id);
    GR_Texture_Free(id);
    EXPECT_FALSE(GR_Texture_Exists(id));
    EXPECT_FALSE(GR_Texture_Draw(id, 0, 0));
    EXPECT_FALSE(GR_TPE_Draw(&e, 0, 0));
    EXPECT_FALSE(GR_TPE_Draw(nullptr, 0, 0));
    // The freed row is reused by the next texture.
    EXPECT_EQ(GR_Texture_Create(8, 8, false, false, 0), id);
    // Flushing turns anything queued into counted calls, so a count of zero proves that none of
    // the refused draws left vertices behind.
    GR_Batch_Flush();
    EXPECT_EQ(GR_FrameDrawCalls, 0);
}

// Freed rows are taken again lowest first, whatever order they were freed
// in and however far apart; with none free the table grows by one row.
TEST_F(TextureTest, FreedRowsAreTakenAgainLowestFirst) {
    constexpr int kRows = 300;
    const int first = GR_Texture_Register(nullptr, 1, 1);
    // The ids must be consecutive, because the cases below name rows by their offset from the
    // first one. A gap would mean that an older free row had been taken.
    for (int i = 1; i < kRows; ++i) ASSERT_EQ(GR_Texture_Register(nullptr, 1, 1), first + i);
    struct Case {
        std::vector<int> freed;  // offsets from the first row, in the order freed
        std::vector<int> taken;  // the rows the next creations take, in order
    };
    // The cases run on one table and build on each other. The first frees six rows and takes
    // seven, which adds row 300; the second frees that row and takes it back; the third again
    // takes one more than it freed and adds row 301. The offsets include neighbours on both sides
    // of multiples of 64.
    const Case cases[] = {
        {{200, 5, 130, 64, 63, 299}, {5, 63, 64, 130, 200, 299, kRows}},
        {{kRows, 0}, {0, kRows}},
        {{128, 127, 191, 192, 255, 256}, {127, 128, 191, 192, 255, 256, kRows + 1}},
    };
    for (const Case& c : cases) {
        for (int r : c.freed) {
            GR_Texture_Free(first + r);
            EXPECT_FALSE(GR_Texture_Exists(first + r));
        }
        for (int r : c.taken) EXPECT_EQ(GR_Texture_Register(nullptr, 1, 1), first + r) << r;
    }
    // Two of the cases grew the table by one row each, so there are kRows + 2 rows to give back.
    for (int i = 0; i < kRows + 2; ++i) GR_Texture_Free(first + i);
}

TEST_F(TextureTest, HandlesAreCheckedNumbers) {
    const int id = MakePage();
    TexturePageEntry a = Entry(0, 0, 4, 4, 0, 0, 4, 4, id);
    TexturePageEntry b = Entry(4, 0, 4, 4, 0, 0, 4, 4, id);
    const int32_t ha = GR_TPE_ToHandle(&a), hb = GR_TPE_ToHandle(&b);
    // GR_TextureHandle_Resolve accepts a plain texture id as well as an entry handle, so the two
    // kinds of number must not overlap.
    EXPECT_GT(ha, 16384);
    EXPECT_NE(ha, hb);
    // Asking again for an entry that is already registered returns its existing number and does
    // not use up another one.
    EXPECT_EQ(GR_TPE_ToHandle(&a), ha);
    EXPECT_EQ(GR_TPE_FromHandle(ha), &a);
    int tid = 0;
    TexturePageEntry* entry = nullptr;
    EXPECT_TRUE(GR_TextureHandle_Resolve(hb, &tid, &entry));
    EXPECT_EQ(entry, &b);
    EXPECT_EQ(tid, id);
    // A plain id has no entry. The pointer still holds &b from the call before, so the null check
    // also shows that the resolver overwrites it.
    EXPECT_TRUE(GR_TextureHandle_Resolve(id, &tid, &entry));
    EXPECT_EQ(entry, nullptr);
    // Stray numbers name nothing.
    for (int32_t stray : {-1, 5000, 16385, hb + 1, TPE_HANDLE_BASE - 1, 0x7FFFFFFF})
        EXPECT_FALSE(GR_TextureHandle_Resolve(stray, &tid, &entry)) << stray;
    // Unregistering one entry must leave the numbers of the others valid; ClearHandles then drops
    // all that remain.
    GR_TPE_Unregister(&a);
    EXPECT_EQ(GR_TPE_FromHandle(ha), nullptr);
    EXPECT_EQ(GR_TPE_FromHandle(hb), &b);
    GR_TPE_ClearHandles();
    EXPECT_EQ(GR_TPE_FromHandle(hb), nullptr);
}

TEST_F(TextureTest, WidthIsTheUsedFraction) {
    std::vector<uint32_t> px(100 * 4, 0xFFFFFFFFu);
    // The size argument is in bytes: 400 pixels of 4 bytes make 1600. The device texture is 128
    // wide for an image of 100, and GetWidth reports the used share, 100 / 128 = 0.78125.
    const int id = GR_Texture_CreateFromPixels(100, 4, px.data(), static_cast<uint32_t>(px.size() * 4));
    EXPECT_FLOAT_EQ(GR_Texture_GetWidth(id), 0.78125f);
    EXPECT_EQ(GR_Texture_GetD3D(id)->width, 128);
}

TEST_F(TextureTest, RawBlockPixelsReachTheDeviceInItsOrder) {
    // "RAW " kind 0: bytes R, G, B, A.
    uint8_t block[16 + 4] = {'R', 'A', 'W', ' ', 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 10, 20, 30, 40};
    // A copy of the pixel bytes taken before the call, so that a conversion done in place in the
    // caller's block would be noticed.
    const uint8_t before[4] = {10, 20, 30, 40};
    const int id = GR_Texture_CreateFromPixels(1, 1, block, sizeof(block));
    ASSERT_TRUE(GR_Texture_Exists(id));
    EXPECT_EQ(std::memcmp(block + 16, before, 4), 0);  // the caller's block is left alone
    DeviceTexture* t = GR_Texture_GetD3D(id);
    ASSERT_NE(t, nullptr);
    GfxLockedRect lr;
    ASSERT_EQ(D3DDevice->LockRect(t->texture, 0, &lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
    uint32_t word;
    // The locked memory may be read only until UnlockRect, so the word is copied out first and
    // compared afterwards.
    std::memcpy(&word, lr.pBits, 4);
    D3DDevice->UnlockRect(t->texture, 0);
    // The bytes 10, 20, 30, 40 are 0A, 14, 1E, 28 in hexadecimal. As a word with alpha on top they
    // read 28 0A 14 1E, which means that red and blue changed places in memory.
    EXPECT_EQ(word, 0x280A141Eu);  // A 40, R 10, G 20, B 30
}

TEST_F(TextureTest, AlphaMapIsWhiteWithCoverage) {
    const uint8_t coverage[4] = {0, 64, 128, 255};
    const int id = GR_Texture_CreateFromAlphaMap(2, 2, coverage);
    ASSERT_TRUE(GR_Texture_Exists(id));
    DeviceTexture* t = GR_Texture_GetD3D(id);
    GfxLockedRect lr;
    ASSERT_EQ(D3DDevice->LockRect(t->texture, 0, &lr, nullptr, GFX_LOCK_READONLY), GFX_OK);
    uint32_t row0[2], row1[2];
    std::memcpy(row0, lr.pBits, 8);
    // The second row starts at Pitch bytes, not at 8, because a locked texture may pad its rows.
    std::memcpy(row1, static_cast<uint8_t*>(lr.pBits) + lr.Pitch, 8);
    D3DDevice->UnlockRect(t->texture, 0);
    // Coverage goes into the alpha byte alone and the colour stays white even where coverage is
    // zero: 64 becomes 0x40FFFFFF.
    EXPECT_EQ(row0[0], 0x00FFFFFFu);
    EXPECT_EQ(row0[1], 0x40FFFFFFu);
    EXPECT_EQ(row1[0], 0x80FFFFFFu);
    EXPECT_EQ(row1[1], 0xFFFFFFFFu);
}

TEST_F(TextureTest, EmptyRowGrowsToEightInExt) {
    // A row registered without a texture and with no size. Drawing it succeeds and gives the
    // record a size of 8 x 8, with the texel size following as 1/8.
    const int id = GR_Texture_Register(nullptr, 0, 0);
    ASSERT_TRUE(GR_Texture_DrawExt(id, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 1));
    TextureRecord* r = GR_Texture_Get(id);
    EXPECT_EQ(r->width, 8);
    EXPECT_EQ(r->height, 8);
    EXPECT_FLOAT_EQ(r->texelWidth, 0.125f);
}

TEST_F(TextureTest, CornerMarksFollowTheScreenCorners) {
    const int id = MakePage();
    TexturePageEntry e = Entry(0, 0, 4, 4, 0, 0, 4, 4, id);
    CornerIdEnabled = true;
    GR_Batch_Flush();
    ASSERT_TRUE(GR_TPE_DrawExt(&e, 0, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1.0f));
    int count = 0, type = 0;
    DeviceTexture* tex = nullptr;
    // The pointer refers to vertices still waiting in the batch, so it is examined before anything
    // can flush them.
    const auto* v = static_cast<const Vertex24*>(GR_Batch_Pending(&count, &type, &tex));
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(count, 6);
    // Triangles: top-left, top-right, bottom-right, bottom-right, bottom-left, top-left.
    EXPECT_EQ(v[0].colour, 0xFFFEFFFEu);
    // The mark sits in the lowest bits of red and blue. Top-left clears both, top-right clears
    // only red's, bottom-right clears only blue's and bottom-left leaves both set, so a white
    // vertex changes by at most one step per channel.
    EXPECT_EQ(v[1].colour, 0xFFFEFFFFu);
    EXPECT_EQ(v[2].colour, 0xFFFFFFFEu);
    EXPECT_EQ(v[4].colour, 0xFFFFFFFFu);
    EXPECT_EQ(v[0].x, 10.0f);
    EXPECT_EQ(v[2].x, 14.0f);
    EXPECT_EQ(v[4].y, 14.0f);
}

TEST_F(TextureTest, RotationThresholdsDiffer) {
    const int id = MakePage();
    TexturePageEntry e = Entry(0, 0, 4, 4, 0, 0, 4, 4, id);
    int count = 0, type = 0;
    DeviceTexture* tex = nullptr;
    GR_Batch_Flush();
    // The same tiny angle goes to both functions. DrawExt treats it as no rotation and keeps the
    // corner exactly at (14, 10), while DrawGeneral applies it. The shift is far below a pixel, so
    // the vertices are compared and not the picture.
    GR_TPE_DrawExt(&e, 0, 0, 10, 10, 1, 1, 0.0009f, 0xFFFFFF, 1.0f);
    auto* v = static_cast<const Vertex24*>(GR_Batch_Pending(&count, &type, &tex));
    EXPECT_EQ(v[1].x, 14.0f);
    EXPECT_EQ(v[1].y, 10.0f);
    GR_Batch_Flush();
    GR_TPE_DrawGeneral(&e, 0, 0, 4, 4, 10, 10, 1, 1, 0.0009f, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1.0f);
    v = static_cast<const Vertex24*>(GR_Batch_Pending(&count, &type, &tex));
    EXPECT_NE(v[1].y, 10.0f);  // turned: the top-right corner rises
    EXPECT_LT(v[1].y, 10.0f);
}

TEST_F(TextureTest, TiledEntryWithoutTilingIsOneExtQuad) {
    const int id = MakePage();
    TexturePageEntry e = Entry(0, 0, 4, 4, 0, 0, 4, 4, id);
    // A horizontal scale of zero would give tiles without width, which could not be stepped across
    // the view, so the call is refused.
    EXPECT_FALSE(GR_TPE_DrawTiled(&e, 0, 0, 0, 0, 0.0f, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
    GR_Batch_Flush();
    ASSERT_TRUE(GR_TPE_DrawTiled(&e, 0, 0, 5, 5, 1, 1, false, false, 0, 0, 0, 0, 0xFFFFFF, 1));
    int count = 0, type = 0;
    DeviceTexture* tex = nullptr;
    GR_Batch_Pending(&count, &type, &tex);
    // Six vertices are two triangles, which is a single quad.
    EXPECT_EQ(count, 6);
}

TEST_F(TextureTest, TiledEntryCoversTheView) {
    const int id = MakePage();
    TexturePageEntry e = Entry(0, 0, 4, 4, 0, 0, 4, 4, id);
    ASSERT_TRUE(GR_TPE_DrawTiled(&e, 0, 0, 1, 2, 1, 1, true, true, 0, 0, 0, 0, 0xFFFFFF, 1));
    const auto px = ReadBackBuffer();
    // Every pixel of the 64 x 64 view shows the tile anchored at (1, 2).
    int bad = 0;
    // In C++ the remainder of a negative number is negative, so 4 is added before the second
    // remainder: for x = 0, (0 - 1) % 4 is -1 and becomes column 3. Mismatches are counted to get
    // one failure in place of thousands.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if (At(px, x, y) != PagePixel(((x - 1) % 4 + 4) % 4, ((y - 2) % 4 + 4) % 4)) ++bad;
    EXPECT_EQ(bad, 0);
}

TEST_F(TextureTest, TiledTextureIdRefusesSubPixelTiles) {
    const int id = MakePage();
    // A scale of 0.01 makes the 16-pixel texture 0.16 pixels wide, which is less than one pixel
    // per tile.
    EXPECT_FALSE(GR_Texture_DrawTiled(id, 0, 0, 0, 0, 0.01f, 1, true, true, 0, 0, 64, 64, 0xFFFFFF, 1));
    ASSERT_TRUE(GR_Texture_DrawTiled(id, 0, 0, 3, 0, 1, 1, true, false, 0, 0, 64, 64, 0xFFFFFF, 1));
    const auto px = ReadBackBuffer();
    int bad = 0;
    for (int x = 0; x < kSize; ++x)
        if (At(px, x, 5) != PagePixel(((x - 3) % 16 + 16) % 16, 5)) ++bad;
    EXPECT_EQ(bad, 0);
    // Tiling is off vertically, so there is one row of tiles, 16 pixels high, and row 20 stays
    // background.
    EXPECT_EQ(At(px, 5, 20), 0xFF000000u);
}

TEST_F(TextureTest, DrawUsesTheDrawAlpha) {
    const int id = GR_Texture_Create(2, 2, false, false, 0);
    (void)id;
    DrawState.alpha = 128;
    GR_Batch_Flush();
    GR_Texture_Draw(WhiteTextureId, 0, 0);
    int count = 0, type = 0;
    DeviceTexture* tex = nullptr;
    const auto* v = static_cast<const Vertex24*>(GR_Batch_Pending(&count, &type, &tex));
    ASSERT_NE(v, nullptr);
    // The draw alpha of 128 becomes the top byte 0x80, with white as the colour.
    EXPECT_EQ(v[0].colour, 0x80FFFFFFu);
    DrawState.alpha = 255;
}

TEST(EmbeddedImages, FindExactOrPartial) {
    static char names[2][16] = {"pt_shape_snow", "pt_shape_star"};
    static TexturePageEntry entries[2];
    EmbeddedImage table[2] = {{names[0], &entries[0]}, {names[1], &entries[1]}};
    // The global table is replaced by a local one for this test and must be restored before the
    // local goes out of scope. The checks between are EXPECT, which carries on after a failure, so
    // the restore is reached.
    EmbeddedImage* saved = EmbeddedImages;
    const int savedCount = EmbeddedImageCount;
    EmbeddedImages = table;
    EmbeddedImageCount = 2;
    // With the flag set a name matches when it contains the text; without it the whole name must
    // be equal, so "snow" alone finds nothing.
    EXPECT_EQ(GR_EmbeddedImage_Find("snow", true), &table[0]);
    EXPECT_EQ(GR_EmbeddedImage_Find("snow", false), nullptr);
    EXPECT_EQ(GR_EmbeddedImage_Find("pt_shape_star", false), &table[1]);
    EXPECT_EQ(GR_EmbeddedImage_Find(nullptr, true), nullptr);
    EmbeddedImages = saved;
    EmbeddedImageCount = savedCount;
}

}  // namespace

namespace {

// A DDS file: header, then the level-0 bits.
std::vector<uint8_t> MakeDDS(uint32_t w, uint32_t h, uint32_t pfFlags, uint32_t fourCC, const std::vector<uint8_t>& bits,
                             uint32_t alphaMask) {
    // The 4-byte signature and the 124-byte DDS header together make 128 bytes. Fields not written
    // below stay zero.
    std::vector<uint8_t> f(128, 0);
    auto put = [&](size_t at, uint32_t v) {
        // Writes the value lowest byte first, as DDS stores its fields, whatever the byte order of
        // the machine.
        for (int i = 0; i < 4; ++i) f[at + i] = uint8_t(v >> (8 * i));
    };
    put(0, 0x20534444u);
    put(4, 124);
    put(12, h);
    put(16, w);
    put(76, 32);
    put(80, pfFlags);
    put(84, fourCC);
    // Bit 0x40 marks uncompressed RGB, which needs a bit count and one mask per channel. A
    // four-character format leaves these fields zero.
    if (pfFlags & 0x40) {
        put(88, 32);
        put(92, 0xFF0000u);
        put(96, 0xFF00u);
        put(100, 0xFFu);
        put(104, alphaMask);
    }
    const size_t header = f.size();
    f.resize(header + bits.size());
    // An empty vector may return a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bits.empty()) std::memcpy(f.data() + header, bits.data(), bits.size());
    return f;
}

using DDSTest = RenderTest;

TEST_F(DDSTest, UncompressedAndDXT1ImagesDraw) {
    // 2 x 1 X8R8G8B8: alpha comes out opaque.
    const std::vector<uint8_t> rgb = {0x30, 0x20, 0x10, 0x00, 0x01, 0x02, 0x03, 0x00};
    const std::vector<uint8_t> file = MakeDDS(2, 1, 0x40, 0, rgb, 0);
    const int id = GR_Texture_CreateFromImageFile(file.data(), static_cast<int>(file.size()), 0, 0);
    ASSERT_TRUE(GR_Texture_Exists(id));
    EXPECT_EQ(GR_Texture_Get(id)->width, 2);
    ASSERT_NE(GR_Texture_GetD3D(id), nullptr);
    ASSERT_TRUE(GR_Texture_Draw(id, 4, 4));
    auto px = ReadBackBuffer();
    // The masks put blue in the lowest byte, so 30 20 10 reads as colour 102030. The alpha mask is
    // zero, hence the fourth byte is ignored and alpha becomes FF.
    EXPECT_EQ(At(px, 4, 4), 0xFF102030u);
    EXPECT_EQ(At(px, 5, 4), 0xFF030201u);

    if (GfxFailed(D3DDevice->CheckDeviceFormat(0, GFX_FMT_DXT1))) GTEST_SKIP() << "no S3TC on this device";
    // One DXT1 block, colour 0 pure red in 5:6:5, every index 0.
    const std::vector<uint8_t> block = {0x00, 0xF8, 0x00, 0x00, 0, 0, 0, 0};
    // Bit 0x4 says that the format is named by its four-character code, so no channel masks are
    // written.
    const std::vector<uint8_t> dxt = MakeDDS(4, 4, 0x4, GFX_FMT_DXT1, block, 0);
    const int d = GR_Texture_CreateFromImageFile(dxt.data(), static_cast<int>(dxt.size()), 0, 0);
    ASSERT_NE(GR_Texture_GetD3D(d), nullptr);
    EXPECT_EQ(GR_Texture_GetD3D(d)->format, TEXFMT_DXT1);
    ASSERT_TRUE(GR_Texture_Draw(d, 20, 20));
    px = ReadBackBuffer();
    EXPECT_EQ(At(px, 21, 22), 0xFFFF0000u);
}

TEST_F(DDSTest, CompressTexturesMakesPNGPagesDXT5) {
    if (GfxFailed(D3DDevice->CheckDeviceFormat(0, GFX_FMT_DXT5))) GTEST_SKIP() << "no S3TC on this device";
    // 8 x 4: a red and a half-transparent blue 4 x 4 block, each of one colour, which DXT5 keeps exactly.
    std::vector<uint32_t> argb(8 * 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) argb[size_t(y) * 8 + x] = x < 4 ? 0xFFFF0000u : 0x800000FFu;
    const std::vector<uint8_t> png = MakePNG(8, 4, argb);
    CompressTextures = true;
    const int id = GR_Texture_CreateFromImageFile(png.data(), static_cast<int>(png.size()), 0, 0);
    // The switch is global and takes effect while the texture is created. It goes back before the
    // first ASSERT, which could leave the test early and pass it on to others.
    CompressTextures = false;
    DeviceTexture* t = GR_Texture_GetD3D(id);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->format, TEXFMT_DXT5);
    GfxSurfaceDesc desc{};
    ASSERT_TRUE(GfxSucceeded(D3DDevice->GetLevelDesc(t->texture, 0, &desc)));
    EXPECT_EQ(desc.Format, uint32_t(GFX_FMT_DXT5));
    EXPECT_EQ(GR_Texture_Get(id)->width, 8);
    ASSERT_TRUE(GR_Texture_Draw(id, 4, 4));
    const auto px = ReadBackBuffer();
    EXPECT_EQ(At(px, 5, 5), 0xFFFF0000u);
    // Screen pixel (9, 6) is image pixel (5, 2), inside the blue block. The mask keeps red and
    // green, which must be zero; blue at alpha 128 over black gives about 128.
    EXPECT_EQ(At(px, 9, 6) & 0xFFFF00u, 0u);
    EXPECT_NEAR(double(At(px, 9, 6) & 0xFFu), 128.0, 1.0) << "half blue over black";

    // Without the switch the same file stays 32-bit.
    const int plain = GR_Texture_CreateFromImageFile(png.data(), static_cast<int>(png.size()), 0, 0);
    ASSERT_NE(GR_Texture_GetD3D(plain), nullptr);
    EXPECT_EQ(GR_Texture_GetD3D(plain)->format, TEXFMT_A8R8G8B8);
}

TEST(TextureCompression, BlocksKeepTheirEndColoursAndAlphas) {
    // A 4 x 4 gradient from black to white with alphas 0 to 255: the ends come back exactly.
    uint32_t px[16];
    for (int i = 0; i < 16; ++i) {
        // Steps of 17 take sixteen pixels from 0 to exactly 255.
        const uint32_t v = uint32_t(i * 17);
        px[i] = (v << 24) | (v << 16) | (v << 8) | v;
    }
    uint8_t out[16];
    ASSERT_EQ(Texture_DXT5Size(4, 4), 16u);
    // DXT5 stores 16 bytes for each 4 x 4 block and sizes round up to whole blocks: 5 x 1 needs
    // two blocks, 32 bytes.
    ASSERT_EQ(Texture_DXT5Size(5, 1), 32u);
    Texture_EncodeDXT5(px, 4, 4, out);
    EXPECT_EQ(out[0], 255) << "alpha end points";
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[8] | (out[9] << 8), 0xFFFF) << "colour end points in 5:6:5";
    EXPECT_EQ(out[10] | (out[11] << 8), 0x0000);
    // Pixel 0 (black, alpha 0) takes end point 1 of both; pixel 15 end point 0.
    EXPECT_EQ(out[2] & 7, 1);
    EXPECT_EQ(out[12] & 3, 1);
    // Pixel 15 has the last index in both tables: the top three bits of byte 7 for alpha and the
    // top two bits of byte 15 for colour.
    EXPECT_EQ(out[7] >> 5, 0);
    EXPECT_EQ(out[15] >> 6, 0);
}

TEST_F(DDSTest, UnknownDataIsRefused) {
    const uint8_t junk[32] = {1, 2, 3};
    // A valid id comes back even though nothing was decoded, so the id alone does not tell a
    // caller that loading failed.
    const int id = GR_Texture_CreateFromImageFile(junk, sizeof(junk), 0, 0);
    EXPECT_TRUE(GR_Texture_Exists(id));  // the row is taken all the same
    EXPECT_EQ(GR_Texture_GetD3D(id), nullptr);
    EXPECT_FALSE(GR_TPE_Draw(nullptr, 0, 0));
}

}  // namespace

}  // namespace test_texture
