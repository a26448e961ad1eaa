#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Notice.h"
#include "engine/Picture.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "platform/DeviceOrientation.h"
#include "play/DifferenceCategory.h"
#include "play/LevelDifferenceData.h"
#include "play/QJVData.h"
#include "profile/GameModes.h"

struct LevelImageData;

// The level screen (window "Gameplay") and the state of the level being played. A new screen
// is made for every level and destroyed when the level's windows are unwound, so every level
// starts from these defaults.
//
// The flags below are what the window stack's back rule and the windows above the level read
// and set; the rest of the level's state grows here with the play mechanisms. Main loop only.
class Gameplay : public engine::Behaviour {
  public:
    // The content loader lives beside the chapter screen, above the level screen; the start-up
    // wiring (game/GameWiring) installs these. Empty links: no content and no report.
    struct Links {
        // The layer document and pictures of a level from the content loader (built-in
        // levels below its load limit, downloaded ones above); none without a loader.
        std::function<std::optional<LevelDifferenceData>(const LevelImageData&)> loadContent;
        // The analytics report of a level whose content is broken.
        std::function<void(std::string_view levelName)> reportFaultyLevel;
    };
    static inline Links links;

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

    // The level screen while one exists: claimed by the first screen to come up, and read as
    // null from the moment that screen is destroyed. A later screen claims it when the slot is
    // empty.
    static inline engine::Ref<Gameplay> Instance;

    // The hint balance may have changed (hint buttons refresh). No arguments.
    static inline engine::Notice<> OnHintStatusUpdate;
    // A hint is used while a picture is zoomed (the zoom resets). No arguments.
    static inline engine::Notice<> OnHintUseStatus;

    // The home button was pressed: the back rule closes the screen instead of pausing, and
    // the result windows leave it to the home path.
    bool isHomeButtonPressed = false;
    // The level has been won.
    bool isLevelCompleted = false;
    // The back key must not pause the level (classic level 1 and tutorial steps).
    bool isBackButtonNotCallForHelp = false;
    // The next-level button closed the screen; the back rule then opens no chapter screen.
    bool isNextButtonPressed = false;
    // The screen locked the orientation to portrait for a window above it; that window
    // releases the lock when it closes.
    bool isOrientationLock = false;
    // The countdown is paused.
    bool isPauseTimeCalled = false;

    // --- Level content (filled by FillImageData or its duel twin). ---

    // Every picture of the level in load order: background and all variants.
    PictureList displayTextureList;
    // The level's layer document; empty when the level has none.
    std::string jsonFileData;
    // The layer document as read; nullopt while none was read or it could not be.
    std::optional<QJVData::RootObject> layerDocument;
    // On entry to the loading routine the wanted number of differences; on its exit the
    // number of patches placed (a chosen picture that no layer places is not counted, so the
    // level can always be won).
    int totalDifference = 0;
    // The name of every placed patch, in choice order. A duel's later rounds append to it.
    std::vector<std::string> normalDifferenceNameList;
    // The picture holders: portrait (1 unchanged, 2 changed) and landscape. Each is a
    // 640 x 480 frame whose image shows the background; patches become its children.
    engine::Ref<engine::GameObject> parent_1;
    engine::Ref<engine::GameObject> parent_2;
    engine::Ref<engine::GameObject> parent_1L;
    engine::Ref<engine::GameObject> parent_2L;

    // Working state of the variant choice: the id texts of the patch pictures of each variant
    // in load order (an id may stand in several lists), and one entry per difference id in
    // ascending id order.
    std::vector<std::string> easyCategoryList;
    std::vector<std::string> mediumCategoryList;
    std::vector<std::string> hardCategoryList;
    std::vector<DifferenceCategory> totalDifferenceCategoryList;

    // Pauses the countdown: marks it paused and tells the game that no countdown runs. A second
    // call while paused does nothing.
    void PauseTimer();

    // Lays the screen out for `orientation`: called when the screen becomes active and on every
    // orientation notice while it exists. The portrait and landscape layouts come with the level
    // screen's own layout; until then the screen keeps the layout it was loaded with.
    void onOrientationChanged(platform::ScreenOrientation orientation);

    // The loading routine of a level that is not a duel: waits one frame and then while an
    // interstitial is on screen, loads the level's document and pictures from the source the
    // build selects, lets the variant choice pick the patches and lays them out. Start it by
    // name ("FillImageData") and wait for its end.
    engine::Routine FillImageData();
    // The duel twin: the level and the variants come from the round record at `roundNo`
    // (from 0) of the profile's received records; no wait for adverts.
    engine::Routine FillImageData_Multiplayer(int roundNo);

    // The choice inputs of the selected level (MainMenu::SelectLevelData, its level index
    // entry, the game mode and the remote settings; built-in values for what is missing).
    static ChoiceSettings CurrentChoiceSettings();
    // The variant choice over `displayTextureList`: builds the category lists and table,
    // applies the rule the settings call for and returns the chosen pictures in choice order.
    // Creator copies take every picture that is not a background instead.
    PictureList ChooseDifferences(const ChoiceSettings& settings);
    // The rules, over the category lists as they stand (each may shuffle them and takes ids
    // out as it goes); each returns the choice text, entries "id_letter" joined by ",".
    std::string FinalDifferenceListWithHardCategory(const ChoiceSettings& settings);
    std::string FinalDifferenceListWithEasyCategory(const ChoiceSettings& settings);
    std::string FinalDifferenceListForBonusMode(const ChoiceSettings& settings);
    // The pictures a choice text names, in its order, through the difference table.
    PictureList PicturesForChoice(std::string_view choiceText) const;

    // Lays out what the loading routines produced: reads `jsonFileData`, puts the background
    // into the four holders and one copy of every chosen patch that a layer places into each
    // holder (alpha 0 in the unchanged holders, 1 in the changed ones; inactive in the speed
    // mode), names them, and sets `totalDifference` to the number placed. `levelName` names
    // the level in the report of faulty content.
    void PlaceLevelContent(const PictureList& chosen, std::string_view levelName);

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    // Fills the category lists and table from `displayTextureList`.
    void BuildDifferenceTable();
    // Loads the level's content through the content loader (built in below its limit, else
    // from the content folders) into `displayTextureList` and `jsonFileData`.
    void LoadFromContentLoader(const LevelImageData& level);
    // The packaged-resource source: the mode's folder under "ImageData/" plus the selected
    // folder name.
    void LoadFromPackagedResources();
};
