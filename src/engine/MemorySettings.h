#pragma once
#include "engine/SettingsStore.h"
namespace engine {
class MemorySettings : public SettingsStore {
  public:
    int GetInt(std::string_view, int d = 0) const override { return d; }
    float GetFloat(std::string_view, float d = 0.0f) const override { return d; }
    std::string GetString(std::string_view, std::string_view d = {}) const override {
        return std::string(d);
    }
    void SetInt(std::string_view, int) override {}
    void SetFloat(std::string_view, float) override {}
    void SetString(std::string_view, std::string_view) override {}
    bool HasKey(std::string_view) const override { return false; }
    void DeleteKey(std::string_view) override {}
    void DeleteAll() override {}
    void Save() override {}
    void Commit() override {}
    SettingsStatus Status() const override { return {}; }
};
}  // namespace engine
