/*
 * Starts a level and takes the screen down again. Activate does the immediate part: it resets the
 * shared play state, counts the try and sets up hearts, labels and rotation. Run is the timed
 * part: it loads the pictures, prepares the mode's panel and time, plays tutorials and the mode's
 * opening, starts the countdown and then makes the boost and review offers. The steps communicate
 * through the state reached by parts_ and through stored settings, and they wait by polling flags
 * that windows and tutorials clear. Run relies on values Activate has set, so Activate comes
 * first.
 */
#include "play/LevelStart.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/CanvasGroup.h"
#include "engine/Ease.h"
#include "engine/ElementTweens.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ScrollRect.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "frame/ExtentionMenthods.h"
#include "frame/Ports.h"
#include "frame/StoredSettings.h"
#include "frame/audio/UIAudioController.h"
#include "frame/localisation/LocalizationExtention.h"
#include "frame/orientation/OrientationDetector.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "play/ComboPower.h"
#include "play/Countdown.h"
#include "play/DuelPort.h"
#include "play/FindRoutine.h"
#include "play/FreeHintTimer.h"
#include "play/LevelContentState.h"
#include "play/LevelMode.h"
#include "play/LevelParts.h"
#include "play/LevelScreenObjects.h"
#include "play/LevelState.h"
#include "play/LevelTutorials.h"
#include "play/LevelVideos.h"
#include "play/MissRoutine.h"
#include "play/NightTorch.h"
#include "play/RobotMode.h"
#include "play/ScriptForPinch.h"
#include "play/SpeedSlots.h"
#include "play/StoreReviewPort.h"
#include "play/TimerWatch.h"
#include "profile/GameModes.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfile.h"
#include "services/Analytics.h"
#include "services/FirebaseController.h"

using Quillmoor::Controllers::InputController;
using Quillmoor::Controllers::StackManager;

namespace spotdiff {

namespace {

// Seconds on the engine's real-time clock, the time base of the countdown's end time. Without a
// running engine it gives 0.
double RealNow() {
    engine::Engine* engine = engine::Engine::Current();
    return engine ? engine->GetClock().RealtimeSinceStartup() : 0.0;
}

// Lets callers switch objects a layout may not have; an unset reference is passed over.
void Show(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object)
        object->SetActive(active);
}

// The remote settings. A game without the settings controller (a window opened on its own)
// gets one made with the built-in values, as the frame's controllers are made on demand.
const RemoteConfig& Config() {
    // Run keeps the returned reference across its waits, so the settings object has to live at
    // least as long as the start routine.
    if (const RemoteConfig* config = RemoteConfig::Existing())
        return *config;
    engine::LogInfo("Gameplay") << "no remote settings; the level runs on the built-in values";
    return *engine::GameObject::Create("RemoteConfig")->AddComponent<RemoteConfig>();
}

// The float-to-text conversion of labels: whole numbers without a fraction.
std::string FloatText(float value) {
    char text[32];
    // 30.0 becomes "30" and 12.5 stays "12.5". The buffer size is passed to snprintf, so a very
    // long number is cut rather than written past the end.
    if (std::floor(value) == value)
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(value));
    else
        std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Replaces each occurrence: "add ### s" with "30" for "###" gives "add 30 s". The searched text
// must not be empty, since an empty match is found at every position.
std::string Replace(std::string text, std::string_view from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        // Steps over the inserted text, so a replacement that itself contains the searched text is
        // not replaced again without end.
        at += to.size();
    }
    return text;
}

// Takes a pointer so that a waiting routine reads the flag afresh at each poll instead of a copy
// made when the wait began.
bool IsFlagClear(const bool* flag) {
    return !*flag;
}

}  // namespace

// Takes a snapshot of the level from the profile, the selected level, the play state and the
// stored settings. The later steps call it again after their waits, because values such as the
// round number can have changed. Without a profile or a selected level the matching fields keep
// their defaults.
ModeSetup::Level LevelStart::CurrentLevel(const LevelParts& screen) {
    ModeSetup::Level level;
    if (const UserProfile* profile = UserProfile::Instance()) {
        level.gameType = profile->_GameType();
        level.mode = profile->_GameMode();
        level.currentRoundNo = profile->currentRoundNo;
    }
    if (const auto selected = LevelMode::SelectedLevel()) {
        level.levelNo = selected->levelNo;
        level.chapterNo = selected->chapterNo;
    }
    level.isBoostTimeAdd = screen.level.isBoostTimeAdd;
    level.newUserNewLevelDifficulty = StoredInt("NewUserNewLevelDifficulty");
    // Either mark is enough: the finished night tutorial or a night level played earlier.
    level.nightModePlayedBefore =
        StoredInt("NightModeHelpDone") != 0 || StoredInt("NightModePlayed") != 0;
    return level;
}

// The level's name carries its difficulty: an H or h anywhere in it makes the level hard, so "12H"
// is hard and "12" is not.
bool LevelStart::IsHardLevel(const LevelImageData& level) {
    return level.levelName.find_first_of("Hh") != std::string::npos;
}

// Narrows IsHardLevel to classic and event levels. Duels and other game types get false even when
// the level's name marks it as hard.
bool LevelStart::IsHardOfferLevel() const {
    const auto selected = LevelMode::SelectedLevel();
    const UserProfile* profile = UserProfile::Instance();
    if (!selected || profile == nullptr || !IsHardLevel(*selected))
        return false;
    return profile->_GameType() == GameType::NormalMode ||
           profile->_GameType() == GameType::SpecialEvent;
}

// Runs the immediate part of the start and returns false, changing nothing, when no level is
// selected. The order matters in several places: the reset must come before the retry count, and
// the author setup before the hearts are drawn.
bool LevelStart::Activate() {
    const auto selected = LevelMode::SelectedLevel();
    if (!selected) {
        engine::LogWarning("Gameplay") << "no level is selected; the level screen plays nothing";
        return false;
    }
    // Set only once a level is known, so Deactivate has nothing to undo after a refused start.
    activated_ = true;
    const LevelParts& s = parts_;
    UserProfile* profile = UserProfile::Instance();
    const GameType gameType = profile ? profile->_GameType() : GameType::NormalMode;
    const GameModes mode = profile ? profile->_GameMode() : GameModes::RegularMode;

    // Clears isLevelCompleteFirstTime, which CountRetryAndWriteRow may set again two lines below;
    // swapped, the mark would be lost.
    ResetLevelState(profile);
    TakeChapterUnlockNotice(profile);
    CountRetryAndWriteRow(*selected);
    // A classic level opens with input closed for 2 s.
    if (gameType == GameType::NormalMode)
        InputController::DisableInputForDelay(2.0f);
    // In the author build this turns on endless tries, which ShowHeartsOrEndlessTries reads
    // further down.
    SetUpTimerAndAuthorButtons();
    MarkLevelPlaying();
    // Resets the round number to 1 before AskForDifferences takes its snapshot of the level.
    if (mode == GameModes::RobotMode && profile)
        StartRobotMatch(*profile);
    ClearPauseAndVideoFlags();
    // Settles the number of differences before the spot data of the selected level is handled.
    AskForDifferences(mode, gameType);
    s.screen.ManageSelectedSpotAndColorData();
    ShowHeartsOrEndlessTries();
    LabelExtraTimeOffer(mode);
    // Only level 1 of the classic game gets the reduced screen; a first level of an event is set
    // up like the others.
    SetUpLevelOne(selected->levelNo == 1 && gameType == GameType::NormalMode);
    // Runs two seconds later and reaches the screen through parts_, which must still exist at that
    // time.
    s.host.Invoke("FireBaseEventsFunctionsCall", 2.0,
                  [&s] { s.screen.FireBaseEventsFunctionsCall(); });
    return true;
}

