/*
 * Runs the language of the scene-text labels, from creating the controller to looking up their
 * entries. init puts the controller on a lasting object; Awake picks the stored language, or the
 * system's on the first run, and hands it to ChangeLocale. That loads the table, updates setting,
 * language, scale and table together, and then tells the listeners. GetEntry reads the loaded
 * table, and the static label functions find a label component through LabelTarget and pass the
 * request on. The root is file-level state, so SetResources has to come before the controller.
 */
#include "frame/localisation/LocaleManager_Velloran.h"

#include <algorithm>
#include <array>
#include <iostream>
#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RectTransform.h"
#include "engine/SettingsStore.h"
#include "engine/TextMesh.h"
#include "frame/Constants.h"
#include "frame/localisation/LocaleText_Velloran.h"
#include "frame/localisation/StringTableFile.h"
#include "platform/SystemLanguage.h"

namespace fs = std::filesystem;

namespace spotdiff {

using Locales = LocaleManager_Velloran::Locales;
using LocaleTextScales = LocaleManager_Velloran::LocaleTextScales;

namespace {

// Renaming this key would make the first-run step run again and overwrite the player's stored
// language with the system's.
constexpr std::string_view kLaunchCountKey = "launchCount";
constexpr std::string_view kLastSelectedKey = "LastSelectedLanguage";
constexpr std::string_view kHolderName = "LocaleManager";

// A row's position is its meaning: ZHsi is number 12 and must be the thirteenth row. The numbers
// are also what the settings store, so renumbering would change the language of existing installs.
// A new language needs an enum number, a row and a higher kLocaleCount; a row left out would
// compile and give an empty name and scale 0.
struct LanguageRow {
    std::string_view name;
    LocaleTextScales scale;
};

// Indexed by the Locales number.
constexpr std::array<LanguageRow, LocaleManager_Velloran::kLocaleCount> kLanguages{{
    {"EN", LocaleTextScales::EN},     {"DA", LocaleTextScales::DA},
    {"NL", LocaleTextScales::NL},     {"FI", LocaleTextScales::FI},
    {"FR", LocaleTextScales::FR},     {"DE", LocaleTextScales::DE},
    {"IT", LocaleTextScales::IT},     {"JA", LocaleTextScales::JA},
    {"KO", LocaleTextScales::KO},     {"NO", LocaleTextScales::NO},
    {"PT", LocaleTextScales::PT},     {"RU", LocaleTextScales::RU},
    {"ZHsi", LocaleTextScales::ZHsi}, {"ZHtr", LocaleTextScales::ZHtr},
    {"ES", LocaleTextScales::ES},     {"SV", LocaleTextScales::SV},
    {"AR", LocaleTextScales::AR},     {"CS", LocaleTextScales::CS},
    {"TH", LocaleTextScales::TH},     {"IN", LocaleTextScales::IN},
    {"VI", LocaleTextScales::VI},     {"HU", LocaleTextScales::HU},
    {"RO", LocaleTextScales::RO},     {"SK", LocaleTextScales::SK},
    {"PL", LocaleTextScales::PL},     {"EL", LocaleTextScales::EL},
    {"TR", LocaleTextScales::TR},     {"HE", LocaleTextScales::HE},
    {"MS", LocaleTextScales::MS},
}};

// This table differs from the one in LocaleManager: "Hungarian" gives HU here but "EN" there, and
// "Malay" gives "MS" there but EN here. The two controllers can therefore pick different languages
// on one device.
struct SystemRow {
    std::string_view contains;
    Locales locale;
};

// Tested in this order by containment; the first hit wins. AR, TH, HE and MS are not here:
// they are chosen only by hand.
constexpr std::array<SystemRow, 25> kSystemLanguages{{
    {"Czech", Locales::CS},
    {"Danish", Locales::DA},
    {"German", Locales::DE},
    {"Greek", Locales::EL},
    {"English", Locales::EN},
    {"Spanish", Locales::ES},
    {"Finnish", Locales::FI},
    {"French", Locales::FR},
    {"Hungarian", Locales::HU},
    {"Indonesian", Locales::IN},
    {"Italian", Locales::IT},
    {"Japanese", Locales::JA},
    {"Korean", Locales::KO},
    {"Dutch", Locales::NL},
    {"Norwegian", Locales::NO},
    {"Polish", Locales::PL},
    {"Portuguese", Locales::PT},
    {"Romanian", Locales::RO},
    {"Russian", Locales::RU},
    {"Slovak", Locales::SK},
    {"Swedish", Locales::SV},
    {"Turkish", Locales::TR},
    {"Vietnamese", Locales::VI},
    {"ChineseSimplified", Locales::ZHsi},
    {"ChineseTraditional", Locales::ZHtr},
}};

// Separate from the variable of the same name in LocaleManager.cpp; each controller's SetResources
// sets its own.
fs::path resourcesRoot;

engine::SettingsStore* Settings() {
    engine::Engine* current = engine::Engine::Current();
    return current != nullptr ? &current->Settings() : nullptr;
}

// Guards the casts and array accesses in this file. The lower bound matters because -1 turned into
// an unsigned index would be huge.
bool IsListed(int number) {
    return number >= 0 && number < LocaleManager_Velloran::kLocaleCount;
}

// Goes down into nested elements in document order, so "Hi " followed by an element holding "you"
// gives "Hi you". Comments and other node kinds add nothing.
void AppendText(const pugi::xml_node& node, std::string& out) {
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            out.append(child.value());
        else if (child.type() == pugi::node_element)
            AppendText(child, out);
    }
}

}  // namespace

