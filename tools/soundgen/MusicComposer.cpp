#include "soundgen/MusicComposer.h"

#include <array>
#include <cmath>
#include <vector>

#include "soundgen/SoundSynth.h"

namespace tools::soundgen {

namespace {

// Music sits lower than the effects so a tap is heard over it.
constexpr double kMusicPeak = 0.7;

double Midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

struct Note {
    double beat;
    int midi;
    double beats;
};

// Root, third and fifth of each bar's chord (middle octave).
using Chord = std::array<int, 3>;

const Timbre kPad{{{1.0, 1.0}, {2.0, 0.25}, {3.0, 0.08}}, 0.0};
const Timbre kPluck{{{1.0, 1.0}, {2.0, 0.4}, {3.0, 0.15}, {4.0, 0.06}}, 3.0};
const Timbre kBass{{{1.0, 1.0}, {2.0, 0.3}, {3.0, 0.1}}, 1.5};
const Timbre kLead{{{1.0, 1.0}, {2.0, 0.2}, {3.0, 0.1}}, 0.8};

}  // namespace

WavFile MusicComposer::MenuLoop() {
    constexpr double kBeat = 60.0 / 88.0;
    constexpr int kBars = 8;
    SoundSynth synth(kBars * 4 * kBeat, true);
    // C Am F G C Am Dm G.
    const std::array<Chord, kBars> chords{{{60, 64, 67},
                                           {57, 60, 64},
                                           {53, 57, 60},
                                           {55, 59, 62},
                                           {60, 64, 67},
                                           {57, 60, 64},
                                           {50, 53, 57},
                                           {55, 59, 62}}};
    const std::vector<std::vector<Note>> melody{
        {{0, 76, 1}, {1, 79, 1}, {2, 84, 1.5}, {3.5, 83, 0.5}},
        {{0, 81, 1}, {1, 79, 1}, {2, 76, 2}},
        {{0, 77, 1}, {1, 81, 1}, {2, 84, 1}, {3, 81, 1}},
        {{0, 79, 2}, {2, 74, 1}, {3, 71, 1}},
        {{0, 72, 1}, {1, 76, 1}, {2, 79, 1}, {3, 84, 1}},
        {{0, 83, 0.5}, {0.5, 84, 0.5}, {1, 81, 1}, {2, 76, 2}},
        {{0, 77, 1}, {1, 74, 1}, {2, 77, 1}, {3, 81, 1}},
        {{0, 79, 1.5}, {1.5, 77, 0.5}, {2, 74, 1}, {3, 71, 1}},
    };
    for (int bar = 0; bar < kBars; ++bar) {
        const double barStart = bar * 4 * kBeat;
        // Pad: the whole chord for the bar, slow in and out so bars blend.
        for (const int note : chords[bar])
            synth.Tone(barStart, 4 * kBeat, Midi(note), 0.12, {0.35, 0.5, 0.8, 0.6}, kPad);
        // Bass on beats one and three.
        for (const double beat : {0.0, 2.0})
            synth.Tone(barStart + beat * kBeat, 1.6 * kBeat, Midi(chords[bar][0] - 24), 0.35,
                       {0.01, 0.4, 0.5, 0.2}, kBass);
        // Gentle plucked broken chord on the off-beats.
        for (int eighth = 1; eighth < 8; eighth += 2) {
            const int note = chords[bar][static_cast<std::size_t>((eighth / 2) % 3)] + 12;
            synth.Tone(barStart + eighth * 0.5 * kBeat, 0.4 * kBeat, Midi(note), 0.1,
                       {0.005, 0.3, 0.0, 0.2}, kPluck);
        }
        for (const Note& n : melody[static_cast<std::size_t>(bar)])
            synth.Tone(barStart + n.beat * kBeat, n.beats * kBeat * 0.9, Midi(n.midi), 0.3,
                       {0.01, 0.25, 0.6, 0.25}, kLead, 0.0, 0.0, 0.003);
    }
    synth.LowPass(6000.0);
    return synth.ToWav(kMusicPeak);
}

WavFile MusicComposer::DuelLoop() {
    constexpr double kBeat = 60.0 / 132.0;
    constexpr int kBars = 12;
    SoundSynth synth(kBars * 4 * kBeat, true);
    // Am F C G, three times; the third time the lead joins in.
    const std::array<Chord, 4> chords{{{57, 60, 64}, {53, 57, 60}, {60, 64, 67}, {55, 59, 62}}};
    const std::array<int, 8> arpeggio{0, 1, 2, 1, 0, 2, 1, 2};
    const std::vector<std::vector<Note>> lead{
        {{0, 76, 1.5}, {1.5, 72, 0.5}, {2, 76, 1}, {3, 79, 1}},
        {{0, 77, 2}, {2, 76, 1}, {3, 72, 1}},
        {{0, 79, 1}, {1, 76, 1}, {2, 72, 1}, {3, 76, 1}},
        {{0, 74, 2}, {2, 71, 1}, {3, 74, 1}},
    };
    std::uint32_t seed = 100;
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& chord = chords[static_cast<std::size_t>(bar % 4)];
        const double barStart = bar * 4 * kBeat;
        for (int beat = 0; beat < 4; ++beat) {
            const double at = barStart + beat * kBeat;
            // Kick: a falling sine thump.
            synth.Tone(at, 0.02, 140.0, 0.55, {0.002, 0.12, 0.0, 0.05}, kPad, 48.0, 0.09);
            // Snare-like brush on two and four.
            if (beat % 2 == 1)
                synth.Noise(at, 0.01, 0.25, {0.002, 0.12, 0.0, 0.04}, 5000.0, seed++, 700.0);
            // Hats on the off-beats.
            synth.Noise(at + 0.5 * kBeat, 0.005, 0.12, {0.001, 0.04, 0.0, 0.02}, 9000.0, seed++,
                        4000.0);
        }
        // Bass in eighths on the root.
        for (int eighth = 0; eighth < 8; ++eighth)
            synth.Tone(barStart + eighth * 0.5 * kBeat, 0.35 * kBeat,
                       Midi(chord[0] - 24 + (eighth == 6 ? 12 : 0)), 0.3, {0.005, 0.15, 0.4, 0.06},
                       kBass);
        // Arpeggio in eighths, an octave up.
        for (int eighth = 0; eighth < 8; ++eighth)
            synth.Tone(
                barStart + eighth * 0.5 * kBeat, 0.3 * kBeat,
                Midi(chord[static_cast<std::size_t>(arpeggio[static_cast<std::size_t>(eighth)])] +
                     12),
                0.12, {0.003, 0.2, 0.0, 0.1}, kPluck);
        // Chord pad underneath.
        for (const int note : chord)
            synth.Tone(barStart, 4 * kBeat, Midi(note), 0.06, {0.1, 0.3, 0.7, 0.3}, kPad);
        if (bar >= 8) {
            for (const Note& n : lead[static_cast<std::size_t>(bar % 4)])
                synth.Tone(barStart + n.beat * kBeat, n.beats * kBeat * 0.85, Midi(n.midi), 0.25,
                           {0.01, 0.2, 0.6, 0.15}, kLead, 0.0, 0.0, 0.004);
        }
    }
    synth.LowPass(7000.0);
    return synth.ToWav(kMusicPeak);
}

}  // namespace tools::soundgen
