/*
 * Load finds the list file and reads it whole, and Parse turns the text into entries, building
 * each one with ReadEntry from the small text helpers above it. Failures come in two grades: a
 * file or document that cannot be used returns nullopt and fills the optional error, while trouble
 * inside an entry is added to problems and parsing goes on. Parse needs no file, so it can be
 * called directly on text already in memory.
 */
#include "frame/localisation/LocaleData.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include <pugixml.hpp>

#include "engine/PictureStore.h"

namespace fs = std::filesystem;

namespace spotdiff {

namespace {

// Changes ASCII letters only and ignores the C locale; the bytes of other UTF-8 characters pass
// through untouched.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return out;
}

// The result is a view into the argument, so callers copy it or use it before the source string
// goes away.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The attribute of that name, else the child element's text; nullopt when neither exists.
std::optional<std::string> Field(const pugi::xml_node& entry, const char* name) {
    // An attribute that is present but empty still wins over a child element of the same name.
    if (const pugi::xml_attribute attribute = entry.attribute(name))
        return std::string(attribute.value());
    if (const pugi::xml_node child = entry.child(name))
        return std::string(child.text().get());
    return std::nullopt;
}

// Returns nullopt for other words, so the caller can tell an unreadable value from false.
std::optional<bool> ParseBool(std::string_view text) {
    const std::string lower = Lower(Trim(text));
    if (lower == "true" || lower == "1")
        return true;
    if (lower == "false" || lower == "0")
        return false;
    return std::nullopt;
}

// The whole trimmed text must be a number: "100" is read, while "100px", "+5", empty text and
// values too large for T give nullopt. from_chars ignores the C locale, so the decimal separator
// is a point on every system.
template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    text = Trim(text);
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Only records the message; the default survives because the caller leaves the field unassigned.
void Report(LocaleData& data, const std::string& name, std::string_view field,
            std::string_view value) {
    data.problems.push_back("language list: entry \"" + name + "\" has an unreadable " +
                            std::string(field) + " \"" + std::string(value) +
                            "\"; the default is kept");
}

Locale ReadEntry(const pugi::xml_node& node, LocaleData& data, engine::PictureStore* flags) {
    Locale entry;
    entry.languageName = Field(node, "languageName").value_or("");
    // A missing title falls back to the name, but a title given as empty stays empty. The name
    // itself is kept untrimmed, unlike the language code below.
    entry.languageTitle = Field(node, "languageTitle").value_or(entry.languageName);
    entry.languageLocale = std::string(Trim(Field(node, "languageLocale").value_or("")));
    if (const auto type = Field(node, "languageType")) {
        const std::string lower = Lower(Trim(*type));
        // The numeric forms match the enum's own values, RTL 0 and LTR 1.
        if (lower == "rtl" || lower == "0")
            entry.languageType = Locale::LanguageType::RTL;
        else if (lower == "ltr" || lower == "1")
            entry.languageType = Locale::LanguageType::LTR;
        else
            Report(data, entry.languageName, "languageType", *type);
    }
    if (const auto scale = Field(node, "languageScaleFactor")) {
        if (const auto value = ParseNumber<float>(*scale))
            entry.languageScaleFactor = *value;
        else
            Report(data, entry.languageName, "languageScaleFactor", *scale);
    }
    if (const auto available = Field(node, "isAvailable")) {
        if (const auto value = ParseBool(*available))
            entry.isAvailable = *value;
        else
            Report(data, entry.languageName, "isAvailable", *available);
    }
    if (const auto spacing = Field(node, "languageLineSpacing")) {
        if (const auto value = ParseNumber<int>(*spacing))
            entry.languageLineSpacing = *value;
        else
            Report(data, entry.languageName, "languageLineSpacing", *spacing);
    }
    const std::string flag(Trim(Field(node, "languageFlag").value_or("")));
    // A null store skips the pictures without reporting a problem, so a list can be parsed for its
    // text alone.
    if (!flag.empty() && flags != nullptr) {
        if (const engine::PictureLookup picture = flags->Load(flag))
            entry.languageFlag = std::make_shared<engine::Sprite>(picture.value);
        else
            data.problems.push_back("language list: flag of \"" + entry.languageName +
                                    "\": " + picture.message);
    }
    return entry;
}

}  // namespace

std::optional<LocaleData> LocaleData::Parse(std::string_view xml, engine::PictureStore* flags,
                                            std::string* error) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size());
    if (!parsed || !document.document_element()) {
        if (error != nullptr)
            *error = std::string("language list is not XML: ") +
                     (parsed ? "no root element" : parsed.description());
        return std::nullopt;
    }
    LocaleData data;
    for (const pugi::xpath_node& found : document.select_nodes("//Locale")) {
        const pugi::xml_node node = found.node();
        // A missing name is passed over silently, since a container element may also be called
        // "Locale"; a name that is present but empty is reported below.
        if (!Field(node, "languageName"))
            continue;
        Locale entry = ReadEntry(node, data, flags);
        if (entry.languageName.empty()) {
            data.problems.push_back("language list: an entry without a languageName is skipped");
            continue;
        }
        // The first entry of a name wins. The check runs after ReadEntry, so a repeated entry may
        // already have added its own problems and loaded its flag.
        const bool repeated = std::any_of(
            data.LocaleManagerData.begin(), data.LocaleManagerData.end(),
            [&](const Locale& earlier) { return earlier.languageName == entry.languageName; });
        if (repeated) {
            data.problems.push_back("language list: repeated entry \"" + entry.languageName +
                                    "\" is skipped");
            continue;
        }
        data.LocaleManagerData.push_back(std::move(entry));
    }
    return data;
}

std::optional<LocaleData> LocaleData::Load(const fs::path& resourcesRoot,
                                           engine::PictureStore* flags, std::string* error) {
    // The first file that exists decides the result: if "Locale.xml" is unreadable or malformed,
    // the later names are not tried.
    for (const char* name : {"Locale.xml", "Locale.txt", "Locale"}) {
        const fs::path file = resourcesRoot / name;
        std::error_code ec;
        // The error_code overload does not throw; a failed query counts as a missing file.
        if (!fs::is_regular_file(file, ec))
            continue;
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        // Tests the input stream, which fails when the file could not be opened. An empty file
        // sets the fail state on text instead, so it goes on to Parse and is rejected there.
        if (!in) {
            if (error != nullptr)
                *error = "language list " + file.string() + " cannot be read";
            return std::nullopt;
        }
        std::string parseError;
        auto data = Parse(text.str(), flags, &parseError);
        if (!data && error != nullptr)
            *error = file.string() + ": " + parseError;
        return data;
    }
    if (error != nullptr)
        *error = "language list \"Locale\" is not in " + resourcesRoot.string();
    return std::nullopt;
}

}  // namespace spotdiff
