// OBJT written by the builder and read back into the object map: records,
// event tables, parent links, preparation, run-time changes, damage refused.
#include <gtest/gtest.h>

#include "runtime/core/archive_view.h"
#include "runtime/core/code.h"
#include "runtime/core/console.h"
#include "runtime/core/instance_seam.h"
#include "runtime/instance/dispatch.h"
#include "runtime/instance/event.h"
#include "runtime/instance/object.h"
#include "runtime/instance/object_table.h"
#include "tables_test_support.h"

namespace test_objects_roundtrip {

using namespace archive;

namespace {

// Builds archives, for the most part one with five object slots, reads them back and compares the
// object map with what went in. FiveObjects supplies the content, BuildAndRead turns it into bytes
// and loads them, and the tests then look at the map through calls such as ObjectMap_Find and
// Object_Name. The map is shared state: additions, deletions and parent links made by one step are
// seen by the steps after it. The damage test works on the bytes instead, changing one word per
// case and reading again.
class ObjectsRoundTrip : public TablesArchiveTest {
protected:
    // An object's index is its place in the list at the end: 0 obj_a, 1 empty, 2 obj_child, 3
    // obj_parent, 4 obj_phys. The parent fields and the tests use these numbers directly, so a new
    // object belongs at the end.
    ArchiveContent FiveObjects(uint8_t version = 16) const {
        ArchiveContent c = Content();
        c.header.bytecodeVersion = version;
        ObjectsContent objects;
        ObjectContent a;
        a.name = "obj_a";
        a.visible = true;
        a.solid = false;
        a.persistent = true;
        a.depth = -100;
        // Names no object, so the number must survive the reading while the parent pointer stays
        // null.
        a.parent = -100;
        a.sprite = 12;
        a.mask = 444;
        // Each entry is type, subtype and code index. Subtype 10 comes before 3 so that an array
        // sized from the last entry, not the highest, would be too short.
        a.events = {{7, 10, 1}, {7, 3, 2}, {0, 0, 3}, {12, 0, 4}};
        ObjectContent child;
        child.name = "obj_child";
        // The chain runs 2 to 3 to 0, which covers a parent stored after its child as well as one
        // stored before it.
        child.parent = 3;
        child.sprite = static_cast<int32_t>(0x80000005u);  // the marker bit on sprite 5
        child.solid = true;
        child.visible = false;
        child.events = {{3, 0, 5}};
        ObjectContent parent;
        parent.name = "obj_parent";
        parent.parent = 0;
        parent.sprite = static_cast<int32_t>(0x90000001u);  // bit 28 set: no marker
        ObjectContent phys;
        phys.name = "obj_phys";
        phys.usesPhysics = true;
        phys.sensor = true;
        phys.shape = 2;
        phys.density = 0.75f;
        phys.restitution = 0.25f;
        phys.group = -3;
        phys.linearDamping = 0.5f;
        phys.angularDamping = 0.125f;
        phys.friction = 0.9f;
        // Awake, kinematic and friction all differ from the values an older archive gets, so the
        // version 8 test can tell a default from a stored value.
        phys.awake = false;
        phys.kinematic = true;
        phys.shapePoints = {{1, 2}, {3, 4}, {5, 6}};
        objects.objects = {a, std::nullopt, child, parent, phys};
        c.tables.objects = objects;
        return c;
    }
};

}  // namespace

TEST_F(ObjectsRoundTrip, RecordsEventTablesAndParents) {
    ASSERT_TRUE(BuildAndRead(FiveObjects())) << Archive_DamageText();
    // The empty slot counts too: four objects, five slots.
    EXPECT_EQ(Object_Count(), 5);

    CObjectZD* a = ObjectMap_Find(0);
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->name, "obj_a");
    EXPECT_EQ(a->index, 0);
    // 22 is 16 + 4 + 2. The child's 17 is 16 + 1, so 16 is the collision bit the two share and 1
    // is solid.
    EXPECT_EQ(a->flags, 22u) << "visible, persistent, collisions enabled";
    EXPECT_EQ(a->depth, -100);
    EXPECT_EQ(a->sprite, 12);
    EXPECT_EQ(a->mask, 444);
    EXPECT_EQ(a->parent, -100);
    EXPECT_EQ(a->parentObject, nullptr);
    // Type 7 subtypes 10 and 3: an array of 11 with entries 3 and 10 set.
    ASSERT_EQ(a->events[7].count, 11);
    // The array reaches from 0 to the highest subtype, so the gaps must be null pointers.
    for (int s = 0; s < 11; ++s) EXPECT_EQ(a->events[7].items[s] != nullptr, s == 3 || s == 10) << s;
    ASSERT_NE(a->GetEvent(7, 10), nullptr);
    EXPECT_EQ(a->GetEvent(7, 10)->code->codeIndex, 1);
    EXPECT_EQ(a->GetEvent(7, 3)->code->codeIndex, 2);
    EXPECT_EQ(a->GetEvent(0, 0)->code->codeIndex, 3);
    EXPECT_EQ(a->GetEvent(12, 0)->code->codeIndex, 4);
    EXPECT_EQ(a->events[3].count, 0);

