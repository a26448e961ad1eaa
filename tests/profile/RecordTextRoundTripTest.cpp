// Every text and list field of the player record reads back byte for byte after a save and a
// load, whatever line ends, tabs, markup or non-ASCII letters it holds; the file stays plain
// XML that any reader takes, and files written before carriage returns were kept still load.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include <pugixml.hpp>

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/MemorySettings.h"
#include "frame/CustomiseData_Scriptable.h"
#include "profile/DataEncryptor.h"
#include "profile/UserProfileData.h"
#include "profile/XmlToClass.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;

// Texts that a reader could change: line ends of every kind (alone, leading, trailing,
// doubled), tabs and blanks, markup and references, and letters outside ASCII.
const std::vector<std::string> kTexts = {
    "a\rb",
    "a\nb",
    "a\r\nb",
    "\r",
    "\r\n",
    "\n\r",
    "\r\r\n\n",
    "lead\r",
    "\rtrail",
    "\t tab \t",
    " ",
    "<b>&amp;\"quoted\" 'single' &#13; ]]>",
    "Gr\xC3\xBC\xC3\x9F"
    "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
    "mixed\r\n\t<&>\r\xC3\xA9",
};

// Sets every text field to one text (by the field's position) and every list to all texts.
struct Filler {
    std::size_t next = 0;
    std::map<std::string, std::string> texts;

    template <class M>
    void Field(std::string_view name, M& member) {
        if constexpr (std::is_same_v<M, std::string>) {
            member = kTexts[next++ % kTexts.size()];
            texts[std::string(name)] = member;
        } else if constexpr (std::is_same_v<M, std::vector<std::string>>) {
            member = kTexts;
        }
    }
};

// Collects every text and list field by name.
struct Collector {
    std::map<std::string, std::string> texts;
    std::map<std::string, std::vector<std::string>> lists;

    template <class M>
    void Field(std::string_view name, M& member) {
        if constexpr (std::is_same_v<M, std::string>)
            texts[std::string(name)] = member;
        else if constexpr (std::is_same_v<M, std::vector<std::string>>)
            lists[std::string(name)] = member;
    }
};

class RecordTextRoundTripTest : public ::testing::Test {
  protected:
    void SetUp() override { folder = UniqueTempFolder("record-text"); }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    UserProfileDataLoad Load() {
        engine::MemorySettings settings;
        settings.SetInt("DataEncryptorFlag", 1);
        return UserProfileData::LoadOrCreate(folder, settings, CustomiseData_Scriptable{});
    }

    engine::Engine engine;
    fs::path folder;
};

TEST_F(RecordTextRoundTripTest, EveryTextAndListFieldReadsBackByteForByte) {
    // Shifting the texts over the fields gives every field every text in turn.
    for (std::size_t shift = 0; shift < kTexts.size(); ++shift) {
        SCOPED_TRACE("shift " + std::to_string(shift));
        UserProfileData record(0, folder, CustomiseData_Scriptable{});
        Filler filler{shift, {}};
        record.VisitFields(filler);
        ASSERT_GE(filler.texts.size(), 12u) << "every text field of the record is visited";
        ASSERT_TRUE(record.UserProfileDataClassToXml(false)) << record.LastSaveResult().message;

        const UserProfileDataLoad load = Load();
        ASSERT_FALSE(load.created) << load.problem;
        Collector read;
        load.record->VisitFields(read);
        for (const auto& [name, text] : filler.texts)
            EXPECT_EQ(read.texts[name], text) << name;
        ASSERT_EQ(read.lists.size(), 3u);
        for (const auto& [name, list] : read.lists)
            EXPECT_EQ(list, kTexts) << name;
    }
}

TEST_F(RecordTextRoundTripTest, TheFileStaysXmlThatAPlainReaderTakesAsWritten) {
    UserProfileData record(0, folder, CustomiseData_Scriptable{});
    record._UserNickName = "a\r\nb\rc";
    ASSERT_TRUE(record.UserProfileDataClassToXml(false));
    const std::string clear =
        DataEncryptor::Decrypt(engine::FileSystem::ReadText(folder / "UserData.xml").value).value;
    EXPECT_EQ(clear.find('\r'), std::string::npos) << "no bare carriage return in the file";

    // A reader with the usual options (line ends normalised, references decoded).
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(clear.c_str()));
    EXPECT_STREQ(document.child("UserProfileData").child("_UserNickName").text().get(),
                 "a\r\nb\rc");
}

TEST_F(RecordTextRoundTripTest, AFileWithBareLineEndsFromAnOlderWriterStillLoads) {
    const std::string old =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<UserProfileData>\r\n"
        "  <_TotalCoins>250</_TotalCoins>\r\n  <_UserNickName>Old\r\nName</_UserNickName>\r\n"
        "</UserProfileData>\r\n";
    ASSERT_TRUE(
        engine::FileSystem::WriteText(folder / "UserData.xml", DataEncryptor::Encrypt(old).value));
    const UserProfileDataLoad load = Load();
    ASSERT_FALSE(load.created) << load.problem;
    EXPECT_EQ(load.record->_TotalCoins, 250);
    // A raw CR LF in an old file was always read as a line feed.
    EXPECT_EQ(load.record->_UserNickName, "Old\nName");
}

}  // namespace
