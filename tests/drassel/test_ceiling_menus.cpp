// Past the memory ceiling in a menu nothing stops, but the console hears of
// it: one line for steps past it one after another, and one again each time
// it is passed anew. In the editor the player is told only when what they
// placed was refused.
#include <string>

#include "game/scripts/level/level_budget.h"
#include "hostile_levels.h"

namespace test_ceiling_menus {

namespace {

constexpr const char* kLine = hostile::kCeilingLine;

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

// In the editor, past the ceiling with nothing placed (the heap and the
// resident memory past it, the editor's drawing made past it): the console
// hears of it once and the player sees no notice; a block the player places
// then is refused, and the notice says so.
TEST(CeilingInTheEditor, GivesItsNoticeOnlyForAPlacingRefused) {
#if defined(ZINDRAL_SANITIZE) || defined(ZINDRAL_SANITIZE_THREAD)
    GTEST_SKIP() << "under the sanitizers the heap in use and resident memory are not read";
#endif
    constexpr const char* kNotPlaced = "Object Not Placed#The game cannot hold any more objects";
    ASSERT_TRUE(drassel::Boot({})) << drassel::BootFailure();
    {
        drassel::InSetup as;
        kit::set_memory_ceiling(game::kMemoryCeiling);
        for ([[maybe_unused]] CInstance* p : kit::with(obj::obj_menuPopup)) bi::instance_destroy();
    }
    ASSERT_TRUE(hostile::EnterEditor());
    ASSERT_TRUE(hostile::Write("editing.dlv", hostile::Base("editing")));
    hostile::Edit("editing.dlv", 2);
    drassel::ClearLog();
    {
        drassel::InSetup as;
        kit::set_memory_ceiling(0);
    }
    drassel::Frames(10);
    EXPECT_EQ(hostile::Occurrences(drassel::Log(), kLine), 1u) << drassel::Log();
    EXPECT_EQ(hostile::Occurrences(drassel::Log(), "memory ceiling: the player stays in the editor"), 1u)
        << drassel::Log();
    EXPECT_EQ(hostile::PopupText(), "");
    const int blocks = drassel::InstanceCount(obj::obj_block);
    {
        drassel::InGame in(drassel::FindInstance(obj::obj_editor));
        EXPECT_EQ(bi::instance_create(200, 200, obj::obj_block), kit::Value(kit::noone));
    }
    drassel::Frames(2);
    EXPECT_EQ(drassel::InstanceCount(obj::obj_block), blocks);
    EXPECT_EQ(hostile::PopupTexts(), std::string(kNotPlaced) + "|");
    {
        drassel::InSetup as;
        kit::set_memory_ceiling(game::kMemoryCeiling);
    }
    drassel::Frames(2);
    EXPECT_EQ(drassel::RoomIndex(), rm::rm_editor);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_ceiling_menus
