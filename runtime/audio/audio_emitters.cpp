// The listener, the master gain, the distance model, listener masks and emitters.
#include <AL/al.h>
#include <AL/alc.h>

#include "runtime/audio/audio_internal.h"
#include "runtime/core/console.h"
#include "runtime/core/option_values.h"
#include "runtime/data/ds_entry_points.h"

// Keeps the listener, the master gain and a table of emitters as plain records and carries them
// into OpenAL. Listener position, velocity and orientation are only stored until
// Audio_ApplyListener sends them, while master gain, distance model, falloff and emitter pitch
// reach OpenAL within the call. An emitter's id is its index in AudioEmitters; a freed emitter
// stays allocated with active cleared, so its id can be handed out again. Emitter position and
// velocity reach the sources in Audio_EmitterPass, which also detaches finished voices. A voice
// and its emitter point at each other, so both links have to change together.
std::vector<CAudioEmitter*> AudioEmitters;
AudioListener* AudioTheListener = nullptr;
int AudioDefaultListenerMask = 1;

namespace {

// The negative test comes before the cast, which would turn -1 into a huge index. An id in range
// can still give nullptr, because the table grows ahead of its records.
CAudioEmitter* EmitterAt(int id) {
    if (id < 0 || static_cast<size_t>(id) >= AudioEmitters.size()) return nullptr;
    return AudioEmitters[static_cast<size_t>(id)];
}

// With the new audio off, all ids resolve to nullptr, so setters do nothing and getters fall back
// to their defaults. A freed emitter is still returned; callers that care must test active, as
// Audio_EmitterExists does.
CAudioEmitter* SelectedEmitter(int id) { return OptionUseNewAudio ? EmitterAt(id) : nullptr; }

void ResetEmitter(CAudioEmitter* e) {
    *e = CAudioEmitter();
    // Has to follow the assignment above, which overwrites the whole record, mask included.
    e->listenerMask = AudioDefaultListenerMask;
}

}  // namespace

void CAudioEmitter::AddVoice(CAudioVoice* voice) {
    voice->emitter = this;
    // The mask is copied at this moment; a later Audio_EmitterSetListenerMask leaves voices
    // already attached as they are.
    voice->listenerMask = listenerMask;
    for (CAudioVoice*& slot : voices) {
        // Filling an empty or finished slot keeps the list from growing with each sound started.
        // With slots {playing, finished, null} the new voice takes the second.
        if (slot == nullptr || !slot->active) {
            slot = voice;
            return;
        }
    }
    voices.push_back(voice);
}

// Empties the slot instead of erasing it, so the vector keeps its size and its iterators stay
// valid. AddVoice fills the hole later.
void CAudioEmitter::RemoveVoice(CAudioVoice* voice) {
    for (CAudioVoice*& slot : voices)
        if (slot == voice) slot = nullptr;
    voice->emitter = nullptr;
}

// Index 0 is the one listener; another index, or a call before the listener is created, is
// ignored.
void Audio_ListenerSetPosition(int index, float x, float y, float z) {
    if (index != 0 || AudioTheListener == nullptr) return;
    AudioTheListener->x = x;
    AudioTheListener->y = y;
    AudioTheListener->z = z;
}

void Audio_ListenerSetVelocity(int index, float x, float y, float z) {
    if (index != 0 || AudioTheListener == nullptr) return;
    AudioTheListener->vx = x;
    AudioTheListener->vy = y;
    AudioTheListener->vz = z;
}

void Audio_ListenerSetOrientation(int index, float lx, float ly, float lz, float ux, float uy, float uz) {
    if (index != 0 || AudioTheListener == nullptr) return;
    AudioListener* l = AudioTheListener;
    l->lookX = lx;
    l->lookY = ly;
    l->lookZ = lz;
    l->upX = ux;
    l->upY = uy;
    l->upZ = uz;
}

