// The enemy kinds: creation settings, weapons, the bag, and the AIs of the
// sword, shield, throwing-star, ranged, shotgun and boss enemies.
#include <cmath>
#include <map>

#include "tests/drassel/test_enemies_fixture.h"

namespace test_enemies {

namespace {

using namespace enemies_test;

// Adds keyboard checks and a switch for the human's attack to the stage fixture. The tests place
// an enemy and the human, run the enemy's AI event once or more, and then read the keys that the
// run left set on the enemy.
class Enemies : public EnemyStage {
protected:
    // The case tables fill this by position, so the member order is part of their meaning: {1, 1,
    // 0, 0, 0, 0} is running right (hold and press), {1, 0, 1, 0, 0, 0} is walking right (hold and
    // walk), and the last column is the shield. Reordering the members would silently change what
    // the tables expect.
    struct Keys {
        double rightHold, rightPress, walk, leftHold, leftPress, defend;
    };
    static Keys Read(CInstance* e) {
        return {In(e, var::kRightHold), In(e, var::kRightPressBuffer), In(e, var::kWalkHold),
                In(e, var::kLeftHold),  In(e, var::kLeftPressBuffer),  In(e, var::kDefendHold)};
    }
    // Takes one snapshot and compares it key by key with EXPECT, so a failing case reports each
    // wrong key, labelled with `what`, and the loop goes on to the next case.
    static void ExpectKeys(CInstance* e, const Keys& k, const std::string& what) {
        const Keys got = Read(e);
        EXPECT_EQ(got.rightHold, k.rightHold) << what;
        EXPECT_EQ(got.rightPress, k.rightPress) << what;
        EXPECT_EQ(got.walk, k.walk) << what;
        EXPECT_EQ(got.leftHold, k.leftHold) << what;
        EXPECT_EQ(got.leftPress, k.leftPress) << what;
        EXPECT_EQ(got.defend, k.defend) << what;
    }
    // Sets the human, which the enemies take as their target, and not the enemy. The state and the
    // attacking flag are separate variables, so a test can raise the flag while the human stays in
    // Idle, as the sword walking test does.
    void Attack(double state, double attacking) {
        Set(human_, var::state, state);
        Set(human_, var::attacking, attacking);
    }
};

// ---- creation and weapons ----

TEST_F(Enemies, CreationSettingsFollowTheComputerFightersOwn) {
    struct Case {
        int object;
        double style, range, pp;  // range and pp: -1 when the enemy leaves them
    };
    const Case cases[] = {
        {obj::obj_enePunch0, 10, -1, -1},    {obj::obj_enePunch1, 20, -1, -1},
        {obj::obj_eneBallShoot0, 30, 640, 100}, {obj::obj_enePistol, 30, 6400, -1},
        {obj::obj_eneRifle, 30, 640, -1},
    };
    // Made with Make and not Enemy, so the values read here are those the creation event left,
    // without the fixture's own set-up on top.
    for (const Case& c : cases) {
        CInstance* e = Make(c.object, 300, 100);
        EXPECT_EQ(In(e, var::attackStyle), c.style) << c.object;
        if (c.range >= 0) {
            EXPECT_EQ(In(e, var::combatRange), c.range) << c.object;
        }
        if (c.pp >= 0) {
            EXPECT_EQ(In(e, var::pp), c.pp) << c.object;
        }
    }
    // Enemy would overwrite the character with "Drassel", so the type names of the bag and the
    // boss can be read only after a plain Make.
    CInstance* bag = Make(obj::obj_eneBag, 300, 100);
    EXPECT_EQ(Text(bag, var::character), "Bag");
    EXPECT_EQ(In(bag, var::hpMax), 3000);
    CInstance* boss = Make(obj::obj_eneBoss0, 300, 100);
    EXPECT_EQ(Text(boss, var::character), "Boss");
    EXPECT_EQ(In(boss, var::color), 9);
}

TEST_F(Enemies, AnArmedEnemyHoldsANewItemMadeAboveIt) {
    struct Case {
        int object, item;
        const char* name;
    };
    const Case cases[] = {
        {obj::obj_eneSword, obj::obj_itemSword, "Sword"},       {obj::obj_eneShield, obj::obj_itemShield, "Shield"},
        {obj::obj_eneShuriken, obj::obj_itemShuriken, "Throw"}, {obj::obj_enePistol, obj::obj_itemPistol, "Pistol"},
        {obj::obj_eneRifle, obj::obj_itemRifle, "Rifle"},       {obj::obj_eneShotgun, obj::obj_itemShotgun, "Shotgun"},
    };
    for (const Case& c : cases) {
        // The computer fighter's creation raises the weapon event.
        CInstance* e = Make(c.object, 300, 120);
        CInstance* item = Of(Get(e, var::carrying));
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(In(item, var::object_index), c.item) << c.name;
        EXPECT_EQ(In(item, var::holder), Id(e)) << c.name;
        EXPECT_EQ(Text(item, var::name), c.name);
        EXPECT_EQ(In(item, var::x), 300) << c.name;
        // The item appears 32 above its holder: the enemy stands at y 120 and the item at 120 - 32
        // = 88, with the same x.
        EXPECT_EQ(In(item, var::y), 88) << c.name;
    }
}

TEST_F(Enemies, GunEnemiesClaimTheirWeaponAndGoOnWithoutIt) {
    for (int object : {obj::obj_enePistol, obj::obj_eneRifle}) {
        CInstance* e = Enemy(object, 300, 120);
        // Enemy resets `carrying` to noone after creation, so the weapon event is run again by
        // hand to give this enemy an item that the test can reach.
        Perform(e, ev_other, ev_weapon);
        CInstance* item = Of(Get(e, var::carrying));
        ASSERT_NE(item, nullptr);
        // Takes the item away from its holder while `carrying` still points to it; the next AI run
        // has to write the enemy's id back.
        Set(item, var::holder, kNoone);
        Ai(e);
        EXPECT_EQ(In(item, var::holder), Id(e));
        {
            InGame g(item);
            bi::instance_destroy();
        }
        // `carrying` now names a destroyed item. There is no expectation after this run because
        // TearDown checks that no error was recorded, which is what a read of the missing item
        // would leave.
        Ai(e);
    }
}

// ---- the bag ----

TEST_F(Enemies, TheBagHealsATenthPerAiRunAndNeverActs) {
    struct Case {
        double dmg, after1;
    };
    // The tenth is taken off whole whenever the damage is above 0, without stopping at 0: 0.05
    // becomes -0.05, and 3 becomes 2.9. Values at or below 0 stay as they are.
    for (const Case& c : {Case{0.05, -0.05}, Case{0, 0}, Case{-1, -1}, Case{3, 2.9}}) {
        CInstance* bag = Enemy(obj::obj_eneBag, 300, 100);
        Set(bag, var::dmg, c.dmg);
        Set(bag, var::pp, 40);
        Set(bag, var::kAttackHold, 1);
        Set(bag, var::kJumpPressBuffer, 1);
        Ai(bag);
        EXPECT_NEAR(In(bag, var::dmg), c.after1, 1e-9) << c.dmg;
        EXPECT_EQ(In(bag, var::pp), 0);
        EXPECT_EQ(In(bag, var::kAttackHold), 0);
        EXPECT_EQ(In(bag, var::kJumpPressBuffer), 0);
        Ai(bag);
        // The first run leaves these cases at or below 0, so a second run must not change them.
        // The case of 3 still has 2.9 to heal and is left out.
        if (c.dmg <= 0.05) {
            EXPECT_NEAR(In(bag, var::dmg), c.after1, 1e-9) << "not changed again: " << c.dmg;
        }
    }
    CInstance* bag = Enemy(obj::obj_eneBag, 300, 100);
    Set(bag, var::dmg, 12.3);
    // 12.3 at a tenth per run takes 123 runs. Repeated subtraction of 0.1 is not exact in floating
    // point, so the result is compared with a tolerance.
    for (int i = 0; i < 123; ++i) Ai(bag);
    EXPECT_NEAR(In(bag, var::dmg), 0, 1e-9);
    // The remainder may be a tiny value on either side of 0. Ten more runs must leave exactly this
    // value, so the comparison below is exact: a rounding remainder must not trigger another whole
    // tenth.
    const double settled = In(bag, var::dmg);
    for (int i = 0; i < 10; ++i) Ai(bag);
    EXPECT_EQ(In(bag, var::dmg), settled) << "about 0 counts as not above 0";
    EXPECT_EQ(In(bag, var::target), kNoone);
}

// The bag's own hit points hold only until its first fighter step, which
// takes the basic type's stats for the unknown type "Bag".
TEST_F(Enemies, TheBagTakesTheBasicStatsOnItsFirstStep) {
    CInstance* bag = Make(obj::obj_eneBag, 300, 100);
    EXPECT_EQ(In(bag, var::hpMax), 3000);
    // After creation the previous type still differs from the current one, "Drassel" against
    // "Bag". The step below replaces the hit points, 3000 by 100, but keeps the name.
    EXPECT_EQ(Text(bag, var::characterPrev), "Drassel");
    Perform(bag, ev_step, 0);
    EXPECT_EQ(In(bag, var::hpMax), 100);
    EXPECT_EQ(In(bag, var::launchResist), 100);
    EXPECT_EQ(Text(bag, var::character), "Bag");
}

// ---- the chasing AIs ----

TEST_F(Enemies, TheSwordEnemyWalksWithin128AndRunsBeyond) {
    struct Case {
        double dx, attacking;
        Keys keys;
    };
    // A positive dx puts the target to the right. Up to 64 the enemy stands, beyond that it walks,
    // and from the tested 129 on it runs. An attacking target stops the walk at 100 but not the
    // run at 130.
    const Case cases[] = {
        {100, 0, {1, 0, 1, 0, 0, 0}},  {100, 1, {0, 0, 0, 0, 0, 0}},  {130, 0, {1, 1, 0, 0, 0, 0}},
        {130, 1, {1, 1, 0, 0, 0, 0}},  {-64, 0, {0, 0, 0, 0, 0, 0}},  {-65, 0, {0, 0, 1, 1, 0, 0}},
        {-129, 1, {0, 0, 0, 1, 1, 0}}, {64, 0, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CInstance* e = Enemy(obj::obj_eneSword, 200 - c.dx, 200);
        // A wait of 50 cannot run out in the single AI run, so the shield, which depends on this
        // timer, stays down in the rows where the target attacks.
        Set(e, var::aiTimer, 50);
        Set(e, var::pp, 70);
        Attack(Num(human_, var::Idle), c.attacking);
        Ai(e);
        EXPECT_EQ(In(e, var::target), Id(human_));
        EXPECT_EQ(In(e, var::pp), 0);
        ExpectKeys(e, c.keys, "sword dx " + std::to_string(c.dx) + " attacking " + std::to_string(c.attacking));
        InGame g(e);
        // Removes this case's enemy before the next one is made. The enemies compare their
        // distance to the human with that of other computer fighters, so a leftover could change a
        // later result.
        bi::instance_destroy();
    }
}

TEST_F(Enemies, TheSwordEnemyShieldsOnItsTimerAndCountsOnlyWhenItCanCancel) {
    struct Case {
        double aiTimer, cancel, defend, after;
    };
    // The timer is counted down before it is tested: 1.4 becomes 0.4, which already counts as run
    // out, so the shield goes up in the same run. With `cancel` at 0 the 12 stays 12, and at 0 the
    // timer does not go negative.
    for (const Case& c : {Case{0, 1, 1, 0}, Case{12, 0, 0, 12}, Case{12, 1, 0, 11}, Case{1.4, 1, 1, 0.4}}) {
        CInstance* e = Enemy(obj::obj_eneSword, 150, 200);
        Set(e, var::aiTimer, c.aiTimer);
        Set(e, var::cancel, c.cancel);
        Attack(Num(human_, var::SideAttack), 1);
        Ai(e);
        EXPECT_EQ(In(e, var::kDefendHold), c.defend) << c.aiTimer << " " << c.cancel;
        EXPECT_NEAR(In(e, var::aiTimer), c.after, 1e-9) << c.aiTimer << " " << c.cancel;
        EXPECT_EQ(In(e, var::kAttackPressBuffer), 0);
        InGame g(e);
        bi::instance_destroy();
    }
}

TEST_F(Enemies, TheSwordEnemyStrikesAnOpenTargetAndTakesTheClaim) {
    OpenTarget();
    CInstance* e = Enemy(obj::obj_eneSword, 160, 200);

    // The claim is taken: the run only redraws its wait.
    SetClaim(1);
    Ai(e);
    EXPECT_EQ(In(e, var::kAttackPressBuffer), 0);
    // A run blocked by the claim draws a new whole number of at most 59, while a run that strikes
    // draws one from 0 to 29, checked at the end of this test.
    const double redrawn = In(e, var::aiTimer);
    EXPECT_EQ(redrawn, std::floor(redrawn));
    EXPECT_LE(redrawn, 59);

    // Another computer fighter nearer to the human: no strike, no redraw.
    SetClaim(0);
    // With the wait at 0 and the claim free, the nearer fighter is the one thing left that can
    // hold back the strike. The 0 also shows that no new wait was drawn.
    Set(e, var::aiTimer, 0);
    CInstance* nearer = Make(obj::obj_cpuPlayer, 200, 200);
    Ai(e);
    EXPECT_EQ(In(e, var::kAttackPressBuffer), 0);
    EXPECT_EQ(In(e, var::aiTimer), 0);
    EXPECT_EQ(Claim(), 0);
    {
        InGame g(nearer);
        bi::instance_destroy();
    }

    // The strike comes last: until the computer fighter lands, its warning
    // hook ends the game.
    Ai(e);
    EXPECT_EQ(In(e, var::kAttackPressBuffer), 1);
    EXPECT_EQ(In(e, var::kAttackHold), 1);
    // A strike presses left and right in the same run and drops the walk key, so these two checks
    // are not alternatives for the two sides of the target.
    EXPECT_EQ(In(e, var::kLeftPressBuffer), 1);
    EXPECT_EQ(In(e, var::kRightPressBuffer), 1);
    EXPECT_EQ(In(e, var::kWalkHold), 0);
    EXPECT_EQ(Claim(), 1);
    const double wait = In(e, var::aiTimer);
    EXPECT_EQ(wait, std::floor(wait));
    EXPECT_GE(wait, 0);
    EXPECT_LE(wait, 29);
}

TEST_F(Enemies, TheShieldEnemyKeepsItsShieldUpWhileEngaged) {
    struct Case {
        double dx, attacking;
        Keys keys;
    };
    // The shield is up in every row; the rest is movement. Up to 16 the enemy stands, at 17 and 40
    // it walks, at 65 and 70 it runs. An attacking target stops it at 40 but not at 70.
    const Case cases[] = {
        {10, 0, {0, 0, 0, 0, 0, 1}},  {40, 1, {0, 0, 0, 0, 0, 1}},  {40, 0, {1, 0, 1, 0, 0, 1}},
        {70, 1, {1, 1, 0, 0, 0, 1}},  {-16, 0, {0, 0, 0, 0, 0, 1}}, {-17, 0, {0, 0, 1, 1, 0, 1}},
        {-65, 0, {0, 0, 0, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        CInstance* e = Enemy(obj::obj_eneShield, 200 - c.dx, 200);
        Attack(Num(human_, c.attacking > 0 ? var::SideAttack : var::Idle), c.attacking);
        Ai(e);
        ExpectKeys(e, c.keys, "shield dx " + std::to_string(c.dx));
        EXPECT_EQ(In(e, var::kAttackPressBuffer), 0);
        InGame g(e);
        bi::instance_destroy();
    }
}

// Jumps toward a target more than 16 higher, or over a wall 16 to the side
// toward it (the wall starts at x 624; the mask reaches 6 right of x); the
// sword enemy only once its wait has run out.
TEST_F(Enemies, EnemiesJumpUpToTheTargetAndOverWalls) {
    struct Case {
        int object;
        double ex, ey, tx, ty, aiTimer, jump, down, walkRight;
    };
    // A height difference of 17 (200 - 183) jumps and 16 does not; 17 below presses down. For the
    // wall, 605 + 6 + 16 = 627 reaches past 624, while from 400 nothing is in the way. The sword
    // enemy is 30 from its target there, inside its standing distance, so it jumps without
    // walking.
    const Case cases[] = {
        {obj::obj_eneShield, 200, 200, 200, 183, 0, 1, 0, 0},  {obj::obj_eneShield, 200, 200, 200, 184, 0, 0, 0, 0},
        {obj::obj_eneShield, 200, 200, 200, 217, 0, 0, 1, 0},  {obj::obj_eneShield, 605, 200, 625, 200, 0, 1, 0, 1},
        {obj::obj_eneShield, 400, 200, 420, 200, 0, 0, 0, 1},  {obj::obj_eneSword, 605, 200, 635, 200, 0, 1, 0, 0},
        {obj::obj_eneSword, 605, 200, 635, 200, 5, 0, 0, 0},   {obj::obj_eneShotgun, 200, 200, 200, 150, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        Place(human_, c.tx, c.ty);
        CInstance* e = Enemy(c.object, c.ex, c.ey);
        Set(e, var::aiTimer, c.aiTimer);
        // With `cancel` at 0 the sword enemy's wait does not count down, so the 5 in the table is
        // still 5 when the jump is decided.
        Set(e, var::cancel, 0);
        Set(e, var::target, Id(human_));  // kept within 256 even behind the wall
        Ai(e);
        const std::string what = std::to_string(c.object) + " at " + std::to_string(c.ex) + " to " +
                                 std::to_string(c.tx) + "," + std::to_string(c.ty);
        EXPECT_EQ(In(e, var::kUpHold), c.jump) << what;
        EXPECT_EQ(In(e, var::kJumpPressBuffer), c.jump) << what;
        EXPECT_EQ(In(e, var::kDownHold), c.down) << what;
        // The product is 1 only when both keys are held, so one column covers walking to the
        // right.
        EXPECT_EQ(In(e, var::kWalkHold) * In(e, var::kRightHold), c.walkRight) << what;
        InGame g(e);
        bi::instance_destroy();
    }
}

TEST_F(Enemies, AFarTargetGetsOnlyTheHoldsAndNoTargetGetsNothing) {
    for (int object : {obj::obj_eneShield, obj::obj_eneSword, obj::obj_eneShuriken, obj::obj_eneShotgun}) {
        CInstance* e = Enemy(object, 200, 200);
        Ai(e);  // taken at 0 away
        ASSERT_EQ(In(e, var::target), Id(human_));
        Place(human_, 200, 900);  // 700 away
        // The jump and attack holds follow the enemy's own state and need a target but no
        // nearness: at 700 away the jump key is still held while the directions and the shield
        // stay off.
        Set(e, var::state, Num(e, var::Jump1));
        Ai(e);
        EXPECT_EQ(In(e, var::target), Id(human_)) << object;
        EXPECT_EQ(In(e, var::targetTimer), 299) << object;
        EXPECT_EQ(In(e, var::kJumpHold), 1) << object;
        EXPECT_EQ(In(e, var::kDefendHold), 0) << object;
        EXPECT_EQ(In(e, var::kRightHold) + In(e, var::kLeftHold) + In(e, var::kDownHold), 0) << object;
        Set(e, var::state, Num(e, var::SideAttackCrit));
        Ai(e);
        EXPECT_EQ(In(e, var::kAttackHold), 1) << object;

        // At 700 the human is out of reach for a new search, and the other human is about 394
        // away, so the cleared target stays cleared and the earlier jump hold has to be released.
        Set(e, var::target, kNoone);
        Set(e, var::state, Num(e, var::Jump1));
        Ai(e);
        EXPECT_EQ(In(e, var::kJumpHold), 0) << object;
        // Puts the human back, because the next enemy kind is made at the same spot and must find
        // its target at distance 0.
        Place(human_, 200, 200);
        InGame g(e);
        bi::instance_destroy();
    }
}

TEST_F(Enemies, TheShieldAndShurikenEnemiesRebindTheirItemOnlyWithATarget) {
    for (int object : {obj::obj_eneShield, obj::obj_eneShuriken}) {
        CInstance* e = Enemy(object, 200, 200);
        Perform(e, ev_other, ev_weapon);
        CInstance* item = Of(Get(e, var::carrying));
        ASSERT_NE(item, nullptr);
        Set(item, var::holder, kNoone);
        // Enemy starts without a target, and both humans are now beyond the search distance, so
        // this run has none. The same item is bound again as soon as the human is back.
        Place(human_, 200, 900);
        Ai(e);
        EXPECT_EQ(In(item, var::holder), kNoone) << "no target, no re-binding";
        Place(human_, 200, 200);
        Ai(e);
        EXPECT_EQ(In(item, var::holder), Id(e));
        {
            InGame g(item);
            bi::instance_destroy();
        }
        Ai(e);
        InGame g(e);
        bi::instance_destroy();
    }
}

TEST_F(Enemies, AnEnemyPassesOverItsOwnTeamAndWakesItAgain) {
    CInstance* e = Enemy(obj::obj_eneShield, 200, 200);
    Set(human_, var::team, 9);  // the enemy's team, nearest
    // The nearer human shares the enemy's team, so the search has to go on to this one. Both must
    // be active after the run: an instance left deactivated would be skipped by later searches and
    // by its own events.
    Place(other_, 300, 200);    // 100 away, in sight
    Ai(e);
    EXPECT_EQ(In(e, var::target), Id(other_));
    EXPECT_FALSE(human_->deactivated);
    // Only the own team: no candidate at all.
    Set(other_, var::team, 9);
    // The first half left the other human as the target; without clearing it the run would start
    // from an old target and not from an empty search.
    Set(e, var::target, kNoone);
    Ai(e);
    EXPECT_EQ(In(e, var::target), kNoone);
    EXPECT_FALSE(human_->deactivated);
    EXPECT_FALSE(other_->deactivated);
}

TEST_F(Enemies, TheShurikenEnemyShieldsAfterItsDelayAndStrikesOffCooldown) {
    struct Case {
        double delay;
        int firstShield;
    };
    // The delay counts down first, and a small remainder counts as run out: 10.2 is 0.2 after ten
    // runs and shields on the tenth. 1.6 leaves 0.6, which is still too much, so the shield waits
    // for the second run.
    for (const Case& c : {Case{0, 1}, Case{10.2, 10}, Case{0.4, 1}, Case{1.6, 2}}) {
        CInstance* e = Enemy(obj::obj_eneShuriken, 150, 200);
        Set(e, var::defendTimer, c.delay);
        Attack(Num(human_, var::SideAttack), 1);
        // Stays 0 if no shield appears within 20 runs, which matches no expected value and so
        // fails the case.
        int first = 0;
        for (int run = 1; run <= 20 && first == 0; ++run) {
            Ai(e);
            if (In(e, var::kDefendHold) == 1) first = run;
        }
        EXPECT_EQ(first, c.firstShield) << c.delay;
        InGame g(e);
        bi::instance_destroy();
    }

    // Calm: a new delay in every run.
    Attack(Num(human_, var::Idle), 0);
    OpenTarget(0);
    // The human's hurt box and shield box are both off here, so there is neither an opening nor a
    // threat and the enemy is in its calm branch.
    Set(Of(Get(human_, var::shieldBox)), var::active, 0);
    CInstance* e = Enemy(obj::obj_eneShuriken, 150, 200);
    // 99 lies outside the range of a new delay, 0 up to but not including 60, so a value inside it
    // proves that the run drew one.
    Set(e, var::defendTimer, 99);
    Ai(e);
    EXPECT_GE(In(e, var::defendTimer), 0);
    EXPECT_LT(In(e, var::defendTimer), 60);

    // In the air: an opening but no strike, and no new delay.
    OpenTarget();
    Set(e, var::onGround, 0);
    Set(e, var::defendTimer, 7);
    Ai(e);
    EXPECT_EQ(In(e, var::kAttackPressBuffer), 0);
    EXPECT_EQ(In(e, var::defendTimer), 7);

    // The cooldown runs down before the decision: 1.4 is no opening yet.
    Set(e, var::onGround, 1);
    Set(e, var::attackTimer, 1.4);
    // This run takes 1.4 down to 0.4, which is not enough for a strike, although the same
    // remainder is enough for the shield. The next run finishes the cooldown and strikes at once.
    Ai(e);
    EXPECT_NEAR(In(e, var::attackTimer), 0.4, 1e-9);
    EXPECT_EQ(In(e, var::kAttackPressBuffer), 0);
    // Set again so that the last check of this test measures the striking run alone.
    Set(e, var::defendTimer, 7);
    Ai(e);
    EXPECT_EQ(In(e, var::kAttackPressBuffer), 1);
    EXPECT_EQ(In(e, var::kAttackHold), 1);
    EXPECT_EQ(In(e, var::kLeftPressBuffer), 1);
    EXPECT_EQ(In(e, var::kRightPressBuffer), 1);
    EXPECT_EQ(In(e, var::kWalkHold), 0);
    EXPECT_EQ(Claim(), 1);
    EXPECT_GE(In(e, var::attackTimer), 0);
    EXPECT_LT(In(e, var::attackTimer), 30);
    EXPECT_EQ(In(e, var::defendTimer), 7) << "a strike keeps the delay";
}

// ---- the shotgun enemy ----

TEST_F(Enemies, TheShotgunEnemyHuntsWithin256AndRemembers300Runs) {
    struct Case {
        double distance;
        bool taken;
    };
    // With the human at 200 an enemy 256 to the left would stand at x -56, inside the left wall.
    // From 460 the two cases stand at 204 and 203, in the open.
    Place(human_, 460, 200);
    for (const Case& c : {Case{256, true}, Case{257, false}}) {
        CInstance* e = Enemy(obj::obj_eneShotgun, 460 - c.distance, 200);
        Ai(e);
        EXPECT_EQ(In(e, var::target), c.taken ? Id(human_) : kNoone) << c.distance;
        EXPECT_EQ(In(e, var::targetTimer), c.taken ? 300 : 0) << c.distance;
        InGame g(e);
        bi::instance_destroy();
    }

    Place(human_, 200, 200);
    CInstance* e = Enemy(obj::obj_eneShotgun, 100, 200);
    Ai(e);
    ASSERT_EQ(In(e, var::target), Id(human_));
    Place(human_, 400, 200);  // 300 away
    // The timer starts at 300 when the target is taken and loses 1 per run while the target is out
    // of reach. It arrives at 0 in run 300 with the target still held; the run after that drops
    // it.
    for (int run = 1; run <= 300; ++run) {
        Ai(e);
        ASSERT_EQ(In(e, var::targetTimer), 300 - run);
    }
    EXPECT_EQ(In(e, var::target), Id(human_));
    EXPECT_EQ(In(e, var::kRightHold), 1) << "still engaged within 600";
    Ai(e);
    EXPECT_EQ(In(e, var::target), kNoone);
    EXPECT_EQ(In(e, var::kRightHold), 0);

    // Hidden behind the block but within 256: kept, its timer frozen.
    Place(e, 320, 230);
    // The two are 170 apart with the block (y 256 to 272) between them. Five runs would take the
    // timer from 17 to 12 if it counted down.
    Place(human_, 320, 400);
    Set(e, var::target, Id(human_));
    Set(e, var::targetTimer, 17);
    for (int run = 0; run < 5; ++run) Ai(e);
    EXPECT_EQ(In(e, var::target), Id(human_));
    EXPECT_EQ(In(e, var::targetTimer), 17);
}

TEST_F(Enemies, TheShotgunEnemyEngagesOnlyNearerThan600) {
    CInstance* e = Enemy(obj::obj_eneShotgun, 200, 200);
    Ai(e);
    Set(e, var::state, Num(e, var::Jump1));
    struct Case {
        double dx;
        double right;
    };
    // The limit is exclusive: 599 still walks toward the target and 600 does not. The jump hold is
    // 1 in both cases, so the target is kept and only the approach ends.
    for (const Case& c : {Case{599, 1}, Case{600, 0}}) {
        Place(human_, 200 + c.dx, 200);
        Ai(e);
        EXPECT_EQ(In(e, var::kRightHold), c.right) << c.dx;
        EXPECT_EQ(In(e, var::kJumpHold), 1) << c.dx;
    }
}

// A missing instance is never read: a noone candidate is no candidate, a
// target that no longer exists is dropped before any distance is measured.
TEST_F(Enemies, TheShotgunEnemyNeverReadsAMissingTarget) {
    Set(human_, var::team, 9);
    Set(other_, var::team, 9);
    CInstance* e = Enemy(obj::obj_eneShotgun, 200, 200);
    Set(e, var::targetTimer, 12);
    Ai(e);  // no candidate and no target
    EXPECT_EQ(In(e, var::target), kNoone);
    EXPECT_EQ(In(e, var::targetTimer), 12);

    CInstance* gone = Make(obj::obj_parentCharacter, 900, 900);
    // The id is read while the instance still exists, and the instance is then destroyed, which
    // leaves a number that looks like a target but finds nothing.
    const double goneId = Id(gone);
    {
        InGame g(gone);
        bi::instance_destroy();
    }
    Set(e, var::target, goneId);
    Set(e, var::state, Num(e, var::Jump1));
    Ai(e);
    EXPECT_EQ(In(e, var::target), kNoone);
    EXPECT_EQ(In(e, var::targetTimer), 12);
    EXPECT_EQ(In(e, var::kJumpHold), 0);
    EXPECT_EQ(drassel::LastError(), "");
}

TEST_F(Enemies, OnlyTheComputerFighterNearestAHumanFiresTheShotgun) {
    OpenTarget();
    CInstance* near = Enemy(obj::obj_eneShotgun, 170, 200);
    // The other enemy is 30 from the human, so this one is not the nearest and must not fire. At
    // exactly 64 it still shields against an attack, so that limit is inclusive.
    CInstance* far = Enemy(obj::obj_eneShotgun, 264, 200);  // exactly 64
    Ai(far);
    EXPECT_EQ(In(far, var::kAttackPressBuffer), 0);
    EXPECT_EQ(In(far, var::kLeftHold), 1) << "it still closes in";
    // Shields instead when the target attacks within 64.
    Set(far, var::defendTimer, 0);
    Attack(Num(human_, var::SideAttack), 1);
    Ai(far);
    EXPECT_EQ(In(far, var::kDefendHold), 1);
    // The strike comes last (the warning hook is a seam until the computer
    // fighter lands).
    Attack(Num(human_, var::Idle), 0);
    Ai(near);
    EXPECT_EQ(In(near, var::kAttackPressBuffer), 1);
    EXPECT_EQ(In(near, var::kWalkHold), 0);
    EXPECT_EQ(In(near, var::kLeftPressBuffer) + In(near, var::kRightPressBuffer), 2);
    EXPECT_LT(In(near, var::attackTimer), 30);
}

// ---- ranged enemies ----

TEST_F(Enemies, TheKiBlastEnemyChargesToFullAndStandsOnTheGround) {
    struct Case {
        double charge, onGround, hold, vx;
    };
    // The charge key is held up to 99 and released from 100 on. The speed of 3 is cleared on the
    // ground and kept in the air, whatever the charge.
    for (const Case& c : {Case{99, 1, 1, 0}, Case{100, 1, 0, 0}, Case{150, 0, 0, 3}, Case{99, 0, 1, 3}}) {
        CInstance* e = Enemy(obj::obj_eneBallShoot0, 300, 100);
        // With the parent cut off, the default AI can neither set nor clear keys, so what is read
        // below comes from the enemy's own event. TearDown gives the object its parent back.
        OwnEventsOnly(obj::obj_eneBallShoot0);
        Set(e, var::state, Num(e, var::NeutralSpecial));
        Set(e, var::specialCharge, c.charge);
        Set(e, var::onGround, c.onGround);
        Set(e, var::vx, 3);
        Set(e, var::pp, 12);
        Set(e, var::kSpecialPress, 1);
        Set(e, var::kSpecialPressBuffer, 1);
        Ai(e);
        EXPECT_EQ(In(e, var::kSpecialHold), c.hold) << c.charge;
        EXPECT_EQ(In(e, var::kSpecialPress), 0);
        EXPECT_EQ(In(e, var::kSpecialPressBuffer), 0);
        EXPECT_EQ(In(e, var::vx), c.vx) << c.charge << " " << c.onGround;
        EXPECT_EQ(In(e, var::pp), 100);
        Set(e, var::state, Num(e, var::Jump2));
        Set(e, var::kJumpHold, 0);
        Ai(e);
        EXPECT_EQ(In(e, var::kJumpHold), 1);
        Set(e, var::state, Num(e, var::SideAttackCrit));
        Set(e, var::kAttackHold, 0);
        Ai(e);
        EXPECT_EQ(In(e, var::kAttackHold), 1);
    }
}

// ---- the boss ----

TEST_F(Enemies, TheBossKeepsFullEnergyAnd200HitPointsEveryRun) {
    CInstance* boss = Enemy(obj::obj_eneBoss0, 300, 100);
    OwnEventsOnly(obj::obj_eneBoss0);
    // Each value starts away from what the run must leave, so the checks show that the AI event
    // itself writes them and that they were not left over from creation.
    Set(boss, var::pp, 5);
    Set(boss, var::hpMax, 100);
    Set(boss, var::color, 0);
    Set(boss, var::aiTimer, 40);
    Set(boss, var::state, Num(boss, var::Jump1));
    Ai(boss);
    EXPECT_EQ(In(boss, var::pp), 100);
    EXPECT_EQ(In(boss, var::hpMax), 200);
    EXPECT_EQ(In(boss, var::color), 9);
    EXPECT_EQ(In(boss, var::aiTimer), 0);
    EXPECT_EQ(In(boss, var::kJumpHold), 1);
}

TEST_F(Enemies, TheBossSwapsItsChargedSideAttackForOneOfSeven) {
    CInstance* boss = Enemy(obj::obj_eneBoss0, 500, 100);
    OwnEventsOnly(obj::obj_eneBoss0);
    std::map<double, int> seen;
    const kit::OwnVar seven[] = {var::NeutralAttack, var::SideAttack, var::UpAttack,      var::DownAttack,
                                 var::UpSpecial,     var::NeutralSpecial, var::DownSpecial};
    constexpr int kRuns = 1400;
    for (int i = 0; i < kRuns; ++i) {
        // The AI replaces this state, so it is set again before each of the 1400 runs. The
        // animation frame of 3 must survive the swap.
        Set(boss, var::state, Num(boss, var::SideAttackCrit));
        Set(boss, var::image_index, 3);
        Ai(boss);
        ++seen[In(boss, var::state)];
        ASSERT_EQ(In(boss, var::image_index), 3);
    }
    ASSERT_EQ(seen.size(), 7u);
    for (kit::OwnVar s : seven) {
        const int n = seen[Num(boss, s)];
        // An even draw gives 1400 / 7 = 200 per attack. The bounds of 100 and 400 lie many
        // standard deviations (about 13) away, so chance alone will practically not fail the test,
        // but a strongly uneven draw will.
        EXPECT_GT(n, kRuns / 7 / 2) << Num(boss, s);
        EXPECT_LT(n, kRuns / 7 * 2) << Num(boss, s);
    }
}

TEST_F(Enemies, TheBossChainsItsNeutralAttackOnlyCloseAndEarly) {
    struct Case {
        double image, distance, press;
    };
    CInstance* boss = Enemy(obj::obj_eneBoss0, 300, 100);
    OwnEventsOnly(obj::obj_eneBoss0);
    // Both limits are exclusive: frame 26.9 at distance 31 presses, while frame 27 or distance 32
    // alone prevents it.
    for (const Case& c : {Case{26.9, 31, 1}, Case{27, 31, 0}, Case{26.9, 32, 0}, Case{0, 0, 1}}) {
        Place(human_, 300, 100 + c.distance);  // measured between positions
        Set(boss, var::target, Id(human_));
        Set(boss, var::state, Num(boss, var::NeutralAttack));
        Set(boss, var::image_index, c.image);
        Ai(boss);
        EXPECT_EQ(In(boss, var::kAttackPress), c.press) << c.image << " " << c.distance;
        EXPECT_EQ(In(boss, var::kAttackPressBuffer), c.press) << c.image << " " << c.distance;
        EXPECT_EQ(In(boss, var::kAttackHold), c.press) << c.image << " " << c.distance;
        // The cut-off parent clears nothing, so the keys are released by hand; otherwise a press
        // from one case could be read as the result of the next.
        Set(boss, var::kAttackPress, 0);
        Set(boss, var::kAttackPressBuffer, 0);
        Set(boss, var::kAttackHold, 0);
    }
}

// With no target, or one that no longer exists, the boss presses nothing.
TEST_F(Enemies, TheBossNeverMeasuresAMissingTarget) {
    CInstance* boss = Enemy(obj::obj_eneBoss0, 300, 100);
    OwnEventsOnly(obj::obj_eneBoss0);
    // Stood 10 from the boss, and the cases below use frame 0. With a living target this would
    // chain the attack, so the missing target is what keeps the keys at 0.
    CInstance* gone = Make(obj::obj_parentCharacter, 300, 110);
    const double goneId = Id(gone);
    {
        InGame g(gone);
        bi::instance_destroy();
    }
    for (double t : {double(kNoone), goneId}) {
        Set(boss, var::target, t);
        Set(boss, var::state, Num(boss, var::NeutralAttack));
        Set(boss, var::image_index, 0);
        Ai(boss);
        EXPECT_EQ(In(boss, var::kAttackPress), 0) << t;
        EXPECT_EQ(In(boss, var::kAttackHold), 0) << t;
    }
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_enemies
