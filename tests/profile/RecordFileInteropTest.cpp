// The player's record file as other tools see it, and as damage leaves it.
//
// The record on the device must stay readable by the standard command-line tools (an
// `openssl enc -aes-256-ecb` decipher of the Base64 text, or `base64 -d` piped into it) under
// the key every install has used, and files those tools write must load. A damaged record
// must never crash the start-up or silently lose the old file: it is either read in the older
// form it was written in, or kept aside byte for byte and replaced by a new profile.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/MemorySettings.h"
#include "frame/CustomiseData_Scriptable.h"
#include "profile/DataEncryptor.h"
#include "profile/UserProfileData.h"
#include "profile/XmlToClass.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::FileSystem;

namespace {

const fs::path kFixtures = fs::path(__FILE__).parent_path() / "fixtures";

// The built-in key text, as hex for the command line. Every stored file on every device was
// written under it: a change here strands them all, so this value is pinned, not looked up.
constexpr const char* kBuiltInKeyHex =
    "3733393134303532383631373339343035323138363339303237343531383633";

// Every stored field of a record as element name and text, in the record's own field order.
struct FieldLister {
    std::vector<std::pair<std::string, std::string>> fields;
    std::set<std::string> lists;  // the names of the list fields

    void Field(const char* name, const int& value) {
        fields.emplace_back(name, std::to_string(value));
    }
    void Field(const char* name, const bool& value) {
        fields.emplace_back(name, value ? "true" : "false");
    }
    void Field(const char* name, const std::string& value) { fields.emplace_back(name, value); }
    void Field(const char* name, const std::vector<std::string>& value) {
        lists.insert(name);
        fields.emplace_back(name, Joined(value));
    }
    static std::string Joined(const std::vector<std::string>& items) {
        std::string joined;
        for (const std::string& item : items)
            joined += (joined.empty() ? "" : ",") + item;
        return "[" + joined + "]";
    }
};

FieldLister ListFields(const UserProfileData& record) {
    FieldLister lister;
    record.VisitFields(lister);
    return lister;
}

// The same listing read from the XML of a record file: a list element gives its `string`
// children, every other element its text.
std::vector<std::pair<std::string, std::string>> ListElements(const pugi::xml_node& root,
                                                              const std::set<std::string>& lists) {
    std::vector<std::pair<std::string, std::string>> elements;
    for (const pugi::xml_node& element : root.children()) {
        if (element.type() != pugi::node_element)
            continue;
        if (lists.count(element.name()) == 0) {
            elements.emplace_back(element.name(), element.text().get());
            continue;
        }
        std::vector<std::string> items;
        for (const pugi::xml_node& item : element.children())
            items.push_back(item.type() == pugi::node_element &&
                                    std::string(item.name()) == "string"
                                ? item.text().get()
                                : "<not a string element>");
        elements.emplace_back(element.name(), FieldLister::Joined(items));
    }
    return elements;
}

// The values of fixtures/FullRecord.xml: not one of them is a default, so a field that is
// read under another name, or not read at all, shows.
const std::vector<std::pair<std::string, std::string>> kFixtureFields = {
    {"_TotalCoins", "1375"},
    {"_SpentCoins", "940"},
    {"_FreeCoins", "815"},
    {"_PurchasedCoins", "500"},
    {"_TotalHints", "12"},
    {"_SpentHints", "31"},
    {"_FreeHints", "38"},
    {"_PurchasedHints", "5"},
    {"_LastPlayedTime", "3/7/2021 5:04:09 PM"},
    {"_EnablePattern", "[1,3,12]"},
    {"_EnableColor", "[]"},
    {"_EnableAvatar", "[5]"},
    {"_AdvertisingId", "NA"},
    {"_Version", "1.0.0.0"},
    {"_UpdatedDateTime", "2/3/2021 1:02:03 PM"},
    {"_UserNickName", "Zo\xC3\xAB & J\xC3\xB6rg <3"},
    {"_UserName", "Guest482913"},
    {"_TotalMultiplayerWon", "9"},
    {"_TotalMultiplayerLost", "4"},
    {"_TotalMultiplayerTied", "2"},
    {"_CompletedAchievementIds", "3;5"},
    {"_UserRank", "7"},
    {"_WinStrike", "-2"},
    {"_LastUnlockChapter", "3"},
    {"_LastUnlockClassicLevel", "57"},
    {"_LastUnlockFunLevel", "12"},
    {"_TotalAdSeen_10", "1"},
    {"_PushNotificationId", "NA"},
    {"PrivacyPolicyVersion", "v2"},
    {"GDPR_user", "true"},
    {"ads_personalized_status", "false"},
    {"ads_personalized_modified", "true"},
    {"ads_personalized_timeStamp", "2/3/2021 1:05:00 PM"},
    {"delete_request_timestamp", "NA"},
    {"delete_request_current_timestamp", "NA"},
    {"delete_request_status", "false"},
};

std::string Read(const fs::path& path) {
    const engine::Result<std::string, engine::FileError> text = FileSystem::ReadText(path);
    EXPECT_TRUE(text.Ok()) << path;
    return text.value;
}

bool HaveTools() {
    return std::system("openssl version >/dev/null 2>&1") == 0 &&
           std::system("base64 --version >/dev/null 2>&1") == 0;
}

class RecordFileInteropTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The built-in key, whatever this machine's environment says.
        ::unsetenv("SPOTDIFF_STORED_DATA_KEY");
        DataEncryptor::SetKeyText("");
        folder_ = UniqueTempFolder("record-interop");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    fs::path RecordFile() const {
        return folder_ / std::string(UserProfileData::kFileNameWithExtension);
    }
    UserProfileDataLoad Load() {
        return UserProfileData::LoadOrCreate(folder_, settings_, CustomiseData_Scriptable{});
    }
    // Runs a shell command; true when it exited with 0.
    static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }
    std::string Quoted(const std::string& name) const {
        return "'" + (folder_ / name).native() + "'";
    }

    engine::Engine engine_{std::make_unique<engine::ManualClock>()};
    engine::MemorySettings settings_;
    fs::path folder_;
};

