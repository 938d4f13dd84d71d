// Heal tokens, pick-ups, fields, targets, boosts and collectables on the
// test stage: collected as the fighter's pick-up pass collects them (its
// target set, user event 0 raised), and by the stage's fighters themselves.
#include <cmath>
#include <vector>

#include "drassel_fixture.h"
#include "instance_access.h"
#include "object_stage.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/feedback/feedback.h"
#include "game/scripts/pickups/pickups.h"
#include "runtime/core/instance_seam.h"
#include "runtime/instance/instance.h"

namespace test_pickups {

namespace {

using kit::Inst;
using kit::Value;
namespace var = kit::var;
using namespace drassel::access;

constexpr int kNoone = -4;

using drassel::InGame;

class Pickups : public drassel::ObjectStage {
protected:
    void SetUp() override {
        // The fighters have entered and stand.
        BootToStandingHumans(a_, b_, [] { kit::global[var::unlockSpecials] = 0; });
    }
    void TearDown() override {
        ClearPickupsAndEffects();
        EXPECT_EQ(drassel::LastError(), "");
    }
    // A body that takes healing and boosts: no events of its own.
    CInstance* Body(double x, double y, double mh = 13) {
        CInstance* b = Make(obj::obj_parentCharacter, x, y);
        Set(b, var::mh, mh);
        Set(b, var::dmg, 0);
        Set(b, var::hp, 100);
        Set(b, var::hpMax, 100);
        Set(b, var::pp, 0);
        return b;
    }
    // Collected by `by`, as the fighter's pick-up pass collects.
    static void Collect(CInstance* pickup, CInstance* by) {
        Set(pickup, var::target, Id(by));
        InGame g(pickup);
        bi::event_user(0);
    }
    static int Tokens() { return drassel::InstanceCount(obj::obj_guiCollect0); }
    std::vector<CInstance*> TokensTo(CInstance* receiver) {
        std::vector<CInstance*> out;
        InGame g(anchor_);
        for (CInstance* t : kit::with(obj::obj_guiCollect0))
            if (Num(t, var::target) == Id(receiver)) out.push_back(t);
        return out;
    }
    CInstance* a_ = nullptr;
    CInstance* b_ = nullptr;
};

// ---- heal tokens ----

// The approach factor comes from the signed distance: 0.2 straight above or
// below, smaller to the right, larger to the left (past 1 far to the left).
TEST_F(Pickups, ATokenApproachesByItsFactorsAndArrivesByItsRule) {
    struct Case {
        const char* name;
        double x0, y0, tx, ty, mh;
        double x, y;
        bool arrives;
    };
    const Case cases[] = {
        {"receiver 100 to the left", 300, 200, 200, 200, 0, 270, 200, false},
        {"receiver 100 to the right", 300, 200, 400, 200, 0, 310, 200, true},
        {"receiver 1000 to the left", 1300, 200, 300, 200, 0, 100, 200, true},
        {"receiver straight above", 300, 200, 300, 100, 0, 300, 170, false},
        {"aim raised by the mask height", 300, 100, 300, 250, 20, 300, 100 + 130 * 0.05, true},
        {"far to the left and above: arrived", 600, 300, 100, 50, 0, 600 - 500 * 0.7, 300 - 250 * 0.45, false},
    };
    for (const Case& c : cases) {
        CInstance* r = Body(c.tx, c.ty, c.mh);
        CInstance* t = Make(obj::obj_guiCollect0, c.x0, c.y0);
        EXPECT_EQ(Num(t, var::wait), 30);
        Set(t, var::target, Id(r));
        Set(t, var::wait, 0);
        const double id = Id(t);
        {
            InGame g(t);
            bi::event_perform(3, 0);
        }
        EXPECT_NEAR(Num(t, var::x), c.x, 1e-3) << c.name;
        EXPECT_NEAR(Num(t, var::y), c.y, 1e-3) << c.name;
        EXPECT_EQ(!Alive(id), c.arrives) << c.name;
        EXPECT_EQ(Num(r, var::dmg), c.arrives ? -1 : 0) << c.name;
        InGame g(anchor_);
        bi::instance_destroy(Id(r));
        bi::instance_destroy(id);
    }
}

// Left of and above its aim point a token arrives at once, however far: the
// test compares absolute values.
TEST_F(Pickups, ATokenLeftOfAndAboveItsAimArrivesAtOnce) {
    CInstance* r = Body(600, 300, 10);
    CInstance* t = Make(obj::obj_guiCollect0, 20, 20);
    const double tId = Id(t);
    Set(t, var::target, Id(r));
    Set(t, var::wait, 0);
    const int sparkles = drassel::InstanceCount(obj::obj_fxSprite);
    {
        InGame g(t);
        bi::event_perform(3, 0);
    }
    EXPECT_FALSE(Alive(tId));
    EXPECT_EQ(Num(r, var::dmg), -1);
    ASSERT_EQ(drassel::InstanceCount(obj::obj_fxSprite), sparkles + 1);
    InGame g(anchor_);
    for (CInstance* s : kit::with(obj::obj_fxSprite)) {
        EXPECT_EQ(Num(s, var::sprite_index), spr::spr_fxHeal0);
        EXPECT_EQ(Num(s, var::depth), -999);
        EXPECT_GE(Num(s, var::vspeed), -0.5);
        EXPECT_LE(Num(s, var::vspeed), -0.25);
    }
}

// It hovers for 30 steps; a token whose receiver is gone freezes in place.
TEST_F(Pickups, ATokenHoversThenFliesAndFreezesWithoutItsReceiver) {
    CInstance* r = Body(100, 100);
    CInstance* t = Make(obj::obj_guiCollect0, 500, 300);
    const double tId = Id(t);
    Set(t, var::target, Id(r));
    drassel::Frames(30);
    EXPECT_EQ(Num(t, var::x), 500);
    EXPECT_EQ(Num(t, var::wait), 0);
    drassel::Frames(1);
    EXPECT_NE(Num(t, var::x), 500);
    const double x = Num(t, var::x), y = Num(t, var::y);
    {
        InGame g(anchor_);
        bi::instance_destroy(Id(r));
    }
    drassel::Frames(20);
    ASSERT_TRUE(Alive(tId));
    EXPECT_EQ(Num(t, var::x), x);
    EXPECT_EQ(Num(t, var::y), y);
    EXPECT_EQ(Num(t, var::wait), -20);
}

// Every arriving token takes one point off the receiver's damage.
TEST_F(Pickups, TenTokensLowerTheDamageByTen) {
    CInstance* r = Body(500, 296);
    CInstance* from = Make(obj::obj_hpUp0, 100, 100);
    Set(from, var::target, Id(r));
    {
        InGame g(from);
        game::scr_heal(10);
    }
    const std::vector<CInstance*> tokens = TokensTo(r);
    ASSERT_EQ(tokens.size(), 10u);
    for (CInstance* t : tokens) {
        EXPECT_EQ(Num(t, var::image_blend), 65280);
        EXPECT_GE(Num(t, var::x), Num(from, var::bbox_left));
        EXPECT_LE(Num(t, var::x), Num(from, var::bbox_right));
    }
    drassel::Frames(120);
    EXPECT_EQ(Tokens(), 0);
    EXPECT_EQ(Num(r, var::dmg), -10);
}

// A receiver that is not a fighter: aimed at its origin; it keeps no damage.
TEST_F(Pickups, ATokenForAReceiverWithoutABodyStillArrives) {
    CInstance* r = Make(obj::obj_parentGame, 500, 300);
    CInstance* t = Make(obj::obj_guiCollect0, 100, 100);
    const double tId = Id(t);
    Set(t, var::target, Id(r));
    EXPECT_TRUE(drassel::FramesUntil(200, [&] { return !Alive(tId); }));
    InGame g(anchor_);
    bi::instance_destroy(Id(r));
}

// ---- pick-ups and fields ----

TEST_F(Pickups, TheOrbUnlocksTheSpecials) {
    CInstance* f = Body(300, 100);
    CInstance* orb = Make(obj::obj_ryusphere, 300, 100);
    const double orbId = Id(orb);
    EXPECT_EQ(Num(orb, var::image_speed), 1);
    EXPECT_EQ(Num(orb, var::target), kNoone);
    Collect(orb, f);
    InGame g(anchor_);
    EXPECT_EQ(kit::global[var::unlockSpecials].get().real(), 1);
    for (kit::OwnVar v : {var::uUpSpecial, var::uNeutralSpecial, var::uSideSpecial, var::uDownSpecial})
        EXPECT_EQ(Num(f, v), 1);
    EXPECT_FALSE(Alive(orbId));
}

// Energy pick-ups go when collected; with a collector that is gone they stay.
TEST_F(Pickups, EnergyPickupsGoOnlyWithAnExistingCollector) {
    for (int object : {obj::obj_ppUp0, obj::obj_ppUp1}) {
        CInstance* f = Body(300, 100);
        CInstance* p = Make(object, 300, 100);
        const double pId = Id(p);
        EXPECT_NEAR(Num(p, var::image_speed), 0.2, 1e-6);
        Collect(p, f);
        EXPECT_FALSE(Alive(pId));
        CInstance* q = Make(object, 300, 100);
        const double qId = Id(q);
        {
            InGame g(anchor_);
            bi::instance_destroy(Id(f));
        }
        Collect(q, f);
        EXPECT_TRUE(Alive(qId));
    }
}

TEST_F(Pickups, TheEnergyFieldGivesBackTheSpecialsAndStays) {
    CInstance* f = Body(300, 100);
    Set(f, var::disableUpSpecial, 1);
    Set(f, var::disableSideSpecial, 1);
    CInstance* field = Make(obj::obj_energyField, 280, 60);
    const double fieldId = Id(field);
    Collect(field, f);
    EXPECT_EQ(Num(f, var::disableUpSpecial), 0);
    EXPECT_EQ(Num(f, var::disableSideSpecial), 0);
    EXPECT_TRUE(Alive(fieldId));
}

// About one sparkle per 16 x 16 cell, at least one.
TEST_F(Pickups, AFieldsSparklesFollowItsSize) {
    struct Case {
        double w, h, count;
    };
    const Case cases[] = {{8, 8, 1}, {48, 32, 6}, {16, 16, 1}, {40, 40, 6}, {1, 1, 1}, {160, 16, 10}};
    InGame g(anchor_);
    for (const Case& c : cases)
        EXPECT_EQ(game::pickups::field_sparkle_count(c.w, c.h).real(), c.count) << c.w << "x" << c.h;
}

TEST_F(Pickups, AFieldSparklesInsideItselfEveryFrame) {
    CInstance* field = Make(obj::obj_healingField, 100, 40);
    Set(field, var::image_xscale, 48);
    Set(field, var::image_yscale, 32);
    const int before = drassel::InstanceCount(obj::obj_fxSprite);
    drassel::Frames(1);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_fxSprite) - before, 6);
    InGame g(anchor_);
    for (CInstance* s : kit::with(obj::obj_fxSprite)) {
        if (Num(s, var::sprite_index) != spr::spr_fxPpMax1) continue;
        EXPECT_GE(Num(s, var::x), 100);
        EXPECT_LE(Num(s, var::x), 148);
        EXPECT_GE(Num(s, var::y), 40);
        EXPECT_LE(Num(s, var::y), 72);
    }
}

