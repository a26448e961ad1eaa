/*
 * Keeps the UI language's string table in memory and answers text and picture look-ups for that
 * language. Start-up reads the language list, applies the stored language and queues the
 * system-language step. A switch runs through TrySwitch, which loads the new table, then replaces
 * language, setting and table, and last raises the notice. Text look-ups walk the parsed table on
 * each call; pictures are found by a path ending in the language code. The resources root and
 * picture stores are file-level state, so SetResources has to run before Awake.
 */
#include "frame/localisation/LocaleManager.h"

#include <algorithm>
#include <array>
#include <clocale>
#include <iostream>
#include <locale>
#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PictureStore.h"
#include "engine/SettingsStore.h"
#include "engine/Utf8.h"
#include "frame/localisation/LocaleData.h"
#include "frame/localisation/StringTableFile.h"
#include "platform/SystemLanguage.h"

namespace fs = std::filesystem;

namespace spotdiff {

namespace {

constexpr std::string_view kCurrentLanguageKey = "CurrentLanguage";
// Stores a 0 or 1 flag, not a language: 0 or unset means the system-language step has not run yet.
// The starting language is kDefaultLanguage.
constexpr std::string_view kDefaultLanguageKey = "DefaultLanguage";
constexpr std::string_view kDefaultLanguage = "English";

struct SystemCode {
    std::string_view contains;
    std::string_view code;
};

// Tested in this order by containment; the first hit wins.
constexpr std::array<SystemCode, 25> kSystemCodes{{
    {"Czech", "CS"},
    {"Danish", "DA"},
    {"German", "DE"},
    {"Greek", "EL"},
    {"English", "EN"},
    {"Spanish", "ES"},
    {"Finnish", "FI"},
    {"French", "FR"},
    {"Indonesian", "IN"},
    {"Italian", "IT"},
    {"Japanese", "JA"},
    {"Korean", "KO"},
    {"Malay", "MS"},
    {"Dutch", "NL"},
    {"Norwegian", "NO"},
    {"Polish", "PL"},
    {"Portuguese", "PT"},
    {"Romanian", "RO"},
    {"Russian", "RU"},
    {"Thai", "TH"},
    {"Swedish", "SV"},
    {"Turkish", "TR"},
    {"Vietnamese", "VI"},
    {"ChineseSimplified", "ZHsi"},
    {"ChineseTraditional", "ZHtr"},
}};

fs::path resourcesRoot;
engine::PictureStore* sharedPictures = nullptr;
std::unique_ptr<engine::PictureStore> ownPictures;

engine::SettingsStore* Settings() {
    engine::Engine* current = engine::Engine::Current();
    return current != nullptr ? &current->Settings() : nullptr;
}

// A store given to SetResources comes first; the controller's own is built at first need over the
// root. With neither a store nor a root the result is null, which GetSpriteFromID turns into a
// null sprite.
engine::PictureStore* Pictures() {
    if (sharedPictures != nullptr)
        return sharedPictures;
    if (resourcesRoot.empty())
        return nullptr;
    if (!ownPictures)
        ownPictures = std::make_unique<engine::PictureStore>(resourcesRoot);
    return ownPictures.get();
}

// Lower case by the Unicode simple mappings of the C.UTF-8 locale (the same letters en-US
// lower-cases); ASCII only where that locale is missing. Bytes that are not valid UTF-8 are
// kept as they are.
std::string LowerText(std::string_view text) {
    static const std::ctype<wchar_t>* facet = []() -> const std::ctype<wchar_t>* {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            try {
                // A constructor that throws leaves the static uninitialised, so the next pass
                // retries it with the next name. Being static, the locale also keeps the returned
                // facet alive after the lambda ends.
                static const std::locale utf8(name);
                return &std::use_facet<std::ctype<wchar_t>>(utf8);
            } catch (const std::runtime_error&) {
            }
        }
        return nullptr;
    }();
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        char32_t point = 0;
        const std::size_t length = engine::Utf8::Next(text.substr(i), &point);
        // Length 0 means no valid character starts here. Copying one byte and stepping over it
        // keeps the loop moving and preserves the byte.
        if (length == 0) {
            out.push_back(text[i++]);
            continue;
        }
        if (point < 0x80) {
            out.push_back(point >= 'A' && point <= 'Z' ? static_cast<char>(point + 32)
                                                       : static_cast<char>(point));
        } else {
            const char32_t lower =
                facet != nullptr
                    ? static_cast<char32_t>(facet->tolower(static_cast<wchar_t>(point)))
                    : point;
            // A few capitals outside ASCII have an ASCII small letter (the dotted capital I,
            // the Kelvin sign), which comes out as its one byte, as the same letter typed
            // directly.
            engine::Utf8::Append(out, lower);
        }
        i += length;
    }
    return out;
}