// Puts the shared state back to that of an unplayed level, so nothing from the last one carries
// over. The two offer flags must start cleared because BoostOffer and ReviewOffer wait for them to
// become false.
void LevelStart::ResetLevelState(UserProfile* profile) {
    const LevelParts& s = parts_;
    s.video.vedioplaying = false;
    if (profile) {
        profile->isRobotModeMatchTied = true;
        profile->isFunmodeRewardLevelComplete = false;
    }
    s.level.isAdLoadInitial = true;
    s.level.IsboostAvailable = false;
    s.level.IsReviewRewardAvailable = false;
    s.level.rescueCall = 0;
    s.finding.correctAttemptCount = 0;
    s.level.isLevelCompleteFirstTime = false;
}

// The chapter-unlocked toast belongs to the home screen's notification window, which this
// build does not ship; the flag is still taken so it is not shown twice.
void LevelStart::TakeChapterUnlockNotice(UserProfile* profile) {
    if (profile && profile->isChapterUnlockInGameplay) {
        profile->isChapterUnlockInGameplay = false;
        engine::LogInfo("Gameplay") << "New chapter unlock notification";
    }
}

void LevelStart::SetUpTimerAndAuthorButtons() {
    const LevelParts& s = parts_;
    if (s.objects.timerText)
        s.objects.timerText->SetText("00:00");
    // The author build plays without losing hearts and gets its two extra buttons, which are shown
    // before the screen connects them.
    if (Constants::isCreatorCopy()) {
        s.missing.isInfiniteAttempt = true;
        Show(s.objects.selectButton, true);
        Show(s.objects.nxtButton, true);
        s.screen.ConnectAuthorButtons();
    }
}

// Other parts of the game read the playing flag through Constants, so it is shared beyond this
// screen.
void LevelStart::MarkLevelPlaying() {
    StoreInt("IsExtraTimerVideoSeen", 0);
    Constants::isGamePlaying() = true;
    parts_.level.isLevelFailed = false;
}

// The robot mode plays a fresh match against the computer opponent.
void LevelStart::StartRobotMatch(UserProfile& profile) {
    // Round 1 is also what makes HandOver show the duel tutorial for a robot match.
    profile.currentRoundNo = 1;
    Port<DuelPort>().InitAIData();
    profile.MePlayerProfileData.score = 0;
    profile.otherPlayerProfileData.score = 0;
}

void LevelStart::ClearPauseAndVideoFlags() {
    Constants::isGamePause() = false;
    parts_.video.isAdButtonPress = false;
    StoreInt("VideoPlayedInGamePlay", 0);
    // Allows two-finger zoom on the pictures; Deactivate turns multi-touch off again.
    if (engine::Input* input = engine::Input::Current())
        input->SetMultiTouchEnabled(true);
}

void LevelStart::AskForDifferences(GameModes mode, GameType gameType) {
    const LevelParts& s = parts_;
    const ModeSetup::Level level = CurrentLevel(s);
    // A speed duel starts with seven zero entries, and whatever an earlier duel left in the list
    // is dropped.
    if (mode == GameModes::SpeedMode && gameType == GameType::MultiplayerMode)
        s.speed.speedModeDataManageList.assign(7, 0);
    // The present total goes in as an argument and the result replaces it. FadeInWithPanelsHidden
    // later derives the number of check-mark circles from this value.
    s.content.totalDifference =
        ModeSetup::DifferencesAskedFor(level, Config(), s.content.totalDifference);
}

void LevelStart::ShowHeartsOrEndlessTries() {
    const LevelParts& s = parts_;
    // The sign and the hearts are opposites of one flag, so exactly one of them is switched on.
    Show(s.objects.infiniteHeart, s.missing.isInfiniteAttempt);
    Show(s.objects.heartParent, !s.missing.isInfiniteAttempt);
    // The empty slots a lost heart leaves belong to the row of three, not to endless tries.
    if (s.objects.heartParent && s.objects.heartParent->Parent() != nullptr)
        if (engine::GameObject* slots = s.objects.heartParent->Parent()->FindChild("heartSlots"))
            slots->SetActive(!s.missing.isInfiniteAttempt);
}

void LevelStart::LabelExtraTimeOffer(GameModes mode) {
    const LevelParts& s = parts_;
    if (!s.objects.videoSecText)
        return;
    // The night mode has its own rescue time. The label shows the chosen number in place of "###"
    // in the localised text, so a setting of 30 reads as "30".
    const float seconds = mode == GameModes::NightMode ? Config().nightmode_rescue_extra_timer
                                                       : Config().rescue_extra_timer;
    s.objects.videoSecText->SetText(
        Replace(LocalizationExtention::GetTextFromID("txt30s"), "###", FloatText(seconds)));
}

// Counts a try of an unfinished level in the profile and passes it to the data manager. Event
// levels and classic levels live in separate lists. ReviewOffer relies on this count: a level at 0
// becomes 1 here and qualifies as a first play, while the next try makes it 2 and does not.
void LevelStart::CountRetryAndWriteRow(const LevelImageData& level) {
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    const bool event = profile->_GameType() == GameType::SpecialEvent;
    auto& list = event ? profile->eventLevelDataList : profile->levelDataList;
    // Level numbers start at 1 and list positions at 0. In a list of 100, level 100 is entry 99,
    // and levels 0 and 101 are turned away.
    if (level.levelNo < 1 || static_cast<std::size_t>(level.levelNo) > list.size())
        return;
    const auto& entry = list[static_cast<std::size_t>(level.levelNo - 1)];
    if (!entry || entry->isLevelCompleted)
        return;
    // The count in the profile rises whether or not a data manager exists to take the update.
    entry->levelRetryCount += 1;
    if (UserDataManager* data = UserDataManager::Existing()) {
        if (event)
            data->UpdateEventLevelProgress(level.levelNo, false, true);
        else
            data->UpdateLevelProgress(level.levelNo, false, true);
    }
    // Marks the play as one that could finish a classic level for the first time; event levels
    // never get the mark here.
    if (!event)
        parts_.level.isLevelCompleteFirstTime = true;
}

