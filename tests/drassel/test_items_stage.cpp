// A stage fighter, driven by its keys, picks up an item lying in front of it.
#include "tests/drassel/fighter_stage.h"

#include "instance_access.h"
#include "runtime/core/instance_seam.h"
#include "runtime/instance/instance.h"

namespace test_items_stage {

namespace {

using namespace stage;
using namespace drassel::access;

using ItemsStage = FighterStage;

// The grab takes the item; the fighter takes on the item's type word and the
// item sits in its hand, harmless.
TEST_F(ItemsStage, AFighterPicksUpAnItemAndTakesItsType) {
    const double f = a.get(var::facing).real();
    CInstance* sword = nullptr;
    {
        kit::Enter enter(drassel::FindInstance(obj::obj_setup), nullptr);
        kit::Frame frame("test_items_stage");
        sword = Of(bi::instance_create(a.x() + 12 * f, 288, obj::obj_itemSword));
    }
    ASSERT_NE(sword, nullptr);
    drassel::Frames(2);
    drassel::KeyDown(SDL_SCANCODE_SEMICOLON);
    drassel::Frames(1);
    drassel::KeyUp(SDL_SCANCODE_SEMICOLON);
    ASSERT_TRUE(drassel::FramesUntil(30, [&] { return a.get(var::carrying) == Id(sword); })) << a.trace();
    EXPECT_EQ(a.get(var::character).text(), "Sword");
    EXPECT_EQ(Num(sword, var::holder), Id(a.inst));
    drassel::Frames(2);
    EXPECT_EQ(Num(sword, var::x), a.x() + 14 * a.get(var::facing).real());
    EXPECT_EQ(Num(sword, var::y), a.y() - 12);
    EXPECT_EQ(Num(sword, var::thrower), Id(a.inst));
    EXPECT_EQ(Num(Of(Get(sword, var::hitBox)), var::active), 0);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_items_stage
