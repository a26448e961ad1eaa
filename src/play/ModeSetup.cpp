/*
 * Turns a level's game type, mode and remote settings into a difference count, a clock time and a
 * screen layout. CaseOf folds type and mode into one of six cases; ModeTime switches on that case,
 * while Apply looks up its row in kRows and follows the row's member pointers. The count and time
 * functions depend on their arguments alone, whereas Apply writes to the screen's shared objects
 * and speed state. Inside Apply the order matters: panel and slot scale are set first, then the
 * circles or the speed slot are shown, and the circle layout runs last.
 */
#include "play/ModeSetup.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "play/BonusCoins.h"
#include "play/FindRoutine.h"
#include "play/LevelContentState.h"
#include "play/LevelParts.h"
#include "play/LevelScreenObjects.h"
#include "play/SpeedSlots.h"
#include "profile/GameModes.h"
#include "profile/RemoteConfig.h"

namespace spotdiff {

namespace {

using Case = ModeSetup::Case;
using Row = ModeSetup::Row;

// Bonus, Night and Regular share one panel and differ in circle sprite and background. A null
// circle sprite sends Apply down the speed-slot path. The Regular row has to stay last, because
// RowOf falls back to the last row.
const std::array<Row, 6> kRows{{
    {Case::Bonus, &LevelScreenObjects::regularAndNightModeObj,
     &LevelScreenObjects::checkMarkHolderBonusModeSprite, &LevelScreenObjects::bonusModeSprite,
     true, true},
    {Case::Speed, &LevelScreenObjects::speedModeObj, nullptr, &LevelScreenObjects::speedModeSprite,
     false, false},
    {Case::SpeedDuel, &LevelScreenObjects::MultiSpeedModeObj, nullptr,
     &LevelScreenObjects::speedModeSprite, false, false},
    {Case::RobotOrDuel, &LevelScreenObjects::RobotModeObj,
     &LevelScreenObjects::checkMarkHoldeRegularModeSprite, &LevelScreenObjects::regularModeSprite,
     false, true},
    {Case::Night, &LevelScreenObjects::regularAndNightModeObj,
     &LevelScreenObjects::checkMarkHolderNightModeSprite, &LevelScreenObjects::nightModeSprite,
     true, true},
    {Case::Regular, &LevelScreenObjects::regularAndNightModeObj,
     &LevelScreenObjects::checkMarkHoldeRegularModeSprite, &LevelScreenObjects::regularModeSprite,
     true, true},
}};

bool IsDuel(const ModeSetup::Level& level) {
    return level.gameType == GameType::MultiplayerMode;
}

void Show(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object)
        object->SetActive(active);
}

void ShowChild(engine::GameObject* parent, const std::string& path, bool active) {
    if (parent == nullptr)
        return;
    if (engine::GameObject* child = parent->FindChild(path))
        child->SetActive(active);
}

void SetLabel(engine::GameObject* object, const std::string& text) {
    if (object == nullptr)
        return;
    if (auto* label = object->GetComponent<engine::Text>())
        label->SetText(text);
}

// The bonus page indicators start on their first page.
void ShowFirstPage(const engine::Ref<engine::GameObject>& indicator) {
    if (!indicator)
        return;
    indicator->SetActive(true);
    // All four children are set, not just the two to show, so an indicator left on its other page
    // is brought back as well.
    ShowChild(indicator.Get(), "bonusPaggingBg/enable", true);
    ShowChild(indicator.Get(), "bonusPaggingBg/disable_1", true);
    ShowChild(indicator.Get(), "bonusPaggingBg/disable", false);
    ShowChild(indicator.Get(), "bonusPaggingBg/enable_1", false);
}

// The current speed slot: its dark and white circles and its seconds label, scaled to the
// slot scale, unless the slot was already completed.
void ShowSpeedSlot(const LevelParts& screen, engine::GameObject* panel) {
    if (panel == nullptr)
        return;
    // The attempt number is the suffix of every child name here, so attempt 2 looks up
    // "imgChekGameplay_2", "second_text_2" and so on.
    const std::string s = std::to_string(screen.speed.speedModeCurrentAttempt);
    if (engine::GameObject* check = panel->FindChild("imgChekGameplay_" + s);
        check != nullptr && check->ActiveSelf())
        return;
    const float scale = screen.speed.SpeedModescaleValue;
    for (const char* prefix :
         {"imgDifferenceCircleDark_", "imgDifferenceCircleWhite_", "second_text_"}) {
        engine::GameObject* slot = panel->FindChild(prefix + s);
        if (slot == nullptr)
            continue;
        slot->rect().SetLocalScale({scale, scale, 1.0f});
        slot->SetActive(true);
    }
    SetLabel(panel->FindChild("second_text_" + s), "-");
}

}  // namespace

