// The editor's world pass: where a left press counts as on the world, the
// selection's rotate buttons and stretch handles, the release, the right
// button's reach, Q and E, panning and zooming, the overlap check and the
// view's bound. Presses that would pick or place are made while the selection
// may not stay where it is, so the Step ends before any picking.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor_core_fixture.h"
#include "game/scripts/flow/flow.h"
#include "runtime/render/device.h"

namespace test_editor_core_world {

namespace {

using edcore::Ed;
using edcore::EdNum;
using edcore::Editor;
using edcore::Exists;
using edcore::GetView;
using edcore::Of;
using edcore::Place;
using edcore::SetEd;
using edcore::SetGlobal;
using edcore::SetOf;
using edcore::SetView;
using edcore::View;
using kit::Value;
namespace var = kit::var;

// A 1280 x 720 window, which the editor fits with a view of the same size
// and a 640 x 360 GUI layer (a GUI pixel is 2 room pixels at zoom 1), and a
// 2048 x 2048 map, so the view can stand anywhere near the origin.
class EditorWorld : public edcore::EditorCore {
protected:
    void SetUp() override {
        edcore::EditorCore::SetUp();
        if (HasFatalFailure()) return;
        // The device takes the window's size a few frames after it changes.
        {
            drassel::InSetup g;
            bi::window_set_size(1280, 720);
        }
        ASSERT_TRUE(drassel::FramesUntil(120, [] { return BackBufferWidth == 1280; }));
        {
            drassel::InSetup g;
            game::reset_view_size();
        }
        ASSERT_EQ(edcore::GuiWidth(), 640);
        ASSERT_EQ(edcore::GuiHeight(), 360);
        ASSERT_EQ(GetView().w, 1280);
        SetEd(var::mapWidth, 2048);
        SetEd(var::mapHeight, 2048);
        SetView({0, 0, 1280, 720});
        drassel::Frames(1);
    }
    double PanelX() { return edcore::GuiWidth() - 160; }
    // A left press at the pointer's place with the selection marked as not
    // placeable: `clickedMap` after the press says whether the world took it.
    void PressUnplaceable() {
        SetEd(var::place, 0);
        SetEd(var::clickedMap, 0);
        edcore::PressLeft();
    }
};

TEST_F(EditorWorld, WhereALeftPressCountsAsOnTheWorld) {
    const double px = PanelX();
    struct Row {
        const char* name;
        bool gui;  // a GUI point, else a room point
        double x, y;
        View view;
        bool taken;  // the press reached the world and ended the Step
    };
    const View nearOrigin{-160, -160, 1280, 720};
    const View farCorner{1248, 1488, 1280, 720};
    const Row rows[] = {
        {"left border's first pixel", false, -96, 100, nearOrigin, true},
        {"left of the border", false, -97, 100, nearOrigin, false},
        {"top border's first pixel", false, 100, -96, nearOrigin, true},
        {"above the border", false, 100, -97, nearOrigin, false},
        {"right border's last pixel", false, 2143, 1600, farCorner, true},
        {"right of the border", false, 2144, 1600, farCorner, false},
        {"bottom border's last pixel", false, 1600, 2143, farCorner, true},
        {"below the border", false, 1600, 2144, farCorner, false},
        {"strip left of the panel", true, px - 10, 50, {0, 0, 1280, 720}, false},
        {"strip's first pixel", true, px - 19, 35, {0, 0, 1280, 720}, false},
        {"left of the strip", true, px - 20, 50, {0, 0, 1280, 720}, true},
        {"below the strip", true, px - 10, 101, {0, 0, 1280, 720}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetView(r.view);
        if (r.gui)
            edcore::MoveToGui(r.x, r.y);
        else
            edcore::MoveToRoom(r.x, r.y);
        drassel::Frames(1);
        if (!r.gui) {
            ASSERT_EQ(Ed(var::mouse_x).real(), r.x);
            ASSERT_EQ(Ed(var::mouse_y).real(), r.y);
        }
        PressUnplaceable();
        EXPECT_EQ(EdNum(var::clickedMap), r.taken ? 1 : 0);
        // A Step that the press ended skipped the overlap check.
        EXPECT_EQ(EdNum(var::place), r.taken ? 0 : 1);
        edcore::ReleaseLeft();
    }
}

TEST_F(EditorWorld, SpaceKeepsTheLeftButtonOffTheWorld) {
    edcore::MoveToRoom(300, 300);
    drassel::Frames(1);
    drassel::KeyDown(SDL_SCANCODE_SPACE);
    drassel::Frames(1);
    PressUnplaceable();
    EXPECT_EQ(EdNum(var::clickedMap), 0);
    EXPECT_EQ(EdNum(var::place), 1);
    // A stretch outlives a release while Space is held.
    SetEd(var::stretching, 2);
    edcore::ReleaseLeft();
    EXPECT_EQ(EdNum(var::stretching), 2);
    drassel::KeyUp(SDL_SCANCODE_SPACE);
    drassel::Frames(1);
}

TEST_F(EditorWorld, AReleaseOverThePanelStripEndsAStretch) {
    edcore::MoveToGui(PanelX() - 10, 50);
    drassel::Frames(1);
    edcore::PressLeft();
    SetEd(var::stretching, 1);
    drassel::Frames(1);
    EXPECT_EQ(EdNum(var::stretching), 1);
    edcore::ReleaseLeft();
    EXPECT_EQ(EdNum(var::stretching), -1);
}

TEST_F(EditorWorld, TheHoldNeedsTheWorldAndASelection) {
    // The button goes down over the panel strip (no press on the world), and
    // stays down where a drag would scroll the view.
    struct Row {
        const char* name;
        bool selection;
        double gx, gy;  // where the button is held
    };
    const Row rows[] = {
        // Over the strip, 20 room pixels left of the panel's edge.
        {"over the panel strip", true, PanelX() - 10, 50},
        // On the map at the view's left edge, with the selection gone.
        {"without a selection", false, 2, 200},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetView({100, 100, 1280, 720});
        const Value block = Place(obj::obj_block, 400, 300, 32, 32);
        SetEd(var::current, block);
        if (!r.selection) {
            drassel::InGame g(Editor());
            bi::instance_destroy(block);
        }
        edcore::MoveToGui(PanelX() - 10, 50);
        drassel::Frames(1);
        edcore::PressLeft();
        SetEd(var::clickedMap, 1);
        edcore::MoveToGui(r.gx, r.gy);
        drassel::Frames(3);
        const View v = GetView();
        EXPECT_EQ(v.x, 100);
        EXPECT_EQ(v.y, 100);
        if (r.selection) { EXPECT_EQ(Of(block, var::x).real(), 400); }
        edcore::ReleaseLeft();
        drassel::InGame g(Editor());
        bi::instance_destroy(block);
    }
}

// The handles of a 64 x 16 block at (400, 200).
struct HandleRow {
    const char* name;
    double gx, gy;            // the press, GUI pixels
    int type, part;           // the selection's catalogue cell
    double angle;             // the selection's angle before the press
    View view;
    bool hit;
    int stretching;           // after the press
    double angleAfter, xAfter, xscaleAfter, yscaleAfter;
};

TEST_F(EditorWorld, HandlesAroundTheSelection) {
    // One GUI pixel per room pixel: L 400, R 464, T 200, B 216, MX 432, MY 208.
    const View one{0, 0, 640, 360};
    // Two: L 200, R 328, T 100, MY 116.
    const View two{300, 150, 320, 180};
    const HandleRow rows[] = {
        {"rotate forward", 388, 188, 0, 0, 0, one, true, -1, 90, 400, 16, 64},
        {"rotate back", 476, 188, 0, 0, 0, one, true, -1, 270, 448, 16, 64},
        {"rotate forward's far corner", 393, 193, 0, 0, 0, one, true, -1, 90, 400, 16, 64},
        {"past rotate forward", 394, 188, 0, 0, 0, one, false, -1, 0, 400, 64, 16},
        {"not a rotatable kind", 388, 188, 2, 0, 0, one, false, -1, 0, 400, 64, 16},
        {"right handle on the edge", 464, 208, 0, 0, 0, one, true, 0, 0, 400, 64, 16},
        {"right handle's far corner", 471, 212, 0, 0, 0, one, true, 0, 0, 400, 64, 16},
        {"past the right handle", 472, 208, 0, 0, 0, one, false, -1, 0, 400, 64, 16},
        {"above the right handle", 466, 204, 0, 0, 0, one, false, -1, 0, 400, 64, 16},
        {"left handle", 392, 205, 0, 0, 0, one, true, 2, 0, 400, 64, 16},
        {"top handle", 429, 192, 0, 0, 0, one, true, 1, 0, 400, 64, 16},
        {"bottom handle", 436, 223, 0, 0, 0, one, true, 3, 0, 400, 64, 16},
        {"width-only kind: right", 464, 208, 6, 0, 0, one, true, 0, 0, 400, 64, 16},
        {"width-only kind: no top", 432, 196, 6, 0, 0, one, false, -1, 0, 400, 64, 16},
        {"width-only kind turned: top", 432, 196, 6, 0, 90, one, true, 1, 90, 400, 64, 16},
        {"width-only kind turned: bottom", 432, 216, 6, 0, 270, one, true, 3, 270, 400, 64, 16},
        {"width-only kind turned: no right", 464, 208, 6, 0, 90, one, false, -1, 90, 400, 64, 16},
        {"no stretch, no turn", 464, 208, 5, 0, 0, one, false, -1, 0, 400, 64, 16},
        // The hot spots keep their GUI sizes around a box drawn twice as large.
        {"zoomed right handle", 335, 116, 0, 0, 0, two, true, 0, 0, 400, 64, 16},
        {"past the zoomed right handle", 336, 116, 0, 0, 0, two, false, -1, 0, 400, 64, 16},
        {"zoomed rotate back", 340, 82, 0, 0, 0, two, true, -1, 270, 448, 16, 64},
    };
    for (const HandleRow& r : rows) {
        SCOPED_TRACE(r.name);
        SetView(r.view);
        const Value block = Place(obj::obj_block, 400, 200, 64, 16);
        SetOf(block, var::angle, r.angle);
        SetEd(var::current, block);
        SetEd(var::currentType, r.type);
        SetEd(var::currentPart, r.part);
        SetEd(var::placeAngle, 0);
        SetEd(var::stretching, -1);
        edcore::MoveToGui(r.gx, r.gy);
        drassel::Frames(1);
        SetEd(var::levelSaved, 1);
        PressUnplaceable();
        EXPECT_EQ(EdNum(var::clickedMap), r.hit ? 0 : 1);
        // A grabbed handle is an edit.
        EXPECT_EQ(EdNum(var::levelSaved), r.hit ? 0 : 1);
        EXPECT_EQ(EdNum(var::stretching), r.stretching);
        EXPECT_EQ(Of(block, var::angle).real(), r.angleAfter);
        EXPECT_EQ(Of(block, var::x).real(), r.xAfter);
        EXPECT_EQ(Of(block, var::image_xscale).real(), r.xscaleAfter);
        EXPECT_EQ(Of(block, var::image_yscale).real(), r.yscaleAfter);
        EXPECT_EQ(EdNum(var::placeAngle), r.angleAfter != r.angle ? r.angleAfter : 0);
        if (r.hit) {
            // The stretch's start values, after any turn.
            EXPECT_EQ(EdNum(var::clickPosX), r.xAfter);
            EXPECT_EQ(EdNum(var::clickPosY), 200);
            EXPECT_EQ(EdNum(var::clickXScale), r.xscaleAfter);
            EXPECT_EQ(EdNum(var::clickYScale), r.yscaleAfter);
        }
        edcore::ReleaseLeft();
        EXPECT_EQ(EdNum(var::stretching), -1);
        drassel::InGame g(Editor());
        bi::instance_destroy(block);
    }
}

TEST_F(EditorWorld, AnEnemysRotateButtonsFlipIt) {
    const Value enemy = Place(obj::obj_enePunch0, 400, 300);
    SetOf(enemy, var::facing, 1);
    SetEd(var::current, enemy);
    SetEd(var::currentType, 14);
    SetEd(var::currentPart, 0);
    SetView({0, 0, 640, 360});
    drassel::Frames(1);
    // The rotate-back button, by the enemy's own box (a GUI pixel per room pixel).
    double w, xo, yo;
    {
        drassel::InGame g(Editor());
        const Value mask = kit::of(enemy)[var::mask_index];
        ASSERT_NE(mask.real(), -1);
        w = bi::sprite_get_width(mask).real() * Of(enemy, var::image_xscale).real();
        xo = bi::sprite_get_xoffset(mask).real();
        yo = bi::sprite_get_yoffset(mask).real();
    }
    const double x = 400 - xo + w + 12, y = 300 - yo - 12;
    for (double facing : {-1.0, 1.0}) {
        edcore::MoveToGui(x, y);
        drassel::Frames(1);
        PressUnplaceable();
        EXPECT_EQ(EdNum(var::clickedMap), 0);
        EXPECT_EQ(Of(enemy, var::facing).real(), facing);
        EXPECT_EQ(Of(enemy, var::angle).real(), 0);
        EXPECT_EQ(Of(enemy, var::x).real(), 400);
        EXPECT_EQ(EdNum(var::placeAngle), 0);
        edcore::ReleaseLeft();
    }
}

TEST_F(EditorWorld, QAndETurnTheSelectionOrFlipAnEnemy) {
    struct Row {
        double angle;
        SDL_Scancode key;
        bool both;  // Q and E in the same Step
        double after;
    };
    const Row rows[] = {
        {0, SDL_SCANCODE_Q, false, 90},   {270, SDL_SCANCODE_Q, false, 0}, {0, SDL_SCANCODE_E, false, 270},
        {90, SDL_SCANCODE_E, false, 0},   {180, SDL_SCANCODE_E, false, 90}, {0, SDL_SCANCODE_Q, true, 90},
    };
    // The keys act wherever the pointer is, even over the panel.
    edcore::MoveToGui(PanelX() + 50, 300);  // over the panel
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.angle << (r.key == SDL_SCANCODE_Q ? " Q" : " E") << (r.both ? " with E" : ""));
        const Value block = Place(obj::obj_block, 400, 200, 3, 1);
        SetOf(block, var::angle, r.angle);
        SetEd(var::current, block);
        drassel::Frames(1);
        SetEd(var::levelSaved, 1);
        drassel::KeyDown(r.key);
        if (r.both) drassel::KeyDown(SDL_SCANCODE_E);
        drassel::Frames(1);
        drassel::KeyUp(r.key);
        if (r.both) drassel::KeyUp(SDL_SCANCODE_E);
        drassel::Frames(1);
        EXPECT_EQ(Of(block, var::angle).real(), r.after);
        EXPECT_EQ(EdNum(var::placeAngle), r.after);
        EXPECT_EQ(Of(block, var::image_xscale).real(), 1);
        EXPECT_EQ(Of(block, var::image_yscale).real(), 3);
        EXPECT_EQ(Of(block, var::x).real(), 400);
        EXPECT_EQ(Of(block, var::y).real(), 200);
        EXPECT_EQ(EdNum(var::levelSaved), 0);
        drassel::InGame g(Editor());
        bi::instance_destroy(block);
    }

