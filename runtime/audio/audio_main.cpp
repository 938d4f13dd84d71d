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
#include "runtime/run/debug_overlay.h"

void Audio_VoiceFade(CAudioVoice* voice);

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
    const ALfloat orientation[6] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    Audio_CheckALError("Audio_Init");
}

void Audio_Tick() {
    if (!OptionUseNewAudio) return;
    CAudioGroupManager::Tick();
    if (AudioTheListener != nullptr) Audio_ApplyListener();
    Audio_CheckALError("Audio_Tick Start");
    COggAudio::Tick();
    Audio_SoundFades();
    for (size_t i = 0; i < AudioVoices.size(); ++i) {
        CAudioVoice* voice = AudioVoices[i];
        if (!voice->active) continue;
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
    for (CAudioSound*& sound : AudioSounds) {
        delete sound;
        sound = nullptr;
    }
    AudioSounds.clear();
    for (char* name : AudioNames) MEM_FREE(name);
    AudioNames.clear();
    Audio_FreeRuntimeSounds();
}

int Audio_IsNewSystem() { return OptionUseNewAudio ? 1 : 0; }

const char* Audio_GetDeviceName() {
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context != nullptr ? alcGetContextsDevice(context) : nullptr;
    const char* name = device != nullptr ? alcGetString(device, ALC_DEVICE_SPECIFIER) : nullptr;
    return name != nullptr ? name : "";
}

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
    Audio_ResolveStreamPath(sound);
    return COggAudio::PlaySound(-1, sound, false, 0.0f, 1, group);
}

void Audio_DrawDebug() {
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
        Debug_DrawTextOutlined(10 + 2 * w8 + 2 * w3, y, outline, white, "%d", static_cast<int>(gain * 65536.0f));
        Debug_DrawTextOutlined(10 + 2 * w8 + 2 * w3 + w5, y, outline, white, "%08x", offset);
        float x = 10 + 3 * w8 + 2 * w3 + w5;
        for (int j = 0; j < queued; ++j) {
            Debug_DrawRect(x, y, 100, h, white);
            Debug_DrawTextOutlined(x + 40, y, outline, 0xFF0000FFu, "%d", j);
            if (j == 0 && size > 0)
                Debug_DrawRect(x + static_cast<float>(offset) * 100.0f * static_cast<float>(bits / 8) *
                                       static_cast<float>(channels) / static_cast<float>(size),
                               y, 1, h, 0xFF0000FFu);
            x += 105;
        }
        y += h;
    }
}

void Audio_DebugOggStreams() { COggAudio::DrawDebug(); }
