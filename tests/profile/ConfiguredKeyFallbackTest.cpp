// An install whose files were written under the built-in key and that is then given a key of
// its own (the environment variable, or SetKeyText): every file still reads, is rewritten
// under the configured key, and only a file that reads under neither key is kept aside.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/MemorySettings.h"
#include "frame/CustomiseData_Scriptable.h"
#include "profile/DataEncryptor.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"
#include "support/RecordingLog.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace {

namespace fs = std::filesystem;

constexpr const char* kInstallKey = "0123456789abcdef0123456789ABCDEF";
constexpr const char* kOtherKey = "ZYXWVUTSRQPONMLKJIHGFEDCBA987654";

std::string Read(const fs::path& path) {
    return engine::FileSystem::ReadText(path).value;
}

// Whether `stored` is a cipher text that reads back to `clear` under `key` alone.
bool UnderKey(const std::string& stored, const char* key, const std::string& clear) {
    DataEncryptor::SetKeyText(key);
    const bool reads =
        DataEncryptor::IsCipherText(stored) && DataEncryptor::Decrypt(stored).value == clear;
    return reads;
}

class ConfiguredKeyFallbackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::unsetenv("SPOTDIFF_STORED_DATA_KEY");
        folder = UniqueTempFolder("configured-key");
        savedData_ = XMLParser::DataFolder();
        savedResources_ = XMLParser::ResourceFolder();
        XMLParser::SetFolders(folder, savedResources_);
        DataEncryptor::SetKeyText("");  // the built-in key, as the install was written
    }
    void TearDown() override {
        DataEncryptor::SetKeyText("");
        XMLParser::SetFolders(savedData_, savedResources_);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    engine::Engine engine;
    fs::path folder;

  private:
    fs::path savedData_;
    fs::path savedResources_;
};

TEST_F(ConfiguredKeyFallbackTest, ARecordUnderTheBuiltInKeyLoadsAndIsRewrittenUnderTheNewKey) {
    {
        UserProfileData record(0, folder, CustomiseData_Scriptable{});
        record._TotalCoins = 321;
        record._UserNickName = "Ada";
        ASSERT_TRUE(record.UserProfileDataClassToXml(true)) << record.LastSaveResult().message;
    }
    const fs::path file = folder / "UserData.xml";
    const std::string written = Read(file);

    ASSERT_TRUE(DataEncryptor::SetKeyText(kInstallKey));
    engine::MemorySettings settings;
    settings.SetInt("DataEncryptorFlag", 1);
    engine::RecordingLog recorded;
    const UserProfileDataLoad load =
        UserProfileData::LoadOrCreate(folder, settings, CustomiseData_Scriptable{});
    const std::string log = recorded.Listing();

    EXPECT_FALSE(load.created) << load.problem;
    EXPECT_TRUE(load.movedAsideTo.empty());
    EXPECT_EQ(load.record->_TotalCoins, 321);
    EXPECT_EQ(load.record->_UserNickName, "Ada");
    EXPECT_EQ(log.find(kInstallKey), std::string::npos) << "the key is never logged";
    EXPECT_EQ(log.find("73914052861739405218639027451863"), std::string::npos);

    // The file now reads under the configured key alone, with the same record in it.
    const std::string rewritten = Read(file);
    EXPECT_NE(rewritten, written);
    DataEncryptor::SetKeyText("");
    const std::string clear = DataEncryptor::Decrypt(written).value;
    EXPECT_TRUE(UnderKey(rewritten, kInstallKey, clear));
    DataEncryptor::SetKeyText(kInstallKey);
    EXPECT_EQ(engine::FileSystem::ListFiles(folder).value.size(), 1u) << "nothing kept aside";
}

