#pragma once

#include <string_view>

#include "engine/Engine.h"
#include "engine/SettingsStore.h"

namespace spotdiff {

// The running engine's settings store, for code that reads and writes a stored key outside a
// component: none while no engine runs, and then reads give their fallback and writes are
// dropped.
inline engine::SettingsStore* CurrentSettings() {
    engine::Engine* engine = engine::Engine::Current();
    return engine != nullptr ? &engine->Settings() : nullptr;
}

inline int StoredInt(std::string_view key, int fallback = 0) {
    const engine::SettingsStore* settings = CurrentSettings();
    return settings != nullptr ? settings->GetInt(key, fallback) : fallback;
}

inline void StoreInt(std::string_view key, int value) {
    if (engine::SettingsStore* settings = CurrentSettings())
        settings->SetInt(key, value);
}

}  // namespace spotdiff
