// The voice pool: instance ids, choosing and stealing voices, stopping,
// pausing and the channel count.
#include <AL/al.h>

#include <chrono>
#include <thread>

#include "audio_fixture.h"

namespace test_voices {

namespace {

// Two one-second sounds, snd_a at index 0 and snd_b at index 1. They share one tone and differ
// only in name, so a test can tell them apart by index and nothing else.
class Voices : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        BankSound a;
        a.name = "snd_a";
        a.image = Tone(22050);
        BankSound b = a;
        b.name = "snd_b";
        Load({a, b});
    }
    // Fills every voice of a pool of count voices with snd_a looping at the priority.
    std::vector<int> Fill(int count, double priority) {
        // Pass a count that the rounding keeps, such as 4: asking for 3 would make 6 voices and
        // leave three of them free, so later plays would not have to steal.
        Audio_SetChannelCount(count);
        std::vector<int> ids;
        for (int i = 0; i < count; ++i) ids.push_back(Audio_PlaySimpleSound(0, priority, 1));
        return ids;
    }
};

}  // namespace

TEST_F(Voices, InstanceIdsGrowByOneEvenOnAReusedVoice) {
    const int first = Audio_PlaySimpleSound(0, 1, 0);
    // The true stops the voice at once. A soft stop would hold it for two more ticks, and the
    // second play would need another voice.
    Audio_StopVoice(Audio_FindVoice(first), true);
    const int second = Audio_PlaySimpleSound(0, 1, 0);
    EXPECT_GT(first, AUDIO_INSTANCE_BASE);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(AudioVoices.size(), 1u) << "the released voice was reused";
}

TEST_F(Voices, ChannelCountRoundsUp) {
    // The result never drops below 4, even for -5, and does not grow steadily: 3 gives 6 but 4
    // gives 4. Code that needs the real size has to read it back from AudioChannelCount.
    const int cases[][2] = {{1, 4}, {2, 4}, {3, 6}, {4, 4}, {5, 6}, {6, 8}, {7, 10}, {8, 8}, {-5, 4}};
    for (const auto& c : cases) {
        Audio_SetChannelCount(c[0]);
        EXPECT_EQ(AudioSources.size(), static_cast<size_t>(c[1])) << c[0];
        EXPECT_EQ(AudioChannelCount, c[1]);
    }
    // Asking for the current count changes nothing: voices survive.
    Audio_SetChannelCount(8);
    const int id = Audio_PlaySimpleSound(0, 1, 1);
    Audio_SetChannelCount(8);
    EXPECT_NE(Audio_FindVoice(id), nullptr);
}

TEST_F(Voices, EqualPriorityIsRefusedAHigherOneStealsTheFirstLowest) {
    const std::vector<int> ids = Fill(4, 5.0);
    // Stealing needs a strictly higher priority: against voices at 5.0 both 5.0 and 1.0 are
    // refused with -1, and 6.0 gets through.
    EXPECT_EQ(Audio_PlaySimpleSound(1, 5.0, 0), -1);
    EXPECT_EQ(Audio_PlaySimpleSound(1, 1.0, 0), -1);
    const int stolen = Audio_PlaySimpleSound(1, 6.0, 0);
    ASSERT_GT(stolen, 0);
    EXPECT_EQ(Audio_FindVoice(ids[0]), nullptr) << "the first voice in list order was taken";
    // The stolen voice object is reused in its place in the list; only its instance id changes, so
    // the old id finds nothing.
    EXPECT_EQ(Audio_FindVoice(stolen), AudioVoices[0]);
    EXPECT_NE(Audio_FindVoice(ids[1]), nullptr);
}

TEST_F(Voices, ASoftStoppedVoiceIsStolenFirst) {
    const std::vector<int> ids = Fill(4, 5.0);
    Audio_StopSound(ids[2]);
    // The soft stop drops the priority far below normal values, so a play at 0.5 gets this voice
    // although the other three hold 5.0.
    EXPECT_FLOAT_EQ(AudioVoices[2]->priority, -1e9f);
    const int id = Audio_PlaySimpleSound(1, 0.5, 0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Audio_FindVoice(id), AudioVoices[2]);
}

