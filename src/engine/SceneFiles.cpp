#include "engine/SceneFiles.h"

#include <cstdio>
#include <utility>

namespace engine {

namespace {

LayoutError FileLevelError(std::string message) {
    return LayoutError{LayoutError::Severity::Error, "", "", std::move(message)};
}

}  // namespace

SceneFiles::SceneFiles(LayoutLoader& loader, std::filesystem::path resourcesRoot)
    : loader_(loader) {
    roots_.push_back(std::move(resourcesRoot));
}

void SceneFiles::AddSearchRoot(std::filesystem::path resourcesRoot) {
    roots_.push_back(std::move(resourcesRoot));
}

bool SceneFiles::Exists(std::string_view name) const {
    return !LayoutLoader::FindFile(roots_, kFolder, name).empty();
}

std::vector<std::string> SceneFiles::Names() const {
    return LayoutLoader::ListNames(roots_, kFolder);
}

ParsedLayout SceneFiles::Document(std::string_view name) {
    ParsedLayout out;
    if (auto it = cache_.find(name); it != cache_.end()) {
        out.document = it->second;
        return out;
    }
    if (!LayoutLoader::IsValidName(name)) {
        out.errors.push_back(FileLevelError("\"" + std::string(name) + "\" is not a scene name"));
        return out;
    }
    const std::filesystem::path file = LayoutLoader::FindFile(roots_, kFolder, name);
    if (file.empty()) {
        std::string searched;
        for (const auto& root : roots_)
            searched += (searched.empty() ? "" : ", ") + (root / kFolder).string();
        out.errors.push_back(FileLevelError("no scene file for \"" + std::string(name) +
                                            "\" (searched " + searched + ")"));
        return out;
    }
    out = LayoutLoader::ParseFile(file, LayoutDocument::Kind::Scene);
    if (out.document != nullptr && out.document->name != name) {
        out.errors.push_back(LayoutError{LayoutError::Severity::Error, file.string(), "",
                                         "the scene is named \"" + out.document->name +
                                             "\"; a scene file carries the file's name \"" +
                                             std::string(name) + "\""});
        out.document.reset();
    }
    if (out.document != nullptr)
        cache_.emplace(std::string(name), out.document);
    return out;
}

LayoutResult SceneFiles::Build(std::string_view name) {
    ParsedLayout parsed = Document(name);
    LayoutResult result;
    if (parsed.document != nullptr)
        result = loader_.Instantiate(*parsed.document, nullptr);
    result.issues.insert(result.issues.begin(), parsed.errors.begin(), parsed.errors.end());
    return result;
}

SceneManager::Builder SceneFiles::BuilderFor(std::string name) {
    return [this, name = std::move(name)](Scene&) {
        lastResult_ = Build(name);
        if (!lastResult_.Ok()) {
            std::fprintf(stderr, "scene \"%s\" failed to load:\n%s", name.c_str(),
                         lastResult_.Describe().c_str());
        }
    };
}

void SceneFiles::Install(SceneManager& scenes) {
    scenes.SetBuilderSource(
        [this](std::string_view name) { return BuilderFor(std::string(name)); });
}

}  // namespace engine
