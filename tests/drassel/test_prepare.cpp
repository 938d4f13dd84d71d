// Level preparation and the editor's reset and selection scripts on the real
// game. Levels are built by creating the placed objects directly and giving
// them the settings a level file would.
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "drassel_fixture.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/flow/flow.h"
#include "game/scripts/flow/pending.h"
#include "game/scripts/level/level_file.h"
#include "game/scripts/store/store.h"
#include "instance_access.h"

namespace test_prepare {

namespace {

using kit::Value;
using namespace drassel::access;
namespace var = kit::var;

// Makes an instance the current one for a scope, so that kit::self and the bi:: calls work on it.
// The members are built in the order declared, the entry before the frame, and undone in reverse.
struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("test_prepare") {}
    kit::Enter enter;
    kit::Frame frame;
};

// Lends its scope to calls that need some current instance but not a particular one.
CInstance* SetupInst() { return drassel::FindInstance(obj::obj_setup); }

// Gives back the id, not a pointer. Callers turn it into an instance with Of when they need one,
// and can still ask Alive about it after the instance is destroyed.
Value Make(int object, double x = 0, double y = 0) {
    InGame g(SetupInst());
    return bi::instance_create(x, y, object);
}

// A destroyed instance can still be found while it is only marked, so both a missing and a marked
// one count as gone.
bool Alive(const Value& id) {
    CInstance* i = Of(id);
    return i != nullptr && !i->marked;
}

void Boot(int room) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    {
        // The room does not change within the call but in a later frame. The scope is closed
        // before the frames run, and the wait after it checks that the room has been reached.
        InGame g(SetupInst());
        bi::room_goto(room);
    }
    ASSERT_TRUE(drassel::FramesUntil(5, [&] { return drassel::RoomIndex() == room; }));
}

void Prepare() {
    InGame g(SetupInst());
    game::prepare_level();
}

// Collects the instances in the engine's visiting order first, so a caller may change them without
// being inside the walk.
std::vector<CInstance*> All(int object) {
    std::vector<CInstance*> out;
    InGame g(SetupInst());
    for (CInstance* i : kit::with(object)) out.push_back(i);
    return out;
}

// A damaging block as the loader leaves it: its settings, no hit box yet.
Value DamagingBlock(int object, double x, double y, double w, double h, double angle, bool solid = true) {
    // The four powers get different values, so a hit box that took one setting for another would
    // be noticed. -4 is the engine's "noone": no hit box exists yet.
    CInstance* b = Of(Make(object, x, y));
    Set(b, var::image_xscale, w);
    Set(b, var::image_yscale, h);
    Set(b, var::angle, angle);
    Set(b, var::isSolid, solid ? 1 : 0);
    Set(b, var::damage, 12);
    Set(b, var::stunPower, 3);
    Set(b, var::launchPower, 4);
    Set(b, var::launchPowerBase, 5);
    Set(b, var::hitBox, -4);
    return Get(b, var::id);
}

// The two decoration containers (plain obj_decoration instances) in creation order.
std::vector<CInstance*> Containers() {
    std::vector<CInstance*> out;
    // Asking for obj_decoration also gives the placed decorations, whose objects are its children,
    // so the exact object has to be compared.
    for (CInstance* i : All(obj::obj_decoration))
        if (Get(i, var::object_index) == obj::obj_decoration) out.push_back(i);
    return out;
}

// The number of rows in the container's `decorations` array, one for each decoration gathered.
double Height(CInstance* container) {
    InGame g(container);
    return bi::array_height_2d(kit::self[var::decorations]).real();
}
double Cell(CInstance* i, kit::OwnVar v, int row, int column) { return kit::Inst(i)[v](row, column).get().real(); }

}  // namespace