// Splits the screen setup into the bare first level and the others. The first level returns early
// with its rotation still locked; the others are laid out for the current orientation, and some
// have rotation released first.
void LevelStart::SetUpLevelOne(bool isLevelOne) {
    const LevelParts& s = parts_;
    if (isLevelOne) {
        // Level 1 has neither countdown, hearts nor zoom.
        s.level.isBackButtonNotCallForHelp = true;
        Show(s.objects.mainTimerObj, false);
        Show(s.objects.mainAttemptObj, false);
        for (const auto& view : {s.objects.scrollRect_1, s.objects.scrollRect_2,
                                 s.objects.scrollRect_1L, s.objects.scrollRect_2L}) {
            // A layout may lack one of the four views, and the remaining ones still have to be
            // switched off.
            if (!view)
                continue;
            view->SetEnabled(false);
            // Zooming is a separate component on the scroll view's object, so disabling the
            // scrolling alone would leave it active.
            if (auto* zoom = view->gameObject()->GetComponent<ScriptForPinch>())
                zoom->SetEnabled(false);
        }
        // Its rotation stays locked, but it is laid out for the screen it opens on: a desktop
        // window the player turned before the level shows the side-by-side pictures.
        if (const OrientationDetector* orientation = OrientationDetector::Existing();
            orientation != nullptr &&
            orientation->currentOrientation != platform::ScreenOrientation::Portrait)
            s.screen.onOrientationChanged(orientation->currentOrientation);
        return;
    }
    s.level.isBackButtonNotCallForHelp = false;
    const auto selected = LevelMode::SelectedLevel();
    const UserProfile* profile = UserProfile::Instance();
    const bool freeType = profile && (profile->_GameType() == GameType::FunMode ||
                                      profile->_GameType() == GameType::SpecialEvent);
    OrientationDetector* orientation = OrientationDetector::Existing();
    // Levels above 2 and the fun and event types may rotate from the beginning. Classic level 2
    // stays locked here and is released at the end of RegularOpening.
    if ((selected && selected->levelNo > 2) || freeType)
        ReleaseRotation();
    // Lays the screen out in either case, taking portrait when there is no detector to ask.
    s.screen.onOrientationChanged(orientation ? orientation->currentOrientation
                                              : platform::ScreenOrientation::Portrait);
}

// The openings call this once their tutorial is over, so that the screen does not turn while help
// is pointing at something. It does nothing without a detector.
void LevelStart::ReleaseRotation() {
    if (OrientationDetector* orientation = OrientationDetector::Existing())
        orientation->UnlockOrientation(true, 1.0f);
}

// Undoes what an accepted Activate set up. The flag makes a second call, or a call after a refused
// start, do nothing.
void LevelStart::Deactivate() {
    if (!activated_)
        return;
    activated_ = false;
    // A find of the computer opponent may still be pending and must not act on a screen that is
    // closing.
    Port<DuelPort>().CancelComputerFind();
    if (engine::Input* input = engine::Input::Current())
        input->SetMultiTouchEnabled(false);
    TimerWatch::ForgetInstance();
    if (UIAudioController* audio = UIAudioController::Instance()) {
        // Stops the level's music first and then lets the background sound for the menus start.
        audio->DisableBGSoundForUI(false);
        audio->EnableBGSoundForUI();
    }
}

// Extends the current panel to the number of circles the level needs by copying the pieces ending
// in 0. With circles 0 to 4 present and a count of 7, numbers 5 and 6 are made. The panel comes
// from checkMarkParent, so that has to be chosen before the call.
void LevelStart::MakeMissingCircles(int count, bool speedSlots) {
    engine::GameObject* panel = parts_.objects.checkMarkParent.Get();
    if (panel == nullptr)
        return;
    // One piece stands for the whole set: if this circle exists for a number, its companion pieces
    // are taken to exist too.
    const char* probe = speedSlots ? "imgDifferenceCircleDark_" : "imgDifferenceCircle_";
    static const char* const kSpeedNames[] = {"imgDifferenceCircleDark_",
                                              "imgDifferenceCircleWhite_", "second_text_",
                                              "imgChekGameplay_", "imgCancel_"};
    static const char* const kNames[] = {"imgDifferenceCircle_", "imgChekGameplay_"};
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        // Skipping numbers already present keeps the layout's own circles and makes a repeated
        // call harmless.
        if (panel->FindChild(probe + n) != nullptr)
            continue;
        const auto copy = [&](const char* prefix) {
            engine::GameObject* original = panel->FindChild(std::string(prefix) + "0");
            // A set may lack a piece in some panels; that piece is then left out and the others
            // are still copied.
            if (original == nullptr)
                return;
            engine::GameObject* made = engine::Object::Instantiate(*original, original->Parent());
            if (made == nullptr)
                return;
            // The number in the name is how a circle is found later, also by the probe above on
            // the next call.
            made->SetName(prefix + n);
            // Sets the copy to full size, so it does not keep a scale the original happens to have
            // at the time.
            made->rect().SetLocalScale({1.0f, 1.0f, 1.0f});
        };
        if (speedSlots) {
            for (const char* prefix : kSpeedNames)
                copy(prefix);
        } else {
            for (const char* prefix : kNames)
                copy(prefix);
        }
    }
}

// Shows the dimming image of the current orientation, at once when fadeSeconds is zero or less,
// otherwise fading up from clear. HardLevelNotice uses the immediate form, and the two offers fade
// to 0.7 over 0.3 s.
void LevelStart::ShowDimming(float alpha, double fadeSeconds) {
    const engine::Ref<engine::GameObject>& dim =
        parts_.level.isPortrait ? parts_.objects.bonusBlackBg : parts_.objects.bonusBlackBg_L;
    if (!dim)
        return;
    dim->SetActive(true);
    // The hint dims through the image's own alpha and leaves it at half at rest; this dimming
    // goes through the group alone, so the image is made opaque again first.
    if (auto* image = dim->GetComponent<engine::Image>()) {
        engine::Color color = image->GetColor();
        color.a = 1.0f;
        image->SetColor(color);
    }
    auto* group = dim->GetComponent<engine::CanvasGroup>();
    if (group == nullptr)
        return;
    if (fadeSeconds <= 0.0) {
        group->SetAlpha(alpha);
        return;
    }
    // The fade starts from the group's current alpha, which may still be 0.7 from an earlier
    // dimming, so it is cleared first.
    group->SetAlpha(0.0f);
    engine::Tweens::DoFade(group, alpha, fadeSeconds);
}

