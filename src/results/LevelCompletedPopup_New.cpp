/*
 * Pays for a won level first and shows the result afterwards, so the animation holds no money
 * logic. The static commit stores outcome and amounts in the game session; the window picks that
 * record up on activation, copies it into its own fields and drops it. Those copies then drive the
 * labels, the panel height, the star routine and the video offer. The session record, keyed by
 * level number, is the link between the two halves, so the level number has to be read before the
 * record is looked up. Leaving goes through the shared unwinding helpers, with the next route
 * chosen beforehand.
 */
#include "results/LevelCompletedPopup_New.h"

#include <algorithm>
#include <cstdio>

#include "ads/AdMobController.h"
#include "engine/ElementTweens.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "frame/GameSession.h"
#include "frame/audio/UIAudioController.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/localisation/TextFormation.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "results/NextLevelRoute.h"
#include "results/VideoOffer.h"
#include "results/WindowUnwinding.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

// Used when the remote settings are absent or carry a value of 0 or less.
constexpr float kFullValueDefault = 0.93f;
constexpr const char* kRewardDefault = "200,1";
constexpr int kStarFillAchievement = 5;
constexpr int kBonusLevelAchievement = 4;

// What the win of a level committed for the window that follows, until the window takes it.
struct CommittedWin {
    // The key of the record: a window takes it over when this equals its own LevelNo, and
    // otherwise makes a fresh commit that overwrites it.
    int levelNo = 0;
    StarReward::Outcome outcome;
    StarReward::Amounts amounts;
};

void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.Get())
        o->SetActive(on);
}

}  // namespace

// The coin and hint labels are children of "MainContent/Reward", so switching withRewardObj off
// hides them too, and they can be filled in long before the reward row appears.
void LevelCompletedPopup_New::Bind(engine::Binder& binder) {
    binder.Element("MainContent/Ribbon/Title", titleText);
    binder.Element("MainContent/Awesome", AWESOME_Text);
    binder.Element("MainContent/Reward/Coins", coinText_P);
    binder.Element("MainContent/Reward/Hints", hintText_P);
    binder.Element("MainContent/BonusTime/Value", BonusTime);
    binder.Element("MainContent/StarBar/Fill", barImage);
    binder.Object("MainContent/Reward", withRewardObj);
    binder.Object("MainContent/NoReward", withOutRewardObj);
    binder.Object("MainContent/BtnVideoPink", videobtnPink);
    binder.Object("MainContent/BtnVideoGreen", videobtnGreen);
    binder.Object("MainContent/BarFull", barFillCompleteAnimObj);
    binder.Object("Confetti", confity);
    binder.Object("MainContent", mainContent_);
    binder.Handler("OnNextLevelButtonPressed", [this] { OnNextLevelButtonPressed(); });
    binder.Handler("OnBackButtonPressed", [this] { OnBackButtonPressed(); });
    binder.Handler("OnContinueButtonPressed", [this] { OnContinueButtonPressed(); });
    binder.Handler("OnVideoButtonPressed", [this] { OnVideoButtonPressed(); });
}

// The cast drops the fraction before the clamp, so -0.5 and -3 both give "00:00". Minutes are not
// wrapped into hours: 3725 s gives 3725 / 60 = 62 and 3725 % 60 = 5, hence "62:05".
std::string LevelCompletedPopup_New::FormatSecondsLeft(float seconds) {
    const int whole = std::max(0, static_cast<int>(seconds));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", whole / 60, whole % 60);
    return text;
}

// Writes both amounts as given, putting each number in place of "###" in its localised text.
// Callers pass values that are already doubled once the video has paid.
void LevelCompletedPopup_New::ShowLabels(int coins, int hints) {
    LocalizationExtention::setFormattedTextWithID(coinText_P.Get(), "txt_coinCount",
                                                  TextFormation("###", std::to_string(coins)));
    LocalizationExtention::setFormattedTextWithID(hintText_P.Get(), "txt_hintCount",
                                                  TextFormation("###", std::to_string(hints)));
}

