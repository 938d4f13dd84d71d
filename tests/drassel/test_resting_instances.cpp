// The run loop's per-step walks pass by the instances at rest. A battle
// played with that and the same battle played with every instance taken up
// every step (as if none were ever at rest) go through the same states.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "battle_level.h"
#include "drassel_fixture.h"
#include "keyboard_players.h"
#include "runtime/core/random.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/instance_list.h"

namespace test_resting_instances {

namespace {

constexpr int kHumans = 2;
constexpr int kSteps = 600;
constexpr int kEvery = 100;

// What the walks read and write, for every active instance in list order.
std::string Snapshot(int* settled) {
    std::ostringstream out;
    out.precision(9);
    *settled = 0;
    for (CInstance* i = Room_CurrentActiveList()->first; i != nullptr; i = i->next) {
        out << i->id << ' ' << i->object_index << ' ' << i->x << ' ' << i->y << ' ' << i->xprevious << ' '
            << i->yprevious << ' ' << i->hspeed << ' ' << i->vspeed << ' ' << i->sprite_index << ' '
            << i->image_index << ' ' << i->path_position << '\n';
        if (!i->Unsettled()) ++*settled;
    }
    return out.str();
}

// Plays the battle in a child game; every kEvery steps the snapshot goes to
// file. With takeAllUp every instance is unsettled before every frame.
int Play(const std::string& file, bool takeAllUp) {
    return drassel::RunInChild([&] {
        drassel::BootOptions options;
        options.saveFiles = {{"controls.ini", drassel::kTwoKeyboardPlayers}};
        if (!drassel::Boot(options)) return drassel::child_exit::kBootFailed;
        if (!drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; })) return 4;
        const battle::LevelShape level = battle::SmallLevel();
        battle::WriteLevel("resting.lvl", level);
        Random_SetSeed(battle::kSeed);
        if (!battle::EnterBattle("resting.lvl", kHumans)) return 5;
        std::ofstream log(file);
        int mostSettled = 0;
        for (int step = 0; step < kSteps; ++step) {
            battle::KeepStock();
            battle::PressPlayer0(step);
            battle::PressPlayer1(step);
            battle::StopSlideSounds();
            if (takeAllUp) InstanceUnsettled.Fill(1);
            drassel::Frames(1);
            if (!drassel::Running() || drassel::RoomIndex() != rm::rm_blank) return 6;
            if (step % kEvery == kEvery - 1) {
                int settled = 0;
                log << "step " << step << '\n' << Snapshot(&settled);
                if (settled > mostSettled) mostSettled = settled;
            }
        }
        log << "error " << drassel::LastError() << '\n';
        // The walks pass part of the level by when they may (the terrain the
        // camera paints is moved there and back while it is painted).
        if (!takeAllUp && mostSettled < 40) return 7;
        return 0;
    });
}

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The first line where the two texts differ, with both versions of it.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::istringstream ia(a), ib(b);
    std::string la, lb;
    for (int n = 1;; ++n) {
        const bool moreA = static_cast<bool>(std::getline(ia, la)), moreB = static_cast<bool>(std::getline(ib, lb));
        if (!moreA && !moreB) return "";
        if (la != lb || moreA != moreB) return "line " + std::to_string(n) + ":\n  " + la + "\n  " + lb;
    }
}

TEST(RestingInstances, ABattleGoesTheSameWhetherTheWalksPassInstancesAtRestByOrNot) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("drassel_resting_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string passed = (folder / "passed.txt").string(), all = (folder / "all.txt").string();
    ASSERT_EQ(Play(passed, false), 0);
    ASSERT_EQ(Play(all, true), 0);
    const std::string a = Read(passed), b = Read(all);
    EXPECT_NE(a.find("step 599\n"), std::string::npos);
    EXPECT_NE(a.find("error \n"), std::string::npos) << a.substr(a.rfind("error"));
    EXPECT_EQ(FirstDifference(a, b), "");
    if (!HasFailure()) std::filesystem::remove_all(folder);
}

}  // namespace

}  // namespace test_resting_instances