// Hides both images, since the screen may have been turned after one of them was shown.
void LevelStart::HideDimming() {
    Show(parts_.objects.bonusBlackBg, false);
    Show(parts_.objects.bonusBlackBg_L, false);
}

// Reports whether the window really opened. Callers that wait for the window to clear a flag must
// clear it themselves on false, or their wait would not end.
bool LevelStart::OpenWindow(const char* name) {
    StackManager* stack = StackManager::Instance();
    if (stack != nullptr && stack->SpawnUIScreen(name, false, 0.0f, true) != nullptr)
        return true;
    engine::LogWarning("Gameplay")
        << "the window \"" << name << "\" could not be opened; the level goes on without it";
    return false;
}

engine::Routine LevelStart::HardLevelNotice(bool isboost) {
    if (!isboost)
        ShowDimming(0.7f, 0.0);
    co_await engine::WaitForSeconds(0.1);
    Show(parts_.objects.hardLevelNotificationObj, true);
    co_await engine::WaitForSeconds(1.0);
    if (!isboost)
        co_await engine::WaitForSeconds(0.5);
    co_await engine::WaitForSeconds(1.0);
    HideDimming();
    co_await engine::WaitForSeconds(5.0);
    Show(parts_.objects.hardLevelNotificationObj, false);
}

// Dresses the banner for the mode, shows it for three seconds and hides it. It uses whatever
// levelStartAnimObj holds at that moment, so a banner picked by ChooseStartBanner has to be in
// place before. The night mode has an opening of its own and leaves at once, and the regular mode
// shows the banner unchanged.
engine::Routine LevelStart::LevelStartBanner() {
    const LevelParts& s = parts_;
    const UserProfile* profile = UserProfile::Instance();
    const GameModes mode = profile ? profile->_GameMode() : GameModes::RegularMode;
    const bool duel = profile && profile->_GameType() == GameType::MultiplayerMode;
    engine::GameObject* banner = s.objects.levelStartAnimObj.Get();
    if (mode == GameModes::NightMode || banner == nullptr)
        co_return;

    // Each part is optional: a banner without the child, the component or the sprite keeps its own
    // look for that part.
    const auto restyle = [banner](const std::shared_ptr<engine::Sprite>& background,
                                  const char* textId, engine::Color colour,
                                  const std::shared_ptr<engine::Sprite>& icon) {
        if (engine::GameObject* bg = banner->FindChild("bg_banner")) {
            if (auto* image = bg->GetComponent<engine::Image>(); image && background)
                image->SetSprite(background);
        }
        if (engine::GameObject* label = banner->FindChild("bg_banner/Text")) {
            if (auto* text = label->GetComponent<engine::Text>()) {
                // Through the id, so the label keeps the mode's text on a language switch.
                LocalizationExtention::setTextWithID(text, textId);
                text->SetColor(colour);
            }
        }
        if (engine::GameObject* iconObject = banner->FindChild("bg_banner/Icon_Image")) {
            if (auto* image = iconObject->GetComponent<engine::Image>(); image && icon) {
                image->SetSprite(icon);
                // Icons differ in size, so the image takes the new sprite's own size instead of
                // stretching it into the old one.
                image->SetNativeSize();
            }
        }
    };
    // A child flies to a target's position, 0.5 s after 2.5 s, eased in and out.
    const auto fly = [](engine::GameObject* child, engine::GameObject* target) {
        if (child == nullptr || target == nullptr)
            return;
        const engine::Vector3 to = target->rect().Position();
        // Keeps the child's own depth and moves only across the screen. The flight runs from 2.5 s
        // to 3.0 s, which is the moment the banner is hidden, so a change to one time needs the
        // other changed too.
        engine::Tweens::DoMove(child, {to.x, to.y, child->rect().Position().z}, 0.5)
            .SetDelay(2.5)
            .SetEase(engine::Ease::InOutCubic);
    };

    // The bonus and speed modes are tested before the duel, so a duel in one of them wears that
    // mode's colours; other duels share the robot look.
    if (mode == GameModes::BonusMode) {
        restyle(s.objects.levelStartBonusModeBgSprite, "txtBonusMode", {0.58f, 0.92f, 0.89f, 1.0f},
                s.objects.levelStartBonusModeSprite);
    } else if (mode == GameModes::SpeedMode) {
        restyle(s.objects.levelStartSpeedModeBgSprite, "txtspeedMode", {0.97f, 0.76f, 0.75f, 1.0f},
                s.objects.levelStartSpeedModeSprite);
        fly(banner->FindChild("Timer_watch"),
            s.objects.timerAnimator ? s.objects.timerAnimator->gameObject() : nullptr);
    } else if (mode == GameModes::RobotMode || duel) {
        restyle(s.objects.levelStartRobotModeBgSprite, "txtrobotMode", {0.0f, 0.29f, 0.47f, 1.0f},
                s.objects.levelStartRobotModeSprite);
        engine::GameObject* photo = nullptr;
        // The opponent's photo is found as a neighbour of the score text, inside the other
        // player's score panel.
        if (s.objects.OtherScoreText && s.objects.OtherScoreText->gameObject()->Parent())
            photo = s.objects.OtherScoreText->gameObject()->Parent()->FindChild("opponentPhoto");
        if (photo != nullptr) {
            engine::GameObject* from = photo->FindChild("Mask/imgRobotGameplay_sliced");
            engine::GameObject* to = banner->FindChild("robot/Mask/imgRobotGameplay_sliced");
            if (from && to) {
                auto* source = from->GetComponent<engine::Image>();
                auto* target = to->GetComponent<engine::Image>();
                // The banner shows the same face as the score panel, so the picture appears to fly
                // to its place there.
                if (source && target)
                    target->SetSprite(source->GetSprite());
            }
        }
        fly(banner->FindChild("robot"), photo);
    }

    banner->SetActive(true);
    // A one-shot on the sound channel, as the round banner's: the music channel would drop it
    // while the mode's tune plays.
    if (s.objects.speedTransitionSound) {
        if (UIAudioController* audio = UIAudioController::Instance())
            audio->OnPlayAudioOneShot(s.objects.speedTransitionSound);
    }
    co_await engine::WaitForSeconds(3.0);
    banner->SetActive(false);
}