// Each single-direction block gives up the row or column of the side it
// faces; all-direction blocks give up all four. The hit box keeps the full
// rectangle as placed.
TEST(Prepare, DamagingBlocksGetTheirHitBoxAndAreTrimmedOnTheirDamagingSide) {
    Boot(rm::rm_advMenu);
    // Angles are in degrees, counted from the right and turning upwards, with y growing downwards.
    // At 0 the width drops from 32 to 31; at 90 the top row goes, so y becomes 201 and the height
    // 15. The slanted 45 gives up nothing. Where the trim moves the block's corner, the hit box's
    // offset of -1 makes up for it: 201 - 1 is the 200 it was placed at.
    const struct {
        int object;
        double x, y, w, h, angle;
        double ex, ey, ew, eh;  // the block afterwards
        double bx, by;          // the hit box's offset
        bool omni;
    } cases[] = {
        {obj::obj_blockHit, 100, 200, 32, 16, 0, 100, 200, 31, 16, 0, 0, false},
        {obj::obj_blockHit, 100, 200, 32, 16, 90, 100, 201, 32, 15, 0, -1, false},
        {obj::obj_blockHit, 100, 200, 32, 16, 180, 101, 200, 31, 16, -1, 0, false},
        {obj::obj_blockHit, 100, 200, 32, 16, 270, 100, 200, 32, 15, 0, 0, false},
        {obj::obj_blockHit, 100, 200, 32, 16, 45, 100, 200, 32, 16, 0, 0, false},
        {obj::obj_spikes, 100, 200, 16, 16, 90, 100, 201, 16, 15, 0, -1, false},
        {obj::obj_movingHit, 100, 200, 32, 16, 180, 101, 200, 31, 16, -1, 0, false},
        {obj::obj_blockHitOmni, 0, 0, 32, 32, 90, 1, 1, 30, 30, -1, -1, true},
        {obj::obj_movingHitOmni, 0, 0, 32, 32, 0, 1, 1, 30, 30, -1, -1, true},
    };
    std::vector<Value> blocks;
    for (const auto& c : cases) blocks.push_back(DamagingBlock(c.object, c.x, c.y, c.w, c.h, c.angle));
    // The same block as the second case but not solid, to show that its mask differs while the
    // trim does not.
    const Value ghost = DamagingBlock(obj::obj_blockHit, 100, 200, 32, 16, 90, false);
    Prepare();
    for (size_t k = 0; k < std::size(cases); ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE(std::to_string(k));
        CInstance* b = Of(blocks[k]);
        EXPECT_EQ(Num(b, var::x), c.ex);
        EXPECT_EQ(Num(b, var::y), c.ey);
        EXPECT_EQ(Num(b, var::image_xscale), c.ew);
        EXPECT_EQ(Num(b, var::image_yscale), c.eh);
        // A solid block keeps a mask that players can stand on; the blank one is for the block
        // that is not solid, checked further down.
        EXPECT_NE(Get(b, var::mask_index), Value(spr::spr_blank));
        CInstance* box = Of(Get(b, var::hitBox));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(Get(box, var::object_index), Value(obj::obj_hitBoxTerrain));
        // The link goes both ways: the block's hitBox names the box, and the box's holder names
        // the block.
        EXPECT_EQ(Get(box, var::holder), blocks[k]);
        EXPECT_EQ(Num(box, var::active), 1);
        EXPECT_EQ(Num(box, var::x), c.x) << "created at the block as placed";
        EXPECT_EQ(Num(box, var::y), c.y);
        // The full size, where the block itself has been trimmed: the box reaches one pixel past
        // the block on its damaging side.
        EXPECT_EQ(Num(box, var::image_xscale), c.w);
        EXPECT_EQ(Num(box, var::image_yscale), c.h);
        EXPECT_EQ(Num(box, var::xpos), c.bx);
        EXPECT_EQ(Num(box, var::ypos), c.by);
        EXPECT_EQ(Num(box, var::damage), 12);
        EXPECT_EQ(Num(box, var::stunPower), 3);
        EXPECT_EQ(Num(box, var::launchPower), 4);
        EXPECT_EQ(Num(box, var::launchPowerBase), 5);
        EXPECT_EQ(Num(box, var::launchAngle), c.angle);
        if (c.omni) { EXPECT_EQ(Num(box, var::omniLaunch), 1); }
        EXPECT_EQ(Num(b, var::visible), 0) << "terrain is the camera's to draw";
    }
    // Not solid: no mask of its own, still its hit box and its trim.
    CInstance* g = Of(ghost);
    EXPECT_EQ(Get(g, var::mask_index), Value(spr::spr_blank));
    EXPECT_EQ(Num(g, var::image_yscale), 15);
    EXPECT_TRUE(Alive(Get(g, var::hitBox)));
    EXPECT_EQ(drassel::LastError(), "");
}

