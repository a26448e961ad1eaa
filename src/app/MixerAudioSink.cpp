/*
 * Plays the engine's audio clips through SDL_mixer. Load turns a clip into a Sound cached by name,
 * either converted from its samples or decoded from a file, and StartChannel puts it on a mixer
 * channel and notes the source in channels_. voices_ keeps each source's main voice with its
 * volume, loop and delay, while one-shots exist only as channel entries. Channels are reused, so
 * Owns is asked before a source's channel is touched. Advance, run by the Update hook, starts
 * delayed voices; without an open device the playback calls do nothing.
 */
#include "app/MixerAudioSink.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <system_error>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace desktop {

namespace {

// The pool starts at the first number and doubles when full, 16 to 32 to 64, where it stops.
constexpr int kFirstChannels = 16;
constexpr int kMostChannels = 64;

// Maps 0 to 1 onto the mixer's 0 to 128, so 0.5 gives 64 and anything above 1 gives 128. NaN and
// infinity give silence. The result is never negative, which matters because Mix_Volume takes a
// negative value as a query and sets nothing.
int MixerVolume(float volume) {
    if (!std::isfinite(volume) || volume <= 0.0f)
        return 0;
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

// Only the text is folded to lower case, and only for ASCII letters, so the tail must be passed in
// lower case.
bool EndsWith(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size())
        return false;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char c = text[text.size() - tail.size() + i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != tail[i])
            return false;
    }
    return true;
}

// A relative path that stays inside its root.
bool IsSafeName(std::string_view name) {
    // A backslash separates directories on Windows, so it is refused on every platform. An
    // embedded NUL would cut the path short once it is passed on as a C string.
    if (name.empty() || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    const std::filesystem::path path(name);
    // Joining a root with an absolute path, or with one that names another drive, drops the root
    // altogether. A name such as C:x is not absolute but still has a root name, hence the separate
    // tests.
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory())
        return false;
    // Any parent step is refused, even one like a/../b that would end up inside the root.
    for (const auto& part : path) {
        if (part == "..")
            return false;
    }
    return true;
}

}  // namespace

// The body runs before the members are destroyed, so the chunk goes before the pcm bytes it may
// point into.
MixerAudioSink::Sound::~Sound() {
    if (chunk != nullptr)
        Mix_FreeChunk(chunk);
}

// The hook captures this and the engine by reference, so the engine must outlive the sink. Delays
// count unscaled time and so ignore the game's time scale. The sink is installed even if Open
// fails; calls then arrive here and are ignored.
MixerAudioSink::MixerAudioSink(engine::Engine& engine,
                               std::vector<std::filesystem::path> soundRoots)
    : roots_(std::move(soundRoots)),
      hook_(engine.AddPhaseHook(engine::FramePhase::Update, [this, &engine] {
          Advance(engine.GetClock().UnscaledDeltaTime());
      })) {
    open_ = Open();
    engine::AudioSource::SetSink(this);
}

MixerAudioSink::~MixerAudioSink() {
    // A sink installed after this one stays in place.
    if (engine::AudioSource::Sink() == this)
        engine::AudioSource::SetSink(nullptr);
    // The order matters: channels stop before their chunks are freed, and the chunks are freed
    // while the mixer is still open.
    if (open_) {
        Mix_HaltChannel(-1);
        sounds_.clear();
        Mix_CloseAudio();
        Mix_Quit();
    }
    // Tracked apart from open_, because the subsystem may have started although opening the device
    // failed.
    if (initialisedAudio_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool MixerAudioSink::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::LogWarning("MixerAudioSink")
            << "no audio device (" << SDL_GetError() << "); the game runs silently";
        return false;
    }
    initialisedAudio_ = true;
    if (Mix_OpenAudioDevice(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) !=
        0) {
        engine::LogWarning("MixerAudioSink")
            << "no audio device (" << Mix_GetError() << "); the game runs silently";
        return false;
    }
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        engine::LogWarning("MixerAudioSink")
            << "OGG sounds cannot be decoded (" << Mix_GetError() << "); WAV sounds still play";
    // The device may have settled on another rate or channel count than was asked for. Convert and
    // SoundLength work from these actual values.
    Mix_QuerySpec(&frequency_, &format_, &outputChannels_);
    // Sized by what the mixer says it allocated, so every index into channels_ is a real mixer
    // channel.
    channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)));
    return true;
}

