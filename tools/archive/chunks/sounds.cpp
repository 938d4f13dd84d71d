// SOND, AGRP and AUDO: sound records, audio group names and audio file
// images; audio-group files; synthesised tones as WAVE or Ogg images.
#include <cmath>
#include <cstring>

#include "tools/archive/archive_builder.h"
#include "tools/archive/chunks/table_json.h"

namespace archive {

namespace {

OggEncodeFn g_oggEncoder = nullptr;

void WriteAudioTable(ByteWriter& out, const std::vector<std::vector<uint8_t>>& audio, uint32_t base) {
    out.U32(static_cast<uint32_t>(audio.size()));
    const uint32_t table = out.Pos();
    out.Zeros(audio.size() * 4);
    for (size_t i = 0; i < audio.size(); ++i) {
        out.Align(4);
        out.PatchU32(table + static_cast<uint32_t>(i) * 4, out.Pos() - base);
        out.U32(static_cast<uint32_t>(audio[i].size()));
        out.Bytes(audio[i].data(), audio[i].size());
    }
    out.Align(4);
}

void StringOrZero(ArchiveLayout& layout, const std::string& text) {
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
        out.I32(s.dataIndex);
    }
}

void WriteChunk_AGRP(const PreparedContent& prepared, ArchiveLayout& layout) {
    const auto& groups = *prepared.content->audio.groups;
    ByteWriter& out = layout.Out();
    out.U32(static_cast<uint32_t>(groups.size()));
    const uint32_t table = out.Pos();
    out.Zeros(groups.size() * 4);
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
    out.PatchU32(sizePos, out.Pos() - 16);
    return out.bytes;
}

std::vector<int16_t> Tone_Samples(const ToneSpec& tone) {
    if (tone.channels < 1 || tone.channels > 2) throw BuildError("a tone has 1 or 2 channels");
    if (tone.sampleRate == 0) throw BuildError("a tone needs a sample rate");
    std::vector<int16_t> samples(static_cast<size_t>(tone.frames) * tone.channels);
    const uint32_t fadeStart = tone.frames - tone.frames / 10;
    for (uint32_t f = 0; f < tone.frames; ++f) {
        double level = tone.amplitude;
        if (f >= fadeStart && tone.frames > fadeStart)
            level *= static_cast<double>(tone.frames - f) / static_cast<double>(tone.frames - fadeStart);
        const double v = level * std::sin(2.0 * M_PI * tone.frequency * f / tone.sampleRate);
        for (uint32_t c = 0; c < tone.channels; ++c)
            samples[static_cast<size_t>(f) * tone.channels + c] = static_cast<int16_t>(std::lround(v * 32767.0));
    }
    return samples;
}

std::vector<uint8_t> Wave_Build(const ToneSpec& tone) {
    if (tone.bitsPerSample != 8 && tone.bitsPerSample != 16) throw BuildError("a WAVE tone has 8 or 16 bits");
    const std::vector<int16_t> samples = Tone_Samples(tone);
    const uint32_t bytesPerSample = tone.bitsPerSample / 8;
    const uint32_t dataSize = static_cast<uint32_t>(samples.size()) * bytesPerSample;
    ByteWriter out;
    out.Bytes("RIFF", 4);
    out.U32(36 + dataSize);
    out.Bytes("WAVEfmt ", 8);
    out.U32(16);
    out.U16(1);
    out.U16(static_cast<uint16_t>(tone.channels));
    out.U32(tone.sampleRate);
    out.U32(tone.sampleRate * tone.channels * bytesPerSample);
    out.U16(static_cast<uint16_t>(tone.channels * bytesPerSample));
    out.U16(static_cast<uint16_t>(tone.bitsPerSample));
    out.Bytes("data", 4);
    out.U32(dataSize);
    for (int16_t s : samples) {
        if (bytesPerSample == 1) out.U8(static_cast<uint8_t>((s >> 8) + 128));
        else out.U16(static_cast<uint16_t>(s));
    }
    return out.bytes;
}

void SetOggEncoder(OggEncodeFn encoder) { g_oggEncoder = encoder; }

std::vector<uint8_t> Ogg_Build(const ToneSpec& tone) {
    if (g_oggEncoder == nullptr) throw BuildError("no Ogg Vorbis encoder in this program");
    return g_oggEncoder(Tone_Samples(tone), tone.channels, tone.sampleRate);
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
    std::vector<std::optional<SoundContent>> sounds;
    std::vector<std::vector<uint8_t>> audio;
    if (json_object* list = Member(root, "sounds")) {
        List(list, path + ": sounds");
        for (size_t i = 0; i < json_object_array_length(list); ++i) {
            const std::string where = Item(path + ": sounds", i);
            json_object* item = json_object_array_get_idx(list, i);
            if (item == nullptr) {
                sounds.emplace_back();
                continue;
            }
            CheckKeys(item, {"name", "kind", "volume", "tone"}, where);
            SoundContent s;
            s.name = Text(Required(item, "name", where), where + ".name");
            const std::string kind = Text(Required(item, "kind", where), where + ".kind");
            if (json_object* v = Member(item, "volume")) s.volume = Real(v, where + ".volume");
            ToneSpec tone;
            if (json_object* t = Member(item, "tone")) {
                CheckKeys(t, {"rate", "channels", "bits", "seconds", "frequency", "amplitude"}, where + ".tone");
                if (json_object* v = Member(t, "rate"))
                    tone.sampleRate = static_cast<uint32_t>(Integer(v, where + ".tone.rate", 1000, 48000));
                if (json_object* v = Member(t, "channels"))
                    tone.channels = static_cast<uint32_t>(Integer(v, where + ".tone.channels", 1, 2));
                if (json_object* v = Member(t, "bits"))
                    tone.bitsPerSample = static_cast<uint32_t>(Integer(v, where + ".tone.bits", 8, 16));
                double seconds = 1.0;
                if (json_object* v = Member(t, "seconds")) seconds = Real(v, where + ".tone.seconds");
                if (seconds <= 0 || seconds > 600) Fail(where + ".tone.seconds", "expected 0 to 600 seconds");
                tone.frames = static_cast<uint32_t>(seconds * tone.sampleRate);
                if (json_object* v = Member(t, "frequency")) tone.frequency = Real(v, where + ".tone.frequency");
                if (json_object* v = Member(t, "amplitude")) tone.amplitude = Real(v, where + ".tone.amplitude");
            }
            s.dataIndex = static_cast<int32_t>(audio.size());
            if (kind == "wav") {
                s.kind = SOUND_KIND_UNCOMPRESSED;
                s.typeText = ".wav";
                audio.push_back(Wave_Build(tone));
            } else if (kind == "ogg" || kind == "ogg-decode") {
                s.kind = kind == "ogg" ? SOUND_KIND_COMPRESSED : SOUND_KIND_DECOMPRESS_ON_LOAD;
                s.typeText = ".ogg";
                audio.push_back(Ogg_Build(tone));
            } else {
                Fail(where + ".kind", "expected \"wav\", \"ogg\" or \"ogg-decode\"");
            }
            s.fileName = s.name + s.typeText;
            sounds.push_back(s);
        }
    }
    content.audio.sounds = sounds;
    content.audio.audio = audio;
}

}  // namespace archive