// A second run finds every block prepared: no second hit box, no second trim.
TEST(Prepare, RunningTwiceNeitherDoublesHitBoxesNorTrimsAgain) {
    Boot(rm::rm_advMenu);
    // The two blocks are trimmed in different ways, one row for the first and all four sides for
    // the second, so a repeated trim would show in position and size alike.
    const Value up = DamagingBlock(obj::obj_blockHit, 100, 200, 32, 16, 90);
    const Value omni = DamagingBlock(obj::obj_blockHitOmni, 0, 0, 32, 32, 0);
    CInstance* breakable = Of(Make(obj::obj_blockDestroy, 300, 300));
    Set(breakable, var::breakOnImpact, 0);
    Set(breakable, var::hpMax, 50);
    Prepare();
    // Remembered to show that the second run keeps this very box rather than replacing it with an
    // equal one, which the count alone would not tell.
    const Value upBox = Get(Of(up), var::hitBox);
    Set(breakable, var::hp, 20);  // hit meanwhile
    Prepare();
    // One for each of the two damaging blocks; a second set would make four.
    EXPECT_EQ(All(obj::obj_hitBoxTerrain).size(), 2u);
    EXPECT_EQ(Get(Of(up), var::hitBox), upBox);
    // Trimmed once from y 200 and height 16. Another trim would give 202 and 14, and for the other
    // block x 2 and width 28.
    EXPECT_EQ(Num(Of(up), var::y), 201);
    EXPECT_EQ(Num(Of(up), var::image_yscale), 15);
    EXPECT_EQ(Num(Of(omni), var::x), 1);
    EXPECT_EQ(Num(Of(omni), var::image_xscale), 30);
    // The second pair of containers is empty: the placed decorations are gone.
    const std::vector<CInstance*> containers = Containers();
    // Each run makes a pair of its own, so two runs leave four. No decoration was placed in this
    // test, hence no rows in any of them.
    ASSERT_EQ(containers.size(), 4u);
    for (CInstance* c : containers) EXPECT_EQ(Height(c), 0);
}

