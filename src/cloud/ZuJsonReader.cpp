/*
 * Loads a text file once at construction and parses it anew for each array asked for, so a bad
 * text shows up as an empty answer at the request and not at loading.
 */
#include "cloud/ZuJsonReader.h"

#include <fstream>
#include <iterator>

#include "engine/Log.h"

namespace spotdiff {

ZuJsonReader::ZuJsonReader(const std::filesystem::path& resources,
                           const std::string& JsonFileName) {
    for (const char* extension : {".json", ".txt"}) {
        std::ifstream in(resources / (JsonFileName + extension), std::ios::binary);
        if (in) {
            _JsonData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            return;
        }
    }
    engine::LogWarning("ZuJsonReader") << "no packaged text \"" << JsonFileName << "\"";
}

std::optional<nlohmann::json> ZuJsonReader::GetJSONArray(const std::string& ResultKey) const {
    // With exceptions off, a text that fails to parse, an empty one included, gives a discarded
    // value, which the object test then turns away.
    const nlohmann::json data = nlohmann::json::parse(_JsonData, nullptr, false);
    if (!data.is_object())
        return std::nullopt;
    const auto found = data.find(ResultKey);
    if (found == data.end() || !found->is_array())
        return std::nullopt;
    return *found;
}

}  // namespace spotdiff
