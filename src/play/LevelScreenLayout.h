#pragma once

#include <optional>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "platform/DeviceOrientation.h"

namespace engine {
class GameObject;
}

namespace spotdiff {

struct LevelParts;

// The level screen's two layouts and the switch between them: the portrait one with the two
// pictures one above the other (`portraitModeObj`), the landscape one with them side by side
// (`landscapeModeObj`, laid out for a canvas kReferenceWidth wide and scaled down on a
// narrower one). The bars around the pictures (top bar, top panel, bottom bar, under "HUD")
// serve both and are placed for the orientation by the layout routines.
//
// - OnOrientationChanged: landscape left or right starts "LandscapeModeActivate", portrait or
//   upside-down portrait "PortraitModeActivate" (each stopping the other by name first), sets
//   `isPortrait` and places the hearts row, the combo button, the pause buttons and the
//   video-hint badge for the mode (ElementPositions). Any other value changes nothing.
// - Both routines do nothing once the level has ended with the video-close notice accepted
//   ("VideoClosePopupDone" non-zero). Each resets the zoom and scroll of the pair it hides,
//   hides the hint marker and shows it again over the difference it points at in the pair it
//   shows (1.3 s later on an extra-tall screen).
// - The banner shift moves the portrait pictures (to y kBannerPicturesY) and the bottom bar (to
//   kBannerRowY) up over a bottom banner on an extra-tall
//   screen in 0.2 s, and back to 0 in 0.1 s when the banner hides; landscape is not moved.
// - Scroll sync: the two contents of a pair share one anchored position.
//
// Main loop only; the routines run on the screen.
class LevelScreenLayout {
  public:
    static constexpr float kReferenceWidth = 1300.0f;
    static constexpr float kLandscapeX = 325.0f;
    static constexpr double kExtraTallMarkerDelay = 1.3;
    static constexpr double kMarkerMove = 0.5;
    // The bars, in canvas units: the top bar and the top panel below it, the bottom bar; in
    // landscape the bottom bar's buttons keep kEdgeMargin from the right edge.
    static constexpr float kTopBarHeight = 96.0f;
    static constexpr float kPanelHeight = 72.0f;
    static constexpr float kBottomBarHeight = 86.0f;
    static constexpr float kBottomBarWidth = 640.0f;
    static constexpr float kEdgeMargin = 10.0f;
    // Landscape rows, top and bottom: with the unscaled 480-high pictures of a canvas at least
    // kReferenceWidth wide (laid out 4 below the middle) they fill the 640 of its height.
    static constexpr float kLandscapeTopRow = 84.0f;
    static constexpr float kLandscapeBottomRow = 76.0f;
    // Anchored y of the portrait pictures and of the bottom bar over a bottom banner.
    static constexpr float kBannerPicturesY = 56.0f;
    static constexpr float kBannerRowY = 108.0f;

    // The anchored positions one orientation and mode gives the top-bar elements; nullopt
    // leaves an element where it is.
    struct ElementPositions {
        std::optional<engine::Vector2> hearts;
        std::optional<engine::Vector2> combo;
        std::optional<engine::Vector2> videoHint;
        // Which pause button shows: the top one (true), the bottom one (false), or unchanged.
        std::optional<bool> pauseOnTop;
    };
    static ElementPositions PositionsFor(bool portrait, bool robotMode, bool duel);

    explicit LevelScreenLayout(const LevelParts& screen) : parts_(screen) {}

    void OnOrientationChanged(platform::ScreenOrientation orientation);
    engine::Routine LandscapeModeActivate();
    engine::Routine PortraitModeActivate();
    void SetBannerLayoutForExtraTallDevices();
    void SetBannerLayoutForBannerHide();
    void OnValueChangeForScoll_1();
    void OnValueChangeForScoll_2();

    // The bars placed for an orientation; the routines call it when they show their layout.
    void PlaceBars(bool portrait);

  private:
    bool LayoutFrozen() const;
    void HideHintMarker();
    engine::Routine MoveHintMarker(engine::GameObject* holder, int endOfFrameWaits);
    float CanvasWidth() const;
    // The shared bars' parent ("HUD", beside the two layouts), and the row a bottom banner
    // would cover in portrait (its bottom bar); null when the layout has none.
    engine::GameObject* Hud() const;
    engine::GameObject* BannerRow() const;

    const LevelParts& parts_;
};

}  // namespace spotdiff