// Keeps just the label's object, without owning it. The constructors are implicit, so callers can
// pass a label, an object or a transform straight to the forwarding functions.
LocaleManager_Velloran::LabelTarget::LabelTarget(engine::TextMesh& label)
    : object_(label.gameObject()) {}

LocaleManager_Velloran::LabelTarget::LabelTarget(engine::RectTransform& transform)
    : object_(transform.gameObject()) {}

LocaleText_Velloran* LocaleManager_Velloran::LabelTarget::Find() const {
    // Looked up at each call, so a component added after the target was made is still found.
    return object_ != nullptr ? object_->GetComponent<LocaleText_Velloran>() : nullptr;
}

void LocaleManager_Velloran::SetResources(fs::path root) {
    resourcesRoot = std::move(root);
}

const fs::path& LocaleManager_Velloran::ResourcesRoot() {
    return resourcesRoot;
}

void LocaleManager_Velloran::init() {
    // Both tests are needed: the flag stays set after the controller is gone, and by itself would
    // block a replacement.
    if (isInitialized() && Existing())
        return;
    engine::GameObject* holder = engine::GameObject::Create(std::string(kHolderName));
    if (holder == nullptr) {
        engine::LogError("LocaleManager_Velloran")
            << "LocaleManager_Velloran::init found no object world";
        return;
    }
    holder->SetHideFlags(engine::HideFlags::HideInHierarchy);
    engine::Object::DontDestroyOnLoad(holder);
    holder->AddComponent<LocaleManager_Velloran>();
    isInitialized() = true;
}

void LocaleManager_Velloran::Awake() {
    // Comes before the first switch, so that listeners of its notice can already reach this
    // controller through Existing().
    BecomeCurrent(this);
    engine::SettingsStore* settings = Settings();
    if (settings != nullptr && settings->GetInt(kLaunchCountKey, 0) == 0) {
        // The language is written before the count, so a run that stops between the two repeats
        // the step instead of leaving no language stored.
        settings->SetInt(kLastSelectedKey, static_cast<int>(getSystemLanguage()));
        settings->SetInt(kLaunchCountKey, 1);
    }
    // -1 stands for nothing stored and leads to EN without a warning. A stored 5 gives DE; a
    // stored 40 is outside the list and gives EN with a warning.
    const int stored = settings != nullptr ? settings->GetInt(kLastSelectedKey, -1) : -1;
    Locales locale = Locales::EN;
    if (IsListed(stored))
        locale = static_cast<Locales>(stored);
    else if (stored != -1)
        engine::LogWarning("LocaleManager_Velloran")
            << "stored \"" << kLastSelectedKey << "\" " << stored
            << " is not a language; English is used";
    totalLanguage = kLocaleCount;
    currentLocale = locale;
    // EN is tried once more only if another language failed, as repeating the same load would not
    // help. A successful fallback also stores EN. If both fail, xDocLocale stays null and look-ups
    // find nothing.
    if (!ChangeLocale(locale) && locale != Locales::EN)
        ChangeLocale(Locales::EN);
}

