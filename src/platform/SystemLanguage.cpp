/*
 * Turns a POSIX locale name into an English language name by cutting it into parts and searching a
 * sorted table. Current returns this thread's override if there is one; otherwise FromEnvironment
 * picks a locale variable through LocaleFromEnvironment and passes its text to FromLocale.
 * Whatever cannot be read or found ends as kUnknown, so callers get a name and not an error.
 */
#include "platform/SystemLanguage.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// Sorted by code for the look-up.
constexpr SystemLanguage::Entry kTable[] = {
    {"af", "Afrikaans"},   {"am", "Amharic"},       {"ar", "Arabic"},
    {"az", "Azerbaijani"}, {"be", "Belarusian"},    {"bg", "Bulgarian"},
    {"bn", "Bengali"},     {"bs", "SerboCroatian"}, {"ca", "Catalan"},
    {"cs", "Czech"},       {"cy", "Welsh"},         {"da", "Danish"},
    {"de", "German"},      {"el", "Greek"},         {"en", "English"},
    {"es", "Spanish"},     {"et", "Estonian"},      {"eu", "Basque"},
    {"fa", "Persian"},     {"fi", "Finnish"},       {"fil", "Filipino"},
    {"fo", "Faroese"},     {"fr", "French"},        {"ga", "Irish"},
    {"gl", "Galician"},    {"gu", "Gujarati"},      {"ha", "Hausa"},
    {"he", "Hebrew"},      {"hi", "Hindi"},         {"hr", "SerboCroatian"},
    {"hu", "Hungarian"},   {"hy", "Armenian"},      {"id", "Indonesian"},
    {"in", "Indonesian"},  {"is", "Icelandic"},     {"it", "Italian"},
    {"iw", "Hebrew"},      {"ja", "Japanese"},      {"jv", "Javanese"},
    {"ka", "Georgian"},    {"kk", "Kazakh"},        {"km", "Khmer"},
    {"kn", "Kannada"},     {"ko", "Korean"},        {"lo", "Lao"},
    {"lt", "Lithuanian"},  {"lv", "Latvian"},       {"mk", "Macedonian"},
    {"mn", "Mongolian"},   {"mr", "Marathi"},       {"ms", "Malay"},
    {"my", "Burmese"},     {"nb", "Norwegian"},     {"ne", "Nepali"},
    {"nl", "Dutch"},       {"nn", "Norwegian"},     {"no", "Norwegian"},
    {"pa", "Punjabi"},     {"pl", "Polish"},        {"ps", "Pashto"},
    {"pt", "Portuguese"},  {"ro", "Romanian"},      {"ru", "Russian"},
    {"si", "Sinhala"},     {"sk", "Slovak"},        {"sl", "Slovenian"},
    {"sq", "Albanian"},    {"sr", "SerboCroatian"}, {"sv", "Swedish"},
    {"sw", "Swahili"},     {"ta", "Tamil"},         {"te", "Telugu"},
    {"th", "Thai"},        {"tl", "Filipino"},      {"tr", "Turkish"},
    {"uk", "Ukrainian"},   {"ur", "Urdu"},          {"uz", "Uzbek"},
    {"vi", "Vietnamese"},  {"yo", "Yoruba"},        {"zh", "ChineseSimplified"},
    {"zu", "Zulu"},
};

// Kept out of the table because "zh" alone cannot select it; FromLocale returns it after looking
// at the script and region.
constexpr std::string_view kTraditional = "ChineseTraditional";

// One value per thread, so an override set on one thread leaves Current on the others unchanged.
thread_local std::optional<std::string> languageOverride;

// Changes ASCII letters only, so the result does not depend on the C library's current locale.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return out;
}

bool AllLetters(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

// Cuts at "_" and "-", keeping empty parts: "zh-Hant-TW" gives "zh", "Hant", "TW". The result has
// at least one part even for empty text, which FromLocale relies on when it takes front().
std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The index goes one past the last character so that the final part, which no separator
    // follows, is added too.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '_' || text[i] == '-') {
            parts.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// Part 0 is the language and is skipped. Script and region are told apart by length, four letters
// against two, and the first of each counts. A modifier fills the script before the loop, so it
// goes ahead of a script part.
bool IsTraditionalChinese(const std::vector<std::string>& parts, std::string_view modifier) {
    std::string script = Lower(modifier);
    std::string region;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        if (parts[i].size() == 4 && script.empty())
            script = Lower(parts[i]);
        else if (parts[i].size() == 2 && region.empty())
            region = Lower(parts[i]);
    }
    if (script == "hant")
        return true;
    if (script == "hans")
        return false;
    // Reached when the script is neither "hant" nor "hans": "zh_TW" is traditional by its region,
    // while "zh_Hans_TW" has already returned false.
    return region == "tw" || region == "hk" || region == "mo";
}

}  // namespace

std::span<const SystemLanguage::Entry> SystemLanguage::Table() {
    return kTable;
}

std::string SystemLanguage::FromLocale(std::string_view locale) {
    std::string_view modifier;
    // The modifier is taken before the codeset is cut, since it stands behind it:
    // "zh_TW.UTF-8@hant" gives "hant" and then "zh_TW". Cutting at the dot first would lose it.
    if (const auto at = locale.find('@'); at != std::string_view::npos) {
        modifier = locale.substr(at + 1);
        locale = locale.substr(0, at);
    }
    if (const auto dot = locale.find('.'); dot != std::string_view::npos)
        locale = locale.substr(0, dot);
    const std::vector<std::string> parts = Split(locale);
    const std::string& language = parts.front();
    // Turns away "C" as too short and "POSIX" as too long before the table is searched.
    if (language.size() < 2 || language.size() > 3 || !AllLetters(language))
        return std::string(kUnknown);
    const std::string code = Lower(language);
    const auto table = Table();
    // The binary search needs kTable in ascending code order; an entry added out of place could
    // make others unfindable.
    const auto found =
        std::lower_bound(table.begin(), table.end(), code,
                         [](const Entry& e, const std::string& c) { return e.code < c; });
    // lower_bound gives the first code not below the one sought, which may be a different one:
    // "ml" lands on "mn" and must give kUnknown.
    if (found == table.end() || found->code != code)
        return std::string(kUnknown);
    if (code == "zh" && IsTraditionalChinese(parts, modifier))
        return std::string(kTraditional);
    return std::string(found->name);
}

std::string SystemLanguage::LocaleFromEnvironment(const Lookup& lookup) {
    if (!lookup)
        return {};
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = lookup(name);
        // A variable set to an empty string counts as unset, so the next one is tried. Returning
        // copies the text, so the result does not depend on the environment's storage.
        if (value != nullptr && *value != '\0')
            return value;
    }
    return {};
}

std::string SystemLanguage::FromEnvironment(const Lookup& lookup) {
    return FromLocale(LocaleFromEnvironment(lookup));
}

std::string SystemLanguage::Current() {
    // The override is returned as it was given, without a check against the table.
    if (languageOverride)
        return *languageOverride;
    return FromEnvironment([](const char* name) { return std::getenv(name); });
}

void SystemLanguage::SetOverride(std::optional<std::string> name) {
    languageOverride = std::move(name);
}

}  // namespace platform
