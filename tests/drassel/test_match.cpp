// The match controller on the real game: its start values, the effect pool,
// the spawning of the human fighters, and the end of a battle, of an
// adventure level and of an editor test play.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drassel_fixture.h"
#include "fighter_stage.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/utilities/utilities.h"
#include "instance_access.h"
#include "runtime/run/run_state.h"

namespace test_match {

namespace {

using kit::Value;
using namespace drassel::access;
namespace var = kit::var;

constexpr int kEvAlarm = 2, kEvStep = 3, kStepBegin = 1, kStepEnd = 2;

// Game code run from the test with `self` as the running instance.
struct InGame {
    explicit InGame(CInstance* self) : enter(self, self), frame("test_match") {}
    kit::Enter enter;
    kit::Frame frame;
};

CInstance* SetupInst() { return drassel::FindInstance(obj::obj_setup); }

Value Global(kit::OwnVar v) {
    InGame g(SetupInst());
    return kit::global[v].get();
}
Value Global(kit::BuiltinVar v) {
    InGame g(SetupInst());
    return kit::global[v].get();
}
void SetGlobal(kit::OwnVar v, const Value& value) {
    InGame g(SetupInst());
    kit::global[v] = value;
}
void SetGlobal(kit::BuiltinVar v, const Value& value) {
    InGame g(SetupInst());
    kit::global[v] = value;
}

Value Make(int object, double x = 0, double y = 0) {
    InGame g(SetupInst());
    return bi::instance_create(x, y, object);
}

void Perform(CInstance* inst, int type, int subtype) {
    InGame g(inst);
    bi::event_perform(type, subtype);
}

double Cell(CInstance* i, kit::OwnVar v, int row, int column) {
    return kit::Inst(i)[v](row, column).get().real();
}

bool Alive(const Value& id) {
    CInstance* i = Of(id);
    return i != nullptr && !i->marked;
}

void GoTo(int room) {
    {
        InGame g(SetupInst());
        bi::room_goto(room);
    }
    ASSERT_TRUE(drassel::FramesUntil(5, [&] { return drassel::RoomIndex() == room; }));
}

// The game booted and standing in a room whose objects have no events.
void BootQuiet(int room = rm::rm_advMenu) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    GoTo(room);
}

// A controller whose spawning alarm is disarmed (tests run it themselves).
CInstance* MakeController() {
    CInstance* g = Of(Make(obj::obj_game));
    InGame in(g);
    kit::self[var::alarm][1] = -1;
    return g;
}

std::vector<CInstance*> Humans() {
    std::vector<CInstance*> out;
    InGame g(SetupInst());
    for (CInstance* i : kit::with(obj::obj_hmnPlayer)) out.push_back(i);
    return out;
}

}  // namespace

TEST(Match, CreateResetsThePlayFlagsAndClearsTheEffectPool) {
    BootQuiet();
    SetGlobal(var::debug, 1);
    SetGlobal(var::frameCount, 77);
    SetGlobal(var::enemyAttacking, 1);
    SetGlobal(var::unlockSpecials, 0);
    CInstance* g = Of(Make(obj::obj_game));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Num(g, var::effectCount), 500);
    EXPECT_EQ(Num(g, var::gameEnd), 0);
    EXPECT_EQ(Num(g, var::friendlyFireEnabled), 0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Get(g, var::keycodes)[k], Value(1)) << k;
    InGame in(g);
    EXPECT_EQ(kit::self[var::alarm][1].get(), Value(1));
    EXPECT_EQ(bi::array_height_2d(kit::self[var::effect]), Value(501));
    EXPECT_EQ(kit::self[var::effect](499, 0).get(), Value(0));
    EXPECT_EQ(kit::global[var::debug].get(), Value(0));
    EXPECT_EQ(kit::global[var::frameCount].get(), Value(0));
    EXPECT_EQ(kit::global[var::enemyAttacking].get(), Value(0));
    EXPECT_EQ(kit::global[var::screenWrapping].get(), Value(0));
    EXPECT_EQ(kit::global[var::activeZone].get(), Value(-4));
    EXPECT_EQ(kit::global[var::unlockSpecials].get(), Value(1));
}

