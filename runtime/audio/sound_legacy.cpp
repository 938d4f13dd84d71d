// The legacy sound system (four sources per WAVE sound, one music channel),
// and the audio start-up, frame and shutdown glue of both sound systems.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alut.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "runtime/audio/audio.h"
#include "runtime/audio/audio_internal.h"
#include "runtime/audio/sound_legacy.h"
#include "runtime/core/command_line_flags.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/game_header.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/name_index.h"
#include "runtime/core/option_values.h"
#include "runtime/core/room_info.h"
#include "runtime/core/run_state.h"
#include "runtime/core/seams.h"
#include "runtime/core/strings.h"

namespace {

// Keeps the table of legacy sounds and the hardware slots they play through, and steps volume
// fades once per frame. Sound_Init builds the table from the archive, Wave_Init then points the
// sounds at their data, and LoadIntoHardware gives a sound a slot and, for non-music kinds, a
// DeviceSound. Playback runs from Sound_Play to LegacySound_Play, which sends names with a music
// ending to the MCI functions and the rest to a slot's sources. Audio_StartUp must come before
// sounds are loaded, since it clears the slots; Audio_Update drives the fades and Audio_ShutDown
// releases the devices. AudioDisabled turns loading into the device, playing and fading into
// no-ops.
std::vector<CSound*> Sounds;
// Runs parallel to Sounds, index for index, and owns its strings.
std::vector<char*> SoundNames;
int SoundCount = 0;
// Moved whenever a sound or its name comes or goes.
uint64_t SoundNamesVersion = 1;
// Sound_Find passes it SoundNamesVersion, so code that changes Sounds or SoundNames has to raise
// that number too.
NameIndex SoundNameIndex;

// Kind 1 stands for the music channel and has no device. The slot, not the CSound, owns the
// device, which is null after a failed load as well; the SoundHardware calls accept that null.
struct HardwareSlot {
    bool used = false;
    int32_t kind = 0;
    DeviceSound* device = nullptr;
};
std::vector<HardwareSlot> Slots;

SoundHardware* Hardware = nullptr;
bool HardwareInitialised = false;
// An empty string means no music has been started since the last stop; PlayMP3 and PlayMIDI go by
// this, not by whether a track is still sounding.
char MusicFile[256] = {0};
float MusicVolume = 1.0f;
// Added to MusicVolume on each Tick while MusicFadeFrames is above 0.
float MusicFadeStep = 0.0f;
int MusicFadeFrames = 0;
// Name of the sound that last took the music channel. LegacySound_Stop and LegacySound_IsPlaying
// use it to choose between music and slot.
const char* CurrentMusic = nullptr;

// Case matters, so "song.MP3" does not match ".mp3". The length test keeps memcmp from starting
// before the text.
bool EndsWith(const char* text, const char* tail) {
    if (text == nullptr) return false;
    const size_t n = std::strlen(text), m = std::strlen(tail);
    return n >= m && std::memcmp(text + n - m, tail, m) == 0;
}

// Takes the first unused slot or appends one, and stores kind 3 as 1 so that later code tests for
// music with one value. Appending can move the vector, so a HardwareSlot reference must not be
// held across this call.
int NewSlot(int kind) {
    size_t i = 0;
    while (i < Slots.size() && Slots[i].used) ++i;
    if (i == Slots.size()) Slots.emplace_back();
    Slots[i].used = true;
    Slots[i].kind = kind == 3 ? 1 : kind;
    Slots[i].device = nullptr;
    return static_cast<int>(i);
}

// Also turns away -1, the value of a sound that has no slot.
bool SlotInside(int slot) { return slot >= 0 && static_cast<size_t>(slot) < Slots.size(); }

void ReportAL() {
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) DebugConsole->Output("AL Error : %08x(%d)\n", error, error);
}

// Turns a time into a count of Ticks. At 30 frames per second a frame is 1000 / 30 = 33 ms, so 500
// ms gives 15. The result is at least 1, which lets callers divide by it and makes a time of 0 a
// change on the next Tick.
int FadeFrames(int ms) {
    int fps = ArchiveHasLayers ? static_cast<int>(FrameRateTimer.GetFps()) : (CurrentRoom != nullptr ? RoomInfos->speed(CurrentRoom) : 30);
    if (fps < 1) fps = 1;  // a room speed of 0 fades as at one frame per second
    int frameTime = 1000 / fps;
    // Above 1000 frames per second the division gives 0, which would then be the divisor below.
    if (frameTime < 1) frameTime = 1;
    const int frames = ms / frameTime;
    return frames < 1 ? 1 : frames;
}

}  // namespace

