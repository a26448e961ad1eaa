#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Notice.h"
#include "engine/Picture.h"
#include "engine/PointerEvents.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Tween.h"
#include "frame/CurrentInstance.h"
#include "platform/DeviceOrientation.h"
#include "play/BonusCoins.h"
#include "play/BonusPageTurn.h"
#include "play/ComboPower.h"
#include "play/DifferenceCategory.h"
#include "play/FindRoutine.h"
#include "play/FoundMarkStyle.h"
#include "play/HintRoutine.h"
#include "play/LevelDifferenceData.h"
#include "play/LevelEnd.h"
#include "play/LevelVideos.h"
#include "play/MissRoutine.h"
#include "play/QJVData.h"
#include "play/RobotMode.h"
#include "profile/AdPlacement.h"
#include "profile/GameModes.h"

namespace spotdiff {

struct LevelImageData;
class LevelContent;
class LevelScreenLayout;
class LevelStart;
class VariantChoice;

}  // namespace spotdiff

namespace engine {
class Animator;
class AudioClip;
class Canvas;
class CanvasGroup;
class Image;
class ScrollRect;
class Sprite;
class Text;
}  // namespace engine

namespace spotdiff {

// The level screen (window "Gameplay") and the state of the level being played. A new screen
// is made for every level and destroyed when the level's windows are unwound, so every level
// starts from these defaults.
//
// The screen's objects are bound from its layout (assets/windows/Gameplay.json) by path; the
// state fields start at the defaults below for every level. The level's lifecycle (activation,
// the start routine of the first frame, deactivation) lives in LevelStart; this class keeps the
// state record that the level's mechanisms and the windows above the level read and set.
//
// Main loop only.
class Gameplay : public engine::Behaviour,
                 public engine::LayoutBound,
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
        // The computer opponent (duel layer): prepare it for a robot level, cancel its
        // pending finds, reset it for the level after the duel tutorial.
        std::function<void()> aiInitData;
        std::function<void()> aiCancelInvokeOnAIPlayer;
        std::function<void()> aiResetForSeedMode;
        // The duel room's "StartTime" property as sent (service seconds); none without a room
        // or property. And the current service time in seconds.
        std::function<std::optional<std::string>()> duelRoomStartTime;
        std::function<double()> serviceTime;
        // The store review service: whether the review reward may be offered at that level
        // (asking changes nothing), and the store's review request, made only when the offer
        // is shown. Empty: no offer.
        std::function<bool(int levelNo)> reviewRewardAvailable;
        std::function<void()> requestStoreReview;
        // The early download of the next chapter (content loader): whether a download runs,
        // the store asset pack of a chapter, and the cloud download from a first level on.
        // Empty: no download is started.
        std::function<bool()> isDownloadInProgress;
        std::function<void(int chapterNo)> chapterDownloadFromPAD;
        std::function<void(int firstLevelNo)> downloadNextLevel;
        // The duel's match end, and whether the player's finds are ahead of the opponent's.
        // Empty: a duel's level end hands over to nothing.
        std::function<void(bool isPlayerWon, bool isLevelfailed)> duelGameComplete;
        std::function<bool()> duelPlayerAhead;
        // The owed-video notice "VideoClosePopup" of the result windows, for the hint video
        // (`isForHint`) or the extra-time video; true when it opened. Empty: the owed video is
        // shown without the notice.
        std::function<bool(bool isForHint)> openOwedVideoNotice;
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
    int totalDifference = 7;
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

    // --- Screen references, bound from the layout. ---

