/*
 * Runs the window after a won fun-mode level: it settles the first-clear coins, plays the star and
 * gift show, and leads on to a replay, the chapters, a shop or a duel. CommitWin can pay at the
 * win and leave a note in the session; the first OnEnable reads mode and level, and PayOnce takes
 * that note or pays from the profile's mark. OnEnable then starts StarFillAnim, which starts
 * CallAnim for the reward part. firstClear_, videoAsked_ and doubled_ together allow one doubling
 * by video, and shown_ limits payment and show to the first activation.
 */
#include "results/LevelCompleteFunMode_New.h"

#include <string>

#include "ads/AdMobController.h"
#include "ads/AdsAttemptCounter.h"
#include "engine/Animator.h"
#include "engine/CanvasScaler.h"
#include "engine/ElementTweens.h"
#include "engine/Log.h"
#include "frame/GameSession.h"
#include "frame/GameType.h"
#include "frame/Ports.h"
#include "frame/audio/UIAudioController.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/localisation/TextFormation.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/ButtonPattern.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/DuelPort.h"
#include "play/Gameplay.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"
#include "results/LevelCompletedPopup_New.h"
#include "results/SharingPort.h"
#include "results/UprightWindow.h"
#include "results/VideoOffer.h"
#include "results/WindowUnwinding.h"
#include "services/Analytics.h"
#include "services/FirebaseController.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

// Layout objects are optional here: a reference that resolves to null is skipped, so the show's
// routines need no checks of their own.
void SetActive(const engine::Ref<engine::GameObject>& object, bool on) {
    if (engine::GameObject* o = object.Get())
        o->SetActive(on);
}

void SetActive(engine::GameObject* object, bool on) {
    if (object != nullptr)
        object->SetActive(on);
}

void PlayClip(const std::shared_ptr<engine::AudioClip>& clip) {
    if (!clip)
        return;
    if (UIAudioController* audio = UIAudioController::Instance())
        audio->OnPlayAudioOneShot(clip);
}

// The first-clear coins the win of a fun level paid, until its window takes them.
struct PaidFirstClear {
    // Level and mode identify the win, so a window for another level or another mode does not take
    // these coins for its own.
    int levelNo = 0;
    GameModes mode = GameModes::RegularMode;
    int coins = 0;
};

// The face names of a mode's button under the mode parent.
struct ModeFaces {
    GameModes mode;
    const char* enable;
    const char* disable;
};
// StarFillAnim and CallAnim walk this table to swap a button from its enable face to its disable
// face; a mode without a row keeps its faces as they are.
constexpr ModeFaces kFaces[] = {
    {GameModes::NightMode, "nightMode_enable", "nightMode_disable"},
    {GameModes::SpeedMode, "speedMode_enable", "speedMode_disable"},
    {GameModes::RobotMode, "robotMode_enable", "robotMode_disable"},
};

// Tells whether the level's saved flags mark this mode as played; modes without a flag here count
// as not played.
bool PlayedOn(const LevelImageData& level, GameModes mode) {
    switch (mode) {
        case GameModes::NightMode:
            return level.isNightModePlayed;
        case GameModes::SpeedMode:
            return level.isSpeedModePlayed;
        case GameModes::RobotMode:
            return level.isRobotModePlayed;
        default:
            return false;
    }
}

// Fills the list in the order Night, Speed, Robot, which must match ModeIndex.
void ReadSprites(engine::GameObject& root, const char* folder,
                 std::vector<std::shared_ptr<engine::Sprite>>& into) {
    into.clear();
    for (const char* name : {"Night", "Speed", "Robot"}) {
        engine::GameObject* holder = root.FindChild(std::string(folder) + "/" + name);
        auto* image = holder != nullptr ? holder->GetComponent<engine::Image>() : nullptr;
        // A missing holder or image still adds a null entry. Skipping it would shift the rest:
        // without "Speed", the Robot sprite would land at index 1 and show for speed mode.
        into.push_back(image != nullptr ? image->GetSprite() : nullptr);
    }
}

}  // namespace

