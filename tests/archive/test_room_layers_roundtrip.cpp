// Room layers written by the builder into version-2 room records and read back
// into the room template's layers.
#include <gtest/gtest.h>

#include <vector>

#include "archive_test_support.h"
#include "runtime/core/archive_view.h"
#include "runtime/core/code.h"
#include "runtime/core/functions.h"
#include "runtime/graphics/layer.h"
#include "runtime/run/archive.h"
#include "runtime/graphics/room.h"
#include "runtime/run/room_seams.h"
#include "runtime/graphics/room_table.h"
#include "runtime/run/room_setup.h"
#include "tools/archive/archive_builder.h"

namespace test_room_layers_roundtrip {

using namespace archive;

namespace {

// Builds one room with five layers, one for each type from 1 to 5, pushed with the depths 500, 0,
// -100, 100 and 100. The pushes are not sorted by depth, so the order in the loaded room shows the
// reader's own sorting, and the two layers at depth 100 show how a tie is settled.
RoomContent LayeredRoom() {
    RoomContent r = Room_WithSlots("rm_layers");
    r.version = 2;
    RoomLayerContent bg;
    bg.name = "Backdrop";
    bg.id = 3;
    bg.type = 1;
    bg.depth = 500;
    bg.x = 1.5f;
    bg.sprite = 4;
    bg.htiled = true;
    // The top byte is the alpha and the low 24 bits are the colour, so this reads back as blend
    // 0x112233 with alpha 128/255.
    bg.colour = 0x80112233u;
    bg.imageSpeed = 2.0f;
    r.layers.push_back(bg);
    RoomLayerContent inst;
    inst.name = "Instances";
    inst.id = 7;
    inst.type = 2;
    inst.depth = 0;
    inst.instances = {100001, 100002};
    r.layers.push_back(inst);
    RoomLayerContent assets;
    assets.name = "Assets";
    assets.id = 5;
    assets.type = 3;
    assets.depth = -100;
    // Tile i sits at (i, 2i), so its position tells which tile an element came from: the first is
    // at (1, 2).
    for (int i = 1; i <= 3; ++i) assets.tiles.push_back({i, 2 * i, 9, 16, 32, 8, 8, 2.0f, 1.0f, 0xFF0000FFu});
    assets.sprites.push_back({"S1", 11, 5, 6, 1.0f, 1.0f, 0x40FFFFFFu, 0.5f, 1, 2.0f, 90.0f});
    assets.sprites.push_back({"S2", 12, 7, 8, 1.0f, 1.0f, 0xFFFFFFFFu, 1.0f, 0, 0.0f, 0.0f});
    r.layers.push_back(assets);
    RoomLayerContent map;
    map.name = "Map";
    map.id = 2;
    map.type = 4;
    map.depth = 100;
    map.tileset = 1;
    map.mapWidth = 3;
    map.mapHeight = 2;
    // Six words for a map of 3 by 2. The fourth has a high bit set, which shows that the whole
    // 32-bit word is kept and not just a small tile number.
    map.cells = {1, 2, 3, 0x10000004u, 5, 6};
    r.layers.push_back(map);
    RoomLayerContent other;
    other.name = "Other";
    other.id = 6;
    other.type = 5;
    other.depth = 100;
    r.layers.push_back(other);
    return r;
}

class RoomLayersRoundTrip : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        Room_Init();
        // The test expects this global to end at 7, the highest layer id in the room, so a value
        // left by an earlier test must not remain.
        LayerHighestArchiveId = 0;
    }
    void TearDown() override {
        RoomTable_Free();
        ArchiveTest::TearDown();
    }
};

// Follows the next links from the head, so the result is in list order, and a layer without
// elements gives an empty vector.
std::vector<int> Kinds(const CRoomLayer* l) {
    std::vector<int> k;
    for (CLayerElement* e = l->head; e != nullptr; e = e->next) k.push_back(e->kind);
    return k;
}