TEST(Prepare, BlocksAndSpawnersStartAndObjectsTakeTheirPlayDepths) {
    Boot(rm::rm_advMenu);
    const struct {
        // Breaking on impact overrides the placed HP: {1, 50} plays with 1 for both hpMax and hp,
        // while {0, 50} starts at its full 50.
        double breakOnImpact, hpMax, hp;
    } breakables[] = {{1, 50, 1}, {0, 50, 50}};
    std::vector<CInstance*> blocks;
    for (const auto& b : breakables) {
        blocks.push_back(Of(Make(obj::obj_blockDestroy, 300, 300)));
        Set(blocks.back(), var::breakOnImpact, b.breakOnImpact);
        Set(blocks.back(), var::hpMax, b.hpMax);
        Set(blocks.back(), var::hurtBox, -4);
    }
    // Glass follows the same rule as the other breakable block, so its hpMax of 9 does not show in
    // its hp.
    CInstance* glass = Of(Make(obj::obj_blockGlass, 400, 300));
    Set(glass, var::breakOnImpact, 1);
    Set(glass, var::hpMax, 9);

    // With `reveal` set the block starts fully transparent, and without it opaque.
    CInstance* hideShown = Of(Make(obj::obj_blockHide));
    Set(hideShown, var::reveal, 1);
    CInstance* hideHidden = Of(Make(obj::obj_blockHide));
    Set(hideHidden, var::reveal, 0);

    // A block that starts vanished gets the blank mask and a running alarm of its `respawn` time,
    // 240. One that starts in place keeps its mask and has no alarm.
    CInstance* gone = Of(Make(obj::obj_blockVanish));
    Set(gone, var::vanished, 1);
    Set(gone, var::respawn, 240);
    CInstance* there = Of(Make(obj::obj_movingVanish));
    Set(there, var::vanished, 0);
    Set(there, var::respawn, 240);
    // Read before Prepare, as the value the mask must still have afterwards.
    const Value thereMask = Get(there, var::mask_index);

    CInstance* hidden = Of(Make(obj::obj_spawn));
    Set(hidden, var::invisible, 1);
    CInstance* shown = Of(Make(obj::obj_spawn));
    Set(shown, var::invisible, 0);

    CInstance* cpu = Of(Make(obj::obj_cpuSpawn));
    Set(cpu, var::spnSpeed, 77);

    const struct {
        // All four pairs of the two flags. The alarm follows `justOnce` alone: -1, the engine's
        // value for an alarm that is off, when it is set, else the delay of 90. `initialSpawn`
        // makes no difference to it.
        double initialSpawn, justOnce, alarm;
    } items[] = {{1, 1, -1}, {0, 0, 90}, {1, 0, 90}, {0, 1, -1}};
    std::vector<CInstance*> spawners;
    for (const auto& s : items) {
        spawners.push_back(Of(Make(obj::obj_spawnItem)));
        Set(spawners.back(), var::initialSpawn, s.initialSpawn);
        Set(spawners.back(), var::justOnce, s.justOnce);
        Set(spawners.back(), var::spawnDelay, 90);
    }
    CInstance* block = Of(Make(obj::obj_block, 0, 300));
    CInstance* ledge = Of(Make(obj::obj_ledgeL, 0, 300));
    CInstance* ledgeR = Of(Make(obj::obj_ledgeR, 32, 300));

    Prepare();

    for (size_t k = 0; k < std::size(breakables); ++k) {
        // The engine takes a number above 0.5 as true, and the expected value is chosen by the
        // same rule.
        EXPECT_EQ(Num(blocks[k], var::hpMax), breakables[k].breakOnImpact > 0.5 ? 1 : breakables[k].hpMax);
        EXPECT_EQ(Num(blocks[k], var::hp), breakables[k].hp);
    }
    EXPECT_EQ(Num(glass, var::hp), 1);
    EXPECT_EQ(Num(hideShown, var::image_alpha), 0);
    EXPECT_EQ(Num(hideHidden, var::image_alpha), 1);
    // The alarm array is read as the instance's own variable, so the instance is made the current
    // one for the read.
    auto alarm0 = [](CInstance* i) {
        InGame g(i);
        return kit::self[var::alarm][0].get().real();
    };
    EXPECT_EQ(alarm0(gone), 240);
    EXPECT_EQ(Get(gone, var::mask_index), Value(spr::spr_blank));
    EXPECT_EQ(alarm0(there), -1);
    EXPECT_EQ(Get(there, var::mask_index), thereMask);
    EXPECT_EQ(Num(hidden, var::visible), 0);
    EXPECT_EQ(Num(shown, var::visible), 1);
    EXPECT_EQ(alarm0(cpu), 77);
    for (size_t k = 0; k < std::size(items); ++k) EXPECT_EQ(alarm0(spawners[k]), items[k].alarm) << k;
    // Hidden as instances though they are part of the level, like the damaging blocks above.
    EXPECT_EQ(Num(block, var::visible), 0);
    EXPECT_EQ(Num(ledge, var::visible), 0);
    EXPECT_EQ(Num(ledgeR, var::visible), 0);
    EXPECT_EQ(Num(block, var::depth), -50) << "play depth of terrain";
    // A lower depth is drawn nearer to the player, so blocks that hide things (-80) come in front
    // of ledges (-60) and terrain (-50), and spawn points (15) lie behind them all.
    EXPECT_EQ(Num(ledge, var::depth), -60);
    EXPECT_EQ(Num(shown, var::depth), 15);
    EXPECT_EQ(Num(hideShown, var::depth), -80);
}

