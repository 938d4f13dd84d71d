// The voice pool: sources, choosing and stealing voices, the play operations,
// stopping, pausing, resuming and the play-state queries.
#include <AL/al.h>

#include <cmath>
#include <cstring>

#include "runtime/audio/audio.h"
#include "runtime/audio/audio_internal.h"
#include "runtime/audio/audio_ogg.h"
#include "runtime/core/console.h"
#include "runtime/core/option_values.h"
#include "runtime/core/room_info.h"
#include "runtime/core/run_state.h"

// A voice keeps the index of its AL source, equal to its place here when it was made, so the list
// is added to at the end and cleared as a whole, not reordered.
std::vector<CAudioVoice*> AudioVoices;
std::vector<uint32_t> AudioSources(128, 0);
int AudioChannelCount = 127;
// Play gives out a new id each time, so a voice that is used again is not found under its old id.
int AudioNextInstanceId = AUDIO_INSTANCE_BASE + 1;
// When on, a voice ends by counting frames in Audio_FrameClockStep, whatever its AL source
// reports.
bool AudioFrameClock = false;

namespace {

// For a voice without a source the answer is preset, so callers choose the value that suits their
// test.
int SourceInt(ALuint source, ALenum param, int preset) {
    ALint value = preset;
    if (source != 0) alGetSourcei(source, param, &value);
    return value;
}

void CheckCode(const char* format) {
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) DebugConsole->Output(format, error);
}

// A voice is "playing" for the stop and find operations while its countdown is 0.
template <typename Fn>
void ForIdVoices(int id, Fn fn) {
    // An instance id reaches at most one voice. A sound id reaches each voice that last carried
    // it, inactive ones too, so fn has to test active itself.
    if (id >= AUDIO_INSTANCE_BASE) {
        if (CAudioVoice* voice = Audio_FindVoice(id)) fn(voice);
        return;
    }
    for (CAudioVoice* voice : AudioVoices)
        if (voice->soundId == id) fn(voice);
}

// By the frame clock: the frames a voice starting now plays (-1 until stopped).
int32_t FramesToPlay(const CAudioSound* sound, const CAudioVoice* voice) {
    if (voice->loop || sound->isQueue) return -1;
    // Audio_GetLength gives -1 when it has no length, which becomes 0 seconds here and then 1
    // frame.
    double seconds = static_cast<double>(Audio_GetLength(voice->soundId)) - sound->startPosition;
    if (seconds < 0.0) seconds = 0.0;
    int fps = CurrentRoom != nullptr ? RoomInfos->speed(CurrentRoom) : 30;
    if (fps < 1) fps = 1;
    // A length of whole frames, as a float holds it, is that many frames.
    const double frames = std::ceil(seconds * fps - 1e-4);
    // At least 1, because Audio_FrameClockStep skips counts of 0 or less and the voice would stay
    // active; the cap keeps the conversion to int32_t in range.
    return frames < 1.0 ? 1 : frames > 1e9 ? 1000000000 : static_cast<int32_t>(frames);
}

}  // namespace

void Audio_SetFrameClock(bool on) {
    if (on && !AudioFrameClock) {
        // What plays already plays its whole length from now.
        for (CAudioVoice* voice : AudioVoices) {
            CAudioSound* sound = voice->active ? Audio_GetSound(voice->soundId) : nullptr;
            voice->framesLeft = sound != nullptr ? FramesToPlay(sound, voice) : -1;
            // Has to run while AudioFrameClock is still off: Audio_VoiceIsPaused then asks the
            // source, and afterwards it would just return this flag.
            voice->paused = Audio_VoiceIsPaused(voice);
        }
    }
    AudioFrameClock = on;
}

// Takes one frame off the count of each voice that is playing for a set time. Paused and softly
// stopped voices keep their count, and a voice that reaches 0 is stopped at once.
void Audio_FrameClockStep() {
    if (!AudioFrameClock) return;
    for (size_t i = 0; i < AudioVoices.size(); ++i) {
        CAudioVoice* voice = AudioVoices[i];
        if (!voice->active || voice->stopCountdown != 0 || voice->paused || voice->framesLeft <= 0) continue;
        if (--voice->framesLeft == 0) Audio_StopVoice(voice, true);
    }
}

