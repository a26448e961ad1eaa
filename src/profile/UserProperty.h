#pragma once

#include <string_view>

namespace spotdiff {

// Analytics user properties, which the profile's activity counters set and the service hub's
// reporter (services/Analytics) sends; the property's name is the value's name.
enum class UserProperty : int {
    Video_Watcher = 0,
    Adwatcher_AVG = 1,
    Levelcomplete = 2,
    Reward_Video_Watcher = 3,
    Rescue_Video_Watcher = 4,
    Skip_Video_Watcher = 5,
    Banner_Ad_Clicker = 6,
    Interstitial_Ad_Clicker = 7,
    Ads_UserType = 8,
    GDPR_UserType = 9,
};

// "Video_Watcher", ...; empty for a number outside the list.
std::string_view UserPropertyName(UserProperty property);

}  // namespace spotdiff
