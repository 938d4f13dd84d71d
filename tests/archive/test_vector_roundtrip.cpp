// Vector sprites (SPRT kind 1) written by the builder and read back: the
// items, fills, sub-shapes, bitmaps, frames and masks as written, bitmaps
// inline and on texture pages, the manifest's "vector" form, and damage.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "common/vector_sprites.h"
#include "runtime/core/archive_view.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/graphics/vector_sprite.h"
#include "runtime/render/texture.h"
#include "tables_test_support.h"
#include "tools/archive/chunks/sprites_content.h"

namespace test_vector_roundtrip {

using namespace archive;
namespace fs = std::filesystem;

namespace {

class VectorRoundTrip : public TablesArchiveTest {
protected:
    // The sprite table outlives a test, so it is emptied on both sides of one; teardown undoes the
    // steps in reverse order.
    void SetUp() override {
        TablesArchiveTest::SetUp();
        Sprite_Reset();
    }
    void TearDown() override {
        Sprite_Reset();
        TablesArchiveTest::TearDown();
    }

    // Builds an archive holding a bitmap sprite and the vector sprite.
    const VectorData* BuildWith(const VectorContent& v, uint32_t major = 2) {
        ArchiveContent c = Content();
        c.header.versionMajor = major;
        std::vector<std::optional<SpriteContent>> sprites;
        SpriteContent plain;
        plain.name = "spr_plain";
        // A plain sprite takes index 0, so the vector sprite is read at index 1, next to a sprite
        // of the other kind.
        plain.frames = {Image(2, 2)};
        sprites.push_back(plain);
        SpriteContent s;
        s.name = "spr_vector";
        s.xOrigin = 16;
        s.yOrigin = 16;
        Sprite_SetVector(s, v);
        sprites.push_back(s);
        c.sprites = sprites;
        // A failed read gives null, so that the calling test can stop and print the damage text.
        if (!BuildAndRead(c)) return nullptr;
        return VectorSprite_Data(Sprite_Get(1));
    }
};

}  // namespace

TEST_F(VectorRoundTrip, ShapesBitmapsFramesAndMasksReadBackAsWritten) {
    // Version 7 keeps its bitmaps inline, and the second argument asks for masks.
    const VectorContent v = vectortest::TestSprite(7, true);
    const VectorData* d = BuildWith(v);
    ASSERT_NE(d, nullptr) << Archive_DamageText();
    CSprite* s = Sprite_Get(1);
    EXPECT_EQ(s->kind, SPRITE_KIND_VECTOR);
    EXPECT_EQ(s->frameCount, 3);
    // The expected size and box come from the content by the same function for each field, so a
    // change to the test sprite needs no new numbers here.
    const VectorExtent e = Vector_Extent(v);
    EXPECT_EQ(s->width, e.width);
    EXPECT_EQ(s->height, e.height);
    EXPECT_TRUE(s->precise);
    EXPECT_EQ(s->bboxLeft, int(e.left));
    EXPECT_EQ(s->bboxRight, int(e.right));
    EXPECT_EQ(s->bboxBottom, int(e.bottom));
    EXPECT_EQ(s->xOrigin, 16);
    EXPECT_EQ(d->version, 7);

    ASSERT_EQ(d->items.size(), v.items.size());
    for (size_t i = 0; i < v.items.size(); ++i) {
        EXPECT_EQ(d->items[i].type, v.items[i].type) << i;
        EXPECT_EQ(d->items[i].id, v.items[i].id) << i;
    }
    // The bitmap (a PNG inline) decodes to the checker.
    const VectorItem& bitmap = d->items[0];
    ASSERT_EQ(bitmap.pixelWidth, 8);
    ASSERT_EQ(bitmap.pixelHeight, 8);
    const Image checker = vectortest::Checker();
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            const uint8_t* p = checker.At(x, y);
            // The checker holds bytes in the order red, green, blue, alpha; the decoded pixel is
            // one word with alpha on top and blue lowest. Opaque red, 255 0 0 255, becomes
            // 0xFFFF0000.
            EXPECT_EQ(bitmap.pixels[y * 8 + x], (uint32_t(p[3]) << 24) | (p[0] << 16) | (p[1] << 8) | p[2]);
        }
    // Fills and sub-shapes of the three-fill shape.
    const VectorItem* shape = VectorData_FindShape(d, vectortest::kShapeId);
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->groups.size(), 1u);
    const VectorGroup& g = shape->groups[0];
    ASSERT_EQ(g.fills.size(), 3u);
    EXPECT_EQ(g.fills[0].type, VECTOR_FILL_SOLID);
    EXPECT_EQ(g.fills[0].colour.b, 255);
    EXPECT_EQ(g.fills[1].type, VECTOR_FILL_GRADIENT);
    ASSERT_EQ(g.fills[1].stops.size(), 2u);
    EXPECT_EQ(g.fills[1].stops[1].ratio, 255);
    for (int k = 0; k < 6; ++k) EXPECT_FLOAT_EQ(g.fills[1].matrix.m[k], v.items[1].fills[1].matrix[k]);
    EXPECT_EQ(g.fills[2].type, VECTOR_FILL_BITMAP);
    EXPECT_EQ(g.fills[2].bitmapItem, 0) << "the bitmap id resolves to the item's index";
    EXPECT_EQ(g.fills[2].bitmapMode, 1);
    ASSERT_EQ(g.subShapes.size(), 3u);
    const VectorSubShape& sub = g.subShapes[1];
    EXPECT_EQ(sub.fillStyle, 1);
    // Four corners with an x and a y each.
    ASSERT_EQ(sub.fillVertices.size(), 8u);
    // Coordinates are stored at 20 to the pixel: the first corner's x is 16 pixels, stored as 320,
    // and the second's is 32 pixels, stored as 640.
    EXPECT_FLOAT_EQ(sub.fillVertices[0], 16 * 20.0f) << "twentieths of a pixel";
    EXPECT_FLOAT_EQ(sub.fillVertices[2], 32 * 20.0f);
    // The square is filled by two triangles, three indices each.
    EXPECT_EQ(sub.fillTriangles.size(), 6u);
    EXPECT_EQ(sub.fillFringePairs.size(), 8u);
    EXPECT_EQ(sub.fillFringeOffsets.size(), 8u);
    // The diamond's outline.
    const VectorItem* diamond = VectorData_FindShape(d, vectortest::kDiamondId);
    ASSERT_NE(diamond, nullptr);
    EXPECT_EQ(diamond->groups[0].lines.size(), 1u);
    // Each of the diamond's four edges is drawn as two triangles of three indices, 24 in total.
    EXPECT_EQ(diamond->groups[0].subShapes[0].lineTriangles.size(), 4u * 2 * 3);
    EXPECT_EQ(VectorData_FindShape(d, vectortest::kBitmapId), nullptr) << "a bitmap is no shape";

    // Frames: placement in data units and the visibility flag.
    ASSERT_EQ(d->frames.size(), 3u);
    ASSERT_EQ(d->frames[1].objects.size(), 2u);
    EXPECT_EQ(d->frames[1].objects[1].item, 2);
    // Elements 2 and 5 are the offsets in x and y, again in twentieths: 160 is 8 pixels and 80 is
    // 4.
    EXPECT_FLOAT_EQ(d->frames[1].objects[1].matrix.m[2], 160.0f);
    EXPECT_FLOAT_EQ(d->frames[1].objects[1].matrix.m[5], 80.0f);
    EXPECT_EQ(d->frames[2].objects[1].flag, 0);
    EXPECT_EQ(d->frames[0].objects[0].colourTransform[0], 256);
    EXPECT_FLOAT_EQ(d->bounds[1], e.right);

    // One decoded mask per frame, equal to the writer's.
    const auto masks = Vector_FrameMasks(v);
    // The count and the built flag are asserted first, because the loop below reads three masks
    // straight from the sprite. The comparison takes its length from the writer's mask.
    ASSERT_EQ(s->maskCount, 3);
    ASSERT_TRUE(s->masksBuilt);
    for (int f = 0; f < 3; ++f)
        EXPECT_TRUE(std::equal(masks[size_t(f)].begin(), masks[size_t(f)].end(), s->masks[f].bytes)) << f;
}