TEST_F(RoomLayersRoundTrip, EveryLayerKindReadsBack) {
    ArchiveContent c;
    c.header.fileName = "layers";
    c.header.gameName = "Layers";
    c.header.roomOrder = {0};
    RoomsContent rooms;
    rooms.push_back(LayeredRoom());
    c.rooms = rooms;
    std::vector<uint8_t> a = BuildArchive(c);
    // The buffer has to stay alive during the checks below, because the tilemap element points
    // into it.
    ASSERT_TRUE(Archive_ProcessChunkList(a.data(), static_cast<uint32_t>(a.size()))) << Archive_DamageText();
    CRoom* r = Room_Get(0);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->layers.count, 5);
    std::vector<int> ids;
    for (CRoomLayer* l = r->layers.first; l != nullptr; l = l->next) ids.push_back(l->id);
    EXPECT_EQ(ids, (std::vector<int>{5, 7, 2, 6, 3})) << "by depth, equal depths in record order";
    EXPECT_EQ(LayerHighestArchiveId, 7);

    const CRoomLayer* assets = Layer_FindById(r, 5);
    EXPECT_STREQ(assets->name, "Assets");
    // Tiles are added before sprites, and a later element goes in front of an earlier one, so the
    // list runs backwards through the record.
    EXPECT_EQ(Kinds(assets), (std::vector<int>{4, 4, 7, 7, 7})) << "S2, S1, T3, T2, T1";
    auto* s2 = static_cast<CSpriteElement*>(assets->head);
    EXPECT_EQ(s2->sprite, 12);
    EXPECT_STREQ(s2->name, "S2");
    auto* s1 = static_cast<CSpriteElement*>(assets->head->next);
    EXPECT_EQ(s1->x, 5.0f);
    EXPECT_EQ(s1->blend, 0xFFFFFFu);
    EXPECT_NEAR(s1->alpha, 64.0 / 255.0, 1e-6);
    EXPECT_EQ(s1->speedType, 1);
    EXPECT_EQ(s1->angle, 90.0f);
    // By the same order the first tile of the record is at the tail.
    auto* t1 = static_cast<CTileElement*>(assets->tail);
    EXPECT_EQ(t1->x, 1.0f);
    EXPECT_EQ(t1->y, 2.0f);
    EXPECT_EQ(t1->xscale, 2.0f);
    EXPECT_EQ(t1->blend, 0x0000FFu);
    EXPECT_TRUE(t1->visible);

    const CRoomLayer* bg = Layer_FindById(r, 3);
    ASSERT_EQ(bg->count, 1);
    auto* be = static_cast<CBackgroundElement*>(bg->head);
    EXPECT_STREQ(be->name, "Backdrop");
    EXPECT_EQ(be->settings->sprite, 4);
    EXPECT_TRUE(be->settings->htiled);
    EXPECT_EQ(be->settings->blend, 0x112233);
    EXPECT_NEAR(be->settings->alpha, 128.0 / 255.0, 1e-6);
    EXPECT_EQ(be->settings->xscale, 1.0f);
    EXPECT_EQ(bg->x, 1.5f);

    const CRoomLayer* inst = Layer_FindById(r, 7);
    ASSERT_EQ(inst->count, 2);
    EXPECT_EQ(static_cast<CInstanceElement*>(inst->head)->instanceId, 100002);
    EXPECT_EQ(Layer_GetInstanceLayerId(r, 100001), 7);

    const CRoomLayer* map = Layer_FindById(r, 2);
    auto* me = static_cast<CTilemapElement*>(map->head);
    ASSERT_EQ(me->kind, LAYER_ELEMENT_TILEMAP);
    EXPECT_EQ(me->width, 3);
    EXPECT_EQ(me->cells[3], 0x10000004u);
    EXPECT_TRUE(IsInArchiveData(me->cells)) << "the template refers to the archive's words";
    EXPECT_EQ(Layer_FindById(r, 6)->count, 0) << "type 5: no elements";

    // A running copy owns its cells.
    CRoom copy;
    Room_CopyLayers(&copy, r);
    // The copy keeps the element ids, so the template's id finds the matching tilemap in it.
    auto* cm = static_cast<CTilemapElement*>(Room_FindElement(&copy, me->id, nullptr));
    ASSERT_NE(cm, nullptr);
    EXPECT_NE(cm->cells, me->cells);
    // A write through the copy must leave the template's word, which lies in the archive buffer,
    // at 1.
    cm->cells[0] = 99;
    EXPECT_EQ(me->cells[0], 1u);
    // The copy is a local outside the room table, so the RoomTable_Free in TearDown does not reach
    // it and its layers are cleared here.
    Room_ClearLayers(&copy);
}

}  // namespace

}  // namespace test_room_layers_roundtrip
