// The loading screen: the bar's fill lags its particle front by one step, the
// title fades in over 50 steps, and after 120 steps the cartridge's own room
// follows from its kind; "Create New Cart" leaves for the editor at once.
#include <string>

#include "loading_fixture.h"

namespace test_loading {

namespace {

using namespace drassel::loading;
using drassel::access::Num;
using drassel::InGame;

constexpr int64_t kFill = 0xFFFFA8;

struct RoomCase {
    Start start;
    int room;       // the room entered after the last step
    int lastStep;   // the step that leaves
};

// Steps until the room changes (at most limit); the screen's last part count.
int StepsUntilLeaving(int limit) {
    double steps = 0;
    for (int i = 0; i < limit && drassel::RoomIndex() == rm::rm_loading; ++i) {
        steps = Num(Screen(), var::part);
        drassel::Frames(1);
    }
    return static_cast<int>(steps) + 1;
}

}  // namespace

TEST(LoadingScreen, TheFillLagsTheParticleFrontByOneStep) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    ASSERT_TRUE(EnterLoading({}));
    {
        // Invisible particles leave the surface holding the fill alone.
        InGame g(Screen());
        bi::part_type_alpha3(kit::self[var::particle1], 0, 0, 0);
    }
    double surface = -1;
    for (int k = 1; k <= 120; ++k) {
        drassel::Frames(1);
        ASSERT_EQ(drassel::RoomIndex(), rm::rm_loading) << k;
        CInstance* l = Screen();
        EXPECT_EQ(Num(l, var::part), k);
        EXPECT_DOUBLE_EQ(Num(l, var::partPos), 4.5 * k);
        EXPECT_NEAR(Num(l, var::logoAlpha), k < 50 ? 0.02 * k : 1.0, 1e-9) << k;
        if (k != 1 && k != 2 && k != 61 && k != 120) continue;
        InGame g(l);
        const kit::Value s = kit::self[var::loadSurf];
        surface = s.real();
        const double end = 4.5 * (k - 1);
        if (end >= 2) { EXPECT_EQ(bi::surface_getpixel(s, static_cast<int>(end) - 1, 25).int64(), kFill) << k; }
        EXPECT_EQ(bi::surface_getpixel(s, static_cast<int>(end) + 2, 25).int64(), 0) << k;
        EXPECT_EQ(bi::surface_getpixel(s, 539, 49).int64(), 0) << k;
    }
    EXPECT_EQ(Num(Screen(), var::loadWait), 0);
    drassel::Frames(1);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_advMenu);
    InGame g(drassel::FindInstance(obj::obj_setup));
    EXPECT_FALSE(kit::truthy(bi::surface_exists(surface)));
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(LoadingScreen, TheCartridgesKindPicksTheRoom) {
    ASSERT_TRUE(drassel::Boot()) << drassel::BootFailure();
    const RoomCase cases[] = {
        {{1, "ADVENTURE", 0, 3}, rm::rm_advMenu, 121},
        {{1, "BATTLE", 0, 3}, rm::rm_stageSelectTest, 121},
        {{1, "BATTLE", 1, 3}, rm::rm_editor, 121},  // an edited cartridge
        {{3, "", 0, 3}, rm::rm_editor, 1},          // "Create New Cart"
    };
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start.kind << " edit " << c.start.edit << " row " << c.start.row);
        ASSERT_TRUE(EnterLoading(c.start));
        EXPECT_EQ(StepsUntilLeaving(200), c.lastStep);
        EXPECT_EQ(drassel::RoomIndex(), c.room);
    }
    // A kind that is neither stays with the bar full, still counting steps.
    ASSERT_TRUE(EnterLoading({1, "PUZZLE", 0, 3}));
    drassel::Frames(200);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_loading);
    EXPECT_EQ(Num(Screen(), var::part), 200);
    EXPECT_DOUBLE_EQ(Num(Screen(), var::partPos), 540);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace test_loading
