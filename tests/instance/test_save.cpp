// The instance record of a saved game: its byte layout, the round trip, and
// refusal of data that is cut short or holds counts it cannot contain.
#include <cstring>

#include "common/grow_buffer.h"
#include "instance_world.h"

namespace test_save {

using instworld::InstanceTest;
using instworld::World;

namespace {

// The index counts items of four bytes, so item 32 starts at byte 128. The bytes are copied out
// because the buffer promises no alignment for an int32_t. The caller must make sure the item lies
// inside the buffer.
int32_t S32At(const GrowBuffer& b, size_t item) {
    int32_t v;
    std::memcpy(&v, b.Bytes().data() + item * 4, 4);
    return v;
}
float F32At(const GrowBuffer& b, size_t item) {
    float v;
    std::memcpy(&v, b.Bytes().data() + item * 4, 4);
    return v;
}

class SaveTest : public InstanceTest {
protected:
    void SetUp() override {
        CObjectZD* o = world.AddObject(0, "obj_saved");
        // Depth and solid are set on the object, not on the instance, before any instance is made;
        // the tests then expect 5 and 1 in the instance's record.
        o->depth = 5;
        o->flags |= OBJECT_FLAG_SOLID;
        world.AddObject(1, "obj_other");
    }
    // The values are mostly distinct and differ from zero, so a field written in the wrong place
    // or left out shows up. The four box sides are 1 to 4 for that reason.
    CInstance* Saved() {
        CInstance* i = world.Make(0, 12.0f, 34.0f);
        i->bbox_left = 1;
        i->bbox_top = 2;
        i->bbox_right = 3;
        i->bbox_bottom = 4;
        i->image_blend = 0x123456;
        i->alarm[3] = 17;
        i->image_index = 6.5f;
        // Set through the method rather than the field, so that speed follows: the round trip
        // expects 3 for both.
        i->SetHSpeed(3.0f);
        i->path_scale = 2.0f;
        i->timeline_loop = 1;
        i->reservedFlag = 1;
        i->layer = 9;
        i->pathOriginY = -4.0f;
        // Slots 0 and 2 are filled and slot 1 is left unset, so the record has to keep a gap
        // between a number and a string.
        RValue_SetNumber(i->GetVarSlot(0), 2.5);
        RValue_SetNewString(i->GetVarSlot(2), "name");
        i->boxDirty = 0;  // the box is current
        return i;
    }
};

TEST_F(SaveTest, ByteLayout) {
    CInstance* i = Saved();
    GrowBuffer b;
    i->WriteSave(&b);
    // 64 fixed items, the count, then four values.
    ASSERT_GE(b.Bytes().size(), 65u * 4);
    // The size check above stops the test before these reads could run past the end: 65 items are
    // 260 bytes.
    EXPECT_EQ(S32At(b, 0), i->id);
    EXPECT_EQ(S32At(b, 1), 0);            // deactivated
    EXPECT_EQ(S32At(b, 2), 0);            // object_index
    EXPECT_EQ(S32At(b, 3), -1);           // sprite_index
    EXPECT_EQ(F32At(b, 4), 6.5f);         // image_index
    EXPECT_EQ(static_cast<uint32_t>(S32At(b, 10)), 0x123456u);
    EXPECT_EQ(F32At(b, 12), 5.0f);        // depth
    EXPECT_EQ(F32At(b, 14), 12.0f);       // x
    EXPECT_EQ(F32At(b, 25), 3.0f);        // hspeed
    EXPECT_EQ(S32At(b, 27), 1);           // bbox_left
    EXPECT_EQ(S32At(b, 28), 3);           // bbox_right before top
    EXPECT_EQ(S32At(b, 29), 2);
    EXPECT_EQ(S32At(b, 30), 4);
    EXPECT_EQ(S32At(b, 32), 1);           // solid
    // The alarms start at item 34, one item each, so alarm 3 is item 37.
    EXPECT_EQ(S32At(b, 34 + 3), 17);      // alarm 3
    EXPECT_EQ(S32At(b, 47), -1);          // path_index
    EXPECT_EQ(F32At(b, 51), 2.0f);        // path_scale
    EXPECT_EQ(F32At(b, 55), -4.0f);       // pathOriginY
    EXPECT_EQ(S32At(b, 56), -1);          // timeline_index
    EXPECT_EQ(S32At(b, 61), 1);           // timeline_loop
    EXPECT_EQ(S32At(b, 62), 1);           // the reserved flag
    EXPECT_EQ(S32At(b, 63), 9);           // layer
    // The count takes in unset slots too: only two of the four hold a value.
    EXPECT_EQ(S32At(b, 64), 4);           // instance variables
}

TEST_F(SaveTest, RoundTrip) {
    CInstance* i = Saved();
    GrowBuffer b;
    i->WriteSave(&b);
    // Writing leaves the position at the end, so it goes back to the start before the record is
    // read.
    b.Seek(buffer_seek_start, 0);

    // Built at 0, 0 and not at the saved 12, 34, so the matching position below can only come from
    // the record.
    CInstance back(0.0f, 0.0f, 0, 1, false);
    ASSERT_TRUE(back.ReadSave(&b, true));
    EXPECT_EQ(b.position, b.usedSize);  // exactly the written bytes were read
    EXPECT_EQ(back.id, i->id);
    EXPECT_EQ(back.object_index, 0);
    EXPECT_EQ(back.object, ObjectMap_Find(0));
    EXPECT_TRUE(ObjectMap_Find(0)->instances.Contains(&back));
    EXPECT_EQ(back.image_blend, 0x123456u);
    for (int n = 0; n < INSTANCE_ALARM_COUNT; ++n) EXPECT_EQ(back.alarm[n], n == 3 ? 17 : -1) << n;
    EXPECT_EQ(back.image_index, 6.5f);  // kept as saved, whatever the sprite's frames
    EXPECT_EQ(back.x, 12.0f);
    EXPECT_EQ(back.ystart, 34.0f);
    EXPECT_EQ(back.hspeed, 3.0f);
    EXPECT_EQ(back.speed, 3.0f);
    EXPECT_EQ(back.bbox_right, 3);
    EXPECT_EQ(back.bbox_top, 2);
    EXPECT_EQ(back.solid, 1);
    EXPECT_EQ(back.depth, 5.0f);
    EXPECT_EQ(back.path_scale, 2.0f);
    EXPECT_EQ(back.timeline_loop, 1);
    EXPECT_EQ(back.reservedFlag, 1);
    EXPECT_EQ(back.layer, 9);
    EXPECT_EQ(back.pathOriginY, -4.0f);
    EXPECT_EQ(back.GetVarSlot(0)->val, 2.5);
    EXPECT_STREQ(RValue_GetCString(back.GetVarSlot(2)), "name");
    // The unset slot comes back unset, not as zero or an empty string.
    EXPECT_EQ(back.GetVarSlot(1)->Kind(), KIND_UNSET);
    EXPECT_TRUE(world.debugText.empty());
    // The load put this local instance in the object's list, so it must be taken out before it
    // goes out of scope, or the list would keep a pointer to a dead object.
    ObjectMap_Find(0)->RemoveInstance(&back);
    back.object = nullptr;
}

TEST_F(SaveTest, DeactivatedRecordDoesNotJoinTheObjectLists) {
    CInstance* i = Saved();
    i->deactivated = 1;
    GrowBuffer b;
    i->WriteSave(&b);
    b.Seek(buffer_seek_start, 0);
    CInstance back(0.0f, 0.0f, 0, -1, false);
    ASSERT_TRUE(back.ReadSave(&b, true));
    EXPECT_EQ(back.deactivated, 1);
    // The record still ties the instance to its object; only the list membership is left out. That
    // is why the end of this test has no RemoveInstance call.
    EXPECT_EQ(back.object, ObjectMap_Find(0));
    EXPECT_FALSE(ObjectMap_Find(0)->instances.Contains(&back));
    back.object = nullptr;
}

TEST_F(SaveTest, VariableCountMismatchWarnsAndLoads) {
    CInstance* i = Saved();
    GrowBuffer b;
    i->WriteSave(&b);
    b.Seek(buffer_seek_start, 0);
    // Changed only after writing, so the record holds four variables while the running game has
    // five. The saved ones load in their places, the fifth stays unset, and the mismatch gives a
    // warning without ending the game.
    InstanceVariableCount = 5;  // the game now declares one more
    CInstance back(0.0f, 0.0f, 0, -1, false);
    ASSERT_TRUE(back.ReadSave(&b, false));
    EXPECT_EQ(world.debugText, "WARNING! game_load variable mismatch - unpredictable results!");
    EXPECT_EQ(back.GetVarSlot(0)->val, 2.5);
    EXPECT_EQ(back.GetVarSlot(4)->Kind(), KIND_UNSET);
    EXPECT_EQ(World::Exits(), 0) << world.LastError();
}

TEST_F(SaveTest, ShortOrMiscountedRecordsAreRefused) {
    CInstance* i = Saved();
    GrowBuffer whole;
    i->WriteSave(&whole);
    // Each case damages a copy of one good record and names part of the error it must give. Item
    // 64 is the count, so cutting to 65 items leaves a count of four with no values behind it.
    // Losing only the last three bytes is reported as a short record, not as a bad count.
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* message;
    } cases[] = {
        {"fixed part cut", [](std::vector<uint8_t>& v) { v.resize(100); }, "cut short"},
        {"count without values", [](std::vector<uint8_t>& v) { v.resize(65 * 4); }, "do not fit"},
        {"count too large", [](std::vector<uint8_t>& v) { int32_t n = 1000000; std::memcpy(v.data() + 64 * 4, &n, 4); }, "do not fit"},
        {"negative count", [](std::vector<uint8_t>& v) { int32_t n = -1; std::memcpy(v.data() + 64 * 4, &n, 4); }, "do not fit"},
        {"last value cut", [](std::vector<uint8_t>& v) { v.resize(v.size() - 3); }, "cut short"},
    };
    for (const Case& c : cases) {
        Error_ResetState();
        // The number of exits is compared with its value before the load, so each refusal must add
        // exactly one, whatever earlier cases added.
        int exits = World::Exits();
        // A fresh copy for each case keeps one kind of damage from carrying over into the next.
        std::vector<uint8_t> bytes = whole.Bytes();
        c.damage(bytes);
        GrowBuffer b(bytes);
        CInstance back(0.0f, 0.0f, 0, -1, false);
        EXPECT_FALSE(back.ReadSave(&b, false)) << c.what;
        EXPECT_EQ(World::Exits(), exits + 1) << c.what;
        EXPECT_NE(world.LastError().find(c.message), std::string::npos) << c.what << ": " << world.LastError();
    }
}

}  // namespace

}  // namespace test_save
