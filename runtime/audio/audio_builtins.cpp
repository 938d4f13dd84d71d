// The audio_*, sound_*, cd_* and MCI_command built-in functions and their
// registration.
#include <cstring>

#include "runtime/audio/audio.h"
#include "runtime/audio/audio_internal.h"
#include "runtime/audio/sound_legacy.h"
#include "runtime/core/argget.h"
#include "runtime/core/builtin_result.h"
#include "runtime/core/command_line_flags.h"
#include "runtime/core/console.h"
#include "runtime/core/error_report.h"
#include "runtime/core/functions.h"
#include "runtime/core/option_values.h"

namespace {

// Connects the names scripts call to the audio code. Function_Audio_Init hands each entry of Rows
// to Function_Add, and a handler then reads its arguments by position, calls one back-end function
// and writes any answer to result. The guards differ by family: sound_* handlers mostly need the
// legacy system chosen and audio enabled, AUDIO_ROW handlers need only audio enabled, and the CD
// and MCI ones test nothing. A handler stopped by its guard leaves result as it came in. The
// argument count passed in is ignored, so Rows must state the right one.
#define BUILTIN(NAME) void NAME(RValue& result, CInstance*, CInstance*, int, RValue* args)

// Marks the result as a number without writing a value, so the value is whatever result held
// before. Used by the sync group commands and audio_debug, which have no answer of their own.
void KindOnly(RValue& result) { result.kind = KIND_NUMBER; }
// Goes through uint32_t so that a mask with the top bit set reaches the script as a positive
// number: -1 becomes 4294967295. Converting the int directly would give -1.
double Mask(int mask) { return static_cast<double>(static_cast<uint32_t>(mask)); }
// Read again on each call, so a change of AudioDisabled takes effect at the next built-in.
bool Off() { return AudioDisabled; }

// These four readers take the argument array and a position, and none checks the position against
// the number of arguments given.
int I(RValue* args, int i) { return TKGetInt32(args, i); }
double R(RValue* args, int i) { return TKGetReal(args, i); }
float F(RValue* args, int i) { return TKGetFloat(args, i); }
// Unlike F, this reads the argument as a double and narrows it here. Positions, velocities,
// orientations, emitter settings and falloff values use it; F serves the gains, pitches and track
// positions of sounds and groups, and the legacy global volume.
float RF(RValue* args, int i) { return static_cast<float>(TKGetReal(args, i)); }

// ---- Legacy sound ----

bool LegacyGuard() { return !OptionUseNewAudio && !AudioDisabled; }

// The legacy sound of argument 0; reports a missing one.
CSound* LegacySound(RValue* args) {
    // The index is checked by Sound_Get alone, and a null answer means that the table has no such
    // sound.
    CSound* sound = Sound_Get(TKGetInt32(args, 0));
    // The error is reported, but null is still returned, so each caller must test the pointer
    // before using it.
    if (sound == nullptr) Error_ReportRuntime("Sound does not exist.", false);
    return sound;
}

// Hands the index straight to Sound_Play without LegacySound, so a missing sound is not reported
// from here. sound_loop differs only in the loop flag.
BUILTIN(F_SoundPlay) {
    (void)result;
    if (LegacyGuard()) Sound_Play(I(args, 0), false);
}
BUILTIN(F_SoundLoop) {
    (void)result;
    if (LegacyGuard()) Sound_Play(I(args, 0), true);
}
// Stops one sound, found by its index. The back end is given both the file name and the device id,
// as it is for sound_isplaying; volume, pan and effects go by the id alone.
BUILTIN(F_SoundStop) {
    (void)result;
    if (!LegacyGuard()) return;
    if (CSound* s = LegacySound(args)) LegacySound_Stop(s->fileName, s->GetSoundId());
}
BUILTIN(F_SoundStopAll) {
    (void)result;
    (void)args;
    // Needs no sound, so nothing is looked up and no missing sound can be reported.
    if (LegacyGuard()) LegacySound_StopAll();
}
// Uses Sound_Get rather than LegacySound: asking about a sound that does not exist answers 0
// without an error. With the legacy system off, result is not written at all, not even with 0.
BUILTIN(F_SoundIsPlaying) {
    if (!LegacyGuard()) return;
    CSound* s = Sound_Get(I(args, 0));
    // The null test comes first, so fileName and GetSoundId are never reached for a missing sound.
    Real(result, s != nullptr && LegacySound_IsPlaying(s->fileName, s->GetSoundId()) ? 1.0 : 0.0);
}
// Stores the volume in the sound as well as sending it to the device, so the setting outlives this
// call. Compare sound_fade, which only sends it.
BUILTIN(F_SoundVolume) {
    (void)result;
    if (!LegacyGuard()) return;
    CSound* s = LegacySound(args);
    if (s == nullptr) return;
    s->volume = R(args, 1);
    // The last argument is fixed at 1, where sound_fade passes the script's third argument.
    LegacySound_SetVolume(s->GetSoundId(), s->volume, 1);
}
// Leaves the sound's stored volume alone: after sound_volume sets 0.8 and a fade goes to 0,
// s->volume is still 0.8.
BUILTIN(F_SoundFade) {
    (void)result;
    if (!LegacyGuard()) return;
    CSound* s = LegacySound(args);
    if (s == nullptr) return;
    // Read into a local so that argument 1 is converted before argument 2. C++ does not fix the
    // order in which the arguments of one call are evaluated.
    const double volume = R(args, 1);
    LegacySound_SetVolume(s->GetSoundId(), volume, I(args, 2));
}
// The pan goes to the device only; nothing is kept in the CSound.
BUILTIN(F_SoundPan) {
    (void)result;
    if (!LegacyGuard()) return;
    CSound* s = LegacySound(args);
    if (s != nullptr) LegacySound_SetPan(s->GetSoundId(), R(args, 1));
}
// Acts on the legacy system as a whole, so argument 0 is the tempo and not a sound index. The
// global volume and search directory below work the same way.
BUILTIN(F_SoundBackgroundTempo) {
    (void)result;
    if (LegacyGuard()) LegacySound_SetTempo(R(args, 0));
}
BUILTIN(F_SoundGlobalVolume) {
    (void)result;
    if (LegacyGuard()) LegacySound_SetMasterVolume(F(args, 0));
}
BUILTIN(F_SoundSetSearchDirectory) {
    (void)result;
    if (LegacyGuard()) LegacySound_SetSearchDirectory(TKGetString(args, 0));
}
// Argument 1 is passed on as one integer for all effects, while the sound_effect_* rows for single
// effects use LoadOnly and ignore their settings.
BUILTIN(F_SoundEffectSet) {
    (void)result;
    if (!LegacyGuard()) return;
    CSound* s = LegacySound(args);
    if (s != nullptr) LegacySound_SetEffects(s->GetSoundId(), I(args, 1));
}

// The rows whose back end does nothing: the sound is loaded into the device.
template <bool LegacyOnly>
void LoadOnly(RValue&, CInstance*, CInstance*, int, RValue* args) {
    // With LegacyOnly true the row works only under the legacy system. With false it needs only
    // enabled audio, so sound_3d_set_sound_velocity, _distance and _cone also look up the legacy
    // sound, and report a missing one, when the new system is in use.
    if (LegacyOnly ? !LegacyGuard() : AudioDisabled) return;
    // GetSoundId is called for its effect and its answer is dropped. The arguments after the first
    // are never read.
    if (CSound* s = LegacySound(args)) s->GetSoundId();
}

// ---- CD and MCI ----

BUILTIN(F_CdInit) {
    (void)result;
    (void)args;
    // The status CD_Init answers is dropped, and result is left untouched. The other cd_* commands
    // that carry out an action treat their status the same way.
    CD_Init();
}
// Like the other cd_* queries, this tests neither AudioDisabled nor the choice of audio system, so
// it writes a number on each call.
BUILTIN(F_CdPresent) {
    (void)args;
    Real(result, CD_Present() ? 1 : 0);
}
BUILTIN(F_CdNumber) {
    (void)args;
    Real(result, CD_Number());
}
BUILTIN(F_CdPlaying) {
    (void)args;
    Real(result, CD_Playing() ? 1 : 0);
}
BUILTIN(F_CdPaused) {
    (void)args;
    Real(result, CD_Paused() ? 1 : 0);
}
BUILTIN(F_CdTrack) {
    (void)args;
    Real(result, CD_Track());
}
BUILTIN(F_CdLength) {
    (void)args;
    Real(result, CD_Length());
}
// The only cd_* query with an argument: the track is passed on as given, and CD_TrackLength has to
// deal with a number that is out of range.
BUILTIN(F_CdTrackLength) { Real(result, CD_TrackLength(I(args, 0))); }
BUILTIN(F_CdPosition) {
    (void)args;
    Real(result, CD_Position());
}
BUILTIN(F_CdTrackPosition) {
    (void)args;
    Real(result, CD_TrackPosition());
}
BUILTIN(F_CdPlay) {
    (void)result;
    // Read first so that the first track is converted before the last one, whatever order the
    // compiler picks for the arguments of a call.
    const int first = I(args, 0);
    CD_Play(first, I(args, 1));
}
BUILTIN(F_CdStop) {
    (void)result;
    (void)args;
    CD_Stop();
}
BUILTIN(F_CdPause) {
    (void)result;
    (void)args;
    CD_Pause();
}
BUILTIN(F_CdResume) {
    (void)result;
    (void)args;
    CD_Resume();
}
BUILTIN(F_CdSetPosition) {
    (void)result;
    // The position is read as an integer of milliseconds, as the parameter of CD_SetPosition says,
    // so a script cannot ask for a finer step.
    CD_SetPosition(I(args, 0));
}
BUILTIN(F_CdSetTrackPosition) {
    (void)result;
    CD_SetTrackPosition(I(args, 0));
}
BUILTIN(F_CdOpenDoor) {
    (void)result;
    (void)args;
    CD_OpenDoor();
}
BUILTIN(F_CdCloseDoor) {
    (void)result;
    (void)args;
    CD_CloseDoor();
}
BUILTIN(F_MciCommand) {
    // Holds the reply text. A script sees at most 254 characters if the size passed below counts
    // the terminator, 255 if it does not.
    char answer[256];
    std::memset(answer, 0, sizeof answer);
    // Passing 255 for a buffer of 256 zeroed bytes keeps the last byte 0, so the text is
    // terminated even if the reply fills the whole size. The error code is dropped; a command that
    // writes no reply gives the script an empty string.
    MCI_SendString(TKGetString(args, 0), answer, 255);
    RValue_AssignString(&result, answer);
}

// ---- New audio system ----

#define AUDIO_ROW(NAME, BODY)                                              \
    void NAME(RValue& result, CInstance*, CInstance*, int, RValue* args) { \
        (void)result;                                                      \
        (void)args;                                                        \
        if (Off()) return;                                                 \
        BODY;                                                              \
    }

// AUDIO_ROW tests Off before its body runs, so with audio disabled no argument is even converted.
// A body may hold several statements parted by semicolons, but a comma outside parentheses would
// split it into extra macro arguments. The three listener calls without an index act on listener
// 0, as audio_master_gain does. The audio_*_music rows only print a notice, and
// audio_music_is_playing also answers 0.
AUDIO_ROW(F_AudioListenerPosition, Audio_ListenerSetPosition(0, RF(args, 0), RF(args, 1), RF(args, 2)))
AUDIO_ROW(F_AudioListenerVelocity, Audio_ListenerSetVelocity(0, RF(args, 0), RF(args, 1), RF(args, 2)))
AUDIO_ROW(F_AudioListenerOrientation, Audio_ListenerSetOrientation(0, RF(args, 0), RF(args, 1), RF(args, 2),
                                                                   RF(args, 3), RF(args, 4), RF(args, 5)))
AUDIO_ROW(F_AudioEmitterPosition, Audio_EmitterSetPosition(I(args, 0), RF(args, 1), RF(args, 2), RF(args, 3)))
AUDIO_ROW(F_AudioEmitterVelocity, Audio_EmitterSetVelocity(I(args, 0), RF(args, 1), RF(args, 2), RF(args, 3)))
AUDIO_ROW(F_AudioSystem, Real(result, Audio_IsNewSystem()))
AUDIO_ROW(F_AudioEmitterCreate, Real(result, Audio_CreateEmitter()))
AUDIO_ROW(F_AudioEmitterFree, Audio_FreeEmitter(I(args, 0)))
AUDIO_ROW(F_AudioPlaySound, Real(result, Audio_PlaySimpleSound(I(args, 0), R(args, 1), I(args, 2))))
AUDIO_ROW(F_AudioPlaySoundOn, Real(result, Audio_PlaySound(I(args, 0), I(args, 1), I(args, 2), R(args, 3))))
AUDIO_ROW(F_AudioPlaySoundAt, Real(result, Audio_PlaySoundAt(I(args, 0), R(args, 1), R(args, 2), R(args, 3), R(args, 4),
                                                           R(args, 5), R(args, 6), I(args, 7), R(args, 8))))
AUDIO_ROW(F_AudioFalloffSetModel, Audio_SetFalloffModel(I(args, 0)))
AUDIO_ROW(F_AudioStopSound, Audio_StopSound(I(args, 0)))
AUDIO_ROW(F_AudioPauseSound, Audio_PauseSound(I(args, 0)))
AUDIO_ROW(F_AudioResumeSound, Audio_ResumeSound(I(args, 0)))
AUDIO_ROW(F_AudioPauseAll, Audio_PauseAll())
AUDIO_ROW(F_AudioResumeAll, Audio_ResumeAll())
AUDIO_ROW(F_AudioIsPlaying, Real(result, Audio_IsPlaying(I(args, 0)) ? 1 : 0))
AUDIO_ROW(F_AudioIsPaused, Real(result, Audio_IsPaused(I(args, 0)) ? 1 : 0))
AUDIO_ROW(F_AudioExists, Real(result, Audio_Exists(I(args, 0)) ? 1 : 0))
AUDIO_ROW(F_AudioMasterGain, Audio_SetMasterGain(0, R(args, 0)))
AUDIO_ROW(F_AudioEmitterExists, Real(result, Audio_EmitterExists(I(args, 0)) ? 1 : 0))
AUDIO_ROW(F_AudioGetType, Real(result, Audio_GetType(I(args, 0))))
AUDIO_ROW(F_AudioEmitterGain, Audio_EmitterSetGain(I(args, 0), RF(args, 1)))
AUDIO_ROW(F_AudioEmitterPitch, Audio_EmitterSetPitch(I(args, 0), RF(args, 1)))
AUDIO_ROW(F_AudioEmitterFalloff, Audio_EmitterSetFalloff(I(args, 0), RF(args, 1), RF(args, 2), RF(args, 3)))
AUDIO_ROW(F_AudioChannelNum, Audio_SetChannelCount(I(args, 0)))
AUDIO_ROW(F_AudioPlayMusic, DebugConsole->Output("audio_play_music :: deprecated function\n"))
AUDIO_ROW(F_AudioStopMusic, DebugConsole->Output("audio_stop_music :: deprecated function\n"))
AUDIO_ROW(F_AudioPauseMusic, DebugConsole->Output("audio_pause_music :: deprecated function\n"))
AUDIO_ROW(F_AudioResumeMusic, DebugConsole->Output("audio_resume_music :: deprecated function\n"))
AUDIO_ROW(F_AudioMusicIsPlaying, DebugConsole->Output("audio_music_is_playing :: deprecated function\n");
          Real(result, 0))
AUDIO_ROW(F_AudioMusicGain, DebugConsole->Output("audio_music_gain :: deprecated function\n"))
AUDIO_ROW(F_AudioSoundGain, Audio_SetGain(I(args, 0), F(args, 1), I(args, 2)))
AUDIO_ROW(F_AudioSoundPitch, Audio_SetPitch(I(args, 0), F(args, 1)))
AUDIO_ROW(F_AudioStopAll, Audio_StopAll(false))
AUDIO_ROW(F_AudioSoundLength, Real(result, Audio_GetLength(I(args, 0))))
AUDIO_ROW(F_AudioEmitterGetGain, Real(result, Audio_EmitterGetGain(I(args, 0))))
AUDIO_ROW(F_AudioEmitterGetPitch, Real(result, Audio_EmitterGetPitch(I(args, 0))))

template <int Which, bool Velocity>
void EmitterComponent(RValue& result, CInstance*, CInstance*, int, RValue* args) {
    // Written out by hand because a template cannot come from AUDIO_ROW; the test must match the
    // one in that macro.
    if (Off()) return;
    float v[3];
    // Velocity is a template constant, so each instance has one fixed getter. That getter delivers
    // all three components, though only one is answered.
    if (Velocity) Audio_EmitterGetVelocity(TKGetInt32(args, 0), v);
    else Audio_EmitterGetPosition(TKGetInt32(args, 0), v);
    // Which picks x, y or z as 0, 1 or 2. The row audio_emitter_get_vy is EmitterComponent<1,
    // true>, so it answers v[1] of the velocity.
    RValue_SetNumber(&result, v[Which]);
}

// These forms take the listener index as argument 0, which moves the coordinates up by one: x is
// argument 1 here, but argument 0 in audio_listener_position. The same holds for
// audio_set_master_gain against audio_master_gain.
AUDIO_ROW(F_AudioListenerSetPosition, Audio_ListenerSetPosition(I(args, 0), RF(args, 1), RF(args, 2), RF(args, 3)))
AUDIO_ROW(F_AudioListenerSetVelocity, Audio_ListenerSetVelocity(I(args, 0), RF(args, 1), RF(args, 2), RF(args, 3)))
AUDIO_ROW(F_AudioListenerSetOrientation,
          Audio_ListenerSetOrientation(I(args, 0), RF(args, 1), RF(args, 2), RF(args, 3), RF(args, 4), RF(args, 5),
                                       RF(args, 6)))
AUDIO_ROW(F_AudioListenerGetData, Real(result, Audio_ListenerGetData(I(args, 0))))
AUDIO_ROW(F_AudioSetMasterGain, Audio_SetMasterGain(I(args, 0), R(args, 1)))
AUDIO_ROW(F_AudioGetMasterGain, Real(result, Audio_GetMasterGain(I(args, 0))))
AUDIO_ROW(F_AudioSoundGetGain, Real(result, Audio_GetGain(I(args, 0))))
AUDIO_ROW(F_AudioSoundGetPitch, Real(result, Audio_GetPitch(I(args, 0))))
AUDIO_ROW(F_AudioGetName, RValue_AssignString(&result, Audio_GetSoundName(I(args, 0))))
AUDIO_ROW(F_AudioSoundSetTrackPosition, Audio_SetTrackPos(I(args, 0), F(args, 1)))
AUDIO_ROW(F_AudioSoundGetTrackPosition, Real(result, Audio_GetTrackPos(I(args, 0))))
AUDIO_ROW(F_AudioGroupLoad, Real(result, CAudioGroupManager::Load(I(args, 0)) ? 1 : 0))
AUDIO_ROW(F_AudioGroupUnload, Real(result, CAudioGroupManager::Unload(I(args, 0)) ? 1 : 0))
AUDIO_ROW(F_AudioGroupIsLoaded, Real(result, CAudioGroupManager::IsLoaded(I(args, 0)) ? 1 : 0))
AUDIO_ROW(F_AudioGroupLoadProgress, Real(result, CAudioGroupManager::GetProgress(I(args, 0))))
AUDIO_ROW(F_AudioGroupName, RValue_AssignString(&result, CAudioGroupManager::GetName(I(args, 0))))
AUDIO_ROW(F_AudioGroupStopAll, Audio_StopGroup(I(args, 0)))
AUDIO_ROW(F_AudioGroupSetGain, Audio_SetGroupGain(I(args, 0), F(args, 1), I(args, 2)))
AUDIO_ROW(F_AudioCreateBufferSound, Real(result, Audio_CreateBufferSound(I(args, 0), I(args, 1), I(args, 2), I(args, 3),
                                                                       I(args, 4), I(args, 5))))
AUDIO_ROW(F_AudioFreeBufferSound, Real(result, Audio_FreeBufferSound(I(args, 0))))
AUDIO_ROW(F_AudioCreatePlayQueue, Real(result, Audio_CreatePlayQueue(I(args, 0), I(args, 1), I(args, 2))))
AUDIO_ROW(F_AudioFreePlayQueue, Real(result, Audio_FreePlayQueue(I(args, 0))))
AUDIO_ROW(F_AudioQueueSound, Real(result, Audio_QueueSound(I(args, 0), I(args, 1), I(args, 2), I(args, 3))))
AUDIO_ROW(F_AudioStartRecording, Real(result, Audio_StartRecording(I(args, 0))))
BUILTIN(F_AudioStopRecording) { Real(result, Audio_StopRecording(I(args, 0))); }
// F_AudioStopRecording above is a plain BUILTIN without the Off test, so a recording can still be
// stopped after audio is disabled. In the rows below, listener masks pass through Mask to stay
// positive, and sync group commands end with KindOnly so that the script gets a number.
// F_AudioPlayInSyncGroup reads the group into a local first, to fix the order in which its
// arguments are converted.
AUDIO_ROW(F_AudioGetRecorderCount, Real(result, Audio_GetRecorderCount()))
AUDIO_ROW(F_AudioGetRecorderInfo, Real(result, Audio_GetRecorderInfo(I(args, 0))))
AUDIO_ROW(F_AudioSoundGetListenerMask, Real(result, Mask(Audio_GetSoundListenerMask(I(args, 0)))))
AUDIO_ROW(F_AudioSoundSetListenerMask, Audio_SetSoundListenerMask(I(args, 0), I(args, 1)))
AUDIO_ROW(F_AudioEmitterGetListenerMask, Real(result, Mask(Audio_EmitterGetListenerMask(I(args, 0)))))
AUDIO_ROW(F_AudioEmitterSetListenerMask, Audio_EmitterSetListenerMask(I(args, 0), I(args, 1)))
AUDIO_ROW(F_AudioGetListenerMask, Real(result, Mask(Audio_GetListenerMask())))
AUDIO_ROW(F_AudioSetListenerMask, Audio_SetListenerMask(I(args, 0)))
AUDIO_ROW(F_AudioGetListenerInfo, Real(result, Audio_GetListenerInfo(I(args, 0))))
AUDIO_ROW(F_AudioGetListenerCount, Real(result, Audio_GetListenerCount()))
AUDIO_ROW(F_AudioCreateSyncGroup, Real(result, Audio_CreateSyncGroup(I(args, 0) != 0)))
AUDIO_ROW(F_AudioDestroySyncGroup, Audio_DestroySyncGroup(I(args, 0)); KindOnly(result))
AUDIO_ROW(F_AudioPlayInSyncGroup, const int group = I(args, 0); Real(result, Audio_PlayInSyncGroup(group, I(args, 1))))
AUDIO_ROW(F_AudioStartSyncGroup, Audio_StartSyncGroup(I(args, 0)); KindOnly(result))
AUDIO_ROW(F_AudioPauseSyncGroup, Audio_PauseSyncGroup(I(args, 0)); KindOnly(result))
AUDIO_ROW(F_AudioResumeSyncGroup, Audio_ResumeSyncGroup(I(args, 0)); KindOnly(result))
AUDIO_ROW(F_AudioStopSyncGroup, Audio_StopSyncGroup(I(args, 0)); KindOnly(result))
AUDIO_ROW(F_AudioSyncGroupGetTrackPos, Real(result, Audio_GetSyncGroupTrackPos(I(args, 0))))
AUDIO_ROW(F_AudioSyncGroupDebug, Audio_SetSyncGroupDebug(I(args, 0)); KindOnly(result))
AUDIO_ROW(F_AudioSyncGroupIsPlaying, Real(result, Audio_SyncGroupIsPlaying(I(args, 0)) ? 1 : 0))
AUDIO_ROW(F_AudioCreateStream, Real(result, Audio_CreateStream(TKGetString(args, 0))))
AUDIO_ROW(F_AudioDestroyStream, Real(result, Audio_DestroyStream(I(args, 0))))
AUDIO_ROW(F_AudioDebug, Audio_SetDebug(I(args, 0) >= 1); KindOnly(result))

struct Row {
    // The name exactly as scripts spell it, including the capitals in MCI_command. The pointer is
    // passed on as it is, so it must stay valid; string literals do for the whole run.
    const char* name;
    // All handlers share one signature, which BUILTIN, AUDIO_ROW and the two templates each spell
    // out. A change to BuiltinFunction must be made in all of them.
    BuiltinFunction fn;
    // Must be at least the highest position the handler reads plus one, as handlers do not check.
    // audio_play_sound_at reads arguments 0 to 8, so it has 9.
    int argCount;
};

// A new built-in needs a handler above, a row here and a higher number in the assertion below.
// Several names may share one handler: the effect rows all use LoadOnly<true>, with only their
// argument counts differing.
const Row Rows[] = {
    {"sound_play", F_SoundPlay, 1},
    {"sound_loop", F_SoundLoop, 1},
    {"sound_stop", F_SoundStop, 1},
    {"sound_stop_all", F_SoundStopAll, 0},
    {"sound_isplaying", F_SoundIsPlaying, 1},
    {"sound_volume", F_SoundVolume, 2},
    {"sound_fade", F_SoundFade, 3},
    {"sound_pan", F_SoundPan, 2},
    {"sound_background_tempo", F_SoundBackgroundTempo, 1},
    {"sound_global_volume", F_SoundGlobalVolume, 1},
    {"sound_set_search_directory", F_SoundSetSearchDirectory, 1},
    {"sound_effect_set", F_SoundEffectSet, 2},
    {"sound_effect_chorus", LoadOnly<true>, 8},
    {"sound_effect_compressor", LoadOnly<true>, 7},
    {"sound_effect_echo", LoadOnly<true>, 6},
    {"sound_effect_flanger", LoadOnly<true>, 8},
    {"sound_effect_gargle", LoadOnly<true>, 3},
    {"sound_effect_equalizer", LoadOnly<true>, 4},
    {"sound_effect_reverb", LoadOnly<true>, 5},
    {"sound_3d_set_sound_position", LoadOnly<true>, 4},
    {"sound_3d_set_sound_velocity", LoadOnly<false>, 4},
    {"sound_3d_set_sound_distance", LoadOnly<false>, 3},
    {"sound_3d_set_sound_cone", LoadOnly<false>, 7},
    {"cd_init", F_CdInit, 0},
    {"cd_present", F_CdPresent, 0},
    {"cd_number", F_CdNumber, 0},
    {"cd_playing", F_CdPlaying, 0},
    {"cd_paused", F_CdPaused, 0},
    {"cd_track", F_CdTrack, 0},
    {"cd_length", F_CdLength, 0},
    {"cd_track_length", F_CdTrackLength, 1},
    {"cd_position", F_CdPosition, 0},
    {"cd_track_position", F_CdTrackPosition, 0},
    {"cd_play", F_CdPlay, 2},
    {"cd_stop", F_CdStop, 0},
    {"cd_pause", F_CdPause, 0},
    {"cd_resume", F_CdResume, 0},
    {"cd_set_position", F_CdSetPosition, 1},
    {"cd_set_track_position", F_CdSetTrackPosition, 1},
    {"cd_open_door", F_CdOpenDoor, 0},
    {"cd_close_door", F_CdCloseDoor, 0},
    {"MCI_command", F_MciCommand, 1},
    {"audio_listener_position", F_AudioListenerPosition, 3},
    {"audio_listener_velocity", F_AudioListenerVelocity, 3},
    {"audio_listener_orientation", F_AudioListenerOrientation, 6},
    {"audio_emitter_position", F_AudioEmitterPosition, 4},
    {"audio_emitter_velocity", F_AudioEmitterVelocity, 4},
    {"audio_system", F_AudioSystem, 0},
    {"audio_emitter_create", F_AudioEmitterCreate, 0},
    {"audio_emitter_free", F_AudioEmitterFree, 1},
    {"audio_play_sound", F_AudioPlaySound, 3},
    {"audio_play_sound_on", F_AudioPlaySoundOn, 4},
    {"audio_play_sound_at", F_AudioPlaySoundAt, 9},
    {"audio_falloff_set_model", F_AudioFalloffSetModel, 1},
    {"audio_stop_sound", F_AudioStopSound, 1},
    {"audio_pause_sound", F_AudioPauseSound, 1},
    {"audio_resume_sound", F_AudioResumeSound, 1},
    {"audio_pause_all", F_AudioPauseAll, 0},
    {"audio_resume_all", F_AudioResumeAll, 0},
    {"audio_is_playing", F_AudioIsPlaying, 1},
    {"audio_is_paused", F_AudioIsPaused, 1},
    {"audio_exists", F_AudioExists, 1},
    {"audio_master_gain", F_AudioMasterGain, 1},
    {"audio_emitter_exists", F_AudioEmitterExists, 1},
    {"audio_get_type", F_AudioGetType, 1},
    {"audio_emitter_gain", F_AudioEmitterGain, 2},
    {"audio_emitter_pitch", F_AudioEmitterPitch, 2},
    {"audio_emitter_falloff", F_AudioEmitterFalloff, 4},
    {"audio_channel_num", F_AudioChannelNum, 1},
    {"audio_play_music", F_AudioPlayMusic, 2},
    {"audio_stop_music", F_AudioStopMusic, 0},
    {"audio_pause_music", F_AudioPauseMusic, 0},
    {"audio_resume_music", F_AudioResumeMusic, 0},
    {"audio_music_is_playing", F_AudioMusicIsPlaying, 0},
    {"audio_music_gain", F_AudioMusicGain, 2},
    {"audio_sound_gain", F_AudioSoundGain, 3},
    {"audio_sound_pitch", F_AudioSoundPitch, 2},
    {"audio_stop_all", F_AudioStopAll, 0},
    {"audio_sound_length", F_AudioSoundLength, 1},
    {"audio_emitter_get_gain", F_AudioEmitterGetGain, 1},
    {"audio_emitter_get_pitch", F_AudioEmitterGetPitch, 1},
    {"audio_emitter_get_x", EmitterComponent<0, false>, 1},
    {"audio_emitter_get_y", EmitterComponent<1, false>, 1},
    {"audio_emitter_get_z", EmitterComponent<2, false>, 1},
    {"audio_emitter_get_vx", EmitterComponent<0, true>, 1},
    {"audio_emitter_get_vy", EmitterComponent<1, true>, 1},
    {"audio_emitter_get_vz", EmitterComponent<2, true>, 1},
    {"audio_listener_set_position", F_AudioListenerSetPosition, 4},
    {"audio_listener_set_velocity", F_AudioListenerSetVelocity, 4},
    {"audio_listener_set_orientation", F_AudioListenerSetOrientation, 7},
    {"audio_listener_get_data", F_AudioListenerGetData, 1},
    {"audio_set_master_gain", F_AudioSetMasterGain, 2},
    {"audio_get_master_gain", F_AudioGetMasterGain, 1},
    {"audio_sound_get_gain", F_AudioSoundGetGain, 1},
    {"audio_sound_get_pitch", F_AudioSoundGetPitch, 1},
    {"audio_get_name", F_AudioGetName, 1},
    {"audio_sound_set_track_position", F_AudioSoundSetTrackPosition, 2},
    {"audio_sound_get_track_position", F_AudioSoundGetTrackPosition, 1},
    {"audio_group_load", F_AudioGroupLoad, 1},
    {"audio_group_unload", F_AudioGroupUnload, 1},
    {"audio_group_is_loaded", F_AudioGroupIsLoaded, 1},
    {"audio_group_load_progress", F_AudioGroupLoadProgress, 1},
    {"audio_group_name", F_AudioGroupName, 1},
    {"audio_group_stop_all", F_AudioGroupStopAll, 1},
    {"audio_group_set_gain", F_AudioGroupSetGain, 3},
    {"audio_create_buffer_sound", F_AudioCreateBufferSound, 6},
    {"audio_free_buffer_sound", F_AudioFreeBufferSound, 1},
    {"audio_create_play_queue", F_AudioCreatePlayQueue, 3},
    {"audio_free_play_queue", F_AudioFreePlayQueue, 1},
    {"audio_queue_sound", F_AudioQueueSound, 4},
    {"audio_start_recording", F_AudioStartRecording, 1},
    {"audio_stop_recording", F_AudioStopRecording, 1},
    {"audio_get_recorder_count", F_AudioGetRecorderCount, 0},
    {"audio_get_recorder_info", F_AudioGetRecorderInfo, 1},
    {"audio_sound_get_listener_mask", F_AudioSoundGetListenerMask, 1},
    {"audio_sound_set_listener_mask", F_AudioSoundSetListenerMask, 2},
    {"audio_emitter_get_listener_mask", F_AudioEmitterGetListenerMask, 1},
    {"audio_emitter_set_listener_mask", F_AudioEmitterSetListenerMask, 2},
    {"audio_get_listener_mask", F_AudioGetListenerMask, 0},
    {"audio_set_listener_mask", F_AudioSetListenerMask, 1},
    {"audio_get_listener_info", F_AudioGetListenerInfo, 1},
    {"audio_get_listener_count", F_AudioGetListenerCount, 0},
    {"audio_create_sync_group", F_AudioCreateSyncGroup, 1},
    {"audio_destroy_sync_group", F_AudioDestroySyncGroup, 1},
    {"audio_play_in_sync_group", F_AudioPlayInSyncGroup, 4},
    {"audio_start_sync_group", F_AudioStartSyncGroup, 1},
    {"audio_pause_sync_group", F_AudioPauseSyncGroup, 1},
    {"audio_resume_sync_group", F_AudioResumeSyncGroup, 1},
    {"audio_stop_sync_group", F_AudioStopSyncGroup, 1},
    {"audio_sync_group_get_track_pos", F_AudioSyncGroupGetTrackPos, 1},
    {"audio_sync_group_debug", F_AudioSyncGroupDebug, 1},
    {"audio_sync_group_is_playing", F_AudioSyncGroupIsPlaying, 1},
    {"audio_create_stream", F_AudioCreateStream, 1},
    {"audio_destroy_stream", F_AudioDestroyStream, 1},
    {"audio_debug", F_AudioDebug, 1},
};

// Dividing the size of the array by that of one row gives the number of rows at compile time. It
// catches a row lost or added by accident, but not a name entered twice in place of another, since
// only the total is compared.
static_assert(sizeof(Rows) / sizeof(Rows[0]) == 135, "every audio, sound, CD and MCI built-in has a row");

}  // namespace

// Registers all rows whatever the audio settings are. AudioDisabled and OptionUseNewAudio are
// looked at only when a built-in is called, so scripts find the names even when audio is off.
void Function_Audio_Init() {
    for (const Row& row : Rows) Function_Add(row.name, row.fn, row.argCount);
}
