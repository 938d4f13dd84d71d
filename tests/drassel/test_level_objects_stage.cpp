// A small level on the test stage, its objects made directly: a button
// opens a door, a broken wall starts a moving block through a hub, a
// vanishing block goes, and a human fighter reaching the goal leads on to
// the cartridge's next level.
#include "tests/drassel/fighter_stage.h"
#include "tests/drassel/id_access.h"

#include <array>
#include <string>

#include "game/scripts/level/level_objects.h"
#include "game/scripts/movement/movement.h"

namespace test_level_objects_stage {

namespace {

using kit::Value;
namespace var = kit::var;

using namespace drassel::by_id;

Value Make(int object, double x, double y, double w = 0, double h = 0) {
    const Value i = bi::instance_create(x, y, object);
    if (w > 0) Set(i, var::image_xscale, w);
    if (h > 0) Set(i, var::image_yscale, h);
    return i;
}
void Action(const Value& trigger, const Value& target, double action) {
    As(trigger, [&] {
        const Value row = bi::array_height_2d(game::self[var::triggeredObjects]);
        game::self[var::triggeredObjects](row, 0) = target;
        game::self[var::triggeredObjects](row, 1) = action;
    });
}

using LevelOneStage = stage::FighterStage;

TEST_F(LevelOneStage, AButtonOpensADoorAWallStartsABlockABlockVanishesAndTheGoalLeadsOn) {
    kit::Enter scope(drassel::FindInstance(obj::obj_setup), nullptr);
    kit::global[var::inEditor] = false;

    // A locked door, opened by a button.
    const Value door = Make(obj::obj_door, 400, 256);
    Set(door, var::unlocked, 0);
    const Value button = Make(obj::obj_triggerButton, 100, 280);
    Action(button, door, 1);
    drassel::Frames(1);
    EXPECT_EQ(Get(door, var::mask_index), Value(spr::spr_door)) << "locked: a wall";
    As(button, [] { bi::event_user(0); });
    EXPECT_EQ(Get(door, var::unlocked), Value(1));
    drassel::Frames(1);
    EXPECT_EQ(Get(door, var::mask_index), Value(spr::spr_blank)) << "unlocked: passable";

    // A wall whose break starts a waiting block through a hub.
    const Value wall = Make(obj::obj_blockDestroy, 600, 272, 16, 32);
    As(wall, [] { bi::event_user(0); });  // its hurt box, as level preparation makes it
    const Value mover = Make(obj::obj_movingBlock, 200, 100, 32, 8);
    Set(mover, var::num, 7);
    Set(mover, var::movement, 1);
    for (const double px : {200.0, 260.0}) {
        const Value p = Make(obj::obj_movingPoint, px, 100);
        Set(p, var::num, 7);
        Set(p, var::pos, px == 200 ? 0 : 1);
    }
    const Value hub = Make(obj::obj_triggerHub, 0, 0);
    As(hub, [&] {
        game::self[var::causeObjects](0, 0) = wall;
        game::self[var::causeObjects](0, 1) = 0;
        game::self[var::causeObjects](0, 2) = 0;
    });
    Action(hub, mover, 0);
    drassel::Frames(3);
    EXPECT_EQ(Get(mover, var::x), Value(200)) << "held at its start";
    EXPECT_EQ(Get(mover, var::wait), Value(1));
    const Value hurtBox = Get(wall, var::hurtBox);
    Set(wall, var::hp, 0);
    Set(wall, var::attacker, a.get(var::id));
    As(wall, [] { bi::event_user(1); });
    EXPECT_FALSE(Exists(wall));
    EXPECT_FALSE(Exists(hurtBox));
    EXPECT_EQ(bi::instance_number(obj::obj_phyParticleController), Value(1));
    EXPECT_EQ(Get(hub, var::triggered), Value(1));
    drassel::Frames(5);
    EXPECT_EQ(Get(mover, var::x), Value(205)) << "started: one pixel a step";

    // A vanishing block touched a moment ago goes when its time is up.
    const Value vanish = Make(obj::obj_blockVanish, 300, 200, 32, 8);
    Set(vanish, var::time, 10);
    As(vanish, [] { game::self[var::alarm][0] = 10; });
    drassel::Frames(9);
    EXPECT_EQ(Get(vanish, var::vanished), Value(0));
    drassel::Frames(1);
    EXPECT_EQ(Get(vanish, var::vanished), Value(1));
    EXPECT_EQ(Get(vanish, var::mask_index), Value(spr::spr_blank));

    // The goal, touched by the human fighter, leads to the next level.
    kit::global[var::activeCartPath] = "carts/first/";
    kit::global[var::activeCartLevels][0] = "start.lvl";
    kit::global[var::activeCartLevels][1] = "next.lvl";
    kit::global[var::activeCartLevels][2] = "";
    kit::global[var::currentLevel] = 0;
    Make(obj::obj_goal, a.x(), a.y() - 13);
    drassel::Frames(1);
    EXPECT_EQ(kit::global[var::currentLevel].get(), Value(1));
    EXPECT_EQ(kit::global[var::activeCartLevelPath].get().text(), "carts/first/levels\\next.lvl");
}

}  // namespace

namespace {

// How the level objects look in play, read back from the drawn frame.
TEST_F(LevelOneStage, LevelObjectsDrawTheirPlayLook) {
    drassel::DrawPixels();  // the frame is read
    kit::Enter scope(drassel::FindInstance(obj::obj_setup), nullptr);
    kit::global[var::inEditor] = false;
    // Damaging faces after preparation: right face of a block shrunk to 31
    // wide, top face of one moved down a row.
    const Value right = Make(obj::obj_blockHit, 320, 40, 31, 16);
    const Value top = Make(obj::obj_blockHit, 400, 41, 32, 15);
    Set(top, var::angle, 90);
    // Vanishing blocks: present, gone, and gone in a warning flash.
    const Value present = Make(obj::obj_blockVanish, 320, 100, 32, 8);
    const Value gone = Make(obj::obj_blockVanish, 400, 100, 32, 8);
    const Value flash = Make(obj::obj_blockVanish, 480, 100, 32, 8);
    for (const Value& v : {gone, flash}) Set(v, var::vanished, 1);
    Set(flash, var::blink, 1);
    for (const Value& v : {present, gone, flash}) As(v, [] { game::self[var::alarm][0] = 100; });
    drassel::Frames(1);
    const drassel::Frame f = drassel::ReadFrame();
    ASSERT_EQ(f.width, 640);
    const auto px = [&](int x, int y) {
        const size_t i = (static_cast<size_t>(y) * f.width + x) * 4;
        return std::array<int, 3>{f.rgba[i], f.rgba[i + 1], f.rgba[i + 2]};
    };
    const std::array<int, 3> red{255, 0, 0}, block{20, 0, 48};
    const std::array<int, 3> background = px(300, 20);
    for (int y = 40; y < 56; ++y) {
        EXPECT_EQ(px(350, y), block) << y;
        EXPECT_EQ(px(351, y), red) << y;
    }
    for (int x = 400; x < 432; ++x) {
        EXPECT_EQ(px(x, 40), red) << x;
        EXPECT_EQ(px(x, 41), block) << x;
    }
    EXPECT_EQ(px(330, 104), block) << "present: drawn";
    EXPECT_EQ(px(410, 104), background) << "gone: not drawn";
    EXPECT_EQ(px(490, 104), block) << "gone, flashing its return";
}

}  // namespace

namespace {

// Editor-only art shows while editing with the editor's art switched on.
TEST_F(LevelOneStage, EditorOnlyArtNeedsTheEditorsArtSwitch) {
    drassel::DrawPixels();  // the frame is read
    kit::Enter scope(drassel::FindInstance(obj::obj_setup), nullptr);
    const Value editor = Make(obj::obj_editor, 0, 0);
    Set(editor, var::visible, 0);  // its backdrop and panels are not under test
    Make(obj::obj_triggerZone, 320, 40, 32, 32);
    Make(obj::obj_blockHitOmni, 400, 40, 32, 16);
    const auto look = [&](int x, int y) {
        const drassel::Frame f = drassel::ReadFrame();
        const size_t i = (static_cast<size_t>(y) * f.width + x) * 4;
        return std::array<int, 3>{f.rgba[i], f.rgba[i + 1], f.rgba[i + 2]};
    };
    kit::global[var::inEditor] = false;
    drassel::Frames(1);
    const std::array<int, 3> background = look(300, 20), red{255, 0, 0};
    EXPECT_EQ(look(330, 50), background) << "a zone is not drawn in play";
    EXPECT_EQ(look(410, 45), red) << "an omni block is one red area in play";
    kit::global[var::inEditor] = true;
    Set(editor, var::editorArt, 0);
    drassel::Frames(1);
    EXPECT_EQ(look(330, 50), background) << "editing without the art";
    Set(editor, var::editorArt, 1);
    drassel::Frames(1);
    EXPECT_NE(look(330, 50), background) << "editing with the art: the zone shows";
    EXPECT_EQ(look(400, 45), red) << "the omni block's edge";
    EXPECT_NE(look(410, 45), red) << "inside its edges the block itself";
    kit::global[var::inEditor] = false;
}

}  // namespace

}  // namespace test_level_objects_stage