TEST_F(VectorRoundTrip, VersionsBeforeEightAndWithoutMasks) {
    for (int32_t version : {4, 5, 6}) {
        const VectorContent v = vectortest::TestSprite(version, false);
        // These older data versions are put in an archive whose major version is 1, where the
        // other tests use 2.
        const VectorData* d = BuildWith(v, 1);
        ASSERT_NE(d, nullptr) << version << ": " << Archive_DamageText();
        EXPECT_EQ(d->version, version);
        CSprite* s = Sprite_Get(1);
        EXPECT_FALSE(s->precise);
        EXPECT_EQ(s->maskCount, 0);
        EXPECT_EQ(s->width, int(Vector_Extent(v).right)) << "without masks the bounds' right, truncated";
        const VectorSubShape& sub = VectorData_FindShape(d, vectortest::kShapeId)->groups[0].subShapes[0];
        // Fringe data begins with version 5, so of the three only version 4 must come back without
        // it. The triangles are there in all three.
        EXPECT_EQ(sub.fillFringePairs.empty(), version < 5) << version;
        EXPECT_EQ(sub.fillTriangles.size(), 6u);
        // Empties the table before the next version is built; the pointers d and s are not used
        // after this.
        Sprite_Reset();
    }
}

TEST_F(VectorRoundTrip, VersionEightBitmapsLieOnTexturePages) {
    // Version 8 moves the bitmap out of the vector data, so the item refers to a page entry where
    // version 7 carried a PNG.
    const VectorData* d = BuildWith(vectortest::TestSprite(8, true));
    ASSERT_NE(d, nullptr) << Archive_DamageText();
    EXPECT_EQ(d->version, 8);
    ASSERT_EQ(d->pageEntries.size(), 1u);
    const TexturePageEntry* entry = d->pageEntries[0];
    // Checked before use, because the list holds pointers.
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->boundWidth, 8);
    EXPECT_EQ(entry->boundHeight, 8);
    EXPECT_EQ(d->items[0].pageIndex, 0);
    // The image is found through the entry, so the item keeps no decoded pixels of its own.
    EXPECT_TRUE(d->items[0].pixels.empty());
    const VectorItem* shape = VectorData_FindShape(d, vectortest::kShapeId);
    // -1 says that the fill has no page entry.
    EXPECT_EQ(shape->groups[0].fills[1].pageIndex, -1) << "gradients are made from their stops";
}

