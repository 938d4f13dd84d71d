// SPRT written by the builder and read back into the sprite table: fields,
// frames' page entries, packed masks unpacked, both record layouts, damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "runtime/core/archive_view.h"
#include "runtime/graphics/skeleton_sprite.h"
#include "runtime/graphics/sprite.h"

#include "runtime/graphics/sprite_table.h"
#include "runtime/render/texture.h"
#include "runtime/run/archive.h"
#include "tables_test_support.h"

namespace test_sprites_roundtrip {

using namespace archive;

namespace {

// Fixture that empties the global sprite table on both sides of each test. Loaded sprites point
// into the archive bytes, so the table is reset before the base class tears down.
class SpritesRoundTrip : public TablesArchiveTest {
protected:
    void SetUp() override {
        TablesArchiveTest::SetUp();
        Sprite_Reset();
    }
    void TearDown() override {
        Sprite_Reset();
        TablesArchiveTest::TearDown();
    }
};

// A w x h frame whose solid pixels are where pattern(x, y) holds.
template <typename F>
Image Frame(uint32_t w, uint32_t h, F pattern) {
    // Pixels the pattern rejects keep the value the Image constructor gave them. The accepted ones
    // get alpha 255, and these make up the masks and boxes that the tests expect.
    Image image(w, h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            if (pattern(x, y)) image.Set(x, y, 200, 40, 10, 255);
    return image;
}

// Sets just the name and the frames. The other fields keep their defaults until a test changes
// them, so each test shows the settings it depends on.
SpriteContent Sprite(const std::string& name, std::vector<Image> frames) {
    SpriteContent s;
    s.name = name;
    s.frames = std::move(frames);
    return s;
}

}  // namespace

// Covers the three ways of storing masks in one archive: a mask for each frame, one for the whole
// sprite, and none. An empty slot between them checks that later sprites keep their indexes.
TEST_F(SpritesRoundTrip, FieldsFramesAndMasks) {
    ArchiveContent c = Content();
    std::vector<std::optional<SpriteContent>> sprites;
    // 11 pixels wide: rows of two mask bytes, the second partly used.
    SpriteContent a = Sprite("spr_ball", {Frame(11, 5, [](uint32_t x, uint32_t y) { return (x + y) % 3 == 0; }),
                                          Frame(11, 5, [](uint32_t x, uint32_t) { return x == 10; }),
                                          Frame(11, 5, [](uint32_t, uint32_t y) { return y == 2; })});
    a.xOrigin = 5;
    // A negative origin shows that the field is read back as a signed number.
    a.yOrigin = -2;
    a.smooth = true;
    a.preload = false;
    a.trim = true;
    sprites.push_back(a);
    sprites.push_back(std::nullopt);
    SpriteContent b = Sprite("spr_single", {Frame(4, 4, [](uint32_t x, uint32_t y) { return x == 0 && y == 0; }),
                                            Frame(4, 4, [](uint32_t x, uint32_t y) { return x == 3 && y == 3; })});
    // The two frames have one solid pixel each, in opposite corners. A single mask must hold both,
    // so it can be told apart from the mask of either frame.
    b.masks = SpriteMasks::Single;
    b.bboxMode = 2;
    b.bbox = {1, 1, 2, 2};
    b.precise = false;
    sprites.push_back(b);
    SpriteContent none = Sprite("spr_nomask", {Frame(3, 2, [](uint32_t, uint32_t) { return true; })});
    none.masks = SpriteMasks::None;
    none.bboxMode = 1;
    sprites.push_back(none);
    c.sprites = sprites;
    ASSERT_TRUE(BuildAndRead(c)) << Archive_DamageText();

    // The empty slot counts and keeps its place, so spr_single is found at 2, not 1.
    ASSERT_EQ(Sprite_Count(), 4);
    EXPECT_FALSE(Sprite_Exists(1));
    EXPECT_STREQ(Sprite_GetName(0), "spr_ball");
    EXPECT_EQ(Sprite_FindByName("spr_single"), 2);
    EXPECT_EQ(Sprite_FindByName("spr_none"), -1);

    CSprite* s = Sprite_Get(0);
    EXPECT_EQ(s->index, 0);
    EXPECT_STREQ(s->name, "spr_ball");
    EXPECT_EQ(s->width, 11);
    EXPECT_EQ(s->height, 5);
    EXPECT_EQ(s->frameCount, 3);
    EXPECT_EQ(s->xOrigin, 5);
    EXPECT_EQ(s->yOrigin, -2);
    EXPECT_TRUE(s->smooth);
    EXPECT_FALSE(s->preload);
    EXPECT_TRUE(s->precise);
    EXPECT_EQ(s->kind, SPRITE_KIND_BITMAP);
    EXPECT_TRUE(s->SharesArchiveEntries());
    // Automatic box: the union of the frames' solid pixels.
    EXPECT_EQ(s->bboxLeft, 0);
    EXPECT_EQ(s->bboxTop, 0);
    // The edges are inclusive, so a width of 11 gives a right edge of 10 and a height of 5 a
    // bottom edge of 4. Pixel (0, 0) of the first frame sets the left and top edges.
    EXPECT_EQ(s->bboxRight, 10);
    EXPECT_EQ(s->bboxBottom, 4);
    // Radius from the farthest corner: (11 - 5, 5 + 2) -> ceil(sqrt(36 + 49)) = 10.
    EXPECT_EQ(s->radius, 10);
    // The entries lie in the archive, their page patched to the texture id.
    for (int f = 0; f < 3; ++f) {
        // The null check is fatal because the lines after it read through the pointer. The address
        // checks then show that the sprite uses the archive's own entries and not copies.
        ASSERT_NE(s->pageEntries[f], nullptr);
        const auto* at = reinterpret_cast<const uint8_t*>(s->pageEntries[f]);
        EXPECT_GE(at, bytes.data());
        EXPECT_LT(at, bytes.data() + bytes.size());
        EXPECT_EQ(s->pageEntries[f]->texture, kFirstTextureId);
        // Trimming changes the stored width but not this one: each frame still reports the full 11
        // pixels, including the second, which stores one column.
        EXPECT_EQ(s->pageEntries[f]->boundWidth, 11);
        EXPECT_EQ(s->GetTexture(f), GR_TPE_ToHandle(s->pageEntries[f]));
    }
    // Trimmed: the second frame stores only its last column.
    EXPECT_EQ(s->pageEntries[1]->width, 1);
    EXPECT_EQ(s->pageEntries[1]->xOffset, 10);

    // Masks stay packed until the first precise test, then match the frames.
    EXPECT_FALSE(s->masksBuilt);
    EXPECT_EQ(s->archiveMaskCount, 3);
    EXPECT_TRUE(s->oneMaskPerFrame);
    // The result is ignored. The call is made because the first precise test unpacks the masks,
    // which the following checks then read.
    s->PointCollision(0, CollisionBox{0, 0, 100, 100}, 0, 0, 1, 1, 0, 0, 0);
    ASSERT_TRUE(s->masksBuilt);
    ASSERT_EQ(s->maskCount, 3);
    for (int f = 0; f < 3; ++f)
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 11; ++x) {
                // Repeats the three patterns the frames were drawn with: diagonals, the last
                // column and the middle row.
                const bool solid = f == 0 ? (x + y) % 3 == 0 : f == 1 ? x == 10 : y == 2;
                // Unpacked masks hold one byte for each pixel with no gap between rows, so (10, 2)
                // is at 2 * 11 + 10 = 32. The packed rows take 16 bits for 11 pixels, and the 5
                // spare bits must not appear here.
                EXPECT_EQ(s->FrameMask(f)[y * 11 + x], solid ? 1 : 0) << f << " " << x << " " << y;
            }
    // Frame 4 uses mask 1, frame -1 mask 2.
    EXPECT_EQ(s->FrameMask(4), s->FrameMask(1));
    // Frame numbers wrap in both directions. The % operator in C++ gives -1 for -1 % 3, so a
    // negative frame needs more than a plain remainder to reach mask 2.
    EXPECT_EQ(s->FrameMask(-1), s->FrameMask(2));

