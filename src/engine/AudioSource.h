#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Behaviour.h"

namespace engine {

class AudioSink;

// Plays a clip on the object. Headless it keeps the playing state and a log of what it was
// asked; every request also goes to the thread's audio sink (SetSink), if any.
//
// Volume is kept as set, unclamped: values above 1 ask the mixer to amplify and the sink
// decides what it can do (negative values count as 0). Mute sends volume 0 without changing
// the volume.
//
// IsPlaying: true from Play (or PlayDelayed, during the delay too) until Stop, Pause, the end
// of a non-looping clip of known length (time runs unscaled, as audio does), or the source
// being disabled or hidden, which stops it. playOnAwake plays whenever the source becomes
// active and enabled. One-shots never change IsPlaying.
//
// JSON: "clip" (a clip name), "volume" (>= 0), "loop", "playOnAwake", "mute".
class AudioSource : public Behaviour {
  public:
    struct Request {
        enum class Kind { Play, PlayOneShot, Stop, Pause, UnPause };
        Kind kind = Kind::Play;
        std::string clip;
        float volume = 1.0f;
        double delay = 0.0;
        bool loop = false;
    };

    AudioSource();

    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop) { loop_ = loop; }
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
    bool Mute() const { return mute_; }
    void SetMute(bool mute);

    // No clip: nothing happens (a message is printed).
    void Play();
    void PlayDelayed(double seconds);
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.0f);
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const { return playing_ && !paused_; }
    // Seconds into the clip (the delay not counted).
    double Time() const { return position_; }

    const std::vector<Request>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }
    std::uint64_t Id() const { return id_; }

    // The sink for every source of this thread; not owned, null for none.
    static void SetSink(AudioSink* sink);
    static AudioSink* Sink();

    void WriteProperties(nlohmann::json& out) const override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    float SentVolume() const;
    void Record(Request::Kind kind, const AudioClip* clip, float volume, double delay);

    std::uint64_t id_;
    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = true;
    bool mute_ = false;
    bool playing_ = false;
    bool paused_ = false;
    double delay_ = 0.0;
    double position_ = 0.0;
    std::vector<Request> log_;
};

}  // namespace engine
