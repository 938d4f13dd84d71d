// The new audio system's records and tables, shared by its modules.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/threads.h"

// Sound id ranges.
constexpr int AUDIO_BUFFER_BASE = 100000;
constexpr int AUDIO_QUEUE_BASE = 200000;
constexpr int AUDIO_STREAM_BASE = 300000;
constexpr int AUDIO_INSTANCE_BASE = 400000;

inline bool Audio_IsQueueId(int id) { return id >= AUDIO_QUEUE_BASE && id < AUDIO_STREAM_BASE; }

struct CAudioVoice;

struct CAudioSound {
    char* fileName = nullptr;
    // Read by the sync groups' workers while they mix: the main thread changes
    // it through SetGain, the workers read it through SharedGain.
    float gain = 1.0f;
    float pitch = 1.0f;
    uint8_t* audioData = nullptr;  // u32 size, then the bytes
    int32_t bufferIndex = -1;
    int32_t dataIndex = 0;
    int32_t alBuffer = -1;
    float gainStep = 0.0f;
    int32_t gainFrames = 0;
    bool streamed = false;
    bool compressed = false;
    bool decompressOnLoad = false;
    bool destroyed = false;
    uint8_t* compressedData = nullptr;
    int32_t compressedSize = 0;
    char* resolvedPath = nullptr;
    float length = 0.0f;
    int32_t sampleRate = 0;
    int32_t channels = 1;
    int64_t totalSamples = 0;
    float startPosition = 0.0f;
    int32_t audioGroup = 0;
    int32_t sampleFormat = 0;
    int32_t channelLayout = 0;
    CAudioVoice* queueVoice = nullptr;
    bool isQueue = false;

    ~CAudioSound() { Free(); }
    void Prepare(int group);
    void Free();
    void DeleteBuffer();
    bool StreamedOrCompressed() const { return streamed || compressed; }
    void SetGain(float value) { std::atomic_ref<float>(gain).store(value, std::memory_order_relaxed); }
    float SharedGain() const {
        return std::atomic_ref<float>(const_cast<float&>(gain)).load(std::memory_order_relaxed);
    }
};

struct CAudioEmitter;

struct CAudioVoice {
    bool loop = false;
    bool active = false;
    int32_t stopCountdown = 0;
    bool streamed = false;
    bool stopped = false;
    // Its stop took the place of a play its stream thread had not yet taken:
    // the channel, left idle, is never cleared by the thread.
    bool stopMetPlay = false;
    // By the frame clock: the frames it still plays (-1 until stopped), and
    // whether the game paused it.
    int32_t framesLeft = -1;
    bool paused = false;
    int32_t source = -1;
    int32_t instanceId = 0;
    int32_t soundId = 0;
    float priority = 1.0f;
    float pitch = 1.0f;
    float gain = 1.0f;
    float gainStep = 0.0f;
    int32_t gainFrames = 0;
    int32_t listenerMask = 1;
    CAudioEmitter* emitter = nullptr;
};

struct CAudioEmitter {
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    bool active = false;
    float falloffRef = 100.0f;
    float falloffMax = 100000.0f;
    float falloffFactor = 1.0f;
    float gain = 1.0f;
    float pitch = 1.0f;
    int32_t listenerMask = 1;
    std::vector<CAudioVoice*> voices;

    void AddVoice(CAudioVoice* voice);
    void RemoveVoice(CAudioVoice* voice);
};

struct AudioListener {
    float x = 0, y = 0, z = 0;
    float vx = 0, vy = 0, vz = 0;
    float lookX = 0, lookY = 0, lookZ = 1;
    float upX = 0, upY = 1, upZ = 0;
    float gain = 1.0f;
};

// A worker-thread record: a running flag cleared when the procedure returns,
// and the lock guarding what the worker and the main thread share.
struct AudioThread {
    std::thread thread;
    std::atomic<bool> running{false};
    Mutex lock;
    int errorCode = 0;

    AudioThread() { lock.Init("TermMutex"); }
    ~AudioThread() { WaitForExit(); }
    bool Start(void (*proc)(AudioThread*, void*), void* arg);
    void WaitForExit() {
        if (thread.joinable()) thread.join();
    }
};