// Layers 0 and 1 go to the first container, 2 to the second, in the order
// visited; a layer that is none of them is left out.
TEST(Prepare, DecorationsGatherIntoTwoContainers) {
    Boot(rm::rm_advMenu);
    // One decoration for each of the layers 0, 1 and 2, and one for a layer that has no container.
    // The positions and sizes are all different, so a swapped column or row would show.
    const struct {
        int object;
        double x, y, w, h, layer;
        int sprite;
    } decos[] = {
        {obj::obj_decoConcrete, 10, 20, 30, 40, 1, spr::spr_pixel},
        {obj::obj_decoBrick, 50, 60, 70, 80, 2, spr::spr_blank},
        {obj::obj_decoBrickL, 90, 100, 110, 120, 7, spr::spr_pixel},
        {obj::obj_decoDoor, 130, 140, 150, 160, 0, spr::spr_spawn},
    };
    std::vector<Value> ids;
    for (const auto& d : decos) {
        ids.push_back(Make(d.object, d.x, d.y));
        CInstance* i = Of(ids.back());
        Set(i, var::image_xscale, d.w);
        Set(i, var::image_yscale, d.h);
        Set(i, var::layer, d.layer);
        Set(i, var::sprite, d.sprite);
    }
    // The rows follow the engine's visiting order.
    std::vector<int> visited;
    // Noted before Prepare, which destroys the gathered decorations. The order is looked up rather
    // than taken to be the order of creation.
    for (CInstance* i : All(obj::obj_decoration))
        for (size_t k = 0; k < ids.size(); ++k)
            if (Get(i, var::id) == ids[k]) visited.push_back(static_cast<int>(k));
    ASSERT_EQ(visited.size(), 4u);
    Prepare();
    std::vector<CInstance*> containers = Containers();
    ASSERT_EQ(containers.size(), 2u);
    // Which of the two was made first is not relied on; from here on index 0 is the container of
    // layers 0 and 1.
    if (Num(containers[0], var::layer) != 0) std::swap(containers[0], containers[1]);
    EXPECT_EQ(Num(containers[0], var::layer), 0);
    EXPECT_EQ(Num(containers[1], var::layer), 2);
    int rows[2] = {0, 0};
    for (int k : visited) {
        const auto& d = decos[k];
        if (d.layer > 2) continue;
        const int c = d.layer == 2 ? 1 : 0;
        // The columns of a row: x, y, both scales, layer, sprite. The layer is the decoration's
        // own, so the one from layer 1 keeps its 1 in the container marked 0.
        const double expected[6] = {d.x, d.y, d.w, d.h, d.layer, static_cast<double>(d.sprite)};
        for (int col = 0; col < 6; ++col)
            EXPECT_EQ(Cell(containers[c], var::decorations, rows[c], col), expected[col]) << k << " " << col;
        // Each container counts its own rows. If 0, 1, 2, 3 were the order visited, decoration 0
        // would be row 0 and decoration 3 row 1 of the first container, with decoration 1 as row 0
        // of the second.
        ++rows[c];
    }
    EXPECT_EQ(Height(containers[0]), 2);
    EXPECT_EQ(Height(containers[1]), 1);
    EXPECT_FALSE(Alive(ids[0]));
    EXPECT_FALSE(Alive(ids[1]));
    EXPECT_FALSE(Alive(ids[3]));
    EXPECT_TRUE(Alive(ids[2])) << "left out, left alone";
    // The first container lies behind the terrain and the second in front of it, as the higher and
    // the lower depth put them.
    EXPECT_EQ(Num(containers[0], var::depth), 30);
    EXPECT_EQ(Num(containers[1], var::depth), -90);
    EXPECT_EQ(drassel::LastError(), "");
}

// Without the test play's file the played level goes all the same; read back
// in the next step, with no copy of it either, the editor holds an empty
// level, the player is told, and SAVE LEVEL asks before it goes over the slot.
TEST(Prepare, ResetWithoutTheTemporaryFileTearsThePlayDownAndTellsThePlayer) {
    Boot(rm::rm_editor);
    // No file is written for level 3 in this test, which is what makes the reset take its path for
    // a missing one.
    Set(drassel::FindInstance(obj::obj_cartAssembler), var::selectedLevel, 3);
    const Value game = Make(obj::obj_game);
    const Value block = Make(obj::obj_block, 10, 10);
    // Emptied here so that the message looked for below can have come from the reset alone.
    drassel::ClearLog();
    CInstance* editor = drassel::FindInstance(obj::obj_editor);
    {
        InGame g(editor);
        game::reset_level();
    }
    // Checked before a frame has run: the teardown happens within reset_level itself, while the
    // reading back waits for the next step.
    EXPECT_FALSE(Alive(game));
    EXPECT_FALSE(Alive(block));
    drassel::Frames(2);
    CInstance* popup = drassel::FindInstance(obj::obj_menuPopup);
    ASSERT_NE(popup, nullptr);
    // '#' is the engine's line break in a text, so the player sees three lines.
    EXPECT_EQ(Text(popup, var::text), "Level Not Loaded#The tested level did not come back#The slot's file is left as it is");
    EXPECT_NE(drassel::Log().find("Can't find temp level file"), std::string::npos);
    // Holds the number of the selected level, which ties the refusal to that slot and not to the
    // others.
    EXPECT_EQ(Get(editor, var::slotNotLoaded), Value(3));
    EXPECT_EQ(drassel::InstanceCount(obj::obj_parentGame), 0);
    EXPECT_EQ(drassel::LastError(), "");
}

