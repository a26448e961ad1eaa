#pragma once

#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include <gtest/gtest.h>
#include <stdlib.h>

#include "engine/Engine.h"
#include "engine/ObjectWorld.h"
#include "engine/SettingsStore.h"
#include "frame/Constants.h"
#include "frame/audio/AudioManager.h"
#include "frame/audio/AudioReplaceManager.h"
#include "profile/XMLParser.h"
#include "support/RecordingWebRequest.h"
#include "support/TempFolder.h"

namespace sound_replacer_test {

// The listing server the tests store, and the product folder and list the replacer reads there.
inline const std::string kServer = "http://sounds.test/";
inline const std::string kFolder = kServer + "SpotDifference/";
inline const std::string kList = kFolder + "AudioDetails.xml";

// What every sound-replacer test stands on: a development build (the only one the replacer
// runs in), a data folder of its own under a fresh temporary root, no server override from the
// environment, `kServer` in the stored setting, recorded web requests and sound on. The build
// switch, the folders and the environment are put back at the end and the root is removed.
class Fixture : public ::testing::Test {
  protected:
    explicit Fixture(std::string folderPrefix) : folderPrefix_(std::move(folderPrefix)) {}

    void SetUp() override {
        builtDevelopment_ = spotdiff::Constants::isDevelopmentBuild();
        spotdiff::Constants::isDevelopmentBuild() = true;
        savedData_ = spotdiff::XMLParser::DataFolder();
        savedResources_ = spotdiff::XMLParser::ResourceFolder();
        root = UniqueTempFolder(folderPrefix_);
        data = root / "data";
        std::filesystem::create_directories(data);
        spotdiff::XMLParser::SetFolders(data, savedResources_);
        ::unsetenv(spotdiff::AudioReplaceManager::kServerVariable);
        engine.Settings().SetString(spotdiff::AudioReplaceManager::kServerKey, kServer);
        Quillmoor::Controllers::AudioManager::SoundStatus() = true;
    }
    void TearDown() override {
        spotdiff::Constants::isDevelopmentBuild() = builtDevelopment_;
        spotdiff::XMLParser::SetFolders(savedData_, savedResources_);
        ::unsetenv(spotdiff::AudioReplaceManager::kServerVariable);
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    void Frames(int count = 30) {
        for (int i = 0; i < count; ++i)
            engine.Step(1.0 / 60.0);
    }

    engine::Engine engine;
    engine::ObjectWorld world{engine};
    platform::RecordingWebRequest web;
    std::filesystem::path root;
    std::filesystem::path data;
    // The switch as the build set it.
    bool builtDevelopment_ = false;

  private:
    std::string folderPrefix_;
    std::filesystem::path savedData_;
    std::filesystem::path savedResources_;
};

}  // namespace sound_replacer_test
