// Audio resources: the SOND, AGRP and AUDO readers, preparation and the
// queries on resources.
#include <AL/al.h>
#include <AL/alut.h>

#include <cstring>

#include "runtime/audio/audio.h"
#include "runtime/audio/audio_internal.h"
#include "runtime/audio/audio_ogg.h"
#include "runtime/core/command_line_flags.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/name_index.h"
#include "runtime/core/option_values.h"
#include "runtime/core/strings.h"
#include "runtime/data/load_save.h"

// A sound's id is its slot here, and Audio_GetSound indexes the table directly for ids below
// AUDIO_BUFFER_BASE. A slot is null when its offset in the archive was 0, so loops over the table
// test for null.
std::vector<CAudioSound*> AudioSounds;
std::vector<char*> AudioNames;
// Goes up when Audio_Load replaces the names; Audio_Find hands it to the index, so that lookups
// can be tied to the present table.
uint64_t AudioNamesVersion = 1;

namespace {

NameIndex AudioNameIndex;

// Offsets count from the archive base, not from the chunk body. Offset 0 stands for an absent text
// and gives null.
const char* ArchiveText(uint8_t* base, uint32_t offset) {
    return offset == 0 ? nullptr : reinterpret_cast<const char*>(base + offset);
}

// Sets the flags that pick the branch in CAudioSound::Prepare. Below 100, a positive kind streams
// and kind 0 is a plain sample; 100 streams, 102 stays compressed in memory, 103 is decoded while
// loading, and other values such as 101 leave all three flags false.
void ApplyKind(CAudioSound* sound, int32_t kind) {
    sound->streamed = sound->compressed = sound->decompressOnLoad = false;
    if (kind < 100) {
        sound->streamed = kind > 0;
        sound->compressed = kind > 0;
        return;
    }
    switch (kind) {
        case 100: sound->streamed = true; sound->compressed = true; break;
        case 102: sound->compressed = true; break;
        case 103: sound->decompressOnLoad = true; break;
        default: break;
    }
}

}  // namespace

bool Audio_SoundOff() { return AudioDisabled; }
bool Audio_Active() { return !AudioDisabled && OptionUseNewAudio; }

// body holds a count and then that many 32-bit offsets from base. The old sounds are deleted and
// the old names freed first, so a CAudioSound pointer kept from before this call dangles; voices
// hold sound ids instead.
bool Audio_Load(uint8_t* body, uint32_t, uint8_t* base) {
    ReleaseConsole->Output("Audio_Load()\n");
    const uint32_t count = Audio_ReadU32(body);
    for (size_t i = 0; i < AudioSounds.size(); ++i) delete AudioSounds[i];
    for (char* name : AudioNames) MEM_FREE(name);
    AudioSounds.assign(count, nullptr);
    AudioNames.assign(count, nullptr);
    ++AudioNamesVersion;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = Audio_ReadU32(body + 4 + 4 * i);
        // Both slots stay null, so the ids of the sounds after it do not shift.
        if (offset == 0) continue;
        const uint8_t* entry = base + offset;
        CAudioSound* sound = new CAudioSound();
        sound->fileName = String_Copy(ArchiveText(base, Audio_ReadU32(entry + 12)));
        float volume;
        std::memcpy(&volume, entry + 20, 4);
        sound->gain = volume;
        sound->pitch = 1.0f;
        sound->dataIndex = static_cast<int32_t>(Audio_ReadU32(entry + 32));
        sound->alBuffer = 0;
        sound->length = -1.0f;
        sound->sampleRate = 0;
        sound->channels = 1;
        sound->audioGroup = static_cast<int32_t>(Audio_ReadU32(entry + 28));
        ApplyKind(sound, static_cast<int32_t>(Audio_ReadU32(entry + 4)));
        AudioSounds[i] = sound;
        AudioNames[i] = String_Copy(ArchiveText(base, Audio_ReadU32(entry)));
    }
    return true;
}

bool AudioGroup_Load(uint8_t* body, uint32_t, uint8_t* base) {
    ReleaseConsole->Output("AudioGroup_Load()\n");
    const uint32_t count = Audio_ReadU32(body);
    // With a count of 0 no groups are created, and Audio_WAVsGroup and CAudioSound::Prepare then
    // move sounds into group 0.
    if (count > 0) CAudioGroupManager::Create(static_cast<int>(count));
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t offset = Audio_ReadU32(body + 4 + 4 * i);
        CAudioGroup* group = CAudioGroupManager::Get(static_cast<int>(i));
        if (group == nullptr || offset == 0) continue;
        MEM_FREE(group->name);
        group->name = String_Copy(ArchiveText(base, Audio_ReadU32(base + offset)));
    }
    return true;
}

