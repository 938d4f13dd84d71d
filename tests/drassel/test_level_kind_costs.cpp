// What a record of each stored kind takes in play, with what it makes (an
// armed enemy's weapon, an item spawner's item), against the bytes the level
// budget counts it at: 1,024 records of each kind (fewer of the kinds whose
// frame would pass the frame budget) are played for a few frames, and the
// memory held (the runtime's running count, with what the driver holds of
// surfaces, less the variable cells and index pages kept for reuse) is
// compared with that of twice as many on the same places, so that what grows
// with the area the records cover (the terrain's textures, bounded by the
// map) is left out. The visual effects are counted once, in the game's own
// share, and are left out. A kind whose record grows past its constant, with
// a tenth to spare, fails.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/scripts/level/level_budget.h"
#include "hostile_levels.h"
#include "runtime/core/variable_list.h"

namespace test_level_kind_costs {

namespace {

using kit::Value;

const char* const kPath = "kind_costs.dlv";
constexpr int kRecords = 1024;
constexpr int kFrames = 3;
constexpr double kMargin = 1.10;

// The kinds whose instances the visual cap bounds.
const int kVisualKinds[] = {obj::obj_fxSprite, obj::obj_fxDustImpact, obj::obj_fxParticle,
                            obj::obj_fxHit,    obj::obj_fxTrail,      obj::obj_guiCollect0};

// The level's objects go with their destroy events, so what one play made
// is not held in the next one's count.
void BackToMenu() {
    {
        drassel::InSetup as;
        bi::instance_destroy(obj::obj_parentGame);
        bi::room_goto(rm::rm_mainMenu);
    }
    drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; });
    drassel::Frames(1);
}

// The memory play of the level holds after a few frames, the visual
// effects left out.
double HeldInPlay(const hostile::Level& level) {
    hostile::Write(kPath, level);
    drassel::ClearLog();
    hostile::Play(kPath, kFrames);
    EXPECT_EQ(drassel::Log().find("refused"), std::string::npos) << drassel::Log();
    {
        drassel::InSetup as;
        for (int kind : kVisualKinds) bi::instance_destroy(kind);
    }
    double held = 0;
    {
        drassel::InSetup as;
        held = kit::memory_held() - static_cast<double>(VariableList_SpareBytes());
    }
    BackToMenu();
    return held;
}

std::vector<int> StoredKinds() {
    std::vector<int> kinds;
    for (int i = 0; kit::truthy(bi::object_exists(i)); ++i)
        if (game::level_kind_placeable(i) &&
            (kit::truthy(bi::object_is_ancestor(i, obj::obj_parentGame)) || i == obj::obj_parentGame))
            kinds.push_back(i);
    return kinds;
}

TEST(LevelBudget, EveryStoredKindTakesLessThanItIsCountedAt) {
    ASSERT_TRUE(drassel::Boot({})) << drassel::BootFailure();
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
    const std::vector<int> kinds = StoredKinds();
    ASSERT_GE(kinds.size(), 70u);
    for (int kind : kinds) {
        const std::string name = bi::object_get_name(kind).text();
        // A level holds four spawn points at most, the level's own among them: two against four.
        // The costliest kinds a frame: as many as half the frame budget lets play have, against
        // twice as many.
        const int records = kind == obj::obj_spawn ? 1 : std::min(kRecords, hostile::MostWithinTheBudget(kind) / 2);
        const int more = kind == obj::obj_spawn ? 2 : records;
        const auto measured = [&] {
            const double one = HeldInPlay(hostile::OfKind(kind, records));
            return (HeldInPlay(hostile::OfKind(kind, records + more, kind == obj::obj_spawn ? 0 : records)) - one) /
                   more;
        };
        // Two against four are few: about a megabyte the game loads once, at a moment that
        // moves from run to run, can land between the two; it lands in one pair of two at most.
        const double each = kind == obj::obj_spawn ? std::min(measured(), measured()) : measured();
        const double counted = game::level_object_bytes(kind);
        std::printf("%-22s %8.0f bytes a record, counted at %8.0f\n", name.c_str(), each, counted);
        EXPECT_LE(each * kMargin, counted) << name << " takes " << each << " bytes a record";
    }
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_level_kind_costs
