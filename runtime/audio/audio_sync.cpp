// Synchronised groups: compressed sounds mixed sample-locked on one worker
// thread per group into a source of the group's own.
#include <AL/al.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/sanitizer.h"
#include "platform/timing.h"
#include "runtime/audio/audio_ogg.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"

namespace COggAudio {

int DebugGroup = -1;

// Gives null both for an id out of range and for the slot of a destroyed group, so the calls below
// can take such an id and do nothing.
OggSyncGroup* GroupAt(int id) {
    std::vector<OggSyncGroup*>& groups = OggSyncGroups();
    return id >= 0 && static_cast<size_t>(id) < groups.size() ? groups[static_cast<size_t>(id)] : nullptr;
}

}  // namespace COggAudio

namespace {

// Reads one member block and mixes it into the group's current half; bytes read.
int MixMemberBlock(OggSyncGroup* g, SOggChannel& c, bool loop) {
    const int got = c.ReadBlock(g, loop);
    if (got < 0) {
        c.currentHalf ^= 1;
        return 0;
    }
    if (got > 0) {
        // The gain slides from the last block's value to the sound's present one over this block,
        // so a volume change makes no step; the new value is where the next block begins.
        const float target = c.currentSound != nullptr ? c.currentSound->SharedGain() : 0.0f;
        Ogg_ApplyGainRamp(g, reinterpret_cast<const int16_t*>(c.halves[c.currentHalf]), got, c.gain, target);
        c.gain = target;
    }
    c.currentHalf ^= 1;
    return got;
}

// active is also written by AddSound on another thread, hence the lock. State 0 makes MixNextBlock
// pass the slot over.
void ClearSlot(OggSyncGroup* g, SOggChannel& c) {
    c.ClearDecoder();
    c.state = 0;
    c.blocksPlayed = 0;
    g->lock.Lock();
    c.active = false;
    g->lock.Unlock();
}

// Opens the members from their start. Slot 0's channel count and rate are
// kept for the blocks (its stream information goes with its decoder).
bool OpenMembers(OggSyncGroup* g, int used) {
    g->blockChannels = 0;
    g->blockRate = 44100;
    for (int k = 0; k < used; ++k) {
        SOggChannel& c = g->slots[k];
        if (c.currentSound == nullptr) continue;
        c.gain = c.currentSound->SharedGain();
        // A streamed member is read from resolvedPath, which Audio_ResolveStreamPath fills; other
        // members are read from memory. One that cannot be opened ends the whole group.
        const bool opened = c.currentSound->streamed ? c.OpenFile(c.currentSound->resolvedPath, nullptr)
                                                     : c.OpenMemory(nullptr);
        if (!opened) {
            g->PostMessage("failed to open stream file!");
            return false;
        }
        c.state = 2;
        c.info = ov_info(&c.decoder, -1);
        c.blocksPlayed = 0;
        c.totalSamples = ov_pcm_total(&c.decoder, -1);
        if (k == 0 && c.info != nullptr) {
            g->blockChannels = c.info->channels;
            g->blockRate = static_cast<int32_t>(c.info->rate);
        }
        // A nearly silent member stays open without being decoded; MixNextBlock seeks it to the
        // group's position once its gain rises.
        if (c.gain < 0.01f) continue;
        c.currentHalf = 0;
        if (MixMemberBlock(g, c, true) <= 0) ClearSlot(g, c);
    }
    return true;
}

void MixNextBlock(OggSyncGroup* g, int used) {
    for (int k = 0; k < used; ++k) {
        SOggChannel& c = g->slots[k];
        if (c.state == 0 || c.currentSound == nullptr) continue;
        // A member without samples cannot be held at the group's position.
        const int64_t total = c.totalSamples;
        // Members repeat along the group's counter: at sample 100000 a member of 44100 samples
        // belongs at 100000 - 2 * 44100 = 11800.
        const int64_t target = total > 0 ? g->sampleCounter % total : 0;
        if (c.gain < 0.01f && c.currentSound->SharedGain() < 0.01f) continue;
        g->lock.Lock();
        const bool active = c.active;
        g->lock.Unlock();
        if (!active) continue;
        ++c.blocksPlayed;
        // Seeking costs more than reading on, so it is done when the member is off position, as it
        // is after blocks skipped in silence.
        if (ov_pcm_tell(&c.decoder) != target) ov_pcm_seek(&c.decoder, target);
        if (MixMemberBlock(g, c, g->loop) <= 0) c.state = 3;
        if (c.state == 3) ClearSlot(g, c);
    }
}

}  // namespace

