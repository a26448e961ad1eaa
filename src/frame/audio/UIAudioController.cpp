/*
 * Plays interface sounds and background music through two separate audio sources, and gives
 * pressed buttons a short bounce. Taps and one-shots use the source on this object, while music
 * uses BGAudioSource, which the layout names. Music passes through StartMusic and
 * DisableBGSoundForUI, which share a single fade record, so a new fade must end the previous one
 * first. Bounces are kept in a list keyed by button, so a repeated press can restore the button's
 * resting scale before it starts again. The user's sound and music settings are read at the moment
 * of playing.
 */
#include "frame/audio/UIAudioController.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Ease.h"
#include "engine/ElementTweens.h"
#include "engine/EventSystem.h"
#include "engine/GameObject.h"
#include "engine/LoadContext.h"
#include "engine/Object.h"
#include "engine/ObjectPath.h"
#include "engine/PropertyReader.h"
#include "engine/RectTransform.h"
#include "frame/ExtentionMenthods.h"
#include "frame/LevelScreenPort.h"
#include "frame/Ports.h"
#include "frame/ServicesPort.h"
#include "frame/audio/AudioManager.h"
#include "frame/audio/AudioReplaceManager.h"
#include "frame/windows/StackManager.h"

using Quillmoor::Controllers::AudioManager;

