// What a player reads comes from the string tables: the shipped windows hold no literal words,
// every id a window or the code names is in every language, and every language carries the
// whole English table in its order with the values it fills in.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "engine/PictureStore.h"
#include "engine/SettingsStore.h"
#include "engine/Text.h"
#include "frame/localisation/LocaleManager.h"
#include "frame/localisation/Locale_FormattedText.h"
#include "frame/localisation/LocalizationExtention.h"
#include "platform/SystemLanguage.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path SourceRoot() {
    return fs::path(__FILE__).parent_path().parent_path().parent_path();
}
fs::path AssetsRoot() {
    return SourceRoot() / "assets";
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The languages of the packaged list: display name and table code.
std::vector<std::pair<std::string, std::string>> ListedLanguages() {
    std::vector<std::pair<std::string, std::string>> languages;
    pugi::xml_document document;
    document.load_file((AssetsRoot() / "Locale.xml").c_str());
    for (const pugi::xpath_node& node : document.select_nodes("//Locale"))
        languages.emplace_back(node.node().attribute("languageName").value(),
                               node.node().attribute("languageLocale").value());
    return languages;
}

fs::path TableFile(const std::string& code) {
    return AssetsRoot() / "Locales" / ("strings-" + Upper(code) + ".xml");
}

// A table as its file lays it out: the section comments and the ids in document order, and
// the text of every id.
struct TableLayout {
    bool loaded = false;
    std::vector<std::string> outline;  // "# comment" or the id, in order
    std::map<std::string, std::string> texts;
};

TableLayout ReadTable(const fs::path& file) {
    TableLayout table;
    pugi::xml_document document;
    if (!document.load_file(file.c_str(), pugi::parse_default | pugi::parse_comments,
                            pugi::encoding_utf8))
        return table;
    table.loaded = true;
    for (const pugi::xml_node& node : document.child("resources").children()) {
        if (node.type() == pugi::node_comment) {
            table.outline.push_back(std::string("# ") + node.value());
        } else if (std::string_view(node.name()) == "string") {
            const std::string id = node.attribute("name").value();
            table.outline.push_back(id);
            table.texts.emplace(id, node.child_value());
        }
    }
    return table;
}

// One text component of a shipped window, with the ids that fill it.
struct ShownText {
    std::string where;  // file: object path
    std::string text;
    std::string textId;     // the label's own id
    std::string labelId;    // its localised-label component's id
    std::string formatted;  // its formatted-text component's id
};

void CollectTexts(const json& object, const std::string& path, const std::string& file,
                  std::vector<ShownText>& out) {
    const std::string name = object.value("name", object.value("window", std::string()));
    const std::string here = path.empty() ? name : path + "/" + name;
    if (const auto components = object.find("components"); components != object.end()) {
        ShownText shown;
        bool isText = false;
        for (const json& component : *components) {
            const std::string type = component.value("type", "");
            if (type == "Text") {
                isText = true;
                shown.text = component.value("text", "");
                shown.textId = component.value("textId", "");
            } else if (type == "LocaleText_uGUI") {
                shown.labelId = component.value("txtID", "");
            } else if (type == "Locale_FormattedText") {
                shown.formatted = component.value("txtID", "");
            }
        }
        if (isText) {
            shown.where = file + ": " + here;
            out.push_back(shown);
        }
    }
    if (const auto children = object.find("children"); children != object.end())
        for (const json& child : *children)
            CollectTexts(child, here, file, out);
}

std::vector<ShownText> WindowTexts() {
    std::vector<ShownText> texts;
    for (const fs::directory_entry& entry : fs::directory_iterator(AssetsRoot() / "windows")) {
        if (entry.path().extension() != ".json")
            continue;
        const json window = json::parse(ReadFile(entry.path()), nullptr, false);
        if (window.is_discarded()) {
            ADD_FAILURE() << entry.path() << " does not parse";
            continue;
        }
        CollectTexts(window, "", entry.path().filename().string(), texts);
    }
    return texts;
}

// Texts that are no words: counts, prices, times, scores, signs.
bool IsValueText(const std::string& text) {
    static const std::regex value(R"re(^[-+x0-9:/.,% ]*$|^∞$)re");
    return std::regex_match(text, value);
}

// The English text as a pattern: each "###" or "@@@" stands for any non-empty value.
bool MatchesWithValues(const std::string& english, const std::string& text) {
    std::string pattern;
    for (std::size_t at = 0; at < english.size();) {
        if (english.compare(at, 3, "###") == 0 || english.compare(at, 3, "@@@") == 0) {
            pattern += ".+";
            at += 3;
            continue;
        }
        const char c = english[at++];
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos)
            pattern += '\\';
        pattern += c;
    }
    return std::regex_match(text, std::regex(pattern));
}

class ShownTextsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        languages_ = ListedLanguages();
        english_ = ReadTable(TableFile("EN"));
        windowTexts_ = WindowTexts();
    }

    static inline std::vector<std::pair<std::string, std::string>> languages_;
    static inline TableLayout english_;
    static inline std::vector<ShownText> windowTexts_;
};

TEST_F(ShownTextsTest, NoWindowHoldsALiteralShownText) {
    ASSERT_GT(windowTexts_.size(), 200u);  // every shipped window was read
    // The local test advert stands in for an advert network's video: the platform layer
    // builds it without the game's components, so its words are the advert's own.
    const std::string advert = "RewardedVideoAd.json: ";
    for (const ShownText& shown : windowTexts_) {
        if (shown.where.starts_with(advert))
            continue;
        const bool fromAnId =
            !shown.labelId.empty() || !shown.formatted.empty() || !shown.textId.empty();
        EXPECT_TRUE(shown.text.empty() || IsValueText(shown.text) || fromAnId)
            << shown.where << ": \"" << shown.text << "\" has no string id";
    }
}

// The designed text is what a label shows before its controller or its language fills it,
// and a label without an id finds its id from it: it must be the English text of its id
// (values filled in where the English text takes them).
TEST_F(ShownTextsTest, DesignedTextsAreTheEnglishTextsOfTheirIds) {
    ASSERT_TRUE(english_.loaded);
    for (const ShownText& shown : windowTexts_) {
        for (const std::string* id : {&shown.labelId, &shown.formatted, &shown.textId}) {
            if (id->empty() || shown.text.empty())
                continue;
            const auto english = english_.texts.find(*id);
            if (english == english_.texts.end())
                continue;  // reported by the id test below
            EXPECT_TRUE(MatchesWithValues(english->second, shown.text))
                << shown.where << ": \"" << shown.text << "\" is not \"" << english->second
                << "\" (" << *id << ")";
        }
    }
}