// The healing field releases tokens for all the missing health from the
// collector every step; the small pick-up up to 5 from itself; the large
// one up to 25 from the collector, to its attacker when there is one.
TEST_F(Pickups, HealthPickupsReleaseTokensByTheMissingHealth) {
    struct Case {
        const char* name;
        int object;
        double hp;
        bool withAttacker;
        size_t tokens;
        bool fromPickup, stays;
    };
    const Case cases[] = {
        {"field, 190", obj::obj_healingField, 190, false, 10, false, true},
        {"field, 200", obj::obj_healingField, 200, false, 0, false, true},
        {"field, to the attacker", obj::obj_healingField, 197, true, 3, false, true},
        {"small, 100", obj::obj_hpUp0, 100, false, 5, true, false},
        {"small, 198", obj::obj_hpUp0, 198, false, 2, true, false},
        {"small, 200", obj::obj_hpUp0, 200, false, 0, true, false},
        {"large, 100", obj::obj_hpUp1, 100, false, 25, false, false},
        {"large, 190, to the attacker", obj::obj_hpUp1, 190, true, 10, false, false},
    };
    for (const Case& c : cases) {
        // A computer fighter collects: a fighter, with no step of its own here.
        CInstance* f = Make(obj::obj_cpuPlayer, 300, 296);
        Set(f, var::hp, c.hp);
        CInstance* attacker = Body(500, 296);
        Set(f, var::attacker, c.withAttacker ? Id(attacker) : kNoone);
        CInstance* p = Make(c.object, 600, 100);
        const double pId = Id(p);
        Collect(p, f);
        CInstance* receiver = c.withAttacker ? attacker : (c.fromPickup ? f : a_);
        const std::vector<CInstance*> tokens = TokensTo(receiver);
        EXPECT_EQ(tokens.size(), c.tokens) << c.name;
        EXPECT_EQ(static_cast<size_t>(Tokens()), c.tokens) << c.name;
        for (CInstance* t : tokens) {
            CInstance* source = c.fromPickup ? p : f;
            EXPECT_GE(Num(t, var::x), Num(source, var::bbox_left)) << c.name;
            EXPECT_LE(Num(t, var::x), Num(source, var::bbox_right)) << c.name;
        }
        EXPECT_EQ(Alive(pId), c.stays) << c.name;
        InGame g(anchor_);
        for (const double id : {Id(f), Id(attacker), Id(p)}) bi::instance_destroy(id);
        for ([[maybe_unused]] CInstance* t : kit::with(obj::obj_guiCollect0)) bi::instance_destroy();
    }
}