struct CAudioGroup {
    int32_t state = 0;
    int32_t index = 0;
    int32_t soundCount = 0;
    int32_t soundsListed = 0;
    int32_t soundsPrepared = 0;
    int32_t progress = 0;
    uint8_t* fileData = nullptr;
    char* name = nullptr;
    AudioThread* loader = nullptr;
    CAudioSound** sounds = nullptr;

    void SetState(int newState);
};

// ---- Program-wide state ----
extern bool AudioNewSystem;  // OptionUseNewAudio as the audio start left it
extern bool AudioFrameClock;  // Audio_SetFrameClock's setting
bool Audio_SoundOff();
bool Audio_Active();  // sound on and the new system selected

extern std::vector<CAudioSound*> AudioSounds;
extern std::vector<char*> AudioNames;
// Moved whenever AudioNames changes.
extern uint64_t AudioNamesVersion;
extern std::vector<CAudioSound*> AudioBufferSounds;
extern std::vector<CAudioSound*> AudioQueues;
extern std::vector<CAudioSound*> AudioStreams;
extern std::vector<CAudioVoice*> AudioVoices;
extern std::vector<CAudioEmitter*> AudioEmitters;
extern AudioListener* AudioTheListener;
extern int AudioDefaultListenerMask;
extern int AudioNextInstanceId;
extern std::vector<uint32_t> AudioSources;
extern int AudioChannelCount;

// The OpenAL source a voice plays on (0: none).
inline uint32_t Audio_SourceOf(const CAudioVoice* voice) {
    if (voice->source < 0 || static_cast<size_t>(voice->source) >= AudioSources.size()) return 0;
    return AudioSources[static_cast<size_t>(voice->source)];
}

// A little-endian 32-bit word of a sound's data.
inline uint32_t Audio_ReadU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// ---- Resources ----
CAudioSound* Audio_GetSound(int id);
const char* Audio_GetSoundName(int id);
bool Audio_Exists(int id);
int Audio_GetType(int id);
float Audio_GetLength(int id);
int Audio_GetCount();
const char* Audio_GetName(int index);
bool Audio_WAVsGroup(uint8_t* body, uint32_t size, uint8_t* base, int group);

// ---- Voices ----
void Audio_CheckALError(const char* context);
void Audio_CreateSources(int count);
void Audio_SetChannelCount(int count);
CAudioVoice* Audio_GetVoice(int soundId, float priority);
bool Audio_StartVoice(CAudioSound* sound, CAudioVoice* voice);
int Audio_PlaySimpleSound(int soundId, double priority, int loop);
int Audio_PlaySoundAt(int soundId, double x, double y, double z, double ref, double max, double factor, int loop,
                      double priority);
int Audio_PlaySound(int emitter, int soundId, int loop, double priority);
CAudioVoice* Audio_FindVoice(int instanceId);
void Audio_StopVoice(CAudioVoice* voice, bool atOnce);
// The frame clock's step: a frame more of every voice it times, and a stop of
// those whose frames have run out.
void Audio_FrameClockStep();
void Audio_ReleaseVoice(CAudioVoice* voice);
void Audio_StopSound(int id);
void Audio_StopAll(bool atOnce);
void Audio_StopGroup(int group);
void Audio_PauseSound(int id);
void Audio_ResumeSound(int id);
void Audio_PauseAll();
void Audio_ResumeAll();
bool Audio_IsPlaying(int id);
bool Audio_IsPaused(int id);
bool Audio_VoiceIsPlaying(CAudioVoice* voice);
bool Audio_VoiceIsPaused(CAudioVoice* voice);
int Audio_SourceState(int sourceIndex);
void Audio_DeleteVoicesAndSources();

// ---- Gain, pitch, position ----
int Audio_FadeFps();
int Audio_FadeFrames(int ms);
void Audio_SetGain(int id, float gain, int ms);
void Audio_SetVoiceGain(CAudioVoice* voice, float gain, int ms);
void Audio_ApplyVoiceGain(CAudioVoice* voice);
void Audio_ApplySoundGain(int soundId);
float Audio_GetGain(int id);
void Audio_SetPitch(int id, float pitch);
float Audio_GetPitch(int id);
void Audio_SetTrackPos(int id, float seconds);
float Audio_GetTrackPos(int id);
void Audio_SoundFades();
float Audio_VoiceGainProduct(CAudioVoice* voice);