namespace spotdiff {

namespace {

// An empty name means no clip and gives null, matching what WriteProperties stores for a null
// clip. Each call makes a new clip object, even for a name used before.
std::shared_ptr<engine::AudioClip> ClipNamed(const std::string& name) {
    if (name.empty())
        return nullptr;
    return std::make_shared<engine::AudioClip>(name);
}

}  // namespace

UIAudioController::UIAudioController() {
    ListenWhileEnabled(AudioManager::OnMusicStatusChangedEvent,
                       [this](bool musicOn) { OnMusicStatusChanged(musicOn); });
}

void UIAudioController::Awake() {
    ClaimIfFree(this);
    AudioManager::initAudioStatus();
    // May stay empty when the object has no audio source; the playback helper then reports a null
    // source and plays nothing.
    thisAudioSource = gameObject()->GetComponent<engine::AudioSource>();
    engine::Object::DontDestroyOnLoad(gameObject());
}

// Switching music off stops the tune at once, without a fade. Switching it on offers the level
// screen the first chance to play its own tune; the menu tune starts only when that returns false.
void UIAudioController::OnMusicStatusChanged(bool musicOn) {
    if (!musicOn) {
        DisableBGSoundForUI(false);
        return;
    }
    if (!Port<LevelScreenPort>().PlayLevelTune())
        EnableBGSoundForUI();
}

// --- Taps and one-shots ---

void UIAudioController::OnButtonTap() {
    PlayTapAndBounce(ButtonTapSound);
}

void UIAudioController::PlayButtonCloseSound() {
    PlayTapAndBounce(Close_Button);
}

void UIAudioController::PlayTapAndBounce(const ClipPtr& clip) {
    if (AudioManager::isSoundEnabled())
        ExtentionMenthods::audio_playOneShot(thisAudioSource.Get(), clip);
    // The bounce does not depend on the sound setting, so a press still shows with effects off.
    // The button is taken from the event system's current selection, as the tap handlers receive
    // no object; a selection without a Button gets no bounce.
    const engine::EventSystem* events = engine::EventSystem::Current();
    engine::GameObject* selected =
        events != nullptr ? events->CurrentSelectedGameObject() : nullptr;
    if (selected != nullptr && selected->GetComponent<engine::Button>() != nullptr)
        PlayButtonClickAnimation(selected, false);
}

void UIAudioController::OnPlayAudioOneShot(const ClipPtr& clip) {
    if (AudioManager::isSoundEnabled())
        ExtentionMenthods::audio_playOneShot(thisAudioSource.Get(), clip);
}

void UIAudioController::OnPlayAudioOneShot(const ClipPtr& clip, float delay) {
    if (AudioManager::isSoundEnabled())
        StartCoroutine(PlayOneShotAfter(clip, delay));
}

// The clip is taken by value so that the routine keeps it alive across the wait. The setting is
// read again after the delay, so effects switched off in the meantime silence a sound that was
// already requested. A zero or negative delay does not wait.
engine::Routine UIAudioController::PlayOneShotAfter(ClipPtr clip, float delay) {
    if (delay > 0.0f)
        co_await engine::WaitForSeconds(delay);
    if (AudioManager::isSoundEnabled())
        ExtentionMenthods::audio_playOneShot(thisAudioSource.Get(), clip);
}

// Only plays a sound, without a bounce; the clicked object and the button type are not used. A
// null swap sound falls back to ButtonTapSound.
void UIAudioController::OnButtonTap(engine::GameObject* /*clickedbutton*/, int /*buttonType*/,
                                    bool PlayTapSound, const ClipPtr& buttonSwapSound) {
    if (PlayTapSound && AudioManager::isSoundEnabled())
        ExtentionMenthods::audio_playOneShot(thisAudioSource.Get(),
                                             buttonSwapSound ? buttonSwapSound : ButtonTapSound);
}

UIAudioController::ClipPtr UIAudioController::IsReplacedAudioAvailable(const ClipPtr& clip) {
    return AudioReplaceManager::ReplacementOrOriginal(clip);
}

void UIAudioController::PlayMusicClip(engine::AudioSource* audio_source, const ClipPtr& clip) {
    // A null clip must stop here, because audio_play would otherwise start whatever clip the
    // source already holds.
    if (!AudioManager::isSoundEnabled() || !clip)
        return;
    // The helper looks the replacement up itself; asking here keeps the contract visible.
    ExtentionMenthods::audio_play(audio_source, IsReplacedAudioAvailable(clip));
}

// --- Press bounce ---

engine::Vector3 UIAudioController::SettleBounce(engine::GameObject& button) {
    // Records of destroyed buttons are dropped first, so the search below compares live buttons
    // only.
    std::erase_if(bounces_, [](const Bounce& b) { return !b.button; });
    const auto running = std::find_if(bounces_.begin(), bounces_.end(), [&button](const Bounce& b) {
        return b.button.Get() == &button;
    });
    // With no bounce under way, the current scale is the resting scale.
    if (running == bounces_.end())
        return button.rect().LocalScale();
    // The record is moved out before the erase, which invalidates the iterator. Both tweens are
    // then killed before the scale is written, or a running one would overwrite the restored
    // value.
    Bounce settled = std::move(*running);
    bounces_.erase(running);
    settled.down.Kill();
    settled.up.Kill();
    button.rect().SetLocalScale(settled.rest);
    if (engine::Animator* animator = settled.animator.Get())
        animator->SetEnabled(true);
    return settled.rest;
}

void UIAudioController::PlayButtonClickAnimation(engine::GameObject* pressedButton,
                                                 bool scaleDownMore) {
    if (pressedButton == nullptr || pressedButton->IsDestroying())
        return;
    const Quillmoor::Controllers::StackManager* stack =
        Quillmoor::Controllers::StackManager::Instance();
    const std::string top = stack != nullptr ? stack->PeekScreenName() : std::string();
    // Leaves a trace of the press as the top screen's name, "_" and the button's name, such as
    // "Home_Play"; without a stack manager the first part is empty.
    Port<ServicesPort>().CrashLine(top + "_" + pressedButton->Name());

    // Must come before the new scale is worked out. If a button resting at 1.0 is pressed again
    // while at 0.95, reading its scale directly would make 0.95 the new rest, and the button would
    // shrink a little with every quick press.
    const engine::Vector3 rest = SettleBounce(*pressedButton);
    engine::Animator* animator = pressedButton->GetComponent<engine::Animator>();
    // The animator is held off during the bounce so that it cannot write the scale against the
    // tween; the end of the bounce or SettleBounce switches it on again.
    if (animator != nullptr)
        animator->SetEnabled(false);

    const float shrink = scaleDownMore ? 0.2f : 0.1f;
    // The shrink is subtracted, not multiplied: a rest of 1.0 goes to 0.9, or to 0.8 with
    // `scaleDownMore`, and a rest of 2.0 goes to 1.9 or 1.8. Depth is set to 1 on the way down and
    // returns to its resting value on the way up.
    const engine::Vector3 pressed{rest.x - shrink, rest.y - shrink, 1.0f};

    Bounce bounce;
    bounce.button = pressedButton;
    bounce.animator = animator;
    bounce.rest = rest;
    // The record is stored before the tweens are made, because the line that starts the first half
    // and both completions expect to find it in the list.
    bounces_.push_back(std::move(bounce));

    // The bounce belongs to the button: a button destroyed mid-bounce drops it, completions
    // included. The completions also depend on this player, which keeps the bounce record.
    engine::Ref<engine::GameObject> button = pressedButton;
    bounces_.back().down =
        engine::Tweens::DoScale(pressedButton, pressed, kBounceHalfSeconds)
            .SetEase(engine::Ease::Linear)
            .SetLink(Life())
            .OnComplete([this, button, rest] {
                engine::GameObject* target = button.Get();
                if (target == nullptr)
                    return;
                engine::Tween up =
                    engine::Tweens::DoScale(target, rest, kBounceHalfSeconds)
                        .SetEase(engine::Ease::Linear)
                        .SetLink(Life())
                        .OnComplete([this, button] {
                            // The record is searched for again by button, since other bounces may
                            // have been added or erased meanwhile and a saved iterator or index
                            // could be stale.
                            const auto done = std::find_if(
                                bounces_.begin(), bounces_.end(), [&button](const Bounce& b) {
                                    return b.button.Get() == button.Get();
                                });
                            if (done == bounces_.end())
                                return;
                            if (engine::Animator* a = done->animator.Get())
                                a->SetEnabled(true);
                            bounces_.erase(done);
                        });
                const auto entry = std::find_if(
                    bounces_.begin(), bounces_.end(),
                    [&button](const Bounce& b) { return b.button.Get() == button.Get(); });
                // The second half is kept in the record so that a press during the way up can kill
                // it.
                if (entry != bounces_.end())
                    entry->up = up;
            });
}

// --- Music ---

bool UIAudioController::IsMusicFadingOut() const {
    // The flag alone is not enough: it stays set after a fade-out has run to its end, so the tween
    // must also still be active.
    return musicFadeIsOut_ && musicFade_.IsActive();
}

// Ends the fade record only. The source is not stopped and its volume stays where the fade had
// brought it, so callers deal with both themselves.
void UIAudioController::EndMusicFade() {
    musicFade_.Kill();
    musicFade_ = engine::Tween();
    musicFadeIsOut_ = false;
}

void UIAudioController::EnableBGSoundForUI() {
    engine::AudioSource* source = BGAudioSource.Get();
    if (source == nullptr)
        return;
    StartMusic(*source, MainManuBG);
}

void UIAudioController::EnableBGSoundForUI(const ClipPtr& _clip, bool playShot, bool fromplayer) {
    engine::AudioSource* source = BGAudioSource.Get();
    if (source == nullptr)
        return;
    if (playShot) {
        // A one-shot is played only on an idle source with music on. `fromplayer` becomes the
        // helper's `force`: when false, the sound-effects setting must be on as well.
        if (AudioManager::isMusicEnabled() && !source->IsPlaying())
            ExtentionMenthods::audio_playOneShot(source, _clip, fromplayer);
        return;
    }
    StartMusic(*source, _clip);
}

void UIAudioController::EnableBGSoundForGamePlay() {
    engine::AudioSource* source = BGAudioSource.Get();
    if (source == nullptr)
        return;
    StartMusic(*source, GameplayBG);
}

void UIAudioController::StartMusic(engine::AudioSource& source, const ClipPtr& clip) {
    if (!AudioManager::isMusicEnabled())
        return;
    if (IsMusicFadingOut()) {
        // The fading tune counts as stopped: without this the start would be skipped and the
        // fade would then stop the source, leaving silence.
        EndMusicFade();
        source.Stop();
    }
    // A tune that is playing is kept even when a different clip is asked for. To go from the menu
    // tune to the gameplay tune, DisableBGSoundForUI must be called first; its fade need not have
    // finished.
    if (source.IsPlaying())
        return;
    if (!clip)
        return;  // nothing to play; the volume is left alone
    // A fade-in left from an earlier start would otherwise go on changing the volume beside the
    // new one.
    EndMusicFade();
    // The volume is set before playback begins, so the tune does not start at the level the last
    // fade left behind.
    source.SetVolume(kMusicStartVolume);
    musicFade_ = engine::Tweens::DoFade(&source, 1.0f, kMusicFadeSeconds)
                     .SetEase(engine::Ease::Linear)
                     .SetUpdate(true);
    ExtentionMenthods::audio_play(&source, clip);
}

void UIAudioController::DisableBGSoundForUI(bool dOFade) {
    engine::AudioSource* source = BGAudioSource.Get();
    if (source == nullptr || !source->IsPlaying())
        return;
    // Ends a fade-in that is still rising, so that two tweens do not pull the volume both ways. It
    // also clears the fade-out flag, which is why the flag is set only after this call.
    EndMusicFade();
    if (!dOFade) {
        // The volume is left as it is, since StartMusic sets it again before the next tune.
        source->Stop();
        return;
    }
    // The completion holds a reference instead of a plain pointer, so a source destroyed during
    // the fade is found empty and skipped.
    engine::Ref<engine::AudioSource> fading = source;
    musicFadeIsOut_ = true;
    musicFade_ = engine::Tweens::DoFade(source, 0.0f, kMusicFadeSeconds)
                     .SetEase(engine::Ease::Linear)
                     .SetUpdate(true)
                     .OnComplete([fading] {
                         if (engine::AudioSource* s = fading.Get())
                             s->Stop();
                     });
}

// --- Layout ---

void UIAudioController::WriteProperties(nlohmann::json& out) const {
    const auto clipName = [](const ClipPtr& clip) { return clip ? clip->Name() : std::string(); };
    std::string bgPath;
    // The source is stored as a path relative to this object, the form ReadProperties resolves;
    // with no source, or no such path, an empty string is written.
    if (const engine::AudioSource* bg = BGAudioSource.Get())
        bgPath = engine::RelativePath(*gameObject(), *bg->gameObject()).value_or(std::string());
    out["BGAudioSource"] = bgPath;
    out["MainManuBG"] = clipName(MainManuBG);
    out["GameplayBG"] = clipName(GameplayBG);
    out["ButtonTapSound"] = clipName(ButtonTapSound);
    out["Close_Button"] = clipName(Close_Button);
    out["AudioFileStoreFolderPath"] = AudioFileStoreFolderPath;
}

void UIAudioController::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "UIAudioController");
    std::string path;
    if (reader.String("BGAudioSource", path)) {
        // An empty path clears the source on purpose, while a path that leads nowhere is an error
        // and keeps the present one.
        if (path.empty()) {
            BGAudioSource.Reset();
        } else if (engine::GameObject* holder = engine::FindRelative(*gameObject(), path)) {
            if (auto* source = holder->GetComponent<engine::AudioSource>())
                BGAudioSource = source;
            else
                reader.Error("BGAudioSource", "no audio source on \"" + path + "\"");
        } else {
            reader.Error("BGAudioSource", "no object at \"" + path + "\"");
        }
    }
    const auto readClip = [&reader](std::string_view key, ClipPtr& clip) {
        std::string name;
        // An empty name that was read clears the clip; when no string is read, the clip is left as
        // it was.
        if (reader.String(key, name))
            clip = ClipNamed(name);
    };
    readClip("MainManuBG", MainManuBG);
    readClip("GameplayBG", GameplayBG);
    readClip("ButtonTapSound", ButtonTapSound);
    readClip("Close_Button", Close_Button);
    reader.String("AudioFileStoreFolderPath", AudioFileStoreFolderPath);
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff
