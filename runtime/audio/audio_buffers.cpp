// Buffer sounds, play queues and streams made at run time.
#include <AL/al.h>

#include "platform/sanitizer.h"
#include "runtime/audio/audio_internal.h"
#include "runtime/audio/audio_services.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/ibuffer.h"
#include "runtime/core/strings.h"
#include "runtime/data/buffer_manager.h"
#include "runtime/data/ds_entry_points.h"
#include "runtime/data/load_save.h"

// Turns blocks of script buffers into OpenAL buffers, chains them on play queues and records files
// as streams. An id is the range base plus the index in one of these three tables, and a null
// entry is a free slot. Audio_CreatePlayQueue only stores a format; Audio_QueueSound makes a
// buffer sound in that format and appends it to the queue's voice, which the first such call
// obtains. Audio_QueuePass later takes back the buffers OpenAL has finished, frees their buffer
// sounds and posts an event for each. Freeing a queue does the same for all that is left, with
// queue_shutdown set.
std::vector<CAudioSound*> AudioBufferSounds;
std::vector<CAudioSound*> AudioQueues;
std::vector<CAudioSound*> AudioStreams;

namespace {

// Takes the first null slot, else grows the table and answers the first new index: a full table of
// 16 with growBy 16 becomes 32 long and gives slot 16. The slot stays null until the caller stores
// its sound, so that must happen before the next call. Freed slots are taken again, so an old id
// can come to name a new sound.
int NewSlot(std::vector<CAudioSound*>& table, size_t growBy) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == nullptr) return static_cast<int>(i);
    const size_t slot = table.size();
    table.resize(slot + growBy, nullptr);
    return static_cast<int>(slot);
}

// Layouts 0 and 2 both give a mono format; only 1 is stereo. Any type other than 1 counts as
// 16-bit, so callers must have refused the types they do not support.
ALenum FormatOf(int type, int layout) {
    const bool stereo = layout == 1;
    if (type == 1) return stereo ? AL_FORMAT_STEREO8 : AL_FORMAT_MONO8;
    return stereo ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// Unqueues one processed buffer, frees its buffer sound and reports it.
void HandleProcessed(ALuint source, CAudioVoice* voice, int queueId, bool shutdown) {
    ALuint buffer = 0;
    // Needs at least one processed buffer on the source, as OpenAL refuses to unqueue otherwise.
    // The name it hands back is the only link to the buffer sound, hence the search below.
    alSourceUnqueueBuffers(source, 1, &buffer);
    int bufferId = -1;
    for (size_t i = 0; i < AudioBufferSounds.size(); ++i) {
        CAudioSound* sound = AudioBufferSounds[i];
        if (sound != nullptr && sound->alBuffer == static_cast<int32_t>(buffer) && buffer != 0) {
            // Read before the free, which deletes the sound. The event's buffer_id stays -1 when
            // no buffer sound owns the name.
            bufferId = sound->bufferIndex;
            Audio_FreeBufferSound(AUDIO_BUFFER_BASE + static_cast<int>(i));
            break;
        }
    }
    // The event goes out only while the voice still belongs to a queue.
    if (Audio_IsQueueId(voice->soundId)) {
        const DsMapEntry entries[] = {{"queue_id", static_cast<double>(queueId), nullptr},
                                      {"buffer_id", static_cast<double>(bufferId), nullptr},
                                      {"queue_shutdown", shutdown ? 1.0 : 0.0, nullptr}};
        PostAsyncEventWithMap(CreateDsMap(3, entries), 74);
    }
}

}  // namespace

