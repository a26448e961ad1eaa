/*
 * Turns a window name into live objects: the file catalog supplies the parsed document and the
 * loader builds it. The same document lookup also serves the loader, through a callback installed
 * for the library's lifetime.
 */
#include "engine/WindowLibrary.h"

#include <cstdio>
#include <utility>

#include "engine/Log.h"

namespace engine {

namespace {

// Passed to the catalog to word the error for a root whose name differs from the file's, such as a
// root "Store" in Shop.json.
LayoutError MisnamedWindow(const std::filesystem::path& file, const LayoutDocument& document,
                           std::string_view name) {
    return LayoutError{LayoutError::Severity::Error, file.string(), document.name,
                       "the root object is named \"" + document.name +
                           "\"; a window file's root carries the file's name \"" +
                           std::string(name) + "\""};
}

}  // namespace

WindowLibrary::WindowLibrary(LayoutLoader& loader, std::filesystem::path resourcesRoot)
    : loader_(loader),
      files_(kFolder, LayoutDocument::Kind::Window,
             {"window", "no packaged window", MisnamedWindow}, std::move(resourcesRoot)) {
    // The callback captures this, so the library must stay at one address while it is installed.
    // Only the first error's text is passed on.
    loader_.SetWindowSource([this](std::string_view name, std::string& error) {
        ParsedLayout parsed = Document(name);
        if (parsed.document == nullptr && !parsed.errors.empty())
            error = parsed.errors.front().Text();
        return parsed.document;
    });
}

WindowLibrary::~WindowLibrary() {
    // Removes the callback before files_ is destroyed; the loader must therefore outlive the
    // library.
    loader_.SetWindowSource({});
}

LayoutResult WindowLibrary::Instantiate(std::string_view name, GameObject* parent) {
    ParsedLayout parsed = Document(name);
    LayoutResult result;
    if (parsed.document != nullptr)
        result = loader_.Instantiate(*parsed.document, parent,
                                     std::string(name) + std::string(kCloneSuffix));
    // Document errors go ahead of the loader's own issues. Without a document they are all the
    // result holds.
    result.issues.insert(result.issues.begin(), parsed.errors.begin(), parsed.errors.end());
    if (!result.Ok()) {
        LogError("WindowLibrary") << "window \"" << name << "\" failed to load:\n"
                                  << result.Describe();
    }
    return result;
}

}  // namespace engine