// With the file ("Temp\TestLevel" + selectedLevel + ".dlv") the played level goes,
// deactivated instances included, before the file is read back.
TEST(Prepare, ResetTearsThePlayedLevelDown) {
    Boot(rm::rm_editor);
    std::filesystem::create_directories(drassel::SaveArea() + "Temp");
    // Its presence is what counts here. No frame runs between reset_level and the checks, so the
    // contents are not read back by then.
    std::ofstream(drassel::SaveArea() + "Temp/TestLevel12.dlv") << "level";
    Set(drassel::FindInstance(obj::obj_cartAssembler), var::selectedLevel, 12);
    const std::vector<Value> ids = {Make(obj::obj_game),         Make(obj::obj_camera),
                                    Make(obj::obj_block, 5, 5),  Make(obj::obj_hmnPlayer, 50, 50),
                                    Make(obj::obj_hitBox, 5, 5), Make(obj::obj_fxHit, 5, 5)};
    {
        InGame g(SetupInst());
        // The engine passes over deactivated instances when it destroys or visits by object, so
        // this block would outlive a teardown that did not bring it back first.
        bi::instance_deactivate_object(ids[2]);
    }
    // The editor is the one that calls the reset and must still be there to take over, so it is
    // checked apart from the level's instances.
    const Value editor = Get(drassel::FindInstance(obj::obj_editor), var::id);
    {
        InGame g(drassel::FindInstance(obj::obj_editor));
        game::reset_level();
    }
    for (const Value& id : ids) EXPECT_FALSE(Alive(id)) << id.real();
    EXPECT_TRUE(Alive(editor));
}

// A test play whose file has gone ends once: one popup once it is read back,
// back to editing at full speed, and the controller's end of the match runs
// no more, for an adventure with every human out and for a decided battle.
TEST(Prepare, ATestPlayWithoutItsFileEndsOnceWithOnePopup) {
    Boot(rm::rm_editor);
    Set(drassel::FindInstance(obj::obj_cartAssembler), var::selectedLevel, 3);
    // Event type 3 is the engine's step event, with 1 for its begin step and 2 for its end step.
    // The battle is given more steps than the adventure, 70 against 5, before the popup is
    // counted.
    const struct {
        const char* what;
        double gameMode;
        int eventNumber;  // the step event that ends the match
        int steps;
    } cases[] = {{"adventure", 0, 2, 5}, {"battle", 1, 1, 70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            InGame g(SetupInst());
            // Clears what the case before left, so that the single popup counted below belongs to
            // this case. The call without an argument destroys the instance the loop is visiting.
            for ([[maybe_unused]] CInstance* p : kit::with(obj::obj_menuPopup)) bi::instance_destroy();
            kit::global[var::gameMode] = c.gameMode;
            // Values the reset has to change: it must put `inEditor` back to 1, and `room_speed`
            // from 3 to 60.
            kit::global[var::inEditor] = 0;
            kit::global[var::pause] = 0;
            kit::global[var::room_speed] = 3;
        }
        CInstance* match = Of(Make(obj::obj_game));
        CInstance* human = Of(Make(obj::obj_hmnPlayer, 50, 50));
        // Puts the only human out for good: knocked out, by the player object's own value for that
        // state, with no stock left.
        Set(human, var::state, Num(human, var::KO));
        Set(human, var::respawnTimer, -2);
        Set(human, var::stock, 0);
        if (c.gameMode == 1) Set(match, var::gameEnd, 1);
        // The event is performed again and again with no frame in between, so it also runs after
        // the match has ended. A controller that ended the match each time would ask for more than
        // one reset.
        for (int s = 0; s < c.steps; ++s) {
            InGame g(match);
            bi::event_perform(3, c.eventNumber);
        }
        drassel::Frames(2);
        EXPECT_EQ(drassel::InstanceCount(obj::obj_menuPopup), 1);
        InGame g(SetupInst());
        EXPECT_EQ(kit::global[var::inEditor].get().real(), 1);
        EXPECT_EQ(kit::global[var::room_speed].get().real(), 60);
        EXPECT_EQ(drassel::RoomIndex(), rm::rm_editor);
        // Removes what may be left of this match before the next case makes its own controller and
        // player.
        bi::instance_destroy(obj::obj_game);
        bi::instance_destroy(obj::obj_hmnPlayer);
    }
    EXPECT_EQ(drassel::LastError(), "");
}