// Static because it runs without a window. Every field of the session record is assigned here, so
// a record left by an earlier win cannot leak into this one. The amounts are parsed before
// StarReward::CommitWin, which needs them to pay a bar that fills.
void LevelCompletedPopup_New::CommitWin(int levelNo, float starShare) {
    engine::Engine* current = engine::Engine::Current();
    if (current == nullptr)
        return;
    const RemoteConfig* config = RemoteConfig::Existing();
    CommittedWin& win = GameSession::Current().Get<CommittedWin>();
    win.levelNo = levelNo;
    win.amounts =
        StarReward::ParseReward(config != nullptr && !config->Star_Reward_Coin_Hint.empty()
                                    ? std::string_view(config->Star_Reward_Coin_Hint)
                                    : std::string_view(kRewardDefault));
    const float fullValue = config != nullptr && config->star_full_value > 0.0f
                                ? config->star_full_value
                                : kFullValueDefault;
    UserProfile* profile = UserProfile::Instance();
    win.outcome =
        StarReward::CommitWin(current->Settings(), profile, starShare, fullValue, win.amounts);
    // The two achievements are independent: a first win of a bonus level that also fills the bar
    // advances both. The replay flag and the mode are read from the profile now, at the time of
    // the win.
    if (UserDataManager* rows = UserDataManager::Existing()) {
        if (win.outcome.full)
            rows->UpdateAchievementsProgress(kStarFillAchievement, 1, false);
        if (profile != nullptr && !profile->isLevelReplay() &&
            profile->_GameMode() == GameModes::BonusMode)
            rows->UpdateAchievementsProgress(kBonusLevelAchievement, 1, false);
    }
    engine::LogInfo("LevelComplete")
        << "level " << levelNo << ": star fill " << win.outcome.before << " -> "
        << win.outcome.stored << (win.outcome.full ? " (full: reward paid)" : "");
}

// Takes the stored win into this window once; committed_ is raised first, so later activations
// return at once. If no record can be had even after the window's own commit, as happens without
// an engine, the fields keep their defaults and no second try follows.
void LevelCompletedPopup_New::CommitOnce() {
    if (committed_)
        return;
    committed_ = true;
    GameSession& session = GameSession::Current();
    const CommittedWin* win = session.Find<CommittedWin>();
    if (win == nullptr || win->levelNo != LevelNo) {
        // Opened without the win's own commit: the window commits it now.
        const UserProfile* profile = UserProfile::Instance();
        CommitWin(LevelNo, profile != nullptr ? profile->currStarFillPercentage : 0.0f);
        win = session.Find<CommittedWin>();
    }
    if (win == nullptr)
        return;
    // Both parts are copied before the record is dropped, because win points into the session.
    // Dropping it keeps a later window for the same level number from showing an old result.
    outcome_ = win->outcome;
    amounts_ = win->amounts;
    session.Drop<CommittedWin>();
    coinValue = amounts_.coins;
    hintValue = amounts_.hints;
    PreStarFillValue = outcome_.before;
    // The bar's target is the shown value, not the stored one: a bar that fills grows to 1, while
    // the stored fill is what the next win starts from.
    starValue = outcome_.shown;
}