int Audio_SourceState(int sourceIndex) {
    if (sourceIndex < 0 || static_cast<size_t>(sourceIndex) >= AudioSources.size()) return AL_INITIAL;
    return SourceInt(AudioSources[static_cast<size_t>(sourceIndex)], AL_SOURCE_STATE, AL_INITIAL);
}

void Audio_CheckALError(const char* context) {
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR) return;
    if (context != nullptr) DebugConsole->Output("OpenAL error: %d (%s)\n", error, context);
    else DebugConsole->Output("OpenAL error: %d\n", error);
}

// Remakes the source table, with 0 for a missing source. alGenSources makes all or none, so an
// error leaves the whole table at 0, and the voice code tests for 0 before it touches a source.
void Audio_CreateSources(int count) {
    if (count < 0) count = 0;
    AudioSources.assign(static_cast<size_t>(count), 0);
    alGetError();
    if (count > 0) alGenSources(count, AudioSources.data());
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        DebugConsole->Output("Error creating audio sources %d\n", error);
        // No source was made: voices never play on a missing source.
        AudioSources.assign(static_cast<size_t>(count), 0);
    }
    COggAudio::Init(4, count);
    AudioChannelCount = count;
    Audio_CheckALError("Audio_CreateSources");
}

// A source is stopped and loses its buffer before deletion. Voices leave their emitter before they
// are deleted, or the emitter would keep a dangling pointer.
void Audio_DeleteVoicesAndSources() {
    for (uint32_t source : AudioSources) {
        if (source != 0 && alIsSource(source)) {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
            alDeleteSources(1, &source);
        }
    }
    AudioSources.clear();
    for (CAudioVoice* voice : AudioVoices) {
        if (voice->emitter != nullptr) voice->emitter->RemoveVoice(voice);
        delete voice;
    }
    AudioVoices.clear();
}

// A new count means a full rebuild: the voices stop, the Ogg side shuts down before the sources
// go, and Audio_CreateSources sets both up again. Voices and their instance ids do not survive it;
// an unchanged count returns early.
void Audio_SetChannelCount(int count) {
    if (!OptionUseNewAudio) return;
    if (count < 2) count = 2;
    count += count % 4;
    if (static_cast<size_t>(count) == AudioSources.size()) return;
    DebugConsole->Output("Audio setting channel count to %d\n", count);
    Audio_StopAll(true);
    COggAudio::Shutdown();
    Audio_DeleteVoicesAndSources();
    Audio_CreateSources(count);
}

// Tries in turn the voice a queue already has, a free or finished voice, a new one, and last the
// voice with the lowest priority below the request. Null means that none could be had.
CAudioVoice* Audio_GetVoice(int soundId, float priority) {
    CAudioSound* sound = Audio_GetSound(soundId);
    const bool wantsStream = sound != nullptr && sound->StreamedOrCompressed();
    if (sound != nullptr && sound->isQueue) {
        // A queue's buffers sit on one source, so it has to go back to the voice it has.
        for (CAudioVoice* voice : AudioVoices)
            if (voice->stopCountdown == 0 && voice->soundId == soundId) return voice;
    }
    for (CAudioVoice* voice : AudioVoices) {
        if (Audio_IsQueueId(voice->soundId) && SourceInt(Audio_SourceOf(voice), AL_BUFFERS_QUEUED, -1) > 0) continue;
        if (!voice->active) return voice;
        // By the frame clock a voice is free once its count or a stop let it go.
        if (AudioFrameClock) continue;
        if (!voice->streamed) {
            const int state = SourceInt(Audio_SourceOf(voice), AL_SOURCE_STATE, AL_INITIAL);
            if (state == AL_STOPPED || state == AL_INITIAL) {
                // A plain sample that ended by itself is noticed and released here, when a voice
                // is next needed.
                Audio_ReleaseVoice(voice);
                return voice;
            }
        } else if (voice->stopped && wantsStream && voice->stopCountdown == 0) {
            // A stopped stream voice that is still active goes to another streamed or compressed
            // sound, not to a plain sample.
            if (voice->emitter != nullptr) voice->emitter->RemoveVoice(voice);
            return voice;
        }
    }
    if (static_cast<int>(AudioVoices.size()) < AudioChannelCount &&
        AudioVoices.size() < AudioSources.size()) {
        CAudioVoice* voice = new CAudioVoice();
        voice->source = static_cast<int32_t>(AudioVoices.size());
        voice->listenerMask = AudioDefaultListenerMask;
        AudioVoices.push_back(voice);
        return voice;
    }
    double lowest = priority;
    CAudioVoice* candidate = nullptr;
    for (CAudioVoice* voice : AudioVoices) {
        // Equal priority is not enough: a request of 5 against voices of 7, 3 and 2 takes the 2,
        // while a request of 2 gets nothing. A softly stopped voice has -1e9 and so goes early. A
        // streamed voice is given up to another streamed or compressed sound alone.
        if (lowest > static_cast<double>(voice->priority) && (!voice->streamed || wantsStream)) {
            candidate = voice;
            lowest = voice->priority;
        }
    }
    if (candidate != nullptr) Audio_StopVoice(candidate, true);
    return candidate;
}

