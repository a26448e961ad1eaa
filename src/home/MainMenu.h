#pragma once

#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "frame/CurrentInstance.h"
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
    // Re-checks the arrival popups of the home screen. Nothing to check yet.
    void CheckForOtherPopups();
    // How many arrival-popup checks ran on this home screen; windows that hand over to the
    // next arrival popup (the brightness notice) are checked against it.
    int arrivalPopupChecks = 0;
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
    // ("PersonalizeOfferAcceptSet" 0).
    void Start() override;
    // Schedules CheckForDelete.
    void OnEnable() override;
};

}  // namespace spotdiff