int Audio_ListenerGetData(int index) {
    if (index != 0 || AudioTheListener == nullptr) return -1;
    const AudioListener* l = AudioTheListener;
    const DsMapEntry entries[] = {
        {"x", l->x, nullptr},           {"y", l->y, nullptr},           {"z", l->z, nullptr},
        {"vx", l->vx, nullptr},         {"vy", l->vy, nullptr},         {"vz", l->vz, nullptr},
        {"lookat_x", l->lookX, nullptr}, {"lookat_y", l->lookY, nullptr}, {"lookat_z", l->lookZ, nullptr},
        {"up_x", l->upX, nullptr},      {"up_y", l->upY, nullptr},      {"up_z", l->upZ, nullptr},
    };
    // The count has to match the entries above: four vectors of three components.
    return CreateDsMap(12, entries);
}

void Audio_ApplyListener() {
    // OpenAL calls act on the current context, so without one there is nothing to set.
    if (AudioTheListener == nullptr || alcGetCurrentContext() == nullptr) return;
    const AudioListener* l = AudioTheListener;
    alListener3f(AL_POSITION, l->x, l->y, l->z);
    // alGetError returns the stored error and clears it. Reading it after each setting lets the
    // message name the one that failed.
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) DebugConsole->Output("Error setting listener position %d\n", error);
    alListener3f(AL_VELOCITY, l->vx, l->vy, l->vz);
    error = alGetError();
    if (error != AL_NO_ERROR) DebugConsole->Output("Error setting listener velocity %d\n", error);
    // AL_ORIENTATION takes six floats, the look-at vector first and the up vector after it.
    const ALfloat orientation[6] = {l->lookX, l->lookY, l->lookZ, l->upX, l->upY, l->upZ};
    alListenerfv(AL_ORIENTATION, orientation);
    error = alGetError();
    if (error != AL_NO_ERROR) DebugConsole->Output("Error setting listener orientation %d\n", error);
}

void Audio_SetMasterGain(int index, double gain) {
    if (!Audio_Active()) return;
    // OpenAL rejects a negative gain, so it becomes silence. There is no upper limit here.
    if (gain < 0.0) gain = 0.0;
    if (index != 0 || AudioTheListener == nullptr) return;
    AudioTheListener->gain = static_cast<float>(gain);
    alListenerf(AL_GAIN, static_cast<float>(gain));
}

// Answers from the stored float, not from OpenAL, so a gain set as 0.1 comes back as the nearest
// float to it.
double Audio_GetMasterGain(int index) {
    return index == 0 && AudioTheListener != nullptr ? AudioTheListener->gain : 0.0;
}

void Audio_SetFalloffModel(int model) {
    if (Audio_SoundOff()) return;
    // The position in this table is the model number callers pass: 0 turns distance attenuation
    // off and 4 picks AL_LINEAR_DISTANCE_CLAMPED. The range check below has to follow the table's
    // length.
    static const ALenum models[] = {AL_NONE,
                                    AL_INVERSE_DISTANCE,
                                    AL_INVERSE_DISTANCE_CLAMPED,
                                    AL_LINEAR_DISTANCE,
                                    AL_LINEAR_DISTANCE_CLAMPED,
                                    AL_EXPONENT_DISTANCE,
                                    AL_EXPONENT_DISTANCE_CLAMPED};
    if (model < 0 || model > 6) {
        DebugConsole->Output("Attempting to set audio falloff to unknown model\n");
        return;
    }
    alDistanceModel(models[model]);
}

int Audio_GetListenerMask() { return AudioDefaultListenerMask; }
// Emitters copy this value when their record is built or reset; existing records keep the mask
// they have.
void Audio_SetListenerMask(int mask) { AudioDefaultListenerMask = mask; }

int Audio_GetListenerInfo(int index) {
    if (index != 0) return -1;
    const DsMapEntry entries[] = {{"name", 0, "Default"}, {"mask", 1, nullptr}, {"index", 0, nullptr}};
    return CreateDsMap(3, entries);
}

int Audio_GetListenerCount() { return 1; }

// Masks belong to playing instances, so a plain sound id, an unknown instance or inactive audio
// gives 1.
int Audio_GetSoundListenerMask(int id) {
    if (!Audio_Active() || id < AUDIO_INSTANCE_BASE) return 1;
    CAudioVoice* voice = Audio_FindVoice(id);
    return voice != nullptr ? voice->listenerMask : 1;
}

