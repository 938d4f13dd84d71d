// The camera's chunk grids on a cleared stage: how a grid is laid out over
// its content, how chunks are painted, lost, made again and repainted.
#include <functional>
#include <string>
#include <vector>

#include "game/scripts/camera/camera.h"
#include "runtime/render/surface.h"
#include "tests/drassel/test_chunks_scene.h"

namespace test_chunks {

namespace {

using drassel::access::Num;
using drassel::access::Set;
using kit::Value;
using scene::Deco;
namespace var = kit::var;

constexpr int kSurface = 0, kX = 1, kY = 2, kW = 3, kH = 4, kState = 5;

struct Chunk {
    double x, y, w, h;
};

class Chunks : public scene::Scene {
protected:
    CInstance* NewCamera() { return Make(0, 0, obj::obj_camera); }
    // A block in each of two terrain chunks, painted and settled: the camera.
    CInstance* TwoTerrainChunks() {
        Block(0, 0, 16, 16);
        Block(1500, 0, 16, 16);
        Prepare();
        CInstance* camera = NewCamera();
        drassel::Frames(2);
        return camera;
    }
    // The chunks of a grid laid out from a view that has not moved: those
    // near it painted with their surface, the others without one.
    void ExpectChunks(CInstance* camera, kit::OwnVar grid, const std::vector<Chunk>& chunks, const std::string& what) {
        ASSERT_EQ(Rows(camera, grid), static_cast<int>(chunks.size())) << what;
        const double m = game::kChunkNearMargin;
        double vx = 0, vy = 0, vr = 0, vb = 0;
        {
            scene::InGame g(camera);
            vx = kit::global[var::view_xview][0].get().real() - m;
            vy = kit::global[var::view_yview][0].get().real() - m;
            vr = vx + kit::global[var::view_wview][0].get().real() + 2 * m;
            vb = vy + kit::global[var::view_hview][0].get().real() + 2 * m;
        }
        for (size_t k = 0; k < chunks.size(); ++k) {
            const int r = static_cast<int>(k);
            const Chunk& c = chunks[k];
            EXPECT_EQ(Cell(camera, grid, r, kX), c.x) << what << ", chunk " << k;
            EXPECT_EQ(Cell(camera, grid, r, kY), c.y) << what << ", chunk " << k;
            EXPECT_EQ(Cell(camera, grid, r, kW), c.w) << what << ", chunk " << k;
            EXPECT_EQ(Cell(camera, grid, r, kH), c.h) << what << ", chunk " << k;
            const bool near = vx <= c.x + c.w && vr >= c.x && vy <= c.y + c.h && vb >= c.y;
            EXPECT_EQ(Cell(camera, grid, r, kState), near ? 0 : game::kChunkAway) << what << ", chunk " << k;
            EXPECT_EQ(SurfaceExists(Cell(camera, grid, r, kSurface)), near) << what << ", chunk " << k;
            if (!near) {
                EXPECT_EQ(Cell(camera, grid, r, kSurface), -4) << what << ", chunk " << k;
            }
        }
    }
};

// Chunks of at most 1024 pixels from the content box's corner, stored column
// after column; the box starts at the room's size and 96 pixels beyond.
TEST_F(Chunks, GridsAreLaidOutOverTheirContent) {
    struct Case {
        const char* what;
        std::vector<Deco> rows;
        std::vector<Chunk> chunks;
    };
    const int brick = spr::spr_decoBrick;
    const std::vector<Case> cases = {
        {"1500 x 700 at (100, 50)", {{100, 50, 1500, 700, 0, brick}}, {{100, 50, 1024, 700}, {1124, 50, 476, 700}}},
        {"2048 wide", {{0, 0, 2048, 16, 0, brick}}, {{0, 0, 1024, 16}, {1024, 0, 1024, 16}}},
        {"2049 wide", {{0, 0, 2049, 16, 1, brick}}, {{0, 0, 1024, 16}, {1024, 0, 1024, 16}, {2048, 0, 1, 16}}},
        {"3000 x 2500 from two rows",
         {{10, 20, 100, 100, 0, brick}, {2910, 2420, 100, 100, 2, brick}},
         {{10, 20, 1024, 1024},
          {10, 1044, 1024, 1024},
          {10, 2068, 1024, 452},
          {1034, 20, 1024, 1024},
          {1034, 1044, 1024, 1024},
          {1034, 2068, 1024, 452},
          {2058, 20, 952, 1024},
          {2058, 1044, 952, 1024},
          {2058, 2068, 952, 452}}},
        // The box's starting values take part.
        {"left of the room", {{-500, 100, 100, 16, 0, brick}}, {{-500, 100, 404, 16}}},
    };
    for (const Case& c : cases) {
        CInstance* container = Container(0, c.rows);
        CInstance* camera = NewCamera();
        drassel::Frames(1);
        ExpectChunks(camera, var::surf1, c.chunks, c.what);
        EXPECT_EQ(Cell(camera, var::surf2, 0, kState), 4) << c.what << ": no terrain";
        EXPECT_EQ(Cell(camera, var::surf3, 0, kState), 4) << c.what << ": no front decorations";
        Destroy(camera);
        Destroy(container);
        drassel::Frames(1);
    }
    EXPECT_EQ(drassel::LastError(), "");
}

// Content far beyond what the editor's largest map needs is cut to what a
// view of the room can show, and never to more than that map's span.
TEST_F(Chunks, NoGridGrowsPastTheLargestMap) {
    const int brick = spr::spr_decoBrick;
    CInstance* container = Container(0, {{0, 0, 100, 16, 0, brick}, {100000, 0, 100, 16, 0, brick}});
    CInstance* camera = NewCamera();
    drassel::Frames(1);
    ExpectChunks(camera, var::surf1, {{0, 0, 640 + 96, 16}}, "room 640 wide");
    Destroy(camera);
    drassel::Frames(1);

    kit::global[var::room_width] = 200000;
    camera = NewCamera();
    drassel::Frames(1);
    std::vector<Chunk> chunks;
    for (int c = 0; c < 8; ++c) chunks.push_back({1024.0 * c, 0, 1024, 16});
    chunks.push_back({8192, 0, 192, 16});
    ExpectChunks(camera, var::surf1, chunks, "room 200000 wide");
    Destroy(container);
}

// A chunk whose surface cannot be made (here: one larger than any texture)
// is left unpainted, nothing is drawn in its place, and it is made on a later
// frame.
TEST_F(Chunks, AChunkWithoutASurfaceIsSkippedAndTriedAgain) {
    Container(0, {{100, 100, 16, 16, 0, spr::spr_decoBrick}});
    CInstance* camera = NewCamera();
    drassel::Frames(1);
    ASSERT_EQ(Rows(camera, var::surf1), 1);
    {
        scene::InGame g(anchor);
        bi::surface_free(Cell(camera, var::surf1, 0, kSurface));
    }
    kit::Inst{camera}[var::surf1](0, kW) = 100000;
    for (int i = 0; i < 3; ++i) {
        drassel::Frames(1);
        EXPECT_EQ(Cell(camera, var::surf1, 0, kState), 2) << "frame " << i;
        EXPECT_FALSE(SurfaceExists(Cell(camera, var::surf1, 0, kSurface))) << "frame " << i;
    }
    kit::Inst{camera}[var::surf1](0, kW) = 16;
    drassel::Frames(1);
    EXPECT_EQ(Cell(camera, var::surf1, 0, kState), 0);
    EXPECT_TRUE(SurfaceExists(Cell(camera, var::surf1, 0, kSurface)));
    EXPECT_EQ(Pixel(Cell(camera, var::surf1, 0, kSurface), 0, 0) >> 24, 255u) << "painted";
    EXPECT_EQ(drassel::LastError(), "");
}

// Grids with no content are empty for good.
TEST_F(Chunks, EmptyGridsStayEmpty) {
    CInstance* camera = NewCamera();
    Container(0, {});
    Container(2, {});
    drassel::Frames(3);
    for (kit::OwnVar g : {var::surf1, var::surf2, var::surf3}) {
        EXPECT_EQ(Rows(camera, g), 1);
        EXPECT_EQ(Cell(camera, g, 0, kState), 4);
        EXPECT_EQ(Cell(camera, g, 0, kSurface), -4);
    }
    // A repaint request finds nothing to paint and makes no surface.
    {
        scene::InGame g(anchor);
        game::request_terrain_redraw();
    }
    drassel::Frames(2);
    EXPECT_EQ(Rows(camera, var::surf2), 1);
    EXPECT_EQ(Cell(camera, var::surf2, 0, kSurface), -4);
    EXPECT_EQ(drassel::LastError(), "");
}

// Terrain paints itself into every chunk it reaches, from the chunk's corner,
// and keeps its place; moving blocks are never painted.
TEST_F(Chunks, TerrainIsPaintedIntoEveryChunkItReaches) {
    CInstance* left = Block(0, 0, 16, 16);
    CInstance* straddling = Block(1016, 100, 32, 16);
    Block(2000, 0, 16, 16);
    CInstance* moving = Block(200, 0, 16, 16, obj::obj_movingBlock);
    Set(moving, var::active, 0);
    CInstance* ledge = Make(500, 300, obj::obj_ledgeL);
    Prepare();
    CInstance* camera = NewCamera();
    drassel::Frames(1);
    ASSERT_EQ(Rows(camera, var::surf2), 2);
    EXPECT_EQ(Cell(camera, var::surf2, 0, kW), 1024);
    EXPECT_EQ(Cell(camera, var::surf2, 1, kW), 2016 - 1024);
    const double s0 = Cell(camera, var::surf2, 0, kSurface), s1 = Cell(camera, var::surf2, 1, kSurface);
    EXPECT_EQ(Pixel(s0, 1020, 105) >> 24, 255u) << "the straddling block's left part";
    EXPECT_EQ(Pixel(s1, 10, 105) >> 24, 255u) << "its right part";
    EXPECT_EQ(Pixel(s1, 30, 105) >> 24, 0u) << "its end";
    EXPECT_EQ(Pixel(s0, 5, 5) >> 24, 255u) << "the corner block";
    EXPECT_EQ(Pixel(s0, 205, 5) >> 24, 0u) << "the moving block";
    EXPECT_EQ(Num(straddling, var::x), 1016);
    EXPECT_EQ(Num(straddling, var::y), 100);
    EXPECT_EQ(Num(ledge, var::x), 500);

    // A repaint request after the block is gone clears it from the chunks.
    Destroy(left);
    drassel::Frames(1);
    EXPECT_EQ(Pixel(s0, 5, 5) >> 24, 255u) << "no request, no repaint";
    {
        scene::InGame g(anchor);
        game::request_terrain_redraw();
    }
    drassel::Frames(1);
    EXPECT_EQ(Cell(camera, var::surf2, 0, kState), 0);
    EXPECT_EQ(Cell(camera, var::surf2, 0, kSurface), s0);
    EXPECT_EQ(Pixel(s0, 5, 5) >> 24, 0u) << "repainted";
    EXPECT_EQ(drassel::LastError(), "");
}

// A source whose own draw event changes its box is tested with the box it has
// after drawing into one chunk when the next chunk is painted: a collision
// box that takes its holder's wider sprite in the first chunk reaches into
// the second.
TEST_F(Chunks, ASourceThatGrowsWhileDrawingIsPaintedWhereItNowReaches) {
    CInstance* holder = Block(0, 0, 16, 16);
    Set(holder, var::sprite_index, spr::spr_block);
    CInstance* box = Make(1000, 40, obj::obj_collisionBox);
    Set(box, var::sprite_index, spr::spr_pixel);
    Set(box, var::image_xscale, 2);
    Set(box, var::image_yscale, 2);
    Set(box, var::holder, holder->id);
    Block(2000, 0, 16, 16);
    Prepare();
    double wide = 0;
    {
        scene::InGame g(anchor);
        wide = 2 * bi::sprite_get_width(spr::spr_block).real();
    }
    ASSERT_GT(1000 + wide, 1030) << "the holder's sprite reaches past the first chunk";
    CInstance* camera = NewCamera();
    drassel::Frames(1);
    ASSERT_EQ(Rows(camera, var::surf2), 2);
    EXPECT_EQ(Num(box, var::sprite_index), spr::spr_block);
    const double s1 = Cell(camera, var::surf2, 1, kSurface);
    EXPECT_EQ(Pixel(s1, 1026 - 1024, 41) >> 24, 255u) << "the grown box in the second chunk";
    EXPECT_EQ(Num(box, var::x), 1000);
    EXPECT_EQ(drassel::LastError(), "");
}

// A repaint request repaints the chunks view 0 shows at once; a chunk out of
// view is repainted before it is next shown, with the terrain as it is then,
// from the camera's draw event or, when the view moved after it, before the
// grid is drawn. Chunk states stay 0 throughout.
TEST_F(Chunks, ARepaintReachesAChunkOutOfViewBeforeItIsShown) {
    Block(0, 0, 16, 16);
    CInstance* first = Block(1500, 0, 16, 16);
    CInstance* second = Block(1600, 0, 16, 16);
    Prepare();
    auto viewAt = [&](double x) {
        scene::InGame g(anchor);
        kit::global[var::view_xview][0] = x;
        kit::global[var::view_yview][0] = 0;
        kit::global[var::view_wview][0] = 640;
        kit::global[var::view_hview][0] = 360;
    };
    auto request = [&] {
        scene::InGame g(anchor);
        game::request_terrain_redraw();
    };
    viewAt(0);
    CInstance* camera = NewCamera();
    drassel::Frames(1);
    ASSERT_EQ(Rows(camera, var::surf2), 2);
    const double s1 = Cell(camera, var::surf2, 1, kSurface);
    ASSERT_EQ(Pixel(s1, 1500 - 1024 + 4, 4) >> 24, 255u) << "laid out and painted though out of view";

    Destroy(first);
    request();
    drassel::Frames(1);
    EXPECT_EQ(Cell(camera, var::surf2, 1, kState), 0);
    EXPECT_EQ(Pixel(s1, 1500 - 1024 + 4, 4) >> 24, 255u) << "out of view: left for later";
    drassel::Frames(2);
    viewAt(1200);
    drassel::Frames(1);
    EXPECT_EQ(Cell(camera, var::surf2, 1, kSurface), s1);
    EXPECT_EQ(Pixel(s1, 1500 - 1024 + 4, 4) >> 24, 0u) << "repainted once shown";
    EXPECT_EQ(Pixel(s1, 1600 - 1024 + 4, 4) >> 24, 255u);

    // The view moves after the draw event: the grid is repainted before it
    // is drawn.
    viewAt(0);
    drassel::Frames(1);
    Destroy(second);
    request();
    drassel::Frames(1);
    EXPECT_EQ(Pixel(s1, 1600 - 1024 + 4, 4) >> 24, 255u);
    viewAt(1200);
    {
        scene::InGame g(camera);
        game::paint_chunks_now_shown(var::surf2);
    }
    EXPECT_EQ(Pixel(s1, 1600 - 1024 + 4, 4) >> 24, 0u);
    EXPECT_EQ(Cell(camera, var::surf2, 0, kState), 0);
    EXPECT_EQ(Cell(camera, var::surf2, 1, kState), 0);
    EXPECT_EQ(drassel::LastError(), "");
}

// The chunks are shown as far as view 0 reaches into them: a chunk that the
// view reaches by one pixel shows that column, one that it only touches or
// misses by a pixel or more shows nothing.
TEST_F(Chunks, TheViewShowsEachChunkAsFarAsItReaches) {
    Block(0, 0, 2048, 16);
    Prepare();
    CInstance* camera = NewCamera();
    drassel::Frames(1);
    ASSERT_EQ(Rows(camera, var::surf2), 2);
    struct Case {
        const char* what;
        double viewX, viewW;
        std::vector<int> shown, hidden;  // columns of the room
    };
    const std::vector<Case> cases = {
        {"the first chunk only", 0, 640, {0, 639}, {640, 1024, 1030}},
        {"one column of the second", 385, 640, {385, 1023, 1024}, {384, 1025}},
        {"touching the second", 384, 640, {1023}, {1024}},
        {"a pixel short of the second", 383, 640, {1022}, {1023, 1024}},
        {"one column of the first", 1023, 640, {1023, 1024, 1662}, {1022, 1663}},
        {"touching the first", 1024, 640, {1024}, {1023}},
        {"a pixel beyond the first", 1025, 640, {1025}, {1023, 1024}},
        {"both, far apart from the edges", 500, 1000, {500, 1024, 1499}, {499, 1500}},
    };
    for (const Case& c : cases) {
        scene::InGame g(camera);
        kit::global[var::view_xview][0] = c.viewX;
        kit::global[var::view_yview][0] = 0;
        kit::global[var::view_wview][0] = c.viewW;
        kit::global[var::view_hview][0] = 8;
        const kit::Value target = bi::surface_create(2048, 16);
        ASSERT_TRUE(kit::truthy(bi::surface_set_target(target))) << c.what;
        bi::draw_clear_alpha(0, 0);
        game::draw_visible_chunks(var::surf2);
        bi::surface_reset_target();
        const double t = target.real();
        for (int column : c.shown) EXPECT_EQ(Pixel(t, column, 4) >> 24, 255u) << c.what << ", column " << column;
        for (int column : c.hidden) EXPECT_EQ(Pixel(t, column, 4) >> 24, 0u) << c.what << ", column " << column;
        EXPECT_EQ(Pixel(t, c.shown.front(), 12) >> 24, 0u) << c.what << ": below the view";
        bi::surface_free(target);
    }
    EXPECT_EQ(drassel::LastError(), "");
}

// The terrain sources gathered for a repaint are kept for the next one while
// no terrain changed; each change is seen by the next repaint of the chunk the
// view shows: a block activated after the sources were gathered without it, a
// block moved in from a chunk out of view, a new block.
TEST_F(Chunks, KeptTerrainSourcesSeeEveryChangeOfTheTerrain) {
    Block(0, 0, 16, 16);
    Block(0, 300, 16, 16);  // the grid reaches down to 316
    CInstance* far = Block(1500, 0, 16, 16);
    CInstance* sleeper = Block(500, 100, 16, 16);
    Prepare();
    auto viewAtCorner = [&] {
        scene::InGame g(anchor);
        kit::global[var::view_xview][0] = 0;
        kit::global[var::view_yview][0] = 0;
        kit::global[var::view_wview][0] = 640;
        kit::global[var::view_hview][0] = 360;
    };
    auto repaint = [&](const std::function<void()>& change) {
        viewAtCorner();
        {
            scene::InGame g(anchor);
            change();
            game::request_terrain_redraw();
        }
        drassel::Frames(1);
    };
    {
        scene::InGame g(anchor);
        bi::instance_deactivate_object(sleeper->id);
    }
    viewAtCorner();
    CInstance* camera = NewCamera();
    drassel::Frames(1);
    ASSERT_EQ(Rows(camera, var::surf2), 2);
    const double s0 = Cell(camera, var::surf2, 0, kSurface);
    ASSERT_EQ(Pixel(s0, 4, 4) >> 24, 255u);
    ASSERT_EQ(Pixel(s0, 504, 104) >> 24, 0u) << "painted without the deactivated block";
    repaint([] {});
    repaint([&] { bi::instance_activate_object(sleeper->id); });
    EXPECT_EQ(Pixel(s0, 504, 104) >> 24, 255u) << "activated";

    repaint([&] {
        Set(far, var::x, 300);
        Set(far, var::y, 100);
    });
    EXPECT_EQ(Pixel(s0, 304, 104) >> 24, 255u) << "moved in from a chunk out of view";

    repaint([&] { Block(400, 200, 16, 16); });
    EXPECT_EQ(Pixel(s0, 404, 204) >> 24, 255u) << "a new block";
    EXPECT_EQ(Cell(camera, var::surf2, 0, kSurface), s0);
    EXPECT_EQ(drassel::LastError(), "");
}

// A lost chunk surface is made and painted again in the next frame; the
// others are left as they are.
TEST_F(Chunks, OnlyALostChunkIsMadeAgain) {
    CInstance* camera = TwoTerrainChunks();
    ASSERT_EQ(Rows(camera, var::surf2), 2);
    const double kept = Cell(camera, var::surf2, 0, kSurface);
    {
        scene::InGame g(anchor);
        bi::surface_free(Cell(camera, var::surf2, 1, kSurface));
    }
    drassel::Frames(1);
    EXPECT_EQ(Cell(camera, var::surf2, 0, kSurface), kept);
    const double made = Cell(camera, var::surf2, 1, kSurface);
    EXPECT_TRUE(SurfaceExists(made));
    EXPECT_EQ(Cell(camera, var::surf2, 1, kState), 0);
    EXPECT_EQ(Pixel(made, 1500 - 1024 + 4, 4) >> 24, 255u);

    // The destroy event frees every chunk surface.
    Destroy(camera);
    EXPECT_FALSE(SurfaceExists(kept));
    EXPECT_FALSE(SurfaceExists(made));
}

// When every surface goes at once, as when the display changes, the next run
// makes and paints every chunk again, though no single chunk was freed.
TEST_F(Chunks, EveryChunkIsMadeAgainWhenAllSurfacesGo) {
    CInstance* camera = TwoTerrainChunks();
    ASSERT_EQ(Rows(camera, var::surf2), 2);
    GR_Surface_FreeAll();
    for (int r = 0; r < 2; ++r) ASSERT_FALSE(SurfaceExists(Cell(camera, var::surf2, r, kSurface)));
    drassel::Frames(1);
    for (int r = 0; r < 2; ++r) {
        const double made = Cell(camera, var::surf2, r, kSurface);
        EXPECT_TRUE(SurfaceExists(made)) << "chunk " << r;
        EXPECT_EQ(Cell(camera, var::surf2, r, kState), 0) << "chunk " << r;
    }
    EXPECT_EQ(Pixel(Cell(camera, var::surf2, 0, kSurface), 4, 4) >> 24, 255u);
    EXPECT_EQ(Pixel(Cell(camera, var::surf2, 1, kSurface), 1500 - 1024 + 4, 4) >> 24, 255u);
    EXPECT_EQ(drassel::LastError(), "");
}

// Decorations are painted container by container, pass by pass of their own
// layer, and into every chunk they reach, cut at its edges.
TEST_F(Chunks, DecorationsArePaintedByLayerIntoEveryChunkTheyReach) {
    const int concrete = spr::spr_decoConcrete, brick = spr::spr_decoBrick;
    auto pixelOf = [&](const std::vector<Deco>& rows, int chunk, int x, int y) {
        CInstance* container = Container(0, rows);
        CInstance* camera = NewCamera();
        drassel::Frames(1);
        const uint32_t p = Pixel(Cell(camera, var::surf1, chunk, kSurface), x, y);
        Destroy(camera);
        Destroy(container);
        drassel::Frames(1);
        return p;
    };
    const uint32_t concreteAlone = pixelOf({{0, 0, 64, 64, 1, concrete}}, 0, 5, 5);
    const uint32_t brickAlone = pixelOf({{0, 0, 64, 64, 0, brick}}, 0, 5, 5);
    ASSERT_NE(concreteAlone, brickAlone);
    EXPECT_EQ(pixelOf({{0, 0, 64, 64, 1, concrete}, {0, 0, 32, 32, 0, brick}}, 0, 5, 5), concreteAlone)
        << "layer 1 over layer 0, whatever the row order";
    EXPECT_EQ(pixelOf({{0, 0, 32, 32, 2, brick}, {0, 0, 64, 64, 1, concrete}}, 0, 5, 5), brickAlone)
        << "layer 2 over layer 1";

    const std::vector<Deco> spanning = {
        {1000, 0, 100, 16, 0, brick}, {0, 0, 10, 16, 0, brick}, {1990, 0, 10, 16, 0, brick}};
    EXPECT_EQ(pixelOf(spanning, 0, 1010, 5) >> 24, 255u) << "left part";
    EXPECT_EQ(pixelOf(spanning, 1, 10, 5) >> 24, 255u) << "right part";
    EXPECT_EQ(pixelOf(spanning, 1, 80, 5) >> 24, 0u) << "cut at its own end";
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

// A room's end (a level restart) removes the camera without its destroy
// event; its chunk surfaces are freed all the same.
TEST_F(Chunks, TheRoomsEndFreesEveryChunkSurface) {
    Block(0, 0, 16, 16);
    Block(1500, 0, 16, 16);
    Prepare();
    CInstance* camera = NewCamera();
    drassel::Frames(1);
    ASSERT_EQ(Rows(camera, var::surf2), 2);
    const double first = Cell(camera, var::surf2, 0, kSurface), second = Cell(camera, var::surf2, 1, kSurface);
    ASSERT_TRUE(SurfaceExists(first));
    {
        scene::InGame g(anchor);
        bi::room_restart();
    }
    drassel::Frames(1);
    EXPECT_FALSE(SurfaceExists(first));
    EXPECT_FALSE(SurfaceExists(second));
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_chunks
