#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/GameUser.h"
#include "profile/AttributeField.h"

namespace spotdiff {

// Whether a request left the device. An offline gateway answers Offline at once and never
// calls the request's answer back.
enum class CloudSendStatus {
    Sent,
    Offline,
};

// The seam between the cloud layer and the cloud provider: the table service and the anonymous
// identity. The cloud layer decides what to read and write; a gateway only carries it.
//
// Until a real gateway is installed the current one is offline: it sends nothing, answers
// Offline, and calls nothing back, so offline play never sees a cloud answer.
//
// Answers arrive later on the main loop (a gateway that works on another thread hands them to
// the main loop before calling back). Main loop only.
class CloudGateway {
  public:
    virtual ~CloudGateway() = default;

    // Sets (adds or overwrites) `attributes` on the row of `table` with the key attributes
    // `key`; other attributes of the row stay as they are. `done` receives whether the service
    // accepted the write.
    virtual CloudSendStatus UpdateItem(const std::string& table, std::vector<AttributeField> key,
                                       std::vector<AttributeField> attributes,
                                       std::function<void(bool success)> done) = 0;
    // Reads the row of `table` with the key attributes `key`. `done` receives whether the
    // read worked and the row (none when the table holds no such row).
    virtual CloudSendStatus GetItem(
        const std::string& table, std::vector<AttributeField> key,
        std::function<void(bool success, std::optional<CloudItem>)> done) = 0;
    // Asks the identity service for a new anonymous cloud id. `done` receives the id, empty
    // when the service refused or could not be reached. A received id is also kept in the
    // identity client's cache (CachedIdentity).
    virtual CloudSendStatus FetchIdentity(std::function<void(std::string id)> done) = 0;

    // The identity id the current pool's identity client keeps from an earlier answer, empty
    // when it keeps none.
    virtual std::string CachedIdentity() { return std::string(); }
    // Forgets that id, so that the next FetchIdentity is given a new one.
    virtual void ClearCachedIdentity() {}
    // Drops the credentials and the clients and builds them again for the identity pool and
    // region of `user` (Live: the live pool; any other: the test pool).
    virtual void Rebuild(GameUser /*user*/) {}

    // One page of a query: the items, or none when the read failed; `completed` on the last.
    using QueryPage =
        std::function<void(std::optional<std::vector<CloudItem>> items, bool completed)>;
    // Reads the rows of `table` (through its index `index` when not empty) whose attribute
    // `condition.attributeName` equals `condition.attributeValue`, ascending, page by page;
    // a failed page ends the read.
    virtual CloudSendStatus Query(const std::string& /*table*/, const std::string& /*index*/,
                                  AttributeField /*condition*/, QueryPage /*done*/) {
        return CloudSendStatus::Offline;
    }

    // The installed gateway, else the offline one; never null. Held by the caller for the
    // length of a request, so a gateway replaced meanwhile lives until the request is made.
    static std::shared_ptr<CloudGateway> Current();
    // Installs `gateway` (shared with whoever made it); null goes back to offline.
    static void Install(std::shared_ptr<CloudGateway> gateway);
    // Whether a gateway other than the offline one is installed.
    static bool IsInstalled();
};

}  // namespace spotdiff
