#pragma once

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/GameObject.h"
#include "engine/Notice.h"
#include "engine/Ref.h"

namespace spotdiff {

// The notice around rewarded videos (window "WatchMoreVideosPopup"), in one of two looks set
// by the opener before the window's first frame: no video available right now
// (`isVideoAvailable` false, opened by the video buttons of many windows), or an invitation to
// watch another one (true, opened by this window itself after its own video).
//
// Close and OK close the window through the back rule (close sound). More asks for a video at
// placement `WatchMoreVideosPopup` at once (no input gate, block or sound); when it completes,
// another notice opens in the invitation look 0.5 s later. Nothing is credited for it.
//
// Layout elements under "MainContent": "VideoAvailable", "VideoNotAvailable", "WatchMoreText",
// "NoVideoText".
// Handlers: "OnCloseButtonPressed", "OnOkButtonPressed", "OnMoreButtonPressed".
class WatchMoreVideosPopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    static constexpr double kNextNoticeDelay = 0.5;

    engine::Ref<engine::GameObject> videoAvailableObj, videoNotAvailableObj;
    engine::Ref<engine::GameObject> watchMoreVideoTextObj, noVideoAvailableTextObj;
    bool isVideoAvailable = true;

    // Opens the window in the given look; null when it did not open.
    static WatchMoreVideosPopup* Open(bool videoAvailable);
    static WatchMoreVideosPopup* OpenNoVideoNotice() { return Open(false); }

    void Bind(engine::Binder& binder) override;

    void OnCloseButtonPressed();
    void OnOkButtonPressed();
    void OnMoreButtonPressed();
    void onCloseBtn();
    void onOKBtn();
    void OnVideoAdCompleted();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

  private:
    engine::Subscription videoCompleted_;
};

}  // namespace spotdiff
