// Buffer sounds, play queues and streams.
#include <AL/al.h>

#include <chrono>
#include <thread>

#include "audio_fixture.h"
#include "console_capture.h"
#include "runtime/run/runner.h"

namespace test_buffers {

namespace {

// Starts each test from an empty bank, so the sounds, queues and streams under test are those the
// test creates at run time.
class Buffers : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        Load({});
    }
};

}  // namespace

TEST_F(Buffers, RatesLayoutsAndRanges) {
    const int buffer = MakeBuffer(std::vector<uint8_t>(100, 128));
    // Asks for a rate of 500 from byte 10 with length 0, so three adjustments show in one sound:
    // the raised rate, the skipped offset and the remaining 100 - 10 = 90 bytes.
    const int first = Audio_CreateBufferSound(buffer, 1, 500, 10, 0, 0);
    EXPECT_EQ(first, AUDIO_BUFFER_BASE);
    const CAudioSound* s = Audio_GetSound(first);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->sampleRate, 1000) << "a rate below 1000 becomes 1000";
    ALint size = 0;
    alGetBufferi(static_cast<ALuint>(s->alBuffer), AL_SIZE, &size);
    EXPECT_EQ(size, 90) << "length 0: the rest from the offset";
    EXPECT_EQ(UseCount(buffer), 1);
    // The other end of the rate range: 96000 is lowered to 48000. Layout 1 gives two channels.
    const int second = Audio_CreateBufferSound(buffer, 4, 96000, 0, 40, 1);
    EXPECT_EQ(second, AUDIO_BUFFER_BASE + 1);
    EXPECT_EQ(Audio_GetSound(second)->sampleRate, 48000);
    EXPECT_EQ(Audio_GetSound(second)->channels, 2);

    LogCapture log;
    // 10 + 95 = 105 bytes are wanted from a buffer of 100, so the sound is refused instead of
    // shortened.
    EXPECT_EQ(Audio_CreateBufferSound(buffer, 1, 22050, 10, 95, 0), -1);
    EXPECT_TRUE(log.Has("not enough data in buffer to create sound with offset 10 length 95"));
    // The next three fail for one reason each: the channel layout 3, the format 2 and an id
    // without a buffer.
    EXPECT_EQ(Audio_CreateBufferSound(buffer, 1, 22050, 0, 0, 3), -1);
    EXPECT_EQ(Audio_CreateBufferSound(buffer, 2, 22050, 0, 0, 0), -1);
    EXPECT_EQ(Audio_CreateBufferSound(77, 1, 22050, 0, 0, 0), -1);
    EXPECT_TRUE(log.Has("audio_create_buffer_sound: Invalid buffer id: 77\n"));

    EXPECT_EQ(Audio_FreeBufferSound(first), 1);
    // A second free finds an empty slot and must not lower the use count again; the one use left
    // belongs to the second sound.
    EXPECT_EQ(Audio_FreeBufferSound(first), 0);
    EXPECT_EQ(UseCount(buffer), 1);
    EXPECT_EQ(Audio_CreateBufferSound(buffer, 1, 22050, 0, 0, 0), first) << "the freed slot is reused";
}

TEST_F(Buffers, OneSecondOfSixteenBitStereoIsOneSecond) {
    // A frame is two channels of two bytes, so 8000 * 4 = 32000 bytes hold 8000 frames, one second
    // at a rate of 8000.
    const int buffer = MakeBuffer(std::vector<uint8_t>(8000 * 4, 0));
    const int id = Audio_CreateBufferSound(buffer, 4, 8000, 0, 0, 1);
    EXPECT_FLOAT_EQ(Audio_GetSound(id)->length, 1.0f);
    EXPECT_FLOAT_EQ(Audio_GetLength(id), 1.0f);
}

TEST_F(Buffers, QueueHandsEveryBufferBackOnce) {
    const int queue = Audio_CreatePlayQueue(4, 22050, 0);
    EXPECT_EQ(queue, AUDIO_QUEUE_BASE);
    const int a = MakeBuffer(std::vector<uint8_t>(441 * 2, 0));  // 20 ms each
    const int b = MakeBuffer(std::vector<uint8_t>(441 * 2, 0));
    const int c = MakeBuffer(std::vector<uint8_t>(441 * 2, 0));
    // The first queued buffer yields a voice id, and later ones return the same id while the queue
    // is not yet playing. Playing the queue then takes the next id.
    const int voiceId = Audio_QueueSound(queue, a, 0, 0);
    EXPECT_GT(voiceId, AUDIO_INSTANCE_BASE);
    EXPECT_EQ(Audio_QueueSound(queue, b, 0, 0), voiceId);
    EXPECT_EQ(Audio_QueueSound(queue, c, 0, 0), voiceId);
    EXPECT_EQ(Audio_PlaySimpleSound(queue, 1, 0), voiceId + 1);
    // Playback runs in real time while the events show up through the audio step, so each round
    // sleeps and ticks. The limit is about one second for 60 ms of sound, which keeps a stalled
    // queue from hanging the test.
    for (int i = 0; i < 100 && PostedEvents().size() < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Tick();
    }
    const std::vector<PostedEvent> events = PostedEvents();
    ASSERT_EQ(events.size(), 3u);
    // Buffers have to come back in the order they were queued, each exactly once.
    const int expected[] = {a, b, c};
    for (size_t i = 0; i < 3; ++i) {
        const PostedEvent& e = events[i];
        EXPECT_EQ(e.subtype, 74);
        const MadeMap m = MapOf(e.map);
        EXPECT_EQ(m.numbers.at("queue_id"), queue);
        EXPECT_EQ(m.numbers.at("buffer_id"), expected[i]);
        // 0 marks a buffer that was played out while the queue lived; freeing the queue reports 1
        // instead, as the next test checks.
        EXPECT_EQ(m.numbers.at("queue_shutdown"), 0);
    }
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 0);
}

