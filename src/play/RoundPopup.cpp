/*
 * Chooses the banner's caption, sound and badge from the user profile whenever the object becomes
 * active. Bind and ReadProperties supply the parts and the clip, Awake keeps the badge that came
 * with the layout, and OnEnable applies the choice. Because OnEnable overwrites the badge image
 * itself, the layout's sprite must be captured before the first change, or there would be nothing
 * to go back to.
 */
#include "play/RoundPopup.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/PropertyReader.h"
#include "frame/GameType.h"
#include "frame/audio/UIAudioController.h"
#include "frame/localisation/LocaleText_uGUI.h"
#include "frame/localisation/LocalizationExtention.h"
#include "profile/GameModes.h"
#include "profile/UserProfile.h"

namespace spotdiff {

void RoundPopup::Bind(engine::Binder& binder) {
    binder.Element("MiddleContainer/roundText", roundText);
    binder.Element("MiddleContainer/imgRoundCircle_sliced", round_img);
    engine::Ref<engine::Image> blue;
    // Without this hidden image `blueRound` stays null, and OnEnable then leaves the badge as it
    // is.
    if (binder.Element("Sprites/blueRound", blue)) {
        blueRound = blue->GetSprite();
        blueRoundPath_ = blue->SpritePath();
    }
}

void RoundPopup::ReadProperties(const nlohmann::json& in, engine::LoadContext& ctx) {
    engine::PropertyReader reader(in, ctx, "RoundPopup");
    std::string clip;
    // An empty name removes the sound; a key that is not read leaves the present clip alone.
    if (reader.String("picChangeSound", clip))
        picChangeSound = clip.empty() ? nullptr : std::make_shared<engine::AudioClip>(clip);
    reader.ReportUnknownKeys();
}

void RoundPopup::WriteProperties(nlohmann::json& out) const {
    if (picChangeSound)
        out["picChangeSound"] = picChangeSound->Name();
}

void RoundPopup::Awake() {
    if (round_img) {
        layoutBadge_ = round_img->GetSprite();
        layoutBadgePath_ = round_img->SpritePath();
    }
}

void RoundPopup::OnEnable() {
    const UserProfile* profile = UserProfile::Instance();
    const bool duel = profile != nullptr && profile->_GameType() == GameType::MultiplayerMode;
    const bool speed = profile != nullptr && profile->_GameMode() == GameModes::SpeedMode;

    // The duel is tested first, so a speed duel gets "txt_Round"; null means the caption is not
    // touched.
    const char* captionId = duel ? "txt_Round" : speed ? "txtDifference" : nullptr;
    if (captionId != nullptr && roundText) {
        if (auto* follower = roundText->gameObject()->GetComponent<LocaleText_uGUI>())
            follower->txtID = captionId;
        LocalizationExtention::setTextWithID(roundText.Get(), captionId);
    }

    if (UIAudioController* player = UIAudioController::Instance())
        player->OnPlayAudioOneShot(picChangeSound);

    if (round_img) {
        const bool blue = duel && speed;
        const std::shared_ptr<engine::Sprite>& badge = blue ? blueRound : layoutBadge_;
        if (badge && round_img->GetSprite() != badge)
            round_img->SetSprite(badge, blue ? blueRoundPath_ : layoutBadgePath_);
    }
}

}  // namespace spotdiff
