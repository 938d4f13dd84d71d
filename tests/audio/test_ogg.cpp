// Ogg streaming: memory callbacks, block decoding, stream threads feeding
// voice sources, streamed files, and synchronised groups.
#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <thread>

#include "../common/held_stream_threads.h"
#include "audio_fixture.h"
#include "console_capture.h"
#include "runtime/audio/audio_ogg.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/strings.h"
#include "runtime/run/runner.h"

namespace test_ogg {

namespace {

namespace fs = std::filesystem;

// Waits up to two seconds, ticking the audio step, until the condition holds.
template <typename Cond>
bool TickUntil(Cond cond) {
    for (int i = 0; i < 200; ++i) {
        Audio_Update();
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The worker that feeds one source, held at its next unqueue: the source paused
// just before it, then the worker kept between the unqueue and the block's count.
struct HeldUnqueue {
    std::mutex m;
    std::condition_variable changed;
    unsigned source = 0;
    int reached = -1;   // the last step the worker reached
    int released = -1;  // the last step the test let it past
    bool done = true;
};
// Lives as long as the workers, which may still call the hook as it is taken away.
HeldUnqueue& Held() {
    static HeldUnqueue* held = new HeldUnqueue();
    return *held;
}

void HoldAtUnqueue(uint32_t source, int step) {
    HeldUnqueue& h = Held();
    std::unique_lock<std::mutex> lock(h.m);
    if (source != h.source || h.done) return;
    if (step == 0) {
        // A source that ran dry before the worker came (a slow machine) has no offset
        // to keep: wait for the next block of a playing one.
        ALint state = AL_INITIAL;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) return;
        alSourcePause(source);  // the offset stays where the read before finds it
    } else if (h.reached != 0) {
        return;
    }
    h.reached = step;
    h.changed.notify_all();
    h.changed.wait(lock, [&] { return h.released >= step || h.done; });
    if (step == 1) h.done = true;
}

struct HeldReads {
    bool held = false;
    float before = -1.0f, during = -1.0f;
};

// The position read with the worker held before its unqueue, and read by another
// thread while the worker is held after the unqueue, before it counts the block.
HeldReads ReadAcrossAHeldUnqueue(unsigned source, const std::function<float()>& read) {
    HeldUnqueue& h = Held();
    {
        std::lock_guard<std::mutex> lock(h.m);
        h.source = source;
        h.reached = h.released = -1;
        h.done = false;
    }
    OggUnqueueTestHook = HoldAtUnqueue;
    const auto reaches = [&](int step) {
        std::unique_lock<std::mutex> lock(h.m);
        return h.changed.wait_for(lock, std::chrono::seconds(5), [&] { return h.reached >= step; });
    };
    const auto release = [&](int step) {
        std::lock_guard<std::mutex> lock(h.m);
        h.released = step;
        h.changed.notify_all();
    };
    HeldReads out;
    if (reaches(0)) {
        out.before = read();
        release(0);
        if (reaches(1)) {
            std::future<float> during = std::async(std::launch::async, read);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            release(1);
            out.during = during.get();
            out.held = true;
        }
    }
    OggUnqueueTestHook = nullptr;
    {
        std::lock_guard<std::mutex> lock(h.m);
        h.done = true;
        h.changed.notify_all();
    }
    alSourcePlay(source);
    return out;
}

// Holds the worker that feeds one source before its next unqueue of a played
// block, the source left playing, until the test lets it go.
void HoldBeforeUnqueue(uint32_t source, int step) {
    HeldUnqueue& h = Held();
    std::unique_lock<std::mutex> lock(h.m);
    if (source != h.source || h.done || step != 0) return;
    h.reached = 0;
    h.changed.notify_all();
    h.changed.wait(lock, [&] { return h.released >= 0 || h.done; });
    h.done = true;
}

// Reads the position until `stop` holds (at most five seconds), each read never
// below the one before (the first step back is reported); the highest read.
float ReadOnUntil(const std::function<float()>& read, const std::function<bool(float)>& stop, float last,
                  const char* what) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool steppedBack = false;
    for (;;) {
        const float position = read();
        if (position < last && !steppedBack) {
            ADD_FAILURE() << what << ": " << position << " read after " << last;
            steppedBack = true;
        }
        last = std::max(last, position);
        if (stop(position)) return last;
        if (std::chrono::steady_clock::now() > until) {
            ADD_FAILURE() << what << ": not reached";
            return last;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

int QueuedOn(unsigned source) {
    ALint queued = -1;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    return queued;
}

class Ogg : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        BankSound mono;
        mono.name = "snd_mono";
        mono.kind = 102;
        mono.image = OggFixture("tone_mono_1s.ogg");
        BankSound shortOne = mono;
        shortOne.name = "snd_short";
        shortOne.image = OggFixture("tone_short.ogg");
        BankSound stereo = mono;
        stereo.name = "snd_stereo";
        stereo.image = OggFixture("tone_stereo_2s.ogg");
        // Streamed files are looked for beside the program.
        gameDirectory = std::string(ZINDRAL_AUDIO_FIXTURES) + "/";
        Runner_SetGameDirectory(gameDirectory.c_str());
        BankSound file;
        file.name = "snd_file";
        file.kind = 100;
        file.fileName = "tone_mono_1s.ogg";
        Load({mono, shortOne, stereo, file});
    }
    void TearDown() override {
        AudioTest::TearDown();
        Runner_SetGameDirectory(nullptr);
    }
    std::string gameDirectory;
};

}  // namespace

TEST_F(Ogg, MemorySeekClampsAndRefusesUnknownOrigins) {
    CAudioSound sound;
    uint8_t data[10] = {};
    sound.compressedData = data;
    sound.compressedSize = 10;
    SOggChannel channel;
    channel.currentSound = &sound;
    const struct {
        int64_t offset;
        int whence, result;
        uint32_t position;
    } cases[] = {{4, SEEK_SET, 0, 4}, {3, SEEK_CUR, 0, 7}, {-2, SEEK_END, 0, 8}, {20, SEEK_SET, -1, 10},
                 {0, 7, -1, 10},      {-10, SEEK_END, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(OggMemoryCallbacks.seek_func(&channel, c.offset, c.whence), c.result) << c.offset;
        EXPECT_EQ(channel.memoryPosition, c.position) << c.offset;
    }
    uint8_t out[8];
    channel.memoryPosition = 6;
    EXPECT_EQ(OggMemoryCallbacks.read_func(out, 2, 4, &channel), 4u) << "a read stops at the end";
    EXPECT_EQ(OggMemoryCallbacks.tell_func(&channel), 10);
    EXPECT_EQ(OggMemoryCallbacks.read_func(out, 1, 8, &channel), 0u);
}

TEST_F(Ogg, ABlockLoopsAcrossTheEndWithoutAGap) {
    SOggChannel channel;
    channel.Init(0);
    channel.currentSound = Audio_GetSound(1);  // 2205 frames: 4410 bytes
    ASSERT_TRUE(channel.OpenMemory(nullptr));
    channel.info = ov_info(&channel.decoder, -1);
    EXPECT_EQ(channel.ReadBlock(nullptr, false), 4410);
    ov_raw_seek(&channel.decoder, 0);
    EXPECT_EQ(channel.ReadBlock(nullptr, true), OGG_BLOCK_BYTES) << "a looping stream fills the whole block";
}

TEST_F(Ogg, CompressedSoundStreamsOnAVoiceAndEndsByItself) {
    const int id = Audio_PlaySimpleSound(1, 1, 0);  // shorter than one block
    ASSERT_GT(id, 0);
    CAudioVoice* voice = Audio_FindVoice(id);
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->streamed);
    EXPECT_TRUE(Audio_IsPlaying(id));
    EXPECT_TRUE(TickUntil([&] { return !voice->active; })) << "the tick releases the voice once the stream ended";
    EXPECT_FALSE(Audio_IsPlaying(id));
}

TEST_F(Ogg, LoopingStreamKeepsPlayingAndStopsWhenAsked) {
    const int id = Audio_PlaySimpleSound(0, 1, 1);
    ASSERT_GT(id, 0);
    const unsigned source = SourceOf(id);
    ASSERT_TRUE(TickUntil([&] { return State(source) == AL_PLAYING; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    Tick();
    EXPECT_TRUE(Audio_IsPlaying(id)) << "past its one-second length";
    EXPECT_EQ(State(source), AL_PLAYING);
    SOggChannel* channel = COggAudio::GetChannel(0, -1);
    ASSERT_NE(channel, nullptr);
    EXPECT_GT(channel->blocksPlayed, 0);
    const float position = Audio_GetTrackPos(id);
    EXPECT_GE(position, 0.0f);
    EXPECT_LT(position, 1.0f) << "the position of a looping stream wraps at its length";
    Audio_StopVoice(Audio_FindVoice(id), true);
    EXPECT_TRUE(TickUntil([&] { return !AudioVoices[0]->active; }));
    EXPECT_NE(State(source), AL_PLAYING);
}

TEST_F(Ogg, StreamedFileIsFoundWhenItFirstPlays) {
    CAudioSound* file = Audio_GetSound(3);
    EXPECT_EQ(file->resolvedPath, nullptr);
    const int id = Audio_PlaySimpleSound(3, 1, 0);
    ASSERT_GT(id, 0);
    ASSERT_NE(file->resolvedPath, nullptr);
    const unsigned source = SourceOf(id);
    EXPECT_TRUE(TickUntil([&] { return State(source) == AL_PLAYING; }));
    EXPECT_NEAR(Audio_GetLength(3), 1.0f, 1e-3);
}

TEST_F(Ogg, MissingStreamedFileIsReported) {
    CAudioSound* file = Audio_GetSound(3);
    MEM_FREE(file->fileName);
    file->fileName = String_Copy("no_such_sound.ogg");
    LogCapture log;
    Audio_PlaySimpleSound(3, 1, 0);
    EXPECT_TRUE(log.Has("COggAudio::PlaySound- could not find audio file for sound no_such_sound.ogg\n"));
    EXPECT_FALSE(Audio_IsPlaying(3));
}

TEST_F(Ogg, SyncGroupOfMissingIdsAndTooManySounds) {
    EXPECT_EQ(Audio_GetSyncGroupTrackPos(7), -1.0f);
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(7));
    Audio_StartSyncGroup(7);
    Audio_DestroySyncGroup(7);
    const int group = Audio_CreateSyncGroup(true);
    EXPECT_EQ(group, 0);
    Audio_StartSyncGroup(group);
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(group)) << "nothing added: no start";
    LogCapture log;
    EXPECT_EQ(Audio_PlayInSyncGroup(group, 0), 0);
    EXPECT_EQ(Audio_PlayInSyncGroup(group, 2), 1);
    EXPECT_EQ(Audio_PlayInSyncGroup(5, 0), 0) << "no group: 0";
    EXPECT_EQ(Audio_PlayInSyncGroup(group, 77), -1);
    const int slots = static_cast<int>(AudioSources.size()) / 4;
    for (int i = 2; i < slots; ++i) Audio_PlayInSyncGroup(group, 0);
    EXPECT_FALSE(log.Has("Too many sounds"));
    Audio_PlayInSyncGroup(group, 0);
    EXPECT_TRUE(log.Has("Too many sounds added to sync group, not adding this one.\n"));
    Audio_DestroySyncGroup(group);
    EXPECT_EQ(Audio_GetSyncGroupTrackPos(group), -1.0f);
}

TEST_F(Ogg, SyncGroupPlaysItsMembersTogether) {
    const int group = Audio_CreateSyncGroup(true);
    Audio_PlayInSyncGroup(group, 0);
    Audio_PlayInSyncGroup(group, 1);
    Audio_StartSyncGroup(group);
    EXPECT_TRUE(Audio_SyncGroupIsPlaying(group));
    EXPECT_TRUE(TickUntil([&] { return Audio_GetSyncGroupTrackPos(group) > 0.05f; }));
    LogCapture log;
    Audio_StartSyncGroup(group);
    EXPECT_TRUE(TickUntil([&] { return log.Has("OggSyncThread already playing, ignoring new play request\n"); }));
    Audio_StopSyncGroup(group);
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(group));
    Audio_DestroySyncGroup(group);
}

TEST_F(Ogg, SyncGroupPositionIsReadWhileItsWorkerChangesSounds) {
    // Slot 0 decides the rate and the block size: the mono sound (22050 Hz,
    // 8192 frames a block) in one group, the stereo one (44100 Hz, 4096) in the next.
    struct Case {
        int first;
        int rate;
        double blockSeconds;
    };
    const Case cases[] = {{0, 22050, 8192.0 / 22050}, {2, 44100, 4096.0 / 44100}};
    const int slots = static_cast<int>(AudioSources.size()) / 4;
    ASSERT_GE(slots, 5);
    for (const Case& c : cases) {
        const int group = Audio_CreateSyncGroup(true);
        ASSERT_EQ(Audio_PlayInSyncGroup(group, c.first), 0);
        ASSERT_EQ(Audio_PlayInSyncGroup(group, 1), 1);
        OggSyncGroup* g = COggAudio::GroupAt(group);
        ASSERT_NE(g, nullptr);
        CAudioSound* first = Audio_GetSound(c.first);
        const auto started = std::chrono::steady_clock::now();
        for (int round = 0; round < 3; ++round) {
            // Each start rewinds the members; until the worker takes it the
            // position is where the last round stopped.
            Audio_StartSyncGroup(group);
            // A member added while the group plays: the worker takes it as
            // that slot's sound at its next cycle and opens it at the next start.
            EXPECT_EQ(Audio_PlayInSyncGroup(group, round % 2 == 0 ? 2 : 0), 2 + round);
            for (int i = 0; i < 40; ++i) {
                first->sampleRate = 0;  // the position reads the stream information afresh
                Audio_SetGain(c.first, i % 2 == 0 ? 0.5f : 1.0f, 0);
                const float position = Audio_GetSyncGroupTrackPos(group);
                const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                EXPECT_GE(position, 0.0f) << i;
                // Never more than has played and the two blocks queued ahead of it (and the
                // driver's lead, well under a block): a torn read is a block more.
                EXPECT_LE(position, elapsed + 3 * c.blockSeconds) << i;
                if (position > 0.0f) {
                    EXPECT_EQ(first->sampleRate, c.rate) << i;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            EXPECT_TRUE(TickUntil([&] { return Audio_GetSyncGroupTrackPos(group) > 0.05f; }));
            Audio_StopSyncGroup(group);
            EXPECT_TRUE(TickUntil([&] { return State(g->source) != AL_PLAYING; }));
        }
        Audio_DestroySyncGroup(group);
    }
}

TEST_F(Ogg, AStreamsPositionIsWholeWhileItsWorkerTakesABlockBack) {
    const int id = Audio_PlaySimpleSound(2, 1, 1);  // stereo, looping
    ASSERT_GT(id, 0);
    const unsigned source = SourceOf(id);
    ASSERT_TRUE(TickUntil([&] { return State(source) == AL_PLAYING; }));
    const HeldReads reads = ReadAcrossAHeldUnqueue(source, [&] { return Audio_GetTrackPos(id); });
    ASSERT_TRUE(reads.held);
    EXPECT_GT(reads.before, 0.0f);
    EXPECT_EQ(reads.during, reads.before) << "the block has left the driver's offset and is not yet counted";
    EXPECT_TRUE(TickUntil([&] { return Audio_GetTrackPos(id) > reads.before; })) << "it plays on";
    Audio_StopVoice(Audio_FindVoice(id), true);
}

TEST_F(Ogg, ASyncGroupsPositionIsWholeWhileItsWorkerTakesABlockBack) {
    const int group = Audio_CreateSyncGroup(true);
    ASSERT_EQ(Audio_PlayInSyncGroup(group, 2), 0);
    ASSERT_EQ(Audio_PlayInSyncGroup(group, 1), 1);
    Audio_StartSyncGroup(group);
    OggSyncGroup* g = COggAudio::GroupAt(group);
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(TickUntil([&] { return State(g->source) == AL_PLAYING; }));
    const HeldReads reads = ReadAcrossAHeldUnqueue(g->source, [&] { return Audio_GetSyncGroupTrackPos(group); });
    ASSERT_TRUE(reads.held);
    EXPECT_GT(reads.before, 0.0f);
    EXPECT_EQ(reads.during, reads.before) << "the block has left the driver's offset and is not yet counted";
    Audio_DestroySyncGroup(group);
}

// The worker held before it takes a played block back while its source plays
// out the rest of its queue and stops: the position holds at what had played,
// then goes on from it once the worker refills and restarts the source.
TEST_F(Ogg, APositionHoldsWhileTheWorkerIsLatePastTheQueuedBlocks) {
    for (const bool group : {false, true}) {
        SCOPED_TRACE(group ? "sync group" : "stream");
        int id = -1;
        unsigned source = 0;
        std::function<float()> read;
        if (group) {
            id = Audio_CreateSyncGroup(true);
            ASSERT_EQ(Audio_PlayInSyncGroup(id, 2), 0);
            Audio_StartSyncGroup(id);
            OggSyncGroup* g = COggAudio::GroupAt(id);
            ASSERT_NE(g, nullptr);
            source = g->source;
            read = [id] { return Audio_GetSyncGroupTrackPos(id); };
        } else {
            id = Audio_PlaySimpleSound(2, 1, 1);  // stereo, looping: two seconds
            ASSERT_GT(id, 0);
            source = SourceOf(id);
            read = [id] { return Audio_GetTrackPos(id); };
        }
        ASSERT_TRUE(TickUntil([&] { return State(source) == AL_PLAYING; }));
        HeldUnqueue& h = Held();
        {
            std::lock_guard<std::mutex> lock(h.m);
            h.source = source;
            h.reached = h.released = -1;
            h.done = false;
        }
        OggUnqueueTestHook = HoldBeforeUnqueue;
        {
            std::unique_lock<std::mutex> lock(h.m);
            ASSERT_TRUE(h.changed.wait_for(lock, std::chrono::seconds(5), [&] { return h.reached >= 0; }));
        }
        float last = ReadOnUntil(read, [&](float) { return State(source) == AL_STOPPED; }, read(), "running dry");
        const float held = read();
        EXPECT_GE(held, last) << "dry";
        for (int i = 0; i < 20; ++i) EXPECT_EQ(read(), held) << "dry, read " << i;
        OggUnqueueTestHook = nullptr;
        {
            std::lock_guard<std::mutex> lock(h.m);
            h.released = 0;
            h.done = true;
            h.changed.notify_all();
        }
        last = ReadOnUntil(read, [&](float p) { return p > held && State(source) == AL_PLAYING; }, held, "refilled");
        EXPECT_GT(last, held);
        if (group)
            Audio_DestroySyncGroup(id);
        else
            Audio_StopVoice(Audio_FindVoice(id), true);
    }
}

// A one-shot stream that plays out: from its start to its worker's end of it
// (the source stopped and emptied, the voice not yet released by a tick), the
// position never steps back, and it ends at the sound's length.
TEST_F(Ogg, AOneShotStreamsPositionEndsAtItsLengthWithoutSteppingBack) {
    const int id = Audio_PlaySimpleSound(1, 1, 0);  // shorter than one block
    ASSERT_GT(id, 0);
    const unsigned source = SourceOf(id);
    bool played = false;
    const float last = ReadOnUntil([id] { return Audio_GetTrackPos(id); },
                                   [&](float p) {
                                       played = played || p > 0.0f;
                                       return played && State(source) == AL_STOPPED && QueuedOn(source) == 0;
                                   },
                                   0.0f, "playing out");
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(id), Audio_GetLength(1));
    EXPECT_GE(Audio_GetTrackPos(id), last);
}

// From the stop request to the end of the worker's stop (its source stopped
// and emptied), the position never reads below the last one read before it.
TEST_F(Ogg, ASyncGroupsPositionNeverStepsBackAsItStops) {
    const int group = Audio_CreateSyncGroup(true);
    ASSERT_EQ(Audio_PlayInSyncGroup(group, 2), 0);
    ASSERT_EQ(Audio_PlayInSyncGroup(group, 1), 1);
    Audio_StartSyncGroup(group);
    OggSyncGroup* g = COggAudio::GroupAt(group);
    ASSERT_NE(g, nullptr);
    const auto read = [group] { return Audio_GetSyncGroupTrackPos(group); };
    float last = -1.0f;
    // Read once the source is part-way into its queue: the stop then has an offset to keep.
    ASSERT_TRUE(TickUntil([&] {
        ALint offset = 0;
        alGetSourcei(g->source, AL_SAMPLE_OFFSET, &offset);
        last = read();
        return State(g->source) == AL_PLAYING && offset > 0 && last > 0.05f;
    }));
    Audio_StopSyncGroup(group);
    last = ReadOnUntil(read, [&](float) { return State(g->source) == AL_STOPPED && QueuedOn(g->source) == 0; }, last,
                       "stopping");
    EXPECT_GE(read(), last) << "stopped";
    Audio_DestroySyncGroup(group);
}

TEST_F(Ogg, APositionReadRightAfterASeekIsTheNewOneAndGoesOnFromIt) {
    const int id = Audio_PlaySimpleSound(2, 1, 1);  // two seconds, looping
    ASSERT_GT(id, 0);
    CAudioVoice* voice = Audio_FindVoice(id);
    SOggChannel* channel = COggAudio::GetChannel(voice->source, -1);
    ASSERT_NE(channel, nullptr);
    ASSERT_TRUE(TickUntil([&] { return channel->blocksPlayed >= 3; }));
    // Forward and back; each far enough from the loop's end to play on without wrapping.
    for (const float seek : {1.2f, 0.25f}) {
        const auto asked = std::chrono::steady_clock::now();
        // The most the position may be past the seek: what has played since it, and the
        // driver's mixing ahead (well under the three blocks played before it).
        const auto most = [&] {
            return seek + std::chrono::duration<float>(std::chrono::steady_clock::now() - asked).count() + 0.05f;
        };
        Audio_SetTrackPos(id, seek);
        float last = Audio_GetTrackPos(id);
        EXPECT_GE(last, seek);
        EXPECT_LE(last, most()) << "not the new start plus the blocks played before it";
        // Before the worker takes the seek, as it does and after: never a step back, until
        // it has played on from the new position.
        int stepsBack = 0;
        bool playedOn = false;
        while (!playedOn && std::chrono::steady_clock::now() < asked + std::chrono::seconds(5)) {
            const float position = Audio_GetTrackPos(id);
            if (position < last) ++stepsBack;
            last = position;
            playedOn = position > seek + 0.1f;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(stepsBack, 0) << seek;
        EXPECT_TRUE(playedOn) << "it plays on from the new position: " << last;
        EXPECT_LE(last, most()) << seek;
    }
    Audio_StopVoice(voice, true);
}

// A track replaced at once, as the music script does it: the group stopped,
// a looping track played, the group stopped again and another played, all in
// one step. The first one's stop is sent two steps later, over its play that
// the held thread never took: its channel never starts, and its voice goes
// once the thread shows it so. One voice and one channel play on.
TEST_F(Ogg, APlayAndAStopOfOneGroupInOneStepLeaveOneVoice) {
    HeldStreamThreads held;
    Audio_StopGroup(0);
    const int first = Audio_PlaySimpleSound(0, 100, 1);
    Audio_StopGroup(0);
    const int second = Audio_PlaySimpleSound(2, 100, 1);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    CAudioVoice* replaced = nullptr;
    for (CAudioVoice* v : AudioVoices)
        if (v->instanceId == first) replaced = v;
    ASSERT_NE(replaced, nullptr);
    Tick(2);
    EXPECT_TRUE(replaced->stopped) << "its stop is sent";
    held.Release();

    const unsigned replacedSource = AudioSources[static_cast<size_t>(replaced->source)];
    const unsigned playingSource = SourceOf(second);
    EXPECT_TRUE(TickUntil([&] { return !replaced->active && State(playingSource) == AL_PLAYING; }));
    EXPECT_FALSE(Audio_IsPlaying(0));
    EXPECT_TRUE(Audio_IsPlaying(second));
    int voices = 0, started = 0;
    for (CAudioVoice* v : AudioVoices) {
        if (v->active) ++voices;
        const SOggChannel* c = COggAudio::GetChannel(v->source, -1);
        if (c != nullptr && c->decoderOpen) ++started;
    }
    EXPECT_EQ(voices, 1);
    EXPECT_EQ(started, 1);
    // The replaced track never sounded: nothing was queued on its source.
    EXPECT_NE(State(replacedSource), AL_PLAYING);
    EXPECT_EQ(QueuedOn(replacedSource), 0);
}

// A stream its thread cannot open plays nothing, and its voice goes.
TEST_F(Ogg, AStreamThatCannotBeOpenedLetsItsVoiceGo) {
    CAudioSound* mono = Audio_GetSound(0);
    static uint8_t junk[64] = {'n', 'o', 't', ' ', 'o', 'g', 'g'};
    mono->compressedData = junk;
    mono->compressedSize = sizeof junk;
    const int id = Audio_PlaySimpleSound(0, 1, 1);
    ASSERT_GT(id, 0);
    CAudioVoice* voice = Audio_FindVoice(id);
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(TickUntil([&] { return !voice->active; }));
    EXPECT_FALSE(Audio_IsPlaying(id));
}

// By the frame clock a stream plays for its length in frames, and its stop
// is carried out before the call returns: the voice is free at once.
TEST_F(Ogg, ByTheFrameClockAStreamPlaysForItsLengthInFramesAndStopsAtOnce) {
    Audio_SetFrameClock(true);
    const int loop = Audio_PlaySimpleSound(0, 1, 1);
    ASSERT_GT(loop, 0);
    const unsigned loopSource = SourceOf(loop);
    ASSERT_TRUE(TickUntil([&] { return State(loopSource) == AL_PLAYING; }));
    const int shortOne = Audio_PlaySimpleSound(1, 1, 0);  // 0.1 s: three frames
    ASSERT_GT(shortOne, 0);
    CAudioVoice* voice = Audio_FindVoice(shortOne);
    ASSERT_NE(voice, nullptr);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Tick(2);
    EXPECT_TRUE(voice->active) << "its stream ended long ago; one frame is left";
    EXPECT_TRUE(Audio_IsPlaying(shortOne));
    Tick();
    EXPECT_FALSE(voice->active);
    EXPECT_FALSE(Audio_IsPlaying(shortOne));
    CAudioVoice* looping = Audio_FindVoice(loop);
    ASSERT_NE(looping, nullptr);
    Audio_StopVoice(looping, true);
    EXPECT_FALSE(looping->active);
    EXPECT_FALSE(Audio_IsPlaying(loop));
    EXPECT_NE(State(loopSource), AL_PLAYING);
    EXPECT_EQ(QueuedOn(loopSource), 0);
    EXPECT_FALSE(COggAudio::GetChannel(looping->source, -1)->active);
}

TEST_F(Ogg, GainRampMixesAndClamps) {
    OggSyncGroup group;
    alignas(16) uint8_t mix[2 * OGG_BLOCK_BYTES] = {};
    group.mixHalves[0] = mix;
    group.mixHalf = 0;
    int16_t* dst = reinterpret_cast<int16_t*>(mix);
    dst[0] = 100;
    dst[3] = 32500;
    const int16_t src[4] = {1000, 1000, 1000, 1000};
    Ogg_ApplyGainRamp(&group, src, 8, 0.0f, 1.0f);
    EXPECT_EQ(dst[0], 100) << "the ramp starts at the from gain";
    EXPECT_EQ(dst[1], 250);
    EXPECT_EQ(dst[2], 500);
    EXPECT_EQ(dst[3], 32767) << "clamped";
    Ogg_ApplyGainRamp(&group, src, 1, 1.0f, 1.0f);
    EXPECT_EQ(dst[1], 250) << "less than one sample does nothing";
}

TEST_F(Ogg, AVoicePastTheThreadsChannelsGetsNoStream) {
    Audio_SetChannelCount(3);  // six sources: four threads of one channel each, voices 4 and 5 have none
    ASSERT_EQ(AudioSources.size(), 6u);
    std::vector<int> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(Audio_PlaySimpleSound(0, 1, 1));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Audio_IsPlaying(ids[static_cast<size_t>(i)])) << i;
    EXPECT_FALSE(AudioVoices[4]->active);
    EXPECT_FALSE(Audio_IsPlaying(ids[4]));
}

TEST_F(Ogg, ASyncGroupWhoseMemberCannotOpenIsDestroyedByTheTick) {
    CAudioSound* mono = Audio_GetSound(0);
    static uint8_t junk[64] = {'n', 'o', 't', ' ', 'o', 'g', 'g'};
    mono->compressedData = junk;
    mono->compressedSize = sizeof junk;
    const int group = Audio_CreateSyncGroup(false);
    Audio_PlayInSyncGroup(group, 0);
    LogCapture log;
    Audio_StartSyncGroup(group);
    EXPECT_TRUE(TickUntil([&] { return Audio_GetSyncGroupTrackPos(group) == -1.0f; }));
    EXPECT_TRUE(log.Has("(0): failed to open stream file!"));
    EXPECT_EQ(COggAudio::SyncGroupCount(), 0);
}

TEST_F(Ogg, AOneShotStreamsPositionStopsAtItsLength) {
    const int id = Audio_PlaySimpleSound(2, 1, 0);  // two seconds, stereo
    ASSERT_GT(id, 0);
    CAudioVoice* voice = Audio_FindVoice(id);
    ASSERT_TRUE(TickUntil([&] { return State(AudioSources[static_cast<size_t>(voice->source)]) == AL_PLAYING; }));
    SOggChannel* channel = COggAudio::GetChannel(voice->source, -1);
    ASSERT_NE(channel, nullptr);
    // A position past the end, as the block count would give it late in the stream.
    channel->blocksPlayed = 1000;
    EXPECT_FLOAT_EQ(Audio_GetTrackPos(id), 2.0f);
    voice->loop = true;
    const float wrapped = Audio_GetTrackPos(id);
    EXPECT_LT(wrapped, 2.0f);
    EXPECT_GE(wrapped, 0.0f);
    channel->blocksPlayed = 0;
}

}  // namespace test_ogg