// Each step waits for the one before it. The content must be loaded before the circles and the
// mode are set up, the time must be settled before the clock shows it, and the tutorials must be
// over before the countdown runs. Either check that returns false ends the start without a
// countdown.
engine::Routine LevelStart::Run() {
    const LevelParts& s = parts_;
    const auto selected = LevelMode::SelectedLevel();
    UserProfile* profile = UserProfile::Instance();
    if (!selected || profile == nullptr)
        co_return;
    const RemoteConfig& config = Config();
    const ModeSetup::Level start = CurrentLevel(s);
    const bool duel = start.gameType == GameType::MultiplayerMode;

    SetLevelTimeAndHolders(start, config);
    if (duel) {
        if (!CountDuelAndCheckFirstRound())
            co_return;
        // Started on the host under its own name and then awaited, so this routine resumes when
        // the pictures are filled in.
        engine::RoutineHandle content = s.host.StartCoroutine(
            "FillImageData_Multiplayer", s.screen.FillImageData_Multiplayer(0));
        co_await content;
    } else {
        // Only outside duels; a duel keeps the layout's general banner and has it restyled
        // instead.
        ChooseStartBanner(start.mode);
        engine::RoutineHandle content =
            s.host.StartCoroutine("FillImageData", s.screen.FillImageData());
        co_await content;
    }
    const int circles = FadeInWithPanelsHidden();
    if (!SetUpMode(start, config, circles))
        co_return;
    // Placed after SetUpMode because that is where modeTime gets its final value.
    ShowTimeToCome(start);
    co_await HandOver();
    co_await ModeOpening();
    StartCountdown();
    // The retry time and the start boost are left to a tutorial that is open.
    if (!s.tutorial.isHelpLevel)
        co_await BoostOffer();
    if (!duel)
        co_await ReviewOffer();
    // Comes after the offers, which may already have shown the hard-level notice and marked it as
    // shown.
    FinishStart(start.mode);
}

// Until the countdown starts (a tutorial may hold the start as long as the player takes), the
// clock shows the time the level gives rather than a spent "00:00". Level 1 has no countdown
// and the author build none that runs, so their clocks keep "00:00".
void LevelStart::ShowTimeToCome(const ModeSetup::Level& start) {
    const LevelParts& s = parts_;
    const bool levelOne = start.gameType == GameType::NormalMode && start.levelNo == 1;
    if (s.objects.timerText && !levelOne && !Constants::isCreatorCopy())
        s.objects.timerText->SetText(Countdown::Format(s.clock.modeTime));
}

void LevelStart::SetLevelTimeAndHolders(const ModeSetup::Level& start, const RemoteConfig& config) {
    const LevelParts& s = parts_;
    s.duel.QJVInfoRPCManaged.clear();
    // A first value only; SetUpMode passes it to ModeSetup::ModeTime and stores the result over
    // it.
    s.clock.modeTime = ModeSetup::StartTime(start, config);
    s.clock.extraTime = config.rescue_extra_timer;
    // An unset holder gives an unset parent instead of a failed lookup.
    const auto parentOf = [](const engine::Ref<engine::GameObject>& holder) {
        return engine::Ref<engine::GameObject>(holder ? holder->Parent() : nullptr);
    };
    s.objects.scrollContent_1 = parentOf(s.objects.parent_1);
    s.objects.scrollContent_2 = parentOf(s.objects.parent_2);
    s.objects.scrollContent_1L = parentOf(s.objects.parent_1L);
    s.objects.scrollContent_2L = parentOf(s.objects.parent_2L);
}

// Adds this duel to a stored running count and returns whether the record of the first round,
// number 0, can be played. False makes Run stop before any content is loaded.
bool LevelStart::CountDuelAndCheckFirstRound() {
    StoreInt("multiplayer_demogame", StoredInt("multiplayer_demogame") + 1);
    if (Constants::isAIPlayer())
        StoreInt("Multiplayer_isPlayFirstTime", 1);
    return parts_.screen.Robot().CheckRoundRecord(0);
}

// The speed, bonus and robot modes swap in their own level-start banner when the layout has
// one.
void LevelStart::ChooseStartBanner(GameModes mode) {
    // Replaces the general banner reference itself, so the later code needs to know only
    // levelStartAnimObj. A mode whose banner the layout lacks keeps the general one.
    const LevelParts& s = parts_;
    if (mode == GameModes::SpeedMode && s.objects.SpeedModelevelStartAnimObj)
        s.objects.levelStartAnimObj = s.objects.SpeedModelevelStartAnimObj;
    else if (mode == GameModes::BonusMode && s.objects.BonusModelevelStartAnimObj)
        s.objects.levelStartAnimObj = s.objects.BonusModelevelStartAnimObj;
    else if (mode == GameModes::RobotMode && s.objects.RobotModelevelStartAnimObj)
        s.objects.levelStartAnimObj = s.objects.RobotModelevelStartAnimObj;
}

// Fades the screen in; the panels start hidden and the mode shows its own. Returns the number
// of check-mark circles the level needs.
int LevelStart::FadeInWithPanelsHidden() {
    const LevelParts& s = parts_;
    // The fade ends 0.8 s after this call, 0.3 s of delay and 0.5 s of fading, while the start
    // carries on without waiting for it.
    if (s.objects.gameplayCanvasGroup)
        engine::Tweens::DoFade(s.objects.gameplayCanvasGroup.Get(), 1.0f, 0.5).SetDelay(0.3);
    Show(s.objects.regularAndNightModeObj, false);
    Show(s.objects.speedModeObj, false);
    Show(s.objects.bonusModeObj, false);
    Show(s.objects.bonusModePaggingObj_P, false);
    Show(s.objects.bonusModePaggingObj_L, false);
    // The author build gets twice the circles: 5 differences give 10.
    return Constants::isCreatorCopy() ? 2 * s.content.totalDifference : s.content.totalDifference;
}

// Prepares everything that depends on the mode: panel, circles, music, look and playing time.
// Returns false only when a duel against a person can no longer be played.
bool LevelStart::SetUpMode(const ModeSetup::Level& start, const RemoteConfig& config, int circles) {
    const LevelParts& s = parts_;
    const ModeSetup::Case levelCase = ModeSetup::CaseOf(start.gameType, start.mode);
    // The table row names the panel as a pointer to a member of the screen record. It must be
    // chosen first, because MakeMissingCircles works on checkMarkParent.
    s.objects.checkMarkParent = s.objects.*ModeSetup::RowOf(levelCase).panel;
    MakeMissingCircles(circles, levelCase == ModeSetup::Case::Speed);
    s.screen.SetSoundReletedMode();
    // Receives the same count the circles were made for, so the pieces it may address already
    // exist.
    ModeSetup::Apply(s, start, circles);
    // Takes the time set by SetLevelTimeAndHolders as its input, so the two calls cannot be
    // swapped.
    s.clock.modeTime = ModeSetup::ModeTime(start, config, s.clock.modeTime);
    if (levelCase == ModeSetup::Case::Night) {
        // The torch's round time is set before the screen enters its night look, and long before
        // NightOpening starts the torch moving.
        s.night.timeForPathComplete = ModeSetup::TorchRoundTime(start, config);
        s.screen.SetNightMode();
    }
    const bool duel = start.gameType == GameType::MultiplayerMode;
    // A computer opponent has no room that began earlier, so only a duel against a person is
    // checked for a late start.
    if (duel && levelCase == ModeSetup::Case::RobotOrDuel && !Constants::isAIPlayer())
        return FitDuelTimeToRoomStart();
    return true;
}

