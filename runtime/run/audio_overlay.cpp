/*
 * Draws two diagnostic views of OpenAL playback as outlined text and boxes, reading source state
 * afresh on each call. Audio_DrawDebug walks AudioSources and gives one row to a source that is
 * playing, while COggAudio::DrawDebug describes the single sync group picked by DebugGroup and is
 * reached through Audio_DebugOggStreams. Both draw the source's queue as a row of boxes with a
 * thin mark for the play position in the first. The second view also reads sounds that a worker
 * replaces, so it fetches those pointers under the group's lock.
 */
#include "runtime/run/audio_overlay.h"

#include <AL/al.h>

#include <cstdint>

#include "runtime/audio/audio_internal.h"
#include "runtime/audio/audio_ogg.h"
#include "runtime/run/debug_overlay.h"

void Audio_DrawDebug() {
    // Columns are sized from runs of M, a wide letter, so the numbers printed below stay clear of
    // each other in a proportional font.
    const float w3 = static_cast<float>(Debug_TextWidth("MMM", 3));
    const float w5 = static_cast<float>(Debug_TextWidth("MMMMM", 5));
    const float w8 = static_cast<float>(Debug_TextWidth("MMMMMMMM", 8));
    const float h = static_cast<float>(DebugLineHeight);
    const uint32_t outline = 0x0FF00000u, white = 0xFFFFFFFFu;
    float y = 100.0f;
    for (uint32_t source : AudioSources) {
        if (source == 0) continue;
        ALint state = AL_INITIAL;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) continue;
        ALint queued = 0, processed = 0, buffer = -1, size = 0, bits = 0, channels = 0, offset = 0;
        ALfloat gain = 0.0f;
        alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        alGetSourcei(source, AL_BUFFER, &buffer);
        // Name 0 is OpenAL's "no buffer" and -1 is the starting value here, so neither is queried.
        // The size then stays 0, which also suppresses the position mark below.
        if (buffer > 0) {
            alGetBufferi(static_cast<ALuint>(buffer), AL_SIZE, &size);
            alGetBufferi(static_cast<ALuint>(buffer), AL_BITS, &bits);
            alGetBufferi(static_cast<ALuint>(buffer), AL_CHANNELS, &channels);
        }
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
        alGetSourcef(source, AL_GAIN, &gain);
        Debug_DrawTextOutlined(10, y, outline, white, "%d", static_cast<int>(source));
        Debug_DrawTextOutlined(10 + w8, y, outline, white, "%d", buffer);
        Debug_DrawTextOutlined(10 + 2 * w8, y, outline, white, "%d", processed);
        Debug_DrawTextOutlined(10 + 2 * w8 + w3, y, outline, white, "%d", queued);
        // The gain is shown as a whole number in 1/65536 steps: 0.5 prints as 32768.
        Debug_DrawTextOutlined(10 + 2 * w8 + 2 * w3, y, outline, white, "%d", static_cast<int>(gain * 65536.0f));
        Debug_DrawTextOutlined(10 + 2 * w8 + 2 * w3 + w5, y, outline, white, "%08x", offset);
        float x = 10 + 3 * w8 + 2 * w3 + w5;
        for (int j = 0; j < queued; ++j) {
            Debug_DrawRect(x, y, 100, h, white);
            Debug_DrawTextOutlined(x + 40, y, outline, 0xFF0000FFu, "%d", j);
            // The mark turns a sample offset into bytes and scales it to the 100-wide box. With
            // 16-bit stereo, a 16384-byte buffer and offset 2048, it lands at 2048 * 100 * 2 * 2 /
            // 16384 = 50. The size test keeps the division from a zero divisor.
            if (j == 0 && size > 0)
                Debug_DrawRect(x + static_cast<float>(offset) * 100.0f * static_cast<float>(bits / 8) *
                                       static_cast<float>(channels) / static_cast<float>(size),
                               y, 1, h, 0xFF0000FFu);
            x += 105;
        }
        // Moves down only after a drawn row, so skipped sources leave no gaps.
        y += h;
    }
}