// The entry's text content: every text and character-data node inside it, in order.
std::string TextContent(const pugi::xml_node& node) {
    std::string out;
    struct Collector : pugi::xml_tree_walker {
        std::string* text = nullptr;
        bool for_each(pugi::xml_node& child) override {
            if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
                text->append(child.value());
            return true;
        }
    } collector;
    collector.text = &out;
    // The walk needs a non-const node. xml_node is a handle, so this copies no part of the tree.
    pugi::xml_node walked = node;
    walked.traverse(collector);
    return out;
}

bool IsEntry(const pugi::xml_node& node) {
    return node.type() == pugi::node_element && std::string_view(node.name()) == "string";
}

// Calls `visit` with each entry in document order until it returns true.
template <typename Visit>
void ForEachEntry(pugi::xml_document* table, Visit visit) {
    if (table == nullptr)
        return;
    struct Walker : pugi::xml_tree_walker {
        Visit* visit = nullptr;
        // pugixml ends the walk when for_each returns false, hence the inversion: a visitor's
        // true, meaning found, becomes false here. Nodes that are not entries return true, so the
        // walk goes on into their children.
        bool for_each(pugi::xml_node& node) override { return !IsEntry(node) || !(*visit)(node); }
    } walker;
    walker.visit = &visit;
    table->traverse(walker);
}

void ReplaceAll(std::string& text, const TextFormation& formation) {
    // An empty key is found at every position, so the loop below would not end.
    if (formation.Key.empty())
        return;
    std::size_t at = text.find(formation.Key);
    while (at != std::string::npos) {
        text.replace(at, formation.Key.size(), formation.Value);
        // Continues after the inserted value, so a value containing its own key is not replaced
        // again: key "n" with value "nn" turns "n n" into "nn nn" and stops.
        at = text.find(formation.Key, at + formation.Value.size());
    }
}

}  // namespace

// Dropping the controller's own store makes the next picture request build one over the new root.
// The given store is held as a plain pointer and not owned, so it must outlive its use here.
void LocaleManager::SetResources(fs::path root, engine::PictureStore* pictures) {
    resourcesRoot = std::move(root);
    sharedPictures = pictures;
    ownPictures.reset();
}

const fs::path& LocaleManager::ResourcesRoot() {
    return resourcesRoot;
}

// The search is case-sensitive. A bare "Chinese" contains neither of the two longer Chinese names
// and so ends at "EN".
std::string LocaleManager::LanguageCodeForSystemName(std::string_view englishName) {
    for (const SystemCode& entry : kSystemCodes) {
        if (englishName.find(entry.contains) != std::string_view::npos)
            return std::string(entry.code);
    }
    return "EN";
}

std::string LocaleManager::getSystemLanguage() {
    return LanguageCodeForSystemName(platform::SystemLanguage::Current());
}

void LocaleManager::Awake() {
    Singleton<LocaleManager>::Awake();
    // Another instance holds the singleton, so this one must not load languages or touch the
    // stored setting.
    if (Existing() != this)
        return;
    std::string error;
    if (auto data = LocaleData::Load(resourcesRoot, Pictures(), &error)) {
        for (const std::string& problem : data->problems)
            engine::LogWarning("LocaleManager") << problem;
        locales = std::move(data->LocaleManagerData);
    } else {
        engine::LogError("LocaleManager") << error << "; no languages are offered";
    }
    // If the list failed to load, `locales` is empty, the look-up gives null and this call does
    // nothing.
    ChangeLocale(GetCurrentLocale());
    Invoke("flurryEventCall", 0.0, [this] { flurryEventCall(); });
    // Both worlds need setting: the C++ global locale is what new streams take up, the C locale is
    // what functions such as printf and strtod follow.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "C");
}

// The lower-case prefix tells these tables from the scene-text ones, whose prefix is "Strings-".
std::unique_ptr<pugi::xml_document> LocaleManager::LoadTable(std::string_view languageLocale) {
    return StringTableFile::Load(resourcesRoot, "strings-", languageLocale, "string table");
}

bool LocaleManager::TrySwitch(const Locale& locale) {
    std::unique_ptr<pugi::xml_document> table = LoadTable(locale.languageLocale);
    if (!table)
        return false;
    // A copy: the notice's listeners may read `currentLocale` or switch again.
    const Locale entry = locale;
    currentLocale = entry;
    if (engine::SettingsStore* settings = Settings())
        settings->SetString(kCurrentLanguageKey, entry.languageName);
    xDocLocale = std::move(table);
    // Raised last, so listeners that look up text or read the setting already get the new
    // language.
    OnLocaleChangedEvent.Raise(entry);
    return true;
}