TEST(Match, EffectPoolTakesTheFirstFreeRowDropsThe501stAndFreesAfterTheLastFrame) {
    BootQuiet();
    CInstance* g = MakeController();
    {
        InGame in(SetupInst());
        // Rows 0..499 fill in order; the 501st finds no free row. Rows 17 and
        // 40 show one frame only.
        for (int k = 0; k < 501; ++k)
            game::effect_create(k, 7, spr::spr_dust2, 1, 1, 1, k == 17 || k == 40 ? 0 : 3, 0, 0, 0);
    }
    {
        InGame in(g);
        EXPECT_EQ(kit::self[var::effect](0, 2).get(), Value(0));
        EXPECT_EQ(kit::self[var::effect](499, 2).get(), Value(499));
        EXPECT_EQ(kit::self[var::effect](499, 0).get(), Value(1));
        EXPECT_EQ(kit::self[var::effect](500, 0).get(), Value(0)) << "the row past the pool stays unused";
    }
    // A row freed by the draw is the next one taken.
    drassel::Frames(1);
    {
        InGame in(SetupInst());
        game::effect_create(-5, -6, spr::spr_dust2, 2, 3, 0.5, -1, 1, 10, -10);
    }
    {
        InGame in(g);
        EXPECT_EQ(kit::self[var::effect](17, 2).get(), Value(-5));
        EXPECT_EQ(kit::self[var::effect](17, 8).get(), bi::sprite_get_number(spr::spr_dust2) - 1)
            << "-1 stands for the sprite's last frame";
        EXPECT_EQ(kit::self[var::effect](40, 0).get(), Value(0));
        // Clear the pool but for two rows to watch while frames draw.
        for (int i = 0; i < 500; ++i) kit::self[var::effect](i, 0) = 0;
        kit::self[var::effect](0, 0) = 1;  // 1 frame a step, last frame 3
        kit::self[var::effect](0, 1) = 0;
        kit::self[var::effect](17, 0) = 1;  // moving, 0.5 frames a step
    }
    // Frames 0..3 are drawn, one a step; the row is free after frame 3.
    for (int step = 1; step <= 4; ++step) {
        drassel::Frames(1);
        InGame in(g);
        EXPECT_EQ(kit::self[var::effect](0, 1).get(), Value(step)) << step;
        EXPECT_EQ(kit::truthy(kit::self[var::effect](0, 0)), step < 4) << step;
    }
    InGame in(g);
    // The moving effect: each step it moves, then its speed falls by a tenth.
    double x = -5, vx = 10;
    for (int step = 0; step < 4; ++step) {
        x += vx;
        vx *= 0.9;
    }
    EXPECT_NEAR(kit::self[var::effect](17, 2).get().real(), x, 1e-9);
    EXPECT_NEAR(kit::self[var::effect](17, 10).get().real(), vx, 1e-9);
    EXPECT_EQ(kit::self[var::effect](17, 1).get(), Value(2)) << "0.5 frames a step";
    EXPECT_EQ(drassel::LastError(), "");
}

// The row an effect at x took (-1: none, it was dropped).
int RowAt(CInstance* g, double x) {
    InGame in(g);
    for (int row = 0; row < 500; ++row)
        if (kit::truthy(kit::self[var::effect](row, 0)) && kit::self[var::effect](row, 2).get() == Value(x)) return row;
    return -1;
}

// A full pool drops an effect without reading a row; filling it reads about
// a row an effect, not the rows before the first free one again each time.
TEST(Match, EffectPoolFullDropsWithoutReadingARow) {
    BootQuiet();
    CInstance* g = MakeController();
    InGame in(SetupInst());
    const uint64_t start = game::effect_rows_read();
    for (int k = 0; k < 500; ++k) game::effect_create(k, 7, spr::spr_dust2, 1, 1, 1, 3, 0, 0, 0);
    EXPECT_LE(game::effect_rows_read() - start, 500u);
    const uint64_t full = game::effect_rows_read();
    for (int k = 0; k < 2000; ++k) game::effect_create(1000 + k, 7, spr::spr_dust2, 1, 1, 1, 3, 0, 0, 0);
    EXPECT_EQ(game::effect_rows_read(), full);
    EXPECT_EQ(RowAt(g, 1000), -1);
    EXPECT_EQ(RowAt(g, 499), 499);
    EXPECT_EQ(drassel::LastError(), "");
}

