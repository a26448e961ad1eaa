/*
 * Checks saving, loading, finding and deleting XML files through the parser, on real files in a
 * temporary folder. The parser's two folders are static state: SetUp points them at fresh folders
 * and TearDown clears them. Put and Read go past the parser to the raw text on disk, so what a
 * save leaves behind and what a load makes of current, older, damaged or missing files can be
 * checked separately. Failures are expected as returned results with an error kind, not as
 * exceptions.
 */
#include "profile/XMLParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/FileSystem.h"
#include "profile/DataEncryptor.h"
#include "support/RecordingLog.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::FileSystem;
using Location = XMLParser::FileLocation;

namespace {

constexpr const char* kLevels =
    "<LevelData><Level id=\"1\" done=\"True\"/><Level id=\"2\" done=\"False\"/></LevelData>";

// A data folder and a resource folder of the test's own, set as the parser's folders.
class XMLParserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = FileSystem::CreateUniqueFolder(fs::temp_directory_path(), "xmlparser-").value;
        // With an empty root the paths below would be relative and the folders would be made in
        // the working directory, so the test stops here.
        ASSERT_FALSE(root_.empty());
        fs::create_directories(root_ / "data");
        fs::create_directories(root_ / "resources" / "DataFiles");
        XMLParser::SetFolders(root_ / "data", root_ / "resources");
    }
    void TearDown() override {
        XMLParser::SetFolders({}, {});
        // The overload with an error code keeps a failed clean-up from throwing out of TearDown.
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    fs::path Data(const std::string& name) const { return root_ / "data" / name; }
    // A failed assertion here leaves only this helper. The failure is recorded, but the calling
    // test goes on.
    void Put(const fs::path& path, std::string_view text) {
        ASSERT_TRUE(FileSystem::WriteText(path, text).Ok());
    }
    std::string Read(const fs::path& path) { return FileSystem::ReadText(path).value; }
    static XMLParser::Document Levels() { return XMLParser::ParseText(kLevels); }
    // The document must not be null, which is why the tests assert on a loaded value before they
    // count.
    static int LevelCount(const XMLParser::Document& doc) {
        int count = 0;
        for (auto level : doc->document_element().children("Level"))
            count += level ? 1 : 0;
        return count;
    }

    fs::path root_;
};

