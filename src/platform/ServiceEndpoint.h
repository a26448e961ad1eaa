#pragma once

#include <string>

namespace platform {

// A cloud service's endpoint setting, "http(s)://host[:port]" with any trailing "/" dropped.
// `host` is what the Host header and the signature carry: the scheme's own port left out, as
// clients send it. Anything else (another scheme, a path, a query, user info) is not valid.
struct ServiceEndpoint {
    std::string base;  // scheme and authority, no trailing "/"
    std::string host;
    bool valid = false;
};

ServiceEndpoint ParseServiceEndpoint(std::string endpoint);

// The current time in the signature's form ("20261228T161500Z").
std::string AmzNow();

}  // namespace platform
