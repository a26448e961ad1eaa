#pragma once

#include "soundgen/WavFile.h"

namespace tools::soundgen {

// The game's short effect sounds, each rendered from scratch (deterministic, mono, 44.1 kHz).
class EffectSounds {
  public:
    EffectSounds() = delete;

    // A soft pop for button taps.
    static WavFile ButtonTap();
    // A lower, softer pop for close buttons.
    static WavFile CloseButton();
    // A bright two-note chime.
    static WavFile Coin();
    // A rising ding for a found difference.
    static WavFile Find();
    // A short dull buzz for a wrong tap.
    static WavFile Miss();
    // A clock tick.
    static WavFile Tick();
    // A short cheerful arpeggio.
    static WavFile Win();
    // A short descending phrase.
    static WavFile Lose();
};

}  // namespace tools::soundgen
