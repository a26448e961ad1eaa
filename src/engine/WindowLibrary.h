#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/LayoutError.h"
#include "engine/LayoutFileCatalog.h"
#include "engine/LayoutLoader.h"

namespace engine {

class GameObject;

// Packaged windows by name: window "PausePopup" is the layout file
// "<root>/windows/PausePopup.json" of the first search root that has one (names match
// exactly, case included). The constructor's root (the packaged resources) is searched first,
// then roots added later, in the order added.
//
// A file is parsed once and its document kept (so a window opened often is read once); a
// file that failed to parse is read again on the next request. The root object of a window
// file must carry the file's name.
//
// The library becomes its loader's source of windows placed inside other layouts, until it
// is destroyed. Main loop only.
class WindowLibrary {
  public:
    WindowLibrary(LayoutLoader& loader, std::filesystem::path resourcesRoot);
    ~WindowLibrary();
    WindowLibrary(const WindowLibrary&) = delete;
    WindowLibrary& operator=(const WindowLibrary&) = delete;

    void AddSearchRoot(std::filesystem::path resourcesRoot) {
        files_.AddSearchRoot(std::move(resourcesRoot));
    }
    const std::vector<std::filesystem::path>& SearchRoots() const { return files_.SearchRoots(); }

    // A window file of that name exists (it may still fail to load).
    bool Exists(std::string_view name) const { return files_.Exists(name); }
    // Every window name across the roots, sorted.
    std::vector<std::string> Names() const { return files_.Names(); }

    // The parsed document of window `name`, or the errors that stand in its way.
    ParsedLayout Document(std::string_view name) { return files_.Document(name); }

    // Builds window `name` as the last child of `parent` (null: a root of the active scene)
    // and names the instance "<name>(Clone)", as every instantiated copy is named; code that
    // wants the bare window name strips the suffix. Bound and shown before this returns (see
    // LayoutLoader); on failure nothing is left in the tree, and the errors are in the result
    // and written to the log.
    LayoutResult Instantiate(std::string_view name, GameObject* parent = nullptr);

    // Forgets the parsed documents, so edited files are read again.
    void ClearCache() { files_.ClearCache(); }

    static constexpr std::string_view kFolder = "windows";
    static constexpr std::string_view kCloneSuffix = "(Clone)";

  private:
    LayoutLoader& loader_;
    LayoutFileCatalog files_;
};

}  // namespace engine
