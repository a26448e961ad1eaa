#pragma once

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "engine/Log.h"

namespace engine {

// A log sink's file: appends each entry as one line "<level> <tag>: <message>" (a message of
// several lines keeps its line breaks) and flushes it, so the file holds everything up to a
// crash.
//
// The file is opened (its folder created when missing) on the first entry, so a run that
// reports nothing leaves no file. When it cannot be opened, that is said once on standard
// error and every later entry is dropped: the game goes on without the file.
class LogFile {
  public:
    explicit LogFile(std::filesystem::path path);

    void Write(const LogEntry& entry);

    const std::filesystem::path& Path() const { return path_; }

  private:
    bool Open();

    std::filesystem::path path_;
    std::mutex lock_;
    std::ofstream out_;
    bool tried_ = false;
};

}  // namespace engine