// ---- CSound ----

void CSound::Clear() {
    // With kind -1 and no extension, LoadIntoHardware does nothing for a cleared sound.
    kind = -1;
    MEM_FREE(extension);
    extension = nullptr;
    MEM_FREE(fileName);
    fileName = nullptr;
    delete stream;
    stream = nullptr;
    preload = 1;
    effects = 0;
    volume = 1.0;
    pan = 0.0;
    hardwareSlot = -1;
    archiveData = nullptr;
    dataIndex = 0;
}

CSound::~CSound() { Clear(); }

// Reads the fixed fields of one entry; its first word, the name, is left to Sound_Init. String
// offsets count from base, and 0 means no string. archiveData stays null until Wave_Init fills it
// from dataIndex.
void CSound::LoadFromArchive(const uint8_t* entry, uint8_t* base) {
    Clear();
    kind = static_cast<int32_t>(Audio_ReadU32(entry + 4));
    const uint32_t ext = Audio_ReadU32(entry + 8), file = Audio_ReadU32(entry + 12);
    extension = ext != 0 ? String_Copy(reinterpret_cast<const char*>(base + ext)) : nullptr;
    fileName = file != 0 ? String_Copy(reinterpret_cast<const char*>(base + file)) : nullptr;
    effects = static_cast<int32_t>(Audio_ReadU32(entry + 16));
    float v, p;
    // Copied bytewise, as entry is a plain byte pointer and may not be aligned for a float.
    std::memcpy(&v, entry + 20, 4);
    std::memcpy(&p, entry + 24, 4);
    volume = v;
    pan = p;
    preload = Audio_ReadU32(entry + 28) != 0;
    dataIndex = static_cast<int32_t>(Audio_ReadU32(entry + 32));
}

void CSound::LoadIntoHardware() {
    // An .mp3 is played by file name through the music channel, so it gets a slot without a device
    // and skips the volume set-up. With kind 0 it goes on to the branch below.
    if (kind != 0 && extension != nullptr && std::strncmp(extension, ".mp3", 4) == 0) {
        hardwareSlot = NewSlot(kind);
        return;
    }
    if (kind >= 0 && kind != 3) {
        // No slot is taken without data, so hardwareSlot stays as it was and a later GetSoundId
        // can try again.
        if (stream == nullptr && archiveData == nullptr) return;
        hardwareSlot = NewSlot(kind);
        // Taken after NewSlot, which may have moved the vector.
        HardwareSlot& slot = Slots[static_cast<size_t>(hardwareSlot)];
        // Archive data begins with a 32-bit length followed by the sound bytes, hence the step of
        // 4; stream holds a plain file image.
        if (slot.kind != 1) {
            if (archiveData != nullptr)
                slot.device = SoundHardware::Load(archiveData + 4, Audio_ReadU32(archiveData), hardwareSlot);
            else
                slot.device = SoundHardware::Load(stream->data(), static_cast<uint32_t>(stream->size()), hardwareSlot);
        }
    } else if (kind == 3) {
        hardwareSlot = NewSlot(kind);
    }
    if (hardwareSlot >= 0) {
        if (effects > 0) LegacySound_SetEffects(hardwareSlot, effects);
        // With 0 ms this is a fade of one frame, so the volume takes effect on the next Tick.
        LegacySound_SetVolume(hardwareSlot, volume, 0);
        LegacySound_SetPan(hardwareSlot, pan);
    }
}

// Loads on first use, which is how sounds without preload get their slot. Still returns -1 when
// there was nothing to load.
int CSound::GetSoundId() {
    if (hardwareSlot < 0) LoadIntoHardware();
    return hardwareSlot;
}

// Forgets the slot number, so the next GetSoundId loads the sound again.
void CSound::Discard() { hardwareSlot = -1; }

void CSound::Prepare() {
    if (preload) LoadIntoHardware();
}

