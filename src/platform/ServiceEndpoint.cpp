/*
 * Splits an endpoint setting into the base address and the host text to sign, and gives the
 * current time in the signature's form.
 */
#include "platform/ServiceEndpoint.h"

#include <chrono>

#include "platform/SigV4Signer.h"

namespace platform {

ServiceEndpoint ParseServiceEndpoint(std::string endpoint) {
    while (!endpoint.empty() && endpoint.back() == '/')
        endpoint.pop_back();
    ServiceEndpoint parsed;
    const std::size_t scheme = endpoint.find("://");
    if (scheme == std::string::npos)
        return parsed;
    const std::string name = endpoint.substr(0, scheme);
    if (name != "http" && name != "https")
        return parsed;
    const std::string authority = endpoint.substr(scheme + 3);
    // Trailing slashes are already gone, so a slash found here means a path.
    if (authority.empty() || authority.find_first_of("/?#@ ") != std::string::npos)
        return parsed;
    parsed.base = endpoint;
    parsed.host = authority;
    const std::string defaultPort = name == "http" ? ":80" : ":443";
    if (parsed.host.ends_with(defaultPort))
        parsed.host.resize(parsed.host.size() - defaultPort.size());
    parsed.valid = true;
    return parsed;
}

std::string AmzNow() {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return AmzDate(seconds.count());
}

}  // namespace platform
