#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/LayoutError.h"

namespace engine {

class GameObject;
class LoadContext;
class ObjectWorld;
class PictureStore;

// A parsed layout file, ready to be built any number of times. Immutable once parsed, so
// caches share it.
struct LayoutDocument {
    enum class Kind { Window, Scene };

    struct Root {
        // Stored with its own "active" set to false, so the tree is built hidden; `active` is
        // the value the file gave (default true). A root that places a window keeps the
        // placing form and its value is resolved when it is built.
        nlohmann::json tree;
        bool active = true;
        bool placesWindow = false;
    };

    Kind kind = Kind::Window;
    std::string source;       // the file, as errors name it
    std::string name;         // the window root's name, or the scene's name
    std::vector<Root> roots;  // one for a window
    // Some object of the document places a packaged window.
    bool placesWindows = false;
};

// A document, or the errors that kept the file from being one.
struct ParsedLayout {
    std::shared_ptr<const LayoutDocument> document;  // null exactly when errors has an error
    std::vector<LayoutError> errors;
};

// Reads window and scene layout files and builds their object trees; see
// assets/windows/README.md for the format.
//
// Building one document:
// 1. every root tree is built hidden: objects, rects and components are created and every
//    component reads its properties (unknown keys are errors), with no lifecycle hook run;
// 2. duplicate sibling names are reported as warnings (lookups take the first);
// 3. every LayoutBound controller binds its elements and handlers, and button and animation
//    event handler names are checked (Bindings::BindTree);
// 4. on any error, everything built is destroyed (still hidden, so no hook ever ran on it)
//    and the result holds every error found; otherwise each root is named (a window root
//    gets `rootName` when given) and takes its file's active flag, in file order, which runs
//    Awake/OnEnable of its tree. A root's hooks see the roots before it shown and the ones
//    after it built and bound but still hidden.
//
// Main loop only.
class LayoutLoader {
  public:
    // The document of a packaged window placed by name inside another layout; null with
    // `error` set when there is none.
    using WindowSource = std::function<std::shared_ptr<const LayoutDocument>(std::string_view name,
                                                                             std::string& error)>;
    // Gives the load context extra services before a build (fonts, sounds, ...).
    using ContextSetup = std::function<void(LoadContext&)>;

    explicit LayoutLoader(ObjectWorld& world);

    ObjectWorld& World() const { return world_; }
    // Where images find their pictures; null (the default) makes every non-empty picture
    // path a load error. Not owned; must outlive the loader's builds.
    void SetPictureStore(PictureStore* pictures) { pictures_ = pictures; }
    void SetWindowSource(WindowSource source) { windowSource_ = std::move(source); }
    void SetContextSetup(ContextSetup setup) { contextSetup_ = std::move(setup); }

    // Parses layout text; `source` names it in errors. Never throws.
    static ParsedLayout Parse(std::string_view text, std::string source, LayoutDocument::Kind kind);
    static ParsedLayout ParseFile(const std::filesystem::path& file, LayoutDocument::Kind kind);

    // Layout files by name: "<root>/<folder>/<name>.json" in the first root that has one
    // (names match exactly); empty when none has it or the name is not a plain file name.
    static std::filesystem::path FindFile(const std::vector<std::filesystem::path>& roots,
                                          std::string_view folder, std::string_view name);
    // Every "<name>" with a "<root>/<folder>/<name>.json", sorted, each once.
    static std::vector<std::string> ListNames(const std::vector<std::filesystem::path>& roots,
                                              std::string_view folder);
    // A plain file name: not empty, no slash or backslash, not "." or "..", no NUL.
    static bool IsValidName(std::string_view name);

    // Builds the document's roots under `parent` (null: roots of the active scene), as the
    // class comment describes.
    LayoutResult Instantiate(const LayoutDocument& document, GameObject* parent,
                             std::string_view rootName = {});
    // ParseFile, then Instantiate.
    LayoutResult Load(const std::filesystem::path& file, LayoutDocument::Kind kind,
                      GameObject* parent);

  private:
    void PrepareContext(LoadContext& ctx) const;
    // Replaces placing forms in the subtree of `node` (whose object path `ctx` holds) by
    // copies of the placed windows. `chain` holds the windows being expanded, against loops.
    void ExpandChildren(nlohmann::json& node, LoadContext& ctx,
                        std::vector<std::string>& chain) const;
    // Replaces the placing form `node` by the placed window's tree and returns that tree's
    // active flag (the placing form's "active" when given, else the window file's).
    bool ExpandPlacement(nlohmann::json& node, LoadContext& ctx,
                         std::vector<std::string>& chain) const;

    ObjectWorld& world_;
    PictureStore* pictures_ = nullptr;
    WindowSource windowSource_;
    ContextSetup contextSetup_;
};

}  // namespace engine
