#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "profile/RemoteKey.h"

namespace spotdiff {

// Remote settings of duels, the computer opponent (in duels and in the level mode of that name),
// duel lives and the duel gift box. One field per key, named like the key; a list key keeps its
// text and, beside it, the parsed elements.
//
// The values here are placeholders: the built-in values live in the key table below, and the
// controller writes them into every field when it is constructed (the lists from their texts).
struct RemoteDuelKeys {
    // Seconds between two finds of the computer opponent, drawn between the minimum and the
    // maximum of its level; the robotMode group in the level mode, the Multiplayer group in duels.
    int32_t robotMode_EasyAI_MinTime = 0;
    int32_t robotMode_EasyAI_MaxTime = 0;
    int32_t robotMode_MediumAI_MinTime = 0;
    int32_t robotMode_MediumAI_MaxTime = 0;
    int32_t robotMode_HardAI_MinTime = 0;
    int32_t robotMode_HardAI_MaxTime = 0;
    int32_t robotMode_ExtremeAI_MinTime = 0;
    int32_t robotMode_ExtremeAI_MaxTime = 0;
    int32_t Multiplayer_EasyAI_MinTime = 0;
    int32_t Multiplayer_EasyAI_MaxTime = 0;
    int32_t Multiplayer_MediumAI_MinTime = 0;
    int32_t Multiplayer_MediumAI_MaxTime = 0;
    int32_t Multiplayer_HardAI_MinTime = 0;
    int32_t Multiplayer_HardAI_MaxTime = 0;
    int32_t Multiplayer_ExtremeAI_MinTime = 0;
    int32_t Multiplayer_ExtremeAI_MaxTime = 0;

    // Field of the property RemoteConfig::is_multiplayer_enabled, which also stores the value;
    // write it through the property.
    bool _is_multiplayer_enabled = false;

    // Duel-rank thresholds of the leagues, lowest first.
    std::string multiplayer_Rank_Value_For_League;
    std::vector<int32_t> multiplayer_Rank_Value_For_LeagueList;
    // Per matchmaking search a random entry; non-zero schedules the computer opponent.
    std::string JoinAIPlayerRatio;
    std::vector<int32_t> JoinAIPlayerRatioList;
    // Per duel a random entry; 1 lets the computer opponent show emoji.
    std::string MultiPlayer_AI_Emoji_Display;
    std::vector<int32_t> MultiPlayer_AI_Emoji_Display_List;
    // Coins staked per duel.
    int32_t multiplayer_betCoinValue = 0;
    // Seconds of searching before a scheduled computer opponent joins, plus the second value.
    float multiplayer_opponentWaitTime = 0;
    float multiplayer_opponentWaitDefaltTime = 0;
    // Seconds of searching after which matchmaking reports that nobody was found.
    float Multiplayer_opponentNotFoundTimeout = 0;
    // Duel countdowns, seconds: one round, several rounds.
    float MultiPlayer_gameplay_timer = 0;
    float MultiPlayer_RoundMode_gameplay_timer = 0;
    // On the duel result screen a random entry; 1 lets the computer opponent ask for a rematch.
    std::string MultiPlayer_AI_RematchFrequency;
    std::vector<int32_t> MultiPlayer_AI_RematchFrequency_List;
    // Two integers bounding the computer opponent's rematches in a row.
    std::string AIRematchCapRange;
    std::vector<int32_t> AIRematchCapRange_List;
    // Level numbers whose pictures are never used in duels.
    std::string ignoreLevelForMultiplayer;
    std::vector<int32_t> ignoreLevelForMultiplayer_List;
    // Per duel a random entry picks its form (2 speed duel, 1 round duel, else one round).
    std::string MultiPlayer_firstMode_SecondMode_New;
    std::vector<int32_t> MultiPlayer_firstMode_SecondMode_New_List;
    // Rounds of a round duel.
    int32_t Multiplayer_NoOfRound = 0;
    // Seconds range of the delay before the computer opponent presses rematch.
    std::string ask_AI_rematch_timeRang;
    std::vector<float> ask_AI_rematch_timeRang_List;
    // Seconds a rematch request waits for the other side.
    float RematchTimeIsUp_Time = 0;
    // Countdown of a speed duel, seconds.
    float MultiPlayer_SpeeMode_gameplay_timer = 0;
    // Bounds of the computer opponent's find time in speed duels, and the slower range used
    // while it is ahead by more than one find.
    float Multiplayer_SpeedModeAI_MinTime = 0;
    float Multiplayer_SpeedModeAI_MaxTime = 0;
    std::string Multiplayer_SpeedModeAI_Slow;
    std::vector<float> Multiplayer_SpeedModeAI_Slow_List;
    // Duel unlock: the unlock level, the coin price, the switch for everyone, and the duels a
    // locked player may still play.
    int32_t Multiplayer_UnlockAfterLevels = 0;
    int32_t Multiplayer_UnlockCoinValue = 0;
    int32_t Multiplayer_Unlocked = 0;
    int32_t Multiplayer_playdemogames = 0;
    // Duel lives: most lives, seconds per refill, coins and lives of a bought refill.
    int32_t Energy_maxLivesCount = 0;
    int32_t Energy_refillDurationSeconds = 0;
    int32_t energy_refill_coin = 0;
    int32_t energy_refill_Value = 0;
    // Duel wins that fill the gift box, and its contents ("Coin_200,Energy_5,HintPower_1").
    int32_t multiplayer_GiftFill_Value = 0;
    std::string multiplayer_GiftReward;
};

// The rows of the keys above, in the order of the table they come from.
const std::vector<RemoteKey>& RemoteDuelKeyTable();

}  // namespace spotdiff
