#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ZipWriter.h"

// Level archives for tests: entries by name and content, built with the game's zip writer.
using ArchiveEntries = std::vector<std::pair<std::string, std::string>>;

inline std::vector<std::uint8_t> BuildArchive(const ArchiveEntries& entries) {
    platform::ZipWriter writer;
    for (const auto& [name, content] : entries) {
        if (!name.empty() && name.back() == '/')
            writer.AddFolder(name);
        else
            writer.AddFile(name, content);
    }
    auto built = writer.Finish();
    EXPECT_TRUE(built.Ok()) << built.message;
    return built.value;
}

// The archive of one level as the cloud holds it: its folder, the layer document and one
// picture in a sub-folder.
inline std::vector<std::uint8_t> LevelArchive(const std::string& folder) {
    return BuildArchive({{folder + "/", ""},
                         {folder + "/" + folder + ".json", "{\"level\":\"" + folder + "\"}"},
                         {folder + "/images/a.png", "PNG-" + folder}});
}

// `archive` with every entry's declared uncompressed size set to `size`, in both the local
// headers and the central directory, so the archive stays consistent and only lies about it.
inline std::vector<std::uint8_t> WithDeclaredSize(std::vector<std::uint8_t> archive,
                                                  std::uint32_t size) {
    const auto put = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i)
            archive[at + i] = static_cast<std::uint8_t>(size >> (8 * i));
    };
    for (std::size_t i = 0; i + 30 < archive.size(); ++i) {
        if (archive[i] != 'P' || archive[i + 1] != 'K')
            continue;
        if (archive[i + 2] == 3 && archive[i + 3] == 4)
            put(i + 22);
        else if (archive[i + 2] == 1 && archive[i + 3] == 2)
            put(i + 24);
    }
    return archive;
}
