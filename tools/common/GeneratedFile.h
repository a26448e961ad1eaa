#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/FileSystem.h"

namespace tools::generated {

// Whether `file` already holds exactly `bytes` (a missing or unreadable file does not).
inline bool HoldsBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::error_code error;
    if (std::filesystem::file_size(file, error) != bytes.size() || error)
        return false;
    const engine::Result<std::vector<std::uint8_t>, engine::FileError> existing =
        engine::FileSystem::ReadBytes(file);
    return existing.Ok() && std::string_view(reinterpret_cast<const char*>(existing.value.data()),
                                             existing.value.size()) == bytes;
}

// The generators' write: a file that already holds the bytes is left untouched (so the build
// sees nothing changed); otherwise its folder is created and the file replaced atomically, so a
// reader never sees half a file. Returns the error text, empty on success; `written` says
// whether the file was rewritten.
inline std::string WriteIfChanged(const std::filesystem::path& file, std::string_view bytes,
                                  bool* written = nullptr) {
    if (written != nullptr)
        *written = false;
    if (HoldsBytes(file, bytes))
        return {};
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        return file.parent_path().string() + ": " + error.message();
    if (const engine::FileResult result = engine::FileSystem::WriteText(file, bytes); !result.Ok())
        return file.string() + ": " + result.message;
    if (written != nullptr)
        *written = true;
    return {};
}

}  // namespace tools::generated