namespace COggAudio {

void DrawDebug() {
    if (DebugGroup == -1) return;
    const uint32_t outline = 0xFF000000u;
    const float h = static_cast<float>(DebugLineHeight);
    const int count = static_cast<int>(OggSyncGroups().size());
    OggSyncGroup* g = GroupAt(DebugGroup);
    // A group number that finds no group still gets the line with the group count.
    if (g == nullptr) {
        Debug_DrawTextOutlined(10, 100, outline, 0xFFFFFFFFu, "Audio Sync Count %d", count);
        return;
    }
    Debug_DrawTextOutlined(10, 100, outline, 0xFFFFFFFFu, "Audio Sync Count %d Debug %d, %d channels, %d fails", count,
                           DebugGroup, g->soundsAdded, g->restarts.load());
    ALint queued = 0, offset = 0, state = AL_INITIAL;
    alGetSourcei(g->source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(g->source, AL_SAMPLE_OFFSET, &offset);
    alGetSourcei(g->source, AL_SOURCE_STATE, &state);
    // The worker replaces the slots' sounds under the group's lock.
    g->lock.Lock();
    const CAudioSound* first = g->slotCount > 0 ? g->slots[0].currentSound : nullptr;
    g->lock.Unlock();
    // With no slot or no sound in the first slot, the mark is scaled as mono.
    const int channels0 = first != nullptr ? first->channels : 1;
    float x = 10;
    for (int j = 0; j < queued; ++j) {
        Debug_DrawRect(x, 100 + 2 * h, 100, h, 0xFFFFFFFFu);
        // A box stands for 16384 bytes at two bytes a sample: a mono offset of 4096 gives 4096 *
        // 100 * 2 / 16384 = 50.
        if (j == 0)
            Debug_DrawRect(x + static_cast<float>(offset) * 100.0f * 2.0f * static_cast<float>(channels0) / 16384.0f,
                           100 + 2 * h, 1, h, 0xFF0000FFu);
        x += 105;
    }
    Debug_DrawTextOutlined(10, 100 + 2 * h, outline, 0xFFFFFFFFu, "%d buffers queued", queued);
    // The smaller of the two counts bounds the loop, so the index stays within the slots.
    const int n = g->soundsAdded < g->slotCount ? g->soundsAdded : g->slotCount;
    float y = 100 + 4 * h;
    for (int k = 0; k < n; ++k) {
        SOggChannel& c = g->slots[k];
        g->lock.Lock();
        CAudioSound* sound = c.currentSound;
        g->lock.Unlock();
        // The open stream's length is the one the worker read at its start (the
        // decoder itself is the worker's).
        const long long synclen = c.totalSamples;
        long long total = 0;
        // The byte figure stays 0 until the source has left its initial state and the slot's
        // decoder is open.
        if ((state == AL_PLAYING || state == AL_PAUSED || state == AL_STOPPED) && c.decoderOpen) total = synclen;
        int rate = 44100;
        if (sound != nullptr) {
            // A rate below 1 is taken as not known yet, so the sound's details are requested
            // before it is read.
            if (sound->sampleRate < 1) GetSoundInfo(sound);
            rate = sound->sampleRate;
        }
        // The gain picks the colour first, but the initial, paused and stopped states override it,
        // so the gain shows only while playing.
        uint32_t colour = sound != nullptr && sound->gain > 0.01f ? 0xFF00FF00u : 0xFF0000FFu;
        if (state == AL_INITIAL) colour = 0xFF00FFFFu;
        else if (state == AL_PAUSED) colour = 0xFFFF0000u;
        else if (state == AL_STOPPED) colour = 0xFFFF00FFu;
        // The last figure wraps the group's sample counter into the stream: counter 250000 with
        // length 100000 prints 50000. A zero length prints 0 instead of dividing by it.
        Debug_DrawTextOutlined(10, y, outline, colour, "Channel %d : %s : %lld bytes %d channels %d hz synclen %lld (%lld)",
                               k, sound != nullptr && sound->fileName != nullptr ? sound->fileName : "NULL", total,
                               sound != nullptr ? sound->channels : 1, rate, synclen,
                               synclen != 0 ? static_cast<long long>(g->sampleCounter % synclen) : 0LL);
        y += h;
    }
}

}  // namespace COggAudio

void Audio_DebugOggStreams() { COggAudio::DrawDebug(); }
