/*
 * Runs the home screen from its first frame: it joins the window stack, raises a consent question
 * if one is open, then either schedules arrival popups or goes straight to classic play.
 * DecideArrival waits for the consent window, asks ArrivalRules with freshly gathered facts, and
 * leaves the timed openers to check again that the home screen is on top. The mode buttons store
 * the chosen game type first and then swap to the chapter screen. Popup flags live in the object,
 * while counters and answers live in the settings store.
 */
#include "home/MainMenu.h"

#include <iostream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "frame/SDKInitializer.h"
#include "frame/audio/UIAudioController.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "services/FacebookManager.h"
#include "services/GDPRController.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

// The home screen stays on the stack under the chapter screen; the back rule only hides it.
// Without a chapter screen to open, the home screen stays shown: hiding it would leave the
// player in front of nothing.
void HideHomeScreenAndOpenEpisodes() {
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr)
        return;
    // Tested before anything is hidden, so a refusal leaves the stack as it was.
    if (!stack->CanSpawnUIScreen("Episodes")) {
        engine::LogWarning("MainMenu") << "no chapter screen to open; the home screen stays";
        return;
    }
    // The back rule acts on the top window, so without this test it could close a different one.
    if (stack->PeekScreenName() == "MainMenu")
        stack->OnBackButtonPressed(true);
    stack->SpawnUIScreen("Episodes", false, 0.0f, true);
}

// The entries from other screens sound like a press of the mode's button.
void PlayTap() {
    if (UIAudioController* audio = UIAudioController::Instance())
        audio->OnButtonTap();
}

}  // namespace

void MainMenu::Awake() {
    ClaimIfFree(this);
}

void MainMenu::Start() {
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr)
        return;
    // Pushed before any popup is spawned, so that the popups lie above the home screen.
    stack->PushScreen(gameObject());
    // The consent questions come before anything else the home screen offers.
    engine::Engine* engine = engine::Engine::Current();
    // Without an engine there are no settings to read, and the arrival decision below is skipped
    // as well.
    if (engine == nullptr)
        return;
    engine::SettingsStore& settings = engine->Settings();
    if (!settings.HasKey(SDKInitializer::kConsentKey)) {
        // Storing the key, even as 0, makes the HasKey test in the last branch fail on later
        // starts, so a player who got the consent window here is not unlocked by it.
        settings.SetInt("NewUser_PlayDemo_Multiplayer", 0);
        stack->SpawnUIScreen("GDPRPopup", false, true);
    } else if (settings.GetInt(SDKInitializer::kPersonalizeOfferKey, -1) == 0) {
        // The default of -1 keeps a key that was never stored apart from a stored 0; only the
        // stored 0 asks the question.
        stack->SpawnUIScreen("PersonalizeOfferAccept", false, true);
    } else if (!settings.HasKey("NewUser_PlayDemo_Multiplayer")) {
        settings.SetInt("is_Multiplayer_Unlocked", 1);
    }
    // Comes after the spawns, so DecideArrival can find a consent window on top and wait for it.
    DecideArrival();
}

bool MainMenu::ConsentWindowOnTop() const {
    StackManager* stack = StackManager::Instance();
    if (stack == nullptr)
        return false;
    const std::string top = stack->PeekScreenName();
    return top == "GDPRPopup" || top == "PersonalizeOfferAccept";
}

bool MainMenu::OnTop() const {
    StackManager* stack = StackManager::Instance();
    // The openers call Instance() without a null test because a true result here already proves
    // that the stack exists.
    return stack != nullptr && stack->PeekScreenName() == gameObject()->Name();
}

void MainMenu::DecideArrival() {
    if (ConsentWindowOnTop()) {
        // Schedules itself again every 0.25 s until the consent window is no longer on top.
        Invoke("DecideArrival", kConsentWaitInterval, [this] { DecideArrival(); });
        return;
    }
    if (IsOtherPopupsToSpawn()) {
        Invoke("CheckForOtherPopups", kArrivalChainDelay, [this] { CheckForOtherPopups(); });
        return;
    }
    engine::Engine* engine = engine::Engine::Current();
    const bool directEntryDone =
        engine != nullptr && engine->Settings().GetInt("DirectEnterInClassicLevelComplete", 0) == 1;
    // A player still at level 1 without the direct entry stays on the home screen with nothing
    // scheduled.
    if (directEntryDone || GatherArrivalFacts().level >= 2)
        OnClassicButton();
}