// Points the sounds of one group at their data. dataIndex picks an entry of the offset table, so
// index 3 is read at body + 4 + 12 = body + 16. Just the pointer is stored, so the memory at base
// must live as long as the sounds use it.
bool Audio_WAVsGroup(uint8_t* body, uint32_t, uint8_t* base, int group) {
    ReleaseConsole->Output("Audio_WAVs()\n");
    const uint32_t count = Audio_ReadU32(body);
    for (CAudioSound* sound : AudioSounds) {
        if (CAudioGroupManager::Count() == 0 && sound != nullptr) sound->audioGroup = 0;
        if (sound == nullptr || sound->audioGroup != group) continue;
        // An index outside the chunk's table gives no data.
        if (sound->dataIndex < 0 || static_cast<uint32_t>(sound->dataIndex) >= count) {
            sound->audioData = nullptr;
            continue;
        }
        const uint32_t offset = Audio_ReadU32(body + 4 + 4 * static_cast<uint32_t>(sound->dataIndex));
        sound->audioData = offset == 0 ? nullptr : base + offset;
    }
    return true;
}

bool Audio_WAVs(uint8_t* body, uint32_t size, uint8_t* base) { return Audio_WAVsGroup(body, size, base, 0); }

void Audio_Prepare() {
    if (!Audio_Active()) return;
    CAudioGroupManager::Prepare();
    for (CAudioSound* sound : AudioSounds)
        if (sound != nullptr) sound->Prepare(0);
}

// Needs audioData, which Audio_WAVsGroup sets; the data starts with a 32-bit byte count followed
// by the bytes themselves. A sound of another group is left alone. streamed is tested first
// because streamed kinds set compressed too.
void CAudioSound::Prepare(int group) {
    if (Audio_SoundOff() || audioData == nullptr) return;
    if (CAudioGroupManager::Count() == 0) audioGroup = 0;
    else if (audioGroup != group) return;
    const uint32_t size = Audio_ReadU32(audioData);
    uint8_t* bytes = audioData + 4;
    if (streamed) {
        MEM_FREE(resolvedPath);
        resolvedPath = nullptr;
    } else if (decompressOnLoad) {
        compressedData = bytes;
        compressedSize = static_cast<int32_t>(size);
        alBuffer = static_cast<int32_t>(COggAudio::DecompressOgg(this));
    } else if (compressed) {
        compressedData = bytes;
        compressedSize = static_cast<int32_t>(size);
    } else {
        // Clears an older AL error, which would otherwise make a good buffer look failed. On
        // failure alBuffer keeps its earlier value.
        alGetError();
        const ALuint buffer = alutCreateBufferFromFileImage(bytes, static_cast<ALsizei>(size));
        const ALenum alutError = alutGetError();
        const ALenum alError = alGetError();
        if (alutError == ALUT_ERROR_NO_ERROR && alError == AL_NO_ERROR && buffer != AL_NONE)
            alBuffer = static_cast<int32_t>(buffer);
    }
}

// The name becomes -1 once it is dealt with, so a second call does nothing, and Audio_GetLength
// takes -1 as having no buffer to measure.
void CAudioSound::DeleteBuffer() {
    if (alBuffer > 0) {
        const ALuint name = static_cast<ALuint>(alBuffer);
        if (alIsBuffer(name)) alDeleteBuffers(1, &name);
        alBuffer = -1;
    }
}

// Releases the texts and the AL buffer. audioData and compressedData are not freed, as the loaders
// here point them into the archive memory.
void CAudioSound::Free() {
    MEM_FREE(fileName);
    fileName = nullptr;
    MEM_FREE(resolvedPath);
    resolvedPath = nullptr;
    DeleteBuffer();
    queueVoice = nullptr;
}

// The id ranges follow one another and each has its own table: AUDIO_QUEUE_BASE + 2 is
// AudioQueues[2]. Negative ids, ids past a table's end, destroyed streams and instance ids give
// null, so a caller holding an instance id has to look up its voice's soundId first.
CAudioSound* Audio_GetSound(int id) {
    if (id >= 0 && id < AUDIO_BUFFER_BASE) {
        return static_cast<size_t>(id) < AudioSounds.size() ? AudioSounds[static_cast<size_t>(id)] : nullptr;
    }
    auto slot = [](const std::vector<CAudioSound*>& table, int k) -> CAudioSound* {
        return k >= 0 && static_cast<size_t>(k) < table.size() ? table[static_cast<size_t>(k)] : nullptr;
    };
    if (id >= AUDIO_BUFFER_BASE && id < AUDIO_QUEUE_BASE) return slot(AudioBufferSounds, id - AUDIO_BUFFER_BASE);
    if (id >= AUDIO_QUEUE_BASE && id < AUDIO_STREAM_BASE) return slot(AudioQueues, id - AUDIO_QUEUE_BASE);
    if (id >= AUDIO_STREAM_BASE && id < AUDIO_INSTANCE_BASE) {
        CAudioSound* stream = slot(AudioStreams, id - AUDIO_STREAM_BASE);
        return stream != nullptr && !stream->destroyed ? stream : nullptr;
    }
    return nullptr;
}