TEST_F(VectorRoundTrip, DamagedVectorDataIsReported) {
    const VectorContent v = vectortest::TestSprite(7, true);
    ASSERT_NE(BuildWith(v), nullptr) << Archive_DamageText();
    // Encoding the content again and searching for the result finds the vector data without
    // depending on the layout of the sprite record around it. This needs the archive to hold the
    // encoded bytes unchanged.
    const std::vector<uint8_t> data = Vector_Encode(v);
    const auto at = std::search(bytes.begin(), bytes.end(), data.begin(), data.end());
    ASSERT_NE(at, bytes.end());
    const size_t start = size_t(at - bytes.begin());
    const std::vector<uint8_t> good = bytes;
    struct Case {
        // Counted in four-byte words from the start of the data, so word 2 is at byte 8.
        size_t word;  // of the vector data
        uint32_t value;
        const char* message;
    } cases[] = {{2, 0x7FFFFFFFu, "item count"},
                 {3, 7u, "bitmap"},                // the first item's type becomes an unknown one: the rest misreads
                 {8, 0xFFFFFFF0u, "bitmap's image length"}};
    // The message only labels the case. The damage text is searched for the wider "vector data",
    // since a changed word may be noticed at a later field. The value 0xFFFFFFF0 is so near 2^32
    // that adding 16 in 32 bits would wrap to 0.
    for (const Case& k : cases) {
        bytes = good;
        Archive_PutU32(&bytes[start + 4 * k.word], k.value);
        // Drops the sprites of the previous read before the changed archive is read.
        Sprite_Reset();
        EXPECT_FALSE(Read()) << k.message;
        const std::string text = Archive_DamageText();
        EXPECT_NE(text.find("vector data"), std::string::npos) << text;
    }
    bytes = good;
    Sprite_Reset();
    // The undamaged archive must read again, which shows that the refused reads left nothing
    // behind that blocks a later one.
    EXPECT_TRUE(Read()) << Archive_DamageText();
}

