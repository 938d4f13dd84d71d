// Spawn points, item spawners and enemy spawners on the test stage, made
// directly as a level would place them, their timers started as the level's
// preparation starts them.
#include <set>
#include <vector>

#include "drassel_fixture.h"
#include "instance_access.h"
#include "object_stage.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/flow/pending.h"
#include "game/scripts/spawners/spawners.h"
#include "runtime/core/functions.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/variable_access.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/object.h"

namespace test_spawners {

namespace {

using kit::Inst;
using kit::Value;
namespace var = kit::var;
using namespace drassel::access;

using drassel::InGame;

class Spawners : public drassel::ObjectStage {
protected:
    void SetUp() override {
        BootStage();
        if (HasFatalFailure()) return;
        InGame g(anchor_);
        kit::global[var::inEditor] = 0;
        // The enemies stay plain here: cut from the fighter objects, whose
        // events need what only a computer fighter's own creation sets up.
        ObjectMap_Find(obj::obj_cpuPlayer)->SetParent(-1);
    }
    void TearDown() override {
        DestroyEnemies();
        {
            InGame g(anchor_);
            for (int object : {obj::obj_cpuSpawn, obj::obj_spawnItem, obj::obj_spawn, obj::obj_item,
                               obj::obj_parentPowerup, obj::obj_parentTrigger})
                for ([[maybe_unused]] CInstance* i : kit::with(object)) bi::instance_destroy();
        }
        drassel::Frames(1);
        EXPECT_EQ(drassel::LastError(), "");
    }
    // A chain trigger that fires when the spawner reports the cause.
    CInstance* Listener(CInstance* spawner, int cause) {
        CInstance* chain = Make(obj::obj_triggerChain, 0, 0);
        Set(chain, var::causeObject, Id(spawner));
        Set(chain, var::causeType, cause);
        Set(chain, var::justOnce, 0);
        Set(chain, var::triggered, 0);
        return chain;
    }
    // The spawner's enemies alive.
    int Enemies(CInstance* spawner) {
        InGame g(anchor_);
        return game::spawners::living_enemies(Id(spawner));
    }
    CInstance* FirstEnemy() {
        InGame g(anchor_);
        for (CInstance* i : kit::with(obj::obj_cpuPlayer)) return i;
        return nullptr;
    }
    // The enemies and the boxes they hold (the enemy kinds' own removal is
    // not in this build).
    static void DestroyEnemies() {
        InGame g(drassel::FindInstance(obj::obj_setup));
        for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_parentBox))
            if (kit::truthy(bi::instance_exists(kit::self[var::holder].get())) &&
                (kit::of(kit::self[var::holder].get())[var::object_index] == obj::obj_cpuPlayer ||
                 game::combat::descends(kit::self[var::holder].get(), obj::obj_cpuPlayer)))
                bi::instance_destroy();
        for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_cpuPlayer)) bi::instance_destroy();
    }
};

TEST_F(Spawners, StartWithTheirDefaultsAndAnimateTheirMarker) {
    CInstance* point = Make(obj::obj_spawn, 100, 300);
    EXPECT_EQ(Num(point, var::spawn), 0);
    EXPECT_EQ(Num(point, var::invisible), 0);
    EXPECT_EQ(Num(point, var::image_speed), 1);
    EXPECT_EQ(Num(point, var::depth), 15);

    CInstance* items = Make(obj::obj_spawnItem, 100, 300);
    EXPECT_EQ(Num(items, var::item), 1);
    EXPECT_EQ(Num(items, var::initialSpawn), 1);
    EXPECT_EQ(Num(items, var::justOnce), 0);
    EXPECT_EQ(Num(items, var::spawnDelay), 3600);

    CInstance* enemies = Make(obj::obj_cpuSpawn, 100, 300);
    EXPECT_EQ(Num(enemies, var::depth), 15);
    EXPECT_EQ(Num(enemies, var::spawning), 1);
    EXPECT_EQ(Num(enemies, var::tSpnMax), 10);
    EXPECT_EQ(Num(enemies, var::aSpnMax), 5);
    EXPECT_EQ(Num(enemies, var::spnSpeed), 60);
    EXPECT_EQ(Num(enemies, var::team), 9);
    EXPECT_EQ(Num(enemies, var::finished), 0);
    // The layout of a custom enemy's row: a header of four, then the plain
    // enemy's properties.
    const Value row = Get(enemies, var::spawnStats);
    ASSERT_TRUE(row.is_array());
    std::vector<double> elements;
    for (int i = 0; i < 6; ++i) elements.push_back(row[i].real());
    EXPECT_EQ(elements, (std::vector<double>{0, 0, 0, 0, game::default_stats(obj::obj_enePunch0, 0).real(),
                                             game::default_stats(obj::obj_enePunch0, 1).real()}));
}

