#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/CloudGateway.h"
#include "cloud/CloudSettings.h"
#include "engine/Owner.h"
#include "platform/AwsJsonService.h"
#include "platform/S3ObjectStore.h"
#include "platform/SigV4Signer.h"

namespace spotdiff {

// The cloud gateway on the provider's real services: the anonymous identity service (GetId
// and GetCredentialsForIdentity, sent unsigned as the service wants them) and the table
// service's JSON protocol, signed with the temporary credentials the identity service hands
// out for the cloud id ("X-Amz-Security-Token"). The pool and region follow the user type
// (Rebuild); until the first Rebuild the test pool is used.
//
// The object store is signed the same way: StorageCredentials() hands it a credential source
// that obtains the identity's temporary credentials on the store's request threads.
//
// Every request runs off the main loop; its answer is delivered on the main loop of the engine
// current when it was made, in a later frame, and dropped when the gateway is gone by then.
// A refused request is answered once, as failed, and never repeated (only temporary
// credentials the service reports expired are renewed, once). Credentials, tokens and
// signatures stay in memory and never reach the log.
class ProviderCloudGateway : public CloudGateway {
  public:
    // `fixedCredentials`: sign the table requests with this key pair instead of credentials
    // from the identity service (a player's own long-lived key, or a test's).
    explicit ProviderCloudGateway(CloudSettings settings,
                                  std::optional<platform::SigV4Credentials> fixedCredentials = {});
    ~ProviderCloudGateway() override;

    CloudSendStatus UpdateItem(const std::string& table, std::vector<AttributeField> key,
                               std::vector<AttributeField> attributes,
                               std::function<void(bool success)> done) override;
    CloudSendStatus GetItem(
        const std::string& table, std::vector<AttributeField> key,
        std::function<void(bool success, std::optional<CloudItem>)> done) override;
    CloudSendStatus FetchIdentity(std::function<void(std::string id)> done) override;
    std::string CachedIdentity() override;
    void ClearCachedIdentity() override;
    void Rebuild(GameUser user) override;
    CloudSendStatus CallTable(const std::string& action, nlohmann::json request,
                              std::function<void(const TableAnswer&)> done) override;
    void IdentityStored(const std::string& id) override;

    // The credentials the object store signs with: the temporary credentials the identity
    // service issues for the stored cloud id (else the id the identity client keeps, else a
    // new id it is given, which it then keeps), or the fixed key pair. Safe to call from any
    // thread; it blocks while it asks the identity service. Empty credentials (the store then
    // refuses the request unsent) when none can be obtained or the gateway is gone. Follows
    // every Rebuild.
    platform::S3CredentialSource StorageCredentials();

    // The pool and region in use.
    const std::string& Pool() const { return pool_; }
    const std::string& Region() const { return region_; }
    // How many times the credentials and clients were built.
    int Builds() const { return builds_; }

    // A table value of the service's protocol for `field` ({"S": ...}, {"N": ...},
    // {"BOOL": true}), and back (a value of another kind comes back as its JSON text).
    static nlohmann::json ToTableValue(const AttributeField& field);
    static std::optional<AttributeField> FromTableValue(const std::string& name,
                                                        const nlohmann::json& value);

  private:
    // What the table requests are signed with, shared with the request threads.
    struct Signing {
        std::mutex mutex;
        std::optional<platform::SigV4Credentials> fixed;
        std::string identityId;
        platform::SigV4Credentials temporary;
        double expiresAt = 0.0;  // seconds since the epoch
    };
    struct Clients {
        std::string pool;
        std::shared_ptr<platform::AwsJsonService> identity;
        std::shared_ptr<platform::AwsJsonService> table;
    };
    // What the request threads read of the gateway: the current clients and signing, the
    // stored cloud id, and the identity ids the identity service gave, by pool.
    struct Shared {
        std::mutex mutex;
        Clients clients;
        std::shared_ptr<Signing> signing;
        std::string storedId;
        std::map<std::string, std::string> cachedIdentities;
    };

    // Credentials to sign with for `identityId`: the fixed pair, or temporary ones kept in
    // `signing` or obtained from the identity service. Blocks; a failure is the answer.
    static platform::AwsJsonAnswer ObtainCredentials(platform::AwsJsonService& identity,
                                                     Signing& signing,
                                                     const std::string& identityId,
                                                     platform::SigV4Credentials& credentials,
                                                     bool& temporary);

    // A table request chain on a worker: credentials for `identityId`, then the call.
    std::shared_ptr<platform::AwsJsonOperation> StartTableCall(std::string action,
                                                               nlohmann::json body);
    static platform::AwsJsonAnswer TableCall(platform::AwsJsonService& table,
                                             platform::AwsJsonService& identity, Signing& signing,
                                             const std::string& identityId,
                                             const std::string& action, const nlohmann::json& body);
    // Delivers `operation`'s answer to `deliver` on the main loop.
    void Deliver(std::shared_ptr<platform::AwsJsonOperation> operation,
                 std::function<void(const platform::AwsJsonAnswer&)> deliver);
    engine::Routine AwaitAnswer(std::shared_ptr<platform::AwsJsonOperation> operation, Clients keep,
                                std::function<void(const platform::AwsJsonAnswer&)> deliver);
    static void LogFailure(const platform::AwsJsonAnswer& answer);

    CloudSettings settings_;
    std::string pool_;
    std::string region_;
    int builds_ = 0;
    Clients clients_;
    std::shared_ptr<Signing> signing_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    engine::Owner owner_;
};

}  // namespace spotdiff
