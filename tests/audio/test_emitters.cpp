// The listener, master gain, falloff models and emitters.
#include <AL/al.h>

#include "audio_fixture.h"
#include "console_capture.h"

namespace test_emitters {

namespace {

// Drives the listener and the emitters through the Audio_ functions, then reads the outcome back
// from OpenAL or from the AudioEmitters and AudioVoices tables. Each test starts with one tone as
// sound 0. Master gain, falloff model, gain and pitch reach OpenAL within the call, while
// positions wait for the next Tick, so the tests tick before they read a position. A voice and its
// emitter point at each other, and both links have to go when the voice ends.
class Emitters : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        BankSound a;
        a.name = "snd_a";
        a.image = Tone(22050);
        Load({a});
    }
};

}  // namespace

TEST_F(Emitters, ListenerOtherIndicesDoNothing) {
    // Only listener 0 exists: setting another one is ignored, and asking for its data gives -1 and
    // no map.
    Audio_ListenerSetPosition(1, 5, 6, 7);
    EXPECT_EQ(Audio_ListenerGetData(1), -1);
    Audio_ListenerSetPosition(0, 5, 6, 7);
    Audio_ListenerSetOrientation(0, 1, 0, 0, 0, 0, 1);
    const int map = Audio_ListenerGetData(0);
    ASSERT_GE(map, 0);
    const MadeMap m = MapOf(map);
    EXPECT_EQ(m.numbers.size(), 12u);
    EXPECT_EQ(m.numbers.at("x"), 5);
    EXPECT_EQ(m.numbers.at("z"), 7);
    EXPECT_EQ(m.numbers.at("lookat_x"), 1);
    EXPECT_EQ(m.numbers.at("up_z"), 1);
    Tick();
    ALfloat pos[3];
    alGetListenerfv(AL_POSITION, pos);
    EXPECT_FLOAT_EQ(pos[1], 6) << "the tick hands the listener to OpenAL";
}

TEST_F(Emitters, MasterGainAndFalloffModel) {
    Audio_SetMasterGain(0, -0.5);
    EXPECT_EQ(Audio_GetMasterGain(0), 0.0);
    Audio_SetMasterGain(0, 0.75);
    ALfloat gain = 0;
    alGetListenerf(AL_GAIN, &gain);
    EXPECT_FLOAT_EQ(gain, 0.75f);
    // Listener 0 stands at 0.75 here, so the 0 is the answer for an unknown listener.
    EXPECT_EQ(Audio_GetMasterGain(1), 0.0);
    Audio_SetFalloffModel(3);
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_LINEAR_DISTANCE);
    LogCapture log;
    // An unknown model is logged and the linear one chosen before stays in force.
    Audio_SetFalloffModel(7);
    EXPECT_TRUE(log.Has("Attempting to set audio falloff to unknown model\n"));
    EXPECT_EQ(alGetInteger(AL_DISTANCE_MODEL), AL_LINEAR_DISTANCE);
}

TEST_F(Emitters, TheNinthEmitterGrowsTheTableAndFreedOnesComeBackAsTheyWere) {
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Audio_CreateEmitter(), i);
    // The size counts slots, not emitters in use: with nine created it is 16.
    EXPECT_EQ(AudioEmitters.size(), 8u);
    EXPECT_EQ(Audio_CreateEmitter(), 8);
    EXPECT_EQ(AudioEmitters.size(), 16u);
    Audio_EmitterSetPosition(3, 1, 2, 3);
    Audio_EmitterSetFalloff(3, 10, 20, 3);
    // Freeing only makes the slot inactive. The next create takes slot 3 again instead of a new
    // slot 9, with its old position and falloff, so a caller who wants other values has to set
    // them.
    Audio_FreeEmitter(3);
    EXPECT_FALSE(Audio_EmitterExists(3));
    EXPECT_EQ(Audio_CreateEmitter(), 3);
    float pos[3];
    Audio_EmitterGetPosition(3, pos);
    EXPECT_EQ(pos[2], 3);
    EXPECT_EQ(AudioEmitters[3]->falloffMax, 20);
    // pos[0] still holds 1 from the read before, so the 0 shows that an unknown index writes zeros
    // and does not leave the array alone.
    Audio_EmitterGetPosition(99, pos);
    EXPECT_EQ(pos[0], 0);
    EXPECT_EQ(Audio_EmitterGetPitch(99), 1.0f);
    EXPECT_EQ(Audio_EmitterGetGain(99), 0.0f);
}

