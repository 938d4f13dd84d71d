// Skeleton sprites end to end: the authored skeleton written by the archive
// builder and read back (and loaded from a file pair), instances posed by
// image index, the animation event's event_data map, the skeleton_* members,
// collisions with a point, a rectangle, another skeleton and a sprite mask,
// a drawn frame read back, damaged records, and the instances' states going
// with the sprite's data when it is deleted or loaded over, also by event code
// the pose runs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/back_buffer.h"
#include "instance/builtin_call.h"
#include "instance/instance_world.h"
#include "platform/gfx/gfx_device.h"
#include "runtime/core/archive_view.h"
#include "runtime/core/functions.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/graphics/graphic_builtins.h"
#include "runtime/graphics/room_draw.h"
#include "runtime/graphics/skeleton_sprite.h"
#include "runtime/graphics/sprite.h"
#include "runtime/graphics/sprite_table.h"
#include "runtime/instance/collision_query.h"
#include "runtime/instance/collision_tree.h"
#include "runtime/io/gesture.h"
#include "runtime/render/device.h"
#include "runtime/render/texture.h"
#include "runtime/render/view.h"
#include "runtime/run/archive.h"
#include "runtime/graphics/room.h"
#include "runtime/run/run_state.h"
#include "skeleton/ds_read.h"
#include "skeleton/skeleton_fixture.h"
#include "tools/archive/archive_builder.h"
#include "tools/archive/chunks/sprites_content.h"
#include "tools/archive/png_io.h"

namespace test_skeleton_sprite {

using builtincall::Call;
using builtincall::Number;

namespace {

// Side of the square back buffer. The pixel checks index the read-back buffer as y * kSize + x.
constexpr int kSize = 64;
// Sprite indices follow the order in which BuildSkeletonArchive pushes the sprites, so the two
// have to change together.
constexpr int kSkeletonSprite = 0;
constexpr int kBlockSprite = 1;

// Turns the fixture's R, G, B, A rows into an archive image. The 32 x 16 size has to agree with
// the size line of the atlas text, as region coordinates are measured in that page.
archive::Image PageImage() {
    archive::Image image(32, 16);
    const std::vector<uint8_t> px = skelfix::PagePixels();
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 32; ++x) {
            const uint8_t* p = &px[(y * 32 + x) * 4];
            image.Set(x, y, p[0], p[1], p[2], p[3]);
        }
    return image;
}

archive::SpriteContent SkeletonSpriteContent() {
    archive::SpriteContent s;
    s.name = "spr_fighter";
    s.newLayout = true;
    // This kind is what the loader reports as SPRITE_KIND_SKELETON. The JSON, atlas and PNG below
    // become the three runs of the skeleton record.
    s.kind = 2;
    s.skeletonJson = skelfix::SkeletonJson();
    s.skeletonAtlas = skelfix::AtlasText();
    s.skeletonPng = archive::Png_Encode(PageImage());
    // The record states the page size apart from the PNG, so these numbers must stay in step with
    // PageImage.
    s.skeletonPageWidth = 32;
    s.skeletonPageHeight = 16;
    return s;
}

// 8 x 8 with only its right half solid; the box is the whole image.
archive::SpriteContent BlockSpriteContent() {
    archive::SpriteContent s;
    s.name = "spr_block";
    archive::Image frame(8, 8);
    // Columns 0 to 3 stay unset. That lets the collision tests tell an overlap of boxes from an
    // overlap of solid pixels.
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 4; x < 8; ++x) frame.Set(x, y, 255, 255, 255, 255);
    s.frames.push_back(frame);
    s.bboxMode = 1;
    return s;
}

std::vector<uint8_t> BuildSkeletonArchive() {
    archive::ArchiveContent c;
    c.header.fileName = "skeletons";
    c.header.gameName = "Skeletons";
    c.header.roomOrder = {0};
    std::vector<std::optional<archive::SpriteContent>> sprites;
    sprites.push_back(SkeletonSpriteContent());
    sprites.push_back(BlockSpriteContent());
    c.sprites = sprites;
    return archive::BuildArchive(c);
}

// Gives each test a headless device, an instance world and a freshly loaded archive with both
// sprites. Object 0 is the one that shows the skeleton and receives the animation events, object 1
// carries the block. Tests may patch bytes and call Load again, since the archive image belongs to
// the fixture.
class SkeletonSprites : public ::testing::Test {
protected:
    void SetUp() override {
        // The driver is chosen before the device starts, so the tests need no display.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        world = std::make_unique<instworld::World>();
        ASSERT_TRUE(GR_D3D_InitHeadless(kSize, kSize, 0));
        ASSERT_TRUE(GR_D3D_StartFrame());
        Clear();
        GR_SetViewCullRect(0, 0, kSize, kSize, 0);
        GR_MarkViewDirty();
        Sprite_Reset();
        Function_Free();
        // Registration comes after Function_Free, so the skeleton members are there when tests
        // call them by name.
        RegisterSkeletonBuiltins();
        bytes = BuildSkeletonArchive();
        ASSERT_TRUE(Load()) << Archive_DamageText();
        ArchiveHasLayers = false;  // frame rate: 30 without a room
        CurrentRoom = nullptr;
        DrawingInstance = nullptr;
        world->AddObject(0, "obj_fighter");
        world->AddObject(1, "obj_block");
    }
    void TearDown() override {
        DrawingInstance = nullptr;
        // The world goes first, so instances are destroyed while the sprites and the device they
        // refer to still exist.
        world.reset();
        Sprite_Reset();
        Function_Free();
        Archive_Reset();
        GR_D3D_EndFrame(false);
        GR_Texture_FreeAll();
        GR_D3D_Shutdown();
        // Put back to -1, the value that means no event map, so a test that failed inside an event
        // leaves nothing for the next one.
        SkeletonEventMapId = -1;
    }

    // Starts with a reset, so a test can load again at will, also after a refused load. Both the
    // code step and the chunk step must succeed; on failure Archive_DamageText has the reason.
    bool Load() {
        Archive_Reset();
        if (!Code_Load(bytes.data(), static_cast<uint32_t>(bytes.size()))) return false;
        return Archive_ProcessChunkList(bytes.data(), static_cast<uint32_t>(bytes.size()));
    }

    // Opaque black, 0xFF000000, is the value the pixel checks take to mean that nothing was drawn.
    void Clear() { D3DDevice->Clear(0, nullptr, GFX_CLEAR_TARGET, 0xFF000000u, 1.0f, 0); }

    // Setting the sprite index is what gives the instance its skeleton state, provided the sprite
    // holds valid skeleton data. With damaged data the state stays null.
    CInstance* Fighter(float x, float y) {
        CInstance* i = world->Make(0, x, y);
        i->SetSpriteIndex(kSkeletonSprite);
        return i;
    }

