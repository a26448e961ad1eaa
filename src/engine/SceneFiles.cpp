/*
 * Turns scene names into built object trees. The file catalog finds and parses the layout, the
 * loader instantiates it, and Install connects both to a SceneManager through builders that run
 * Build when a scene loads.
 */
#include "engine/SceneFiles.h"

#include <cstdio>
#include <utility>

#include "engine/Log.h"

namespace engine {

namespace {

LayoutError MisnamedScene(const std::filesystem::path& file, const LayoutDocument& document,
                          std::string_view name) {
    return LayoutError{LayoutError::Severity::Error, file.string(), "",
                       "the scene is named \"" + document.name +
                           "\"; a scene file carries the file's name \"" + std::string(name) +
                           "\""};
}

}  // namespace

SceneFiles::SceneFiles(LayoutLoader& loader, std::filesystem::path resourcesRoot)
    : loader_(loader),
      files_(kFolder, LayoutDocument::Kind::Scene, {"scene", "no scene file for", MisnamedScene},
             std::move(resourcesRoot)) {}

LayoutResult SceneFiles::Build(std::string_view name) {
    ParsedLayout parsed = Document(name);
    LayoutResult result;
    if (parsed.document != nullptr)
        result = loader_.Instantiate(*parsed.document, nullptr);
    // Parse errors go ahead of the loader's issues. Without a document they are all the result
    // holds, as nothing was instantiated.
    result.issues.insert(result.issues.begin(), parsed.errors.begin(), parsed.errors.end());
    return result;
}

SceneManager::Builder SceneFiles::BuilderFor(std::string name) {
    // The name is captured by value because the builder outlives this call, while this is captured
    // as a plain pointer.
    return [this, name = std::move(name)](Scene&) {
        lastResult_ = Build(name);
        if (!lastResult_.Ok()) {
            LogError("SceneFiles") << "scene \"" << name << "\" failed to load:\n"
                                   << lastResult_.Describe();
        }
    };
}

void SceneFiles::Install(SceneManager& scenes) {
    // The name arrives as a view, so it is copied into a string before a builder keeps it.
    scenes.SetBuilderSource(
        [this](std::string_view name) { return BuilderFor(std::string(name)); });
}

}  // namespace engine
