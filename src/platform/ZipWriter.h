#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/Result.h"
#include "platform/ZipArchive.h"

namespace platform {

// Builds a zip archive in memory with libzip: the level generator packs its level archives and
// store packs with it. Entries keep the names they are given, as they are (the reader side
// judges names), and are deflated. Finish() gives the archive's bytes once.
class ZipWriter {
  public:
    ZipWriter() = default;

    // A folder entry ("1301_nm/"); a missing trailing "/" is added.
    void AddFolder(std::string name);
    void AddFile(std::string name, std::span<const std::uint8_t> content);
    void AddFile(std::string name, std::string_view content);

    // The archive; Unreadable with libzip's reason when it could not be built.
    engine::Result<std::vector<std::uint8_t>, ZipError> Finish() const;

  private:
    struct Entry {
        std::string name;
        std::vector<std::uint8_t> content;
        bool folder = false;
    };
    std::vector<Entry> entries_;
};

}  // namespace platform