// The queue is never played or ticked, so both buffers are still waiting when it is freed. Their
// events must be posted by the free call itself, as no audio step runs before they are read.
TEST_F(Buffers, FreeingAQueueReportsItsQueuedBuffersAsShutDown) {
    const int queue = Audio_CreatePlayQueue(1, 8000, 0);
    const int a = MakeBuffer(std::vector<uint8_t>(8000, 128));
    const int b = MakeBuffer(std::vector<uint8_t>(8000, 128));
    Audio_QueueSound(queue, a, 0, 0);
    Audio_QueueSound(queue, b, 0, 0);
    EXPECT_EQ(Audio_FreePlayQueue(queue), 1);
    const std::vector<PostedEvent> events = PostedEvents();
    ASSERT_EQ(events.size(), 2u);
    for (const PostedEvent& e : events) {
        const MadeMap m = MapOf(e.map);
        EXPECT_EQ(m.numbers.at("queue_shutdown"), 1);
        EXPECT_EQ(m.numbers.at("queue_id"), queue);
    }
    EXPECT_EQ(AudioBufferSounds[0], nullptr) << "the queue's buffer sounds are freed";
}

TEST_F(Buffers, QueueErrorsAndPositions) {
    LogCapture log;
    EXPECT_EQ(Audio_CreatePlayQueue(4, 22050, 5), -1);
    EXPECT_EQ(Audio_CreatePlayQueue(6, 22050, 0), -1);
    // No queue was created at this index; the message shows the full id, 200000 + 3.
    EXPECT_EQ(Audio_QueueSound(AUDIO_QUEUE_BASE + 3, 0, 0, 0), -1);
    EXPECT_TRUE(log.Has("audio_queue_buffer_sound : Invalid queue id: 200003\n"));
    const int queue = Audio_CreatePlayQueue(4, 22050, 0);
    // The setter returns nothing to check, so the refusal is seen only in the log.
    Audio_SetTrackPos(queue, 1.0f);
    EXPECT_TRUE(log.Has("Error: audio_sound_set_track_position not supported on sound queues.\n"));
}

TEST_F(Buffers, StreamsOpenFromFilesAndAreDestroyed) {
    const std::string dir = std::string(ZINDRAL_AUDIO_FIXTURES) + "/";
    // The stream is opened by its bare file name, which is looked up in this directory.
    Runner_SetGameDirectory(dir.c_str());
    const int stream = Audio_CreateStream("tone_mono_1s.ogg");
    EXPECT_EQ(stream, AUDIO_STREAM_BASE);
    EXPECT_EQ(Audio_GetLength(stream), 0.0f) << "a record made at run time starts with a known length of 0";
    const int id = Audio_PlaySimpleSound(stream, 1, 1);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(Audio_IsPlaying(id));
    const unsigned source = SourceOf(id);
    // The voice counts as playing at once, but its OpenAL source may start only after some ticks,
    // so the test polls for up to about a second.
    for (int i = 0; i < 100 && State(source) != AL_PLAYING; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Tick();
    }
    ASSERT_EQ(State(source), AL_PLAYING);
    LogCapture log;
    EXPECT_EQ(Audio_CreateStream("missing.ogg"), -1);
    EXPECT_TRUE(log.Has("audio_create_stream : could not file file 'missing.ogg'\n"));
    // Destroying takes effect in two stages: the id stops resolving at once, while the slot in
    // AudioStreams stays filled until ticks have let go of the channel playing it.
    EXPECT_EQ(Audio_DestroyStream(stream), 1);
    EXPECT_EQ(Audio_GetSound(stream), nullptr) << "a destroyed stream is no sound";
    // 12 lies below the stream ids, so it is refused with -1, not the 1 of a successful destroy.
    EXPECT_EQ(Audio_DestroyStream(12), -1);
    for (int i = 0; i < 100 && AudioStreams[0] != nullptr; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        Tick();
    }
    EXPECT_EQ(AudioStreams[0], nullptr) << "once no channel plays it the tick frees it";
    EXPECT_FALSE(Audio_IsPlaying(id));
    // The directory is global and TearDown does not reset it, so it would carry over into later
    // tests.
    Runner_SetGameDirectory(nullptr);
}

TEST_F(Buffers, RecordingWithoutCaptureDevices) {
    LogCapture log;
    EXPECT_EQ(Audio_StartRecording(0), -1) << "the device list is empty before it is counted";
    EXPECT_TRUE(log.Has("audio_start_recording: device 0 not available\n"));
    // Counting is what fills the device list, so the order matters: the call above had to come
    // first. The checks below are relative to the count and hold for any number of capture devices
    // on the machine.
    const int count = Audio_GetRecorderCount();
    EXPECT_EQ(Audio_StartRecording(count + 1), -1);
    EXPECT_TRUE(log.Has("audio_start_recording: device " + std::to_string(count + 1) + " out of range\n"));
    // An index equal to the count is reported as no longer attached, while a negative one is not
    // available; both return -1.
    EXPECT_EQ(Audio_GetRecorderInfo(count), -1);
    EXPECT_TRUE(log.Has("audio_get_recorder_info: device " + std::to_string(count) + " no longer attached\n"));
    EXPECT_EQ(Audio_GetRecorderInfo(-1), -1);
    EXPECT_TRUE(log.Has("audio_get_recorder_info: device -1 not available\n"));
    // No recording was started successfully, so there is none to stop.
    EXPECT_EQ(Audio_StopRecording(0), -1);
}

}  // namespace test_buffers