// Runs on each activation. The level number comes first, because CommitOnce matches the record by
// it, and CommitOnce comes before the labels, the panel height and the routine, which all read its
// results. The part after the shown_ check runs on the first activation alone.
void LevelCompletedPopup_New::OnEnable() {
    // The notice is shared by all placements, hence the filter. Closing input for 2 s covers the
    // 0.5 s wait before the credit, so the player cannot press a button and leave in between.
    videoCompleted_ = AdMobController::OnAdVideoCompleted.Subscribe([this](AdPlacement placement) {
        if (placement != AdPlacement::levelcomplete2x)
            return;
        InputController::DisableInputForDelay(2.0f);
        Invoke("OnVideoAdCompleted", kVideoCreditDelay, [this] { OnVideoAdCompleted(); });
    });
    screenStatus_ = StackManager::OnScreenStatusChangedEvent.Subscribe(
        [this](bool opened, const std::string& name) { OnScreenStatusUpdated(opened, name); });
    // With no selected level, LevelNo keeps the value it had.
    if (const auto level = Gameplay::SelectedLevel())
        LevelNo = level->levelNo;
    LocalizationExtention::setFormattedTextWithID(titleText.Get(), "txt_levelNo",
                                                  TextFormation("###", std::to_string(LevelNo)));
    CommitOnce();
    const UserProfile* profile = UserProfile::Instance();
    LocalizationExtention::setTextWithID(
        AWESOME_Text.Get(), profile != nullptr && profile->_GameMode() == GameModes::RobotMode
                                ? "txtYouWonMultip"
                                : "txtAwesomeCaps");
    // A window that comes back after the video has paid must still show the doubled amounts.
    ShowLabels(doubled_ ? 2 * coinValue : coinValue, doubled_ ? 2 * hintValue : hintValue);
    if (engine::Text* label = BonusTime.Get())
        label->SetText(FormatSecondsLeft(profile != nullptr ? profile->RemainingGameTimes : 0.0f));
    if (shown_) {
        // Shown again after a window above it closed: the show already ran to its end state.
        if (engine::Image* bar = barImage.Get())
            bar->SetFillAmount(starValue);
        return;
    }
    shown_ = true;
    // Held for the length of the show; StarFillAnim releases it once the result row is visible.
    if (OrientationDetector* orientation = OrientationDetector::Existing())
        orientation->LockOrientation(true);
    SetActive(withRewardObj, false);
    SetActive(withOutRewardObj, false);
    SetActive(videobtnPink, false);
    SetActive(videobtnGreen, false);
    SetActive(barFillCompleteAnimObj, false);
    SetActive(confity, false);
    FitPanelToShownRows();
    if (engine::Image* bar = barImage.Get())
        bar->SetFillAmount(PreStarFillValue);
    StartCoroutine("StarFillAnim", StarFillAnim());
}

// Must run once, since it subtracts from the current height and a second call would shrink the
// panel again. Both rows sit directly under "MainContent", so their positions can be subtracted:
// reward at -300 and button at -420 give a row of 120, and a panel 900 high becomes 780. The green
// button serves as the measure for either colour.
void LevelCompletedPopup_New::FitPanelToShownRows() {
    engine::GameObject* content = mainContent_.Get();
    const engine::GameObject* reward = withRewardObj.Get();
    const engine::GameObject* video = videobtnGreen.Get();
    if (outcome_.full || content == nullptr || reward == nullptr || video == nullptr)
        return;
    // The row's height: from the reward row down to the video button below it.
    const float row = reward->rect().AnchoredPosition().y - video->rect().AnchoredPosition().y;
    const engine::Vector2 size = content->rect().SizeDelta();
    content->rect().SetSizeDelta({size.x, size.y - row});
}

void LevelCompletedPopup_New::Start() {
    if (UIAudioController* audio = UIAudioController::Instance())
        audio->DisableBGSoundForUI(true);
}

// Assigning empty subscriptions ends them, so the handlers, which capture this, are not called
// while the window is inactive; OnEnable subscribes again.
void LevelCompletedPopup_New::OnDisable() {
    videoCompleted_ = {};
    screenStatus_ = {};
}

