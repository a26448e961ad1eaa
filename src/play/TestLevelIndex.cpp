/*
 * Turns the text of an index page into folder, document and picture addresses. Read takes the
 * quoted texts that Links collects, keeps those that fit the folder's kind, and only then asks
 * RefusalOf whether each may be followed, so unrelated page text never reaches the refused list.
 * Accepted links are joined to the folder address as written; RefusalOf decodes escapes only for
 * its own checks.
 */
#include "play/TestLevelIndex.h"

#include <algorithm>
#include <cctype>

#include "engine/HexText.h"

namespace spotdiff {

namespace {

// tolower is undefined for negative values other than EOF, so bytes above 0x7f go through unsigned
// char first.
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Needs at <= text.size(): the subtraction is unsigned and would wrap, letting the loop read past
// the end.
bool StartsNoCase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (Lower(text[at + i]) != Lower(prefix[i]))
            return false;
    }
    return true;
}

// The last start of `needle` (ignoring case) in [from, to), or npos.
std::size_t LastNoCase(std::string_view text, std::size_t from, std::size_t to,
                       std::string_view needle) {
    if (to < from + needle.size())
        return std::string_view::npos;
    // The decrement runs after the comparison, so the body sees to - needle.size() down to from
    // and stops correctly even when from is 0. With from 3, to 12 and a needle of 6 characters it
    // tries 6, 5, 4, 3.
    for (std::size_t at = to - needle.size() + 1; at-- > from;) {
        if (StartsNoCase(text, at, needle))
            return at;
    }
    return std::string_view::npos;
}

// The closing `quote` after `from` on the same line, or npos.
std::size_t CloseOnLine(std::string_view text, std::size_t from, char quote) {
    for (std::size_t at = from; at < text.size(); ++at) {
        if (text[at] == quote)
            return at;
        if (text[at] == '\n')
            break;
    }
    return std::string_view::npos;
}

bool Contains(std::string_view text, std::string_view fragment) {
    return text.find(fragment) != std::string_view::npos;
}

// Takes an unsigned char so that bytes of 0x80 and up, as in UTF-8 names, do not compare below
// 0x20. The percent sign is absent from the set because RefusalOf checks escapes itself.
bool OutOfPlace(unsigned char c) {
    return c < 0x20 || c == 0x7f ||
           std::string_view(" \"'<>\\?#`{}|^[]").find(static_cast<char>(c)) !=
               std::string_view::npos;
}

}  // namespace

// A plain scan rather than a regular expression: the standard library's matcher recurses per
// character and a long quoted text in a hostile page could exhaust the stack.
std::vector<std::string> TestLevelIndex::Links(std::string_view page) {
    constexpr std::string_view kHref = "href='";
    constexpr std::size_t npos = std::string_view::npos;
    std::vector<std::string> links;
    // The anchor value found for the tag text that ends at `tagEnd`: every "<a " before the
    // same ">" shares it, so a page of unclosed anchors is still read in one pass.
    std::size_t tagEnd = npos;
    std::size_t href = npos;
    std::size_t close = npos;
    std::size_t at = 0;
    while (at < page.size()) {
        if (StartsNoCase(page, at, "<a ")) {
            if (tagEnd == npos || at + 3 > tagEnd) {
                tagEnd = std::min(page.find('>', at + 3), page.size());
                href = LastNoCase(page, at + 3, tagEnd, kHref);
                close = href == npos ? npos : CloseOnLine(page, href + kHref.size(), '\'');
            }
            // The shared href may lie before a later "<a " in the same tag text; the position test
            // keeps that anchor from yielding it.
            if (href != npos && href >= at + 3 && close != npos) {
                const std::size_t start = href + kHref.size();
                std::string link(page.substr(start, close - start));
                std::erase(link, '"');
                links.push_back(std::move(link));
                // Continuing after the value skips double-quoted attributes written before the
                // href, so they do not become links of their own.
                at = close + 1;
                continue;
            }
        }
        if (page[at] == '"') {
            const std::size_t end = CloseOnLine(page, at + 1, '"');
            if (end != npos) {
                links.emplace_back(page.substr(at + 1, end - at - 1));
                at = end + 1;
                continue;
            }
        }
        ++at;
    }
    return links;
}

std::string TestLevelIndex::RefusalOf(std::string_view link) {
    if (link.empty())
        return "an empty link";
    if (link.front() == '/' || link.front() == '\\')
        return "an absolute path";
    const std::size_t colon = link.find(':');
    // With no "/", find gives npos, the largest value, so any colon counts: "c:x" is refused,
    // while "a/b:c" passes this test.
    if (colon != std::string_view::npos && colon < link.find('/'))
        return "an absolute address (scheme or drive)";
    for (const char c : link) {
        if (OutOfPlace(static_cast<unsigned char>(c)))
            return "a character that has no place in a relative path";
    }
    std::string decoded;
    for (std::size_t i = 0; i < link.size(); ++i) {
        if (link[i] != '%') {
            decoded += link[i];
            continue;
        }
        // Both digits must exist: a link ending in "%2" is malformed. "%2F" gives 2 * 16 + 15 =
        // 47, the "/", and is refused, whereas "%20" passes as a blank.
        const int high = i + 2 < link.size() ? engine::HexDigitValue(link[i + 1]) : -1;
        const int low = high >= 0 ? engine::HexDigitValue(link[i + 2]) : -1;
        if (low < 0)
            return "a malformed percent escape";
        const auto c = static_cast<unsigned char>(high * 16 + low);
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f)
            return "an escaped separator or control character";
        decoded += static_cast<char>(c);
        i += 2;
    }
    std::size_t start = 0;
    // Works on the decoded text, so "%2e%2e" is caught as "..". The <= admits one final empty
    // segment: "12/" splits into "12" and "", and the latter is allowed as the last.
    while (start <= decoded.size()) {
        const std::size_t end = std::min(decoded.find('/', start), decoded.size());
        const std::string_view segment = std::string_view(decoded).substr(start, end - start);
        const bool last = end == decoded.size();
        if (segment == "." || segment == "..")
            return "a \".\" or \"..\" segment, which leaves the folder";
        if (segment.empty() && !last)
            return "an empty path segment";
        start = end + 1;
    }
    return {};
}

TestLevelIndex::Listing TestLevelIndex::Read(std::string_view page, std::string_view folderUrl,
                                             Kind kind) {
    Listing listing;
    for (std::string& link : Links(page)) {
        const bool oneSlash = std::count(link.begin(), link.end(), '/') == 1;
        bool folder = false;
        bool document = false;
        bool picture = false;
        switch (kind) {
            case Kind::LevelFolders:
                folder = oneSlash;
                break;
            case Kind::LevelFolder:
                folder = oneSlash;
                // One slash outranks the name: "3/a.json" is taken as a folder here, "a.json" as
                // the document.
                document = !oneSlash && Contains(link, ".json");
                break;
            case Kind::PictureFolder:
                picture = Contains(link, ".jpg") || Contains(link, ".png");
                break;
        }
        if (!folder && !document && !picture)
            continue;
        if (std::string reason = RefusalOf(link); !reason.empty()) {
            listing.refused.push_back({std::move(link), std::move(reason)});
            continue;
        }
        std::string address = std::string(folderUrl) + link;
        if (folder)
            listing.folders.push_back(std::move(address));
        else if (document)
            listing.layerDocument = std::move(address);
        else
            listing.pictures.push_back(std::move(address));
    }
    return listing;
}

}  // namespace spotdiff