void LevelCompleteFunMode_New::Bind(engine::Binder& binder) {
    binder.Element("MainContent/Ribbon/Title", levelNoText);
    binder.Object("MainContent/StarAnim", StarAnimObj);
    // The same element is bound twice: as an object to hide and show it, and as a text to set its
    // words.
    binder.Object("MainContent/Awesome", AWESOMEObj);
    binder.Element("MainContent/Awesome", AWESOME_Text);
    binder.Element("MainContent/Medal", animMedalImageBg);
    binder.Element("MainContent/Medal/Face", animMedalImage);
    binder.Object("MainContent/Reward", rewardObj_P);
    binder.Object("MainContent/Reward/WithReward", withRewardObj);
    binder.Element("MainContent/Reward/WithReward/Value", coinValueText);
    binder.Element("MainContent/Reward/WithReward/Double/Value", coinText_doubble);
    binder.Object("MainContent/Reward/WithoutReward", withOutRewardObj);
    binder.Object("MainContent/Reward/BtnVideoPink", videobtnPink);
    binder.Object("MainContent/Reward/BtnVideoGreen", videobtnGreen);
    binder.Object("MainContent/Modes", funModeButton_P);
    binder.Element("MainContent/Modes/nightMode_enable/Coins", coinText_Night);
    binder.Element("MainContent/Modes/speedMode_enable/Coins", coinText_Speed);
    binder.Element("MainContent/Modes/robotMode_enable/Coins", coinText_Robot);
    binder.Object("MainContent/CoinAnim", CoinAnim);
    binder.Object("MainContent/GiftAnim", giftAnim);
    binder.Handler("OnVideoButtonPressed", [this] { OnVideoButtonPressed(); });
    binder.Handler("OnNextLevelButtonPressed", [this] { OnNextLevelButtonPressed(); });
    binder.Handler("OnNightModeButtonPressed", [this] { OnNightModeButtonPressed(); });
    binder.Handler("OnSpeedModeButtonPressed", [this] { OnSpeedModeButtonPressed(); });
    binder.Handler("OnRobotModeButtonPressed", [this] { OnRobotModeButtonPressed(); });
    binder.Handler("OnBackButtonPressed", [this] { OnBackButtonPressed(); });
    binder.Handler("OnClassicButtonPressed", [this] { OnClassicButtonPressed(); });
    binder.Handler("OnAddCoinButtonPressed", [this] { OnAddCoinButtonPressed(); });
    binder.Handler("OnSpotShopButtonPressed", [this] { OnSpotShopButtonPressed(); });
    binder.Handler("OnShareButtonPressed", [this] { OnShareButtonPressed(); });
    binder.Handler("OnRateusBtnPressed", [this] { OnRateusBtnPressed(); });
    binder.Handler("OnMultiplayerButtonPressed", [this] { OnMultiplayerButtonPressed(); });
}

// The medal sprites are collected once from holders in the layout, so OnEnable can pick them by
// mode index.
void LevelCompleteFunMode_New::Awake() {
    ClaimIfFree(this);
    MedalImgList.clear();
    ReadSprites(*gameObject(), "Medals", animMedalImgList);
    ReadSprites(*gameObject(), "MedalBgs", animMedalImgBGList);
}

void LevelCompleteFunMode_New::OnDestroy() {
    ReleaseIfCurrent(this);
}

// Modes without a case of their own, robot mode among them, use the regular text.
const char* LevelCompleteFunMode_New::ShareTextId(GameModes mode) {
    switch (mode) {
        case GameModes::NightMode:
            return "txtShare_NightModeLevelComplete";
        case GameModes::SpeedMode:
            return "txtShare_SpeedModeLevelComplete";
        case GameModes::BonusMode:
            return "txtShare_BonusModeLevelComplete";
        default:
            return "txtShare_RegularLevelComplete";
    }
}

