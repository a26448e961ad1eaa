/*
 * Derives the region from a locale name: the codeset and modifier are cut off, then the parts
 * after the language are searched for one of two letters.
 */
#include "platform/DeviceRegion.h"

#include <cctype>
#include <cstdlib>

namespace platform {

DeviceRegion::DeviceRegion() = default;

DeviceRegion::~DeviceRegion() = default;

DeviceRegion* DeviceRegion::Current() {
    return engine::CurrentInstance<DeviceRegion>::Get();
}

std::string DeviceRegion::FromLocale(std::string_view locale) {
    // Without "." or "@" the search gives npos and substr keeps the whole name.
    std::string_view rest = locale.substr(0, locale.find_first_of(".@"));
    for (std::size_t separator = rest.find_first_of("_-"); separator != std::string_view::npos;
         separator = rest.find_first_of("_-")) {
        // For "zh_Hant_TW.UTF-8" the loop drops "zh", passes over "Hant" because it has four
        // letters, and returns "TW".
        rest.remove_prefix(separator + 1);
        const std::string_view part = rest.substr(0, rest.find_first_of("_-"));
        if (part.size() == 2 && std::isalpha(static_cast<unsigned char>(part[0])) != 0 &&
            std::isalpha(static_cast<unsigned char>(part[1])) != 0) {
            std::string code;
            for (const char c : part)
                code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            return code;
        }
    }
    return {};
}

std::string DesktopDeviceRegion::Region() const {
    return FromLocale(
        SystemLanguage::LocaleFromEnvironment([](const char* name) { return std::getenv(name); }));
}

}  // namespace platform