void Audio_SetSoundListenerMask(int id, int mask) {
    if (!Audio_Active() || id < AUDIO_INSTANCE_BASE) return;
    if (CAudioVoice* voice = Audio_FindVoice(id)) voice->listenerMask = mask;
}

// Hands out the lowest free index, or -1 with the new audio off. Records for null slots are built
// only when the search reaches them.
int Audio_CreateEmitter() {
    if (!OptionUseNewAudio) return -1;
    for (size_t i = 0; i < AudioEmitters.size(); ++i) {
        if (AudioEmitters[i] == nullptr) {
            AudioEmitters[i] = new CAudioEmitter();
            AudioEmitters[i]->listenerMask = AudioDefaultListenerMask;
        }
        if (!AudioEmitters[i]->active) {
            AudioEmitters[i]->active = true;
            return static_cast<int>(i);
        }
    }
    const size_t index = AudioEmitters.size();
    // Grows by eight slots at once. With eight emitters in use the new id is 8, the size becomes
    // 16, and slots 9 to 15 stay null until later calls reach them.
    AudioEmitters.resize(index + 8, nullptr);
    AudioEmitters[index] = new CAudioEmitter();
    ResetEmitter(AudioEmitters[index]);
    AudioEmitters[index]->active = true;
    return static_cast<int>(index);
}

void Audio_FreeEmitter(int id) {
    CAudioEmitter* e = SelectedEmitter(id);
    if (e == nullptr) return;
    for (CAudioVoice* voice : e->voices) {
        // Skips voices that are already counting down to a stop or have no source.
        if (voice != nullptr && voice->active && voice->stopCountdown == 0 && Audio_SourceOf(voice) != 0)
            Audio_StopSound(voice->instanceId);
    }
    // The record stays in the table, so the ids of other emitters don't shift.
    e->active = false;
}

bool Audio_EmitterExists(int id) {
    CAudioEmitter* e = SelectedEmitter(id);
    return e != nullptr && e->active;
}

void Audio_EmitterSetPosition(int id, float x, float y, float z) {
    if (CAudioEmitter* e = SelectedEmitter(id)) {
        e->x = x;
        e->y = y;
        e->z = z;
    }
}

void Audio_EmitterSetVelocity(int id, float x, float y, float z) {
    if (CAudioEmitter* e = SelectedEmitter(id)) {
        e->vx = x;
        e->vy = y;
        e->vz = z;
    }
}

// All three values are written in each case; zeros stand for an unknown id or sound being off.
void Audio_EmitterGetPosition(int id, float out[3]) {
    CAudioEmitter* e = Audio_SoundOff() ? nullptr : SelectedEmitter(id);
    out[0] = e != nullptr ? e->x : 0.0f;
    out[1] = e != nullptr ? e->y : 0.0f;
    out[2] = e != nullptr ? e->z : 0.0f;
}

void Audio_EmitterGetVelocity(int id, float out[3]) {
    CAudioEmitter* e = Audio_SoundOff() ? nullptr : SelectedEmitter(id);
    out[0] = e != nullptr ? e->vx : 0.0f;
    out[1] = e != nullptr ? e->vy : 0.0f;
    out[2] = e != nullptr ? e->vz : 0.0f;
}

void Audio_EmitterSetFalloff(int id, float ref, float max, float factor) {
    CAudioEmitter* e = SelectedEmitter(id);
    if (e == nullptr) return;
    e->falloffRef = ref;
    e->falloffMax = max;
    e->falloffFactor = factor;
    // Playing voices get the new falloff at once, since Audio_EmitterPass sends only position and
    // velocity.
    for (CAudioVoice* voice : e->voices) {
        if (voice == nullptr || !Audio_VoiceIsPlaying(voice)) continue;
        const ALuint source = Audio_SourceOf(voice);
        if (source == 0) continue;
        alSourcef(source, AL_MAX_DISTANCE, max);
        alSourcef(source, AL_REFERENCE_DISTANCE, ref);
        alSourcef(source, AL_ROLLOFF_FACTOR, factor);
        // One check covers the three calls above, so the message can't tell which value was
        // refused.
        const ALenum error = alGetError();
        if (error != AL_NO_ERROR) DebugConsole->Output("Error updating emitter\n");
    }
}

