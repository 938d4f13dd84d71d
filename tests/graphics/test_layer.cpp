// Room layers: depth order, ids, element linking, instance layering and the pools.
#include <gtest/gtest.h>

#include <vector>

#include "console_recorder.h"
#include "runtime/graphics/layer.h"
#include "runtime/instance/instance.h"
#include "runtime/run/archive.h"
#include "runtime/graphics/room.h"
#include "runtime/run/run_state.h"

namespace test_layer {

namespace {

// Each test builds layers in a room owned by the fixture, then checks the linked lists, ids and
// counts that the layer functions leave behind. SetUp puts that room in CurrentRoom and clears the
// layer id counters, and TearDown undoes this once the layers and instances are gone. Instances
// come from MakeInstance, which registers them in the id map, so an element that carries just an
// instance id can be bound to its object.
class LayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Layers_Init();
        savedRoom = CurrentRoom;
        savedLayers = ArchiveHasLayers;
        ArchiveHasLayers = true;
        CurrentRoom = &room;
        // With both counters at 0 the layer ids in a test are predictable. LayerNextElementId is
        // not reset here, so a test that checks element ids has to read it first.
        LayerHighestArchiveId = 0;
        LayerLastId = 0;
    }
    void TearDown() override {
        // The layers go before the instances, because instance elements hold raw pointers to them.
        // The id map entry also goes before the delete, as its key is read from the instance.
        Room_ClearLayers(&room);
        for (CInstance* i : instances) {
            InstanceIdMap_Delete(i->id);
            delete i;
        }
        CurrentRoom = savedRoom;
        ArchiveHasLayers = savedLayers;
    }
    // Registers the instance but puts it on no layer; the test does that itself. The fixture keeps
    // ownership, so tests must not delete what they get back.
    CInstance* MakeInstance(int id, float depth) {
        auto* i = new CInstance(0.0f, 0.0f, id, -1, false);
        i->depth = depth;
        InstanceIdMap_Insert(i);
        instances.push_back(i);
        return i;
    }
    // Follows the forward links from first, so it shows the list order but does not check prev or
    // last.
    std::vector<int> Depths() {
        std::vector<int> d;
        for (CRoomLayer* l = room.layers.first; l != nullptr; l = l->next) d.push_back(l->depth);
        return d;
    }
    static std::vector<int> Ids(CRoomLayer* layer) {
        std::vector<int> ids;
        for (CLayerElement* e = layer->head; e != nullptr; e = e->next) ids.push_back(e->id);
        return ids;
    }
    CRoom room;
    CRoom* savedRoom = nullptr;
    bool savedLayers = false;
    // Owning raw pointers: the vector would not free them, TearDown does.
    std::vector<CInstance*> instances;
};

// Creating 100, 50, 100, -5 gives the list d, b, a, c: a new layer goes behind those of equal
// depth, so c follows a.
TEST_F(LayerTest, EqualDepthsKeepInsertionOrderAndShallowestGoesFirst) {
    CRoomLayer* a = Layer_Create(&room, 100, "a");
    CRoomLayer* b = Layer_Create(&room, 50, "b");
    CRoomLayer* c = Layer_Create(&room, 100, "c");
    CRoomLayer* d = Layer_Create(&room, -5, nullptr);
    EXPECT_EQ(Depths(), (std::vector<int>{-5, 50, 100, 100}));
    EXPECT_EQ(room.layers.first, d);
    EXPECT_EQ(b->next, a);
    EXPECT_EQ(a->next, c);
    EXPECT_EQ(room.layers.last, c);
    EXPECT_EQ(room.layers.last->prev, a);
}

// The next id is one above the larger of the two counters: 7 gives 8, then 9, and with the archive
// counter back at 0 the last id 9 gives 10.
TEST_F(LayerTest, RunTimeIdsFollowTheHighestArchiveId) {
    LayerHighestArchiveId = 7;
    EXPECT_EQ(Layer_Create(&room, 0, nullptr)->id, 8);
    EXPECT_EQ(Layer_CreateDynamic(&room, 0)->id, 9);
    LayerHighestArchiveId = 0;
    EXPECT_EQ(Layer_Create(&room, 0, nullptr)->id, 10) << "the last run-time id wins when higher";
}

