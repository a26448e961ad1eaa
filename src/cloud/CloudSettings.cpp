/*
 * Holds the run's cloud settings in one static object and builds a settings value from named
 * variables. FromEnvironment only returns its result; the program has to pass it to Set before
 * Current shows it.
 */
#include "cloud/CloudSettings.h"

#include <utility>

namespace spotdiff {

namespace {

CloudSettings& Stored() {
    // Built on first use, so other static objects can ask for it during start-up.
    static CloudSettings settings;
    return settings;
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

CloudSettings CloudSettings::FromEnvironment(
    const std::function<std::optional<std::string>(const char* name)>& variable) {
    CloudSettings settings;
    // An unset or empty variable leaves the default, such as the two regions, in place.
    const auto read = [&variable](const char* name, std::string& into) {
        if (const std::optional<std::string> value = variable(name); value && !value->empty())
            into = Trimmed(*value);
    };
    read("SPOTDIFF_WEB_API", settings.webApiHost);
    read("SPOTDIFF_CLOUD_ENDPOINT", settings.endpoint);
    read("SPOTDIFF_IDENTITY_POOL_LIVE", settings.livePool);
    read("SPOTDIFF_IDENTITY_POOL_TEST", settings.testPool);
    read("SPOTDIFF_CLOUD_REGION_LIVE", settings.liveRegion);
    read("SPOTDIFF_CLOUD_REGION_TEST", settings.testRegion);
    std::string addresses;
    read("SPOTDIFF_INHOUSE_ADDRESSES", addresses);
    // Cuts at commas and drops blank pieces: "a, ,b" gives "a" and "b". The last piece has no
    // comma, so its end is the text's size and the next start lies past it, which ends the loop.
    for (std::size_t start = 0; start < addresses.size();) {
        std::size_t comma = addresses.find(',', start);
        if (comma == std::string::npos)
            comma = addresses.size();
        if (std::string address = Trimmed(addresses.substr(start, comma - start)); !address.empty())
            settings.inHouseAddresses.push_back(std::move(address));
        start = comma + 1;
    }
    return settings;
}

const CloudSettings& CloudSettings::Current() {
    return Stored();
}

void CloudSettings::Set(CloudSettings settings) {
    // Assigns into the same object, so a reference obtained earlier from Current sees the new
    // values.
    Stored() = std::move(settings);
}

}  // namespace spotdiff