// Keeps a clip that is played over and over from flooding the log. All problems of one key share a
// single report, so only the first message for it appears.
void MixerAudioSink::ReportOnce(const std::string& key, const std::string& message) {
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end())
        return;
    reported_.push_back(key);
    engine::LogWarning("MixerAudioSink") << message;
}

// The roots form the outer loop, so an earlier root wins whatever the extension. The name "hit"
// tries hit.wav, then hit.ogg; "hit.ogg" tries itself first, then hit.ogg.wav and hit.ogg.ogg. An
// empty path means nothing was found.
std::filesystem::path MixerAudioSink::FindSoundFile(std::string_view name) const {
    if (!IsSafeName(name))
        return {};
    std::vector<std::string> candidates;
    if (EndsWith(name, ".wav") || EndsWith(name, ".ogg"))
        candidates.emplace_back(name);
    candidates.push_back(std::string(name) + ".wav");
    candidates.push_back(std::string(name) + ".ogg");
    for (const auto& root : roots_) {
        for (const auto& candidate : candidates) {
            // With an error code the file test does not throw; a path that cannot be examined
            // counts as absent.
            std::error_code error;
            const auto path = root / candidate;
            if (std::filesystem::is_regular_file(path, error))
                return path;
        }
    }
    return {};
}

bool MixerAudioSink::Convert(const engine::AudioClip& clip, Sound& sound) {
    const int channels = clip.Channels();
    const int frequency = clip.Frequency();
    if (channels < 1 || channels > 8 || frequency <= 0) {
        ReportOnce("samples:" + clip.Name(), "clip \"" + clip.Name() +
                                                 "\" has samples of an unplayable shape (" +
                                                 std::to_string(channels) + " channels at " +
                                                 std::to_string(frequency) + " Hz)");
        return false;
    }
    // SDL converts at most 2 GiB at once; no sound of this game comes near.
    if (clip.Samples().size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 8)) {
        ReportOnce("samples:" + clip.Name(), "clip \"" + clip.Name() + "\" is too long");
        return false;
    }
    // Whole frames only, and in range: a stray NaN or overshoot must not reach the mixer.
    const std::size_t frames = clip.Samples().size() / static_cast<std::size_t>(channels);
    // The resampler holds back its last few milliseconds even when flushed: a tenth of a
    // second of silence pushes them through, and the output is cut back to the clip's length.
    const std::size_t padding = static_cast<std::size_t>(frequency / 10 + 1);
    // Starting from zeros supplies the silent padding, so only the clip's own samples are copied
    // in. At 44100 Hz the padding is 4411 frames.
    std::vector<float> clean((frames + padding) * static_cast<std::size_t>(channels), 0.0f);
    for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channels); ++i) {
        const float s = clip.Samples()[i];
        clean[i] = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
    }
    // The output must match the device exactly, since Mix_QuickLoad_RAW plays the bytes as they
    // are and converts nothing.
    SDL_AudioStream* stream =
        SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(channels), frequency, format_,
                           static_cast<Uint8>(outputChannels_), frequency_);
    if (stream == nullptr) {
        ReportOnce("samples:" + clip.Name(),
                   "cannot convert clip \"" + clip.Name() + "\": " + SDL_GetError());
        return false;
    }
    std::vector<Uint8> pcm;
    // Floats take four bytes, so the sample limit above holds the clip's own part to about 1 GiB,
    // half of what an int can count.
    const int bytes = static_cast<int>(clean.size() * sizeof(float));
    // If either call fails, pcm stays empty and the check further down returns false.
    if (SDL_AudioStreamPut(stream, clean.data(), bytes) == 0 && SDL_AudioStreamFlush(stream) == 0) {
        // The stream hands out what it has converted in pieces; take them all.
        for (int available = SDL_AudioStreamAvailable(stream); available > 0;
             available = SDL_AudioStreamAvailable(stream)) {
            const std::size_t at = pcm.size();
            // Grows by what is said to be available, then shrinks to what really came. The write
            // address is taken after the resize, which may have moved the buffer.
            pcm.resize(at + static_cast<std::size_t>(available));
            const int got = SDL_AudioStreamGet(stream, pcm.data() + at, available);
            pcm.resize(at + static_cast<std::size_t>(std::max(got, 0)));
            if (got <= 0)
                break;
        }
    }
    SDL_FreeAudioStream(stream);
    // 16-bit stereo makes 16 / 8 * 2 = 4 bytes a frame.
    const std::size_t outFrame =
        static_cast<std::size_t>(SDL_AUDIO_BITSIZE(format_) / 8 * outputChannels_);
    // The same duration at the device's rate: 11025 frames at 22050 Hz become 22050 at 44100 Hz.
    // Longer output is cut to this; shorter output is left as it is.
    const auto outFrames = static_cast<std::size_t>(
        std::llround(static_cast<double>(frames) * frequency_ / frequency));
    if (pcm.size() > outFrames * outFrame)
        pcm.resize(outFrames * outFrame);
    if (pcm.empty()) {
        ReportOnce("samples:" + clip.Name(), "clip \"" + clip.Name() + "\" has no samples");
        return false;
    }
    // Channels still playing the old chunk are halted before it is freed, and only then are the
    // bytes it points into replaced. The failures above return before this point and leave the old
    // sound intact.
    HaltChunk(sound.chunk);
    if (sound.chunk != nullptr)
        Mix_FreeChunk(sound.chunk);
    sound.pcm = std::move(pcm);
    // The chunk points into the pcm bytes, which the sound keeps for as long as the chunk.
    sound.chunk = Mix_QuickLoad_RAW(sound.pcm.data(), static_cast<Uint32>(sound.pcm.size()));
    // Load compares these three values to decide whether the cached sound still fits the clip.
    sound.sampleCount = clip.Samples().size();
    sound.sampleChannels = channels;
    sound.sampleFrequency = frequency;
    return sound.chunk != nullptr;
}

