#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Math.h"

namespace engine {

class LoadContext;

// One JSON spelling of an enumerator.
template <typename E>
struct EnumName {
    std::string_view name;
    E value;
};

// The spelling of `value` in `names`; empty when it has none.
template <typename E>
std::string_view NameOfEnum(std::span<const EnumName<E>> names, E value) {
    for (const auto& n : names) {
        if (n.value == value)
            return n.name;
    }
    return {};
}

// Reads the properties of one component from its JSON object and reports problems to the
// load context as "<Type>.<key>: <what was expected>, got <value>". Every getter leaves its
// target unchanged when the key is absent or its value is bad, and returns whether it stored
// a value; the keys the getters were asked for count as known for ReportUnknownKeys.
class PropertyReader {
  public:
    PropertyReader(const nlohmann::json& in, LoadContext& ctx, std::string_view typeName);

    bool Bool(std::string_view key, bool& out);
    bool Float(std::string_view key, float& out);
    // Values outside [min, max] are errors.
    bool Float(std::string_view key, float& out, float min, float max);
    bool Int(std::string_view key, int& out);
    bool Int(std::string_view key, int& out, int min, int max);
    bool String(std::string_view key, std::string& out);
    // A string or an array of strings.
    bool StringList(std::string_view key, std::vector<std::string>& out);
    // [r, g, b] or [r, g, b, a] with channels in 0..1, or "#RRGGBB" / "#RRGGBBAA".
    bool ColorValue(std::string_view key, Color& out);
    bool Vector2Value(std::string_view key, Vector2& out);
    bool Vector3Value(std::string_view key, Vector3& out);
    template <typename E>
    bool Enum(std::string_view key, E& out, std::span<const EnumName<E>> names) {
        const nlohmann::json* v = Find(key);
        if (v == nullptr)
            return false;
        if (v->is_string()) {
            const auto& s = v->get_ref<const std::string&>();
            for (const auto& n : names) {
                if (n.name == s) {
                    out = n.value;
                    return true;
                }
            }
        }
        std::string expected = "one of";
        for (std::size_t i = 0; i < names.size(); ++i)
            expected += std::string(i == 0 ? " \"" : ", \"") + std::string(names[i].name) + "\"";
        Bad(key, expected, *v);
        return false;
    }
    // The raw value of a key the caller interprets itself; null when absent.
    const nlohmann::json* Raw(std::string_view key) { return Find(key); }

    // Records an error about `key`: "<Type>.<key>: <message>".
    void Error(std::string_view key, std::string_view message);
    // Every key of the object that no getter asked for is an error ("type" and "enabled",
    // which the object model reads, excepted). Also reports a value that is not an object.
    void ReportUnknownKeys();

    LoadContext& Context() const { return ctx_; }

    // Parsing shared with code that reads colours elsewhere; false when `value` is neither
    // form.
    static bool ParseColor(const nlohmann::json& value, Color& out);
    static nlohmann::json ColorToJson(Color c);
    static nlohmann::json Vector2ToJson(Vector2 v);
    static nlohmann::json Vector3ToJson(Vector3 v);

  private:
    const nlohmann::json* Find(std::string_view key);
    void Bad(std::string_view key, std::string_view expected, const nlohmann::json& got);

    const nlohmann::json& in_;
    LoadContext& ctx_;
    std::string typeName_;
    std::vector<std::string> asked_;
};

}  // namespace engine
