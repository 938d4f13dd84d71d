// The camera's chunk grids on a level larger than the view: only the chunks
// near view 0 have a surface; one that comes near is made and painted with
// what painting it at once gives, one left far behind is freed.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/scripts/camera/camera.h"
#include "tests/drassel/test_chunks_scene.h"

namespace test_chunks_near {

namespace {

using kit::Value;
namespace var = kit::var;

constexpr int kSurface = 0, kX = 1, kY = 2, kW = 3, kH = 4, kState = 5;
constexpr double kViewW = 640, kViewH = 360;

struct Box {
    double x, y, w, h;
};

// Whether box b reaches within m pixels of the view at (vx, vy).
bool Within(const Box& b, double vx, double vy, double m) {
    return vx - m <= b.x + b.w && vx + kViewW + m >= b.x && vy - m <= b.y + b.h && vy + kViewH + m >= b.y;
}

// Whether the view at (vx, vy) shows part of box b.
bool Shows(const Box& b, double vx, double vy) {
    return vx < b.x + b.w && vx + kViewW > b.x && vy < b.y + b.h && vy + kViewH > b.y;
}

class ChunksNear : public scene::Scene {
protected:
    // Blocks of 48 x 48 every 256 pixels over an 8192 x 8192 map, the
    // first at (-24, -24): 9 x 9 terrain chunks, blocks across their edges.
    void BigMap() {
        for (int i = 0; i <= 32; ++i)
            for (int j = 0; j <= 32; ++j) blocks.push_back(Block(256.0 * i - 24, 256.0 * j - 24, 48, 48));
        Prepare();
    }
    void ViewAt(double x, double y) {
        scene::InGame g(anchor);
        kit::global[var::view_xview][0] = x;
        kit::global[var::view_yview][0] = y;
        kit::global[var::view_wview][0] = kViewW;
        kit::global[var::view_hview][0] = kViewH;
    }
    CInstance* NewCamera() { return Make(0, 0, obj::obj_camera); }
    static Box ChunkBox(CInstance* camera, int k) {
        return {Cell(camera, var::surf2, k, kX), Cell(camera, var::surf2, k, kY), Cell(camera, var::surf2, k, kW),
                Cell(camera, var::surf2, k, kH)};
    }
    static double SurfaceOf(CInstance* camera, int k) { return Cell(camera, var::surf2, k, kSurface); }
    static int Surfaces(CInstance* camera) {
        int n = 0;
        for (int k = 0; k < Rows(camera, var::surf2); ++k) n += SurfaceExists(SurfaceOf(camera, k)) ? 1 : 0;
        return n;
    }
    // The row of the chunk that holds room point (x, y).
    static int ChunkAt(CInstance* camera, double x, double y) {
        for (int k = 0; k < Rows(camera, var::surf2); ++k) {
            const Box b = ChunkBox(camera, k);
            if (x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h) return k;
        }
        return -1;
    }
    // The surface's pixels as PNG bytes.
    static std::string Saved(double surface, const std::string& name) {
        {
            scene::InGame g(drassel::FindInstance(obj::obj_setup));
            bi::surface_save(surface, name);
        }
        return drassel::ReadSaveFile(name);
    }
    // The most surfaces a grid keeps: the chunks a box of the view widened
    // by the far margin can reach, whatever the map's size.
    static int MostSurfaces() {
        const double m = game::kChunkFarMargin;
        return static_cast<int>((std::ceil((kViewW + 2 * m) / 1024) + 1) * (std::ceil((kViewH + 2 * m) / 1024) + 1));
    }
    // Every chunk near the view at (vx, vy) has its painted surface, every
    // chunk far from it none; while the view moves, a chunk it does not
    // show may still wait for its surface.
    void ExpectNearOnly(CInstance* camera, double vx, double vy, const std::string& what, bool moving = false) {
        for (int k = 0; k < Rows(camera, var::surf2); ++k) {
            const Box b = ChunkBox(camera, k);
            if (moving && !Shows(b, vx, vy) && Cell(camera, var::surf2, k, kState) == 2) {
                EXPECT_EQ(SurfaceOf(camera, k), -4) << what << ", chunk " << k;
            } else if (Within(b, vx, vy, game::kChunkNearMargin)) {
                EXPECT_TRUE(SurfaceExists(SurfaceOf(camera, k))) << what << ", chunk " << k;
                EXPECT_EQ(Cell(camera, var::surf2, k, kState), 0) << what << ", chunk " << k;
            } else if (!Within(b, vx, vy, game::kChunkFarMargin)) {
                EXPECT_EQ(SurfaceOf(camera, k), -4) << what << ", chunk " << k;
                EXPECT_EQ(Cell(camera, var::surf2, k, kState), game::kChunkAway) << what << ", chunk " << k;
            }
        }
    }