    // The scroll views around the four holders.
    engine::Ref<engine::ScrollRect> scrollRect_1;
    engine::Ref<engine::ScrollRect> scrollRect_2;
    engine::Ref<engine::ScrollRect> scrollRect_1L;
    engine::Ref<engine::ScrollRect> scrollRect_2L;
    // The portrait and landscape layouts of the screen.
    engine::Ref<engine::GameObject> portraitModeObj;
    engine::Ref<engine::GameObject> landscapeModeObj;
    // The top-panel variants carrying the check-mark circles of a mode.
    engine::Ref<engine::GameObject> regularAndNightModeObj;
    engine::Ref<engine::GameObject> bonusModeObj;
    engine::Ref<engine::GameObject> speedModeObj;
    engine::Ref<engine::GameObject> MultiSpeedModeObj;
    engine::Ref<engine::GameObject> RobotModeObj;
    // The single-player and the two-player top bars.
    engine::Ref<engine::GameObject> OfflineModeObj;
    engine::Ref<engine::GameObject> MultiPlayerModeObj;
    // The bonus mode's page indicators.
    engine::Ref<engine::GameObject> bonusModePaggingObj_P;
    engine::Ref<engine::GameObject> bonusModePaggingObj_L;
    // Full-screen dimming images (portrait, landscape).
    engine::Ref<engine::GameObject> bonusBlackBg;
    engine::Ref<engine::GameObject> bonusBlackBg_L;
    // The level-start banner in use (the start routine swaps in a mode's banner), and the
    // banners of the speed, bonus and robot modes.
    engine::Ref<engine::GameObject> levelStartAnimObj;
    engine::Ref<engine::GameObject> SpeedModelevelStartAnimObj;
    engine::Ref<engine::GameObject> BonusModelevelStartAnimObj;
    engine::Ref<engine::GameObject> RobotModelevelStartAnimObj;
    // The night opening.
    engine::Ref<engine::GameObject> nightModeStartAnimObj;
    engine::Ref<engine::GameObject> nightModeBannerObj;
    // The night overlays over the four pictures (NightTorch), the torch anchors beside them in
    // holder coordinates, and the object whose children's local positions give the torch
    // path when `pathPointList` is empty.
    engine::Ref<engine::GameObject> nightModeObj_1;
    engine::Ref<engine::GameObject> nightModeObj_2;
    engine::Ref<engine::GameObject> nightModeObj_1L;
    engine::Ref<engine::GameObject> nightModeObj_2L;
    engine::Ref<engine::GameObject> touchableTransform_1;
    engine::Ref<engine::GameObject> touchableTransform_2;
    engine::Ref<engine::GameObject> touchableTransform_1L;
    engine::Ref<engine::GameObject> touchableTransform_2L;
    engine::Ref<engine::GameObject> nightPathPoints;
    // The torch path (its first point is the start) and the running round, if any.
    std::vector<engine::Vector3> pathPointList;
    engine::Tween tween;
    // Played once when the torch lights up.
    std::shared_ptr<engine::AudioClip> tourchSound;
    engine::Ref<engine::GameObject> hardLevelNotificationObj;
    // The countdown display and the hearts row.
    engine::Ref<engine::GameObject> mainTimerObj;
    engine::Ref<engine::GameObject> mainAttemptObj;
    engine::Ref<engine::Text> timerText;
    // The hearts ("imgHeartRed_0..2", each with a "heart_break" child) and the endless-tries
    // sign shown instead of them.
    engine::Ref<engine::GameObject> heartParent;
    engine::Ref<engine::GameObject> infiniteHeart;
    // Pause buttons, the bottom hint button (child "videoHint"), the combo-power button.
    engine::Ref<engine::GameObject> pauseBtn_Top;
    engine::Ref<engine::GameObject> pauseBtn_Bottum;
    engine::Ref<engine::GameObject> Hintbtn_Bottum;
    engine::Ref<engine::GameObject> combopowerObj;
    // The two score texts of the robot mode and the duel.
    engine::Ref<engine::Text> MeScoreText;
    engine::Ref<engine::Text> OtherScoreText;
    // The author-test buttons.
    engine::Ref<engine::GameObject> selectButton;
    engine::Ref<engine::GameObject> nxtButton;
    // The label of the extra-time offer.
    engine::Ref<engine::Text> videoSecText;
    // Fades the whole screen in.
    engine::Ref<engine::CanvasGroup> gameplayCanvasGroup;
    // The screen background and its sprite per mode.
    engine::Ref<engine::Image> backGroundImage;
    std::shared_ptr<engine::Sprite> regularModeSprite;
    std::shared_ptr<engine::Sprite> nightModeSprite;
    std::shared_ptr<engine::Sprite> speedModeSprite;
    std::shared_ptr<engine::Sprite> bonusModeSprite;
    // The sprite of an empty check-mark circle per mode.
    std::shared_ptr<engine::Sprite> checkMarkHoldeRegularModeSprite;
    std::shared_ptr<engine::Sprite> checkMarkHolderNightModeSprite;
    std::shared_ptr<engine::Sprite> checkMarkHolderBonusModeSprite;
    // Icon and banner sprites of the level-start banner.
    std::shared_ptr<engine::Sprite> levelStartBonusModeSprite;
    std::shared_ptr<engine::Sprite> levelStartBonusModeBgSprite;
    std::shared_ptr<engine::Sprite> levelStartSpeedModeSprite;
    std::shared_ptr<engine::Sprite> levelStartSpeedModeBgSprite;
    std::shared_ptr<engine::Sprite> levelStartRobotModeSprite;
    std::shared_ptr<engine::Sprite> levelStartRobotModeBgSprite;
    // The check icon's sprite for an opponent's find.
    std::shared_ptr<engine::Sprite> redimgChek;
    // The found-mark templates (portrait, landscape), copied for every mark.
    engine::Ref<engine::GameObject> correctAttemptObj;
    engine::Ref<engine::GameObject> correctAttemptObj_L;
    // The one wrong mark of each layout (child "correct_trail").
    engine::Ref<engine::GameObject> wrongAttemptObj;
    engine::Ref<engine::GameObject> wrongAttemptObj_L;
    // The reward banner (child "attempts").
    engine::Ref<engine::GameObject> rewardContainer;
    // Background music per mode (robot mode and duels share one); none when the build ships
    // no clip, and then the mode plays no music.
    std::shared_ptr<engine::AudioClip> regularModeSound;
    std::shared_ptr<engine::AudioClip> nightModeSound;
    std::shared_ptr<engine::AudioClip> speedModeSound;
    std::shared_ptr<engine::AudioClip> bonusModeSound;
    std::shared_ptr<engine::AudioClip> robotMultiPlayerModeSound;
    // Played with the level-start banner.
    std::shared_ptr<engine::AudioClip> speedTransitionSound;
    // The font of the chapter-unlocked toast.
    std::string notificationFont;
    // The clock face's animator; its position is the target of the speed banner.
    engine::Ref<engine::Animator> timerAnimator;