// A duel overrides every mode except speed: a multiplayer bonus or night level becomes
// RobotOrDuel, with that case's panel and timers. Regular leaves the switch and is decided by the
// last return, which also catches a value outside the enumerators.
ModeSetup::Case ModeSetup::CaseOf(GameType gameType, GameModes mode) {
    const bool duel = gameType == GameType::MultiplayerMode;
    switch (mode) {
        case GameModes::BonusMode:
            return duel ? Case::RobotOrDuel : Case::Bonus;
        case GameModes::SpeedMode:
            return duel ? Case::SpeedDuel : Case::Speed;
        case GameModes::RobotMode:
            return Case::RobotOrDuel;
        case GameModes::NightMode:
            return duel ? Case::RobotOrDuel : Case::Night;
        case GameModes::RegularMode:
            break;
    }
    return duel ? Case::RobotOrDuel : Case::Regular;
}

const ModeSetup::Row& ModeSetup::RowOf(Case levelCase) {
    for (const Row& row : kRows) {
        if (row.levelCase == levelCase)
            return row;
    }
    return kRows.back();
}

bool ModeSetup::EarlyChapterRule(const Level& level, const RemoteConfig& config) {
    return level.gameType == GameType::NormalMode && level.chapterNo <= 2 &&
           config.abtest_level_difficulty == 4;
}

// The rules run in order and a later one overwrites an earlier one: the mode's own count, then the
// new-user or early-chapter rule, then the setting for all users. For example, a classic regular
// level in chapter 2 with `current` 6 and difficulty 3 drops to 5; if `reflect_all_user_diff` is 1
// and the remote count is 8, it ends at 8.
int ModeSetup::DifferencesAskedFor(const Level& level, const RemoteConfig& config, int current) {
    int count = current;
    // Regular and robot levels match none of these branches and keep `current`.
    if (level.mode == GameModes::SpeedMode)
        count = IsDuel(level) ? 7 : 5;
    else if (level.mode == GameModes::NightMode)
        count = 5;
    else if (level.mode == GameModes::BonusMode)
        count = 10;

    const bool classicNotBonus =
        level.gameType == GameType::NormalMode && level.mode != GameModes::BonusMode;
    // The mode check comes after the range check, so the fixed counts win over the remote one: a
    // remote 8 gives 8 in the regular mode, but 7 in the robot mode and 5 at night or in speed. A
    // remote 0 leaves a regular level's count alone.
    const auto remoteCount = [&] {
        const int remote = config.abtest_differences_count;
        if (remote >= kFewestDifferences && remote <= kMostDifferences)
            count = remote;
        if (level.mode == GameModes::NightMode || level.mode == GameModes::SpeedMode)
            count = 5;
        else if (level.mode == GameModes::RobotMode)
            count = 7;
    };
    // A stored 1 also shuts out the early-chapter branch below, even for a bonus level or a duel,
    // where nothing is changed.
    if (level.newUserNewLevelDifficulty == 1) {
        if (classicNotBonus)
            remoteCount();
    } else if (classicNotBonus && level.chapterNo <= 2 &&
               (config.abtest_level_difficulty == 2 || config.abtest_level_difficulty == 3)) {
        count = 5;
    }
    // Running the remote rule a second time gives the same result, so both conditions may hold at
    // once.
    if (config.reflect_all_user_diff == 1 && classicNotBonus)
        remoteCount();
    return count;
}

