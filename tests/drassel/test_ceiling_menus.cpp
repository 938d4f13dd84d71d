// Past the memory ceiling in a menu nothing stops, but the console hears of
// it: one line for steps past it one after another, and one again each time
// it is passed anew.
#include <string>

#include "game/scripts/level/level_budget.h"
#include "hostile_levels.h"

namespace test_ceiling_menus {

namespace {

constexpr const char* kLine = "memory ceiling: play holds ";

TEST(CeilingInAMenu, IsToldOnceEachTimeItIsPassed) {
    ASSERT_TRUE(drassel::Boot({})) << drassel::BootFailure();
    {
        drassel::InSetup as;
        if (drassel::RoomIndex() != rm::rm_mainMenu) bi::room_goto(rm::rm_mainMenu);
    }
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    drassel::Frames(2);
    drassel::ClearLog();
    for (size_t time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        {
            // Below what the menu holds: its particle stream passes it every step.
            drassel::InSetup as;
            kit::set_memory_ceiling(0);
        }
        drassel::Frames(10);
        {
            drassel::InSetup as;
            kit::set_memory_ceiling(game::kMemoryCeiling);
        }
        drassel::Frames(3);
        EXPECT_EQ(hostile::Occurrences(drassel::Log(), kLine), time) << drassel::Log();
        EXPECT_EQ(drassel::RoomIndex(), rm::rm_mainMenu);
    }
    EXPECT_EQ(hostile::PopupText(), "");
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_ceiling_menus
