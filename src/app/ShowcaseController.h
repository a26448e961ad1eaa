#pragma once

#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Notice.h"
#include "engine/Ref.h"

namespace engine {
class CanvasGroup;
class CanvasScaler;
class Image;
class Text;
}  // namespace engine

namespace desktop {

// The desktop program's demo driver of the home screen "MainMenu" of the main scene, added by
// the host when the scene comes up (the scene itself carries only the game's components): lays
// the home screen's two columns out for the window's orientation, animates the fill bars, the
// turning badge and the pulsing coin, and answers its buttons the way every button of the game
// acts (the button pattern): a click the gate lets through closes it for 0.5 s, plays the tap
// sound with the press bounce of the clicked button, and runs the button's action 0.2 s later
// ("Play" is the home screen's classic entry, which opens the classic chapter screen
// "Episodes"; "Fade" fades the faded panel in or
// out, "Shop" and "Hint" have none; "Language", the globe in the header, opens the language
// list through the window stack, and the home screen's localised labels follow the language
// picked there). The counter counts the clicks taken, at the click, in the words of the
// current language ("txtTaps"). Clicks while the gate is closed, or while the same button's
// action is still pending, do nothing.
//
// Its elements are found by path when it comes up; a missing one is reported in the log and
// left out (its button does nothing, its animation does not run).
//
// Orientation follows the screen at every size change: portrait stacks the columns and scales
// the 640 x 1136 reference by its width; landscape puts them side by side and scales the
// 1136 x 640 reference by its height. The scaler is the one of the canvas it sits under.
class ShowcaseController : public engine::Behaviour {
  public:
    // The language list the header's globe button opens.
    static constexpr const char* kLanguagePopup = "SelectLanguage";

    // Clicks counted so far.
    int Taps() const { return taps_; }
    // Lays the columns out for a screen of that shape.
    void ApplyOrientation(bool portrait);

  protected:
    void Awake() override;
    void Update() override;

  private:
    // The object at `path` under the home screen; null, with a message, when there is none.
    engine::GameObject* Element(const std::string& path) const;
    // Wires the button at `path`: a click runs `action` by `actionName` through Press.
    void WireButton(const std::string& path, const char* actionName, std::function<void()> action);
    // The canvas scaler of the nearest ancestor that has one.
    engine::CanvasScaler* ParentScaler() const;
    // One click through the button pattern; `action` runs by `actionName` after the delay.
    void Press(const char* actionName, std::function<void()> action);
    void ToggleFade();

    engine::Ref<engine::GameObject> leftColumn_;
    engine::Ref<engine::GameObject> rightColumn_;
    engine::Ref<engine::Image> progress_;
    engine::Ref<engine::Image> timer_;
    engine::Ref<engine::GameObject> badge_;
    engine::Ref<engine::GameObject> pulse_;
    engine::Ref<engine::Text> counter_;
    engine::Ref<engine::CanvasGroup> faded_;
    engine::Subscription screenChanged_;
    int taps_ = 0;
    bool fadedOut_ = true;
    double time_ = 0.0;
};

}  // namespace desktop
