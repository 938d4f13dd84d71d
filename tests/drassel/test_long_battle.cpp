// A long battle leaves nothing piling up: two key-driven human fighters and
// two computer fighters on a small cartridge battle level, every fighter's
// stock given back every 1,000 steps (computer fighters knocked out put back)
// and at once to a fighter on its last stock, played for 10,000 steps. Shots,
// charge balls, effects and hit boxes come and go; at the end no object has
// more live instances than at its most over the first 1,000 steps.
#include <map>
#include <string>

#include "battle_level.h"
#include "drassel_fixture.h"
#include "keyboard_players.h"
#include "runtime/core/instance_seam.h"
#include "runtime/core/random.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_list.h"

namespace test_long_battle {

namespace {

constexpr int kHumans = 2;
constexpr int kSteps = 10000;
constexpr int kWindow = 1000;
const char* const kLevelFile = "long_battle.lvl";

// Live instances (active or deactivated, not destroyed) by object index.
std::map<int, int> LiveByObject() {
    std::map<int, int> counts;
    for (CInstanceList* list : {Room_CurrentActiveList(), Room_CurrentDeactivatedList()}) {
        if (list == nullptr) continue;
        for (CInstance* i = list->first; i != nullptr; i = i->next)
            if (!i->marked) ++counts[i->object_index];
    }
    return counts;
}

// Disabled for the test discovery: 10,000 drawn steps take minutes of CPU, most
// of it the software rasteriser drawing the scenery, so ctest runs it as its
// own entry (LongBattle) with a longer time limit.
TEST(LongBattle, DISABLED_NoObjectHasMoreInstancesAtTheEndThanEarlyOn) {
    drassel::BootOptions options;
    options.saveFiles = {{"controls.ini", drassel::kTwoKeyboardPlayers}};
    ASSERT_TRUE(drassel::Boot(options)) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    const battle::LevelShape level = battle::SmallLevel();
    battle::WriteLevel(kLevelFile, level);
    Random_SetSeed(battle::kSeed);
    ASSERT_TRUE(battle::EnterBattle(kLevelFile, kHumans));
    ASSERT_TRUE(drassel::FramesUntil(10, [&] {
        return drassel::InstanceCount(obj::obj_cpuPlayer) == level.computerFighters;
    }));

    // A battle that ended would start again with a new game controller.
    const int controller = drassel::FindInstance(obj::obj_game)->id;
    // Whole frames: effects end in their draw events.
    std::map<int, int> most;  // over steps 0 to 1,000
    for (int step = 0; step < kSteps; ++step) {
        if (step > 0 && step % kWindow == 0) battle::RestoreFighters(level);
        battle::KeepStock();
        battle::PressPlayer0(step);
        battle::PressPlayer1(step);
        battle::StopSlideSounds();
        drassel::Frames(1);
        CInstance* now = drassel::FindInstance(obj::obj_game);
        ASSERT_TRUE(drassel::Running() && drassel::RoomIndex() == rm::rm_blank && now != nullptr && now->id == controller)
            << "the battle ended at step " << step << " (running " << drassel::Running() << ", room "
            << drassel::RoomIndex() << ", controller " << (now != nullptr ? now->id : -1) << " after " << controller
            << "): " << drassel::LastError();
        if (step <= kWindow)
            for (const auto& [object, count] : LiveByObject())
                if (count > most[object]) most[object] = count;
    }
    EXPECT_EQ(drassel::LastError(), "");
    // The battle was still fought at the end.
    EXPECT_EQ(drassel::InstanceCount(obj::obj_hmnPlayer), kHumans);
    for (const auto& [object, count] : LiveByObject())
        EXPECT_LE(count, most[object]) << Object_Name(object) << " (" << object << ")";
}

}  // namespace

}  // namespace test_long_battle
