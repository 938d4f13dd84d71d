// The builder's sound synthesiser: layered voices (oscillators or noise with an
// ADSR envelope, a frequency sweep, vibrato and a one- or two-pole filter) and
// tunes played from note lists. Everything is deterministic: the same
// description always gives the same samples.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct json_object;

namespace archive {

enum class Wave { Sine, Square, Saw, Triangle, Noise };

struct Envelope {
    double attack = 0.005;  // seconds to full level
    double decay = 0.0;     // seconds from full level to the sustain level
    double sustain = 1.0;   // level held until the release starts
    double release = 0.02;  // seconds to silence at the end of the voice
};

enum class FilterKind { None, LowPass, HighPass };

struct Filter {
    FilterKind kind = FilterKind::None;
    double cutoff = 1000.0;     // Hz at the start of the voice
    double cutoffEnd = -1.0;    // Hz at its end (exponential sweep); below 0: no sweep
    int poles = 1;              // 1 or 2 cascaded one-pole sections
};

// One voice. Noise with a frequency above 0 is sample-and-hold noise at that
// rate (a rumble when low); with 0 it is white noise.
struct Voice {
    Wave wave = Wave::Sine;
    double start = 0.0;     // seconds from the sound's start
    double seconds = 0.25;  // length including the release
    double frequency = 440.0;
    double frequencyEnd = -1.0;  // exponential sweep target; below 0: no sweep
    double amplitude = 0.5;
    double duty = 0.5;           // square wave: the high part of a period
    double vibratoRate = 0.0;    // Hz
    double vibratoDepth = 0.0;   // fraction of the frequency
    uint32_t seed = 1;           // noise generator seed
    Envelope envelope;
    Filter filter;
};

// A tune: tracks of notes played at a tempo; every track shares the tempo and
// the tune's length is that of its longest track.
struct TuneTrack {
    Voice voice;               // wave, amplitude, envelope, filter of each note
    std::string notes;         // "C4:1 D#4:0.5 R:1 ..." (name and octave or R, then beats)
    double gate = 0.9;         // part of each note's length that sounds before the release
};
struct Tune {
    double tempo = 120.0;      // beats per minute
    uint32_t repeats = 1;      // the note lists played this many times in a row
    std::vector<TuneTrack> tracks;
};

struct SynthSpec {
    uint32_t sampleRate = 22050;
    uint32_t channels = 1;
    double seconds = 0.0;      // 0: as long as the voices (or the tune) need
    double gain = 1.0;         // applied to the mix before clipping to [-1, 1]
    std::vector<Voice> voices;
    std::vector<Tune> tunes;
};

// Frequency of a note name such as "A4", "C#3" or "Bb5" (A4 = 440 Hz); throws
// BuildError for a name it does not know.
double Synth_NoteFrequency(const std::string& note);
// The voices a tune's note lists stand for, one per sounding note.
std::vector<Voice> Synth_TuneVoices(const Tune& tune, double* seconds);
// Interleaved 16-bit samples of the sound.
std::vector<int16_t> Synth_Render(const SynthSpec& spec);

// Reads a voice or a tune description ("where" names it in errors).
Voice Synth_ReadVoice(json_object* v, const std::string& where);
Tune Synth_ReadTune(json_object* v, const std::string& where);

}  // namespace archive
