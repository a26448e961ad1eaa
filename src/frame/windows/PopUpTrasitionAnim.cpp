/*
 * Runs a window's opening and closing as a chain in which each animation's callback starts the
 * next step. OnEnable closes the input gate and parks the content off screen, then SpawnAnim
 * slides it in, BeginStretch opens the white panel, and IntroRoutine reveals the parts while that
 * panel is still stretching. The closing runs from DispawnAnim to SlideOut and leaves the gate
 * alone. holdsGate_ records that this component owes the gate an opening, and the intro's end, the
 * fail-safe and OnDisable each settle that debt at most once. OnEnable must come before SpawnAnim,
 * because it measures the distance and height used later.
 */
#include "frame/windows/PopUpTrasitionAnim.h"

#include <cstddef>
#include <iostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/AudioClip.h"
#include "engine/CanvasGroup.h"
#include "engine/Ease.h"
#include "engine/ElementTweens.h"
#include "engine/GameObject.h"
#include "engine/LoadContext.h"
#include "engine/Log.h"
#include "engine/ObjectPath.h"
#include "engine/PropertyReader.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/InputController.h"

namespace spotdiff {

namespace {

using Quillmoor::Controllers::InputController;

constexpr float kSlideFromLandscape = 1400.0f;
constexpr float kSlideFromPortrait = 1000.0f;
constexpr const char* kLandscapeHeader = "weldone_Screen_Anim_SPL_landscape";
constexpr const char* kPortraitHeader = "weldone_Screen_Anim_SPL";
constexpr double kHeaderSwapWait = 0.15;
constexpr double kHeaderShownWait = 1.0;
constexpr double kRevealSeconds = 0.3;
constexpr double kBetweenParts = 0.1;
constexpr double kAfterFadedParts = 0.5;
constexpr double kAfterVideoButtons = 1.5;
constexpr float kFinalInputBlock = 0.5f;

// Shown on screen: active itself and under active parents.
bool Shown(const engine::GameObject* obj) {
    return obj != nullptr && obj->ActiveInHierarchy();
}

void SetChildActive(engine::GameObject& parent, std::string_view name, bool active) {
    if (engine::GameObject* child = parent.FindChild(name))
        child->SetActive(active);
}

// Gives an empty string both for an unset reference and for a target with no relative path.
// ReadReference turns an empty string back into an unset reference, so unset references survive a
// write and a read.
std::string PathOf(const engine::GameObject& from, const engine::Ref<engine::GameObject>& to) {
    if (!to)
        return {};
    return engine::RelativePath(from, *to).value_or(std::string());
}

// A reference written as a relative path; an empty path clears it.
void ReadReference(engine::PropertyReader& reader, engine::GameObject& self, std::string_view key,
                   engine::Ref<engine::GameObject>& out) {
    std::string path;
    if (!reader.String(key, path))
        return;
    if (path.empty()) {
        out.Reset();
        return;
    }
    engine::GameObject* found = engine::FindRelative(self, path);
    // A path that finds nothing is reported, and the earlier reference stays in place.
    if (found == nullptr) {
        reader.Error(key, "no object at \"" + path + "\"");
        return;
    }
    out = found;
}

void ReadReferenceList(engine::PropertyReader& reader, engine::GameObject& self,
                       std::string_view key, std::vector<engine::Ref<engine::GameObject>>& out) {
    std::vector<std::string> paths;
    if (!reader.StringList(key, paths))
        return;
    // Gathered aside and moved over only once each path has resolved, so a bad third path cannot
    // leave a list of two.
    std::vector<engine::Ref<engine::GameObject>> resolved;
    for (const std::string& path : paths) {
        engine::GameObject* found = engine::FindRelative(self, path);
        if (found == nullptr) {
            reader.Error(key, "no object at \"" + path + "\"");
            return;  // the list is left as it was rather than silently shortened
        }
        resolved.emplace_back(found);
    }
    out = std::move(resolved);
}

}  // namespace

void PopUpTrasitionAnim::OnEnable() {
    // Replaces any distance loaded from the layout, so the slide fits the orientation at this
    // activation. Turning the device later does not change it until the next one.
    MainContentAnimFrom = IsLandscape() ? kSlideFromLandscape : kSlideFromPortrait;
    // This also cancels a pending timed block, such as one from the button that opened the window,
    // which would otherwise open the gate in the middle of the intro.
    InputController::DisableInput(true);
    holdsGate_ = true;
    introStarted_ = false;
    UpdateSpawnningScreen(MainContentAnimFrom);
    TransformHight = rect().Height();
    // The white image must already be in place when BeginStretch runs, because its target height
    // is worked out from the image's anchored position.
    if (engine::GameObject* white = WhiteImageToStretch.Get()) {
        if (const engine::GameObject* key = KeyPanel.Get())
            white->rect().SetPosition(key->rect().Position());
    }
    failSafe_ = StartCoroutine(IntroStartFailSafe());
}

void PopUpTrasitionAnim::OnDisable() {
    // The intro cannot go on while hidden (its routine has stopped); its animations stop
    // with it, and the next activation starts over.
    slide_.Kill();
    stretch_.Kill();
    StopCoroutine(intro_);
    StopCoroutine(failSafe_);
    // Does nothing once the intro has handed the gate to the timed block, so hiding the window
    // then does not cut that block short.
    ReleaseInputGate();
}

void PopUpTrasitionAnim::SpawnAnim() {
    // Set first so that the fail-safe, if still waiting, ends without touching the gate. The gate
    // itself is not closed here; that belongs to OnEnable.
    introStarted_ = true;
    // A slide or stretch left over from an earlier call would start its own next step and run a
    // second reveal beside the new one.
    slide_.Kill();
    stretch_.Kill();
    StopCoroutine(intro_);
    // The value falls evenly to 0, where the content is in place. From 1000 over 0.5 s it is 500
    // after 0.25 s, which puts both offsets at -500.
    slide_ = engine::Tweens::DoValue(this, MainContentAnimFrom, 0.0f, delayForMContent,
                                     [this](float value) { UpdateSpawnningScreen(value); })
                 .SetEase(engine::Ease::Linear)
                 .OnComplete([this] { BeginStretch(); });
}

void PopUpTrasitionAnim::BeginStretch() {
    engine::GameObject* white = WhiteImageToStretch.Get();
    if (white == nullptr) {
        engine::LogWarning("PopUpTrasitionAnim")
            << "PopUpTrasitionAnim on \"" << Name()
            << "\" has no white image to stretch; the reveal follows on time";
        // The reveal hangs on the start of this empty animation, which comes after BetweenDelay,
        // just as it does with the real stretch.
        stretch_ =
            TimingOnly(BetweenDelay, delayForContent).OnStart([this] { StartIntroRoutine(); });
        return;
    }
    engine::RectTransform& r = white->rect();
    const float width = r.Width();
    const float height = r.Height();
    // With centred anchors and pivot, the sum is the distance from the image's centre down to the
    // bottom edge of this rect, doubled because the image grows both ways. For a height of 1920
    // and y of -200 it is (-200 + 960) * 2 = 1520, which spans -960 to 560.
    const float halfHeight = TransformHight / 2.0f;
    const float targetHeight = (r.AnchoredPosition().y + halfHeight) * 2.0f;
    // Landscape widens the image as well: a width of 600 and a height of 1080 give (600 + 540) * 2
    // = 2280. Otherwise only the height grows.
    const float targetWidth = IsLandscape() ? (width + halfHeight) * 2.0f : width;
    // The new size is the rect's; the size delta differs from it by the anchors' span.
    const engine::Vector2 span{width - r.SizeDelta().x, height - r.SizeDelta().y};
    // Subtracting the span turns a size into a size delta: a width of 600 with a delta of 100 has
    // a span of 500, so keeping 600 means a delta of 100 again. The animation belongs to the image
    // but calls back into this component, hence the link to this component's life.
    stretch_ = engine::Tweens::DoSizeDelta(white, {targetWidth - span.x, targetHeight - span.y},
                                           delayForContent)
                   .SetDelay(BetweenDelay)
                   .SetEase(engine::Ease::Linear)
                   .SetLink(Life())
                   .OnStart([this] { StartIntroRoutine(); });
}

void PopUpTrasitionAnim::StartIntroRoutine() {
    // Keeps a single reveal running, since two would animate the same parts and each would end
    // with its own input block.
    StopCoroutine(intro_);
    intro_ = StartCoroutine(IntroRoutine());
}

engine::Routine PopUpTrasitionAnim::IntroRoutine() {
    // The variant is chosen while the header is normally still hidden. In portrait the children
    // stay as authored.
    if (IsLandscape()) {
        if (engine::GameObject* header = TopContentAnim.Get()) {
            SetChildActive(*header, kLandscapeHeader, true);
            SetChildActive(*header, kPortraitHeader, false);
        }
    }
    co_await engine::WaitForSeconds(kHeaderSwapWait);

    if (engine::GameObject* header = TopContentAnim.Get())
        header->SetActive(true);
    co_await engine::WaitForSeconds(kHeaderShownWait);

    // Indexes, not iterators: the lists are public and may change while the routine waits.
    if (!AlphaBendList.empty()) {
        for (std::size_t i = 0; i < AlphaBendList.size(); ++i) {
            engine::GameObject* part = AlphaBendList[i].Get();
            // A hidden part is skipped without its pause, so three parts with one hidden take 0.2
            // s here instead of 0.3 s. A shown part without a CanvasGroup does not fade but still
            // takes its pause.
            if (!Shown(part))
                continue;
            if (auto* group = part->GetComponent<engine::CanvasGroup>())
                engine::Tweens::DoFade(group, 1.0f, kRevealSeconds).SetEase(engine::Ease::Linear);
            co_await engine::WaitForSeconds(kBetweenParts);
        }
        // Depends on the list having entries, not on a part having faded, so a list of only hidden
        // parts still waits here.
        co_await engine::WaitForSeconds(kAfterFadedParts);
    }

    if (!WatchVideoBtn.empty()) {
        for (std::size_t i = 0; i < WatchVideoBtn.size(); ++i) {
            engine::GameObject* button = WatchVideoBtn[i].Get();
            // Only a missing button is skipped. One that is hidden is still scaled and takes its
            // pause, unlike the parts in the other two lists.
            if (button == nullptr)
                continue;
            engine::Tweens::DoScale(button, 1.0f, kRevealSeconds).SetEase(engine::Ease::OutBack);
            co_await engine::WaitForSeconds(kBetweenParts);
        }
        co_await engine::WaitForSeconds(kAfterVideoButtons);
    }

    // No closing wait follows this loop: the last part starts its 0.3 s growth, 0.1 s passes, and
    // the 0.5 s input block covers the remaining 0.2 s.
    for (std::size_t i = 0; i < ScaleBendList.size(); ++i) {
        engine::GameObject* part = ScaleBendList[i].Get();
        if (!Shown(part))
            continue;
        engine::Tweens::DoScale(part, 1.0f, kRevealSeconds).SetEase(engine::Ease::OutBack);
        co_await engine::WaitForSeconds(kBetweenParts);
    }

    // The timed block replaces the open-ended one of the activation.
    holdsGate_ = false;
    InputController::DisableInputForDelay(kFinalInputBlock);
}

engine::Routine PopUpTrasitionAnim::IntroStartFailSafe() {
    // Real time keeps counting when game time is slowed or stopped, so the gate still opens then.
    co_await engine::WaitForSecondsRealtime(kIntroStartTimeout);
    if (introStarted_ || !holdsGate_)
        co_return;
    engine::LogWarning("PopUpTrasitionAnim")
        << "PopUpTrasitionAnim on \"" << Name() << "\": the intro did not start within "
        << kIntroStartTimeout << " s; input is opened again";
    ReleaseInputGate();
}

void PopUpTrasitionAnim::ReleaseInputGate() {
    // EnableInput would also cancel a timed block and release the orientation, so it must not run
    // for a gate this component no longer holds.
    if (!holdsGate_)
        return;
    holdsGate_ = false;
    InputController::EnableInput(true);
}

void PopUpTrasitionAnim::DispawnAnim() {
    engine::GameObject* content = Content.Get();
    if (content == nullptr) {
        engine::LogWarning("PopUpTrasitionAnim")
            << "PopUpTrasitionAnim on \"" << Name()
            << "\" has no inner panel to collapse; the slide-out follows on time";
        TimingOnly(0.0, delayForContent).OnComplete([this] { SlideOut(); });
        return;
    }
    // Both edges move over the same time, so only one of the two animations carries the
    // completion; with it on both, SlideOut would run twice. With Top at 300 and Bottom at 200 the
    // panel ends 500 shorter than its anchor span.
    engine::Tweens::DoOffsetMax(content, {0.0f, -Top}, delayForContent)
        .SetEase(engine::Ease::Linear);
    // Linked to this component: its completion calls back here.
    engine::Tweens::DoOffsetMin(content, {0.0f, Bottom}, delayForContent)
        .SetEase(engine::Ease::Linear)
        .SetLink(Life())
        .OnComplete([this] { SlideOut(); });
}

void PopUpTrasitionAnim::SlideOut() {
    engine::GameObject* content = MainContent.Get();
    if (content == nullptr)
        return;
    // The distance is positive here but negated in UpdateSpawnningScreen, so content that came
    // from -1000 leaves towards +1000. The next activation sets both offsets again and so undoes
    // this shift.
    engine::Tweens::DoAnchorPosX(content, MainContentAnimFrom, delayForMContent)
        .SetDelay(BetweenDelay)
        .SetEase(engine::Ease::Linear);
}

void PopUpTrasitionAnim::UpdateSpawnningScreen(float desplacement) {
    engine::GameObject* content = MainContent.Get();
    if (content == nullptr)
        return;
    // Moving both corners by the same amount shifts the content without resizing it, and a
    // positive value moves it left. The zero vertical offsets keep it at the full height of its
    // anchors.
    content->rect().SetOffsetMin({-desplacement, 0.0f});
    content->rect().SetOffsetMax({-desplacement, 0.0f});
}

engine::Tween PopUpTrasitionAnim::TimingOnly(double delay, double duration) {
    // The setter ignores the value; callers attach OnStart or OnComplete to the returned animation
    // to carry on the chain.
    return engine::Tweens::DoValue(this, 0.0f, 1.0f, duration, [](float) {})
        .SetDelay(delay)
        .SetEase(engine::Ease::Linear);
}

bool PopUpTrasitionAnim::IsLandscape() {
    const OrientationDetector* detector = OrientationDetector::Existing();
    // Without a detector the window is laid out as portrait, and LandscapeLeft is the one value
    // that counts as landscape.
    return detector != nullptr &&
           detector->currentOrientation == platform::ScreenOrientation::LandscapeLeft;
}

void PopUpTrasitionAnim::WriteProperties(nlohmann::json& out) const {
    const engine::GameObject& self = *gameObject();
    const auto list = [&self](const std::vector<engine::Ref<engine::GameObject>>& refs) {
        nlohmann::json paths = nlohmann::json::array();
        for (const auto& ref : refs) {
            // Unset entries are left out, so a list of three with the middle one unset is written
            // as two paths.
            if (ref)
                paths.push_back(PathOf(self, ref));
        }
        return paths;
    };
    out["MainContent"] = PathOf(self, MainContent);
    out["MainContentAnimFrom"] = MainContentAnimFrom;
    out["delayForMContent"] = delayForMContent;
    out["Content"] = PathOf(self, Content);
    out["KeyPanel"] = PathOf(self, KeyPanel);
    out["WhiteImageToStretch"] = PathOf(self, WhiteImageToStretch);
    out["Top"] = Top;
    out["Bottom"] = Bottom;
    out["delayForContent"] = delayForContent;
    out["BetweenDelay"] = BetweenDelay;
    out["TopContentAnim"] = PathOf(self, TopContentAnim);
    out["AlphaBendList"] = list(AlphaBendList);
    out["WatchVideoBtn"] = list(WatchVideoBtn);
    out["ScaleBendList"] = list(ScaleBendList);
    out["introSound"] = introSound ? introSound->Name() : std::string();
    out["IntroDelay"] = IntroDelay;
    out["isNotPlayIntroSound"] = isNotPlayIntroSound;
}

void PopUpTrasitionAnim::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "PopUpTrasitionAnim");
    engine::GameObject& self = *gameObject();
    // Paths are looked up from this component's object, so the objects they name must exist before
    // this runs.
    ReadReference(reader, self, "MainContent", MainContent);
    reader.Float("MainContentAnimFrom", MainContentAnimFrom);
    reader.Float("delayForMContent", delayForMContent, 0.0f, 3600.0f);
    ReadReference(reader, self, "Content", Content);
    ReadReference(reader, self, "KeyPanel", KeyPanel);
    ReadReference(reader, self, "WhiteImageToStretch", WhiteImageToStretch);
    reader.Float("Top", Top);
    reader.Float("Bottom", Bottom);
    reader.Float("delayForContent", delayForContent, 0.0f, 3600.0f);
    reader.Float("BetweenDelay", BetweenDelay, 0.0f, 3600.0f);
    ReadReference(reader, self, "TopContentAnim", TopContentAnim);
    ReadReferenceList(reader, self, "AlphaBendList", AlphaBendList);
    ReadReferenceList(reader, self, "WatchVideoBtn", WatchVideoBtn);
    ReadReferenceList(reader, self, "ScaleBendList", ScaleBendList);
    std::string clip;
    // An empty name clears the clip, while a missing key keeps the current one.
    if (reader.String("introSound", clip))
        introSound = clip.empty() ? nullptr : std::make_shared<engine::AudioClip>(clip);
    reader.Float("IntroDelay", IntroDelay);
    reader.Bool("isNotPlayIntroSound", isNotPlayIntroSound);
    // Comes after the last read, because a key not yet asked for would count as unknown.
    reader.ReportUnknownKeys();
}

}  // namespace spotdiff