// tSpnMax 3, aSpnMax 5, spnSpeed 60: enemies at 60, 120 and 180 steps, cause
// 0 at 240; cause 1 in the first begin step after all three are gone.
TEST_F(Spawners, AWaveSpawnsItsTotalThenReportsDoneAndAllDefeated) {
    CInstance* spawner = Make(obj::obj_cpuSpawn, 560, 300);
    Set(spawner, var::tSpnMax, 3);
    Set(spawner, var::facing, -1);
    Set(spawner, var::team, 7);
    Inst{spawner}[var::alarm][0] = Num(spawner, var::spnSpeed);
    CInstance* done = Listener(spawner, 0);
    CInstance* defeated = Listener(spawner, 1);
    std::vector<int> spawnedAt;
    int doneAt = -1;
    for (int step = 1; step <= 300; ++step) {
        const int before = Enemies(spawner);
        drassel::Frames(1);
        ASSERT_TRUE(drassel::Running()) << drassel::LastError();
        if (Enemies(spawner) > before) spawnedAt.push_back(step);
        if (doneAt < 0 && Num(done, var::triggered) == 1) doneAt = step;
    }
    EXPECT_EQ(spawnedAt, (std::vector<int>{60, 120, 180}));
    EXPECT_EQ(doneAt, 240);
    EXPECT_EQ(Num(spawner, var::finished), 1);
    EXPECT_EQ(Num(spawner, var::tSpn), 3);
    EXPECT_EQ(Num(defeated, var::triggered), 0) << "its enemies are still there";
    {
        InGame g(anchor_);
        for (CInstance* enemy : kit::with(obj::obj_cpuPlayer)) {
            EXPECT_EQ(Num(enemy, var::object_index), obj::obj_enePunch0);
            EXPECT_EQ(Num(enemy, var::team), 7);
            EXPECT_EQ(Num(enemy, var::facing), -1);
            EXPECT_EQ(Num(enemy, var::spawnerID), Id(spawner));
        }
    }
    DestroyEnemies();
    drassel::Frames(1);
    EXPECT_EQ(Num(defeated, var::triggered), 1);
    EXPECT_EQ(Num(spawner, var::finished), 2);
    drassel::Frames(120);
    EXPECT_EQ(Enemies(spawner), 0) << "idle from then on";
}