// Timeline from activation: video button at 0.3 s, bar growing from 1.6 to 2.6 s. A bar that is
// not full then shows its row at once; a full one shows the bar effect at 2.6 s, confetti at 3.9 s
// and the reward at 7.9 s. The literal waits here repeat the sums behind kFillStart and
// kRewardShown, so change them together.
engine::Routine LevelCompletedPopup_New::StarFillAnim() {
    co_await engine::WaitForSeconds(0.3);
    if (outcome_.full) {
        // A non-zero setting picks the pink button; zero or missing settings pick the green one.
        const RemoteConfig* config = RemoteConfig::Existing();
        const bool pink = config != nullptr && config->abtest_levelcomplete_doublereward_ux != 0;
        SetActive(pink ? videobtnPink : videobtnGreen, true);
    }
    co_await engine::WaitForSeconds(1.3);
    // The tween runs on its own and is not awaited, so the wait below uses the same duration to
    // reach the end of the fill.
    if (engine::Image* bar = barImage.Get())
        engine::Tweens::DoFillAmount(bar, starValue, kFillDuration);
    co_await engine::WaitForSeconds(kFillDuration);
    if (outcome_.full) {
        SetActive(barFillCompleteAnimObj, true);
        co_await engine::WaitForSeconds(0.3 + 1.0);
        SetActive(confity, true);
        // From here on OnScreenStatusUpdated may switch the confetti. Raised earlier, it would let
        // another window's closing start the confetti before its turn.
        confityTrue = true;
        co_await engine::WaitForSeconds(4.0);
        SetActive(barFillCompleteAnimObj, false);
        SetActive(withRewardObj, true);
    } else {
        SetActive(withOutRewardObj, true);
    }
    if (OrientationDetector* orientation = OrientationDetector::Existing())
        orientation->UnlockOrientation(true, 0.0f);
    if (IsWholeGameDone()) {
        co_await engine::WaitForSeconds(kAllLevelsScreenDelay);
        if (StackManager* stack = StackManager::Instance();
            stack != nullptr && stack->CanSpawnUIScreen("MoreGamesMainMenu"))
            stack->SpawnUIScreen("MoreGamesMainMenu", false, true);
    }
}

// With 10 chapters of 20 levels the last level is 200. Winning it passes when chapter 10 is the
// last unlocked and the newest level is 201: 201 > 200 and 201 == 200 + 1. Replaying level 150
// then fails, as 151 is not 201. Missing profile data or settings count as not done.
bool LevelCompletedPopup_New::WonTheWholeGame(int newestLevel, int levelNo) {
    const UserProfile* profile = UserProfile::Instance();
    const RemoteConfig* config = RemoteConfig::Existing();
    if (profile == nullptr || !profile->_UserProfileData || config == nullptr)
        return false;
    return profile->_UserProfileData->_LastUnlockChapter == config->noofchapter_episode &&
           newestLevel > config->noofchapter_episode * config->nooflevel_chapter_episode &&
           newestLevel == levelNo + 1;
}

bool LevelCompletedPopup_New::IsWholeGameDone() const {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr && profile->_UserProfileData &&
           WonTheWholeGame(profile->_UserProfileData->_LastUnlockClassicLevel, LevelNo);
}

// Notices about this window itself are skipped, so the confetti follows other windows: off when
// one opens, on when one closes.
void LevelCompletedPopup_New::OnScreenStatusUpdated(bool opened, const std::string& name) {
    if (!confityTrue || name == "LevelCompletedPopup_New")
        return;
    SetActive(confity, !opened);
}

// The automatic move after the double video calls OnNextLevelButton directly and skips this press
// pattern.
void LevelCompletedPopup_New::OnNextLevelButtonPressed() {
    ButtonPattern::Press(*this, "OnNextLevelButton", [this] { OnNextLevelButton(); },
                         {2.0f, ButtonPattern::Sound::Tap});
}

void LevelCompletedPopup_New::OnBackButtonPressed() {
    ButtonPattern::Press(
        *this, "OnBackButton", [this] { OnBackButton(); }, ButtonPattern::kTap);
}

void LevelCompletedPopup_New::OnContinueButtonPressed() {
    ButtonPattern::Press(*this, "OnContinueButton", [this] { OnContinueButton(); },
                         {2.0f, ButtonPattern::Sound::Tap});
}

