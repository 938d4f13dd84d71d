// Content of the SOND, AGRP and AUDO chunks and of audio-group files: sound
// records, group names, audio file images, and the synthesised sounds that
// fill them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace archive {

struct ArchiveContent;
struct PreparedContent;
class ArchiveLayout;

// Sound kinds of the newer audio engine.
constexpr int32_t SOUND_KIND_STREAMED_FILE = 100;
constexpr int32_t SOUND_KIND_UNCOMPRESSED = 101;
constexpr int32_t SOUND_KIND_COMPRESSED = 102;
constexpr int32_t SOUND_KIND_DECOMPRESS_ON_LOAD = 103;

struct SoundContent {
    std::string name;
    int32_t kind = SOUND_KIND_UNCOMPRESSED;
    std::string typeText = ".wav";  // the source file's extension
    std::string fileName;           // the file of a sound streamed from disk
    uint32_t effects = 0;
    float volume = 1.0f;
    float pan = 0.0f;
    int32_t group = 0;      // audio group (index into AGRP)
    int32_t dataIndex = 0;  // entry of the AUDO data of its group
};

struct SoundChunksContent {
    // SOND: written when set; an empty slot is offset 0.
    std::optional<std::vector<std::optional<SoundContent>>> sounds;
    // AGRP: written when set.
    std::optional<std::vector<std::string>> groups;
    // AUDO: the audio file images of group 0 (RIFF WAVE or Ogg Vorbis); written when set.
    std::optional<std::vector<std::vector<uint8_t>>> audio;
    // The images of groups 1 and up (index = group), written as "audiogroup<n>.dat"
    // beside the archive; a group of AGRP without images gets a file with none.
    std::vector<std::vector<std::vector<uint8_t>>> groupAudio;
    // Ogg files of sounds streamed from disk, by file name, written beside the archive.
    std::vector<std::pair<std::string, std::vector<uint8_t>>> streamedFiles;
};

// A file the game reads beside its archive.
struct SideFile {
    std::string name;
    std::vector<uint8_t> bytes;
};
// The audio-group files of groups 1 and up and the streamed sounds' Ogg files.
std::vector<SideFile> SideFiles_Build(const SoundChunksContent& audio);

void WriteChunk_SOND(const PreparedContent& content, ArchiveLayout& layout);
void WriteChunk_AGRP(const PreparedContent& content, ArchiveLayout& layout);
void WriteChunk_AUDO(const PreparedContent& content, ArchiveLayout& layout);

// The bytes of an audio-group file holding the images: 8 bytes of header,
// "AUDO", the chunk size, then the chunk with offsets from the file start.
std::vector<uint8_t> AudioGroupFile_Build(const std::vector<std::vector<uint8_t>>& audio);

// A synthesised sound: a sine tone at a frequency (0: silence) with a linear
// fade-out over its last tenth.
struct ToneSpec {
    uint32_t sampleRate = 22050;
    uint32_t channels = 1;  // 1 or 2
    uint32_t bitsPerSample = 16;  // 8 or 16
    uint32_t frames = 22050;      // sample frames
    double frequency = 440.0;
    double amplitude = 0.5;  // 0 to 1
};
// Interleaved 16-bit samples of the tone.
std::vector<int16_t> Tone_Samples(const ToneSpec& tone);
// A complete RIFF WAVE image of the tone (PCM, 8 or 16 bits).
std::vector<uint8_t> Wave_Build(const ToneSpec& tone);
// A complete RIFF WAVE image of interleaved 16-bit samples, stored with 8 or 16 bits.
std::vector<uint8_t> Wave_FromSamples(const std::vector<int16_t>& samples, uint32_t channels, uint32_t sampleRate,
                                      uint32_t bitsPerSample);

// Encodes interleaved 16-bit samples as an Ogg Vorbis image. The encoder is
// installed by the programs that link libvorbis (the builder command and the
// test fixture writer); without one the builder reports an error.
using OggEncodeFn = std::vector<uint8_t> (*)(const std::vector<int16_t>& samples, uint32_t channels,
                                             uint32_t sampleRate);
void SetOggEncoder(OggEncodeFn encoder);
// Installs an encoder that runs a program ("encode-ogg RAW CHANNELS RATE OUT",
// started with an argument vector) for programs that cannot link libvorbis.
void SetOggEncoderProgram(const std::string& program);
std::vector<uint8_t> Ogg_Build(const ToneSpec& tone);
std::vector<uint8_t> Ogg_FromSamples(const std::vector<int16_t>& samples, uint32_t channels, uint32_t sampleRate);

// sounds.json: {"groups": [names], "sounds": [{"name", "kind", "volume",
// "group", "rate", "channels", "bits", "seconds", "gain", "voices", "tunes"}
// or {"name", "kind", "volume", "group", "tone": {...}}, null, ...]}. Kind is
// "wav", "ogg" (played from memory), "ogg-decode" (decoded when loaded) or
// "ogg-file" (an Ogg file beside the program, streamed from disk).
void Manifest_LoadSounds(const std::string& path, ArchiveContent& content);

}  // namespace archive