// Starts the sound in one of three ways: a queue's source is played as it is, streamed and
// compressed sounds go through COggAudio, and plain samples play from their own buffer. When
// nothing started it returns false and the voice's play state stays as it was.
bool Audio_StartVoice(CAudioSound* sound, CAudioVoice* voice) {
    bool started = false;
    const ALuint source = Audio_SourceOf(voice);
    if (sound->isQueue) {
        if (source != 0) alSourcePlay(source);
        started = true;
    } else if (sound->StreamedOrCompressed()) {
        Audio_ResolveStreamPath(sound);
        started = COggAudio::PlaySound(voice->source, sound, voice->loop, sound->startPosition,
                                       static_cast<uint32_t>(voice->listenerMask), -1) != -1;
    } else if (sound->alBuffer > 0 && source != 0) {
        alSourcei(source, AL_BUFFER, sound->alBuffer);
        if (alGetError() != AL_NO_ERROR) DebugConsole->Output("Error setting sample buffer\n");
        alSourcei(source, AL_LOOPING, voice->loop ? AL_TRUE : AL_FALSE);
        if (sound->startPosition > 0.0f) {
            // Set before alSourcePlay so that the first thing heard is already at the offset.
            alSourcef(source, AL_SEC_OFFSET, sound->startPosition);
            Audio_CheckALError("set track position offset failed");
        }
        alSourcePlay(source);
        started = true;
    }
    if (started) {
        voice->stopped = false;
        voice->stopMetPlay = false;
        voice->paused = false;
        voice->streamed = sound->StreamedOrCompressed();
        voice->active = true;
        // Needs the loop flag and soundId that Play has set, as FramesToPlay reads both.
        voice->framesLeft = AudioFrameClock ? FramesToPlay(sound, voice) : -1;
    }
    return started;
}