// After the draw ends effects, new ones take the first free rows in order,
// then rows never used, and a full pool drops them.
TEST(Match, EffectPoolTakesTheFirstRowsTheDrawFreed) {
    struct Case {
        const char* name;
        int made;                 // effects made first, rows 0 up
        std::vector<int> ending;  // of them, those shown one frame only
        std::vector<int> taken;   // the rows the next effects take after a frame (-1: dropped)
    } cases[] = {
        {"none ends", 5, {}, {5, 6}},
        {"the first ends", 5, {0}, {0, 5, 6}},
        {"rows in the middle end", 6, {1, 4}, {1, 4, 6}},
        {"all end", 4, {0, 1, 2, 3}, {0, 1, 2, 3, 4}},
        {"full pool, two end", 500, {17, 40}, {17, 40, -1}},
        {"full pool, the last ends", 500, {499}, {499, -1}},
        {"full pool, none ends", 500, {}, {-1}},
    };
    BootQuiet();
    for (const Case& c : cases) {
        CInstance* g = MakeController();
        {
            InGame in(SetupInst());
            for (int k = 0; k < c.made; ++k) {
                const bool ends = std::find(c.ending.begin(), c.ending.end(), k) != c.ending.end();
                game::effect_create(k, 7, spr::spr_dust2, 1, 1, 1, ends ? 0 : 3, 0, 0, 0);
            }
        }
        drassel::Frames(1);
        for (size_t n = 0; n < c.taken.size(); ++n) {
            {
                InGame in(SetupInst());
                game::effect_create(1000 + n, 7, spr::spr_dust2, 1, 1, 1, 3, 0, 0, 0);
            }
            EXPECT_EQ(RowAt(g, 1000 + n), c.taken[n]) << c.name << ", effect " << n;
        }
        InGame in(SetupInst());
        bi::instance_destroy(g->id);
    }
    EXPECT_EQ(drassel::LastError(), "");
}

// Battle: one fighter for each ready player, 4 pixels above its point, with
// the player's colours; spawn numbers outside 0..4 are never ready. The view
// centres on player 0's point.
TEST(Match, BattleSpawnsReadyPlayersWithThreeStocksAndTheirColours) {
    BootQuiet();
    SetGlobal(var::gameMode, 1);
    struct Point {
        double spawn, x, y;
        bool spawns;
    } points[] = {
        {1, 300, 200, true}, {0, 500, 400, true}, {2, 100, 100, false}, {3, 700, 260, true},
        {7, 50, 60, false},  {-1, 80, 90, false}, {4, 900, 300, false},
    };
    std::vector<Value> ids;
    for (const Point& p : points) {
        const Value id = Make(obj::obj_spawn, p.x, p.y);
        Set(Of(id), var::spawn, p.spawn);
        ids.push_back(id);
    }
    CInstance* g = MakeController();
    {
        InGame in(g);
        const double ready[] = {1, 1, 0, 1, 0};
        for (int k = 0; k < 5; ++k) kit::self[var::playerReady][k] = ready[k];
    }
    Perform(g, kEvAlarm, 1);

    const std::vector<CInstance*> humans = Humans();
    ASSERT_EQ(humans.size(), 3u);
    const double colours[4][2][3] = {{{-1}}, {{100, 20, 20}, {128, 0, 0}}, {{100, 100, 20}, {128, 128, 0}},
                                     {{0, 60, 9}, {0, 81, 0}}};
    for (CInstance* h : humans) {
        const Value spawner = Get(h, var::spawnerID);
        size_t k = 0;
        while (k < ids.size() && ids[k] != spawner) ++k;
        ASSERT_LT(k, ids.size());
        const Point& p = points[k];
        EXPECT_TRUE(p.spawns) << p.spawn;
        EXPECT_EQ(Num(h, var::x), p.x);
        EXPECT_EQ(Num(h, var::y), p.y - 4);
        EXPECT_EQ(Num(h, var::player), p.spawn);
        EXPECT_EQ(Num(h, var::team), p.spawn);
        EXPECT_EQ(Num(h, var::stock), 3);
        EXPECT_EQ(Get(h, var::state), Get(h, var::Spawn));
        const int n = static_cast<int>(p.spawn);
        if (n >= 1 && n <= 3) {
            for (int row = 0; row < 2; ++row)
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(Cell(h, var::playerColors, row, c), colours[n][row][c]) << n;
        }
    }
    InGame in(SetupInst());
    EXPECT_EQ(kit::global[var::view_xview][0].get(), Value(500) - kit::global[var::view_wview][0].get() / 2);
    EXPECT_EQ(kit::global[var::view_yview][0].get(), Value(400) - kit::global[var::view_hview][0].get() / 2);
    EXPECT_EQ(drassel::LastError(), "");
}

