/*
 * Turns voice and tune descriptions into 16-bit samples, and reads those descriptions from JSON.
 * Synth_Render gathers the voices given directly and those Synth_TuneVoices makes from note lists,
 * settles the length, and has RenderVoice add them into one shared buffer of doubles. Gain and
 * clipping come after the whole mix, so voices may sum beyond full scale in between. The readers
 * check ranges as they go and raise BuildError with the key's path. Noise comes from a generator
 * seeded per voice, so one voice's noise does not depend on the others.
 */
#include "tools/archive/chunks/synth.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tools/archive/chunks/table_json.h"

namespace archive {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// A small linear congruential generator: the same seed gives the same noise
// on every machine.
struct Noise {
    uint32_t state;
    // The multiplier spreads neighbouring seeds far apart, which matters because Synth_TuneVoices
    // gives successive notes successive seeds. The arithmetic wraps modulo 2^32 by design.
    explicit Noise(uint32_t seed) : state(seed * 2654435761u + 1u) {}
    double Next() {
        state = state * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, the better mixed ones in such a generator. The result runs from
        // -1 to just below 1: 0 gives -1 and 8388608 gives 0.
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
};

// Expects a phase in periods, from 0 up to but not including 1; RenderVoice wraps it. The triangle
// gives -1 at phase 0, 0 at 0.25, 1 at 0.5 and 0 at 0.75. Noise needs state between samples, so
// RenderVoice makes it itself.
double Oscillator(Wave wave, double phase, double duty) {
    switch (wave) {
        case Wave::Sine: return std::sin(kTwoPi * phase);
        case Wave::Square: return phase < duty ? 1.0 : -1.0;
        case Wave::Saw: return 2.0 * phase - 1.0;
        case Wave::Triangle: return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        case Wave::Noise: return 0.0;
    }
    return 0.0;
}

// Level of the envelope at time t of a voice of the given length.
double EnvelopeLevel(const Envelope& e, double t, double length) {
    // The release is reserved first, then the attack, then the decay, each cut to the time still
    // left. A 0.25 s voice with a 0.02 s release starts releasing at 0.23 s.
    const double release = std::min(e.release, length);
    const double held = length - release;
    const double attack = std::min(e.attack, held);
    const double decay = std::min(e.decay, std::max(0.0, held - attack));
    auto levelAt = [&](double u) {
        if (u < attack) return attack > 0 ? u / attack : 1.0;
        // Reached only with u at or past the attack, so the decay is above 0 here and the division
        // is defined.
        if (u < attack + decay) return 1.0 - (1.0 - e.sustain) * (u - attack) / decay;
        return e.sustain;
    };
    if (t < held) return levelAt(t);
    // The release falls linearly from the level at its start, so it reaches silence at the voice's
    // end whatever that level was.
    const double from = levelAt(held);
    return release > 0 ? from * std::max(0.0, 1.0 - (t - held) / release) : 0.0;
}

// Moves by equal ratios rather than equal steps, so pitch changes evenly: 440 to 880 is about 622
// at fraction 0.5. A start of 0 or less has no ratio and is returned unchanged.
double Sweep(double from, double to, double fraction) {
    if (to < 0 || from <= 0) return from;
    return from * std::pow(to / from, fraction);
}

void RenderVoice(const Voice& v, uint32_t rate, std::vector<double>& mix) {
    const size_t first = static_cast<size_t>(std::llround(v.start * rate));
    const size_t count = static_cast<size_t>(std::llround(v.seconds * rate));
    // A voice that rounds to no samples, or starts past the end of the mix, adds nothing. One that
    // runs over the end is cut by the loop condition.
    if (count == 0 || first >= mix.size()) return;
    Noise noise(v.seed);
    double held = noise.Next();
    // The phase and both filter states carry over from sample to sample. The phase is accumulated,
    // not computed from t, so that a changing frequency bends the wave without jumps.
    double phase = 0.0;
    double low1 = 0.0, low2 = 0.0;
    for (size_t i = 0; i < count && first + i < mix.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double fraction = static_cast<double>(i) / static_cast<double>(count);
        double frequency = Sweep(v.frequency, v.frequencyEnd, fraction);
        if (v.vibratoRate > 0) frequency *= 1.0 + v.vibratoDepth * std::sin(kTwoPi * v.vibratoRate * t);
        double x;
        if (v.wave == Wave::Noise) {
            if (frequency <= 0) {
                x = noise.Next();
            } else {
                phase += frequency / rate;
                if (phase >= 1.0) {
                    // Dropping all whole periods keeps the phase below 1 even when the frequency
                    // exceeds the sample rate; at most one new value is drawn per sample. At 100
                    // Hz and a rate of 22050, a value is held for about 220 samples.
                    phase -= std::floor(phase);
                    held = noise.Next();
                }
                x = held;
            }
        } else {
            x = Oscillator(v.wave, phase, v.duty);
            phase += frequency / rate;
            phase -= std::floor(phase);
        }
        if (v.filter.kind != FilterKind::None) {
            // The cutoff stays below half the sample rate: at 22050 Hz it is limited to 9922.5 Hz.
            // The coefficient is worked out for every sample because the cutoff may be sweeping.
            const double cutoff = std::min(Sweep(v.filter.cutoff, v.filter.cutoffEnd, fraction), rate * 0.45);
            const double a = 1.0 - std::exp(-kTwoPi * std::max(cutoff, 1.0) / rate);
            low1 += a * (x - low1);
            double low = low1;
            if (v.filter.poles >= 2) {
                low2 += a * (low1 - low2);
                low = low2;
            }
            // The high-pass output is the input less its low-passed part, so both kinds share the
            // same filter state.
            x = v.filter.kind == FilterKind::LowPass ? low : x - low;
        }
        mix[first + i] += x * v.amplitude * EnvelopeLevel(v.envelope, t, v.seconds);
    }
}

// Callers pass the field's current value as the fallback, so an absent key keeps the struct's
// default. Real narrows to float, so a value read here has float precision although it is held as
// a double.
double Get(json_object* obj, const char* key, const std::string& where, double fallback) {
    using namespace tablejson;
    json_object* v = Member(obj, key);
    return v != nullptr ? Real(v, where + "." + key) : fallback;
}

// Does not check for unknown keys: voices and tune tracks allow different sets, so each caller
// runs CheckKeys first.
Voice ReadVoiceKeys(json_object* v, const std::string& where) {
    using namespace tablejson;
    Voice voice;
    if (json_object* w = Member(v, "wave")) {
        const std::string name = Text(w, where + ".wave");
        if (name == "sine") voice.wave = Wave::Sine;
        else if (name == "square") voice.wave = Wave::Square;
        else if (name == "saw") voice.wave = Wave::Saw;
        else if (name == "triangle") voice.wave = Wave::Triangle;
        else if (name == "noise") voice.wave = Wave::Noise;
        else Fail(where + ".wave", "expected \"sine\", \"square\", \"saw\", \"triangle\" or \"noise\"");
    }
    voice.start = Get(v, "start", where, voice.start);
    voice.seconds = Get(v, "seconds", where, voice.seconds);
    voice.frequency = Get(v, "frequency", where, voice.frequency);
    voice.frequencyEnd = Get(v, "frequency_end", where, voice.frequencyEnd);
    voice.amplitude = Get(v, "amplitude", where, voice.amplitude);
    voice.duty = Get(v, "duty", where, voice.duty);
    if (voice.start < 0 || voice.seconds < 0 || voice.seconds > 600) Fail(where, "start and seconds: 0 to 600");
    if (voice.duty <= 0 || voice.duty >= 1) Fail(where + ".duty", "expected a value between 0 and 1");
    if (json_object* s = Member(v, "seed")) voice.seed = U32(s, where + ".seed");
    if (json_object* vib = Member(v, "vibrato")) {
        CheckKeys(vib, {"rate", "depth"}, where + ".vibrato");
        voice.vibratoRate = Get(vib, "rate", where + ".vibrato", 0.0);
        voice.vibratoDepth = Get(vib, "depth", where + ".vibrato", 0.0);
    }
    if (json_object* e = Member(v, "envelope")) {
        const std::string at = where + ".envelope";
        CheckKeys(e, {"attack", "decay", "sustain", "release"}, at);
        voice.envelope.attack = Get(e, "attack", at, voice.envelope.attack);
        voice.envelope.decay = Get(e, "decay", at, voice.envelope.decay);
        voice.envelope.sustain = Get(e, "sustain", at, voice.envelope.sustain);
        voice.envelope.release = Get(e, "release", at, voice.envelope.release);
        // Checked after the defaults are merged in, so the test covers the envelope as it will be
        // used.
        const Envelope& n = voice.envelope;
        if (n.attack < 0 || n.decay < 0 || n.release < 0 || n.sustain < 0 || n.sustain > 1)
            Fail(at, "times are 0 or more and the sustain level lies in 0 to 1");
    }
    if (json_object* f = Member(v, "filter")) {
        const std::string at = where + ".filter";
        CheckKeys(f, {"kind", "cutoff", "cutoff_end", "poles"}, at);
        const std::string kind = Text(Required(f, "kind", at), at + ".kind");
        if (kind == "lowpass") voice.filter.kind = FilterKind::LowPass;
        else if (kind == "highpass") voice.filter.kind = FilterKind::HighPass;
        else Fail(at + ".kind", "expected \"lowpass\" or \"highpass\"");
        voice.filter.cutoff = Get(f, "cutoff", at, voice.filter.cutoff);
        voice.filter.cutoffEnd = Get(f, "cutoff_end", at, voice.filter.cutoffEnd);
        if (json_object* p = Member(f, "poles")) voice.filter.poles = static_cast<int>(Integer(p, at + ".poles", 1, 2));
        if (voice.filter.cutoff <= 0) Fail(at + ".cutoff", "expected a frequency above 0");
    }
    return voice;
}

}  // namespace

double Synth_NoteFrequency(const std::string& note) {
    static const int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (note.size() < 2 || note[0] < 'A' || note[0] > 'G') throw BuildError("unknown note \"" + note + "\"");
    // Semitones count up from C because octave numbers change at C. An accidental may leave 0 to
    // 11: Cb4 becomes -1 and comes out as B3.
    int semitone = kSemitone[note[0] - 'A'];
    size_t i = 1;
    if (note[i] == '#') ++semitone, ++i;
    else if (note[i] == 'b') --semitone, ++i;
    // Exactly one octave digit must remain. The size test comes first, so a name such as "C#" is
    // refused before a digit is looked for.
    if (i + 1 != note.size() || note[i] < '0' || note[i] > '9') throw BuildError("unknown note \"" + note + "\"");
    const int octave = note[i] - '0';
    // A4 gives 0 and so 440 Hz; C4 gives -9, about 261.63 Hz; Bb5 gives 12 + 10 - 9 = 13, about
    // 932.33 Hz.
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

std::vector<Voice> Synth_TuneVoices(const Tune& tune, double* seconds) {
    if (tune.tempo <= 0) throw BuildError("a tune needs a tempo above 0");
    const double beat = 60.0 / tune.tempo;
    std::vector<Voice> voices;
    double longest = 0.0;
    for (size_t k = 0; k < tune.tracks.size(); ++k) {
        const TuneTrack& track = tune.tracks[k];
        // Set once per track, outside the repeat loop, so each repeat follows on from the one
        // before, while all tracks start together at 0.
        double t = 0.0;
        for (uint32_t r = 0; r < tune.repeats; ++r) {
            std::istringstream tokens(track.notes);
            std::string token;
            while (tokens >> token) {
                const size_t colon = token.find(':');
                if (colon == std::string::npos) throw BuildError("note \"" + token + "\" has no \":beats\"");
                const std::string name = token.substr(0, colon);
                char* end = nullptr;
                const std::string count = token.substr(colon + 1);
                const double beats = std::strtod(count.c_str(), &end);
                // Refuses a missing number, text after the number, and zero or negative beats.
                // Writing the test as !(beats > 0) refuses NaN too.
                if (end == count.c_str() || *end != '\0' || !(beats > 0)) throw BuildError("note \"" + token + "\": bad beats");
                const double length = beats * beat;
                if (name != "R") {
                    Voice v = track.voice;
                    v.start = t;
                    // The gate shortens the sound but not the step to the next note. At tempo 120,
                    // "D#4:0.5" lasts 0.25 s, and with gate 0.9 it sounds for 0.225 s.
                    v.seconds = length * track.gate;
                    v.frequency = Synth_NoteFrequency(name);
                    v.frequencyEnd = -1.0;
                    // The count runs across all tracks of the tune, so its noise notes do not
                    // repeat one another's pattern.
                    v.seed = track.voice.seed + static_cast<uint32_t>(voices.size());
                    voices.push_back(v);
                }
                t += length;
            }
        }
        longest = std::max(longest, t);
    }
    // Includes closing rests and the gap after the last note, which the voices alone would not
    // show.
    if (seconds != nullptr) *seconds = longest;
    return voices;
}

std::vector<int16_t> Synth_Render(const SynthSpec& spec) {
    if (spec.channels < 1 || spec.channels > 2) throw BuildError("a sound has 1 or 2 channels");
    if (spec.sampleRate < 1000 || spec.sampleRate > 48000) throw BuildError("a sound's rate lies in 1000 to 48000 Hz");
    std::vector<Voice> voices = spec.voices;
    double length = 0.0;
    for (const Voice& v : voices) length = std::max(length, v.start + v.seconds);
    for (const Tune& tune : spec.tunes) {
        double tuneSeconds = 0.0;
        std::vector<Voice> notes = Synth_TuneVoices(tune, &tuneSeconds);
        voices.insert(voices.end(), notes.begin(), notes.end());
        length = std::max(length, tuneSeconds);
    }
    // A given length replaces the computed one: a shorter one cuts the sound, a longer one adds
    // silence.
    if (spec.seconds > 0) length = spec.seconds;
    if (length > 600) throw BuildError("a sound lasts at most 600 seconds");
    std::vector<double> mix(static_cast<size_t>(std::llround(length * spec.sampleRate)), 0.0);
    for (const Voice& v : voices) RenderVoice(v, spec.sampleRate, mix);
    std::vector<int16_t> samples(mix.size() * spec.channels);
    for (size_t i = 0; i < mix.size(); ++i) {
        const double s = std::clamp(mix[i] * spec.gain, -1.0, 1.0);
        // Scaling by 32767 keeps both ends symmetric: -1 gives -32767, so rounding cannot overflow
        // 16 bits.
        const auto value = static_cast<int16_t>(std::lround(s * 32767.0));
        for (uint32_t c = 0; c < spec.channels; ++c) samples[i * spec.channels + c] = value;
    }
    return samples;
}

Voice Synth_ReadVoice(json_object* v, const std::string& where) {
    tablejson::CheckKeys(v, {"wave", "start", "seconds", "frequency", "frequency_end", "amplitude", "duty", "seed",
                             "vibrato", "envelope", "filter"},
                         where);
    return ReadVoiceKeys(v, where);
}

Tune Synth_ReadTune(json_object* v, const std::string& where) {
    using namespace tablejson;
    CheckKeys(v, {"tempo", "repeats", "tracks"}, where);
    Tune tune;
    tune.tempo = Get(v, "tempo", where, tune.tempo);
    if (tune.tempo <= 0 || tune.tempo > 1000) Fail(where + ".tempo", "expected 1 to 1000 beats per minute");
    if (json_object* r = Member(v, "repeats")) tune.repeats = static_cast<uint32_t>(Integer(r, where + ".repeats", 1, 64));
    json_object* tracks = List(Required(v, "tracks", where), where + ".tracks");
    for (size_t i = 0; i < json_object_array_length(tracks); ++i) {
        const std::string at = Item(where + ".tracks", i);
        json_object* t = json_object_array_get_idx(tracks, i);
        // Start, seconds and both frequency keys are refused here, since Synth_TuneVoices sets
        // them for each note.
        CheckKeys(t, {"wave", "amplitude", "duty", "seed", "vibrato", "envelope", "filter", "notes", "gate"}, at);
        TuneTrack track;
        track.voice = ReadVoiceKeys(t, at);
        track.notes = Text(Required(t, "notes", at), at + ".notes");
        track.gate = Get(t, "gate", at, track.gate);
        if (track.gate <= 0 || track.gate > 1) Fail(at + ".gate", "expected a value above 0, at most 1");
        try {
            double unused = 0;
            // A trial run of this track, once through, with its voices discarded. It makes a bad
            // note fail while reading, under the track's own path, instead of later in
            // Synth_Render.
            Synth_TuneVoices(Tune{tune.tempo, 1, {track}}, &unused);
        } catch (const BuildError& e) {
            Fail(at + ".notes", e.what());
        }
        tune.tracks.push_back(std::move(track));
    }
    return tune;
}

}  // namespace archive
