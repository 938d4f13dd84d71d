// SOND, AGRP and AUDO written by the builder and read back by the newer audio
// engine's readers and by the legacy sound table; audio-group files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "runtime/audio/audio.h"
#include "runtime/audio/audio_internal.h"
#include "runtime/audio/sound_legacy.h"
#include "runtime/core/archive_view.h"
#include "runtime/run/options.h"
#include "tables_test_support.h"

namespace test_sounds_roundtrip {

using namespace archive;

namespace {

// Fixture for both audio readers. Sounds() makes one set of records, and its options flag decides
// which reader takes them, so the tests can compare how each interprets the same words.
class SoundsRoundTrip : public TablesArchiveTest {
protected:
    // Empties both tables whichever reader the test used. The option is global, so it is switched
    // on for the newer engine's shutdown and left off afterwards, which keeps one test's choice
    // out of the next.
    void TearDown() override {
        // The readers' tables, emptied without a sound device.
        OptionUseNewAudio = true;
        Audio_Quit();
        OptionUseNewAudio = false;
        Sound_Free();
        TablesArchiveTest::TearDown();
    }
    ArchiveContent Sounds(bool newAudio) {
        ArchiveContent c = Content();
        OptionsContent options;
        // Flag value 4 makes the reader turn OptionUseNewAudio on, and 0 leaves it off; the tests
        // assert this before looking at either table.
        options.flags = newAudio ? 4u : 0u;
        c.tables.options = options;
        std::vector<std::optional<SoundContent>> sounds;
        SoundContent click;
        click.name = "snd_click";
        click.volume = 0.75f;
        click.pan = -0.5f;
        click.effects = 3;
        // The data indexes are crossed on purpose: slot 0 uses entry 1 and slot 3 uses entry 0. A
        // reader that paired sounds with data by position would bind the wrong bytes.
        click.dataIndex = 1;
        sounds.push_back(click);
        sounds.push_back(std::nullopt);
        SoundContent theme;
        theme.name = "snd_theme";
        theme.kind = SOUND_KIND_STREAMED_FILE;
        theme.typeText = ".ogg";
        theme.fileName = "snd_theme.ogg";
        // Belongs to group 1 and is given no data index, so the newer engine must leave its
        // audioData null.
        theme.group = 1;
        sounds.push_back(theme);
        SoundContent beep;
        beep.name = "snd_beep";
        beep.kind = SOUND_KIND_COMPRESSED;
        beep.dataIndex = 0;
        sounds.push_back(beep);
        c.audio.sounds = sounds;
        c.audio.groups = std::vector<std::string>{"audiogroup_default", "audiogroup_music"};
        ToneSpec tone;
        tone.frames = 300;
        // Entry 0 is a real wave image and entry 1 is five plain bytes. The tests compare the
        // bound bytes and play nothing, so the second needs no valid sound header.
        c.audio.audio = std::vector<std::vector<uint8_t>>{Wave_Build(tone), {1, 2, 3, 4, 5}};
        return c;
    }
    // The AUDO entry's bytes the reader bound (u32 size, then the data).
    static std::vector<uint8_t> Bound(const uint8_t* data) {
        // The size is copied out with memcpy, which needs no alignment. For entry 1 it reads 5 and
        // returns the five bytes after the word. The pointer must not be null, so callers assert
        // that first.
        uint32_t size;
        std::memcpy(&size, data, 4);
        return std::vector<uint8_t>(data + 4, data + 4 + size);
    }
};

}  // namespace

TEST_F(SoundsRoundTrip, NewerEngineReadsRecordsGroupsAndData) {
    const ArchiveContent c = Sounds(true);
    ASSERT_TRUE(BuildAndRead(c)) << Archive_DamageText();
    ASSERT_TRUE(OptionUseNewAudio);
    ASSERT_EQ(Audio_GetCount(), 4);
    // An empty slot keeps its index here, unlike in the shader table: the count is 4, slot 1 has
    // neither sound nor name, and snd_beep stays at 3.
    EXPECT_EQ(Audio_GetSound(1), nullptr);
    EXPECT_EQ(Audio_GetName(1), nullptr);
    EXPECT_STREQ(Audio_GetName(0), "snd_click");
    EXPECT_EQ(Audio_Find("snd_beep"), 3);
    const CAudioSound* click = Audio_GetSound(0);
    EXPECT_FLOAT_EQ(click->gain, 0.75f);
    EXPECT_EQ(click->dataIndex, 1);
    ASSERT_NE(click->audioData, nullptr);
    EXPECT_EQ(Bound(click->audioData), (*c.audio.audio)[1]);
    const CAudioSound* beep = Audio_GetSound(3);
    ASSERT_NE(beep->audioData, nullptr);
    EXPECT_EQ(Bound(beep->audioData), (*c.audio.audio)[0]);
    EXPECT_TRUE(beep->compressed);
    const CAudioSound* theme = Audio_GetSound(2);
    EXPECT_STREQ(theme->fileName, "snd_theme.ogg");
    EXPECT_EQ(theme->audioGroup, 1);
    EXPECT_TRUE(theme->streamed);
    EXPECT_EQ(theme->audioData, nullptr) << "group 1's data is not in the archive";
    EXPECT_EQ(CAudioGroupManager::Count(), 2);
    EXPECT_STREQ(CAudioGroupManager::GetName(0), "audiogroup_default");
    EXPECT_STREQ(CAudioGroupManager::GetName(1), "audiogroup_music");
}

// Takes the same four records with the options flag cleared, so they land in the legacy table and
// the newer engine's is not used.
TEST_F(SoundsRoundTrip, LegacyTableReadsTheSameRecords) {
    const ArchiveContent c = Sounds(false);
    ASSERT_TRUE(BuildAndRead(c)) << Archive_DamageText();
    ASSERT_FALSE(OptionUseNewAudio);
    ASSERT_EQ(Sound_GetCount(), 4);
    EXPECT_FALSE(Sound_Exists(1));
    EXPECT_EQ(Sound_Find("snd_theme"), 2);
    const CSound* click = Sound_Get(0);
    EXPECT_EQ(click->kind, SOUND_KIND_UNCOMPRESSED);
    EXPECT_STREQ(click->extension, ".wav");
    EXPECT_EQ(click->effects, 3);
    // 0.75 and -0.5 are exact in binary, so widening the stored floats to double loses nothing and
    // the strict comparison holds.
    EXPECT_DOUBLE_EQ(click->volume, 0.75);
    EXPECT_DOUBLE_EQ(click->pan, -0.5);
    // No group was set for this sound, so the word that the legacy reader takes as preload is 0.
    // For snd_theme the same word holds group 1 and reads as 1.
    EXPECT_EQ(click->preload, 0);
    ASSERT_NE(click->archiveData, nullptr);
    EXPECT_EQ(Bound(click->archiveData), (*c.audio.audio)[1]);
    const CSound* theme = Sound_Get(2);
    EXPECT_STREQ(theme->extension, ".ogg");
    EXPECT_STREQ(theme->fileName, "snd_theme.ogg");
    EXPECT_EQ(theme->preload, 1) << "the group word read as the preload flag";
}

// snd_theme still asks for group 1 in the content, yet must come back as group 0 once the archive
// has no group list.
TEST_F(SoundsRoundTrip, WithoutGroupsEverySoundCountsAsGroupZero) {
    ArchiveContent c = Sounds(true);
    c.audio.groups.reset();
    ASSERT_TRUE(BuildAndRead(c)) << Archive_DamageText();
    EXPECT_EQ(FindChunk("AGRP"), 0u);
    EXPECT_EQ(CAudioGroupManager::Count(), 0);
    EXPECT_EQ(Audio_GetSound(2)->audioGroup, 0);
}

// Checks the layout word by word: the AUDO tag at 8, its size at 12, the entry count at 16 and the
// offsets from 20. With three entries the offset table ends at 32.
TEST(AudioGroupFile, HeaderChunkAndOffsetsFromTheFileStart) {
    const std::vector<std::vector<uint8_t>> audio = {{9, 8, 7}, {}, {1, 2, 3, 4, 5, 6}};
    const std::vector<uint8_t> file = AudioGroupFile_Build(audio);
    ASSERT_GE(file.size(), 16u);
    EXPECT_EQ(std::memcmp(file.data() + 8, "AUDO", 4), 0);
    uint32_t chunkSize, count;
    std::memcpy(&chunkSize, file.data() + 12, 4);
    std::memcpy(&count, file.data() + 16, 4);
    // The chunk size counts what follows the size word itself, which ends at byte 16.
    EXPECT_EQ(chunkSize, file.size() - 16);
    ASSERT_EQ(count, 3u);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset, size;
        std::memcpy(&offset, file.data() + 20 + 4 * i, 4);
        ASSERT_LT(offset + 4, file.size());
        // Entries start on multiples of four. The first takes 4 + 3 = 7 bytes, so padding has to
        // follow it before the next size word.
        EXPECT_EQ(offset % 4, 0u);
        std::memcpy(&size, file.data() + offset, 4);
        // The empty middle entry still has an offset and a size word, which holds 0.
        ASSERT_EQ(size, audio[i].size());
        EXPECT_TRUE(std::equal(audio[i].begin(), audio[i].end(), file.begin() + offset + 4));
    }
}

