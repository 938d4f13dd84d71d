// Ogg Vorbis streaming: stream channels, the stream threads that feed voice
// sources, the compressed-sound player and synchronised groups.
#pragma once

#include <tremor/ivorbisfile.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "runtime/audio/audio_internal.h"

constexpr int OGG_BLOCK_BYTES = 16384;

// Takes every buffer queued on an OpenAL source off it.
void Audio_UnqueueAll(uint32_t source);

struct OggMessageTarget {
    char message[2048] = {0};
    bool messagePending = false;
    Mutex lock;
    int index = -1;

    OggMessageTarget() { lock.Init("OggMutex"); }
    void PostMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes a pending message on the debug console, prefixed with the index.
    void FlushMessages();
};

// The blocks a worker has queued on its source, kept by the worker so that a
// source that ran dry still tells what it played: a block queued while the
// source plays is played before it stops; one queued on a stopped source waits
// for the next play. Changed only inside the owner's position sequence.
struct QueuedBlocks {
    static constexpr int kMost = 4;
    int32_t samples[kMost] = {0, 0, 0, 0};  // sample frames of each block, oldest first
    int32_t count = 0;
    int32_t waiting = 0;     // the newest blocks, queued after the source stopped
    int64_t total = 0;       // sample frames of all of them
    // Sample frames of the blocks that play (or played) before the source runs
    // dry: what its offset reached when it stopped. Read on any thread.
    std::atomic<int64_t> playable{0};

    // After alSourceQueueBuffers of one block of that many sample frames.
    void Queued(uint32_t source, int32_t frames);
    // After alSourceUnqueueBuffers of the oldest block.
    void Unqueued();
    // After alSourcePlay: every block queued plays.
    void Played();
    // After the source was stopped and emptied.
    void Cleared();
    // The sample offset of a source read as `offset`: a stopped source's is
    // where it ran dry (its own reads 0 there). Read between the loads of the
    // owner's sequence, after the offset.
    int32_t OffsetOf(uint32_t source, int32_t offset) const;
};

struct SOggChannel {
    OggVorbis_File decoder;
    vorbis_info* info = nullptr;
    uint8_t* decodeBuffer = nullptr;
    uint8_t* halves[2] = {nullptr, nullptr};
    int32_t currentHalf = 0;
    uint32_t buffers[2] = {0, 0};
    uint32_t source = 0;
    int32_t voiceIndex = -1;
    CAudioSound* currentSound = nullptr;
    uint32_t memoryPosition = 0;
    int32_t state = 0;  // 0 idle, 1 playing, 2 looping, 3 draining
    bool buffersGenerated = false;
    // Read by the sync-group overlay on the main thread while the worker opens and clears.
    std::atomic<bool> decoderOpen{false};
    bool active = false;
    uint8_t command = 0;
    CAudioSound* requestedSound = nullptr;
    uint32_t listenerMask = 0;
    // Changed by the worker as blocks play; read by the main thread for track positions.
    std::atomic<int32_t> blocksPlayed{0};
    // Odd while the worker changes the pair a position is made of (the source's
    // queue, and so its sample offset, and blocksPlayed).
    std::atomic<uint32_t> positionSeq{0};
    // Play and seek requests made (main thread, under the lock) and applied by the
    // worker; while they differ the position is the requested start.
    std::atomic<uint32_t> startsRequested{0};
    std::atomic<uint32_t> startsApplied{0};
    uint32_t startsTaken = 0;  // the worker's copy, taken with the commands
    int32_t startMilliseconds = 0;
    std::atomic<float> startSeconds{0.0f};
    float gain = 1.0f;
    std::atomic<int64_t> totalSamples{INT64_MAX};
    QueuedBlocks queue;

    SOggChannel();
    ~SOggChannel();
    SOggChannel(const SOggChannel&) = delete;
    SOggChannel& operator=(const SOggChannel&) = delete;

    void Init(uint32_t sourceName);
    bool OpenFile(const char* path, OggMessageTarget* target);
    bool OpenMemory(OggMessageTarget* target);
    void ClearDecoder();
    // Reads up to one block into the current half (no OpenAL call); bytes read.
    int ReadBlock(OggMessageTarget* target, bool loop);
    int Decode(OggMessageTarget* target, uint32_t buffer, bool loop);
    void Start(OggMessageTarget* target, bool loop, int startMs);
    void SetPosition(OggMessageTarget* target, int ms);
    void Refill(OggMessageTarget* target, bool loop);
    // Stops the source and empties it; the position goes back to the start,
    // or, at the stream's end, stays at what played.
    void Stop(bool keepPosition = false);
    // Decodes the next block into the buffer and queues it: false when there was none.
    bool QueueNext(OggMessageTarget* target, uint32_t buffer, bool loop);
    // Takes the oldest block back from the source and counts it as played.
    uint32_t TakeBackBlock();
    // Plays the source from its oldest queued block.
    void Play();
    // The worker: around a change of the source's queue and blocksPlayed.
    void BeginPositionChange() { positionSeq.fetch_add(1); }
    void EndPositionChange() { positionSeq.fetch_add(1); }
    // The worker: marks the requests taken with the last commands as applied.
    void ApplyStarts();
    // The source's sample offset and blocksPlayed as one pair, read on any thread;
    // false (and both 0) while a play or seek request is not yet applied.
    bool ReadPosition(uint32_t alSource, int32_t* sampleOffset, int32_t* blocks) const;
};

