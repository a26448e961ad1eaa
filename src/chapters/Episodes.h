#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Bindings.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "frame/CurrentInstance.h"

namespace engine {
class AudioClip;
class Button;
class CanvasGroup;
class LayoutGroup;
class ScrollRect;
class Text;
}  // namespace engine

namespace spotdiff {

struct LevelImageData;

// The chapter screen (window "Episodes"): the chapters of the level index as a vertical list of
// chapter rows, each unlocked row opening into a grid of level buttons, for the classic game
// (also in the open-levels variant, where every level is open) and the fun mode, or, for the
// special event, one event row with the grid of its event levels. A tap on a
// level button chooses the level and hands over to the level screen "Gameplay" with a short
// fade.
//
// One long-lived object: the first one created is Instance() for the run (a later one does not
// replace it); the window stack loads it once and then only hides and shows it. Every showing
// rebuilds the whole list: the layout for the game type, then (a frame later) the rows, with
// the level buttons of only the chapters that need them (the newest chapter, the one holding
// the newest level, rows the player opens), then the scroll that brings the newest level to
// the top of the view. Input is held closed while the list builds and scrolls.
//
// Rows and grids are cloned from the layout's templates: "chapter" + N + "_title" rows (a
// toggle each) and "chapter" + N + "_level" grids holding their button template as the first
// child and one button per index entry of the chapter, named by its level number.
//
// Reads the player record's unlock progress, the level index, the remote chapter settings (the
// built-in values while no remote settings are up) and the content-fetch state the cloud
// layer's DataBaseManager keeps for the store-pack and archive fetchers. It starts no content
// fetch itself: it asks through its links, and the fetchers fill that state.
//
// Hiding the screen stops its routines; a build cut short is started again at the next showing.
//
// This class is the screen's face; its parts, each beside it in its own file, do the work:
// EpisodeRows (the list build), EpisodeRowTaps (row taps and fetch ends), EpisodeLevelButtons
// (the grids' buttons, their taps and the hand-over), EpisodeEventList, EpisodeSkipButton,
// EpisodeScroll, EpisodeUnlockShow, EpisodeSideButtons, EpisodePrompts and EpisodeHelpCards,
// over EpisodeReads (what the screen reads) and EpisodeObjects (its objects by name).
// Main loop only.
class Episodes : public engine::Behaviour,
                 public engine::LayoutBound,
                 public CurrentInstance<Episodes> {
  public:
    // The one chapter screen, or null before it was created and after it is destroyed.
    static Episodes* Instance() { return Existing(); }

    // The window's name.
    static constexpr const char* kWindowName = "Episodes";
    // Seconds of the input blocks: on every showing, while the list builds, after the scroll.
    static constexpr float kShowBlock = 0.7f;
    static constexpr float kBuildBlock = 4.0f;
    static constexpr float kAfterScrollBlock = 0.5f;
    // Seconds before the newest chapter's buttons are made, and before the scroll starts.
    static constexpr double kNewestChapterWait = 0.5;
    static constexpr double kScrollWait = 1.0;
    // The scroll's length, and how long the screen waits for it.
    static constexpr double kScrollSeconds = 2.0;
    static constexpr double kScrollHold = 2.3;
    // The hand-over to the level screen: input block, fade length, and when the faded
    // chapter screen is hidden.
    static constexpr float kLeaveBlock = 3.0f;
    static constexpr double kFadeSeconds = 0.5;
    static constexpr double kHideAfterLeave = 1.0;
    // The chapter unlock: a row whose anchored Y lies below kUnlockScrollBelow is scrolled to
    // (kUnlockScrollSeconds, then held until kUnlockScrollHold); the effect shows after
    // kUnlockEffectWait for kUnlockEffectSeconds; the way back to the top takes
    // kUnlockReturnSeconds. Input is closed for kUnlockBlock from the start.
    static constexpr float kUnlockScrollBelow = -412.0f;
    static constexpr double kUnlockScrollSeconds = 2.0;
    static constexpr double kUnlockScrollHold = 2.5;
    static constexpr double kUnlockEffectWait = 1.0;
    static constexpr double kUnlockEffectSeconds = 2.0;
    static constexpr double kUnlockReturnSeconds = 1.0;
    static constexpr float kUnlockBlock = 10.0f;

    // --- Elements of the layout. ---
    engine::Ref<engine::GameObject> scrollContent;
    engine::Ref<engine::GameObject> buttonContainer;
    engine::Ref<engine::GameObject> titleTemplate;
    engine::Ref<engine::GameObject> levelTemplate;
    engine::Ref<engine::GameObject> levelTemplate_1;
    engine::Ref<engine::GameObject> funmodeTemplate;
    engine::Ref<engine::GameObject> comingSoonObj;
    engine::Ref<engine::GameObject> loadingTextObj;
    engine::Ref<engine::GameObject> deleteHelpObj;
    engine::Ref<engine::GameObject> funmodeTopBottomObj;
    // The chapter list: the vertical layout that holds every row and grid; the scroll view's
    // content, scrolled by moving it.
    engine::Ref<engine::LayoutGroup> chapterParentTemplate;
    // Played when a chapter unlocks; none in this build's layout.
    std::shared_ptr<engine::AudioClip> episodeUnlockSound;
    engine::Ref<engine::Button> btn_Customize;
    engine::Ref<engine::Text> EpisodeText;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::GameObject> Help;
    // Raised when the fun-mode help card's OK brings the screen back as the fun-mode screen.
    bool CallingFromFunMode = false;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::GameObject> eventTitleTemplate;
    engine::Ref<engine::GameObject> eventLevelTemplate;

    void Bind(engine::Binder& binder) override;

    // The layout for the game type: title, background, the middle container's margins and
    // the fun-mode bars. Any game type but the fun mode (and the event behind its switch)
    // becomes the classic game type.
    void EpisodeSetUI();
    // Waits a frame, then builds the list, scrolls to the newest level and opens input.
    engine::Routine FillDataWithDelay();
    // Builds the chapter list anew.
    engine::Routine FillLevelData();
    // Makes the level buttons of chapter `chapter` in its grid; nothing for a chapter whose
    // grid does not exist.
    void LevelObjGenerate(int chapter);
    // Scrolls the list so the newest level (or its locked row) is near the top of the view.
    engine::Routine SetEpisodeOnLastUnlockLevel();
    // A fetcher ended or could not start the fetch of chapter `chapter`: the row's download
    // icons give way to the lock (locked row) or the closed arrow.
    void OnCompleteChapterDownload(int chapter);
    // Unlocks chapter `chapter` (the one after the newest unlocked) with its show: the list
    // scrolls to a row far down, the unlock sound plays, the unlock is committed
    // (ChapterUnlock::Commit) and reported, the row's "episode_unlock" effect shows for 2 s,
    // the list scrolls back to its top and is built anew. Run by the list build when the unlock
    // is due (ChapterUnlock::IsDue); input stays closed meanwhile.
    engine::Routine ChapterUnlockAnimation(int chapter);

    // The three looks of a level button (LevelButtonLook); the classic one shows the skip
    // offer on the newest level.
    void LevelDataDisplay(engine::GameObject& button);
    void LevelDataDisplayForAllOpenLevel(engine::GameObject& button);
    void LevelDataDisplayForFunmodesLevel(engine::GameObject& button);
    // Shows the skip offer of the newest level's button, unless its number ends a chapter (a
    // multiple of 25) or is not a number; a tap through the input gate opens the offer for
    // that level (ResultWindowsPort::OpenSkipOffer).
    void SkipButtonManage(engine::GameObject& button);
    // The skip of level `skippedLevel` was recorded: its button shows it done and the button
    // after it as the newest level, in its chapter's grid (or the event list for `event`).
    void OnVideoAdCompletedEpisodeSkipLevel(int skippedLevel, bool event);

    // --- The special event (behind the built-in event switch, game type SpecialEvent). ---

    // Names of the event row and grid in the chapter list.
    static constexpr const char* kEventRowName = "SummerEventChapeter";
    static constexpr const char* kEventGridName = "SummerEventLevel";
    // Replaces the chapter list by the event row and its grid of event level buttons, and
    // switches vertical scrolling off (the classic list switches it on again).
    engine::Routine FillEventLevelData();
    // Makes one button per event index entry in the event grid, named by its level number:
    // open up to the newest event level, the last event level with its gift mark.
    void EventLevelObjGenerate();
    // The classic look over the event index and the newest event level, with the event's name
    // rule; the newest level shows the skip offer unless it ends a chapter.
    void EventLevelDataDisplay(engine::GameObject& button);
    // The action of an event button's press (ButtonPattern::Press, run the button delay after
    // the tap): chooses the event level, its replay flag and its mode from its name, and hands
    // over to the level screen. The game type stays the event's.
    engine::Routine buttonTapForEvent(engine::Ref<engine::GameObject> button);

    // The action of a classic level button's press (ButtonPattern::Press, run the button delay
    // after the tap): chooses its level and hands over to the level screen.
    engine::Routine buttonTap(engine::Ref<engine::GameObject> button);
    // Fades the screen out, takes it off the stack, opens "Gameplay" and hides the screen.
    engine::Routine episodeRemoveAnimation();

    // A locked row was tapped: before the newest chapter is finished the locked-chapter
    // popup opens.
    void OnLockedChapterTap();

    // Storage prompts (EpisodePrompts). The low-storage reminder: 3 s on, opens the deletion
    // popup for the first played chapter complete on the device.
    engine::Routine ShowLowStorageSpacePopup(bool isSecondTime);
    // Shows the delete hint on the row of `chapter` for 10 s; DisableDeleteHelp ends it for good.
    void OnDeleteHelpShow(int chapter);
    void DisableDeleteHelp();
    // A row's delete button's action as a routine: after the button delay, ends the delete
    // hint and opens the deletion popup for `chapter`. The button itself presses through the
    // button pattern into the same action (EpisodePrompts::OnDeleteTapped).
    engine::Routine OnChapterDeleteButtonPressed(int chapter);

    // Help cards (EpisodeHelpCards): the routine started each time the screen becomes active,
    // and the special fun-mode card called 3 s after the first frame.
    engine::Routine CustomizationHelp();
    void OpenFunmodeHelpPopup();
    // A sale button's handler; it does nothing.
    void EnableWSASale() {}

    // The layout around the bottom banner, about to show or just hidden (EpisodeSideButtons).
    void SetBannerLayoutForEpisode();
    void SetBannerHideLayoutForEpisode();
    // The fun-mode list's bottom room for the current orientation, from the portrait one: in
    // landscape the room keeps only what a banner takes beyond the bottom bar's own share.
    static float FunModeBottomRoom(float portraitRoom);
    // The fun-mode list's margins for the current orientation, redone at each turn while the
    // fun-mode bars show. Portrait: below the header and the mode bar, above the bottom room.
    // Landscape: the mode bar lies in the header row (its backdrop hidden), so the list starts
    // below the header and has room for its rows.
    void PlaceFunModeList(bool bannerShown);

    // The newest level as the list opens and scrolls to it: the fun mode's in the fun mode,
    // else the classic one (in the exact open-levels variant 1, the 13th level of the newest
    // chapter).
    int NewestLevelForScroll() const;

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    // A row opened after the build reads and raises the build's download flag.
    friend class EpisodeRowTaps;

    // The download flag of the latest list build: once one row of the build started (or
    // shows) a fetch, no other row of that build starts one.
    std::shared_ptr<bool> buildDownloadFlag_;
};

}  // namespace spotdiff