    // Looks the sprite up on each call, so the answer is right after a reload or a replacement.
    // The pointer it gives must not be kept across either.
    CSkeletonSprite* Skeleton() { return Sprite_Skeleton(Sprite_Get(kSkeletonSprite)); }

    // An instance whose skeleton state was released answers as one given its
    // sprite index afresh: frames, points, box, collisions, drawing, errors.
    void ExpectBehavesAsFresh(CInstance* shown, CInstance* block) {
        // The fresh instance takes the position and the sprite index of the shown one, so a
        // difference below can come just from what the release left behind.
        CInstance* fresh = world->Make(0, shown->x, shown->y);
        fresh->SetSpriteIndex(shown->sprite_index);
        for (CInstance* i : {shown, fresh}) i->image_index = 20;
        EXPECT_EQ(shown->GetImageNumber(), fresh->GetImageNumber());
        // With the skeleton at frame 20 the hip has moved 6.67 right, so the hitbox spans x 30.67
        // to 46.67 and y 22 to 38: (45, 30) is inside and (30, 30) is not. The square image loaded
        // over it covers (32, 40) instead.
        for (const auto& p : {std::pair{30.0f, 30.0f}, {45.0f, 30.0f}, {32.0f, 40.0f}, {37.0f, 45.0f}})
            EXPECT_EQ(shown->CollisionPoint(p.first, p.second, true), fresh->CollisionPoint(p.first, p.second, true))
                << p.first << ", " << p.second;
        EXPECT_EQ(shown->bbox_left, fresh->bbox_left);
        EXPECT_EQ(shown->bbox_top, fresh->bbox_top);
        EXPECT_EQ(shown->bbox_right, fresh->bbox_right);
        EXPECT_EQ(shown->bbox_bottom, fresh->bbox_bottom);
        EXPECT_EQ(shown->CollidesWith(block, true), fresh->CollidesWith(block, true));
        EXPECT_EQ(block->CollidesWith(shown, true), block->CollidesWith(fresh, true));
        std::vector<uint32_t> drawn[2];
        std::string errors[2];
        // Each instance draws onto a cleared buffer with the error state reset, so the pixels and
        // the error text belong to that draw alone.
        for (int k = 0; k < 2; ++k) {
            Clear();
            Error_ResetState();
            DrawSelf(k == 0 ? shown : fresh);
            drawn[k] = ReadBackBufferPixels();
            errors[k] = world->LastError();
        }
        EXPECT_EQ(drawn[0], drawn[1]);
        EXPECT_EQ(errors[0], errors[1]);
    }

    std::unique_ptr<instworld::World> world;
    std::vector<uint8_t> bytes;
};

// Packs a fixture colour as opaque ARGB, the layout of the read-back pixels: (30, 200, 40) becomes
// 0xFF1EC828.
uint32_t Rgb(const uint8_t* c) { return 0xFF000000u | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2]; }

}  // namespace

TEST_F(SkeletonSprites, LoadsFromTheArchive) {
    CSprite* sprite = Sprite_Get(kSkeletonSprite);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->kind, SPRITE_KIND_SKELETON);
    EXPECT_EQ(sprite->frameCount, SPRITE_SKELETON_FRAMES);
    CSkeletonSprite* s = Skeleton();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->IsValid()) << s->Error();
    EXPECT_EQ(s->data->bones.size(), 4u);
    EXPECT_EQ(s->data->animations[1]->name, "wave");
    // The page became a texture of the record's size.
    const skel::AtlasPage& page = s->atlas->pages[0];
    EXPECT_EQ(page.width, 32);
    EXPECT_EQ(page.height, 16);
    EXPECT_TRUE(GR_Texture_Exists(page.texture));
    // The archive keeps its scrambled runs: loading twice gives the same data.
    ASSERT_TRUE(Load()) << Archive_DamageText();
    ASSERT_TRUE(Skeleton()->IsValid()) << Skeleton()->Error();
}

TEST_F(SkeletonSprites, ImageIndexBecomesAnimationTime) {
    CInstance* i = Fighter(32, 40);
    CSkeletonInstance* state = i->skeleton;
    ASSERT_NE(state, nullptr);
    // 1 s of walk at 30 frames per second.
    EXPECT_EQ(i->GetImageNumber(), 30);
    // The lambda returns a copy of the hand bone as it is at the call, so it has to be called
    // again after each pose.
    auto hand = [&]() { return state->skeleton->bones[3]; };
    // Frame 15 at 30 frames per second is 0.5 s, where the hip is 10 to the right and the arm at
    // 90 degrees. The hand is then at x 32 + 10 + 10 = 52 and y 30 - 20 = 10.
    state->Pose(15, 32, 40, 1, 1, 0, nullptr);
    EXPECT_NEAR(hand().worldX, 52, 1e-3);
    EXPECT_NEAR(hand().worldY, 10, 1e-3);
    // From frame 29 back to frame 0 the animation steps forward one frame:
    // frame 29 is 0.9667 s (hip x 0.667), frame 0 the loop's start.
    state->Pose(29, 32, 40, 1, 1, 0, nullptr);
    const float before = state->state->GetCurrent(0)->time;
    state->Pose(0, 32, 40, 1, 1, 0, nullptr);
    EXPECT_NEAR(state->state->GetCurrent(0)->time - before, 1.0f / 30.0f, 1e-5);
    // The same pose again does no work.
    state->state->GetCurrent(0)->time = 123.0f;
    state->Pose(0, 32, 40, 1, 1, 0, nullptr);
    EXPECT_EQ(state->state->GetCurrent(0)->time, 123.0f);
    // Scale and angle reach the root; a negative scale flips.
    state->dirty = true;
    state->state->GetCurrent(0)->time = 0.0f;
    state->state->GetCurrent(0)->lastTime = 0.0f;
    state->Pose(0, 32, 40, -2, 1, 0, nullptr);
    EXPECT_TRUE(state->skeleton->flipX);
    // The hand lies 10 + 20 = 30 from the root in x, so a scale of -2 puts it at 32 - 60 = -28.
    EXPECT_NEAR(hand().worldX, 32 - 2 * 30, 1e-3);
}

