#pragma once

#include <string_view>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "play/LoadingType.h"

namespace engine {
class AudioClip;
class Sprite;
}  // namespace engine

namespace spotdiff {

struct LevelParts;

// The robot mode's and the duel's state on the level screen.
struct DuelState {
    // The duel may start (set by the duel's start countdown).
    bool MultiplayerGameRedy = false;

    // Difference names already sent in the duel.
    std::vector<std::string> QJVInfoRPCManaged;
    std::vector<std::string> selectNameList;

    // The duel's waiting overlay keeps taps out.
    bool isShowLoading = false;
};

// The opponent's side of the level screen, in the robot mode (one round against the computer
// opponent) and in duels: taking in the opponent's finds, the next round of a duel of several
// rounds with its round banner, the waiting overlay of a lost link, the win and lose ribbons
// and the clearing of the windows above the level screen. The scores themselves are counted by
// the find routine (FindRoutine).
//
// The computer opponent and the duel sit above the level screen; they reach it through the
// Gameplay facade and answer through the duel port (DuelPort). Without an answer nothing is
// sent: a build without duels plays the robot mode alone.
//
// Main loop only.
class RobotMode {
  public:
    static constexpr const char* kRoundPopup = "SpeedTimerRoundPopup";
    static constexpr const char* kRoundText = "MiddleContainer/imgRoundCircle_sliced/round2_text";
    // The round change: the wait after the round's closing step, the banner's own wait before
    // the pictures are cleared, the banner's close by name, and the wait for the next round's
    // loading.
    static constexpr double kRoundChangeWait = 2.1;
    static constexpr double kBannerWait = 0.5;
    static constexpr double kBannerClose = 1.0;
    static constexpr double kNextRoundLoadWait = 1.5;
    // The ribbon shows for this long, and input stays closed this long from its request.
    static constexpr double kRibbonShown = 2.0;
    static constexpr float kRibbonInputBlock = 5.0f;

    explicit RobotMode(const LevelParts& screen) : parts_(screen) {}
    RobotMode(const RobotMode&) = delete;
    RobotMode& operator=(const RobotMode&) = delete;

    // --- Screen references and state (bound from the layout; any may be absent) ---

    // The waiting overlay; its first child carries the lost-link countdown.
    engine::Ref<engine::GameObject> Loadingbar;
    // The opponent's speed slot when the overlay appeared.
    int PreOtherPlayerSpeedModeCurrentAttempt = 0;
    // The win and lose ribbons and their sounds.
    engine::Ref<engine::GameObject> YouWonSatisfation;
    engine::Ref<engine::GameObject> YouLoseSatisfation;
    std::shared_ptr<engine::AudioClip> You_Won_gameplay_multiplayer;
    std::shared_ptr<engine::AudioClip> Satisfaction_Red_Ribbon_Appear;
    // A ribbon has been shown for this level screen.
    bool youWinflagCalled = false;
    // The window last looked at while clearing the windows above the level screen.
    engine::Ref<engine::GameObject> previousScreen;
    // The check icon's sprite of the player's own finds.
    std::shared_ptr<engine::Sprite> blueimgChek;
    // The players' panels.
    engine::Ref<engine::GameObject> mePlayerCanvas;
    engine::Ref<engine::GameObject> otherPlayerCanvas;

    // --- Operations (see Gameplay for the facade) ---

    // Marks a difference found for the opponent (or, with `isOtherPlayer` false, for the
    // player: the combo power and the author build). An empty name takes the first shown,
    // unfound patch of the current orientation's first holder; a name the holder lacks, or
    // one already found, is ignored. `doCurrentAttempt` false closes the current speed slot as
    // missed for the opponent.
    void otherPlayerPutQJV(const std::string& holderTransName, bool doCurrentAttempt,
                           bool isOtherPlayer);
    // The opponent is the computer (robot mode, or a duel against it).
    static bool AgainstComputer();
    // Destroys every direct child of `parent` not named `ignoreName` (nothing without a parent).
    static void DestroyAllChild(engine::GameObject* parent, std::string_view ignoreName);

    // Level-author build: 0.7 s later marks the first unfound difference as the opponent's.
    engine::Routine AlldifferenceDone();
    engine::Routine resetAndFillMultiplayerMode();
    engine::Routine RoundAnimation();
    void onRoundPopupRemove();
    // The number of the round about to be played (from 1).
    static int RoundAboutToPlay();

    void ShowLoading(LoadingType loadingType);
    void DisableLoading();
    void DisableLoadingTimeShowCall();

    engine::Routine InitSatisfationText(bool youWinflag, double delay);
    // Takes every window above the level screen off the stack and destroys it, loaded or
    // pre-placed, without a closed notice; it stops at the level screen (by its name), at an
    // empty stack and at the home screen "MainMenu", which stays when the level screen is not
    // on the stack. `previousScreen` is the top window it first looked at.
    void DestroyOtherScreen();

    // Whether the round record at `roundNo` (from 0) names a level of the level index; a
    // missing record or level ends the match (`EndMatchUnplayable`) and answers false.
    bool CheckRoundRecord(int roundNo);
    // Stops play (countdown, computer opponent) and hands the match to the duel
    // (DuelPort::AbandonMatch; without a duel the player is told by a toast); no result is recorded
    // and no stake moves.
    void EndMatchUnplayable(const std::string& reason);
    // The level end of the robot mode or a duel: DuelPort::MatchEnded; nothing in other modes.
    static void MatchEnded();

  private:
    engine::GameObject* FirstHolder() const;
    void MarkOnAllHolders(const std::string& name, bool isOtherPlayer);

    const LevelParts& parts_;
};

}  // namespace spotdiff
