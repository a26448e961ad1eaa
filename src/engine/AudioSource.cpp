/*
 * Tracks each source's playback by its own clock and forwards requests to the thread's sink, if
 * one is set. Play, pause and stop change the state first, then record a request, then call the
 * sink, so state and record come out the same without a sink. Update advances the position on
 * unscaled time and notices when a clip that doesn't loop has ended; nothing is read back from the
 * sink.
 */
#include "engine/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include <nlohmann/json.hpp>

#include "engine/AudioSink.h"
#include "engine/Engine.h"
#include "engine/LoadContext.h"
#include "engine/Log.h"
#include "engine/ObjectWorld.h"
#include "engine/PropertyReader.h"

namespace engine {

namespace {

// Not owned: it must outlive its use here or be reset to null first, separately on each thread.
thread_local AudioSink* sink = nullptr;
// Ids start at 1 and aren't reused, but sources made on different threads can share one.
thread_local std::uint64_t lastId = 0;

}  // namespace

AudioSource::AudioSource() : id_(++lastId) {}

void AudioSource::SetSink(AudioSink* s) {
    sink = s;
}

AudioSink* AudioSource::Sink() {
    return sink;
}

float AudioSource::SentVolume() const {
    return mute_ ? 0.0f : volume_;
}

void AudioSource::SetVolume(float volume) {
    if (!std::isfinite(volume))
        return;
    volume_ = volume < 0.0f ? 0.0f : volume;
    // A volume set while muted is stored but sent as 0, so unmuting brings back the newest value.
    if (sink != nullptr && playing_)
        sink->SetVolume(id_, SentVolume());
}

void AudioSource::SetMute(bool mute) {
    if (mute_ == mute)
        return;
    mute_ = mute;
    if (sink != nullptr && playing_)
        sink->SetVolume(id_, SentVolume());
}

void AudioSource::Record(Request::Kind kind, const AudioClip* clip, float volume, double delay) {
    Request r;
    r.kind = kind;
    r.clip = clip != nullptr ? clip->Name() : std::string();
    r.volume = volume;
    r.delay = delay;
    r.loop = loop_;
    log_.push_back(std::move(r));
}

void AudioSource::Play() {
    PlayDelayed(0.0);
}

void AudioSource::PlayDelayed(double seconds) {
    if (!clip_) {
        LogWarning("AudioSource") << "AudioSource on \"" << Name() << "\": no clip to play";
        return;
    }
    const double delay = std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
    // Playing again restarts from 0 without recording or sending a stop.
    playing_ = true;
    paused_ = false;
    delay_ = delay;
    position_ = 0.0;
    Record(Request::Kind::Play, clip_.get(), SentVolume(), delay);
    if (sink != nullptr)
        sink->Play(id_, *clip_, SentVolume(), loop_, delay);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) {
        LogWarning("AudioSource") << "AudioSource on \"" << Name() << "\": no clip for a one-shot";
        return;
    }
    const float scale = std::isfinite(volumeScale) && volumeScale > 0.0f ? volumeScale : 0.0f;
    // One-shots leave the playing state alone, so Stop sends nothing if only a one-shot was
    // started.
    const float volume = SentVolume() * scale;
    Record(Request::Kind::PlayOneShot, clip.get(), volume, 0.0);
    if (sink != nullptr)
        sink->PlayOneShot(id_, *clip, volume);
}

void AudioSource::Stop() {
    // Read before the reset: a paused source still counts as playing and sends its stop, an idle
    // one doesn't.
    const bool was = playing_;
    playing_ = false;
    paused_ = false;
    position_ = 0.0;
    delay_ = 0.0;
    if (!was)
        return;
    Record(Request::Kind::Stop, clip_.get(), SentVolume(), 0.0);
    if (sink != nullptr)
        sink->Stop(id_);
}

void AudioSource::Pause() {
    if (!playing_ || paused_)
        return;
    paused_ = true;
    Record(Request::Kind::Pause, clip_.get(), SentVolume(), 0.0);
    if (sink != nullptr)
        sink->Pause(id_);
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_)
        return;
    paused_ = false;
    Record(Request::Kind::UnPause, clip_.get(), SentVolume(), 0.0);
    if (sink != nullptr)
        sink->UnPause(id_);
}

void AudioSource::OnEnable() {
    // Without the clip check, enabling a source that has no clip would log a warning.
    if (playOnAwake_ && clip_)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Update() {
    if (!playing_ || paused_ || !clip_)
        return;
    double dt = World().GetEngine().GetClock().UnscaledDeltaTime();
    // The frame that ends the delay gives its remainder to the clip: delay 0.01 and frame 0.016
    // advance the position by 0.006.
    if (delay_ > 0.0) {
        const double wait = std::min(delay_, dt);
        delay_ -= wait;
        dt -= wait;
    }
    position_ += dt;
    const double length = clip_->Length();
    // With an unknown length the end can't be detected, so the source stays playing until Stop.
    if (length <= 0.0)
        return;
    if (loop_) {
        // Keeps the overshoot: 2.1 in a 2 second clip becomes 0.1.
        position_ = std::fmod(position_, length);
    } else if (position_ >= length) {
        // Ended by itself: the sink's voice has finished too, so nothing is sent.
        playing_ = false;
        position_ = 0.0;
    }
}

void AudioSource::WriteProperties(nlohmann::json& out) const {
    out["clip"] = clip_ ? clip_->Name() : std::string();
    out["volume"] = volume_;
    out["loop"] = loop_;
    out["playOnAwake"] = playOnAwake_;
    out["mute"] = mute_;
}

void AudioSource::ReadProperties(const nlohmann::json& in, LoadContext& ctx) {
    PropertyReader reader(in, ctx, "AudioSource");
    std::string clip;
    // An absent key keeps the current clip, an empty name removes it.
    if (reader.String("clip", clip)) {
        const auto* original = dynamic_cast<const AudioSource*>(ctx.CloneSource());
        if (clip.empty())
            clip_.reset();
        else if (original != nullptr && original->clip_ && original->clip_->Name() == clip)
            clip_ = original->clip_;  // a clone shares the samples
        else
            clip_ = std::make_shared<AudioClip>(clip);
    }
    float volume = volume_;
    if (reader.Float("volume", volume, 0.0f, 1000.0f))
        volume_ = volume;
    reader.Bool("loop", loop_);
    reader.Bool("playOnAwake", playOnAwake_);
    reader.Bool("mute", mute_);
    reader.ReportUnknownKeys();
}

}  // namespace engine
