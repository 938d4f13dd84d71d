// The new audio system in time: start, the per-frame tick, shutdown, the
// sync-group front end and the voice overlay.
#include <AL/al.h>
#include <AL/alc.h>

#include "runtime/audio/audio_internal.h"
#include "runtime/audio/audio_ogg.h"
#include "runtime/core/command_line_flags.h"
#include "runtime/core/console.h"
#include "runtime/core/memory_manager.h"
#include "runtime/core/option_values.h"

// Audio_Tick calls this for each active voice that is not counting down to a stop.
void Audio_VoiceFade(CAudioVoice* voice);

// When sound is off the option itself is cleared, so every later test of OptionUseNewAudio, such
// as those in Audio_Tick and Audio_Quit, returns early and nothing touches OpenAL.
void Audio_Init() {
    if (Audio_SoundOff()) {
        OptionUseNewAudio = false;
        return;
    }
    if (!OptionUseNewAudio) return;
    if (AudioTheListener == nullptr) AudioTheListener = new AudioListener();
    Audio_CreateSources(AudioChannelCount + 1);
    alDistanceModel(AL_INVERSE_DISTANCE);
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    // OpenAL takes six floats here: the look direction (0, 0, 1), then the up direction (0, 1, 0).
    // They match the defaults of AudioListener.
    const ALfloat orientation[6] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    Audio_CheckALError("Audio_Init");
}

void Audio_Tick() {
    if (!OptionUseNewAudio) return;
    CAudioGroupManager::Tick();
    if (AudioTheListener != nullptr) Audio_ApplyListener();
    Audio_CheckALError("Audio_Tick Start");
    // Runs ahead of the voice loop, so a voice whose stream has ended is released before fades and
    // gains are worked out.
    COggAudio::Tick();
    Audio_SoundFades();
    Audio_FrameClockStep();
    for (size_t i = 0; i < AudioVoices.size(); ++i) {
        CAudioVoice* voice = AudioVoices[i];
        if (!voice->active) continue;
        // A nonzero countdown rises by one each tick and the voice is stopped for good on reaching
        // 3: set to 1, it becomes 2 on the next tick and 3 on the one after. Until then the voice
        // gets no fade and no gain update. A count that passes 3 goes back to 0.
        if (voice->stopCountdown != 0) {
            ++voice->stopCountdown;
            if (voice->stopCountdown == 3) Audio_StopVoice(voice, true);
            else if (voice->stopCountdown > 3) voice->stopCountdown = 0;
            continue;
        }
        Audio_VoiceFade(voice);
        if (voice->source >= 0 && static_cast<size_t>(voice->source) < AudioSources.size() &&
            AudioSources[static_cast<size_t>(voice->source)] != 0)
            alSourcef(AudioSources[static_cast<size_t>(voice->source)], AL_GAIN, Audio_VoiceGainProduct(voice));
    }
    Audio_EmitterPass();
    Audio_CapturePass();
    Audio_QueuePass();
    Audio_CheckALError("Audio_Tick End");
}

// The order matters. Stream threads and sync groups hold pointers to sounds, so
// COggAudio::Shutdown ends them before any sound is deleted. Voices and emitters point at each
// other, so both sides are unlinked before the voices go.
void Audio_Quit() {
    if (!OptionUseNewAudio) return;
    Audio_StopAll(true);
    COggAudio::Shutdown();
    CAudioGroupManager::Clear();
    for (CAudioEmitter* e : AudioEmitters) {
        if (e == nullptr) continue;
        for (CAudioVoice* voice : e->voices)
            if (voice != nullptr) voice->emitter = nullptr;
        e->voices.clear();
    }
    Audio_DeleteVoicesAndSources();
    Audio_FreeSounds();
    Audio_FreeRuntimeSounds();
}

void Audio_FreeSounds() {
    for (CAudioSound*& sound : AudioSounds) {
        delete sound;
        sound = nullptr;
    }
    AudioSounds.clear();
    for (char* name : AudioNames) MEM_FREE(name);
    AudioNames.clear();
    ++AudioNamesVersion;
}

int Audio_IsNewSystem() { return OptionUseNewAudio ? 1 : 0; }

// Each step is tried only if the one before gave a result, so without a current context the answer
// is an empty string, never null.
const char* Audio_GetDeviceName() {
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context != nullptr ? alcGetContextsDevice(context) : nullptr;
    const char* name = device != nullptr ? alcGetString(device, ALC_DEVICE_SPECIFIER) : nullptr;
    return name != nullptr ? name : "";
}

// The mask is assigned whole: this overlay replaces the sync-group one, and turning it off clears
// every bit.
void Audio_SetDebug(bool on) { DebugOverlayMask = on ? 16 : 0; }

void Audio_SetSyncGroupDebug(int group) {
    DebugOverlayMask = group != -1 ? 32 : 0;
    COggAudio::SetSyncGroupDebug(group);
}

int Audio_CreateSyncGroup(bool loop) {
    const int id = COggAudio::CreateSyncGroup(loop);
    Audio_CheckALError("Audio_CreateSyncGroup");
    return id;
}
void Audio_DestroySyncGroup(int id) { COggAudio::DestroySyncGroup(id); }
void Audio_StartSyncGroup(int id) { COggAudio::StartSyncGroup(id); }
void Audio_StopSyncGroup(int id) { COggAudio::StopSyncGroup(id); }
void Audio_PauseSyncGroup(int id) { COggAudio::PauseSyncGroup(id); }
void Audio_ResumeSyncGroup(int id) { COggAudio::ResumeSyncGroup(id); }
float Audio_GetSyncGroupTrackPos(int id) { return COggAudio::GetSyncGroupTrackPos(id); }
bool Audio_SyncGroupIsPlaying(int id) { return Audio_Active() && COggAudio::SyncGroupIsPlaying(id); }

// Returns the slot in the group, or -1 when the sound cannot be played there. The sound's group
// must be loaded first, because its data is read while the sync group plays.
int Audio_PlayInSyncGroup(int group, int soundId) {
    if (!Audio_Active()) return -1;
    CAudioSound* sound = Audio_GetSound(soundId);
    if (sound == nullptr) {
        DebugConsole->Output("Error: no sound exists for soundid %d\n", soundId);
        return -1;
    }
    if (!sound->StreamedOrCompressed()) {
        DebugConsole->Output("Error: cannot play uncompressed sounds in a sync group\n");
        return -1;
    }
    if (!CAudioGroupManager::IsLoaded(sound->audioGroup)) {
        DebugConsole->Output("%s: Audio Group %d is not loaded\n", Audio_GetSoundName(soundId), sound->audioGroup);
        return -1;
    }
    // Must come before PlaySound, which refuses a streamed sound whose path is still empty.
    Audio_ResolveStreamPath(sound);
    return COggAudio::PlaySound(-1, sound, false, 0.0f, 1, group);
}
