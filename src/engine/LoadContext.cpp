/*
 * Collects the problems found while an object tree is read, storing each with the object path
 * current at that moment. The tree reader calls PushPath on entering a child and PopPath on
 * leaving it, so reports made in between carry that child's path. Describe later turns the stored
 * list into text.
 */
#include "engine/LoadContext.h"

#include <nlohmann/json.hpp>

namespace engine {

void LoadContext::Add(LoadIssue::Severity severity, std::string message) {
    if (severity == LoadIssue::Severity::Error)
        ++errorCount_;
    // The path is copied, so later pushes and pops leave recorded issues unchanged.
    issues_.push_back(LoadIssue{severity, path_, std::move(message)});
}

void LoadContext::Error(std::string message) {
    Add(LoadIssue::Severity::Error, std::move(message));
}

void LoadContext::Warning(std::string message) {
    Add(LoadIssue::Severity::Warning, std::move(message));
}

std::string LoadContext::Describe() const {
    std::string out;
    for (const auto& issue : issues_) {
        if (!source_.empty())
            out += source_ + ": ";
        if (!issue.path.empty())
            out += issue.path + ": ";
        if (issue.severity == LoadIssue::Severity::Warning)
            out += "warning: ";
        out += issue.message;
        out += '\n';
    }
    return out;
}

void LoadContext::ReportUnknownKeys(const nlohmann::json& in,
                                    std::initializer_list<std::string_view> known) {
    if (!in.is_object())
        return;
    for (const auto& item : in.items()) {
        const std::string& key = item.key();
        if (key == "type" || key == "enabled")
            continue;
        bool found = false;
        for (std::string_view k : known) {
            if (k == key) {
                found = true;
                break;
            }
        }
        if (!found)
            Error("unknown property \"" + key + "\"");
    }
}

void LoadContext::PushPath(std::string_view name) {
    // Marks the length before the separator, so PopPath removes the slash together with the name:
    // pushing "Child" onto "Root" stores 4, and popping resizes "Root/Child" back to 4. A name
    // that itself contains '/' is still removed whole.
    pathMarks_.push_back(path_.size());
    if (!path_.empty())
        path_ += '/';
    path_ += name;
}

void LoadContext::PopPath() {
    if (pathMarks_.empty())
        return;
    path_.resize(pathMarks_.back());
    pathMarks_.pop_back();
}

}  // namespace engine
