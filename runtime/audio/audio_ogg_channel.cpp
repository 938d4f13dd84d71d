// Ogg stream channels and the stream threads that feed voice sources.
#include <AL/al.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

#include "platform/sanitizer.h"
#include "platform/timing.h"
#include "runtime/audio/audio_ogg.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"

namespace {

// Streams Vorbis sound to OpenAL sources, two buffers per channel, from worker threads. Callers
// leave command bits in a channel under the thread's lock; ThreadProc takes them in rounds of
// about 16 ms and carries them out through Start, SetPosition and Stop. Refill then takes played
// blocks back, decodes the next ones from a file or from memory and queues them again. What was
// played is the source's sample offset plus the blocks already taken back, so each change to that
// pair is bracketed by positionSeq, and ReadPosition retries until it sees a settled pair.
size_t MemRead(void* dst, size_t size, size_t count, void* source) {
    SOggChannel* c = static_cast<SOggChannel*>(source);
    const CAudioSound* sound = c->currentSound;
    int64_t n = static_cast<int64_t>(size * count);
    const int64_t left = static_cast<int64_t>(sound->compressedSize) - static_cast<int64_t>(c->memoryPosition);
    if (n > left) n = left;
    if (n <= 0) return 0;
    std::memcpy(dst, sound->compressedData + c->memoryPosition, static_cast<size_t>(n));
    c->memoryPosition += static_cast<uint32_t>(n);
    return static_cast<size_t>(n);
}

// Offsets are added in 32 bits, so a negative one works by wrapping: from position 100, -30 gives
// 70. From position 10 the same step wraps to 4294967276, which is past the end, so the position
// is put at the end and the seek reports failure.
int MemSeek(void* source, ogg_int64_t offset, int whence) {
    SOggChannel* c = static_cast<SOggChannel*>(source);
    const uint32_t length = static_cast<uint32_t>(c->currentSound->compressedSize);
    const uint32_t low = static_cast<uint32_t>(offset);
    switch (whence) {
        case SEEK_SET: c->memoryPosition = low; break;
        case SEEK_CUR: c->memoryPosition += low; break;
        case SEEK_END: c->memoryPosition = length + low; break;
        default: return -1;
    }
    if (c->memoryPosition > length) {
        c->memoryPosition = length;
        return -1;
    }
    return 0;
}

// ov_clear calls this, but the compressed bytes belong to the CAudioSound, so there is nothing to
// release.
int MemClose(void*) { return 0; }

long MemTell(void* source) { return static_cast<long>(static_cast<SOggChannel*>(source)->memoryPosition); }

}  // namespace

// The source must be stopped first, since OpenAL gives back only buffers it has finished with. The
// buffer names are dropped here, not deleted; the channel keeps them for the next start.
void Audio_UnqueueAll(uint32_t source) {
    ALint queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    for (ALint i = 0; i < queued; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
    }
}

ov_callbacks OggMemoryCallbacks = {MemRead, MemSeek, MemClose, MemTell};

void QueuedBlocks::Queued(uint32_t source, int32_t frames) {
    if (count == kMost) return;  // a source holds two; more is never queued
    samples[count++] = frames;
    total += frames;
    // The state is read after the block was queued. A paused source takes the second branch,
    // because it will play the block once resumed.
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED || state == AL_INITIAL)
        ++waiting;
    else
        playable.store(playable.load() + frames);
}

// With two blocks of 4096 frames of which one waits, this takes 4096 off playable and leaves
// waiting at 1. Then count equals waiting, which is what ends the take-back loop in Refill.
void QueuedBlocks::Unqueued() {
    if (count == 0) return;
    const int32_t frames = samples[0];
    // The oldest block is a waiting one only when all of them wait.
    if (waiting == count)
        --waiting;
    else
        playable.store(playable.load() - frames);
    for (int k = 1; k < count; ++k) samples[k - 1] = samples[k];
    --count;
    total -= frames;
}

