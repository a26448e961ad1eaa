#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace spotdiff {

// The string-table files shared by both text systems: "Locales/<prefix><CODE>" under the
// resources, tried as ".xml", ".txt" and without an extension.
namespace StringTableFile {

// `text` with a-z turned to A-Z; other bytes unchanged (codes are ASCII).
std::string UpperAscii(std::string_view text);

// The parsed table "Locales/<prefix><upper-cased code>", or null when no file is there or the
// first one found is not XML; each failure is logged, naming `what` and the file.
std::unique_ptr<pugi::xml_document> Load(const std::filesystem::path& resourcesRoot,
                                         std::string_view prefix, std::string_view code,
                                         std::string_view what);

}  // namespace StringTableFile

}  // namespace spotdiff
