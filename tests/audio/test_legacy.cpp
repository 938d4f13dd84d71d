// The legacy sound system: its table from SOND and AUDO, WAVE sounds on four
// sources, fades in frames, and the music channel's names.
#include <AL/al.h>

#include "audio_fixture.h"
#include "console_capture.h"
#include "runtime/audio/sound_legacy.h"
#include "runtime/data/async_queue.h"
#include "runtime/run/options.h"
#include "runtime/run/runner.h"

namespace test_legacy {

namespace {

// Exercises the older sound system, where a sound in the table leads through GetSoundId to a
// device slot with four OpenAL sources and one volume. The bank has a WAVE sound at 0, a gap at 1
// and a music sound at 2, so lookups can be tried on a present and on a missing entry. Volume
// changes run over frames and need Tick before they can be heard. Music goes through SoundHardware
// and the MCI and CD functions, which are tested by their log lines and answers since no playable
// file or disc is there.
class Legacy : public AudioTest {
protected:
    void SetUp() override {
        // Set before Audio_StartUp so that the legacy system is the one that starts; the base
        // fixture's own SetUp is not called.
        OptionUseNewAudio = false;
        AudioDisabled = false;
        Async_ClearQueue();
        Audio_StartUp();
        BankSound wav;
        wav.name = "snd_wav";
        wav.image = Tone(22050);
        wav.volume = 0.5f;
        BankSound music;
        music.name = "snd_music";
        music.fileName = "theme.mid";
        music.kind = 1;
        // The bank is a member, so the bytes that the two calls below read stay in place for the
        // whole test.
        bank.emplace(std::vector<std::optional<BankSound>>{wav, std::nullopt, music}, std::vector<std::string>{});
        uint8_t* base = bank->bytes.data();
        Sound_Init(base + bank->sond, 0, base);
        Wave_Init(base + bank->audo, 0, base);
    }
};

}  // namespace

TEST_F(Legacy, TableNamesAndLookups) {
    EXPECT_EQ(Sound_GetCount(), 3);
    EXPECT_TRUE(Sound_Exists(0));
    EXPECT_FALSE(Sound_Exists(1));
    EXPECT_FALSE(Sound_Exists(3));
    EXPECT_STREQ(Sound_GetName(0), "snd_wav");
    EXPECT_STREQ(Sound_GetName(1), "<undefined>");
    EXPECT_EQ(Sound_Find("snd_music"), 2);
    // Names are matched with regard to case.
    EXPECT_EQ(Sound_Find("SND_MUSIC"), -1);
    EXPECT_DOUBLE_EQ(Sound_Get(0)->volume, 0.5);
    EXPECT_EQ(Sound_Get(0)->preload, 0) << "the word at 28 (group 0) gives no preload";
    EXPECT_TRUE(Sound_Delete(0));
    // Deleting leaves a gap like the one at 1, so a second delete finds nothing and answers false.
    EXPECT_FALSE(Sound_Delete(0));
    EXPECT_EQ(Sound_Find("snd_wav"), -1);
}

TEST_F(Legacy, CopiesTakeTheNextOfFourSourcesAndTheFifthRestartsTheFirst) {
    CSound* sound = Sound_Get(0);
    const int slot = sound->GetSoundId();
    ASSERT_GE(slot, 0);
    DeviceSound* device = LegacySound_Device(slot);
    ASSERT_NE(device, nullptr);
    for (int i = 0; i < 3; ++i) Sound_Play(0, true);
    EXPECT_EQ(device->next, 3);
    // After three copies next points at the fourth source, which has not been played yet. The
    // fourth copy wraps next to 0, and the fifth uses source 0 and leaves it at 1.
    EXPECT_EQ(State(device->sources[3]), AL_INITIAL);
    Sound_Play(0, true);
    Sound_Play(0, true);
    EXPECT_EQ(device->next, 1) << "the fifth copy took the first source again";
    for (ALuint source : device->sources) EXPECT_EQ(State(source), AL_PLAYING);
    EXPECT_TRUE(LegacySound_IsPlaying(sound->fileName, slot));
    // One stop silences all copies, so IsPlaying turns false although four sources were sounding.
    LegacySound_Stop(sound->fileName, slot);
    EXPECT_FALSE(LegacySound_IsPlaying(sound->fileName, slot));
}

TEST_F(Legacy, VolumeFadesInFramesAndReachesPlayingSources) {
    const int slot = Sound_Get(0)->GetSoundId();
    DeviceSound* device = LegacySound_Device(slot);
    ASSERT_NE(device, nullptr);
    // Without this tick the loading fade would still be pending and the volume not yet 0.5.
    Tick();  // loading faded to the sound's volume over one frame
    EXPECT_FLOAT_EQ(device->volume, 0.5f);
    Sound_Play(0, true);
    LegacySound_SetVolume(slot, 0.2, 100);  // 3 frames at 30 frames per second
    EXPECT_EQ(device->fadeFrames, 3);
    EXPECT_FLOAT_EQ(device->volume, 0.5f) << "nothing changes at once";
    Tick(3);
    EXPECT_NEAR(device->volume, 0.2f, 1e-6);
    EXPECT_NEAR(SourceF(device->sources[0], AL_GAIN), 0.2f, 1e-6);
    LegacySound_SetMasterVolume(0.5f);
    // 1 ms is less than a frame but still counts as one, so a single tick completes the change.
    LegacySound_SetVolume(slot, 0.4, 1);
    Tick();
    EXPECT_NEAR(SourceF(device->sources[0], AL_GAIN), 0.2f, 1e-6) << "0.4 x the master volume 0.5";
}

TEST_F(Legacy, MidiPlaysTheMp3OfTheSameName) {
    Runner_SetGameDirectory("/nonexistent_game_dir/");
    LogCapture log;
    // The folder does not exist, so opening fails and the log line shows the path that was built:
    // theme.mid became theme.mp3.
    Sound_Play(2, false);
    EXPECT_TRUE(log.Has("error opening mp3 file /nonexistent_game_dir/theme.mp3 - ")) << log.text;
    // Exactly three characters are replaced whatever the extension's length: song.midi loses "idi"
    // and gives song.mmp3.
    SoundHardware::PlayMIDI("song.midi", false);
    EXPECT_TRUE(log.Has("/nonexistent_game_dir/song.mmp3")) << "the last three characters become mp3";
    SoundHardware::PlayMP3("/abs/tune.mp3", false);
    EXPECT_TRUE(log.Has("error opening mp3 file /abs/tune.mp3 - ")) << "a rooted name is the path";
    Runner_SetGameDirectory(nullptr);
}

TEST_F(Legacy, MissingSoundsReportAndTheNewSystemSilencesTheRows) {
    LogCapture log;
    // Index 1 is the gap in the bank.
    Sound_Play(1, false);
    EXPECT_TRUE(log.Has("Sound does not exist."));
    // Adding fails with -1, yet the table has grown from 3 to 4, so the count alone does not tell
    // how many sounds can be played.
    EXPECT_EQ(Sound_Add("/no/such/file.wav", 0, true), -1);
    EXPECT_EQ(Sound_GetCount(), 4) << "the slot and its name stay";
    EXPECT_STREQ(Sound_GetName(3), "/no/such/file.wav");
}

// Needs no fixture: these commands are refused before any sound would have to play.
TEST(MusicChannel, CommandStrings) {
    char answer[64];
    // A nonzero result is an error code, and the answer buffer is then an empty string.
    EXPECT_NE(MCI_SendString("open cdaudio", answer, sizeof answer), 0);
    EXPECT_STREQ(answer, "");
    EXPECT_NE(MCI_SendString("status MediaFile9 mode", answer, sizeof answer), 0);
    EXPECT_NE(MCI_SendString("bogus", answer, sizeof answer), 0);
    char text[256];
    // Passes no answer buffer, and hands the error code straight on to be turned into text.
    MCI_GetErrorString(MCI_SendString("open \"/no/such.mp3\" type mpegvideo alias X", nullptr, 0), text, sizeof text);
    EXPECT_STREQ(text, "The specified file cannot be found.");
    EXPECT_FALSE(CD_Present());
    EXPECT_EQ(CD_Play(1, 2), 0) << "no disc: nothing is played";
    EXPECT_EQ(CD_TrackPosition(), 0);
}

}  // namespace test_legacy