    // One mask (the union) for every frame; a manual box kept as written.
    CSprite* single = Sprite_Get(2);
    EXPECT_FALSE(single->oneMaskPerFrame);
    EXPECT_FALSE(single->precise);
    EXPECT_EQ(single->bboxMode, 2);
    EXPECT_EQ(single->bboxLeft, 1);
    EXPECT_EQ(single->bboxBottom, 2);
    const CollisionBox box{0, 0, 3, 3};
    // Frame 0 was drawn with (0, 0) alone and frame 1 with (3, 3) alone, yet both points must hit
    // in both frames. That can happen only if the frames share the union mask.
    for (int frame : {0, 1}) {
        EXPECT_TRUE(single->PointCollision(frame, box, 0, 0, 1, 1, 0, 0, 0));
        EXPECT_TRUE(single->PointCollision(frame, box, 0, 0, 1, 1, 0, 3, 3));
        // The point is inside the box that was passed in but solid in neither frame, so the mask
        // is what rejects it.
        EXPECT_FALSE(single->PointCollision(frame, box, 0, 0, 1, 1, 0, 1, 1));
    }
    // Without masks the whole box is solid; mode 1 is the full frame.
    CSprite* noMask = Sprite_Get(3);
    EXPECT_EQ(noMask->archiveMaskCount, 0);
    // The full frame of a 3 x 2 sprite ends at 2 and 1, again with inclusive edges.
    EXPECT_EQ(noMask->bboxRight, 2);
    EXPECT_EQ(noMask->bboxBottom, 1);
    // The point (50, 50) is far outside the box and still counts as a hit, so with no mask this
    // call does not check the point against the box.
    EXPECT_TRUE(noMask->PointCollision(0, box, 0, 0, 1, 1, 0, 50, 50));
    EXPECT_FALSE(noMask->masksBuilt);
}

// Writes the newer record layout into archives of major version 1 and 2. The second pass loads
// over the table left by the first, so its count of 2 also shows that a load replaces the sprites.
TEST_F(SpritesRoundTrip, NewerRecordsInBothArchiveModes) {
    for (uint32_t major : {1u, 2u}) {
        ArchiveContent c = Content();
        c.header.versionMajor = major;
        std::vector<std::optional<SpriteContent>> sprites;
        // The major version 1 archive has no frame list for this layout, so the sprite is given no
        // frames there. Width and height are set by hand further down because they cannot come
        // from a frame in that case.
        SpriteContent s = Sprite("spr_new", major >= 2 ? std::vector<Image>{Frame(2, 2, [](uint32_t, uint32_t) {
                                                                             return true;
                                                                         })}
                                                       : std::vector<Image>{});
        s.newLayout = true;
        s.playbackSpeed = 12.5f;
        s.playbackSpeedType = 1;
        s.width = s.height = 2;
        s.masks = SpriteMasks::PerFrame;
        sprites.push_back(s);
        SpriteContent skeleton = Sprite("spr_skeleton", {});
        skeleton.newLayout = true;
        skeleton.kind = 2;
        sprites.push_back(skeleton);
        c.sprites = sprites;
        ASSERT_TRUE(BuildAndRead(c)) << Archive_DamageText();
        ASSERT_EQ(Sprite_Count(), 2);
        CSprite* n = Sprite_Get(0);
        EXPECT_EQ(n->kind, SPRITE_KIND_BITMAP);
        if (major >= 2) {
            EXPECT_EQ(n->frameCount, 1);
            EXPECT_FLOAT_EQ(n->playbackSpeed, 12.5f);
            EXPECT_EQ(n->playbackSpeedType, 1);
            EXPECT_EQ(n->archiveMaskCount, 1);
        } else {
            EXPECT_EQ(n->frameCount, 0) << "no frame list in an older archive";
            // The speed of 12.5 was set for this sprite too, but an older archive does not carry
            // it, and the reader falls back to 30.
            EXPECT_FLOAT_EQ(n->playbackSpeed, 30.0f);
        }
        CSprite* k = Sprite_Get(1);
        EXPECT_EQ(k->kind, SPRITE_KIND_SKELETON);
        // The frame count of a skeleton sprite is a fixed constant and does not come from the
        // record, which has no frames.
        EXPECT_EQ(k->frameCount, SPRITE_SKELETON_FRAMES);
        EXPECT_TRUE(CSprite_IsSkeleton(k));
        // A record without skeleton text: the sprite has no skeleton data.
        ASSERT_NE(k->skeleton, nullptr);
        EXPECT_FALSE(k->skeleton->IsValid());
    }
}

// The skeleton record's texts are stored scrambled and come back as written;
// the page's PNG bytes and size follow them.
TEST_F(SpritesRoundTrip, SkeletonRecordRoundTrip) {
    ArchiveContent c = Content();
    std::vector<std::optional<SpriteContent>> sprites;
    SpriteContent s = Sprite("spr_rig", {});
    s.newLayout = true;
    s.kind = 2;
    // The region name r is what the JSON attachment refers to. The two texts must agree on it, or
    // the attachment would have no region to use.
    s.skeletonAtlas = "page: rig.png\nsize: 8, 8\nregion: r\nxy: 0, 0\nsize: 4, 4\n";
    s.skeletonJson = R"({"bones": [{"name": "root"}, {"name": "b", "parent": "root", "x": 3}],
        "slots": [{"name": "s", "bone": "b", "attachment": "r"}],
        "skins": [{"name": "default", "attachments": [{"slot": "s", "name": "r", "width": 4, "height": 4}]}],
        "animations": [{"name": "idle", "bones": [{"bone": "b", "rotate": [{"time": 0}, {"time": 0.75, "angle": 5}]}]}]})";
    s.skeletonPageWidth = 8;
    s.skeletonPageHeight = 8;
    sprites.push_back(s);
    c.sprites = sprites;
    ASSERT_TRUE(BuildAndRead(c)) << Archive_DamageText();
    CSprite* k = Sprite_Get(0);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->kind, SPRITE_KIND_SKELETON);
    ASSERT_NE(k->skeleton, nullptr);
    // This check is fatal because the atlas and data read below exist only for a valid skeleton.
    // On failure the loader's own error text is printed.
    ASSERT_TRUE(k->skeleton->IsValid()) << k->skeleton->Error();
    EXPECT_EQ(k->skeleton->atlas->regions[0].name, "r");
    EXPECT_EQ(k->skeleton->data->bones[1].x, 3.0f);
    EXPECT_EQ(k->skeleton->data->animations[0]->name, "idle");
    // The animation lasts until its latest key, the rotation at 0.75.
    EXPECT_FLOAT_EQ(k->skeleton->data->animations[0]->duration, 0.75f);
    // The runs in the archive are not the plain texts.
    const std::string plain = s.skeletonJson;
    // A search that returns the end has found nothing. On its own this would also pass if the text
    // had never been written, so the next search looks for the scrambled bytes and must find them.
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), plain.begin(), plain.end()), bytes.end());
    const std::vector<uint8_t> scrambled = SkeletonRecord_Scramble(plain);
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), scrambled.begin(), scrambled.end()), bytes.end());
    // The restore is the writer's scramble undone, byte for byte.
    std::vector<uint8_t> back = scrambled;
    // Unscrambling works in place, so it is run on a copy of the scrambled bytes.
    Skeleton_Unscramble(back.data(), static_cast<uint32_t>(back.size()));
    EXPECT_EQ(std::string(back.begin(), back.end()), plain);
    // Writer and reader each have their own seed constant. If one changed without the other, the
    // restored texts would no longer match what was written.
    EXPECT_EQ(SKELETON_RECORD_SEED, SKELETON_SCRAMBLE_SEED);
}

