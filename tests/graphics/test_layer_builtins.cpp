// Layer, tilemap, tile-word and layer-state built-ins.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "console_recorder.h"
#include "runtime/core/functions.h"
#include "runtime/core/rvalue.h"
#include "runtime/graphics/background.h"
#include "runtime/graphics/layer.h"
#include "runtime/run/archive.h"
#include "runtime/graphics/background_table.h"
#include "runtime/graphics/room.h"
#include "runtime/run/run_seams.h"
#include "runtime/run/run_state.h"

namespace test_layer_builtins {

namespace {

// Calls the layer, tilemap and tile-word built-ins by name through the function table and compares
// their results with fixed values. SetUp registers the built-ins and makes the fixture's own room
// the current one, so layer calls act on it; TearDown clears that room and puts the saved globals
// back. Call looks a function up and runs it, Num reduces the result to a double, and Tilemap
// builds the layer, tile set and element that the tilemap tests work on.
class LayerBuiltins : public ::testing::Test {
protected:
    void SetUp() override {
        Function_Free();
        InitLayerFunctions();
        savedRoom = CurrentRoom;
        savedLayers = ArchiveHasLayers;
        ArchiveHasLayers = true;
        CurrentRoom = &room;
        // -1 is the value layer_reset_target_room leaves behind, and with it the layer calls work
        // on CurrentRoom.
        LayerTargetRoom = -1;
        LayerGlobalTileMask = TILEMAP_DEFAULT_MASK;
        Background_Reset();
    }
    void TearDown() override {
        Room_ClearLayers(&room);
        Background_Reset();
        Function_Free();
        CurrentRoom = savedRoom;
        ArchiveHasLayers = savedLayers;
        LayerGlobalTileMask = TILEMAP_DEFAULT_MASK;
    }
    // The argument values pass to Call, which frees them after the function has run, so callers
    // build fresh ones with N and S. The returned value belongs to the caller. An unknown name is
    // recorded as a failure and gives undefined.
    RValue Call(const char* name, std::vector<RValue> args) {
        int id = -1;
        EXPECT_TRUE(Function_Find(name, &id)) << name;
        RValue result;
        RValue_SetUndefined(&result);
        if (id >= 0) FunctionTable[id].fn(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        for (RValue& a : args) RValue_Free(&a);
        return result;
    }
    static RValue N(double d) {
        RValue v;
        RValue_SetNumber(&v, d);
        return v;
    }
    static RValue S(const char* text) {
        RValue v;
        RValue_SetUndefined(&v);
        RValue_AssignString(&v, text);
        return v;
    }
    // Reads the number field without looking at the kind, which lets a boolean result be compared
    // as 0 or 1.
    double Num(const char* name, std::vector<RValue> args) {
        RValue r = Call(name, std::move(args));
        const double d = r.val;
        RValue_Free(&r);
        return d;
    }
    // A tilemap of w x h cells on a layer at (lx, 0) with its element at (ex, 0); tile set 16 x 8, 10 tiles.
    int Tilemap(int w, int h, float lx, float ex, bool withSet) {
        const int layer = static_cast<int>(Num("layer_create", {N(0), S("map")}));
        Layer_FindById(&room, layer)->x = lx;
        // No test adds a set with index 99, so withSet == false gives an element whose tile set is
        // missing.
        int set = 99;
        if (withSet) {
            set = Background_AddEmpty();
            CBackground* b = Background_Get(set);
            b->tileWidth = 16;
            b->tileHeight = 8;
            b->tileCount = 10;
        }
        return static_cast<int>(Num("layer_tilemap_create", {N(layer), N(ex), N(0), N(set), N(w), N(h)}));
    }
    CRoom room;
    CRoom* savedRoom = nullptr;
    bool savedLayers = false;
};

// The index sits in the low 19 bits, with mirror at 0x10000000, flip at 0x20000000 and rotate at
// 0x40000000. A flag argument counts as on above 0.5, so 0.5 leaves the word at 0 and 0.51 sets
// flip.
TEST_F(LayerBuiltins, TileWords) {
    struct Case {
        const char* name;
        double word;
        double arg;
        double want;
    } cases[] = {
        {"tile_set_index", 0x20000005, 7, 0x20000007},
        {"tile_set_index", 0x20000005, 0x80000, 0x20080000},
        {"tile_set_flip", 0, 0.5, 0},
        {"tile_set_flip", 0, 0.51, 0x20000000},
        {"tile_set_mirror", 0x10000001, 0, 1},
        {"tile_set_rotate", 3, 1, 0x40000003},
    };
    for (const Case& c : cases) EXPECT_EQ(Num(c.name, {N(c.word), N(c.arg)}), c.want) << c.name << " " << c.arg;
    // tile_set_index let bit 19 through in the table above, but the getter masks it off, so
    // 0x20080000 has index 0 and counts as empty.
    EXPECT_EQ(Num("tile_get_index", {N(0x20080000)}), 0);
    EXPECT_EQ(Num("tile_get_empty", {N(0x20080000)}), 1);
    EXPECT_EQ(Num("tile_get_flip", {N(-2147483648.0 + 0x20000000)}), 1) << "bit 31 set";
    EXPECT_EQ(Num("tile_get_mirror", {N(-2147483648.0)}), 0);
    // Emptying 0x80000005 clears the index 5 and keeps bit 31, and the remaining word is read as a
    // signed 32-bit number.
    EXPECT_EQ(Num("tile_set_empty", {N(-2147483648.0 + 5)}), -2147483648.0) << "signed result";
}

TEST_F(LayerBuiltins, TilemapCellsAndMasks) {
    const int map = Tilemap(4, 3, 0, 0, true);
    ASSERT_GE(map, 0);
    EXPECT_EQ(Call("tilemap_set", {N(map), N(0), N(1), N(1)}).kind, KIND_BOOL);
    EXPECT_EQ(Num("tilemap_set", {N(map), N(0x10000000), N(1), N(1)}), 1) << "an empty cell with flags is stored";
    EXPECT_EQ(Num("tilemap_get", {N(map), N(1), N(1)}), 0x10000000);
    // The grid is 4 cells wide, so columns run from 0 to 3 and column 4 is refused.
    EXPECT_EQ(Num("tilemap_set", {N(map), N(5), N(4), N(0)}), 0) << "outside the grid";
    {
        ConsoleRecorder console;
        // The tile set has 10 tiles, so 9 is the highest index accepted.
        EXPECT_EQ(Num("tilemap_set", {N(map), N(10), N(0), N(0)}), 0);
        EXPECT_TRUE(console.Has("tilemap_set() - tile index outside tile set size"));
    }
    // The global mask does not change what is stored: the mirror bit of 0x10000005 lies outside
    // 0x7FFFF and is still read back below.
    Num("tilemap_set_global_mask", {N(0x7FFFF)});
    EXPECT_EQ(Num("tilemap_set", {N(map), N(0x10000005), N(2), N(2)}), 1);
    EXPECT_EQ(Num("tilemap_get", {N(map), N(2), N(2)}), 268435461.0);
    EXPECT_EQ(Num("tilemap_set", {N(map), N(-2147483648.0 + 1), N(3), N(2)}), 1);
    EXPECT_EQ(Num("tilemap_get", {N(map), N(3), N(2)}), 2147483649.0) << "unsigned";
    EXPECT_EQ(Num("tilemap_get_global_mask", {}), 0x7FFFF);
    Num("tilemap_clear", {N(map), N(3)});
    EXPECT_EQ(Num("tilemap_get", {N(map), N(0), N(0)}), 3);
    // The element's own mask is separate from the global one, which was narrowed to 0x7FFFF above.
    EXPECT_EQ(Num("tilemap_get_mask", {N(map)}), 0x7FFFFFFF);
}

// The cell is the distance from the origin divided by the tile size, rounded down: x 183 gives 63
// / 16 = 3 and y 23 gives 23 / 8 = 2. A point off the map gives -1 for both coordinates, even when
// just one of them is outside.
TEST_F(LayerBuiltins, PointsMapToCellsOfTheLayerOffsetGrid) {
    const int map = Tilemap(4, 3, 100, 20, true);   // origin 120; 64 x 24 pixels
    struct Case {
        double x, y, cellX, cellY;
    } cases[] = {
        {119, 0, -1, -1}, {120, 0, 0, 0}, {183, 23, 3, 2}, {184, 0, -1, -1}, {135.9, 7.9, 0, 0}, {136, 8, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Num("tilemap_get_cell_x_at_pixel", {N(map), N(c.x), N(c.y)}), c.cellX) << c.x;
        EXPECT_EQ(Num("tilemap_get_cell_y_at_pixel", {N(map), N(c.x), N(c.y)}), c.cellY) << c.y;
    }
    EXPECT_EQ(Num("tilemap_set_at_pixel", {N(map), N(7), N(183), N(23)}), 1);
    EXPECT_EQ(Num("tilemap_get", {N(map), N(3), N(2)}), 7);
    EXPECT_EQ(Num("tilemap_get_at_pixel", {N(map), N(183), N(23)}), 7);
    EXPECT_EQ(Num("tilemap_get_at_pixel", {N(map), N(184), N(23)}), -1);
}

// With no tile set there is no tile count to check against, so index 300 is stored, although a set
// of 10 tiles would refuse it.
TEST_F(LayerBuiltins, MissingTileSetStillAllowsCellWrites) {
    const int map = Tilemap(2, 2, 0, 0, false);
    EXPECT_EQ(Num("tilemap_set", {N(map), N(300), N(1), N(1)}), 1);
    EXPECT_EQ(Num("tilemap_get", {N(map), N(1), N(1)}), 300);
    ConsoleRecorder console;
    EXPECT_EQ(Num("tilemap_set", {N(map + 1000), N(1), N(0), N(0)}), 0);
    EXPECT_TRUE(console.Has("tilemap_set() - couldn't find specified tilemap"));
    console.text.clear();
    Num("tilemap_clear", {N(map + 1000), N(1)});
    EXPECT_EQ(console.text, "") << "a missing tilemap is ignored silently";
}

TEST_F(LayerBuiltins, LayersElementsAndTheirDefaults) {
    const int a = static_cast<int>(Num("layer_create", {N(100)}));
    const int b = static_cast<int>(Num("layer_create", {N(100), S("Named")}));
    // Depth -50 puts this layer ahead of the two at 100, so the move of b at the end has something
    // to overtake.
    Layer_CreateDynamic(&room, -50);
    EXPECT_EQ(Num("layer_get_id", {S("nAMED")}), b);
    RValue all = Call("layer_get_all", {});
    ASSERT_EQ(all.kind, KIND_ARRAY);
    RValue_Free(&all);
    RValue name = Call("layer_get_name", {N(a)});
    ASSERT_EQ(name.kind, KIND_STRING);
    RValue_Free(&name);

    const int sprite = static_cast<int>(Num("layer_sprite_create", {N(a), N(5), N(6), N(3)}));
    // The sprite's default blend comes back unsigned, while the background's blend of -1 below
    // comes back signed.
    EXPECT_EQ(Num("layer_sprite_get_blend", {N(sprite)}), 4294967295.0);
    EXPECT_EQ(Num("layer_sprite_get_x", {N(sprite)}), 5);
    EXPECT_EQ(Num("layer_sprite_get_xscale", {N(sprite + 1000)}), 1) << "missing element";
    EXPECT_EQ(Num("layer_background_get_visible", {N(sprite)}), 1) << "not a background";
    const int bg = static_cast<int>(Num("layer_background_create", {N(a), N(2)}));
    Num("layer_background_blend", {N(bg), N(-1)});
    EXPECT_EQ(Num("layer_background_get_blend", {N(bg)}), -1);
    EXPECT_EQ(Num("layer_get_element_type", {N(bg)}), LAYER_ELEMENT_BACKGROUND);
    EXPECT_EQ(Num("layer_tile_exists", {N(sprite)}), 0);
    EXPECT_EQ(Num("layer_instance_get_instance", {N(sprite)}), -4);
    // The destroy call does not check the element's kind, whereas layer_tile_exists above does.
    Num("layer_tile_destroy", {N(sprite)});
    EXPECT_EQ(Num("layer_sprite_exists", {N(a), N(sprite)}), 0) << "destroyed whatever its kind";
    EXPECT_EQ(Num("layer_get_depth", {S("Named")}), 100);
    Num("layer_depth", {N(b), N(-100)});
    // Layers are kept with the lowest depth first, so -100 moves b in front of the layer at -50.
    EXPECT_EQ(room.layers.first->id, b);
}

TEST_F(LayerBuiltins, TargetRoomFallsBackToTheCurrentRoom) {
    // No room has this number: the getter still answers it, but the new layer lands in the current
    // room.
    Num("layer_set_target_room", {N(12345)});
    EXPECT_EQ(Num("layer_get_target_room", {}), 12345);
    EXPECT_GE(Num("layer_create", {N(0), S("x")}), 0);
    EXPECT_EQ(room.layers.count, 1);
    Num("layer_reset_target_room", {});
    EXPECT_EQ(LayerTargetRoom, -1);
    Num("layer_force_draw_depth", {N(1), N(-7)});
    EXPECT_EQ(Num("layer_is_draw_depth_forced", {}), 1);
    EXPECT_EQ(Num("layer_get_forced_depth", {}), -7);
    // Forcing is switched off again because SetUp does not reset it for the next test.
    Num("layer_force_draw_depth", {N(0), N(0)});
}

}  // namespace

}  // namespace test_layer_builtins