// Three layers share depth 10, so the lookup by depth has to choose: with true it returns the
// dynamic one, though it is last, and with false the first in the list. A name matches in any case
// but only as a whole.
TEST_F(LayerTest, LookupsByNameDepthAndId) {
    Layer_Create(&room, 10, nullptr);
    CRoomLayer* named = Layer_Create(&room, 10, "Front");
    CRoomLayer* dyn = Layer_CreateDynamic(&room, 10);
    EXPECT_EQ(Layer_FindByName(&room, "fRONT"), named);
    EXPECT_EQ(Layer_FindByName(&room, "Fron"), nullptr);
    EXPECT_EQ(Layer_FindByName(&room, nullptr), nullptr);
    EXPECT_EQ(Layer_FindAtDepth(&room, 10, true), dyn);
    EXPECT_EQ(Layer_FindAtDepth(&room, 10, false), room.layers.first);
    EXPECT_EQ(Layer_FindAtDepth(&room, 11, false), nullptr);
    EXPECT_EQ(Layer_FindById(&room, named->id), named);
    EXPECT_EQ(Layer_FindById(&room, 12345), nullptr);
    EXPECT_EQ(Layer_FindById(nullptr, named->id), nullptr);
}

TEST_F(LayerTest, ElementsGetRisingIdsAtTheHeadAndAreFoundThroughTheCache) {
    CRoomLayer* layer = Layer_Create(&room, 0, "l");
    const int first = LayerNextElementId;
    const int a = Layer_AddElement(&room, layer, Layer_NewElement(LAYER_ELEMENT_SPRITE), false);
    const int b = Layer_AddElement(&room, layer, Layer_NewElement(LAYER_ELEMENT_TILE), true);
    EXPECT_EQ(a, first);
    EXPECT_EQ(b, first + 1);
    EXPECT_EQ(Ids(layer), (std::vector<int>{b, a}));
    // The layer is an optional out parameter; later calls pass nullptr when only the element
    // matters.
    CRoomLayer* found = nullptr;
    CLayerElement* e = Room_FindElement(&room, a, &found);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(found, layer);
    EXPECT_FALSE(e->live);
    EXPECT_TRUE(Room_FindElement(&room, b, nullptr)->live);
    CLayerElement* refused = Layer_NewElement(LAYER_ELEMENT_SPRITE);
    EXPECT_EQ(Layer_AddElement(&room, nullptr, refused, false), -1);
    Layer_FreeElement(refused);  // a refused element stays the caller's
    // Element a was already looked up above, so a stale cache entry would show in the next lookup.
    Layer_DeleteElement(&room, a, true, false);
    EXPECT_EQ(Room_FindElement(&room, a, nullptr), nullptr) << "the cache forgets a removed element";
    EXPECT_EQ(layer->count, 1);
}

TEST_F(LayerTest, AddElementAtDepthMakesOrRefusesLayers) {
    Layer_Create(&room, 20, "named");
    CParticleElement* refused = Layer_NewParticleElement();
    // No layer exists at depth 30 and the last argument forbids making one, hence -1. The call at
    // depth 20 allows it.
    EXPECT_EQ(Layer_AddElementAtDepth(&room, 30, refused, true, false), -1);
    Layer_FreeElement(refused);  // a refused element stays the caller's
    const int id = Layer_AddElementAtDepth(&room, 20, Layer_NewParticleElement(), true, true);
    ASSERT_GE(id, 0);
    CRoomLayer* layer = nullptr;
    Room_FindElement(&room, id, &layer);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->dynamic) << "a dynamic layer is made beside the named one";
    Layer_DeleteElement(&room, id, true, false);
    EXPECT_EQ(room.layers.count, 1) << "the emptied dynamic layer goes";
}

TEST_F(LayerTest, InstanceDepthChangesMoveOrMergeDynamicLayers) {
    CInstance* i = MakeInstance(100001, 0.0f);
    Layer_AddInstanceToRoom(&room, i);
    ASSERT_EQ(room.layers.count, 1);
    CRoomLayer* own = room.layers.first;
    EXPECT_TRUE(own->dynamic);
    EXPECT_EQ(i->layer, own->id);

    i->depth = 10.0f;
    // Writing depth alone moves nothing; the list changes when this call compares the instance
    // with its layer.
    Layer_UpdateInstanceDepth(&room, i);
    EXPECT_EQ(Depths(), (std::vector<int>{10})) << "alone on its dynamic layer: the layer moves";

    // Back to 0 beside another dynamic layer at 0: no merge on the way up.
    CInstance* j = MakeInstance(100002, 0.0f);
    Layer_AddInstanceToRoom(&room, j);
    i->depth = 0.0f;
    // The instance is still alone on its layer, so that layer moves from 10 to 0 and the two
    // layers at 0 stay separate.
    Layer_UpdateInstanceDepth(&room, i);
    EXPECT_EQ(Depths(), (std::vector<int>{0, 0}));

    // Down to 10 where a dynamic layer exists: merged into it.
    CInstance* k = MakeInstance(100003, 10.0f);
    Layer_AddInstanceToRoom(&room, k);
    CRoomLayer* ten = Layer_FindById(&room, k->layer);
    i->depth = 10.0f;
    // The layer at 0 that remains afterwards belongs to j; the one i leaves empty is gone, and the
    // layer of k now holds two elements.
    Layer_UpdateInstanceDepth(&room, i);
    EXPECT_EQ(Depths(), (std::vector<int>{0, 10}));
    EXPECT_EQ(i->layer, ten->id);
    EXPECT_EQ(ten->count, 2);
    EXPECT_EQ(ten->tail->kind, LAYER_ELEMENT_INSTANCE);
    EXPECT_EQ(static_cast<CInstanceElement*>(ten->tail)->instance, i) << "merged elements go to the end";
}

