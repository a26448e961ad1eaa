/*
 * Reads a level's layer document into plain records without throwing on malformed text. Parse
 * checks the root and then walks the known keys, while the helpers turn each value into a field or
 * its default. A bad value therefore costs one field or one layer and not the whole document.
 */
#include "play/QJVData.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace spotdiff {

namespace {

std::optional<std::int32_t> ReadInt32(const nlohmann::json& value) {
    // This test must come first, because the library's is_number_integer also accepts unsigned
    // values, and one beyond the signed 64-bit range would not survive the read below. 2147483647
    // passes, while 2147483648 gives nullopt.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            return std::nullopt;
        return static_cast<std::int32_t>(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < std::numeric_limits<std::int32_t>::min() ||
            number > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        return static_cast<std::int32_t>(number);
    }
    // Fractions end up here as well, even whole ones such as 12.0, since the library keeps them as
    // floating point.
    return std::nullopt;
}

// A missing key and an unusable value give the same fallback, so callers cannot tell them apart.
std::int32_t ReadInt32Or(const nlohmann::json& object, const char* key, std::int32_t fallback) {
    const auto found = object.find(key);
    if (found == object.end())
        return fallback;
    return ReadInt32(*found).value_or(fallback);
}

QJVData::Layer ReadLayer(const nlohmann::json& in) {
    QJVData::Layer layer;
    if (const auto name = in.find("name"); name != in.end() && name->is_string())
        layer.name = name->get<std::string>();
    if (const auto rect = in.find("rect"); rect != in.end() && rect->is_array()) {
        for (const auto& number : *rect) {
            const auto value = ReadInt32(number);
            if (!value) {
                // One bad number empties the whole list. Skipping it would shift the later
                // numbers: [10, "a", 30, 40] would read 30 as the top.
                layer.rect.clear();
                break;
            }
            layer.rect.push_back(*value);
        }
    }
    layer.parentIndex = ReadInt32Or(in, "parentIndex", 0);
    return layer;
}

}  // namespace

std::optional<QJVData::RootObject> QJVData::Parse(std::string_view text, std::string* error) {
    // The last argument turns exceptions off, so a syntax error comes back as a discarded value,
    // tested next.
    nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        if (error)
            *error = text.empty() ? "the layer document is empty"
                                  : "the layer document is not valid JSON";
        return std::nullopt;
    }
    if (!document.is_object()) {
        if (error)
            *error = "the layer document is not a JSON object";
        return std::nullopt;
    }
    RootObject root;
    if (const auto size = document.find("documentSize");
        size != document.end() && size->is_object()) {
        root.documentSize.x = ReadInt32Or(*size, "x", 0);
        root.documentSize.y = ReadInt32Or(*size, "y", 0);
    }
    if (const auto layers = document.find("layers");
        layers != document.end() && layers->is_array()) {
        for (const auto& layer : *layers) {
            // Layers that are kept stay in document order, which the choice of the first match
            // relies on.
            if (layer.is_object())
                root.layers.push_back(ReadLayer(layer));
        }
    }
    return root;
}

}  // namespace spotdiff