// Blocked (its cap reached, switched off, or the room full) it polls every
// step and spawns in the first alarm pass after the block ends.
TEST_F(Spawners, ABlockedSpawnerPollsEveryStep) {
    struct Case {
        const char* name;
        double aSpnMax, spawning;
        int fillers;  // computer fighters of no spawner
    };
    const Case cases[] = {
        {"its one enemy alive", 1, 1, 0},
        {"not spawning yet", 5, 0, 0},
        {"60 computer fighters in the room", 5, 1, 60},
    };
    for (const Case& c : cases) {
        CInstance* spawner = Make(obj::obj_cpuSpawn, 560, 300);
        Set(spawner, var::aSpnMax, c.aSpnMax);
        Set(spawner, var::spawning, c.spawning);
        Set(spawner, var::spnSpeed, 60);
        Inst{spawner}[var::alarm][0] = 1;
        std::vector<CInstance*> fillers;
        for (int i = 0; i < c.fillers; ++i) {
            fillers.push_back(Make(obj::obj_cpuPlayer, 300, 100));
        }
        if (c.aSpnMax == 1) {
            drassel::Frames(1);
            ASSERT_EQ(Enemies(spawner), 1) << c.name;
            drassel::Frames(60);  // its next turn finds the enemy alive
        }
        const int alive = Enemies(spawner);
        drassel::Frames(5);
        EXPECT_EQ(Enemies(spawner), alive) << c.name;
        EXPECT_EQ(Inst{spawner}[var::alarm][0].get().real(), 1) << c.name << ": polling";
        // The block ends.
        if (c.aSpnMax == 1) DestroyEnemies();
        if (c.spawning == 0) Set(spawner, var::spawning, 1);
        if (c.fillers > 0) {
            InGame g(anchor_);
            const Value last = Id(fillers.back());
            for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_parentBox))
                if (kit::self[var::holder] == last) bi::instance_destroy();
            bi::instance_destroy(last);
        }
        drassel::Frames(1);
        EXPECT_EQ(Enemies(spawner), 1) << c.name << ": at the next alarm pass";
        EXPECT_EQ(Inst{spawner}[var::alarm][0].get().real(), 60) << c.name;
        DestroyEnemies();
        InGame g(anchor_);
        bi::instance_destroy(Id(spawner));
    }
}

// Its living enemies are those a walk over every computer fighter finds
// naming it, whoever wrote the names, and only they are looked at; the
// computer fighters counted for the cap are those the walk visits.
TEST_F(Spawners, ItsLivingEnemiesAreThoseAWalkFinds) {
    CInstance* spawner = Make(obj::obj_cpuSpawn, 560, 300);
    Set(spawner, var::tSpnMax, 0);
    Set(spawner, var::aSpnMax, 100);
    Set(spawner, var::spnSpeed, 1);
    Inst{spawner}[var::alarm][0] = 1;
    drassel::Frames(4);
    Set(spawner, var::spawning, 0);
    Value me = Id(spawner);
    std::vector<Value> enemies, others;
    {
        InGame g(anchor_);
        for (CInstance* c : kit::with(obj::obj_cpuPlayer)) enemies.push_back(Id(c));
    }
    ASSERT_EQ(enemies.size(), 4u);
    for (int i = 0; i < 3; ++i) others.push_back(Id(Make(obj::obj_cpuPlayer, 300, 100)));
    const auto check = [&](const char* moment) {
        InGame g(anchor_);
        int walked = 0, all = 0;
        for ([[maybe_unused]] CInstance* c : kit::with(obj::obj_cpuPlayer)) {
            ++all;
            if (kit::self[var::spawnerID] == me) ++walked;
        }
        const uint64_t before = kit::holders_handed();
        EXPECT_EQ(game::spawners::living_enemies(me), walked) << moment;
        EXPECT_EQ(kit::holders_handed() - before, static_cast<uint64_t>(walked)) << moment << ": looked at";
        // The cap's count, kept as instances come, go and change.
        EXPECT_EQ(bi::instance_number(obj::obj_cpuPlayer).real(), all) << moment;
    };
    const auto as = [&](const Value& id, auto&& fn) {
        InGame g(anchor_);
        for ([[maybe_unused]] CInstance* i : kit::with(id)) fn();
    };
    check("spawned");
    as(enemies[0], [] { bi::instance_destroy(); });
    check("one killed");
    as(Id(anchor_), [&] { bi::instance_deactivate_object(enemies[1]); });
    check("one deactivated");
    as(Id(anchor_), [] { bi::instance_activate_object(obj::obj_cpuPlayer); });
    check("activated again");
    Set(Of(others[0]), var::spawnerID, me);
    check("another fighter named by other code");
    {
        const RValue none = Value(-1).raw();
        Variable_SetValue(Of(enemies[2]), VARIABLE_ID_USER_BASE + var::spawnerID.slot, ARRAY_INDEX_NONE, &none);
    }
    check("one renamed by the runtime");
    as(Id(anchor_), [&] { kit::of(obj::obj_enePunch0)[var::spawnerID] = me; });
    check("all its kind named through their object");
    // One changes into a block, a block naming it into a computer fighter:
    // waiting for the change, then changed.
    const Value block = Id(Make(obj::obj_block, 0, 0));
    Set(Of(block), var::spawnerID, me);
    as(enemies[3], [] { bi::instance_change(obj::obj_block, true); });
    as(block, [] { bi::instance_change(obj::obj_cpuPlayer, true); });
    check("changes waiting");
    drassel::Frames(1);
    check("changed");
    {
        InGame g(Of(others[0]));
        int copy = -1;
        ASSERT_TRUE(Function_Find("instance_copy", &copy));
        BuiltinFunction fn = nullptr;
        Function_GetInfo(copy, nullptr, &fn, nullptr);
        RValue result{}, args[1] = {Value(0).raw()};
        fn(result, Of(others[0]), Of(others[0]), 1, args);
        ASSERT_GE(result.val, INSTANCE_ID_BASE);
    }
    check("a copy of one");
    as(Id(anchor_), [] { bi::room_restart(); });
    drassel::Frames(1);
    anchor_ = drassel::FindInstance(obj::obj_setup);
    ASSERT_NE(anchor_, nullptr);
    check("the room restarted");
    spawner = Make(obj::obj_cpuSpawn, 560, 300);
    me = Id(spawner);
    Set(spawner, var::aSpnMax, 100);
    Inst{spawner}[var::alarm][0] = 1;
    drassel::Frames(2);
    check("a new spawner's first enemy");
}