// A breakable block of a custom variant plays with the variant's HP; one that
// breaks on impact with 1, one of no variant with the kind's 10.
TEST(Prepare, ACustomBreakablePlaysWithItsVariantsHp) {
    Boot(rm::rm_advMenu);
    {
        InGame g(SetupInst());
        game::safe_ini_open_empty("variants.dlv", game::level_file_key());
        // The "c" keys hold the variants, the plain numbers the placed blocks. Block "0" uses
        // variant 0 at x 100, block "1" variant 1 at x 200, and block "2" has -1, no variant, at x
        // 300. Both variants carry 25 HP, but the second breaks on impact.
        const std::pair<const char*, const char*> entries[] = {
            {"c0", "0,0,0,Tough,0,25,"}, {"c1", "1,0,1,Brittle,1,25,"}, {"total", "3"},
            {"0", "0,0,100,300,0,1,1"},  {"1", "1,1,200,300,0,1,1"},    {"2", "2,-1,300,300,0,1,1"}};
        for (const auto& [key, value] : entries) game::safe_ini_write_string("obj_blockDestroy", key, value);
        ASSERT_TRUE(game::safe_ini_close_written());
        // The level goes through the real loader, so the test covers the way from a variant in the
        // file to the HP in play.
        ASSERT_EQ(game::load_level("variants.dlv", 0), Value(1));
    }
    Prepare();
    // Keyed by x, because the order in which the blocks are visited is not fixed here. Variant 0
    // gives 25, the one that breaks on impact 1, and the block without a variant 10.
    const std::map<double, double> expected = {{100, 25}, {200, 1}, {300, 10}};
    std::map<double, double> hp;
    for (CInstance* b : All(obj::obj_blockDestroy)) {
        hp[Num(b, var::x)] = Num(b, var::hp);
        // The maximum has to follow as well: a block that breaks on impact has an hpMax of 1, not
        // its variant's 25.
        EXPECT_EQ(Num(b, var::hpMax), Num(b, var::hp)) << Num(b, var::x);
    }
    EXPECT_EQ(hp, expected);
    EXPECT_EQ(drassel::LastError(), "");
}

// Gives each test a running editor, with the helpers to lay out a route in the editor's arrays and
// to leave a selection the way the editor does.
class Selection : public ::testing::Test {
protected:
    void SetUp() override {
        Boot(rm::rm_editor);
        editor_ = drassel::FindInstance(obj::obj_editor);
        ASSERT_NE(editor_, nullptr);
        InGame g(editor_);
        // The place in this row is the part number that is_moving_object gives, from 1 for
        // obj_movingBlock to 6 for obj_movingPlatform. The waypoint has place 0.
        const int row2[] = {obj::obj_movingPoint,    obj::obj_movingBlock,    obj::obj_movingHit,
                            obj::obj_movingHitOmni,  obj::obj_movingDestroy,  obj::obj_movingVanish,
                            obj::obj_movingPlatform};
        for (int k = 0; k < 7; ++k) kit::self[var::blockObjects](2, k) = row2[k];
    }
    // A moving block at its start (100, 100), moved to (140, 90), with two
    // dimmed waypoints, row 0 of movingPoints.
    void MakeRoute() {
        // Created away from its initialX and initialY, and active, as if it were under way on its
        // route; without that distance a move back to the start could not be seen.
        block_ = Make(obj::obj_movingBlock, 140, 90);
        CInstance* b = Of(block_);
        // `num` is the row of movingPoints that the block and its waypoints share, and it is how
        // one of them leads to the others.
        Set(b, var::num, 0);
        Set(b, var::initialX, 100);
        Set(b, var::initialY, 100);
        Set(b, var::active, 1);
        Set(b, var::image_alpha, 0.5);
        InGame g(editor_);
        // Layout of a row: the block in column 0, the number of waypoints in column 1, the
        // waypoints themselves from column 2 on.
        kit::self[var::movingPoints](0, 0) = block_;
        kit::self[var::movingPoints](0, 1) = 2;
        for (int k = 0; k < 2; ++k) {
            points_[k] = Make(obj::obj_movingPoint, 200 + k * 50, 100);
            Set(Of(points_[k]), var::num, 0);
            Set(Of(points_[k]), var::image_alpha, 0.5);
            kit::self[var::movingPoints](0, 2 + k) = points_[k];
        }
    }
    // clear_current takes the old selection from the editor's `current` and is given only the next
    // one, so `current` has to be set first.
    void Clear(const Value& current, const Value& next) {
        Set(editor_, var::current, current);
        InGame g(editor_);
        game::clear_current(next);
    }
    CInstance* editor_ = nullptr;
    Value block_;
    Value points_[2];
};