// Clears the sound first, so a false result leaves it empty with kind -1. True means that the file
// was found, not that the device took it.
bool CSound::LoadFromFile(const char* path, int newKind, bool newPreload) {
    Clear();
    // The overload with an error code reports a bad path as false where the other would throw.
    std::error_code error;
    if (path == nullptr || !std::filesystem::is_regular_file(path, error)) return false;
    const char* dot = std::strrchr(path, '.');
    extension = String_Copy(dot != nullptr ? dot : "");
    const char* slash = std::strrchr(path, '/');
    const char* back = std::strrchr(path, '\\');
    // Takes the later separator of either style: "sounds/jump.wav" gives fileName "jump.wav" and
    // extension ".wav".
    const char* name = slash > back ? slash : back;
    fileName = String_Copy(name != nullptr ? name + 1 : path);
    std::ifstream in(path, std::ios::binary);
    // The whole file stays in memory, so a sound without preload can be loaded later without its
    // path.
    stream = new std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    kind = newKind;
    preload = newPreload;
    if (preload) LoadIntoHardware();
    return true;
}

// ---- The table ----

bool Sound_Init(uint8_t* body, uint32_t, uint8_t* base) {
    DebugConsole->Output("Sound_Init()\n");
    Sound_Free();
    const int count = static_cast<int>(Audio_ReadU32(body));
    SoundCount = count;
    ++SoundNamesVersion;
    Sounds.assign(static_cast<size_t>(count), nullptr);
    SoundNames.assign(static_cast<size_t>(count), nullptr);
    for (int i = 0; i < count; ++i) {
        const uint32_t offset = Audio_ReadU32(body + 4 + 4 * i);
        // A 0 offset leaves a null gap, so later sounds keep their index.
        if (offset == 0) continue;
        CSound* sound = new CSound();
        sound->LoadFromArchive(base + offset, base);
        Sounds[static_cast<size_t>(i)] = sound;
        const uint32_t name = Audio_ReadU32(base + offset);
        SoundNames[static_cast<size_t>(i)] = name != 0 ? String_Copy(reinterpret_cast<const char*>(base + name)) : nullptr;
    }
    return true;
}

// Needs the table from Sound_Init. The pointers go straight into the archive, so that memory must
// stay in place as long as a sound may still be loaded from it.
bool Wave_Init(uint8_t* body, uint32_t, uint8_t* base) {
    DebugConsole->Output("Wave_Init()\n");
    const uint32_t count = Audio_ReadU32(body);
    for (CSound* sound : Sounds) {
        if (sound == nullptr) continue;
        // The negative test comes first because -1 turned unsigned would be a huge number. Sounds
        // without valid data get null, which LoadIntoHardware checks.
        if (sound->dataIndex < 0 || static_cast<uint32_t>(sound->dataIndex) >= count) {
            sound->archiveData = nullptr;
            continue;
        }
        const uint32_t offset = Audio_ReadU32(body + 4 + 4 * static_cast<uint32_t>(sound->dataIndex));
        sound->archiveData = offset == 0 ? nullptr : base + offset;
    }
    return true;
}

// Runs after Wave_Init, when the sounds have their data. Each call gives the preloaded sounds new
// slots.
bool Sound_Prepare() {
    for (int i = 0; i < SoundCount && static_cast<size_t>(i) < Sounds.size(); ++i)
        if (Sounds[static_cast<size_t>(i)] != nullptr && Sounds[static_cast<size_t>(i)]->preload)
            Sounds[static_cast<size_t>(i)]->LoadIntoHardware();
    return true;
}

bool Sound_Exists(int index) {
    return index >= 0 && index < SoundCount && static_cast<size_t>(index) < Sounds.size() &&
           Sounds[static_cast<size_t>(index)] != nullptr;
}

CSound* Sound_Get(int index) { return Sound_Exists(index) ? Sounds[static_cast<size_t>(index)] : nullptr; }

const char* Sound_GetName(int index) {
    if (!Sound_Exists(index) || SoundNames[static_cast<size_t>(index)] == nullptr) return "<undefined>";
    return SoundNames[static_cast<size_t>(index)];
}

// Counts the gaps left by deleted sounds too, so it is a bound for indexes, not a number of usable
// sounds.
int Sound_GetCount() { return static_cast<int>(Sounds.size()); }

// Gives the index two callbacks, one telling whether an entry exists and one returning its name,
// so deleted sounds can be passed over.
int Sound_Find(const char* name) {
    const size_t count = std::min(Sounds.size(), SoundNames.size());
    return SoundNameIndex.Find(name, SoundNamesVersion, static_cast<int>(count), false,
                               [](int i) { return Sounds[static_cast<size_t>(i)] != nullptr; },
                               [](int i) { return SoundNames[static_cast<size_t>(i)]; });
}

