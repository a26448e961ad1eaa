#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "profile/AttributeField.h"
#include "profile/UserProfileData.h"

namespace spotdiff {

struct LevelImageData;

// The attribute lists the cloud layer sends, built from local state alone: pure functions, so
// what a change sends is known without a network.
class CloudAttributes {
  public:
    using Kind = UserProfileData::fieldToUpdateInAWS;

    // The attributes one single-field update of `record` sets on the player's cloud profile
    // row, in the order they are sent. `totalInApps` is the stored purchase counter (sent by
    // the TotalInApps kind). Kinds that carry no attribute of their own (the two reveal powers,
    // font, hintsToAdd, TotalAdSeen_10) and values outside the enum give the empty list:
    // nothing is sent for them.
    static std::vector<AttributeField> ForKind(const UserProfileData& record, Kind kind,
                                               int totalInApps);

    // The mode marks of one level's cloud row: the four completions as booleans, then the
    // collected differences when there are any.
    static std::vector<AttributeField> ForLevel(const LevelImageData& entry);

    static AttributeField Number(std::string name, long long value);
    static AttributeField Text(std::string name, std::string value);
    static AttributeField Boolean(std::string name, bool value);
    // List entries joined by "," with no trailing separator; the empty list gives "".
    static std::string Join(const std::vector<std::string>& entries);
    // The reverse of Join; the empty text gives the empty list.
    static std::vector<std::string> Split(std::string_view text);
};

}  // namespace spotdiff