// Player 0 keeps its own colours; an adventure makes a fighter at every point
// with one stock and its own team; without a point 0 the view stays.
TEST(Match, AdventureSpawnsAtEveryPointWithOneStock) {
    BootQuiet();
    SetGlobal(var::gameMode, 0);
    const double spawns[] = {3, 3, 9};
    for (double s : spawns) Set(Of(Make(obj::obj_spawn, 100 + 100 * s, 50)), var::spawn, s);
    {
        InGame in(SetupInst());
        kit::global[var::view_xview][0] = 12;
        kit::global[var::view_yview][0] = 34;
    }
    CInstance* g = MakeController();
    Perform(g, kEvAlarm, 1);
    const std::vector<CInstance*> humans = Humans();
    ASSERT_EQ(humans.size(), 3u);
    CInstance* own = Of(Make(obj::obj_hmnPlayer, 0, 0));
    for (CInstance* h : humans) {
        EXPECT_EQ(Num(h, var::stock), 1);
        EXPECT_EQ(Num(h, var::y), 46);
        EXPECT_EQ(Get(h, var::team), Get(own, var::team)) << "the fighter's own team";
        EXPECT_EQ(Cell(h, var::playerColors, 0, 0), Cell(own, var::playerColors, 0, 0));
    }
    InGame in(SetupInst());
    EXPECT_EQ(kit::global[var::view_xview][0].get(), Value(12));
    EXPECT_EQ(kit::global[var::view_yview][0].get(), Value(34));
}

TEST(Match, StepCountsFramesAndButtonModeMakesEveryFighterASwitch) {
    BootQuiet();
    SetGlobal(var::buttonMode, 0);
    CInstance* g = MakeController();
    CInstance* h = Of(Make(obj::obj_hmnPlayer, 100, 100));
    drassel::Frames(3);
    EXPECT_EQ(Global(var::frameCount).real(), 3);
    EXPECT_NE(Text(h, var::character), "Switch");
    SetGlobal(var::buttonMode, 1);
    Perform(g, kEvStep, 0);
    EXPECT_EQ(Text(h, var::character), "Switch");
    EXPECT_EQ(Global(var::frameCount).real(), 4);
}

