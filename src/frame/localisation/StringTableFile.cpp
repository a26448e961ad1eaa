/*
 * Finds a string table on disk by prefix and upper-cased code and parses it as XML. The caller
 * owns the returned document; null means the reason has already been logged. For example, prefix
 * "Table_" and code "fr" look for "Table_FR".
 */
#include "frame/localisation/StringTableFile.h"

#include <algorithm>
#include <iostream>
#include <system_error>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace spotdiff {

namespace StringTableFile {

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    });
    return out;
}

std::unique_ptr<pugi::xml_document> Load(const fs::path& resourcesRoot, std::string_view prefix,
                                         std::string_view code, std::string_view what) {
    const std::string base = std::string(prefix) + UpperAscii(code);
    const fs::path folder = resourcesRoot / "Locales";
    // The first file that exists decides the result: a broken ".xml" ends the search with null,
    // even if a good ".txt" lies beside it.
    for (const std::string& name : {base + ".xml", base + ".txt", base}) {
        const fs::path file = folder / name;
        // With an error code the check does not throw on a file system error; such a file counts
        // as absent.
        std::error_code ec;
        if (!fs::is_regular_file(file, ec))
            continue;
        auto table = std::make_unique<pugi::xml_document>();
        const pugi::xml_parse_result parsed = table->load_file(file.c_str());
        if (parsed && table->document_element())
            return table;
        engine::LogError("StringTableFile")
            << what << " " << file.string()
            << " is not XML: " << (parsed ? "no root element" : parsed.description());
        return nullptr;
    }
    engine::LogError("StringTableFile") << what << " \"Locales/" << base << "\" is missing from \""
                                        << resourcesRoot.string() << "\"";
    return nullptr;
}

}  // namespace StringTableFile

}  // namespace spotdiff
