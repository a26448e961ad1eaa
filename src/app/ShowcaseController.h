#pragma once

#include <functional>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/Notice.h"
#include "engine/Ref.h"

namespace engine {

class CanvasGroup;
class CanvasScaler;
class Image;
class Text;

// Drives the showcase window, the home screen "MainMenu" of the app frame: lays its two
// columns out for the window's orientation, animates the fill bars, the turning badge and the
// pulsing coin, and answers its buttons the way every button of the game acts (the button
// pattern): a click the gate lets through closes it for 0.5 s, plays the tap sound with the
// press bounce of the clicked button, and runs the button's action 0.2 s later ("Play" opens
// the sample popup through the window stack, "Fade" fades the faded panel in or out, "Shop"
// and "Hint" have none; "Language", the globe in the header, opens the language list through
// the window stack, and the home screen's localised labels follow the language picked there).
// The counter counts the clicks taken, at the click. Clicks while the
// gate is closed, or while the same button's action is still pending, do nothing.
//
// When it starts it pushes its window on the window stack, as the home screen does, so the
// back rule and the tap rule see it at the bottom.
//
// Orientation follows the screen at every size change: portrait stacks the columns and scales
// the 640 x 1136 reference by its width; landscape puts them side by side and scales the
// 1136 x 640 reference by its height. The scaler is the one of the canvas it sits under.
//
// Registered as "ShowcaseController"; sits on the showcase's root.
class ShowcaseController : public Behaviour, public LayoutBound {
  public:
    // The popup "Play" opens.
    static constexpr const char* kPlayPopup = "ShowcasePopup";
    // The language list the header's globe button opens.
    static constexpr const char* kLanguagePopup = "SelectLanguage";

    void Bind(Binder& binder) override;
    void ReadProperties(const nlohmann::json& in, LoadContext& ctx) override;

    // Clicks counted so far.
    int Taps() const { return taps_; }
    // Lays the columns out for a screen of that shape.
    void ApplyOrientation(bool portrait);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    // The canvas scaler of the nearest ancestor that has one.
    CanvasScaler* ParentScaler() const;
    // One click through the button pattern; `action` runs by `actionName` after the delay.
    void Press(const char* actionName, std::function<void()> action);
    void ToggleFade();

    Ref<GameObject> leftColumn_;
    Ref<GameObject> rightColumn_;
    Ref<Image> progress_;
    Ref<Image> timer_;
    Ref<GameObject> badge_;
    Ref<GameObject> pulse_;
    Ref<Text> counter_;
    Ref<CanvasGroup> faded_;
    Subscription screenChanged_;
    int taps_ = 0;
    bool fadedOut_ = true;
    double time_ = 0.0;
};

}  // namespace engine