void Audio_EmitterSetGain(int id, float gain) {
    CAudioEmitter* e = SelectedEmitter(id);
    // A negative gain is ignored, not clamped to 0 as in Audio_SetMasterGain. Sources are not
    // touched here; the new value counts when Audio_VoiceGainProduct is next worked out.
    if (e != nullptr && gain >= 0.0f) e->gain = gain;
}

float Audio_EmitterGetGain(int id) {
    CAudioEmitter* e = Audio_SoundOff() ? nullptr : SelectedEmitter(id);
    return e != nullptr ? e->gain : 0.0f;
}

void Audio_EmitterSetPitch(int id, float pitch) {
    CAudioEmitter* e = SelectedEmitter(id);
    if (e == nullptr || pitch < 0.0f) return;
    e->pitch = pitch;
    for (CAudioVoice* voice : e->voices) {
        if (voice == nullptr || !voice->active || voice->stopCountdown != 0) continue;
        const ALuint source = Audio_SourceOf(voice);
        CAudioSound* sound = Audio_GetSound(voice->soundId);
        if (source == 0 || sound == nullptr) continue;
        // The source gets the product of both pitches: emitter 1.5 and sound 2.0 give 3.0.
        // Audio_SetPitch multiplies the same pair, so the order of the two calls doesn't matter.
        alSourcef(source, AL_PITCH, pitch * sound->pitch);
    }
}

float Audio_EmitterGetPitch(int id) {
    CAudioEmitter* e = Audio_SoundOff() ? nullptr : SelectedEmitter(id);
    // Pitch is a multiplier, so the neutral fallback is 1, where the gain getter gives 0.
    return e != nullptr ? e->pitch : 1.0f;
}

int Audio_EmitterGetListenerMask(int id) {
    CAudioEmitter* e = Audio_SoundOff() ? nullptr : SelectedEmitter(id);
    return e != nullptr ? e->listenerMask : 1;
}

void Audio_EmitterSetListenerMask(int id, int mask) {
    if (Audio_SoundOff()) return;
    if (CAudioEmitter* e = SelectedEmitter(id)) e->listenerMask = mask;
}

void Audio_EmitterPass() {
    for (CAudioEmitter* e : AudioEmitters) {
        if (e == nullptr || !e->active) continue;
        // Taken by reference so that a finished voice's slot can be emptied in place during the
        // loop.
        for (CAudioVoice*& voice : e->voices) {
            if (voice == nullptr) continue;
            CAudioSound* sound = Audio_GetSound(voice->soundId);
            const ALuint source = Audio_SourceOf(voice);
            bool finished = !voice->active;
            // By the frame clock the count ends a voice, never its source.
            if (!finished && !AudioFrameClock && !(sound != nullptr && sound->StreamedOrCompressed())) {
                // Without a source the state stays AL_INITIAL, so the voice counts as finished. A
                // paused source does not.
                ALint state = AL_INITIAL;
                if (source != 0) alGetSourcei(source, AL_SOURCE_STATE, &state);
                finished = state != AL_PLAYING && state != AL_PAUSED;
            }
            if (finished) {
                voice->active = false;
                voice->stopCountdown = 0;
                voice->stopped = false;
                voice->emitter = nullptr;
                // Writes null into the emitter's slot. It has to come last, because the lines
                // above still reach the voice through this reference.
                voice = nullptr;
                continue;
            }
            // A voice ended by the frame clock or by streaming can be live without a source, and
            // then there is nothing to move.
            if (source == 0) continue;
            alSource3f(source, AL_POSITION, e->x, e->y, e->z);
            alSource3f(source, AL_VELOCITY, e->vx, e->vy, e->vz);
            const ALenum error = alGetError();
            if (error != AL_NO_ERROR) DebugConsole->Output("Error updating emitter\n");
        }
    }
}

void Audio_FreeEmitters() {
    // Deleting a null slot is harmless, so the unused part of the table needs no check.
    for (CAudioEmitter* e : AudioEmitters) delete e;
    AudioEmitters.clear();
}