// Reads two values that the worker changes together, without a lock. positionSeq is odd during a
// change; a read counts when the number was even and the same before and after. Otherwise a caller
// could pair the offset from after an unqueue with the counter from before it, and the position
// would jump back by a block.
void OggSyncGroup::ReadPosition(int32_t* sampleOffset, int64_t* next) const {
    for (;;) {
        const uint32_t seq = positionSeq.load();
        if ((seq & 1u) != 0) {
            std::this_thread::yield();
            continue;
        }
        ALint offset = 0;
        if (source != 0) alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
        offset = queue.OffsetOf(source, offset);
        const int64_t counter = nextCounter.load();
        if (positionSeq.load() != seq) continue;
        *sampleOffset = offset;
        *next = counter;
        return;
    }
}

void OggSyncGroup::StopSource() {
    // What the source played of its queue goes into the count as it is emptied.
    positionSeq.fetch_add(1);
    // The offset has to be read before the stop, since a stopped source no longer tells where it
    // was playing.
    ALint offset = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    offset = queue.OffsetOf(source, offset);
    alSourceStop(source);
    Audio_UnqueueAll(source);
    queue.Cleared();
    nextCounter = nextCounter + offset;
    positionSeq.fetch_add(1);
}

// Counts samples per channel, 2 being the bytes of a 16-bit value: a block of 16384 bytes would
// hold 4096 stereo or 8192 mono samples.
int OggSyncGroup::SamplesPerBlock() const { return OGG_BLOCK_BYTES / (2 * (blockChannels > 0 ? blockChannels : 1)); }

// Adds src to what the current mixing half holds, so that half must be cleared before the first
// member. With 4 values from gain 0 to 1 the factors are 0, 0.25, 0.5 and 0.75; the end value is
// first reached by the next block.
void Ogg_ApplyGainRamp(OggSyncGroup* group, const int16_t* src, int bytes, float from, float to) {
    const int n = bytes / 2;
    if (n < 1) return;
    int16_t* dst = reinterpret_cast<int16_t*>(group->mixHalves[group->mixHalf]);
    const float delta = to - from;
    for (int i = 0; i < n; ++i) {
        const float g = static_cast<float>(from + delta * (static_cast<double>(static_cast<float>(i)) /
                                                            static_cast<double>(static_cast<float>(n))));
        double v = static_cast<double>(g) * src[i] + dst[i];
        v = std::trunc(v);
        // Loud members can add up beyond 16 bits: 30000 + 10000 is held at 32767 instead of
        // wrapping to a negative value.
        if (v < -32767.0) v = -32767.0;
        if (v > 32767.0) v = 32767.0;
        dst[i] = static_cast<int16_t>(v);
    }
}

// Builds what the worker needs and starts the thread last, because ThreadProc uses the slots, the
// snapshot and the source from its first pass. If the thread does not start, what was made here is
// given back and created is not set, so Destroy has nothing to do.
bool OggSyncGroup::Create(int groupIndex, int, int count, bool mixing) {
    slotCount = count;
    slots = new SOggChannel[static_cast<size_t>(count > 0 ? count : 0)];
    messagePending = finished = quit = false;
    index = groupIndex;
    if (mixing) {
        mixMemory = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(32768 + 127));
        // Rounds up to a multiple of 128: address 1000 becomes 1024. The spare 127 bytes make room
        // for this, and mixMemory keeps the address that has to be freed.
        uint8_t* aligned = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(mixMemory) + 127) & ~uintptr_t{127});
        mixHalves[0] = aligned;
        mixHalves[1] = aligned + OGG_BLOCK_BYTES;
        alGenSources(1, &source);
        alSourcef(source, AL_GAIN, 0.0f);
        alGenBuffers(2, buffers);
        mixHalf = 0;
        for (int k = 0; k < count; ++k) {
            slots[k].Init(0);
            slots[k].voiceIndex = -1;
        }
    }
    snapshot = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<size_t>(count > 0 ? count : 1)));
    thread = new AudioThread();
    if (!thread->Start(ThreadProc, this)) {
        DebugConsole->Output("Error %d creating ogg thread\n", thread->errorCode);
        delete thread;
        thread = nullptr;
        delete[] slots;
        slots = nullptr;
        MEM_FREE(snapshot);
        snapshot = nullptr;
        MEM_FREE(mixMemory);
        mixMemory = nullptr;
        if (source != 0) alDeleteSources(1, &source);
        alDeleteBuffers(2, buffers);
        source = 0;
        return false;
    }
    created = true;
    return true;
}

