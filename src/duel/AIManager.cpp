/*
 * Plays the computer opponent as a chain of delayed calls. InitAIData chooses a level, its
 * response times and the opponent card, but schedules nothing; AIResetForSeedMode starts the
 * chain. Each onAIPlayer call then takes or skips a find and schedules the next, with a wait that
 * depends on both scores. The chain ends when the call is cancelled or when onAIPlayer returns
 * before it schedules again.
 */
#include "duel/AIManager.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "frame/Constants.h"
#include "frame/StoredSettings.h"
#include "frame/windows/StackManager.h"
#include "play/Gameplay.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "profile/UserProfileData.h"

namespace spotdiff {

namespace {

engine::Random* Rng() {
    engine::Engine* engine = engine::Engine::Current();
    return engine != nullptr ? &engine->Rng() : nullptr;
}

// The upper end is left out, so DrawInt(0, 2) is a coin of 0 or 1. Without a running engine the
// result is the lower end.
int DrawInt(int min, int maxExclusive) {
    engine::Random* rng = Rng();
    return rng != nullptr ? rng->Range(min, maxExclusive) : min;
}

float DrawFloat(float min, float max) {
    engine::Random* rng = Rng();
    return rng != nullptr ? rng->Range(min, max) : min;
}

bool IsComputerMode(const UserProfile& profile) {
    return profile._GameType() == GameType::MultiplayerMode ||
           profile._GameMode() == GameModes::RobotMode;
}

// Play runs: the game is playing and not paused, and the level screen is the top window.
bool PlayRuns() {
    if (!Constants::isGamePlaying() || Constants::isGamePause())
        return false;
    const auto* stack = Quillmoor::Controllers::StackManager::Instance();
    return stack != nullptr && stack->PeekScreenName() == "Gameplay";
}

}  // namespace

// The order of the tests matters: a streak of 3 also passes the test for Hard, so Extream is asked
// first. Streaks of -1, 0 and 1 reach the draw, where 2 gives Hard.
AILevel AIManager::LevelFor(bool playedFirstDuel, int winStreak, int draw) {
    if (!playedFirstDuel)
        return AILevel::Easy;
    if (winStreak > 2)
        return AILevel::Extream;
    if (winStreak > 1)
        return AILevel::Hard;
    if (winStreak <= -2)
        return AILevel::Easy;
    return static_cast<AILevel>(std::clamp(draw, 0, 2));
}

int AIManager::LeagueFor(AILevel level, int playerLeague, int coin) {
    int league = playerLeague;
    switch (level) {
        case AILevel::Extream:
            league += 1;
            break;
        case AILevel::Hard:
            league += coin;
            break;
        case AILevel::Medium:
            league -= coin;
            break;
        case AILevel::Easy:
            league -= 1;
            break;
    }
    // At the ends the opponent can share the player's league: Extream at 10 gives 11 and comes
    // back to 10, Easy at 1 gives 0 and comes back to 1.
    return std::clamp(league, 1, 10);
}

// Keeps the present range when the profile or configuration is absent, or when the mode has no
// computer opponent. The rows of both tables must stay in the order of the AILevel values, because
// the level is the row index.
void AIManager::SetAiResponseTime(AILevel level) {
    const UserProfile* profile = UserProfile::Instance();
    const RemoteConfig* config = RemoteConfig::Existing();
    if (profile == nullptr || config == nullptr)
        return;
    const RemoteConfig& c = *config;
    int min = 0;
    int max = 0;
    if (profile->_GameType() == GameType::MultiplayerMode) {
        const int table[4][2] = {
            {c.Multiplayer_EasyAI_MinTime, c.Multiplayer_EasyAI_MaxTime},
            {c.Multiplayer_MediumAI_MinTime, c.Multiplayer_MediumAI_MaxTime},
            {c.Multiplayer_HardAI_MinTime, c.Multiplayer_HardAI_MaxTime},
            {c.Multiplayer_ExtremeAI_MinTime, c.Multiplayer_ExtremeAI_MaxTime}};
        min = table[static_cast<int>(level)][0];
        max = table[static_cast<int>(level)][1];
    } else if (profile->_GameMode() == GameModes::RobotMode) {
        const int table[4][2] = {{c.robotMode_EasyAI_MinTime, c.robotMode_EasyAI_MaxTime},
                                 {c.robotMode_MediumAI_MinTime, c.robotMode_MediumAI_MaxTime},
                                 {c.robotMode_HardAI_MinTime, c.robotMode_HardAI_MaxTime},
                                 {c.robotMode_ExtremeAI_MinTime, c.robotMode_ExtremeAI_MaxTime}};
        min = table[static_cast<int>(level)][0];
        max = table[static_cast<int>(level)][1];
    } else {
        return;
    }
    // A range without a positive end would make the opponent find every frame.
    if (max <= 0) {
        engine::LogWarning("AIManager") << "response times " << min << " to " << max
                                        << " s are not usable; the defaults are kept";
        return;
    }
    minResponseTime = static_cast<float>(std::max(min, 0));
    maxResponseTime = static_cast<float>(max);
}

void AIManager::InitAIData() {
    CancelInvokeOnAIPlayer();
    UserProfile* profile = UserProfile::Instance();
    if (profile == nullptr)
        return;
    aiPlayerNameList =
        DrawInt(0, 2) == 0 ? profile->AIPlayerNameList_F : profile->AIPlayerNameList_M;
    // The index goes round the list across matches: with three names, a stored 2 uses the last
    // name and stores 3, which is out of range next time and starts again at 0. Both lists share
    // this one index, so it is checked against the list just drawn.
    int nameIndex = StoredInt("AIPlayerNameIndex");
    if (nameIndex < 0 || static_cast<std::size_t>(nameIndex) >= aiPlayerNameList.size())
        nameIndex = 0;
    StoreInt("AIPlayerNameIndex", nameIndex + 1);

    // Without profile data the streak counts as 0, which leaves the level to the draw once a first
    // duel has been played.
    const int winStreak = profile->_UserProfileData ? profile->_UserProfileData->_WinStrike : 0;
    aiLevel = LevelFor(StoredInt("Multiplayer_isPlayFirstTime") != 0, winStreak, DrawInt(0, 3));
    SetAiResponseTime(aiLevel);

    const bool duel = profile->_GameType() == GameType::MultiplayerMode;
    OtherPlayerData& card = profile->otherPlayerProfileData;
    card.aiLevel = static_cast<int>(aiLevel);
    card.userId = std::to_string(DrawInt(0, 999999));
    if (!duel)
        card.nikName = "txt_computer";
    else if (!aiPlayerNameList.empty())
        card.nikName = aiPlayerNameList[static_cast<std::size_t>(nameIndex)];
    else
        card.nikName = "txt_computer";
    card.score = 0;
    card.UserLeauge = LeagueFor(aiLevel, profile->GetUserLeague(false), DrawInt(0, 2));
    // Outside duels the robot picture of the level's icon; a duel's opponent keeps the
    // picture the duel's search gave it.
    if (!duel)
        card.PlayerDP = "ui/icon_robot";
    card.ShapeAndColor = "0_9";
}

// The wait is drawn from the level's range, or in speed mode from the configured one, and then
// bent by the score. An opponent more than 2 finds behind answers 7 s sooner, with a fixed wait
// where that gets too short. Only speed mode also slows an opponent that leads by 2 or more.
float AIManager::GetAiResponseTime() const {
    const UserProfile* profile = UserProfile::Existing();
    const int mine = profile != nullptr ? profile->MePlayerProfileData.score : 0;
    const int theirs = profile != nullptr ? profile->otherPlayerProfileData.score : 0;
    const bool speed = profile != nullptr && profile->_GameMode() == GameModes::SpeedMode;
    if (!speed) {
        float wait = DrawFloat(minResponseTime, maxResponseTime);
        if (mine > theirs + 2) {
            wait -= 7.0f;
            // A draw of 9 s becomes 2 s and stays, while 8 s becomes 1 s and is replaced by 3.5 s.
            // The default range of 3 to 5 s therefore ends at 3.5 s.
            if (wait < 1.5f)
                wait = 3.5f;
        }
        return wait;
    }
    const RemoteConfig* config = RemoteConfig::Existing();
    if (config == nullptr)
        return DrawFloat(minResponseTime, maxResponseTime);
    const float slotTime = config->MultiPlayer_SpeeMode_gameplay_timer;
    float wait =
        DrawFloat(config->Multiplayer_SpeedModeAI_MinTime, config->Multiplayer_SpeedModeAI_MaxTime);
    if (mine > theirs + 2) {
        wait -= 7.0f;
        if (wait < 2.0f)
            wait = 5.0f;
    }
    // This cannot meet the speed-up above, as only one side can lead. The slow range replaces the
    // draw when the list holds both ends.
    if (theirs > mine + 1) {
        const auto& slow = config->Multiplayer_SpeedModeAI_Slow_List;
        if (slow.size() >= 2)
            wait = DrawFloat(slow[0], slow[1]);
        if (wait > slotTime - 1.0f)
            wait = 27.0f;
    }
    // Keeps the find at least 3 s away from slotTime. With a slotTime of 30, a wait of 28 becomes
    // 27 when the opponent is behind and 33 when it is level or ahead; exactly 27 is left as it
    // is.
    if (std::fabs(wait - slotTime) < 3.0f)
        wait = theirs < mine ? slotTime - 3.0f : slotTime + 3.0f;
    return wait;
}

void AIManager::ScheduleNext() {
    Invoke(kFindCall, GetAiResponseTime(), [this] { onAIPlayer(); });
}

void AIManager::AIResetForSeedMode() {
    CancelInvokeOnAIPlayer();
    ScheduleNext();
}

void AIManager::CancelInvokeOnAIPlayer() {
    CancelInvoke(kFindCall);
}

bool AIManager::IsFindPending() const {
    return IsInvoking(kFindCall);
}

void AIManager::OnMatchEnded() {
    CancelInvokeOnAIPlayer();
    Constants::isAIPlayer() = false;
}

void AIManager::onAIPlayer() {
    Gameplay* screen = Gameplay::Existing();
    const UserProfile* profile = UserProfile::Existing();
    // Returning here without scheduling ends the chain, so a call left over from a finished level
    // does nothing more.
    if (screen == nullptr || profile == nullptr || screen->isLevelCompleted() ||
        screen->isLevelFailed() || !IsComputerMode(*profile))
        return;
    // A duel's clock runs on under a pause or a window, and so does its computer opponent; the
    // robot mode's opponent waits for play, whatever an earlier computer duel left in the flag.
    const bool computerDuel =
        profile->_GameType() == GameType::MultiplayerMode && Constants::isAIPlayer();
    if (computerDuel || PlayRuns())
        screen->otherPlayerPutQJV("", true, true);
    else
        engine::LogDebug("AIManager") << "find skipped: the level is paused or covered";
    ScheduleNext();
}

}  // namespace spotdiff
