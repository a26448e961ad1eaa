#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "engine/SettingsStore.h"

namespace engine {

// One stored value; the alternative held is the type it was stored under.
using SettingValue = std::variant<int, float, std::string>;

// Hashes texts and views alike, so lookups by std::string_view build no std::string.
struct SettingKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
        return std::hash<std::string_view>{}(key);
    }
};

// Settings by key, looked up by view.
template <typename Value>
using SettingMap = std::unordered_map<std::string, Value, SettingKeyHash, std::equal_to<>>;

// Settings kept in memory only: the store for tests and for a session whose database could
// not be opened, and the read cache of the persistent store. Save and Commit do nothing.
class MemorySettings : public SettingsStore {
  public:
    int GetInt(std::string_view key, int defaultValue = 0) const override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;

    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    void Save() override {}
    void Commit() override {}

    // Not persistent, and nothing is wrong with that.
    SettingsStatus Status() const override;

    // The stored value, or null. The pointer lives until the key is next written or deleted.
    const SettingValue* Find(std::string_view key) const;
    // Stores `value` under `key`; false when the key already held exactly this value and type
    // (floats compare by bit pattern, so -0 replaces 0 and a NaN equals the same NaN).
    bool Put(std::string_view key, SettingValue value);
    // False when there was no such key.
    bool Erase(std::string_view key);
    std::size_t Size() const { return values_.size(); }

  private:
    SettingMap<SettingValue> values_;
};

}  // namespace engine
