#pragma once

#include <string>
#include <string_view>

#include "play/Gameplay.h"

namespace spotdiff {

// The choice of each difference's variant (easy, medium or hard picture) for a level, over the
// pictures the content loading put into the screen's `displayTextureList`. It builds the
// screen's category lists and difference table, applies the rule the settings call for and
// names the chosen pictures. Every index is bounded: content with fewer differences than
// wanted gives a shorter choice, never a read past a list.
//
// Owned by its screen, whose facade (Gameplay::ChooseDifferences and the rules) calls it.
class VariantChoice {
  public:
    explicit VariantChoice(Gameplay& screen);

    // The choice inputs of the selected level (its level index entry, the game mode and the
    // remote settings; built-in values for what is missing).
    static Gameplay::ChoiceSettings CurrentChoiceSettings();
    // Builds the category lists and table, applies the rule and returns the chosen pictures
    // in choice order. Creator copies take every picture that is not a background instead.
    Gameplay::PictureList ChooseDifferences(const Gameplay::ChoiceSettings& settings);
    // The rules, over the category lists as they stand; each returns the choice text.
    std::string FinalDifferenceListWithHardCategory(const Gameplay::ChoiceSettings& settings);
    std::string FinalDifferenceListWithEasyCategory(const Gameplay::ChoiceSettings& settings);
    std::string FinalDifferenceListForBonusMode(const Gameplay::ChoiceSettings& settings);
    // The pictures a choice text names, in its order, through the difference table.
    Gameplay::PictureList PicturesForChoice(std::string_view choiceText) const;

  private:
    // Fills the category lists and table from `displayTextureList`.
    void BuildDifferenceTable();

    Gameplay& screen_;
};

}  // namespace spotdiff
