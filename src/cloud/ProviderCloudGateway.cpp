#include "cloud/ProviderCloudGateway.h"

#include <chrono>
#include <utility>

#include "cloud/AWSManager.h"
#include "engine/Log.h"
#include "engine/Ref.h"

namespace spotdiff {

namespace {

constexpr std::string_view kTag = "CloudGateway";
// Temporary credentials this close to their end are renewed before a request.
constexpr double kRenewBeforeSeconds = 60.0;
// A query that pages on beyond this many pages is a fault of the service.
constexpr int kMaxQueryPages = 1000;

double EpochSeconds() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string RegionalEndpoint(const std::string& service, const std::string& region) {
    return "https://" + service + "." + region + ".amazonaws.com";
}

nlohmann::json KeyOf(const std::vector<AttributeField>& key) {
    nlohmann::json object = nlohmann::json::object();
    for (const AttributeField& field : key)
        object[field.attributeName] = ProviderCloudGateway::ToTableValue(field);
    return object;
}

std::optional<CloudItem> ItemOf(const nlohmann::json& item) {
    if (!item.is_object())
        return std::nullopt;
    CloudItem fields;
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
    signing_->fixed = std::move(fixed);
    Rebuild(GameUser::NotDefined);
}

ProviderCloudGateway::~ProviderCloudGateway() = default;

void ProviderCloudGateway::Rebuild(GameUser user) {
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
    signing->fixed = signing_->fixed;
    signing_ = signing;
    clients_.pool = pool_;
    clients_.identity = std::make_shared<platform::AwsJsonService>(identity, nullptr);
    clients_.table = std::make_shared<platform::AwsJsonService>(table, nullptr);
    ++builds_;
}

std::string ProviderCloudGateway::CachedIdentity() {
    const auto found = cachedIdentities_.find(pool_);
    return found != cachedIdentities_.end() ? found->second : std::string();
}

void ProviderCloudGateway::ClearCachedIdentity() {
    cachedIdentities_.erase(pool_);
    std::lock_guard<std::mutex> lock(signing_->mutex);
    signing_->identityId.clear();
    signing_->temporary = {};
    signing_->expiresAt = 0.0;
}

CloudSendStatus ProviderCloudGateway::FetchIdentity(std::function<void(std::string id)> done) {
    if (pool_.empty())
        return CloudSendStatus::Offline;
    const std::string pool = pool_;
    auto operation = clients_.identity->Start("GetId", {{"IdentityPoolId", pool}});
    Deliver(operation, [this, pool, done = std::move(done)](const platform::AwsJsonAnswer& answer) {
        std::string id;
        if (answer.Ok())
            id = answer.body.value("IdentityId", std::string());
        else
            LogFailure(answer);
        if (!id.empty())
            cachedIdentities_[pool] = id;
        if (done)
            done(id);
    });
    return CloudSendStatus::Sent;
}

platform::AwsJsonAnswer ProviderCloudGateway::TableCall(
    platform::AwsJsonService& table, platform::AwsJsonService& identity, Signing& signing,
    const std::string& identityId, const std::string& action, const nlohmann::json& body) {
    for (int attempt = 0;; ++attempt) {
        platform::SigV4Credentials credentials;
        bool temporary = false;
        {
            std::lock_guard<std::mutex> lock(signing.mutex);
            if (signing.fixed) {
                credentials = *signing.fixed;
            } else {
                temporary = true;
                if (signing.identityId == identityId &&
                    signing.expiresAt - EpochSeconds() > kRenewBeforeSeconds)
                    credentials = signing.temporary;
            }
        }
        if (temporary && credentials.accessKeyId.empty()) {
            if (identityId.empty()) {
                platform::AwsJsonAnswer none;
                none.failure = platform::AwsJsonAnswer::Failure::Refused;
                none.message = "dynamodb " + action + ": no cloud id to obtain credentials for";
                return none;
            }
            const platform::AwsJsonAnswer issued =
                identity.CallNow("GetCredentialsForIdentity", {{"IdentityId", identityId}});
            if (!issued.Ok())
                return issued;
            const nlohmann::json given = issued.body.value("Credentials", nlohmann::json::object());
            credentials.accessKeyId = given.value("AccessKeyId", std::string());
            credentials.secretAccessKey = given.value("SecretKey", std::string());
            credentials.sessionToken = given.value("SessionToken", std::string());
            const nlohmann::json expiration = given.value("Expiration", nlohmann::json());
            std::lock_guard<std::mutex> lock(signing.mutex);
            signing.identityId = identityId;
            signing.temporary = credentials;
            signing.expiresAt = expiration.is_number() ? expiration.get<double>() : 0.0;
        }
        platform::AwsJsonAnswer answer = table.CallNowAs(action, body, &credentials);
        // Credentials the service calls expired are renewed once; every other refusal stands.
        if (temporary && attempt == 0 && answer.errorType == "ExpiredTokenException") {
            std::lock_guard<std::mutex> lock(signing.mutex);
            signing.temporary = {};
            signing.expiresAt = 0.0;
            continue;
        }
        return answer;
    }
}

std::shared_ptr<platform::AwsJsonOperation> ProviderCloudGateway::StartTableCall(
    std::string action, nlohmann::json body) {
    std::string identityId = AWSManager::UniqueId();
    if (identityId.empty())
        identityId = CachedIdentity();
    std::shared_ptr<Signing> signing = signing_;
    std::shared_ptr<platform::AwsJsonService> identity = clients_.identity;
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
    nlohmann::json names = nlohmann::json::object();
    nlohmann::json values = nlohmann::json::object();
    std::string expression;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const std::string index = std::to_string(i);
        names["#a" + index] = attributes[i].attributeName;
        values[":v" + index] = ToTableValue(attributes[i]);
        expression += (i == 0 ? "SET " : ", ") + ("#a" + index) + " = :v" + index;
    }
    nlohmann::json body = {{"TableName", table}, {"Key", KeyOf(key)}};
    if (!attributes.empty()) {
        body["UpdateExpression"] = expression;
        body["ExpressionAttributeNames"] = names;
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
                const auto item = answer.body.find("Item");
                done(true, item != answer.body.end() ? ItemOf(*item) : std::nullopt);
            });
    return CloudSendStatus::Sent;
}