TEST_F(Voices, UncompressedNeverStealsAStreamedVoice) {
    const std::vector<int> ids = Fill(4, 5.0);
    // Voice 1 streams at a low priority.
    AudioVoices[1]->streamed = true;
    // At 0.0 this would be the lowest voice and the natural one to steal. The play has to pass
    // over it and take voice 0 at 5.0.
    AudioVoices[1]->priority = 0.0f;
    const int id = Audio_PlaySimpleSound(1, 6.0, 0);
    ASSERT_GT(id, 0);
    EXPECT_EQ(Audio_FindVoice(id), AudioVoices[0]);
    // The flag was set by hand with no stream behind it, so it is taken back before the fixture
    // cleans up.
    AudioVoices[1]->streamed = false;
}

TEST_F(Voices, SoftStopIsSilentAtOnceAndStopsOnTheSecondTick) {
    const int id = Audio_PlaySimpleSound(0, 1, 1);
    // The source is fetched before the stop, because afterwards the id no longer leads to its
    // voice.
    const unsigned source = SourceOf(id);
    ASSERT_NE(source, 0u);
    EXPECT_TRUE(Audio_IsPlaying(id));
    Audio_StopSound(id);
    EXPECT_FALSE(Audio_IsPlaying(id)) << "a voice in its soft stop is no longer found by its id";
    // The gain drops at once while the source runs on. The first tick leaves it playing, and the
    // second stops it and frees the voice.
    EXPECT_FLOAT_EQ(SourceF(source, AL_GAIN), 0.0f);
    EXPECT_EQ(State(source), AL_PLAYING);
    Tick();
    EXPECT_EQ(State(source), AL_PLAYING);
    EXPECT_TRUE(AudioVoices[0]->active);
    Tick();
    EXPECT_NE(State(source), AL_PLAYING);
    EXPECT_FALSE(AudioVoices[0]->active);
}

// The same calls take a sound index or an instance id. Ids lie above AUDIO_INSTANCE_BASE, so 0 and
// 1 here mean the sounds and a1, a2 and b single voices.
TEST_F(Voices, PlayingPausedAndResumedBySoundAndInstance) {
    const int a1 = Audio_PlaySimpleSound(0, 1, 1);
    const int a2 = Audio_PlaySimpleSound(0, 1, 1);
    const int b = Audio_PlaySimpleSound(1, 1, 1);
    Audio_PauseSound(a1);
    EXPECT_TRUE(Audio_IsPaused(a1));
    EXPECT_FALSE(Audio_IsPaused(a2));
    EXPECT_TRUE(Audio_IsPaused(0)) << "any voice of the sound";
    EXPECT_TRUE(Audio_IsPlaying(a1)) << "paused counts as playing";
    Audio_PauseSound(0);
    EXPECT_TRUE(Audio_IsPaused(a2));
    EXPECT_FALSE(Audio_IsPaused(b));
    Audio_ResumeAll();
    EXPECT_FALSE(Audio_IsPaused(0));
    EXPECT_EQ(State(SourceOf(a2)), AL_PLAYING);
    Audio_PauseAll();
    EXPECT_TRUE(Audio_IsPaused(1));
}

TEST_F(Voices, StopAllAtOnceReleasesEveryVoice) {
    Audio_PlaySimpleSound(0, 1, 1);
    Audio_PlaySimpleSound(1, 1, 1);
    // With true no tick is needed: the voices are inactive as soon as the call returns.
    Audio_StopAll(true);
    for (CAudioVoice* v : AudioVoices) EXPECT_FALSE(v->active);
    EXPECT_FALSE(Audio_IsPlaying(0));
    EXPECT_FALSE(Audio_IsPlaying(1));
}

TEST_F(Voices, MissingSoundGivesZeroAndOldSystemMinusOne) {
    // A missing sound gives 0, unlike the -1 of a full pool or of the old system.
    EXPECT_EQ(Audio_PlaySimpleSound(55, 1, 0), 0);
    EXPECT_EQ(Audio_PlaySoundAt(55, 0, 0, 0, 1, 2, 1, 0, 1), 0);
    OptionUseNewAudio = false;
    EXPECT_EQ(Audio_PlaySimpleSound(0, 1, 0), -1);
    OptionUseNewAudio = true;
}