// Leaves a request in the slot, which the worker copies at its next pass; the decoders are opened
// when the group starts. With autoSlot the slots are handed out in order and *slot receives the
// number.
void OggSyncGroup::AddSound(int* slot, CAudioSound* sound, bool loopIt, float start, uint32_t mask) {
    if (autoSlot) {
        *slot = soundsAdded;
        ++soundsAdded;
        if (soundsAdded > slotCount) {
            DebugConsole->Output("Too many sounds added to sync group, not adding this one.\n");
            return;
        }
    }
    if (*slot < 0 || *slot >= slotCount) return;
    SOggChannel& c = slots[*slot];
    lock.Lock();
    c.command = loopIt ? 3 : 1;
    if (start > 0.0f) {
        c.command |= 16;
        c.startSeconds = start;
    } else {
        c.startSeconds = 0.0f;
    }
    c.listenerMask = mask;
    c.requestedSound = sound;
    c.active = true;
    c.blocksPlayed = 0;
    lock.Unlock();
}

// Runs the group until it is told to quit or a start fails. A pass copies the requests and slot
// changes under the lock, then decodes and mixes without it, so other threads wait briefly. used,
// format and rate live across passes because refills need those of the last start.
void OggSyncGroup::ThreadProc(AudioThread*, void* self) {
    OggSyncGroup* g = static_cast<OggSyncGroup*>(self);
    int used = 0;
    ALenum format = AL_FORMAT_MONO16;
    ALsizei rate = 44100;
    for (;;) {
        const int64_t t0 = Timing_GetTime();
        g->lock.Lock();
        const bool start = g->startRequest, stop = g->stopRequest, pause = g->pauseRequest,
                   resume = g->resumeRequest;
        // Taking and clearing the flags in one locked step means that a request made later waits
        // for the next pass instead of being lost.
        g->startRequest = g->stopRequest = g->pauseRequest = g->resumeRequest = false;
        const bool quit = g->quit, finished = g->finished;
        for (int k = 0; k < g->slotCount; ++k) {
            SOggChannel& c = g->slots[k];
            g->snapshot[k] = c.command;
            c.currentSound = c.requestedSound;
            c.startMilliseconds = static_cast<int32_t>(c.startSeconds * 1000.0);
            c.command = 0;
        }
        g->lock.Unlock();
        if (finished || quit) {
            g->StopSource();
            g->lock.Lock();
            for (int k = 0; k < g->slotCount; ++k) {
                SOggChannel& c = g->slots[k];
                if (c.state != 0) {
                    c.ClearDecoder();
                    c.state = 0;
                    c.blocksPlayed = 0;
                    c.active = false;
                }
            }
            g->lock.Unlock();
            return;
        }
        ALint st = AL_INITIAL;
        alGetSourcei(g->source, AL_SOURCE_STATE, &st);
        if (start) {
            if (st == AL_PLAYING) {
                g->PostMessage("OggSyncThread already playing, ignoring new play request\n");
                continue;
            }
            // One call clears both halves, which Create placed side by side. Mixing adds to them,
            // so old samples would be heard again.
            std::memset(g->mixHalves[0], 0, 2 * OGG_BLOCK_BYTES);
            g->sampleCounter = 0;
            used = 0;
            // The sounds as taken under the lock above (the requested ones are the main thread's).
            for (int k = 0; k < g->slotCount; ++k)
                if (g->slots[k].currentSound != nullptr) used = k + 1;
            g->mixHalf = 0;
            if (!OpenMembers(g, used)) {
                g->lock.Lock();
                g->finished = true;
                g->lock.Unlock();
                continue;
            }
            format = g->blockChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
            rate = static_cast<ALsizei>(g->blockRate);
            Sanitizer_HandedToLibrary(g->mixHalves[0], OGG_BLOCK_BYTES);
            alBufferData(g->buffers[0], format, g->mixHalves[0], OGG_BLOCK_BYTES, rate);
            // The counter must move on before the second half is mixed, as MixNextBlock derives
            // the members' positions from it.
            g->sampleCounter += g->SamplesPerBlock();
            g->mixHalf = 1;
            MixNextBlock(g, used);
            Sanitizer_HandedToLibrary(g->mixHalves[1], OGG_BLOCK_BYTES);
            alBufferData(g->buffers[1], format, g->mixHalves[1], OGG_BLOCK_BYTES, rate);
            g->sampleCounter += g->SamplesPerBlock();
            g->positionSeq.fetch_add(1);
            for (const ALuint buffer : g->buffers) {
                alSourceQueueBuffers(g->source, 1, &buffer);
                g->queue.Queued(g->source, g->SamplesPerBlock());
            }
            g->nextCounter = g->sampleCounter.load();
            alSourcePlay(g->source);
            g->queue.Played();
            g->positionSeq.fetch_add(1);
            alSourcef(g->source, AL_GAIN, 1.0f);
            g->mixHalf = 0;
        }
        bool refill = false, restart = false;
        if (stop) {
            g->StopSource();
            used = 0;
            refill = st == AL_PLAYING;
        } else if (used > 0 && st == AL_STOPPED) {
            // The source ran out of queued blocks while members were in use, so it is refilled and
            // started again. After a stop, used is 0 and this does not happen.
            refill = restart = true;
        } else {
            refill = st == AL_PLAYING;
        }
        if (refill) {
            ALint processed = 0;
            alGetSourcei(g->source, AL_BUFFERS_PROCESSED, &processed);
            for (ALint i = 0; i < processed; ++i) {
                void (*const hook)(uint32_t, int) = OggUnqueueTestHook.load();
                if (hook != nullptr) hook(g->source, 0);
                ALuint buffer = 0;
                // The unqueue takes the block out of the source's offset; the counter puts it back.
                g->positionSeq.fetch_add(1);
                alSourceUnqueueBuffers(g->source, 1, &buffer);
                if (hook != nullptr) hook(g->source, 1);
                g->queue.Unqueued();
                g->nextCounter = g->sampleCounter + g->SamplesPerBlock();
                g->positionSeq.fetch_add(1);
                std::memset(g->mixHalves[g->mixHalf], 0, OGG_BLOCK_BYTES);
                MixNextBlock(g, used);
                Sanitizer_HandedToLibrary(g->mixHalves[g->mixHalf], OGG_BLOCK_BYTES);
                alBufferData(buffer, format, g->mixHalves[g->mixHalf], OGG_BLOCK_BYTES, rate);
                g->mixHalf ^= 1;
                // Moves on after the mixing, because MixNextBlock aimed the members at the old
                // value.
                g->sampleCounter = g->nextCounter.load();
                g->positionSeq.fetch_add(1);
                alSourceQueueBuffers(g->source, 1, &buffer);
                g->queue.Queued(g->source, g->SamplesPerBlock());
                g->positionSeq.fetch_add(1);
            }
            if (restart) {
                g->positionSeq.fetch_add(1);
                alSourcePlay(g->source);
                g->queue.Played();
                g->positionSeq.fetch_add(1);
                ++g->restarts;
            }
        }
        if (pause && st == AL_PLAYING) alSourcePause(g->source);
        // alSourcePlay on a source that already plays would start it from the beginning, hence the
        // test for a paused one.
        if (resume && st == AL_PAUSED) alSourcePlay(g->source);
        // The division gives milliseconds: a pass of 4300 counts as 4 and sleeps 12, and one of 16
        // ms or more goes on at once.
        const int64_t elapsed = (Timing_GetTime() - t0) / 1000;
        if (16 - elapsed > 0) std::this_thread::sleep_for(std::chrono::milliseconds(16 - elapsed));
    }
}

