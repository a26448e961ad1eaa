#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "profile/RemoteKey.h"

namespace spotdiff {

// Remote settings of level play (countdowns per mode, extra time of the difficulty test group,
// difference counts and variants, hints, the combo power) and of the rescue, retry and skip
// offers. One field per key, named like the key.
//
// The values here are placeholders: the built-in values live in the key table below, and the
// controller writes them into every field when it is constructed.
struct RemoteLevelKeys {
    // Countdowns, seconds: regular, night, speed (per difference) and computer-opponent levels;
    // the torch path time of the night mode.
    float NormalMode_gameplay_timer = 0;
    float NightMode_gameplay_timer = 0;
    float SpeeMode_gameplay_timer = 0;
    float robotMode_gameplay_timer = 0;
    float nightmode_pattern_timer = 0;
    // Seconds added to each mode's countdown in the difficulty test group.
    float additional_timer_normal_lvl = 0;
    float additional_timer_night_lvl = 0;
    float additional_timer_rapid_lvl = 0;
    float additional_timer_robot_lvl = 0;
    // Differences of a classic regular level for new players (for everyone while
    // reflect_all_user_diff is 1).
    int32_t abtest_differences_count = 0;
    int32_t reflect_all_user_diff = 0;
    // Difficulty test variant of chapters 1 and 2; set by the difficulty rule, never by a fetch.
    int32_t abtest_level_difficulty = 0;
    // Easy variants up to this level; above it, harder ones while the retry limits allow.
    int32_t easy_to_hard_load_level_range = 0;
    int32_t easylevel_retry_count = 0;
    int32_t hardlevel_load_retry_count = 0;
    // Idle seconds on the first level before the hand hint.
    int32_t time_to_show_help_on_difference = 0;
    // The in-level free-hint meter: seconds to fill, hints given, most hints held.
    float free_hint_timer = 0;
    int32_t free_hint_count = 0;
    int32_t maximum_free_hint_count = 0;
    // 1: the hint button and the extra-time offer lead to a rewarded video.
    int32_t abtest_video_hint = 0;
    // The combo power: offered, from which unlock level, how often per session, differences it
    // marks, seconds it adds outside and inside speed mode.
    int32_t power_combo_Available = 0;
    int32_t power_combo_cap_level = 0;
    int32_t power_combo_per_session = 0;
    int32_t power_combo_hint_count = 0;
    int32_t power_combo_timer_othermode = 0;
    int32_t power_combo_timer_rapidmode = 0;
    int32_t abtest_layout_gameplay = 0;

    // Rescue, retry and skip prices and grants ("second": the second and later offers of a
    // level).
    int32_t level_skip_coin = 0;
    int32_t rescue_attemp_coin = 0;
    int32_t rescue_second_attemp_coin = 0;
    int32_t rescue_time_coin = 0;
    int32_t rescue_second_time_coin = 0;
    int32_t rescue_remaining_coin_speedmode = 0;
    int32_t rescue_second_remaining_coin_speedmode = 0;
    int32_t rescue_free_hint_count = 0;
    int32_t rescue_extra_attempt = 0;
    float rescue_extra_timer = 0;
    float nightmode_rescue_extra_timer = 0;
    float rescue_extra_timer_attempt = 0;
    int32_t isAttempt_rescue_TimerLessthen = 0;
    float LevelFailed_extra_timer = 0;
    float LevelFailed_SpeedMode_extra_timer = 0;
    // Style of the skip option: 2 blue, 3 green, 0 plain.
    int32_t abtest_rescue_skiplevel_options_ux = 0;
    int32_t abtest_levelfailed_skiplevel_options_ux = 0;
    int32_t levelfailed_retrybutton_abTesting = 0;
};

// The rows of the keys above, in the order of the table they come from.
const std::vector<RemoteKey>& RemoteLevelKeyTable();

}  // namespace spotdiff