TEST_F(ConfiguredKeyFallbackTest, ALevelFileUnderTheBuiltInKeyParsesAndIsRewrittenUnderTheNewKey) {
    pugi::xml_document document;
    document.append_child("LevelData").append_child("Level").append_attribute("no") = 7;
    ASSERT_TRUE(XMLParser::SaveXML(document, "LevelData.xml", true));
    const std::string written = Read(folder / "LevelData.xml");

    ASSERT_TRUE(DataEncryptor::SetKeyText(kInstallKey));
    engine::RecordingLog recorded;
    const XMLParser::Read read = XMLParser::ParseXML(
        "LevelData.xml", XMLParser::FileLocation::PersistantResource, true, "None");
    const std::string log = recorded.Listing();
    ASSERT_TRUE(read) << read.message;
    EXPECT_EQ(read.value->child("LevelData").child("Level").attribute("no").as_int(), 7);
    EXPECT_EQ(log.find(kInstallKey), std::string::npos) << "the key is never logged";

    const std::string rewritten = Read(folder / "LevelData.xml");
    EXPECT_TRUE(UnderKey(rewritten, kInstallKey, XMLParser::DocumentText(document)));
    DataEncryptor::SetKeyText(kInstallKey);
    // A second read needs no fallback and writes nothing.
    ASSERT_TRUE(XMLParser::ParseXML("LevelData.xml", XMLParser::FileLocation::PersistantResource,
                                    true, "None"));
    EXPECT_EQ(Read(folder / "LevelData.xml"), rewritten);
}

TEST_F(ConfiguredKeyFallbackTest, AFileThatNeitherKeyReadsIsKeptAsideOrLeftAlone) {
    ASSERT_TRUE(DataEncryptor::SetKeyText(kOtherKey));
    {
        UserProfileData record(0, folder, CustomiseData_Scriptable{});
        record._TotalCoins = 5;
        ASSERT_TRUE(record.UserProfileDataClassToXml(true));
    }
    pugi::xml_document document;
    document.append_child("LevelData");
    ASSERT_TRUE(XMLParser::SaveXML(document, "LevelData.xml", true));
    const std::string record = Read(folder / "UserData.xml");
    const std::string level = Read(folder / "LevelData.xml");

    ASSERT_TRUE(DataEncryptor::SetKeyText(kInstallKey));
    EXPECT_FALSE(XMLParser::ParseXML("LevelData.xml", XMLParser::FileLocation::PersistantResource,
                                     true, "None"));
    EXPECT_EQ(Read(folder / "LevelData.xml"), level) << "an unreadable file is not rewritten";

    engine::MemorySettings settings;
    settings.SetInt("DataEncryptorFlag", 1);
    engine::RecordingLog recorded;
    const UserProfileDataLoad load =
        UserProfileData::LoadOrCreate(folder, settings, CustomiseData_Scriptable{});
    EXPECT_TRUE(load.created);
    EXPECT_EQ(load.record->_TotalCoins, 100);
    ASSERT_FALSE(load.movedAsideTo.empty());
    EXPECT_EQ(Read(load.movedAsideTo), record) << "kept aside byte for byte";
}

// Under a wrong key, one cipher text in 256 passes the padding check and yields random bytes.
// Such a file is still read under the built-in key.
TEST_F(ConfiguredKeyFallbackTest, AFileThatPassesTheNewKeysPaddingByChanceStillReads) {
    std::string clear;
    std::string stored;
    for (int n = 0; n < 20000 && stored.empty(); ++n) {
        DataEncryptor::SetKeyText("");
        // The cipher is ECB, so the number must fall in the last block: a text of one block.
        const std::string candidate = "<L n=\"" + std::to_string(n) + "\"/>";
        const std::string cipher = DataEncryptor::Encrypt(candidate).value;
        DataEncryptor::SetKeyText(kInstallKey);
        if (DataEncryptor::IsCipherText(cipher)) {
            clear = candidate;
            stored = cipher;
        }
    }
    ASSERT_FALSE(stored.empty()) << "no cipher text passed the other key's padding check";

    DataEncryptor::SetKeyText(kInstallKey);
    const DataEncryptor::StoredText read = DataEncryptor::DecryptStored(stored).value;
    EXPECT_EQ(read.form, DataEncryptor::StoredForm::BuiltInKey);
    EXPECT_EQ(read.clear, clear);
}

}  // namespace
