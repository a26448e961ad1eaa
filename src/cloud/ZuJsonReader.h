#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace spotdiff {

// Reads one array out of a packaged JSON text resource. Nothing in the game uses it.
class ZuJsonReader {
  public:
    // Loads the resource `JsonFileName` (a path inside `resources` without extension; the
    // ".json" file, else the ".txt" one). A missing or unreadable resource leaves the text
    // empty, with a log line.
    ZuJsonReader(const std::filesystem::path& resources, const std::string& JsonFileName);

    // The array held by the member `ResultKey` of the text's top object; none when the text is
    // not a JSON object, the member is missing or is not an array. The text is read at every
    // call.
    std::optional<nlohmann::json> GetJSONArray(const std::string& ResultKey) const;

    const std::string& JsonData() const { return _JsonData; }

  private:
    std::string _JsonData;
};

}  // namespace spotdiff
