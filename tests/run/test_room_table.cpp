// The room table, the room order, run-time rooms and records, and tiles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "room_world.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/run/globals_defaults.h"
#include "runtime/graphics/room.h"
#include "runtime/run/room_start.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/run_state.h"

namespace test_room_table {

using namespace roomworld;

namespace {

// Replaces the room order: the old array is freed before the new one takes its place, so the
// pointer must be null or from the same allocator. One element more than needed is requested, so
// an empty order still asks for 4 bytes; count leaves that spare element out.
void SetOrder(const std::vector<int32_t>& order) {
    MEM_FREE(RoomOrder.items);
    RoomOrder.items = static_cast<int32_t*>(MEM_ALLOC(static_cast<uint32_t>(4 * (order.size() + 1))));
    RoomOrder.count = static_cast<int32_t>(order.size());
    for (size_t i = 0; i < order.size(); ++i) RoomOrder.items[i] = order[i];
}

// The trailing underscore keeps the fixture's name apart from the global RoomTable, which a test
// body here uses directly.
class RoomTable_ : public RoomTest {};

TEST_F(RoomTable_, NamesExistenceAndLookupByName) {
    world.AddRoom({"rm_a"});
    world.AddRoom({"rm_b"});
    // Lengthening the table from 2 to 3 makes index 2 exist without a room, so the next room lands
    // at 3 and the count becomes 4. Count therefore includes empty slots, and Room_Exists has to
    // be asked before an index is used.
    RoomTable_SetLength(3);  // an index without a template
    RoomTable.names[2] = nullptr;
    world.AddRoom({"rm_a"});  // the same name again, at 3
    EXPECT_EQ(Room_Count(), 4);
    EXPECT_TRUE(Room_Exists(1));
    EXPECT_FALSE(Room_Exists(2));
    EXPECT_FALSE(Room_Exists(-1));
    EXPECT_FALSE(Room_Exists(4));
    EXPECT_STREQ(Room_Name(1), "rm_b");
    EXPECT_STREQ(Room_Name(2), "<undefined>");
    EXPECT_STREQ(Room_Name(9), "<undefined>");
    EXPECT_EQ(Room_Get(2), nullptr);
    EXPECT_EQ(Room_Get(-3), nullptr);
    EXPECT_EQ(Room_FindByName("rm_a"), 0);  // the lowest index
    EXPECT_EQ(Room_FindByName("RM_A"), -1);  // case matters
    EXPECT_EQ(Room_FindByName(""), -1);
    EXPECT_EQ(Room_FindByName("rm_c"), -1);
}

TEST_F(RoomTable_, NeighboursInTheOrder) {
    for (int i = 0; i < 4; ++i) world.AddRoom({"rm"});
    // Neighbours go by position in this list, not by room number: after room 3 comes room 0, and
    // before room 1 comes room 2.
    SetOrder({3, 0, 2, 1});
    EXPECT_EQ(Room_First(), 3);
    EXPECT_EQ(Room_Last(), 1);
    EXPECT_EQ(Room_Next(3), 0);
    EXPECT_EQ(Room_Next(0), 2);
    EXPECT_EQ(Room_Next(2), 1);
    EXPECT_EQ(Room_Previous(1), 2);
    EXPECT_EQ(Room_Previous(2), 0);
    EXPECT_EQ(Room_Previous(0), 3);
    // A room outside the order: the walks end on their last candidates.
    EXPECT_EQ(Room_Previous(7), 2);
    // An unlisted room gets a real room back instead of -1: 0 stands at position 1 and 2 at
    // position 2 of the order 3, 0, 2, 1. A result other than -1 is thus no proof that the room
    // asked about is in the order.
    EXPECT_EQ(Room_Next(7), 0);
    // A sole entry is both first and last, so it has no neighbour on either side.
    SetOrder({5});
    EXPECT_EQ(Room_Next(5), -1);
    EXPECT_EQ(Room_Previous(5), -1);
    SetOrder({});
    EXPECT_EQ(Room_First(), -1);
    EXPECT_EQ(Room_Last(), -1);
}

// Both calls append at the end of the table and build the name from the new index, so with two
// rooms present the first addition is 2 and is called "__newroom2".
TEST_F(RoomTable_, RoomAddAndDuplicateNameTheirRoomsByIndex) {
    world.AddRoom({"rm_a"});
    RoomSpec b{"rm_b"};
    b.width = 320;
    b.instances = {{5, 6, 0, 100001}};
    world.AddRoom(b);
    const int added = Room_Add();
    const int second = Room_Add();
    EXPECT_EQ(added, 2);
    EXPECT_EQ(second, 3);
    EXPECT_STREQ(Room_Name(2), "__newroom2");
    EXPECT_STREQ(Room_Name(3), "__newroom3");
    CRoom* fresh = Room_Get(2);
    EXPECT_EQ(fresh->width, 640);
    EXPECT_EQ(fresh->height, 480);
    EXPECT_EQ(fresh->speed, 30);
    EXPECT_EQ(fresh->colour, 0xC0C0C0u);
    // A new room carries an empty record list, not a null pointer, so its count can be read
    // straight away.
    ASSERT_NE(fresh->instanceRecords, nullptr);
    EXPECT_EQ(fresh->instanceRecords->count, 0);

    // The copy takes index 4, the table's length after the two additions, and a name made from
    // that index; the source's name "rm_b" is not carried over.
    const int copy = Room_Duplicate(1);
    EXPECT_EQ(copy, 4);
    EXPECT_STREQ(Room_Name(4), "__newroom4");
    CRoom* dup = Room_Get(4);
    EXPECT_EQ(dup->width, 320);
    ASSERT_NE(dup->instanceRecords, nullptr);
    ASSERT_EQ(dup->instanceRecords->count, 1);
    EXPECT_NE(dup->instanceRecords, Room_Get(1)->instanceRecords);  // its own copy
    EXPECT_EQ(dup->instanceRecords->items[0]->id, 100001);
    EXPECT_EQ(dup->active.count, 0);  // no instances made
    // An index past the end and a negative one are both refused with -1, and no room is made for
    // them.
    EXPECT_EQ(Room_Duplicate(9), -1);
    EXPECT_EQ(Room_Duplicate(-1), -1);
}

// The first argument of Room_Assign is the slot to overwrite and the second is the source. Unlike
// Room_Duplicate, it also makes the instances that the source's records place.
TEST_F(RoomTable_, RoomAssignCopiesTheSourceWithItsPlacedInstances) {
    RoomSpec a{"rm_a"};
    a.width = 100;
    a.instances = {{1, 1, 0, 100001}};
    world.AddRoom(a);
    world.AddRoom({"rm_b"});
    // Index 5 is tried once as the source and once as the destination; either one out of range
    // makes the call fail.
    EXPECT_FALSE(Room_Assign(0, 5));
    EXPECT_FALSE(Room_Assign(5, 0));
    // Assignment puts a different CRoom object into the slot, so a pointer fetched earlier no
    // longer denotes the room at that index and has to be fetched again.
    CRoom* old = Room_Get(1);
    ASSERT_TRUE(Room_Assign(1, 0));
    CRoom* assigned = Room_Get(1);
    EXPECT_NE(assigned, old);
    EXPECT_EQ(assigned->width, 100);
    EXPECT_EQ(assigned->active.count, 1);
    // The name belongs to the slot: room 1 has the contents of "rm_a" but is still found as
    // "rm_b".
    EXPECT_STREQ(Room_Name(1), "rm_b");
    EXPECT_EQ(RetiredRooms.count, 1);  // kept until shutdown
}

TEST_F(RoomTable_, RunTimeInstanceRecordTakesTheNextIdAndRunsNoCode) {
    world.AddObject(0, "obj_a");
    world.AddEvent(0, EV_CREATE, 0, "create");
    world.AddRoom({"rm_a"});
    // The counter holds the last id given out. It is raised before use, so 100050 yields 100051
    // and then 100052.
    InstanceIdCounter = 100050;
    EXPECT_EQ(Room_Get(0)->AddInstanceRecord(12.9f, -3.7f, 0), 100051);
    EXPECT_EQ(Room_Get(0)->AddInstanceRecord(1.0f, 1.0f, 0), 100052);
    EXPECT_EQ(InstanceIdCounter, 100052);
    const RoomInstanceRecord* r = Room_Get(0)->instanceRecords->items[0];
    // Positions are cut toward zero, not rounded down: 12.9 becomes 12, and -3.7 becomes -3 where
    // a floor would give -4.
    EXPECT_EQ(r->x, 12);
    EXPECT_EQ(r->y, -3);
    EXPECT_EQ(r->colour, 0xFFFFFFFFu);
    EXPECT_EQ(r->xscale, 1.0f);
    // Starting the room turns the two records into instances with the ids they were given. The
    // object's create event runs for each; what they lack is creation code of their own, hence the
    // null pointers below.
    StartRoom(0, false);
    EXPECT_EQ(ActiveIds(), (std::vector<int>{100051, 100052}));
    EXPECT_EQ(world.Labels(), (std::vector<std::string>{"create", "create"}));
    EXPECT_EQ(Find(100051)->creationCode, nullptr);
    EXPECT_EQ(Find(100051)->preCreationCode, nullptr);
}

TEST_F(RoomTable_, TileRecordsBecomeTilesOnEntryAndCanBeCleared) {
    world.AddRoom({"rm_a"});
    TileIdCounter = 500;
    CRoom* t = Room_Get(0);
    // The arguments begin with background, left and top, and the last one packs alpha and blend
    // into a single 32-bit colour.
    EXPECT_EQ(t->AddTileRecord(2, 16, 32, 8, 9, 100, 200, 1000, 2.0f, 1.0f, 0x80FF0000u), 501);
    EXPECT_EQ(t->AddTileRecord(3, 0, 0, 4, 4, 0, 0, 10, 1.0f, 1.0f, 0xFFFFFFFFu), 502);
    StartRoom(0, false);
    ASSERT_EQ(CurrentRoom->tileCount, 2);
    const CRoomTile& tile = CurrentRoom->tiles[0];
    EXPECT_EQ(tile.background, 2);
    EXPECT_EQ(tile.left, 16);
    EXPECT_EQ(tile.top, 32);
    EXPECT_EQ(tile.x, 100.0f);
    EXPECT_EQ(tile.depth, 1000.0f);
    EXPECT_EQ(tile.id, 501);
    // The colour 0x80FF0000 is split on entry: the low 24 bits give the blend 0xFF0000, and the
    // top byte 0x80, which is 128, gives an alpha of 128 / 255, about 0.502.
    EXPECT_EQ(tile.blend, 0xFF0000u);
    EXPECT_FLOAT_EQ(tile.alpha, 128.0f / 255.0f);
    EXPECT_TRUE(tile.visible);
    EXPECT_EQ(TileIdCounter, 502);  // entry keeps the records' ids
    t->ClearTileRecords();
    // Clearing empties the list but keeps the list object, so the room can go on using it.
    ASSERT_NE(t->tileRecords, nullptr);
    EXPECT_EQ(t->tileRecords->count, 0);
}

// ---- tiles of a runtime room ----

class Tiles : public RoomTest {
protected:
    // The tile calls work on CurrentRoom, so a room has to be started first. The id counter is
    // zeroed after that, which makes the first tile added get id 1.
    void SetUp() override {
        world.AddRoom({"rm_a"});
        StartRoom(0, false);
        TileIdCounter = 0;
    }
    // Adds a visible tile to the current room and returns its index in the array, not its id. The
    // remaining fields are zero, and AddTile itself fills in the id from TileIdCounter.
    int Add(float x, float y, int w, int h, float depth, float xs = 1.0f, float ys = 1.0f) {
        CRoomTile t{};
        t.x = x;
        t.y = y;
        t.width = w;
        t.height = h;
        t.depth = depth;
        t.xscale = xs;
        t.yscale = ys;
        t.visible = 1;
        return CurrentRoom->AddTile(t);
    }
    // Lists the depths in array order, so a test can check both which tiles remain and how they
    // are arranged.
    std::vector<float> Depths() const {
        std::vector<float> d;
        for (int i = 0; i < CurrentRoom->tileCount; ++i) d.push_back(CurrentRoom->tiles[i].depth);
        return d;
    }
};

// The x values 0, 1 and 2 serve as labels for the order of adding. They tell the two tiles of
// depth 100 apart after the sort.
TEST_F(Tiles, SortGivesDescendingDepthKeepingEqualOnes) {
    Add(0, 0, 1, 1, 100);
    Add(1, 0, 1, 1, 1000);
    Add(2, 0, 1, 1, 100);
    CRoomTile* before = CurrentRoom->tiles;
    CurrentRoom->SortTiles();
    EXPECT_EQ(Depths(), (std::vector<float>{1000, 100, 100}));
    EXPECT_EQ(CurrentRoom->tiles[1].x, 0.0f);  // stable
    EXPECT_EQ(CurrentRoom->tiles[2].x, 2.0f);
    EXPECT_EQ(CurrentRoom->tiles, before);  // in place
}

TEST_F(Tiles, PointSearchPicksTheNearestCentreAndTreatsEdges) {
    Add(0, 0, 10, 10, 5);       // centre (5, 5)
    Add(4, 4, 10, 10, 5);       // centre (9, 9)
    // With a scale of -1 the width of 10 runs left from x = 20.
    Add(20, 0, 10, 10, 5, -1);  // x from 10 to 20
    Add(0, 0, 10, 10, 6);
    // FindTileAt takes the depth first, then x and y. Point (6, 6) lies in tiles 0 and 1; its
    // squared distance to the centres is 2 and 18, so tile 0 wins. At (8, 8) the two distances
    // change places.
    EXPECT_EQ(CurrentRoom->FindTileAt(5, 6, 6), 0);
    EXPECT_EQ(CurrentRoom->FindTileAt(5, 8, 8), 1);
    EXPECT_EQ(CurrentRoom->FindTileAt(5, 7, 7), 0);  // equal distance: the lower index
    EXPECT_EQ(CurrentRoom->FindTileAt(5, 15, 2), 2);  // a negative scale extends left
    EXPECT_EQ(CurrentRoom->FindTileAt(5, 20, 2), -1); // the right edge is outside
    EXPECT_EQ(CurrentRoom->FindTileAt(5, 10, 2), 2);  // the left edge is inside
    // Tile 3 covers the same area as tile 0, but only the tile at the depth asked for is
    // considered.
    EXPECT_EQ(CurrentRoom->FindTileAt(6, 0, 0), 3);   // the top-left corner is inside
    EXPECT_EQ(CurrentRoom->FindTileAt(6, 0, 10), -1); // the bottom edge is outside
    EXPECT_EQ(CurrentRoom->FindTileAt(7, 1, 1), -1);
}

TEST_F(Tiles, FindUsesTheCacheAndSearchesAfterADelete) {
    Add(0, 0, 1, 1, 1);
    const int second = Add(0, 0, 1, 1, 1);
    const int id = CurrentRoom->tiles[second].id;
    // Adding a tile points the cache at it, so looking up the newest tile can succeed without a
    // search.
    EXPECT_EQ(CurrentRoom->lastTileIndex, second);
    EXPECT_EQ(CurrentRoom->FindTile(id), second);
    // Removing tile 0 moves the second tile from index 1 to 0, which leaves a cached index of 1
    // stale. The lookup must notice this, find the id by searching and store the new index.
    CurrentRoom->DeleteTile(0);
    EXPECT_EQ(CurrentRoom->FindTile(id), 0);
    EXPECT_EQ(CurrentRoom->lastTileIndex, 0);
    EXPECT_EQ(CurrentRoom->FindTile(12345), -1);
    CurrentRoom->DeleteTile(5);  // out of range: nothing
    EXPECT_EQ(CurrentRoom->tileCount, 1);
}

TEST_F(Tiles, IdsComeFromTheCounterAndTheArrayGrowsByTen) {
    TileIdCounter = 70;
    Add(0, 0, 1, 1, 1);
    EXPECT_EQ(CurrentRoom->tiles[0].id, 71);
    EXPECT_EQ(CurrentRoom->tileCapacity, 10);
    // The eleventh tile no longer fits into ten places, so the capacity goes up to 20.
    for (int i = 0; i < 10; ++i) Add(0, 0, 1, 1, 1);
    EXPECT_EQ(CurrentRoom->tileCapacity, 20);
    while (CurrentRoom->tileCount > 0) CurrentRoom->DeleteTile(0);
    // Deleting the last tile releases the array and zeroes the capacity. A pointer to the tiles
    // must not be kept across that; the next addition starts again with ten places.
    EXPECT_EQ(CurrentRoom->tiles, nullptr);
    EXPECT_EQ(CurrentRoom->tileCapacity, 0);
    Add(0, 0, 1, 1, 1);
    EXPECT_EQ(CurrentRoom->tileCapacity, 10);
}

// Depths are compared for equality, so an operation on layer 1.0 leaves the tile at 1.5 alone.
TEST_F(Tiles, LayerOperationsActOnExactDepthsOnly) {
    Add(0, 0, 10, 10, 1.0f);
    Add(0, 0, 10, 10, 1.5f);
    Add(30, 30, 10, 10, 1.0f);
    CurrentRoom->HideTileLayer(1.0f);
    EXPECT_FALSE(CurrentRoom->tiles[0].visible);
    EXPECT_TRUE(CurrentRoom->tiles[1].visible);
    CurrentRoom->ShowTileLayer(1.0f);
    EXPECT_TRUE(CurrentRoom->tiles[0].visible);
    CurrentRoom->ShiftTileLayer(1.0f, 2.0f, -3.0f);
    EXPECT_EQ(CurrentRoom->tiles[2].x, 32.0f);
    EXPECT_EQ(CurrentRoom->tiles[2].y, 27.0f);
    EXPECT_EQ(CurrentRoom->tiles[1].x, 0.0f);
    // Changing a layer's depth does not sort the tiles again: 9 stays between the two ones.
    CurrentRoom->SetTileLayerDepth(1.5f, 9.0f);
    EXPECT_EQ(Depths(), (std::vector<float>{1.0f, 9.0f, 1.0f}));
    // After the shift, tile 2 covers x from 32 to 42 and y from 27 to 37, so it contains (35, 30).
    // Tile 0 now covers x from 2 to 12 and survives, though it has the same depth.
    CurrentRoom->DeleteTilesAt(1.0f, 35.0f, 30.0f);
    EXPECT_EQ(Depths(), (std::vector<float>{1.0f, 9.0f}));
    CurrentRoom->DeleteTileLayer(1.0f);
    EXPECT_EQ(Depths(), (std::vector<float>{9.0f}));
    CurrentRoom->DeleteTileLayer(9.0f);
    EXPECT_EQ(CurrentRoom->tiles, nullptr);
}

}  // namespace

// ---- the start state of the process-wide tables and their release ----

namespace {

class GlobalsDefaults : public RoomTest {};

TEST_F(GlobalsDefaults, InstalledOnceWithTheirStartSizesAndReleasedWhole) {
    // The room table's reset installs them.
    EXPECT_TRUE(GlobalsDefaults_Installed());
    GlobalsDefaults_Install();  // again: nothing changes

    // A game in progress: rooms, instances, a persistent copy, queued work.
    world.AddObject(0, "obj_a", -1, true);
    world.AddRoom({"rm_a", false, -1, 640, 480, 30, {{1, 1, 0, 100001}}});
    world.AddRoom({"rm_b"});
    StartRoom(0, false);
    ASSERT_NE(InstanceIdMap.buckets, nullptr);
    // The mask is one less than the number of buckets, so adding 1 gives the size to compare.
    EXPECT_EQ(InstanceIdMap.mask + 1, GLOBALS_INSTANCE_ID_BUCKETS);
    // Queuing a depth change gives the release something to free in this queue too.
    DepthChangedQueue_Add(Find(100001));
    // Ending the room moves the persistent instance into PersistentList, which makes that list
    // non-empty before the release.
    EndRoom(false);
    EXPECT_EQ(PersistentList.count, 1);

    // The release has to leave null pointers and zero counts behind, not just freed memory, so
    // that later code sees empty tables instead of dangling ones.
    GlobalsDefaults_ReleaseAll();
    EXPECT_EQ(PersistentList.count, 0);
    EXPECT_EQ(PersistentList.items, nullptr);
    EXPECT_EQ(DepthChangedQueue.items, nullptr);
    EXPECT_EQ(ActivationQueue.items, nullptr);
    EXPECT_EQ(InstanceIdMap.buckets, nullptr);
    EXPECT_EQ(Room_Count(), 0);
    EXPECT_EQ(RoomOrder.count, 0);
    EXPECT_EQ(RuntimeRooms.length, 0);
    EXPECT_EQ(CurrentRoom, nullptr);
}

}  // namespace

}  // namespace test_room_table
