#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/LayoutError.h"
#include "engine/LayoutFileCatalog.h"
#include "engine/LayoutLoader.h"
#include "engine/SceneManager.h"

namespace engine {

// Scenes by name from layout files: scene "MainScene" is "<root>/scenes/MainScene.json" of
// the first search root that has one, {"name": "MainScene", "roots": [object trees ...]}.
// The roots are built, bound and shown like a window's tree (see LayoutLoader), as roots of
// the active scene; a root, or any object below one, may be a packaged window placed by name.
// The file's "name" must be the file's name.
//
// Parsed files are kept, as in WindowLibrary. Must outlive every scene load it builds
// (the builders it hands out refer to it). Main loop only.
class SceneFiles {
  public:
    SceneFiles(LayoutLoader& loader, std::filesystem::path resourcesRoot);
    SceneFiles(const SceneFiles&) = delete;
    SceneFiles& operator=(const SceneFiles&) = delete;

    void AddSearchRoot(std::filesystem::path resourcesRoot) {
        files_.AddSearchRoot(std::move(resourcesRoot));
    }
    const std::vector<std::filesystem::path>& SearchRoots() const { return files_.SearchRoots(); }

    bool Exists(std::string_view name) const { return files_.Exists(name); }
    std::vector<std::string> Names() const { return files_.Names(); }
    ParsedLayout Document(std::string_view name) { return files_.Document(name); }

    // Builds scene `name`'s roots into the active scene. On failure nothing is left and
    // the errors are in the result.
    LayoutResult Build(std::string_view name);

    // A builder for SceneManager::LoadScene / LoadSceneAsync that builds scene `name`; a
    // failed build leaves the new scene empty, prints its errors in the log and keeps them
    // in LastResult().
    SceneManager::Builder BuilderFor(std::string name);
    // Makes `scenes` build every load that names no builder from these files. A name with no
    // file loads an empty scene, with a message in the log.
    void Install(SceneManager& scenes);

    // The outcome of the last build run by a builder of this object.
    const LayoutResult& LastResult() const { return lastResult_; }

    static constexpr std::string_view kFolder = "scenes";

  private:
    LayoutLoader& loader_;
    LayoutFileCatalog files_;
    LayoutResult lastResult_;
};

}  // namespace engine
