/*
 * Renders one-shot sounds by adding tones and short noise bursts to a fresh SoundSynth buffer, in
 * some cases dulling the mix with a low-pass, and converting it to a WavFile. LowPass works on
 * what has been mixed so far, so it comes after the voices and before ToWav. Because ToWav
 * rescales the mix to the requested peak, the amplitudes inside a sound set the balance between
 * its voices, and the factor on kEffectPeak sets its loudness.
 */
#include "soundgen/EffectSounds.h"

#include <cmath>

#include "soundgen/SoundSynth.h"

namespace tools::soundgen {

namespace {

// Effects peak a little below full scale, leaving headroom for the mixer.
constexpr double kEffectPeak = 0.8;

// Frequency in Hz of a MIDI note number: 69 is 440 Hz and twelve steps double it, so 81 gives 880
// Hz.
double Midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// The 4.2 ratio is deliberately not a whole multiple, which gives a metallic edge; with damping 2
// that partial fades as exp(-8.4 t).
const Timbre kBell{{{1.0, 1.0}, {2.0, 0.35}, {3.0, 0.12}, {4.2, 0.05}}, 2.0};
const Timbre kSoft{{{1.0, 1.0}, {2.0, 0.2}, {3.0, 0.06}}, 1.0};

}  // namespace

WavFile EffectSounds::ButtonTap() {
    SoundSynth synth(0.12, false);
    // The release starts at 10 ms, while the decay is still at about 0.87, and ends at 30 ms. The
    // 40 ms glide is therefore cut short near 716 Hz.
    synth.Tone(0.0, 0.01, 1100.0, 1.0, {0.002, 0.06, 0.0, 0.02}, kSoft, 620.0, 0.04);
    synth.Noise(0.0, 0.004, 0.25, {0.0005, 0.006, 0.0, 0.004}, 3000.0, 11);
    return synth.ToWav(kEffectPeak * 0.9);
}

WavFile EffectSounds::CloseButton() {
    SoundSynth synth(0.15, false);
    synth.Tone(0.0, 0.015, 620.0, 1.0, {0.003, 0.08, 0.0, 0.03}, kSoft, 330.0, 0.06);
    synth.Noise(0.0, 0.004, 0.15, {0.001, 0.008, 0.0, 0.004}, 1500.0, 12);
    return synth.ToWav(kEffectPeak * 0.7);
}

WavFile EffectSounds::Coin() {
    SoundSynth synth(0.75, false);
    const Envelope ring{0.002, 0.4, 0.0, 0.05};
    synth.Tone(0.0, 0.09, Midi(83), 0.7, {0.002, 0.08, 0.3, 0.05}, kBell);  // B5
    synth.Tone(0.08, 0.5, Midi(88), 1.0, ring, kBell);                      // E6
    synth.LowPass(9000.0);
    return synth.ToWav(kEffectPeak);
}

WavFile EffectSounds::Find() {
    SoundSynth synth(0.9, false);
    synth.Tone(0.0, 0.6, Midi(79), 1.0, {0.004, 0.55, 0.0, 0.1}, kBell, Midi(86), 0.06);
    synth.Tone(0.07, 0.55, Midi(91), 0.35, {0.004, 0.5, 0.0, 0.1}, kBell);
    synth.LowPass(8000.0);
    return synth.ToWav(kEffectPeak);
}

WavFile EffectSounds::Miss() {
    SoundSynth synth(0.35, false);
    // A square-ish wave (odd harmonics) kept dull by a low cut-off.
    const Timbre buzz{{{1.0, 1.0}, {3.0, 0.33}, {5.0, 0.2}, {7.0, 0.14}, {9.0, 0.11}}, 0.0};
    synth.Tone(0.0, 0.2, 150.0, 1.0, {0.01, 0.05, 0.7, 0.09}, buzz, 120.0, 0.25);
    synth.LowPass(900.0);
    return synth.ToWav(kEffectPeak * 0.8);
}

WavFile EffectSounds::Tick() {
    SoundSynth synth(0.06, false);
    synth.Noise(0.0, 0.002, 0.6, {0.0005, 0.012, 0.0, 0.005}, 6000.0, 21, 1500.0);
    synth.Tone(0.0, 0.003, 2400.0, 0.6, {0.0005, 0.015, 0.0, 0.005}, kSoft);
    return synth.ToWav(kEffectPeak * 0.8);
}

WavFile EffectSounds::Win() {
    SoundSynth synth(1.5, false);
    const double notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
    const double step = 0.12;
    for (int i = 0; i < 4; ++i) {
        // The last note starts at 0.36 s and, with its 0.3 s release, ends at 1.41 s, inside the
        // 1.5 s buffer.
        const bool last = i == 3;
        synth.Tone(i * step, last ? 0.75 : step, Midi(notes[i]), last ? 1.0 : 0.8,
                   {0.004, 0.12, 0.5, last ? 0.3 : 0.08}, kBell, 0.0, 0.0, last ? 0.004 : 0.0);
    }
    // A soft chord under the last note.
    synth.Tone(3 * step, 0.7, Midi(67), 0.3, {0.03, 0.2, 0.6, 0.3}, kSoft);
    synth.Tone(3 * step, 0.7, Midi(64), 0.3, {0.03, 0.2, 0.6, 0.3}, kSoft);
    synth.LowPass(8000.0);
    return synth.ToWav(kEffectPeak);
}

WavFile EffectSounds::Lose() {
    SoundSynth synth(1.6, false);
    const double notes[] = {67, 66, 65, 64};  // G4 F#4 F4 E4
    const double step = 0.25;
    for (int i = 0; i < 4; ++i) {
        // The last note ends at 0.75 + 0.6 + 0.25 = 1.6 s, exactly the buffer length, so a longer
        // one would be cut off.
        const bool last = i == 3;
        synth.Tone(i * step, last ? 0.6 : step * 0.9, Midi(notes[i]), 1.0,
                   {0.01, 0.1, 0.6, last ? 0.25 : 0.06}, kSoft, 0.0, 0.0, last ? 0.006 : 0.0);
    }
    synth.LowPass(3000.0);
    return synth.ToWav(kEffectPeak * 0.85);
}

}  // namespace tools::soundgen