TEST_F(Selection, IsMovingObjectGivesThePartNumber) {
    const struct {
        // A waypoint gives 0, the same as an object that does not move at all, so 0 means "no
        // moving block" and not "first in the row".
        int object;
        double part;
    } cases[] = {{obj::obj_movingBlock, 1},   {obj::obj_movingHit, 2},     {obj::obj_movingHitOmni, 3},
                 {obj::obj_movingDestroy, 4}, {obj::obj_movingVanish, 5},  {obj::obj_movingPlatform, 6},
                 {obj::obj_movingPoint, 0},   {obj::obj_block, 0},         {obj::obj_spawn, 0}};
    InGame g(editor_);
    for (const auto& c : cases) EXPECT_EQ(game::is_moving_object(c.object), Value(c.part)) << c.object;
}

// Leaving a waypoint for its own block keeps the block where it is; for
// anything else, -4 included, the block goes back to its start. Leaving the
// block itself always puts it back.
TEST_F(Selection, ClearCurrentMakesTheRouteOpaqueAndStopsTheBlock) {
    MakeRoute();
    // The four ways to leave a route. Only the step from a waypoint to its own block leaves the
    // block at (140, 90); the other three put it back at (100, 100).
    const struct {
        int current;  // 0: the block, 1: a waypoint
        bool nextIsBlock;
        bool movedBack;
    } cases[] = {{1, true, false}, {1, false, true}, {0, true, true}, {0, false, true}};
    for (const auto& c : cases) {
        CInstance* b = Of(block_);
        // Everything clear_current changes is set again for each case, or a case could pass on
        // what the one before it did.
        Set(b, var::x, 140);
        Set(b, var::y, 90);
        Set(b, var::active, 1);
        Set(b, var::image_alpha, 0.5);
        for (const Value& p : points_) Set(Of(p), var::image_alpha, 0.5);
        // The second waypoint is the one left, so the route has to be found from a point that is
        // not its first.
        Clear(c.current == 0 ? block_ : points_[1], c.nextIsBlock ? block_ : Value(-4));
        SCOPED_TRACE(std::to_string(c.current) + (c.nextIsBlock ? " to its block" : " to none"));
        EXPECT_EQ(Num(b, var::image_alpha), 1);
        for (const Value& p : points_) EXPECT_EQ(Num(Of(p), var::image_alpha), 1);
        EXPECT_EQ(Num(b, var::active), 0);
        EXPECT_EQ(Num(b, var::x), c.movedBack ? 100 : 140);
        EXPECT_EQ(Num(b, var::y), c.movedBack ? 100 : 90);
    }
    // A waypoint that has been left can be placed on again, and it has the depth for editing
    // rather than the one it had while selected.
    EXPECT_EQ(Num(Of(points_[1]), var::placeable), 1);
    EXPECT_EQ(Num(Of(points_[1]), var::depth), -51) << "the editor depth";
}

TEST_F(Selection, ClearCurrentOnAPlainBlockOrAGoneOneDoesLittle) {
    CInstance* plain = Of(Make(obj::obj_block, 0, 0));
    // Set to values that differ from the expected ones, so the checks show that clear_current
    // wrote them.
    Set(plain, var::image_alpha, 0.3);
    Set(plain, var::placeable, 0);
    Set(plain, var::x, 77);
    Clear(Get(plain, var::id), -4);
    EXPECT_EQ(Num(plain, var::image_alpha), 1);
    EXPECT_EQ(Num(plain, var::placeable), 1);
    EXPECT_EQ(Num(plain, var::depth), -40);
    // A block that does not move has no start to return to, so it stays where it was put, at 77
    // and not at the 0 it was created with.
    EXPECT_EQ(Num(plain, var::x), 77);
    // A moving block without waypoints changes no waypoint.
    const Value lone = Make(obj::obj_movingHit, 10, 10);
    // Uses row 1 of movingPoints with a count of 0. The block is still put back to its start, 5,
    // though there is no waypoint to make opaque.
    Set(Of(lone), var::num, 1);
    Set(Of(lone), var::initialX, 5);
    Set(Of(lone), var::initialY, 6);
    {
        InGame g(editor_);
        kit::self[var::movingPoints](1, 0) = lone;
        kit::self[var::movingPoints](1, 1) = 0;
    }
    Clear(lone, -4);
    EXPECT_EQ(Num(Of(lone), var::x), 5);
    // A selection that is gone: nothing happens.
    Clear(123456, -4);
    // An id that leads to no instance must not raise an error in the engine either.
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_prepare
