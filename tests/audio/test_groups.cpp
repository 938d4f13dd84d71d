// Audio groups: loading from audio-group files on a loader thread, the event
// of a finished load, unloading once silent, and group gain.
#include <AL/al.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "audio_fixture.h"
#include "console_capture.h"
#include "runtime/run/runner.h"

namespace test_groups {

namespace {

namespace fs = std::filesystem;

// Runs audio groups through their whole life against real files in a temporary game directory.
// Load refuses a missing or malformed file, otherwise it puts the group in state 1 while a thread
// fills the sounds' buffers. Only a later Tick on the test's own thread makes the group count as
// loaded and posts the event. Unload stops the voices and puts the group in state 3, and ticks
// bring it back to state 0 once nothing sounds any more. A test therefore has to write its group
// file before Load and keep ticking afterwards.
class Groups : public AudioTest {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        folder = fs::temp_directory_path() / ("drassel_audio_groups_" + std::to_string(::getpid()));
        // Clears what an earlier run with the same id may have left, since one test relies on the
        // group file being absent.
        fs::remove_all(folder);
        fs::create_directories(folder);
        gameDirectory = folder.string() + "/";
        // The string is a member and not a local, so the pointer handed over here stays valid for
        // the whole test.
        Runner_SetGameDirectory(gameDirectory.c_str());
        AudioTest::SetUp();
        BankSound main;
        main.name = "snd_main";
        main.image = Tone(2205);
        BankSound music;  // group 1: its data lies in audiogroup1.dat
        music.name = "snd_music";
        music.group = 1;
        BankSound menu = music;
        menu.name = "snd_menu";
        menu.group = 1;
        // Sounds 1 and 2 both belong to group 1 and take its file's images in this order. Groups 2
        // and 3 have a name but no sounds, and 4 is the first number outside the table.
        Load({main, music, menu}, {"audiogroup_default", "audiogroup_music", "audiogroup_menu", "audiogroup_none"});
    }
    void TearDown() override {
        // Audio goes down first, while the game directory and its files still exist.
        AudioTest::TearDown();
        Runner_SetGameDirectory(nullptr);
        fs::remove_all(folder);
    }
    void WriteGroupFile(int group, const std::vector<uint8_t>& bytes) {
        std::ofstream out(folder / ("audiogroup" + std::to_string(group) + ".dat"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Ticks until the group has loaded (at most two seconds).
    bool WaitLoaded(int group) {
        for (int i = 0; i < 200 && !CAudioGroupManager::IsLoaded(group); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Waiting alone would not be enough, because the group only becomes loaded within a
            // tick.
            Tick();
        }
        return CAudioGroupManager::IsLoaded(group);
    }
    fs::path folder;
    std::string gameDirectory;
};

}  // namespace

TEST_F(Groups, GroupZeroIsAlwaysLoaded) {
    // There is nothing to load for group 0, so Load answers false although the group counts as
    // loaded.
    EXPECT_FALSE(CAudioGroupManager::Load(0));
    EXPECT_TRUE(CAudioGroupManager::IsLoaded(0));
    EXPECT_EQ(CAudioGroupManager::GetProgress(0), 100.0);
    EXPECT_STREQ(CAudioGroupManager::GetName(1), "audiogroup_music");
    EXPECT_STREQ(CAudioGroupManager::GetName(9), "<undefined>");
    EXPECT_EQ(CAudioGroupManager::Get(1)->soundCount, 2);
    EXPECT_FALSE(CAudioGroupManager::Load(3)) << "a group without sounds";
    EXPECT_FALSE(CAudioGroupManager::Load(4)) << "outside the table";
}

TEST_F(Groups, MissingAndMalformedFilesAreRefused) {
    LogCapture log;
    EXPECT_FALSE(CAudioGroupManager::Load(1));
    EXPECT_TRUE(log.Has("Failed to load audiogroup1.dat\n"));
    std::vector<uint8_t> bad = archive::AudioGroupFile_Build({Tone(100), Tone(100)});
    // One wrong byte is enough to have the file refused before any loading starts.
    bad[8] = 'X';
    WriteGroupFile(1, bad);
    EXPECT_FALSE(CAudioGroupManager::Load(1));
    EXPECT_TRUE(log.Has("Format error loading audiogroup1.dat\n"));
    // A refused load leaves state 0, so it can be tried again, as the second Load above does.
    EXPECT_EQ(CAudioGroupManager::Get(1)->state, 0);
}

TEST_F(Groups, LoadPlayUnloadCycle) {
    WriteGroupFile(1, archive::AudioGroupFile_Build({Tone(2205), Tone(22050)}));
    LogCapture log;
    // The two ways of playing refuse differently: -1 here, but 0 from Audio_PlaySoundAt.
    EXPECT_EQ(Audio_PlaySimpleSound(1, 1, 0), -1);
    EXPECT_EQ(Audio_PlaySoundAt(1, 0, 0, 0, 1, 2, 1, 0, 1), 0);
    EXPECT_TRUE(log.Has("snd_music: Audio Group 1 is not loaded\n"));
    ASSERT_TRUE(CAudioGroupManager::Load(1));
    EXPECT_FALSE(CAudioGroupManager::Load(1)) << "already loading";
    ASSERT_TRUE(WaitLoaded(1));
    EXPECT_TRUE(log.Has("Audio group 1 -> Loaded\n"));
    // Reading the events does not use them up: the check at the end of this test still counts this
    // one.
    const std::vector<PostedEvent> events = PostedEvents();
    ASSERT_EQ(events.size(), 1u);
    const PostedEvent& event = events[0];
    EXPECT_EQ(event.subtype, 72);
    EXPECT_EQ(MapOf(event.map).texts.at("type"), "audiogroup_load");
    EXPECT_EQ(MapOf(event.map).numbers.at("group_id"), 1);
    EXPECT_EQ(CAudioGroupManager::GetProgress(1), 100.0);
    EXPECT_FLOAT_EQ(Audio_GetLength(2), 1.0f) << "the second sound took the second image";

    const int id = Audio_PlaySimpleSound(2, 1, 1);
    ASSERT_GT(id, 0);
    // The group stops counting as loaded at once, but its file data has to stay until the voice,
    // which is still fading out, no longer needs it.
    EXPECT_TRUE(CAudioGroupManager::Unload(1));
    EXPECT_FALSE(CAudioGroupManager::IsLoaded(1));
    EXPECT_EQ(CAudioGroupManager::Get(1)->state, 3);
    EXPECT_FALSE(Audio_IsPlaying(id));
    Tick();
    EXPECT_EQ(CAudioGroupManager::Get(1)->state, 3) << "a voice still sounds";
    EXPECT_NE(CAudioGroupManager::Get(1)->fileData, nullptr);
    Tick(2);
    EXPECT_EQ(CAudioGroupManager::Get(1)->state, 0);
    EXPECT_EQ(CAudioGroupManager::Get(1)->fileData, nullptr);
    // -1 marks a sound without a buffer; the next load has to fill it again.
    EXPECT_EQ(Audio_GetSound(2)->alBuffer, -1);
    EXPECT_EQ(PostedEvents().size(), 1u) << "nothing more is posted";
}

TEST_F(Groups, ALengthAskedWhileTheGroupLoadsIsTheLoadedSounds) {
    WriteGroupFile(1, archive::AudioGroupFile_Build({Tone(2205), Tone(22050)}));
    ASSERT_TRUE(CAudioGroupManager::Load(1));
    // The loader fills the sounds' buffers; the length waits for it.
    EXPECT_FLOAT_EQ(Audio_GetLength(2), 1.0f);
    // The length call waited for the data but did not finish the load: state, event and IsLoaded
    // still need the tick.
    EXPECT_EQ(CAudioGroupManager::Get(1)->state, 1) << "loaded at the next tick";
    ASSERT_TRUE(WaitLoaded(1));
    EXPECT_EQ(PostedEvents().size(), 1u);
    // 2205 samples at 22050 per second make 0.1 s; the second image's 22050 make the 1.0 s above.
    EXPECT_FLOAT_EQ(Audio_GetLength(1), 0.1f);
}

TEST_F(Groups, GroupGainSetsEachSoundOfTheGroup) {
    Audio_SetGroupGain(1, 0.25f, 0);
    EXPECT_FLOAT_EQ(Audio_GetGain(1), 0.25f);
    EXPECT_FLOAT_EQ(Audio_GetGain(2), 0.25f);
    EXPECT_FLOAT_EQ(Audio_GetGain(0), 1.0f);
    // Each sound of the group gets its own fade of 30 frames; the group keeps no common one that
    // the tick would have to share out.
    Audio_SetGroupGain(1, 1.0f, 1000);
    EXPECT_EQ(Audio_GetSound(1)->gainFrames, 30);
    EXPECT_EQ(Audio_GetSound(2)->gainFrames, 30);
}

}  // namespace test_groups