    // --- State of the level (defaults are the values of a new level). ---

    // Differences found.
    int correctAttemptCount = 0;
    // The current speed-mode slot, and the slot replayed last.
    int speedModeCurrentAttempt = 0;
    int speedModePreviousAttempt = 0;
    // The level's time in seconds, set by the start routine.
    float modeTime = 0.0f;
    // Real time since start-up at which the countdown ends; set when it starts.
    float endTime = 0.0f;
    // The time rescue's grant in seconds; set at the start.
    float extraTime = 0.0f;
    // Night torch round time in seconds.
    float timeForPathComplete = 0.0f;
    bool isTimeStarted = false;
    // The screen is in the portrait layout.
    bool isPortrait = true;
    // Endless tries: the hearts are replaced by `infiniteHeart` (author build).
    bool isInfiniteAttempt = false;
    // A tutorial step is open; the start routine waits for it to clear.
    bool isHelpAvailable = false;
    // Set and cleared with isHelpAvailable; while set when the countdown starts, the retry
    // time and the start boost are left to the tutorial.
    bool isHelpLevel = false;
    // The help window opened by the last tutorial step (LevelTutorials), or none.
    engine::Ref<engine::GameObject> Help;
    // The mode notice of the robot mode's first difficulty level; none when the layout has none.
    engine::Ref<engine::GameObject> modeNotifyObject;
    bool IsHelpAvailable() const { return isHelpAvailable; }
    // Sets both isHelpAvailable and isHelpLevel.
    void IsHelpAvailable(bool value) {
        isHelpAvailable = value;
        isHelpLevel = value;
    }
    // The start boost window is open; that window clears it when it is hidden.
    bool IsboostAvailable = false;
    // The player took the start boost (set by the boost window).
    bool isBoostTimeAdd = false;
    // The review-reward window is open; that window clears it when it is hidden.
    bool IsReviewRewardAvailable = false;
    // The duel may start (set by the duel's start countdown).
    bool MultiplayerGameRedy = false;
    // The level was not completed before this play (every game type but the special event).
    bool isLevelCompleteFirstTime = false;
    // The level has been lost.
    bool isLevelFailed = false;
    // Rescue windows opened in this level.
    int rescueCall = 0;
    // In-level video state.
    bool vedioplaying = false;
    bool isAdButtonPress = false;
    // The banner layout has not been applied yet in this level (the banner controller clears
    // it).
    bool isAdLoadInitial = false;
    // Scale of the current speed-mode slot (1 in a speed duel).
    float SpeedModescaleValue = 1.5f;
    // Speed-mode slot states: five in a level, seven in a speed duel.
    std::vector<int> speedModeDataManageList = std::vector<int>(5, 0);
    // Difference names already sent in the duel.
    std::vector<std::string> QJVInfoRPCManaged;
    // The speed order and the names of the player's own finds already counted in a duel.
    std::vector<std::string> speedModeDifferencesList;
    std::vector<std::string> selectNameList;
    // The parents of the four holders; set at the start.
    engine::Ref<engine::GameObject> scrollContent_1;
    engine::Ref<engine::GameObject> scrollContent_2;
    engine::Ref<engine::GameObject> scrollContent_1L;
    engine::Ref<engine::GameObject> scrollContent_2L;
    // The top panel whose check-mark circles this mode uses; set at the start.
    engine::Ref<engine::GameObject> checkMarkParent;
    // Landscape x positions of the two scroll views; set to -325 and 325 at the start.
    float initialPosScrollrect_1L = 0.0f;
    float initialPosScrollrect_2L = 0.0f;
    // Seconds left below which the extra-time offer shows.
    int watchVideoTime = 11;
    int lastSelectedHelpChildDifference = -1;
    // The found-mark colours.
    engine::Color selectedSpotOuterColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Color selectedSpotInnerColor{1.0f, 1.0f, 1.0f, 1.0f};
    // The difference the hint marker points at.
    std::string currentShowhintDifferenceName;