// ---- targets and boosts ----

// A target breaks in its first step after its hit points run out: glass,
// a spark, and 10 off the damage of a hurt breaker.
TEST_F(Pickups, ATargetBreaksInItsNextStepAndHealsItsBreaker) {
    CInstance* target = Make(obj::obj_target, 300, 100);
    const double targetId = Id(target);
    CInstance* box = Of(Get(target, var::hurtBox));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Num(box, var::holder), Id(target));
    EXPECT_EQ(Num(box, var::active), 1);
    EXPECT_EQ(Num(box, var::sprite_index), spr::spr_target0);
    EXPECT_EQ(Num(box, var::x), 300);
    EXPECT_EQ(Num(target, var::team), -1);
    drassel::Frames(2);
    ASSERT_TRUE(Alive(targetId)) << "whole";
    struct Case {
        double hp;
        double dmgAfter;
    };
    for (const Case& c : {Case{80, 10}, Case{100, 20}}) {
        CInstance* t = Make(obj::obj_target, 300, 100);
        const double tId = Id(t);
        CInstance* breaker = Body(500, 296);
        Set(breaker, var::hp, c.hp);
        Set(breaker, var::dmg, 20);
        Set(t, var::hp, 0);
        Set(t, var::attacker, Id(breaker));
        const double boxId = Num(t, var::hurtBox);
        const int sparks = drassel::InstanceCount(obj::obj_fxHit), techs = drassel::InstanceCount(obj::obj_fxSprite);
        EXPECT_TRUE(Alive(tId)) << "not in the hit itself";
        drassel::Frames(1);
        EXPECT_FALSE(Alive(tId));
        EXPECT_FALSE(Alive(boxId));
        EXPECT_EQ(Num(breaker, var::dmg), c.dmgAfter) << c.hp;
        EXPECT_EQ(drassel::InstanceCount(obj::obj_fxHit), sparks + 1);
        EXPECT_GE(drassel::InstanceCount(obj::obj_fxSprite), techs + 1);
    }
    // A breaker that is gone: it shatters all the same.
    CInstance* t = Make(obj::obj_target, 300, 100);
    const double tId = Id(t);
    CInstance* gone = Body(500, 296);
    Set(t, var::attacker, Id(gone));
    Set(t, var::hp, -5);
    {
        InGame g(anchor_);
        bi::instance_destroy(Id(gone));
    }
    const int sparks = drassel::InstanceCount(obj::obj_fxHit);
    drassel::Frames(1);
    EXPECT_FALSE(Alive(tId));
    EXPECT_EQ(drassel::InstanceCount(obj::obj_fxHit), sparks + 1);
}

