/*
 * Resolves layout names to parsed documents and keeps the accepted ones in a cache. A request
 * passes the cache, the name check, the file search, the parser and the name comparison, and stops
 * at the first step that settles it. LayoutLoader does the disk work; failures come back as errors
 * in the returned ParsedLayout.
 */
#include "engine/LayoutFileCatalog.h"

#include <utility>

namespace engine {

namespace {

LayoutError FileLevelError(std::string message) {
    // With file and path empty, LayoutError::Text() yields the message alone.
    return LayoutError{LayoutError::Severity::Error, "", "", std::move(message)};
}

}  // namespace

LayoutFileCatalog::LayoutFileCatalog(std::string_view folder, LayoutDocument::Kind kind,
                                     Wording wording, std::filesystem::path firstRoot)
    : folder_(folder), kind_(kind), wording_(wording) {
    roots_.push_back(std::move(firstRoot));
}

void LayoutFileCatalog::AddSearchRoot(std::filesystem::path resourcesRoot) {
    // Roots are searched in order, so one added last cannot displace a document already cached
    // from an earlier root.
    roots_.push_back(std::move(resourcesRoot));
}

bool LayoutFileCatalog::Exists(std::string_view name) const {
    return !LayoutLoader::FindFile(roots_, folder_, name).empty();
}

std::vector<std::string> LayoutFileCatalog::Names() const {
    return LayoutLoader::ListNames(roots_, folder_);
}

ParsedLayout LayoutFileCatalog::Document(std::string_view name) {
    ParsedLayout out;
    if (auto it = cache_.find(name); it != cache_.end()) {
        out.document = it->second;
        return out;
    }
    // Checked before the search, so an invalid name gets its own message instead of a list of
    // folders.
    if (!LayoutLoader::IsValidName(name)) {
        out.errors.push_back(FileLevelError("\"" + std::string(name) + "\" is not a " +
                                            std::string(wording_.noun) + " name"));
        return out;
    }
    const std::filesystem::path file = LayoutLoader::FindFile(roots_, folder_, name);
    if (file.empty()) {
        std::string searched;
        for (const auto& root : roots_)
            searched += (searched.empty() ? "" : ", ") + (root / folder_).string();
        out.errors.push_back(FileLevelError(std::string(wording_.missing) + " \"" +
                                            std::string(name) + "\" (searched " + searched + ")"));
        return out;
    }
    out = LayoutLoader::ParseFile(file, kind_);
    if (out.document != nullptr && out.document->name != name) {
        out.errors.push_back(wording_.misnamed(file, *out.document, name));
        // Dropping the document here also keeps it from being cached below.
        out.document.reset();
    }
    if (out.document != nullptr)
        cache_.emplace(std::string(name), out.document);
    return out;
}

}  // namespace engine