TEST_F(LayerTest, SharedLayerDepthChangeMovesOnlyTheInstance) {
    CRoomLayer* named = Layer_Create(&room, 5, "n");
    CInstance* i = MakeInstance(100001, 5.0f);
    Layer_AddInstance(&room, named, i);
    // Layer depths are whole numbers: 7.5 becomes a layer at 7, and the instance's own depth is
    // cut to 7 to match.
    i->depth = 7.5f;
    Layer_UpdateInstanceDepth(&room, i);
    EXPECT_EQ(named->depth, 5);
    EXPECT_EQ(named->count, 0) << "a named layer stays, emptied";
    CRoomLayer* now = Layer_FindById(&room, i->layer);
    ASSERT_NE(now, nullptr);
    EXPECT_TRUE(now->dynamic);
    EXPECT_EQ(now->depth, 7);
    EXPECT_EQ(i->depth, 7.0f);
}

TEST_F(LayerTest, AddingAnInstanceTwiceReportsAndChangesNothing) {
    CRoomLayer* a = Layer_Create(&room, 0, "a");
    CRoomLayer* b = Layer_Create(&room, 1, "b");
    CInstance* i = MakeInstance(100001, 0.0f);
    Layer_AddInstance(&room, a, i);
    // The flag now says the instance is free while its element is still on a, and that element is
    // enough to have the second add refused.
    i->onLayer = 0;   // as if it had been taken off without its element
    ConsoleRecorder console;
    Layer_AddInstance(&room, b, i);
    EXPECT_TRUE(console.Has("Attempting to add instance 100001 multiple times to a layer"));
    EXPECT_EQ(b->count, 0);
    EXPECT_EQ(a->count, 1);
    i->onLayer = 1;
}

TEST_F(LayerTest, DeactivatedInstancesSitAtTheTail) {
    CRoomLayer* layer = Layer_Create(&room, 0, "a");
    CInstance* active = MakeInstance(100001, 0.0f);
    CInstance* off = MakeInstance(100002, 0.0f);
    off->deactivated = 1;
    Layer_AddInstance(&room, layer, off);
    Layer_AddInstance(&room, layer, active);
    Layer_AddElement(&room, layer, Layer_NewElement(LAYER_ELEMENT_SPRITE), false);
    EXPECT_EQ(static_cast<CInstanceElement*>(layer->tail)->instance, off);
    off->deactivated = 0;
    // The list was sprite, active, off. Reactivating takes off from the tail to the head, giving
    // off, sprite, active.
    Layer_ReorderInstance(&room, off);
    EXPECT_EQ(static_cast<CInstanceElement*>(layer->head)->instance, off);
    active->deactivated = 1;
    Layer_ReorderInstance(&room, active);
    EXPECT_EQ(static_cast<CInstanceElement*>(layer->tail)->instance, active);
    active->deactivated = 0;
}

TEST_F(LayerTest, RemovingTheLastInstanceDeletesOnlyDynamicLayers) {
    CRoomLayer* named = Layer_Create(&room, 3, "n");
    CInstance* i = MakeInstance(100001, 3.0f);
    Layer_AddInstance(&room, named, i);
    // Removal resets both layer and onLayer, so the instance can be added again below.
    Layer_RemoveInstance(&room, i);
    EXPECT_EQ(room.layers.count, 1);
    EXPECT_EQ(i->layer, -1);
    EXPECT_EQ(i->onLayer, 0);
    Layer_AddInstanceToRoom(&room, i);
    EXPECT_NE(i->layer, named->id) << "no layer id: a dynamic layer at its depth, never the named one";
    EXPECT_EQ(room.layers.count, 2);
    Layer_RemoveInstance(&room, i);
    EXPECT_EQ(room.layers.count, 1);
}

