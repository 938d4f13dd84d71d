// The audio tests' fixture: OpenAL on its wave back end, a sound
// bank laid out like an archive's SOND, AGRP and AUDO chunks, and readers of
// the ds maps, posted events and buffers the audio system hands out.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "runtime/audio/audio.h"
#include "runtime/audio/audio_internal.h"
#include "runtime/run/command_line.h"
#include "runtime/run/options.h"
#include "tools/archive/chunks/sounds_content.h"

// A ds map the audio system made, read back: keys with numbers or texts.
struct MadeMap {
    std::map<std::string, double> numbers;
    std::map<std::string, std::string> texts;
};
// The keys and values of a live ds map (empty for a dead id).
MadeMap MapOf(int mapId);

// An event posted to the asynchronous request list, as its finish answers it.
struct PostedEvent {
    int map;
    int subtype;
};
// The posted events waiting in the request list, oldest first.
std::vector<PostedEvent> PostedEvents();

// A fixed script buffer in the buffer table holding the bytes (used size = size).
int MakeBuffer(const std::vector<uint8_t>& bytes);
// The use count of the buffer of an index (-1 for an empty slot).
int UseCount(int bufferId);

// One sound of a bank: its SOND fields and its audio image (group 0 only;
// empty: an AUDO offset of 0). Sounds of other groups take the entries of
// their group's file in order.
struct BankSound {
    std::string name;
    int32_t kind = archive::SOUND_KIND_UNCOMPRESSED;
    std::string fileName;
    float volume = 1.0f;
    int32_t group = 0;
    std::vector<uint8_t> image;
};

// SOND, AGRP and AUDO laid out in one block whose start is the archive base.
class SoundBank {
public:
    // nullopt slots become offset 0 entries.
    SoundBank(const std::vector<std::optional<BankSound>>& sounds, const std::vector<std::string>& groups);
    void Read(bool withGroups = true);
    std::vector<uint8_t> bytes;
    uint32_t sond = 0, agrp = 0, audo = 0;
};

// A 16-bit WAVE tone of the given frames, rate and channels.
std::vector<uint8_t> Tone(uint32_t frames, uint32_t rate = 22050, uint32_t channels = 1);
// An Ogg image written at build time (tone_mono_1s.ogg, tone_stereo_2s.ogg, tone_short.ogg).
std::vector<uint8_t> OggFixture(const char* name);
std::string OggFixturePath(const char* name);

// The file in which OpenAL's wave back end records the current device's mix.
std::string MixedOutputPath();

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Reads the bank and prepares group 0 as game preparation does.
    void Load(const std::vector<std::optional<BankSound>>& sounds, const std::vector<std::string>& groups = {});
    // The OpenAL source of a voice, and its state and float parameters.
    static unsigned SourceOf(int instanceId);
    static int State(unsigned source);
    static float SourceF(unsigned source, int param);
    // Runs n frames of the audio step.
    static void Tick(int n = 1);
    std::optional<SoundBank> bank;
};
