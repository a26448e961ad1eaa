#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tools::levelgen {

// The levels the game downloads, drawn like the built-in ones and packed as the delivery
// paths serve them: chapters 3 and 4 as store packs ("<packs>/chapterN.zip", assets under
// "Assets/chapterN/<folder>/"), and chapter 53 as cloud level archives, one "<n>.zip" per
// level holding its folder, in the local object store's layout
// ("<objects>/<bucket>/qjv_level_data/<n>.zip"). Pictures are in their normal byte order.
class DeliveredLevels {
  public:
    static constexpr int kFirstPackChapter = 3;
    static constexpr int kLastPackChapter = 4;
    static constexpr int kArchiveChapter = 53;
    // The bucket the desktop program reads level archives from (its user is not a live one).
    static constexpr const char* kBucket = "spotdiff-content-test";
    static constexpr const char* kArchiveFolder = "qjv_level_data";

    // The content name of a delivered level: every fourth level from the first in the night
    // mode ("_nm"), every fourth from the third in the speed mode ("_sm"), the rest plain.
    static std::string ContentName(int level);

    // Draws every delivered level on `threads` threads and writes the packs and archives
    // under `out` ("packs/", "objects/"); returns one error text per failure.
    static std::vector<std::string> Write(const std::filesystem::path& out, int threads);
};

}  // namespace tools::levelgen
