// Gains, fades, pitch and track positions.
#include <AL/al.h>

#include "audio_fixture.h"
#include "runtime/graphics/room.h"
#include "runtime/run/run_state.h"

namespace test_gain {

namespace {

// Checks how gain, pitch and track position are kept separately for a sound and for the voices
// playing it. The source's gain is the product of both levels, here with a sound that starts at
// volume 0.5. A set with time 0 acts at once, while a longer one becomes a number of frames that
// Tick works off. The frame rate comes from the current room, or is 30 without one, so most tests
// count 1000 ms as 30 frames.
class Gain : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        BankSound a;
        a.name = "snd_a";
        a.image = Tone(22050);
        a.volume = 0.5f;
        Load({a});
    }
};

}  // namespace

TEST_F(Gain, FadeFramesFromMilliseconds) {
    CRoom room;
    Run_SetCurrentRoom(&room);
    // The counts follow from whole milliseconds per frame: at speed 60, 1000 / 60 = 16 and 1000 /
    // 16 = 62, not 60. The results never fall below one frame, and speed 2000 counts as 1 ms per
    // frame, so 5 ms are 5 frames.
    const struct {
        int speed, ms, frames;
    } cases[] = {{60, 1000, 62}, {60, 10, 1}, {30, 1000, 30}, {30, 0, 1}, {2000, 5, 5}, {0, 1000, 1}};
    for (const auto& c : cases) {
        room.speed = c.speed;
        EXPECT_EQ(Audio_FadeFrames(c.ms), c.frames) << c.speed << " " << c.ms;
    }
    // The room is a local object, so it must stop being the current one before the test returns.
    Run_SetCurrentRoom(nullptr);
    EXPECT_EQ(Audio_FadeFps(), 30) << "no room: 30 frames per second";
}

TEST_F(Gain, ImmediateSoundGainReachesEveryVoiceAtOnce) {
    const int a = Audio_PlaySimpleSound(0, 1, 1);
    const int b = Audio_PlaySimpleSound(0, 1, 1);
    Audio_SetGain(b, 0.5f, 0);
    // Replaces the bank's volume 0.5 and reaches the sources without a tick: voice a gets 1 x 0.8,
    // voice b 0.5 x 0.8 = 0.4.
    Audio_SetGain(0, 0.8f, 0);
    EXPECT_FLOAT_EQ(SourceF(SourceOf(a), AL_GAIN), 0.8f);
    EXPECT_FLOAT_EQ(SourceF(SourceOf(b), AL_GAIN), 0.4f) << "voice gain x sound gain";
    Audio_SetGain(0, -3.0f, 0);
    EXPECT_FLOAT_EQ(Audio_GetGain(0), 0.0f);
    Audio_SetGain(0, 2.0f, 0);
    EXPECT_FLOAT_EQ(Audio_GetGain(0), 2.0f) << "an immediate set has no upper clamp";
}

TEST_F(Gain, FadeRunsOverItsFramesAndStopsAtOne) {
    Audio_SetGain(0, 1.5f, 1000);  // 30 frames at 30 frames per second
    const CAudioSound* s = Audio_GetSound(0);
    EXPECT_EQ(s->gainFrames, 30);
    // The fade goes from 0.5 to 1.5 in 30 steps of 1/30, so after 6 of them the gain is 0.5 + 0.2
    // = 0.7.
    Tick(6);
    EXPECT_NEAR(Audio_GetGain(0), 0.7f, 1e-5);
    Tick(30);
    EXPECT_FLOAT_EQ(Audio_GetGain(0), 1.0f) << "a fade is clamped to 1";
    EXPECT_EQ(s->gainFrames, 0);
}

TEST_F(Gain, NewFadeReplacesAndImmediateSetEnds) {
    Audio_SetGain(0, 1.0f, 1000);
    Tick(5);
    Audio_SetGain(0, 0.0f, 100);  // 3 frames
    EXPECT_EQ(Audio_GetSound(0)->gainFrames, 3);
    Tick(1);
    Audio_SetGain(0, 0.3f, 0);
    EXPECT_EQ(Audio_GetSound(0)->gainFrames, 0);
    // A fade left over from before would pull the gain away from 0.3 during these ticks.
    Tick(3);
    EXPECT_FLOAT_EQ(Audio_GetGain(0), 0.3f);
}

TEST_F(Gain, InstanceFadeAndTheTicksGainProduct) {
    const int id = Audio_PlaySimpleSound(0, 1, 1);
    Audio_SetGain(id, 0.0f, 100);  // 3 frames
    Tick(3);
    EXPECT_NEAR(Audio_GetGain(id), 0.0f, 1e-6);
    Audio_SetGain(id, 1.0f, 0);
    Tick();
    EXPECT_FLOAT_EQ(SourceF(SourceOf(id), AL_GAIN), 0.5f);
    // An unknown id answers gain 0, whereas an unknown id's pitch is the neutral 1.
    EXPECT_FLOAT_EQ(Audio_GetGain(999999), 0.0f);
}

TEST_F(Gain, PitchIsClampedAndSetOnSources) {
    const int id = Audio_PlaySimpleSound(0, 1, 1);
    const struct {
        float in, out;
    } cases[] = {{0.0f, 0.0039f}, {1000.0f, 256.0f}, {1.5f, 1.5f}, {-2.0f, 0.0039f}};
    for (const auto& c : cases) {
        Audio_SetPitch(0, c.in);
        EXPECT_FLOAT_EQ(Audio_GetPitch(0), c.out);
        EXPECT_FLOAT_EQ(SourceF(SourceOf(id), AL_PITCH), c.out);
    }
    Audio_SetPitch(id, 2.0f);
    EXPECT_FLOAT_EQ(Audio_GetPitch(id), 2.0f);
    EXPECT_FLOAT_EQ(Audio_GetPitch(0), 0.0039f) << "an instance's pitch leaves the sound's";
    EXPECT_FLOAT_EQ(Audio_GetPitch(424242), 1.0f);
}

TEST_F(Gain, TrackPositionOfASoundMovesOnlyNewInstances) {
    Audio_SetTrackPos(0, 0.25f);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(0), 0.25f);
    Audio_SetTrackPos(0, 1.0f);  // at the length: ignored
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(0), 0.25f);
    Audio_SetTrackPos(0, -1.0f);  // becomes 0
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(0), 0.0f);
    Audio_SetTrackPos(0, 0.5f);
    const int id = Audio_PlaySimpleSound(0, 1, 1);
    // The voice starts at the sound's 0.5 s and plays on, so the position can only be bounded from
    // below; the margin allows for rounding.
    EXPECT_GE(Audio_GetTrackPos(id), 0.5f - 1e-3f);
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(-4), 0.0f);
}

}  // namespace test_gain
