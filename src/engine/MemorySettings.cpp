/*
 * Keeps typed settings in one hash map, values_, where the variant alternative held is the type a
 * value was stored under. The typed getters read through Find and fall back to the caller's
 * default, the typed setters write through Put, and DeleteKey goes through Erase. Put and Erase
 * report whether the map changed; the typed setters and DeleteKey drop that result.
 */
#include "engine/MemorySettings.h"

#include <bit>
#include <cstdint>

namespace engine {

namespace {

bool SameValue(const SettingValue& a, const SettingValue& b) {
    if (a.index() != b.index())
        return false;
    // Plain == is false for a NaN even against itself, so storing the same NaN twice would report
    // a change each time.
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) ==
               std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace

const SettingValue* MemorySettings::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool MemorySettings::Put(std::string_view key, SettingValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        // An owning std::string key is built only for a new entry; an overwrite keeps the key
        // already in the map.
        values_.emplace(std::string(key), std::move(value));
        return true;
    }
    if (SameValue(it->second, value))
        return false;
    it->second = std::move(value);
    return true;
}

bool MemorySettings::Erase(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end())
        return false;
    values_.erase(it);
    return true;
}

int MemorySettings::GetInt(std::string_view key, int defaultValue) const {
    const SettingValue* value = Find(key);
    // A value stored under another type counts as missing and is not converted: after
    // SetFloat("k", 2.0f), GetInt("k", 5) gives 5.
    const int* stored = value ? std::get_if<int>(value) : nullptr;
    return stored ? *stored : defaultValue;
}

float MemorySettings::GetFloat(std::string_view key, float defaultValue) const {
    const SettingValue* value = Find(key);
    const float* stored = value ? std::get_if<float>(value) : nullptr;
    return stored ? *stored : defaultValue;
}

std::string MemorySettings::GetString(std::string_view key, std::string_view defaultValue) const {
    const SettingValue* value = Find(key);
    const std::string* stored = value ? std::get_if<std::string>(value) : nullptr;
    return stored ? *stored : std::string(defaultValue);
}

void MemorySettings::SetInt(std::string_view key, int value) {
    Put(key, value);
}

void MemorySettings::SetFloat(std::string_view key, float value) {
    Put(key, value);
}

void MemorySettings::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

bool MemorySettings::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void MemorySettings::DeleteKey(std::string_view key) {
    Erase(key);
}

void MemorySettings::DeleteAll() {
    values_.clear();
}

SettingsStatus MemorySettings::Status() const {
    SettingsStatus status;
    status.persistent = false;
    return status;
}

}  // namespace engine