    CObjectZD* child = ObjectMap_Find(2);
    CObjectZD* parent = ObjectMap_Find(3);
    ASSERT_NE(child, nullptr);
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(child->parentObject, parent) << "a parent with a higher index is linked too";
    EXPECT_EQ(parent->parentObject, a);
    EXPECT_EQ(child->flags, 17u) << "solid, collisions enabled";
    EXPECT_EQ(child->sprite, 5);
    EXPECT_TRUE(ObjectMarkerSeen);
    EXPECT_EQ(parent->sprite, static_cast<int32_t>(0x90000001u));
    // Object 0 is two steps up, so this needs the whole chain and not just the direct parent.
    EXPECT_TRUE(child->HasAncestor(0));

    // The empty slot.
    EXPECT_FALSE(Object_Exists(1));
    EXPECT_STREQ(Object_Name(1), "<undefined>");
    EXPECT_STREQ(Object_Name(3), "obj_parent");
    EXPECT_EQ(Object_FindByName("obj_phys"), 4);
    EXPECT_EQ(Object_FindByName("obj_missing"), -1);

    // Physics settings of version 9 and later.
    CObjectZD* phys = ObjectMap_Find(4);
    EXPECT_TRUE(phys->usesPhysics);
    EXPECT_TRUE(phys->sensor);
    EXPECT_EQ(phys->shape, 2);
    EXPECT_EQ(phys->density, 0.75f);
    EXPECT_EQ(phys->restitution, 0.25f);
    EXPECT_EQ(phys->group, -3);
    EXPECT_EQ(phys->linearDamping, 0.5f);
    EXPECT_EQ(phys->angularDamping, 0.125f);
    EXPECT_EQ(phys->friction, 0.9f);
    EXPECT_FALSE(phys->awake);
    EXPECT_TRUE(phys->kinematic);
    ASSERT_EQ(phys->pointCount, 3);
    // Three points lie flat as x, y pairs: the second point, {3, 4}, is at places 2 and 3.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(phys->points[i], float(i + 1));
}

// The same objects in the older format: friction 0.9, awake false and kinematic true are replaced
// by defaults, and the points and events behind them must still be found.
TEST_F(ObjectsRoundTrip, VersionEightTakesThePhysicsDefaults) {
    ASSERT_TRUE(BuildAndRead(FiveObjects(8))) << Archive_DamageText();
    CObjectZD* phys = ObjectMap_Find(4);
    ASSERT_NE(phys, nullptr);
    EXPECT_EQ(phys->friction, 0.2f);
    EXPECT_EQ(phys->awake, 1);
    EXPECT_EQ(phys->kinematic, 0);
    ASSERT_EQ(phys->pointCount, 3);
    EXPECT_EQ(phys->points[5], 6.0f);
    EXPECT_EQ(ObjectMap_Find(0)->GetEvent(7, 10)->code->codeIndex, 1) << "the event part follows the points";
}

TEST_F(ObjectsRoundTrip, PrepareWritesOneLinePerObject) {
    ASSERT_TRUE(BuildAndRead(FiveObjects()));
    Console_EnableReleaseOutput(true);
    // Drops what the reading may have printed, since the whole captured text is compared below.
    captured.output.clear();
    EXPECT_TRUE(Object_Prepare());
    Console_EnableReleaseOutput(false);
    // The heading counts slots and the lines count objects, so slot 1 is in the 5 but has no line.
    EXPECT_EQ(captured.output,
              "Preparing 5 objects:\n\tObjects 0: obj_a\n\tObjects 2: obj_child\n\tObjects 3: obj_parent\n"
              "\tObjects 4: obj_phys\n");
    EXPECT_EQ(CurrentEventObject, 4);
}