// Gives the coins for one clear in the mode: the remote setting, or kDefaultModeCoins while no
// configuration exists. Modes outside the three fun modes give 0, and the result is not negative.
int LevelCompleteFunMode_New::ModeCoins(GameModes mode) {
    const RemoteConfig* config = RemoteConfig::Existing();
    int value = 0;
    switch (mode) {
        case GameModes::NightMode:
            value = config != nullptr ? config->funmode_night_coin_value : kDefaultModeCoins;
            break;
        case GameModes::SpeedMode:
            value = config != nullptr ? config->funmode_speed_coin_value : kDefaultModeCoins;
            break;
        case GameModes::RobotMode:
            value = config != nullptr ? config->funmode_robot_coin_value : kDefaultModeCoins;
            break;
        default:
            return 0;
    }
    if (value < 0) {
        // A reward never takes coins away.
        engine::LogWarning("LevelComplete")
            << "fun-mode coin setting " << value << " is negative; nothing is paid";
        return 0;
    }
    return value;
}

// Index into the two medal lists. The -1 also serves as the test for "not a fun mode", so callers
// check it before using it as an index.
int LevelCompleteFunMode_New::ModeIndex() const {
    switch (mode_) {
        case GameModes::NightMode:
            return 0;
        case GameModes::SpeedMode:
            return 1;
        case GameModes::RobotMode:
            return 2;
        default:
            return -1;
    }
}

// Pays the first clear at the moment of the win, before the window exists. It needs the profile's
// first-clear mark and one of the three fun modes; otherwise it leaves mark and session untouched.
void LevelCompleteFunMode_New::CommitWin(int levelNo, GameModes mode) {
    UserProfile* profile = UserProfile::Instance();
    const int coins = ModeCoins(mode);
    if (profile == nullptr || !profile->isFunmodeRewardLevelComplete || coins < 0)
        return;
    if (mode != GameModes::NightMode && mode != GameModes::SpeedMode &&
        mode != GameModes::RobotMode)
        return;
    // The mark belongs to this win: consumed here, it can never pay a second time.
    profile->isFunmodeRewardLevelComplete = false;
    // The session holds a single note, so a later win overwrites one that no window took. The note
    // is written for 0 coins too, because it also tells the window that this was a first clear.
    PaidFirstClear& paid = GameSession::Current().Get<PaidFirstClear>();
    paid.levelNo = levelNo;
    paid.mode = mode;
    paid.coins = coins;
    // Failing to save is only logged: the coins are already credited in the profile, and paying
    // again would credit them twice.
    if (coins > 0 && !profile->UpdateTotalCoin(coins, CoinType::freeCoins).Saved())
        engine::LogWarning("LevelComplete")
            << "fun-mode coins of level " << levelNo << " credited but not yet written";
    engine::LogInfo("LevelComplete") << "fun level " << levelNo << ": " << coins << " coins";
}

// Settles the first clear for this window by one of two ways: a matching note from CommitWin means
// the coins are already in the profile, while a mark still set means they must be paid now. With
// neither, firstClear_ stays as it was and nothing is paid.
void LevelCompleteFunMode_New::PayOnce() {
    if (shown_)
        return;
    GameSession& session = GameSession::Current();
    if (const PaidFirstClear* paid = session.Find<PaidFirstClear>()) {
        // Both values are copied before Drop, since the pointer refers to the note that Drop
        // removes.
        const bool mine = paid->levelNo == LevelNo && paid->mode == mode_;
        const int coins = paid->coins;
        // Dropped whether it matches or not, so an old note cannot be taken by a later window.
        // With a note for level 12 and a window for level 13, the note goes and the mark decides.
        session.Drop<PaidFirstClear>();
        if (mine) {
            // Paid with the win: shown, not paid again.
            firstClear_ = true;
            paid_ += coins;
            return;
        }
    }
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || !profile->isFunmodeRewardLevelComplete || ModeIndex() < 0)
        return;
    // The mark belongs to this win: consumed here, it can never pay a second window.
    profile->isFunmodeRewardLevelComplete = false;
    firstClear_ = true;
    coinanim();
}

