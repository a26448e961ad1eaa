#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/LayoutLoader.h"
#include "engine/ObjectWorld.h"
#include "engine/PictureStore.h"
#include "engine/SceneFiles.h"
#include "engine/UiComponents.h"
#include "engine/WindowLibrary.h"
#include "game/GameComponents.h"

using namespace spotdiff;

namespace engine {
namespace {

// The packaged resources of the source tree: what ships.
std::filesystem::path AssetsRoot() {
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "assets";
}

// Every "<name>.json" directly in `folder`, by name; none when the folder does not exist.
std::vector<std::string> LayoutNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Every component class a shipped layout may name: the engine's interface components and
// the game's behaviours.
void RegisterShippedComponents(ComponentRegistry& registry) {
    RegisterUiComponents(registry);
    RegisterGameComponents(registry);
}

class ShippedLayoutsTest : public ::testing::Test {
  protected:
    ShippedLayoutsTest() {
        RegisterShippedComponents(world.Components());
        // Shipped layouts draw the generated interface art as the program does: the
        // packaged resources first, then the art this build generated.
        pictures.AddSearchRoot(SPOT_ART_DIR);
        loader.SetPictureStore(&pictures);
    }

    Engine engine;
    ObjectWorld world{engine};
    PictureStore pictures{AssetsRoot()};
    LayoutLoader loader{world};
    WindowLibrary windows{loader, AssetsRoot()};
    SceneFiles scenes{loader, AssetsRoot()};
};

TEST_F(ShippedLayoutsTest, EveryWindowLoadsWithoutErrorsOrWarnings) {
    const std::vector<std::string> names = LayoutNames(AssetsRoot() / WindowLibrary::kFolder);
    EXPECT_EQ(names, windows.Names());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        LayoutResult result = windows.Instantiate(name);
        EXPECT_TRUE(result.Ok());
        EXPECT_TRUE(result.issues.empty()) << result.Describe();
        if (GameObject* root = result.Root())
            world.Destroy(*root);
        engine.Step(1.0 / 60.0);
    }
    RecordProperty("windows", static_cast<int>(names.size()));
}

TEST_F(ShippedLayoutsTest, EverySceneLoadsWithoutErrorsOrWarnings) {
    const std::vector<std::string> names = LayoutNames(AssetsRoot() / SceneFiles::kFolder);
    EXPECT_EQ(names, scenes.Names());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        LayoutResult result;
        world.Scenes().LoadScene(name, [&](Scene&) { result = scenes.Build(name); });
        EXPECT_TRUE(result.Ok());
        EXPECT_TRUE(result.issues.empty()) << result.Describe();
        engine.Step(1.0 / 60.0);
    }
    RecordProperty("scenes", static_cast<int>(names.size()));
}

}  // namespace
}  // namespace engine
