#pragma once

#include "profile/AttributeField.h"

namespace spotdiff {

class UserProfileData;

// The plain fields of the player record that a copy of the cloud profile row takes over by
// attribute name: balances, duel results, hints, the chapter, names, consent fields and the
// owned items. Pure over the record: nothing is saved, sent or announced.
//
// A number or boolean whose text does not read as one is skipped, never half-applied; an
// empty name keeps the record's name, as the name setters do; owned-item lists are the
// cloud's ","-joined text split again.
class CloudRecordCopy {
  public:
    // Applies one attribute when it names a plain field; false when it does not (the caller's
    // own attributes: the cloud id, the grant, achievements, unlock levels, counters).
    static bool ApplyField(UserProfileData& record, const AttributeField& attribute);
};

}  // namespace spotdiff