    Gameplay();
    ~Gameplay() override;

    void Bind(engine::Binder& binder) override;

    // The level chosen for play (MainMenu::SelectLevelData); null when none is.
    static std::shared_ptr<LevelImageData> SelectedLevel();
    // Makes `level` the level chosen for play.
    static void SelectLevel(std::shared_ptr<LevelImageData> level);
    // The lifecycle of this screen (activation, start routine, deactivation).
    LevelStart& levelStart() { return *levelStart_; }

    // The hard-level notice; `isboost` when a start offer has already dimmed the screen.
    void ShowHardLevelNotification(bool isboost);
    // The level-start banner routine, started on this screen.
    void SetUpUIForLevelStartAnim();
    // Stops the music at once and starts the current mode's tune (bonus, speed, night, robot
    // or duel, else regular); a mode without a clip plays none.
    void SetSoundReletedMode();
    // Reports the mode played and names the screen for analytics; nothing without the
    // analytics hub or in the special event.
    void FireBaseEventsFunctionsCall();
    // Destroys every direct child of `parent` not named `ignoreName`.
    static void destroyAllChild(engine::GameObject* parent, std::string_view ignoreName);
    // Lays the top panel's circles out for `totalDifference`: evenly spaced around the
    // panel's centre, narrowing the spacing so that any count fits.
    void SetTopPanelDifferencePosition();

