// The level editor's own state: what its creation sets up and its
// destruction frees, the start of every Step (palette check, pause, frame
// count, scroll cool-down, the selection's blink and its moving group), and
// the custom-variant dialog's gate.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor_core_fixture.h"
#include "runtime/render/surface.h"

namespace test_editor_core {

namespace {

using edcore::Ed;
using edcore::EdNum;
using edcore::Editor;
using edcore::Of;
using edcore::Place;
using edcore::SetEd;
using edcore::SetGlobal;
using edcore::SetOf;
using kit::Value;
namespace var = kit::var;

// Drives the level editor through real frames and checks the state it leaves behind. Tests write
// the editor's fields, globals or placed objects, run a counted number of frames and read the same
// values back, so the expected numbers depend on the exact frame count. Direct runtime calls sit
// in an InGame scope, which is closed again before frames are run. The creation test is the
// exception: it makes a second editor and reads that instance, without running a frame.
class EditorState : public edcore::EditorCore {};

// The Value holds a surface id, which the runtime call takes as an integer.
int SurfaceW(const Value& s) { return GR_Surface_GetWidth(s.int32()); }
int SurfaceH(const Value& s) { return GR_Surface_GetHeight(s.int32()); }

TEST_F(EditorState, CreateSetsUpAnEmptyLevelAndDestroyFreesTheSurfaces) {
    // The game mode, the view and a leftover block are all set to something creation must undo;
    // otherwise the checks below could pass without it doing anything.
    SetGlobal(var::gameMode, 1);
    edcore::SetView({300, 200, 1280, 720});
    const Value old = Place(obj::obj_block, 64, 64, 32, 32);
    Value made;
    {
        drassel::InGame g(Editor());
        made = bi::instance_create(0, 0, obj::obj_editor);
    }
    CInstance* e = drassel::access::Of(made);
    ASSERT_NE(e, nullptr);
    // Reads from the new instance `e`, whose fields are the ones under test.
    auto num = [&](kit::OwnVar v) { return drassel::access::Num(e, v); };
    EXPECT_FALSE(edcore::Exists(old));
    EXPECT_EQ(edcore::Global(var::gameMode).real(), 0);
    const struct {
        const char* name;
        kit::OwnVar v;
        double value;
    } rows[] = {
        {"editorReady", var::editorReady, 0}, {"mapWidth", var::mapWidth, 704}, {"mapHeight", var::mapHeight, 448},
        {"menuColor", var::menuColor, 2105376}, {"zoom", var::zoom, 1},           {"gridSize", var::gridSize, 2},
        {"current", var::current, -4},         {"borderSize", var::borderSize, 96}, {"menuWidth", var::menuWidth, 160},
        {"place", var::place, 1},              {"stretching", var::stretching, -1}, {"inputLock", var::inputLock, 0},
    };
    for (const auto& r : rows) EXPECT_EQ(num(r.v), r.value) << r.name;
    const edcore::View view = edcore::GetView();
    EXPECT_EQ(view.x, 0);
    EXPECT_EQ(view.y, 0);
    // The catalogue is filled.
    EXPECT_EQ(drassel::access::Get(e, var::blockObjects).at(0, 0).real(), obj::obj_block);

    // The surface ids are copied out now because `e` is gone by the time they are checked for
    // release.
    const Value menu = drassel::access::Get(e, var::menuSurf);
    const Value menu2 = drassel::access::Get(e, var::menuSurf2);
    const Value pal = drassel::access::Get(e, var::enemyPalSurf);
    EXPECT_EQ(SurfaceW(menu), 130);
    // This height follows the GUI layer, 43 pixels less than its height; the other sizes are
    // fixed.
    EXPECT_EQ(SurfaceH(menu), static_cast<int>(edcore::GuiHeight()) - 43);
    EXPECT_EQ(SurfaceW(menu2), 130);
    EXPECT_EQ(SurfaceH(menu2), 165);
    EXPECT_EQ(SurfaceW(pal), 2);
    EXPECT_EQ(SurfaceH(pal), 2);

    {
        // A surface lost before the end is no error.
        drassel::InGame g(e);
        // With `e` as the scope's instance, the call without an argument below destroys `e`
        // itself. Its cleanup then meets a surface id that no longer exists.
        bi::surface_free(menu2);
        bi::instance_destroy();
    }
    EXPECT_EQ(edcore::Global(var::inEditor).real(), 0);
    // The scope has to run as the fixture's editor, since `e` no longer exists.
    drassel::InGame g(Editor());
    EXPECT_FALSE(kit::truthy(bi::surface_exists(menu)));
    EXPECT_FALSE(kit::truthy(bi::surface_exists(pal)));
}

TEST_F(EditorState, PauseStopsTheStepButTheTerrainPaletteIsRebuilt) {
    const Value block = Place(obj::obj_block, 64, 64, 32, 32);
    // A selection at alpha 0.7 and a scroll amount of 5 would both change in a running Step, so
    // their staying put shows that the pause came first.
    SetEd(var::current, block);
    SetOf(block, var::image_alpha, 0.7);
    SetEd(var::scrollAmount, 5);
    SetGlobal(var::pause, 1);
    // With the editor's tools off as well, the palette's rebuild is shown to depend on neither
    // flag.
    SetGlobal(var::inEditor, 0);
    const double frames = edcore::Global(var::frameCount).real();
    {
        drassel::InGame g(Editor());
        // Frees the palette surface so that the next Step finds it missing.
        bi::surface_free(kit::global[var::terrainPal]);
    }
    drassel::Frames(1);
    EXPECT_EQ(edcore::Global(var::frameCount).real(), frames);
    EXPECT_NEAR(Of(block, var::image_alpha).real(), 0.7, 1e-6);
    EXPECT_EQ(EdNum(var::scrollAmount), 5);
    drassel::InGame g(Editor());
    EXPECT_TRUE(kit::truthy(bi::surface_exists(kit::global[var::terrainPal])));
    // Lifts the pause, so the global is not left set after the test.
    kit::global[var::pause] = 0;
}

TEST_F(EditorState, FrameCountAndScrollCoolDownWithoutASelection) {
    const Value gone = Place(obj::obj_block, 64, 64, 32, 32);
    {
        drassel::InGame g(Editor());
        bi::instance_destroy(gone);
    }
    // `current` now names a destroyed instance, which the Step has to treat as no selection.
    SetEd(var::current, gone);
    SetEd(var::scrollAmount, 10);
    const double frames = edcore::Global(var::frameCount).real();
    drassel::Frames(8);
    // One is taken off per frame: 10 after 8 frames is 2, the ninth gives 1, and there it stops.
    EXPECT_EQ(EdNum(var::scrollAmount), 2);
    drassel::Frames(1);
    EXPECT_EQ(EdNum(var::scrollAmount), 1);
    drassel::Frames(2);
    EXPECT_EQ(EdNum(var::scrollAmount), 1);
    // 8 + 1 + 2 frames have run so far.
    EXPECT_EQ(edcore::Global(var::frameCount).real(), frames + 11);
    // Outside the editor's tools the count still runs, the cool-down does not.
    SetGlobal(var::inEditor, 0);
    SetEd(var::scrollAmount, 4);
    drassel::Frames(1);
    EXPECT_EQ(EdNum(var::scrollAmount), 4);
    EXPECT_EQ(edcore::Global(var::frameCount).real(), frames + 12);
}

TEST_F(EditorState, SelectionBlinksBetweenItsBounds) {
    // The world pass stays out (its overlap check would set `place`).
    SetEd(var::editorReady, 0);
    // Alpha moves by 0.02 a frame between 0.4 and 1; blink 1 means rising, 0 falling. The
    // direction flips in the same frame that reaches a bound. `place` is copied to the object's
    // `placeable`.
    const struct {
        double alpha, blink, place;
        double alphaAfter, blinkAfter, placeable;
    } rows[] = {
        {1, 1, 1, 1, 0, 1},          // 1.02 is clamped, the blink turns
        {0.5, 1, 1, 0.52, 1, 1},     // rising
        {0.5, 0, 0, 0.48, 0, 0},     // falling; the object shows it may not stay
        {0.41, 0, 1, 0.4, 1, 1},     // 0.39 is clamped, the blink turns
    };
    for (const auto& r : rows) {
        const Value block = Place(obj::obj_block, 64, 64, 32, 32);
        SetEd(var::current, block);
        SetOf(block, var::image_alpha, r.alpha);
        SetEd(var::blink, r.blink);
        SetEd(var::place, r.place);
        drassel::Frames(1);
        SCOPED_TRACE(testing::Message() << "alpha " << r.alpha << " blink " << r.blink);
        EXPECT_NEAR(Of(block, var::image_alpha).real(), r.alphaAfter, 1e-6);
        EXPECT_EQ(EdNum(var::blink), r.blinkAfter);
        EXPECT_EQ(Of(block, var::placeable).real(), r.placeable);
        drassel::InGame g(Editor());
        // Removes this row's block before the next is placed on the same spot.
        bi::instance_destroy(block);
    }
}

TEST_F(EditorState, AMovingGroupBlinksWithItsSelectedMember) {
    SetEd(var::editorReady, 0);
    const Value block = Place(obj::obj_movingBlock, 64, 64, 32, 32);
    const Value p1 = Place(obj::obj_movingPoint, 200, 64);
    const Value p2 = Place(obj::obj_movingPoint, 300, 64);
    const Value other = Place(obj::obj_movingPoint, 400, 64);
    // `num` is the row of `movingPoints` an object belongs to: row 1 for the group, row 0 for the
    // outsider.
    for (const Value& i : {block, p1, p2}) SetOf(i, var::num, 1);
    SetOf(other, var::num, 0);
    {
        drassel::InGame g(Editor());
        // A row holds its block, its waypoint count and then the waypoints from column 2. Row 0
        // has no block but does have a waypoint, so blinking the wrong row would show up in
        // `other`.
        kit::self[var::movingPoints](0, 0) = -4;
        kit::self[var::movingPoints](0, 1) = 1;
        kit::self[var::movingPoints](0, 2) = other;
        kit::self[var::movingPoints](1, 0) = block;
        kit::self[var::movingPoints](1, 1) = 2;
        kit::self[var::movingPoints](1, 2) = p1;
        kit::self[var::movingPoints](1, 3) = p2;
    }
    // Alpha is kept in single precision.
    auto alphas = [&] {
        // The order is block, p1, p2, other. Rounding to four places lets a stored
        // single-precision 0.98 equal the double 0.98 in the exact vector comparison.
        std::vector<double> out;
        for (const Value& i : {block, p1, p2, other}) out.push_back(std::round(Of(i, var::image_alpha).real() * 1e4) / 1e4);
        return out;
    };
    // Full alpha with the blink falling, so one frame takes each blinking object from 1 to 0.98
    // and leaves the rest at 1.
    auto reset = [&] {
        for (const Value& i : {block, p1, p2, other}) SetOf(i, var::image_alpha, 1);
        SetEd(var::blink, 0);
    };

    // A waypoint: the block and every waypoint of its row.
    reset();
    SetEd(var::current, p2);
    drassel::Frames(1);
    EXPECT_EQ(alphas(), (std::vector<double>{0.98, 0.98, 0.98, 1}));

    // The block: its waypoints.
    reset();
    SetEd(var::current, block);
    drassel::Frames(1);
    EXPECT_EQ(alphas(), (std::vector<double>{0.98, 0.98, 0.98, 1}));

    // A row the table does not have, or a count past the row's end, blinks
    // what is there and nothing else.
    reset();
    // The table has rows 0 and 1 only, so the selected waypoint finds no group and blinks alone.
    SetOf(p1, var::num, 7);
    SetEd(var::current, p1);
    drassel::Frames(1);
    EXPECT_EQ(alphas(), (std::vector<double>{1, 0.98, 1, 1}));
    reset();
    SetOf(p1, var::num, 1);
    // Drops the old table first; otherwise p2 would still stand in column 3 of row 1.
    SetEd(var::movingPoints, 0);
    {
        drassel::InGame g(Editor());
        kit::self[var::movingPoints](1, 0) = block;
        // Claims five waypoints where one is stored, so the walk runs past the row's end. Block
        // and p1 blink, while p2, no longer listed, keeps alpha 1.
        kit::self[var::movingPoints](1, 1) = 5;
        kit::self[var::movingPoints](1, 2) = p1;
    }
    drassel::Frames(1);
    EXPECT_EQ(alphas(), (std::vector<double>{0.98, 0.98, 1, 1}));
}

}  // namespace

}  // namespace test_editor_core
