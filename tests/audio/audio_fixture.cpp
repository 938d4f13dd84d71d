#include "audio_fixture.h"

#include <AL/al.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <iterator>

#include "runtime/audio/audio_services.h"
#include "runtime/render/vertex_buffer.h"
#include "runtime/run/command_line.h"
#include "runtime/run/options.h"
#include "runtime/run/room_seams.h"
#include "runtime/run/run_seams.h"
#include "tools/archive/byte_writer.h"

AudioDoubles& Doubles() {
    static AudioDoubles doubles;
    return doubles;
}

// ---- Doubles of the ds maps, posted events and buffers ----

int CreateDsMap(int count, const DsMapEntry* entries) {
    MadeMap map;
    for (int i = 0; i < count; ++i) {
        if (entries[i].text != nullptr) map.texts[entries[i].key] = entries[i].text;
        else map.numbers[entries[i].key] = entries[i].number;
    }
    Doubles().maps.push_back(map);
    return static_cast<int>(Doubles().maps.size()) - 1;
}

void PostAsyncEventWithMap(int mapId, int subtype) { Doubles().events.push_back({mapId, -1, subtype}); }
void PostAsyncEventWithMapAndBuffer(int mapId, int bufferId, int subtype) {
    Doubles().events.push_back({mapId, bufferId, subtype});
}

namespace {

// Handed out as an opaque IBuffer pointer: only these doubles look inside.
struct TestBuffer {
    std::vector<uint8_t> bytes;
    int usedSize = 0;
};

TestBuffer* Inside(IBuffer* buffer) { return reinterpret_cast<TestBuffer*>(buffer); }

std::vector<TestBuffer*>& Buffers() {
    static std::vector<TestBuffer*> buffers;
    return buffers;
}

}  // namespace

int TestBuffer_Create(const std::vector<uint8_t>& bytes) {
    TestBuffer* b = new TestBuffer();
    b->bytes = bytes;
    b->usedSize = static_cast<int>(bytes.size());
    Buffers().push_back(b);
    return static_cast<int>(Buffers().size()) - 1;
}

void TestBuffer_Clear() {
    for (TestBuffer* b : Buffers()) delete b;
    Buffers().clear();
}

IBuffer* BufferManager_Get(int index) {
    return index >= 0 && static_cast<size_t>(index) < Buffers().size()
               ? reinterpret_cast<IBuffer*>(Buffers()[static_cast<size_t>(index)])
               : nullptr;
}

bool IBuffer_GetBlock(IBuffer* buffer, BufferBlock* out) {
    if (buffer == nullptr) return false;
    TestBuffer* b = Inside(buffer);
    out->data = b->bytes.data();
    out->size = static_cast<int>(b->bytes.size());
    out->usedSize = b->usedSize;
    out->kind = 0;
    return true;
}

void IBuffer_AddUseCount(IBuffer* buffer, int delta) {
    for (size_t i = 0; i < Buffers().size(); ++i)
        if (Buffers()[i] == Inside(buffer)) Doubles().useCounts[static_cast<int>(i)] += delta;
}

void IBuffer_SetUsedSize(IBuffer* buffer, int usedSize) { Inside(buffer)->usedSize = usedSize; }

int BufferManager_Create(int size, int, int) { return TestBuffer_Create(std::vector<uint8_t>(static_cast<size_t>(size))); }

// ---- Sound banks ----

