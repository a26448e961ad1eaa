/*
 * Drives the tutorial windows shown over a level. Awake finds its labels and pictures, OnEnable
 * fills them from the remote configuration and the current level, and Bind ties the layout's
 * buttons to the handlers. A handler typically checks that input is allowed, moves the level
 * screen's tutorial on through HelpManager or TutorialStepPort, and then calls Close. The hide
 * that follows runs OnDisable, which frees the rotation unless a handler has set
 * `isOrientationlockRequire` first.
 */
#include "play/HelpTapToSelect.h"

#include "engine/Numbers.h"
#include "frame/Constants.h"
#include "frame/Ports.h"
#include "frame/audio/UIAudioController.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/localisation/TextFormation.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "play/HelpManager.h"
#include "play/LevelStart.h"
#include "play/ModeSetup.h"
#include "play/TutorialStepPort.h"
#include "profile/RemoteConfig.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

constexpr const char* kNotice = "MainContent/MoreDifferenceNotify/SafeArea/";

void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr)
        object->SetActive(shown);
}

}  // namespace

// References already set are kept; only empty ones are looked up by path. Moving or renaming a
// child in the layout therefore breaks the lookup without an error, leaving the reference empty,
// and the later code skips it.
void HelpTapToSelect::Awake() {
    engine::GameObject& self = *gameObject();
    // A missing child gives an empty reference, so GetComponent is not called on null.
    const auto label = [&self](const std::string& path) {
        engine::GameObject* object = self.FindChild(path);
        return engine::Ref<engine::Text>(object != nullptr ? object->GetComponent<engine::Text>()
                                                           : nullptr);
    };
    const auto object = [&self](const std::string& path) {
        return engine::Ref<engine::GameObject>(self.FindChild(path));
    };
    if (!SpeedMoveTimeText)
        SpeedMoveTimeText = label("MainContent/SpeedMode/SafeArea/Slot/SpeedMoveTimeText");
    if (!differenceText)
        differenceText = label(std::string(kNotice) + "differenceText");
    if (!diffObj_1)
        diffObj_1 = object(std::string(kNotice) + "Picture_1/diffObj_1");
    if (!diffObj_2)
        diffObj_2 = object(std::string(kNotice) + "Picture_1/diffObj_2");
    if (!diffObj_1_1)
        diffObj_1_1 = object(std::string(kNotice) + "Picture_2/diffObj_1_1");
    if (!diffObj_2_1)
        diffObj_2_1 = object(std::string(kNotice) + "Picture_2/diffObj_2_1");
}

void HelpTapToSelect::Bind(engine::Binder& binder) {
    binder.Handler("OnDifferenceSelcetButtonPressed",
                   [this] { OnDifferenceSelcetButtonPressed(); });
    binder.Handler("OnNightModeDifferenceSelcetButtonPressed",
                   [this] { OnNightModeDifferenceSelcetButtonPressed(); });
    // This handler and the next share one method; the flag says whether the background (true) or
    // the difference (false) was pressed.
    binder.Handler("OnIdleHelpBackgroundPressed",
                   [this] { OnSelectIdleHelpDestroyButtonPressed(true); });
    binder.Handler("OnIdleHelpDifferencePressed",
                   [this] { OnSelectIdleHelpDestroyButtonPressed(false); });
    binder.Handler("OnTimerHintDestroyButtonPressed",
                   [this] { OnTimerHintDestroyButtonPressed(); });
    binder.Handler("OnAttemptHintDestroyButtonPressed",
                   [this] { OnAttemptHintDestroyButtonPressed(); });
    binder.Handler("OnHintSelectButtonPressed", [this] { OnHintSelectButtonPressed(); });
    binder.Handler("OnDifference5To7", [this] { OnDifference5To7(); });
    binder.Handler("OnPinchZoomHelpDestroyButtonPressed",
                   [this] { OnPinchZoomHelpDestroyButtonPressed(); });
}

// Returns the time text for a speed level, and an empty string when the screen or configuration is
// missing or the level is of another kind. OnEnable takes the empty string as "leave the label
// alone".
std::string HelpTapToSelect::SpeedSlotText() {
    const Gameplay* screen = Gameplay::Existing();
    const RemoteConfig* config = RemoteConfig::Existing();
    if (screen == nullptr || config == nullptr)
        return {};
    const ModeSetup::Level level = LevelStart::CurrentLevel(screen->Parts());
    const ModeSetup::Case levelCase = ModeSetup::CaseOf(level.gameType, level.mode);
    if (levelCase != ModeSetup::Case::Speed && levelCase != ModeSetup::Case::SpeedDuel)
        return {};
    return engine::FormatFloat(ModeSetup::ModeTime(level, *config, 0.0f));
}

void HelpTapToSelect::OnEnable() {
    // Cleared at each showing, because Close leaves it true from the last one.
    isHelpDone = false;
    if (SpeedMoveTimeText) {
        // An empty result keeps the text the layout came with.
        if (std::string slot = SpeedSlotText(); !slot.empty())
            SpeedMoveTimeText->SetText(std::move(slot));
    }
    const RemoteConfig* config = RemoteConfig::Existing();
    // Falls back to 0 without a configuration, which leaves the pictures as they are, since only 5
    // hides them.
    const int count = config != nullptr ? config->abtest_differences_count : 0;
    // A count of 5 hides the two extra spots in both pictures, four objects in all; a count of 7
    // hides none.
    if (count == 5) {
        for (engine::GameObject* picture :
             {diffObj_1.Get(), diffObj_1_1.Get(), diffObj_2.Get(), diffObj_2_1.Get()})
            Show(picture, false);
    }
    // The count stands in for the "###" mark of the localised text, so a count of 5 pairs "###"
    // with "5".
    if (differenceText)
        LocalizationExtention::setFormattedTextWithID(differenceText.Get(), "txtTryToFind",
                                                      TextFormation("###", std::to_string(count)));
}

// A handler that wants the rotation to stay locked sets the flag before Close, and this hide then
// leaves both the screen's lock flag and the detector untouched. Otherwise both are released, and
// the detector is unlocked even when no level screen exists.
void HelpTapToSelect::OnDisable() {
    if (isOrientationlockRequire)
        return;
    if (Gameplay* screen = Gameplay::Existing())
        screen->isOrientationLock() = false;
    if (OrientationDetector* orientation = OrientationDetector::Existing())
        orientation->UnlockOrientation(true, 0.0f);
}

// The flag is set before the back press, so code that runs during the hide already sees the help
// as done. Without a window stack only the flag changes.
void HelpTapToSelect::Close() {
    isHelpDone = true;
    if (StackManager* stack = StackManager::Instance())
        stack->OnBackButtonPressed(true);
}

void HelpTapToSelect::OnDifferenceSelcetButtonPressed() {
    if (!InputController::canInput())
        return;
    // Must come before Close: the hide runs OnDisable, which would otherwise release the rotation
    // while the tutorial goes on to its pointing step.
    isOrientationlockRequire = true;
    if (Gameplay* screen = Gameplay::Existing())
        Port<TutorialStepPort>().AnimateTapToSelecetHelpDifference(*screen, false);
    Close();
    InputController::DisableInputForDelay(kAfterPointingBlockSeconds);
}

// Differs from the handler above in more than the `true` it passes: it does not ask to keep the
// rotation lock and does not block input afterwards.
void HelpTapToSelect::OnNightModeDifferenceSelcetButtonPressed() {
    if (!InputController::canInput())
        return;
    if (Gameplay* screen = Gameplay::Existing())
        Port<TutorialStepPort>().AnimateTapToSelecetHelpDifference(*screen, true);
    Close();
}

// A press on the background ends the tutorial step, while a press on the difference hands it to
// the hand-animation attempt. The window closes in both cases, also when there is no level screen.
void HelpTapToSelect::OnSelectIdleHelpDestroyButtonPressed(bool isBackgroundClick) {
    if (!InputController::canInput())
        return;
    // Set here although Close sets it too, so the flag is already true while the calls to the
    // level screen run.
    isHelpDone = true;
    if (Gameplay* screen = Gameplay::Existing()) {
        if (isBackgroundClick)
            HelpManager::EndStep(*screen);
        else
            Port<TutorialStepPort>().DifferenceAttemptForHandAnimationHelp(*screen);
    }
    Close();
}

void HelpTapToSelect::OnTimerHintDestroyButtonPressed() {
    if (!InputController::canInput())
        return;
    isHelpDone = true;
    if (Gameplay* screen = Gameplay::Existing()) {
        // The lock is kept only when there is a level screen; without one, OnDisable releases the
        // detector as usual.
        isOrientationlockRequire = true;
        HelpManager::EndStep(*screen);
    }
    Close();
}

void HelpTapToSelect::OnAttemptHintDestroyButtonPressed() {
    if (!InputController::canInput())
        return;
    isHelpDone = true;
    if (Gameplay* screen = Gameplay::Existing()) {
        // Resumes the countdown only if a pause was called, and does so before the step ends, so a
        // running timer gets no extra resume.
        if (screen->isPauseTimeCalled())
            screen->ResumeTimer(0.0f, true);
        HelpManager::EndStep(*screen);
    }
    Close();
}

void HelpTapToSelect::OnHintSelectButtonPressed() {
    if (!InputController::canInput())
        return;
    isHelpDone = true;
    if (Gameplay* screen = Gameplay::Existing()) {
        // The hint is shown only when someone listens for the status change, and it is shown
        // before the listeners are told. With no listener the step still ends and the window still
        // closes, but no hint appears.
        if (OnHintStatusUpdate.HasListeners()) {
            screen->HintShow();
            OnHintStatusUpdate.Raise();
        }
        HelpManager::EndStep(*screen);
    }
    Close();
    InputController::DisableInputForDelay(kAfterPointingBlockSeconds);
}

// Closes the notice through the button pattern without a sound. It ends in the same
// OnPinchZoomHelpDestroyButton as the press handler below, which plays the tap itself.
void HelpTapToSelect::OnDifference5To7() {
    ButtonPattern::Press(*this, "OnPinchZoomHelpDestroyButton",
                         [this] { OnPinchZoomHelpDestroyButton(); },
                         {kNoticeBlockSeconds, ButtonPattern::Sound::None});
}

void HelpTapToSelect::OnPinchZoomHelpDestroyButtonPressed() {
    if (!InputController::canInput())
        return;
    // Blocks input before the mode is looked at, so both the immediate and the delayed close are
    // covered against a second press.
    InputController::DisableInputForDelay(kNoticeBlockSeconds);
    // In the bonus mode the notice closes at once and silently; the other modes play the tap and
    // close after the usual invoke delay.
    if (Gameplay::CurrentMode() == GameModes::BonusMode) {
        OnPinchZoomHelpDestroyButton();
        return;
    }
    if (UIAudioController* audio = UIAudioController::Instance())
        audio->OnButtonTap();
    Invoke("OnPinchZoomHelpDestroyButton", Constants::MethodInvokeDelay(),
           [this] { OnPinchZoomHelpDestroyButton(); });
}

// The shared end of both notice buttons. The step is ended while the window is still open, and
// Close follows; without a level screen only the close remains.
void HelpTapToSelect::OnPinchZoomHelpDestroyButton() {
    isHelpDone = true;
    if (Gameplay* screen = Gameplay::Existing())
        HelpManager::EndStep(*screen);
    Close();
}

}  // namespace spotdiff