TEST_F(LayerTest, AttachingAnInstanceElsewhereDropsItsOldElement) {
    CRoomLayer* a = Layer_Create(&room, 0, "a");
    CRoomLayer* b = Layer_Create(&room, 1, "b");
    CInstance* i = MakeInstance(100001, 0.0f);
    Layer_AddInstance(&room, a, i);
    const int oldId = a->head->id;
    auto* e = static_cast<CInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
    e->instanceId = i->id;
    // The element carries only the instance id. Adding it as live binds it to the instance at
    // once, which takes the old element off a and updates the instance's layer.
    Layer_AddElement(&room, b, e, true);
    EXPECT_EQ(a->count, 0);
    EXPECT_EQ(Room_FindElement(&room, oldId, nullptr), nullptr);
    EXPECT_EQ(i->layer, b->id);
    EXPECT_EQ(Layer_GetInstanceLayerId(&room, i->id), b->id);
}

// 33 tiles need two blocks, 32 and 1, so the tile with x 32 is first in the last block; no tiles
// means no block. The colour 0x80FF0000 splits into blend 0xFF0000 and alpha 0x80, which is 128 /
// 255 or about 0.502.
TEST_F(LayerTest, LegacyTilesFillBlocksOf32) {
    CRoomLayer* layer = Layer_Create(&room, 0, "t");
    for (int n : {33, 0}) {
        auto* e = static_cast<CTileBatchElement*>(Layer_NewElement(LAYER_ELEMENT_TILE_BATCH));
        // The tile records follow the header in the same allocation, so its size must cover both.
        // There is room for 33 even when the count is 0.
        e->source = static_cast<TileBatchSource*>(
            MEM_ALLOC_CLEAR(static_cast<uint32_t>(sizeof(TileBatchSource) + sizeof(RoomTileRecord) * 33)));
        e->source->count = n;
        for (int i = 0; i < n; ++i) {
            e->source->tiles[i].x = i;
            e->source->tiles[i].colour = 0x80FF0000u;
        }
        Layer_AddElement(&room, layer, e, true);
        EXPECT_TRUE(e->live);
        EXPECT_EQ(e->blockCount, n == 0 ? 0 : 2);
        if (n == 33) {
            EXPECT_EQ(e->firstBlock->count, 32);
            EXPECT_EQ(e->lastBlock->count, 1);
            EXPECT_EQ(e->lastBlock->tiles[0].x, 32.0f);
            EXPECT_EQ(e->firstBlock->tiles[0].blend, 0xFF0000u);
            EXPECT_NEAR(e->firstBlock->tiles[0].alpha, 128.0 / 255.0, 1e-6);
        }
    }
}

TEST_F(LayerTest, DeletingALayerDestroysItsInstances) {
    CRoomLayer* layer = Layer_Create(&room, 0, "a");
    CInstance* i = MakeInstance(100001, 0.0f);
    Layer_AddInstance(&room, layer, i);
    // The instance is marked, not freed: it is still read below, and TearDown deletes it.
    Layer_Delete(&room, layer->id);
    EXPECT_EQ(room.layers.count, 0);
    EXPECT_EQ(i->marked, 1);
    EXPECT_EQ(i->onLayer, 0);
}

TEST_F(LayerTest, PoolsRecycleRecords) {
    CRoomLayer* layer = Layer_Create(&room, 0, "a");
    for (int i = 0; i < 3000; ++i) Layer_AddElement(&room, layer, Layer_NewElement(LAYER_ELEMENT_TILE), false);
    Room_ClearLayers(&room);
    // Taken after the clear, when the first 3000 elements have been given back. Building the same
    // layer again must leave the count unchanged, so each record has to come from the pools.
    const int64_t allocated = Layer_AllocatedCount();
    layer = Layer_Create(&room, 0, "a");
    for (int i = 0; i < 3000; ++i) Layer_AddElement(&room, layer, Layer_NewElement(LAYER_ELEMENT_TILE), false);
    EXPECT_EQ(Layer_AllocatedCount(), allocated);
}

TEST_F(LayerTest, RoomStartAndEndBindAndReleaseInstances) {
    CRoomLayer* layer = Layer_Create(&room, 0, "a");
    CInstance* i = MakeInstance(100001, 0.0f);
    auto* e = static_cast<CInstanceElement*>(Layer_NewElement(LAYER_ELEMENT_INSTANCE));
    e->instanceId = i->id;
    // Added as not live, the element waits for Room_CreateLayerInstances to find its instance by
    // id.
    Layer_AddElement(&room, layer, e, false);
    Room_CreateLayerInstances(&room);
    EXPECT_EQ(e->instance, i);
    EXPECT_EQ(i->layer, layer->id);
    EXPECT_NE(LayerScriptInstance, nullptr);
    // Ending the room unbinds the element but keeps it, so e can still be read afterwards.
    Room_EndLayers(&room);
    EXPECT_EQ(e->instance, nullptr);
    EXPECT_FALSE(e->live);
    EXPECT_EQ(i->layer, -1);
    EXPECT_EQ(LayerScriptInstance, nullptr);
}

}  // namespace

}  // namespace test_layer