TEST_F(Spawners, WithoutATotalItSpawnsOnAndNeverReports) {
    CInstance* spawner = Make(obj::obj_cpuSpawn, 560, 300);
    Set(spawner, var::tSpnMax, 0);
    Set(spawner, var::aSpnMax, 100);
    Set(spawner, var::spnSpeed, 2);
    Inst{spawner}[var::alarm][0] = 2;
    CInstance* done = Listener(spawner, 0);
    drassel::Frames(30);
    EXPECT_EQ(Enemies(spawner), 15);
    EXPECT_EQ(Num(spawner, var::finished), 0);
    EXPECT_EQ(Num(done, var::triggered), 0);
}

// A custom enemy is made as its base kind, then given its whole row.
TEST_F(Spawners, ACustomEnemyIsItsBaseKindWithItsRow) {
    struct Case {
        double spawnType, baseKind;
        int object;
    };
    const Case cases[] = {
        {0, 3, obj::obj_enePunch0},     {1, 0, obj::obj_enePunch1}, {2, 0, obj::obj_eneBallShoot0},
        {3, 0, obj::obj_enePistol},     {4, 0, obj::obj_eneShuriken},
        {5, 3, obj::obj_enePistol},     {12, 4, obj::obj_eneShuriken},
    };
    for (const Case& c : cases) {
        CInstance* spawner = Make(obj::obj_cpuSpawn, 560, 300);
        Set(spawner, var::spawnType, c.spawnType);
        // A loaded row: column 0 the base object, column 1 its kind.
        Inst{spawner}[var::spawnStats][0] = c.object;
        Inst{spawner}[var::spawnStats][1] = c.baseKind;
        Inst{spawner}[var::spawnStats][4] = 250;
        Inst{spawner}[var::alarm][0] = 1;
        drassel::Frames(1);
        CInstance* enemy = FirstEnemy();
        ASSERT_NE(enemy, nullptr) << c.spawnType;
        EXPECT_EQ(Num(enemy, var::object_index), c.object) << c.spawnType;
        // The spawner's custom row reached the enemy: column 4 is its top speed.
        EXPECT_EQ(Num(enemy, var::vxMax), 250) << c.spawnType;
        DestroyEnemies();
        InGame g(anchor_);
        bi::instance_destroy(Id(spawner));
    }
    // A base kind of no enemy: the turn is counted, nothing is made.
    CInstance* spawner = Make(obj::obj_cpuSpawn, 560, 300);
    Set(spawner, var::spawnType, 5);
    Inst{spawner}[var::spawnStats][1] = 9;
    Inst{spawner}[var::alarm][0] = 1;
    drassel::Frames(1);
    EXPECT_EQ(FirstEnemy(), nullptr);
    EXPECT_EQ(Num(spawner, var::tSpn), 1);
    EXPECT_EQ(Inst{spawner}[var::alarm][0].get().real(), 60);
}

