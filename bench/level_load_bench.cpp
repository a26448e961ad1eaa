// Loading one level for play (read and decode the background and every patch variant, parse
// the layer document, choose the variants, place the patches into the four holders) against
// reading and decoding the same pictures alone. The goal is a load within 1.2x of the decode;
// BM_LoadLevelAgainstDecode gives that ratio from pairs timed in the same iteration.
//
// The level is written to a temporary folder: a 640 x 480 background and 10 differences in
// three variants, with textured pixels so that decoding costs what real pictures cost. Set
// SPOTDIFF_LEVEL_DIR and SPOTDIFF_BENCH_LEVEL to measure a generated level instead.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "chapters/AssetBundleManager.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ImageCodec.h"
#include "engine/ObjectWorld.h"
#include "engine/Random.h"
#include "game/GameWiring.h"
#include "home/MainMenu.h"
#include "play/Gameplay.h"
#include "profile/LevelImageData.h"

using namespace spotdiff;

namespace fs = std::filesystem;

namespace {

constexpr int kDifferences = 10;
constexpr int kWanted = 7;

engine::Picture Textured(int width, int height, std::uint64_t seed) {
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

BenchLevel WriteSyntheticLevel() {
    BenchLevel level;
    level.root = fs::temp_directory_path() / ("level_load_bench_" + std::to_string(::getpid()));
    level.name = "20";
    const fs::path folder = level.root / level.name / "pictures";
    engine::FileSystem::CreateFolder(folder);
    auto write = [&](const std::string& file, const engine::Picture& picture) {
        engine::FileSystem::WriteBytes(folder / file, engine::ImageCodec::EncodePng(picture).bytes);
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

const BenchLevel& Level() {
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

void BM_DecodePicturesOnly(benchmark::State& state) {
    const BenchLevel& level = Level();
    for (auto _ : state) {
        for (const fs::path& file : level.pictures) {
            auto bytes = engine::FileSystem::ReadBytes(file);
            auto decoded = engine::ImageCodec::Decode(bytes.value, file.stem().string());
            benchmark::DoNotOptimize(decoded.picture);
        }
    }
    state.counters["pictures"] = static_cast<double>(level.pictures.size());
}

void BM_LoadLevelForPlay(benchmark::State& state) {
    const BenchLevel& level = Level();
    WireGameFolders();
    engine::Engine engine;
    engine::ObjectWorld world(engine);
    auto* loader =
        engine::GameObject::Create("AssetBundleManager")->AddComponent<AssetBundleManager>();
    loader->builtInLevelFolder = level.root;
    auto selected = std::make_shared<LevelImageData>();
    selected->levelNo = 20;
    selected->levelName = level.name;
    selected->levelRetryCount = 1;
    MainMenu::SelectLevelData() = selected;

    std::size_t placed = 0;
    for (auto _ : state) {
        // A fresh screen per level, as the game makes one.
        engine::GameObject* root = engine::GameObject::Create("Gameplay");
        auto* screen = root->AddComponent<Gameplay>();
        for (auto* slot :
             {&screen->parent_1, &screen->parent_2, &screen->parent_1L, &screen->parent_2L}) {
            engine::GameObject* holder = engine::GameObject::Create("Holder", root);
            holder->AddComponent<engine::Image>();
            *slot = holder;
        }
        screen->totalDifference = kWanted;
        LevelDifferenceData content = loader->OnLoadDataFromAssetBundle(level.name);
        screen->jsonFileData = std::move(content.jsonFileData);
        screen->displayTextureList = std::move(content.differenceTextureList);
        const Gameplay::PictureList chosen =
            screen->ChooseDifferences(Gameplay::CurrentChoiceSettings());
        screen->PlaceLevelContent(chosen, level.name);
        placed = static_cast<std::size_t>(screen->totalDifference);
        engine::Object::Destroy(root);
    }
    MainMenu::SelectLevelData().reset();
    state.counters["placed"] = static_cast<double>(placed);
}

void DecodePictures(const BenchLevel& level) {
    for (const fs::path& file : level.pictures) {
        auto bytes = engine::FileSystem::ReadBytes(file);
        auto decoded = engine::ImageCodec::Decode(bytes.value, file.stem().string());
        benchmark::DoNotOptimize(decoded.picture);
    }
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each iteration loads the level for play, then decodes its pictures alone, timed apart; the
// ratio comes from the pairs.
void BM_LoadLevelAgainstDecode(benchmark::State& state) {
    const BenchLevel& level = Level();
    engine::Engine engine;
    engine::ObjectWorld world(engine);
    auto* loader =
        engine::GameObject::Create("AssetBundleManager")->AddComponent<AssetBundleManager>();
    loader->builtInLevelFolder = level.root;
    auto selected = std::make_shared<LevelImageData>();
    selected->levelNo = 20;
    selected->levelName = level.name;
    selected->levelRetryCount = 1;
    MainMenu::SelectLevelData() = selected;

    double loadSeconds = 0.0;
    double decodeSeconds = 0.0;
    std::size_t placed = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        engine::GameObject* root = engine::GameObject::Create("Gameplay");
        auto* screen = root->AddComponent<Gameplay>();
        for (auto* slot :
             {&screen->parent_1, &screen->parent_2, &screen->parent_1L, &screen->parent_2L}) {
            engine::GameObject* holder = engine::GameObject::Create("Holder", root);
            holder->AddComponent<engine::Image>();
            *slot = holder;
        }
        screen->totalDifference = kWanted;
        LevelDifferenceData content = loader->OnLoadDataFromAssetBundle(level.name);
        screen->jsonFileData = std::move(content.jsonFileData);
        screen->displayTextureList = std::move(content.differenceTextureList);
        const Gameplay::PictureList chosen =
            screen->ChooseDifferences(Gameplay::CurrentChoiceSettings());
        screen->PlaceLevelContent(chosen, level.name);
        placed = static_cast<std::size_t>(screen->totalDifference);
        const double load = SecondsSince(start);
        engine::Object::Destroy(root);

        start = std::chrono::steady_clock::now();
        DecodePictures(level);
        decodeSeconds += SecondsSince(start);
        loadSeconds += load;
        state.SetIterationTime(load);
    }
    MainMenu::SelectLevelData().reset();
    const auto n = static_cast<double>(state.iterations());
    state.counters["placed"] = static_cast<double>(placed);
    state.counters["load_ms"] = loadSeconds / n * 1e3;
    state.counters["decode_ms"] = decodeSeconds / n * 1e3;
    state.counters["ratio"] = decodeSeconds > 0.0 ? loadSeconds / decodeSeconds : 0.0;
}

}  // namespace

BENCHMARK(BM_DecodePicturesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLevelForPlay)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLevelAgainstDecode)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
