#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

    // The answer of one table request: on success the service's answer as it came; on failure
    // the failure in words (already logged by the gateway).
    struct TableAnswer {
        bool ok = false;
        std::string message;
        nlohmann::json body;
    };
    // Sends one request of the table service's JSON protocol: `action` ("Query", "Scan",
    // "PutItem", "UpdateItem", "BatchWriteItem", "DeleteItem") with `request` as the service
    // reads it, unchanged. `done` receives the answer once.
    virtual CloudSendStatus CallTable(const std::string& /*action*/, nlohmann::json /*request*/,
                                      std::function<void(const TableAnswer&)> /*done*/) {
        return CloudSendStatus::Offline;
    }
    // Tells the gateway the cloud id now stored ("" once it is emptied), for the requests it
    // signs on other threads.
    virtual void IdentityStored(const std::string& /*id*/) {}

    // The installed gateway, else the offline one; never null. Held by the caller for the
    // length of a request, so a gateway replaced meanwhile lives until the request is made.
    static std::shared_ptr<CloudGateway> Current();
    // Installs `gateway` (shared with whoever made it); null goes back to offline.
    static void Install(std::shared_ptr<CloudGateway> gateway);
    // Whether a gateway other than the offline one is installed.
    static bool IsInstalled();
};

}  // namespace spotdiff
