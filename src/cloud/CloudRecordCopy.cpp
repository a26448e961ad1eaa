/*
 * Applies one attribute of a cloud profile row to the player record by looking its name up in
 * constant tables, one table per kind of value. A table row pairs the cloud's attribute name with
 * a pointer to a record member, so a further field of a known kind takes one more row and no new
 * branch. ApplyField walks the tables in turn and stops at the first match. Its result tells the
 * caller whether the name was known, not whether a value was written.
 */
#include "cloud/CloudRecordCopy.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cloud/CloudAttributes.h"
#include "cloud/CloudItemValues.h"
#include "profile/UserProfileData.h"

namespace spotdiff {

namespace {

struct IntField {
    std::string_view attribute;
    int UserProfileData::*field;
};
struct TextField {
    std::string_view attribute;
    std::string UserProfileData::*field;
};
struct BoolField {
    std::string_view attribute;
    bool UserProfileData::*field;
};
struct ListField {
    std::string_view attribute;
    std::vector<std::string> UserProfileData::*field;
};

// Attribute names are compared exactly, and some differ from the member they fill: "CoinBalance"
// goes to _TotalCoins and "SpendHint" to _SpentHints. A changed spelling on either side makes
// ApplyField return false for that attribute.
constexpr IntField kIntFields[] = {
    {"CoinBalance", &UserProfileData::_TotalCoins},
    {"PurchasedCoins", &UserProfileData::_PurchasedCoins},
    {"UserRank", &UserProfileData::_UserRank},
    {"WinStrike", &UserProfileData::_WinStrike},
    {"TotalMultiplayerLost", &UserProfileData::_TotalMultiplayerLost},
    {"TotalMultiplayerWon", &UserProfileData::_TotalMultiplayerWon},
    {"TotalMultiplayerTied", &UserProfileData::_TotalMultiplayerTied},
    {"TotalHint", &UserProfileData::_TotalHints},
    {"FreeHints", &UserProfileData::_FreeHints},
    {"PurchasedHints", &UserProfileData::_PurchasedHints},
    {"SpendHint", &UserProfileData::_SpentHints},
    {"LastUnlockChapter", &UserProfileData::_LastUnlockChapter},
};
constexpr TextField kTextFields[] = {
    {"LastPlayedTime", &UserProfileData::_LastPlayedTime},
    {"PrivacyPolicyVersion", &UserProfileData::PrivacyPolicyVersion},
    {"ads_personalized_timeStamp", &UserProfileData::ads_personalized_timeStamp},
    {"delete_request_timestamp", &UserProfileData::delete_request_timestamp},
    {"delete_request_current_timestamp", &UserProfileData::delete_request_current_timestamp},
};
// Names keep their value when the cloud holds none, as their setters do.
constexpr TextField kNameFields[] = {
    {"UserName", &UserProfileData::_UserName},
    {"UserNickName", &UserProfileData::_UserNickName},
};
constexpr BoolField kBoolFields[] = {
    {"GDPR_user", &UserProfileData::GDPR_user},
    {"ads_personalized_status", &UserProfileData::ads_personalized_status},
    {"ads_personalized_modified", &UserProfileData::ads_personalized_modified},
    {"delete_request_status", &UserProfileData::delete_request_status},
};
constexpr ListField kListFields[] = {
    {"Patterns", &UserProfileData::_EnablePattern},
    {"Colors", &UserProfileData::_EnableColor},
    {"Avatars", &UserProfileData::_EnableAvatar},
};

}  // namespace

bool CloudRecordCopy::ApplyField(UserProfileData& record, const AttributeField& attribute) {
    const std::string& name = attribute.attributeName;
    const std::string& value = attribute.attributeValue;
    for (const IntField& entry : kIntFields) {
        if (entry.attribute == name) {
            // Text that gives no number leaves the member as it was, yet the name still counts as
            // handled, so the caller does not try it against its own attributes.
            if (std::optional<int> number = CloudItemValues::ReadInt(value))
                record.*entry.field = *number;
            return true;
        }
    }
    for (const TextField& entry : kTextFields) {
        if (entry.attribute == name) {
            // Taken over without a check: an empty cloud text empties the member, unlike the names
            // in the next table.
            record.*entry.field = value;
            return true;
        }
    }
    for (const TextField& entry : kNameFields) {
        if (entry.attribute == name) {
            if (!value.empty())
                record.*entry.field = value;
            return true;
        }
    }
    for (const BoolField& entry : kBoolFields) {
        if (entry.attribute == name) {
            if (std::optional<bool> flag = CloudItemValues::ReadBool(value))
                record.*entry.field = *flag;
            return true;
        }
    }
    for (const ListField& entry : kListFields) {
        if (entry.attribute == name) {
            // The list is replaced as a whole, not merged, so an item that stands only in the
            // record is dropped.
            record.*entry.field = CloudAttributes::Split(value);
            return true;
        }
    }
    // No table knows the name; the record is untouched.
    return false;
}

}  // namespace spotdiff