// Tests only (null otherwise): called by a stream or sync group worker for each played
// block it takes back from its source to refill, with step 0 before the unqueue and
// step 1 between the unqueue and the count of the block.
extern std::atomic<void (*)(uint32_t source, int step)> OggUnqueueTestHook;

extern ov_callbacks OggMemoryCallbacks;

struct OggStreamThread : OggMessageTarget {
    bool quit = false;
    bool created = false;
    SOggChannel* channels = nullptr;
    int32_t channelCount = 0;
    uint8_t* snapshot = nullptr;
    // Rounds of commands taken and carried out.
    std::atomic<uint32_t> rounds{0};
    AudioThread thread;

    ~OggStreamThread() { Quit(); }
    bool Create(int i, int threadCount, int channelsPerThread);
    void PlayChannel(int channel, CAudioSound* sound, bool loop, float startSeconds, uint32_t mask);
    void PauseChannel(int channel, bool paused);
    // True when the stop took the place of a play the thread had not taken.
    bool StopChannel(int channel);
    void SetChannelPosition(int channel, float seconds);
    void Quit();
    static void ThreadProc(AudioThread* thread, void* self);
};

struct OggSyncGroup : OggMessageTarget {
    bool finished = false;
    bool quit = false;
    bool created = false;
    SOggChannel* slots = nullptr;
    int32_t slotCount = 0;
    int32_t soundsAdded = 0;
    // Written by the worker, read by the main thread (track position, overlay).
    std::atomic<int64_t> nextCounter{0};
    // Odd while the worker changes the source's queue and nextCounter together.
    std::atomic<uint32_t> positionSeq{0};
    std::atomic<int64_t> sampleCounter{0};
    std::atomic<int32_t> restarts{0};
    QueuedBlocks queue;
    // Slot 0's channel count (0 when it had no stream) and rate at the last
    // start, kept by the worker.
    int32_t blockChannels = 0;
    int32_t blockRate = 44100;
    uint8_t* snapshot = nullptr;
    AudioThread* thread = nullptr;
    bool autoSlot = false;
    bool stopRequest = false, startRequest = false, pauseRequest = false, resumeRequest = false;
    bool loop = false;
    bool playing = false;
    uint8_t* mixMemory = nullptr;
    uint8_t* mixHalves[2] = {nullptr, nullptr};
    uint32_t buffers[2] = {0, 0};
    uint32_t source = 0;
    int32_t mixHalf = 0;

    ~OggSyncGroup() { Destroy(); }
    bool Create(int index, int threadCount, int slotCount, bool mixing);
    void AddSound(int* slot, CAudioSound* sound, bool loop, float start, uint32_t mask);
    void Destroy();
    static void ThreadProc(AudioThread* thread, void* self);
    int SamplesPerBlock() const;
    // Stops the source and empties it; the position stays at what played.
    void StopSource();
    // The source's sample offset and nextCounter as one pair, read on any thread.
    void ReadPosition(int32_t* sampleOffset, int64_t* next) const;
};

void Ogg_ApplyGainRamp(OggSyncGroup* group, const int16_t* src, int bytes, float from, float to);
// The sync groups by id (empty slots NULL).
std::vector<OggSyncGroup*>& OggSyncGroups();

namespace COggAudio {
void Init(int threadCount, int sourceCount);
void Shutdown();
OggStreamThread* GetThread(int voice, int* channel);
int PlaySound(int voice, CAudioSound* sound, bool loop, float start, uint32_t mask, int group);
// True when the stop took the place of a play the voice's thread had not taken.
bool StopSound(int voice);
// Waits until the voice's thread has carried out what was sent to it before,
// then marks its channel free if it shows no start (an idle channel whose
// play a stop replaced stays marked active otherwise).
void AwaitStop(int voice);
void SetPosition(int voice, float seconds);
void PauseSound(int voice);
void ResumeSound(int voice);
SOggChannel* GetChannel(int voice, int group);
void GetSoundInfo(CAudioSound* sound);
uint32_t DecompressOgg(CAudioSound* sound);
void Tick();
int CreateSyncGroup(bool loop);
void DestroySyncGroup(int id);
void StartSyncGroup(int id);
void StopSyncGroup(int id);
void PauseSyncGroup(int id);
void ResumeSyncGroup(int id);
bool SyncGroupIsPlaying(int id);
float GetSyncGroupTrackPos(int id);
void SetSyncGroupDebug(int id);
// The sync group the overlay describes (-1 for none); a group by id (NULL for none).
extern int DebugGroup;
OggSyncGroup* GroupAt(int id);
int SyncGroupCount();
int ThreadCount();
}  // namespace COggAudio