int Audio_CreateBufferSound(int bufferId, int type, int rate, int offset, int length, int layout) {
    if (type != 1 && type != 4) {
        Error_ShowMessage("audio_create_buffer_sound: unsupported format (use buffer_u8,buffer_s16)", false);
        return -1;
    }
    IBuffer* buffer = BufferManager_Get(bufferId);
    BufferBlock block{};
    if (buffer == nullptr || !IBuffer_GetBlock(buffer, &block)) {
        DebugConsole->Output("audio_create_buffer_sound: Invalid buffer id: %d\n", bufferId);
        return -1;
    }
    if (block.usedSize == 0) {
        DebugConsole->Output("audio_create_buffer_sound: not queueing data, buffer %d is empty\n", bufferId);
        return -1;
    }
    // Together with the upper limit below, this clamps the rate to 1000..48000 rather than
    // refusing it.
    if (rate < 1000) rate = 1000;
    if (layout < 0 || layout > 2) {
        Error_ShowMessage("audio_create_buffer_sound: channels should be audio_mono, audio_stereo, or audio_3d", false);
        return -1;
    }
    if (rate >= 48001) rate = 48000;
    if (offset < 0) offset = 0;
    // The sum is made in 64 bits so that a large offset plus a large length cannot wrap round and
    // pass the test.
    if (static_cast<int64_t>(offset) + length > block.usedSize) {
        DebugConsole->Output("audio_create_buffer_sound: not enough data in buffer to create sound with offset %d length %d",
                             offset, length);
        return -1;
    }
    // Length 0 means the rest of the buffer: with 1000 bytes used and offset 200 it becomes 800. A
    // negative length becomes 0.
    if (length == 0) length = block.usedSize - offset;
    if (length < 0) length = 0;
    const int slot = NewSlot(AudioBufferSounds, 16);
    CAudioSound* sound = new CAudioSound();
    AudioBufferSounds[static_cast<size_t>(slot)] = sound;
    ALuint name = 0;
    alGenBuffers(1, &name);
    Audio_CheckALError("Audio_CreateBufferSound(1)");
    Sanitizer_HandedToLibrary(block.data + offset, static_cast<size_t>(length));
    alBufferData(name, FormatOf(type, layout), block.data + offset, length, rate);
    Audio_CheckALError("Audio_CreateBufferSound(2)");
    sound->alBuffer = static_cast<int32_t>(name);
    sound->channels = layout == 1 ? 2 : 1;
    sound->bufferIndex = bufferId;
    sound->sampleRate = rate;
    const int bytesPerSample = type == 1 ? 1 : 2;
    // Bytes to seconds: 176400 bytes of 16-bit stereo at 44100 Hz are 176400 / 4 / 44100 = 1
    // second.
    sound->length = static_cast<float>(length) / static_cast<float>(sound->channels * bytesPerSample) /
                    static_cast<float>(rate);
    // Counts the script buffer as in use until Audio_FreeBufferSound takes the count back.
    IBuffer_AddUseCount(buffer, 1);
    return AUDIO_BUFFER_BASE + slot;
}

// Answers 1 when freed and 0 for an id outside the buffer range or an empty slot.
int Audio_FreeBufferSound(int id) {
    const int slot = id - AUDIO_BUFFER_BASE;
    if (slot < 0 || id >= AUDIO_QUEUE_BASE || static_cast<size_t>(slot) >= AudioBufferSounds.size() ||
        AudioBufferSounds[static_cast<size_t>(slot)] == nullptr)
        return 0;
    CAudioSound* sound = AudioBufferSounds[static_cast<size_t>(slot)];
    // Voices playing the sound are stopped before it is deleted, so that none goes on with a sound
    // that is gone.
    for (CAudioVoice* voice : AudioVoices)
        if (voice->soundId == id) Audio_StopVoice(voice, true);
    // The script buffer may no longer exist, in which case there is no count to lower.
    if (IBuffer* buffer = BufferManager_Get(sound->bufferIndex)) IBuffer_AddUseCount(buffer, -1);
    delete sound;
    AudioBufferSounds[static_cast<size_t>(slot)] = nullptr;
    return 1;
}

