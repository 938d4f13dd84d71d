// Gain, fades, pitch and track positions of sounds and sound instances.
#include <AL/al.h>

#include <cmath>

#include "runtime/audio/audio_internal.h"
#include "runtime/audio/audio_ogg.h"
#include "runtime/core/console.h"
#include "runtime/core/game_header.h"
#include "runtime/core/option_values.h"
#include "runtime/core/room_info.h"
#include "runtime/core/run_state.h"

namespace {

// Moves a gain one frame along its fade and returns false, changing nothing, when no fade is
// running. Gain 0.2 with step 0.3 and 2 frames left goes to 0.5, then 0.8. The result is held
// between 0 and 1 on each step.
bool FadeStep(float& gain, float step, int32_t& frames) {
    if (frames <= 0) return false;
    double g = static_cast<double>(gain) + static_cast<double>(step);
    if (g < 0.0) g = 0.0;
    if (g > 1.0) g = 1.0;
    gain = static_cast<float>(g);
    --frames;
    return true;
}

}  // namespace

// Fades are counted in frames, so the rate comes from the frame timer when ArchiveHasLayers is
// set, otherwise from the current room, with 30 when there is no room.
int Audio_FadeFps() {
    if (ArchiveHasLayers) return static_cast<int>(FrameRateTimer.GetFps());
    return CurrentRoom != nullptr ? RoomInfos->speed(CurrentRoom) : 30;
}

int Audio_FadeFrames(int ms) {
    int fps = Audio_FadeFps();
    if (fps < 1) fps = 1;  // a rate of 0 fades as at one frame per second
    // Integer division rounds down: at 60 fps a frame counts as 16 ms, so 1000 ms makes 62 frames.
    // Above 1000 fps it would give 0 and the division below would fail, hence the minimum of 1.
    int msPerFrame = 1000 / fps;
    if (msPerFrame < 1) msPerFrame = 1;
    int frames = ms / msPerFrame;
    // Callers divide by this count, so even the shortest fade gets one frame.
    return frames < 1 ? 1 : frames;
}

// Multiplies the voice's gain by those of its sound and emitter: 0.5, 0.8 and 0.5 give 0.2. A
// missing sound or emitter counts as 1.
float Audio_VoiceGainProduct(CAudioVoice* voice) {
    float soundGain = 1.0f;
    if (!Audio_SoundOff())
        if (CAudioSound* sound = Audio_GetSound(voice->soundId)) soundGain = sound->gain;
    float g = voice->gain * soundGain;
    if (voice->emitter != nullptr) g *= voice->emitter->gain;
    return g;
}

void Audio_ApplyVoiceGain(CAudioVoice* voice) {
    // A voice counting down to its stop keeps the gain its source has.
    if (!voice->active || voice->stopCountdown != 0) return;
    const ALuint source = Audio_SourceOf(voice);
    if (source != 0) alSourcef(source, AL_GAIN, Audio_VoiceGainProduct(voice));
}

// Each voice has its own product, so a change to the shared sound gain is worked out again voice
// by voice.
void Audio_ApplySoundGain(int soundId) {
    for (CAudioVoice* voice : AudioVoices)
        if (voice->soundId == soundId) Audio_ApplyVoiceGain(voice);
}

void Audio_SetVoiceGain(CAudioVoice* voice, float gain, int ms) {
    if (voice == nullptr) return;
    if (ms != 0) {
        const int frames = Audio_FadeFrames(ms);
        // Only the step is set up here; Audio_VoiceFade applies it frame by frame. From 1.0 to
        // 0.25 over 3 frames the step is -0.25.
        voice->gainStep = static_cast<float>((static_cast<double>(gain) - voice->gain) / frames);
        voice->gainFrames = frames;
        return;
    }
    // An unchanged gain needs no OpenAL call, but a running fade must still be cancelled even if
    // it is passing through the same value right now.
    if (voice->gain == gain && voice->gainFrames <= 0) return;
    voice->gain = gain;
    voice->gainFrames = 0;
    Audio_ApplyVoiceGain(voice);
}

