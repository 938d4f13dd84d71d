// The compressed-sound player: stream threads per voice, stream information,
// whole-sound decoding and the per-frame release of ended streams.
#include <AL/al.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/sanitizer.h"
#include "runtime/audio/audio_ogg.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/data/load_save.h"

namespace {

// Never destroyed: a direct process exit (the headless exit after the first
// room) leaves the stream threads running and still listed here.
std::vector<OggStreamThread*>& Threads = *new std::vector<OggStreamThread*>();
// Voices are dealt out over the threads: voice v belongs to thread v % ThreadCountT, on channel v
// / ThreadCountT. With 4 threads, voice 5 is channel 1 of thread 1.
int ThreadCountT = 0;
// The source count rounded down to a multiple of the thread count, so all threads have equally
// many channels: 10 sources on 4 threads give 8, two channels each, and voices 8 and 9 have none.
int ChannelTotal = 0;

}  // namespace

// Indexed by group id. A deleted group leaves a null slot, which keeps the other ids valid, so
// each user must test for null.
std::vector<OggSyncGroup*>& OggSyncGroups() {
    static std::vector<OggSyncGroup*> groups;
    return groups;
}

namespace COggAudio {

int ThreadCount() { return ThreadCountT; }

void Init(int threadCount, int sourceCount) {
    // Comes before the counts are set, because Shutdown resets ThreadCountT to 0. It also ends the
    // threads of an earlier Init.
    Shutdown();
    ThreadCountT = threadCount;
    ChannelTotal = threadCount > 0 ? (sourceCount / threadCount) * threadCount : 0;
    // Only the records are made here; GetThread calls Create when a voice first needs the thread.
    for (int i = 0; i < threadCount; ++i) Threads.push_back(new OggStreamThread());
}

// Each thread is told to quit before its record is deleted. With ThreadCountT at 0, GetThread then
// answers null for every voice until the next Init.
void Shutdown() {
    for (OggStreamThread* t : Threads) {
        t->Quit();
        delete t;
    }
    Threads.clear();
    ThreadCountT = 0;
    for (OggSyncGroup*& group : OggSyncGroups()) {
        if (group == nullptr) continue;
        group->Destroy();
        delete group;
        group = nullptr;
    }
}

// Finds the thread and channel of a voice, creating the thread on first use. Null means the voice
// has no stream; the channel may have been written even then, so callers must test the result
// first.
OggStreamThread* GetThread(int voice, int* channel) {
    if (ThreadCountT <= 0 || voice < 0) return nullptr;
    *channel = voice / ThreadCountT;
    OggStreamThread* t = Threads[static_cast<size_t>(voice % ThreadCountT)];
    if (!t->created && !t->Create(voice % ThreadCountT, ThreadCountT, ChannelTotal / ThreadCountT)) return nullptr;
    // A voice beyond its thread's channels (a channel count not a multiple of
    // the thread count) has no channel.
    if (*channel >= t->channelCount) return nullptr;
    return t;
}

// With group -1 the voice plays on its stream thread and the result is its channel there (voice 5
// of 4 threads gives 1), or -1 if it has none. Otherwise the sound joins the sync group and the
// result is its slot.
int PlaySound(int voice, CAudioSound* sound, bool loop, float start, uint32_t mask, int group) {
    if (sound->streamed && (sound->resolvedPath == nullptr || sound->resolvedPath[0] == '\0')) {
        DebugConsole->Output("COggAudio::PlaySound- could not find audio file for sound %s\n",
                             sound->fileName != nullptr ? sound->fileName : "");
        return -1;
    }
    if (group == -1) {
        // A voice past the channels the threads cover (a channel count that is
        // not a multiple of the thread count) gets no stream.
        if (ThreadCountT <= 0 || voice < 0 || voice / ThreadCountT >= ChannelTotal / ThreadCountT) return -1;
        int channel = 0;
        if (OggStreamThread* t = GetThread(voice, &channel)) t->PlayChannel(channel, sound, loop, start, mask);
        return voice / ThreadCountT;
    }
    std::vector<OggSyncGroup*>& groups = OggSyncGroups();
    if (group >= 0 && static_cast<size_t>(group) < groups.size() && groups[static_cast<size_t>(group)] != nullptr) {
        // AddSound gets the address of this copy, so whatever slot it picks is what the caller
        // receives.
        int slot = voice;
        groups[static_cast<size_t>(group)]->AddSound(&slot, sound, loop, start, mask);
        return slot;
    }
    return 0;
}

bool StopSound(int voice) {
    int channel = 0;
    OggStreamThread* t = GetThread(voice, &channel);
    return t != nullptr && t->StopChannel(channel);
}

namespace {

// Under the thread's lock: no command waits and every start asked for was
// carried out; a stop that replaced a play left the channel so, never started.
bool ShowsNoStart(const SOggChannel& c) { return c.command == 0 && c.startsApplied == c.startsRequested; }

}  // namespace

// Blocks the caller until the stream thread has had time to take a stop already asked for. The
// wait also ends if the thread stops running, so it cannot hang on a dead one.
void AwaitStop(int voice) {
    int channel = 0;
    OggStreamThread* t = GetThread(voice, &channel);
    if (t == nullptr) return;
    // A round under way may have taken its commands before ours; the next one takes them.
    const uint32_t from = t->rounds.load();
    while (t->thread.running && t->rounds.load() - from < 2) std::this_thread::sleep_for(std::chrono::microseconds(250));
    SOggChannel& c = t->channels[channel];
    t->lock.Lock();
    if (ShowsNoStart(c)) c.active = false;
    t->lock.Unlock();
}

void SetPosition(int voice, float seconds) {
    int channel = 0;
    if (OggStreamThread* t = GetThread(voice, &channel)) t->SetChannelPosition(channel, seconds);
}

// A playing source is paused directly. If it is neither playing nor paused, the stream may not
// have started it yet, so the request goes to the channel instead. A source already paused is left
// alone.
void PauseSound(int voice) {
    const int state = Audio_SourceState(voice);
    if (state == AL_PLAYING) {
        alSourcePause(AudioSources[static_cast<size_t>(voice)]);
    } else if (state != AL_PAUSED) {
        int channel = 0;
        if (OggStreamThread* t = GetThread(voice, &channel)) t->PauseChannel(channel, true);
    }
}

// The mirror of PauseSound: a paused source is played again, and one not started has the pause
// lifted on its channel.
void ResumeSound(int voice) {
    const int state = Audio_SourceState(voice);
    if (state == AL_PAUSED) {
        alSourcePlay(AudioSources[static_cast<size_t>(voice)]);
    } else if (state != AL_PLAYING) {
        int channel = 0;
        if (OggStreamThread* t = GetThread(voice, &channel)) t->PauseChannel(channel, false);
    }
}

// Unlike GetThread this never creates a thread, so merely asking about a voice has no side effect.
// The channel belongs to its thread or group, and the pointer is good only as long as that lives.
SOggChannel* GetChannel(int voice, int group) {
    if (group == -1) {
        if (ThreadCountT <= 0 || voice < 0) return nullptr;
        OggStreamThread* t = Threads[static_cast<size_t>(voice % ThreadCountT)];
        const int channel = voice / ThreadCountT;
        return t->created && channel < t->channelCount ? &t->channels[channel] : nullptr;
    }
    std::vector<OggSyncGroup*>& groups = OggSyncGroups();
    if (group < 0 || static_cast<size_t>(group) >= groups.size() || groups[static_cast<size_t>(group)] == nullptr)
        return nullptr;
    OggSyncGroup* g = groups[static_cast<size_t>(group)];
    // The smaller of the two counts keeps the search inside the slots even when soundsAdded is the
    // larger.
    const int n = g->soundsAdded < g->slotCount ? g->soundsAdded : g->slotCount;
    for (int k = 0; k < n; ++k)
        if (g->slots[k].voiceIndex == voice) return &g->slots[k];
    return nullptr;
}

// Opens the sound in a temporary channel only to read its header and length. If it cannot be
// opened, the sound's fields keep their earlier values.
void GetSoundInfo(CAudioSound* sound) {
    Audio_ResolveStreamPath(sound);
    SOggChannel channel;
    channel.currentSound = sound;
    if (sound->streamed) {
        if (sound->resolvedPath == nullptr || sound->resolvedPath[0] == '\0') {
            char path[1024];
            LoadSave_GetReadFileName(path, sizeof path, sound->fileName != nullptr ? sound->fileName : "");
            DebugConsole->Output("can't find file for %s at %s\n", sound->fileName != nullptr ? sound->fileName : "",
                                 path);
            return;
        }
        if (!channel.OpenFile(sound->resolvedPath, nullptr)) return;
    } else if (!channel.OpenMemory(nullptr)) {
        return;
    }
    // The total counts samples per channel, so dividing by the rate gives seconds whatever the
    // channel count: 88200 at 44100 Hz is 2.0.
    const ogg_int64_t total = ov_pcm_total(&channel.decoder, -1);
    vorbis_info* info = ov_info(&channel.decoder, -1);
    sound->length = total == OV_EINVAL || info == nullptr || info->rate <= 0
                        ? 0.0f
                        : static_cast<float>(total) / static_cast<float>(info->rate);
    if (info != nullptr) {
        sound->sampleRate = static_cast<int32_t>(info->rate);
        sound->channels = info->channels;
    }
    sound->totalSamples = total;
}

// Decodes a whole sound held in memory into a new OpenAL buffer, which the caller then owns. It
// returns 0 if there is no data, the stream does not open or no block can be had.
uint32_t DecompressOgg(CAudioSound* sound) {
    if (sound->compressedData == nullptr || sound->compressedSize == 0) return 0;
    const char* name = sound->fileName != nullptr ? sound->fileName : "";
    DebugConsole->Output("Decoding ogg %s ...\n", name);
    SOggChannel channel;
    channel.currentSound = sound;
    channel.memoryPosition = 0;
    const int code = ov_open_callbacks(&channel, &channel.decoder, nullptr, 0, OggMemoryCallbacks);
    if (code != 0) {
        DebugConsole->Output("Error %d opening ogg stream for %s\n", code, name);
        return 0;
    }
    channel.decoderOpen = true;
    vorbis_info* info = ov_info(&channel.decoder, -1);
    const int channels = info != nullptr ? info->channels : 1;
    const ALenum format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    const int64_t total = ov_pcm_total(&channel.decoder, -1);
    // Samples are 16-bit, so a sample time takes 2 bytes in mono and 4 in stereo: one second of
    // stereo at 44100 Hz is 176400 bytes. An error total counts as 0, which ends in the failure
    // below.
    const int64_t size = total < 0 ? 0 : total * (channels == 1 ? 2 : 4);
    uint8_t* block = size > 0 && size < INT32_MAX ? static_cast<uint8_t*>(MEM_ALLOC(static_cast<size_t>(size))) : nullptr;
    if (block == nullptr) {
        DebugConsole->Output("ERROR: failed to allocate buffer of %d bytes for sound %s\n", static_cast<int>(size), name);
        return 0;
    }
    int64_t got = 0;
    long r = 0;
    // ov_read may return far less than asked for, so it is called until the block is full. Zero
    // means the stream ended early and a negative value is an error; both end the loop.
    while (got < size) {
        const int64_t want = size - got < INT32_MAX ? size - got : INT32_MAX;
        r = ov_read(&channel.decoder, reinterpret_cast<char*>(block + got), static_cast<int>(want), nullptr);
        if (r <= 0) break;
        got += r;
    }
    if (r < 0) DebugConsole->Output("ov_read error: %d\n", static_cast<int>(r));
    // A size mismatch is only reported: the bytes that were decoded still go into the buffer.
    if (got != size)
        DebugConsole->Output("Ogg unexpected decompressed size: %d (expected: %d)\n", static_cast<int>(got),
                             static_cast<int>(size));
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    Sanitizer_HandedToLibrary(block, static_cast<size_t>(got));
    alBufferData(buffer, format, block, static_cast<ALsizei>(got), info != nullptr ? static_cast<ALsizei>(info->rate) : 44100);
    Audio_CheckALError("DecompressOgg: alBufferData");
    // alBufferData has made its own copy, so the block can go at once.
    MEM_FREE(block);
    return buffer;
}

// The main thread's clean-up of what the workers have finished with: voices whose channel went
// idle, streams marked destroyed, and sync groups that have ended.
void Tick() {
    for (OggStreamThread* t : Threads) {
        if (!t->created) continue;
        t->FlushMessages();
        for (int k = 0; k < t->channelCount; ++k) {
            const int v = t->channels[k].voiceIndex;
            // By GetThread's mapping voice numbers rise with the channel, so after one past the
            // table the later ones are past it too.
            if (v < 0 || static_cast<size_t>(v) >= AudioVoices.size()) break;
            CAudioVoice* voice = AudioVoices[static_cast<size_t>(v)];
            // A voice playing an uncompressed sound has an idle channel here, which must not
            // release it.
            if (!voice->active || !voice->streamed) continue;
            // By the frame clock a voice plays until its count or a stop lets it go.
            if (AudioFrameClock && !voice->stopped) continue;
            SOggChannel& c = t->channels[k];
            t->lock.Lock();
            // Copied under the lock and acted on after it, so that Audio_ReleaseVoice does not run
            // while the stream thread is held up.
            bool active = c.active;
            // The thread leaves an idle channel as a play marked it: its stop replaced that play.
            if (active && voice->stopMetPlay && ShowsNoStart(c)) active = c.active = false;
            t->lock.Unlock();
            if (!active) Audio_ReleaseVoice(voice);
        }
    }
    // A destroyed stream is deleted only when no active channel still plays it, since the threads
    // read from it. While even one does, it waits for a later tick. Its entry becomes null and is
    // not erased, so the other streams keep their indices.
    for (size_t i = AudioStreams.size(); i-- > 0;) {
        CAudioSound* stream = AudioStreams[i];
        if (stream == nullptr || !stream->destroyed) continue;
        int playing = 0;
        for (OggStreamThread* t : Threads) {
            if (!t->created) continue;
            t->lock.Lock();
            for (int k = 0; k < t->channelCount; ++k)
                if (t->channels[k].active && t->channels[k].currentSound == stream) ++playing;
            t->lock.Unlock();
        }
        if (playing == 0) {
            delete stream;
            AudioStreams[i] = nullptr;
        }
    }
    std::vector<OggSyncGroup*>& groups = OggSyncGroups();
    for (OggSyncGroup*& group : groups) {
        if (group == nullptr) continue;
        group->FlushMessages();
        group->lock.Lock();
        // Read under the lock, which is let go before the delete because the lock is part of the
        // group itself.
        const bool finished = group->finished;
        group->lock.Unlock();
        if (finished) {
            group->Destroy();
            delete group;
            group = nullptr;
        }
    }
}

}  // namespace COggAudio
