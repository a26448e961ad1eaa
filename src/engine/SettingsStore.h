#pragma once

#include <string>
#include <string_view>

namespace engine {

// Health of a settings store. A store that could not open its database keeps working in
// memory for the session and says why here.
struct SettingsStatus {
    bool persistent = true;  // false: writes are kept in memory only, for this session
    std::string message;     // empty when all is well; otherwise the latest problem, in words
    // True while writes are waiting after a failed commit; they are retried at the next
    // commit and at Save, and stay readable meanwhile.
    bool commitFailing = false;
    // Where an unreadable database file was moved (with its journal files beside it) before a
    // fresh one was started; empty when nothing was moved.
    std::string movedAsideTo;
};

// Flat key-value store of ints, floats and texts. Main thread only.
//
// Each key holds one value of one type. A key read under another type than it was stored
// with gives the caller's default (the stored value is left alone); setting it under another
// type replaces both type and value. Writes are visible to reads at once; a persistent store
// makes them durable in one transaction per frame (Commit, called by the engine at the end of
// every frame) and at Save. Keys and texts are arbitrary bytes (UTF-8 by convention), empty
// ones included.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;

    virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(std::string_view key,
                                  std::string_view defaultValue = {}) const = 0;

    virtual void SetInt(std::string_view key, int value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    // Whatever the type stored under the key.
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // Makes every write so far durable now, including against power loss where the store
    // can; retries writes left by a failed commit.
    virtual void Save() = 0;
    // Engine only: end-of-frame batch commit of the writes since the last one. Cheap when
    // nothing changed.
    virtual void Commit() = 0;

    virtual SettingsStatus Status() const = 0;
};

}  // namespace engine