// A battle on the test stage: losing a fighter's last stock decides it, the
// game slows by one step a second each begin step down to 3, then leaves: to
// the stage selection for a "BATTLE" cartridge, else a restart.
TEST(Match, DecidedBattleSlowsToThreeThenLeavesByTheCartridgeType) {
    ASSERT_TRUE(drassel::Boot({.saveFiles = {{"controls.ini", stage::Controls()}}, .archive = drassel::StageArchive()}))
        << drassel::BootFailure();
    const int stageRoom = drassel::RoomIndex();
    SetGlobal(var::gameMode, 1);
    EXPECT_TRUE(Global(var::activeCartType).is_undefined()) << "no cartridge started yet";
    const struct {
        Value cartType;  // undefined: left unset
        bool toStageSelect;
    } cases[] = {{Value(), false}, {Value("ADVENTURE"), false}, {Value(7), false}, {Value("BATTLE"), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cartType.is_undefined() ? std::string("unset") : c.cartType.text());
        if (!c.cartType.is_undefined()) SetGlobal(var::activeCartType, c.cartType);
        ASSERT_EQ(Global(var::room_speed).real(), 60);
        CInstance* g = MakeController();
        const std::vector<CInstance*> humans = Humans();
        ASSERT_EQ(humans.size(), 2u);
        drassel::Frames(2);
        EXPECT_EQ(Global(var::room_speed).real(), 60) << "three stocks each: running";
        EXPECT_EQ(Num(g, var::gameEnd), 0);
        Set(humans[1], var::stock, 0);
        for (int n = 1; n <= 57; ++n) {
            drassel::Frames(1);
            ASSERT_EQ(Global(var::room_speed).real(), 60 - n) << n;
            ASSERT_EQ(drassel::RoomIndex(), stageRoom);
            ASSERT_EQ(Num(g, var::gameEnd), 1);
            // Once decided, decided: a stock given back changes nothing.
            if (n == 30) Set(humans[1], var::stock, 3);
        }
        drassel::Frames(1);
        if (c.toStageSelect) {
            EXPECT_EQ(drassel::RoomIndex(), rm::rm_stageSelectTest);
        } else {
            EXPECT_EQ(drassel::RoomIndex(), stageRoom);
            EXPECT_EQ(drassel::InstanceCount(obj::obj_game), 0) << "the restarted room has no controller";
            EXPECT_EQ(Global(var::room_speed).real(), 60);
        }
    }
    EXPECT_EQ(drassel::LastError(), "");
}

// Every fighter out in one step decides a battle; a single fighter decides
// it by losing its own last stock.
TEST(Match, StockRuleCountsEveryFighter) {
    BootQuiet();
    SetGlobal(var::gameMode, 1);
    const struct {
        std::vector<double> stocks;
        bool decided;
    } cases[] = {{{3, 3}, false}, {{0, 0}, true}, {{0}, true}, {{1}, false},
                 {{0, 2, 1}, false}, {{0, -1, 1}, true}};
    for (const auto& c : cases) {
        CInstance* g = MakeController();
        std::vector<Value> made;
        for (double s : c.stocks) {
            made.push_back(Make(obj::obj_hmnPlayer, 100, 100));
            Set(Of(made.back()), var::stock, s);
        }
        SetGlobal(var::room_speed, 60);
        Perform(g, kEvStep, kStepBegin);
        EXPECT_EQ(Num(g, var::gameEnd), c.decided ? 1 : 0) << c.stocks.size();
        EXPECT_EQ(Global(var::room_speed).real(), c.decided ? 59 : 60);
        InGame in(SetupInst());
        for (const Value& id : made) bi::instance_destroy(id);
        bi::instance_destroy(kit::Inst(g)[var::id].get());
        drassel::Frames(1);
    }
    SetGlobal(var::room_speed, 60);
}

// Adventure: the level restarts in the step in which the last human fighter
// is out for good (knocked out, no return); not while one can still come
// back, not while paused, and never without a human fighter. The end step
// runs alone and the restart request is read before any frame acts on it.
TEST(Match, AdventureRestartsWhenEveryHumanIsOutForGood) {
    BootQuiet();
    SetGlobal(var::gameMode, 0);
    CInstance* g = MakeController();
    struct Human {
        bool knockedOut;
        double respawnTimer;
    };
    const struct {
        const char* name;
        std::vector<Human> humans;
        bool paused;
        bool restarts;
    } cases[] = {
        {"no human fighter", {}, false, false},
        {"one comes back", {{true, -2}, {true, 180}}, false, false},
        {"paused", {{true, -2}, {true, -2}}, true, false},
        {"all out", {{true, -2}, {true, -2}}, false, true},
        {"the only one out", {{true, -2}}, false, true},
        {"timer -2 outside the knock-out state", {{true, -2}, {false, -2}}, false, false},
    };
    for (const auto& c : cases) {
        SetGlobal(var::pause, c.paused ? 1 : 0);
        std::vector<Value> made;
        for (const Human& h : c.humans) {
            made.push_back(Make(obj::obj_hmnPlayer, 100, 100));
            CInstance* i = Of(made.back());
            Set(i, var::state, h.knockedOut ? Get(i, var::KO) : Get(i, var::Idle));
            Set(i, var::respawnTimer, h.respawnTimer);
        }
        PendingRoom = ROOM_NONE;
        Perform(g, kEvStep, kStepEnd);
        EXPECT_EQ(PendingRoom, c.restarts ? rm::rm_advMenu : ROOM_NONE) << c.name;
        PendingRoom = ROOM_NONE;
        InGame in(SetupInst());
        for (const Value& id : made) bi::instance_destroy(id);
    }
    SetGlobal(var::pause, 0);
    // A real restart: the room starts again without the controller.
    Make(obj::obj_hmnPlayer, 100, 100);
    {
        InGame in(SetupInst());
        for (CInstance* i : kit::with(obj::obj_hmnPlayer)) {
            (void)i;
            kit::self[var::state] = kit::self[var::KO].get();
            kit::self[var::respawnTimer] = -2;
        }
    }
    Perform(g, kEvStep, kStepEnd);
    drassel::Frames(1);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_advMenu);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_game), 0);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), 0);
}

