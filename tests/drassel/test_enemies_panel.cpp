// The boss's status panel: its anchors, the lag of its bars, the colour of
// its damage number, and the panel as the screen shows it; and an enemy's
// editor picture.
#include <cstdlib>
#include <string>

#include "tests/drassel/test_enemies_fixture.h"
#include "game/scripts/enemies/enemies.h"
#include "runtime/instance/object.h"

namespace test_enemies_panel {

namespace {

using namespace enemies_test;

// The offscreen device draws the same pixels run after run; the tolerance
// allows for rounding in another build of the renderer.
constexpr int kChannelTolerance = 16;
constexpr double kDifferingShare = 0.005;

class BossPanel : public EnemyStage {
protected:
    void SetUp() override {
        EnemyStage::SetUp();
        boss_ = Enemy(obj::obj_eneBoss0, 300, 100);
        InGame g(anchor_);
        kit::global[var::gameMode] = 0;
        kit::global[var::deathMode] = 0;
        kit::global[var::buttonMode] = 0;
        kit::global[var::unlockSpecials] = 1;
        for (kit::OwnVar v : {var::dmgBar, var::dmg}) Set(boss_, v, 0);
        Set(boss_, var::player, 4);
        Settle(200, 100);
    }
    // Real and shown values equal, nothing pending.
    void Settle(double hp, double pp) {
        for (kit::OwnVar v : {var::hp, var::hpBar, var::hpPrev}) Set(boss_, v, hp);
        for (kit::OwnVar v : {var::pp, var::ppBar, var::ppPrev}) Set(boss_, v, pp);
        Set(boss_, var::hpBarTimer, 0);
        Set(boss_, var::ppBarTimer, 0);
    }
    void Panel() { Perform(boss_, ev_draw, ev_gui); }
    static double Global(kit::OwnVar v) { return kit::global[v].get().real(); }
    static double Port(kit::BuiltinVar v) { return kit::global[v][0].get().real(); }
    CInstance* boss_ = nullptr;
};

TEST_F(BossPanel, ItsAnchorsFollowTheGameMode) {
    struct Case {
        double mode, player, guiX, guiY;  // guiX, guiY from the port's right and bottom when mode is 0
    };
    double w = 0, h = 0;
    {
        InGame g(anchor_);
        w = Port(var::view_wport);
        h = Port(var::view_hport);
    }
    const Case cases[] = {
        {0, 4, w - 160, h - 64}, {0, 0, w - 160, h - 64}, {1, 4, 32 + 512, h - 80},
        {1, 1, 160, h - 80},     {2, 4, 16 + 512, h - 48}, {7, 0, 16, h - 48},
    };
    for (const Case& c : cases) {
        {
            InGame g(anchor_);
            kit::global[var::gameMode] = c.mode;
        }
        Set(boss_, var::player, c.player);
        Panel();
        const double gx = In(boss_, var::guiX), gy = In(boss_, var::guiY);
        EXPECT_EQ(gx, c.guiX) << c.mode << " " << c.player;
        EXPECT_EQ(gy, c.guiY) << c.mode << " " << c.player;
        EXPECT_EQ(In(boss_, var::hpX), gx + 7);
        EXPECT_EQ(In(boss_, var::hpY), gy + 9);
        EXPECT_EQ(In(boss_, var::ppX), gx + 1);
        EXPECT_EQ(In(boss_, var::ppY), gy + 21);
        EXPECT_EQ(In(boss_, var::dmgX), gx + 53);
        EXPECT_EQ(In(boss_, var::dmgY), gy);
    }
}

// Any change of hp freezes the shown health for the frame of the change and
// 30 frames after it; then it moves 3 points a frame.
TEST_F(BossPanel, TheHealthBarWaits30FramesThenMoves3PerFrame) {
    Settle(180, 100);
    Set(boss_, var::hp, 150);
    Panel();
    EXPECT_EQ(In(boss_, var::hpBarTimer), 30);
    for (int frame = 1; frame <= 30; ++frame) {
        Panel();
        ASSERT_EQ(In(boss_, var::hpBar), 180) << frame;
    }
    const double expected[] = {177, 174, 171, 168, 165, 162, 159, 156, 153, 150, 150};
    for (double e : expected) {
        Panel();
        EXPECT_EQ(In(boss_, var::hpBar), e);
    }
    // A heal restarts the wait just the same.
    Set(boss_, var::hp, 180);
    Panel();
    EXPECT_EQ(In(boss_, var::hpBarTimer), 30);
    EXPECT_EQ(In(boss_, var::hpBar), 150);
    // hp changing every frame keeps it frozen.
    for (int frame = 0; frame < 40; ++frame) {
        Set(boss_, var::hp, 100 + frame % 2);
        Panel();
    }
    EXPECT_EQ(In(boss_, var::hpBar), 150);
    EXPECT_EQ(In(boss_, var::hpBarTimer), 30);
}

// Only a drop of energy restarts the wait; a rise is followed at once.
TEST_F(BossPanel, TheEnergyBarFollowsARiseAtOnceAndWaitsAfterADrop) {
    Settle(200, 40);
    Set(boss_, var::pp, 50.7);
    Panel();
    EXPECT_EQ(In(boss_, var::ppBar), 43);
    Panel();
    Panel();
    Panel();
    EXPECT_EQ(In(boss_, var::ppBar), 50) << "toward the whole part of pp";
    Set(boss_, var::pp, 20);
    Panel();
    EXPECT_EQ(In(boss_, var::ppBarTimer), 30);
    for (int frame = 0; frame < 30; ++frame) Panel();
    EXPECT_EQ(In(boss_, var::ppBar), 50);
    Panel();
    EXPECT_EQ(In(boss_, var::ppBar), 47);
}

// The damage number counts one point a frame, in every death mode, also
// when nothing is drawn.
TEST_F(BossPanel, TheShownDamageCountsOnePointAFrameInEveryMode) {
    struct Case {
        double deathMode, buttonMode;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{1, 1}, Case{2, 1}}) {
        {
            InGame g(anchor_);
            kit::global[var::deathMode] = c.deathMode;
            kit::global[var::buttonMode] = c.buttonMode;
        }
        Set(boss_, var::dmgBar, 0);
        Set(boss_, var::dmg, 2.5);
        Settle(200, 100);
        Set(boss_, var::hp, 190);
        Panel();
        EXPECT_EQ(In(boss_, var::dmgBar), 1) << c.deathMode << " " << c.buttonMode;
        EXPECT_EQ(In(boss_, var::hpPrev), 190);
        EXPECT_EQ(In(boss_, var::hpBarTimer), 30);
        Panel();
        Panel();
        EXPECT_EQ(In(boss_, var::dmgBar), 2.5);
    }
    EXPECT_EQ(drassel::LastError(), "");
}

TEST_F(BossPanel, TheDamageColourClimbsItsLadder) {
    struct Case {
        double shown;
        int r, g, b;
    };
    // white (255, 255, 255), orange (255, 160, 64), red (255, 0, 0), dark red (128, 0, 0)
    const Case cases[] = {
        {0, 255, 255, 255},   {50, 255, 208, 160}, {50.5, 255, 160, 64}, {100, 255, 80, 32},
        {100.5, 255, 0, 0},   {200, 128, 0, 0},    {200.5, 64, 0, 0},    {250, 64, 0, 0},
        {300, 64, 0, 0},      {350, 128, 0, 0},
    };
    InGame g(boss_);
    for (const Case& c : cases) {
        const int colour = game::enemies::DamageColour(c.shown).int32();
        EXPECT_NEAR(colour & 255, c.r, 1) << c.shown;
        EXPECT_NEAR((colour >> 8) & 255, c.g, 1) << c.shown;
        EXPECT_NEAR((colour >> 16) & 255, c.b, 1) << c.shown;
    }
}

// ---- on the screen ----

// The stage cleared of its level objects, and a boss whose own events only
// run (its world picture off the view): the panel over the room's colour.
class BossPanelScreen : public ::testing::Test {
protected:
    void Start(drassel::BootOptions options) {
        options.pixels = true;  // the panel is compared by its pixels
        ASSERT_TRUE(drassel::Boot(options)) << drassel::BootFailure();
        anchor_ = drassel::FindInstance(obj::obj_setup);
        ASSERT_NE(anchor_, nullptr);
        {
            InGame g(anchor_);
            for ([[maybe_unused]] CInstance* i : kit::with(obj::obj_parentGame)) bi::instance_destroy();
        }
        drassel::Frames(1);
    }
    void ShowBoss(double deathMode = 0) {
        ObjectMap_Find(obj::obj_eneBoss0)->SetParent(-1);
        CInstance* boss = nullptr;
        {
            InGame g(anchor_);
            kit::global[var::inEditor] = 0;
            kit::global[var::gameMode] = 0;
            kit::global[var::deathMode] = deathMode;
            kit::global[var::buttonMode] = 0;
            kit::global[var::unlockSpecials] = 1;
            boss = Of(bi::instance_create(-2000, -2000, obj::obj_eneBoss0));
        }
        ASSERT_NE(boss, nullptr);
        // A hit taken (red span from 150 to 180, frozen) and energy rising
        // (white span ahead of the bar).
        Set(boss, var::player, 4);
        Set(boss, var::hp, 150);
        Set(boss, var::hpPrev, 150);
        Set(boss, var::hpBar, 180);
        Set(boss, var::hpBarTimer, 30);
        Set(boss, var::pp, 70);
        Set(boss, var::ppPrev, 70);
        Set(boss, var::ppBar, 40);
        Set(boss, var::ppBarTimer, 0);
        Set(boss, var::dmg, 75);
        Set(boss, var::dmgBar, 73);
        drassel::Frames(2);
    }
    void Expect(const std::string& name) {
        const drassel::Frame frame = drassel::ReadFrame();
        if (const char* dir = std::getenv("DRASSEL_SCREENSHOT_DIR"))
            drassel::WritePng(frame, std::string(dir) + "/" + name);
        EXPECT_TRUE(drassel::MatchesExpected(frame, name, kChannelTolerance, kDifferingShare));
    }
    CInstance* anchor_ = nullptr;
};

TEST_F(BossPanelScreen, At640By360ThePanelMatchesItsImage) {
    Start({.archive = drassel::StageArchive()});
    ShowBoss();
    EXPECT_EQ(drassel::ReadFrame().width, 640);
    Expect("boss_panel.png");
    EXPECT_EQ(drassel::LastError(), "");
}

// The damage panel: the number 75 between orange and red, outlined in black.
TEST_F(BossPanelScreen, TheDamagePanelMatchesItsImage) {
    Start({.archive = drassel::StageArchive()});
    ShowBoss(1);
    Expect("boss_panel_damage.png");
    EXPECT_EQ(drassel::LastError(), "");
}

TEST_F(BossPanelScreen, At1920By1080ThePanelMatchesItsImage) {
    Start({.saveFiles = {{"config.ini", "[config]\r\nscreenScale=3\r\n"}}, .archive = drassel::StageArchive()});
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::ReadFrame().width == 1920; }));
    ShowBoss();
    Expect("boss_panel_1080.png");
    EXPECT_EQ(drassel::LastError(), "");
}

// An enemy in the editor where it may not be placed is drawn as a red
// silhouette. The picture is the computer fighter's drawing.
TEST_F(BossPanelScreen, AnEnemyThatCannotBePlacedIsRedInTheEditor) {
    if (kit::CompiledFunctionIndex("zdl_Object_obj_cpuPlayer_Draw_0") < 0)
        GTEST_SKIP() << "needs the computer fighter's drawing";
    Start({.archive = drassel::StageArchive()});
    CInstance* enemy = nullptr;
    {
        InGame g(anchor_);
        kit::global[var::inEditor] = 1;
        CInstance* editor = Of(bi::instance_create(0, 0, obj::obj_editor));
        Set(editor, var::placeable, 0);
        Set(editor, var::visible, 0);  // its own panels are not under test
        enemy = Of(bi::instance_create(320, 300, obj::obj_eneSword));
    }
    ASSERT_NE(enemy, nullptr);
    Set(enemy, var::placeable, 0);
    drassel::Frames(2);
    Expect("enemy_editor_red.png");
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_enemies_panel