TEST_F(Emitters, SoundsOnAnEmitterFollowItsPitchGainAndPosition) {
    const int e = Audio_CreateEmitter();
    Audio_EmitterSetGain(e, 0.5f);
    Audio_SetPitch(0, 1.5f);
    const int id = Audio_PlaySound(e, 0, 1, 1);
    ASSERT_GT(id, 0);
    const unsigned source = SourceOf(id);
    EXPECT_FLOAT_EQ(SourceF(source, AL_GAIN), 0.5f);
    // The source gets the sound's pitch times the emitter's: 1.5 x 2.0 = 3.0.
    Audio_EmitterSetPitch(e, 2.0f);
    EXPECT_FLOAT_EQ(SourceF(source, AL_PITCH), 3.0f);
    Audio_EmitterSetPitch(e, -1.0f);
    EXPECT_FLOAT_EQ(Audio_EmitterGetPitch(e), 2.0f) << "a negative pitch is ignored";
    Audio_EmitterSetPosition(e, 40, 50, 60);
    Tick();
    ALfloat pos[3];
    alGetSourcefv(source, AL_POSITION, pos);
    EXPECT_FLOAT_EQ(pos[0], 40);
    EXPECT_EQ(AudioVoices[0]->emitter, AudioEmitters[static_cast<size_t>(e)]);
    Audio_FreeEmitter(e);
    EXPECT_FALSE(Audio_IsPlaying(id)) << "freeing an emitter soft-stops its voices";
}

TEST_F(Emitters, InactiveEmitterRefusesAndAFinishedVoiceIsReleasedByTheTick) {
    EXPECT_EQ(Audio_PlaySound(5, 0, 0, 1), -1);
    const int e = Audio_CreateEmitter();
    const int id = Audio_PlaySound(e, 0, 0, 1);
    ASSERT_GT(id, 0);
    // Stopping the source directly in OpenAL looks to the tick like a sound that has run out.
    alSourceStop(SourceOf(id));
    Tick();
    EXPECT_FALSE(AudioVoices[0]->active);
    EXPECT_EQ(AudioVoices[0]->emitter, nullptr);
    // The emitter's side of the link is cleared too, otherwise it would still point at a voice
    // that is no longer its own.
    EXPECT_EQ(AudioEmitters[static_cast<size_t>(e)]->voices[0], nullptr);
}

TEST_F(Emitters, ListenerMasksAndInfo) {
    const int info = Audio_GetListenerInfo(0);
    ASSERT_GE(info, 0);
    EXPECT_EQ(MapOf(info).texts.at("name"), "Default");
    EXPECT_EQ(Audio_GetListenerInfo(1), -1);
    EXPECT_EQ(Audio_GetListenerCount(), 1);
    // A voice takes the mask in force when it starts; changing the voice's mask later affects that
    // voice.
    Audio_SetListenerMask(6);
    const int id = Audio_PlaySimpleSound(0, 1, 1);
    EXPECT_EQ(Audio_GetSoundListenerMask(id), 6);
    Audio_SetSoundListenerMask(id, 2);
    EXPECT_EQ(Audio_GetSoundListenerMask(id), 2);
    EXPECT_EQ(Audio_GetSoundListenerMask(0), 1) << "sound ids answer 1";
    const int e = Audio_CreateEmitter();
    Audio_EmitterSetListenerMask(e, 9);
    const int on = Audio_PlaySound(e, 0, 1, 1);
    // The emitter's mask replaces the general one: 9, neither 6 & 9 = 0 nor 6 | 9 = 15.
    EXPECT_EQ(Audio_GetSoundListenerMask(on), 9);
}

}  // namespace test_emitters