std::unique_ptr<pugi::xml_document> LocaleManager_Velloran::LoadTable(Locales locale) {
    return StringTableFile::Load(resourcesRoot, "Strings-", NameOf(locale), "scene-text table");
}

bool LocaleManager_Velloran::ChangeLocale(Locales locale) {
    // An enum can hold a number outside the list after a cast, so the value is tested before it
    // names a table or reaches the settings.
    if (!IsListed(static_cast<int>(locale))) {
        engine::LogWarning("LocaleManager_Velloran")
            << static_cast<int>(locale) << " is not a scene-text language";
        return false;
    }
    std::unique_ptr<pugi::xml_document> table = LoadTable(locale);
    if (!table)
        return false;
    if (engine::SettingsStore* settings = Settings())
        settings->SetInt(kLastSelectedKey, static_cast<int>(locale));
    currentLocale = locale;
    currentLocaleScale = ScaleOf(locale);
    xDocLocale = std::move(table);
    // By now setting, language, scale and table all belong to the new language, so a listener can
    // read any of them.
    OnLocaleChangedEvent.Raise(locale);
    return true;
}

void LocaleManager_Velloran::ChangeToNextLocale() {
    // Taken once, before the loop, as the fixed point the steps count from. From HE (27), step 1
    // tries MS (28) and step 2 wraps to EN (0). The loop ends at step 28, since step 29 would be
    // the starting language again.
    const int from = static_cast<int>(currentLocale);
    for (int step = 1; step < kLocaleCount; ++step) {
        if (ChangeLocale(static_cast<Locales>((from + step) % kLocaleCount)))
            return;
    }
    engine::LogWarning("LocaleManager_Velloran")
        << "no other scene-text language has a table; " << NameOf(currentLocale) << " stays";
}

Locales LocaleManager_Velloran::getSystemLanguage() {
    return LocaleForSystemName(platform::SystemLanguage::Current());
}

Locales LocaleManager_Velloran::LocaleForSystemName(std::string_view englishName) {
    for (const SystemRow& row : kSystemLanguages) {
        if (englishName.find(row.contains) != std::string_view::npos)
            return row.locale;
    }
    return Locales::EN;
}

// The name serves as the table's file suffix and in log messages. The view points at a string
// literal, so it stays valid; an unlisted number gives an empty one.
std::string_view LocaleManager_Velloran::NameOf(Locales locale) {
    const int number = static_cast<int>(locale);
    return IsListed(number) ? kLanguages[static_cast<std::size_t>(number)].name
                            : std::string_view();
}

// Several languages share a percentage, such as DA and NL with 90, so a scale cannot be turned
// back into its language.
LocaleTextScales LocaleManager_Velloran::ScaleOf(Locales locale) {
    const int number = static_cast<int>(locale);
    return IsListed(number) ? kLanguages[static_cast<std::size_t>(number)].scale
                            : LocaleTextScales::EN;
}

std::optional<LocaleManager_Velloran::Entry> LocaleManager_Velloran::GetEntry(
    std::string_view txtID) const {
    if (txtID.empty() || !xDocLocale)
        return std::nullopt;
    // Stops at the first element with this id. If that one has no text the result is none, even
    // when a later duplicate has some.
    const pugi::xml_node found = xDocLocale->find_node([txtID](const pugi::xml_node& node) {
        return node.type() == pugi::node_element && std::string_view(node.name()) == "string" &&
               std::string_view(node.attribute("name").value()) == txtID;
    });
    if (!found)
        return std::nullopt;
    Entry entry;
    AppendText(found, entry.text);
    if (entry.text.empty())
        return std::nullopt;
    // Read after the text test, so an entry without text causes no warning about its factor. In
    // both warning cases below the entry keeps its default factor of 1.
    const pugi::xml_attribute factor = found.attribute("ScaleFactor");
    if (!factor) {
        engine::LogWarning("LocaleManager_Velloran")
            << "scene-text entry \"" << txtID << "\" of " << NameOf(currentLocale)
            << " has no ScaleFactor; 1 is used";
    } else if (const std::optional<float> parsed = Constants::FloatParseHandle(factor.value())) {
        entry.scaleFactor = *parsed;
    } else {
        engine::LogWarning("LocaleManager_Velloran")
            << "scene-text entry \"" << txtID << "\" of " << NameOf(currentLocale)
            << " has ScaleFactor \"" << factor.value() << "\", not a number; 1 is used";
    }
    return entry;
}