// Credits coinValue once and adds it to paid_. PayOnce uses it for the first payment and
// OnVideoAdCompleted for the second; it has no guard against repetition, so each caller must set
// its own flag.
void LevelCompleteFunMode_New::coinanim() {
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || coinValue <= 0)
        return;
    const BalanceChange change = profile->UpdateTotalCoin(coinValue, CoinType::freeCoins);
    paid_ += coinValue;
    if (!change.Saved())
        engine::LogWarning("LevelComplete")
            << "fun-mode coins of level " << LevelNo << " credited but not yet written";
    engine::LogInfo("LevelComplete") << "fun level " << LevelNo << ": " << coinValue << " coins";
}

void LevelCompleteFunMode_New::OnEnable() {
    videoCompleted_ = AdMobController::OnAdVideoCompleted.Subscribe([this](AdPlacement placement) {
        // Only the video this window asked for pays.
        if (placement != AdPlacement::levelcomplete2x || !videoAsked_ || !firstClear_ || doubled_)
            return;
        // Input stays closed while the credit is pending, so a button cannot take the player away
        // in between.
        InputController::DisableInputForDelay(2.0f);
        Invoke("OnVideoAdCompleted", kVideoCreditDelay, [this] { OnVideoAdCompleted(); });
    });
    videoFailed_ = AdMobController::OnAdVideoFailed.Subscribe([this](AdPlacement placement) {
        // The video asked for ended without its reward; a later one must be asked for anew.
        if (placement == AdPlacement::levelcomplete2x)
            videoAsked_ = false;
    });
    // Every activation counts, also after a window above it closed.
    ++AdsAttemptCounter::currentAttemptCount();
    if (shown_)
        return;  // shown again after a window above it closed: the show has run or runs on
    // Mode and level are read at the first activation and kept, because the texts, the medal, the
    // payment and the later animation must all speak of the same win.
    const UserProfile* profile = UserProfile::Instance();
    mode_ = profile != nullptr ? profile->_GameMode() : GameModes::RegularMode;
    if (const auto level = Gameplay::SelectedLevel())
        LevelNo = level->levelNo;
    LocalizationExtention::setFormattedTextWithID(levelNoText.Get(), "txt_levelFunMode",
                                                  TextFormation("###", std::to_string(LevelNo)));
    LocalizationExtention::setTextWithID(
        AWESOME_Text.Get(), mode_ == GameModes::RobotMode ? "txtYouWonMultip" : "txtAwesomeCaps");
    const int index = ModeIndex();
    // Outside the fun modes the medal keeps the layout's sprites and coinValue is not changed.
    if (index >= 0) {
        const auto at = static_cast<std::size_t>(index);
        if (engine::Image* face = animMedalImage.Get(); face && at < animMedalImgList.size())
            face->SetSprite(animMedalImgList[at]);
        if (engine::Image* bg = animMedalImageBg.Get(); bg && at < animMedalImgBGList.size())
            bg->SetSprite(animMedalImgBGList[at]);
        coinValue = ModeCoins(mode_);
    }
    // The window has one arrangement that fits either orientation whole, so the star starts
    // where the layout puts it, over the medal, in landscape too.
    if (OrientationDetector* orientation = OrientationDetector::Existing())
        orientation->LockOrientation(true);
    if (engine::Text* t = coinText_Night.Get())
        t->SetText(std::to_string(ModeCoins(GameModes::NightMode)));
    if (engine::Text* t = coinText_Speed.Get())
        t->SetText(std::to_string(ModeCoins(GameModes::SpeedMode)));
    if (engine::Text* t = coinText_Robot.Get())
        t->SetText(std::to_string(ModeCoins(GameModes::RobotMode)));
    // Shows the single amount for now; OnVideoAdCompleted replaces it with the doubled one.
    if (engine::Text* t = coinText_doubble.Get())
        t->SetText("x " + std::to_string(coinValue));
    // Must come after mode_, LevelNo and coinValue are set, as it matches the note against the
    // first two and may pay the third. It must also come before shown_ is set, because it returns
    // at once when that flag is true.
    PayOnce();
    shown_ = true;
    if (FirebaseController* hub = FirebaseController::Existing(); hub != nullptr && hub->analytics)
        hub->analytics->SetScreenName("level_complete_funmode");
    // The show starts from an empty stage: StarFillAnim and CallAnim bring these parts back one by
    // one, and some stay hidden, such as the video buttons after a repeat clear.
    for (const engine::Ref<engine::GameObject>* hidden :
         {&StarAnimObj, &AWESOMEObj, &rewardObj_P, &withRewardObj, &withOutRewardObj, &videobtnPink,
          &videobtnGreen, &CoinAnim, &giftAnim})
        SetActive(*hidden, false);
    StartCoroutine("StarFillAnim", StarFillAnim());
}