TEST_F(SkeletonSprites, AnimationEventReachesEventData) {
    // The starting values differ from the expected ones, so a handler that never ran can't pass.
    // The track begins at -1 because 0 is the right answer.
    struct Seen {
        int map = -1;
        std::string name, text;
        double integer = 0, real = 0, track = -1;
        int updates = 0;
    } seen;
    int events = 0;
    // The map has to be read inside the handler, since it exists just while the event runs. Its id
    // is kept so that its removal can be checked later.
    world->AddEvent(0, EV_OTHER, 59, "animation event", [&](CInstance*, CInstance*) {
        ++events;
        seen.map = Event_GetDataMap();
        seen.name = DsRead_Text(seen.map, "name");
        seen.text = DsRead_Text(seen.map, "string");
        seen.integer = DsRead_Number(seen.map, "integer");
        seen.real = DsRead_Number(seen.map, "float");
        seen.track = DsRead_Number(seen.map, "track");
    });
    world->AddEvent(0, EV_OTHER, 58, "animation update", [&](CInstance*, CInstance*) { ++seen.updates; });
    CInstance* i = Fighter(32, 40);
    CSprite* sprite = Sprite_Get(kSkeletonSprite);
    // DrawExt takes no instance, so DrawingInstance names the one whose state is posed and whose
    // events run.
    DrawingInstance = i;
    // Frames 0 to 20 make 21 poses and so 21 update events. The key at 0.5 s is reached at frame
    // 15 and fires once.
    for (int frame = 0; frame <= 20; ++frame) sprite->DrawExt(frame, 32, 40, 1, 1, 0, 0xFFFFFF, 1);
    DrawingInstance = nullptr;
    EXPECT_EQ(events, 1);
    EXPECT_EQ(seen.updates, 21);
    EXPECT_GE(seen.map, 0);
    EXPECT_EQ(seen.name, "step");
    EXPECT_EQ(seen.text, "left");
    EXPECT_EQ(seen.integer, 7);
    EXPECT_EQ(seen.real, 0.5);
    EXPECT_EQ(seen.track, 0);
    // The map is gone afterwards and event_data is -1 again.
    EXPECT_FALSE(DsRead_MapExists(seen.map));
    EXPECT_EQ(SkeletonEventMapId, -1);
}

