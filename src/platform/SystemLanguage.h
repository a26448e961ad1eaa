#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The system language as its English name, in the engine's one-word spelling ("English",
// "German", "ChineseSimplified", "SerboCroatian"), read from the POSIX locale variables.
//
// - The locale is the first non-empty one of LC_ALL, LC_MESSAGES and LANG, the order in which
//   the C library picks the language of messages. LANGUAGE (a GNU list of fallbacks) is not read.
// - A locale name is language[_region][.codeset][@modifier], the language being an ISO 639
//   code of two or three letters in any case; "-" is taken for "_", so "zh-Hant-TW" reads too.
// - Chinese: a "Hans"/"Hant" script part or modifier decides; else the regions TW, HK and MO
//   are traditional, every other region and none are simplified.
// - "C", "POSIX", an empty or unset locale and languages not in the table give "Unknown".
//   Serbian, Croatian and Bosnian share "SerboCroatian"; the Norwegian variants "Norwegian".
// - No name in the table contains another one, so callers may test names by containment.
//   Malayalam is left out for that reason (it would read as Malay).
class SystemLanguage {
  public:
    struct Entry {
        std::string_view code;  // ISO 639-1, or 639-2/3 where there is no two-letter code
        std::string_view name;
    };

    // Returns the variable's value, null when it is unset (getenv's contract).
    using Lookup = std::function<const char*(const char* name)>;

    static constexpr std::string_view kUnknown = "Unknown";

    static std::string FromLocale(std::string_view locale);
    // The locale name the language is taken from, empty when none is set.
    static std::string LocaleFromEnvironment(const Lookup& lookup);
    static std::string FromEnvironment(const Lookup& lookup);
    // The process environment's language, or the override.
    static std::string Current();
    // Replaces what Current reports on this thread (tests, a command-line choice); none
    // returns to the environment.
    static void SetOverride(std::optional<std::string> name);

    static std::span<const Entry> Table();
};

}  // namespace platform
