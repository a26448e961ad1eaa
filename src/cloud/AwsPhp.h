#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cloud/AwsRest.h"
#include "cloud/AwsRestBodies.h"
#include "cloud/Item.h"
#include "cloud/ServerResponce.h"
#include "platform/WebRequest.h"

namespace spotdiff {

// Where the table proxy's requests go; nothing here is built in.
struct AwsPhpSettings {
    // Scheme and host of the maker's web API; the live path "/zugames/zuapi/" follows.
    std::string webApiOrigin;
    // The build's company and product names; their phrase authorises the first-launch token.
    std::string companyName;
    std::string productName;
    double timeoutSeconds = 60.0;
    // The cloud user id, read when a request is made and written by the first-launch token,
    // both on the main loop (default: the stored "UserUniqueId" through AWSManager).
    std::function<std::string()> readUniqueId;
    std::function<void(const std::string&)> writeUniqueId;
};

// A request made and not yet sent: a POST of `body` to `url` with the bearer token of the
// moment it is sent.
struct AwsPhpRequest {
    std::string url;
    std::string body;
};

// The client of the maker's web API that stands in front of the cloud tables: table requests
// composed here (table names, key, filter and update expressions, as the web API's table
// scripts take them) and posted to "api1.php" (scan) to "api4.php" (update) with a bearer
// token, the token from "api_g.php" (for a known cloud user id) or "api_c.php" (a first
// launch, with the server time of "api_t.php"). A "302" answer means the token is no longer
// valid: it is renewed once and the request sent again. The token lives in memory only and is
// never logged, nor is any answer that carries one.
//
// Requests run off the main loop; their callbacks are called on the main loop by Update().
class AwsPhp {
  public:
    explicit AwsPhp(AwsPhpSettings settings);
    ~AwsPhp();
    AwsPhp(const AwsPhp&) = delete;
    AwsPhp& operator=(const AwsPhp&) = delete;

    // The proxy always talks to the live environment, whatever `isLiveEnv` says.
    void SetUpEnvironment(bool isLiveEnv);
    std::string BaseAddress() const { return base_; }
    std::string Environment() const { return "live"; }

    // Request makers; none when the request cannot be formed (see AwsRestBodies.h).
    std::optional<AwsPhpRequest> ScanReq(const std::string& table,
                                         const std::optional<std::vector<Item>>& conditions);
    std::optional<AwsPhpRequest> QuaryReq(const std::string& table,
                                          const std::vector<Item>& conditions,
                                          const std::string& projection,
                                          const std::string& indexName);
    std::optional<AwsPhpRequest> InsertReq(const std::string& table,
                                           const std::vector<Item>& attributes);
    std::optional<AwsPhpRequest> UpdateReq(const std::string& table, const std::vector<Item>& keys,
                                           const std::vector<Item>& attributes, AwsUpdateType type);

    using ResponceCallback = std::function<void(const ServerResponce&)>;
    using DoneCallback = std::function<void()>;
    // Sends `request` with the token held, reads the answer for `operation` and, on a "302"
    // answer, renews the token once and sends it again; `callback` gets the last record.
    void Send(const AwsPhpRequest& request, AWSOperation operation, ResponceCallback callback);
    // Makes sure a cloud user id and a token exist: a first-launch token (and id) without an
    // id, else a token for the id when none is held.
    void setUpAWSCredentials(DoneCallback callback);

    // Reads an answer (see ServerResponce.h). `showLog` writes the origin, the operation and
    // what came back (never a token).
    static ServerResponce ServerResponceParsing(const platform::WebResponse& response,
                                                AWSOperation operation, const std::string& origin,
                                                bool showLog);
    static std::optional<std::vector<CloudItem>> ConvertPHPtoAWS(
        const nlohmann::ordered_json& result);
    static std::string Md5Sum(std::string_view text) { return AwsRest::Md5Sum(text); }

    void Update() { workers_.Update(); }
    bool Idle() { return workers_.Idle(); }
    bool HoldsToken();

  private:
    std::optional<AwsPhpRequest> Wrap(const std::string& script,
                                      std::optional<nlohmann::ordered_json> data);
    platform::WebResponse Post(const std::string& url, const std::string& body, bool bearer);
    // Blocking steps, run on a worker.
    void GetAWSToken(const std::string& uniqueId);
    // Both give the new cloud user id, which the caller stores on the main loop.
    std::optional<std::string> GetAWSTokenAndUniqueId(const std::string& serverTime);
    std::string GetServerTime();
    std::optional<std::string> GenerateFirstTimeUniqueId();
    // Main loop only.
    std::string UniqueId() const;
    // The result object of a token answer, none (with a log line) for a failure or refusal.
    std::optional<nlohmann::json> TokenResult(const platform::WebResponse& response,
                                              const char* script);

    AwsPhpSettings settings_;
    std::string base_;
    std::mutex state_;
    std::string token_;
    bool gettingAWSToken_ = false;
    AwsRestWorkers workers_;
};

}  // namespace spotdiff