float ModeSetup::StartTime(const Level& level, const RemoteConfig& config) {
    float time = config.NormalMode_gameplay_timer;
    if (level.isBoostTimeAdd)
        time += config.boost_video_extra_timer;
    if (EarlyChapterRule(level, config))
        time += config.additional_timer_normal_lvl;
    return time;
}

// Only the bonus and regular cases return `startTime`, so the boost added by StartTime reaches no
// other mode. The others start from their own timer, and the early-chapter extra is added only to
// the classic speed, robot and night times.
float ModeSetup::ModeTime(const Level& level, const RemoteConfig& config, float startTime) {
    const bool early = EarlyChapterRule(level, config);
    switch (CaseOf(level.gameType, level.mode)) {
        case Case::Speed:
            return config.SpeeMode_gameplay_timer + (early ? config.additional_timer_rapid_lvl : 0);
        case Case::SpeedDuel:
            return config.MultiPlayer_SpeeMode_gameplay_timer;
        case Case::RobotOrDuel:
            // Outside a duel this case is reached only through RobotMode. The early-chapter rule
            // requires the classic game type, so a duel could not get the extra anyway.
            if (!IsDuel(level))
                return config.robotMode_gameplay_timer +
                       (early ? config.additional_timer_robot_lvl : 0);
            // The value counts rounds still to play, so 1 or less means the last round and takes
            // the plain duel timer; 2 or more takes the round timer.
            return level.currentRoundNo < 2 ? config.MultiPlayer_gameplay_timer
                                            : config.MultiPlayer_RoundMode_gameplay_timer;
        case Case::Night:
            return (level.nightModePlayedBefore ? config.NightMode_gameplay_timer
                                                : kFirstNightSeconds) +
                   (early ? config.additional_timer_night_lvl : 0);
        case Case::Bonus:
        case Case::Regular:
            break;
    }
    return startTime;
}

float ModeSetup::TorchRoundTime(const Level& level, const RemoteConfig& config) {
    return (level.nightModePlayedBefore ? config.nightmode_pattern_timer : kFirstNightSeconds) +
           (EarlyChapterRule(level, config) ? config.additional_timer_night_lvl : 0);
}

// With 60 s on the clock, a start of 100.2 and a now of 110.5 round up to 101 and 111, so 10 + 5
// seconds go and 45 remain. At a now of 160.5 the result would be -5 and is raised to 10.
float ModeSetup::ShortenedDuelTime(float modeTime, double start, double now) {
    const double startSeconds = std::ceil(start);
    const double nowSeconds = std::ceil(now);
    // Rounding comes first, so 100.2 and 100.9 both become 101 and nothing is taken off. The
    // negated comparisons also hold for a NaN, which therefore leaves the time unchanged.
    if (!(startSeconds > 0.0) || !(startSeconds < nowSeconds))
        return modeTime;
    const double shortened = modeTime - (nowSeconds - startSeconds + 5.0);
    return static_cast<float>(std::max<double>(shortened, kMinimumDuelSeconds));
}

// The clamp in ShortenedDuelTime hides a round that is already over, so this repeats its sum
// without the clamp; the rounding and the 5 must stay the same in both. For 60 s and a start of
// 100, a now of 154 leaves 1 and passes, while 155 leaves 0 and fails.
bool ModeSetup::IsFailedLateJoin(float modeTime, double start, double now) {
    const double startSeconds = std::ceil(start);
    const double nowSeconds = std::ceil(now);
    if (!(startSeconds > 0.0) || !(startSeconds < nowSeconds))
        return false;
    return modeTime - (nowSeconds - startSeconds + 5.0) <= 0.0;
}

