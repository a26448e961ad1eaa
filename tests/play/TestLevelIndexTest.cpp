/*
 * Checks how a web server's index page becomes a list of folders, pictures and a layer document.
 * Links collects the candidate texts from the page, RefusalOf judges a single link, and Read joins
 * accepted links to the folder's address and sorts them by the kind of folder being read. The
 * tests take these steps apart and together, with well-formed pages, links that point elsewhere
 * and very large broken pages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "play/TestLevelIndex.h"

using namespace spotdiff;

using Kind = TestLevelIndex::Kind;
using Strings = std::vector<std::string>;

namespace {

// Ends in a slash because the expected addresses are made by plain joining: kFolder + "pics/".
const std::string kFolder = "http://10.0.0.5/Test-Levels/Karrowind/Anna/";

// An index page as a plain web server writes one: a parent link, sort links, one row per entry.
std::string IndexPage(const Strings& entries) {
    // The quoted texts of this frame, such as the doctype, the sort links and the parent link,
    // must give neither entries nor refusals; the first test expects an empty refused list from
    // such a page.
    std::string page =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\n<html><head>"
        "<meta charset=\"utf-8\"><title>Index of /Test-Levels/</title></head><body>\n"
        "<a href=\"?C=N;O=D\">Name</a> <a href=\"?C=M;O=A\">Last modified</a>\n"
        "<a href=\"/Test-Levels/\">Parent Directory</a>\n";
    for (const std::string& entry : entries)
        page += "<a href=\"" + entry + "\">" + entry + "</a> 2026-01-01 10:00 -\n";
    return page + "</body></html>";
}

TEST(TestLevelIndexTest, ALevelFolderGivesItsDocumentAndPictureFolderOnly) {
    const auto listing =
        TestLevelIndex::Read(IndexPage({"1.json", "pics/"}), kFolder, Kind::LevelFolder);
    EXPECT_EQ(listing.folders, Strings{kFolder + "pics/"});
    EXPECT_EQ(listing.layerDocument, kFolder + "1.json");
    EXPECT_TRUE(listing.pictures.empty());
    EXPECT_TRUE(listing.refused.empty()) << listing.refused.front().link;

    // A later document replaces an earlier one.
    EXPECT_EQ(TestLevelIndex::Read(IndexPage({"old.json", "new.json"}), kFolder, Kind::LevelFolder)
                  .layerDocument,
              kFolder + "new.json");
}

// The jpg stands before the png on the page and must stay there in the result, so a sorted listing
// would fail.
TEST(TestLevelIndexTest, APictureFolderListsItsPngAndJpgFilesInPageOrder) {
    const auto listing = TestLevelIndex::Read(IndexPage({"3_h.jpg", "notes.txt", "3_e.png"}),
                                              kFolder + "pics/", Kind::PictureFolder);
    EXPECT_EQ(listing.pictures, (Strings{kFolder + "pics/3_h.jpg", kFolder + "pics/3_e.png"}));
    EXPECT_TRUE(listing.folders.empty());
}

// The same kinds of file that count in a level or picture folder are passed over here. "12/" stays
// before "3/" because the page's order is kept.
TEST(TestLevelIndexTest, ADesignerFolderListsItsLevelFoldersAndSkipsFiles) {
    const auto listing = TestLevelIndex::Read(IndexPage({"12/", "3/", "readme.json", "x.png"}),
                                              kFolder, Kind::LevelFolders);
    EXPECT_EQ(listing.folders, (Strings{kFolder + "12/", kFolder + "3/"}));
    EXPECT_FALSE(listing.layerDocument);
    EXPECT_TRUE(listing.pictures.empty());
}

TEST(TestLevelIndexTest, LinksAreQuotedTextsAndSingleQuotedAnchorValues) {
    // The anchor's own quoted attribute is part of its match, an unclosed quote or value ends
    // at the line's end and gives nothing.
    const std::string page =
        "<A HREF='a/'>a</A><a class=\"row\" title=x href='b.png'>"
        "\"c/\" <a href=\"d/\"> \"unclosed\n\"e\" <a href='no close\n'";
    // "a/", "b.png" and "d/" come from anchors and "c/" from plain quoted text. "row" is missing
    // because it lies inside the second anchor's match. The unclosed quote stops at the line
    // break, which lets "e" on the next line be read as a text of its own.
    EXPECT_EQ(TestLevelIndex::Links(page), (Strings{"a/", "b.png", "c/", "d/", "e"}));
    // Double quotes inside a single-quoted value are dropped.
    EXPECT_EQ(TestLevelIndex::Links("<a href='\"q\"/'>"), Strings{"q/"});
}

TEST(TestLevelIndexTest, LinksThatLeaveTheFolderOrAreAbsoluteAreRefused) {
    struct Case {
        std::string link;
        bool accepted;
    };
    // Escapes are judged by what they decode to: "%2e%2e/" is "../" and "a%2f..%2fb/" is
    // "a/../b/". An escaped space is accepted in "Level%2012/" while the bare one in "a b/" is
    // refused. The last row gives its length because a string built from the literal alone would
    // end at the zero byte and hold only "a".
    const std::vector<Case> cases = {
        {"12/", true},
        {"Level%2012/", true},
        {"a.b/", true},
        {"sub/3_e.png", true},
        {"../", false},
        {"./", false},
        {"sub/../../x.png", false},
        {"%2e%2e/", false},
        {"%2E%2e/x.png", false},
        {"a%2f..%2fb/", false},
        {"a%5cb/", false},
        {"%zz/", false},
        {"%2/", false},
        {"/etc/", false},
        {"\\\\host\\share/", false},
        {"//evil.example/", false},
        {"http://evil.example/a.png", false},
        {"file:/x.png", false},
        {"C:x/", false},
        {"a b/", false},
        {"a?b/", false},
        {"a#b/", false},
        {"a<b/", false},
        {"a//b.png", false},
        {"", false},
        {std::string("a\0b/", 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("link \"" + c.link + "\"");
        // RefusalOf returns the reason, and an empty text means the link is accepted; the link ""
        // must therefore still give a reason.
        EXPECT_EQ(TestLevelIndex::RefusalOf(c.link).empty(), c.accepted)
            << TestLevelIndex::RefusalOf(c.link);
    }
}

TEST(TestLevelIndexTest, AHostilePageIsReadOnWithEveryCandidateRefusedAndNamed) {
    const std::string page =
        IndexPage({"../", "/etc", "ok/", "%2e%2e/", "http://evil.example/x/"}) +
        "<link rel=\"stylesheet\" href=\"/s\">" + "<a href='../../secret.json'>x</a>";
    const auto levels = TestLevelIndex::Read(page, kFolder, Kind::LevelFolders);
    EXPECT_EQ(levels.folders, Strings{kFolder + "ok/"});
    Strings refused;
    // Refused links are gathered in page order, so the comparison below also shows that reading
    // went on after each refusal.
    for (const auto& r : levels.refused) {
        EXPECT_FALSE(r.reason.empty()) << r.link;
        refused.push_back(r.link);
    }
    // "http://evil.example/x/" has more than one "/": no candidate, so not even refused.
    EXPECT_EQ(refused, (Strings{"../", "/etc", "%2e%2e/", "/s"}));

    // The page is read a second time as a level folder, because a json link is only taken as the
    // document for that kind.
    const auto level = TestLevelIndex::Read(page, kFolder, Kind::LevelFolder);
    EXPECT_FALSE(level.layerDocument) << "../../secret.json must not become the document";
}

TEST(TestLevelIndexTest, AHugeUnterminatedPageIsScannedWithoutHarm) {
    // One long quoted run, then an unterminated quote and an unterminated anchor.
    std::string page = "\"" + std::string(4u << 20, 'a') + "/\"";
    page += "\"" + std::string(1u << 20, 'b') + " <a " + std::string(1u << 20, 'c');
    // Many anchors that never close their tag or their value.
    for (int i = 0; i < 300000; ++i)
        page += "<a href='";
    // The loop above adds 300000 openings of nine characters, about 2.7 million in all. A scan
    // that searched to the end of the page from each of them would need hundreds of billions of
    // steps.
    const auto listing = TestLevelIndex::Read(page, kFolder, Kind::LevelFolders);
    ASSERT_EQ(listing.folders.size(), 1u);
    // The one folder is the long run of 4 MiB of "a"; the 1 is its closing slash.
    EXPECT_EQ(listing.folders[0].size(), kFolder.size() + (4u << 20) + 1);
}

}  // namespace