// Appends at the end and does not fill gaps. The path as given becomes the name. A failed load
// returns -1, though the empty sound keeps its place in the table.
int Sound_Add(const char* path, int kind, bool preload) {
    ++SoundCount;
    Sounds.resize(static_cast<size_t>(SoundCount), nullptr);
    SoundNames.resize(static_cast<size_t>(SoundCount), nullptr);
    const size_t slot = static_cast<size_t>(SoundCount - 1);
    SoundNames[slot] = String_Copy(path);
    ++SoundNamesVersion;
    CSound* sound = new CSound();
    Sounds[slot] = sound;
    return sound->LoadFromFile(path, kind, preload) ? SoundCount - 1 : -1;
}

// Keeps the index and the name, and may fill a gap. The old sound is gone even if the new file
// cannot be loaded.
bool Sound_Replace(int index, const char* path, int kind, bool preload) {
    if (index < 0 || index >= SoundCount || static_cast<size_t>(index) >= Sounds.size()) return false;
    delete Sounds[static_cast<size_t>(index)];
    CSound* sound = new CSound();
    Sounds[static_cast<size_t>(index)] = sound;
    ++SoundNamesVersion;
    return sound->LoadFromFile(path, kind, preload);
}

// Leaves a gap, so the other sounds keep their indexes.
bool Sound_Delete(int index) {
    if (!Sound_Exists(index)) return false;
    delete Sounds[static_cast<size_t>(index)];
    Sounds[static_cast<size_t>(index)] = nullptr;
    MEM_FREE(SoundNames[static_cast<size_t>(index)]);
    SoundNames[static_cast<size_t>(index)] = nullptr;
    ++SoundNamesVersion;
    return true;
}

void Sound_Free() {
    for (CSound* sound : Sounds) delete sound;
    for (char* name : SoundNames) MEM_FREE(name);
    Sounds.clear();
    SoundNames.clear();
    SoundCount = 0;
    ++SoundNamesVersion;
}

void Sound_DeleteAll() { Sound_Free(); }

void Sound_Play(int index, bool loop) {
    if (OptionUseNewAudio || AudioDisabled) return;
    CSound* sound = Sound_Get(index);
    if (sound == nullptr) {
        Error_ReportRuntime("Sound does not exist.", false);
        return;
    }
    // Fetched before playing, as this may be the call that loads the sound.
    const int slot = sound->GetSoundId();
    LegacySound_Play(sound->fileName, slot, loop);
    // 1 ms comes to a single frame, so the sound's own volume is reached on the next Tick.
    LegacySound_SetVolume(slot, sound->volume, 1);
}

// ---- Back end ----

DeviceSound* LegacySound_Device(int slot) { return SlotInside(slot) ? Slots[static_cast<size_t>(slot)].device : nullptr; }

// The ending of the name is tested before the slot, so music plays even when slot is -1.
void LegacySound_Play(const char* name, int slot, bool loop) {
    if (AudioDisabled) return;
    if (EndsWith(name, ".mp3")) {
        CurrentMusic = name;
        SoundHardware::PlayMP3(name, loop);
    } else if (EndsWith(name, ".mid") || EndsWith(name, ".midi")) {
        CurrentMusic = name;
        SoundHardware::PlayMIDI(name, loop);
    } else if (SlotInside(slot)) {
        SoundHardware::Play(Slots[static_cast<size_t>(slot)].device, loop);
    }
}

void LegacySound_Stop(const char* name, int slot) {
    // Compares the text, not the pointer, so another sound with the same file name counts as the
    // current music.
    if (CurrentMusic != nullptr && name != nullptr && std::strcmp(name, CurrentMusic) == 0) {
        SoundHardware::StopMusic();
        CurrentMusic = nullptr;
    } else if (SlotInside(slot)) {
        SoundHardware::Stop(Slots[static_cast<size_t>(slot)].device);
    }
}

bool LegacySound_IsPlaying(const char* name, int slot) {
    if (CurrentMusic != nullptr && name != nullptr && std::strcmp(name, CurrentMusic) == 0)
        return SoundHardware::PlayingMP3();
    if (SlotInside(slot)) return SoundHardware::Playing(Slots[static_cast<size_t>(slot)].device);
    return false;
}

void LegacySound_StopAll() {
    for (HardwareSlot& slot : Slots) SoundHardware::Stop(slot.device);
    SoundHardware::StopMusic();
}