// The fixture pair was made with `openssl enc -aes-256-ecb -K <key> -base64 -A` from the clear
// XML beside it, written as the platform's field serialiser writes a record (declaration,
// schema namespaces, an empty list as an empty element). It needs no tool at test time.
TEST_F(RecordFileInteropTest, AFileTheStandardToolsEncipheredLoadsAsTheWholeRecord) {
    const std::string clear = Read(kFixtures / "FullRecord.xml");
    const std::string stored = Read(kFixtures / "FullRecord.b64");
    ASSERT_FALSE(clear.empty());
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(DataEncryptor::Decrypt(stored).value, clear);
    EXPECT_EQ(DataEncryptor::Encrypt(clear).value, stored) << "the same bytes the tool wrote";

    ASSERT_TRUE(FileSystem::WriteText(RecordFile(), stored).Ok());
    settings_.SetInt(UserProfileData::kEncryptorFlagKey, 1);
    const UserProfileDataLoad load = Load();
    ASSERT_TRUE(load.record);
    ASSERT_FALSE(load.created) << load.problem;
    EXPECT_EQ(ListFields(*load.record).fields, kFixtureFields);
    EXPECT_EQ(Read(RecordFile()), stored) << "a record in its current form is not rewritten";
}

TEST_F(RecordFileInteropTest, ASavedRecordDeciphersWithTheStandardToolsToOneElementPerField) {
    if (!HaveTools())
        GTEST_SKIP() << "openssl or base64 not installed; the fixture test covers the format";
    UserProfileData record(0, folder_, CustomiseData_Scriptable{});
    record._TotalCoins = 1375;
    record._WinStrike = -2;
    record._EnablePattern = {"1", "3", "12"};
    record._EnableAvatar = {"5"};
    record._UserNickName = "Zo\xC3\xAB & J\xC3\xB6rg <3";
    record.GDPR_user = true;
    record.ads_personalized_status = false;
    ASSERT_TRUE(record.UserProfileDataClassToXml(true)) << record.LastSaveResult().message;

    const std::string stored = Read(RecordFile());
    EXPECT_EQ(stored.find_first_not_of(
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos)
        << "the file holds one Base64 text and nothing else, not even a line break";

    const std::string file = Quoted(std::string(UserProfileData::kFileNameWithExtension));
    ASSERT_TRUE(Run(std::string("openssl enc -d -aes-256-ecb -K ") + kBuiltInKeyHex +
                    " -base64 -A -in " + file + " -out " + Quoted("by-openssl.xml")));
    ASSERT_TRUE(Run("base64 -d " + file + " | openssl enc -d -aes-256-ecb -K " + kBuiltInKeyHex +
                    " -out " + Quoted("by-base64.xml")));
    const std::string clear = Read(folder_ / "by-openssl.xml");
    EXPECT_EQ(Read(folder_ / "by-base64.xml"), clear);
    EXPECT_TRUE(clear.starts_with("<?xml")) << "UTF-8 without a byte-order mark";

    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(clear.c_str(), pugi::parse_default | pugi::parse_declaration))
        << clear;
    const pugi::xml_node declaration = document.first_child();
    ASSERT_EQ(declaration.type(), pugi::node_declaration);
    EXPECT_STREQ(declaration.attribute("version").value(), "1.0");
    EXPECT_STRCASEEQ(declaration.attribute("encoding").value(), "utf-8");
    const pugi::xml_node root = document.document_element();
    EXPECT_STREQ(root.name(), "UserProfileData");
    const FieldLister fields = ListFields(record);
    EXPECT_EQ(ListElements(root, fields.lists), fields.fields);
}

