// What play makes is given back when its room ends, whichever way it is left:
// a level of severed heads (each with its blood's particle system and a
// palette surface) played and left again and again by the pause menu's quit,
// by a restart and by a room change, and the editor (with its panel surfaces)
// visited again and again. At the main menu after the last time, the memory
// count, the live surfaces and particle systems are what they were after the
// second (the first ones fill the caches and pools kept for reuse), and
// resident memory does not trend up from the second on: each time the least
// of a few readings over half a second at the menu, each once the GL driver
// has run what it was given (its threads' queued draws and the heap's free
// pages move a single reading by megabytes with nothing held, more on a busy
// machine), and over the times their least-squares line.
#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hostile_levels.h"
#include "platform/allocator.h"
#include "process_status.h"
#include "runtime/core/memory_count.h"
#include "runtime/particles/particle_system.h"
#include "runtime/render/device.h"
#include "runtime/render/surface.h"

namespace test_left_rooms {

namespace {

const char* const kPath = "left_rooms.dlv";
constexpr int kHeads = 4096;
// A head makes its blood and takes its palette in its first step, and its
// particles live 12 to 45 steps: twenty frames a play keep its stream going.
constexpr int kPlayFrames = 20;
constexpr int kLevelLeaves = 20;
constexpr int kEditorVisits = 24;
constexpr double kCountSlack = 1024 * 1024;
constexpr double kResidentShare = 0.05;
constexpr int kResidentReadings = 5, kFramesBetweenReadings = 8;

// The least of a few readings over half a second, each after the driver
// has let go of its finished draws (as a room switch waits for it).
template <class Read>
double LeastOfReadings(Read read) {
    double least = 0;
    for (int i = 0; i < kResidentReadings; ++i) {
        if (i > 0) drassel::Frames(kFramesBetweenReadings);
        {
            drassel::InSetup as;
            GR_D3D_WaitIdle();
        }
        const double now = read();
        if (i == 0 || now < least) least = now;
    }
    return least;
}

// Resident memory, once the heap's free pages went back.
double SettledResident() {
    return LeastOfReadings([] {
        malloc_trim(0);
        return drassel::StatusBytes("VmRSS");
    });
}

// The main thread's heap in use: what the driver still holds of queued draws (its buffers are
// allocated by the thread that draws, and a loaded machine lets them queue up) is let go of first.
double SettledHeap() {
    return LeastOfReadings([] { return drassel::MainArenaInUse(); });
}

int LiveSurfaces() {
    int n = 0;
    for (int id = 0; id < SurfaceIdCounter; ++id)
        if (GR_Surface_Get(id) != nullptr) ++n;
    return n;
}

int LiveSystems() {
    int n = 0;
    for (int i = 0; i < ParticleSystems.length; ++i)
        if (ParticleSystems.items[i] != nullptr) ++n;
    return n;
}

struct Held {
    double count = 0, resident = 0;
    int surfaces = 0, systems = 0;
};

// At the main menu, a few frames after coming back.
Held AtTheMenu() {
    drassel::Frames(3);
    Held h;
    h.count = static_cast<double>(Memory_Held());
    h.surfaces = LiveSurfaces();
    h.systems = LiveSystems();
    h.resident = SettledResident();
    return h;
}

// 4,096 heads at rest on 32 shelves of 128, the player's spawn point on the
// floor below.
hostile::Level Heads() {
    hostile::Level level{"heads", {{"general", "mapWidth", "8192"}, {"general", "mapHeight", "8192"}}};
    std::vector<std::string> shelves{hostile::Fields({0, -1, 0, 8160, 0, 8192, 32})}, heads;
    for (int i = 0; i < kHeads; ++i) {
        const double row = i / 128, y = 100 + 62 * row;
        if (i % 128 == 0) shelves.push_back(hostile::Fields({row + 1, -1, 0, y + 8, 0, 8192, 16}));
        heads.push_back(hostile::Fields({double(i), -1, 64.0 + 62 * (i % 128), y, 0, 1, 1, 0, 0, 0, 0}));
    }
    hostile::Records(level, "obj_block", shelves);
    hostile::Records(level, "obj_spawn", {hostile::Fields({0, -1, 32, 8140, 0, 1, 1, 0})});
    hostile::Records(level, "obj_itemHead", heads);
    return level;
}

// Not drawn (half a frame's cost): what a head makes, it makes in its
// create and begin step, and its particles move on without it.
void HideHeads() {
    drassel::InSetup as;
    for ([[maybe_unused]] CInstance* h : kit::with(obj::obj_itemHead)) kit::self[kit::var::visible] = 0;
}

// Also for a test that follows another in the same program.
void BootToMenu() {
    ASSERT_TRUE(drassel::Boot({})) << drassel::BootFailure();
    if (drassel::RoomIndex() != rm::rm_mainMenu) {
        drassel::InSetup as;
        bi::room_goto(rm::rm_mainMenu);
    }
    ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
}

void BackToMenu() {
    hostile::LeavePlay(1);
    ASSERT_TRUE(drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
}

// The pause menu's last row, as a player on the keyboard chooses it: start,
// up (from the first row round to the last), accept.
void QuitByThePauseMenu() {
    drassel::KeyTap(SDL_SCANCODE_RETURN);
    drassel::KeyTap(SDL_SCANCODE_W);
    drassel::KeyTap(SDL_SCANCODE_E);
}

// At the menu from the second time on.
void ExpectAsAfterTheSecond(const std::vector<Held>& times) {
    const Held &second = times.front(), &last = times.back();
    std::vector<double> resident;
    std::string readings;
    for (const Held& h : times) {
        resident.push_back(h.resident);
        readings += " " + std::to_string(static_cast<long>(h.resident / 1024));
    }
    // What the line rises by from the second time to the last.
    const double trend = drassel::Slope(resident) * static_cast<double>(times.size() - 1);
    std::printf("at the menu after the second and the last: count %.0f / %.0f bytes, surfaces %d / %d, "
                "particle systems %d / %d; resident (KiB):%s, its line rising %.1f MiB\n",
                second.count, last.count, second.surfaces, last.surfaces, second.systems, last.systems,
                readings.c_str(), trend / (1024 * 1024));
    EXPECT_NEAR(last.count, second.count, kCountSlack);
    EXPECT_EQ(last.surfaces, second.surfaces);
    EXPECT_EQ(last.systems, second.systems);
#if !defined(ZINDRAL_SANITIZE) && !defined(ZINDRAL_SANITIZE_THREAD)
    // A sanitizer holds freed memory back in its quarantine.
    EXPECT_LE(trend, kResidentShare * second.resident);
#endif
}

TEST(LeftRooms, ALevelOfHeadsLeftTwentyTimesLeavesNothingBehind) {
    BootToMenu();
    ASSERT_TRUE(hostile::Write(kPath, Heads()));
    const int menuSurfaces = AtTheMenu().surfaces;
    std::vector<Held> times;
    for (int n = 1; n <= kLevelLeaves; ++n) {
        SCOPED_TRACE(n);
        hostile::Play(kPath, 1);
        ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
        HideHeads();
        drassel::Frames(kPlayFrames - 1);
        ASSERT_EQ(hostile::Count(obj::obj_itemHead), kHeads);
        // The heads, all of one colour set, draw with one palette surface.
        if (n == 1) {
            EXPECT_LE(LiveSurfaces(), menuSurfaces + 4);
        }
        if (n % 2 == 1) {
            QuitByThePauseMenu();
            ASSERT_TRUE(drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_advMenu; }));
        } else {
            // As a lost level or the goal starts it again; then the menu.
            {
                drassel::InSetup as;
                bi::room_restart();
            }
            drassel::Frames(2);
            ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
            ASSERT_EQ(hostile::Count(obj::obj_itemHead), kHeads);
        }
        BackToMenu();
        ASSERT_EQ(hostile::Count(obj::obj_itemHead), 0);
        const Held now = AtTheMenu();
        if (n >= 2) times.push_back(now);
    }
    ExpectAsAfterTheSecond(times);
    EXPECT_EQ(drassel::LastError(), "");
}

// Heads of one colour set hold one palette surface, freed with the last of
// them; each head's blood goes with it.
TEST(LeftRooms, HeadsOfOneColourSetShareAPaletteSurfaceFreedWithTheLast) {
    BootToMenu();
    ASSERT_TRUE(hostile::Write(kPath, hostile::Base("three heads")));
    hostile::Play(kPath, 3);
    ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
    const int surfaces = LiveSurfaces(), systems = LiveSystems();
    kit::Value heads[3];
    {
        drassel::InSetup as;
        for (int i = 0; i < 3; ++i) heads[i] = bi::instance_create(300 + 40 * i, 500, obj::obj_itemHead);
        for (int c = 0; c < 3; ++c) kit::of(heads[2])[kit::var::playerColors](0, c) = 255;
    }
    drassel::Frames(1);
    EXPECT_EQ(LiveSurfaces(), surfaces + 2);
    EXPECT_EQ(LiveSystems(), systems + 3);
    auto palette = [&](int i) {
        drassel::InSetup as;
        return kit::Value(kit::of(heads[i])[kit::var::palSurf]);
    };
    EXPECT_EQ(palette(0), palette(1));
    EXPECT_NE(palette(0), palette(2));
    const struct {
        int head, surfacesLeft, systemsLeft;
    } kDestroyed[] = {{0, surfaces + 2, systems + 2}, {2, surfaces + 1, systems + 1}, {1, surfaces, systems}};
    for (const auto& d : kDestroyed) {
        SCOPED_TRACE(d.head);
        {
            drassel::InSetup as;
            bi::instance_destroy(heads[d.head]);
        }
        EXPECT_EQ(LiveSurfaces(), d.surfacesLeft);
        EXPECT_EQ(LiveSystems(), d.systemsLeft);
        drassel::Frames(1);
    }
    EXPECT_EQ(drassel::LastError(), "");
}

// A level of 70,000 vanishing blocks in chains of 99 and 1,000 punchers
// grows the tables of the room's instances (the collision tree, the id
// index, the depth queue): at the main menu after four plays of it, the C
// heap in use of the main thread's arena is within 8 MiB of what it was
// before the first (each the least of a few readings once the driver let go
// of its draws). The GL driver's threads have arenas of their own, which
// hold what the driver's scenes held besides (about 3 MiB it keeps for the
// level's draws): resident memory is told, and bench_left_rooms bounds it.
TEST(LeftRooms, ALevelOfVanishingBlocksInChainsGivesBackWhatItsRoomGrew) {
    constexpr int kPlays = 4, kFrames = 10;
    BootToMenu();
    ASSERT_TRUE(hostile::Write(kPath, hostile::VanishingChains(70000, 100, 1000)));
    drassel::Frames(3);
    const double allHeap = static_cast<double>(Allocator_BytesInUse());
    const double heap = SettledHeap();
    const double resident = SettledResident();
    for (int n = 1; n <= kPlays; ++n) {
        SCOPED_TRACE(n);
        hostile::Play(kPath, kFrames);
        ASSERT_EQ(drassel::RoomIndex(), rm::rm_blank);
        ASSERT_EQ(hostile::Count(obj::obj_blockVanish), 70000);
        ASSERT_EQ(hostile::Count(obj::obj_enePunch0), 1000);
        if (n == 1) {
            drassel::InSetup as;
            int chains = 0;
            for ([[maybe_unused]] CInstance* c : kit::with(obj::obj_triggerChain)) {
                ++chains;
                EXPECT_EQ(bi::array_height_2d(kit::self[kit::var::triggeredObjects]), 99);
                EXPECT_EQ(kit::of(kit::self[kit::var::causeObject])[kit::var::object_index], obj::obj_blockVanish);
            }
            EXPECT_EQ(chains, 700);
        }
        QuitByThePauseMenu();
        ASSERT_TRUE(drassel::FramesUntil(10, [] { return drassel::RoomIndex() == rm::rm_advMenu; }));
        BackToMenu();
    }
    drassel::Frames(3);
    const double allHeapAfter = static_cast<double>(Allocator_BytesInUse());
    const double heapAfter = SettledHeap();
    const double residentAfter = SettledResident();
    std::printf("at the menu before the first play and after the last: the main arena's heap in use %.1f / %.1f "
                "MiB, all the heap's %.1f / %.1f MiB, resident %.1f / %.1f MiB\n",
                heap / (1 << 20), heapAfter / (1 << 20), allHeap / (1 << 20), allHeapAfter / (1 << 20),
                resident / (1 << 20), residentAfter / (1 << 20));
#if !defined(ZINDRAL_SANITIZE) && !defined(ZINDRAL_SANITIZE_THREAD)
    constexpr double kHeapSlack = 8 << 20;
    ASSERT_GT(heap, 0);
    EXPECT_LE(heapAfter, heap + kHeapSlack);
#endif
    EXPECT_EQ(drassel::LastError(), "");
}

TEST(LeftRooms, TwentyFourEditorVisitsLeaveNothingBehind) {
    BootToMenu();
    std::vector<Held> times;
    for (int n = 1; n <= kEditorVisits; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(hostile::EnterEditor());
        drassel::Frames(2);
        BackToMenu();
        const Held now = AtTheMenu();
        if (n >= 2) times.push_back(now);
    }
    ExpectAsAfterTheSecond(times);
    EXPECT_EQ(drassel::LastError(), "");
}

}  // namespace

}  // namespace test_left_rooms