TEST_F(Spawners, ItemCodesMapToTheirObjectsAndIcons) {
    struct Case {
        int code, object, icon;
    };
    const Case cases[] = {
        {4, obj::obj_itemPistol, spr::spr_itemPistol},      {5, obj::obj_itemShuriken, spr::spr_shuriken},
        {6, obj::obj_itemBall, spr::spr_ball},              {7, obj::obj_itemHead, spr::spr_itemHead},
        {0, obj::obj_invincibility, spr::spr_invincibility}, {-1, obj::obj_ppBoost, spr::spr_ppBoost},
        {-2, obj::obj_spdBoost, spr::spr_turbo},            {-3, obj::obj_dmgBoost, spr::spr_rage},
        {8, -1, spr::spr_editorRandom},                     {-4, -1, spr::spr_editorRandom},
        {1, -1, spr::spr_editorRandom},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(game::spawners::item_object(c.code), c.object) << c.code;
        EXPECT_EQ(game::spawners::item_icon(c.code), c.icon) << c.code;
    }
    EXPECT_EQ(game::spawners::item_object(Value(4.0000000000001)), obj::obj_itemPistol) << "within the tolerance";
    EXPECT_EQ(game::spawners::item_object(Value(4.5)), -1);
}

// 1: any of the eight; 2: items only; 3: power-ups only; else the code.
TEST_F(Spawners, RandomCodesDrawFromTheirGroup) {
    InGame g(anchor_);
    struct Case {
        int item;
        std::set<int> codes;
    };
    const Case cases[] = {
        {1, {-3, -2, -1, 0, 4, 5, 6, 7}},
        {2, {4, 5, 6, 7}},
        {3, {-3, -2, -1, 0}},
        {6, {6}},
        {9, {9}},
    };
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) seen.insert(game::spawners::choose_item_code(c.item).int32());
        EXPECT_EQ(seen, c.codes) << c.item;
    }
}

TEST_F(Spawners, AnItemSpawnerDropsOnItsTimerButNeverOntoALyingPickUp) {
    CInstance* spawner = Make(obj::obj_spawnItem, 320, 304);
    Set(spawner, var::item, 6);
    Set(spawner, var::spawnDelay, 10);
    auto count = [] { return drassel::InstanceCount(obj::obj_itemBall); };
    {
        InGame g(spawner);
        bi::event_user(0);  // the level's initial spawn
    }
    ASSERT_EQ(count(), 1);
    CInstance* ball = drassel::FindInstance(obj::obj_itemBall);
    EXPECT_EQ(Num(ball, var::x), 320);
    EXPECT_EQ(Num(ball, var::y), 304);
    Inst{spawner}[var::alarm][0] = 10;
    drassel::Frames(10);
    EXPECT_EQ(count(), 1) << "the ball lies on it: the turn is skipped";
    EXPECT_EQ(Inst{spawner}[var::alarm][0].get().real(), 10) << "the timer goes on";
    {
        InGame g(anchor_);
        bi::instance_destroy(obj::obj_itemBall);
    }
    drassel::Frames(10);
    EXPECT_EQ(count(), 1) << "dropped at the next turn";
    // A power-up lying there blocks it too.
    {
        InGame g(anchor_);
        bi::instance_destroy(obj::obj_itemBall);
    }
    Set(spawner, var::item, -2);
    drassel::Frames(10);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_spdBoost), 1);
    drassel::Frames(10);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_spdBoost), 1);
    // A code of nothing spawns nothing.
    {
        InGame g(anchor_);
        bi::instance_destroy(obj::obj_spdBoost);
    }
    Set(spawner, var::item, 8);
    drassel::Frames(10);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_item) + drassel::InstanceCount(obj::obj_parentPowerup), 0);
}

