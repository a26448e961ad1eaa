#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace spotdiff {

// Where the cloud layer's services are: the maker's web API (the address check), the cloud
// provider's identity and table services with the live and test identity pools, and the
// in-house addresses. Nothing here is a secret. The run's settings are set once by the program
// (from its environment) before the main scene comes up, and by tests; with none the game
// plays offline: no address check is sent and no cloud gateway is installed.
struct CloudSettings {
    // Scheme and host of the maker's web API, e.g. "https://api.example.com"; empty: no
    // address check is made.
    std::string webApiHost;
    // The in-house public addresses, dotted-decimal IPv4 texts.
    std::vector<std::string> inHouseAddresses;

    // One endpoint for the identity and table services (a compatible test server); empty: the
    // provider's regional https endpoints of each pool's region.
    std::string endpoint;
    // Identity pool ids, "region:UUID"; the cloud gateway is installed only when one is set.
    std::string livePool;
    std::string testPool;
    std::string liveRegion = "us-west-2";
    std::string testRegion = "ap-southeast-2";

    bool HasCloud() const { return !livePool.empty() || !testPool.empty(); }

    // The settings the environment names (variable name -> value, none when unset):
    // SPOTDIFF_WEB_API, SPOTDIFF_INHOUSE_ADDRESSES (comma-separated), SPOTDIFF_CLOUD_ENDPOINT,
    // SPOTDIFF_IDENTITY_POOL_LIVE, SPOTDIFF_IDENTITY_POOL_TEST, SPOTDIFF_CLOUD_REGION_LIVE,
    // SPOTDIFF_CLOUD_REGION_TEST.
    static CloudSettings FromEnvironment(
        const std::function<std::optional<std::string>(const char* name)>& variable);

    // The run's settings; empty ones (offline) until Set.
    static const CloudSettings& Current();
    static void Set(CloudSettings settings);
};

}  // namespace spotdiff