// Damages one word of a valid record at a time and expects the reader to refuse the archive and
// name the chunk, instead of following the value out of the buffer.
TEST_F(SpritesRoundTrip, RecordsThatRunPastTheArchiveAreDamage) {
    ArchiveContent c = Content();
    std::vector<std::optional<SpriteContent>> sprites;
    sprites.push_back(Sprite("spr_a", {Frame(8, 8, [](uint32_t x, uint32_t) { return x < 4; })}));
    c.sprites = sprites;
    bytes = BuildArchive(c);
    const uint32_t chunk = FindChunk("SPRT");
    ASSERT_NE(chunk, 0u);
    const uint32_t record = Archive_U32(&bytes[chunk + 12]);
    // Words are counted in fours of bytes from the record's start, so word 14 is at byte 56. Words
    // 15 and 16 hold the page entry and the mask data because the sprite has one frame; a second
    // frame would move the masks. The value 0x40000000 times 4 is 2^32, which wraps to 0 in 32
    // bits, so a size check has to allow for overflow.
    struct Case {
        uint32_t word;
        uint32_t value;
        const char* what;
    } cases[] = {{14, 0x40000000u, "frame list"}, {15, 0x7FFFFFF0u, "page entry"}, {16, 0x10000000u, "mask data"},
                 {1, 0xFFFFFFFFu, "masks of a"}};
    const std::vector<uint8_t> good = bytes;
    for (const Case& k : cases) {
        // Each case starts again from the undamaged copy, so a failure can be traced to the single
        // word changed in that round.
        bytes = good;
        Archive_PutU32(&bytes[record + 4 * k.word], k.value);
        EXPECT_FALSE(Read()) << k.what;
        EXPECT_NE(std::string(Archive_DamageText()).find("SPRT"), std::string::npos) << Archive_DamageText();
        // Clears whatever the failed read left in the table before the bytes under it are
        // replaced.
        Sprite_Reset();
    }
    bytes = good;
    // The untouched archive must load after all the failures. This shows that the changed words
    // caused them and that an earlier damage report does not block a later read.
    EXPECT_TRUE(Read()) << Archive_DamageText();
}

}  // namespace test_sprites_roundtrip
