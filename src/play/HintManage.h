#pragma once

#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/Notice.h"
#include "engine/Ref.h"

namespace engine {
class AudioClip;
class GameObject;
}  // namespace engine

namespace spotdiff {

// The level screen's hint button. Its parent (`hintCountTrans`) carries the badges: "hintCount"
// with the balance in "hintCount/hintCount_text" while the player holds hints; otherwise
// "videoHint" when a hint can be had for a rewarded video, else "addIcon" (the hint shop).
//
// A press (input open, no hint pointer on display) blocks input for 1 s, plays `hintSound` (the
// tap sound without hints) and acts after the button delay:
// - with hints: a hint is used (Gameplay::HintShow);
// - without hints, video offered: in the deferred-video variant (LevelVideos) the hint is given
//   at once and the video is owed, once per level ("IsHintVideoSeen"); otherwise the rewarded
//   video for FreeHintGamePlay is shown and its completion grants the hint (LevelVideos);
// - without hints and no video: the countdown pauses and the hint shop "PowerPurchasePopup"
//   opens upright; it resumes the countdown when it closes. When it cannot open, the countdown
//   resumes at once.
//
// The button refreshes on every hint notice while it is active: the level screen's and those
// of the windows above it (ResultWindowsPort::HintNotices). Its first frame stores
// "IsHintVideoSeen" = 0, so the video hint is offered again in each level.
//
// JSON: "hintSound", the clip a press plays (none when left out). Main loop only.
class HintManage : public engine::Behaviour, public engine::LayoutBound {
  public:
    // Played by a press while the player holds hints; none when the build ships no clip.
    std::shared_ptr<engine::AudioClip> hintSound;
    // The button's parent, holding the badges; set on the first frame.
    engine::Ref<engine::GameObject> hintCountTrans;
    // The video choice is offered.
    bool isAdAvailable = false;

    HintManage();

    void Bind(engine::Binder& binder) override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;
    void WriteProperties(nlohmann::json& out) const override;

    void OnHintStatusUpdate();
    void OnHintButtonPressed();
    void OnHintTap();

  protected:
    void Awake() override;
    void Start() override;

  private:
    static void Show(engine::GameObject* parent, const char* child, bool active);
};

}  // namespace spotdiff