ArrivalFacts MainMenu::GatherArrivalFacts() const {
    ArrivalFacts facts;
    if (const UserProfile* profile = UserProfile::Instance()) {
        // With no profile or no data, level keeps its default of 1, which counts as a new player.
        if (profile->_UserProfileData != nullptr)
            facts.level = profile->_UserProfileData->_LastUnlockClassicLevel;
        facts.brightness = profile->GetDeviceBrightness();
    }
    if (engine::Engine* engine = engine::Engine::Current()) {
        const engine::SettingsStore& settings = engine->Settings();
        // A missing count reads as 0, which fails the session test of every popup rule that has
        // one.
        facts.session = settings.GetInt("currentSessionCount", 0);
        facts.eventAnswered = settings.GetInt("EventPopupShowDone", 0) != 0;
        facts.eventStartSession = settings.GetInt("EventStartSessionCount", 0);
        facts.eventFrequency = settings.GetString("event_popup_freq", "2,5");
        facts.loginFrequency = settings.GetString("app_lauch_fb_freq", "5,10");
        facts.rateFrequency = settings.GetString("app_lauch_rateus_freq", "3,8");
        facts.brightnessNotices = settings.GetInt("BrightnessPopupCount", 0);
        facts.rateDone = settings.GetInt("RateUsDone", 0) != 0;
        facts.dailyGiftsCollected = settings.GetInt("CollectedDRCnt", 0);
        // The presence of the key is what counts here, whatever value it holds.
        facts.dailyGiftRateAsked = settings.HasKey("DRRateUsAsked");
    }
    facts.specialEvent = Constants::isSpecialEvent();
    facts.socialAvailable = Constants::IsFacebookAvailable();
    if (const FacebookManager* social = FacebookManager::Existing())
        facts.loggedIn = social->IsUserLoggedIn();
    // Remote values that were never fetched read as zero; the built-in defaults stand then.
    if (const RemoteConfig* remote = RemoteConfig::Existing()) {
        // Negative values fall back too. A chapter count of 0 let through would make the level
        // total 0, and every player from level 1 up would count as having unlocked everything.
        const auto orDefault = [](int value, int fallback) { return value > 0 ? value : fallback; };
        facts.eventUnlockAfterLevels = orDefault(remote->event_unlockafterLevels, 25);
        facts.chapters = orDefault(remote->noofchapter_episode, 200);
        facts.levelsPerChapter = orDefault(remote->nooflevel_chapter_episode, 25);
        facts.rateAfterDailyGifts = orDefault(remote->rateus_show_dailyreward_collect_count, 3);
    }
    // No daily reward window is part of the game yet: no daily reward is ever waiting.
    facts.dailyRewardAvailable = false;
    return facts;
}

bool MainMenu::IsOtherPopupsToSpawn() const {
    return ArrivalRules::StayForPopups(GatherArrivalFacts(), popupFlags_);
}

void MainMenu::CheckForOtherPopups() {
    ++arrivalPopupChecks;
    // The facts are gathered anew, so a change during the 3 s wait counts. A player held only by a
    // rate prompt or by having all levels gets an empty chain.
    const ArrivalChain chain = ArrivalRules::Chain(GatherArrivalFacts(), popupFlags_);
    if (chain.event) {
        // Input stays blocked for the same 3 s as the wait, so a tap cannot open another screen
        // and make CallEventPopup give up.
        InputController::DisableInputForDelay(static_cast<float>(ArrivalRules::kEventDelay));
        Invoke("CallEventPopup", ArrivalRules::kEventDelay, [this] { CallEventPopup(); });
    }
    // When the event is due as well, this opener runs first, at 1 s. If its window is still on top
    // at 3 s, CallEventPopup returns with its flag set, and a later chain can try again.
    if (chain.socialLogin)
        Invoke("CallFBLoginPopup", ArrivalRules::kSocialLoginDelay, [this] { CallFBLoginPopup(); });
    if (chain.brightness)
        Invoke("CallBrightnessPopup", ArrivalRules::kBrightnessDelay,
               [this] { CallBrightnessPopup(); });
    if (chain.dailyReward) {
        InputController::DisableInputForDelay(static_cast<float>(ArrivalRules::kDailyRewardDelay));
        Invoke("CallDailyRewardScreen", ArrivalRules::kDailyRewardDelay,
               [this] { CallDailyRewardScreen(); });
    }
}

