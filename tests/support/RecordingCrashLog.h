#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/CrashLog.h"

namespace platform {

// Crash log for tests: keeps every key write in order, the latest value per key, and every
// breadcrumb line.
class RecordingCrashLog : public CrashLog {
  public:
    void SetCustomKey(std::string_view key, std::string_view value) override {
        keyWrites_.emplace_back(std::string(key), std::string(value));
        keys_[std::string(key)] = std::string(value);
    }
    void Log(std::string_view message) override { lines_.emplace_back(message); }

    // The latest value of `key`; empty when it was never set.
    std::string Key(const std::string& key) const {
        const auto it = keys_.find(key);
        return it == keys_.end() ? std::string() : it->second;
    }
    bool HasKey(const std::string& key) const { return keys_.count(key) != 0; }
    const std::vector<std::pair<std::string, std::string>>& KeyWrites() const { return keyWrites_; }
    const std::vector<std::string>& Lines() const { return lines_; }

  private:
    std::vector<std::pair<std::string, std::string>> keyWrites_;
    std::map<std::string, std::string> keys_;
    std::vector<std::string> lines_;
};

}  // namespace platform
