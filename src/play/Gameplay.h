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
#include "engine/PointerEvents.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "frame/CurrentInstance.h"
#include "platform/DeviceOrientation.h"
#include "play/DifferenceCategory.h"
#include "play/FindRoutine.h"
#include "play/FoundMarkStyle.h"
#include "play/LevelDifferenceData.h"
#include "play/MissRoutine.h"
#include "play/QJVData.h"
#include "profile/GameModes.h"

struct LevelImageData;
namespace engine {
class AudioClip;
class Image;
class Text;
}  // namespace engine

// The level screen (window "Gameplay") and the state of the level being played. A new screen
// is made for every level and destroyed when the level's windows are unwound, so every level
// starts from these defaults.
//
// The flags below are what the window stack's back rule and the windows above the level read
// and set; the rest of the level's state grows here with the play mechanisms. Main loop only.
class Gameplay : public engine::Behaviour,
                 public CurrentInstance<Gameplay>,
                 public engine::PointerDownHandler,
                 public engine::PointerUpHandler,
                 public engine::DragHandler {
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

    // The level screen while one exists (Existing()): claimed by the first screen to come up,
    // and read as null from the moment that screen is destroyed. A later screen claims it when
    // the slot is empty.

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

    // The choice inputs of the selected level (the chosen level of the play block, its level index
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

    // --- Taps, finds and misses ---
    //
    // The pointer handlers and the tap test (TapTest), the find routine that marks all four
    // holders (FindRoutine), the found-mark style (FoundMarkStyle) and the miss routine with
    // the hearts (MissRoutine). The members below are the facade those classes work through.

    using ClipPtr = std::shared_ptr<engine::AudioClip>;

    // Differences found so far; the next find's index from 0.
    int correctAttemptCount = 0;
    // Misses counted so far, 0 to 3; the index of the next heart to break.
    int wrongAttemptCount = 0;
    // The third miss is under way (from its tap until its heart has broken).
    bool isWrongAttemp = false;
    // Tries are endless (the level-author build).
    bool isInfiniteAttempt = false;
    // A find routine is between its first and third step.
    bool callCorrectAttempt = false;
    // Speed mode: a find was just made; misses are ignored until the next difference.
    bool ManageAttemptCallSpeedModeLessSec = false;
    // The chosen mark shape stretches to the patch size.
    bool isStrachable = false;
    // Duel: the player's own finds already counted and sent.
    std::vector<std::string> selectNameList;
    // The level was lost; with isLevelCompleted, set once per level.
    bool isLevelFailed = false;
    // Overlays that keep taps out: the duel's waiting overlay and the tutorial help.
    bool isShowLoading = false;
    bool IsHelpAvailable = false;
    // The combo power was used in this level (the level end then waits 2 s).
    bool isComboPowerApplied = false;
    // The portrait layout is shown.
    bool isPortrait = true;
    // Seconds left on the countdown at its last tick.
    float timeDifference = 0.0f;
    // Speed mode: the difference slot being played.
    int speedModeCurrentAttempt = 0;
    // The hint on display.
    std::string currentShowhintDifferenceName;
    engine::Ref<engine::GameObject> hintAnimationObj;
    engine::Ref<engine::GameObject> hintIdleAnim;
    // Tutorial idle counters, reset by every tap.
    int lastSelectedHelpChildDifference = -1;
    int timerForHandAnimationHelp = 0;

    // Found-mark templates (portrait, landscape) and their style.
    engine::Ref<engine::GameObject> correctAttemptObj;
    engine::Ref<engine::GameObject> correctAttemptObj_L;
    std::string selectedSpotShadowSprite;
    std::string selectedSpotOuterSprite;
    std::string selectedSpotInnerSprite;
    engine::Color selectedSpotOuterColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color selectedSpotInnerColor{1.0f, 1.0f, 1.0f, 1.0f};
    // The wrong marks, the hearts and the reward banner.
    engine::Ref<engine::GameObject> wrongAttemptObj;
    engine::Ref<engine::GameObject> wrongAttemptObj_L;
    engine::Ref<engine::GameObject> heartParent;
    engine::Ref<engine::GameObject> infiniteHeart;
    engine::Ref<engine::GameObject> rewardContainer;
    // The top panel: "imgChekGameplay_" + n, "imgCoinCircle_" + n and "differences_text".
    engine::Ref<engine::GameObject> checkMarkParent;
    engine::Ref<engine::Text> MeScoreText;
    engine::Ref<engine::Text> OtherScoreText;
    // Check-icon sprite path for an opponent's find.
    std::string redimgChek;
    engine::Ref<engine::GameObject> bonusCoinAnimationTemplate;
    engine::Ref<engine::GameObject> bonusTextAnimationTemplate;

    ClipPtr greenCheckmarkSound;
    ClipPtr collectItem_1Sound, collectItem_2Sound, collectItem_3Sound, collectItem_4Sound;
    ClipPtr collectItem_5Sound, collectItem_6Sound, collectItem_7Sound, collectItem_8Sound;
    ClipPtr collectItem_LastSound;
    ClipPtr coinCollectSound;
    ClipPtr Opponent_Word_Complete;
    ClipPtr wrongAttemptSound;
    ClipPtr lifeBreakSound;
    ClipPtr timerEndResuceSound;

    // Pointer handlers: only the release is a tap (the tap test); down and drag do nothing,
    // but the screen takes them so a dragged pointer is seen as dragged.
    void OnPointerDown(const engine::PointerEvent& eventData) override;
    void OnDrag(const engine::PointerEvent& eventData) override;
    void OnPointerUp(const engine::PointerEvent& eventData) override;

    // The find routine for one holder (FindRoutine::Run); start it on this screen.
    engine::Routine ManageCorrectAttemptObj(int index, engine::GameObject* parent,
                                            const engine::GameObject* correctObj,
                                            std::string differenceName,
                                            engine::GameObject* tappedPatch, bool isOtherPlayer);
    // After 0.2 s shows "CorrectAttempt/" + `blastName` under the mark.
    engine::Routine callBlastAnimaTrue(engine::GameObject* mark, std::string blastName);
    // When `particle` exists, hides it 0.7 s later.
    engine::Routine CheckMarkParticle(engine::GameObject* particle);
    // Level-author build: 0.7 s later marks the first unfound difference as the opponent's.
    engine::Routine AlldifferenceDone();
    // The found-mark style of the player, applied to both templates.
    void ManageSelectedSpotAndColorData();
    void SetSelectedSpot();
    // The opponent also found `differenceName`: a second ring behind the player's, on every
    // holder.
    void MeOtherplayerDone(const std::string& differenceName);
    void ColorUpdate(engine::GameObject* parent, const std::string& differenceName);
    // The miss routine at a tapped world point (MissRoutine::Run).
    engine::Routine DeactiveWrongAttemptObj(engine::Vector3 position);
    // The attempt rescue granted new tries: starts "AttemptAddAnimation" by name.
    void OnAttemptAdded();
    engine::Routine AttemptAddAnimation();

    // The marks of a found difference: true when `parent`'s parent holds "Correct_" + name.
    static bool IsFoundOn(const engine::GameObject* parent, std::string_view differenceName);
    // The four holders in the tap test's order: parent_1, parent_2, parent_1L, parent_2L.
    std::vector<engine::GameObject*> HoldersInTapOrder() const;

    // Calls into the mechanisms of later work, each doing its minimal documented part.
    // The countdown runs again: clears the pause and tells the game a countdown runs.
    void ResumeTimer(float delay = 0.0f, bool isForced = false);
    // Time added after the attempt rescue with little time left: the seconds join
    // `timeDifference` and the countdown resumes.
    void AddTimerOnLastAttempAndTimerLess(float seconds);
    // Level end. Started by name: "LevelCompleteAnimationComplete" marks the level won;
    // SpawnLevelFailed marks it lost (`isLevelfailed`: by misses, not by score). Both log.
    engine::Routine LevelCompleteAnimationComplete();
    void SpawnLevelFailed(bool isLevelfailed);
    // Speed mode: the find ends its slot; the last slot ends the level.
    void ManageSpeedModeTimer(bool correctAttempt, bool isOtherPlayer, bool callflag);
    // Bonus mode: removes the coin and "+n" objects of a find; turns the panel page.
    void DestroyBonusCoins(engine::GameObject* coin, engine::GameObject* text);
    void AnimationForBonusMode();
    // The tries tutorial (classic regular mode, first misses).
    void FunctionForAttemptHelp(bool isFirstTime);
    // A find made for the opponent (duel, combo power, author build): an empty name takes the
    // first difference not yet found.
    void otherPlayerPutQJV(const std::string& differenceName, bool isCurrentAttempt,
                           bool isOtherPlayer);

    // The mode being played, from the profile (regular without one); the robot mode or a
    // duel (the profile's multiplayer game type); a duel.
    static GameModes CurrentMode();
    static bool IsRobotOrDuel();
    static bool IsDuel();

    FindRoutine& Finds() { return finds_; }
    MissRoutine& Misses() { return misses_; }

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

    // --- Taps, finds and misses (behaviour) ---
    FindRoutine finds_{*this};
    MissRoutine misses_{*this};
};