    // Resumes the countdown after `Delay` seconds (at once when 0), under another window only
    // when `isForceResume`; see Countdown.
    void ResumeTimer(float Delay, bool isForceResume);
    // The countdown routine; start it by name ("TimeShow").
    engine::Routine TimeShow();
    // Time granted to the countdown (retry, boost, combo power or the time rescue); see
    // TimeAdditions.
    void OnTimerAdded(bool isBoostTime, bool isRetryTimeAdd, bool isComboPowerTimeAdd);

    // The night mode's set-up and the (re)start of the torch's round; see NightTorch.
    void SetNightMode();
    void TorchMoveOnPath();

    // Pauses the countdown once; see Countdown.
    void PauseTimer();
    // The app pause/resume notice, leaving the app and the pause button; see Countdown.
    void OnAppPauseResumeHandle(bool IsPaused);
    void CallGamePauseScreen();
    void OnPauseButtonPressed();
    void OnPauseButton();

    // Lays the screen out for `orientation`: called when the screen becomes active and on every
    // orientation notice while it exists (LevelScreenLayout).
    void onOrientationChanged(platform::ScreenOrientation orientation);
    // The layout routines, started by name by onOrientationChanged.
    engine::Routine LandscapeModeActivate();
    engine::Routine PortraitModeActivate();
    // The portrait layout moved up over a bottom banner on an extra-tall screen, and back.
    void SetBannerLayoutForExtraTallDevices();
    void SetBannerLayoutForBannerHide();
    // Bound to the value-changed events of the first- and second-picture scroll views: the
    // other picture of each pair follows.
    void OnValueChangeForScoll_1();
    void OnValueChangeForScoll_2();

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

    // --- Level-author test mode (creator builds; see TestScript and TestLevelLoader) ---

    // Select: the find count back to 0, the check mark switched over, and every found-mark
    // shown or hidden with the check mark's new state. Without a check mark only the count
    // is reset.
    void OnSelecetButtonPressed(engine::GameObject* imgCheckmark);
    // Shows or hides every child named with "Correct" of the four holders' containers, in the
    // order parent_1, parent_1L, parent_2, parent_2L.
    void DisableEnableAllDifference(bool isActive);
    // Next: selects the test level after the selected one in the loader's list (the same one
    // at the end of the list or when it is not listed) and opens the level screen anew; the
    // back rule closes this one without opening the chapter screen.
    void OnNextButtonPressed();
    // Wires the author buttons to Select and Next; the check mark is selectButton's child
    // "imgCheckmark", made (hidden) when the layout has none.
    void ConnectAuthorButtons();
    // The layer document and one picture of a test level from the test server.
    engine::Routine DownloadJsonFile(std::string path);
    engine::Routine DownloadOriginalImage(std::string path);

    // --- Taps, finds and misses ---
    //
    // The pointer handlers and the tap test (TapTest), the find routine that marks all four
    // holders (FindRoutine), the found-mark style (FoundMarkStyle) and the miss routine with
    // the hearts (MissRoutine). The members below, with the level's state above (finds,
    // templates, hearts, score texts), are the facade those classes work through.

    using ClipPtr = std::shared_ptr<engine::AudioClip>;