CloudSendStatus ProviderCloudGateway::Query(const std::string& table, const std::string& index,
                                            AttributeField condition, QueryPage done) {
    nlohmann::json body = {{"TableName", table},
                           {"KeyConditionExpression", "#k = :v"},
                           {"ExpressionAttributeNames", {{"#k", condition.attributeName}}},
                           {"ExpressionAttributeValues", {{":v", ToTableValue(condition)}}},
                           {"ScanIndexForward", true}};
    if (!index.empty())
        body["IndexName"] = index;
    std::string identityId = AWSManager::UniqueId();
    if (identityId.empty())
        identityId = CachedIdentity();
    std::shared_ptr<Signing> signing = signing_;
    std::shared_ptr<platform::AwsJsonService> identity = clients_.identity;
    // Every page is read on the worker; the answer carries them as {"pages": [...]} and,
    // when a page failed, that page's failure.
    auto operation = clients_.table->StartChain(
        [signing, identity, identityId, body = std::move(body)](
            platform::AwsJsonService& service, platform::AwsJsonOperation& done_) mutable {
            platform::AwsJsonAnswer all;
            all.body = {{"pages", nlohmann::json::array()}};
            for (int page = 0; page < kMaxQueryPages; ++page) {
                platform::AwsJsonAnswer answer =
                    TableCall(service, *identity, *signing, identityId, "Query", body);
                if (!answer.Ok()) {
                    answer.body = all.body;
                    done_.Complete(std::move(answer));
                    return;
                }
                all.body["pages"].push_back(answer.body.value("Items", nlohmann::json::array()));
                const auto next = answer.body.find("LastEvaluatedKey");
                if (next == answer.body.end() || !next->is_object() || next->empty())
                    break;
                body["ExclusiveStartKey"] = *next;
            }
            done_.Complete(std::move(all));
        });
    Deliver(operation, [done = std::move(done)](const platform::AwsJsonAnswer& answer) {
        if (!answer.Ok())
            LogFailure(answer);
        if (!done)
            return;
        const nlohmann::json pages = answer.body.value("pages", nlohmann::json::array());
        for (std::size_t i = 0; i < pages.size(); ++i) {
            std::vector<CloudItem> items;
            for (const nlohmann::json& item : pages[i]) {
                if (std::optional<CloudItem> read = ItemOf(item))
                    items.push_back(std::move(*read));
            }
            done(std::move(items), answer.Ok() && i + 1 == pages.size());
        }
        // A read cut off by a failed page still ends, as failed.
        if (!answer.Ok())
            done(std::nullopt, true);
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
    engine::Ref<engine::Owner> alive(&owner_);
    co_await operation;
    if (alive)
        deliver(operation->Answer());
    (void)keep;
}

void ProviderCloudGateway::LogFailure(const platform::AwsJsonAnswer& answer) {
    using Failure = platform::AwsJsonAnswer::Failure;
    if (answer.failure == Failure::Cancelled)
        return;
    const char* what = answer.failure == Failure::Refused       ? "refused"
                       : answer.failure == Failure::Unreachable ? "unreachable"
                                                                : "failed";
    engine::LogWarning(kTag) << "request " << what << ": " << answer.message;
}

nlohmann::json ProviderCloudGateway::ToTableValue(const AttributeField& field) {
    switch (field.dataType) {
        case DataType::Number:
            return {{"N", field.attributeValue}};
        case DataType::Boolean:
            return {{"BOOL", field.attributeValue == "True" || field.attributeValue == "true"}};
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
    if (kind == "NULL")
        return std::nullopt;
    return AttributeField(name, inner.dump(), DataType::String);
}

}  // namespace spotdiff
