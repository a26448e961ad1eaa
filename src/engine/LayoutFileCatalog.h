#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/LayoutError.h"
#include "engine/LayoutLoader.h"

namespace engine {

// Layout files of one kind by name: `name` is "<root>/<folder>/<name>.json" of the first
// search root that has one (names match exactly, case included), searched in the order the
// roots were added. A document whose own name differs from the file's is refused.
//
// A file is parsed once and its document kept; a file that failed to parse, or was refused,
// is read again on the next request. Main loop only.
class LayoutFileCatalog {
  public:
    // How the errors of one kind of file read; the texts are part of what players and
    // authors see, so each kind keeps its own.
    struct Wording {
        // "\"<name>\" is not a <noun> name".
        std::string_view noun;
        // "<missing> \"<name>\" (searched <folders>)".
        std::string_view missing;
        // The error for `file`, whose document carries another name than the file's `name`.
        LayoutError (*misnamed)(const std::filesystem::path& file, const LayoutDocument& document,
                                std::string_view name);
    };

    // `folder` and the wording's texts are not copied: they must outlive the catalogue
    // (constants do).
    LayoutFileCatalog(std::string_view folder, LayoutDocument::Kind kind, Wording wording,
                      std::filesystem::path firstRoot);

    void AddSearchRoot(std::filesystem::path resourcesRoot);
    const std::vector<std::filesystem::path>& SearchRoots() const { return roots_; }

    // A file of that name exists (it may still fail to load).
    bool Exists(std::string_view name) const;
    // Every name across the roots, sorted, each once.
    std::vector<std::string> Names() const;

    // The kept document of `name`, or the file parsed now, or the errors that stand in its
    // way (the document is then null).
    ParsedLayout Document(std::string_view name);

    // Forgets the kept documents, so edited files are read again.
    void ClearCache() { cache_.clear(); }

  private:
    std::string_view folder_;
    LayoutDocument::Kind kind_;
    Wording wording_;
    std::vector<std::filesystem::path> roots_;
    std::map<std::string, std::shared_ptr<const LayoutDocument>, std::less<>> cache_;
};

}  // namespace engine