void MainMenu::CallEventPopup() {
    if (!OnTop())
        return;
    // Cleared only after the top-window test, so a blocked attempt does not use up the popup.
    popupFlags_.event = false;
    StackManager::Instance()->SpawnUIScreen("EventPopup", false, true);
}

void MainMenu::CallFBLoginPopup() {
    if (!OnTop())
        return;
    popupFlags_.socialLogin = false;
    StackManager::Instance()->SpawnUIScreen("LoginToFacebookPopup", false, true);
}

void MainMenu::CallBrightnessPopup() {
    if (!OnTop())
        return;
    popupFlags_.brightness = false;
    if (engine::Engine* engine = engine::Engine::Current()) {
        engine::SettingsStore& settings = engine->Settings();
        // The flag limits the notice within this run; the stored count limits it across runs,
        // since BrightnessDue refuses from 2 on.
        settings.SetInt("BrightnessPopupCount", settings.GetInt("BrightnessPopupCount", 0) + 1);
    }
    StackManager::Instance()->SpawnUIScreen("BrightnessPopup", false, true);
}

void MainMenu::CallDailyRewardScreen() {
    if (!OnTop())
        return;
    popupFlags_.dailyReward = false;
    StackManager::Instance()->SpawnUIScreen("DailyRewardPopup", false, true);
}

void MainMenu::OnEnable() {
    LevelSelection::SetNightMode(false);
    LevelSelection::SetSpeedMode(false);
    Invoke("CheckForDelete", kDeleteCheckDelay, [this] { CheckForDelete(); });
}

void MainMenu::CheckForDelete() {
    GDPRController* consent = GDPRController::Existing();
    if (consent == nullptr || !consent->IsDeleteRequestInProcess())
        return;
    // Captures nothing and looks the stack up when it fires, so it does not depend on this object.
    // Unlike the popup openers, it does not require the home screen to be on top.
    Invoke("OpenDeleteNotice", kDeleteNoticeDelay, [] {
        if (StackManager* stack = StackManager::Instance())
            stack->SpawnUIScreen("PersonalizeDeleteNotice", false, true);
    });
}

void MainMenu::OnClassicButton() {
    // Type and mode are written before the chapter screen is opened, so the choice is in place
    // when it comes up.
    LevelSelection::SetGameType(GameType::NormalMode);
    LevelSelection::SetMode(GameModes::RegularMode);
    HideHomeScreenAndOpenEpisodes();
}

void MainMenu::OnFunModeButton() {
    // Sets the game type alone; the regular mode is set only by the classic entry.
    LevelSelection::SetGameType(GameType::FunMode);
    HideHomeScreenAndOpenEpisodes();
}

void MainMenu::OnClassicModeCallingFromDownload() {
    // The block starts before the delayed button action is scheduled, so further taps are held off
    // while it is pending.
    InputController::DisableInputForDelay(1.0f);
    PlayTap();
    Invoke("OnClassicButton", Constants::MethodInvokeDelay(), [this] { OnClassicButton(); });
}

void MainMenu::OnFunModeCallingFromDownload() {
    InputController::DisableInputForDelay(1.0f);
    PlayTap();
    Invoke("OnFunModeButton", Constants::MethodInvokeDelay(), [this] { OnFunModeButton(); });
}

void MainMenu::OnFirebaseServerDataReceived() {
    SetFunmodeButtonLock();
}

void MainMenu::SetFunmodeButtonLock() {}

}  // namespace spotdiff