// The worker must have ended before its slots and buffers are freed and before the last messages
// are flushed, as it may post until then. The source goes before the buffers, since AL refuses to
// delete buffers that a source still holds.
void OggSyncGroup::Destroy() {
    if (!created) return;
    lock.Lock();
    quit = true;
    lock.Unlock();
    if (thread != nullptr) {
        thread->WaitForExit();
        delete thread;
        thread = nullptr;
    }
    FlushMessages();
    delete[] slots;
    slots = nullptr;
    MEM_FREE(snapshot);
    snapshot = nullptr;
    MEM_FREE(mixMemory);
    mixMemory = nullptr;
    if (source != 0) alDeleteSources(1, &source);
    alDeleteBuffers(2, buffers);
    source = 0;
    created = false;
}

namespace COggAudio {

int SyncGroupCount() {
    int n = 0;
    for (OggSyncGroup* g : OggSyncGroups())
        if (g != nullptr) ++n;
    return n;
}

int CreateSyncGroup(bool loop) {
    std::vector<OggSyncGroup*>& groups = OggSyncGroups();
    if (groups.capacity() < 8) groups.reserve(8);
    OggSyncGroup* g = new OggSyncGroup();
    g->autoSlot = true;
    g->loop = loop;
    // The id is the first free slot. When 8 slots are full, slot 8 is taken and the table grows to
    // 16.
    size_t slot = 0;
    while (slot < groups.size() && groups[slot] != nullptr) ++slot;
    if (slot == groups.size()) groups.resize(groups.size() + 8, nullptr);
    groups[slot] = g;
    const int threads = ThreadCount() > 0 ? ThreadCount() : 4;
    const int perThread = static_cast<int>(AudioSources.size()) / threads;
    g->Create(static_cast<int>(slot), threads, perThread, true);
    return static_cast<int>(slot);
}

void DestroySyncGroup(int id) {
    OggSyncGroup* g = GroupAt(id);
    if (g == nullptr) return;
    g->Destroy();
    delete g;
    OggSyncGroups()[static_cast<size_t>(id)] = nullptr;
}

void StartSyncGroup(int id) {
    OggSyncGroup* g = GroupAt(id);
    if (g == nullptr) return;
    g->lock.Lock();
    if (g->soundsAdded > 0) {
        g->startRequest = true;
        g->playing = true;
    }
    g->lock.Unlock();
}

void StopSyncGroup(int id) {
    OggSyncGroup* g = GroupAt(id);
    if (g == nullptr) return;
    g->lock.Lock();
    g->stopRequest = true;
    g->playing = false;
    g->lock.Unlock();
}

void PauseSyncGroup(int id) {
    if (OggSyncGroup* g = GroupAt(id)) {
        g->lock.Lock();
        g->pauseRequest = true;
        g->lock.Unlock();
    }
}

void ResumeSyncGroup(int id) {
    if (OggSyncGroup* g = GroupAt(id)) {
        g->lock.Lock();
        g->resumeRequest = true;
        g->lock.Unlock();
    }
}

// Tells what was last asked by start or stop, not whether the source is sounding: a paused group
// still counts as playing.
bool SyncGroupIsPlaying(int id) {
    OggSyncGroup* g = GroupAt(id);
    return g != nullptr && g->playing;
}

// Adds the offset in the queued blocks to the counter and divides by the rate of slot 0's sound:
// 2205 + 44100 at 44100 Hz is 1.05 seconds. The counter is not wrapped, so the result can go past
// the sound's length.
float GetSyncGroupTrackPos(int id) {
    OggSyncGroup* g = GroupAt(id);
    if (g == nullptr) return -1.0f;
    int32_t offset = 0;
    int64_t next = 0;
    g->ReadPosition(&offset, &next);
    // The worker replaces slot 0's sound under the lock; the stream information
    // read below fills fields of the sound that only the main thread uses.
    g->lock.Lock();
    CAudioSound* sound = g->slotCount > 0 ? g->slots[0].currentSound : nullptr;
    g->lock.Unlock();
    int rate = 44100;
    if (sound != nullptr) {
        if (sound->sampleRate < 1) GetSoundInfo(sound);
        rate = sound->sampleRate > 0 ? sound->sampleRate : 44100;
    }
    return static_cast<float>(static_cast<double>(offset + next) / rate);
}

void SetSyncGroupDebug(int id) { DebugGroup = id; }

}  // namespace COggAudio
