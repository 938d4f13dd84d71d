// What a level's fields make in play is bounded: sparkles only over the part
// of a field inside the room and never past their share of the one-shot
// sprites; the one-shot sprites and heal tokens alive at once capped; and
// healing fields stacked under a hurt fighter send no more tokens than it
// lacks, every point of it still healed.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "drassel_fixture.h"
#include "instance_access.h"
#include "object_stage.h"
#include "game/kit/kit.h"
#include "game/resources.h"
#include "game/scripts/combat/combat.h"
#include "game/scripts/feedback/feedback.h"
#include "game/scripts/pickups/pickups.h"
#include "game/scripts/utilities/utilities.h"
#include "runtime/core/random.h"
#include "runtime/instance/instance.h"

namespace test_effect_bounds {

namespace {

using kit::Value;
namespace var = kit::var;
using namespace drassel::access;
using drassel::InGame;

constexpr int kNoone = -4;
constexpr uint32_t kSeed = 20261228;

class EffectBounds : public drassel::ObjectStage {
protected:
    void SetUp() override {
        BootToStandingHumans(a_, b_);
        if (HasFatalFailure()) return;
        // What the fighters' entry left is gone, and freed.
        ClearPickupsAndEffects();
        drassel::Frames(1);
    }
    void TearDown() override {
        ClearPickupsAndEffects();
        EXPECT_EQ(drassel::LastError(), "");
    }
    CInstance* Field(int object, double x, double y, double w, double h) {
        CInstance* f = Make(object, x, y);
        Set(f, var::image_xscale, w);
        Set(f, var::image_yscale, h);
        return f;
    }
    // The sparkles one Draw of the field makes, in the order made.
    std::vector<std::pair<double, double>> DrawOnce(CInstance* field) {
        std::vector<double> before;
        {
            InGame g(anchor_);
            for (CInstance* s : kit::with(obj::obj_fxSprite)) before.push_back(Id(s));
        }
        {
            InGame g(field);
            bi::event_perform(8, 0);
        }
        // By id: in the order made.
        std::vector<std::pair<double, std::pair<double, double>>> byId;
        InGame g(anchor_);
        for (CInstance* s : kit::with(obj::obj_fxSprite))
            if (std::find(before.begin(), before.end(), Id(s)) == before.end())
                byId.push_back({Id(s), {Num(s, var::x), Num(s, var::y)}});
        std::sort(byId.begin(), byId.end());
        std::vector<std::pair<double, double>> made;
        for (const auto& [id, at] : byId) made.push_back(at);
        return made;
    }
    static int Alive(int object) { return drassel::InstanceCount(object); }
    std::vector<CInstance*> TokensTo(CInstance* receiver) {
        std::vector<CInstance*> out;
        InGame g(anchor_);
        for (CInstance* t : kit::with(obj::obj_guiCollect0))
            if (Num(t, var::target) == Id(receiver)) out.push_back(t);
        return out;
    }
    double Flying(CInstance* receiver) {
        InGame g(anchor_);
        return game::heal_flying(Id(receiver)).real();
    }
    CInstance* a_ = nullptr;
    CInstance* b_ = nullptr;
};

// ---- sparkles ----

// A field inside the room sparkles as it always has: one sparkle a 16 x 16
// cell (at least one), each at random_range over the box, x drawn first, so
// the same seed gives the same points.
TEST_F(EffectBounds, AFieldInsideTheRoomSparklesAsBefore) {
    struct Case {
        double x, y, w, h;
    };
    const Case cases[] = {{100, 40, 48, 32}, {0, 0, 640, 360}, {300, 200, 8, 8}, {20, 300, 160, 16},
                          {400, 100, -48, 32}, {10, 10, 200.5, 33.3}};
    for (const Case& c : cases) {
        CInstance* f = Field(obj::obj_energyField, c.x, c.y, c.w, c.h);
        Random_SetSeed(kSeed);
        const std::vector<std::pair<double, double>> made = DrawOnce(f);
        // The old formula under the same seed.
        Random_SetSeed(kSeed);
        std::vector<std::pair<double, double>> expected;
        {
            InGame g(f);
            const double n = std::trunc(std::max(1.0, (c.w / 16) * (c.h / 16)));
            for (double i = 0; i < n; i += 1) {
                const double px = bi::random_range(kit::self[var::bbox_left], kit::self[var::bbox_right]).real();
                const double py = bi::random_range(kit::self[var::bbox_top], kit::self[var::bbox_bottom]).real();
                expected.push_back({px, py});
            }
        }
        ASSERT_EQ(made.size(), expected.size()) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_NEAR(made[i].first, expected[i].first, 1e-3) << i;
            EXPECT_NEAR(made[i].second, expected[i].second, 1e-3) << i;
        }
        ClearPickupsAndEffects();
    }
}

// A field reaching past the room sparkles over its part inside it, at the
// same density: a 4,096-pixel field at (100, 40) of the 640 x 360 room makes
// the sparkles of its 541 x 321 corner; one wholly outside makes none.
TEST_F(EffectBounds, AFieldSparklesOnlyOverItsPartInTheRoom) {
    struct Case {
        double x, y, w, h;
        size_t count;
        double left, top, right, bottom;
    };
    const Case cases[] = {
        {100, 40, 4096, 4096, 678, 100, 40, 640, 360},      // trunc(541 / 16 x 321 / 16)
        {-200, -100, 400, 200, 78, 0, 0, 199, 99},           // trunc(200 / 16 x 100 / 16) of the top left
        {600, 300, 16384, 16384, 9, 600, 300, 640, 360},     // trunc(41 / 16 x 61 / 16)
        {-500, 100, 100, 100, 0, 0, 0, 0, 0},                // all to the left of the room
        {100, 400, 64, 64, 0, 0, 0, 0, 0},                   // all below it
    };
    for (const Case& c : cases) {
        CInstance* f = Field(obj::obj_healingField, c.x, c.y, c.w, c.h);
        const std::vector<std::pair<double, double>> made = DrawOnce(f);
        EXPECT_EQ(made.size(), c.count) << c.x << "," << c.y << " " << c.w << "x" << c.h;
        for (const auto& [px, py] : made) {
            EXPECT_GE(px, c.left);
            EXPECT_LE(px, c.right);
            EXPECT_GE(py, c.top);
            EXPECT_LE(py, c.bottom);
        }
        ClearPickupsAndEffects();
    }
}

// In a room of the largest map, two fields of 4,096 x 2,048 pixels inside it
// would make 32,768 sparkles each a frame: fields stop at their share of the
// one-shot sprites, frame after frame, and a fighter's own effect still has
// room.
TEST_F(EffectBounds, FieldsStopAtTheirShareOfTheOneShotSprites) {
    ASSERT_EQ(kit::instances_listed(obj::obj_fxSprite), 0);
    Value width, height;
    {
        InGame g(anchor_);
        width = kit::global[var::room_width];
        height = kit::global[var::room_height];
        kit::global[var::room_width] = 8192;
        kit::global[var::room_height] = 8192;
    }
    CInstance* first = Field(obj::obj_energyField, 0, 0, 4096, 2048);
    CInstance* second = Field(obj::obj_energyField, 4096, 0, 4096, 2048);
    for (int frame = 0; frame < 2; ++frame) {
        DrawOnce(first);
        DrawOnce(second);
        EXPECT_EQ(Alive(obj::obj_fxSprite), game::pickups::kFieldSparklesMost) << frame;
    }
    InGame g(anchor_);
    game::scr_fxSprite(spr::spr_tech, 100, 100, 1, 1, 0, 1);
    EXPECT_EQ(Alive(obj::obj_fxSprite), game::pickups::kFieldSparklesMost + 1);
    kit::global[var::room_width] = width;
    kit::global[var::room_height] = height;
}

// ---- the caps ----

// Past the most one-shot sprites alive, scr_fxSprite makes none; past the
// most heal tokens, scr_heal makes none and the rest of the heal reaches the
// receiver at once, so none of it is lost.
TEST_F(EffectBounds, TheCapsHoldAndAHealPastThemIsNotLost) {
    ASSERT_EQ(kit::instances_listed(obj::obj_fxSprite), 0);
    ASSERT_EQ(kit::instances_listed(obj::obj_guiCollect0), 0);
    {
        InGame g(anchor_);
        for (int i = 0; i < game::kVisualMost + 50; ++i) game::scr_fxSprite(spr::spr_tech, 100 + i % 400, 100, 1, 1, 0, 1);
    }
    EXPECT_EQ(Alive(obj::obj_fxSprite), game::kVisualMost);

    CInstance* body = Make(obj::obj_parentCharacter, 300, 100);
    Set(body, var::dmg, 0);
    Set(body, var::mh, 13);
    CInstance* pickup = Make(obj::obj_hpUp0, 500, 100);
    Set(pickup, var::target, Id(body));
    {
        InGame g(pickup);
        game::scr_heal(game::kVisualMost + 100);
    }
    EXPECT_EQ(Alive(obj::obj_guiCollect0), game::kVisualMost);
    EXPECT_EQ(Num(body, var::dmg), -100) << "the heal of the tokens not made, at once";
    EXPECT_EQ(Flying(body), game::kVisualMost);
    {
        InGame g(pickup);
        game::scr_heal(7);
    }
    EXPECT_EQ(Alive(obj::obj_guiCollect0), game::kVisualMost);
    EXPECT_EQ(Num(body, var::dmg), -107);
}

// ---- healing ----

// Eight healing fields under a fighter with 150 hit points: 50 tokens in all
// (not 50 from each), none more while they fly, and every point arrives: the
// fighter ends at 200. Afterwards nothing flies to it.
TEST_F(EffectBounds, StackedHealingFieldsSendNoMoreThanTheFighterLacks) {
    Set(a_, var::dmg, -50);  // 150 of 100
    Set(a_, var::attacker, kNoone);
    std::vector<double> fields;
    for (int i = 0; i < 8; ++i)
        fields.push_back(Id(Field(obj::obj_healingField, Num(a_, var::x) - 32, Num(a_, var::y) - 64, 64, 64)));
    drassel::Frames(1);
    EXPECT_EQ(TokensTo(a_).size(), 50u);
    EXPECT_EQ(Flying(a_), 50);
    size_t most = 0;
    for (int frame = 0; frame < 150; ++frame) {
        drassel::Frames(1);
        most = std::max(most, TokensTo(a_).size());
        EXPECT_LE(Num(a_, var::hp) + Flying(a_), 201) << frame;
    }
    EXPECT_EQ(most, 50u);
    EXPECT_EQ(Num(a_, var::dmg), -100);
    EXPECT_EQ(Num(a_, var::hp), 200);
    EXPECT_EQ(TokensTo(a_).size(), 0u);
    EXPECT_EQ(Flying(a_), 0);
    // Hurt again while still in the fields: healed back to 200.
    Set(a_, var::dmg, -70);
    drassel::Frames(1);
    EXPECT_EQ(TokensTo(a_).size(), 30u);
    EXPECT_TRUE(drassel::FramesUntil(150, [&] { return Num(a_, var::hp) == 200 && TokensTo(a_).empty(); }));
    EXPECT_EQ(Num(a_, var::dmg), -100);
}

// The fields stop when the tokens in flight make up what the fighter lacks,
// whatever sent them; a healing field gives the rest.
TEST_F(EffectBounds, TheHealInFlightFromAPickupCounts) {
    Set(a_, var::dmg, -90);
    drassel::Frames(1);
    ASSERT_EQ(Num(a_, var::hp), 190);
    CInstance* p = Make(obj::obj_hpUp0, 600, 100);
    Set(p, var::target, Id(a_));
    {
        InGame g(p);
        bi::event_user(0);
    }
    EXPECT_EQ(TokensTo(a_).size(), 5u);
    for (int i = 0; i < 3; ++i) Field(obj::obj_healingField, Num(a_, var::x) - 32, Num(a_, var::y) - 64, 64, 64);
    drassel::Frames(1);
    EXPECT_EQ(TokensTo(a_).size(), 10u) << "the 5 of the pick-up and 5 of the first field";
    drassel::Frames(1);
    EXPECT_EQ(TokensTo(a_).size(), 10u);
}

}  // namespace

}  // namespace test_effect_bounds
