#pragma once

// A level for the level benchmarks, and loading its content into a level screen as the game
// does: read and decode the background and every patch variant, parse the layer document,
// choose the variants, place the patches into the four holders.
//
// The level is written to a temporary folder: a 640 x 480 background and 10 differences in
// three variants, with textured pixels so that decoding costs what real pictures cost. Set
// SPOTDIFF_LEVEL_DIR and SPOTDIFF_BENCH_LEVEL to measure a generated level instead.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "chapters/AssetBundleManager.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ImageCodec.h"
#include "engine/Random.h"
#include "home/MainMenu.h"
#include "play/Gameplay.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"

namespace benchlevel {

namespace fs = std::filesystem;

constexpr int kDifferences = 10;

inline engine::Picture Textured(int width, int height, std::uint64_t seed) {
    engine::Picture picture(width, height);
    engine::Random random(seed);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto noise = static_cast<std::uint8_t>(random.Range(0, 24));
            picture.SetPixel(x, y,
                             {static_cast<std::uint8_t>((x * 255) / width + noise),
                              static_cast<std::uint8_t>((y * 255) / height + noise),
                              static_cast<std::uint8_t>(128 + noise), 255});
        }
    }
    return picture;
}

struct BenchLevel {
    fs::path root;
    std::string name;
    std::vector<fs::path> pictures;
};

inline BenchLevel WriteSyntheticLevel() {
    BenchLevel level;
    level.root = fs::temp_directory_path() / ("level_bench_" + std::to_string(::getpid()));
    level.name = "20";
    const fs::path folder = level.root / level.name / "pictures";
    engine::FileSystem::CreateFolder(folder);
    auto write = [&](const std::string& file, const engine::Picture& picture) {
        engine::FileSystem::WriteBytes(folder / file, engine::ImageCodec::EncodePng(picture).value);
    };
    write("20_bg.png", Textured(640, 480, 1));
    nlohmann::json layers = nlohmann::json::array();
    for (int id = 1; id <= kDifferences; ++id) {
        for (const char* letter : {"e", "m", "h"}) {
            const std::string name = "20_" + std::to_string(id) + "_" + letter;
            write(name + ".png", Textured(64, 56, static_cast<std::uint64_t>(id * 7 + letter[0])));
            const int left = (id * 53) % 560;
            const int top = (id * 37) % 400;
            layers.push_back({{"name", name + ".png"}, {"rect", {left, top, left + 64, top + 56}}});
        }
    }
    engine::FileSystem::WriteText(level.root / level.name / (level.name + ".json"),
                                  nlohmann::json{{"layers", layers}}.dump());
    return level;
}

// The level measured: the generated one named by the environment, else the synthetic one
// (removed at exit).
inline const BenchLevel& Level() {
    static const BenchLevel level = [] {
        const char* root = std::getenv("SPOTDIFF_LEVEL_DIR");
        const char* name = std::getenv("SPOTDIFF_BENCH_LEVEL");
        BenchLevel chosen;
        if (root != nullptr && name != nullptr) {
            chosen.root = root;
            chosen.name = name;
        } else {
            chosen = WriteSyntheticLevel();
            static const fs::path written = chosen.root;
            std::atexit([] {
                std::error_code ignored;
                fs::remove_all(written, ignored);
            });
        }
        for (const auto& entry : fs::recursive_directory_iterator(chosen.root / chosen.name)) {
            if (entry.is_regular_file() && entry.path().extension() == ".png")
                chosen.pictures.push_back(entry.path());
        }
        return chosen;
    }();
    return level;
}

// The content loader pointed at the level's folder, and the level selected for play.
inline spotdiff::AssetBundleManager* PrepareLoader(const BenchLevel& level) {
    auto* loader = engine::GameObject::Create("AssetBundleManager")
                       ->AddComponent<spotdiff::AssetBundleManager>();
    loader->builtInLevelFolder = level.root;
    auto selected = std::make_shared<spotdiff::LevelImageData>();
    selected->levelNo = 20;
    selected->levelName = level.name;
    selected->levelRetryCount = 1;
    spotdiff::LevelSelection::SelectLevel(selected);
    return loader;
}

// Loads the level's content into `screen`'s holders, `wanted` differences of it; returns how
// many were placed.
inline int LoadContent(spotdiff::Gameplay& screen, spotdiff::AssetBundleManager& loader,
                       const BenchLevel& level, int wanted) {
    screen.totalDifference() = wanted;
    spotdiff::LevelDifferenceData content = loader.OnLoadDataFromAssetBundle(level.name);
    screen.jsonFileData() = std::move(content.jsonFileData);
    screen.displayTextureList() = std::move(content.differenceTextureList);
    const spotdiff::Gameplay::PictureList chosen =
        screen.ChooseDifferences(spotdiff::Gameplay::CurrentChoiceSettings());
    screen.PlaceLevelContent(chosen, level.name);
    return screen.totalDifference();
}

// A bare level screen: a "Gameplay" object with its four holders and nothing else, the least
// the content load needs.
inline spotdiff::Gameplay* BareScreen(engine::GameObject* parent = nullptr) {
    engine::GameObject* root = engine::GameObject::Create("Gameplay", parent);
    auto* screen = root->AddComponent<spotdiff::Gameplay>();
    for (auto* slot :
         {&screen->parent_1(), &screen->parent_2(), &screen->parent_1L(), &screen->parent_2L()}) {
        engine::GameObject* holder = engine::GameObject::Create("Holder", root);
        holder->AddComponent<engine::Image>();
        *slot = holder;
    }
    return screen;
}

}  // namespace benchlevel
