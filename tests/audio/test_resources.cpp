// Audio resources read from SOND, AGRP and AUDO, their preparation and queries.
#include <AL/al.h>

#include "audio_fixture.h"
#include "runtime/run/command_line.h"

namespace test_resources {

namespace {

// Tone makes 22050 frames a second unless told otherwise, so the default 2205 frames last 0.1 s.
BankSound Wav(const std::string& name, uint32_t frames = 2205, float volume = 1.0f) {
    BankSound s;
    s.name = name;
    s.volume = volume;
    s.image = Tone(frames);
    return s;
}

class Resources : public AudioTest {};

}  // namespace

// Kind 7 lies outside 100 to 104 and expects the flags of 100, while 0 and -3 expect those of
// plain 101. Type 1 goes with the streamed rows alone.
TEST_F(Resources, KindsSetTheirFlags) {
    struct Case {
        int32_t kind;
        bool streamed, compressed, decodeOnLoad;
        int type;
    } cases[] = {
        {100, true, true, false, 1},  {101, false, false, false, 0}, {102, false, true, false, 0},
        {103, false, false, true, 0}, {104, false, false, false, 0}, {7, true, true, false, 1},
        {0, false, false, false, 0},  {-3, false, false, false, 0},
    };
    std::vector<std::optional<BankSound>> sounds;
    for (const Case& c : cases) {
        BankSound s;
        s.name = "k" + std::to_string(c.kind);
        s.kind = c.kind;
        sounds.push_back(s);
    }
    SoundBank bank(sounds, {});
    bank.Read(false);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The sounds were pushed in the order of the cases, so the sound index is also the case
        // index.
        const CAudioSound* s = Audio_GetSound(static_cast<int>(i));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->streamed, cases[i].streamed) << cases[i].kind;
        EXPECT_EQ(s->compressed, cases[i].compressed) << cases[i].kind;
        EXPECT_EQ(s->decompressOnLoad, cases[i].decodeOnLoad) << cases[i].kind;
        EXPECT_EQ(Audio_GetType(static_cast<int>(i)), cases[i].type) << cases[i].kind;
        // Reading the bank alone prepares nothing: buffer 0 and length -1 mark a sound that has
        // neither yet.
        EXPECT_EQ(s->alBuffer, 0);
        EXPECT_EQ(s->length, -1.0f);
    }
}

TEST_F(Resources, EmptySlotsNamesAndLookups) {
    Load({Wav("snd_a", 2205, 0.25f), std::nullopt, Wav("snd_b"), Wav("snd_a")});
    // The empty slot counts too, so indices keep matching the positions in the bank.
    EXPECT_EQ(Audio_GetCount(), 4);
    EXPECT_EQ(Audio_GetSound(1), nullptr);
    EXPECT_FALSE(Audio_Exists(1));
    EXPECT_EQ(Audio_GetName(1), nullptr);
    EXPECT_EQ(Audio_GetSoundName(1), nullptr);
    EXPECT_EQ(Audio_GetSound(4), nullptr) << "an index equal to the count names nothing";
    EXPECT_EQ(Audio_Find("snd_a"), 3) << "the later of two equal names";
    EXPECT_EQ(Audio_Find("snd_b"), 2);
    // Lookup is case sensitive, and a name that is not found gives -1.
    EXPECT_EQ(Audio_Find("SND_B"), -1);
    EXPECT_EQ(Audio_GetType(9), -1);
    // Out of range gives a placeholder text, while the empty slot 1 above gives a null pointer; a
    // caller has to handle both answers.
    EXPECT_STREQ(Audio_GetSoundName(-1), "<undefined>");
    EXPECT_STREQ(Audio_GetSoundName(100000), "<undefined>");
    EXPECT_FLOAT_EQ(Audio_GetGain(0), 0.25f);
    EXPECT_TRUE(Audio_Exists(0));
}

TEST_F(Resources, WithoutGroupsEverySoundIsGroupZeroAndPrepared) {
    BankSound grouped = Wav("snd_music");
    // The bank names group 2 but no group list is loaded, so the sound must land in group 0 and be
    // prepared with the rest instead of waiting for a group load.
    grouped.group = 2;
    Load({Wav("snd_a"), grouped});
    EXPECT_EQ(Audio_GetSound(1)->audioGroup, 0);
    EXPECT_GT(Audio_GetSound(1)->alBuffer, 0);
    EXPECT_GT(Audio_GetSound(0)->alBuffer, 0);
}