TEST_F(Voices, PlayAtSetsThePositionAndFalloff) {
    const int id = Audio_PlaySoundAt(0, 10, 20, 30, 50, 500, 2, 1, 1);
    const unsigned source = SourceOf(id);
    ASSERT_NE(source, 0u);
    ALfloat pos[3];
    alGetSourcefv(source, AL_POSITION, pos);
    EXPECT_FLOAT_EQ(pos[0], 10);
    EXPECT_FLOAT_EQ(pos[1], 20);
    EXPECT_FLOAT_EQ(pos[2], 30);
    EXPECT_FLOAT_EQ(SourceF(source, AL_REFERENCE_DISTANCE), 50);
    EXPECT_FLOAT_EQ(SourceF(source, AL_MAX_DISTANCE), 500);
    EXPECT_FLOAT_EQ(SourceF(source, AL_ROLLOFF_FACTOR), 2);
    // Starting at -1 keeps a query that writes nothing from passing as AL_FALSE, which is 0.
    ALint relative = -1;
    alGetSourcei(source, AL_SOURCE_RELATIVE, &relative);
    EXPECT_EQ(relative, AL_FALSE);
}

namespace {

// The voice pool by the frame clock: snd_a of 0.1 s (three frames at the 30
// frames a second of no room) and snd_b of 1 s.
class FrameClock : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        BankSound a;
        a.name = "snd_a";
        a.image = Tone(2205);
        BankSound b = a;
        b.name = "snd_b";
        b.image = Tone(22050);
        Load({a, b});
        // Set before any play, so a voice is counted from its start: 3 frames for snd_a and 30 for
        // snd_b.
        Audio_SetFrameClock(true);
    }
};

}  // namespace

// A sample plays for its length in frames, whatever the mixer did meanwhile:
// its source has run dry long before the count ends it; paused frames are not
// counted, its voice is not taken while it plays, and a looping one plays
// until it is stopped.
TEST_F(FrameClock, ASamplePlaysForItsLengthInFrames) {
    const int a = Audio_PlaySimpleSound(0, 1, 0);
    const int loop = Audio_PlaySimpleSound(1, 1, 1);
    ASSERT_GT(a, 0);
    const unsigned source = SourceOf(a);
    // Waits at most 3 s for a sample of 0.1 s. Once the source has run dry, only the frame count
    // can still report the voice as playing.
    for (int i = 0; i < 300 && State(source) == AL_PLAYING; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(State(source), AL_PLAYING);
    Tick();
    EXPECT_TRUE(Audio_IsPlaying(a)) << "two of its three frames left";
    Audio_PauseSound(a);
    // Five ticks exceed the two frames left, so the voice would end here if paused frames counted.
    Tick(5);
    EXPECT_TRUE(Audio_IsPaused(a));
    EXPECT_TRUE(Audio_IsPlaying(a));
    Audio_ResumeSound(a);
    EXPECT_FALSE(Audio_IsPaused(a));
    Tick();
    EXPECT_TRUE(Audio_IsPlaying(a)) << "one frame left";
    // The id follows directly on that of the loop, since no other play came between.
    EXPECT_EQ(Audio_PlaySimpleSound(0, 1, 0), loop + 1);
    EXPECT_EQ(AudioVoices.size(), 3u) << "the new play took a voice of its own";
    Tick();
    EXPECT_FALSE(Audio_IsPlaying(a));
    EXPECT_FALSE(AudioVoices[0]->active);
    // 100 ticks are well past the 30 frames of snd_b.
    Tick(100);
    EXPECT_TRUE(Audio_IsPlaying(loop)) << "past its length";
    Audio_StopSound(loop);
    // Two ticks, because the soft stop ends the voice on the second.
    Tick(2);
    EXPECT_FALSE(Audio_IsPlaying(loop));
}

// A voice that started before the clock was set plays its whole length from then.
TEST_F(FrameClock, AVoiceStartedBeforeTheClockPlaysItsLengthFromThen) {
    // SetUp switched the clock on; it goes off so that both voices start without it.
    Audio_SetFrameClock(false);
    const int a = Audio_PlaySimpleSound(0, 1, 0);
    const int paused = Audio_PlaySimpleSound(0, 1, 0);
    Audio_PauseSound(paused);
    // Ten ticks are more than the three frames of snd_a, yet none is charged once the clock is
    // set: the voice still lasts 2 + 1 ticks.
    Tick(10);
    Audio_SetFrameClock(true);
    EXPECT_TRUE(Audio_IsPaused(paused));
    Tick(2);
    EXPECT_TRUE(Audio_IsPlaying(a));
    Tick();
    EXPECT_FALSE(Audio_IsPlaying(a));
    EXPECT_TRUE(Audio_IsPlaying(paused)) << "its paused frames are not counted";
    Audio_ResumeSound(paused);
    // No frame was used up while paused, so all three are still to come.
    Tick(3);
    EXPECT_FALSE(Audio_IsPlaying(paused));
}

}  // namespace test_voices
