#pragma once

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "frame/CurrentInstance.h"

namespace spotdiff {

// The game's own static banner. Its content, the child "MainContent", can be hidden for a
// while (scale 0) and shown again (scale 1) without touching the banner's own state, so an
// overlay above everything can put it out of the way.
//
// The banner that comes up last is Existing(); it reads as null once that banner is destroyed.
class StaticBannerAdsController : public engine::Behaviour,
                                  public CurrentInstance<StaticBannerAdsController> {
  public:
    // The content's scale becomes 0; without a "MainContent" child nothing changes.
    void TemporaryDisableAds();
    // The content's scale becomes 1; without a "MainContent" child nothing changes.
    void TemporaryEnableAds();

  protected:
    void Awake() override;

  private:
    void ScaleContent(float scale);
};

}  // namespace spotdiff
