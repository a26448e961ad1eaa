#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "soundgen/WavFile.h"

namespace tools::soundgen {

// Every sound the game plays by clip name, and the step that writes them as "<name>.wav".
class SoundCatalogue {
  public:
    struct Entry {
        // The clip name the game's code and layouts use.
        std::string name;
        std::function<WavFile()> render;
    };

    SoundCatalogue() = delete;

    static const std::vector<Entry>& Entries();

    // Renders every entry into `dir` (created when missing). A file whose bytes would not
    // change is left untouched, so its time stamp stays. False, with the reason in `error`,
    // when a folder or file cannot be written; entries written before the failure stay.
    static bool WriteAll(const std::filesystem::path& dir, std::string& error);
};

}  // namespace tools::soundgen