TEST(WaveBuild, HeaderAndSamples) {
    const struct {
        uint32_t rate, channels, bits, frames;
    } cases[] = {{22050, 1, 16, 100}, {44100, 2, 16, 10}, {8000, 1, 8, 7}, {11025, 2, 8, 3}};
    for (const auto& t : cases) {
        ToneSpec tone;
        tone.sampleRate = t.rate;
        tone.channels = t.channels;
        tone.bitsPerSample = t.bits;
        tone.frames = t.frames;
        const std::vector<uint8_t> wav = Wave_Build(tone);
        // Ten 16-bit stereo frames give 10 * 2 * 16 / 8 = 40 bytes and a file of 84. Seven 8-bit
        // mono frames give 7 bytes and a file of 51, so an odd length gets no padding byte.
        const uint32_t data = t.frames * t.channels * t.bits / 8;
        ASSERT_EQ(wav.size(), 44u + data);
        uint32_t riffSize, rate, byteRate, dataSize;
        uint16_t channels, align, bits;
        std::memcpy(&riffSize, &wav[4], 4);
        std::memcpy(&channels, &wav[22], 2);
        std::memcpy(&rate, &wav[24], 4);
        std::memcpy(&byteRate, &wav[28], 4);
        std::memcpy(&align, &wav[32], 2);
        std::memcpy(&bits, &wav[34], 2);
        std::memcpy(&dataSize, &wav[40], 4);
        // The RIFF size leaves out the tag and the size word: an 84-byte file stores 76.
        EXPECT_EQ(riffSize, wav.size() - 8);
        EXPECT_EQ(channels, t.channels);
        EXPECT_EQ(rate, t.rate);
        // At 44100 Hz in 16-bit stereo this is 176400 bytes a second, with 4 bytes to a frame.
        EXPECT_EQ(byteRate, t.rate * t.channels * t.bits / 8);
        EXPECT_EQ(align, t.channels * t.bits / 8);
        EXPECT_EQ(bits, t.bits);
        EXPECT_EQ(dataSize, data);
        EXPECT_EQ(std::memcmp(&wav[36], "data", 4), 0);
    }
}

