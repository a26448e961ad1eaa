#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace spotdiff {

// Which table operation an answer belongs to.
enum class AWSOperation : int { Update = 0, Insert = 1, Scan = 2, Quary = 3 };

// One answer of the web API's table proxy, read from its envelope: {"resonse": {"result": ...}}
// (or, without "resonse", {"response": ...}) or {"error": {"status": ...}}.
struct ServerResponce {
    // The rows of a scan or query answer (a JSON array, members in the answer's order), none
    // when the answer carried none.
    std::optional<nlohmann::ordered_json> Result;
    // The "result" text of an update or insert answer.
    std::string ResultString;
    // The transport's failure, or a body that is not the envelope.
    std::string RequestError;
    // The error answer's "status"; "302": the bearer token is no longer valid.
    std::string ServerError;
    AWSOperation curruntOperation = AWSOperation::Scan;

    bool TokenExpired() const { return ServerError == "302"; }
};

}  // namespace spotdiff