// A battle spawns only the players marked ready; a number outside 0 to 4 is
// never ready (there is no flag for it).
TEST_F(Spawners, APlayerIsReadyOnlyByItsOwnFlag) {
    InGame g(anchor_);
    Value flags;
    const double set[] = {0, 1, 0, 0.6, 1};
    for (int i = 0; i < 5; ++i) flags.set(i, set[i]);
    struct Case {
        double spawn;
        bool ready;
    };
    const Case cases[] = {{0, false}, {1, true}, {3, true}, {3.9, true}, {2, false}, {4, true},
                          {5, false}, {-1, false}, {100, false}, {-0.5, false}};
    for (const Case& c : cases) EXPECT_EQ(game::spawners::spawn_player_ready(flags, c.spawn), c.ready) << c.spawn;
    EXPECT_FALSE(game::spawners::spawn_player_ready(Value(0), 1)) << "no flags";
    Value three;
    for (int i = 0; i < 3; ++i) three.set(i, 1);
    EXPECT_FALSE(game::spawners::spawn_player_ready(three, 3)) << "beyond a short list";
    // Just below 0 is outside the flags, though it truncates to player 0.
    EXPECT_TRUE(game::spawners::spawn_player_ready(three, 0));
    EXPECT_FALSE(game::spawners::spawn_player_ready(three, -0.5));
    EXPECT_EQ(game::spawners::spawn_label(3).text(), "P4");
    EXPECT_EQ(game::spawners::spawn_label(0).text(), "P1");
}

}  // namespace

namespace {

// Pixels of the window that differ from `base` in the 32 x 32 square whose
// bottom centre is (x, y).
int Differing(const drassel::Frame& base, const drassel::Frame& now, int x, int y) {
    int n = 0;
    const int sx = now.width / 640, sy = now.height / 360;
    for (int py = (y - 32) * sy; py < y * sy; ++py)
        for (int px = (x - 16) * sx; px < (x + 16) * sx; ++px) {
            const size_t k = (static_cast<size_t>(py) * now.width + px) * 4;
            if (base.rgba[k] != now.rgba[k] || base.rgba[k + 1] != now.rgba[k + 1] || base.rgba[k + 2] != now.rgba[k + 2])
                ++n;
        }
    return n;
}

// In play a spawner shows its marker and glow, unless it is invisible; in
// the editor an invisible one is still shown, dimmed.
TEST_F(Spawners, AnInvisibleSpawnerIsNotDrawnInPlay) {
    drassel::DrawPixels();  // compared by its pixels
    drassel::Frames(1);
    const drassel::Frame sky = drassel::ReadFrame();
    for (int object : {obj::obj_spawn, obj::obj_spawnItem, obj::obj_cpuSpawn}) {
        CInstance* s = Make(object, 320, 100);
        drassel::Frames(1);
        const int shown = Differing(sky, drassel::ReadFrame(), 320, 100);
        EXPECT_GT(shown, 20) << object;
        Set(s, var::invisible, 1);
        drassel::Frames(1);
        EXPECT_EQ(Differing(sky, drassel::ReadFrame(), 320, 100), 0) << object;
        {
            InGame g(anchor_);
            kit::global[var::inEditor] = 1;
        }
        drassel::Frames(1);
        EXPECT_GT(Differing(sky, drassel::ReadFrame(), 320, 100), 0) << object << ": dimmed in the editor";
        EXPECT_EQ(Num(s, var::image_alpha), 1) << "its alpha is put back";
        InGame g(anchor_);
        kit::global[var::inEditor] = 0;
        bi::instance_destroy(Id(s));
    }
}

}  // namespace

}  // namespace test_spawners
