// SOND, AGRP and AUDO: sound records, audio group names and audio file
// images; audio-group files; synthesised tones as WAVE or Ogg images.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/archive/archive_builder.h"
#include "tools/archive/chunks/synth.h"
#include "tools/archive/chunks/table_json.h"

// Builds audio from manifest entries and writes it as sound records, group names and tables of
// audio images. Manifest_LoadSounds renders each entry to 16-bit samples, encodes them as WAVE or
// Ogg, and files the bytes under the sound's group, with their index in the sound record. Group 0
// goes into the archive through WriteChunk_AUDO, while other groups and streamed sounds become
// separate files through SideFiles_Build. Ogg output needs an encoder set beforehand, which is
// kept in variables shared by the whole file.
extern char** environ;

namespace archive {

namespace {

OggEncodeFn g_oggEncoder = nullptr;

// Writes the count, the offsets and then each image behind its byte size. Shared by the AUDO chunk
// and the audio-group files, so both have one layout. Offsets are relative to base; both callers
// pass 0.
void WriteAudioTable(ByteWriter& out, const std::vector<std::vector<uint8_t>>& audio, uint32_t base) {
    out.U32(static_cast<uint32_t>(audio.size()));
    const uint32_t table = out.Pos();
    out.Zeros(audio.size() * 4);
    for (size_t i = 0; i < audio.size(); ++i) {
        out.Align(4);
        // Taken after the padding, so it points at the size word. An image of 5 bytes with its
        // size word at 108 has data from 112 to 116, and the next entry starts at 120; the padding
        // is not part of the size.
        out.PatchU32(table + static_cast<uint32_t>(i) * 4, out.Pos() - base);
        out.U32(static_cast<uint32_t>(audio[i].size()));
        out.Bytes(audio[i].data(), audio[i].size());
    }
    out.Align(4);
}

void StringOrZero(ArchiveLayout& layout, const std::string& text) {
    // An empty text becomes a plain 0 instead of a reference to an empty string.
    if (text.empty()) layout.Out().U32(0);
    else layout.StringRef(text);
}

}  // namespace

void WriteChunk_SOND(const PreparedContent& prepared, ArchiveLayout& layout) {
    const auto& sounds = *prepared.content->audio.sounds;
    ByteWriter& out = layout.Out();
    out.U32(static_cast<uint32_t>(sounds.size()));
    const uint32_t table = out.Pos();
    out.Zeros(sounds.size() * 4);
    for (size_t i = 0; i < sounds.size(); ++i) {
        if (!sounds[i]) continue;
        const SoundContent& s = *sounds[i];
        out.PatchU32(table + static_cast<uint32_t>(i) * 4, out.Pos());
        layout.StringRef(s.name);
        out.I32(s.kind);
        StringOrZero(layout, s.typeText);
        StringOrZero(layout, s.fileName);
        out.U32(s.effects);
        out.F32(s.volume);
        out.F32(s.pan);
        out.I32(s.group);
        // Counts within the image table of the sound's own group, so two sounds in different
        // groups can share a number.
        out.I32(s.dataIndex);
    }
}

void WriteChunk_AGRP(const PreparedContent& prepared, ArchiveLayout& layout) {
    const auto& groups = *prepared.content->audio.groups;
    ByteWriter& out = layout.Out();
    out.U32(static_cast<uint32_t>(groups.size()));
    const uint32_t table = out.Pos();
    out.Zeros(groups.size() * 4);
    // Group names are plain strings, not optional slots, so each entry gets an offset.
    for (size_t i = 0; i < groups.size(); ++i) {
        out.PatchU32(table + static_cast<uint32_t>(i) * 4, out.Pos());
        layout.StringRef(groups[i]);
    }
}

void WriteChunk_AUDO(const PreparedContent& prepared, ArchiveLayout& layout) {
    WriteAudioTable(layout.Out(), *prepared.content->audio.audio, 0);
}

std::vector<uint8_t> AudioGroupFile_Build(const std::vector<std::vector<uint8_t>>& audio) {
    ByteWriter out;
    out.Bytes("AUDOGRP1", 8);
    out.Bytes("AUDO", 4);
    const uint32_t sizePos = out.Pos();
    out.U32(0);
    WriteAudioTable(out, audio, 0);
    // The size leaves out the first 16 bytes: the 8-byte mark, the 4-byte chunk name and this
    // word. A group without audio makes a file of 20 bytes with a size of 4, which covers just the
    // count.
    out.PatchU32(sizePos, out.Pos() - 16);
    return out.bytes;
}

// Renders a sine tone as interleaved samples, with the same value in each channel of a frame. The
// checks come first because the rate is a divisor below and the channel count sets the buffer
// size.
std::vector<int16_t> Tone_Samples(const ToneSpec& tone) {
    if (tone.channels < 1 || tone.channels > 2) throw BuildError("a tone has 1 or 2 channels");
    if (tone.sampleRate == 0) throw BuildError("a tone needs a sample rate");
    std::vector<int16_t> samples(static_cast<size_t>(tone.frames) * tone.channels);
    // The last tenth fades out in a straight line, which avoids a click at the end. With 1000
    // frames the fade starts at 900 and frame 950 has half the level. Below 10 frames the division
    // gives 0 and there is no fade.
    const uint32_t fadeStart = tone.frames - tone.frames / 10;
    for (uint32_t f = 0; f < tone.frames; ++f) {
        double level = tone.amplitude;
        if (f >= fadeStart && tone.frames > fadeStart)
            level *= static_cast<double>(tone.frames - f) / static_cast<double>(tone.frames - fadeStart);
        // The phase is computed from the frame number rather than added up, so rounding errors do
        // not build up over a long tone. The leading 2.0 makes the whole product a double.
        const double v = level * std::sin(2.0 * M_PI * tone.frequency * f / tone.sampleRate);
        for (uint32_t c = 0; c < tone.channels; ++c)
            samples[static_cast<size_t>(f) * tone.channels + c] = static_cast<int16_t>(std::lround(v * 32767.0));
    }
    return samples;
}

std::vector<uint8_t> Wave_FromSamples(const std::vector<int16_t>& samples, uint32_t channels, uint32_t sampleRate,
                                      uint32_t bitsPerSample) {
    if (bitsPerSample != 8 && bitsPerSample != 16) throw BuildError("a WAVE sound has 8 or 16 bits");
    const uint32_t bytesPerSample = bitsPerSample / 8;
    const uint32_t dataSize = static_cast<uint32_t>(samples.size()) * bytesPerSample;
    ByteWriter out;
    out.Bytes("RIFF", 4);
    // Counts the bytes after this word: 4 for the WAVE mark, 24 for the format chunk and 8 for the
    // data chunk's header make 36, plus the samples.
    out.U32(36 + dataSize);
    out.Bytes("WAVEfmt ", 8);
    out.U32(16);
    out.U16(1);
    out.U16(static_cast<uint16_t>(channels));
    out.U32(sampleRate);
    // Bytes per second: 22050 Hz, one channel and 16 bits give 44100.
    out.U32(sampleRate * channels * bytesPerSample);
    out.U16(static_cast<uint16_t>(channels * bytesPerSample));
    out.U16(static_cast<uint16_t>(bitsPerSample));
    out.Bytes("data", 4);
    out.U32(dataSize);
    for (int16_t s : samples) {
        // WAVE stores 8-bit samples unsigned, so the high byte is moved up by 128: -32768 becomes
        // 0, 0 becomes 128 and 32767 becomes 255.
        if (bytesPerSample == 1) out.U8(static_cast<uint8_t>((s >> 8) + 128));
        else out.U16(static_cast<uint16_t>(s));
    }
    return out.bytes;
}

std::vector<uint8_t> Wave_Build(const ToneSpec& tone) {
    // Tested here as well as in Wave_FromSamples, so a wrong width fails before the tone is
    // rendered.
    if (tone.bitsPerSample != 8 && tone.bitsPerSample != 16) throw BuildError("a WAVE tone has 8 or 16 bits");
    return Wave_FromSamples(Tone_Samples(tone), tone.channels, tone.sampleRate, tone.bitsPerSample);
}

void SetOggEncoder(OggEncodeFn encoder) { g_oggEncoder = encoder; }

namespace {

// Read by EncodeWithProgram at each call, because the encoder's function type has no room for a
// program path.
std::string g_oggProgram;

// Runs the encoder program on a temporary file of raw samples.
std::vector<uint8_t> EncodeWithProgram(const std::vector<int16_t>& samples, uint32_t channels, uint32_t sampleRate) {
    namespace fs = std::filesystem;
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/zindral-ogg-XXXXXX";
    if (mkdtemp(folder) == nullptr) throw BuildError("cannot make a folder for the Ogg encoder");
    const std::string raw = std::string(folder) + "/in.raw";
    const std::string ogg = std::string(folder) + "/out.ogg";
    std::vector<uint8_t> result;
    std::string failure;
    {
        // The inner block closes the stream, which flushes the samples to disk before the program
        // opens the file.
        std::ofstream out(raw, std::ios::binary);
        // Two bytes per sample, in the byte order of the machine and without a header; that is why
        // channels and rate go to the program as arguments.
        out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
        if (!out) failure = "cannot write the encoder's input";
    }
    if (failure.empty()) {
        // Named variables keep the texts alive while argv points into them; pointers into
        // temporaries would dangle by the time of the spawn.
        const std::string channelText = std::to_string(channels), rateText = std::to_string(sampleRate);
        std::vector<char*> argv = {const_cast<char*>(g_oggProgram.c_str()), const_cast<char*>(raw.c_str()),
                                   const_cast<char*>(channelText.c_str()), const_cast<char*>(rateText.c_str()),
                                   const_cast<char*>(ogg.c_str()), nullptr};
        pid_t pid = 0;
        int status = 0;
        // posix_spawn does not search PATH, so the program must be given as a path. No shell takes
        // part, so spaces in names need no quoting.
        if (posix_spawn(&pid, g_oggProgram.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
            failure = "cannot start " + g_oggProgram;
        } else if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            failure = g_oggProgram + " failed";
        } else {
            std::ifstream in(ogg, std::ios::binary);
            result.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            // An exit status of 0 is not enough: a missing or empty output file also counts as a
            // failure.
            if (result.empty()) failure = g_oggProgram + " wrote nothing";
        }
    }
    std::error_code ignored;
    // Failures are collected in a text and thrown only after this line, so the folder is removed
    // on those paths too. The error_code form keeps a failed removal from throwing in place of the
    // real error.
    fs::remove_all(folder, ignored);
    if (!failure.empty()) throw BuildError(failure);
    return result;
}

}  // namespace

// Sets the path and the function together; a later SetOggEncoder replaces the function, and the
// path is then unused.
void SetOggEncoderProgram(const std::string& program) {
    g_oggProgram = program;
    g_oggEncoder = EncodeWithProgram;
}

std::vector<uint8_t> Ogg_FromSamples(const std::vector<int16_t>& samples, uint32_t channels, uint32_t sampleRate) {
    if (g_oggEncoder == nullptr) throw BuildError("no Ogg Vorbis encoder in this program");
    return g_oggEncoder(samples, channels, sampleRate);
}

std::vector<uint8_t> Ogg_Build(const ToneSpec& tone) { return Ogg_FromSamples(Tone_Samples(tone), tone.channels, tone.sampleRate); }

std::vector<SideFile> SideFiles_Build(const SoundChunksContent& audio) {
    std::vector<SideFile> files;
    const size_t groups = audio.groups ? audio.groups->size() : 0;
    static const std::vector<std::vector<uint8_t>> kNone;
    // Starts at 1 because group 0 lives in the archive itself. Three group names give
    // audiogroup1.dat and audiogroup2.dat; a group without images still gets a file, with a count
    // of 0.
    for (size_t g = 1; g < groups; ++g) {
        const auto& images = g < audio.groupAudio.size() ? audio.groupAudio[g] : kNone;
        files.push_back({"audiogroup" + std::to_string(g) + ".dat", AudioGroupFile_Build(images)});
    }
    for (const auto& [name, bytes] : audio.streamedFiles) files.push_back({name, bytes});
    return files;
}

void Manifest_LoadSounds(const std::string& path, ArchiveContent& content) {
    using namespace tablejson;
    Document json(path);
    json_object* root = json.Root();
    CheckKeys(root, {"groups", "sounds"}, path);
    if (json_object* groups = Member(root, "groups")) {
        List(groups, path + ": groups");
        std::vector<std::string> names;
        for (size_t i = 0; i < json_object_array_length(groups); ++i)
            names.push_back(Text(json_object_array_get_idx(groups, i), Item(path + ": groups", i)));
        content.audio.groups = names;
    }
    const size_t groupCount = content.audio.groups ? content.audio.groups->size() : 1;
    std::vector<std::optional<SoundContent>> sounds;
    // At least one group always exists, even for an empty "groups" list, because audio[0] is read
    // unconditionally at the end.
    std::vector<std::vector<std::vector<uint8_t>>> audio(std::max<size_t>(groupCount, 1));
    std::vector<int32_t> lastIndex(audio.size(), 0);
    if (json_object* list = Member(root, "sounds")) {
        List(list, path + ": sounds");
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            const std::string where = Item(path + ": sounds", i);
            json_object* item = json_object_array_get_idx(list, i);
            if (item == nullptr) {
                sounds.emplace_back();
                continue;
            }
            CheckKeys(item, {"name", "kind", "volume", "group", "tone", "rate", "channels", "bits", "seconds", "gain",
                             "voices", "tunes"},
                      where);
            SoundContent s;
            s.name = Text(Required(item, "name", where), where + ".name");
            const std::string kind = Text(Required(item, "kind", where), where + ".kind");
            if (json_object* v = Member(item, "volume")) s.volume = Real(v, where + ".volume");
            // The upper limit comes from the number of groups, so s.group can index audio and
            // lastIndex below without another test.
            if (json_object* v = Member(item, "group"))
                s.group = static_cast<int32_t>(Integer(v, where + ".group", 0, static_cast<int64_t>(audio.size()) - 1));
            std::vector<int16_t> samples;
            uint32_t channels = 1, rate = 22050, bits = 16;
            // Either member selects the synthesiser; an entry with neither is a plain tone.
            const bool synthesised = Member(item, "voices") != nullptr || Member(item, "tunes") != nullptr;
            if (synthesised) {
                if (Member(item, "tone") != nullptr) Fail(where, "give either \"tone\" or \"voices\" and \"tunes\"");
                SynthSpec spec;
                if (json_object* v = Member(item, "rate")) spec.sampleRate = static_cast<uint32_t>(Integer(v, where + ".rate", 1000, 48000));
                if (json_object* v = Member(item, "channels")) spec.channels = static_cast<uint32_t>(Integer(v, where + ".channels", 1, 2));
                // The range lets 12 through here; Wave_FromSamples then refuses it. The Ogg kinds
                // do not use the value.
                if (json_object* v = Member(item, "bits")) bits = static_cast<uint32_t>(Integer(v, where + ".bits", 8, 16));
                if (json_object* v = Member(item, "seconds")) spec.seconds = Real(v, where + ".seconds");
                if (spec.seconds < 0 || spec.seconds > 600) Fail(where + ".seconds", "expected 0 to 600 seconds");
                if (json_object* v = Member(item, "gain")) spec.gain = Real(v, where + ".gain");
                if (json_object* voices = Member(item, "voices")) {
                    List(voices, where + ".voices");
                    for (size_t k = 0; k < json_object_array_length(voices); ++k)
                        spec.voices.push_back(Synth_ReadVoice(json_object_array_get_idx(voices, k), Item(where + ".voices", k)));
                }
                if (json_object* tunes = Member(item, "tunes")) {
                    List(tunes, where + ".tunes");
                    for (size_t k = 0; k < json_object_array_length(tunes); ++k)
                        spec.tunes.push_back(Synth_ReadTune(json_object_array_get_idx(tunes, k), Item(where + ".tunes", k)));
                }
                // Zero seconds is accepted only when a voice or tune is given.
                if (spec.seconds == 0 && spec.voices.empty() && spec.tunes.empty())
                    Fail(where, "a sound without voices needs \"seconds\"");
                // The renderer does not know which entry it works on, so its error is passed on
                // through Fail with the place added.
                try {
                    samples = Synth_Render(spec);
                } catch (const BuildError& e) {
                    Fail(where, e.what());
                }
                channels = spec.channels;
                rate = spec.sampleRate;
            } else {
                // Refused rather than ignored, since for a plain tone such settings belong inside
                // "tone", and "gain" has no counterpart there.
                for (const char* key : {"rate", "channels", "bits", "seconds", "gain"})
                    if (Member(item, key) != nullptr) Fail(where, std::string("\"") + key + "\" belongs to synthesised sounds");
                ToneSpec tone;
                if (json_object* t = Member(item, "tone")) {
                    CheckKeys(t, {"rate", "channels", "bits", "seconds", "frequency", "amplitude"}, where + ".tone");
                    if (json_object* v = Member(t, "rate"))
                        tone.sampleRate = static_cast<uint32_t>(Integer(v, where + ".tone.rate", 1000, 48000));
                    if (json_object* v = Member(t, "channels"))
                        tone.channels = static_cast<uint32_t>(Integer(v, where + ".tone.channels", 1, 2));
                    if (json_object* v = Member(t, "bits"))
                        tone.bitsPerSample = static_cast<uint32_t>(Integer(v, where + ".tone.bits", 8, 16));
                    // The one-second default applies only inside a "tone" object; without one, the
                    // frame count of ToneSpec stands.
                    double seconds = 1.0;
                    if (json_object* v = Member(t, "seconds")) seconds = Real(v, where + ".tone.seconds");
                    if (seconds <= 0 || seconds > 600) Fail(where + ".tone.seconds", "expected 0 to 600 seconds");
                    // Must follow the reading of the rate. The product is cut to whole frames: 0.5
                    // seconds at 22050 Hz gives 11025.
                    tone.frames = static_cast<uint32_t>(seconds * tone.sampleRate);
                    if (json_object* v = Member(t, "frequency")) tone.frequency = Real(v, where + ".tone.frequency");
                    if (json_object* v = Member(t, "amplitude")) tone.amplitude = Real(v, where + ".tone.amplitude");
                }
                samples = Tone_Samples(tone);
                channels = tone.channels;
                rate = tone.sampleRate;
                bits = tone.bitsPerSample;
            }
            auto& images = audio[static_cast<size_t>(s.group)];
            try {
                if (kind == "wav") {
                    s.kind = SOUND_KIND_UNCOMPRESSED;
                    s.typeText = ".wav";
                    // Taken before push_back, so it is the index the new image is about to get: 2
                    // when the group already holds two.
                    s.dataIndex = static_cast<int32_t>(images.size());
                    images.push_back(Wave_FromSamples(samples, channels, rate, bits));
                } else if (kind == "ogg" || kind == "ogg-decode") {
                    // Both kinds store the same Ogg data and differ only in the kind written to
                    // the record.
                    s.kind = kind == "ogg" ? SOUND_KIND_COMPRESSED : SOUND_KIND_DECOMPRESS_ON_LOAD;
                    s.typeText = ".ogg";
                    s.dataIndex = static_cast<int32_t>(images.size());
                    images.push_back(Ogg_FromSamples(samples, channels, rate));
                } else if (kind == "ogg-file") {
                    // Streamed from disk: no data of its own; the record repeats its
                    // neighbour's data index.
                    s.kind = SOUND_KIND_STREAMED_FILE;
                    s.typeText = ".ogg";
                    // After a wav at 0 and an ogg at 1 in the same group, a streamed sound repeats
                    // 1; as the first sound of its group it gets 0.
                    s.dataIndex = lastIndex[static_cast<size_t>(s.group)];
                    content.audio.streamedFiles.emplace_back(s.name + ".ogg", Ogg_FromSamples(samples, channels, rate));
                } else {
                    Fail(where + ".kind", "expected \"wav\", \"ogg\", \"ogg-decode\" or \"ogg-file\"");
                }
            } catch (const BuildError& e) {
                // A message that already begins with this entry's place is passed on unchanged, so
                // the place is not printed twice. Others, such as the one for a missing encoder,
                // get it added.
                if (std::strncmp(e.what(), where.c_str(), where.size()) == 0) throw;
                Fail(where, e.what());
            }
            lastIndex[static_cast<size_t>(s.group)] = s.dataIndex;
            // For a streamed sound this gives the same name as its entry in streamedFiles, so
            // record and file on disk match.
            s.fileName = s.name + s.typeText;
            sounds.push_back(s);
        }
    }
    content.audio.sounds = sounds;
    content.audio.audio = audio[0];
    // Cleared but not erased: group 0 is now in content.audio.audio, and the empty slot keeps
    // group g at index g for SideFiles_Build.
    audio[0].clear();
    content.audio.groupAudio = std::move(audio);
}

}  // namespace archive
