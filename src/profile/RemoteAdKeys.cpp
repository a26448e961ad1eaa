#include "profile/RemoteAdKeys.h"

#include "profile/RemoteConfig.h"

namespace spotdiff {

namespace {

using A = RemoteAdKeys;
constexpr auto kSame = RemoteFetchDefault::SameAsBuiltIn;
constexpr auto kDiffers = RemoteFetchDefault::Differs;
constexpr auto kCurrent = RemoteFetchDefault::CurrentValue;

// The interstitial frequency rule, one entry per placement.
constexpr char kFrequencyRule[] =
    "ClassicLevelComplete@2,2,2_FunModeLevelComplete@2,2,2_MultiplayerLevelComplete@2,2,2_"
    "LevelFail@2,2,2";

// A key fetched with its built-in as the default, stored under the key followed by "_pp" and
// read back at the first frame.
RemoteKey FirstFrame(std::string key, std::function<RemoteFieldRef(RemoteConfig&)> field,
                     RemoteValue builtIn) {
    std::string storedCopy = key + "_pp";
    return RemoteRow(std::move(key), std::move(field), std::move(builtIn), kSame, {},
                     std::move(storedCopy), kRestoreFirstFrame);
}

// A key that is neither stored nor restored.
RemoteKey Unstored(std::string key, std::function<RemoteFieldRef(RemoteConfig&)> field,
                   RemoteValue builtIn, RemoteFetchDefault fetchDefault) {
    return RemoteRow(std::move(key), std::move(field), std::move(builtIn), fetchDefault, {}, "",
                     kRestoreNever);
}

std::vector<RemoteKey> BuildTable() {
    return {
        // Rating prompt. The launch counts and the two level-complete texts are stored under
        // the bare key, are not restored, and take a different text when a fetch lacks them.
        RemoteRow("app_lauch_rateus_freq", RemoteField<&A::app_lauch_rateus_freq>,
                  std::string("3,5"), kDiffers, std::string("3,8"), "app_lauch_rateus_freq",
                  kRestoreNever),
        RemoteRow("RateUsShownOnClassicModeLevelComplete",
                  RemoteField<&A::RateUsShownOnClassicModeLevelComplete>, std::string("5,35,30"),
                  kDiffers, std::string("5,8,12,15"), "RateUsShownOnClassicModeLevelComplete",
                  kRestoreNever),
        RemoteRow("RateUsShownOnFumModeLevelComplete",
                  RemoteField<&A::RateUsShownOnFumModeLevelComplete>, std::string("7,20,25"),
                  kDiffers, std::string("7,11,15,20,7"), "RateUsShownOnFumModeLevelComplete",
                  kRestoreNever),
        FirstFrame("rateus_popup_enable", RemoteField<&A::rateus_popup_enable>, 0),
        FirstFrame("rateus_disable_session_after_dislike",
                   RemoteField<&A::rateus_disable_session_after_dislike>, 8),
        FirstFrame("rateus_disable_session_after_asklater",
                   RemoteField<&A::rateus_disable_session_after_asklater>, 4),
        FirstFrame("rateus_disable_forever_after_dislike",
                   RemoteField<&A::rateus_disable_forever_after_dislike>, 2),
        FirstFrame("rateus_disable_forever_after_asklater",
                   RemoteField<&A::rateus_disable_forever_after_asklater>, 2),
        FirstFrame("rateus_disable_forever_after_notnow",
                   RemoteField<&A::rateus_disable_forever_after_notnow>, 2),
        FirstFrame("rateus_show_dailyreward_collect_count",
                   RemoteField<&A::rateus_show_dailyreward_collect_count>, 3),
        FirstFrame("rateus_show_star_fill_count", RemoteField<&A::rateus_show_star_fill_count>, 5),
        FirstFrame("rateus_show_chapter_complete_count",
                   RemoteField<&A::rateus_show_chapter_complete_count>, 3),
        FirstFrame("rateus_show_achievement_collect_count",
                   RemoteField<&A::rateus_show_achievement_collect_count>, 10),
        FirstFrame("rateus_show_multiplayerwin_count",
                   RemoteField<&A::rateus_show_multiplayerwin_count>, 25),
        FirstFrame("abtest_rateus_flow", RemoteField<&A::abtest_rateus_flow>, 1),
        FirstFrame("abtest_rateus_good_bad", RemoteField<&A::abtest_rateus_good_bad>, 0),
        FirstFrame("rate_button_show_freq",
                   RemoteListField<&A::rate_button_show_freq, &A::rate_button_show_freq_List>,
                   std::string("51,20")),

        // Store review.
        Unstored("nativereview_google_enabled", RemoteField<&A::nativereview_google_enabled>, 1,
                 kCurrent),
        Unstored("first_review_lv_no", RemoteField<&A::first_review_lv_no>, 7, kCurrent),
        Unstored("before_first_review_ads_lvls",
                 RemoteListField<&A::before_first_review_ads_lvls,
                                 &A::before_first_review_ads_lvls_list>,
                 std::string("3,5"), kCurrent),
        Unstored("second_review_session_count", RemoteField<&A::second_review_session_count>, 5,
                 kCurrent),
        Unstored("second_review_lv_no", RemoteField<&A::second_review_lv_no>, 30, kCurrent),
        Unstored("lv_to_stop_ads_before_review", RemoteField<&A::lv_to_stop_ads_before_review>, 4,
                 kCurrent),
        FirstFrame("first_review_reward",
                   RemoteListField<&A::first_review_reward, &A::first_review_reward_List>,
                   std::string("150,1")),
        FirstFrame("second_review_reward",
                   RemoteListField<&A::second_review_reward, &A::second_review_reward_List>,
                   std::string("250,3")),
        // Beyond the columns: once this, `ads_Type` and `abtest_interstitial_ads_freqType` are
        // applied, the apply step hands this rule and `ads_Type` to the ad pacing.
        Unstored("after_first_review_ads_frequency",
                 RemoteField<&A::after_first_review_ads_frequency>, std::string(kFrequencyRule),
                 kCurrent),

        // Interstitials.
        // Beyond the columns: the ad attempt counter owns the stored copy. At coming up the field
        // is read from it with 2 as the default (not the field's value) and handed to
        // `AdsAttemptCounter.SetAttemptCountToShowAd`; the apply step hands the fetched value to
        // the same call, which stores it, instead of writing the copy itself.
        RemoteRow("ads_frequency_attempt", RemoteField<&A::ads_frequency_attempt>, 2, kSame, {},
                  "ads_frequency_attempt", kRestoreAtOnce),
        // Beyond the columns: after the first-frame restore the ad pacing recomputes from this
        // whether interstitials are counted by attempts; the apply step passes it along with
        // the frequency rule.
        RemoteRow("abtest_interstitial_ads_freqType",
                  RemoteField<&A::abtest_interstitial_ads_freqType>, 0, kCurrent, {},
                  "abtest_interstitial_ads_freqType_pp", kRestoreFirstFrame),
        RemoteRow("Interestitial_Time_Interval_Seconds",
                  RemoteField<&A::Interestitial_Time_Interval_Seconds>, 60, kCurrent, {},
                  "Interestitial_Time_Interval_Seconds_pp", kRestoreFirstFrame),
        // Beyond the columns: handed to the ad pacing with the frequency rule (see above).
        Unstored("ads_Type", RemoteField<&A::ads_Type>, std::string("2,2,2,2"), kSame),
        // Applied only; the pacing never receives it.
        Unstored("ads_frequency", RemoteField<&A::ads_frequency>, std::string(kFrequencyRule),
                 kSame),
        Unstored("ads_paying_days_interval", RemoteField<&A::ads_paying_days_interval>, 3, kSame),
        Unstored("show_ad_on_first_session", RemoteField<&A::show_ad_on_first_session>,
                 std::string("true"), kSame),

        // House adverts: stored under the bare key, keeping their value when a fetch lacks them.
        RemoteRow("spotad_swipeanimation_speed", RemoteField<&A::spotad_swipeanimation_speed>,
                  std::string("6"), kCurrent, {}, "spotad_swipeanimation_speed",
                  kRestoreFirstFrame),
        RemoteRow("spotad_housead_type_gameplay", RemoteField<&A::spotad_housead_type_gameplay>, 1,
                  kCurrent, {}, "spotad_housead_type_gameplay", kRestoreFirstFrame),
        RemoteRow("spotad_housead_landscapebanner_change_speed",
                  RemoteField<&A::spotad_housead_landscapebanner_change_speed>, 10, kCurrent, {},
                  "spotad_housead_landscapebanner_change_speed", kRestoreFirstFrame),
        RemoteRow("spotad_housead_type_popup", RemoteField<&A::spotad_housead_type_popup>,
                  std::string("0"), kCurrent, {}, "spotad_housead_type_popup", kRestoreFirstFrame),
    };
}

}  // namespace

const std::vector<RemoteKey>& RemoteAdKeyTable() {
    static const std::vector<RemoteKey> table = BuildTable();
    return table;
}

}  // namespace spotdiff
