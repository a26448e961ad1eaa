/*
 * Composes table requests, posts them from worker jobs and turns the answers into records or
 * tokens. A request goes from a maker through Wrap to Send, whose job posts it, parses the answer
 * and may renew the token before returning a closure that runs the callback. The cloud user id is
 * read before a job is queued and written in a job's closure, so the jobs themselves never touch
 * it. The token and the renewal flag are shared between jobs and guarded by state_.
 */
#include "cloud/AwsPhp.h"

#include <utility>

#include "cloud/AWSManager.h"
#include "engine/Log.h"

namespace spotdiff {

namespace {

constexpr const char* kTag = "AwsPhp";
constexpr const char* kGameName = "QJV";

const char* OperationName(AWSOperation operation) {
    switch (operation) {
        case AWSOperation::Update:
            return "Update";
        case AWSOperation::Insert:
            return "Insert";
        case AWSOperation::Scan:
            return "Scan";
        case AWSOperation::Quary:
            return "Quary";
    }
    // Reached only by a value outside the enumerators, since each case returns.
    return "Unknown";
}

// Needs both a completed transfer and a 2xx status: 204 passes, 302 does not.
bool Succeeded(const platform::WebResponse& response) {
    return response.Ok() && response.status >= 200 && response.status < 300;
}

// A string is returned bare and other values as JSON text, so a status sent as 302 or as "302"
// gives the same three characters.
template <typename Json>
std::string TextOf(const Json& value) {
    return value.is_string() ? value.template get<std::string>() : value.dump();
}

// The envelope's inner object: "resonse" first, else "response".
template <typename Json>
const Json* Envelope(const Json& body) {
    // A name whose value is not an object is passed over, so a null "resonse" still lets
    // "response" be found. The pointer returned points into body, which must outlive it.
    for (const char* name : {"resonse", "response"}) {
        if (const auto found = body.find(name); found != body.end() && found->is_object())
            return &*found;
    }
    return nullptr;
}

}  // namespace

AwsPhp::AwsPhp(AwsPhpSettings settings) : settings_(std::move(settings)) {
    // With both accessors filled here, later code can call them unchecked; calling an empty
    // std::function would throw.
    if (!settings_.readUniqueId)
        settings_.readUniqueId = [] { return AWSManager::UniqueId(); };
    if (!settings_.writeUniqueId)
        settings_.writeUniqueId = [](const std::string& id) { AWSManager::UniqueId(id); };
    SetUpEnvironment(true);
}

AwsPhp::~AwsPhp() {
    // Jobs capture this, so the workers are stopped while the members they use still exist.
    workers_.Stop();
}

void AwsPhp::SetUpEnvironment(bool /*isLiveEnv*/) {
    // Script names are appended directly, hence the closing slash. The origin should have none of
    // its own, or the path would begin with two.
    base_ = settings_.webApiOrigin + "/zugames/zuapi/";
}

bool AwsPhp::HoldsToken() {
    std::lock_guard<std::mutex> lock(state_);
    return !token_.empty();
}

std::string AwsPhp::UniqueId() const {
    return settings_.readUniqueId();
}

// Passes on the empty result of a body builder, so the makers need no check of their own. The uid
// is fixed when the request is made, so a repeat after a token renewal carries the same one. For
// "api1.php" the address ends in "api1.php?game=QJV".
std::optional<AwsPhpRequest> AwsPhp::Wrap(const std::string& script,
                                          std::optional<nlohmann::ordered_json> data) {
    if (!data)
        return std::nullopt;
    nlohmann::ordered_json body;
    body["data"] = std::move(*data);
    body["uid"] = UniqueId();
    body["env"] = Environment();
    return AwsPhpRequest{base_ + script + "?game=" + kGameName, body.dump()};
}

std::optional<AwsPhpRequest> AwsPhp::ScanReq(const std::string& table,
                                             const std::optional<std::vector<Item>>& conditions) {
    return Wrap("api1.php", ScanBody(table, conditions));
}

std::optional<AwsPhpRequest> AwsPhp::QuaryReq(const std::string& table,
                                              const std::vector<Item>& conditions,
                                              const std::string& projection,
                                              const std::string& indexName) {
    return Wrap("api2.php", QueryBody(table, conditions, projection, indexName));
}

std::optional<AwsPhpRequest> AwsPhp::InsertReq(const std::string& table,
                                               const std::vector<Item>& attributes) {
    return Wrap("api3.php", PutItemBody(table, attributes));
}

std::optional<AwsPhpRequest> AwsPhp::UpdateReq(const std::string& table,
                                               const std::vector<Item>& keys,
                                               const std::vector<Item>& attributes,
                                               AwsUpdateType type) {
    return Wrap("api4.php", UpdateItemBody(table, keys, attributes, type));
}

platform::WebResponse AwsPhp::Post(const std::string& url, const std::string& body, bool bearer) {
    std::vector<std::string> headers = {"Content-Type: application/json"};
    if (bearer) {
        // The lock covers only the copying of the token into the header and is released before the
        // blocking transfer. Reading the token at this point is what lets a repeated post pick up
        // a renewed one.
        std::lock_guard<std::mutex> lock(state_);
        headers.push_back("Authorization: Bearer " + token_);
    }
    return platform::CurlWebRequest::Post(url, headers, body, settings_.timeoutSeconds,
                                          platform::WebRequest::kDefaultMaxBytes,
                                          workers_.Cancel());
}

ServerResponce AwsPhp::ServerResponceParsing(const platform::WebResponse& response,
                                             AWSOperation operation, const std::string& origin,
                                             bool showLog) {
    ServerResponce record;
    record.curruntOperation = operation;
    if (showLog)
        engine::LogInfo(kTag) << origin << ": " << OperationName(operation);
    if (!Succeeded(response)) {
        // The transfer's own message is preferred; without one, a status of 503 gives "HTTP 503".
        record.RequestError =
            response.message.empty() ? "HTTP " + std::to_string(response.status) : response.message;
        engine::LogWarning(kTag) << origin << ": request failed: " << record.RequestError;
        return record;
    }
    // With exceptions switched off, malformed text yields a discarded value, which fails the
    // object test below just as a bare array does.
    const nlohmann::ordered_json body =
        nlohmann::ordered_json::parse(response.Text(), nullptr, false);
    if (!body.is_object()) {
        record.RequestError = "the answer is not a JSON object";
        engine::LogWarning(kTag) << origin << ": " << record.RequestError;
        return record;
    }
    // An envelope takes precedence over an "error" member. Reads expect an array of rows and
    // writes a single value, so an Insert answering 5 stores "5". A result of the other form is
    // only logged and sets no error in the record; a missing one is not even logged.
    if (const nlohmann::ordered_json* inner = Envelope(body)) {
        if (const auto result = inner->find("result"); result != inner->end()) {
            const bool read = operation == AWSOperation::Scan || operation == AWSOperation::Quary;
            if (read && result->is_array())
                record.Result = *result;
            else if (!read && !result->is_object() && !result->is_array())
                record.ResultString = TextOf(*result);
            else
                engine::LogWarning(kTag) << origin << ": a result of the wrong form";
        }
        if (showLog)
            engine::LogInfo(kTag) << origin << ": " << response.Text();
    } else if (const auto error = body.find("error");
               error != body.end() && error->is_object() && error->contains("status")) {
        record.ServerError = TextOf(error->at("status"));
        if (showLog)
            engine::LogInfo(kTag) << origin << ": server error " << record.ServerError;
    } else {
        record.RequestError = "the answer is neither a result nor an error";
        engine::LogWarning(kTag) << origin << ": " << record.RequestError;
    }
    return record;
}

std::optional<std::vector<CloudItem>> AwsPhp::ConvertPHPtoAWS(
    const nlohmann::ordered_json& result) {
    return ReadAnswerRows(result);
}

// Everything up to the returned closure runs on a worker; the closure itself is run later, by
// Update().
void AwsPhp::Send(const AwsPhpRequest& request, AWSOperation operation, ResponceCallback callback) {
    // The id is read here, on the main loop, for a renewal the answer may need.
    workers_.Run([this, request, operation, id = UniqueId(),
                  callback = std::move(callback)]() -> std::function<void()> {
        ServerResponce record = ServerResponceParsing(Post(request.url, request.body, true),
                                                      operation, OperationName(operation), true);
        if (record.TokenExpired()) {
            // CheckAccessTokenValidation: one renewal, one repeat.
            GetAWSToken(id);
            // This second record is final, even if it reports an expired token again, so the job
            // cannot loop. If the renewal failed or another job was already renewing, the repeat
            // goes out with whatever token is held by then.
            record = ServerResponceParsing(Post(request.url, request.body, true), operation,
                                           "CheckAccessTokenValidation", false);
        }
        return [callback, record = std::move(record)] {
            if (callback)
                callback(record);
        };
    });
}

// The callback runs whether or not a token was obtained, so it signals completion rather than
// success. When the first-launch request fails, identity stays empty and the stored id is left
// alone.
void AwsPhp::setUpAWSCredentials(DoneCallback callback) {
    workers_.Run(
        [this, id = UniqueId(), callback = std::move(callback)]() -> std::function<void()> {
            std::optional<std::string> identity;
            if (id.empty())
                identity = GenerateFirstTimeUniqueId();
            else if (!HoldsToken())
                GetAWSToken(id);
            // The new id is stored on the main loop.
            return [this, identity, callback] {
                if (identity)
                    settings_.writeUniqueId(*identity);
                if (callback)
                    callback();
            };
        });
}

// Shared by both token scripts. The log lines name the script and the failure but leave out the
// answer's text, which could hold a token.
std::optional<nlohmann::json> AwsPhp::TokenResult(const platform::WebResponse& response,
                                                  const char* script) {
    if (!Succeeded(response)) {
        engine::LogWarning(kTag) << script << ": request failed: " << response.message;
        return std::nullopt;
    }
    const nlohmann::json body = nlohmann::json::parse(response.Text(), nullptr, false);
    if (!body.is_object()) {
        engine::LogWarning(kTag) << script << ": the answer is not a JSON object";
        return std::nullopt;
    }
    if (const nlohmann::json* inner = Envelope(body)) {
        // Unlike in ServerResponceParsing, an envelope without a result object does not end the
        // search; the "error" member is still examined.
        if (const auto result = inner->find("result");
            result != inner->end() && result->is_object())
            return *result;
    }
    if (const auto error = body.find("error");
        error != body.end() && error->is_object() && error->contains("status")) {
        engine::LogWarning(kTag) << script << ": refused, status " << TextOf(error->at("status"));
        return std::nullopt;
    }
    engine::LogWarning(kTag) << script << ": an answer of the wrong form";
    return std::nullopt;
}

// The flag is claimed under the lock, the post runs unlocked, and the lock is taken again to store
// the outcome. Holding it throughout would make other jobs wait for the network, and Post would
// deadlock when it needs the lock for a bearer header.
void AwsPhp::GetAWSToken(const std::string& uniqueId) {
    {
        std::lock_guard<std::mutex> lock(state_);
        // Another renewal is under way: go on with the token held.
        if (gettingAWSToken_)
            return;
        gettingAWSToken_ = true;
    }
    engine::LogInfo(kTag) << "token for the environment " << Environment();
    const auto result = TokenResult(
        Post(base_ + "api_g.php", nlohmann::json{{"uid", uniqueId}}.dump(), false), "api_g.php");
    std::lock_guard<std::mutex> lock(state_);
    // A failed or tokenless answer leaves the previous token in place.
    if (result) {
        if (const auto token = result->find("token");
            token != result->end() && token->is_string() && !token->get<std::string>().empty())
            token_ = token->get<std::string>();
        else
            engine::LogWarning(kTag) << "api_g.php: no token in the answer";
    }
    // Cleared under the same lock that stores the token, so a job that finds the flag down also
    // sees the new token.
    gettingAWSToken_ = false;
}

std::optional<std::string> AwsPhp::GetAWSTokenAndUniqueId(const std::string& serverTime) {
    nlohmann::ordered_json body;
    // For company "A", product "B" and time "100" the digest is taken over "A B,100". The time
    // sent as key1 must be the same string that went into the digest.
    body["key2"] = Md5Sum(settings_.companyName + " " + settings_.productName + "," + serverTime);
    body["key1"] = serverTime;
    body["game"] = kGameName;
    const auto result = TokenResult(Post(base_ + "api_c.php", body.dump(), false), "api_c.php");
    if (!result)
        return std::nullopt;
    const auto token = result->find("token");
    const auto identity = result->find("identity");
    // Both fields are checked before token_ is touched, so a partial answer changes nothing. The
    // end tests come first because a missing field's iterator must not be dereferenced.
    if (token == result->end() || !token->is_string() || identity == result->end() ||
        !identity->is_string() || identity->get<std::string>().empty()) {
        engine::LogWarning(kTag) << "api_c.php: no token and identity in the answer";
        return std::nullopt;
    }
    std::lock_guard<std::mutex> lock(state_);
    token_ = token->get<std::string>();
    return identity->get<std::string>();
}

// The body is returned as received, without parsing or trimming, and "-1" stands for a failed
// request.
std::string AwsPhp::GetServerTime() {
    const platform::WebResponse response =
        platform::CurlWebRequest::Fetch(base_ + "api_t.php", {}, settings_.timeoutSeconds,
                                        platform::WebRequest::kDefaultMaxBytes, workers_.Cancel());
    if (!Succeeded(response))
        return "-1";
    return response.Text();
}

std::optional<std::string> AwsPhp::GenerateFirstTimeUniqueId() {
    const std::string time = GetServerTime();
    // The two outcomes differ only in the log; "-1" is passed on as the time like any other text.
    if (time == "-1")
        engine::LogInfo(kTag) << "ISSUE IN SERVER TIME FATCHING";
    else
        engine::LogInfo(kTag) << "SERVER TIME FATCHED : " << time;
    return GetAWSTokenAndUniqueId(time);
}

}  // namespace spotdiff
