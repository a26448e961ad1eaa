#pragma once

namespace spotdiff {

class Gameplay;

// What the help windows' buttons do to the level screen's open tutorial step. The help windows
// are opened by the step and must not reach into it; the bodies here are the level screen's
// own handling (LevelTutorials through the Gameplay facade). A test installs its own answer
// (InstallPort) to see which call a page makes.
class TutorialStepPort {
  public:
    virtual ~TutorialStepPort() = default;

    // Ends the level screen's open tutorial step.
    virtual void DestroyHelp(Gameplay& screen);
    // Makes the difference the tutorial page points at found (`isNightMode` for the night
    // page).
    virtual void AnimateTapToSelecetHelpDifference(Gameplay& screen, bool isNightMode);
    // Makes the difference the idle hand points at found.
    virtual void DifferenceAttemptForHandAnimationHelp(Gameplay& screen);
};

}  // namespace spotdiff