TEST_F(SkeletonSprites, BuiltinsByName) {
    CInstance* i = Fighter(32, 40);
    // Copies the text before freeing the value. A result of another kind comes back as a marker,
    // so it shows up as a plain text mismatch.
    auto text = [&](const char* name, std::vector<builtincall::Arg> args) {
        RValue r = Call(name, i, i, args);
        std::string t = r.Kind() == KIND_STRING ? RValue_GetCString(&r) : "<not text>";
        RValue_Free(&r);
        return t;
    };
    EXPECT_EQ(text("skeleton_animation_get", {}), "walk");
    // The index starts away from zero to show that setting an animation by name also rewinds the
    // instance to its first frame.
    i->image_index = 5;
    EXPECT_EQ(Number("skeleton_animation_set", i, i, {std::string("wave")}), 1);
    EXPECT_EQ(i->image_index, 0.0f);
    EXPECT_EQ(text("skeleton_animation_get", {}), "wave");
    EXPECT_EQ(Number("skeleton_animation_get_duration", i, i, {std::string("wave")}), 2.0);
    // Frames are the duration times the frame rate: 2 s at 30 per second gives 60.
    EXPECT_EQ(Number("skeleton_animation_get_frames", i, i, {std::string("wave")}), 60);
    // An unknown name is no script error: the answer is 0 and a warning goes to the debug output.
    EXPECT_EQ(Number("skeleton_animation_get_duration", i, i, {std::string("jump")}), 0.0);
    EXPECT_NE(world->debugText.find("WARNING: Could not find animation \"jump\""), std::string::npos);
    // This call answers 0 even though it takes effect, so the next line reads the frame back to
    // prove it.
    EXPECT_EQ(Number("skeleton_animation_set_frame", i, i, {0.0, 45.0}), 0);
    EXPECT_EQ(Number("skeleton_animation_get_frame", i, i, {0.0}), 45);
    // Track 1 plays beside track 0. A track without an animation, such as 5 or a cleared 1,
    // answers with an empty name.
    EXPECT_EQ(Number("skeleton_animation_set_ext", i, i, {std::string("walk"), 1.0}), 1);
    EXPECT_EQ(text("skeleton_animation_get_ext", {1.0}), "walk");
    EXPECT_EQ(text("skeleton_animation_get_ext", {5.0}), "");
    EXPECT_EQ(Number("skeleton_animation_clear", i, i, {1.0}), 0);
    EXPECT_EQ(text("skeleton_animation_get_ext", {1.0}), "");
    EXPECT_EQ(Number("skeleton_animation_mix", i, i, {std::string("wave"), std::string("walk"), 0.25}), 1);

    // Skins and attachments.
    EXPECT_EQ(text("skeleton_skin_get", {0.0, 0.0}), "default");
    // The default skin has nothing for the head slot, so it stays empty until a skin that fills it
    // is set.
    EXPECT_EQ(text("skeleton_attachment_get", {std::string("head"), 0.0}), "");
    EXPECT_EQ(Number("skeleton_skin_set", i, i, {std::string("blue"), 0.0}), 1);
    EXPECT_EQ(text("skeleton_skin_get", {0.0, 0.0}), "blue");
    EXPECT_EQ(text("skeleton_attachment_get", {std::string("head"), 0.0}), "head");
    // The call answers 1 although the name isn't found for this slot, and the slot ends up empty.
    // Success here doesn't mean that something is attached.
    EXPECT_EQ(Number("skeleton_attachment_set", i, i, {std::string("head"), std::string("body")}), 1);
    EXPECT_EQ(text("skeleton_attachment_get", {std::string("head"), 0.0}), "")
        << "body is not an attachment of the head slot";
    // A sprite given as the attachment: made from its frame 0 under its name.
    EXPECT_EQ(Number("skeleton_attachment_set", i, i, {std::string("head"), double(kBlockSprite)}), 1);
    EXPECT_EQ(text("skeleton_attachment_get", {std::string("head"), 0.0}), "spr_block");
    // The new attachment is made under a name without a slot and is then put on the body slot by
    // that name.
    EXPECT_EQ(Number("skeleton_attachment_create", i, i,
                     {std::string("badge"), double(kBlockSprite), 0.0, 4.0, 4.0, 1.0, 1.0, 0.0}),
              1);
    EXPECT_EQ(Number("skeleton_attachment_set", i, i, {std::string("body"), std::string("badge")}), 1);
    EXPECT_EQ(text("skeleton_attachment_get", {std::string("body"), 0.0}), "badge");
    // A skeleton sprite can't serve as the picture of an attachment, so the answer is -1.
    EXPECT_EQ(Number("skeleton_attachment_create", i, i,
                     {std::string("x"), double(kSkeletonSprite), 0.0, 0.0, 0.0, 1.0, 1.0, 0.0}),
              -1);
    EXPECT_EQ(Number("skeleton_collision_draw_set", i, i, {1.0}), 1);
    EXPECT_TRUE(i->skeleton->drawCollision);

    // Bones through ds maps, on a fresh instance at walk's first frame.
    i = Fighter(32, 40);
    const int map = DsMap_Create();
    EXPECT_EQ(Number("skeleton_bone_data_get", i, i, {std::string("arm"), double(map)}), 1);
    EXPECT_EQ(DsRead_Number(map, "x"), 10);
    EXPECT_EQ(DsRead_Number(map, "length"), 20);
    EXPECT_EQ(DsRead_Text(map, "parent"), "hip");
    // "tail" names a slot and not a bone, and in the line after it 999 is no map. Both give 0.
    EXPECT_EQ(Number("skeleton_bone_data_get", i, i, {std::string("tail"), double(map)}), 0);
    EXPECT_EQ(Number("skeleton_bone_data_get", i, i, {std::string("arm"), 999.0}), 0);
    // World positions exist only after a pose, so it comes before the state is read. The hand is
    // at x 32 + 10 + 20 = 62.
    i->skeleton->Pose(0, 32, 40, 1, 1, 0, nullptr);
    EXPECT_EQ(Number("skeleton_bone_state_get", i, i, {std::string("hand"), double(map)}), 1);
    EXPECT_NEAR(DsRead_Number(map, "worldX"), 62, 1e-3);
    EXPECT_NEAR(DsRead_Number(map, "worldY"), 30, 1e-3);
    EXPECT_EQ(DsRead_Text(map, "parent"), "arm");
    // Setting the hip's state moves its children; missing keys keep theirs.
    const int set = DsMap_Create();
    // The hip's x goes from 0 to 5, so the hand moves from 62 to 67. No y is given, so the hip
    // keeps its 10 and the hand stays at 30.
    DsMapAddReal(set, "x", 5);
    EXPECT_EQ(Number("skeleton_bone_state_set", i, i, {std::string("hip"), double(set)}), 1);
    EXPECT_EQ(Number("skeleton_bone_state_get", i, i, {std::string("hand"), double(map)}), 1);
    EXPECT_NEAR(DsRead_Number(map, "worldX"), 67, 1e-3);
    EXPECT_NEAR(DsRead_Number(map, "worldY"), 30, 1e-3);

    // Bounds.
    EXPECT_EQ(Number("skeleton_get_num_bounds", i, i, {}), 1);
    // The array starts with the vertex count and the name, then come the coordinates. The hip is
    // at 37 and the square reaches 8 to each side, so the first x is 29.
    RValue bounds = Call("skeleton_get_bounds", i, i, {0.0});
    ASSERT_EQ(bounds.Kind(), KIND_ARRAY);
    RValue* n = RValue_ArrayElementAt(&bounds, 0);
    RValue* nm = RValue_ArrayElementAt(&bounds, 1);
    RValue* x0 = RValue_ArrayElementAt(&bounds, 2);
    ASSERT_TRUE(n && nm && x0);
    EXPECT_EQ(n->val, 4);
    EXPECT_STREQ(RValue_GetCString(nm), "hitbox");
    EXPECT_NEAR(x0->val, 29, 1e-3);  // hip at 37 after the state change
    RValue_Free(&bounds);
    // Element 0 is the left edge and element 3 the bottom one: 37 - 8 = 29 and 30 + 8 = 38.
    RValue minmax = Call("skeleton_get_minmax", i, i, {});
    ASSERT_EQ(minmax.Kind(), KIND_ARRAY);
    EXPECT_NEAR(RValue_ArrayElementAt(&minmax, 0)->val, 29, 1e-3);
    EXPECT_NEAR(RValue_ArrayElementAt(&minmax, 3)->val, 38, 1e-3);
    RValue_Free(&minmax);

    // Lists of the sprite's data.
    const int list = DsList_Create();
    // Both calls add to the same list, the second behind the first: two animations and three skins
    // make five entries, with "blue" last.
    Number("skeleton_animation_list", i, i, {double(kSkeletonSprite), double(list)});
    Number("skeleton_skin_list", i, i, {double(kSkeletonSprite), double(list)});
    ASSERT_EQ(DsRead_ListSize(list), 5);
    EXPECT_EQ(DsRead_ListText(list, 0), "walk");
    EXPECT_EQ(DsRead_ListText(list, 4), "blue");
    const int slots = DsList_Create();
    Number("skeleton_slot_data", i, i, {double(kSkeletonSprite), double(slots)});
    ASSERT_EQ(DsRead_ListSize(slots), 5);
    // Each list entry is the id of a map, stored as a number, in slot order: 2 is the head and 4
    // the hat. A slot without a setup attachment says "(none)".
    const int slotMap = static_cast<int>(DsRead_ListNumber(slots, 2));
    EXPECT_EQ(DsRead_Text(slotMap, "name"), "head");
    EXPECT_EQ(DsRead_Text(slotMap, "bone"), "arm");
    EXPECT_EQ(DsRead_Text(slotMap, "attachment"), "head");
    const int hatMap = static_cast<int>(DsRead_ListNumber(slots, 4));
    EXPECT_EQ(DsRead_Text(hatMap, "attachment"), "(none)");
}

TEST_F(SkeletonSprites, MembersWithoutASkeleton) {
    CInstance* plain = world->Make(1, 0, 0);
    plain->SetSpriteIndex(kBlockSprite);
    // The two setters refuse in different ways: the plain one answers 0, the one with a track -1.
    EXPECT_EQ(Number("skeleton_animation_set", plain, plain, {std::string("walk")}), 0);
    EXPECT_EQ(Number("skeleton_animation_set_ext", plain, plain, {std::string("walk"), 0.0}), -1);
    RValue r = Call("skeleton_animation_get", plain, plain, {});
    EXPECT_STREQ(RValue_GetCString(&r), "");
    RValue_Free(&r);
    RValue minmax = Call("skeleton_get_minmax", plain, plain, {});
    // The array still has its four elements, each zero, so a script that indexes the result needs
    // no special case.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(RValue_ArrayElementAt(&minmax, k)->val, 0);
    RValue_Free(&minmax);
    RValue bounds = Call("skeleton_get_bounds", plain, plain, {0.0});
    EXPECT_EQ(RValue_ArrayElementAt(&bounds, 0)->val, 0);
    EXPECT_STREQ(RValue_GetCString(RValue_ArrayElementAt(&bounds, 1)), "");
    RValue_Free(&bounds);
    const int list = DsList_Create();
    Number("skeleton_slot_data", plain, plain, {double(kBlockSprite), double(list)});
    EXPECT_NE(std::string(Error_LastText()).find("skeleton_slot_map: Sprite is not a Skeleton\n"), std::string::npos);
    // The list members go by the sprite passed in and not by the calling instance, so this plain
    // instance gets as far as the missing list 77.
    Number("skeleton_animation_list", plain, plain, {double(kSkeletonSprite), 77.0});
    EXPECT_NE(std::string(Error_LastText()).find("Data structure with index does not exist.\n"), std::string::npos);
    // Cleared first because the check below compares the whole debug text, not a part of it.
    world->debugText.clear();
    Number("draw_skeleton_instance", plain, plain,
           {12345.0, std::string("walk"), std::string("default"), 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1.0});
    EXPECT_EQ(world->debugText, "skeleton_draw_instance: could not find specified instance 12345\n");
}

