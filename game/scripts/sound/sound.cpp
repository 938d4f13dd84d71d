// Sound effects at a tenth of soundVolume, music at a tenth of musicVolume.
#include "game/scripts/sound/sound.h"

namespace game {

namespace {
constexpr double kGainFactor = 0.1;
constexpr int kEffectPriority = 0;
constexpr int kMusicPriority = 100;
constexpr int kMusicGroup = 1;

// One of the arguments, each equally likely.
Value pick(const kit::Args& args) { return args[bi::irandom(args.count() - 1).int32()]; }

Value play_effect(const Value& sound) {
    const Value instance = bi::audio_play_sound(sound, kEffectPriority, false);
    bi::audio_sound_gain(instance, global[soundVolume] * kGainFactor, 0);
    return instance;
}
}  // namespace

// (sound, ...): one of them, once.
ZDL_SCRIPT(scr_sound) {
    if (args.count() < 1) return 0;
    play_effect(pick(args));
    return 0;
}

// (sound, pitch): the sound once, this instance at the pitch.
ZDL_SCRIPT(sound_pitch) {
    const Value instance = play_effect(args[0]);
    bi::audio_sound_pitch(instance, args[1]);
    return 0;
}

// (sound, ...): one of them, once; then that sound's own pitch is drawn anew.
ZDL_SCRIPT(scr_sound_random) {
    if (args.count() < 1) return 0;
    const Value sound = pick(args);
    play_effect(sound);
    bi::audio_sound_pitch(sound, bi::random_range(0.9, 1.1));
    return 0;
}

// (track, ...): stops the music group and loops one of them.
ZDL_SCRIPT(scr_music) {
    if (args.count() < 1) return 0;
    bi::audio_group_stop_all(kMusicGroup);
    const Value track = pick(args);
    const Value instance = bi::audio_play_sound(track, kMusicPriority, true);
    bi::audio_sound_gain(instance, global[musicVolume] * kGainFactor, 0);
    global[music] = instance;
    return 0;
}

}  // namespace game