void LevelCompleteFunMode_New::OnDisable() {
    // Dropping the subscriptions here pairs with OnEnable, which makes new ones at each
    // activation.
    videoCompleted_ = {};
    videoFailed_ = {};
}

// First half of the show. The constants are times from its start, so each wait is the difference
// to the step before; changing one constant moves its own step and leaves the later ones in place.
engine::Routine LevelCompleteFunMode_New::StarFillAnim() {
    InputController::DisableInputForDelay(kInputClosed);
    co_await engine::WaitForSeconds(kStarShown);
    SetActive(StarAnimObj, true);
    SetActive(AWESOMEObj, true);
    PlayClip(Satisfaction_star);
    co_await engine::WaitForSeconds(kStarStopped - kStarShown);
    // The animator is switched off before CallAnim moves and scales the same star with tweens.
    if (engine::GameObject* star = StarAnimObj.Get())
        if (auto* animator = star->GetComponent<engine::Animator>())
            animator->SetEnabled(false);
    co_await engine::WaitForSeconds(kRewardStart - kStarStopped);
    // Runs beside this routine. Its opening wait of 0.5 s lets the reward parent become active
    // below before any reward part is shown.
    StartCoroutine("CallAnim", CallAnim());
    const auto level = Gameplay::SelectedLevel();
    if (engine::GameObject* modes = funModeButton_P.Get(); modes != nullptr && level) {
        for (const ModeFaces& faces : kFaces) {
            // Other modes already played on this level turn to their disable face now. The current
            // mode is left out because CallAnim still needs its enable face as the star's target.
            if (faces.mode == mode_ || !PlayedOn(*level, faces.mode))
                continue;
            SetActive(modes->FindChild(faces.enable), false);
            SetActive(modes->FindChild(faces.disable), true);
        }
    }
    if (levelCompleteSound)
        if (UIAudioController* audio = UIAudioController::Instance())
            audio->OnPlayAudioOneShot(levelCompleteSound, 0.3f);
    SetActive(rewardObj_P, true);
    // Ends the lock that OnEnable took for the star's part of the show.
    if (OrientationDetector* orientation = OrientationDetector::Existing())
        orientation->UnlockOrientation(true, 0.0f);
    if (IsWholeGameDone())
        StartCoroutine("CheckAllLevelCompleted", CheckAllLevelCompleted());
}