// No OpenAL object is made here. Type, rate and layout are kept for the buffer sounds queued
// later, so all parts of one queue share a format, which OpenAL requires of buffers queued on one
// source.
int Audio_CreatePlayQueue(int type, int rate, int layout) {
    if (layout < 0 || layout > 2) {
        Error_ShowMessage("audio_create_play_queue: channels should be audio_mono, audio_stereo, or audio_3d", false);
        return -1;
    }
    if (rate < 1000) rate = 1000;
    if (type != 1 && type != 4) {
        Error_ShowMessage("audio_create_play_queue: unsupported format (use buffer_u8,buffer_s16)", false);
        return -1;
    }
    if (rate >= 48001) rate = 48000;
    const int slot = NewSlot(AudioQueues, 1);
    CAudioSound* queue = new CAudioSound();
    AudioQueues[static_cast<size_t>(slot)] = queue;
    queue->alBuffer = -1;
    queue->channels = 1;
    queue->length = 0.0f;
    queue->sampleRate = rate;
    queue->sampleFormat = type;
    queue->channelLayout = layout;
    queue->isQueue = true;
    const int id = AUDIO_QUEUE_BASE + slot;
    DebugConsole->Output("create queue %d\n", id);
    return id;
}

// Answers the instance id of the queue's voice, the same for each sound queued while that voice is
// kept, or -1 on failure. It never starts the source itself.
int Audio_QueueSound(int queueId, int bufferId, int offset, int length) {
    if (!Audio_Active()) return -1;
    CAudioSound* queue = Audio_IsQueueId(queueId) ? Audio_GetSound(queueId) : nullptr;
    if (queue == nullptr) {
        DebugConsole->Output("audio_queue_buffer_sound : Invalid queue id: %d\n", queueId);
        return -1;
    }
    const int soundId =
        Audio_CreateBufferSound(bufferId, queue->sampleFormat, queue->sampleRate, offset, length, queue->channelLayout);
    CAudioSound* sound = Audio_GetSound(soundId);
    if (sound == nullptr) {
        DebugConsole->Output("audio_queue_buffer_sound : Invalid buffer sound id: %d\n", soundId);
        return -1;
    }
    // Only the first sound queued obtains and sets up a voice; later calls append to the one kept
    // in queueVoice.
    if (queue->queueVoice == nullptr) {
        CAudioVoice* voice = Audio_GetVoice(queueId, 10.0f);
        if (voice == nullptr) {
            // No voice for the queue: nothing is queued.
            Audio_FreeBufferSound(soundId);
            return -1;
        }
        voice->instanceId = AudioNextInstanceId++;
        voice->soundId = queueId;
        voice->gain = 1.0f;
        voice->gainFrames = 0;
        voice->listenerMask = AudioDefaultListenerMask;
        voice->loop = false;
        voice->priority = 10.0f;
        const ALuint source = Audio_SourceOf(voice);
        if (source != 0) {
            alSourcef(source, AL_MAX_DISTANCE, 100000.0f);
            alSourcef(source, AL_GAIN, queue->gain);
            alSourcef(source, AL_PITCH, queue->pitch);
            // Relative to the listener at 0,0,0, the queue sounds the same wherever the listener
            // moves.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
        }
        queue->queueVoice = voice;
    }
    CAudioVoice* voice = queue->queueVoice;
    const ALuint source = Audio_SourceOf(voice);
    if (sound->alBuffer != 0 && source != 0) {
        const ALuint buffer = static_cast<ALuint>(sound->alBuffer);
        alSourceQueueBuffers(source, 1, &buffer);
        if (alGetError() != AL_NO_ERROR) DebugConsole->Output("audio_queue_buffer_sound : OpenAL Error queueing buffer\n");
        // On a looping source OpenAL reports no buffers as processed, so the queue would never
        // give any back.
        alSourcei(source, AL_LOOPING, AL_FALSE);
    }
    // alGetError clears the error it reports, so a failure already printed above is not printed
    // again.
    if (alGetError() != AL_NO_ERROR) DebugConsole->Output("audio_queue_buffer_sound : OpenAL Error playing queued sound\n");
    return voice->instanceId;
}

// Passes over voices whose stop is under way, and answers null when no other voice plays the
// queue.
CAudioVoice* Audio_FindQueueVoice(int queueId) {
    for (CAudioVoice* voice : AudioVoices)
        if (voice->stopCountdown == 0 && voice->soundId == queueId) return voice;
    return nullptr;
}

