/*
 * Maps each analytics property to the text it is reported under, through one switch that returns
 * views of string literals, so a result stays valid for the whole run.
 */
#include "profile/UserProperty.h"

namespace spotdiff {

std::string_view UserPropertyName(UserProperty property) {
    switch (property) {
        case UserProperty::Video_Watcher:
            return "Video_Watcher";
        case UserProperty::Adwatcher_AVG:
            return "Adwatcher_AVG";
        case UserProperty::Levelcomplete:
            return "Levelcomplete";
        case UserProperty::Reward_Video_Watcher:
            return "Reward_Video_Watcher";
        case UserProperty::Rescue_Video_Watcher:
            return "Rescue_Video_Watcher";
        case UserProperty::Skip_Video_Watcher:
            return "Skip_Video_Watcher";
        case UserProperty::Banner_Ad_Clicker:
            return "Banner_Ad_Clicker";
        case UserProperty::Interstitial_Ad_Clicker:
            return "Interstitial_Ad_Clicker";
        case UserProperty::Ads_UserType:
            return "Ads_UserType";
        case UserProperty::GDPR_UserType:
            return "GDPR_UserType";
    }
    // Leaving out a default case lets compilers warn about an enumerator without a name; a number
    // cast from outside the list ends here.
    return {};
}

}  // namespace spotdiff
