// The builder's sound synthesiser (voices, envelopes, sweeps, noise, filters,
// tunes) and the sounds manifest's groups, streamed files and side files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "tools/archive/archive_builder.h"
#include "tools/archive/chunks/synth.h"

namespace test_synth {

using namespace archive;

namespace {

// At 8000 samples a second, a time in the tests below becomes a sample index by multiplying by
// 8000, so 0.2 s is sample 1600.
constexpr uint32_t kRate = 8000;

// Leaving seconds at 0 lets the voices decide the length: one voice of 0.25 s gives 2000 samples.
// With no voices there is nothing to measure, so the caller passes a length.
std::vector<int16_t> Render(std::vector<Voice> voices, double seconds = 0.0) {
    SynthSpec spec;
    spec.sampleRate = kRate;
    spec.seconds = seconds;
    spec.voices = std::move(voices);
    return Synth_Render(spec);
}

// The range is half open and stops at the end of the samples. An empty range answers 0, just as
// silence does, so check the size as well where a zero peak is expected. Widening to int before
// taking the absolute value lets -32768 become 32768.
int Peak(const std::vector<int16_t>& s, size_t from, size_t to) {
    int peak = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}

// Counts the sign changes between neighbours, with zero taken as positive. Unlike Peak it does not
// stop at the end of the samples, so the caller must keep the upper bound within the size.
int Crossings(const std::vector<int16_t>& s, size_t from, size_t to) {
    int n = 0;
    for (size_t i = from + 1; i < to; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}

// Energy of the sample-to-sample differences: high where the sound is bright.
double Roughness(const std::vector<int16_t>& s) {
    double e = 0;
    // Two samples can lie 65535 apart, whose square does not fit in 32 bits, so the work is done
    // in double. The sum is not divided by the length, so results compare only between sounds
    // equally long.
    for (size_t i = 1; i < s.size(); ++i) e += std::pow(double(s[i]) - double(s[i - 1]), 2);
    return e;
}

}  // namespace

TEST(Synth, NoteNamesGiveEqualTemperedFrequencies) {
    const struct {
        const char* note;
        double hz;
    } cases[] = {{"A4", 440.0}, {"A3", 220.0}, {"C4", 261.626}, {"C#4", 277.183}, {"Db4", 277.183},
                 {"Bb2", 116.541}, {"E5", 659.255}, {"C8", 4186.01}, {"G0", 24.4997}};
    // Equal temperament puts a factor of 2^(1/12) between semitones: C4 lies nine below A4, so 440
    // * 2^(-9/12) = 261.626. The octave number steps up at C, which is why C4 is higher than A3.
    for (const auto& c : cases) EXPECT_NEAR(Synth_NoteFrequency(c.note), c.hz, 0.01) << c.note;
    // The refused forms are a letter past G, a missing octave (with and without a sharp), a
    // lower-case letter, a two-digit octave, a double sharp and an empty name.
    for (const char* bad : {"H4", "A", "A#", "a4", "A44", "C##4", ""})
        EXPECT_THROW(Synth_NoteFrequency(bad), BuildError) << bad;
}

TEST(Synth, LengthSilenceAndDeterminism) {
    EXPECT_EQ(Render({}, 0.5), std::vector<int16_t>(4000, 0));
    Voice noise;
    noise.wave = Wave::Noise;
    noise.frequency = 0;
    noise.seconds = 0.25;
    const std::vector<int16_t> a = Render({noise});
    EXPECT_EQ(a.size(), 2000u) << "as long as its voices";
    EXPECT_EQ(Render({noise}), a) << "the same description gives the same samples";
    Voice other = noise;
    // Only the seed differs from the first voice, so the unequal samples must come from it.
    other.seed = 2;
    EXPECT_NE(Render({other}), a);
    Voice late = noise;
    late.start = 0.5;
    // The length runs to the end of the voice, not just for its duration: (0.5 + 0.25) * 8000 =
    // 6000. The voice begins at sample 4000, the first index left out of the silence check below.
    EXPECT_EQ(Render({late}).size(), 6000u);
    EXPECT_EQ(Peak(Render({late}), 0, 4000), 0) << "silent before its start";
}

TEST(Synth, EnvelopeShapesTheLevel) {
    Voice v;
    // 400 Hz is 20 samples a period, so even the shortest window below, 100 samples, spans five
    // periods and its peak shows the envelope's level there.
    v.frequency = 400;
    v.amplitude = 0.8;
    v.seconds = 1.0;
    // In order: attack, decay, sustain level, release. The attack ends at sample 1600, the decay
    // at 3200, and the release takes the last 0.3 s, from 5600 to 8000, inside the voice's one
    // second. The windows below are chosen from these points.
    v.envelope = {0.2, 0.2, 0.5, 0.3};
    const std::vector<int16_t> s = Render({v});
    const int full = static_cast<int>(0.8 * 32767);
    // By sample 400 a straight attack has reached only 400 / 1600, a quarter of the full level, so
    // half leaves a wide margin.
    EXPECT_LT(Peak(s, 0, 400), full / 2) << "rising through the attack";
    EXPECT_NEAR(Peak(s, 1500, 1700), full, full * 0.05) << "full at the attack's end";
    EXPECT_NEAR(Peak(s, 3500, 4000), full / 2, full * 0.05) << "held at the sustain level";
    EXPECT_LT(Peak(s, 7900, 8000), full / 20) << "released to silence";
}

TEST(Synth, SweepsVibratoAndWaves) {
    Voice v;
    v.frequency = 200;
    v.frequencyEnd = 800;
    v.seconds = 1.0;
    // No attack, decay or release and a sustain of 1 keep the level constant, so only pitch and
    // wave shape affect the counts.
    v.envelope = {0, 0, 1, 0};
    const std::vector<int16_t> s = Render({v});
    // A linear sweep averages 350 Hz in the first half and 650 Hz in the second, about 1.86 times
    // the crossings. A sweep by equal ratios gives 2, so the factor 1.5 holds for either curve.
    EXPECT_GT(Crossings(s, 4000, 8000), Crossings(s, 0, 4000) * 1.5) << "the pitch rises";
    // An end frequency of -1 means no sweep: the voice stays at 200 Hz.
    v.frequencyEnd = -1;
    const std::vector<int16_t> steady = Render({v});
    EXPECT_NEAR(Crossings(steady, 0, 8000), 400, 2) << "200 Hz crosses zero twice a period";
    for (Wave w : {Wave::Square, Wave::Saw, Wave::Triangle}) {
        v.wave = w;
        EXPECT_NEAR(Crossings(Render({v}), 0, 8000), 400, 4);
    }
    v.wave = Wave::Square;
    v.amplitude = 0.5;
    // A square wave sits at plus or minus its amplitude, so the peak can be compared exactly. 0.5
    // * 32767 is 16383.5, which rounds to 16384; truncating would give 16383.
    EXPECT_EQ(Peak(Render({v}), 0, 8000), static_cast<int>(std::lround(0.5 * 32767)));
}

TEST(Synth, FiltersAndSampleAndHoldNoise) {
    Voice noise;
    noise.wave = Wave::Noise;
    // Noise at frequency 0 is the white reference; a positive frequency, as in the held voice
    // below, makes it keep a value for several samples.
    noise.frequency = 0;
    noise.seconds = 1.0;
    noise.envelope = {0, 0, 1, 0};
    // The filter checks are ratios to this figure, because the noise's exact samples are not fixed
    // by the test.
    const double white = Roughness(Render({noise}));
    Voice low = noise;
    low.filter.kind = FilterKind::LowPass;
    low.filter.cutoff = 300;
    Voice low2 = low;
    low2.filter.poles = 2;
    Voice high = noise;
    high.filter.kind = FilterKind::HighPass;
    high.filter.cutoff = 300;
    Voice held = noise;
    held.frequency = 100;  // a new value 100 times a second
    EXPECT_LT(Roughness(Render({low})), white / 4);
    EXPECT_LT(Roughness(Render({low2})), Roughness(Render({low})));
    EXPECT_GT(Roughness(Render({high})), Roughness(Render({low})) * 4);
    // At 100 values a second each is held for 80 samples, so only one difference in 80 is not
    // zero. That leaves about 1/80 of the white roughness, well under the limit of 1/20.
    EXPECT_LT(Roughness(Render({held})), white / 20);
}

TEST(Synth, MixIsClippedToTheSampleRange) {
    Voice v;
    v.wave = Wave::Square;
    v.frequency = 100;
    v.amplitude = 1.0;
    SynthSpec spec;
    spec.sampleRate = kRate;
    // Two equal full-scale voices at gain 10 add up to 20 times the range, far more than 16 bits
    // can hold.
    spec.gain = 10.0;
    spec.voices = {v, v};
    const std::vector<int16_t> s = Synth_Render(spec);
    // Exactly 32767 also checks the negative half of the wave: a clip at -32768 would make Peak
    // answer 32768.
    EXPECT_EQ(Peak(s, 0, s.size()), 32767);
    spec.channels = 2;
    const std::vector<int16_t> stereo = Synth_Render(spec);
    ASSERT_EQ(stereo.size(), s.size() * 2);
    // Stereo samples are interleaved, so indices 200 and 201 are the left and right of frame 100.
    EXPECT_EQ(stereo[200], stereo[201]) << "both channels carry the mix";
    spec.channels = 3;
    EXPECT_THROW(Synth_Render(spec), BuildError);
}

TEST(Synth, TunesPlayTheirNotesInTime) {
    Tune tune;
    tune.tempo = 120;  // half a second a beat
    tune.repeats = 2;
    TuneTrack track;
    // One pass is four beats: A4 from 0 to 0.5 s, a rest to 1.0 s, C5 to 2.0 s. The second pass
    // starts at 2.0 s and the tune ends at 4.0 s. Rests make no voice, so two passes give four
    // voices.
    track.notes = "A4:1 R:1 C5:2";
    // The gate is the share of a note's time that sounds: A4 sounds for 0.25 s of its 0.5 s and C5
    // for 0.5 s of its 1.0 s. Start times do not move.
    track.gate = 0.5;
    tune.tracks.push_back(track);
    double seconds = 0;
    const std::vector<Voice> voices = Synth_TuneVoices(tune, &seconds);
    EXPECT_DOUBLE_EQ(seconds, 4.0);
    ASSERT_EQ(voices.size(), 4u);
    const double starts[] = {0.0, 1.0, 2.0, 3.0};
    const double lengths[] = {0.25, 0.5, 0.25, 0.5};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(voices[i].start, starts[i]);
        EXPECT_DOUBLE_EQ(voices[i].seconds, lengths[i]);
        EXPECT_NEAR(voices[i].frequency, i % 2 == 0 ? 440.0 : 523.251, 0.01);
    }
    SynthSpec spec;
    spec.sampleRate = kRate;
    spec.tunes = {tune};
    const std::vector<int16_t> s = Synth_Render(spec);
    // The last voice stops at 3.5 s, yet the buffer runs the full 4.0 s: 4.0 * 8000 = 32000.
    EXPECT_EQ(s.size(), 32000u) << "a tune lasts its beats, so it loops in time";
    // The gate ends A4 at sample 2000, and this window covers the remainder of its beat. The R
    // beat itself runs from 4000 to 8000.
    EXPECT_EQ(Peak(s, 2400, 4000), 0) << "the rest is silent";
    // A note needs a known name, one colon and a positive numeric length; each entry breaks one of
    // these.
    for (const char* bad : {"A4", "A4:0", "A4:x", "Q4:1", "A4:1:2"}) {
        tune.tracks[0].notes = bad;
        EXPECT_THROW(Synth_TuneVoices(tune, nullptr), BuildError) << bad;
    }
}

TEST(SoundsManifest, GroupsStreamedFilesAndSideFiles) {
    // The process id keeps test processes running at the same time out of each other's directory.
    const std::string dir = ::testing::TempDir() + "synth_manifest_" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/sounds.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader opens it.
    std::ofstream(path) << R"({"groups": ["audiogroup_default", "audiogroup_music", "audiogroup_menu"], "sounds": [
        {"name": "snd_hit", "kind": "wav", "rate": 8000, "voices": [
            {"wave": "square", "seconds": 0.1, "frequency": 880, "envelope": {"attack": 0.001, "release": 0.02}}]},
        {"name": "snd_dodge", "kind": "ogg-file", "voices": [{"wave": "noise", "frequency": 0, "seconds": 0.1}]},
        {"name": "msc_loop", "kind": "ogg", "group": 1, "tunes": [{"tempo": 240, "tracks": [
            {"wave": "triangle", "notes": "C4:1 E4:1 G4:2"}]}]},
        {"name": "snd_gap", "kind": "wav", "rate": 8000, "seconds": 0.05, "voices": []}]})";
    SetOggEncoderProgram(ZINDRAL_OGG_ENCODER);
    ArchiveContent content;
    Manifest_LoadSounds(path, content);
    // The encoder is set for the whole process, so it is cleared once loading has used it; later
    // tests then do not inherit it.
    SetOggEncoder(nullptr);
    const auto& sounds = *content.audio.sounds;
    ASSERT_EQ(sounds.size(), 4u);
    EXPECT_EQ(sounds[0]->kind, SOUND_KIND_UNCOMPRESSED);
    EXPECT_EQ(sounds[1]->kind, SOUND_KIND_STREAMED_FILE);
    EXPECT_EQ(sounds[1]->fileName, "snd_dodge.ogg");
    // A streamed sound stores no image, so it uses up no index: snd_hit has 0, this one repeats 0
    // and snd_gap gets 1. Group 1 counts from 0 on its own.
    EXPECT_EQ(sounds[1]->dataIndex, 0) << "a streamed sound repeats its neighbour's index";
    EXPECT_EQ(sounds[2]->group, 1);
    EXPECT_EQ(sounds[2]->dataIndex, 0) << "the first image of its group";
    EXPECT_EQ(sounds[3]->dataIndex, 1);
    ASSERT_EQ(content.audio.audio->size(), 2u) << "group 0 holds the two WAVE images";
    // 44 bytes of WAV header, then 0.05 * 8000 = 400 samples of two bytes, 844 bytes together.
    EXPECT_EQ((*content.audio.audio)[1].size(), 44u + 400u * 2u) << "0.05 s of silence at 8000 Hz";
    ASSERT_EQ(content.audio.groupAudio.size(), 3u);
    ASSERT_EQ(content.audio.groupAudio[1].size(), 1u);
    EXPECT_EQ(std::memcmp(content.audio.groupAudio[1][0].data(), "OggS", 4), 0);

    const std::vector<SideFile> files = SideFiles_Build(content.audio);
    // Group 0 gets no side file, as its images belong to the main archive. Groups 1 and 2 come
    // first, then the streamed sound.
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].name, "audiogroup1.dat");
    EXPECT_EQ(files[1].name, "audiogroup2.dat");
    EXPECT_EQ(files[2].name, "snd_dodge.ogg");
    EXPECT_EQ(std::memcmp(files[0].bytes.data() + 8, "AUDO", 4), 0);
    uint32_t count = 0;
    // The AUDO name and its length fill bytes 8 to 15, so the image count starts at 16.
    std::memcpy(&count, files[0].bytes.data() + 16, 4);
    EXPECT_EQ(count, 1u);
    std::memcpy(&count, files[1].bytes.data() + 16, 4);
    EXPECT_EQ(count, 0u) << "an empty group still gets its file";
    EXPECT_EQ(files[2].bytes, content.audio.streamedFiles[0].second);

    // A group beyond the list, tone and voices together, a voiceless sound without a length.
    for (const char* bad : {R"({"groups": ["a"], "sounds": [{"name": "s", "kind": "wav", "group": 1, "voices": []}]})",
                            R"({"sounds": [{"name": "s", "kind": "wav", "tone": {}, "voices": []}]})",
                            R"({"sounds": [{"name": "s", "kind": "wav", "voices": []}]})",
                            R"({"sounds": [{"name": "s", "kind": "wav", "voices": [{"wave": "pulse"}]}]})",
                            R"({"sounds": [{"name": "s", "kind": "wav", "voices": [{"colour": 1}]}]})"}) {
        // Opening the path again truncates it, so a case sees only its own text. The last two
        // cases are an unknown wave and an unknown key in a voice.
        std::ofstream(path) << bad;
        ArchiveContent c;
        EXPECT_THROW(Manifest_LoadSounds(path, c), BuildError) << bad;
    }
    std::filesystem::remove_all(dir);
}

// A font without antialiasing is rasterised one bit deep; with it, edges take
// levels between.
TEST(FontRasterise, AntialiasZeroGivesPixelLettering) {
    const struct {
        uint8_t antialias;
        bool expectBetween;
    } cases[] = {{0, false}, {1, true}};
    for (const auto& c : cases) {
        FontSource source;
        source.name = "fnt_test";
        // The test reads this font from the system, so DejaVu Sans must be installed at this path.
        source.file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        source.size = 14;
        source.antialias = c.antialias;
        ArchiveContent content;
        Font_Rasterise(source, content);
        ASSERT_EQ(content.images.size(), 1u);
        const Image& image = content.images[0].image;
        size_t between = 0, solid = 0;
        // Pixels are four bytes with alpha last, so the walk starts at 3 and steps by 4.
        for (size_t i = 3; i < image.rgba.size(); i += 4) {
            if (image.rgba[i] == 255) ++solid;
            else if (image.rgba[i] != 0) ++between;
        }
        // Requiring many opaque pixels keeps a blank image from passing the case that expects no
        // levels between.
        EXPECT_GT(solid, 100u) << int(c.antialias);
        EXPECT_EQ(between > 0, c.expectBetween) << int(c.antialias);
    }
}

}  // namespace test_synth