int Audio_Find(const char* name) {
    // The last slot of the name.
    return AudioNameIndex.Find(name, AudioNamesVersion, static_cast<int>(AudioNames.size()), true,
                               [](int) { return true; }, [](int i) { return AudioNames[static_cast<size_t>(i)]; });
}

int Audio_GetCount() { return static_cast<int>(AudioNames.size()); }

const char* Audio_GetName(int index) {
    return index >= 0 && static_cast<size_t>(index) < AudioNames.size() ? AudioNames[static_cast<size_t>(index)]
                                                                         : nullptr;
}

const char* Audio_GetSoundName(int id) {
    if (!OptionUseNewAudio) return "<undefined>";
    if (id >= AUDIO_INSTANCE_BASE) {
        CAudioVoice* voice = Audio_FindVoice(id);
        id = voice != nullptr ? voice->soundId : -1;
    }
    if (id < 0 || static_cast<size_t>(id) >= AudioNames.size()) return "<undefined>";
    return AudioNames[static_cast<size_t>(id)];
}

bool Audio_Exists(int id) {
    if (Audio_SoundOff()) return false;
    if (id >= AUDIO_INSTANCE_BASE) return Audio_VoiceIsPlaying(Audio_FindVoice(id));
    return id >= 0 && static_cast<size_t>(id) < AudioSounds.size() && AudioSounds[static_cast<size_t>(id)] != nullptr;
}

int Audio_GetType(int id) {
    if (Audio_SoundOff()) return -1;
    CAudioSound* sound = Audio_GetSound(id);
    if (sound == nullptr) return -1;
    return sound->streamed ? 1 : 0;
}

// Answers from sound->length once that is known. For a decoded buffer it divides bytes by
// channels, sample size and rate: 176400 bytes, 2 channels and 16 bits at 44100 Hz give 44100
// samples, or 1 second. A failed buffer query returns -1 without storing anything, so a later call
// measures again.
float Audio_GetLength(int id) {
    if (!Audio_Active()) return -1.0f;
    if (id >= AUDIO_INSTANCE_BASE) {
        CAudioVoice* voice = Audio_FindVoice(id);
        id = voice != nullptr ? voice->soundId : -1;
    }
    CAudioSound* sound = Audio_GetSound(id);
    if (sound == nullptr) return -1.0f;
    if (sound->length >= 0.0f) return sound->length;
    CAudioGroupManager::WaitForLoader(sound->audioGroup);
    if (sound->StreamedOrCompressed()) {
        COggAudio::GetSoundInfo(sound);
    } else if (sound->alBuffer != -1) {
        alGetError();
        ALint size = 0, bits = 0, channels = 0, frequency = 0;
        const ALuint buffer = static_cast<ALuint>(sound->alBuffer);
        alGetBufferi(buffer, AL_SIZE, &size);
        alGetBufferi(buffer, AL_BITS, &bits);
        alGetBufferi(buffer, AL_CHANNELS, &channels);
        alGetBufferi(buffer, AL_FREQUENCY, &frequency);
        if (alGetError() != AL_NO_ERROR) return -1.0f;
        const uint32_t bytesPerSample = static_cast<uint32_t>(bits) / 8u;
        if (channels <= 0 || bytesPerSample == 0 || frequency <= 0) return -1.0f;
        const uint32_t samples = static_cast<uint32_t>(size) / static_cast<uint32_t>(channels) / bytesPerSample;
        sound->length = static_cast<float>(samples) / static_cast<float>(frequency);
    }
    return sound->length;
}

// Audio_StartVoice calls this before it plays a stream. A path found earlier is kept, and a file
// that does not exist leaves the path unset, so the next play looks again.
void Audio_ResolveStreamPath(CAudioSound* sound) {
    if (!sound->streamed || (sound->resolvedPath != nullptr && sound->resolvedPath[0] != '\0')) return;
    char path[1024];
    LoadSave_GetReadFileName(path, sizeof path, sound->fileName != nullptr ? sound->fileName : "");
    if (path[0] != '\0' && LoadSave_ReadFileExists(path)) {
        MEM_FREE(sound->resolvedPath);
        sound->resolvedPath = String_Copy(path);
    }
}