TEST_F(ObjectsRoundTrip, RunTimeAdditionsAndDeletions) {
    ASSERT_TRUE(BuildAndRead(FiveObjects()));
    // Both lookups come before the addition, so a name index built by them would be out of date if
    // Object_Add did not account for it.
    EXPECT_EQ(Object_FindByName("obj_child"), 2);
    EXPECT_EQ(Object_FindByName("__newobject5"), -1);
    EXPECT_EQ(Object_Add(), 5);
    EXPECT_STREQ(Object_Name(5), "__newobject5");
    EXPECT_EQ(Object_FindByName("__newobject5"), 5) << "a lookup after an addition finds the new name";
    EXPECT_EQ(ObjectMap_Find(5)->parentObject, nullptr);
    EXPECT_TRUE(Object_Delete(2));
    EXPECT_FALSE(Object_Exists(2));
    EXPECT_STREQ(Object_Name(2), "<undefined>");
    EXPECT_EQ(Object_FindByName("obj_child"), -1);
    EXPECT_EQ(Object_Add(), 6) << "a deleted index is never given out again";
    // Deleting an index that was never used still reports success and changes nothing in the
    // count.
    EXPECT_TRUE(Object_Delete(99));
    // Five slots from the archive and two added; the deletion of 2 does not lower the count, which
    // is why the next index stays unused.
    EXPECT_EQ(Object_Count(), 7);
    // Linking again keeps what is linked; a parent index that names no object leaves the pointer alone.
    ObjectMap_Find(6)->parent = 2;
    // Object 2 was deleted above, so this parent index has nothing to point to.
    Object_LinkParents();
    EXPECT_EQ(ObjectMap_Find(6)->parentObject, nullptr);
    ObjectMap_Find(6)->parent = 3;
    Object_LinkParents();
    EXPECT_EQ(ObjectMap_Find(6)->parentObject, ObjectMap_Find(3));
    ObjectEventClear_Stub();
    EXPECT_EQ(Object_Count(), 7);
}

TEST_F(ObjectsRoundTrip, AnEmptyChunkAndAReset) {
    ArchiveContent c = Content();
    c.tables.objects = ObjectsContent();
    ASSERT_TRUE(BuildAndRead(c));
    EXPECT_EQ(Object_Count(), 0);
    EXPECT_EQ(Object_Add(), 0);
    // Empties the map, so the object added just above is gone too.
    Object_Init();
    EXPECT_EQ(Object_Count(), 0);
    EXPECT_FALSE(Object_Exists(0));
}

TEST_F(ObjectsRoundTrip, DamagedRecordsAreRefused) {
    const std::vector<uint8_t> good = BuildArchive(FiveObjects());
    // FindChunk searches the fixture's bytes, so they must be filled before it is called.
    bytes = good;
    // The 8 skips the chunk's tag and length; the first word after them is the object count,
    // followed by the record offsets.
    const uint32_t chunk = FindChunk("OBJT") + 8;
    const uint32_t record = Archive_U32(&good[chunk + 4]);           // obj_a
    // Holds for obj_a because it has no shape points; with points, the event part would start
    // further on.
    const uint32_t typeCountWord = record + 20 * 4;                   // after the fixed and physics words
    // Skips the type count and seven offsets to reach the list for type 7. Offsets count from the
    // start of the archive, so they index the bytes directly.
    const uint32_t list7 = Archive_U32(&good[typeCountWord + 4 + 7 * 4]);
    const uint32_t event = Archive_U32(&good[list7 + 4]);
    const uint32_t size = static_cast<uint32_t>(good.size());
    struct Case {
        const char* what;
        uint32_t at;
        uint32_t value;
    };
    // Some values lie just inside a limit: a record at size - 16 starts within the archive but has
    // no room for its 20 words. The count 0x40000000 times 4 is 2^32, which becomes 0 in 32 bits,
    // so a length check must not multiply that way.
    const Case cases[] = {
        {"count past the chunk", chunk, 1000},
        {"record outside the archive", chunk + 4, 0xFFFFFF00u},
        {"record cut by the archive's end", chunk + 4, size - 16},
        {"name outside the archive", record, 0x7FFFFFFFu},
        {"point count past the archive", record + 16 * 4, 0x40000000u},
        {"type-list count past the archive", typeCountWord, 0x40000000u},
        {"type list outside the archive", typeCountWord + 4 + 7 * 4, 0xFFFFFFF0u},
        {"event count past the archive", list7, 0x3FFFFFFFu},
        {"event record outside the archive", list7 + 4, size - 2},
        {"negative subtype", event, 0xFFFFFFFFu},
        {"first action outside the archive", event + 8, 0x7FFFFFF0u},
    };
    for (const Case& k : cases) {
        // Starts again from the undamaged bytes, so one wrong word alone explains the refusal.
        bytes = good;
        Archive_PutU32(&bytes[k.at], k.value);
        EXPECT_FALSE(Read()) << k.what;
        EXPECT_TRUE(ArchiveDamaged) << k.what;
        // Records ahead of the damaged one may already be in the map; they must not carry over
        // into the next case.
        Object_Free();
    }
    // Type lists past the fifteenth are not read; an action count of 0 gives an absent event.
    bytes = good;
    Archive_PutU32(&bytes[event + 4], 0);
    ASSERT_TRUE(Read()) << Archive_DamageText();
    // The slot for subtype 10 is still filled, as the next line shows, but GetEvent treats an
    // event without actions as absent.
    EXPECT_EQ(ObjectMap_Find(0)->GetEvent(7, 10), nullptr);
    EXPECT_NE(ObjectMap_Find(0)->events[7].items[10], nullptr);
}

}  // namespace test_objects_roundtrip