// Boosts last 1800 steps, restarted, not added; invincibility only for a
// fighter.
TEST_F(Pickups, BoostTargetsRewardTheirBreaker) {
    struct Case {
        int object;
        kit::OwnVar boost;
    };
    for (const Case& c : {Case{obj::obj_spdBoost, var::spdBoost}, Case{obj::obj_dmgBoost, var::dmgBoost},
                          Case{obj::obj_ppBoost, var::ppBoost}}) {
        CInstance* f = Body(500, 296);
        Set(f, c.boost, 700);
        CInstance* t = Make(c.object, 300, 100);
        const double tId = Id(t);
        Set(t, var::hp, 0);
        Set(t, var::attacker, Id(f));
        drassel::Frames(1);
        EXPECT_FALSE(Alive(tId));
        EXPECT_EQ(Num(f, c.boost), 1800) << c.object;
    }
    // Invincibility: a fighter's hurt box is switched off for 1800 steps.
    CInstance* fighter = Make(obj::obj_cpuPlayer, 500, 296);
    CInstance* hurt = Make(obj::obj_hurtBox, 500, 280);
    Set(fighter, var::hurtBox, Id(hurt));
    Set(hurt, var::holder, Id(fighter));
    Set(hurt, var::active, 1);
    CInstance* inv = Make(obj::obj_invincibility, 300, 100);
    Set(inv, var::hp, 0);
    Set(inv, var::attacker, Id(fighter));
    {
        InGame g(inv);
        bi::event_perform(3, 0);
    }
    EXPECT_EQ(Num(fighter, var::invuln), 1);
    EXPECT_EQ(Num(hurt, var::invulnTimer), 1800);
    EXPECT_EQ(Num(hurt, var::active), 0);
    {
        InGame g(anchor_);
        bi::instance_destroy(Id(fighter));
        bi::instance_destroy(Id(hurt));
    }
    // Broken by something that is not a fighter: no effect.
    CInstance* body = Body(500, 296);
    Set(body, var::invuln, 0);
    CInstance* other = Make(obj::obj_invincibility, 300, 100);
    const double otherId = Id(other);
    Set(other, var::hp, 0);
    Set(other, var::attacker, Id(body));
    drassel::Frames(1);
    EXPECT_FALSE(Alive(otherId));
    EXPECT_EQ(Num(body, var::invuln), 0);
}