// Blocks queued before the first play were counted as waiting, so playable is still 0 there. Two
// blocks of 4096 frames bring it to 8192 here.
void QueuedBlocks::Played() {
    waiting = 0;
    playable = total;
}

void QueuedBlocks::Cleared() {
    count = waiting = 0;
    total = 0;
    playable = 0;
}

int32_t QueuedBlocks::OffsetOf(uint32_t source, int32_t offset) const {
    ALint state = AL_INITIAL;
    if (source != 0) alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED) return offset;
    const int64_t dry = playable.load();
    // The larger value also covers a source that stops between the two reads: an offset of 8000
    // read while playing becomes 8192 once two blocks of 4096 have run dry.
    return dry > offset ? static_cast<int32_t>(dry) : offset;
}

std::atomic<void (*)(uint32_t source, int step)> OggUnqueueTestHook{nullptr};

// Messages pile up until FlushMessages prints them. One message is cut at 255 characters and the
// whole pile at 2047. The lock is taken in here, and the worker calls this without holding it.
void OggMessageTarget::PostMessage(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    lock.Lock();
    messagePending = true;
    const size_t used = std::strlen(message);
    const size_t room = sizeof message - 1 - used;
    std::strncat(message, text, room);
    lock.Unlock();
}

void OggMessageTarget::FlushMessages() {
    lock.Lock();
    if (messagePending) {
        DebugConsole->Output("(%d): ", index);
        // Printed through "%s", so a percent sign in a file path is not read as a format.
        DebugConsole->Output("%s", message);
        message[0] = '\0';
        messagePending = false;
    }
    lock.Unlock();
}

SOggChannel::SOggChannel() { std::memset(&decoder, 0, sizeof decoder); }

SOggChannel::~SOggChannel() {
    if (buffersGenerated) {
        // OpenAL refuses to delete a buffer that is still queued on a source, so a channel has to
        // be stopped before it is destroyed. ThreadProc does that on its way out.
        alDeleteBuffers(2, buffers);
        buffersGenerated = false;
    }
    MEM_FREE(decodeBuffer);
    ClearDecoder();
}

void SOggChannel::ClearDecoder() {
    // For a streamed sound this also closes the FILE that OpenFile handed to the decoder.
    if (decoderOpen) ov_clear(&decoder);
    decoderOpen = false;
    info = nullptr;  // it lived in the decoder
}

void SOggChannel::Init(uint32_t sourceName) {
    source = sourceName;
    Audio_CheckALError("SOggChannel before alGenBuffers");
    alGenBuffers(2, buffers);
    Audio_CheckALError("SOggChannel alGenBuffers");
    buffersGenerated = true;
    decodeBuffer = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(2 * OGG_BLOCK_BYTES));
    halves[0] = decodeBuffer;
    halves[1] = decodeBuffer + OGG_BLOCK_BYTES;
}

bool SOggChannel::OpenFile(const char* path, OggMessageTarget* target) {
    ClearDecoder();
    std::FILE* file = path != nullptr ? std::fopen(path, "rb") : nullptr;
    if (file == nullptr) {
        if (target != nullptr) target->PostMessage("Could not open Ogg file %s\n", path != nullptr ? path : "");
        return false;
    }
    const int code = ov_open(file, &decoder, nullptr, 0);
    if (code != 0) {
        // A failed ov_open leaves the file with the caller; after a successful one it belongs to
        // the decoder.
        std::fclose(file);
        if (target != nullptr) target->PostMessage("ov_open error %d\n", code);
        return false;
    }
    decoderOpen = true;
    return true;
}

bool SOggChannel::OpenMemory(OggMessageTarget* target) {
    ClearDecoder();
    // Opening reads the headers through MemRead at once, so the position must be back at the first
    // byte and currentSound already set.
    memoryPosition = 0;
    const int code = ov_open_callbacks(this, &decoder, nullptr, 0, OggMemoryCallbacks);
    if (code != 0) {
        if (target != nullptr) target->PostMessage("ov_open_callbacks error %d\n", code);
        return false;
    }
    decoderOpen = true;
    return true;
}

