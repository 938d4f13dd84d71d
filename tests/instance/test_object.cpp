// Object records: reading OBJT records, the event table, ancestors and the
// instance lists through a parent chain.
#include <cstring>
#include <vector>

#include "instance_world.h"
#include "runtime/core/archive_view.h"
#include "runtime/instance/object_table.h"
#include "runtime/run/archive.h"

namespace test_object {

using instworld::InstanceTest;

namespace {

// An archive image in memory that object records are read from.
class ArchiveImage {
public:
    // Saves the loaded archive's globals and sets the bytecode version that LoadFromArchive reads
    // by. The base and size are only taken over later, in Record, so a test has to call Record
    // before it loads.
    explicit ArchiveImage(uint8_t version) {
        savedBase = ArchiveBase;
        savedSize = ArchiveSize;
        savedVersion = ArchiveHeader.bytecodeVersion;
        ArchiveHeader.bytecodeVersion = version;
        Archive_ClearDamage();
        words.assign(4, 0);  // offset 0 is never a record
    }
    // Puts the saved globals back before the vectors are freed; otherwise ArchiveBase would still
    // point into freed bytes. Clearing the damage flag keeps a refusal in one block from reaching
    // the next. An object declared after the image is destroyed before this runs, while the image
    // is still in place.
    ~ArchiveImage() {
        ArchiveBase = savedBase;
        ArchiveSize = savedSize;
        ArchiveHeader.bytecodeVersion = savedVersion;
        Archive_ClearDamage();
    }
    // Appends words; returns the byte offset of the first.
    uint32_t Add(std::initializer_list<uint32_t> items) {
        // Taken before the insert, so it names the first new word. In a fresh image the first Add
        // returns 16, after the four reserved words; if that record has 22 words, the next Add
        // returns 16 + 88 = 104.
        uint32_t at = static_cast<uint32_t>(words.size() * 4);
        words.insert(words.end(), items.begin(), items.end());
        return at;
    }
    // The bit pattern of a float as one word, so that float fields can stand in the same list as
    // integers; a plain cast would store the rounded value instead.
    static uint32_t F(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        return u;
    }
    // Patches a word already added, for offsets known only once the target has been added. The
    // offset must be a multiple of four and lie within the image, and the change reaches the
    // reader only through a later Record.
    void Set(uint32_t byteOffset, uint32_t value) { words[byteOffset / 4] = value; }
    // Publishes the image as the loaded archive (after every Add).
    const uint8_t* Record(uint32_t offset) {
        // The resize may move the buffer, so pointers from an earlier Record must not be used
        // after this.
        bytes.resize(words.size() * 4);
        for (size_t i = 0; i < words.size(); ++i) Archive_PutU32(&bytes[i * 4], words[i]);
        ArchiveBase = bytes.data();
        ArchiveSize = static_cast<uint32_t>(bytes.size());
        return bytes.data() + offset;
    }

private:
    std::vector<uint32_t> words;
    // ArchiveBase points into this vector from Record until the destructor, so it must not change
    // in between.
    std::vector<uint8_t> bytes;
    uint8_t* savedBase;
    uint32_t savedSize;
    uint8_t savedVersion;
};

TEST_F(InstanceTest, RecordFlagsAndFixedWords) {
    ArchiveImage image(16);
    // name, sprite, visible, solid, depth, persistent, parent, mask; physics
    // words 8-19; no points; no event lists.
    uint32_t at = image.Add({0, 7, 1, 0, static_cast<uint32_t>(-20), 1, 3, 9,
                             1, 1, 2, ArchiveImage::F(0.5f), ArchiveImage::F(0.1f), 4, ArchiveImage::F(0.25f),
                             ArchiveImage::F(0.75f), 0, ArchiveImage::F(0.3f), 0, 1, 0});
    CObjectZD o(5);
    ASSERT_TRUE(o.LoadFromArchive(image.Record(at)));
    // Three bits, 2 + 4 + 16. The record sets visible and persistent and leaves solid at 0; the
    // collisions flag has no word of its own, as the version 8 record below also shows.
    EXPECT_EQ(o.flags, 22u);
    EXPECT_EQ(o.sprite, 7);
    EXPECT_EQ(o.depth, -20);
    EXPECT_EQ(o.parent, 3);
    EXPECT_EQ(o.mask, 9);
    // The index is not in the record; it comes from the constructor.
    EXPECT_EQ(o.index, 5);
    EXPECT_EQ(o.usesPhysics, 1);
    EXPECT_EQ(o.sensor, 1);
    EXPECT_EQ(o.shape, PHYSICS_SHAPE_POLYGON);
    EXPECT_EQ(o.density, 0.5f);
    EXPECT_EQ(o.restitution, 0.1f);
    EXPECT_EQ(o.group, 4);
    EXPECT_EQ(o.linearDamping, 0.25f);
    EXPECT_EQ(o.angularDamping, 0.75f);
    EXPECT_EQ(o.friction, 0.3f);
    EXPECT_EQ(o.awake, 0);
    EXPECT_EQ(o.kinematic, 1);
    EXPECT_EQ(o.pointCount, 0);
    for (int t = 0; t < EVENT_TYPE_COUNT; ++t) EXPECT_EQ(o.events[t].count, 0);
}

// Here the points follow the count in word 16 directly, with no words for friction, awake and
// kinematic. Two points are four floats in words 17 to 20, so points[0] is word 17 and points[3]
// is word 20, and the event list count comes after them in word 21.
TEST_F(InstanceTest, VersionEightTakesPhysicsDefaultsAndPointsFromWord17) {
    ArchiveImage image(8);
    uint32_t at = image.Add({0, static_cast<uint32_t>(-1), 0, 1, 0, 0, static_cast<uint32_t>(-1), static_cast<uint32_t>(-1),
                             1, 0, 0, 0, 0, 0, 0, 0, 2,
                             ArchiveImage::F(1.0f), ArchiveImage::F(2.0f), ArchiveImage::F(3.0f), ArchiveImage::F(4.0f),
                             0});
    CObjectZD o(0);
    ASSERT_TRUE(o.LoadFromArchive(image.Record(at)));
    EXPECT_EQ(o.flags, OBJECT_FLAG_SOLID | OBJECT_FLAG_COLLISIONS);
    EXPECT_EQ(o.sprite, -1);
    EXPECT_EQ(o.friction, 0.2f);
    EXPECT_EQ(o.awake, 1);
    EXPECT_EQ(o.kinematic, 0);
    ASSERT_EQ(o.pointCount, 2);
    EXPECT_EQ(o.points[0], 1.0f);
    EXPECT_EQ(o.points[3], 4.0f);
}

// In this version the event list count follows the mask directly, as word 8, so the record ends
// after nine words. Friction stays 0 and does not take the 0.2 of version 8.
TEST_F(InstanceTest, OldRecordsHaveNoPhysicsWords) {
    ArchiveImage image(5);
    uint32_t at = image.Add({0, 2, 1, 1, 0, 0, static_cast<uint32_t>(-1), static_cast<uint32_t>(-1), 0});
    CObjectZD o(0);
    ASSERT_TRUE(o.LoadFromArchive(image.Record(at)));
    EXPECT_EQ(o.usesPhysics, 0);
    EXPECT_EQ(o.friction, 0.0f);
    EXPECT_EQ(o.sprite, 2);
}

// The top bit alone does not make a marker: 0x80000004 gives sprite 4 and sets the flag, while -1
// and 0x90000001 also have that bit and must come through whole with the flag unset.
TEST_F(InstanceTest, SpriteMarkerBit) {
    struct Case { uint32_t word; int32_t sprite; bool marker; } cases[] = {
        {0x80000004u, 4, true}, {0x00000004u, 4, false}, {0xFFFFFFFFu, -1, false}, {0x90000001u, static_cast<int32_t>(0x90000001u), false},
    };
    for (const Case& c : cases) {
        ArchiveImage image(16);
        uint32_t at = image.Add({0, c.word, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        // The flag is global, so the true from the first case would otherwise still stand when the
        // second is checked.
        ObjectMarkerSeen = false;
        CObjectZD o(0);
        ASSERT_TRUE(o.LoadFromArchive(image.Record(at)));
        EXPECT_EQ(o.sprite, c.sprite) << std::hex << c.word;
        EXPECT_EQ(ObjectMarkerSeen, c.marker) << std::hex << c.word;
    }
    ObjectMarkerSeen = false;
}

TEST_F(InstanceTest, RecordsThatLeaveTheArchiveAreRefused) {
    {
        // The point count runs past the end.
        ArchiveImage image(16);
        // A count of 1000 in word 16 asks for 2000 floats, 8000 bytes, from an image of 96 bytes.
        uint32_t at = image.Add({0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1000, 0, 0, 0});
        CObjectZD o(0);
        EXPECT_FALSE(o.LoadFromArchive(image.Record(at)));
        EXPECT_TRUE(ArchiveDamaged);
    }
    {
        // A type list whose count runs past the end.
        ArchiveImage image(16);
        uint32_t at = image.Add({0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0});
        // 0x40000000 entries of four bytes are 2^32 bytes, which wraps to 0 in 32 bits, so a
        // bounds check on a 32-bit product would accept this list.
        uint32_t list = image.Add({0x40000000u});
        // Word 20 holds the number of type lists and word 21 the offset of the first one.
        image.Set(at + 21 * 4, list);
        CObjectZD o(0);
        EXPECT_FALSE(o.LoadFromArchive(image.Record(at)));
        EXPECT_TRUE(ArchiveDamaged);
    }
    {
        // An event record with a negative subtype.
        ArchiveImage image(16);
        uint32_t at = image.Add({0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0});
        // One entry, whose offset is filled in below once the event record has been added.
        uint32_t list = image.Add({1, 0});
        uint32_t event = image.Add({static_cast<uint32_t>(-3), 0});
        image.Set(at + 21 * 4, list);
        image.Set(list + 4, event);
        CObjectZD o(0);
        EXPECT_FALSE(o.LoadFromArchive(image.Record(at)));
        EXPECT_TRUE(ArchiveDamaged);
        // The bad subtype must be refused before the table grows for it.
        EXPECT_EQ(o.events[0].count, 0);
    }
    {
        // The record itself lies outside.
        ArchiveImage image(16);
        image.Add({0});
        CObjectZD o(0);
        const uint8_t* inside = image.Record(0);
        // The image is 20 bytes long, so a record at byte 8 has only 12 bytes left, three of its
        // eight fixed words.
        EXPECT_FALSE(o.LoadFromArchive(inside + 8));
    }
}

TEST_F(InstanceTest, EmptyTypeListsLeaveTheTableEmpty) {
    ArchiveImage image(16);
    uint32_t at = image.Add({0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0});
    uint32_t empty = image.Add({0});
    // Three type slots in words 21 to 23: the outer two keep offset 0 and the middle one leads to
    // a list with a count of 0. Both forms must load without adding an entry.
    image.Set(at + 22 * 4, empty);
    CObjectZD o(0);
    ASSERT_TRUE(o.LoadFromArchive(image.Record(at)));
    for (int t = 0; t < EVENT_TYPE_COUNT; ++t) EXPECT_EQ(o.events[t].count, 0);
}

TEST_F(InstanceTest, EventTableGrowsToTheHighestSubtype) {
    CObjectZD* o = world.AddObject(0, "obj");
    world.AddEvent(0, EV_OTHER, 10, "user0");
    world.AddEvent(0, EV_OTHER, 3, "room end");
    // Subtype 10 needs slots 0 to 10, hence 11; adding subtype 3 afterwards must not shrink the
    // table. The slots in between hold null.
    ASSERT_EQ(o->events[EV_OTHER].count, 11);
    for (int s = 0; s < 11; ++s) EXPECT_EQ(o->events[EV_OTHER].items[s] != nullptr, s == 3 || s == 10) << s;
    EXPECT_NE(o->GetEvent(EV_OTHER, 10), nullptr);
    EXPECT_EQ(o->GetEvent(EV_OTHER, 11), nullptr);
    EXPECT_EQ(o->GetEvent(EV_OTHER, 4), nullptr);

    // An event whose code was never loaded does not count.
    o->SetEvent(EV_STEP, 0, new CEvent());
    EXPECT_EQ(o->GetEvent(EV_STEP, 0), nullptr);
    EXPECT_EQ(o->FindEvent(EV_STEP, 0), nullptr);
}

TEST_F(InstanceTest, InvalidEventArgumentsAreReported) {
    CObjectZD* o = world.AddObject(0, "obj");
    for (auto [type, subtype] : {std::pair{15, 0}, std::pair{-1, 0}, std::pair{3, -1}}) {
        Error_ResetState();
        // The exit counter is shared by the whole class, so the test compares it with its value
        // just before the call.
        int exits = instworld::World::Exits();
        EXPECT_EQ(o->GetEvent(type, subtype), nullptr);
        EXPECT_EQ(instworld::World::Exits(), exits + 1) << type << "," << subtype;
        EXPECT_NE(world.LastError().find("Invalid event argument"), std::string::npos);
    }
}

TEST_F(InstanceTest, AncestorsFollowTheParentIndex) {
    world.AddObject(0, "obj_a");
    world.AddObject(1, "obj_b", 0);
    CObjectZD* c = world.AddObject(2, "obj_c", 1);
    world.AddObject(3, "obj_lone");
    CObjectZD* orphan = world.AddObject(4, "obj_orphan", 99);
    EXPECT_TRUE(c->HasAncestor(1));
    EXPECT_TRUE(c->HasAncestor(0));
    // An object does not count as its own ancestor.
    EXPECT_FALSE(c->HasAncestor(2));
    EXPECT_FALSE(c->HasAncestor(3));
    EXPECT_FALSE(orphan->HasAncestor(99 + 1));
    // Object 99 does not exist, yet it counts: the parent index is compared before the object is
    // looked up. Asking for 100 fails because the walk cannot go on past the missing 99.
    EXPECT_TRUE(orphan->HasAncestor(99));

    // A parent cycle in the data ends the walk instead of looping.
    CObjectZD* loop = world.AddObject(5, "obj_loop", 5);
    EXPECT_FALSE(loop->HasAncestor(3));
    EXPECT_EQ(loop->FindEvent(EV_STEP, 0), nullptr);
}

TEST_F(InstanceTest, InstanceListsCoverTheChain) {
    CObjectZD* a = world.AddObject(0, "obj_a");
    CObjectZD* b = world.AddObject(1, "obj_b", 0);
    CObjectZD* c = world.AddObject(2, "obj_c", 1);
    CInstance* i = world.Make(2);
    CInstance* j = world.Make(1);
    EXPECT_TRUE(c->instances.Contains(i));
    EXPECT_FALSE(b->instances.Contains(i));
    for (CObjectZD* o : {a, b, c}) EXPECT_TRUE(o->instancesInherited.Contains(i)) << o->name;
    EXPECT_EQ(a->instancesInherited.count, 2);
    // Instances are appended in the order they are made, so i, made of the grandchild, comes
    // before j.
    EXPECT_EQ(a->instancesInherited.first->item, i);
    EXPECT_EQ(a->instancesInherited.last->item, j);

    // Called on the object itself, this must also take i out of the inherited lists of both
    // ancestors, while j stays in b's.
    c->RemoveInstance(i);
    for (CObjectZD* o : {a, b, c}) {
        EXPECT_FALSE(o->instances.Contains(i)) << o->name;
        EXPECT_FALSE(o->instancesInherited.Contains(i)) << o->name;
    }
    EXPECT_EQ(b->instancesInherited.count, 1);
    i->object = nullptr;  // no longer listed

    b->ClearInstanceLists();
    EXPECT_EQ(b->instances.count, 0);
    EXPECT_EQ(b->instancesInherited.first, nullptr);
    j->object = nullptr;
    a->ClearInstanceLists();
}

TEST_F(InstanceTest, NamesOfTheMap) {
    CObjectZD* o = world.AddObject(3, "obj_named");
    EXPECT_STREQ(Object_Name(3), "obj_named");
    EXPECT_STREQ(Object_Name(4), "<undefined>");
    EXPECT_TRUE(Object_Exists(3));
    EXPECT_FALSE(Object_Exists(-1));
    EXPECT_EQ(Object_Find(3), o);
    o->SetName("");
    EXPECT_EQ(o->name, nullptr);
    // An object whose name is null gives the same text as an index without an object.
    EXPECT_STREQ(Object_Name(3), "<undefined>");
}

TEST_F(InstanceTest, CompileSetsTheEventRecord) {
    world.AddObject(0, "obj");
    world.AddEvent(0, EV_ALARM, 4, "alarm 4");
    // A value that Compile would not leave behind, so the check below shows that the type was
    // really written.
    CurrentEventType = -9;
    EXPECT_TRUE(ObjectMap_Find(0)->Compile());
    EXPECT_EQ(CurrentEventType, EV_ALARM);
    EXPECT_EQ(CurrentEventNumber, 4);
}

}  // namespace

namespace {

// Event searches answer what the tables and parents say at the time of the
// query, after they changed at run time.
TEST_F(InstanceTest, EventSearchesSeeParentsAndEventsChangedAfterAQuery) {
    world.AddObject(0, "obj_base");
    CObjectZD* middle = world.AddObject(1, "obj_middle");
    CObjectZD* leaf = world.AddObject(2, "obj_leaf", 1);
    world.AddObject(3, "obj_target");
    CObjectZD* target = world.AddObject(4, "obj_target_child", 3);
    // Gives the index of the object whose event was found, or -1 for none, so the tests can tell
    // an inherited event from a nearer one.
    auto owner = [](int object, int type, int subtype) {
        int found = -1;
        return Object_FindEvent(object, type, subtype, &found) != nullptr ? found : -1;
    };
    // These searches find nothing on purpose: an answer remembered here would be out of date after
    // the changes below.
    EXPECT_FALSE(leaf->HasEvent(EV_STEP, 0));
    EXPECT_EQ(owner(2, EV_STEP, 0), -1);
    EXPECT_EQ(leaf->FindEvent(EV_COLLISION, 4), nullptr);

    // An ancestor given at run time brings its events.
    world.AddEvent(0, EV_STEP, 0, "base step");
    world.AddEvent(0, EV_COLLISION, 3, "base hits target");
    // The base has the event now, but the middle object is not yet linked to it.
    EXPECT_FALSE(leaf->HasEvent(EV_STEP, 0));
    middle->SetParent(0);
    EXPECT_TRUE(leaf->HasEvent(EV_STEP, 0));
    EXPECT_EQ(owner(2, EV_STEP, 0), 0);
    // The collision search falls back to the other object's ancestors.
    EXPECT_FALSE(leaf->HasEvent(EV_COLLISION, 4));
    // Nothing from the leaf upwards has a collision event for object 4. The base has one for 3,
    // the parent of 4, so FindEvent returns that one and the owner is 0, while HasEvent looks for
    // the exact subtype only.
    EXPECT_NE(leaf->FindEvent(EV_COLLISION, 4), nullptr);
    EXPECT_EQ(owner(2, EV_COLLISION, 4), 0);

    // A nearer event added later wins; an event stored before its code was
    // loaded counts once it is.
    world.AddEvent(1, EV_STEP, 0, "middle step");
    EXPECT_EQ(owner(2, EV_STEP, 0), 1);
    // The pointer is kept so that the code can be set while the event already stands in the table.
    // That change does not pass through the object, and the next search must still see it.
    CEvent* pending = new CEvent();
    leaf->SetEvent(EV_STEP, 0, pending);
    EXPECT_EQ(owner(2, EV_STEP, 0), 1);
    pending->SetCode(new CCode(-1));
    EXPECT_EQ(owner(2, EV_STEP, 0), 2);
    // A cleared entry falls back to the ancestors again.
    leaf->SetEvent(EV_STEP, 0, nullptr);
    EXPECT_EQ(owner(2, EV_STEP, 0), 1);

    // The other object's ancestry changing changes the fall-back.
    target->SetParent(-1);
    // Neither the leaf nor its ancestors changed here, only the object it would collide with.
    EXPECT_EQ(leaf->FindEvent(EV_COLLISION, 4), nullptr);
    // Linked again so that the last collision checks can fail to find an event only because the
    // middle object was cut off.
    target->SetParent(3);
    EXPECT_NE(leaf->FindEvent(EV_COLLISION, 4), nullptr);

    // The chain cut again: nothing inherited is left.
    middle->SetParent(-1);
    // The middle object's own step event is still one link away; only what came from the base is
    // gone.
    EXPECT_EQ(owner(2, EV_STEP, 0), 1);
    EXPECT_EQ(leaf->FindEvent(EV_COLLISION, 4), nullptr);
    EXPECT_EQ(owner(2, EV_COLLISION, 4), -1);
}

// An object added or deleted at run time is seen by the next search.
TEST_F(InstanceTest, EventSearchesSeeObjectsAddedAndDeleted) {
    // The parent index is given before object 1 exists. Between the searches nothing is called on
    // the child, so adding and deleting object 1 must by itself change the answer.
    CObjectZD* child = world.AddObject(0, "obj_child", 1);
    EXPECT_FALSE(child->HasEvent(EV_DRAW, 0));
    world.AddObject(1, "obj_parent");
    world.AddEvent(1, EV_DRAW, 0, "parent draw");
    EXPECT_TRUE(child->HasEvent(EV_DRAW, 0));
    Object_Delete(1);
    EXPECT_FALSE(child->HasEvent(EV_DRAW, 0));
}

}  // namespace

}  // namespace test_object
