/*
 * Turns gateway calls into JSON requests for the identity and table services and brings the
 * answers back to the main loop. A table call starts in StartTableCall, which picks the cloud id
 * and hands a worker the clients and signing state; there TableCall obtains credentials and sends,
 * and Deliver passes the answer to the callback. StorageCredentials is a separate way in, from the
 * object store's threads, and reads only what Shared holds, so Rebuild has to publish its new
 * clients there too. Shared and Signing have a mutex each, and the two are never held at once.
 */
#include "cloud/ProviderCloudGateway.h"

#include <chrono>
#include <utility>

#include "cloud/AWSManager.h"
#include "cloud/CloudTableRequests.h"
#include "engine/Log.h"
#include "engine/Ref.h"

namespace spotdiff {

namespace {

constexpr std::string_view kTag = "CloudGateway";
// Temporary credentials this close to their end are renewed before a request.
constexpr double kRenewBeforeSeconds = 60.0;

double EpochSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string RegionalEndpoint(const std::string& service, const std::string& region) {
    return "https://" + service + "." + region + ".amazonaws.com";
}

nlohmann::json KeyOf(const std::vector<AttributeField>& key) {
    // Made an object up front, since a default json value is null and an empty key would otherwise
    // be sent as null.
    nlohmann::json object = nlohmann::json::object();
    for (const AttributeField& field : key)
        object[field.attributeName] = ProviderCloudGateway::ToTableValue(field);
    return object;
}

std::optional<CloudItem> ItemOf(const nlohmann::json& item) {
    if (!item.is_object())
        return std::nullopt;
    CloudItem fields;
    // Fields that FromTableValue gives up on are left out, so the item can hold fewer fields than
    // the answer; an empty object yields an empty item, not nullopt.
    for (const auto& [name, value] : item.items()) {
        if (std::optional<AttributeField> field = ProviderCloudGateway::FromTableValue(name, value))
            fields.push_back(std::move(*field));
    }
    return fields;
}

}  // namespace

ProviderCloudGateway::ProviderCloudGateway(CloudSettings settings,
                                           std::optional<platform::SigV4Credentials> fixed)
    : settings_(std::move(settings)), signing_(std::make_shared<Signing>()) {
    // Has to precede Rebuild, which replaces signing_ and carries the fixed pair over from the old
    // one.
    signing_->fixed = std::move(fixed);
    Rebuild(GameUser::NotDefined);
}

ProviderCloudGateway::~ProviderCloudGateway() = default;

void ProviderCloudGateway::Rebuild(GameUser user) {
    // Whatever is not Live uses the test pool, including the NotDefined passed by the constructor.
    const bool live = user == GameUser::Live;
    pool_ = live ? settings_.livePool : settings_.testPool;
    region_ = live ? settings_.liveRegion : settings_.testRegion;
    auto endpoint = [this](const std::string& service) {
        return settings_.endpoint.empty() ? RegionalEndpoint(service, region_) : settings_.endpoint;
    };
    platform::AwsJsonSettings identity;
    identity.endpoint = endpoint("cognito-identity");
    identity.region = region_;
    identity.service = "cognito-identity";
    identity.targetPrefix = "AWSCognitoIdentityService";
    identity.contentType = "application/x-amz-json-1.1";
    platform::AwsJsonSettings table;
    table.endpoint = endpoint("dynamodb");
    table.region = region_;
    table.service = "dynamodb";
    table.targetPrefix = "DynamoDB_20120810";
    table.contentType = "application/x-amz-json-1.0";

    // Requests still travelling keep the clients they were made with.
    auto signing = std::make_shared<Signing>();
    // A fresh Signing keeps temporary credentials of the previous pool from signing for the new
    // one. The fixed pair is read without the mutex because it is not written again once a Signing
    // is in use.
    signing->fixed = signing_->fixed;
    signing_ = signing;
    clients_.pool = pool_;
    clients_.identity = std::make_shared<platform::AwsJsonService>(identity, nullptr);
    clients_.table = std::make_shared<platform::AwsJsonService>(table, nullptr);
    ++builds_;
    // Published under one lock so a storage thread cannot pair the new clients with the old
    // signing state. cachedIdentities stays, being keyed by pool: switching back to a pool finds
    // its earlier id.
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->clients = clients_;
    shared_->signing = signing_;
    shared_->storedId = AWSManager::UniqueId();
}

void ProviderCloudGateway::IdentityStored(const std::string& id) {
    // Kept as a copy because the storage credential source runs on other threads and reads the id
    // from Shared instead of asking AWSManager.
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->storedId = id;
}

std::string ProviderCloudGateway::CachedIdentity() {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    const auto found = shared_->cachedIdentities.find(pool_);
    return found != shared_->cachedIdentities.end() ? found->second : std::string();
}

void ProviderCloudGateway::ClearCachedIdentity() {
    {
        // Only the current pool's id is dropped. This lock ends before the next is taken, so no
        // lock order between the two mutexes arises.
        std::lock_guard<std::mutex> lock(shared_->mutex);
        shared_->cachedIdentities.erase(pool_);
    }
    std::lock_guard<std::mutex> lock(signing_->mutex);
    // Clearing the id alone would not be enough: a later call with an empty id would match it.
    // With expiresAt at 0 the age test fails in that case too.
    signing_->identityId.clear();
    signing_->temporary = {};
    signing_->expiresAt = 0.0;
}

CloudSendStatus ProviderCloudGateway::FetchIdentity(std::function<void(std::string id)> done) {
    if (pool_.empty())
        return CloudSendStatus::Offline;
    // Copied because a Rebuild may change pool_ before the answer arrives, and the id belongs to
    // the pool it was asked from.
    const std::string pool = pool_;
    auto operation = clients_.identity->Start("GetId", {{"IdentityPoolId", pool}});
    Deliver(operation, [this, pool, done = std::move(done)](const platform::AwsJsonAnswer& answer) {
        std::string id;
        if (answer.Ok())
            id = answer.body.value("IdentityId", std::string());
        else
            LogFailure(answer);
        // The lock ends before done runs, so a callback that calls CachedIdentity does not block
        // on the same mutex. A failed request still reaches done, with an empty id, and leaves the
        // cached one alone.
        if (!id.empty()) {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            shared_->cachedIdentities[pool] = id;
        }
        if (done)
            done(id);
    });
    return CloudSendStatus::Sent;
}

platform::AwsJsonAnswer ProviderCloudGateway::ObtainCredentials(
    platform::AwsJsonService& identity, Signing& signing, const std::string& identityId,
    platform::SigV4Credentials& credentials, bool& temporary) {
    {
        // The fixed pair comes first, then stored credentials of the same id with more than 60
        // seconds left: at 61 they are reused, at 45 new ones are requested. The default answer
        // returned here counts as success. The lock is let go before the network call so that
        // other threads do not wait on it; two of them may then both ask, and the later result is
        // kept.
        std::lock_guard<std::mutex> lock(signing.mutex);
        if (signing.fixed) {
            credentials = *signing.fixed;
            temporary = false;
            return {};
        }
        temporary = true;
        if (signing.identityId == identityId &&
            signing.expiresAt - EpochSeconds() > kRenewBeforeSeconds) {
            credentials = signing.temporary;
            return {};
        }
    }
    // Comes after the fixed pair, which needs no cloud id.
    if (identityId.empty()) {
        platform::AwsJsonAnswer none;
        none.failure = platform::AwsJsonAnswer::Failure::Refused;
        none.message = "no cloud id to obtain credentials for";
        return none;
    }
    const platform::AwsJsonAnswer issued =
        identity.CallNow("GetCredentialsForIdentity", {{"IdentityId", identityId}});
    if (!issued.Ok())
        return issued;
    const nlohmann::json given = issued.body.value("Credentials", nlohmann::json::object());
    if (!given.is_object()) {
        platform::AwsJsonAnswer broken;
        broken.failure = platform::AwsJsonAnswer::Failure::Invalid;
        broken.message = "cognito-identity GetCredentialsForIdentity: no credentials in the answer";
        return broken;
    }
    // A missing or non-string member reads as empty text; get would throw on another type.
    const auto text = [&given](const char* name) {
        const auto found = given.find(name);
        return found != given.end() && found->is_string() ? found->get<std::string>()
                                                          : std::string();
    };
    credentials.accessKeyId = text("AccessKeyId");
    credentials.secretAccessKey = text("SecretKey");
    credentials.sessionToken = text("SessionToken");
    const auto expiration = given.find("Expiration");
    std::lock_guard<std::mutex> lock(signing.mutex);
    signing.identityId = identityId;
    signing.temporary = credentials;
    // Without a numeric Expiration the credentials are not reused: 0 counts as long expired, so
    // the next call asks again.
    signing.expiresAt =
        expiration != given.end() && expiration->is_number() ? expiration->get<double>() : 0.0;
    return {};
}

platform::AwsJsonAnswer ProviderCloudGateway::TableCall(
    platform::AwsJsonService& table, platform::AwsJsonService& identity, Signing& signing,
    const std::string& identityId, const std::string& action, const nlohmann::json& body) {
    // At most two rounds: an expired token in the first clears the stored credentials and goes
    // round again, while the second returns whatever it gets. The fixed pair is excluded because
    // asking again would yield the same pair.
    for (int attempt = 0;; ++attempt) {
        platform::SigV4Credentials credentials;
        bool temporary = false;
        platform::AwsJsonAnswer obtained =
            ObtainCredentials(identity, signing, identityId, credentials, temporary);
        if (!obtained.Ok()) {
            obtained.message = "dynamodb " + action + ": " + obtained.message;
            return obtained;
        }
        platform::AwsJsonAnswer answer = table.CallNowAs(action, body, &credentials);
        // Credentials the service calls expired are renewed once; every other refusal stands.
        if (temporary && attempt == 0 && answer.errorType == "ExpiredTokenException") {
            // expiresAt has to be reset as well, since by the local clock the credentials may
            // still look valid and ObtainCredentials would hand them out again.
            std::lock_guard<std::mutex> lock(signing.mutex);
            signing.temporary = {};
            signing.expiresAt = 0.0;
            continue;
        }
        return answer;
    }
}

platform::S3CredentialSource ProviderCloudGateway::StorageCredentials() {
    // Weak, so a source still held by the store does not keep Shared alive after the gateway is
    // gone. While a call runs, the locked pointer does keep it.
    std::weak_ptr<Shared> link = shared_;
    return [link]() -> platform::SigV4Credentials {
        const std::shared_ptr<Shared> shared = link.lock();
        if (!shared)
            return {};
        std::shared_ptr<Signing> signing;
        std::shared_ptr<platform::AwsJsonService> identity;
        std::string pool;
        std::string id;
        {
            // Everything needed is copied in one go and the lock released, because the calls below
            // block on the network and a Rebuild in between must not mix pools.
            std::lock_guard<std::mutex> lock(shared->mutex);
            signing = shared->signing;
            identity = shared->clients.identity;
            pool = shared->clients.pool;
            id = shared->storedId;
            if (id.empty()) {
                const auto found = shared->cachedIdentities.find(pool);
                if (found != shared->cachedIdentities.end())
                    id = found->second;
            }
        }
        if (!signing || !identity)
            return {};
        // With a fixed pair no id is needed, so GetId is not called for one.
        bool fixed = false;
        {
            std::lock_guard<std::mutex> lock(signing->mutex);
            fixed = signing->fixed.has_value();
        }
        if (id.empty() && !fixed && !pool.empty()) {
            // As the identity client does for any client it signs for: a new id, kept.
            const platform::AwsJsonAnswer given =
                identity->CallNow("GetId", {{"IdentityPoolId", pool}});
            const auto found =
                given.body.is_object() ? given.body.find("IdentityId") : given.body.end();
            // The store refuses the request unsigned and its caller says why.
            if (!given.Ok() || found == given.body.end() || !found->is_string())
                return {};
            id = found->get<std::string>();
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->cachedIdentities.emplace(pool, id);
        }
        platform::SigV4Credentials credentials;
        bool temporary = false;
        const platform::AwsJsonAnswer obtained =
            ObtainCredentials(*identity, *signing, id, credentials, temporary);
        return obtained.Ok() ? credentials : platform::SigV4Credentials();
    };
}

std::shared_ptr<platform::AwsJsonOperation> ProviderCloudGateway::StartTableCall(
    std::string action, nlohmann::json body) {
    // The id is settled before the worker starts: the stored one, else the one cached for the
    // pool. If both are empty the chain still runs, but ends as refused without a table request
    // unless a fixed pair is set.
    std::string identityId = AWSManager::UniqueId();
    IdentityStored(identityId);
    if (identityId.empty())
        identityId = CachedIdentity();
    std::shared_ptr<Signing> signing = signing_;
    std::shared_ptr<platform::AwsJsonService> identity = clients_.identity;
    // The lambda holds shared pointers and copies, not this, so the worker can finish after the
    // gateway is destroyed or rebuilt.
    return clients_.table->StartChain(
        [signing, identity, identityId, action = std::move(action), body = std::move(body)](
            platform::AwsJsonService& table, platform::AwsJsonOperation& operation) {
            operation.Complete(TableCall(table, *identity, *signing, identityId, action, body));
        });
}

CloudSendStatus ProviderCloudGateway::UpdateItem(const std::string& table,
                                                 std::vector<AttributeField> key,
                                                 std::vector<AttributeField> attributes,
                                                 std::function<void(bool success)> done) {
    // The update text the table operations write ("SET a = :a,b = :b").
    nlohmann::json values = nlohmann::json::object();
    // The placeholder names have to match those UpdateText writes. A Number attribute named score
    // with the text 5 becomes ":score": {"N": "5"}.
    for (const AttributeField& attribute : attributes)
        values[":" + attribute.attributeName] = ToTableValue(attribute);
    nlohmann::json body = {{"TableName", table}, {"Key", KeyOf(key)}};
    // DynamoDB refuses an empty expression or an empty value map, so with no attributes both are
    // left out and only the key is sent.
    if (!attributes.empty()) {
        body["UpdateExpression"] = UpdateText(attributes, UpdateExpressionType::SET);
        body["ExpressionAttributeValues"] = values;
    }
    Deliver(StartTableCall("UpdateItem", std::move(body)),
            [done = std::move(done)](const platform::AwsJsonAnswer& answer) {
                if (!answer.Ok())
                    LogFailure(answer);
                if (done)
                    done(answer.Ok());
            });
    return CloudSendStatus::Sent;
}

CloudSendStatus ProviderCloudGateway::GetItem(
    const std::string& table, std::vector<AttributeField> key,
    std::function<void(bool success, std::optional<CloudItem>)> done) {
    Deliver(StartTableCall("GetItem", {{"TableName", table}, {"Key", KeyOf(key)}}),
            [done = std::move(done)](const platform::AwsJsonAnswer& answer) {
                if (!answer.Ok())
                    LogFailure(answer);
                if (!done)
                    return;
                if (!answer.Ok()) {
                    done(false, std::nullopt);
                    return;
                }
                // DynamoDB leaves Item out when no item has the key. The caller then gets true
                // with nullopt, which sets an absent item apart from a failed request (false with
                // nullopt).
                const auto item = answer.body.find("Item");
                done(true, item != answer.body.end() ? ItemOf(*item) : std::nullopt);
            });
    return CloudSendStatus::Sent;
}

CloudSendStatus ProviderCloudGateway::CallTable(const std::string& action, nlohmann::json request,
                                                std::function<void(const TableAnswer&)> done) {
    Deliver(StartTableCall(action, std::move(request)),
            [done = std::move(done)](const platform::AwsJsonAnswer& answer) {
                if (!answer.Ok())
                    LogFailure(answer);
                if (!done)
                    return;
                TableAnswer delivered;
                delivered.ok = answer.Ok();
                delivered.message = answer.message;
                // The body is filled in on success only; after a failure the message carries the
                // reason.
                if (answer.Ok())
                    delivered.body = answer.body;
                done(delivered);
            });
    return CloudSendStatus::Sent;
}

void ProviderCloudGateway::Deliver(std::shared_ptr<platform::AwsJsonOperation> operation,
                                   std::function<void(const platform::AwsJsonAnswer&)> deliver) {
    owner_.StartCoroutine(AwaitAnswer(std::move(operation), clients_, std::move(deliver)));
}

engine::Routine ProviderCloudGateway::AwaitAnswer(
    std::shared_ptr<platform::AwsJsonOperation> operation, Clients keep,
    std::function<void(const platform::AwsJsonAnswer&)> deliver) {
    // Taken before the wait and tested after it: the gateway may be destroyed meanwhile, and
    // deliver can hold a bare this, as in FetchIdentity. operation and keep are by-value
    // parameters, so they live in the coroutine frame until it ends, even across a Rebuild.
    engine::Ref<engine::Owner> alive(&owner_);
    co_await operation;
    if (alive)
        deliver(operation->Answer());
    (void)keep;
}

void ProviderCloudGateway::LogFailure(const platform::AwsJsonAnswer& answer) {
    using Failure = platform::AwsJsonAnswer::Failure;
    // Cancelled requests leave no log line; kinds without a word of their own, such as Invalid,
    // are logged as failed.
    if (answer.failure == Failure::Cancelled)
        return;
    const char* what = answer.failure == Failure::Refused       ? "refused"
                       : answer.failure == Failure::Unreachable ? "unreachable"
                                                                : "failed";
    engine::LogWarning(kTag) << "cloud: request " << what << ": " << answer.message;
}

nlohmann::json ProviderCloudGateway::ToTableValue(const AttributeField& field) {
    switch (field.dataType) {
        case DataType::Number:
            // DynamoDB carries numbers as text, so the value goes through unchanged and keeps its
            // digits: 12 becomes {"N": "12"}.
            return {{"N", field.attributeValue}};
        case DataType::Boolean:
            // Text that does not read as a boolean is written as false.
            return {{"BOOL", ReadCloudBoolean(field.attributeValue).value_or(false)}};
        case DataType::String:
            break;
    }
    return {{"S", field.attributeValue}};
}

std::optional<AttributeField> ProviderCloudGateway::FromTableValue(const std::string& name,
                                                                   const nlohmann::json& value) {
    if (!value.is_object() || value.size() != 1)
        return std::nullopt;
    const auto entry = value.begin();
    const std::string& kind = entry.key();
    const nlohmann::json& inner = entry.value();
    if (kind == "S" && inner.is_string())
        return AttributeField(name, inner.get<std::string>(), DataType::String);
    if (kind == "N" && inner.is_string())
        return AttributeField(name, inner.get<std::string>(), DataType::Number);
    if (kind == "BOOL" && inner.is_boolean())
        return AttributeField(name, inner.get<bool>() ? "True" : "False", DataType::Boolean);
    // Tested before the fallback, which would turn {"NULL": true} into the text true.
    if (kind == "NULL")
        return std::nullopt;
    // Lists, maps and other kinds keep only their inner JSON: {"L": [{"S": "a"}]} gives
    // [{"S":"a"}] as a String. Written back through ToTableValue it becomes an S value, not a
    // list.
    return AttributeField(name, inner.dump(), DataType::String);
}

}  // namespace spotdiff