    // Misses counted so far, 0 to 3; the index of the next heart to break.
    int wrongAttemptCount = 0;
    // The third miss is under way (from its tap until its heart has broken).
    bool isWrongAttemp = false;
    // A find routine is between its first and third step.
    bool callCorrectAttempt = false;
    // Speed mode: a find was just made; misses are ignored until the next difference.
    bool ManageAttemptCallSpeedModeLessSec = false;
    // The chosen mark shape stretches to the patch size.
    bool isStrachable = false;
    // The duel's waiting overlay keeps taps out.
    bool isShowLoading = false;
    // The combo power was used in this level (the level end then waits 2 s).
    bool isComboPowerApplied = false;
    // Seconds left on the countdown at its last tick.
    float timeDifference = 0.0f;
    // Real time of the last pause and resume of the countdown.
    float pauseTime = 0.0f;
    float resumeTime = 0.0f;
    // The free-hint timer's end, the seconds it had left at the last time-out, and its
    // seconds left; shifted with every pause of the countdown.
    float endHintTime = 0.0f;
    float pauseHintTime = 0.0f;
    float hintTimeDifference = 0.0f;
    // The night torch's path was paused by a countdown pause.
    bool isTogglePauseCalled = false;
    // The extra-time video was chosen during the level.
    bool isTimerWatchVideoPressed = false;
    // The speed mode's banked time, the star bar's time left there.
    float speedmodeTimeValue = 0.0f;
    // The canvases of the two players' score panels of a duel; drawn above the speed banner
    // while it shows (none for a screen built in code).
    engine::Ref<engine::Canvas> mePlayerCanvas;
    engine::Ref<engine::Canvas> otherPlayerCanvas;
    // The night-mode video help was shown in this level (a loss then owes its retry note).
    bool isNightVideoHelpDone = false;
    // The last-ten-seconds warning beside the timer and the extra-time video offer.
    engine::Ref<engine::GameObject> sec_10TimerObj;
    engine::Ref<engine::GameObject> watchVideoTimerObj;
    // Played when time is added to the countdown.
    ClipPtr rescueTimeAddSound;
    // The hint on display.
    engine::Ref<engine::GameObject> hintAnimationObj;
    engine::Ref<engine::GameObject> hintIdleAnim;
    // Tutorial idle counter, reset by every tap.
    int timerForHandAnimationHelp = 0;

    // The player's found-mark pictures.
    std::string selectedSpotShadowSprite;
    std::string selectedSpotOuterSprite;
    std::string selectedSpotInnerSprite;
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
    std::array<engine::GameObject*, 4> HoldersInTapOrder() const;

    // Calls into the mechanisms of later work, each doing its minimal documented part.
    // Time added after the attempt rescue with little time left: `TimeToAdd` seconds join the
    // time left at once; see TimeAdditions.
    void AddTimerOnLastAttempAndTimerLess(float TimeToAdd);
    // The level's end and its progress commit; see LevelEnd and ProgressCommit.
    // "LevelCompleteAnimationComplete" is started by name.
    engine::Routine LevelCompleteAnimationComplete();
    void SpawnLevelComplete(bool isBonusModeRescue);
    void SpawnLevelFailed(bool isLevelfailed);
    void SpawnLevelFailedOrComplete();
    void ManageNextLevelPref();
    void StarFillManage();
    // Speed mode: the remaining-difference rescue replays the current slot with a full clock;
    // see TimeAdditions.
    void OnDifferenceAdded();
    // Speed mode: the play order drawn and the first difference shown, and the slot shown;
    // see SpeedSlots.
    void GenerateRandomDifference();
    void ShowNextDifference();
    // Speed mode: closes the current slot (found, by the opponent, for the opponent's
    // time-out) and opens the next one, the rescue or the level's end; see SpeedModeTimer.
    void ManageSpeedModeTimer(bool correctAttempt, bool isOtherPlayer, bool callflag);
    // Bonus mode: removes the coin and "+n" objects of a find 1 s later (BonusCoins); turns the
    // check-mark panel to its second page (BonusPageTurn).
    void DestroyBonusCoins(engine::GameObject* coin, engine::GameObject* text);
    void AnimationForBonusMode();
    // The tries tutorial (classic regular mode, first misses): starts the step by name.
    void FunctionForAttemptHelp(bool isFirstTime);
    // The ends of a tutorial step, called by the help windows; see LevelTutorials.
    void DestroyHelp(bool isHelpContinue);
    void AnimateTapToSelecetHelpDifference(bool isNightmode);
    void DifferenceAttemptForHandAnimationHelp();
    // A find made for the opponent (duel, computer opponent, combo power, author build); see
    // RobotMode.
    void otherPlayerPutQJV(const std::string& differenceName, bool isCurrentAttempt,
                           bool isOtherPlayer);
    // The robot mode's and the duel's hooks of the level screen; see RobotMode. The routines
    // are started by their own names.
    engine::Routine resetAndFillMultiplayerMode();
    engine::Routine RoundAnimation();
    void onRoundPopupRemove();
    void ShowLoading(LoadingType loadingType);
    void DisableLoading();
    engine::Routine InitSatisfationText(bool youWinflag, float delay);
    void DestroyOtherScreen();
    RobotMode& Robot() { return robot_; }