TEST(Match, ComputerFighterInAnAttackRaisesEnemyAttacking) {
    BootQuiet();
    CInstance* g = MakeController();
    CInstance* c = Of(Make(obj::obj_cpuPlayer, 100, 100));
    const struct {
        double state;
        double flag;
    } cases[] = {{100, 0}, {200, 0}, {150, 1}, {10, 1}};
    for (const auto& k : cases) {
        Set(c, var::state, k.state);
        Perform(g, kEvStep, kStepEnd);
        EXPECT_EQ(Global(var::enemyAttacking).real(), k.flag) << k.state;
    }
}

// A test play in the editor: a decided battle, and an adventure whose last
// human fighter is out, return to editing, tearing the played level down and
// reading the test play's file back.
TEST(Match, EndOfAnEditorTestPlayReturnsToEditing) {
    BootQuiet(rm::rm_editor);
    namespace fs = std::filesystem;
    fs::create_directories(drassel::SaveArea() + "Temp");
    std::ofstream(drassel::SaveArea() + "Temp/TestLevel3.dlv") << "level";
    Set(drassel::FindInstance(obj::obj_cartAssembler), var::selectedLevel, 3);
    SetGlobal(var::gameMode, 1);
    SetGlobal(var::inEditor, 0);
    CInstance* g = MakeController();
    const Value camera = Make(obj::obj_camera);
    const Value block = Make(obj::obj_block, 10, 10);
    const Value box = Make(obj::obj_hitBox, 10, 10);
    const Value fx = Make(obj::obj_fxHit, 10, 10);
    const Value gameId = Get(g, var::id);
    Set(g, var::gameEnd, 1);
    SetGlobal(var::room_speed, 3);
    Perform(g, kEvStep, kStepBegin);
    EXPECT_EQ(Global(var::room_speed).real(), 60);
    EXPECT_EQ(Global(var::inEditor).real(), 1);
    for (const Value& id : {gameId, camera, block, box, fx}) EXPECT_FALSE(Alive(id)) << id.real();
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_editor);

    // An adventure test play whose last human fighter is out: the same, at once.
    drassel::Frames(1);
    SetGlobal(var::gameMode, 0);
    SetGlobal(var::inEditor, 0);
    SetGlobal(var::pause, 0);
    SetGlobal(var::room_speed, 30);
    CInstance* g2 = MakeController();
    const Value g2Id = Get(g2, var::id);
    const Value human = Make(obj::obj_hmnPlayer, 100, 100);
    Set(Of(human), var::state, Get(Of(human), var::KO));
    Set(Of(human), var::respawnTimer, -2);
    PendingRoom = ROOM_NONE;
    Perform(g2, kEvStep, kStepEnd);
    EXPECT_EQ(PendingRoom, ROOM_NONE) << "no restart in the editor";
    EXPECT_EQ(Global(var::room_speed).real(), 60);
    EXPECT_EQ(Global(var::inEditor).real(), 1);
    EXPECT_FALSE(Alive(g2Id));
    EXPECT_FALSE(Alive(human));
}

}  // namespace test_match