// A duel against a person joined late plays the time its room has left, but never less than
// the minimum; one joined after the round time ran out ends unplayed (false).
bool LevelStart::FitDuelTimeToRoomStart() {
    const LevelParts& s = parts_;
    DuelPort& room = Port<DuelPort>();
    const auto property = room.RoomStartTime();
    // A room without a start time gives nothing to measure against, and the duel keeps its full
    // time.
    if (!property)
        return true;
    // Text that is not a number counts as a start time of 0.
    const double startTime = ExtentionMenthods::TryParseDouble(*property, 0.0);
    const float full = s.clock.modeTime;
    // Compares the room's start with the service's clock and not the device's, since the start
    // time was not set by this device's clock alone.
    if (ModeSetup::IsFailedLateJoin(full, startTime, room.ServiceTime())) {
        s.screen.Robot().EndMatchUnplayable("the duel was joined after its round time ran out");
        return false;
    }
    s.clock.modeTime = ModeSetup::ShortenedDuelTime(full, startTime, room.ServiceTime());
    // The second condition keeps the warning away from a round whose full time already equals the
    // minimum, as nothing was cut from it.
    if (s.clock.modeTime == ModeSetup::kMinimumDuelSeconds && full > s.clock.modeTime)
        engine::LogWarning("Gameplay")
            << "the duel was joined too late for its round time; the round keeps "
            << ModeSetup::kMinimumDuelSeconds << " s";
    return true;
}

// The hard-level notice of a regular level not shown yet, the landscape scroll positions and
// the combo power's offer.
void LevelStart::FinishStart(GameModes mode) {
    const LevelParts& s = parts_;
    // Speed, night and boosted levels may have shown the notice during their own steps;
    // hardNoticeShown_ keeps it from appearing twice. Marked before the call, so the notice is
    // given once even if this runs again.
    if (!hardNoticeShown_ && IsHardOfferLevel() && mode == GameModes::RegularMode) {
        hardNoticeShown_ = true;
        s.screen.ShowHardLevelNotification(false);
    }
    s.level.initialPosScrollrect_1L = -325.0f;
    s.level.initialPosScrollrect_2L = 325.0f;
    s.screen.Combo().DecideAvailability();
}

// Holds the start until the level can be handed to the player: duels wait for the ready flag,
// speed levels get their random difference, and a first robot round or a non-speed duel goes
// through the duel tutorial. Other levels pass straight through.
engine::Routine LevelStart::HandOver() {
    const LevelParts& s = parts_;
    const ModeSetup::Level start = CurrentLevel(s);
    const bool duel = start.gameType == GameType::MultiplayerMode;
    const bool* ready = &s.duel.MultiplayerGameRedy;
    const bool* help = &s.tutorial.isHelpAvailable;
    bool duelTutorial = false;
    if (start.mode == GameModes::SpeedMode) {
        if (duel) {
            // The difference may be drawn only when the duel is ready, so this wait comes before
            // GenerateRandomDifference. A single-player speed level draws it at once.
            engine::RoutineWait w = engine::WaitUntil([ready] { return *ready; });
            co_await std::move(w);
        }
        s.screen.GenerateRandomDifference();
    } else if (start.mode == GameModes::RobotMode) {
        // A match against the computer has no second player to wait for, so the ready flag is not
        // consulted.
        duelTutorial = start.currentRoundNo == 1;
    } else if (duel) {
        engine::RoutineWait w = engine::WaitUntil([ready] { return *ready; });
        co_await std::move(w);
        // A duel of several rounds announces its first round before the help; the later
        // rounds are announced by the round change.
        if (start.currentRoundNo > 1) {
            engine::RoutineHandle banner =
                s.host.StartCoroutine("RoundAnimation", s.screen.RoundAnimation());
            co_await banner;
        }
        duelTutorial = true;
    }
    if (duelTutorial) {
        // The tutorial runs beside this routine; the wait below holds the start until it clears
        // the help flag.
        s.host.StartCoroutine("CheckForHelp", LevelTutorials::CheckForHelp(s, "HelpMultiplayer"));
        engine::RoutineWait w = engine::WaitUntil([help] { return IsFlagClear(help); });
        co_await std::move(w);
        ReleaseRotation();
        // The computer opponent is reset after the help, so the time spent reading it does not
        // count in its favour.
        if (start.mode == GameModes::RobotMode)
            Port<DuelPort>().AIResetForSeedMode();
    }
}

engine::Routine LevelStart::ModeOpening() {
    const ModeSetup::Level start = CurrentLevel(parts_);
    const bool duel = start.gameType == GameType::MultiplayerMode;
    switch (start.mode) {
        case GameModes::SpeedMode:
            co_await SpeedOpening(duel);
            break;
        case GameModes::BonusMode:
            co_await BonusOpening(duel);
            break;
        case GameModes::RobotMode:
            co_await RobotOpening(start);
            break;
        case GameModes::NightMode:
            co_await NightOpening();
            break;
        // Regular-mode duels and events have no opening and go directly to the countdown;
        // StartCountdown releases the rotation for events.
        case GameModes::RegularMode:
            if (start.gameType == GameType::NormalMode)
                co_await RegularOpening();
            break;
    }
}

// Passes at once when no help is open, so callers may wait without knowing whether a tutorial was
// started. The flag is read through a pointer, so the tutorial state must outlive the wait.
engine::RoutineWait LevelStart::WaitForHelpToClear() const {
    const bool* help = &parts_.tutorial.isHelpAvailable;
    return engine::WaitUntil([help] { return IsFlagClear(help); });
}

// The tutorial is shown once per kind of play, with separate marks for duels and single levels.
// The duel's mark is written here, while the single-player mark is only read.
engine::Routine LevelStart::SpeedOpening(bool duel) {
    const LevelParts& s = parts_;
    const bool due =
        duel ? StoredInt("Multiplayer_isPlaySpeedMode") == 0 : StoredInt("SpeedModeHelpDone") == 0;
    if (due) {
        s.host.StartCoroutine("FunctionForSpeedModeHelp",
                              LevelTutorials::FunctionForSpeedModeHelp(s));
        engine::RoutineWait clear = WaitForHelpToClear();
        co_await std::move(clear);
        ReleaseRotation();
    }
    s.screen.SetUpUIForLevelStartAnim();
    // Input stays closed for 3 s, matching the two waits of 1 s and 2 s below, so the player
    // cannot tap while the banner shows.
    InputController::DisableInputForDelay(3.0f);
    co_await engine::WaitForSeconds(1.0);
    // Marks the notice as shown, so FinishStart does not repeat it. For a duel the test is false
    // by its game type.
    if (IsHardOfferLevel()) {
        hardNoticeShown_ = true;
        s.screen.ShowHardLevelNotification(false);
    }
    if (due && duel)
        StoreInt("Multiplayer_isPlaySpeedMode", 1);
    co_await engine::WaitForSeconds(2.0);
}

