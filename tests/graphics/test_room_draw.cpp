// The room draw pass on the offscreen device: order of the events and layers
// of drawing, views and their ports, the application surface and the GUI pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/graphics/room_draw.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object.h"
#include "runtime/io/window_state.h"
#include "runtime/particles/particle_system.h"
#include "runtime/particles/particle_types.h"
#include "runtime/render/device.h"
#include "runtime/render/draw_state.h"
#include "runtime/render/surface.h"
#include "runtime/core/run_globals.h"
#include "runtime/graphics/room.h"
#include "views_world.h"

namespace test_room_draw {

namespace {

using Log = std::vector<std::string>;

Log Without(const Log& log, const std::string& prefix) {
    Log out;
    for (const std::string& s : log)
        if (s.rfind(prefix, 0) != 0) out.push_back(s);
    return out;
}

class RoomDraw : public ViewsWorldTest {};

TEST_F(RoomDraw, OneFrameDrawsBackgroundTilesAndInstancesByDepthThenTheGUI) {
    room->colour = 0x202020;
    AddBackground(1, kBlue);
    AddBackground(2, kGreen);
    room->backgrounds[0]->visible = 1;
    room->backgrounds[0]->index = 1;
    CRoomTile tile{};
    tile.x = 20;
    tile.y = 30;
    tile.background = 2;
    tile.width = tile.height = 10;
    tile.xscale = tile.yscale = 1.0f;
    tile.depth = 50.0f;
    tile.alpha = 1.0f;
    tile.blend = 0xFFFFFF;
    tile.visible = 1;
    room->AddTile(tile);

    AddObject(0);
    AddObject(1);
    AddObject(2);
    AddEvent(0, EV_DRAW, 76, "pre");
    AddEvent(0, EV_DRAW, 72, "begin");
    AddEvent(0, EV_DRAW, 0, "draw A", [](CInstance*) { FillRect(10, 10, 40, 40, kYellow); });
    AddEvent(0, EV_DRAW, 73, "end");
    AddEvent(1, EV_DRAW, 0, "draw B", [](CInstance*) { FillRect(25, 5, 50, 20, kWhite); });
    AddEvent(1, EV_DRAW, 77, "post");
    AddEvent(0, EV_DRAW, 74, "gui begin");
    AddEvent(0, EV_DRAW, 64, "gui", [](CInstance*) { FillRect(58, 0, 64, 6, kMagenta); });
    AddEvent(0, EV_DRAW, 75, "gui end");
    AddSprite(3, 4);  // 8 x 8 frames
    AddInstance(0, 0, 1, 0.0f);
    AddInstance(0, 0, 0, 100.0f);
    CInstance* c = AddInstance(5, 6, 2, 75.0f);  // no draw event: its sprite, between A and the tile
    c->sprite_index = 3;
    c->image_index = 2.7f;

    Draw();

    const Log expected = {"pre", "begin", "draw A", "draw B", "end", "post", "gui begin", "gui", "gui end"};
    EXPECT_EQ(Without(VDoubles().log, "text:"), expected);

    const std::vector<uint32_t> px = Window();
    EXPECT_EQ(At(px, 2, 45), Argb(kBlue));      // background over the room colour
    EXPECT_EQ(At(px, 11, 11), Argb(FrameColour(2)));  // the sprite's frame 2 at (5, 6), over A
    EXPECT_EQ(At(px, 5, 6), Argb(FrameColour(2)));
    EXPECT_EQ(At(px, 12, 13), Argb(FrameColour(2)));
    EXPECT_EQ(At(px, 13, 14), Argb(kYellow));   // A beyond the sprite's 8 x 8
    EXPECT_EQ(At(px, 15, 35), Argb(kYellow));   // A over the background
    EXPECT_EQ(At(px, 25, 35), Argb(kGreen));    // the tile over A
    EXPECT_EQ(At(px, 30, 12), Argb(kWhite));    // B over A
    EXPECT_EQ(At(px, 61, 3), Argb(kMagenta));   // GUI in window space, after the copy
    EXPECT_TRUE(GR_Surface_Exists(ApplicationSurfaceId));
    EXPECT_EQ(ViewCurrent, 0);
}

TEST_F(RoomDraw, AtEqualDepthInstancesComeBeforeParticlesAndParticlesBeforeTiles) {
    AddBackground(2, kGreen);
    // One particle of an 8 x 8 sprite (origin 0, 0) at size 0.75: it covers [0, 6) x [0, 6).
    AddSprite(3, 1);
    const int ps = ParticleSystem_Create(-1, true);
    ParticleSystem_SetDepth(ps, 10.0f);
    const int type = ParticleType_Create();
    ParticleType_Sprite(type, 3, false, false, false);
    ParticleType_Size(type, 0.75f, 0.75f, 0.0f, 0.0f);
    ParticleSystem_CreateParticles(ps, 0.0f, 0.0f, type, 1);
    CRoomTile tile{};
    tile.background = 2;
    tile.width = tile.height = 4;
    tile.xscale = tile.yscale = 1.0f;
    tile.depth = 10.0f;
    tile.alpha = 1.0f;
    tile.blend = 0xFFFFFF;
    tile.visible = 1;
    room->AddTile(tile);
    AddObject(0);
    AddEvent(0, EV_DRAW, 0, "draw", [](CInstance*) { FillRect(0, 0, 8, 8, kRed); });
    AddInstance(0, 0, 0, 10.0f);
    Draw();
    EXPECT_EQ(Without(VDoubles().log, "text:"), (Log{"draw"}));
    // Each later one covers the earlier: the instance, the particles, the tile.
    const std::vector<uint32_t> px = Window();
    EXPECT_EQ(At(px, 7, 7), Argb(kRed));
    EXPECT_EQ(At(px, 6, 6), Argb(kRed));
    EXPECT_EQ(At(px, 5, 5), Argb(FrameColour(0)));
    EXPECT_EQ(At(px, 1, 1), Argb(kGreen));
}

TEST_F(RoomDraw, TilesAreCulledAgainstTheViewButDrawnWhenTouchingItsEdge) {
    // The whole-room view culls against (0, 0, 64, 48): a tile touching its
    // edge is drawn (its pixels fall outside, so the test asks the cull itself).
    struct Case {
        float x, xscale;
        bool drawn;
    };
    const CullRectRec view{0, 0, kWidth, kHeight};
    const Case cases[] = {{64.0f, 1.0f, true}, {65.0f, 1.0f, false}, {-5.0f, 1.0f, true}, {-6.0f, 1.0f, false},
                          {69.0f, -1.0f, true}, {70.0f, -1.0f, false}};
    for (const Case& c : cases) {
        CRoomTile tile{};
        tile.x = c.x;
        tile.width = tile.height = 5;
        tile.xscale = c.xscale;
        tile.yscale = 1.0f;
        EXPECT_EQ(Room_TileInView(tile, view), c.drawn) << c.x << " " << c.xscale;
    }
    // A tile inside the view is drawn by the pass; one beyond it is not.
    AddBackground(2, kGreen);
    for (float x : {60.0f, 59.0f}) {
        room->tileCount = 0;
        CRoomTile tile{};
        tile.x = x;
        tile.background = 2;
        tile.width = tile.height = 5;
        tile.xscale = tile.yscale = 1.0f;
        tile.alpha = 1.0f;
        tile.blend = 0xFFFFFF;
        tile.visible = 1;
        room->AddTile(tile);
        Draw();
        const std::vector<uint32_t> px = Window();
        EXPECT_EQ(At(px, 63, 2), Argb(kGreen)) << x;
        EXPECT_EQ(At(px, int(x) - 1, 2), Argb(0x000000)) << x;
    }
}

TEST_F(RoomDraw, AnInstanceWithoutDrawEventDrawsItsSpriteFrame) {
    AddSprite(4, 4);  // 8 x 8 frames; frame -1 wraps to frame 3
    AddObject(0);
    CInstance* i = AddInstance(7, 8, 0, 0.0f);
    i->sprite_index = 4;
    struct Case {
        float index, xscale;
        bool tiles;
        int frame;
    };
    // floor for Draw in the merge, truncation in the plain walk and for DrawExt.
    const Case cases[] = {{-0.5f, 1.0f, true, 3}, {-0.5f, 1.0f, false, 0}, {2.7f, 1.0f, false, 2},
                          {-1.5f, 2.0f, true, 3}};
    AddBackground(2, kGreen);
    for (const Case& c : cases) {
        room->tileCount = 0;
        if (c.tiles) {
            CRoomTile tile{};
            tile.x = 100;
            tile.background = 2;
            tile.visible = 1;
            tile.depth = 1000.0f;
            room->AddTile(tile);
        }
        i->image_index = c.index;
        i->image_xscale = c.xscale;
        Draw();
        const std::vector<uint32_t> px = Window();
        EXPECT_EQ(At(px, 7, 8), Argb(FrameColour(c.frame))) << c.index << " tiles " << c.tiles;
        EXPECT_EQ(At(px, 14, 15), Argb(FrameColour(c.frame))) << c.index;
        // Scaled by 2 (DrawExt) the frame reaches x 22; unscaled it stops at 14.
        EXPECT_EQ(At(px, 20, 10), c.xscale == 2.0f ? Argb(FrameColour(c.frame)) : Argb(0x000000)) << c.index;
        EXPECT_EQ(At(px, 6, 8), Argb(0x000000));
    }
    i->visible = 0;
    Draw();
    EXPECT_EQ(At(Window(), 7, 8), Argb(0x000000)) << "an invisible instance draws nothing";
}

TEST_F(RoomDraw, TwoViewsDrawTheRoomThroughTheirOwnPorts) {
    room->width = 128;
    room->viewsEnabled = 1;
    CRoomView* v0 = room->views[0];
    *v0 = CRoomView{};
    v0->visible = 1;
    v0->wview = 32;
    v0->hview = 48;
    v0->wport = 32;
    v0->hport = 48;
    CRoomView* v1 = room->views[1];
    *v1 = CRoomView{};
    v1->visible = 1;
    v1->xview = 96;
    v1->wview = 32;
    v1->hview = 48;
    v1->xport = 32;
    v1->wport = 32;
    v1->hport = 48;
    AddObject(0);
    AddObject(1);
    std::vector<int> views;
    AddEvent(0, EV_DRAW, 0, "far", [&views](CInstance*) {
        views.push_back(ViewCurrent);
        FillRect(100, 10, 110, 20, kRed);
    });
    AddEvent(1, EV_DRAW, 0, "near", [](CInstance*) { FillRect(5, 30, 10, 40, kGreen); });
    AddInstance(0, 0, 0, 0.0f);
    AddInstance(0, 0, 1, 0.0f);
    Draw();
    EXPECT_EQ(views, (std::vector<int>{0, 1}));
    EXPECT_TRUE(ViewMapping[0].recorded);
    EXPECT_TRUE(ViewMapping[1].recorded);
    EXPECT_FALSE(ViewMapping[2].recorded);
    EXPECT_EQ(ViewMapping[1].viewX, 96.0f);
    EXPECT_EQ(ViewMapping[1].portX, 32.0f);
    EXPECT_EQ(PortScaleX, 1.0f);
    const std::vector<uint32_t> px = Window();
    EXPECT_EQ(At(px, 40, 15), Argb(kRed));    // room x 100 seen through port 1
    EXPECT_EQ(At(px, 7, 35), Argb(kGreen));   // room x 5 through port 0
    EXPECT_EQ(At(px, 39, 35), 0xFF000000u);   // port 1 shows no room x 5
    EXPECT_EQ(At(px, 20, 15), 0xFF000000u);   // port 0 shows no room x 100

    // A surface twice the ports' extent doubles the viewports.
    ApplicationSurfaceWidth = 128;
    ApplicationSurfaceHeight = 96;
    Room_UpdateViews();
    EXPECT_EQ(PortScaleX, 2.0f);
    EXPECT_EQ(PortScaleY, 2.0f);
}

TEST_F(RoomDraw, TheWindowClearWaitsForThePostDrawWhenNoPreDrawEventRuns) {
    room->clearDisplayBuffer = 1;
    Window_SetColour(static_cast<int>(kGreen));
    AddObject(0);
    // Each event sees the window's corner (its colour, the clear leaves alpha as it is), then
    // paints it red.
    std::vector<uint32_t> seen;
    auto look = [this, &seen](CInstance*) {
        seen.push_back(At(Window(), 0, 0) & 0xFFFFFFu);
        FillRect(0, 0, 1, 1, kRed);
    };
    AddEvent(0, EV_DRAW, 77, "post", look);
    AddInstance(0, 0, 0, 0.0f);
    Draw();
    EXPECT_EQ(Without(VDoubles().log, "text:"), (Log{"post"}));
    EXPECT_EQ(seen, (std::vector<uint32_t>{Argb(kGreen) & 0xFFFFFFu})) << "cleared before the post-draw";

    VDoubles().log.clear();
    seen.clear();
    AddEvent(0, EV_DRAW, 76, "pre", look);
    Draw();
    EXPECT_EQ(Without(VDoubles().log, "text:"), (Log{"pre", "post"}));
    EXPECT_EQ(seen, (std::vector<uint32_t>{Argb(kGreen) & 0xFFFFFFu, Argb(kRed) & 0xFFFFFFu}))
        << "cleared once, before the pre-draw";
    Window_SetColour(0);
}

TEST_F(RoomDraw, AnUnbalancedSurfaceStackSkipsTheCopyAndTheGUI) {
    const int surface = GR_Surface_Create(8, 8, -1);
    AddObject(0);
    AddEvent(0, EV_DRAW, 0, "draw", [surface](CInstance*) { GR_Surface_SetTarget(0, surface); });
    AddEvent(0, EV_DRAW, 64, "gui");
    AddInstance(0, 0, 0, 0.0f);
    Draw();
    const Log log = VDoubles().log;
    bool reported = false;
    for (const std::string& s : log)
        if (s.find("Unbalanced surface stack. You MUST use surface_reset_target() for each set.") != std::string::npos)
            reported = true;
    EXPECT_TRUE(reported);
    EXPECT_EQ(Without(log, "text:"), (Log{"draw"}));
}

TEST_F(RoomDraw, WithoutTheApplicationSurfaceViewsDrawStraightIntoTheWindow) {
    AddObject(0);
    AddEvent(0, EV_DRAW, 0, "draw", [](CInstance*) { FillRect(0, 0, 8, 8, kRed); });
    AddInstance(0, 0, 0, 0.0f);
    Draw();
    ASSERT_TRUE(GR_Surface_Exists(ApplicationSurfaceId));
    ApplicationSurfaceEnabled = false;
    Draw();
    EXPECT_EQ(ApplicationSurfaceId, APPLICATION_SURFACE_NONE);
    EXPECT_EQ(ApplicationSurfaceWidth, kWidth);
    EXPECT_EQ(At(Window(), 4, 4), Argb(kRed));
    // Enabled again: made anew at the size it had.
    ApplicationSurfaceSavedWidth = 32;
    ApplicationSurfaceSavedHeight = 24;
    ApplicationSurfaceEnabled = true;
    Draw();
    EXPECT_TRUE(GR_Surface_Exists(ApplicationSurfaceId));
    EXPECT_EQ(GR_Surface_GetWidth(ApplicationSurfaceId), 32);
}

TEST_F(RoomDraw, KeepAspectLetterboxesTheApplicationSurface) {
    const int surface = GR_Surface_Create(16, 16, -1);
    ASSERT_TRUE(GR_Surface_SetTarget(0, surface));
    GR_Draw_Clear(kRed);
    GR_Surface_ResetTarget();
    GR_Draw_Clear(0);
    GR_DrawApplicationSurface(surface, 0, 0, kWidth, kHeight, true, true);
    const std::vector<uint32_t> px = Window();
    // 16 x 16 in 64 x 48: fitted to the height, 48 wide from x 8.
    EXPECT_EQ(At(px, 7, 20) & 0xFFFFFF, 0u);
    EXPECT_EQ(At(px, 8, 20) & 0xFFFFFF, Argb(kRed) & 0xFFFFFF);
    EXPECT_EQ(At(px, 55, 20) & 0xFFFFFF, Argb(kRed) & 0xFFFFFF);
    EXPECT_EQ(At(px, 56, 20) & 0xFFFFFF, 0u);
}

TEST_F(RoomDraw, TheGUISizeScalesGUICoordinates) {
    GUIWidth = 32.0f;
    GUIHeight = 24.0f;
    GR_SetupGUIView();
    // Window pixel (40, 30) is GUI (20, 15).
    const float* m = GUIInverseMatrix;
    EXPECT_FLOAT_EQ(40 * m[0] + m[12], 20.0f);
    EXPECT_FLOAT_EQ(30 * m[5] + m[13], 15.0f);
    EXPECT_EQ(ViewCullRect.right, 32);
    EXPECT_EQ(ViewCullRect.bottom, 24);
    FillRect(0, 0, 4, 4, kRed);
    const std::vector<uint32_t> px = Window();
    EXPECT_EQ(At(px, 7, 7), Argb(kRed));

    GUIWidth = GUIHeight = -1.0f;
    GUIMaximise = true;
    GR_ComputeGUIProjection();
    EXPECT_EQ(ViewCullRect.left, 0);
    EXPECT_EQ(ViewCullRect.right, kWidth);
}

TEST_F(RoomDraw, TheWindowTakesTheSizeOfTheVisiblePorts) {
    room->viewsEnabled = 1;
    for (int i = 0; i < 3; ++i) *room->views[i] = CRoomView{};
    room->views[0]->visible = 1;
    room->views[0]->wport = 40;
    room->views[0]->hport = 30;
    room->views[1]->visible = 1;
    room->views[1]->xport = 40;
    room->views[1]->wport = 20;
    room->views[1]->hport = 44;
    room->views[2]->wport = 500;  // not visible
    room->views[2]->hport = 500;
    Room_SetWindowSize();
    EXPECT_EQ(ScreenWidth, 60);
    EXPECT_EQ(ScreenHeight, 44);
}

}  // namespace

}  // namespace test_room_draw