namespace {

enum class PlayKind { Simple, At, Emitter };

// The position and distance fields matter to At and emitter to Emitter; Simple uses none of them.
struct PlayArgs {
    PlayKind kind;
    int soundId;
    int loop;
    double priority;
    double x = 0, y = 0, z = 0, ref = 0, max = 0, factor = 0;
    CAudioEmitter* emitter = nullptr;
};

// Returns the new instance id. -1 stands for sound off or no voice, 0 for an unknown sound; a
// group that is not loaded gives -1 to simple plays and 0 to the others.
int Play(const PlayArgs& a) {
    if (!Audio_Active()) return -1;
    CAudioSound* sound = Audio_GetSound(a.soundId);
    if (sound == nullptr) {
        DebugConsole->Output("Error: no sound exists for soundid %d\n", a.soundId);
        return 0;
    }
    if (!CAudioGroupManager::IsLoaded(sound->audioGroup)) {
        DebugConsole->Output("%s: Audio Group %d is not loaded\n", Audio_GetSoundName(a.soundId), sound->audioGroup);
        return a.kind == PlayKind::Simple ? -1 : 0;
    }
    CAudioVoice* voice = Audio_GetVoice(a.soundId, static_cast<float>(a.priority));
    // Audio_GetVoice returns the voice the queue already has, so a queue that is playing is
    // refused here rather than restarted.
    if (a.kind == PlayKind::Simple && Audio_IsQueueId(a.soundId) && voice != nullptr &&
        SourceInt(Audio_SourceOf(voice), AL_SOURCE_STATE, AL_INITIAL) == AL_PLAYING)
        return -1;
    if (voice == nullptr) return -1;
    if (a.kind == PlayKind::Simple) CheckCode("Error before playing sample %d\n");
    voice->instanceId = AudioNextInstanceId++;
    voice->soundId = a.soundId;
    voice->loop = a.loop > 0;
    voice->priority = static_cast<float>(a.priority);
    // A soft stop leaves the gain at 0, so a voice used again is put back to full gain.
    voice->gain = 1.0f;
    voice->gainFrames = 0;
    if (a.kind == PlayKind::Simple) voice->listenerMask = AudioDefaultListenerMask;
    if (a.kind == PlayKind::Emitter) a.emitter->AddVoice(voice);
    if (a.kind == PlayKind::At) CheckCode("Error prior to playing sample\n");
    if (a.kind == PlayKind::Emitter) CheckCode("Error prior to playing sample %d\n");
    const ALuint source = Audio_SourceOf(voice);
    if (source != 0) {
        switch (a.kind) {
            case PlayKind::Simple:
                // The source sits on the listener itself, at distance 0, so there is no panning or
                // falloff.
                alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
                alSourcef(source, AL_MAX_DISTANCE, 100000.0f);
                alSourcef(source, AL_GAIN, sound->gain);
                alSourcef(source, AL_PITCH, sound->pitch);
                alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
                alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
                break;
            case PlayKind::At:
                alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
                alSourcef(source, AL_GAIN, sound->gain);
                alSourcef(source, AL_PITCH, sound->pitch);
                CheckCode("Error setting sample buffer\n");
                alSourcef(source, AL_MAX_DISTANCE, static_cast<float>(a.max));
                CheckCode("Error playing sample\n");
                alSourcef(source, AL_REFERENCE_DISTANCE, static_cast<float>(a.ref));
                alSourcef(source, AL_ROLLOFF_FACTOR, static_cast<float>(a.factor));
                alSource3f(source, AL_POSITION, static_cast<float>(a.x), static_cast<float>(a.y),
                           static_cast<float>(a.z));
                alSource3f(source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
                CheckCode("Error updating sample position\n");
                break;
            case PlayKind::Emitter: {
                const CAudioEmitter* e = a.emitter;
                alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
                alSourcef(source, AL_MAX_DISTANCE, e->falloffMax);
                // The two gains multiply: a sound at 0.5 on an emitter at 0.8 plays at 0.4.
                alSourcef(source, AL_GAIN, sound->gain * e->gain);
                alSourcef(source, AL_PITCH, e->pitch * sound->pitch);
                alSourcef(source, AL_REFERENCE_DISTANCE, e->falloffRef);
                alSourcef(source, AL_ROLLOFF_FACTOR, e->falloffFactor);
                alSource3f(source, AL_POSITION, e->x, e->y, e->z);
                alSource3f(source, AL_VELOCITY, e->vx, e->vy, e->vz);
                break;
            }
        }
    }
    // Comes after the source's settings, so that the sound does not begin with those of the
    // voice's previous sound.
    Audio_StartVoice(sound, voice);
    if (a.kind == PlayKind::Simple) CheckCode("Error playing simple sound %d\n");
    if (a.kind == PlayKind::Emitter) CheckCode("Error playing sample %d\n");
    return voice->instanceId;
}

}  // namespace

int Audio_PlaySimpleSound(int soundId, double priority, int loop) {
    return Play({PlayKind::Simple, soundId, loop, priority});
}

int Audio_PlaySoundAt(int soundId, double x, double y, double z, double ref, double max, double factor, int loop,
                      double priority) {
    PlayArgs a{PlayKind::At, soundId, loop, priority};
    a.x = x;
    a.y = y;
    a.z = z;
    a.ref = ref;
    a.max = max;
    a.factor = factor;
    return Play(a);
}

int Audio_PlaySound(int emitter, int soundId, int loop, double priority) {
    if (!Audio_Active()) return -1;
    CheckCode("Error prior to playing sample 2 %d\n");
    // Play reads the emitter without testing it, so the index, the slot and the active flag are
    // checked here first.
    if (emitter < 0 || static_cast<size_t>(emitter) >= AudioEmitters.size() ||
        AudioEmitters[static_cast<size_t>(emitter)] == nullptr || !AudioEmitters[static_cast<size_t>(emitter)]->active) {
        DebugConsole->Output("Audio_PlaySound Attempting to play sound on inactive emitter %d\n", emitter);
        return -1;
    }
    PlayArgs a{PlayKind::Emitter, soundId, loop, priority};
    a.emitter = AudioEmitters[static_cast<size_t>(emitter)];
    return Play(a);
}

// A softly stopped voice is no longer found, so its instance id counts as ended at once.
CAudioVoice* Audio_FindVoice(int instanceId) {
    for (CAudioVoice* voice : AudioVoices)
        if (voice->active && voice->stopCountdown == 0 && voice->instanceId == instanceId) return voice;
    return nullptr;
}

// Stops in two ways. At once, a plain sample's source is stopped and its voice released; a stream
// is asked to stop and its voice stays active, marked stopped, unless the frame clock is on, when
// the stop is awaited and the voice released. Softly, the voice is silenced, its priority drops to
// -1e9 and its countdown becomes 1.
void Audio_StopVoice(CAudioVoice* voice, bool atOnce) {
    if (voice == nullptr) return;
    // An inactive queue voice still goes on, because its source can hold queued buffers.
    if (!voice->active && !Audio_IsQueueId(voice->soundId)) return;
    const ALuint source = Audio_SourceOf(voice);
    if (atOnce) {
        voice->stopped = true;
        CAudioSound* sound = Audio_GetSound(voice->soundId);
        if (sound != nullptr && sound->StreamedOrCompressed()) {
            if (COggAudio::StopSound(voice->source)) voice->stopMetPlay = true;
            if (AudioFrameClock) {
                COggAudio::AwaitStop(voice->source);
                Audio_ReleaseVoice(voice);
            }
            return;
        }
        if (source != 0) alSourceStop(source);
        const ALenum error = alGetError();
        if (error != AL_NO_ERROR) DebugConsole->Output("Error stopping sound %d error code %d\n", voice->soundId, error);
        Audio_ReleaseVoice(voice);
    } else if (voice->stopCountdown == 0) {
        voice->stopCountdown = 1;
        voice->gain = 0.0f;
        voice->priority = -1e9f;
        if (source != 0) alSourcef(source, AL_GAIN, 0.0f);
    }
}

// The source should have stopped already, since AL rejects a change of buffer on a playing one.
// Audio_ProcessQueue comes before the detach, which takes whatever is still queued off the source.
void Audio_ReleaseVoice(CAudioVoice* voice) {
    voice->active = false;
    voice->stopCountdown = 0;
    voice->stopped = false;
    voice->stopMetPlay = false;
    voice->paused = false;
    if (voice->emitter != nullptr) voice->emitter->RemoveVoice(voice);
    Audio_ProcessQueue(voice, voice->soundId, true);
    const ALuint source = Audio_SourceOf(voice);
    if (source != 0) alSourcei(source, AL_BUFFER, 0);
}

void Audio_StopSound(int id) {
    if (!Audio_Active()) return;
    if (id >= AUDIO_INSTANCE_BASE) {
        // Audio_StopVoice accepts null, so an id that has ended does nothing.
        Audio_StopVoice(Audio_FindVoice(id), false);
        return;
    }
    for (CAudioVoice* voice : AudioVoices)
        if (voice->soundId == id && !voice->stopped) Audio_StopVoice(voice, false);
}

void Audio_StopAll(bool atOnce) {
    if (!Audio_Active()) return;
    for (size_t i = 0; i < AudioVoices.size(); ++i) Audio_StopVoice(AudioVoices[i], atOnce);
}

void Audio_StopGroup(int group) {
    if (!Audio_Active()) return;
    for (CAudioVoice* voice : AudioVoices) {
        if (!voice->active) continue;
        CAudioSound* sound = Audio_GetSound(voice->soundId);
        if (sound != nullptr && sound->audioGroup == group) Audio_StopVoice(voice, false);
    }
}

namespace {

void PauseVoice(CAudioVoice* voice) {
    if (!voice->active) return;
    // The flag matters under the frame clock, where it halts the countdown; otherwise the source's
    // own state tells whether it is paused.
    if (AudioFrameClock) voice->paused = true;
    CAudioSound* sound = Audio_GetSound(voice->soundId);
    if (sound == nullptr) return;
    if (sound->StreamedOrCompressed()) {
        COggAudio::PauseSound(voice->source);
        return;
    }
    const ALuint source = Audio_SourceOf(voice);
    if (SourceInt(source, AL_SOURCE_STATE, AL_INITIAL) == AL_PLAYING) {
        alSourcePause(source);
        const ALenum error = alGetError();
        if (error != AL_NO_ERROR) DebugConsole->Output("Error pausing sound %d error code %d\n", voice->soundId, error);
    }
}

void ResumeVoice(CAudioVoice* voice) {
    if (!voice->active) return;
    voice->paused = false;
    CAudioSound* sound = Audio_GetSound(voice->soundId);
    if (sound == nullptr) return;
    if (sound->StreamedOrCompressed()) {
        COggAudio::ResumeSound(voice->source);
        return;
    }
    const ALuint source = Audio_SourceOf(voice);
    // alSourcePlay would restart a source that is already playing, so a paused one is required.
    if (SourceInt(source, AL_SOURCE_STATE, AL_INITIAL) == AL_PAUSED) {
        alSourcePlay(source);
        const ALenum error = alGetError();
        if (error != AL_NO_ERROR)
            DebugConsole->Output("Error resuming sound %d error code %d\n", voice->soundId, error);
    }
}

}  // namespace

void Audio_PauseSound(int id) {
    if (Audio_Active()) ForIdVoices(id, PauseVoice);
}
void Audio_ResumeSound(int id) {
    if (Audio_Active()) ForIdVoices(id, ResumeVoice);
}
void Audio_PauseAll() {
    if (!Audio_Active()) return;
    for (CAudioVoice* voice : AudioVoices) PauseVoice(voice);
}
void Audio_ResumeAll() {
    if (!Audio_Active()) return;
    for (CAudioVoice* voice : AudioVoices) ResumeVoice(voice);
}

// Paused voices count as playing. Under the frame clock, and for streamed or compressed sounds,
// active alone decides; in the remaining cases the source is asked.
bool Audio_VoiceIsPlaying(CAudioVoice* voice) {
    if (voice == nullptr || !voice->active) return false;
    if (AudioFrameClock) return true;
    CAudioSound* sound = Audio_GetSound(voice->soundId);
    if (sound != nullptr && sound->StreamedOrCompressed()) return true;
    const int state = SourceInt(Audio_SourceOf(voice), AL_SOURCE_STATE, AL_INITIAL);
    return state == AL_PLAYING || state == AL_PAUSED;
}

bool Audio_VoiceIsPaused(CAudioVoice* voice) {
    if (voice == nullptr || !voice->active) return false;
    if (AudioFrameClock) return voice->paused;
    return SourceInt(Audio_SourceOf(voice), AL_SOURCE_STATE, AL_INITIAL) == AL_PAUSED;
}

bool Audio_IsPlaying(int id) {
    if (!Audio_Active()) return false;
    if (id >= AUDIO_INSTANCE_BASE) return Audio_VoiceIsPlaying(Audio_FindVoice(id));
    for (CAudioVoice* voice : AudioVoices)
        if (voice->soundId == id && Audio_VoiceIsPlaying(voice)) return true;
    return false;
}

bool Audio_IsPaused(int id) {
    if (!Audio_Active()) return false;
    if (id >= AUDIO_INSTANCE_BASE) return Audio_VoiceIsPaused(Audio_FindVoice(id));
    for (CAudioVoice* voice : AudioVoices)
        if (voice->soundId == id && Audio_VoiceIsPaused(voice)) return true;
    return false;
}
