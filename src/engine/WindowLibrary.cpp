#include "engine/WindowLibrary.h"

#include <cstdio>
#include <utility>

namespace engine {

namespace {

LayoutError FileLevelError(std::string file, std::string message) {
    return LayoutError{LayoutError::Severity::Error, std::move(file), "", std::move(message)};
}

}  // namespace

WindowLibrary::WindowLibrary(LayoutLoader& loader, std::filesystem::path resourcesRoot)
    : loader_(loader) {
    roots_.push_back(std::move(resourcesRoot));
    loader_.SetWindowSource([this](std::string_view name, std::string& error) {
        ParsedLayout parsed = Document(name);
        if (parsed.document == nullptr && !parsed.errors.empty())
            error = parsed.errors.front().Text();
        return parsed.document;
    });
}

WindowLibrary::~WindowLibrary() {
    loader_.SetWindowSource({});
}

void WindowLibrary::AddSearchRoot(std::filesystem::path resourcesRoot) {
    roots_.push_back(std::move(resourcesRoot));
}

bool WindowLibrary::Exists(std::string_view name) const {
    return !LayoutLoader::FindFile(roots_, kFolder, name).empty();
}

std::vector<std::string> WindowLibrary::Names() const {
    return LayoutLoader::ListNames(roots_, kFolder);
}

ParsedLayout WindowLibrary::Document(std::string_view name) {
    ParsedLayout out;
    if (auto it = cache_.find(name); it != cache_.end()) {
        out.document = it->second;
        return out;
    }
    if (!LayoutLoader::IsValidName(name)) {
        out.errors.push_back(
            FileLevelError("", "\"" + std::string(name) + "\" is not a window name"));
        return out;
    }
    const std::filesystem::path file = LayoutLoader::FindFile(roots_, kFolder, name);
    if (file.empty()) {
        std::string searched;
        for (const auto& root : roots_)
            searched += (searched.empty() ? "" : ", ") + (root / kFolder).string();
        out.errors.push_back(FileLevelError(
            "", "no packaged window \"" + std::string(name) + "\" (searched " + searched + ")"));
        return out;
    }
    out = LayoutLoader::ParseFile(file, LayoutDocument::Kind::Window);
    if (out.document != nullptr && out.document->name != name) {
        out.errors.push_back(LayoutError{
            LayoutError::Severity::Error, file.string(), out.document->name,
            "the root object is named \"" + out.document->name +
                "\"; a window file's root carries the file's name \"" + std::string(name) + "\""});
        out.document.reset();
    }
    if (out.document != nullptr)
        cache_.emplace(std::string(name), out.document);
    return out;
}

LayoutResult WindowLibrary::Instantiate(std::string_view name, GameObject* parent) {
    ParsedLayout parsed = Document(name);
    LayoutResult result;
    if (parsed.document != nullptr)
        result = loader_.Instantiate(*parsed.document, parent,
                                     std::string(name) + std::string(kCloneSuffix));
    result.issues.insert(result.issues.begin(), parsed.errors.begin(), parsed.errors.end());
    if (!result.Ok()) {
        std::fprintf(stderr, "window \"%.*s\" failed to load:\n%s", static_cast<int>(name.size()),
                     name.data(), result.Describe().c_str());
    }
    return result;
}

}  // namespace engine
