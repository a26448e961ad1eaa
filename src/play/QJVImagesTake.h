#pragma once

#include <string>
#include <vector>

namespace spotdiff {

// One level of the level-author test mode, as its folder lists it.
struct QJVImagesTake {
    std::string folderName;
    std::string folderPath;
    std::string jsonFilePath;
    // Picture paths or addresses.
    std::vector<std::string> texturesPathList;

    // The same level: every field equal.
    bool operator==(const QJVImagesTake&) const = default;
};

}  // namespace spotdiff