// Kind 1 slots have no volume of their own: they move the one shared by the music channel.
void LegacySound_SetVolume(int slot, double volume, int ms) {
    if (!SlotInside(slot)) return;
    const HardwareSlot& s = Slots[static_cast<size_t>(slot)];
    if (s.kind == 1) SoundHardware::SetMusicVolume(static_cast<float>(volume), ms);
    else SoundHardware::SetVolume(s.device, static_cast<float>(volume), ms);
}

void LegacySound_SetMasterVolume(float volume) { SoundHardware::SetMasterVolume(volume); }

// These back-end entries have nothing to do on this system.
void LegacySound_SetSearchDirectory(const char*) {}
void LegacySound_SetTempo(double) {}
void LegacySound_SetPan(int, double) {}
void LegacySound_SetEffects(int, int) {}
void LegacySound_Release(int) {}
void LegacySound_Init() {}

// ---- SoundHardware ----

void SoundHardware::Init() {
    if (AudioDisabled) return;
    MusicFile[0] = '\0';
    if (!alutInit(nullptr, nullptr)) {
        const ALenum alutError = alutGetError();
        if (alcGetCurrentContext() == nullptr) {
            // No device or context: the run goes on with sound off, as with "-noaudio".
            DebugConsole->Output("ALUT Error : %s; sound is off\n", alutGetErrorString(alutError));
            AudioDisabled = true;
            return;
        }
        DebugConsole->Output("ALUT Error : %s\n", alutGetErrorString(alutError));
    }
    HardwareInitialised = true;
    ReportAL();
}

// Releases things in an order that keeps the context alive to the end: Audio_Quit, the slots, the
// music devices and then alutExit. HardwareInitialised makes a second call do nothing.
void SoundHardware::Quit() {
    if (AudioDisabled || !HardwareInitialised) return;
    Audio_Quit();
    for (HardwareSlot& slot : Slots) {
        if (slot.device == nullptr) continue;
        alSourceStopv(4, slot.device->sources);
        alDeleteSources(4, slot.device->sources);
        // Follows the sources, because a buffer still attached to one cannot be deleted.
        alDeleteBuffers(1, &slot.device->buffer);
        delete slot.device;
        slot.device = nullptr;
    }
    Slots.clear();
    MCI_Shutdown();
    alutExit();
    HardwareInitialised = false;
}

DeviceSound* SoundHardware::Load(const uint8_t* bytes, uint32_t size, int) {
    if (AudioDisabled) return nullptr;
    // Clears an error left by earlier calls, so the test further down sees just what this load
    // caused.
    alGetError();
    const ALuint buffer = alutCreateBufferFromFileImage(bytes, static_cast<ALsizei>(size));
    const ALenum alutError = alutGetError();
    if (alutError != ALUT_ERROR_NO_ERROR) {
        DebugConsole->Output("ALUT error on load %08x(%d) : %s\n", alutError, alutError, alutGetErrorString(alutError));
        return nullptr;
    }
    const ALenum alError = alGetError();
    if (alError != AL_NO_ERROR) {
        DebugConsole->Output("AL error on load %08x(%d)\n", alError, alError);
        return nullptr;
    }
    DeviceSound* sound = new DeviceSound();
    sound->buffer = buffer;
    // The four sources share one buffer, so a sound can overlap itself up to four times.
    alGenSources(4, sound->sources);
    ReportAL();
    for (ALuint source : sound->sources) {
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        ReportAL();
    }
    return sound;
}

// Goes round the four sources in turn, so a fifth overlapping play restarts the one that was
// started first.
void SoundHardware::Play(DeviceSound* sound, bool loop) {
    if (sound == nullptr) return;
    const ALuint source = sound->sources[sound->next];
    sound->next = sound->next == 3 ? 0 : sound->next + 1;
    const float master = Hardware != nullptr ? Hardware->masterVolume : 1.0f;
    // Set here because Tick changes the gain of playing sources alone; a fade that passed while
    // this source was silent is caught up now.
    alSourcef(source, AL_GAIN, sound->volume * master);
    ReportAL();
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    ReportAL();
    alSourcePlay(source);
    ReportAL();
}

void SoundHardware::Stop(DeviceSound* sound) {
    if (sound == nullptr) return;
    for (ALuint source : sound->sources) alSourceStop(source);
}

bool SoundHardware::Playing(DeviceSound* sound) {
    if (sound == nullptr) return false;
    for (ALuint source : sound->sources) {
        ALint state = AL_INITIAL;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) return true;
    }
    return false;
}