// The tutorial is only for single play and only until its stored mark is set. The two seconds
// after it give the banner time before the countdown.
engine::Routine LevelStart::BonusOpening(bool duel) {
    const LevelParts& s = parts_;
    if (StoredInt("BonusModeHelpDone") == 0 && !duel) {
        s.host.StartCoroutine("FunctionForBonusModeHelp",
                              LevelTutorials::FunctionForBonusModeHelp(s));
        engine::RoutineWait clear = WaitForHelpToClear();
        co_await std::move(clear);
    }
    s.screen.SetUpUIForLevelStartAnim();
    co_await engine::WaitForSeconds(2.0);
}

// The level is taken by value, so the routine has its own copy through the wait. The notice for
// level 56 is started but not awaited, so the countdown does not wait for it here.
engine::Routine LevelStart::RobotOpening(ModeSetup::Level start) {
    const LevelParts& s = parts_;
    const RemoteConfig& config = Config();
    s.screen.SetUpUIForLevelStartAnim();
    co_await engine::WaitForSeconds(2.0);
    if (start.gameType == GameType::NormalMode && start.levelNo == 56 &&
        (config.abtest_level_difficulty == 2 || config.abtest_level_difficulty == 3))
        s.host.StartCoroutine("FunctionForABtestNotify2Help",
                              LevelTutorials::FunctionForABtestNotify2Help(s));
}

// The night tutorial, then the torch lights up over the dark pictures and starts its round.
engine::Routine LevelStart::NightOpening() {
    const LevelParts& s = parts_;
    s.host.StartCoroutine("CheckForHelp", LevelTutorials::CheckForHelp(s, "NightModeHelp"));
    engine::RoutineWait clear = WaitForHelpToClear();
    co_await std::move(clear);
    ReleaseRotation();
    co_await engine::WaitForSeconds(0.2);
    // Covers the two one-second waits of the torch's lighting, with half a second to spare.
    InputController::DisableInputForDelay(2.5f);
    if (IsHardOfferLevel()) {
        hardNoticeShown_ = true;
        s.screen.ShowHardLevelNotification(false);
        // Equals the time after which HardLevelNotice removes its dimming when isboost is false:
        // 0.1 + 1.0 + 0.5 + 1.0. The torch animation then starts on an undimmed screen.
        co_await engine::WaitForSeconds(2.6);
        // The first 2.5 s of closed input have run out by now, so it is closed again for the two
        // seconds that follow.
        InputController::DisableInputForDelay(2.3f);
    }
    Show(s.objects.nightModeBannerObj, true);
    Show(s.objects.nightModeStartAnimObj, true);
    if (s.objects.nightModeStartAnimObj)
        if (auto* animator = s.objects.nightModeStartAnimObj->GetComponent<engine::Animator>())
            animator->SetTrigger(s.level.isPortrait ? "torch_portrait" : "torch_landscape");
    co_await engine::WaitForSeconds(1.0);
    ExtentionMenthods::audio_playOneShot(s.host.gameObject(), s.objects.tourchSound);
    // Opens the lit circle in the dark overlay one second into the animation, together with the
    // torch sound. Without an overlay material the rest of the opening still runs.
    if (engine::Material* material = NightTorch::OverlayMaterial(s))
        material->SetFloat("_Radius", NightTorch::kLitRadius);
    co_await engine::WaitForSeconds(1.0);
    Show(s.objects.nightModeBannerObj, false);
    Show(s.objects.nightModeStartAnimObj, false);
    if (StoredInt("NightModeHelpDone") == 0 && StoredInt("NightModeRetry") == 1 &&
        StoredInt("NightModePlayed") == 1)
        InputController::DisableInputForDelay(3.0f);
    // The torch begins to travel only after the banner and its animation are hidden.
    s.screen.TorchMoveOnPath();
}

// Runs at most one tutorial chosen by level number, waits for it, then checks whether a changed
// number of differences needs a notice and waits again. Rotation is released last, when no help is
// open.
engine::Routine LevelStart::RegularOpening() {
    const LevelParts& s = parts_;
    const ModeSetup::Level start = CurrentLevel(s);
    const RemoteConfig& config = Config();
    const bool* help = &s.tutorial.isHelpAvailable;
    const auto helpClear = [help] { return IsFlagClear(help); };
    const bool notifyLevel =
        config.abtest_level_difficulty == 2 || config.abtest_level_difficulty == 3;

    if (start.levelNo == 1) {
        FirebaseController* hub = FirebaseController::Existing();
        if (hub != nullptr && hub->analytics)
            hub->analytics->StartTutorial();
        s.level.isBackButtonNotCallForHelp = true;
        s.host.StartCoroutine("CheckForHelp", LevelTutorials::CheckForHelp(s, "HelpTapToSelect"));
        // Keeps the second check from adding another notice to the first level's tutorial.
        helpCheckDone_ = true;
    } else if (start.levelNo == 2) {
        if (StoredInt("TimerHintDone") == 0)
            s.host.StartCoroutine("FunctionForTimerHelp", LevelTutorials::FunctionForTimerHelp(s));
    } else if (start.levelNo == 3) {
        const UserProfile* profile = UserProfile::Instance();
        // A missing profile counts as no hints spent.
        const int spent =
            profile && profile->_UserProfileData ? profile->_UserProfileData->_SpentHints : 0;
        // The help on tries comes first; the hint help is offered only in a later play of level 3,
        // and not to a player who has already spent a hint.
        if (StoredInt("AttemptDone") == 0)
            s.host.StartCoroutine("FunctionForAttemptHelp",
                                  LevelTutorials::FunctionForAttemptHelp(s, true));
        else if (StoredInt("HintDone") == 0 && spent == 0)
            s.host.StartCoroutine("FunctionForHintHelp",
                                  LevelTutorials::FunctionForHintHelp(s, true));
    } else if (start.levelNo == 51 && notifyLevel) {
        s.host.StartCoroutine("FunctionForABtestNotify1Help",
                              LevelTutorials::FunctionForABtestNotify1Help(s, false));
    }
    {
        engine::RoutineWait w = engine::WaitUntil(helpClear);
        co_await std::move(w);
    }
    co_await engine::WaitForSeconds(0.2);
    if (!helpCheckDone_) {
        // A notice is due when the configured count differs from the last stored one. With nothing
        // stored the value is taken as 7, so a configured 5 brings the notice and a configured 7
        // does not.
        if (config.reflect_all_user_diff == 0 && StoredInt("NewUserNewLevelDifficulty") == 1 &&
            StoredInt("LastDifferenceValue", 7) != config.abtest_differences_count) {
            s.host.StartCoroutine("FunctionForABtestNotify1Help",
                                  LevelTutorials::FunctionForABtestNotify1Help(s, false));
            helpCheckDone_ = true;
        } else if (config.reflect_all_user_diff == 1 &&
                   StoredInt("DifferenceCountABtestDone") == 0 && !notifyLevel) {
            s.host.StartCoroutine("FunctionForABtestNotify1Help",
                                  LevelTutorials::FunctionForABtestNotify1Help(s, true));
        }
    }
    {
        // Needed a second time because the check above may have opened a new tutorial after the
        // first wait ended.
        engine::RoutineWait w = engine::WaitUntil(helpClear);
        co_await std::move(w);
    }
    ReleaseRotation();
}

