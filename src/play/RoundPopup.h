#pragma once

#include <memory>
#include <string>

#include "engine/AudioClip.h"
#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/Image.h"
#include "engine/Ref.h"
#include "engine/Sprite.h"
#include "engine/Text.h"

namespace spotdiff {

// The short banner before a later round of a robot-mode level or a duel, and before each next
// difference of a speed level (window "SpeedTimerRoundPopup"). The opener writes the number
// into "MiddleContainer/imgRoundCircle_sliced/round2_text" and closes the banner again; the
// banner only dresses itself each time it becomes active:
// - the caption reads "txtDifference" on a single-player speed level and "txt_Round" in a duel
//   of any mode; every other opener keeps the layout's caption;
// - `picChangeSound` plays once;
// - in a speed duel the badge shows `blueRound`, otherwise the layout's badge.
// The caption's language follower (when it has one) is given the same id, so a later language
// change keeps the chosen caption.
//
// Layout elements: "MiddleContainer/roundText" (roundText), "MiddleContainer/imgRoundCircle_sliced"
// (round_img), the hidden image "Sprites/blueRound" (blueRound). JSON: "picChangeSound" (the
// clip's name).
class RoundPopup : public engine::Behaviour, public engine::LayoutBound {
  public:
    engine::Ref<engine::Text> roundText;
    std::shared_ptr<engine::AudioClip> picChangeSound;
    engine::Ref<engine::Image> round_img;
    std::shared_ptr<engine::Sprite> blueRound;

    void Bind(engine::Binder& binder) override;
    void ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) override;
    void WriteProperties(nlohmann::json& out) const override;

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    // The badge of the layout, put back when a banner outside a speed duel opens after one;
    // the resource paths go with the sprites so a saved or cloned badge names its picture.
    std::shared_ptr<engine::Sprite> layoutBadge_;
    std::string layoutBadgePath_;
    std::string blueRoundPath_;
};

}  // namespace spotdiff