// The ids the game's own code names as literals ("txt..." and the daily-reward "txr...").
std::map<std::string, std::string> CodeIds() {
    // Property names of the localisation components, not table ids.
    const std::set<std::string> notIds = {"txtID"};
    const std::regex literal(R"re("((?:txt|txr)[A-Za-z0-9_]*)")re");
    std::map<std::string, std::string> ids;
    for (const char* folder : {"frame", "profile", "services", "ads", "cloud", "play", "chapters",
                               "duel", "results", "home", "game"}) {
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(SourceRoot() / "src" / folder, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            const std::string extension = it->path().extension().string();
            if (!it->is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            const std::string text = ReadFile(it->path());
            for (auto match = std::sregex_iterator(text.begin(), text.end(), literal);
                 match != std::sregex_iterator(); ++match) {
                const std::string id = (*match)[1].str();
                if (!notIds.count(id))
                    ids.emplace(id, it->path().lexically_relative(SourceRoot()).string());
            }
        }
    }
    return ids;
}

TEST_F(ShownTextsTest, EveryIdOfTheWindowsAndTheCodeIsInEveryLanguage) {
    std::map<std::string, std::string> used = CodeIds();
    EXPECT_GT(used.size(), 50u);  // guards the scan itself
    std::size_t fromWindows = 0;
    for (const ShownText& shown : windowTexts_)
        for (const std::string* id : {&shown.labelId, &shown.formatted, &shown.textId})
            if (!id->empty() && used.emplace(*id, shown.where).second)
                ++fromWindows;
    EXPECT_GT(fromWindows, 20u);
    ASSERT_EQ(languages_.size(), 25u);
    for (const auto& [language, code] : languages_) {
        SCOPED_TRACE(language);
        const TableLayout table = ReadTable(TableFile(code));
        ASSERT_TRUE(table.loaded);
        for (const auto& [id, where] : used)
            EXPECT_TRUE(table.texts.count(id)) << id << " (used in " << where << ")";
    }
}

TEST_F(ShownTextsTest, EveryLanguageHasTheEnglishTableInItsOrderWithItsValues) {
    ASSERT_TRUE(english_.loaded);
    ASSERT_FALSE(english_.outline.empty());
    const auto placeholders = [](const std::string& text) {
        std::multiset<std::string> found;
        for (const std::string key : {"###", "@@@"})
            for (std::size_t at = text.find(key); at != std::string::npos;
                 at = text.find(key, at + key.size()))
                found.insert(key);
        return found;
    };
    for (const auto& [language, code] : languages_) {
        SCOPED_TRACE(language);
        const TableLayout table = ReadTable(TableFile(code));
        ASSERT_TRUE(table.loaded);
        // The section comments and the ids, in the English order.
        EXPECT_EQ(table.outline, english_.outline);
        for (const auto& [id, english] : english_.texts) {
            const auto text = table.texts.find(id);
            if (text == table.texts.end())
                continue;  // the outline comparison names it
            EXPECT_FALSE(text->second.empty()) << id;
            EXPECT_EQ(placeholders(text->second), placeholders(english))
                << id << ": " << text->second;
        }
    }
}

// A chapter row's caption is "txtChapterNum" with the chapter's number for "###", refreshed
// on every language switch: each language must show the number, not the bare word.
TEST_F(ShownTextsTest, ChapterCaptionsKeepTheirNumberInEveryLanguage) {
    engine::Engine engine;
    engine::ObjectWorld world{engine};
    engine::PictureStore pictures{AssetsRoot()};
    pictures.AddSearchRoot(SPOT_ART_DIR);  // the language list's flags
    platform::SystemLanguage::SetOverride("English");
    engine.Settings().SetInt("DefaultLanguage", 1);
    LocaleManager::SetResources(AssetsRoot(), &pictures);
    LocaleManager* manager = LocaleManager::Instance();
    ASSERT_NE(manager, nullptr);

    engine::GameObject* row = engine::GameObject::Create("chapterEnable_text");
    auto* caption = row->AddComponent<engine::Text>();
    caption->SetText("Chapter");
    row->AddComponent<Locale_FormattedText>();
    LocalizationExtention::setTextWithkey(caption, "txtChapterNum", "17", "###");
    engine.Step(1.0 / 60.0);
    ASSERT_EQ(caption->GetText(), "Chapter 17");

    for (const auto& [language, code] : languages_) {
        manager->ChangeLocale(language);
        ASSERT_TRUE(manager->currentLocale) << language;
        EXPECT_EQ(Upper(manager->currentLocale->languageLocale), Upper(code)) << language;
        const std::string shown = caption->GetText();
        EXPECT_NE(shown.find("17"), std::string::npos) << language << ": " << shown;
        EXPECT_EQ(shown.find("###"), std::string::npos) << language << ": " << shown;
    }
    platform::SystemLanguage::SetOverride(std::nullopt);
    LocaleManager::SetResources({}, nullptr);
}

}  // namespace