    const Value enemy = Place(obj::obj_enePunch0, 400, 300);
    SetOf(enemy, var::facing, 1);
    SetEd(var::current, enemy);
    SetEd(var::placeAngle, 180);
    for (SDL_Scancode key : {SDL_SCANCODE_Q, SDL_SCANCODE_E}) {
        const double before = Of(enemy, var::facing).real();
        SetEd(var::levelSaved, 1);
        drassel::KeyTap(key);
        EXPECT_EQ(EdNum(var::levelSaved), 0);
        EXPECT_EQ(Of(enemy, var::facing).real(), -before);
        EXPECT_EQ(Of(enemy, var::angle).real(), 0);
        EXPECT_EQ(EdNum(var::placeAngle), 180);
    }

    // Nothing selected: nothing turns.
    SetEd(var::current, -4);
    SetEd(var::levelSaved, 1);
    drassel::KeyTap(SDL_SCANCODE_Q);
    EXPECT_EQ(EdNum(var::placeAngle), 180);
    EXPECT_EQ(EdNum(var::levelSaved), 1);
}

TEST_F(EditorWorld, TheRightButtonReachesOnlyTheWorld) {
    // A block under the strip left of the panel is not deleted from there.
    const double px = PanelX();
    const Value block = Place(obj::obj_block, 2 * px - 60, 0, 64, 200);
    edcore::MoveToGui(px - 10, 50);
    drassel::Frames(1);
    drassel::MouseDown(SDL_BUTTON_RIGHT);
    drassel::Frames(1);
    drassel::MouseUp(SDL_BUTTON_RIGHT);
    drassel::Frames(1);
    EXPECT_TRUE(Exists(block));
}

TEST_F(EditorWorld, ZoomInAndOutAroundThePointer) {
    edcore::MoveToGui(200, 150);
    drassel::Frames(1);
    ASSERT_EQ(Ed(var::mouse_x).real(), 400);
    edcore::Wheel(true);
    drassel::Frames(1);
    EXPECT_EQ(EdNum(var::zoom), 2);
    View v = GetView();
    // The room point under the pointer (400, 300; the pointer's room position
    // follows the view as it was drawn) centred in the uncovered 480 x 360.
    EXPECT_EQ(v.w, 640);
    EXPECT_EQ(v.h, 360);
    EXPECT_EQ(v.x, 160);
    EXPECT_EQ(v.y, 120);

    edcore::Wheel(false);
    drassel::Frames(1);
    EXPECT_EQ(EdNum(var::zoom), 1);
    v = GetView();
    EXPECT_EQ(v.w, 1280);
    EXPECT_EQ(v.h, 720);
    // A quarter of the uncovered width and height back.
    EXPECT_EQ(v.x, -80);
    EXPECT_EQ(v.y, -60);
    // Again from there: the low end of the range holds it.
    SetEd(var::zoom, 2);
    SetView({-40, -30, 640, 360});
    drassel::Frames(1);
    edcore::Wheel(false);
    drassel::Frames(1);
    v = GetView();
    EXPECT_EQ(v.x, -160);
    EXPECT_EQ(v.y, -160);

    // At the ends of the range, and over the panel strip, the wheel does nothing.
    struct Row {
        const char* name;
        double zoom;
        bool up;
        bool overStrip;
    };
    const Row rows[] = {
        {"in at 16", 16, true, false},
        {"out at 1", 1, false, false},
        {"in over the strip", 2, true, true},
        {"out over the strip", 2, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SetEd(var::zoom, r.zoom);
        const View before{0, 0, 1280 / r.zoom, 720 / r.zoom};
        SetView(before);
        if (r.overStrip)
            edcore::MoveToGui(PanelX() - 10, 50);
        else
            edcore::MoveToGui(200, 150);
        drassel::Frames(1);
        edcore::Wheel(r.up);
        drassel::Frames(1);
        EXPECT_EQ(EdNum(var::zoom), r.zoom);
        v = GetView();
        EXPECT_EQ(v.w, before.w);
        EXPECT_EQ(v.h, before.h);
        EXPECT_EQ(v.x, before.x);
        EXPECT_EQ(v.y, before.y);
    }
}

TEST_F(EditorWorld, MiddleButtonPansFromTheNextStep) {
    SetView({200, 200, 1280, 720});
    edcore::MoveToGui(200, 150);
    drassel::Frames(1);
    drassel::MouseDown(SDL_BUTTON_MIDDLE);
    drassel::Frames(1);
    View v = GetView();
    EXPECT_EQ(v.x, 200);
    EXPECT_EQ(v.y, 200);
    EXPECT_EQ(EdNum(var::mouse_xPrevious), 600);
    EXPECT_EQ(EdNum(var::mouse_yPrevious), 500);
    // The grabbed room point comes back under the pointer.
    edcore::MoveToGui(150, 125);
    drassel::Frames(1);
    v = GetView();
    EXPECT_EQ(v.x, 300);
    EXPECT_EQ(v.y, 250);
    drassel::Frames(1);
    v = GetView();
    EXPECT_EQ(v.x, 300);
    EXPECT_EQ(v.y, 250);
    drassel::MouseUp(SDL_BUTTON_MIDDLE);
    drassel::Frames(1);
}

TEST_F(EditorWorld, SpaceWhileTheLeftButtonIsHeldStartsAPan) {
    SetView({200, 200, 1280, 720});
    // The left button goes down over the panel strip, where the world leaves it.
    edcore::MoveToGui(PanelX() - 10, 50);
    drassel::Frames(1);
    edcore::PressLeft();
    drassel::KeyDown(SDL_SCANCODE_SPACE);
    drassel::Frames(1);
    EXPECT_EQ(EdNum(var::mouse_xPrevious), 200 + 2 * (PanelX() - 10));
    EXPECT_EQ(EdNum(var::mouse_yPrevious), 300);
    edcore::MoveToGui(PanelX() - 60, 90);
    drassel::Frames(1);
    const View v = GetView();
    EXPECT_EQ(v.x, 300);
    EXPECT_EQ(v.y, 120);
    drassel::KeyUp(SDL_SCANCODE_SPACE);
    edcore::ReleaseLeft();
}

TEST_F(EditorWorld, TheViewStaysOverTheMapAndItsMargins) {
    struct Row {
        double mapW, mapH;
        View start;
        double x, y;
    };
    const Row rows[] = {
        // The panel covers 320 room pixels of the 1280.
        {2048, 2048, {5000, 5000, 1280, 720}, 1248, 1488},
        {2048, 2048, {-500, -500, 1280, 720}, -160, -160},
        {2048, 2048, {1000, 1000, 1280, 720}, 1000, 1000},
        {704, 448, {5000, 5000, 1280, 720}, 704 + 160 - 960, 448 + 160 - 720},
        // Narrower than the uncovered view: it stands at the low end.
        {512, 448, {0, 0, 1280, 720}, -160, -112},
        {512, 448, {300, -300, 1280, 720}, -160, -160},
        // Zoomed in: the panel covers 160 room pixels of the 640.
        {704, 448, {5000, 5000, 640, 360}, 704 + 160 - 480, 448 + 160 - 360},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.mapW << " x " << r.mapH << " from " << r.start.x << ", " << r.start.y);
        SetEd(var::mapWidth, r.mapW);
        SetEd(var::mapHeight, r.mapH);
        SetView(r.start);
        drassel::Frames(1);
        const View v = GetView();
        EXPECT_EQ(v.x, r.x);
        EXPECT_EQ(v.y, r.y);
    }
}

// The selection at (100, 100), 32 x 32, over another object at (110, 110).
struct OverlapRow {
    const char* name;
    int selected;
    double selectedLayer;
    int other;
    double otherLayer;
    double place;
};

TEST_F(EditorWorld, OverlapCheckByKind) {
    const OverlapRow rows[] = {
        {"block over block", obj::obj_block, 0, obj::obj_block, 0, 0},
        {"block over trigger zone", obj::obj_block, 0, obj::obj_triggerZone, 0, 1},
        {"block over decoration", obj::obj_block, 0, obj::obj_decoBrick, 1, 1},
        {"block over waypoint", obj::obj_block, 0, obj::obj_movingPoint, 0, 1},
        {"block over moving block", obj::obj_block, 0, obj::obj_movingBlock, 0, 1},
        {"block over hidden block", obj::obj_block, 0, obj::obj_blockHide, 0, 1},
        {"block over spikes", obj::obj_block, 0, obj::obj_spikes, 0, 0},
        {"hidden block over block", obj::obj_blockHide, 0, obj::obj_block, 0, 1},
        {"hidden block over hidden block", obj::obj_blockHide, 0, obj::obj_blockHide, 0, 0},
        {"decoration over another layer's", obj::obj_decoBrick, 1, obj::obj_decoConcrete, 2, 1},
        {"decoration over its own layer's", obj::obj_decoBrick, 1, obj::obj_decoConcrete, 1, 0},
        {"decoration over block", obj::obj_decoBrick, 1, obj::obj_block, 0, 1},
        {"moving block over block", obj::obj_movingBlock, 0, obj::obj_block, 0, 1},
        {"waypoint over block", obj::obj_movingPoint, 0, obj::obj_block, 0, 1},
        {"trigger zone over block", obj::obj_triggerZone, 0, obj::obj_block, 0, 1},
    };
    for (const OverlapRow& r : rows) {
        SCOPED_TRACE(r.name);
        const Value other = Place(r.other, 110, 110, 32, 32);
        SetOf(other, var::layer, r.otherLayer);
        const Value sel = Place(r.selected, 100, 100, 32, 32);
        SetOf(sel, var::layer, r.selectedLayer);
        SetEd(var::current, sel);
        drassel::Frames(1);
        EXPECT_EQ(EdNum(var::place), r.place);
        drassel::InGame g(Editor());
        bi::instance_destroy(other);
        bi::instance_destroy(sel);
    }
}

TEST_F(EditorWorld, OverlapWalkPassesHarmlessObjectsAndActivatesAll) {
    // A conflict behind two harmless objects is found.
    const Value zone = Place(obj::obj_triggerZone, 100, 100, 32, 32);
    const Value deco = Place(obj::obj_decoBrick, 100, 100, 32, 32);
    const Value block = Place(obj::obj_block, 120, 120, 32, 32);
    const Value sel = Place(obj::obj_block, 100, 100, 32, 32);
    const Value away = Place(obj::obj_block, 1500, 1500, 32, 32);
    SetEd(var::current, sel);
    drassel::Frames(1);
    EXPECT_EQ(EdNum(var::place), 0);
    for (const Value& i : {zone, deco, block}) EXPECT_TRUE(Exists(i));

    // After the walk every instance of the room is active again, even one that
    // was inactive before the Step; without a walk nothing is activated.
    {
        drassel::InGame g(Editor());
        bi::instance_destroy(block);
        bi::instance_deactivate_object(away);
    }
    drassel::Frames(1);
    EXPECT_EQ(EdNum(var::place), 1);
    EXPECT_TRUE(Exists(away));
    SetEd(var::current, -4);
    {
        drassel::InGame g(Editor());
        bi::instance_deactivate_object(away);
    }
    drassel::Frames(1);
    EXPECT_EQ(EdNum(var::place), 1);
    EXPECT_FALSE(Exists(away));
    drassel::InGame g(Editor());
    bi::instance_activate_all();
}

}  // namespace

}  // namespace test_editor_core_world
