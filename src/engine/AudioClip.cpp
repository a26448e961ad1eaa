/*
 * Builds clips from raw samples and works out how long they last.
 */
#include "engine/AudioClip.h"

namespace engine {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(channels > 0 ? channels : 1),
      frequency_(frequency > 0 ? frequency : 0) {}

double AudioClip::Length() const {
    if (length_ > 0.0)
        return length_;
    if (frequency_ <= 0 || channels_ <= 0 || samples_.empty())
        return 0.0;
    // The size counts every channel: 88200 samples, 2 channels, 44100 Hz give 1 second.
    return static_cast<double>(samples_.size()) / channels_ / frequency_;
}

}  // namespace engine