// Returns 16384 for a full block, less where the stream ends, 0 when nothing is left and -1 on a
// decoding error. An error also drops what this call had read so far.
int SOggChannel::ReadBlock(OggMessageTarget* target, bool loop) {
    int got = 0;
    uint8_t* dst = halves[currentHalf];
    while (got < OGG_BLOCK_BYTES) {
        const long r = ov_read(&decoder, reinterpret_cast<char*>(dst + got), OGG_BLOCK_BYTES - got, nullptr);
        if (r > 0) {
            got += static_cast<int>(r);
        } else if (r < 0) {
            if (target != nullptr) target->PostMessage("ov_read error: %d\n", static_cast<int>(r));
            return -1;
        } else {
            if (!loop) break;
            // A looping stream goes on inside the same block, so there is no gap: if it ends after
            // 10000 bytes, the other 6384 come from its beginning.
            const int code = ov_raw_seek(&decoder, 0);
            if (code != 0) {
                if (target != nullptr) target->PostMessage("ov_raw_seek error %d\n", code);
                break;
            }
        }
    }
    return got;
}

// An error is returned as 0, so QueueNext treats it like the end of the stream. The half is
// switched on every path.
int SOggChannel::Decode(OggMessageTarget* target, uint32_t buffer, bool loop) {
    const int got = ReadBlock(target, loop);
    if (got < 0) {
        currentHalf ^= 1;
        return 0;
    }
    if (got > 0 && info != nullptr) {
        Sanitizer_HandedToLibrary(halves[currentHalf], static_cast<size_t>(got));
        alBufferData(buffer, info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, halves[currentHalf], got,
                     static_cast<ALsizei>(info->rate));
    }
    currentHalf ^= 1;
    return got;
}

bool SOggChannel::QueueNext(OggMessageTarget* target, uint32_t buffer, bool loop) {
    const int got = Decode(target, buffer, loop);
    if (got <= 0) return false;
    const int channels = info != nullptr && info->channels > 0 ? info->channels : 1;
    // Decoding is finished before the sequence turns odd, so readers wait only for the queue
    // change and not for file reads.
    BeginPositionChange();
    alSourceQueueBuffers(source, 1, &buffer);
    // Samples are 16 bit, so a full block of 16384 bytes is 4096 frames in stereo and 8192 in
    // mono.
    queue.Queued(source, got / (2 * channels));
    EndPositionChange();
    return true;
}

// The source must have a processed block. With blocks of 4096 frames, offset 5000 and count 0
// become offset 904 and count 1, the same place in the sound.
uint32_t SOggChannel::TakeBackBlock() {
    void (*const hook)(uint32_t, int) = OggUnqueueTestHook.load();
    if (hook != nullptr) hook(source, 0);
    ALuint buffer = 0;
    // The unqueue takes the block out of the source's offset; the count puts it back.
    BeginPositionChange();
    alSourceUnqueueBuffers(source, 1, &buffer);
    if (hook != nullptr) hook(source, 1);
    ++blocksPlayed;
    queue.Unqueued();
    EndPositionChange();
    return buffer;
}

void SOggChannel::Play() {
    BeginPositionChange();
    alSourcePlay(source);
    queue.Played();
    EndPositionChange();
}

