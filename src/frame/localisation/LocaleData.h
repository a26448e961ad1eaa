#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/localisation/Locale.h"

namespace engine {
class PictureStore;
}

namespace spotdiff {

// The packaged language list, resource "Locale" ("Locale.xml" in the resources root), with
// its entries in display order.
//
// Format: an XML document; every element named "Locale", at any depth, that carries a
// "languageName" is one entry, in document order (so the root may be named anything, also
// "Locale"). Each field of the entry is read from the attribute of the field's name, else
// from the text of the child element of that name; a missing field keeps its default.
// "languageType" is "RTL", "LTR", 0 or 1; "isAvailable" is true/false or 1/0 (any case);
// "languageFlag" is a packaged picture path.
//
// Bad entries never stop the list: an entry without a name, a repeated name and an
// unreadable value are reported in `problems` (the entry or the value is skipped), and a
// flag picture that cannot be loaded leaves the flag empty.
struct LocaleData {
    std::vector<Locale> LocaleManagerData;
    std::vector<std::string> problems;

    // Null (with the reason in `error`) when the text is not XML with a root element.
    static std::optional<LocaleData> Parse(std::string_view xml, engine::PictureStore* flags,
                                           std::string* error = nullptr);
    // Reads "Locale.xml" (then "Locale.txt", then "Locale") from `resourcesRoot`.
    static std::optional<LocaleData> Load(const std::filesystem::path& resourcesRoot,
                                          engine::PictureStore* flags,
                                          std::string* error = nullptr);
};

}  // namespace spotdiff