TEST_F(SkeletonSprites, CollisionsOfASkeletonInstance) {
    CInstance* a = Fighter(32, 40);
    // Frame 0: the hitbox is 24..40 x 22..38.
    EXPECT_TRUE(a->CollisionPoint(30, 30, true));
    EXPECT_FALSE(a->CollisionPoint(45, 30, true));
    EXPECT_EQ(a->bbox_left, 24);
    EXPECT_EQ(a->bbox_bottom, 38);
    // Frame 15 is 0.5 s, so the hitbox now spans x 34 to 50. The point refused a moment ago lies
    // inside it.
    a->image_index = 15;  // hip 10 to the right
    EXPECT_TRUE(a->CollisionPoint(45, 30, true));
    EXPECT_EQ(a->bbox_left, 34);
    a->image_index = 0;
    // The hitbox begins at (24, 22): a rectangle up to 25 reaches its corner, while one up to 20
    // stops short.
    EXPECT_TRUE(a->CollisionRectangle(0, 0, 25, 25, true));
    EXPECT_FALSE(a->CollisionRectangle(0, 0, 20, 20, true));
    EXPECT_TRUE(a->CollisionRectangle(28, 28, 30, 30, true)) << "a rectangle inside the polygon";
    EXPECT_TRUE(a->CollisionRectangle(10, 10, 60, 60, true)) << "the polygon inside the rectangle";
    EXPECT_TRUE(a->CollisionLine(0, 30, 60, 30, true));
    EXPECT_TRUE(a->CollisionEllipse(20, 20, 30, 30, true));
    // The ellipse's own box ends at (23, 21), just before the hitbox corner.
    EXPECT_FALSE(a->CollisionEllipse(0, 0, 23, 21, true));

    // Another skeleton instance.
    CInstance* b = Fighter(50, 40);
    EXPECT_FALSE(a->CollidesWith(b, true));
    b->x = 45;
    EXPECT_TRUE(a->CollidesWith(b, true));
    EXPECT_TRUE(b->CollidesWith(a, true));

    // A sprite mask whose left half is empty: its box overlaps in both places.
    CInstance* block = world->Make(1, 38, 26);
    block->SetSpriteIndex(kBlockSprite);
    EXPECT_FALSE(a->CollidesWith(block, true)) << "only the empty half lies over the hitbox";
    block->x = 34;
    EXPECT_TRUE(a->CollidesWith(block, true));
    EXPECT_TRUE(block->CollidesWith(a, true));
}

TEST_F(SkeletonSprites, InstanceCopyKeepsItsState) {
    CInstance* a = Fighter(32, 40);
    CSkeletonInstance* s = a->skeleton;
    s->SetSkin("blue");
    s->SetAnimation("wave");
    // Frame 30 of "wave" is 1 s, where the arm has turned by -45 degrees. A copy that fell back to
    // the setup pose would show 0.
    s->Pose(30, 32, 40, 1, 1, 0, nullptr);
    CSkeletonInstance* copy = CSkeletonInstance_Copy(s);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->GetSkin(), "blue");
    EXPECT_STREQ(copy->GetAnimation(0), "wave");
    EXPECT_EQ(copy->lastFrame, 30);
    EXPECT_NEAR(copy->skeleton->bones[2].rotation, s->skeleton->bones[2].rotation, 1e-3);
    EXPECT_EQ(CSkeletonInstance_GetFrameCount(copy), 60);
    // The copy belongs to no instance, so the test has to free it.
    CSkeletonInstance_Free(copy);
}

TEST_F(SkeletonSprites, DrawnFrameMatchesTheExpectedImage) {
    // No instance is passed: the sprite, animation, skin and frame all come from the arguments.
    Number("draw_skeleton", nullptr, nullptr,
           {double(kSkeletonSprite), std::string("walk"), std::string("green"), 0.0, 32.0, 40.0, 1.0, 1.0, 0.0,
            double(0xFFFFFF), 1.0});
    int width = 0;
    const std::vector<uint32_t> px = ReadBackBufferPixels(&width);
    ASSERT_EQ(width, kSize);
    // Hand-made expectation: the tail mesh (x 16..48, y 40..48, yellow then
    // magenta), the body (24..40 x 22..38), the green head (42..50 x 26..34).
    std::vector<uint32_t> expected(size_t(kSize) * kSize, 0xFF000000u);
    auto fill = [&](int x0, int y0, int x1, int y1, const uint8_t* c) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) expected[size_t(y) * kSize + x] = Rgb(c);
    };
    fill(16, 40, 32, 48, skelfix::kTailLeft);
    fill(32, 40, 48, 48, skelfix::kTailRight);
    // The body is 16 x 16 about the hip at (32, 30). The head is 8 x 8 and sits 4 to the right of
    // the arm at (42, 30), so its centre is x 46.
    fill(24, 22, 40, 38, skelfix::kBody);
    fill(42, 26, 50, 34, skelfix::kHead);
    // Every pixel within 2 per channel of the expectation, but edge pixels of
    // the quads; at most 1 % of the pixels may differ more.
    int off = 0;
    for (size_t k = 0; k < px.size(); ++k) {
        int worst = 0;
        // The shifts pick blue, green and red. Alpha is left out, and the worst channel decides
        // for the pixel.
        for (int shift : {0, 8, 16}) {
            const int d = std::abs(int((px[k] >> shift) & 0xFF) - int((expected[k] >> shift) & 0xFF));
            worst = std::max(worst, d);
        }
        if (worst > 2) ++off;
    }
    // With this variable set to a path, the drawn frame is written there as a PNG. It happens
    // before the check, so a failing frame can be looked at.
    if (const char* dump = std::getenv("SKELETON_FRAME_DUMP")) {
        archive::Image image(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const uint32_t p = px[size_t(y) * kSize + x];
                image.Set(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF, 255);
            }
        const std::vector<uint8_t> png = archive::Png_Encode(image);
        std::ofstream(dump, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    }
    // For 64 x 64 pixels the limit works out at 40.
    EXPECT_LE(off, kSize * kSize / 100);

    // Frame 15 with the blue skin: the arm points up, the head sits above it.
    Clear();
    // The arm now sits at (52, 30) and points up, so the head's centre is 4 above it at (52, 26)
    // and covers y 22 to 30. The body spans x 34 to 50, and the tail hangs on the root, which
    // doesn't move.
    Number("draw_skeleton", nullptr, nullptr,
           {double(kSkeletonSprite), std::string("walk"), std::string("blue"), 15.0, 32.0, 40.0, 1.0, 1.0, 0.0,
            double(0xFFFFFF), 1.0});
    const std::vector<uint32_t> second = ReadBackBufferPixels();
    EXPECT_EQ(second[size_t(24) * kSize + 52], Rgb(skelfix::kHeadAlt));
    EXPECT_EQ(second[size_t(36) * kSize + 36], Rgb(skelfix::kBody));
    EXPECT_EQ(second[size_t(44) * kSize + 20], Rgb(skelfix::kTailLeft));
    EXPECT_EQ(second[size_t(44) * kSize + 44], Rgb(skelfix::kTailRight));
    EXPECT_EQ(second[size_t(36) * kSize + 26], 0xFF000000u) << "the body moved right";

    // The bounds of frame 0 as outlines: the left edge at x 24, nothing inside.
    Clear();
    Number("draw_skeleton_collision", nullptr, nullptr,
           {double(kSkeletonSprite), std::string("walk"), 0.0, 32.0, 40.0, 1.0, 1.0, 0.0, double(0xFFFFFF)});
    const std::vector<uint32_t> lines = ReadBackBufferPixels();
    // A line on the border between two pixels may light either one, so column 23 counts as well as
    // 24.
    const bool edge = lines[size_t(30) * kSize + 23] != 0xFF000000u || lines[size_t(30) * kSize + 24] != 0xFF000000u;
    EXPECT_TRUE(edge);
    EXPECT_EQ(lines[size_t(30) * kSize + 32], 0xFF000000u);
}