void SOggChannel::Start(OggMessageTarget* target, bool loop, int startMs) {
    if (currentSound == nullptr) return;
    const bool opened = currentSound->streamed ? OpenFile(currentSound->resolvedPath, target) : OpenMemory(target);
    if (!opened) {
        // Nothing plays: the voice is let go as at the stream's end, unless
        // another play was asked for since.
        if (target != nullptr) target->lock.Lock();
        if (startsRequested.load() == startsTaken) active = false;
        if (target != nullptr) target->lock.Unlock();
        return;
    }
    // Set before the first block is queued, because Stop returns at once in state 0 and would
    // leave the decoder open if that block failed.
    state = loop ? 2 : 1;
    // Decode and QueueNext take the channel count and rate from here. The pointer leads into the
    // decoder, so it is fetched again after each open.
    info = ov_info(&decoder, -1);
    blocksPlayed = 0;
    alSourcei(source, AL_BUFFER, 0);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR && target != nullptr) target->PostMessage("AL Error %x detaching buffer", error);
    alSourcei(source, AL_LOOPING, AL_FALSE);
    error = alGetError();
    if (error != AL_NO_ERROR && target != nullptr) target->PostMessage("AL Error %x set looping to false", error);
    // Tremor's ov_time_seek takes whole milliseconds.
    if (startMs > 0) ov_time_seek(&decoder, startMs);
    currentHalf = 0;
    BeginPositionChange();
    queue.Cleared();
    EndPositionChange();
    if (!QueueNext(target, buffers[0], loop)) {
        Stop();
        if (target != nullptr) target->lock.Lock();
        active = false;
        if (target != nullptr) target->lock.Unlock();
        return;
    }
    // The result may be ignored: a sound shorter than one block has no second one, and Refill
    // meets the end when it takes the first block back.
    QueueNext(target, buffers[1], loop);
    Play();
}

// Works only on a channel that has a stream. The queue is emptied and filled again from the new
// place, as blocks decoded earlier would still play the old one.
void SOggChannel::SetPosition(OggMessageTarget* target, int ms) {
    if (state == 0) return;
    ALint sourceState = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &sourceState);
    // Stopping and playing again loses the pause, so it is remembered here and restored at the
    // end.
    const bool paused = sourceState == AL_PAUSED;
    BeginPositionChange();
    alSourceStop(source);
    Audio_UnqueueAll(source);
    blocksPlayed = 0;
    queue.Cleared();
    EndPositionChange();
    ov_time_seek(&decoder, ms);
    const bool loop = state == 2;
    currentHalf = 0;
    if (!QueueNext(target, buffers[0], loop)) {
        Stop();
        target->lock.Lock();
        active = false;
        target->lock.Unlock();
        return;
    }
    QueueNext(target, buffers[1], loop);
    Play();
    alSourcef(source, AL_SAMPLE_OFFSET, 0.0f);
    if (paused) alSourcePause(source);
}

void SOggChannel::Refill(OggMessageTarget* target, bool loop) {
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        const uint32_t buffer = TakeBackBlock();
        // Draining does not stop the source, since the other block may still be playing. The
        // channel is let go further down, once the queue is empty and the source has stopped.
        if (!QueueNext(target, buffer, loop)) state = 3;
    }
    ALint sourceState = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &sourceState);
    if (sourceState != AL_STOPPED) return;
    // Run dry: the blocks queued while it played have all played (a stopped
    // source counts every block as processed); they go before it plays again.
    while (queue.count > queue.waiting) {
        // Reached when the source runs dry after the processed count was read: one block refilled
        // in time gives count 2 and waiting 0, and both have played. Waiting blocks must stay, or
        // they would count as played without being heard.
        const uint32_t buffer = TakeBackBlock();
        if (!QueueNext(target, buffer, loop)) state = 3;
    }
    if (queue.count > 0) {
        Play();
        return;
    }
    if (state == 3) {
        // Keeps blocksPlayed, so the position stays at the end of the sound and does not jump back
        // to 0.
        Stop(true);
        target->lock.Lock();
        active = false;
        target->lock.Unlock();
    }
}

void SOggChannel::Stop(bool keepPosition) {
    if (state == 0) return;
    BeginPositionChange();
    if (source != 0) {
        // The source is stopped before it is emptied, because a playing source keeps its
        // unfinished buffers.
        alSourceStop(source);
        Audio_UnqueueAll(source);
    }
    if (!keepPosition) blocksPlayed = 0;
    queue.Cleared();
    EndPositionChange();
    ClearDecoder();
    state = 0;
}