TEST_F(Pickups, TheHealthTargetHealsItsBreaker) {
    CInstance* f = Make(obj::obj_cpuPlayer, 500, 296);
    Set(f, var::hp, 150);
    Set(f, var::attacker, kNoone);
    CInstance* t = Make(obj::obj_hpUp2, 300, 100);
    const double tId = Id(t);
    Set(t, var::hp, 0);
    Set(t, var::attacker, Id(f));
    {
        InGame g(t);
        bi::event_perform(3, 0);
    }
    EXPECT_FALSE(Alive(tId));
    EXPECT_EQ(TokensTo(a_).size() + TokensTo(b_).size(), 50u) << "to the human fighter nearest to it";
    InGame g(anchor_);
    bi::instance_destroy(Id(f));
}

// ---- collectables ----

TEST_F(Pickups, CollectablesGoWhenAHumanFighterTouchesThem) {
    CInstance* first = Make(obj::obj_collectable0, 300, 100);
    const double firstId = Id(first);
    EXPECT_NEAR(Num(first, var::image_speed), 0.2, 1e-6);
    EXPECT_TRUE(Get(first, var::placeable).is_undefined()) << "none of the level object's fields";
    drassel::Frames(1);
    EXPECT_FALSE(Alive(firstId)) << "gone after its first step";

    for (int object : {obj::backup_of_collectable0, obj::obj_collectable1, obj::obj_collectable2}) {
        CInstance* away = Make(object, 320, 100);
        const double awayId = Id(away);
        // Between both fighters, touching each.
        Set(b_, var::x, Num(a_, var::x) + 4);
        Set(b_, var::y, Num(a_, var::y));
        CInstance* touched = Make(object, Num(a_, var::x) + 2, Num(a_, var::y) - 10);
        const double touchedId = Id(touched);
        drassel::Frames(1);
        EXPECT_FALSE(Alive(touchedId)) << object;
        EXPECT_TRUE(Alive(awayId)) << object;
        if (object != obj::obj_collectable2) {
            Set(away, var::hp, 0);
            drassel::Frames(1);
            EXPECT_FALSE(Alive(awayId)) << object << ": broken";
        }
    }
}

// ---- in the level ----

// The fighter's own pick-up pass collects a health pick-up under it; the
// tokens fly to it and heal it.
TEST_F(Pickups, AFighterCollectsAHealthPickupAndIsHealed) {
    ASSERT_EQ(Num(a_, var::canGetPowerups), 1);
    Set(a_, var::dmg, 0);
    CInstance* p = Make(obj::obj_hpUp0, Num(a_, var::x), Num(a_, var::y) - 10);
    const double pId = Id(p);
    drassel::Frames(1);
    EXPECT_FALSE(Alive(pId));
    EXPECT_EQ(TokensTo(a_).size(), 5u);
    drassel::Frames(120);
    EXPECT_EQ(Tokens(), 0);
    EXPECT_EQ(Num(a_, var::dmg), -5);
}

// A fighter standing in a healing field: tokens for its missing health in
// every step; they fly back to it.
TEST_F(Pickups, AFighterInAHealingFieldIsHealedByItsTokens) {
    Set(a_, var::dmg, -97);  // hit points 197 of 100
    CInstance* field = Make(obj::obj_healingField, Num(a_, var::x) - 32, Num(a_, var::y) - 64);
    Set(field, var::image_xscale, 64);
    Set(field, var::image_yscale, 64);
    drassel::Frames(1);
    EXPECT_EQ(TokensTo(a_).size(), 3u);
    {
        InGame g(anchor_);
        bi::instance_destroy(Id(field));
    }
    drassel::Frames(120);
    EXPECT_EQ(Tokens(), 0);
    EXPECT_EQ(Num(a_, var::dmg), -100);
}

}  // namespace

}  // namespace test_pickups