TEST_F(SkeletonSprites, LoadsFromAFilePair) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("skeleton_pair_" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::ofstream(dir / "fighter.atlas") << skelfix::AtlasText();
    std::ofstream(dir / "fighter.json") << skelfix::SkeletonJson();
    const std::vector<uint8_t> png = archive::Png_Encode(PageImage());
    std::ofstream(dir / "parts.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    // The atlas of the broken pair is good, so the failure can come only from the JSON, where a
    // name is a number.
    std::ofstream(dir / "broken.atlas") << skelfix::AtlasText();
    std::ofstream(dir / "broken.json") << "{\"bones\": [{\"name\": 5}]}";

    world->debugText.clear();
    CSprite sprite;
    // Just the JSON path is given. The atlas is the file of the same stem beside it, and the atlas
    // text names the page image.
    ASSERT_TRUE(sprite.LoadFromFile((dir / "fighter.json").c_str(), 1, true, true, false, true, 0, 0, true));
    EXPECT_EQ(sprite.kind, SPRITE_KIND_SKELETON);
    EXPECT_EQ(sprite.frameCount, SPRITE_SKELETON_FRAMES);
    ASSERT_NE(sprite.skeleton, nullptr);
    EXPECT_TRUE(sprite.skeleton->IsValid());
    EXPECT_NE(world->debugText.find("First region name: body, x: 0, y: 0\n"), std::string::npos) << world->debugText;
    EXPECT_NE(world->debugText.find("First page name: parts.png, size: 32, 16\n"), std::string::npos);
    EXPECT_NE(world->debugText.find("Default skin name: default\n"), std::string::npos);
    EXPECT_TRUE(GR_Texture_Exists(sprite.skeleton->atlas->pages[0].texture));
    // The state works on the sprite's data through a plain pointer. Declared after the sprite, it
    // is destroyed before it.
    CSkeletonInstance state(sprite.skeleton->data.get());
    state.Pose(15, 32, 40, 1, 1, 0, nullptr);
    EXPECT_NEAR(state.skeleton->bones[3].worldY, 10, 1e-3);

    world->debugText.clear();
    CSprite broken;
    EXPECT_FALSE(broken.LoadFromFile((dir / "broken.json").c_str(), 1, true, true, false, true, 0, 0, true));
    EXPECT_NE(world->debugText.find("Error: skeleton JSON: bones[0].name: expected a string\n"), std::string::npos)
        << world->debugText;
    EXPECT_EQ(broken.skeleton, nullptr);
    fs::remove_all(dir);
}

TEST_F(SkeletonSprites, DamagedRecordsReportAndNeverCrash) {
    // The scrambled JSON run of sprite 0, and the six skeleton words before it.
    const std::vector<uint8_t> run = archive::SkeletonRecord_Scramble(skelfix::SkeletonJson());
    const auto found = std::search(bytes.begin(), bytes.end(), run.begin(), run.end());
    ASSERT_NE(found, bytes.end());
    const uint32_t jsonAt = static_cast<uint32_t>(found - bytes.begin());
    // The six words take 24 bytes. Words 1, 2 and 3, at offsets 4, 8 and 12, are the lengths of
    // the JSON, atlas and PNG runs.
    const uint32_t words = jsonAt - 6 * 4;
    ASSERT_EQ(Archive_U32(&bytes[words + 4]), run.size());

    // One changed JSON byte: the sprite loads without skeleton data and says why.
    const std::vector<uint8_t> good = bytes;
    // XOR with a nonzero value is sure to change the byte.
    bytes[jsonAt] ^= 0x5A;
    world->debugText.clear();
    // Bad skeleton text doesn't count as archive damage: the load succeeds and the sprite keeps
    // the error.
    ASSERT_TRUE(Load());
    ASSERT_NE(Skeleton(), nullptr);
    EXPECT_FALSE(Skeleton()->IsValid());
    EXPECT_NE(world->debugText.find("skeleton JSON:"), std::string::npos) << world->debugText;
    // Its instances have no state and draw nothing.
    CInstance* i = Fighter(32, 40);
    EXPECT_EQ(i->skeleton, nullptr);
    Sprite_Get(kSkeletonSprite)->DrawExt(0, 32, 40, 1, 1, 0, 0xFFFFFF, 1);

    // A length that runs past the archive is damage.
    bytes = good;
    // Three of the length's four bytes become 0xFF, which makes it at least 16,777,215, far beyond
    // this small archive.
    bytes[words + 4] = 0xFF;
    bytes[words + 5] = 0xFF;
    bytes[words + 6] = 0xFF;
    EXPECT_FALSE(Load());
    EXPECT_NE(std::string(Archive_DamageText()).find("skeleton"), std::string::npos) << Archive_DamageText();

    // A bounded fuzz of the record reader: random bytes in the runs, random
    // run lengths inside the record's bytes, random page sizes.
    bytes = good;
    // The refused load left no usable archive, so the good bytes are loaded before going on.
    ASSERT_TRUE(Load());
    const uint32_t jsonLength = Archive_U32(&good[words + 4]), atlasLength = Archive_U32(&good[words + 8]);
    const uint32_t pngLength = Archive_U32(&good[words + 12]);
    const uint32_t total = jsonLength + atlasLength + pngLength;
    // The seed is fixed, so each run makes the same damage and a failure can be repeated.
    std::mt19937 rng(99);
    for (int round = 0; round < 400; ++round) {
        // The three runs lie one after another and are copied into a block of just their size,
        // which leaves no spare bytes behind the last one.
        std::vector<uint8_t> block(good.begin() + jsonAt, good.begin() + jsonAt + total);
        const int edits = 1 + static_cast<int>(rng() % 3);
        for (int e = 0; e < edits; ++e) block[rng() % block.size()] = static_cast<uint8_t>(rng());
        uint32_t j = jsonLength, a = atlasLength, t = pngLength;
        int w = 32, h = 16;
        switch (round % 4) {
        // The random lengths still add up to the block size: of 100 bytes, 60 for j leave at most
        // 40 for a, and t takes the rest.
        case 1: j = rng() % (total + 1); a = rng() % (total - j + 1); t = total - j - a; break;
        // Page sizes run from -8 to 55, so zero and negative ones occur too.
        case 2: w = static_cast<int>(rng() % 64) - 8; h = static_cast<int>(rng() % 64) - 8; break;
        case 3: t = rng() % (pngLength + 1); break;
        default: break;
        }
        CSkeletonSprite s(block.data(), j, a, t, w, h);
        // A record may still be valid after the damage, but a refused one has to say why.
        if (!s.IsValid()) { EXPECT_FALSE(s.Error().empty()); }
    }
    bytes = good;
    EXPECT_TRUE(Load());
}

namespace {

// A folder with a skeleton file pair ("other.json") and "square.png", a 12 x
// 12 opaque image, to load over the skeleton sprite.
std::filesystem::path WriteReplacements(const char* tag) {
    namespace fs = std::filesystem;
    // The tag keeps the tests apart and the process id the runs. The caller removes the folder.
    const fs::path dir = fs::temp_directory_path() / (std::string(tag) + "_" + std::to_string(getpid()));
    fs::create_directories(dir);
    auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    };
    std::ofstream(dir / "other.atlas") << skelfix::AtlasText();
    std::ofstream(dir / "other.json") << skelfix::SkeletonJson();
    // The name has to be the one on the atlas page line, or the pair wouldn't find its image.
    write("parts.png", archive::Png_Encode(PageImage()));
    archive::Image square(12, 12);
    for (uint32_t y = 0; y < 12; ++y)
        for (uint32_t x = 0; x < 12; ++x) square.Set(x, y, 250, 250, 250, 255);
    write("square.png", archive::Png_Encode(square));
    return dir;
}

// Replaces the skeleton by a plain image with its origin in the middle, at (6, 6). The result is
// that of the load, so a caller can check that the swap took place.
bool LoadSquareOver(const std::filesystem::path& dir) {
    return Sprite_Get(kSkeletonSprite)
        ->LoadFromFile((dir / "square.png").c_str(), 1, true, false, false, true, 6, 6, true);
}

}  // namespace