MixerAudioSink::Sound* MixerAudioSink::Load(const engine::AudioClip& clip) {
    if (!open_)
        return nullptr;
    if (!clip.Samples().empty()) {
        // The prefixes keep a clip with samples and a file clip of the same name apart. Each Sound
        // sits on the heap behind its own pointer, so the pointers held by voices survive new
        // entries in the map.
        auto& slot = sounds_["samples:" + clip.Name()];
        if (!slot)
            slot = std::make_unique<Sound>();
        Sound& sound = *slot;
        // A different clip of the same name replaces the sound; voices holding it go quiet.
        const bool same = sound.chunk != nullptr && sound.sampleCount == clip.Samples().size() &&
                          sound.sampleChannels == clip.Channels() &&
                          sound.sampleFrequency == clip.Frequency();
        if (same)
            return &sound;
        return Convert(clip, sound) ? &sound : nullptr;
    }
    const std::string key = "file:" + clip.Name();
    // An entry without a sound records an earlier failure, so the disk is not searched again for
    // that name.
    if (const auto found = sounds_.find(key); found != sounds_.end())
        return found->second ? found->second.get() : nullptr;
    // Creating the entry before the checks is what makes failures stick: each early return below
    // leaves it empty.
    auto& slot = sounds_[key];
    if (!IsSafeName(clip.Name())) {
        ReportOnce(key, "clip name \"" + clip.Name() +
                            "\" is refused (a relative path inside a sound root is needed)");
        return nullptr;
    }
    const auto path = FindSoundFile(clip.Name());
    if (path.empty()) {
        std::string where;
        for (const auto& root : roots_)
            where += (where.empty() ? "" : ", ") + root.string();
        ReportOnce(key, "no sound file for clip \"" + clip.Name() + "\" (.wav or .ogg) in " +
                            (where.empty() ? std::string("no sound root") : where));
        return nullptr;
    }
    SDL_RWops* file = SDL_RWFromFile(path.string().c_str(), "rb");
    // The 1 makes the mixer close the file, whether or not decoding succeeds. Mix_GetError reads
    // SDL's own error, so the message below also covers a file that could not be opened.
    Mix_Chunk* chunk = file != nullptr ? Mix_LoadWAV_RW(file, 1) : nullptr;
    if (chunk == nullptr) {
        ReportOnce(key, "cannot decode " + path.string() + ": " + Mix_GetError());
        return nullptr;
    }
    slot = std::make_unique<Sound>();
    slot->chunk = chunk;
    return slot.get();
}

