// What OpenAL actually mixes: the wave back end records the device's output
// into a WAVE file (16-bit), which the test reads back once the device is closed.
#include <AL/al.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "audio_fixture.h"

namespace test_mixed_output {

namespace {

// Checks sound at the very end of the chain, as samples in the recorded file, where the other
// tests only read OpenAL's state. A test loads and starts its sounds, calls RunFor to let them
// play in real time and then Peak to parse the file. Peak has to come last, because RunFor closes
// the device that writes it.
class MixedOutput : public AudioTest {
protected:
    void TearDown() override {
        // RunFor has usually shut the audio down already, and it must not happen twice; this
        // covers a test that fails before reaching it.
        if (!shutDown) AudioTest::TearDown();
    }
    // Plays for about the given time, then closes the device so the file is complete.
    void RunFor(int ms) {
        for (int t = 0; t < ms; t += 20) {
            Tick();
            // The mixer works in real time, so the test really has to wait; the ticks between the
            // pauses keep streams and fades going.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        AudioTest::TearDown();
        shutDown = true;
    }
    // The largest absolute sample of the recorded output (16-bit or float data).
    double Peak() const {
        std::ifstream in(MixedOutputPath(), std::ios::binary);
        const std::vector<uint8_t> wav((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_GT(wav.size(), 44u);
        // The chunks begin after the 12 bytes of RIFF tag, size and WAVE tag.
        size_t pos = 12;
        uint16_t format = 1, bits = 16;
        double peak = 0;
        while (pos + 8 <= wav.size()) {
            uint32_t size;
            std::memcpy(&size, &wav[pos + 4], 4);
            const size_t body = pos + 8;
            if (std::memcmp(&wav[pos], "fmt ", 4) == 0) {
                std::memcpy(&format, &wav[body], 2);
                std::memcpy(&bits, &wav[body + 14], 2);
            } else if (std::memcmp(&wav[pos], "data", 4) == 0) {
                // Bounded by the file's real length, so a size field that is too large cannot lead
                // the loop past the buffer.
                const size_t end = std::min(wav.size(), body + size);
                for (size_t i = body; i + bits / 8 <= end; i += bits / 8) {
                    double v = 0;
                    if (bits == 16) {
                        int16_t s;
                        std::memcpy(&s, &wav[i], 2);
                        v = s / 32768.0;
                    } else if (bits == 32 && format == 3) {
                        float f;
                        std::memcpy(&f, &wav[i], 4);
                        v = f;
                    } else if (bits == 8) {
                        // 8-bit WAVE samples are unsigned with silence at 128.
                        v = (wav[i] - 128) / 128.0;
                    }
                    peak = std::max(peak, std::fabs(v));
                }
                return peak;
            }
            // Chunks are padded to an even length: after one of 5 bytes the next begins 6 bytes
            // on.
            pos = body + size + (size & 1);
        }
        return peak;
    }
    bool shutDown = false;
};

BankSound LoudTone() {
    BankSound s;
    s.name = "snd_tone";
    s.image = Tone(22050);  // amplitude 0.5
    return s;
}

}  // namespace

TEST_F(MixedOutput, APlayingSoundReachesTheOutput) {
    Load({LoudTone()});
    ASSERT_GT(Audio_PlaySimpleSound(0, 1, 1), 0);
    RunFor(300);
    // Well below the tone's 0.5, which leaves room for what mixing does to the level.
    EXPECT_GT(Peak(), 0.2);
}

TEST_F(MixedOutput, ASoundAtGainZeroIsSilent) {
    Load({LoudTone()});
    // Set before playing, so that no louder sample gets into the file at the start.
    Audio_SetGain(0, 0.0f, 0);
    ASSERT_GT(Audio_PlaySimpleSound(0, 1, 1), 0);
    RunFor(300);
    EXPECT_LT(Peak(), 0.001);
}

TEST_F(MixedOutput, AStreamedOggSoundReachesTheOutput) {
    BankSound s;
    s.name = "snd_ogg";
    s.kind = 102;
    s.image = OggFixture("tone_mono_1s.ogg");
    Load({s});
    ASSERT_GT(Audio_PlaySimpleSound(0, 1, 1), 0);
    RunFor(400);
    EXPECT_GT(Peak(), 0.2);
}

TEST_F(MixedOutput, ASyncGroupMixesItsMembersIntoItsOwnSource) {
    BankSound s;
    s.name = "snd_ogg";
    s.kind = 102;
    s.image = OggFixture("tone_mono_1s.ogg");
    BankSound silent = s;
    silent.name = "snd_silent";
    silent.volume = 0.0f;  // below 0.01: never decoded
    Load({s, silent});
    const int group = Audio_CreateSyncGroup(true);
    ASSERT_EQ(Audio_PlayInSyncGroup(group, 0), 0);
    ASSERT_EQ(Audio_PlayInSyncGroup(group, 1), 1);
    // Started only once both members have joined; the silent one must not keep the other from
    // being heard.
    Audio_StartSyncGroup(group);
    RunFor(400);
    EXPECT_GT(Peak(), 0.2);
}

}  // namespace test_mixed_output
