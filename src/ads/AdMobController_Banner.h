#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Routine.h"
#include "frame/CurrentInstance.h"

namespace spotdiff {

// The bottom advertising banner. It follows the window stack: while active it hears every
// window opening and closing and, once the ads network's banner is set up, remembers the
// latest one and restarts its banner update, which decides from that window whether the
// banner shows.
//
// The banner update (0.5 s after the notice): the banner stays hidden in landscape, over the
// windows of screensForHideAd, offline and while no banner has loaded; over the chapter
// screen the screen's layout then gives the banner's room back. Over the level screen it
// stays hidden too (no layout there makes room for it). A loaded banner over the chapter
// screen first lifts the screen's layout and shows 0.5 s later; over any other window it
// shows at once. The chapter screen's layout is the chapter side's
// (ChapterScreenPort::LayOutAroundBanner).
//
// The banner that comes up last is Existing(); it reads as null once that banner is destroyed.
//
// Main loop only.
class AdMobController_Banner : public engine::Behaviour,
                               public CurrentInstance<AdMobController_Banner> {
  public:
    // The windows over which the banner never shows; names compared exactly.
    static const std::vector<std::string>& screensForHideAd();

    AdMobController_Banner();

    // The ads network's banner is set up; window notices before that change nothing.
    bool isBannerInitialized = false;
    // The latest window notice heard once the banner was set up: opened or closed, and the
    // window's name.
    bool lastScreenIsSpawned = false;
    std::string lastScreenName;

    // The listener of the window stack's notice.
    void OnScreenStatusChanged(bool isSpawned, const std::string& screenName);

    // A banner of the ads network has loaded; none does in a build without the network.
    bool isBannerDownloaded = false;
    // The banner is meant to be visible.
    bool isBannerShowing = false;

    // The banner update, started by name and restarted by every notice; it reads and clears
    // the remembered window.
    engine::Routine changeAdStatus();
    // Shows the loaded banner at the bottom while online; otherwise it stays hidden.
    void ShowBanner();
    void HideBanner();

  protected:
    void Awake() override;
};

}  // namespace spotdiff
