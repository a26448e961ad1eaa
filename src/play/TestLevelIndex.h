#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace spotdiff {

// Reading the HTML index pages of the level authors' test server. A page is scanned, ignoring
// case, for links: the href value of an anchor start tag written in single quotes
// (<a ... href='x'>), and any text in double quotes anywhere in the page (so the usual
// <a href="12/"> and every other quoted attribute). What a link is taken for depends on the
// kind of folder the page lists:
//   - LevelFolders (a designer folder): a link with exactly one "/" is a level folder;
//   - LevelFolder: a link with exactly one "/" is a picture folder; otherwise a link holding
//     ".json" is the layer document (a later one replaces an earlier one);
//   - PictureFolder: a link holding ".jpg" or ".png" is a picture.
// Other links (a page's sort links such as ?C=N;O=D, a parent link such as /Test-Levels/ with
// its two "/", plain attribute values) are not candidates.
//
// A candidate is resolved relative to the listed folder, and only while it stays inside it: an
// absolute link (a leading "/" or "\", a scheme such as http: or a "//" host), a "." or ".."
// segment, an empty segment, a back-slash, a character that has no place in a plain relative
// path (blank, quote, angle bracket, "?", "#", control), a malformed or separator-hiding
// percent escape are refused with their reason, and the page is read on.
//
// Pure text functions; any thread.
class TestLevelIndex {
  public:
    enum class Kind { LevelFolders = 0, LevelFolder = 1, PictureFolder = 2 };

    struct Refusal {
        std::string link;
        std::string reason;
    };

    // What one page gave, every address the folder's address followed by the link.
    struct Listing {
        std::vector<std::string> folders;
        std::optional<std::string> layerDocument;
        std::vector<std::string> pictures;
        std::vector<Refusal> refused;
    };

    // The links of `page` in page order, as described above.
    static std::vector<std::string> Links(std::string_view page);
    // Why `link` may not be followed from its folder; empty when it may.
    static std::string RefusalOf(std::string_view link);
    // Reads `page` as the index of `folderUrl` (an address ending in "/") of the given kind.
    static Listing Read(std::string_view page, std::string_view folderUrl, Kind kind);
};

}  // namespace spotdiff
