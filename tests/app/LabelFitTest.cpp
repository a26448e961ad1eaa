// Single-line labels of the packaged windows hold their words in every shipped language: at
// the smallest size their best fit may take, each translation lies on one line inside the
// label's rectangle (a long word that wrapped per character or ran over its button is what
// this catches).
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "app/FontLibrary.h"
#include "app/TextLayout.h"
#include "engine/Text.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

fs::path AssetsRoot() {
    return fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
}

json ReadWindow(const std::string& name) {
    std::ifstream file(AssetsRoot() / "windows" / (name + ".json"));
    std::stringstream text;
    text << file.rdbuf();
    return json::parse(text.str(), nullptr, false);
}

// The object at a '/'-separated path of child names under the window's root, with the sizes
// of it and its ancestors (a stretched rect takes its parent's size plus its size delta).
struct Found {
    const json* object = nullptr;
    float width = 0;
    float height = 0;
};

Found FindObject(const json& root, const std::string& path) {
    Found found{&root, 640, 1136};
    std::stringstream parts(path);
    std::string name;
    while (std::getline(parts, name, '/')) {
        const json* next = nullptr;
        if (const auto children = found.object->find("children"); children != found.object->end())
            for (const json& child : *children)
                if (child.value("name", "") == name)
                    next = &child;
        if (next == nullptr)
            return {};
        const json rect = next->value("rect", json::object());
        const json min = rect.value("anchorMin", json::array({0.5, 0.5}));
        const json max = rect.value("anchorMax", json::array({0.5, 0.5}));
        const json delta = rect.value("sizeDelta", json::array({100, 100}));
        const float parentWidth = found.width;
        const float parentHeight = found.height;
        found.object = next;
        found.width =
            (max[0].get<float>() - min[0].get<float>()) * parentWidth + delta[0].get<float>();
        found.height =
            (max[1].get<float>() - min[1].get<float>()) * parentHeight + delta[1].get<float>();
    }
    return found;
}

const json* Component(const json& object, const std::string& type) {
    const auto components = object.find("components");
    if (components == object.end())
        return nullptr;
    for (const json& component : *components)
        if (component.value("type", "") == type)
            return &component;
    return nullptr;
}

TEST(LabelFitTest, SingleLineLabelsHoldEveryTranslationOnOneLine) {
    struct Label {
        const char* window;
        const char* path;
        std::vector<std::string> ids;  // every text the label shows
    };
    const std::vector<Label> labels = {
        // The chapter screen's title: classic, fun modes or the event list.
        {"Episodes",
         "SafeArea/Container/Top/EpisodeText",
         {"txtClassicCaps", "txtFunModesCaps", "txtEvent"}},
        {"Episodes",
         "SafeArea/Container/funmodeTopBottomObj/FunmodeTop/btn_Classic/Label",
         {"txtClassicCaps"}},
    };
    std::string error;
    const std::unique_ptr<FontLibrary> fonts = FontLibrary::Open(error);
    ASSERT_TRUE(fonts) << error;
    std::vector<fs::path> tables;
    for (const fs::directory_entry& entry : fs::directory_iterator(AssetsRoot() / "Locales"))
        if (entry.path().extension() == ".xml")
            tables.push_back(entry.path());
    ASSERT_GE(tables.size(), 25u);

    for (const Label& label : labels) {
        SCOPED_TRACE(std::string(label.window) + ": " + label.path);
        const json window = ReadWindow(label.window);
        ASSERT_FALSE(window.is_discarded());
        const Found found = FindObject(window, label.path);
        ASSERT_NE(found.object, nullptr);
        const json* text = Component(*found.object, "Text");
        ASSERT_NE(text, nullptr);
        EXPECT_FALSE(text->value("wrap", true)) << "a single-line label does not wrap";
        TextLayout::Params params;
        params.style = text->value("fontStyle", "normal") == "bold"
                           ? engine::Text::FontStyle::Bold
                           : engine::Text::FontStyle::Normal;
        params.pixelSize = text->value("bestFit", false) ? text->value("minSize", 14)
                                                         : text->value("fontSize", 14);
        for (const fs::path& table : tables) {
            pugi::xml_document document;
            ASSERT_TRUE(document.load_file(table.c_str())) << table;
            for (const std::string& id : label.ids) {
                const pugi::xpath_node node =
                    document.select_node(("//string[@name='" + id + "']").c_str());
                ASSERT_TRUE(node) << table.filename() << " has no " << id;
                const std::string words = node.node().child_value();
                const TextLayout layout = TextLayout::Build(*fonts, words, params);
                EXPECT_LE(layout.Width(), found.width)
                    << table.filename() << " " << id << " \"" << words << "\"";
                EXPECT_LE(layout.Height(), found.height)
                    << table.filename() << " " << id << " \"" << words << "\"";
            }
        }
    }
}

}  // namespace
}  // namespace desktop