void Audio_SetGain(int id, float gain, int ms) {
    if (!Audio_Active()) return;
    if (gain < 0.0f) gain = 0.0f;
    // Ids from AUDIO_INSTANCE_BASE up name one playing instance; lower ids name a sound, whose
    // gain counts for all its voices.
    if (id >= AUDIO_INSTANCE_BASE) {
        Audio_SetVoiceGain(Audio_FindVoice(id), gain, ms);
        return;
    }
    CAudioSound* sound = Audio_GetSound(id);
    if (sound == nullptr) return;
    if (ms != 0) {
        const int frames = Audio_FadeFrames(ms);
        sound->gainStep = static_cast<float>((static_cast<double>(gain) - sound->gain) / frames);
        sound->gainFrames = frames;
        return;
    }
    if (sound->gain == gain && sound->gainFrames <= 0) return;
    // Has to come before Audio_ApplySoundGain, which reads the sound's gain back for each voice.
    sound->SetGain(gain);
    sound->gainFrames = 0;
    Audio_ApplySoundGain(id);
}

// Returns the instance's or sound's own gain, not the product heard. During a fade it is the value
// reached so far.
float Audio_GetGain(int id) {
    if (!OptionUseNewAudio) return 0.0f;
    if (id >= AUDIO_INSTANCE_BASE) {
        CAudioVoice* voice = Audio_FindVoice(id);
        return voice != nullptr ? voice->gain : 0.0f;
    }
    CAudioSound* sound = Audio_GetSound(id);
    return sound != nullptr ? sound->gain : 0.0f;
}

void Audio_SoundFades() {
    for (auto* table : {&AudioSounds, &AudioBufferSounds, &AudioQueues})
        for (CAudioSound* sound : *table)
            if (sound != nullptr) {
                // The step works on a copy, so the result goes through SetGain like an immediate
                // change.
                float gain = sound->gain;
                if (FadeStep(gain, sound->gainStep, sound->gainFrames)) sound->SetGain(gain);
            }
}

// Advances a voice's own fade (the tick's voice pass).
void Audio_VoiceFade(CAudioVoice* voice) { FadeStep(voice->gain, voice->gainStep, voice->gainFrames); }

void Audio_SetPitch(int id, float pitch) {
    if (!Audio_Active()) return;
    // Pitch is held between 0.0039 and 256, so zero and negative values become 0.0039.
    if (static_cast<double>(pitch) < static_cast<double>(0.0039f)) pitch = 0.0039f;
    if (static_cast<double>(pitch) > 256.0) pitch = 256.0f;
    if (id >= AUDIO_INSTANCE_BASE) {
        CAudioVoice* voice = Audio_FindVoice(id);
        if (voice == nullptr) return;
        voice->pitch = pitch;
        const ALuint source = Audio_SourceOf(voice);
        if (source != 0) alSourcef(source, AL_PITCH, pitch);
        return;
    }
    if (CAudioSound* sound = Audio_GetSound(id)) sound->pitch = pitch;
    for (CAudioVoice* voice : AudioVoices) {
        if (voice->soundId != id || !voice->active || voice->stopCountdown != 0) continue;
        const ALuint source = Audio_SourceOf(voice);
        if (source == 0) continue;
        // Same product as in Audio_EmitterSetPitch: a sound at 2.0 on an emitter at 0.5 plays at
        // 1.0.
        alSourcef(source, AL_PITCH, voice->emitter != nullptr ? pitch * voice->emitter->pitch : pitch);
    }
}

float Audio_GetPitch(int id) {
    if (!OptionUseNewAudio) return 1.0f;
    if (id >= AUDIO_INSTANCE_BASE) {
        CAudioVoice* voice = Audio_FindVoice(id);
        return voice != nullptr ? voice->pitch : 1.0f;
    }
    CAudioSound* sound = Audio_GetSound(id);
    return sound != nullptr ? sound->pitch : 1.0f;
}

