/*
 * Lays out sound banks in memory, feeds them to the audio loaders and reads back what the audio
 * system leaves in ds maps, the request queue, the buffer table and OpenAL sources. A
 * namespace-scope initialiser points OpenAL at the wave back end before main runs, so it precedes
 * the first device. For each test SetUp starts the audio system, Load builds and reads a bank,
 * Tick advances the audio step, and TearDown undoes the global state that the tests share.
 */
#include "audio_fixture.h"

#include <AL/al.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <iterator>

#include "runtime/audio/audio_services.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/ds_map.h"
#include "runtime/data/ds_tables.h"
#include "runtime/run/command_line.h"
#include "runtime/run/options.h"
#include "tools/archive/byte_writer.h"

// ---- The ds maps, posted events and buffers ----

MadeMap MapOf(int mapId) {
    MadeMap made;
    DsLock lock;
    // The lock is held from the lookup to the end of the walk, so the map found here is the one
    // that is read.
    const CDS_Map* map = GetDsMap(mapId);
    if (map == nullptr) return made;
    map->ForEach([&](const DsMapPair* pair) {
        const std::string key = RValue_GetCString(&pair->key);
        if (pair->value.Kind() == KIND_STRING) made.texts[key] = RValue_GetCString(&pair->value);
        else made.numbers[key] = RValue_ToReal(const_cast<RValue*>(&pair->value));
    });
    return made;
}

// Nothing is unlinked, so a later call answers the same requests again along with newer ones.
// Tests can therefore poll the size until enough events have arrived.
std::vector<PostedEvent> PostedEvents() {
    std::vector<PostedEvent> events;
    DsLock lock;
    for (HTTP_REQ_CONTEXT* r = AsyncEventQueue; r != nullptr; r = r->next) {
        // A posted event is told from a web request by its missing url; it also has to be finished
        // and have a finish callback to answer it.
        if (r->url != nullptr || r->state != ASYNC_STATE_FINISHED || r->finish == nullptr) continue;
        int map = -1;
        const int subtype = r->finish(r, r->payload, &map);
        events.push_back({map, subtype});
    }
    return events;
}

int MakeBuffer(const std::vector<uint8_t>& bytes) {
    const int id = BufferManager_Create(static_cast<int>(bytes.size()), buffer_fixed, 1);
    IBuffer* buffer = BufferManager_Get(id);
    // The copy goes straight to the data and leaves usedSize alone, which is why it is set by hand
    // below. An empty vector may have a null data pointer, so it is not copied.
    if (!bytes.empty()) std::memcpy(buffer->data, bytes.data(), bytes.size());
    buffer->usedSize = buffer->size;
    return id;
}

int UseCount(int bufferId) {
    const IBuffer* buffer = BufferManager_Get(bufferId);
    return buffer != nullptr ? buffer->useCount : -1;
}

// ---- Sound banks ----

SoundBank::SoundBank(const std::vector<std::optional<BankSound>>& sounds, const std::vector<std::string>& groups) {
    archive::ByteWriter out;
    // Keeps every record away from offset 0, because a zero offset marks an absent sound, text or
    // image.
    out.Zeros(16);
    std::vector<std::pair<uint32_t, std::string>> texts;  // patch position, text
    // Writes a zero placeholder and remembers where it is; the characters follow after all the
    // chunks. An empty text keeps the zero.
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
            // Only the address is kept, which is valid because the caller's sounds outlive the
            // constructor.
            images.push_back(&s.image);
        } else {
            // Counts separately for each group: sounds of groups 0, 1, 0, 1 get the indices 0, 0,
            // 1, 1.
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
        // An empty image keeps its table slot at 0, so the indices already written into the sounds
        // still match.
        if (images[i]->empty()) continue;
        out.Align(4);
        out.PatchU32(audioTable + static_cast<uint32_t>(i) * 4, out.Pos());
        out.U32(static_cast<uint32_t>(images[i]->size()));
        out.Bytes(images[i]->data(), images[i]->size());
    }
    // The length comes before the characters and the patched offset skips it: for "ab" a 2 is
    // written, then a, b and a zero byte, and the placeholder points at the a. The length leaves
    // out the zero byte.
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

// Built at the first call, so it is ready for the initialiser below. The process id keeps test
// programs running side by side out of each other's folder.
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
    // The temporary stream closes at the end of this statement, so the configuration is complete
    // on disk before the environment names it.
    std::ofstream(conf) << "[general]\nfrequency = 22050\nsample-type = int16\n[wave]\nfile = "
                        << (OutputFolder() / "mixed.wav").string() << "\n";
    setenv("ALSOFT_DRIVERS", "wave", 1);
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    // Registered after the folder path was constructed, so at exit it runs before that path is
    // destroyed. The error code overload keeps a failed removal from throwing.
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
    Async_ClearQueue();
    AudioDisabled = false;
    OptionUseNewAudio = true;
    AudioChannelCount = 127;
    Audio_StartUp();
}

void AudioTest::TearDown() {
    Audio_ShutDown();
    Audio_SetFrameClock(false);
    Audio_FreeEmitters();
    Sound_DeleteAll();
    Async_ClearQueue();
    // Comes after the sounds are deleted, since buffer sounds count as uses of these buffers.
    BufferManager_FreeAll();
    delete AudioTheListener;
    AudioTheListener = nullptr;
    AudioDefaultListenerMask = 1;
    OptionUseNewAudio = false;
}

void AudioTest::Load(const std::vector<std::optional<BankSound>>& sounds, const std::vector<std::string>& groups) {
    // The bank is a member, so the block whose addresses the loaders receive stays allocated
    // through TearDown.
    bank.emplace(sounds, groups);
    bank->Read(!groups.empty());
    Audio_Prepare();
}

unsigned AudioTest::SourceOf(int instanceId) {
    CAudioVoice* voice = Audio_FindVoice(instanceId);
    // A voice holds an index into AudioSources, not the OpenAL name itself.
    return voice != nullptr ? AudioSources[static_cast<size_t>(voice->source)] : 0;
}

int AudioTest::State(unsigned source) {
    // OpenAL leaves the output untouched on error, so a bad source reads as 0, which equals none
    // of the source states.
    ALint state = 0;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

float AudioTest::SourceF(unsigned source, int param) {
    ALfloat v = -1.0f;
    alGetSourcef(source, param, &v);
    return v;
}

// Does not wait between steps; a test that needs the mixer to make progress has to sleep as well.
void AudioTest::Tick(int n) {
    for (int i = 0; i < n; ++i) Audio_Update();
}