void MixerAudioSink::HaltChunk(Mix_Chunk* chunk) {
    if (chunk == nullptr)
        return;
    // A finished channel can still name the last chunk it played, so it must also be playing to
    // count.
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) {
        if (Mix_Playing(ch) != 0 && Mix_GetChunk(ch) == chunk)
            Mix_HaltChannel(ch);
    }
}

// Loads the clip if need be, so the first call may decode a file. 176400 bytes of 16-bit stereo
// are 44100 frames, one second at 44100 Hz. Zero stands for a sound that cannot be played.
double MixerAudioSink::SoundLength(const engine::AudioClip& clip) {
    Sound* sound = Load(clip);
    if (sound == nullptr || frequency_ <= 0 || outputChannels_ <= 0)
        return 0.0;
    const int bytesPerFrame = SDL_AUDIO_BITSIZE(format_) / 8 * outputChannels_;
    if (bytesPerFrame <= 0)
        return 0.0;
    return static_cast<double>(sound->chunk->alen) / bytesPerFrame / frequency_;
}

// Accepts -1, the channel of a voice that got none. An entry outlives its sound until the channel
// is reused, so owning a channel does not mean it is still sounding.
bool MixerAudioSink::Owns(int channel, std::uint64_t source, bool main) const {
    if (channel < 0 || channel >= static_cast<int>(channels_.size()))
        return false;
    const ChannelUse& use = channels_[static_cast<std::size_t>(channel)];
    return use.source == source && use.main == main;
}

int MixerAudioSink::StartChannel(Sound& sound, int loops, float volume, std::uint64_t source,
                                 bool main) {
    int channel = -1;
    // Mix_Playing also counts paused channels, so a paused sound never loses its channel to a new
    // one.
    for (int ch = 0; ch < static_cast<int>(channels_.size()) && channel < 0; ++ch) {
        if (Mix_Playing(ch) == 0)
            channel = ch;
    }
    // Growing from 16 to 32 makes channel 16 the first new one, and it is taken at once. If the
    // mixer gives no more, the sound is dropped.
    if (channel < 0 && static_cast<int>(channels_.size()) < kMostChannels) {
        const int before = static_cast<int>(channels_.size());
        channels_.resize(
            static_cast<std::size_t>(Mix_AllocateChannels(std::min(before * 2, kMostChannels))));
        if (static_cast<int>(channels_.size()) > before)
            channel = before;
    }
    if (channel < 0) {
        ReportOnce("channels", "all " + std::to_string(channels_.size()) +
                                   " channels are sounding; further sounds are dropped");
        return -1;
    }
    // The volume goes first so the first samples already play at it.
    Mix_Volume(channel, MixerVolume(volume));
    // A loop count of -1 repeats without end and 0 plays once; the last -1 sets no time limit.
    if (Mix_PlayChannelTimed(channel, sound.chunk, loops, -1) < 0) {
        ReportOnce("play", std::string("cannot play a sound: ") + Mix_GetError());
        return -1;
    }
    channels_[static_cast<std::size_t>(channel)] = {source, main};
    return channel;
}

void MixerAudioSink::StartMain(std::uint64_t source, Voice& voice) {
    // Cleared even if no channel is found, so Advance does not try again on every frame. The voice
    // then stays in the map with channel -1.
    voice.waiting = false;
    voice.channel = StartChannel(*voice.sound, voice.loop ? -1 : 0, voice.volume, source, true);
}

// Erasing the voice also cancels a delayed start. The ownership check spares another source's
// sound that has since been given the same channel.
void MixerAudioSink::StopMain(std::uint64_t source) {
    const auto found = voices_.find(source);
    if (found == voices_.end())
        return;
    if (Owns(found->second.channel, source, true))
        Mix_HaltChannel(found->second.channel);
    voices_.erase(found);
}

void MixerAudioSink::Play(std::uint64_t source, const engine::AudioClip& clip, float volume,
                          bool loop, double delay) {
    if (!open_)
        return;
    // Comes before loading, so the old sound stops even when the new clip cannot be played, and
    // the voice below starts from a fresh entry.
    StopMain(source);
    Sound* sound = Load(clip);
    if (sound == nullptr)
        return;
    Voice& voice = voices_[source];
    voice.sound = sound;
    voice.volume = volume;
    voice.loop = loop;
    // A negative, NaN or infinite delay starts the sound at once.
    if (std::isfinite(delay) && delay > 0.0) {
        voice.waiting = true;
        voice.delayLeft = delay;
        return;
    }
    StartMain(source, voice);
}