void Audio_SetTrackPos(int id, float seconds) {
    if (!Audio_Active()) return;
    if (seconds < 0.0f) seconds = 0.0f;
    if (id >= AUDIO_INSTANCE_BASE) {
        CAudioVoice* voice = Audio_FindVoice(id);
        if (voice == nullptr) return;
        CAudioSound* sound = Audio_GetSound(voice->soundId);
        // A streamed source holds only a few queued blocks, and its offset counts within those, so
        // the seek has to go to the decoder. Other sounds can seek on the source itself.
        if (sound != nullptr && sound->StreamedOrCompressed()) {
            COggAudio::SetPosition(voice->source, seconds);
        } else if (Audio_VoiceIsPlaying(voice)) {
            const ALuint source = Audio_SourceOf(voice);
            if (source != 0) alSourcef(source, AL_SEC_OFFSET, seconds);
            Audio_CheckALError("Set track position failed");
        }
        return;
    }
    if (Audio_IsQueueId(id)) {
        DebugConsole->Output("Error: audio_sound_set_track_position not supported on sound queues.\n");
        return;
    }
    if (id < 0) return;
    CAudioSound* sound = Audio_GetSound(id);
    if (sound == nullptr) return;
    const float length = Audio_GetLength(id);
    // For a sound id only the start position changes; voices already playing are not moved. With a
    // length of 10 seconds, a request for 10 is ignored and the old start stays.
    if (seconds >= 0.0f && seconds < length) sound->startPosition = seconds;
}

float Audio_GetTrackPos(int id) {
    if (!Audio_Active()) return 0.0f;
    CAudioVoice* voice = nullptr;
    if (id >= AUDIO_INSTANCE_BASE) {
        voice = Audio_FindVoice(id);
    } else if (Audio_IsQueueId(id)) {
        voice = Audio_FindQueueVoice(id);
    } else if (id >= 0) {
        CAudioSound* sound = Audio_GetSound(id);
        // A sound that is not an instance has no play position, so its start position is the
        // answer.
        return sound != nullptr ? sound->startPosition : 0.0f;
    } else {
        return 0.0f;
    }
    if (voice == nullptr) return 0.0f;
    CAudioSound* sound = Audio_GetSound(voice->soundId);
    if (sound == nullptr) return 0.0f;
    const ALuint source = Audio_SourceOf(voice);
    if (!sound->StreamedOrCompressed()) {
        ALfloat offset = 0.0f;
        if (source != 0) alGetSourcef(source, AL_SEC_OFFSET, &offset);
        return offset;
    }
    if (voice->stopped) return 0.0f;
    // The rate is the divisor further down, so it is fetched here if not yet known.
    if (sound->sampleRate < 1) COggAudio::GetSoundInfo(sound);
    SOggChannel* channel = COggAudio::GetChannel(voice->source, -1);
    // The offset and the block count as one pair: the worker's unqueue moves a
    // block from one to the other. Until the worker takes a play or seek, the start.
    int32_t sampleOffset = 0, blocks = 0;
    bool started = true;
    if (channel != nullptr) {
        started = channel->ReadPosition(source, &sampleOffset, &blocks);
    } else if (source != 0) {
        alGetSourcei(source, AL_SAMPLE_OFFSET, &sampleOffset);
    }
    Audio_CheckALError("Audio_GetTrackPos");
    if (channel == nullptr || sound->sampleRate < 1) return 0.0f;
    const int channels = sound->channels > 0 ? sound->channels : 1;
    // Samples take two bytes per channel, so a stereo block holds a quarter of its byte count in
    // sample frames.
    const int samplesPerBuffer = OGG_BLOCK_BYTES / (channels * 2);
    const float start = channel->startSeconds;
    float position = start;
    if (started) {
        const float played = static_cast<float>(samplesPerBuffer * blocks + sampleOffset);
        // Finished blocks plus the offset in the queue give the frames played. With 1000 frames a
        // block, 44 blocks and offset 100 at 44100 Hz, that is 1 second; a start of 5 makes 6.
        position = played / static_cast<float>(sound->sampleRate) + start;
    }
    // Past the end a looping voice wraps, so 23.5 in a 10 second sound reads 3.5, while another
    // stays at 10. An unknown length of 0 skips this and avoids fmod by zero.
    if (sound->length > 0.0f && position > sound->length)
        position = voice->loop ? std::fmod(position, sound->length) : sound->length;
    return position;
}