    std::vector<CInstance*> blocks;
};

// A level over the whole map keeps surfaces only for the chunks near view 0,
// however large it is; as the view crosses the map, the chunks ahead are
// made before the view shows them and those left behind are freed.
TEST_F(ChunksNear, OnlyChunksNearTheViewHaveSurfaces) {
    BigMap();
    ViewAt(3000, 3000);
    CInstance* camera = NewCamera();
    drassel::Frames(1);
    ASSERT_EQ(Rows(camera, var::surf2), 81);
    ExpectNearOnly(camera, 3000, 3000, "laid out");
    EXPECT_LE(Surfaces(camera), 9) << "a 640 x 360 view with its near margin reaches at most 3 x 3 chunks";

    // From the top-left corner to the bottom-right one, about 160 pixels a
    // frame on each axis.
    std::vector<double> before(81, -4);
    for (int step = 0; step <= 48; ++step) {
        const double t = step / 48.0;
        const double vx = std::round(t * (8192 - kViewW)), vy = std::round(t * (8192 - kViewH));
        ViewAt(vx, vy);
        drassel::Frames(1);
        const std::string what = "view at " + std::to_string(vx) + ", " + std::to_string(vy);
        ExpectNearOnly(camera, vx, vy, what, true);
        EXPECT_LE(Surfaces(camera), MostSurfaces()) << what;
        for (int k = 0; k < 81; ++k) {
            const double s = SurfaceOf(camera, k);
            if (step > 0 && Shows(ChunkBox(camera, k), vx, vy)) {
                EXPECT_EQ(s, before[k]) << what << ": chunk " << k << " was made before it was shown";
            }
            if (before[k] != -4 && s == -4) {
                EXPECT_FALSE(SurfaceExists(before[k])) << what << ": freed";
            }
            before[k] = s;
        }
    }
    drassel::Frames(1);
    ExpectNearOnly(camera, 8192 - kViewW, 8192 - kViewH, "at rest");
    EXPECT_EQ(SurfaceOf(camera, 0), -4) << "the first chunk is far behind";
    EXPECT_TRUE(SurfaceExists(SurfaceOf(camera, 80)));

    // The destroy event frees what is left.
    std::vector<double> left;
    for (int k = 0; k < 81; ++k)
        if (SurfaceExists(SurfaceOf(camera, k))) left.push_back(SurfaceOf(camera, k));
    Destroy(camera);
    for (double s : left) EXPECT_FALSE(SurfaceExists(s));
    EXPECT_EQ(drassel::LastError(), "");
}

// A chunk made when the view comes near holds exactly what a camera that
// had it near from the start paints, also after a repaint request made
// while it was away: here the block removed and the block added then.
TEST_F(ChunksNear, AChunkMadeLaterHoldsWhatPaintingItAtOnceHolds) {
    BigMap();
    ViewAt(0, 0);
    CInstance* camera = NewCamera();
    drassel::Frames(1);
    const int far = ChunkAt(camera, 7000, 7000);
    ASSERT_GE(far, 0);
    ASSERT_EQ(SurfaceOf(camera, far), -4);

    CInstance* gone = *std::find_if(blocks.begin(), blocks.end(), [](CInstance* b) {
        return drassel::access::Num(b, var::x) == 6888 && drassel::access::Num(b, var::y) == 6888;
    });
    Destroy(gone);
    Block(7000, 7050, 100, 20);
    Prepare();
    {
        scene::InGame g(anchor);
        game::request_terrain_redraw();
    }
    drassel::Frames(1);
    // The view walks there, 200 pixels a frame on each axis.
    for (double v = 200; v < 6500; v += 200) {
        ViewAt(v, v);
        drassel::Frames(1);
    }
    ViewAt(6800, 6800);
    drassel::Frames(1);
    const double made = SurfaceOf(camera, far);
    ASSERT_TRUE(SurfaceExists(made));

    CInstance* fresh = NewCamera();
    drassel::Frames(1);
    ASSERT_EQ(Rows(fresh, var::surf2), 81);
    for (int c : {kX, kY, kW, kH}) ASSERT_EQ(Cell(fresh, var::surf2, far, c), Cell(camera, var::surf2, far, c));
    const Box b = ChunkBox(camera, far);
    EXPECT_EQ(Pixel(made, static_cast<int>(6888 + 8 - b.x), static_cast<int>(6888 + 8 - b.y)) >> 24, 0u)
        << "the removed block is not there";
    EXPECT_EQ(Pixel(made, static_cast<int>(7050 - b.x), static_cast<int>(7060 - b.y)) >> 24, 255u)
        << "the added block is";
    EXPECT_TRUE(Saved(made, "later.png") == Saved(SurfaceOf(fresh, far), "fresh.png"));
    EXPECT_EQ(drassel::LastError(), "");
}

// A chunk keeps its surface while the view goes back and forth between the
// margins, and gives it up only past the far one; a surface lost between
// the margins is not made again until the chunk comes near.
TEST_F(ChunksNear, ChunksBetweenTheMarginsKeepWhatTheyHave) {
    BigMap();
    ViewAt(0, 0);
    CInstance* camera = NewCamera();
    drassel::Frames(1);
    const int k = ChunkAt(camera, 2100, 100);  // the third chunk column
    ASSERT_GE(k, 0);
    const Box b = ChunkBox(camera, k);
    ASSERT_EQ(SurfaceOf(camera, k), -4);
    // Right edge of the view at the near margin from the chunk: made.
    const double nearX = b.x - game::kChunkNearMargin - kViewW;
    ViewAt(nearX, 0);
    drassel::Frames(1);
    const double s = SurfaceOf(camera, k);
    ASSERT_TRUE(SurfaceExists(s));
    for (double x : {nearX - 200, nearX, nearX - 400, nearX - 1, nearX - (game::kChunkFarMargin - game::kChunkNearMargin)}) {
        ViewAt(x, 0);
        drassel::Frames(1);
        EXPECT_EQ(SurfaceOf(camera, k), s) << "view at " << x;
        EXPECT_TRUE(SurfaceExists(s)) << "view at " << x;
    }
    ViewAt(nearX - (game::kChunkFarMargin - game::kChunkNearMargin) - 1, 0);
    drassel::Frames(1);
    EXPECT_FALSE(SurfaceExists(s));
    EXPECT_EQ(SurfaceOf(camera, k), -4);
    EXPECT_EQ(Cell(camera, var::surf2, k, kState), game::kChunkAway);

    // Lost between the margins: not lost, away.
    ViewAt(nearX, 0);
    drassel::Frames(1);
    ViewAt(nearX - 200, 0);
    drassel::Frames(1);
    {
        scene::InGame g(anchor);
        bi::surface_free(SurfaceOf(camera, k));
    }
    drassel::Frames(1);
    EXPECT_EQ(SurfaceOf(camera, k), -4);
    EXPECT_EQ(Cell(camera, var::surf2, k, kState), game::kChunkAway);
    ViewAt(nearX, 0);
    drassel::Frames(1);
    ASSERT_TRUE(SurfaceExists(SurfaceOf(camera, k)));
    EXPECT_EQ(Cell(camera, var::surf2, k, kState), 0);
    EXPECT_EQ(Pixel(SurfaceOf(camera, k), static_cast<int>(2304 - 24 + 4 - b.x), static_cast<int>(4 - b.y)) >> 24, 255u)
        << "painted";
    EXPECT_EQ(drassel::LastError(), "");
}

// A view that jumps across the map shows its terrain in the first frame
// drawn there: the chunks it shows are made and painted in that frame, a
// few of those around it too, the rest in the next; the old place is freed.
// A view moved after the camera's draw event gets its chunks before the
// terrain is drawn.
TEST_F(ChunksNear, AJumpOfTheViewShowsTheTerrainAtOnce) {
    BigMap();
    ViewAt(0, 0);
    CInstance* camera = NewCamera();
    drassel::Frames(1);
    const int home = ChunkAt(camera, 100, 100);
    const double homeSurface = SurfaceOf(camera, home);
    ViewAt(6000, 6000);
    drassel::Frames(1);
    EXPECT_FALSE(SurfaceExists(homeSurface));
    int shown = 0;
    for (int k = 0; k < 81; ++k) {
        if (!Shows(ChunkBox(camera, k), 6000, 6000)) continue;
        ++shown;
        EXPECT_TRUE(SurfaceExists(SurfaceOf(camera, k))) << "chunk " << k;
    }
    ASSERT_GT(shown, 0);
    EXPECT_LE(Surfaces(camera), shown + game::kChunksAheadPerRun);
    const int at = ChunkAt(camera, 6144 - 24 + 4, 6144 - 24 + 4);
    const Box b = ChunkBox(camera, at);
    EXPECT_EQ(Pixel(SurfaceOf(camera, at), static_cast<int>(6124 - b.x), static_cast<int>(6124 - b.y)) >> 24, 255u);
    drassel::Frames(1);
    ExpectNearOnly(camera, 6000, 6000, "a frame later");

    // Moved between the draw and the draw-end events.
    ViewAt(1000, 6000);
    {
        scene::InGame g(camera);
        game::paint_chunks_now_shown(kit::var::surf2);
    }
    const int there = ChunkAt(camera, 1280 - 24 + 4, 6144 - 24 + 4);
    ASSERT_TRUE(SurfaceExists(SurfaceOf(camera, there)));
    const Box t = ChunkBox(camera, there);
    EXPECT_EQ(Pixel(SurfaceOf(camera, there), static_cast<int>(1260 - t.x), static_cast<int>(6124 - t.y)) >> 24, 255u);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_chunks_near