void MixerAudioSink::PlayOneShot(std::uint64_t source, const engine::AudioClip& clip,
                                 float volume) {
    if (!open_)
        return;
    // No voice is recorded, so a later Play or SetVolume leaves the one-shot alone; Stop, Pause
    // and UnPause find it by scanning the channels.
    if (Sound* sound = Load(clip))
        StartChannel(*sound, 0, volume, source, false);
}

void MixerAudioSink::Stop(std::uint64_t source) {
    if (!open_)
        return;
    StopMain(source);
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) {
        if (Owns(ch, source, false))
            Mix_HaltChannel(ch);
    }
}

void MixerAudioSink::Pause(std::uint64_t source) {
    if (!open_)
        return;
    // Only channels still sounding: a pause flag left on a finished channel would carry over
    // to the next sound given that channel.
    if (const auto found = voices_.find(source); found != voices_.end()) {
        // Set for a waiting voice too, which holds its countdown in Advance until UnPause clears
        // it.
        found->second.paused = true;
        const int ch = found->second.channel;
        if (Owns(ch, source, true) && Mix_Playing(ch) != 0)
            Mix_Pause(ch);
    }
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) {
        if (Owns(ch, source, false) && Mix_Playing(ch) != 0)
            Mix_Pause(ch);
    }
}

void MixerAudioSink::UnPause(std::uint64_t source) {
    if (!open_)
        return;
    if (const auto found = voices_.find(source); found != voices_.end()) {
        found->second.paused = false;
        if (Owns(found->second.channel, source, true))
            Mix_Resume(found->second.channel);
    }
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) {
        if (Owns(ch, source, false))
            Mix_Resume(ch);
    }
}

void MixerAudioSink::SetVolume(std::uint64_t source, float volume) {
    if (!open_)
        return;
    const auto found = voices_.find(source);
    if (found == voices_.end())
        return;
    // Stored even when nothing sounds, so a voice still waiting starts at the new volume.
    found->second.volume = volume;
    if (Owns(found->second.channel, source, true))
        Mix_Volume(found->second.channel, MixerVolume(volume));
}

void MixerAudioSink::Advance(double seconds) {
    // Written as a negation so that NaN is turned away along with zero and negative times.
    if (!open_ || !(seconds > 0.0))
        return;
    // StartMain changes the voice but neither adds nor removes map entries, so the loop stays
    // valid. A delay of 0.05 s with updates of 0.02 s starts on the third one.
    for (auto& [source, voice] : voices_) {
        if (!voice.waiting || voice.paused)
            continue;
        voice.delayLeft -= seconds;
        if (voice.delayLeft <= 0.0)
            StartMain(source, voice);
    }
}

// A voice stays in the map after its sound has ended, so the mixer has to be asked. A paused voice
// still counts as sounding.
bool MixerAudioSink::IsMainVoiceSounding(std::uint64_t source) const {
    const auto found = voices_.find(source);
    if (found == voices_.end() || found->second.waiting)
        return false;
    const int ch = found->second.channel;
    return Owns(ch, source, true) && Mix_Playing(ch) != 0;
}

bool MixerAudioSink::IsMainVoiceWaiting(std::uint64_t source) const {
    const auto found = voices_.find(source);
    return found != voices_.end() && found->second.waiting;
}

bool MixerAudioSink::IsMainVoicePaused(std::uint64_t source) const {
    const auto found = voices_.find(source);
    return found != voices_.end() && found->second.paused;
}

int MixerAudioSink::MainVoiceVolume(std::uint64_t source) const {
    if (!IsMainVoiceSounding(source))
        return -1;
    // A volume of -1 only reads the current one, from 0 to 128. The check above has found the
    // voice, so at() cannot throw.
    return Mix_Volume(voices_.at(source).channel, -1);
}

int MixerAudioSink::SoundingOneShots(std::uint64_t source) const {
    int count = 0;
    for (int ch = 0; ch < static_cast<int>(channels_.size()); ++ch) {
        if (Owns(ch, source, false) && Mix_Playing(ch) != 0)
            ++count;
    }
    return count;
}

int MixerAudioSink::SoundingChannels() const {
    // Channel -1 asks for the number of channels in use, paused ones included.
    return open_ ? Mix_Playing(-1) : 0;
}

}  // namespace desktop