TEST_F(Resources, StreamedSoundsGetNoBufferAndNoData) {
    BankSound streamed;
    streamed.name = "snd_stream";
    streamed.kind = 100;
    streamed.fileName = "snd_stream.ogg";
    streamed.image = Tone(100);
    BankSound memory;
    memory.name = "snd_memory";
    memory.kind = 102;
    memory.image = OggFixture("tone_mono_1s.ogg");
    Load({streamed, memory});
    // Kind 100 stays bare after loading even though this bank entry carries an image; kind 102
    // keeps its data in memory, still compressed.
    EXPECT_EQ(Audio_GetSound(0)->alBuffer, 0);
    EXPECT_EQ(Audio_GetSound(0)->compressedData, nullptr);
    EXPECT_EQ(Audio_GetSound(0)->resolvedPath, nullptr);
    EXPECT_NE(Audio_GetSound(1)->compressedData, nullptr);
    // The size is that of the whole Ogg file, which shows that nothing was decoded or cut off.
    EXPECT_EQ(Audio_GetSound(1)->compressedSize, static_cast<int32_t>(OggFixture("tone_mono_1s.ogg").size()));
}

TEST_F(Resources, UndecodableWaveKeepsNoBuffer) {
    BankSound broken;
    broken.name = "snd_broken";
    // The data opens like a wave file but has JUNK where the WAVE tag belongs, so decoding has to
    // fail on it.
    broken.image = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'J', 'U', 'N', 'K'};
    Load({broken});
    // Zero and negative values both mean that there is no buffer, hence the comparison instead of
    // an exact value.
    EXPECT_LE(Audio_GetSound(0)->alBuffer, 0);
    const int id = Audio_PlaySimpleSound(0, 1, 0);
    // The id counter has already moved on when the start fails, so the returned id is used up
    // although nothing plays.
    EXPECT_EQ(id, AudioNextInstanceId - 1) << "a failed start still returns its id";
    EXPECT_FALSE(Audio_IsPlaying(0));
}

TEST_F(Resources, LengthOfOneSecondStereoIsOneAndIsKept) {
    BankSound s;
    s.name = "snd_second";
    // The length counts frames, not single samples: 44100 samples over 2 channels are 22050
    // frames, and at 22050 Hz that is 1.0 s. Leaving out the channels would give 2.0.
    s.image = Tone(22050, 22050, 2);
    Load({s});
    EXPECT_FLOAT_EQ(Audio_GetLength(0), 1.0f);
    // The stored length answers without asking the buffer again.
    Audio_GetSound(0)->length = 0.5f;
    EXPECT_FLOAT_EQ(Audio_GetLength(0), 0.5f);
    EXPECT_FLOAT_EQ(Audio_GetLength(7), -1.0f);
}

TEST_F(Resources, CompressedLengthComesFromTheStream) {
    BankSound s;
    s.name = "snd_ogg";
    s.kind = 102;
    s.image = OggFixture("tone_stereo_2s.ogg");
    Load({s});
    EXPECT_NEAR(Audio_GetLength(0), 2.0f, 0.001f);
    EXPECT_EQ(Audio_GetSound(0)->sampleRate, 44100);
    EXPECT_EQ(Audio_GetSound(0)->channels, 2);
    // The total is per channel: 88200 / 44100 Hz gives the 2 s above, where counting both channels
    // would give 176400.
    EXPECT_EQ(Audio_GetSound(0)->totalSamples, 88200);
}

TEST_F(Resources, DecodeOnLoadMakesOneBufferOfTheWholeSound) {
    BankSound s;
    s.name = "snd_decoded";
    s.kind = 103;
    s.image = OggFixture("tone_mono_1s.ogg");
    Load({s});
    const CAudioSound* sound = Audio_GetSound(0);
    // The assertion has to come before the cast below, which would turn a negative value into a
    // huge buffer name.
    ASSERT_GT(sound->alBuffer, 0);
    ALint size = 0;
    alGetBufferi(static_cast<ALuint>(sound->alBuffer), AL_SIZE, &size);
    // One second of 22050 mono samples at two bytes each is 44100 bytes, so this single buffer
    // holds the whole sound.
    EXPECT_EQ(size, 22050 * 2);
    EXPECT_FLOAT_EQ(Audio_GetLength(0), 1.0f);
}

TEST_F(Resources, SoundOffAnswersFailureValues) {
    Load({Wav("snd_a")});
    // Sound goes off only after the load, so the sound is in the table and the failure values come
    // from the flag alone.
    AudioDisabled = true;
    EXPECT_FALSE(Audio_Exists(0));
    EXPECT_EQ(Audio_GetType(0), -1);
    EXPECT_FLOAT_EQ(Audio_GetLength(0), -1.0f);
    EXPECT_EQ(Audio_PlaySimpleSound(0, 1, 0), -1);
    // The flag is global and would leak into later tests. The checks above are EXPECTs, so a
    // failed one still reaches this line.
    AudioDisabled = false;
}

}  // namespace test_resources
