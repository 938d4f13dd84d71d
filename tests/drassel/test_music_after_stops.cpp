// The main menu's music after stopped plays: the menu starts its music by
// replacing one track with another at once (the music group stopped, a track
// played, the group stopped again, the other played), and play stopped by the
// frame guard or by the memory ceiling comes back to it by obj_setup's stop.
// Each time the menu ends with one music voice, the replaced track's gone.
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "../common/held_stream_threads.h"
#include "game/scripts/level/level_budget.h"
#include "hostile_levels.h"
#include "runtime/audio/audio_internal.h"
#include "runtime/audio/audio_ogg.h"
#include "runtime/core/frame_guard.h"

namespace test_music_after_stops {

namespace {

namespace var = kit::var;

constexpr const char* kPath = "quiet.dlv";
constexpr int kMusicGroup = 1;
constexpr int kStops = 200;

// Each read of the guard's clock 0.6 s after the one before: a level's ten
// frames pass the window's 5 s (or one is cut).
int64_t g_clock = 0;
int64_t RunawayClock() { return g_clock += 600'000'000; }
// The process's clock held still: the main thread's clock alone decides.
int64_t IdleClock() { return 0; }

// The active voices of the music group.
int MusicVoices() {
    int n = 0;
    for (const CAudioVoice* v : AudioVoices) {
        if (!v->active) continue;
        const CAudioSound* sound = Audio_GetSound(v->soundId);
        if (sound != nullptr && sound->audioGroup == kMusicGroup) ++n;
    }
    return n;
}

bool InSoftStop() {
    for (const CAudioVoice* v : AudioVoices)
        if (v->active && v->stopCountdown != 0) return true;
    return false;
}

bool IsPlaying(int sound) {
    drassel::InSetup as;
    return kit::truthy(bi::audio_is_playing(sound));
}

// Until every stream thread has taken and carried out what was sent to it.
void AwaitStreamThreads() {
    std::vector<std::pair<OggStreamThread*, uint32_t>> from;
    for (int voice = 0; voice < COggAudio::ThreadCount(); ++voice) {
        int channel = 0;
        if (OggStreamThread* t = COggAudio::GetThread(voice, &channel)) from.push_back({t, t->rounds.load()});
    }
    for (const auto& [t, rounds] : from)
        while (t->thread.running && t->rounds.load() - rounds < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void DismissPopups() {
    drassel::InSetup as;
    for ([[maybe_unused]] CInstance* p : kit::with(obj::obj_menuPopup)) bi::instance_destroy();
}

// Just back at the main menu: once its alarm has played the tracks and the
// replaced one's stop was sent (with the stream threads held meanwhile, as a
// loaded machine may keep them, when `hold`), the stream threads have carried
// it out and a frame has passed, the music voices left.
int MusicVoicesOnceStarted(int music, bool hold) {
    HeldStreamThreads held;
    if (!hold) held.Release();
    const bool started = drassel::FramesUntil(30, [&] {
        drassel::InSetup as;
        return kit::global[var::music].get().int32() != music && !InSoftStop();
    });
    EXPECT_TRUE(started) << drassel::Log();
    held.Release();
    AwaitStreamThreads();
    drassel::Frames(1);
    return MusicVoices();
}

class MusicAfterStops : public ::testing::Test {
protected:
    void SetUp() override {
        // The music group's file is read from the save area.
        const std::string program = DRASSEL_PROGRAM_FILE;
        drassel::BootOptions options;
        options.saveFiles.push_back(
            {"audiogroup1.dat", drassel::ReadText(program.substr(0, program.rfind('/')) + "/audiogroup1.dat")});
        ASSERT_FALSE(options.saveFiles.back().second.empty());
        ASSERT_TRUE(drassel::Boot(options)) << drassel::BootFailure();
        ASSERT_TRUE(drassel::FramesUntil(60, [] { return drassel::RoomIndex() == rm::rm_mainMenu; }));
        // The music group loads on a thread of its own.
        bool playing = false;
        for (int i = 0; i < 2000 && !playing; ++i) {
            drassel::Frames(1);
            playing = MusicVoices() > 0 && !InSoftStop();
            if (!playing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(playing) << drassel::Log();
        ASSERT_TRUE(hostile::Write(kPath, hostile::Base("quiet")));
    }
    void TearDown() override {
        drassel::InSetup as;
        kit::set_frame_guard(0);
        kit::set_memory_ceiling(game::kMemoryCeiling);
    }
    // No stream thread calls the sound library while the process ends.
    static void TearDownTestSuite() {
        Audio_StopAll(false);
        drassel::Frames(2);
        Audio_Quit();
    }
    // Plays the level until its fighter is in, stops it by `stop`, and comes
    // back to the main menu: the music voices there.
    template <class Stop>
    int StoppedPlay(bool hold, Stop&& stop) {
        int music = 0;
        {
            drassel::InSetup as;
            music = kit::global[var::music].get().int32();
        }
        hostile::StartPlay(kPath);
        EXPECT_TRUE(drassel::FramesUntil(30, [] { return drassel::InstanceCount(obj::obj_hmnPlayer) == 1; }));
        stop();
        EXPECT_TRUE(drassel::FramesUntil(30, [] { return drassel::RoomIndex() == rm::rm_mainMenu; })) << drassel::Log();
        {
            drassel::InSetup as;
            kit::set_frame_guard(0);
        }
        const int voices = MusicVoicesOnceStarted(music, hold);
        DismissPopups();
        return voices;
    }
    void ExpectOneVoiceAfterEachStop(const char* route, bool byTheCeiling) {
        int twice = 0;
        for (int i = 0; i < kStops && !HasFatalFailure(); ++i) {
            drassel::ClearLog();
            // Every other stop with the stream threads held at the menu's start.
            const bool hold = i % 2 == 0;
            const int voices = byTheCeiling ? CeilingStop(hold) : GuardStop(hold);
            if (voices != 1) ++twice;
            ASSERT_NE(drassel::Log().find(route), std::string::npos) << drassel::Log();
            EXPECT_FALSE(IsPlaying(snd::msc_ambient1)) << "stop " << i;
            EXPECT_TRUE(IsPlaying(snd::msc_ambient0)) << "stop " << i;
        }
        EXPECT_EQ(twice, 0) << "of " << kStops << " stops";
        EXPECT_EQ(drassel::LastError(), "");
    }
    int GuardStop(bool hold) {
        return StoppedPlay(hold, [] {
            drassel::InSetup as;
            kit::set_frame_guard(1, &RunawayClock, &IdleClock);
        });
    }
    int CeilingStop(bool hold) {
        return StoppedPlay(hold, [] {
            drassel::InSetup as;
            kit::set_memory_ceiling(0);
            EXPECT_EQ(bi::instance_create(200, 200, obj::obj_block), kit::Value(kit::noone));
            kit::set_memory_ceiling(game::kMemoryCeiling);
        });
    }
};

}  // namespace

TEST_F(MusicAfterStops, TheFrameGuardsStopsLeaveOneMusicVoice) {
    ExpectOneVoiceAfterEachStop("frame guard: the level is left for the main menu", false);
}

TEST_F(MusicAfterStops, TheMemoryCeilingsStopsLeaveOneMusicVoice) {
    ExpectOneVoiceAfterEachStop("memory ceiling: the level is left for the main menu", true);
}

}  // namespace test_music_after_stops
