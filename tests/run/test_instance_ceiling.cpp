// The memory ceiling: the running count of the memory held follows instances
// and the memory manager's blocks; past the ceiling the creation built-ins
// answer noone (-4) and make nothing, the refusals are reported with what
// grew, a create event still makes the parts of its instance, and the
// runtime's shutdown starts the ceiling over.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/mman.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "instance/builtin_call.h"
#include "room_world.h"
#include "runtime/core/error.h"
#include "runtime/core/frame_guard.h"
#include "runtime/core/memory_count.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/run_state.h"
#include "runtime/data/ds_registrars.h"
#include "runtime/instance/instance.h"
#include "runtime/instance/lifecycle.h"
#include "runtime/instance/object.h"
#include "runtime/particles/particle_builtins.h"
#include "runtime/particles/particle_system.h"
#include "runtime/render/surface.h"
#include "runtime/run/function_game.h"
#include "runtime/run/room_start.h"
#include "runtime/run/run_seams.h"

namespace test_instance_ceiling {

using namespace roomworld;
using builtincall::Number;

namespace {

constexpr double kNoone = -4;

std::string LastError() {
    const char* t = Error_LastText();
    return t != nullptr ? t : "";
}

int RoomCount() { return static_cast<int>(ActiveIds().size()); }

// Objects: 0 obj_shell, whose create event makes an obj_part; 1 obj_part;
// 2 obj_spark.
class Ceiling : public RoomTest {
protected:
    void SetUp() override {
        Function_Free();
        Function_Game_Init();
        world.AddObject(0, "obj_shell");
        world.AddObject(1, "obj_part");
        world.AddObject(2, "obj_spark");
        world.AddEvent(0, EV_CREATE, 0, "shell", [this](CInstance*) {
            if (lowerInShell) MemoryCeiling = 0;
            partMade = Number("instance_create", nullptr, nullptr, {0.0, 0.0, 1.0});
        });
        world.AddRoom({"rm_0"});
        StartRoom(0, true);
        (void)MemoryCeiling_Take();
    }
    void TearDown() override {
        MemoryCeiling = MEMORY_CEILING_DEFAULT;
        (void)MemoryCeiling_Take();
        Function_Free();
    }
    double Create(int object) { return Number("instance_create", nullptr, nullptr, {0.0, 0.0, static_cast<double>(object)}); }