void LocaleManager::ChangeLocale(const Locale* locale, bool /*isFromLaunch*/) {
    if (locale == nullptr || locale->languageLocale.empty())
        return;
    // A failed switch ends here too when a language is already set; the fallback below is for a
    // controller that has none yet.
    if (TrySwitch(*locale) || currentLocale)
        return;
    const Locale* fallback = GetLocaleFromName(kDefaultLanguage);
    // Comparing addresses avoids loading the same failed English table twice.
    if (fallback != nullptr && fallback != locale && !fallback->languageLocale.empty())
        TrySwitch(*fallback);
}

void LocaleManager::ChangeLocale(std::string_view languageName) {
    ChangeLocale(GetLocaleFromName(languageName));
}

const Locale* LocaleManager::GetCurrentLocale() const {
    const engine::SettingsStore* settings = Settings();
    const std::string name = settings != nullptr
                                 ? settings->GetString(kCurrentLanguageKey, kDefaultLanguage)
                                 : std::string(kDefaultLanguage);
    return GetLocaleFromName(name);
}

const Locale* LocaleManager::GetLocaleFromName(std::string_view LanguageName) const {
    const auto found = std::find_if(locales.begin(), locales.end(), [&](const Locale& entry) {
        return entry.languageName == LanguageName;
    });
    return found != locales.end() ? &*found : nullptr;
}

std::string LocaleManager::GetTextFromID(std::string_view txtID) const {
    // An entry without a "name" attribute reads as an empty name and would otherwise match an
    // empty id.
    if (txtID.empty())
        return {};
    std::string text;
    ForEachEntry(xDocLocale.get(), [&](const pugi::xml_node& entry) {
        if (std::string_view(entry.attribute("name").value()) != txtID)
            return false;
        text = TextContent(entry);
        return true;
    });
    return text;
}

std::string LocaleManager::GetFormattedTextFromID(std::string_view txtID,
                                                  const TextFormation& first,
                                                  const TextFormation* second) const {
    std::string text = GetTextFromID(txtID);
    if (text.empty())
        return text;
    // The second replacement works on the result of the first, so it also changes its key where
    // the first value brought it in.
    ReplaceAll(text, first);
    if (second != nullptr)
        ReplaceAll(text, *second);
    return text;
}

std::string LocaleManager::GetIDFromText(std::string_view text) const {
    if (text.empty())
        return {};
    const std::string wanted = LowerText(text);
    std::string id;
    ForEachEntry(xDocLocale.get(), [&](const pugi::xml_node& entry) {
        // Lower-cases the text of each entry up to the match, so the cost grows with the table,
        // unlike a keyed look-up.
        if (LowerText(TextContent(entry)) != wanted)
            return false;
        id = entry.attribute("name").value();
        return true;
    });
    return id;
}

std::shared_ptr<engine::Sprite> LocaleManager::GetSpriteFromID(std::string_view folderName,
                                                               std::string_view imgID) const {
    engine::PictureStore* pictures = Pictures();
    if (pictures == nullptr || !currentLocale)
        return nullptr;
    // The code keeps its letter case here: folder "Flags", picture "icon" and code "ZHsi" give
    // "Flags/icon_ZHsi".
    const std::string path =
        std::string(folderName) + "/" + std::string(imgID) + "_" + currentLocale->languageLocale;
    const engine::PictureLookup found = pictures->Load(path);
    if (!found)
        return nullptr;
    return std::make_shared<engine::Sprite>(found.value);
}

// Raises no notice, and a failed load keeps the present table. The next successful switch replaces
// the table again.
void LocaleManager::initXDocLocale_English() {
    if (auto table = LoadTable("EN"))
        xDocLocale = std::move(table);
}

void LocaleManager::flurryEventCall() {
    engine::SettingsStore* settings = Settings();
    if (settings == nullptr || settings->GetInt(kDefaultLanguageKey, 0) != 0)
        return;
    // Marked before the language is known to be offered: if the list lacks the system's code, the
    // stored language stays and later launches do not try again.
    settings->SetInt(kDefaultLanguageKey, 1);
    const std::string code = getSystemLanguage();
    const auto found = std::find_if(locales.begin(), locales.end(), [&](const Locale& entry) {
        return entry.languageLocale == code;
    });
    if (found != locales.end())
        ChangeLocale(&*found);
}

}  // namespace spotdiff
