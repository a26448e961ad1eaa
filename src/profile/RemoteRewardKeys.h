#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "profile/RemoteKey.h"

namespace spotdiff {

// Remote settings that set coin and hint amounts: the star bar at level end, fun-mode and bonus
// rewards, the start-time boost, the daily reward, the video rewards of the shops, the hint packs
// and the social-login reward. The values below are placeholders: the controller gives every
// field its built-in value from `RemoteRewardKeyTable()` when it is built, so that table is the
// one place where the built-ins are written.
struct RemoteRewardKeys {
    // Star bar.
    std::string Star_Reward_Coin_Hint;  // "coins,hints" paid when the bar fills; readers parse it
    float star_full_value = 0;          // fill (0 to 1) at which the bar counts as full
    float StarFill_Max_value = 0;       // most fill one level adds
    float StarFill_calculate = 0;       // divisor of the fill a level adds

    // Bonus and fun-mode rewards.
    int32_t bonusModeCoinValue = 0;  // coins per find in bonus mode
    int32_t funmode_night_coin_value = 0;
    int32_t funmode_speed_coin_value = 0;
    int32_t funmode_robot_coin_value = 0;

    // Start-time boost.
    int32_t boost_coin_value = 0;
    float boost_video_extra_timer = 0;  // seconds added to the countdown
    int32_t boost_video_extra_Hint = 0;
    float boost_startbutton_delay = 0;  // seconds before the boost window shows its button
    int32_t boost_start_notnow_count = 0;

    // Daily reward: the kind of each card is a random entry of the kind list (1 hints, else
    // coins); a coin card draws from the range text, a hint card takes a random hint entry.
    std::string dailyReward_coin_hint;
    std::vector<int32_t> dailyReward_coin_hint_List;
    std::string dailyReward_coin_range;  // "from,to" with `to` excluded; readers parse it
    std::string dailyReward_hint_value;
    std::vector<int32_t> dailyReward_hint_value_List;

    // Shop videos and the hint shop's coin packs (one element per pack).
    int32_t shopscreen_video_coin_value = 0;
    int32_t purchase_video_hint_count = 0;
    std::string Hint_Power_Shop_Hint_Value;
    std::vector<int32_t> Hint_Power_Shop_Hint_List;
    std::string Hint_Power_Shop_Coin_Value;
    std::vector<int32_t> Hint_Power_Shop_Coin_List;
    std::string Hint_Power_Shop_SaveTag_Value;  // percent saving shown per pack, 0 = no tag
    std::vector<int32_t> Hint_Power_Shop_SaveTag_List;

    // Coins for the first social login that links a new cloud record.
    int32_t fb_login_reward = 0;

    // Fetched and stored, but nothing in the game reads them.
    int32_t default_coin_value = 0;
    int32_t default_Hint_value = 0;
    int32_t Achievements_Task1_Coin = 0;
    int32_t Achievements_Task2_Coin = 0;
    int32_t Achievements_Task3_Coin = 0;
};

// One row per key of this family, in the order the keys are listed for the family.
const std::vector<RemoteKey>& RemoteRewardKeyTable();

}  // namespace spotdiff
