#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chapters/AssetBundleManager.h"
#include "engine/FileSystem.h"
#include "support/GameHarness.h"

// A content loader in a harness scene that reads its built-in levels from "<data>/builtin" and
// its content folders from the harness's data folder, after its first frame.
class ContentLoaderFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        data = harness.GetPaths().Data();
        builtIn = data / "builtin";
        loader = spotdiff::AssetBundleManager::Instance();
        ASSERT_NE(loader, nullptr);
        loader->builtInLevelFolder = builtIn;
        loader->dataFolder = data;
        harness.Frame();
    }

    // Writes the file, making its folder first.
    void Write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
        ASSERT_TRUE(engine::FileSystem::CreateFolder(file.parent_path()));
        ASSERT_TRUE(engine::FileSystem::WriteBytes(file, bytes));
    }
    void WriteText(const std::filesystem::path& file, const std::string& text) {
        ASSERT_TRUE(engine::FileSystem::CreateFolder(file.parent_path()));
        ASSERT_TRUE(engine::FileSystem::WriteText(file, text));
    }

    engine::GameHarness harness;
    std::filesystem::path data;
    std::filesystem::path builtIn;
    spotdiff::AssetBundleManager* loader = nullptr;
};