// Starts the clock from modeTime, which is why the tutorials and openings run before it. Level 1
// also gets an end time, but its clock face and the TimeShow routine are not started.
void LevelStart::StartCountdown() {
    const LevelParts& s = parts_;
    const ModeSetup::Level start = CurrentLevel(s);
    if (start.gameType == GameType::SpecialEvent)
        ReleaseRotation();
    if (start.gameType == GameType::NormalMode) {
        FirebaseController* hub = FirebaseController::Existing();
        if (hub != nullptr && hub->analytics)
            hub->analytics->LogLevelStart(start.levelNo);
    }
    if (Constants::isCreatorCopy()) {
        // The author's run starts its count anew and its automatic finder marks the first
        // difference.
        s.finding.correctAttemptCount = 0;
        s.host.StartCoroutine("AlldifferenceDone", s.screen.Robot().AlldifferenceDone());
    }
    // The end is a point in time, not a remaining amount: starting at 100 s with 60 s to play
    // gives 160.
    s.clock.endTime = static_cast<float>(RealNow()) + s.clock.modeTime;
    s.clock.isTimeStarted = true;
    FreeHintTimer::Start(s);
    const bool levelOne = start.gameType == GameType::NormalMode && start.levelNo == 1;
    if (TimerWatch* face = TimerWatch::instance(); face != nullptr && !levelOne) {
        face->time = s.clock.modeTime;
        face->ResetAndStart();
        // Stopped before it is started, so that only one TimeShow routine drives the display.
        s.host.StopCoroutine("TimeShow");
        s.host.StartCoroutine("TimeShow", s.screen.TimeShow());
    }
}

// Offers a boost before a regular level and holds the countdown while the window is open. A retry
// that earned extra time skips the offer and gets that time instead.
engine::Routine LevelStart::BoostOffer() {
    const LevelParts& s = parts_;
    const ModeSetup::Level start = CurrentLevel(s);
    // Level 5 of chapter 1 is still early; level 6, or any level from chapter 2 on, is not.
    const bool earlyLevel = start.levelNo <= 5 && start.chapterNo < 2;
    const bool offerType =
        start.gameType == GameType::NormalMode || start.gameType == GameType::SpecialEvent;
    if (Constants::isRetryTimeAdd() || earlyLevel || start.mode != GameModes::RegularMode ||
        !offerType) {
        if (Constants::isRetryTimeAdd()) {
            // The flag outlives the screen, so it is cleared here to give the extra time only
            // once.
            Constants::isRetryTimeAdd() = false;
            s.screen.OnTimerAdded(false, true, false);
            timeAdded_ = true;
        }
        co_return;
    }
    s.screen.PauseTimer();
    // Raised before the window opens, because the wait below ends when it is cleared. If the
    // window fails to open, it is cleared here instead.
    s.level.IsboostAvailable = true;
    const bool opened = OpenWindow("BoostPopup");
    if (!opened)
        s.level.IsboostAvailable = false;
    if (opened && IsHardOfferLevel())
        ShowDimming(0.7f, 0.3);
    const bool* open = &s.level.IsboostAvailable;
    engine::RoutineWait w = engine::WaitUntil([open] { return IsFlagClear(open); });
    co_await std::move(w);
    if (s.level.isBoostTimeAdd) {
        // Clears the pause mark left from PauseTimer, since this branch adds time and does not go
        // through ResumeTimer.
        s.clock.isPauseTimeCalled = false;
        s.screen.OnTimerAdded(true, false, false);
        timeAdded_ = true;
    } else {
        s.screen.ResumeTimer(0.0f, false);
    }
    if (opened && IsHardOfferLevel()) {
        hardNoticeShown_ = true;
        // With true, the notice relies on the dimming raised for the offer and removes it
        // afterwards.
        s.screen.ShowHardLevelNotification(true);
    }
}

// Offers a reward for a review on the first play of an unfinished classic-list level. Like
// BoostOffer it pauses the countdown, raises a flag and waits until that flag is cleared.
engine::Routine LevelStart::ReviewOffer() {
    const LevelParts& s = parts_;
    const ModeSetup::Level start = CurrentLevel(s);
    const UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr || start.levelNo < 1 ||
        static_cast<std::size_t>(start.levelNo) > profile->levelDataList.size())
        co_return;
    // The level's own conditions come first: asking the review service is only for a first
    // play of an unfinished level, and the store's request is made only when the offer shows.
    const auto& entry = profile->levelDataList[static_cast<std::size_t>(start.levelNo - 1)];
    // The try was already counted in CountRetryAndWriteRow, so a first play shows 1 here, not 0.
    if (!entry || entry->levelRetryCount != 1 || entry->isLevelCompleted)
        co_return;
    StoreReviewPort& review = Port<StoreReviewPort>();
    if (!review.ReviewRewardAvailable(start.levelNo))
        co_return;
    review.RequestStoreReview();
    // Leaves room for the added-time display: after a boost or retry bonus the offer comes 2.8 s
    // later, otherwise 1.5 s.
    if (timeAdded_)
        co_await engine::WaitForSeconds(1.3);
    co_await engine::WaitForSeconds(1.5);
    s.screen.PauseTimer();
    s.level.IsReviewRewardAvailable = true;
    InputController::DisableInputForDelay(1.0f);
    const bool opened = OpenWindow("ReviewRewardPopup");
    // Without a window nothing else would clear the flag, and the countdown would stay paused.
    if (!opened)
        s.level.IsReviewRewardAvailable = false;
    if (opened && IsHardOfferLevel())
        ShowDimming(0.7f, 0.3);
    const bool* open = &s.level.IsReviewRewardAvailable;
    engine::RoutineWait w = engine::WaitUntil([open] { return IsFlagClear(open); });
    co_await std::move(w);
    // Resumes in every case, including when the window could not be opened, because PauseTimer was
    // called before trying.
    s.screen.ResumeTimer(0.0f, false);
    if (opened && IsHardOfferLevel()) {
        hardNoticeShown_ = true;
        s.screen.ShowHardLevelNotification(true);
    }
}

}  // namespace spotdiff
