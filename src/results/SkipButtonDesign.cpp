/*
 * Restyles a skip button for a numbered design by copying a sprite from a hidden face in the
 * window and recolouring captions. Parts that are not found are skipped, so one layout can lack
 * pieces another has.
 */
#include "results/SkipButtonDesign.h"

#include "engine/Image.h"
#include "engine/Text.h"

namespace spotdiff {

namespace {

// The button keeps its own picture unless the face, both images and the face's sprite exist.
void TakeFace(const engine::GameObject& window, const char* path, engine::GameObject& button) {
    const engine::GameObject* face = window.FindChild(path);
    const auto* picture = face != nullptr ? face->GetComponent<engine::Image>() : nullptr;
    auto* image = button.GetComponent<engine::Image>();
    if (picture != nullptr && image != nullptr && picture->GetSprite())
        image->SetSprite(picture->GetSprite(), picture->SpritePath());
}

void Colour(engine::GameObject* label, engine::Color colour) {
    if (auto* text = label != nullptr ? label->GetComponent<engine::Text>() : nullptr)
        text->SetColor(colour);
}

}  // namespace

void SkipButtonDesign::Apply(int variant, const engine::GameObject& window,
                             engine::GameObject& button, engine::GameObject* caption) {
    if (variant == 2)
        TakeFace(window, "Sprites/blueSprite", button);
    if (variant == 3) {
        TakeFace(window, "Sprites/greenSprite", button);
        Colour(caption, kGreenCaption);
    }
    // Unknown non-zero variants grey this caption too. The nested place is tried before the direct
    // child, and Colour ignores a null result.
    if (variant != 0) {
        engine::GameObject* watchAd = button.FindChild("VideoText/txtWatchAD");
        Colour(watchAd != nullptr ? watchAd : button.FindChild("txtWatchAD"), kWatchAdCaption);
    }
}

}  // namespace spotdiff