TEST_F(RecordFileInteropTest, DamagedRecordFilesAreReadInTheirOlderFormOrKeptAsideAndReplaced) {
    // The record whose balances must come back, or be kept aside untouched.
    UserProfileData old(0, folder_, CustomiseData_Scriptable{});
    old._TotalCoins = 250;
    old._TotalHints = 3;
    old._UserNickName = "old";
    const std::string clear = XmlToClass::ClassToText(old);
    const std::string stored = DataEncryptor::Encrypt(clear).value;
    ASSERT_GT(stored.size(), 1200u);
    std::string garbage;
    for (int i = 0; i < 700; ++i)
        garbage += static_cast<char>((i * 131 + 7) % 256);

    struct Case {
        const char* what;
        std::string bytes;
        bool readsOld;  // false: kept aside and replaced by a new profile
    };
    const std::vector<Case> cases = {
        {"cut at a Base64 quad inside a cipher block", stored.substr(0, 1000), false},
        {"cut at a whole number of cipher blocks", stored.substr(0, 1024), false},
        {"cut at an odd length, no longer Base64", stored.substr(0, 1001), false},
        {"the tail torn off the last block", stored.substr(0, stored.size() - 4), false},
        {"a clear record cut short", clear.substr(0, clear.size() / 2), false},
        {"binary garbage", garbage, false},
        {"a cipher text of a cipher text", DataEncryptor::Encrypt(stored).value, true},
        {"the clear record of an install that predates the cipher", clear, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path caseFolder = UniqueTempFolder("record-damage");
        const fs::path file = caseFolder / std::string(UserProfileData::kFileNameWithExtension);
        ASSERT_TRUE(FileSystem::WriteText(file, c.bytes).Ok());
        engine::MemorySettings settings;
        settings.SetInt(UserProfileData::kEncryptorFlagKey, 1);

        const UserProfileDataLoad load =
            UserProfileData::LoadOrCreate(caseFolder, settings, CustomiseData_Scriptable{});

        ASSERT_TRUE(load.record);
        const std::string now = Read(file);
        const DataEncryptor::StoredText reread = DataEncryptor::DecryptStored(now).value;
        EXPECT_EQ(reread.form, DataEncryptor::StoredForm::Enciphered)
            << "whatever happened, the record file ends up enciphered once";
        if (c.readsOld) {
            EXPECT_FALSE(load.created) << load.problem;
            EXPECT_EQ(load.record->_TotalCoins, 250);
            EXPECT_EQ(load.record->_TotalHints, 3);
            EXPECT_EQ(load.record->_UserNickName, "old");
            EXPECT_TRUE(load.movedAsideTo.empty());
            EXPECT_EQ(reread.clear, clear);
        } else {
            EXPECT_TRUE(load.created);
            EXPECT_FALSE(load.problem.empty());
            ASSERT_FALSE(load.movedAsideTo.empty());
            EXPECT_EQ(load.movedAsideTo.parent_path(), caseFolder);
            EXPECT_EQ(Read(load.movedAsideTo), c.bytes) << "kept aside byte for byte";
            EXPECT_EQ(load.record->_TotalCoins, 100);
            EXPECT_EQ(load.record->_TotalHints, 7);
            // The replacement is a record of its own: the next start reads it, nothing more
            // is moved.
            engine::MemorySettings later;
            later.SetInt(UserProfileData::kEncryptorFlagKey, 1);
            const UserProfileDataLoad again =
                UserProfileData::LoadOrCreate(caseFolder, later, CustomiseData_Scriptable{});
            EXPECT_FALSE(again.created) << again.problem;
            EXPECT_EQ(again.record->_UserName, load.record->_UserName);
            EXPECT_TRUE(again.movedAsideTo.empty());
        }
        std::error_code ignored;
        fs::remove_all(caseFolder, ignored);
    }
}

}  // namespace
