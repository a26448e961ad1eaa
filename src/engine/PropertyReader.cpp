/*
 * Turns the JSON properties of one component into typed values, checking type and range before
 * storing anything. A getter looks its key up through Find, which also records the key as asked
 * for; an absent key returns false silently, while a bad value goes through Bad and Error to the
 * load context. Nothing here stops the load: the caller's default stays in place and reading goes
 * on with the next property. ReportUnknownKeys compares the object with the recorded keys, so it
 * has to run after the last getter.
 */
#include "engine/PropertyReader.h"

#include <algorithm>
#include <cmath>

#include "engine/HexText.h"
#include "engine/LoadContext.h"
#include "engine/Numbers.h"

namespace engine {

namespace {

// Compact JSON text for error messages, at most 60 bytes long: a 61-byte dump becomes its first 57
// bytes plus "...".
std::string Shown(const nlohmann::json& v) {
    std::string s = v.dump();
    if (s.size() > 60)
        s = s.substr(0, 57) + "...";
    return s;
}

}  // namespace

// Keeps references to the JSON and the context, so both must outlive the reader; the type name is
// copied.
PropertyReader::PropertyReader(const nlohmann::json& in, LoadContext& ctx,
                               std::string_view typeName)
    : in_(in), ctx_(ctx), typeName_(typeName) {}

// The key is recorded before the lookup, so an optional key that is absent, or one whose value is
// later rejected, still counts as known. When the JSON is not an object, every key looks absent
// and the getters stay quiet; ReportUnknownKeys then reports that problem once. The returned
// pointer points into the caller's JSON.
const nlohmann::json* PropertyReader::Find(std::string_view key) {
    asked_.emplace_back(key);
    if (!in_.is_object())
        return nullptr;
    auto it = in_.find(key);
    return it == in_.end() ? nullptr : &*it;
}

void PropertyReader::Error(std::string_view key, std::string_view message) {
    ctx_.Error(typeName_ + "." + std::string(key) + ": " + std::string(message));
}

// For example, Bool given the string "yes" under key "loop" reports: <Type>.loop: expected true or
// false, got "yes".
void PropertyReader::Bad(std::string_view key, std::string_view expected,
                         const nlohmann::json& got) {
    Error(key, "expected " + std::string(expected) + ", got " + Shown(got));
}

bool PropertyReader::Bool(std::string_view key, bool& out) {
    const nlohmann::json* v = Find(key);
    if (v == nullptr)
        return false;
    if (!v->is_boolean()) {
        Bad(key, "true or false", *v);
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool PropertyReader::Float(std::string_view key, float& out) {
    const nlohmann::json* v = Find(key);
    if (v == nullptr)
        return false;
    // The type test comes first because get<double>() throws on a value such as a string.
    if (!v->is_number() || !std::isfinite(v->get<double>())) {
        Bad(key, "a number", *v);
        return false;
    }
    out = v->get<float>();
    return true;
}

bool PropertyReader::Float(std::string_view key, float& out, float min, float max) {
    // Reads into a local so that a number outside the range never reaches `out`. Both bounds are
    // accepted.
    float value = out;
    if (!Float(key, value))
        return false;
    if (value < min || value > max) {
        // Find cannot return null here, since the unranged Float has just found the key. Recording
        // the key a second time is harmless, as the list is only searched for presence.
        Bad(key, "a number from " + FormatFloat(min) + " to " + FormatFloat(max), *Find(key));
        return false;
    }
    out = value;
    return true;
}

bool PropertyReader::Int(std::string_view key, int& out) {
    const nlohmann::json* v = Find(key);
    if (v == nullptr)
        return false;
    // 3.0 is accepted as 3, 3.5 is not.
    const bool whole = v->is_number_integer() ||
                       (v->is_number_float() && std::floor(v->get<double>()) == v->get<double>());
    // The range is tested as a double, which holds every 32-bit integer exactly, because casting
    // an out-of-range double to int is undefined. 2147483647 passes and 2147483648 is rejected. An
    // infinity equals its own floor and so counts as whole, but fails here.
    if (!whole || v->get<double>() < -2147483648.0 || v->get<double>() > 2147483647.0) {
        Bad(key, "a whole number", *v);
        return false;
    }
    out = static_cast<int>(v->get<double>());
    return true;
}

bool PropertyReader::Int(std::string_view key, int& out, int min, int max) {
    int value = out;
    if (!Int(key, value))
        return false;
    if (value < min || value > max) {
        Bad(key, "a whole number from " + std::to_string(min) + " to " + std::to_string(max),
            *Find(key));
        return false;
    }
    out = value;
    return true;
}

bool PropertyReader::String(std::string_view key, std::string& out) {
    const nlohmann::json* v = Find(key);
    if (v == nullptr)
        return false;
    if (!v->is_string()) {
        Bad(key, "a string", *v);
        return false;
    }
    out = v->get<std::string>();
    return true;
}

bool PropertyReader::StringList(std::string_view key, std::vector<std::string>& out) {
    const nlohmann::json* v = Find(key);
    if (v == nullptr)
        return false;
    // A lone string is shorthand for a list of one: "a" gives the same result as ["a"].
    if (v->is_string()) {
        out = {v->get<std::string>()};
        return true;
    }
    // All items are checked before `out` is cleared, so one bad item leaves the old list intact.
    // An empty array passes and stores an empty list.
    bool ok = v->is_array();
    if (ok) {
        for (const auto& item : *v)
            ok = ok && item.is_string();
    }
    if (!ok) {
        Bad(key, "a string or an array of strings", *v);
        return false;
    }
    out.clear();
    for (const auto& item : *v)
        out.push_back(item.get<std::string>());
    return true;
}

bool PropertyReader::ParseColor(const nlohmann::json& value, Color& out) {
    if (value.is_string()) {
        Color32 bytes;
        if (!ParseHexColor32(value.get_ref<const std::string&>(), bytes))
            return false;
        // Bytes 0 to 255 map onto 0 to 1, so a channel of 0x80 (128) becomes about 0.502.
        out = {static_cast<float>(bytes.r) / 255.0f, static_cast<float>(bytes.g) / 255.0f,
               static_cast<float>(bytes.b) / 255.0f, static_cast<float>(bytes.a) / 255.0f};
        return true;
    }
    if (!value.is_array() || (value.size() != 3 && value.size() != 4))
        return false;
    // Alpha starts at 1, so a three-element array gives an opaque colour: [0.2, 0.4, 0.6] becomes
    // (0.2, 0.4, 0.6, 1).
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number())
            return false;
        const double c = value[i].get<double>();
        // Written as a negated range test so that NaN, which fails both comparisons, is rejected
        // too.
        if (!(c >= 0.0 && c <= 1.0))
            return false;
        channels[i] = static_cast<float>(c);
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// Always writes four channels; ParseColor reads them back as long as they lie within 0 to 1.
nlohmann::json PropertyReader::ColorToJson(Color c) {
    return nlohmann::json::array({c.r, c.g, c.b, c.a});
}

nlohmann::json PropertyReader::Vector2ToJson(Vector2 v) {
    return nlohmann::json::array({v.x, v.y});
}

nlohmann::json PropertyReader::Vector3ToJson(Vector3 v) {
    return nlohmann::json::array({v.x, v.y, v.z});
}

bool PropertyReader::ColorValue(std::string_view key, Color& out) {
    const nlohmann::json* v = Find(key);
    if (v == nullptr)
        return false;
    if (!ParseColor(*v, out)) {
        Bad(key, "a colour ([r, g, b, a] from 0 to 1, or \"#RRGGBBAA\")", *v);
        return false;
    }
    return true;
}

bool PropertyReader::Vector2Value(std::string_view key, Vector2& out) {
    const nlohmann::json* v = Find(key);
    if (v == nullptr)
        return false;
    // The order matters: the array and size tests guard the indexing, and the number tests guard
    // get<double>().
    if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number() ||
        !std::isfinite((*v)[0].get<double>()) || !std::isfinite((*v)[1].get<double>())) {
        Bad(key, "[x, y]", *v);
        return false;
    }
    out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
    return true;
}

bool PropertyReader::Vector3Value(std::string_view key, Vector3& out) {
    const nlohmann::json* v = Find(key);
    if (v == nullptr)
        return false;
    const bool numbers = v->is_array() && v->size() == 3 &&
                         std::all_of(v->begin(), v->end(), [](const nlohmann::json& element) {
                             return element.is_number() && std::isfinite(element.get<double>());
                         });
    if (!numbers) {
        Bad(key, "[x, y, z]", *v);
        return false;
    }
    out = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
    return true;
}

// Call this after all getters and Raw calls, or keys still to be read are reported as unknown. The
// match is exact and case-sensitive: with "speed" asked for, a "Speed" in the JSON is an error.
void PropertyReader::ReportUnknownKeys() {
    if (!in_.is_object()) {
        ctx_.Error(typeName_ + ": properties must be a JSON object, got " + Shown(in_));
        return;
    }
    for (const auto& item : in_.items()) {
        const std::string& key = item.key();
        if (key == "type" || key == "enabled")
            continue;
        if (std::find(asked_.begin(), asked_.end(), key) == asked_.end())
            ctx_.Error(typeName_ + ": unknown property \"" + key + "\"");
    }
}

}  // namespace engine