// Uses the number taken with the commands, not the latest one. If request 5 arrives while 4 is
// carried out, 4 is marked applied and ReadPosition still reports the start as pending.
void SOggChannel::ApplyStarts() {
    if (startsApplied.load(std::memory_order_relaxed) != startsTaken) startsApplied = startsTaken;
}

bool SOggChannel::ReadPosition(uint32_t alSource, int32_t* sampleOffset, int32_t* blocks) const {
    for (;;) {
        const uint32_t seq = positionSeq.load();
        // Odd means the worker is between the two halves of a change, so the pair can't be used
        // yet.
        if ((seq & 1u) != 0) {
            std::this_thread::yield();
            continue;
        }
        const uint32_t requested = startsRequested.load();
        const bool started = requested == startsApplied.load();
        ALint offset = 0;
        int32_t count = 0;
        if (started) {
            // The driver's offset is read between the two loads of positionSeq: an
            // unqueue or a count in between changes it and the pair is read again.
            if (alSource != 0) alGetSourcei(alSource, AL_SAMPLE_OFFSET, &offset);
            offset = queue.OffsetOf(alSource, offset);
            count = blocksPlayed.load();
        }
        // A change of either number means the offset and the count may belong to different
        // moments, so both are read again.
        if (positionSeq.load() != seq || startsRequested.load() != requested) continue;
        *sampleOffset = offset;
        *blocks = count;
        return started;
    }
}

// Voices are dealt out in turn: thread 1 of 4 with 3 channels gets sources 1, 5 and 9. Only the
// last index, (3 - 1) * 4 + 1 = 9, needs checking against the source count.
bool OggStreamThread::Create(int i, int threadCount, int channelsPerThread) {
    if (channelsPerThread < 1 || static_cast<size_t>((channelsPerThread - 1) * threadCount + i) >= AudioSources.size())
        return false;
    channelCount = channelsPerThread;
    channels = new SOggChannel[static_cast<size_t>(channelsPerThread)];
    messagePending = quit = false;
    index = i;
    for (int k = 0; k < channelsPerThread; ++k) {
        const int v = i + k * threadCount;
        channels[k].Init(AudioSources[static_cast<size_t>(v)]);
        channels[k].voiceIndex = v;
    }
    snapshot = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<size_t>(channelsPerThread)));
    // Started last, because ThreadProc walks the channels and the snapshot right away.
    if (!thread.Start(ThreadProc, this)) {
        DebugConsole->Output("Error %d creating ogg thread\n", thread.errorCode);
        delete[] channels;
        channels = nullptr;
        MEM_FREE(snapshot);
        snapshot = nullptr;
        return false;
    }
    created = true;
    return true;
}

void OggStreamThread::PlayChannel(int channel, CAudioSound* sound, bool loop, float startSeconds, uint32_t mask) {
    if (channel < 0 || channel >= channelCount) return;
    SOggChannel& c = channels[channel];
    lock.Lock();
    // Bit 1 is play, 2 loop, 4 pause, 8 stop and 16 a start position. Assigning drops any command
    // not yet taken, a stop included; the worker stops the old stream itself before a new play.
    c.command = loop ? 3 : 1;
    if (startSeconds > 0.0f) {
        c.command |= 16;
        c.startSeconds = startSeconds;
    } else {
        c.startSeconds = 0.0f;
    }
    c.requestedSound = sound;
    c.listenerMask = mask;
    c.active = true;
    // Counted before the reset, so a reader that sees the reset sees the request.
    c.startsRequested.fetch_add(1);
    c.blocksPlayed = 0;
    lock.Unlock();
}