TEST_F(VectorRoundTrip, ManifestDescribesAVectorSprite) {
    const fs::path dir = fs::temp_directory_path() / ("vector_manifest_" + std::to_string(getpid()));
    fs::create_directories(dir);
    {
        const std::vector<uint8_t> png = Png_Encode(vectortest::Checker());
        // Binary mode keeps the PNG's bytes as encoded, and the temporary stream closes the file
        // before the manifest is loaded.
        std::ofstream(dir / "checker.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                                   std::streamsize(png.size()));
        std::ofstream(dir / "sprites.json") << R"({"sprites": [{"name": "spr_vec", "origin": [16, 16],
          "vector": {"version": 7, "masks": true, "items": [
            {"bitmap": {"id": 9, "file": "checker.png", "format": "png"}},
            {"shape": {"id": 1, "fills": [{"solid": [0, 0, 255, 255]},
               {"gradient": "linear", "box": [16, 0, 32, 16], "stops": [[0, 0, 255, 0, 255], [255, 255, 255, 255, 255]]},
               {"bitmap": 9, "repeat": true, "box": [0, 16, 16, 32]}],
             "parts": [{"fill": 0, "polygon": [[0, 0], [16, 0], [16, 16], [0, 16]]},
                       {"fill": 1, "polygon": [[16, 0], [32, 0], [32, 16], [16, 16]]},
                       {"fill": 2, "polygon": [[0, 16], [32, 16], [32, 32], [0, 32]]}]}}],
            "frames": [[{"item": 1}], [{"item": 1, "offset": [4, 2]}]]}}]})";
    }
    ArchiveContent c;
    Manifest_LoadSprites(dir.string(), c);
    // Loading has already taken in the bitmap file, so the directory can go before the checks, and
    // a failed assertion leaves nothing on disk.
    fs::remove_all(dir);
    ASSERT_TRUE(c.sprites.has_value());
    ASSERT_EQ(c.sprites->size(), 1u);
    const SpriteContent& s = *(*c.sprites)[0];
    EXPECT_EQ(s.kind, 1);
    ASSERT_TRUE(s.vector.has_value());
    // The same content built in code encodes to the same bytes.
    VectorContent expected = vectortest::TestSprite(7, true);
    // Keeps the bitmap and the three-fill shape, the two items that the manifest describes.
    expected.items.resize(2);
    // Both frames start as copies of the first frame's first object; the copies are made before
    // the old list is replaced.
    expected.frames = {{expected.frames[0][0]}, {expected.frames[0][0]}};
    // The manifest's offset [4, 2] goes into matrix elements 2 and 5, in pixels at this stage; the
    // stored form is in twentieths.
    expected.frames[1][0].matrix[2] = 4;
    expected.frames[1][0].matrix[5] = 2;
    // Comparing encoded bytes covers whatever the encoder writes, so a field read wrongly from the
    // manifest shows up without a check of its own.
    EXPECT_EQ(Vector_Encode(*s.vector), Vector_Encode(expected));
    // The shape reaches 32 by 32 and the second frame moves it by 4 and 2, so the sprite must be
    // 36 by 34 to hold both frames.
    EXPECT_EQ(s.width, 36u);
    EXPECT_EQ(s.height, 34u);

    const fs::path bad = fs::temp_directory_path() / ("vector_manifest_bad_" + std::to_string(getpid()));
    fs::create_directories(bad);
    // The shape has no fills at all, so even fill 0 names nothing.
    std::ofstream(bad / "sprites.json") << R"({"sprites": [{"name": "v", "vector": {"items": [
        {"shape": {"id": 1, "parts": [{"fill": 0, "polygon": [[0, 0], [1, 0], [1, 1]]}]}}], "frames": []}}]})";
    ArchiveContent c2;
    try {
        Manifest_LoadSprites(bad.string(), c2);
        // Reached only if loading did not throw. The try block is used in place of EXPECT_THROW so
        // that the error's text can be checked too.
        ADD_FAILURE() << "a part naming a missing fill is refused";
    } catch (const BuildError& e) {
        EXPECT_NE(std::string(e.what()).find("names no fill"), std::string::npos) << e.what();
    }
    fs::remove_all(bad);
}

}  // namespace test_vector_roundtrip