void LevelCompletedPopup_New::OnVideoButtonPressed() {
    ButtonPattern::Press(
        *this, "OnVideoButton", [this] { OnVideoButton(); }, ButtonPattern::kTap);
}

void LevelCompletedPopup_New::DestroyOtherScreen() {
    if (StackManager* stack = StackManager::Instance())
        WindowUnwinding::ToHomeWindow(*stack, previousScreen);
}

// Either starts the chosen level and stops there, or falls back to the chapter screen and, if the
// route names a cause, a notice over it.
void LevelCompletedPopup_New::OnNextLevelButton() {
    StackManager* stack = StackManager::Instance();
    UserProfile* profile = UserProfile::Instance();
    if (stack == nullptr || profile == nullptr)
        return;
    // Decided before the unwinding destroys this window and the level screen.
    const NextLevelRoute::Route route =
        NextLevelRoute::Choose(*profile, LevelNo, Gameplay::Existing());
    const GameType gameType = profile->_GameType();
    DestroyOtherScreen();
    if (route.level) {
        LevelSelection::ApplyMode(route.mode);
        LevelSelection::PlayLevel(route.level, gameType, route.mode);
        return;
    }
    engine::LogInfo("LevelComplete")
        << "no playable level after " << LevelNo << ": back to the chapter screen";
    // The chapter screen is opened only when the unwinding really ended on the home window.
    if (stack->PeekScreenName() == "MainMenu") {
        stack->SpawnUIScreen("Episodes", false, true);
        stack->InvokeScreenStatusUpdate(false, "Episodes");
    }
    // A running download wins over a missing connection when both are set; with neither, the
    // chapter screen stands alone.
    const char* notice = route.download       ? "DownloadingChapterPopup"
                         : route.noConnection ? "ConnectionPopupDownlodImages"
                                              : nullptr;
    if (notice == nullptr)
        return;
    if (Gameplay* level = Gameplay::Existing())
        level->isNextButtonPressed() = false;
    if (!stack->CanSpawnUIScreen(notice)) {
        engine::LogWarning("LevelComplete") << "no window \"" << notice << "\" to open";
        return;
    }
    stack->SpawnUIScreen(notice, false, true);
}

void LevelCompletedPopup_New::OnBackButton() {
    if (StackManager* stack = StackManager::Instance())
        WindowUnwinding::LeaveLevelByBackRule(*stack, 2);
}

// Follows the same back rule as OnBackButton; the 3 in place of 2 is the whole difference between
// the two exits.
void LevelCompletedPopup_New::OnContinueButton() {
    if (StackManager* stack = StackManager::Instance())
        WindowUnwinding::LeaveLevelByBackRule(*stack, 3);
}

// Only starts the video; the reward comes later through the completed notice. Input is closed just
// when Show reports success, so it stays open otherwise.
void LevelCompletedPopup_New::OnVideoButton() {
    if (!outcome_.full || doubled_)
        return;
    if (VideoOffer::Show(AdPlacement::levelcomplete2x))
        InputController::DisableInputForDelay(2.0f);
}

// Checks the guard again because it runs after a delay: a second completed notice finds doubled_
// set and pays nothing. Credit gets the single amounts, since the win has already paid them once:
// 200 coins then and 200 now make the 400 on the label.
void LevelCompletedPopup_New::OnVideoAdCompleted() {
    if (!outcome_.full || doubled_)
        return;
    doubled_ = true;
    ShowLabels(2 * coinValue, 2 * hintValue);
    InputController::DisableInputForDelay(2.5f);
    if (engine::Engine* current = engine::Engine::Current())
        if (UserProfile* profile = UserProfile::Instance())
            StarReward::Credit(current->Settings(), *profile, amounts_);
    Invoke("OnNextLevelButton", kNextAfterVideo, [this] { OnNextLevelButton(); });
}

}  // namespace spotdiff