void OggStreamThread::PauseChannel(int channel, bool paused) {
    if (channel < 0 || channel >= channelCount) return;
    lock.Lock();
    SOggChannel& c = channels[channel];
    // Changes only a play the worker has not taken yet; a source already playing is not touched
    // here.
    if (c.command & 1) c.command = paused ? (c.command | 4) : (c.command & ~4);
    lock.Unlock();
}

bool OggStreamThread::StopChannel(int channel) {
    if (channel < 0 || channel >= channelCount) return false;
    lock.Lock();
    const bool replacesPlay = (channels[channel].command & 1) != 0;
    // Replaces a waiting play or seek. The worker clears active for it only when the channel has a
    // stream.
    channels[channel].command = 8;
    lock.Unlock();
    return replacesPlay;
}

void OggStreamThread::SetChannelPosition(int channel, float seconds) {
    if (channel < 0 || channel >= channelCount) return;
    lock.Lock();
    // Added to the waiting bits, so a play not yet taken (1) becomes a play from this position
    // (17).
    channels[channel].command |= 16;
    channels[channel].startSeconds = seconds;
    channels[channel].startsRequested.fetch_add(1);
    lock.Unlock();
}

void OggStreamThread::ThreadProc(AudioThread*, void* self) {
    OggStreamThread* t = static_cast<OggStreamThread*>(self);
    for (;;) {
        const int64_t t0 = Timing_GetTime();
        t->lock.Lock();
        const bool quit = t->quit;
        for (int k = 0; k < t->channelCount; ++k) {
            SOggChannel& c = t->channels[k];
            // Commands are copied and cleared in one go under the lock and carried out without it,
            // so callers never wait for decoding.
            t->snapshot[k] = c.command;
            c.currentSound = c.requestedSound;
            c.startMilliseconds = static_cast<int32_t>(c.startSeconds * 1000.0);
            c.startsTaken = c.startsRequested.load();
            c.command = 0;
        }
        t->lock.Unlock();
        if (quit) {
            for (int k = 0; k < t->channelCount; ++k) {
                SOggChannel& c = t->channels[k];
                if (c.state != 0) {
                    c.Stop();
                    t->lock.Lock();
                    c.active = false;
                    t->lock.Unlock();
                }
            }
            return;
        }
        for (int k = 0; k < t->channelCount; ++k) {
            SOggChannel& c = t->channels[k];
            const uint8_t cmd = t->snapshot[k];
            if (cmd == 0 && c.state == 0) {
                c.ApplyStarts();
                continue;
            }
            // A play on a busy channel ends the old stream first but leaves active set, as the
            // voice stays in use.
            if (((cmd & 1) || cmd == 8) && c.state != 0) {
                c.Stop();
                if (cmd == 8) {
                    t->lock.Lock();
                    c.active = false;
                    t->lock.Unlock();
                }
            }
            if (cmd & 1) c.Start(t, (cmd & 2) != 0, (cmd & 16) ? c.startMilliseconds : 0);
            else if (cmd & 16) c.SetPosition(t, c.startMilliseconds);
            // The new start playing (or refused): positions count from it from now on.
            c.ApplyStarts();
            if (c.state != 0) c.Refill(t, c.state == 2);
        }
        t->rounds.fetch_add(1);
        const int64_t elapsed = (Timing_GetTime() - t0) / 1000;
        // Sleeps for what is left of 16 ms: 10 ms of work leaves 6, and a longer round goes
        // straight on.
        if (16 - elapsed > 0) std::this_thread::sleep_for(std::chrono::milliseconds(16 - elapsed));
    }
}

void OggStreamThread::Quit() {
    if (!created) return;
    lock.Lock();
    quit = true;
    lock.Unlock();
    // The worker uses the channels until it returns, so they are freed only after this wait. A
    // second call, such as the destructor's, finds created false and does nothing.
    thread.WaitForExit();
    delete[] channels;
    channels = nullptr;
    channelCount = 0;
    MEM_FREE(snapshot);
    snapshot = nullptr;
    created = false;
}
