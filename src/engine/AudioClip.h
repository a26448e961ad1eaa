#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A sound by name, with its samples when they are known. Layout files name clips only; the
// audio sink maps names to sound files. Shared between sources (std::shared_ptr).
class AudioClip {
  public:
    explicit AudioClip(std::string name) : name_(std::move(name)) {}
    // Interleaved samples in -1..1.
    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);

    const std::string& Name() const { return name_; }
    const std::vector<float>& Samples() const { return samples_; }
    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    // Seconds; 0 when unknown (a clip known by name only, unless a length was given).
    double Length() const;
    void SetLength(double seconds) { length_ = seconds < 0.0 ? 0.0 : seconds; }

  private:
    std::string name_;
    std::vector<float> samples_;
    int channels_ = 0;
    int frequency_ = 0;
    double length_ = 0.0;
};

}  // namespace engine
