#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "profile/RemoteKey.h"

namespace spotdiff {

// Remote settings that decide when the game asks for a rating or a store review, what a review
// pays, and how interstitial adverts and the game's own house adverts are paced. The values below
// are placeholders: the controller gives every field its built-in value from
// `RemoteAdKeyTable()` when it is built.
struct RemoteAdKeys {
    // The remote key, and the ad attempt counter's stored setting, of ads_frequency_attempt.
    static constexpr const char* kAttemptCountKey = "ads_frequency_attempt";

    // Rating prompt. The home screen reads the stored copy of the launch counts, not this field.
    std::string app_lauch_rateus_freq;
    std::string RateUsShownOnClassicModeLevelComplete;  // no reader
    std::string RateUsShownOnFumModeLevelComplete;      // no reader
    int32_t rateus_popup_enable = 0;                    // non-zero switches the prompt off
    int32_t rateus_disable_session_after_dislike = 0;   // sessions to wait after a dislike
    int32_t rateus_disable_session_after_asklater = 0;  // sessions to wait after an ask-later
    int32_t rateus_disable_forever_after_dislike = 0;   // answers of each kind after which the
    int32_t rateus_disable_forever_after_asklater = 0;  // prompt never opens again
    int32_t rateus_disable_forever_after_notnow = 0;
    int32_t rateus_show_dailyreward_collect_count = 0;
    int32_t rateus_show_star_fill_count = 0;            // the prompt may open at multiples of this
    int32_t rateus_show_chapter_complete_count = 0;     // in chapters of completed levels
    int32_t rateus_show_achievement_collect_count = 0;  // no reader
    int32_t rateus_show_multiplayerwin_count = 0;       // no reader
    int32_t abtest_rateus_flow = 0;      // 1: the star-rating window, otherwise the plain one
    int32_t abtest_rateus_good_bad = 0;  // non-zero: the good/bad variant (English only)
    std::string rate_button_show_freq;   // no reader
    std::vector<int32_t> rate_button_show_freq_List;

    // Store review. These keys keep their value when a fetch lacks them and are never stored,
    // so each run starts from the built-in values.
    int32_t nativereview_google_enabled = 0;  // 1: the store's in-app review flow and its pacing
    int32_t first_review_lv_no = 0;
    // Levels below `first_review_lv_no` at which an interstitial may show.
    std::string before_first_review_ads_lvls;
    std::vector<int32_t> before_first_review_ads_lvls_list;
    int32_t second_review_session_count = 0;
    int32_t second_review_lv_no = 0;
    int32_t lv_to_stop_ads_before_review = 0;
    std::string first_review_reward;  // "coins,hints" of each review's reward window
    std::vector<int32_t> first_review_reward_List;
    std::string second_review_reward;
    std::vector<int32_t> second_review_reward_List;
    // The interstitial frequency rule handed to the ad pacing after an apply.
    std::string after_first_review_ads_frequency;

    // Interstitials.
    int32_t ads_frequency_attempt = 0;             // attempts between two, when counted so
    int32_t abtest_interstitial_ads_freqType = 0;  // 0: counted by attempts, else by the rule
    int32_t Interestitial_Time_Interval_Seconds = 0;
    std::string ads_Type;       // per-location ad types handed over with the frequency rule
    std::string ads_frequency;  // applied but never read; the pacing keeps its own rule
    int32_t ads_paying_days_interval = 0;  // no reader
    std::string show_ad_on_first_session;  // no reader

    // House adverts and the more-games screen.
    std::string spotad_swipeanimation_speed;   // a decimal text in the en-US format
    int32_t spotad_housead_type_gameplay = 0;  // non-zero: the icon may show in landscape levels
    int32_t spotad_housead_landscapebanner_change_speed = 0;  // seconds between two banners
    std::string spotad_housead_type_popup;  // type on the level-complete window; empty: none
};

// One row per key of this family, in the order the keys are listed for the family.
const std::vector<RemoteKey>& RemoteAdKeyTable();

}  // namespace spotdiff
