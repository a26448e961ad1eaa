#pragma once

#include <cstdint>
#include <vector>

#include "soundgen/WavFile.h"

namespace tools::soundgen {

// Amplitude over a note's life: linear attack to 1, linear decay to `sustain`, held until the
// note's length, then a linear release to 0. A note shorter than attack + decay is released
// from wherever it got to.
struct Envelope {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.0;
    double release = 0.05;

    double At(double t, double length) const;
};

// One sine component of a tone: frequency ratio to the fundamental and relative amplitude.
struct Partial {
    double ratio = 1.0;
    double amp = 1.0;
};

// The colour of a tone: its partials and how fast the upper ones die away (each partial is
// scaled by exp(-damping * ratio * t), so higher partials fade first, as in struck bars).
struct Timbre {
    std::vector<Partial> partials{{1.0, 1.0}};
    double damping = 0.0;
};

// A mono mix buffer at 44.1 kHz that voices are added into, then turned into 16-bit PCM.
//
// With `loop`, the buffer is a circle: a note sounding past the end continues from the start,
// so the recording repeats without a seam. Without it, what sounds past the end is cut.
//
// Everything is deterministic: noise comes from a seeded generator of its own.
class SoundSynth {
  public:
    static constexpr int kSampleRate = 44100;

    SoundSynth(double seconds, bool loop);

    // A pitched note from `start` for `length` seconds (its release follows), gliding
    // exponentially from `freq` to `glideTo` over `glideTime` seconds when both are given, with
    // an optional vibrato (depth as a frequency fraction, at 5 Hz).
    void Tone(double start, double length, double freq, double amp, const Envelope& env,
              const Timbre& timbre, double glideTo = 0.0, double glideTime = 0.0,
              double vibrato = 0.0);
    // Noise shaped by the envelope and a one-pole low-pass at `cutoffHz` (and a high-pass at
    // `highPassHz` when positive, for hiss-like percussion).
    void Noise(double start, double length, double amp, const Envelope& env, double cutoffHz,
               std::uint32_t seed, double highPassHz = 0.0);
    // A one-pole low-pass over the whole mix; a looping mix is filtered as a circle.
    void LowPass(double cutoffHz);

    double Seconds() const;
    // The mix scaled so that its peak lands on `peak` (a fraction of full scale, below 1), with
    // 3 ms fades at both ends of a recording that does not loop. A silent mix stays silent.
    WavFile ToWav(double peak) const;

  private:
    void Add(long index, double value);

    std::vector<double> mix_;
    bool loop_;
};

}  // namespace tools::soundgen
