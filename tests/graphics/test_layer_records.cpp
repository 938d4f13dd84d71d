// Room layers in saved games and in room copies.
#include <gtest/gtest.h>

#include <vector>

#include "runtime/core/ibuffer.h"
#include "runtime/graphics/layer.h"
#include "runtime/run/archive.h"
#include "runtime/graphics/room.h"
#include "runtime/run/room_seams.h"
#include "runtime/run/run_state.h"

namespace test_layer_records {

namespace {

// Sends room layers through a save buffer and through a room copy, then compares the result with
// the source. Both tests build layers by hand with Layer_Create, Layer_NewElement and
// Layer_AddElement. A save rebuilds the elements group by group, while a copy walks the list and
// reverses it. The fixture saves and restores the globals it changes.
class LayerRecordTest : public ::testing::Test {
protected:
    void SetUp() override {
        Layers_Init();
        savedRoom = CurrentRoom;
        savedLayers = ArchiveHasLayers;
        ArchiveHasLayers = true;
        // With no current room, the loaded rooms are not the one in play, and their elements must
        // come back not live.
        CurrentRoom = nullptr;
    }
    void TearDown() override {
        CurrentRoom = savedRoom;
        ArchiveHasLayers = savedLayers;
    }
    static std::vector<int> Kinds(const CRoomLayer* layer) {
        std::vector<int> kinds;
        for (CLayerElement* e = layer->head; e != nullptr; e = e->next) kinds.push_back(e->kind);
        return kinds;
    }
    CRoom* savedRoom = nullptr;
    bool savedLayers = false;
};

TEST_F(LayerRecordTest, SavedLayersComeBackWithTheirElementsInOrder) {
    CRoom source;
    CRoomLayer* layer = Layer_Create(&source, 40, "Ground");
    layer->dynamic = true;
    layer->x = 3.5f;
    layer->beginScript = 4;
    auto* map = static_cast<CTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
    map->width = 3;
    map->height = 2;
    map->cells = static_cast<uint32_t*>(MEM_ALLOC(6 * 4));
    // Each cell carries bit 31 plus its own position, so cell 5 reading 0x80000005 shows that both
    // the order and the top bit survive.
    for (uint32_t i = 0; i < 6; ++i) map->cells[i] = 0x80000000u | i;
    map->mask = 0x0FFFFFFF;
    Layer_AddElement(&source, layer, map, false);
    auto* s1 = static_cast<CSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
    s1->sprite = 11;
    s1->imageIndex = 2.0f;
    Layer_AddElement(&source, layer, s1, false);
    auto* s2 = static_cast<CSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
    s2->sprite = 12;
    Layer_AddElement(&source, layer, s2, false);
    auto* bg = static_cast<CBackgroundElement*>(Layer_NewElement(LAYER_ELEMENT_BACKGROUND));
    bg->settings = LayerBackground_New();
    bg->settings->blend = -1;
    bg->settings->htiled = true;
    Layer_AddElement(&source, layer, bg, false);
    Layer_Create(&source, -10, nullptr);   // an empty layer

    // The buffer has to grow while it is written: the six cells alone take 24 bytes.
    IBuffer buffer(16, buffer_grow, 1);
    Room_WriteLayers(&source, &buffer);
    // Loading reads from the current position, which stands at the end after the write.
    buffer.Seek(0, 0);
    CRoom loaded;
    // One call reads one layer, so the two saved layers need two calls on the same buffer.
    ASSERT_TRUE(Room_LoadLayersFromSave(&loaded, &buffer));
    ASSERT_TRUE(Room_LoadLayersFromSave(&loaded, &buffer));
    ASSERT_EQ(loaded.layers.count, 2);
    // The nameless layer has depth -10 and sorts before "Ground" at 40; its missing name stays
    // null.
    EXPECT_EQ(loaded.layers.first->name, nullptr);
    EXPECT_EQ(loaded.layers.first->count, 0);
    const CRoomLayer* l = loaded.layers.last;
    EXPECT_STREQ(l->name, "Ground");
    EXPECT_EQ(l->depth, 40);
    EXPECT_TRUE(l->dynamic);
    EXPECT_EQ(l->x, 3.5f);
    EXPECT_EQ(l->beginScript, 4);
    // Groups are read background, tilemap, sprite, tile, each element going to the head;
    // within a group the saved order holds.
    EXPECT_EQ(Kinds(l), (std::vector<int>{4, 4, 5, 1}));
    auto* lm = static_cast<CTilemapElement*>(l->head->next->next);
    ASSERT_EQ(lm->kind, LAYER_ELEMENT_TILEMAP);
    EXPECT_EQ(lm->width * lm->height, 6);
    EXPECT_EQ(lm->cells[5], 0x80000005u);
    EXPECT_EQ(lm->mask, 0x0FFFFFFFu);
    EXPECT_FALSE(lm->live) << "not the current room";
    auto* ls = static_cast<CSpriteElement*>(l->head);
    EXPECT_EQ(ls->sprite, 12);
    EXPECT_EQ(static_cast<CSpriteElement*>(ls->next)->imageIndex, 0.0f) << "the image index is not saved";
    EXPECT_EQ(static_cast<CBackgroundElement*>(l->tail)->settings->blend, -1);
    EXPECT_TRUE(static_cast<CBackgroundElement*>(l->tail)->settings->htiled);

    // A record cut short fails.
    IBuffer shortBuffer(4, buffer_grow, 1);
    CRoom other;
    // The buffer was never written to, so it runs out before a whole layer record has been read.
    EXPECT_FALSE(Room_LoadLayersFromSave(&other, &shortBuffer));
}

// Layer_AddElement puts each element at the head, so the template reads background, tile, tilemap.
// The copy adds them in that order, again at the head, which gives tilemap, then tile, with the
// background dropped.
TEST_F(LayerRecordTest, CopiesKeepIdsReverseEachLayerAndOwnTheirCells) {
    CRoom tpl;
    CRoomLayer* layer = Layer_Create(&tpl, 5, "L");
    layer->shader = 2;
    auto* map = static_cast<CTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
    map->width = map->height = 1;
    map->cells = static_cast<uint32_t*>(MEM_ALLOC(4));
    map->cells[0] = 9;
    const int mapId = Layer_AddElement(&tpl, layer, map, false);
    const int tileId = Layer_AddElement(&tpl, layer, Layer_NewElement(LAYER_ELEMENT_TILE), false);
    Layer_AddElement(&tpl, layer, Layer_NewElement(LAYER_ELEMENT_BACKGROUND), false);   // no settings block
    Layer_Create(&tpl, 1, "M");

    // Copied elements keep the ids of the template, so copying must not use up new ones.
    const int next = LayerNextElementId;
    CRoom copy;
    Room_CopyLayers(&copy, &tpl);
    EXPECT_EQ(LayerNextElementId, next);
    ASSERT_EQ(copy.layers.count, 2);
    EXPECT_EQ(copy.layers.first->depth, 1);
    CRoomLayer* c = copy.layers.last;
    EXPECT_EQ(c->shader, 2);
    EXPECT_FALSE(c->dynamic);
    ASSERT_EQ(c->count, 2) << "the background without settings is left out";
    EXPECT_EQ(c->head->id, mapId);
    EXPECT_EQ(c->tail->id, tileId);
    auto* cm = static_cast<CTilemapElement*>(Room_FindElement(&copy, mapId, nullptr));
    ASSERT_NE(cm, nullptr);
    // Writing through the copy must leave the template's cell at 9, which shows that the cell
    // array was duplicated and not shared.
    cm->cells[0] = 1;
    EXPECT_EQ(map->cells[0], 9u);
    // The pointers differ while the text is equal, so each layer holds its own name.
    EXPECT_NE(c->name, layer->name);
    EXPECT_STREQ(c->name, "L");
}

}  // namespace

}  // namespace test_layer_records