TEST(SoundsManifest, TonesBecomeRecordsAndImages) {
    // The process id in the directory name keeps test runs that go on at the same time from
    // sharing a manifest.
    const std::string dir = ::testing::TempDir() + "sounds_manifest_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/sounds.json";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the loader opens it. Later writes to the same path replace its contents.
    std::ofstream(path) << R"({"groups": ["audiogroup_default"], "sounds": [
        {"name": "snd_hit", "kind": "wav", "volume": 0.5,
         "tone": {"rate": 8000, "channels": 2, "bits": 8, "seconds": 0.5, "frequency": 200}},
        null,
        {"name": "snd_bell", "kind": "wav"}]})";
    ArchiveContent content;
    Manifest_LoadSounds(path, content);
    ASSERT_TRUE(content.audio.sounds.has_value());
    ASSERT_EQ(content.audio.sounds->size(), 3u);
    EXPECT_FALSE((*content.audio.sounds)[1].has_value());
    const SoundContent& hit = *(*content.audio.sounds)[0];
    EXPECT_EQ(hit.kind, SOUND_KIND_UNCOMPRESSED);
    EXPECT_EQ(hit.fileName, "snd_hit.wav");
    EXPECT_FLOAT_EQ(hit.volume, 0.5f);
    EXPECT_EQ(hit.dataIndex, 0);
    // Data indexes count the audio images, not the slots. The null in slot 1 adds no image, so
    // snd_bell in slot 2 gets index 1. It has no tone of its own and still receives an image.
    EXPECT_EQ((*content.audio.sounds)[2]->dataIndex, 1);
    ASSERT_EQ(content.audio.audio->size(), 2u);
    EXPECT_EQ((*content.audio.audio)[0].size(), 44u + 4000u * 2u) << "half a second of 8-bit stereo at 8000 Hz";
    EXPECT_EQ(*content.audio.groups, std::vector<std::string>{"audiogroup_default"});

    // Ogg needs the encoder, which only the builder command links.
    std::ofstream(path) << R"({"sounds": [{"name": "snd_ogg", "kind": "ogg"}]})";
    EXPECT_THROW(Manifest_LoadSounds(path, content), BuildError);
    std::ofstream(path) << R"({"sounds": [{"name": "snd_x", "kind": "mp3"}]})";
    // A kind that the loader does not know is an error too, rather than a sound that is skipped.
    EXPECT_THROW(Manifest_LoadSounds(path, content), BuildError);
    std::filesystem::remove_all(dir);
}

}  // namespace test_sounds_roundtrip