std::optional<std::string> LocaleManager_Velloran::GetLocaleString(std::string_view txtID) const {
    std::optional<Entry> entry = GetEntry(txtID);
    if (!entry)
        return std::nullopt;
    return std::move(entry->text);
}

std::string LocaleManager_Velloran::WrapBySpace(std::string_view comparingText,
                                                int placeToBreakLine) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = comparingText.find(' ', start);
        // On the last word `space` is npos, and substr cuts the oversized length to what is left.
        // Two spaces in a row give an empty word, which counts as a word for the break position.
        words.push_back(comparingText.substr(start, space - start));
        if (space == std::string_view::npos)
            break;
        start = space + 1;
    }
    std::string out;
    out.reserve(comparingText.size());
    for (std::size_t i = 0; i < words.size(); ++i) {
        out.append(words[i]);
        if (i + 1 == words.size())
            break;
        // `i` counts from 0 and the place from 1: "one two three" with place 2 breaks after "two".
        // Each space is replaced by one character, so the result is as long as the input.
        out.push_back(static_cast<int>(i) + 1 == placeToBreakLine ? '\n' : ' ');
    }
    return out;
}

// The target comes by value and is used for this one call. When it has no label component, nothing
// is logged and the caller gets no sign.
void LocaleManager_Velloran::WrapText(LabelTarget target, float width, bool overwrite) {
    if (LocaleText_Velloran* label = target.Find())
        label->WrapText(width, overwrite);
}

// The id is not checked against the table here; it goes to the label as given.
void LocaleManager_Velloran::SetLocaleTextID(LabelTarget target, std::string_view txtID) {
    if (LocaleText_Velloran* label = target.Find())
        label->SetLocaleTextID(txtID, 0.0f);
}

void LocaleManager_Velloran::SetLocaleFormattedTextID(LabelTarget target, std::string_view txtID,
                                                      std::string_view key,
                                                      std::string_view value) {
    if (LocaleText_Velloran* label = target.Find())
        label->SetLocaleFormattedTextID(txtID, key, value, 0.0f);
}

// Takes several replacements where the form above takes one key and value; the list goes to the
// label unchanged and in its given order.
void LocaleManager_Velloran::SetLocaleFormattedTextID(
    LabelTarget target, std::string_view txtID,
    const std::vector<TextFormation_Velloran>& formations) {
    if (LocaleText_Velloran* label = target.Find())
        label->SetLocaleFormattedTextID(txtID, formations, 0.0f);
}

// Takes the text itself where SetLocaleTextID takes an id, so this controller's table is not
// consulted here.
void LocaleManager_Velloran::SetLocaleString(LabelTarget target, std::string_view text) {
    if (LocaleText_Velloran* label = target.Find())
        label->SetLocaleString(text, {}, 0.0f);
}

void LocaleManager_Velloran::SetLocaleFormattedString(LabelTarget target, std::string_view text,
                                                      std::string_view key,
                                                      std::string_view value) {
    if (LocaleText_Velloran* label = target.Find())
        label->SetLocaleFormattedString(text, key, value, {}, 0.0f);
}

void LocaleManager_Velloran::SetLocaleFormattedString(
    LabelTarget target, std::string_view text,
    const std::vector<TextFormation_Velloran>& formations) {
    if (LocaleText_Velloran* label = target.Find())
        label->SetLocaleFormattedString(text, formations, {}, 0.0f);
}

}  // namespace spotdiff
