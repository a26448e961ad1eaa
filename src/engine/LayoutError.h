#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/LoadContext.h"
#include "engine/Ref.h"

namespace engine {

// One problem found in a layout file: the file, the object path inside its tree
// ("PausePopup/SafeArea/BtnResume"; empty for problems of the file as a whole) and what is
// wrong.
struct LayoutError {
    using Severity = LoadIssue::Severity;

    Severity severity = Severity::Error;
    std::string file;
    std::string path;
    std::string message;

    bool IsError() const { return severity == Severity::Error; }
    // "<file>: <path>: <message>", with "warning: " before the message of a warning.
    std::string Text() const {
        std::string out = file;
        if (!path.empty())
            out += (out.empty() ? "" : ": ") + path;
        if (!out.empty())
            out += ": ";
        if (!IsError())
            out += "warning: ";
        return out + message;
    }
};

// Outcome of loading a window or a scene. On failure (any error) nothing that was built is
// left in the tree and `roots` is empty; warnings alone do not fail a load. A scene may
// succeed with no roots.
struct LayoutResult {
    // A window: its one root; a scene: its roots in file order.
    std::vector<Ref<GameObject>> roots;
    std::vector<LayoutError> issues;

    bool Ok() const { return ErrorCount() == 0; }
    explicit operator bool() const { return Ok(); }
    GameObject* Root() const { return roots.empty() ? nullptr : roots.front().Get(); }

    std::size_t ErrorCount() const {
        std::size_t n = 0;
        for (const auto& issue : issues)
            n += issue.IsError() ? 1 : 0;
        return n;
    }
    std::size_t WarningCount() const { return issues.size() - ErrorCount(); }
    // Every issue on its own line.
    std::string Describe() const {
        std::string out;
        for (const auto& issue : issues)
            out += issue.Text() + '\n';
        return out;
    }
};

}  // namespace engine