void Audio_ProcessQueue(CAudioVoice* voice, int queueId, bool shutdown) {
    if (voice == nullptr) return;
    const ALuint source = Audio_SourceOf(voice);
    if (source == 0) return;
    // Stays -1 if the query fails, so the loop then runs zero times.
    ALint processed = -1;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) HandleProcessed(source, voice, queueId, shutdown);
}

int Audio_FreePlayQueue(int queueId) {
    const int slot = queueId - AUDIO_QUEUE_BASE;
    if (!Audio_IsQueueId(queueId) || static_cast<size_t>(slot) >= AudioQueues.size() ||
        AudioQueues[static_cast<size_t>(slot)] == nullptr)
        return 0;
    CAudioSound* queue = AudioQueues[static_cast<size_t>(slot)];
    if (CAudioVoice* voice = queue->queueVoice) {
        const ALuint source = Audio_SourceOf(voice);
        if (source != 0) {
            // Stopping a source that was never started does nothing in OpenAL and leaves its
            // buffers pending. Playing it first makes the stop count them all as processed, so
            // three waiting buffers give three events with queue_shutdown 1.
            alSourcePlay(source);
            alSourceStop(source);
            ALint processed = -1;
            alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
            for (ALint i = 0; i < processed; ++i) HandleProcessed(source, voice, queueId, true);
        }
        Audio_StopVoice(voice, true);
    }
    delete queue;
    AudioQueues[static_cast<size_t>(slot)] = nullptr;
    return 1;
}

void Audio_QueuePass() {
    for (size_t i = 0; i < AudioQueues.size(); ++i) {
        if (AudioQueues[i] == nullptr) continue;
        const int id = AUDIO_QUEUE_BASE + static_cast<int>(i);
        // A queue without a voice gives null here, which Audio_ProcessQueue ignores.
        Audio_ProcessQueue(Audio_FindQueueVoice(id), id, false);
    }
}

int Audio_CreateStream(const char* name) {
    char path[2048];
    const char* file = name != nullptr ? name : "";
    // The save area is tried first, so a file there hides one of the same name among the read-only
    // files. Only the path is stored; the file is not opened here.
    if (LoadSave_SaveFileExists(file)) {
        LoadSave_GetSaveFileName(path, sizeof path, file);
    } else if (LoadSave_ReadFileExists(file)) {
        LoadSave_GetReadFileName(path, sizeof path, file);
    } else {
        DebugConsole->Output("audio_create_stream : could not file file '%s'\n", file);
        return -1;
    }
    const int slot = NewSlot(AudioStreams, 1);
    CAudioSound* stream = new CAudioSound();
    AudioStreams[static_cast<size_t>(slot)] = stream;
    stream->alBuffer = 0;
    stream->channels = 1;
    stream->length = 0.0f;
    stream->streamed = stream->compressed = true;
    stream->fileName = String_Copy(path);
    stream->resolvedPath = String_Copy(path);
    const int id = AUDIO_STREAM_BASE + slot;
    DebugConsole->Output("create stream %d\n", id);
    return id;
}

int Audio_DestroyStream(int id) {
    if (id < AUDIO_STREAM_BASE || id >= AUDIO_INSTANCE_BASE) {
        DebugConsole->Output("audio_destroy_stream : Invalid stream id: %d\n", id);
        return -1;
    }
    const size_t slot = static_cast<size_t>(id - AUDIO_STREAM_BASE);
    if (slot >= AudioStreams.size() || AudioStreams[slot] == nullptr) return -1;
    for (CAudioVoice* voice : AudioVoices)
        if (voice->soundId == id) Audio_StopVoice(voice, true);
    // The stream is marked, not deleted, and its slot stays taken, so NewSlot does not hand the id
    // to another stream. Destroying it again still answers 1.
    AudioStreams[slot]->destroyed = true;
    return 1;
}

void Audio_FreeRuntimeSounds() {
    for (auto* table : {&AudioBufferSounds, &AudioQueues, &AudioStreams}) {
        // Deleting null does nothing, so empty slots need no test. Clearing the tables makes the
        // next ids start from slot 0 again.
        for (CAudioSound*& sound : *table) {
            delete sound;
            sound = nullptr;
        }
        table->clear();
    }
}
