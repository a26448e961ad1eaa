/*
 * Ties a scratch directory to a scope: construction creates it, Path() lends it out, and
 * destruction deletes it, so the object must outlive whatever still uses files there.
 */
#pragma once

#include <cstdio>
#include <filesystem>

#include "engine/FileSystem.h"

// A fresh folder under the system's temporary folder for one benchmark run, removed with it.
class BenchTempFolder {
  public:
    BenchTempFolder() {
        engine::Result<std::filesystem::path, engine::FileError> made =
            engine::FileSystem::CreateUniqueFolder(std::filesystem::temp_directory_path(),
                                                   "spotdiff-bench-");
        if (!made)
            std::fprintf(stderr, "%s\n", made.message.c_str());
        path_ = made.value;
    }
    ~BenchTempFolder() { engine::FileSystem::DeleteFolder(path_); }
    // A copy would hold the same path, and the first of the two destroyed would delete the folder
    // the other still uses. Deleting the copies also leaves no implicit move.
    BenchTempFolder(const BenchTempFolder&) = delete;
    BenchTempFolder& operator=(const BenchTempFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};