void ModeSetup::Apply(const LevelParts& screen, const Level& level, int circleCount) {
    const Case levelCase = CaseOf(level.gameType, level.mode);
    const Row& row = RowOf(levelCase);
    // The row's member pointer selects the panel field of this particular screen. The panel may be
    // empty, so the steps below test it before looking up children.
    screen.objects.checkMarkParent = screen.objects.*row.panel;
    engine::GameObject* panel = screen.objects.checkMarkParent.Get();
    Show(screen.objects.checkMarkParent, true);

    switch (levelCase) {
        case Case::Bonus:
            Show(screen.objects.bonusModeObj, true);
            screen.screen.Bonus().ShowBalance();
            ShowFirstPage(screen.objects.bonusModePaggingObj_P);
            ShowFirstPage(screen.objects.bonusModePaggingObj_L);
            break;
        case Case::Speed:
            // ShowSpeedSlot reads this scale further down, so it has to be set before the slot is
            // drawn.
            screen.speed.SpeedModescaleValue = 1.5f;
            break;
        case Case::SpeedDuel:
            screen.speed.SpeedModescaleValue = 1.0f;
            Show(screen.objects.MultiPlayerModeObj, true);
            Show(screen.objects.OfflineModeObj, false);
            Show(screen.objects.pauseBtn_Top, false);
            Show(screen.objects.pauseBtn_Bottum, true);
            Show(screen.objects.Hintbtn_Bottum, false);
            break;
        case Case::RobotOrDuel: {
            Show(screen.objects.OfflineModeObj, false);
            Show(screen.objects.MultiPlayerModeObj, true);
            for (const auto& score : {screen.objects.MeScoreText, screen.objects.OtherScoreText}) {
                if (!score)
                    continue;
                score->SetText("0");
                score->gameObject()->SetActive(true);
            }
            Show(screen.objects.pauseBtn_Top, false);
            Show(screen.objects.pauseBtn_Bottum, true);
            // Only a robot game outside duels keeps the hint button; the speed duel above hides it
            // outright.
            Show(screen.objects.Hintbtn_Bottum, !IsDuel(level));
            break;
        }
        case Case::Night:
        case Case::Regular:
            break;
    }

    // ShowSpeedSlot tests the panel itself, which is why only the other branch checks it for null.
    if (row.circleSprite == nullptr) {
        ShowSpeedSlot(screen, panel);
    } else if (panel != nullptr) {
        const std::shared_ptr<engine::Sprite>& sprite = screen.objects.*row.circleSprite;
        for (int i = 0; i < circleCount; ++i) {
            const std::string n = std::to_string(i);
            if (engine::GameObject* circle = panel->FindChild("imgDifferenceCircle_" + n)) {
                circle->SetActive(true);
                // Without an image or a sprite the circle is still shown, with whatever picture it
                // already has.
                if (auto* image = circle->GetComponent<engine::Image>(); image && sprite)
                    image->SetSprite(sprite);
            }
            // This stands outside the circle's own check, so the coin of an index appears even if
            // the panel has no circle for it.
            if (levelCase == Case::Bonus)
                ShowChild(panel, "imgCoinCircle_" + n, true);
        }
    }
    if (row.differencesText && panel != nullptr) {
        if (engine::GameObject* counter = panel->FindChild("differences_text")) {
            counter->SetActive(true);
            // Reads "2/7" with two of seven found. The total comes from the level content and not
            // from `circleCount`, so it must be up to date before Apply runs.
            SetLabel(counter, std::to_string(screen.finding.correctAttemptCount) + "/" +
                                  std::to_string(screen.content.totalDifference));
        }
    }
    // A missing background sprite leaves the current picture in place instead of clearing it.
    if (screen.objects.backGroundImage && screen.objects.*row.background)
        screen.objects.backGroundImage->SetSprite(screen.objects.*row.background);
    if (row.laysOutCircles)
        screen.screen.SetTopPanelDifferencePosition();
}

}  // namespace spotdiff
