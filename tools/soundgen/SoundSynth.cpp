/*
 * Mixes synthesised voices into a buffer of doubles and turns it into 16-bit samples. Tone and
 * Noise compute their samples one by one, shape them with Envelope::At and pass them to Add, which
 * wraps or drops positions outside the buffer. LowPass changes the mix in place, so voices added
 * after it are not filtered. ToWav leaves the mix alone and does the scaling and end fades on the
 * way out.
 */
#include "soundgen/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tools::soundgen {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Step fraction for a filter of the form y += a * (x - y). It stays between 0 and 1 for a positive
// cut-off; 900 Hz gives about 0.12.
double OnePoleCoefficient(double cutoffHz) {
    return 1.0 - std::exp(-kTwoPi * cutoffHz / SoundSynth::kSampleRate);
}

// A small linear congruential generator: the same seed gives the same noise everywhere.
class NoiseSource {
  public:
    explicit NoiseSource(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    double Next() {
        // Relies on unsigned arithmetic wrapping at 32 bits.
        state_ = state_ * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones in such a generator, and maps the other 24
        // to the range from -1 up to but not including 1.
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 23) - 1.0;
    }

  private:
    std::uint32_t state_;
};

}  // namespace

double Envelope::At(double t, double length) const {
    // Level while the note is held. The strict comparisons mean that an attack or decay of zero is
    // skipped before its division.
    const auto held = [this](double u) {
        if (u < 0.0)
            return 0.0;
        if (u < attack)
            return u / attack;
        if (u < attack + decay)
            return 1.0 - (1.0 - sustain) * (u - attack) / decay;
        return sustain;
    };
    if (t < length)
        return held(t);
    if (release <= 0.0 || t >= length + release)
        return 0.0;
    // Fades from the level reached at the note's end. With attack 0.002, decay 0.08, sustain 0.3,
    // release 0.05 and length 0.09, the level at 0.115 s is 0.3 * 0.5 = 0.15.
    return held(length) * (1.0 - (t - length) / release);
}

SoundSynth::SoundSynth(double seconds, bool loop)
    : mix_(static_cast<std::size_t>(std::lround(seconds * kSampleRate)), 0.0), loop_(loop) {}

double SoundSynth::Seconds() const {
    return static_cast<double>(mix_.size()) / kSampleRate;
}

void SoundSynth::Add(long index, double value) {
    const long size = static_cast<long>(mix_.size());
    if (size == 0)
        return;
    // The remainder of a negative number is negative in C++, so the size is added and the
    // remainder taken again: in a buffer of 100, -3 becomes 97.
    if (loop_)
        index = ((index % size) + size) % size;
    else if (index < 0 || index >= size)
        return;
    mix_[static_cast<std::size_t>(index)] += value;
}

void SoundSynth::Tone(double start, double length, double freq, double amp, const Envelope& env,
                      const Timbre& timbre, double glideTo, double glideTime, double vibrato) {
    const long first = std::lround(start * kSampleRate);
    const long count = std::lround((length + env.release) * kSampleRate);
    // Phase is accumulated per partial, not computed from t, so the wave stays continuous while a
    // glide or vibrato changes the frequency.
    std::vector<double> phases(timbre.partials.size(), 0.0);
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double f = freq;
        // Equal times give equal frequency ratios: halfway from 150 to 120 Hz the pitch is about
        // 134 Hz. The capped exponent then holds the target.
        if (glideTo > 0.0 && glideTime > 0.0)
            f = freq * std::pow(glideTo / freq, std::min(t / glideTime, 1.0));
        if (vibrato > 0.0)
            f *= 1.0 + vibrato * std::sin(kTwoPi * 5.0 * t);
        double value = 0.0;
        for (std::size_t p = 0; p < timbre.partials.size(); ++p) {
            const Partial& partial = timbre.partials[p];
            const double pf = f * partial.ratio;
            if (pf >= kSampleRate / 2.0)
                continue;  // above Nyquist it would fold back as a harsh alias
            phases[p] += kTwoPi * pf / kSampleRate;
            value +=
                partial.amp * std::exp(-timbre.damping * partial.ratio * t) * std::sin(phases[p]);
        }
        Add(first + i, amp * env.At(t, length) * value);
    }
}

void SoundSynth::Noise(double start, double length, double amp, const Envelope& env,
                       double cutoffHz, std::uint32_t seed, double highPassHz) {
    NoiseSource noise(seed);
    const double a = OnePoleCoefficient(cutoffHz);
    const double h = highPassHz > 0.0 ? OnePoleCoefficient(highPassHz) : 0.0;
    double low = 0.0;
    double slow = 0.0;
    const long first = std::lround(start * kSampleRate);
    const long count = std::lround((length + env.release) * kSampleRate);
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        low += a * (noise.Next() - low);
        // `slow` follows the lower frequencies, and subtracting it from `low` leaves a band
        // between the two cut-offs.
        slow += h * (low - slow);
        const double shaped = highPassHz > 0.0 ? low - slow : low;
        Add(first + i, amp * env.At(t, length) * shaped);
    }
}

void SoundSynth::LowPass(double cutoffHz) {
    const double a = OnePoleCoefficient(cutoffHz);
    double state = 0.0;
    if (loop_) {
        // Settle the filter on the circle's end first, so the start joins the end smoothly.
        for (const double v : mix_)
            state += a * (v - state);
    }
    for (double& v : mix_) {
        state += a * (v - state);
        v = state;
    }
}

WavFile SoundSynth::ToWav(double peak) const {
    double loudest = 0.0;
    for (const double v : mix_)
        loudest = std::max(loudest, std::abs(v));
    // The peak is measured before the fades, so a loudest sample within 3 ms of an end comes out
    // lower than `peak`.
    const double gain = loudest > 0.0 ? std::clamp(peak, 0.0, 0.99) / loudest : 0.0;
    // 0.003 * 44100 truncates to 132 samples. A loop gets no fade, as one would be heard as a dip
    // at the joint.
    const std::size_t fade = loop_ ? 0 : static_cast<std::size_t>(0.003 * kSampleRate);
    WavFile wav;
    wav.channels = 1;
    wav.sampleRate = kSampleRate;
    wav.samples.resize(mix_.size());
    for (std::size_t i = 0; i < mix_.size(); ++i) {
        double v = mix_[i] * gain;
        if (fade > 0) {
            const std::size_t fromEnd = mix_.size() - 1 - i;
            // Distance to the nearer end; it is 0 for the first and last samples, which therefore
            // become exactly 0.
            const std::size_t edge = std::min(i, fromEnd);
            if (edge < fade)
                v *= static_cast<double>(edge) / static_cast<double>(fade);
        }
        wav.samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
    }
    return wav;
}

}  // namespace tools::soundgen
