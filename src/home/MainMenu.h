#pragma once

#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "frame/CurrentInstance.h"
#include "home/ArrivalRules.h"
#include "play/PlayState.h"
#include "play/QJVImagesTake.h"
#include "profile/LevelChoice.h"
#include "profile/LevelImageData.h"

namespace spotdiff {

// The home screen (window "MainMenu"), pre-placed at the bottom of the window stack: it puts
// itself there on its first frame and is never popped, only hidden while a chapter screen
// covers it. Its accessors reach the level chosen for play, which level play, the result
// windows and the duel read; the choice itself is the session's level choice (LevelChoice),
// which LevelSelection writes, and the level folders of the builds without content bundles
// are run state in the session's play block.
//
// Main loop only.
class MainMenu : public engine::Behaviour, public CurrentInstance<MainMenu> {
  public:
    // The home screen while it exists (Existing()); null before it comes up and after it is
    // destroyed.
    // The level chosen for play: the same entry as in the level index (so progress written to
    // either is seen by both); null until a level is chosen. The duel replaces it with the
    // duel's level. LevelSelection chooses it.
    static const std::shared_ptr<LevelImageData>& SelectLevelData() {
        return LevelChoice::Current().SelectLevelData();
    }
    // The resource folder name of the level chosen in a build with packaged level folders.
    static std::string& SelectImageName() { return PlayState::Current().SelectImageName; }
    // The author's test level chosen in a creator build; the level screen loads it from its
    // local files and its Next button replaces it. Empty in a store build.
    static QJVImagesTake& SelectImageData() { return PlayState::Current().SelectImageData; }

    // Classic play: classic game type and regular mode; hides the home screen through the back
    // rule while it is on top, then opens "Episodes".
    void OnClassicButton();
    // Fun-mode play: fun-mode game type; hides the home screen through the back rule while it
    // is on top, then opens "Episodes".
    void OnFunModeButton();
    // Entry from other screens (a finished download, the return after a long pause): blocks
    // input for 1 s, plays the tap sound and runs the mode's button action by name after the
    // button delay.
    void OnClassicModeCallingFromDownload();
    void OnFunModeCallingFromDownload();
    // The arrival pre-check: true when one of the arrival rules keeps the player on the home
    // screen (a popup is due, a rate prompt is due, or every level is unlocked).
    bool IsOtherPopupsToSpawn() const;
    // The arrival chain: schedules the popups that are due (ArrivalRules::Chain). Run 3 s
    // after the first frame of a player who stays, and again when the daily reward, the
    // brightness notice or the event invitation's later button closes.
    void CheckForOtherPopups();
    // How many arrival-popup checks ran on this home screen; windows that hand over to the
    // next arrival popup (the brightness notice) are checked against it.
    int arrivalPopupChecks = 0;
    // The openers, run by name from the chain: each opens its popup only while the home screen
    // is the top window, and then clears its flag, so each popup opens at most once a run.
    void CallEventPopup();
    void CallFBLoginPopup();
    void CallBrightnessPopup();
    void CallDailyRewardScreen();
    // The popups that may still open from the chain in this run.
    const ArrivalFlags& PopupFlags() const { return popupFlags_; }
    // The facts the arrival rules are asked with, read from the player's record, the stored
    // settings and the remote settings as they stand now.
    ArrivalFacts GatherArrivalFacts() const;
    // Seconds from the first frame to the arrival chain, and between two looks at whether a
    // consent window that holds the arrival decision has closed.
    static constexpr double kArrivalChainDelay = ArrivalRules::kChainDelay;
    static constexpr double kConsentWaitInterval = 0.25;
    // Fresh remote settings arrived: refreshes the fun-mode lock.
    void OnFirebaseServerDataReceived();
    // Shows the fun-mode button locked or unlocked. Nothing to show yet.
    void SetFunmodeButtonLock();

    // Seconds after the home screen becomes active until it asks whether an erasure is
    // pending (which wipes a due one), and from a pending answer to its notice.
    static constexpr double kDeleteCheckDelay = 0.1;
    static constexpr double kDeleteNoticeDelay = 0.5;
    // Asks the consent controller whether an erasure is pending; opens
    // "PersonalizeDeleteNotice" 0.5 s after a yes.
    void CheckForDelete();

  protected:
    void Awake() override;
    // Puts itself at the bottom of the window stack, then opens the consent window while
    // consent was never given ("GDPRPopup" not stored; "NewUser_PlayDemo_Multiplayer" = 0 is
    // stored with it), else the personalised-offer question while it is outstanding
    // ("PersonalizeOfferAcceptSet" 0), else unlocks duels for a player who accepted consent
    // before duels came ("NewUser_PlayDemo_Multiplayer" not stored). Then the arrival
    // decision (DecideArrival).
    void Start() override;
    // Schedules CheckForDelete and clears the night and speed flags of the level choice.
    void OnEnable() override;

  private:
    // The arrival decision of the first frame: the chain 3 s later for a player who stays,
    // else the classic entry for a returning player (direct entry done or level 2 or more).
    // While a consent window is on top the decision waits for it to close: the classic
    // entry's back rule would otherwise close the consent window unanswered.
    void DecideArrival();
    bool ConsentWindowOnTop() const;
    // True (and the opener's work is due) when the home screen is the top window.
    bool OnTop() const;

    ArrivalFlags popupFlags_;
};

}  // namespace spotdiff