    bool lowerInShell = false;
    double partMade = 0;
};

TEST(MemoryCount, FollowsTheManagersBlocksAndInstances) {
    const int64_t start = Memory_Held();
    void* heap = MEM_ALLOC(1000);
    EXPECT_EQ(Memory_Held() - start, 1000);
    void* pool = MEM_ALLOC(40);  // a block of the 64-byte pool
    EXPECT_EQ(Memory_Held() - start, 1064);
    heap = MEM_REALLOC(heap, 3000);
    EXPECT_EQ(Memory_Held() - start, 3064);
    MEM_FREE(heap);
    MEM_FREE(pool);
    EXPECT_EQ(Memory_Held(), start);
    // An instance counts itself; the tables it joins may keep their growth.
    auto* instance = new CInstance(0.0f, 0.0f, 100000, 0, false);
    const int64_t made = Memory_Held();
    EXPECT_GE(made - start, static_cast<int64_t>(sizeof(CInstance)));
    delete instance;
    EXPECT_GE(made - Memory_Held(), static_cast<int64_t>(sizeof(CInstance)));
}

TEST_F(Ceiling, UnderTheCeilingCreationIsAsBefore) {
    EXPECT_EQ(MemoryCeiling, int64_t{2} << 30);
    EXPECT_GE(Create(2), 100000);
    EXPECT_GE(Create(0), 100000);
    EXPECT_GE(partMade, 100000);
    EXPECT_EQ(RoomCount(), 3);
    EXPECT_FALSE(MemoryCeiling_Refused());
    // A missing object still answers -1 with its report.
    EXPECT_EQ(Create(9), -1);
    EXPECT_NE(LastError().find("Creating instance for non-existing object: 9"), std::string::npos);
}

// Past the ceiling every creation built-in answers noone and makes nothing;
// the report counts them and names the first refused object and the object
// with the most instances; taking it starts over.
TEST_F(Ceiling, PastTheCeilingCreationAnswersNooneAndIsReported) {
    for (int i = 0; i < 3; ++i) Create(2);
    Create(1);
    const int before = RoomCount();
    CInstance* spark = Find(static_cast<int>(Create(2)));
    ASSERT_NE(spark, nullptr);
    MemoryCeiling = Memory_Held() - 1;
    EXPECT_EQ(Create(1), kNoone);
    EXPECT_EQ(Number("instance_create_depth", nullptr, nullptr, {0.0, 0.0, 5.0, 2.0}), kNoone);
    EXPECT_EQ(Number("instance_copy", spark, spark, {1.0}), kNoone);
    EXPECT_EQ(Create(0), kNoone);
    EXPECT_EQ(Command_InstanceCreate(2, 0.0f, 0.0f), nullptr);
    EXPECT_EQ(RoomCount(), before + 1);
    EXPECT_EQ(LastError(), "");
    ASSERT_TRUE(MemoryCeiling_Refused());
    const MemoryCeilingReport report = MemoryCeiling_Take();
    EXPECT_EQ(report.refusals, 5);
    EXPECT_EQ(report.refusedObject, 1);
    EXPECT_EQ(report.largestObject, 2);
    EXPECT_EQ(report.largestCount, 4);
    EXPECT_EQ(report.ceiling, MemoryCeiling);
    EXPECT_GT(report.held, report.ceiling);
    EXPECT_FALSE(MemoryCeiling_Refused());
    EXPECT_EQ(MemoryCeiling_Take().refusals, 0);
    // Back under the ceiling, creation goes on.
    MemoryCeiling = MEMORY_CEILING_DEFAULT;
    EXPECT_GE(Create(1), 100000);
}

// A creation begun under the ceiling makes its instance whole: the part its
// create event makes is made though the ceiling was passed meanwhile, and
// noted as made past it, so play stops at the end of the step.
TEST_F(Ceiling, ACreateEventMakesThePartsOfItsInstance) {
    lowerInShell = true;
    EXPECT_GE(Create(0), 100000);
    EXPECT_GE(partMade, 100000);
    ASSERT_TRUE(MemoryCeiling_Refused());
    MemoryCeilingReport report = MemoryCeiling_Take();
    EXPECT_EQ(report.refusals, 0);
    EXPECT_GE(report.made, 1);
    EXPECT_EQ(report.grew, static_cast<int>(MemoryGrowth::Instances));
    EXPECT_EQ(Create(0), kNoone);
    report = MemoryCeiling_Take();
    EXPECT_EQ(report.refusals, 1);
    EXPECT_EQ(report.made, 0);
}

// Past the ceiling, particles, surfaces, data structures and an object
// change are made as under it (the game uses their ids unchecked), and each
// making is noted with what grew first.
TEST_F(Ceiling, OtherMakingsPastTheCeilingAreMadeAndNoted) {
    Function_Particle_Init();
    DsFunctions_AddStack();
    DsFunctions_AddQueue();
    DsFunctions_AddList();
    DsFunctions_AddMap();
    DsFunctions_AddPriority();
    DsFunctions_AddGrid();
    CInstance* spark = Find(static_cast<int>(Create(2)));
    ASSERT_NE(spark, nullptr);
    struct Making {
        const char* builtin;
        std::vector<builtincall::Arg> args;
        MemoryGrowth grew;
    };
    const double system = Number("part_system_create", nullptr, nullptr, {});
    const double type = Number("part_type_create", nullptr, nullptr, {});
    EXPECT_FALSE(MemoryCeiling_Refused());
    const std::vector<Making> makings = {
        {"part_particles_create", {system, 0.0, 0.0, type, 5.0}, MemoryGrowth::Particles},
        {"part_system_create", {}, MemoryGrowth::Particles},
        {"part_type_create", {}, MemoryGrowth::Particles},
        {"part_emitter_create", {system}, MemoryGrowth::Particles},
        {"ds_list_create", {}, MemoryGrowth::DataStructures},
        {"ds_map_create", {}, MemoryGrowth::DataStructures},
        {"ds_grid_create", {2.0, 2.0}, MemoryGrowth::DataStructures},
        {"ds_stack_create", {}, MemoryGrowth::DataStructures},
        {"ds_queue_create", {}, MemoryGrowth::DataStructures},
        {"ds_priority_create", {}, MemoryGrowth::DataStructures},
    };
    for (const Making& m : makings) {
        SCOPED_TRACE(m.builtin);
        MemoryCeiling = Memory_Held() - 1;
        const double made = Number(m.builtin, spark, spark, m.args);
        MemoryCeiling = MEMORY_CEILING_DEFAULT;
        // part_particles_create answers nothing; the rest an id.
        if (!std::isnan(made)) {
            EXPECT_GE(made, 0.0);
        }
        ASSERT_TRUE(MemoryCeiling_Refused());
        const MemoryCeilingReport report = MemoryCeiling_Take();
        EXPECT_EQ(report.refusals, 0);
        EXPECT_GE(report.made, 1);
        EXPECT_EQ(report.grew, static_cast<int>(m.grew));
        EXPECT_GT(report.held, report.ceiling);
        EXPECT_EQ(report.largestObject, 2);
    }
    EXPECT_EQ(ParticleSystem_ParticleCount(static_cast<int>(system)), 5);
    // A surface is made (here without a device: its record, with no texture).
    MemoryCeiling = Memory_Held() - 1;
    const int surface = GR_Surface_Create(4, 4, -1);
    MemoryCeiling = MEMORY_CEILING_DEFAULT;
    EXPECT_GE(surface, 0);
    EXPECT_EQ(MemoryCeiling_Take().grew, static_cast<int>(MemoryGrowth::Surfaces));
    GR_Surface_Free(surface, true);
    // Under the ceiling nothing is noted; an object change past it is.
    EXPECT_GE(Number("ds_list_create", nullptr, nullptr, {}), 0.0);
    EXPECT_FALSE(MemoryCeiling_Refused());
    MemoryCeiling = Memory_Held() - 1;
    Instance_Change(spark, 1, false);
    MemoryCeiling = MEMORY_CEILING_DEFAULT;
    EXPECT_EQ(MemoryCeiling_Take().grew, static_cast<int>(MemoryGrowth::Instances));
    EXPECT_EQ(LastError(), "");
}

TEST_F(Ceiling, AnExemptCreationIsMade) {
    MemoryCeiling = 0;
    ++MemoryCeilingExempt;
    const double made = Create(2);
    --MemoryCeilingExempt;
    EXPECT_GE(made, 100000);
    EXPECT_FALSE(MemoryCeiling_Refused());
    EXPECT_EQ(Create(2), kNoone);
}

// The C heap grown past the ceiling outside the count (as the driver's
// memory grows) is noted once, when read; back under it, it is noted again
// when it grows past once more.
TEST(MemoryCeilingHeap, TheHeapGrownPastTheCeilingIsNotedOnceAWay) {
#if defined(ZINDRAL_SANITIZE) || defined(ZINDRAL_SANITIZE_THREAD)
    GTEST_SKIP() << "the sanitizer's allocator is not the C heap mallinfo2 reads";
#endif
    MemoryCeiling_Set(Memory_Held() + (int64_t{1} << 20));
    (void)MemoryCeiling_Take();
    const auto readAWhile = [] {
        for (int i = 0; i < 30; ++i) MemoryCeiling_CheckHeap();
    };
    readAWhile();
    EXPECT_FALSE(MemoryCeiling_Refused());
    for (int round = 0; round < 2; ++round) {
        void* outside = std::malloc(size_t{32} << 20);
        ASSERT_NE(outside, nullptr);
        readAWhile();
        ASSERT_TRUE(MemoryCeiling_Refused()) << round;
        const MemoryCeilingReport report = MemoryCeiling_Take();
        EXPECT_EQ(report.grew, static_cast<int>(MemoryGrowth::Heap));
        EXPECT_EQ(report.made, 1);
        EXPECT_EQ(report.refusals, 0);
        EXPECT_GT(report.held, report.ceiling);
        // Answered: no more notes while it stays.
        readAWhile();
        EXPECT_FALSE(MemoryCeiling_Refused());
        std::free(outside);
        readAWhile();
        EXPECT_FALSE(MemoryCeiling_Refused());
    }
    ObjectClass_Shutdown();
}

namespace {

// Pages resident outside the count, as the GL driver's draws fault them in.
class OutsidePages {
public:
    explicit OutsidePages(size_t bytes) : bytes_(bytes) {
        at_ = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at_ != MAP_FAILED) std::memset(at_, 1, bytes);
    }
    ~OutsidePages() { Drop(); }
    OutsidePages(const OutsidePages&) = delete;
    OutsidePages& operator=(const OutsidePages&) = delete;
    bool Made() const { return at_ != MAP_FAILED; }
    void Drop() {
        if (at_ != MAP_FAILED) munmap(at_, bytes_);
        at_ = MAP_FAILED;
    }

private:
    size_t bytes_;
    void* at_;
};

// The frames after a stop's step over which its give-back runs (after one
// a room switch began), no room change asked.
void GiveBackFrames() {
    PendingRoom = ROOM_NONE;
    for (int i = 0; i < 8; ++i) Room_FrameDrawn();
}

}  // namespace

// Resident memory grown past the ceiling outside the count is noted. A stop
// of play gives the heap's free pages back; the resident reading rests until
// that ends, then stands on what is resident: the pages play (or the room
// after it) faulted in are no growth, and growth past the ceiling from there
// is noted again. Pages gone by then leave the reading where the ceiling
// set it: faulted in again, they are no growth either.
TEST(MemoryCeilingResident, AStopsGiveBackTakesTheReadingAnew) {
#if defined(ZINDRAL_SANITIZE) || defined(ZINDRAL_SANITIZE_THREAD)
    GTEST_SKIP() << "resident memory under the sanitizer holds its shadow and quarantine";
#endif
    constexpr size_t kPages = size_t{8} << 20;
    // What earlier tests freed goes back first: the stop's give-back then
    // hands back no more than the pages below.
    malloc_trim(0);
    MemoryCeiling_Set(Memory_Held() + (int64_t{512} << 10));
    (void)MemoryCeiling_Take();
    MemoryCeiling_CheckHeap();
    EXPECT_FALSE(MemoryCeiling_Refused());
    OutsidePages play(kPages);
    ASSERT_TRUE(play.Made());
    MemoryCeiling_CheckHeap();
    ASSERT_TRUE(MemoryCeiling_Refused());
    EXPECT_EQ(MemoryCeiling_Take().grew, static_cast<int>(MemoryGrowth::Resident));

    // The stop: what the next room faults in before the give-back ends is its own.
    Room_GiveBackAfterAStop();
    OutsidePages next(kPages);
    ASSERT_TRUE(next.Made());
    MemoryCeiling_CheckHeap();
    EXPECT_FALSE(MemoryCeiling_Refused());
    GiveBackFrames();
    for (int i = 0; i < 3; ++i) MemoryCeiling_CheckHeap();
    EXPECT_FALSE(MemoryCeiling_Refused());
    {
        OutsidePages grown(kPages);
        ASSERT_TRUE(grown.Made());
        MemoryCeiling_CheckHeap();
        ASSERT_TRUE(MemoryCeiling_Refused()) << "the reading was not taken again";
        EXPECT_EQ(MemoryCeiling_Take().grew, static_cast<int>(MemoryGrowth::Resident));
    }
    MemoryCeiling_CheckHeap();
    (void)MemoryCeiling_Take();

    // Pages gone at the give-back come back as no growth.
    next.Drop();
    play.Drop();
    OutsidePages held(kPages);
    ASSERT_TRUE(held.Made());
    MemoryCeiling_Set(Memory_Held() + (int64_t{512} << 10));
    held.Drop();
    Room_GiveBackAfterAStop();
    GiveBackFrames();
    OutsidePages again(kPages);
    ASSERT_TRUE(again.Made());
    for (int i = 0; i < 3; ++i) MemoryCeiling_CheckHeap();
    EXPECT_FALSE(MemoryCeiling_Refused());
    ObjectClass_Shutdown();
}

// Inside a frame of play the resident reading is taken at the frame guard's
// checks once the count has grown since the last reading: pages faulted in
// beside the count's growth stop play at the step's end, not only once the
// step is over.
TEST(MemoryCeilingResident, AFramesGrowthIsReadAtTheGuardsChecks) {
#if defined(ZINDRAL_SANITIZE) || defined(ZINDRAL_SANITIZE_THREAD)
    GTEST_SKIP() << "resident memory under the sanitizer holds its shadow and quarantine";
#endif
    malloc_trim(0);
    MemoryCeiling_Set(Memory_Held() + (int64_t{512} << 10));
    (void)MemoryCeiling_Take();
    const FrameGuardSettings before = FrameGuard_Get();
    FrameGuard_Set({1.0, [] { return int64_t{0}; }, [] { return int64_t{0}; }});
    FrameGuard_SetPlaying(true);
    FrameGuard_BeginFrame();
    OutsidePages play(size_t{8} << 20);
    ASSERT_TRUE(play.Made());
    // The count has not grown: a check reads nothing.
    FrameGuard_Work(FRAME_GUARD_CHECK_UNITS);
    EXPECT_FALSE(MemoryCeiling_Refused());
    void* grown = MEM_ALLOC(static_cast<int>(MEMORY_RESIDENT_GROWTH_READ));
    ASSERT_NE(grown, nullptr);
    FrameGuard_Work(FRAME_GUARD_CHECK_UNITS);
    EXPECT_TRUE(MemoryCeiling_Refused());
    EXPECT_EQ(MemoryCeiling_Take().grew, static_cast<int>(MemoryGrowth::Resident));
    FrameGuard_EndFrame();
    FrameGuard_SetPlaying(false);
    FrameGuard_Set(before);
    (void)FrameGuard_Take();
    MEM_FREE(grown);
    play.Drop();
    MemoryCeiling_Set(MEMORY_CEILING_DEFAULT);
    (void)MemoryCeiling_Take();
}

// A floor under the count (a level's records at their costs in play) brings
// refusals before the count does, and lapses at the end of the next step.
TEST(MemoryCeilingFloor, RefusesAboveTheCountAndLapses) {
    MemoryCeiling = Memory_Held() + 4096;
    MemoryCeiling_SetFloor(Memory_Held() + 8192);
    EXPECT_EQ(MemoryCeiling_Held(), Memory_Held() + 8192);
    EXPECT_TRUE(MemoryCeiling_Refuses(0));
    MemoryCeiling_CheckHeap();
    EXPECT_TRUE(MemoryCeiling_Refuses(0));
    MemoryCeiling_CheckHeap();
    EXPECT_EQ(MemoryCeiling_Held(), Memory_Held());
    EXPECT_FALSE(MemoryCeiling_Refuses(0));
    EXPECT_EQ(MemoryCeiling_Take().refusals, 2);
    ObjectClass_Shutdown();
}

TEST(MemoryCeilingShutdown, StartsTheCeilingOver) {
    MemoryCeiling = -1;
    EXPECT_TRUE(MemoryCeiling_Refuses(0));
    ASSERT_TRUE(MemoryCeiling_Refused());
    ObjectClass_Shutdown();
    EXPECT_EQ(MemoryCeiling, MEMORY_CEILING_DEFAULT);
    EXPECT_FALSE(MemoryCeiling_Refused());
}

}  // namespace

}  // namespace test_instance_ceiling