// Second half of the show: the star flies to the played mode's button, then the reward appears. On
// a first clear the gift comes 0.5 + 0.5 + 0.1 = 1.1 s after the start and the coins 0.3 s later,
// at 1.4 s; otherwise the view without a reward comes at 1.0 s.
engine::Routine LevelCompleteFunMode_New::CallAnim() {
    co_await engine::WaitForSeconds(0.5);
    engine::GameObject* modes = funModeButton_P.Get();
    const char* enableName = mode_ == GameModes::SpeedMode   ? "speedMode_enable"
                             : mode_ == GameModes::NightMode ? "nightMode_enable"
                                                             : "robotMode_enable";
    engine::GameObject* face = modes != nullptr ? modes->FindChild(enableName) : nullptr;
    // The coin animation is placed over the "coin" beside the doubled amount, found through the
    // label's parent. If any link is missing, it stays where the layout put it.
    if (engine::GameObject* coins = CoinAnim.Get())
        if (engine::Text* label = coinText_doubble.Get())
            if (engine::GameObject* parent = label->gameObject()->Parent())
                if (engine::GameObject* coin = parent->FindChild("coin"))
                    coins->rect().SetPosition(coin->rect().Position());
    if (engine::GameObject* gift = giftAnim.Get(); gift != nullptr && face != nullptr) {
        gift->rect().SetPosition(face->rect().Position());
        // Setting the position first gives the x over the button in anchored coordinates; the
        // height is then replaced by a fixed -16, so only the horizontal place follows the mode.
        const engine::Vector2 at = gift->rect().AnchoredPosition();
        gift->rect().SetAnchoredPosition({at.x, -16.0f});
    }
    if (engine::GameObject* star = StarAnimObj.Get()) {
        // The inner star travels while its parent shrinks to half size; both take 0.5 s, the
        // length of the wait that follows.
        if (engine::GameObject* flying = star->FindChild("star"); flying && face)
            engine::Tweens::DoMove(flying, face->rect().Position(), 0.5);
        engine::Tweens::DoScale(star, 0.5f, 0.5);
    }
    co_await engine::WaitForSeconds(0.5);
    if (firstClear_) {
        if (engine::Text* label = coinValueText.Get())
            label->SetText("+" + std::to_string(coinValue));
        co_await engine::WaitForSeconds(0.1);
        SetActive(giftAnim, true);
        co_await engine::WaitForSeconds(0.3);
        SetActive(CoinAnim, true);
        SetActive(withRewardObj, true);
        const RemoteConfig* config = RemoteConfig::Existing();
        // A setting other than 0 picks the pink video button; 0 or no configuration picks the
        // green one. One of the two is shown, and only on a first clear.
        const bool pink = config != nullptr && config->abtest_levelcomplete_doublereward_ux != 0;
        SetActive(pink ? videobtnPink : videobtnGreen, true);
    } else {
        SetActive(withOutRewardObj, true);
    }
    SetActive(StarAnimObj, false);
    if (modes != nullptr) {
        for (const ModeFaces& faces : kFaces) {
            // The played mode's button changes to its disable face last, after the star has
            // reached it and been hidden.
            if (faces.mode != mode_)
                continue;
            SetActive(modes->FindChild(faces.enable), false);
            SetActive(modes->FindChild(faces.disable), true);
        }
    }
}

// Compares the last unlocked fun level with this one by the classic window's rule. Without a
// loaded profile the answer is no, so the closing sequence does not start.
bool LevelCompleteFunMode_New::IsWholeGameDone() const {
    const UserProfile* profile = UserProfile::Instance();
    return profile != nullptr && profile->_UserProfileData &&
           LevelCompletedPopup_New::WonTheWholeGame(profile->_UserProfileData->_LastUnlockFunLevel,
                                                    LevelNo);
}

// After the whole game is won, waits 5.5 s so the reward show can finish, turns the interface
// upright and opens "MoreGamesMainMenu" 0.7 s later, about 6.2 s after the start.
engine::Routine LevelCompleteFunMode_New::CheckAllLevelCompleted() {
    co_await engine::WaitForSeconds(0.5 + 5.0);
    StackManager* stack = StackManager::Instance();
    if (stack != nullptr)
        if (engine::GameObject* canvas = stack->UICanvas.Get())
            if (auto* scaler = canvas->GetComponent<engine::CanvasScaler>())
                scaler->SetReferenceResolution({640.0f, 1136.0f});
    if (OrientationDetector* orientation = OrientationDetector::Existing())
        orientation->LockOrientationToPortrait(false, platform::ScreenOrientation::Portrait);
    if (stack == nullptr || !stack->CanSpawnUIScreen("MoreGamesMainMenu"))
        co_return;
    co_await engine::WaitForSeconds(0.7);
    // The stack manager is looked up again because it may have gone during the wait.
    if (StackManager* live = StackManager::Instance())
        live->SpawnUIScreen("MoreGamesMainMenu", false, true);
}