TEST_F(SkeletonSprites, InstancesLoseTheirStateWithTheSkeletonData) {
    const std::filesystem::path dir = WriteReplacements("skeleton_swap");
    // Every way the sprite's skeleton data is freed or swapped.
    const struct {
        const char* name;
        std::function<bool()> change;
    } cases[] = {
        {"deleted", [] { return Sprite_Delete(kSkeletonSprite); }},
        {"an image loaded over it", [&] { return LoadSquareOver(dir); }},
        {"another skeleton loaded over it",
         [&] {
             return Sprite_Get(kSkeletonSprite)
                 ->LoadFromFile((dir / "other.json").c_str(), 1, true, true, false, true, 0, 0, true);
         }},
        {"the archive read again", [&] { return Load(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before has deleted or replaced the sprite, so each one starts from a fresh
        // load.
        ASSERT_TRUE(Load()) << Archive_DamageText();
        CInstance* shown = Fighter(32, 40);
        shown->image_index = 15;
        CInstance* block = world->Make(1, 34, 26);
        block->SetSpriteIndex(kBlockSprite);
        // The collision poses the skeleton, so the state has been in use when it is released. At
        // frame 15 the hitbox spans x 34 to 50 and the block's solid half 38 to 42.
        EXPECT_TRUE(shown->CollidesWith(block, true));
        // A persistent instance's copy carried to the next room holds a state of its own.
        auto carried = std::make_unique<CInstance>(0.0f, 0.0f, shown->id, INSTANCE_NO_OBJECT, false);
        carried->CopyFrom(*shown, false);
        ASSERT_NE(carried->skeleton, nullptr);

        // Both pointers must be null right after the change. A state left behind would still refer
        // to the freed data.
        ASSERT_TRUE(c.change());
        EXPECT_EQ(shown->skeleton, nullptr);
        EXPECT_EQ(carried->skeleton, nullptr);
        carried.reset();

        // From now on it behaves as an instance given the sprite index afresh
        // (one whose index names no sprite once the sprite is deleted).
        ExpectBehavesAsFresh(shown, block);
    }
    std::filesystem::remove_all(dir);
}

TEST_F(SkeletonSprites, AReleasedInstanceReentersTheCollisionTreeWithItsNewBox) {
    const std::filesystem::path dir = WriteReplacements("skeleton_tree");
    constexpr int kAll = -3;
    // The query asks for boxes and not for precise shapes, so the answers depend on the box the
    // tree holds for each instance.
    auto found = [](float x1, float y1, float x2, float y2) {
        return Command_CollisionRectangle(nullptr, x1, y1, x2, y2, kAll, false, false);
    };
    CollisionTreeMode = true;
    CInstance* shown = Fighter(32, 40);
    Collision_AddInstance(shown);
    // A copy waiting for the next room is in no tree and stays out of this one.
    auto carried = std::make_unique<CInstance>(0.0f, 0.0f, shown->id, INSTANCE_NO_OBJECT, false);
    carried->CopyFrom(*shown, false);
    // Moved far from the rest, so a query around x 200 could find nothing but this copy.
    carried->x = 200;
    EXPECT_EQ(found(0, 0, 1, 1), nullptr);  // brings the tree up to date
    ASSERT_TRUE(LoadSquareOver(dir));
    ASSERT_EQ(shown->skeleton, nullptr);
    ASSERT_EQ(carried->skeleton, nullptr);
    // The image's box is 26..37 x 34..45 around the origin (6, 6).
    EXPECT_EQ(found(25, 33, 26, 34), shown);
    EXPECT_EQ(found(37, 45, 39, 47), shown);
    EXPECT_EQ(found(38, 46, 39, 47), nullptr);
    EXPECT_EQ(found(190, 30, 210, 50), nullptr);
    carried.reset();
    // The instances are destroyed while the tree still exists, and the tree is freed after them.
    world.reset();
    Collision_FreeAll();
    std::filesystem::remove_all(dir);
}

TEST_F(SkeletonSprites, EventCodeReleasingThePosedSkeletonLetsThePoseFinish) {
    const std::filesystem::path dir = WriteReplacements("skeleton_event_release");
    // The change runs once, from the event the case names.
    int changeOn = -1;
    std::function<void(CInstance*)> change;
    // The handler keeps its subtype by value but sees changeOn and change by reference, so the two
    // events are registered once and serve all the combinations below.
    auto handler = [&](int subtype) {
        return [&, subtype](CInstance* self, CInstance*) {
            if (subtype != changeOn || !change) return;
            // The change is moved into a local and cleared before it runs. A pose that it sets off
            // itself then finds nothing to run, and the function being run can't be replaced under
            // its own feet. The explicit null is needed because a moved-from std::function may
            // still hold something.
            const std::function<void(CInstance*)> run = std::move(change);
            change = nullptr;
            run(self);
        };
    };
    world->AddEvent(0, EV_OTHER, 59, "animation event", handler(59));
    world->AddEvent(0, EV_OTHER, 58, "animation update", handler(58));
    // With a null self the member draws from a state made for this call, while the target still
    // gets the events. With self set, the instance's own state is posed.
    auto drawSkeleton = [](CInstance* self, CInstance* target) {
        DrawingInstance = target;
        Number("draw_skeleton", self, nullptr,
               {double(kSkeletonSprite), std::string("walk"), std::string("green"), 20.0, 32.0, 40.0, 1.0, 1.0, 0.0,
                double(0xFFFFFF), 1.0});
        DrawingInstance = nullptr;
    };
    // Frame 20 after frame 0 passes the walk's event key at 0.5 s.
    const struct {
        const char* name;
        int event;
        bool ownState;  // the instance's own state is posed (a passing one otherwise)
        std::function<void(CInstance*)> pose;
    } ways[] = {
        {"drawn, from the animation event", 59, true, [](CInstance* i) { DrawSelf(i); }},
        {"drawn, from the animation update", 58, true, [](CInstance* i) { DrawSelf(i); }},
        {"its state drawn by name", 59, true, [&](CInstance* i) { drawSkeleton(i, i); }},
        {"a passing state drawn by name", 59, false, [&](CInstance* i) { drawSkeleton(nullptr, i); }},
        {"its bounds drawn by name", 59, true,
         [](CInstance* i) {
             DrawingInstance = i;
             Number("draw_skeleton_collision", nullptr, nullptr,
                    {double(kSkeletonSprite), std::string("walk"), 20.0, 32.0, 40.0, 1.0, 1.0, 0.0, double(0xFFFFFF)});
             DrawingInstance = nullptr;
         }},
        {"posed for a point query", 59, true, [](CInstance* i) { i->CollisionPoint(32, 40, true); }},
        {"posed for a collision with an instance over it", 59, true,
         [&](CInstance* i) {
             CInstance* over = world->Make(1, i->x, i->y);
             over->SetSpriteIndex(kBlockSprite);
             i->CollidesWith(over, true);
         }},
    };
    // Setting sprite_index releases just the instance's state and leaves the sprite's data alone.
    // The other changes free the data, and freesData tells the texture check which case it is.
    const struct {
        const char* name;
        bool freesData;
        std::function<void(CInstance*)> change;
    } changes[] = {
        {"sprite_index set to another sprite", false, [](CInstance* i) { i->SetSpriteIndex(kBlockSprite); }},
        {"sprite_index set to the same sprite again", false,
         [](CInstance* i) { i->SetSpriteIndex(kSkeletonSprite); }},
        {"the sprite deleted", true, [](CInstance*) { Sprite_Delete(kSkeletonSprite); }},
        {"another skeleton loaded over it", true,
         [&](CInstance*) {
             Sprite_Get(kSkeletonSprite)
                 ->LoadFromFile((dir / "other.json").c_str(), 1, true, true, false, true, 0, 0, true);
         }},
        {"an image loaded over it", true, [&](CInstance*) { LoadSquareOver(dir); }},
    };
    // Seven ways times five changes give 35 combinations, each with a fresh load and new
    // instances.
    for (const auto& w : ways)
        for (const auto& c : changes) {
            SCOPED_TRACE(std::string(w.name) + ", " + c.name);
            ASSERT_TRUE(Load()) << Archive_DamageText();
            CInstance* shown = Fighter(32, 40);
            // The new state hasn't played yet, so its first pose runs from 0 to 0.667 s and
            // crosses the key at 0.5 s.
            shown->image_index = 20;
            CInstance* block = world->Make(1, 34, 26);
            block->SetSpriteIndex(kBlockSprite);
            const CSkeletonInstance* before = shown->skeleton;
            ASSERT_NE(before, nullptr);
            // The texture is noted before the change, because the sprite may have no skeleton to
            // ask afterwards.
            const int page = Skeleton()->atlas->pages[0].texture;
            Clear();
            const std::vector<uint32_t> blank = ReadBackBufferPixels();
            changeOn = w.event;
            change = c.change;
            w.pose(shown);
            // The handler empties change when it runs, so an empty one proves that the event came
            // during the pose.
            EXPECT_FALSE(change) << "the event ran the change";
            // Just the addresses are compared, as the old state may be gone. The instance may have
            // no state now or a new one.
            EXPECT_NE(shown->skeleton, before);
            // Freed data took its page texture with it once the pose returned.
            EXPECT_EQ(GR_Texture_Exists(page), !c.freesData);
            // Nothing more is drawn from a released state; a passing one ends its draw.
            const std::vector<uint32_t> drawn = ReadBackBufferPixels();
            // An instance's own state stops drawing once it is released. The two query cases draw
            // nothing anyway, so a blank buffer is right for them too.
            if (w.ownState) {
                EXPECT_EQ(drawn, blank);
            } else {
                EXPECT_NE(drawn, blank);
            }
            ExpectBehavesAsFresh(shown, block);
        }
    std::filesystem::remove_all(dir);
}

}  // namespace test_skeleton_sprite
