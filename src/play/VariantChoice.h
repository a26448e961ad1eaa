#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "profile/GameModes.h"

namespace engine {
class Picture;
}

namespace spotdiff {

struct LevelContentState;

// The choice of each difference's variant (easy, medium or hard picture) for a level, over the
// pictures the content loading put into the screen's `displayTextureList`. It builds the
// screen's category lists and difference table, applies the rule the settings call for and
// names the chosen pictures. Every index is bounded: content with fewer differences than
// wanted gives a shorter choice, never a read past a list.
//
// Owned by its screen, whose facade (Gameplay::ChooseDifferences and the rules) calls it.
class VariantChoice {
  public:
    using PictureList = std::vector<std::shared_ptr<engine::Picture>>;

    // What the variant choice reads of the level and the remote settings, gathered at the
    // moment of the choice (CurrentChoiceSettings) so the rules themselves stay pure.
    struct ChoiceSettings {
        int levelNo = 0;
        std::string levelName;
        // Already raised for this try by the screen's activation, so 1 on a first try.
        int levelRetryCount = 0;
        // Patch names already found in the level's bonus form, joined by ",".
        std::string differencesDone;
        bool isLevelCompleted = false;
        GameModes gameMode = GameModes::RegularMode;
        // Remote settings, with their built-in values.
        int easy_to_hard_load_level_range = 10;
        int easylevel_retry_count = 1;
        int hardlevel_load_retry_count = 3;
    };

    explicit VariantChoice(LevelContentState& content);

    // The choice inputs of the selected level (its level index entry, the game mode and the
    // remote settings; built-in values for what is missing).
    static ChoiceSettings CurrentChoiceSettings();
    // Builds the category lists and table, applies the rule and returns the chosen pictures
    // in choice order. Creator copies take every picture that is not a background instead.
    PictureList ChooseDifferences(const ChoiceSettings& settings);
    // The rules, over the category lists as they stand; each returns the choice text.
    std::string FinalDifferenceListWithHardCategory(const ChoiceSettings& settings);
    std::string FinalDifferenceListWithEasyCategory(const ChoiceSettings& settings);
    std::string FinalDifferenceListForBonusMode(const ChoiceSettings& settings);
    // The pictures a choice text names, in its order, through the difference table.
    PictureList PicturesForChoice(std::string_view choiceText) const;

  private:
    // Fills the category lists and table from `displayTextureList`.
    void BuildDifferenceTable();

    LevelContentState& content_;
};

}  // namespace spotdiff