// ---- Listener and emitters ----
void Audio_ListenerSetPosition(int index, float x, float y, float z);
void Audio_ListenerSetVelocity(int index, float x, float y, float z);
void Audio_ListenerSetOrientation(int index, float lx, float ly, float lz, float ux, float uy, float uz);
int Audio_ListenerGetData(int index);
void Audio_ApplyListener();
void Audio_SetMasterGain(int index, double gain);
double Audio_GetMasterGain(int index);
void Audio_SetFalloffModel(int model);
int Audio_GetListenerMask();
void Audio_SetListenerMask(int mask);
int Audio_GetListenerInfo(int index);
int Audio_GetListenerCount();
int Audio_GetSoundListenerMask(int id);
void Audio_SetSoundListenerMask(int id, int mask);
int Audio_CreateEmitter();
void Audio_FreeEmitter(int id);
bool Audio_EmitterExists(int id);
void Audio_EmitterSetPosition(int id, float x, float y, float z);
void Audio_EmitterSetVelocity(int id, float x, float y, float z);
void Audio_EmitterGetPosition(int id, float out[3]);
void Audio_EmitterGetVelocity(int id, float out[3]);
void Audio_EmitterSetFalloff(int id, float ref, float max, float factor);
void Audio_EmitterSetGain(int id, float gain);
float Audio_EmitterGetGain(int id);
void Audio_EmitterSetPitch(int id, float pitch);
float Audio_EmitterGetPitch(int id);
int Audio_EmitterGetListenerMask(int id);
void Audio_EmitterSetListenerMask(int id, int mask);
void Audio_EmitterPass();
void Audio_FreeEmitters();

// ---- Groups ----
namespace CAudioGroupManager {
void Create(int count);
void Prepare();
CAudioGroup* Get(int id);
int Count();
bool Load(int id);
bool Unload(int id);
bool IsLoaded(int id);
// Waits for the loader of a group being loaded: until it ends, the fields of
// the group's sounds are the loader's.
void WaitForLoader(int id);
double GetProgress(int id);
const char* GetName(int id);
void Tick();
void Clear();
}  // namespace CAudioGroupManager
void Audio_SetGroupGain(int group, float gain, int ms);
bool Audio_GroupIsSilent(int group);

// ---- Buffer sounds, queues, streams ----
int Audio_CreateBufferSound(int bufferId, int type, int rate, int offset, int length, int layout);
int Audio_FreeBufferSound(int id);
int Audio_CreatePlayQueue(int type, int rate, int layout);
int Audio_QueueSound(int queueId, int bufferId, int offset, int length);
int Audio_FreePlayQueue(int queueId);
void Audio_ProcessQueue(CAudioVoice* voice, int queueId, bool shutdown);
CAudioVoice* Audio_FindQueueVoice(int queueId);
int Audio_CreateStream(const char* name);
int Audio_DestroyStream(int id);
void Audio_QueuePass();
void Audio_FreeRuntimeSounds();

// ---- Recording ----
int Audio_GetRecorderCount();
int Audio_GetRecorderInfo(int index);
int Audio_StartRecording(int index);
int Audio_StopRecording(int id);
void Audio_ClearRecordingDevices();
void Audio_CapturePass();

// ---- Tick and lifecycle ----
void Audio_Init();
void Audio_Tick();
void Audio_Quit();
// Deletes the archive's sound table and its names (Audio_Quit's last step).
void Audio_FreeSounds();
int Audio_IsNewSystem();
const char* Audio_GetDeviceName();
void Audio_SetDebug(bool on);
void Audio_SetSyncGroupDebug(int group);
int Audio_CreateSyncGroup(bool loop);
void Audio_DestroySyncGroup(int id);
void Audio_StartSyncGroup(int id);
void Audio_StopSyncGroup(int id);
void Audio_PauseSyncGroup(int id);
void Audio_ResumeSyncGroup(int id);
float Audio_GetSyncGroupTrackPos(int id);
bool Audio_SyncGroupIsPlaying(int id);
int Audio_PlayInSyncGroup(int group, int soundId);
// Finds the file of a streamed sound on the read side once.
void Audio_ResolveStreamPath(CAudioSound* sound);