TEST_F(XMLParserTest, AnEncipheredSaveHoldsOnlyBase64AndReadsBack) {
    ASSERT_TRUE(XMLParser::SaveXML(*Levels(), "LevelData.xml", true).Ok());
    const std::string stored = Read(Data("LevelData.xml"));
    // Finding no other character means that the whole file is in the Base64 alphabet, with no line
    // break or byte order mark.
    EXPECT_EQ(stored.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    const std::string clear = DataEncryptor::Decrypt(stored).value;
    // Searching backwards from position 0 can only match at the very start, so this checks the
    // beginning of the text, including the two-space indent and the space before the closing
    // slash.
    EXPECT_EQ(clear.rfind("<LevelData>\n  <Level id=\"1\" done=\"True\" />", 0), 0u) << clear;
    EXPECT_EQ(clear.find("<?xml"), std::string::npos) << "no declaration";

    const auto read =
        XMLParser::ParseXML("LevelData.xml", Location::PersistantResource, true, "None");
    ASSERT_NE(read.value, nullptr) << read.message;
    EXPECT_EQ(LevelCount(read.value), 2);
    // Comparing the written-out texts covers attributes and order as well, which the count alone
    // would miss.
    EXPECT_EQ(XMLParser::DocumentText(*read.value), XMLParser::DocumentText(*Levels()));
}

TEST_F(XMLParserTest, PlainAndDoublyEncipheredFilesStillLoad) {
    struct Form {
        std::string stored;
        long errorLines;  // the clear text is reported as not Base64, once
    };
    // A "<" is not in the Base64 alphabet, so clear text is recognised and read as it stands, with
    // one warning. Text enciphered twice is still Base64 after the first pass and needs a second
    // one, which happens without a log line.
    const std::vector<Form> forms = {
        {kLevels, 1},  // before encipherment
        {DataEncryptor::Encrypt(DataEncryptor::Encrypt(kLevels).value).value,
         0},                                         // enciphered twice
        {DataEncryptor::Encrypt(kLevels).value, 0},  // the current form
    };
    for (const Form& form : forms) {
        Put(Data("LevelData.xml"), form.stored);
        engine::RecordingLog logged;
        const auto read =
            XMLParser::ParseXML("LevelData.xml", Location::PersistantResource, true, "None");
        ASSERT_NE(read.value, nullptr) << read.message << form.stored.substr(0, 30);
        EXPECT_EQ(LevelCount(read.value), 2);
        // The total number of entries is checked along with the matching warnings, so no other
        // line may be logged.
        EXPECT_EQ(static_cast<long>(logged.Entries().size()), form.errorLines) << logged.Listing();
        EXPECT_EQ(static_cast<long>(logged.Count(engine::LogLevel::Warning, "XMLParser",
                                                 "is not Base64; it is read as clear text")),
                  form.errorLines)
            << logged.Listing();
        EXPECT_EQ(Read(Data("LevelData.xml")), form.stored) << "a read never writes";
    }
}

TEST_F(XMLParserTest, DamagedFilesGiveNothingAndStayAsTheyAre) {
    using Error = XMLParser::ReadError;
    const std::string cipher = DataEncryptor::Encrypt(kLevels).value;
    struct Case {
        std::string stored;
        Error error;
    };
    // Unreadable means valid Base64 that cannot be deciphered; Malformed means the resulting text
    // is no document. Padded Base64 has a length divisible by four, so half of it plus one is odd
    // and cannot be Base64; that piece is then tried as clear text. The binary case gives its
    // length, 3 bytes plus 8 characters, because the leading zero byte would otherwise end the
    // string at once.
    const std::vector<Case> cases = {
        {"AAAAAAAA", Error::Unreadable},            // valid Base64, not a whole block
        {cipher.substr(0, 32), Error::Unreadable},  // torn at a quad boundary
        {cipher.substr(0, cipher.size() / 2 + 1),   // torn anywhere: not Base64, not XML
         Error::Malformed},
        {"<LevelData><Level id=\"1\">", Error::Malformed},            // torn clear text
        {std::string("\x00\xff\xfe garbage", 11), Error::Malformed},  // binary
        {"", Error::Malformed},                                       // empty
        {DataEncryptor::Encrypt("not xml at all").value,  // deciphers, but is no document
         Error::Malformed},
    };
    for (const Case& c : cases) {
        Put(Data("LevelData.xml"), c.stored);
        const engine::RecordingLog logged;
        const XMLParser::Read read =
            XMLParser::ParseXML("LevelData.xml", Location::PersistantResource, true, "None");
        EXPECT_EQ(read.value, nullptr) << c.stored.substr(0, 30);
        EXPECT_EQ(read.error, c.error) << c.stored.substr(0, 30) << ": " << read.message;
        EXPECT_NE(read.message.find("LevelData.xml"), std::string::npos) << read.message;
        // A damaged file is left for the caller to deal with; reading neither repairs nor removes
        // it.
        EXPECT_EQ(Read(Data("LevelData.xml")), c.stored);
    }
}

TEST_F(XMLParserTest, AnInterruptedSaveKeepsThePreviousFile) {
    ASSERT_TRUE(XMLParser::SaveXML(*Levels(), "LevelData.xml", true).Ok());
    const std::string before = Read(Data("LevelData.xml"));
    // One level with id 9 instead of two levels, so old and new content cannot be mistaken for
    // each other.
    auto other = XMLParser::ParseText("<LevelData><Level id=\"9\"/></LevelData>");
    for (engine::WriteStep failAt :
         {engine::WriteStep::BeforeSync, engine::WriteStep::BeforeRename}) {
        // The hook makes the write fail at the chosen step. It is shared state, so the earlier
        // hook is kept and put back before the checks; otherwise later writes would fail as well.
        auto previous = FileSystem::SetWriteFaultHookForTest(
            [failAt](engine::WriteStep step, const fs::path&) { return step == failAt; });
        engine::RecordingLog logged;
        const engine::FileResult saved = XMLParser::SaveXML(*other, "LevelData.xml", true);
        EXPECT_TRUE(logged.Has(engine::LogLevel::Error, "XMLParser", "could not save"));
        FileSystem::SetWriteFaultHookForTest(previous);
        EXPECT_FALSE(saved.Ok()) << "a failed save is reported";
        EXPECT_EQ(Read(Data("LevelData.xml")), before);
    }
    const auto read =
        XMLParser::ParseXML("LevelData.xml", Location::PersistantResource, true, "None");
    ASSERT_NE(read.value, nullptr) << read.message;
    EXPECT_EQ(LevelCount(read.value), 2);
}

TEST_F(XMLParserTest, ExistenceFollowsTheLocation) {
    Put(Data("Here.xml"), kLevels);
    struct Case {
        std::string path;
        Location location;
        bool exists;
    };
    // For a packaged resource the answer is yes without a look at the disk, so callers still have
    // to check the read. The path with ".." leads back to a file that does exist, which shows that
    // the name itself is refused. The value 7 is no named location.
    const std::vector<Case> cases = {
        {"Here.xml", Location::PersistantResource, true},
        {"Missing.xml", Location::PersistantResource, false},
        {"../data/Here.xml", Location::PersistantResource, false},
        {"DataFiles/NoSuchResource", Location::ApplicationResource, true},
        {"Here.xml", static_cast<Location>(7), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XMLParser::FileExists(c.path, c.location), c.exists) << c.path;
    using Error = XMLParser::ReadError;
    struct Absent {
        std::string path;
        Location location;
        Error error;
    };
    // The same paths when read: the resource that was said to exist comes back as Missing, while a
    // refused path or location is BadName.
    const std::vector<Absent> absent = {
        {"DataFiles/NoSuchResource", Location::ApplicationResource, Error::Missing},
        {"Missing.xml", Location::PersistantResource, Error::Missing},
        {"../data/Here.xml", Location::PersistantResource, Error::BadName},
        {"Here.xml", static_cast<Location>(7), Error::BadName},
    };
    for (const Absent& c : absent) {
        const XMLParser::Read read = XMLParser::ParseXML(c.path, c.location, false, "None");
        EXPECT_EQ(read.value, nullptr) << c.path;
        EXPECT_EQ(read.error, c.error) << c.path << ": " << read.message;
    }
}

TEST_F(XMLParserTest, PackagedResourcesAreFoundWithoutTheirExtension) {
    Put(root_ / "resources" / "DataFiles" / "LevelData.xml", kLevels);
    const auto read =
        XMLParser::ParseXML("DataFiles/LevelData", Location::ApplicationResource, false, "None");
    ASSERT_NE(read.value, nullptr) << read.message;
    EXPECT_EQ(LevelCount(read.value), 2);
}

TEST_F(XMLParserTest, SubFoldersAreNamedByTheirEncipheredText) {
    // The same name must encipher to the same text every time, or a folder could not be found
    // again after it was made.
    const std::string folder = DataEncryptor::GetEncryptedString("CommonLevels").value;
    EXPECT_FALSE(XMLParser::DirectoryExists("CommonLevels"));
    ASSERT_TRUE(XMLParser::SaveXMLToPath(*Levels(), "Level1.xml", "CommonLevels", true).Ok());
    EXPECT_TRUE(FileSystem::FileExists(Data(folder) / "Level1.xml")) << "plain file name inside";
    EXPECT_TRUE(XMLParser::DirectoryExists("CommonLevels"));
    EXPECT_TRUE(XMLParser::FileExistsInDirectory("Level1.xml", "CommonLevels", true));
    // The last argument tells whether the folder name still has to be enciphered. The clear name
    // needs true and the stored name needs false; the clear name with false looks for a folder
    // that is not there.
    EXPECT_TRUE(XMLParser::FileExistsInDirectory("Level1.xml", folder, false));
    EXPECT_FALSE(XMLParser::FileExistsInDirectory("Level1.xml", "CommonLevels", false));

    const auto read =
        XMLParser::ParseXML("Level1.xml", Location::PersistantResource, true, "CommonLevels");
    ASSERT_NE(read.value, nullptr) << read.message;
    EXPECT_EQ(LevelCount(read.value), 2);

    // The flag does not affect the folder name: the file lands beside the first one. It also shows
    // below that deleting one file leaves the other in place.
    ASSERT_TRUE(XMLParser::SaveXMLToPath(*Levels(), "Level2.xml", "CommonLevels", false).Ok());
    EXPECT_TRUE(XMLParser::DeleteFile("Level1.xml", "CommonLevels").Ok());
    EXPECT_FALSE(XMLParser::FileExistsInDirectory("Level1.xml", "CommonLevels", true));
    EXPECT_TRUE(XMLParser::FileExistsInDirectory("Level2.xml", "CommonLevels", true));
    EXPECT_TRUE(XMLParser::DeleteFile("Level1.xml", "CommonLevels").Ok()) << "already gone";
    // Level2.xml is still inside, so the folder is removed together with its contents. Deleting
    // something that is already gone counts as success, for folders as for files.
    EXPECT_TRUE(XMLParser::DeleteDirectory("CommonLevels").Ok());
    EXPECT_FALSE(XMLParser::DirectoryExists("CommonLevels"));
    EXPECT_TRUE(XMLParser::DeleteDirectory("CommonLevels").Ok());
}

TEST_F(XMLParserTest, DownloadsHandedToSaveXMLFromPathAreDropped) {
    const std::vector<std::uint8_t> bytes = {'a', 'b'};
    XMLParser::SaveXMLFromPath("Downloaded.csv", bytes);
    // A full path into the data folder is dropped just like a bare name, so the folder must still
    // be empty afterwards.
    XMLParser::SaveXMLFromPath((root_ / "data" / "Downloaded.csv").native(), bytes);
    EXPECT_TRUE(fs::is_empty(root_ / "data"));
}

TEST_F(XMLParserTest, WithoutFoldersEveryCallFailsCleanly) {
    // Empty paths stand for folders that were not set. Saves then return a failure, and a read
    // reports the file as Missing rather than its name as bad.
    XMLParser::SetFolders({}, {});
    EXPECT_FALSE(XMLParser::SaveXML(*Levels(), "LevelData.xml", true).Ok());
    EXPECT_FALSE(XMLParser::FileExists("LevelData.xml", Location::PersistantResource));
    const XMLParser::Read read =
        XMLParser::ParseXML("LevelData.xml", Location::PersistantResource, true, "None");
    EXPECT_EQ(read.value, nullptr);
    EXPECT_EQ(read.error, XMLParser::ReadError::Missing) << read.message;
    EXPECT_FALSE(XMLParser::SaveXMLToPath(*Levels(), "L.xml", "CommonLevels", true).Ok());
}

}  // namespace
