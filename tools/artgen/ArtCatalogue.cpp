/*
 * Turns the JSON list of pictures into checked ArtEntry values, or into one error text. Load reads
 * the file and passes its bytes to Parse, which checks the top level and runs ReadEntry on each
 * item. The helpers throw CatalogueError with just the local complaint; Parse catches it and puts
 * the source and the entry in front. Reading stops at the first problem, and a partly read
 * catalogue is never returned.
 */
#include "artgen/ArtCatalogue.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/Picture.h"

namespace tools::artgen {

using namespace engine;

namespace {

using Json = nlohmann::json;

// Thrown inside the parser only; Parse turns it into an error text.
struct CatalogueError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

constexpr std::string_view kPathPrefix = "ui/";

// Inverts KindName by trying each kind in turn, so the two cannot disagree on spelling. A new
// ArtKind has to be added to this list as well as to KindName, or its text is rejected. The match
// is exact: "Icon" gives nullopt.
std::optional<ArtKind> ParseKind(std::string_view text) {
    for (ArtKind kind :
         {ArtKind::Icon, ArtKind::Button, ArtKind::Frame, ArtKind::Fill, ArtKind::Effect}) {
        if (ArtCatalogue::KindName(kind) == text) {
            return kind;
        }
    }
    return std::nullopt;
}

// Lower-case snake_case: words of [a-z0-9] joined by single underscores.
bool IsSnakeCase(std::string_view name) {
    if (name.empty() || name.front() == '_' || name.back() == '_') {
        return false;
    }
    char previous = '\0';
    for (char c : name) {
        const bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // An underscore passes only after a non-underscore, so "a_b" is accepted and "a__b" fails
        // at its second underscore.
        if (!word && !(c == '_' && previous != '_')) {
            return false;
        }
        previous = c;
    }
    return true;
}

int ReadInt(const Json& value, const std::string& what) {
    // The test looks at the JSON number type, so 2.0 is refused although its value is whole.
    if (!value.is_number_integer()) {
        throw CatalogueError(what + " must be an integer");
    }
    return value.get<int>();
}

std::string ReadText(const Json& value, const std::string& what) {
    if (!value.is_string()) {
        throw CatalogueError(what + " must be a text");
    }
    return value.get<std::string>();
}

// The exact length is checked here so that callers can index the result without testing its size.
std::vector<int> ReadInts(const Json& value, std::size_t count, const std::string& what) {
    if (!value.is_array() || value.size() != count) {
        throw CatalogueError(what + " must be an array of " + std::to_string(count) + " integers");
    }
    std::vector<int> numbers;
    for (const Json& item : value) {
        numbers.push_back(ReadInt(item, what));
    }
    return numbers;
}

// Needs entry.slice set and the width and height already filled in.
void CheckSlice(const ArtEntry& entry) {
    const Slice& s = *entry.slice;
    // Negative borders are refused before the sums below, where they could hide an oversized
    // partner: -10 and 649 add up to 639 and would pass for a width of 640.
    if (s.left < 0 || s.right < 0 || s.top < 0 || s.bottom < 0) {
        throw CatalogueError("slice borders must not be negative");
    }
    // The middle must keep at least one pixel in each direction, or there is nothing to
    // stretch and the renderer would have to overlap the borders.
    if (s.left + s.right >= entry.width || s.top + s.bottom >= entry.height) {
        // Equality fails too: borders of 320 and 320 in a width of 640 leave 0 pixels for the
        // middle.
        throw CatalogueError("slice borders leave no middle inside " + std::to_string(entry.width) +
                             "x" + std::to_string(entry.height));
    }
}

// Reads one item of "pictures". The entry's scale keeps its default here; Parse fills it in
// afterwards.
ArtEntry ReadEntry(const Json& item) {
    if (!item.is_object()) {
        throw CatalogueError("must be an object");
    }
    static const std::set<std::string> kKnownKeys = {"path", "kind",  "shape", "variant",
                                                     "size", "slice", "colour"};
    // Unknown keys are looked for before missing ones, so a misspelt "shpae" is reported by its
    // own name and not as a missing "shape".
    for (const auto& [key, value] : item.items()) {
        if (!kKnownKeys.contains(key)) {
            throw CatalogueError("unknown key \"" + key + "\"");
        }
    }
    // The const operator[] used below requires the key to exist, so this check must stay ahead of
    // those reads.
    for (const char* required : {"path", "kind", "shape", "size"}) {
        if (!item.contains(required)) {
            throw CatalogueError(std::string("missing key \"") + required + "\"");
        }
    }

    ArtEntry entry;
    entry.path = ReadText(item["path"], "path");
    // The prefix test must come first: substr throws when its start lies past the end of a short
    // path. "ui/" alone fails because the remaining name is empty, and "ui/a/b" fails on the
    // second slash, which keeps pictures in a single folder.
    if (!entry.path.starts_with(kPathPrefix) ||
        !IsSnakeCase(std::string_view(entry.path).substr(kPathPrefix.size()))) {
        throw CatalogueError("path \"" + entry.path +
                             "\" must be \"ui/\" and a lower-case snake_case name");
    }
    const std::string kindText = ReadText(item["kind"], "kind");
    const std::optional<ArtKind> kind = ParseKind(kindText);
    if (!kind) {
        throw CatalogueError("unknown kind \"" + kindText + "\"");
    }
    entry.kind = *kind;
    entry.shape = ReadText(item["shape"], "shape");
    if (entry.shape.empty()) {
        throw CatalogueError("shape must not be empty");
    }
    if (item.contains("variant")) {
        entry.variant = ReadText(item["variant"], "variant");
    }

    const std::vector<int> size = ReadInts(item["size"], 2, "size");
    entry.width = size[0];
    entry.height = size[1];
    if (entry.width <= 0 || entry.height <= 0) {
        throw CatalogueError("size must be positive");
    }
    // CheckSize answers with the reason for a refusal, and an empty text means the size is
    // accepted.
    if (const std::string reason = Picture::CheckSize(entry.width, entry.height); !reason.empty()) {
        throw CatalogueError("size: " + reason);
    }

    // Comes after the size because CheckSlice compares the borders with the entry's width and
    // height.
    if (item.contains("slice")) {
        const std::vector<int> s = ReadInts(item["slice"], 4, "slice");
        entry.slice = Slice{s[0], s[1], s[2], s[3]};
        CheckSlice(entry);
    }
    if (item.contains("colour")) {
        const std::string text = ReadText(item["colour"], "colour");
        entry.colour = Colour::Parse(text);
        if (!entry.colour) {
            throw CatalogueError("colour \"" + text + "\" must be #RRGGBB or #RRGGBBAA");
        }
    }
    return entry;
}

}  // namespace

// Supplies the text for both directions: ParseKind compares catalogue input with it and
// ArtGenerator writes it to the manifest.
std::string_view ArtCatalogue::KindName(ArtKind kind) {
    switch (kind) {
        case ArtKind::Icon:
            return "icon";
        case ArtKind::Button:
            return "button";
        case ArtKind::Frame:
            return "frame";
        case ArtKind::Fill:
            return "fill";
        case ArtKind::Effect:
            return "effect";
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "icon";
}

CatalogueLoad ArtCatalogue::Parse(std::string_view text, std::string_view sourceName) {
    const std::string source(sourceName);
    Json root;
    // Malformed JSON raises the library's own exception type, so it is handled apart from the
    // CatalogueError checks below.
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& error) {
        return {std::nullopt, source + ": malformed JSON: " + error.what()};
    }

    ArtCatalogue catalogue;
    // Holds the place named in an error. It starts as the source alone and is narrowed to the
    // current entry inside the loop, as in "catalogue: pictures[3] (ui/button_primary)".
    std::string where = source;
    try {
        if (!root.is_object()) {
            throw CatalogueError("the top level must be an object");
        }
        for (const auto& [key, value] : root.items()) {
            if (key != "scale" && key != "pictures") {
                throw CatalogueError("unknown key \"" + key + "\"");
            }
        }
        if (!root.contains("scale") || !root.contains("pictures")) {
            throw CatalogueError("needs \"scale\" and \"pictures\"");
        }
        catalogue.scale_ = ReadInt(root["scale"], "scale");
        if (catalogue.scale_ < 1) {
            throw CatalogueError("scale must be 1 or more");
        }
        const Json& pictures = root["pictures"];
        if (!pictures.is_array()) {
            throw CatalogueError("pictures must be an array");
        }
        std::set<std::string> seen;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            where = source + ": pictures[" + std::to_string(i) + "]";
            // The types are tested before the path is read, so that building the error location
            // cannot fail on a bad entry; such an entry is named by its index alone.
            if (pictures[i].is_object() && pictures[i].contains("path") &&
                pictures[i]["path"].is_string()) {
                where += " (" + pictures[i]["path"].get<std::string>() + ")";
            }
            ArtEntry entry = ReadEntry(pictures[i]);
            entry.scale = catalogue.scale_;
            // Two entries with one path would write to the same PNG. The path is copied into the
            // set before the entry is moved away.
            if (!seen.insert(entry.path).second) {
                throw CatalogueError("path listed twice");
            }
            catalogue.entries_.push_back(std::move(entry));
        }
    } catch (const CatalogueError& error) {
        return {std::nullopt, where + ": " + error.what()};
    }
    return {std::move(catalogue), {}};
}

CatalogueLoad ArtCatalogue::Load(const std::filesystem::path& file) {
    // Binary mode hands the bytes to the parser without line-end translation. An empty file opens
    // normally and is then refused by Parse as malformed JSON.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return {std::nullopt, file.string() + ": cannot be read"};
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return {std::nullopt, file.string() + ": read failed"};
    }
    return Parse(text.str(), file.string());
}

// Compares the full path, "ui/" included, one entry after another. The pointer refers into
// entries_, so it must not outlive them; nullptr means no such path.
const ArtEntry* ArtCatalogue::Find(std::string_view path) const {
    for (const ArtEntry& entry : entries_) {
        if (entry.path == path) {
            return &entry;
        }
    }
    return nullptr;
}

}  // namespace tools::artgen