SoundBank::SoundBank(const std::vector<std::optional<BankSound>>& sounds, const std::vector<std::string>& groups) {
    archive::ByteWriter out;
    out.Zeros(16);
    std::vector<std::pair<uint32_t, std::string>> texts;  // patch position, text
    auto text = [&](const std::string& t) {
        if (t.empty()) {
            out.U32(0);
            return;
        }
        texts.emplace_back(out.Pos(), t);
        out.U32(0);
    };
    std::vector<const std::vector<uint8_t>*> images;  // group 0's AUDO
    std::map<int32_t, int32_t> perGroup;               // entries of other groups' files
    sond = out.Pos();
    out.U32(static_cast<uint32_t>(sounds.size()));
    const uint32_t table = out.Pos();
    out.Zeros(sounds.size() * 4);
    for (size_t i = 0; i < sounds.size(); ++i) {
        if (!sounds[i]) continue;
        const BankSound& s = *sounds[i];
        out.PatchU32(table + static_cast<uint32_t>(i) * 4, out.Pos());
        text(s.name);
        out.I32(s.kind);
        text(".wav");
        text(s.fileName);
        out.U32(0);
        out.F32(s.volume);
        out.F32(0.0f);
        out.I32(s.group);
        if (s.group == 0) {
            out.I32(static_cast<int32_t>(images.size()));
            images.push_back(&s.image);
        } else {
            out.I32(perGroup[s.group]++);
        }
    }
    agrp = out.Pos();
    out.U32(static_cast<uint32_t>(groups.size()));
    const uint32_t groupTable = out.Pos();
    out.Zeros(groups.size() * 4);
    for (size_t i = 0; i < groups.size(); ++i) {
        out.PatchU32(groupTable + static_cast<uint32_t>(i) * 4, out.Pos());
        text(groups[i]);
    }
    audo = out.Pos();
    out.U32(static_cast<uint32_t>(images.size()));
    const uint32_t audioTable = out.Pos();
    out.Zeros(images.size() * 4);
    for (size_t i = 0; i < images.size(); ++i) {
        if (images[i]->empty()) continue;
        out.Align(4);
        out.PatchU32(audioTable + static_cast<uint32_t>(i) * 4, out.Pos());
        out.U32(static_cast<uint32_t>(images[i]->size()));
        out.Bytes(images[i]->data(), images[i]->size());
    }
    for (const auto& [pos, t] : texts) {
        out.U32(static_cast<uint32_t>(t.size()));
        out.PatchU32(pos, out.Pos());
        out.Bytes(t.c_str(), t.size() + 1);
    }
    bytes = out.bytes;
}

void SoundBank::Read(bool withGroups) {
    uint8_t* base = bytes.data();
    Audio_Load(base + sond, 0, base);
    if (withGroups) AudioGroup_Load(base + agrp, 0, base);
    Audio_WAVs(base + audo, 0, base);
}

std::vector<uint8_t> Tone(uint32_t frames, uint32_t rate, uint32_t channels) {
    archive::ToneSpec spec;
    spec.frames = frames;
    spec.sampleRate = rate;
    spec.channels = channels;
    return archive::Wave_Build(spec);
}

std::string OggFixturePath(const char* name) { return std::string(ZINDRAL_AUDIO_FIXTURES) + "/" + name; }

std::vector<uint8_t> OggFixture(const char* name) {
    std::ifstream in(OggFixturePath(name), std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ---- The output device ----

namespace {

namespace fs = std::filesystem;

fs::path OutputFolder() {
    static const fs::path folder = fs::temp_directory_path() / ("drassel_audio_" + std::to_string(::getpid()));
    return folder;
}

// OpenAL reads its configuration once per process, at its first call: the
// whole test program runs on the wave back end, which records every device's
// mix into one file (written anew for each device).
const bool g_waveBackEnd = [] {
    fs::create_directories(OutputFolder());
    const fs::path conf = OutputFolder() / "alsoft.conf";
    std::ofstream(conf) << "[general]\nfrequency = 22050\nsample-type = int16\n[wave]\nfile = "
                        << (OutputFolder() / "mixed.wav").string() << "\n";
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    std::atexit([] {
        std::error_code error;
        fs::remove_all(OutputFolder(), error);
    });
    return true;
}();

}  // namespace

std::string MixedOutputPath() { return (OutputFolder() / "mixed.wav").string(); }

// ---- The fixture ----

void AudioTest::SetUp() {
    Doubles() = AudioDoubles();
    AudioDisabled = false;
    OptionUseNewAudio = true;
    AudioChannelCount = 127;
    Audio_StartUp();
}

void AudioTest::TearDown() {
    Audio_ShutDown();
    Audio_FreeEmitters();
    Sound_DeleteAll();
    TestBuffer_Clear();
    delete AudioTheListener;
    AudioTheListener = nullptr;
    AudioDefaultListenerMask = 1;
    OptionUseNewAudio = false;
}

void AudioTest::Load(const std::vector<std::optional<BankSound>>& sounds, const std::vector<std::string>& groups) {
    bank.emplace(sounds, groups);
    bank->Read(!groups.empty());
    Audio_Prepare();
}

unsigned AudioTest::SourceOf(int instanceId) {
    CAudioVoice* voice = Audio_FindVoice(instanceId);
    return voice != nullptr ? AudioSources[static_cast<size_t>(voice->source)] : 0;
}

int AudioTest::State(unsigned source) {
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

float AudioTest::SourceF(unsigned source, int param) {
    ALfloat v = -1.0f;
    alGetSourcef(source, param, &v);
    return v;
}

void AudioTest::Tick(int n) {
    for (int i = 0; i < n; ++i) Audio_Update();
}