    // The mode being played, from the profile (regular without one); the robot mode or a
    // duel (the profile's multiplayer game type); a duel.
    static GameModes CurrentMode();
    static bool IsRobotOrDuel();
    static bool IsDuel();

    // --- Hints, the free-hint timer, combo power and the level's videos ---
    //
    // The hint routine (HintRoutine), the free-hint timer (FreeHintTimer), the combo power
    // (ComboPower) and the level's rewarded videos (LevelVideos); the hint button is HintManage.

    // The hint pointer's template (copied for every hint) and the hint button's fill, which
    // shows the free-hint timer's progress from 0 to 1.
    engine::Ref<engine::GameObject> hintAnimationTemplate;
    engine::Ref<engine::Image> hintFillImage;
    // Shown when a hint or time is given ahead of the video it is owed for.
    engine::Ref<engine::GameObject> notificationObj;
    // The seconds the combo adds, and the icon beside the combo button (hintIcons entry 0 in the
    // speed mode, 1 otherwise).
    engine::Ref<engine::Text> combopowerTimer;
    engine::Ref<engine::Image> hintIconImage;
    std::vector<std::shared_ptr<engine::Sprite>> hintIcons;
    // The next combo is free (no video).
    bool isFreeAvailable = false;
    // The owed video was shown at this level's end; only its result ends the level (see
    // LevelVideos).
    bool isOwedVideoShown = false;

    // Uses one hint; see HintRoutine.
    void HintShow();
    // The routine that charges the hint pointing at `target`; started by HintShow.
    engine::Routine DestroyHintAnimation(engine::GameObject* target);
    // The combo power; see ComboPower.
    void CheckInternetConnectionContinus();
    void OnCombopowerButtonPressed();
    void OnCombopowerButton();
    void FreeComboGiven();
    engine::Routine DoGivenDifferenceDone(int noOfDifference);
    // The level's rewarded videos; see LevelVideos.
    void OnExtraTimeVideoButtonPressed();
    void AdMobAds_OnAdVideoCompleted(AdPlacement placement);
    void AdMobAds_OnAdVideoFailed(AdPlacement placement);
    void OnVideoAdCompleted(AdPlacement placement);

    HintRoutine& Hints() { return hints_; }
    ComboPower& Combo() { return combo_; }
    LevelVideos& Videos() { return videos_; }
    FindRoutine& Finds() { return finds_; }
    MissRoutine& Misses() { return misses_; }
    BonusCoins& Bonus() { return bonus_; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

  private:
    std::unique_ptr<LevelStart> levelStart_;
    std::unique_ptr<VariantChoice> variantChoice_;
    std::unique_ptr<LevelContent> levelContent_;
    std::unique_ptr<LevelScreenLayout> layout_;

    // --- Taps, finds and misses (behaviour) ---
    FindRoutine finds_{*this};
    MissRoutine misses_{*this};
    LevelEnd levelEnd_{*this};
    HintRoutine hints_{*this};
    ComboPower combo_{*this};
    LevelVideos videos_{*this};
    RobotMode robot_{*this};
    BonusCoins bonus_{*this};
    BonusPageTurn pageTurn_{*this};
};

}  // namespace spotdiff