// This handler and the ones after it, up to the rating button, hand their action to ButtonPattern
// under a name. The work sits in the methods without "Pressed", which code can also call directly,
// as the video reward does with OnNextLevelButton.
void LevelCompleteFunMode_New::OnVideoButtonPressed() {
    ButtonPattern::Press(*this, "OnVideoButton", [this] { OnVideoButton(); });
}
void LevelCompleteFunMode_New::OnNextLevelButtonPressed() {
    ButtonPattern::Press(*this, "OnNextLevelButton", [this] { OnNextLevelButton(); });
}
void LevelCompleteFunMode_New::OnNightModeButtonPressed() {
    ButtonPattern::Press(*this, "OnNightModeButton", [this] { OnNightModeButton(); });
}
void LevelCompleteFunMode_New::OnSpeedModeButtonPressed() {
    ButtonPattern::Press(*this, "OnSpeedModeButton", [this] { OnSpeedModeButton(); });
}
void LevelCompleteFunMode_New::OnRobotModeButtonPressed() {
    ButtonPattern::Press(*this, "OnRobotModeButton", [this] { OnRobotModeButton(); });
}
void LevelCompleteFunMode_New::OnBackButtonPressed() {
    ButtonPattern::Press(*this, "OnBackButton", [this] { OnBackButton(); });
}
void LevelCompleteFunMode_New::OnClassicButtonPressed() {
    ButtonPattern::Press(*this, "OnClassicButton", [this] { OnClassicButton(); });
}
void LevelCompleteFunMode_New::OnAddCoinButtonPressed() {
    ButtonPattern::Press(*this, "OnAddCoinButton", [this] { OnAddCoinButton(); });
}
void LevelCompleteFunMode_New::OnSpotShopButtonPressed() {
    ButtonPattern::Press(*this, "OnSpotShopButton", [this] { OnSpotShopButton(); });
}
void LevelCompleteFunMode_New::OnShareButtonPressed() {
    ButtonPattern::Press(*this, "OnShareButton", [this] { OnShareButton(); });
}
void LevelCompleteFunMode_New::OnRateusBtnPressed() {
    ButtonPattern::Press(*this, "OnRateusBtn", [this] { OnRateusBtn(); });
}

// Does the press steps itself instead of using ButtonPattern, because the connection must be
// checked before anything is scheduled. Offline it opens the notice and this window stays.
void LevelCompleteFunMode_New::OnMultiplayerButtonPressed() {
    if (!InputController::canInput())
        return;
    InputController::DisableInputForDelay(ButtonPattern::kDefaultBlockSeconds);
    if (UIAudioController* audio = UIAudioController::Instance())
        audio->OnButtonTap();
    const UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || !profile->isInternetAvailable()) {
        if (StackManager* stack = StackManager::Instance())
            stack->SpawnUIScreen("ConnectionLostPopup", false, true);
        return;
    }
    // The routine keeps input closed, so no window opens between its steps.
    InputController::DisableInputForDelay(0.3f + 0.5f + 0.1f);
    Invoke("OnMultiplayerButton", 0.3, [this] {
        // The duel connects at the routine's first wait and its search opens over "MainMenu"
        // after the unwinding.
        Port<DuelPort>().ConnectDuel();
        // Runs 0.8 s after the press, 0.5 s after the connect call. The input block of 0.9 s set
        // above outlasts it by 0.1 s; if either delay grows, the block must grow with it.
        Invoke("OnMultiplayerButtonUnwind", 0.5, [this] {
            if (StackManager* stack = StackManager::Instance())
                WindowUnwinding::ToOpponentSearch(*stack, previousScreen);
        });
    });
}

void LevelCompleteFunMode_New::DestroyOtherScreen() {
    if (StackManager* stack = StackManager::Instance())
        WindowUnwinding::ToHomeWindow(*stack, previousScreen);
}

void LevelCompleteFunMode_New::OnVideoButton() {
    // A repeat clear paid nothing that could be doubled, and a second doubling is refused.
    if (!firstClear_ || doubled_)
        return;
    // The request is noted only when a video was really shown, so a refused offer leaves the
    // completion handler closed.
    if (VideoOffer::Show(AdPlacement::levelcomplete2x)) {
        videoAsked_ = true;
        InputController::DisableInputForDelay(2.0f);
    }
}