void SoundHardware::SetVolume(DeviceSound* sound, float volume, int ms) {
    if (AudioDisabled || sound == nullptr) return;
    const int frames = FadeFrames(ms);
    sound->fadeStep = (volume - sound->volume) / static_cast<float>(frames);
    sound->fadeFrames = frames;
}

void SoundHardware::SetMusicVolume(float volume, int ms) {
    if (AudioDisabled) return;
    const int frames = FadeFrames(ms);
    MusicFadeStep = (volume - MusicVolume) / static_cast<float>(frames);
    MusicFadeFrames = frames;
}

float SoundHardware::GetMusicVolume() { return MusicVolume; }

// Sources already playing keep their gain until their sound is played again or fades.
void SoundHardware::SetMasterVolume(float volume) {
    if (Hardware != nullptr) Hardware->masterVolume = volume;
}

void SoundHardware::Tick() {
    if (AudioDisabled) return;
    Audio_CheckALError("SoundHardware::Tick");
    const float master = Hardware != nullptr ? Hardware->masterVolume : 1.0f;
    for (HardwareSlot& slot : Slots) {
        DeviceSound* sound = slot.device;
        // Slots without a device or a running fade have nothing to step.
        if (!slot.used || sound == nullptr || sound->fadeFrames <= 0) continue;
        sound->volume += sound->fadeStep;
        // The clamps catch rounding in the repeated additions as well as a target outside 0 to 1.
        if (sound->volume < 0.0f) sound->volume = 0.0f;
        if (sound->volume > 1.0f) sound->volume = 1.0f;
        --sound->fadeFrames;
        for (ALuint source : sound->sources) {
            ALint state = AL_INITIAL;
            alGetSourcei(source, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) alSourcef(source, AL_GAIN, sound->volume * master);
        }
    }
    if (MusicFadeFrames > 0) {
        --MusicFadeFrames;
        MusicVolume += MusicFadeStep;
        // Goes out on each frame of the fade. With no current music the call returns at once,
        // while MusicVolume still moves on for the next track.
        MCI_SetMusicVolume(MusicVolume);
    }
    MCI_Tick();
}

void SoundHardware::PlayMP3(const char* name, bool loop) {
    if (AudioDisabled) return;
    // There is one music channel, so the former track is stopped before its name is overwritten.
    if (MusicFile[0] != '\0') StopMusic();
    std::snprintf(MusicFile, sizeof MusicFile, "%s", name != nullptr ? name : "");
    MCI_PlayMusic(MusicFile, loop);
}

// Plays an .mp3 in place of the named file by overwriting the last three characters: "theme.mid"
// becomes "theme.mp3".
void SoundHardware::PlayMIDI(const char* name, bool loop) {
    if (AudioDisabled) return;
    if (MusicFile[0] != '\0') StopMusic();
    std::snprintf(MusicFile, sizeof MusicFile, "%s", name != nullptr ? name : "");
    const size_t n = std::strlen(MusicFile);
    if (n >= 3) std::memcpy(MusicFile + n - 3, "mp3", 3);
    MCI_PlayMusic(MusicFile, loop);
}

void SoundHardware::StopMusic() {
    MusicFile[0] = '\0';
    MCI_StopMusic();
}

// False while the music is paused, since MCI_MusicIsPlaying counts playing alone.
bool SoundHardware::PlayingMP3() { return MCI_MusicIsPlaying(); }

const char* SoundHardware::MusicFileName() { return MusicFile; }

// ---- Glue ----

void Audio_StartUp() {
    if (Hardware == nullptr) Hardware = new SoundHardware();
    Hardware->masterVolume = 1.0f;
    // Comes before Audio_Init, so the context exists, or AudioDisabled is set, by the time that
    // runs.
    SoundHardware::Init();
    // Slot numbers held by sounds would mean nothing after this, so sounds are to be loaded later
    // than start-up.
    Slots.clear();
    Audio_Init();
}

void Audio_Update() {
    // Returns ahead of the push, so the profiler is not left with an unmatched entry.
    if (AudioDisabled) return;
    if (ProfilerActive) CoreHost->profilerPush(6, 17);
    if (Hardware != nullptr) SoundHardware::Tick();
    Audio_Tick();
    if (ProfilerActive) CoreHost->profilerPop();
}

void Audio_ShutDown() { SoundHardware::Quit(); }
