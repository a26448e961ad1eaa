#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Notice.h"
#include "frame/Singleton.h"
#include "profile/AttributeField.h"

namespace spotdiff {

// The cloud layer's gateway object: the start of the cloud layer, the anonymous cloud id and
// the table writes the rest of the game sends. Requests go through the installed CloudGateway;
// offline (none installed) nothing leaves the device and no answer ever comes back.
//
// One per run, placed in the main scene; reached through Instance() (which creates it when
// none exists) or Existing() (which never does, for code that must not bring the cloud layer
// up as a side effect). Main loop only.
class AWSManager : public Singleton<AWSManager> {
  public:
    // Stored settings: the cloud id, and the test-device flag (-1 or absent: not determined,
    // 0 no, 1 yes).
    static constexpr std::string_view kUniqueIdKey = "UserUniqueId";
    static constexpr std::string_view kLocalTestDeviceKey = "isLocalTestDevice";

    // Raised with true when the cloud layer starts.
    static inline engine::Notice<bool> OnAWSInitDone;
    // Raised with true whenever the cloud id has become available.
    static inline engine::Notice<bool> OnAWSUniqueIdFatched;

    // Set once by callInitOfAwsData; every cloud request needs it.
    bool isAWSAvailable = false;
    // -1 not determined, 0 no, 1 yes.
    int isLocalTestDevice = -1;

    // The cloud id: the stored "UserUniqueId", empty when none is stored (or there is no
    // settings store). Writing stores it.
    static std::string UniqueId();
    static void UniqueId(const std::string& id);

    // Starts the cloud layer, once per gateway object (later calls do nothing): marks it
    // available, runs the test-device check, raises OnAWSInitDone(true), then fetches a cloud
    // id when none is stored or raises OnAWSUniqueIdFatched(true) when one is.
    void callInitOfAwsData();

    // Asks the gateway for a new cloud id; a non-empty answer is stored and announced through
    // OnAWSUniqueIdFatched(true). Offline, before the start, or on a refusal nothing changes
    // (the next start or session asks again).
    void FetchUniqueId();

    // Whether this device is an in-house test device, from the flag or its stored copy; false
    // while that is not determined.
    bool isTestDevice();

    // Sets `attributes` on the player's cloud profile row (key "UniqueId" = the cloud id).
    // `done` receives the service's answer; it is never called when nothing was sent. False
    // (nothing sent) before the start, without a cloud id, or offline.
    static bool UpdateProfileItem(std::vector<AttributeField> attributes,
                                  std::function<void(bool success)> done);
    // Sets `attributes` on the row of `table` keyed by `key`, under the same conditions.
    static bool UpdateItem(const std::string& table, std::vector<AttributeField> key,
                           std::vector<AttributeField> attributes,
                           std::function<void(bool success)> done);

  protected:
    void OnDestroy() override;

  private:
    // Whether requests may leave: a started gateway object and a cloud id.
    static bool CanSend();
};

}  // namespace spotdiff