void LevelCompleteFunMode_New::OnVideoAdCompleted() {
    // Checked again because time has passed since the notice: a failure notice in between clears
    // videoAsked_, and a second completion finds doubled_ set.
    if (!firstClear_ || !videoAsked_ || doubled_)
        return;
    // Set before the credit, so no other call can pass the check above.
    doubled_ = true;
    InputController::DisableInputForDelay(1.5f);
    if (engine::Text* label = coinText_doubble.Get())
        label->SetText("x " + std::to_string(2 * coinValue));
    // Turning the object off and on again makes it start afresh, as it is already active from the
    // first reward.
    SetActive(CoinAnim, false);
    SetActive(CoinAnim, true);
    // Adds the single amount once more, which makes the doubling. With a coinValue of 40, the
    // first clear paid 40, this adds 40, and the label above shows "x 80".
    coinanim();
    // The window then leaves by itself after kNextAfterVideo, by the same way as the next button.
    Invoke("OnNextLevelButton", kNextAfterVideo, [this] { OnNextLevelButton(); });
}

// Shared way out for the next, back and classic buttons; without a stack manager it does nothing.
void LevelCompleteFunMode_New::LeaveToChapters() {
    if (StackManager* stack = StackManager::Instance())
        WindowUnwinding::LeaveLevelByBackRule(*stack, 2);
}

void LevelCompleteFunMode_New::OnNextLevelButton() {
    // The player picks the next fun level on the chapter screen.
    LeaveToChapters();
}

void LevelCompleteFunMode_New::OnBackButton() {
    LeaveToChapters();
}

void LevelCompleteFunMode_New::OnClassicButton() {
    // Set before leaving, so the game type has already changed when the windows unwind. The next
    // and back buttons leave it as it is.
    LevelSelection::SetGameType(GameType::NormalMode);
    LeaveToChapters();
}

// Starts the same level again in the given mode.
void LevelCompleteFunMode_New::ReplayIn(GameModes mode) {
    StackManager* stack = StackManager::Instance();
    const auto level = Gameplay::SelectedLevel();
    // Both are checked before anything closes, so a missing level leaves this window standing.
    if (stack == nullptr || !level)
        return;
    // The level is held in a local, so it stays at hand while the windows unwind. The mode is
    // applied before PlayLevel starts the level with it.
    DestroyOtherScreen();
    LevelSelection::ApplyMode(mode);
    LevelSelection::PlayLevel(level, GameType::FunMode, mode);
}

void LevelCompleteFunMode_New::OnNightModeButton() {
    ReplayIn(GameModes::NightMode);
}
void LevelCompleteFunMode_New::OnSpeedModeButton() {
    ReplayIn(GameModes::SpeedMode);
}
void LevelCompleteFunMode_New::OnRobotModeButton() {
    ReplayIn(GameModes::RobotMode);
}

// Both shops open over this window, which is not closed; when it is activated again after them,
// shown_ keeps the payment and the show from running twice.
void LevelCompleteFunMode_New::OpenShop(const char* name) {
    UprightWindow::Open(name, UprightWindow::LevelLock::Leave);
}

void LevelCompleteFunMode_New::OnAddCoinButton() {
    OpenShop("CoinShopPopup");
}

void LevelCompleteFunMode_New::OnSpotShopButton() {
    OpenShop("CustomizeShopPopup");
}

void LevelCompleteFunMode_New::OnShareButton() {
    const UserProfile* profile = UserProfile::Instance();
    // Takes the profile's mode at the time of the press, with the regular text when there is no
    // profile. An empty text is not shared.
    const std::string text = LocalizationExtention::GetTextFromID(
        ShareTextId(profile != nullptr ? profile->_GameMode() : GameModes::RegularMode));
    if (!text.empty())
        Port<SharingPort>().Share(text);
}

void LevelCompleteFunMode_New::OnRateusBtn() {
    if (UserProfile* profile = UserProfile::Instance())
        profile->OnRateus();
}

}  // namespace spotdiff
