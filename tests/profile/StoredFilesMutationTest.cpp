// Damaged player records and progress files: loading never throws out of the readers, a file
// that does not read is kept aside byte for byte, and whatever was loaded or made in its place
// saves and loads back, so one damaged file never costs more than itself.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/MemorySettings.h"
#include "engine/ObjectWorld.h"
#include "frame/CustomiseData_Scriptable.h"
#include "profile/DataEncryptor.h"
#include "profile/UserDataManager.h"
#include "profile/UserProfileData.h"
#include "profile/XMLParser.h"
#include "profile/XmlToClass.h"
#include "support/Mutations.h"
#include "support/RecordingLog.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::FileSystem;

namespace {

// Drops every element opened by `opening` after the first `count` of them, up to the closing
// tag of the document element, so a sweep works on a short file of the same layout.
void KeepFirst(std::string& xml, const std::string& opening, int count) {
    std::size_t cut = 0;
    for (int i = 0; i <= count && cut != std::string::npos; ++i)
        cut = xml.find(opening, i == 0 ? 0 : cut + 1);
    if (cut != std::string::npos)
        xml.erase(cut, xml.rfind("</") - cut);
}

const fs::path kFixtures = fs::path(__FILE__).parent_path() / "fixtures";
const fs::path kAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Damaged stored bytes in both forms a reader meets: a damaged clear text enciphered again
// (it reaches the XML and field readers) and the stored cipher text itself damaged (it reaches
// the Base64 and cipher readers).
struct StoredMutant {
    std::string bytes;
    std::string what;
};

std::vector<StoredMutant> StoredMutants(const std::string& clear, std::uint32_t seed,
                                        std::size_t perForm) {
    std::vector<StoredMutant> out;
    const auto clearMutants = mutation::Sweep(clear, seed, perForm, false, 48);
    for (std::size_t i = 0; i < clearMutants.size(); ++i)
        out.push_back({DataEncryptor::Encrypt(clearMutants[i].text).value,
                       "enciphered " + mutation::Describe(seed, i, clearMutants[i])});
    const auto storedMutants =
        mutation::Sweep(DataEncryptor::Encrypt(clear).value, seed + 1, perForm, false, 48);
    for (std::size_t i = 0; i < storedMutants.size(); ++i)
        out.push_back(
            {storedMutants[i].text, "stored " + mutation::Describe(seed + 1, i, storedMutants[i])});
    return out;
}

bool DeciphersToNothing(const std::string& bytes) {
    const auto read = DataEncryptor::DecryptStored(bytes);
    return read && read.value.clear.empty();
}

class StoredFilesMutationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::unsetenv("SPOTDIFF_STORED_DATA_KEY");
        DataEncryptor::SetKeyText("");
        root = UniqueTempFolder("stored-mutation");
        logged = std::make_unique<engine::RecordingLog>();  // every refused file is reported there
    }
    void TearDown() override {
        logged.reset();
        XMLParser::SetFolders({}, {});
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    engine::Engine engine{std::make_unique<engine::ManualClock>()};
    fs::path root;
    std::unique_ptr<engine::RecordingLog> logged;
};

TEST_F(StoredFilesMutationTest, ADamagedRecordIsReadOrKeptAsideAndTheResultSavesAndLoadsBack) {
    const std::string clear = Read(kFixtures / "FullRecord.xml");
    ASSERT_FALSE(clear.empty());
    const fs::path folder = root / "record";
    const fs::path file = folder / std::string(UserProfileData::kFileNameWithExtension);
    std::size_t created = 0;
    const auto mutants = StoredMutants(clear, 4242, 120);
    for (const StoredMutant& mutant : mutants) {
        SCOPED_TRACE(mutant.what);
        fs::remove_all(folder);
        fs::create_directories(folder);
        ASSERT_TRUE(FileSystem::WriteText(file, mutant.bytes).Ok());
        engine::MemorySettings settings;
        settings.SetInt(UserProfileData::kEncryptorFlagKey, 1);

        std::optional<UserProfileDataLoad> load;
        ASSERT_NO_THROW(load.emplace(
            UserProfileData::LoadOrCreate(folder, settings, CustomiseData_Scriptable{})));
        ASSERT_TRUE(load->record);
        if (load->created) {
            ++created;
            // A file whose clear text is empty holds nothing to keep.
            if (!DeciphersToNothing(mutant.bytes)) {
                EXPECT_FALSE(load->problem.empty());
                ASSERT_FALSE(load->movedAsideTo.empty());
                EXPECT_EQ(Read(load->movedAsideTo), mutant.bytes) << "kept aside byte for byte";
            }
        } else {
            EXPECT_TRUE(load->movedAsideTo.empty());
        }
        // Whatever came out is a record of its own: it saves, and the next start reads it.
        ASSERT_TRUE(load->record->UserProfileDataClassToXml(false).Ok());
        const std::string saved = XmlToClass::ClassToText(*load->record);
        engine::MemorySettings later;
        later.SetInt(UserProfileData::kEncryptorFlagKey, 1);
        const UserProfileDataLoad again =
            UserProfileData::LoadOrCreate(folder, later, CustomiseData_Scriptable{});
        EXPECT_FALSE(again.created) << again.problem;
        EXPECT_TRUE(again.movedAsideTo.empty());
        EXPECT_EQ(XmlToClass::ClassToText(*again.record), saved);
        if (::testing::Test::HasFailure())
            return;
    }
    EXPECT_GT(created, 0u);
    EXPECT_LT(created, mutants.size());
}

// The text reader fails with its own error, naming the failure, and throws nothing.
TEST_F(StoredFilesMutationTest, ADamagedRecordTextGivesARecordOrTheReadersOwnError) {
    const std::string clear = Read(kFixtures / "FullRecord.xml");
    constexpr std::uint32_t kSeed = 1;
    const auto mutants = mutation::Sweep(clear, kSeed, 2500, false, 2048);
    for (std::size_t i = 0; i < mutants.size(); ++i) {
        try {
            const auto record = XmlToClass::stringToClass<UserProfileData>(mutants[i].text);
            if (record) {
                // What was read writes out and reads back to the same record.
                const std::string text = XmlToClass::ClassToText(record.value);
                const auto reread = XmlToClass::stringToClass<UserProfileData>(text);
                ASSERT_TRUE(reread) << mutation::Describe(kSeed, i, mutants[i]);
                EXPECT_EQ(XmlToClass::ClassToText(reread.value), text)
                    << mutation::Describe(kSeed, i, mutants[i]);
            } else {
                EXPECT_FALSE(record.message.empty()) << mutation::Describe(kSeed, i, mutants[i]);
            }
        } catch (const std::exception& other) {
            ADD_FAILURE() << other.what() << ": " << mutation::Describe(kSeed, i, mutants[i]);
        }
    }
}

// The cipher layer: damaged Base64 and cipher texts give a text, nothing or the cipher's own
// error, never an exception.
TEST_F(StoredFilesMutationTest, DamagedCipherTextsDecipherOrFailWithTheCiphersOwnError) {
    const std::string stored = Read(kFixtures / "StoredRecord.b64");
    ASSERT_FALSE(stored.empty());
    constexpr std::uint32_t kSeed = 9;
    const auto mutants = mutation::Sweep(stored, kSeed, 2000);
    for (std::size_t i = 0; i < mutants.size(); ++i) {
        const std::string what = mutation::Describe(kSeed, i, mutants[i]);
        const std::string& text = mutants[i].text;
        std::optional<std::vector<std::uint8_t>> bytes;
        ASSERT_NO_THROW(bytes = DataEncryptor::DecodeBase64(text)) << what;
        if (bytes) {
            EXPECT_EQ(DataEncryptor::DecodeBase64(DataEncryptor::EncodeBase64(*bytes)), bytes)
                << what;
        }
        bool cipher = false;
        ASSERT_NO_THROW(cipher = DataEncryptor::IsCipherText(text)) << what;
        try {
            const auto read = DataEncryptor::DecryptStored(text);
            if (read && cipher) {
                EXPECT_NE(read.value.form, DataEncryptor::StoredForm::Clear) << what;
            }
            if (!read || !DataEncryptor::Decrypt(text)) {
                EXPECT_FALSE(cipher) << what;
            }
        } catch (const std::exception& other) {
            ADD_FAILURE() << other.what() << ": " << what;
        }
    }
}

// The progress files: a damaged one is kept aside and rebuilt, a readable one is used; either
// way the index is one entry per level in order and later writes land in a readable file.
TEST_F(StoredFilesMutationTest, ADamagedProgressFileIsUsedOrKeptAsideAndLaterWritesStayReadable) {
    const fs::path data = root / "data";
    fs::create_directories(data);
    XMLParser::SetFolders(data, kAssets);
    engine::ObjectWorld world{engine};
    auto* manager = engine::GameObject::Create("UserDataManager")->AddComponent<UserDataManager>();
    manager->neighbours().lastUnlockClassicLevel = [] { return 4; };
    manager->neighbours().lastUnlockFunLevel = [] { return 1; };
    manager->ParseXML_LevelData();
    const auto made = XMLParser::ParseXML(
        "LevelData.xml", XMLParser::FileLocation::PersistantResource, true, "None");
    ASSERT_TRUE(made) << made.message;
    // A short file keeps the sweep quick: the first rows as the manager writes them.
    std::string clear = XMLParser::DocumentText(*made.value);
    KeepFirst(clear, "<Levels ", 6);
    ASSERT_TRUE(XMLParser::ParseText(clear)) << clear;

    const fs::path file = data / "LevelData.xml";
    const auto mutants = StoredMutants(clear, 808, 60);
    std::size_t keptAside = 0;
    for (const StoredMutant& mutant : mutants) {
        SCOPED_TRACE(mutant.what);
        for (const auto& item : fs::directory_iterator(data))
            fs::remove_all(item.path());
        manager->levelDataList().clear();
        ASSERT_TRUE(FileSystem::WriteText(file, mutant.bytes).Ok());

        ASSERT_NO_THROW(manager->ParseXML_LevelData());

        if (FileSystem::FileExists(data / "LevelData.xml.damaged")) {
            ++keptAside;
            EXPECT_EQ(Read(data / "LevelData.xml.damaged"), mutant.bytes)
                << "kept aside byte for byte";
        }
        const auto& list = manager->levelDataList();
        for (std::size_t i = 0; i < list.size(); ++i)
            ASSERT_EQ(list[i]->levelNo, static_cast<int>(i) + 1) << "position " << i;
        ASSERT_NO_THROW(manager->UpdateLevelProgress(2, true, true));
        ASSERT_NO_THROW(manager->UpdateUploadedLevelStatus(3, true, true));
        EXPECT_TRUE(XMLParser::ParseXML("LevelData.xml",
                                        XMLParser::FileLocation::PersistantResource, true, "None"))
            << "the file in use reads after a write";
        if (::testing::Test::HasFailure())
            return;
    }
    EXPECT_GT(keptAside, 0u);
    EXPECT_LT(keptAside, mutants.size());
}

// The achievement file: a damaged one is kept aside and rebuilt from the template, a readable
// one is used; the file in use always reads.
TEST_F(StoredFilesMutationTest, ADamagedAchievementFileIsUsedOrKeptAside) {
    const fs::path data = root / "data";
    fs::create_directories(data);
    XMLParser::SetFolders(data, kAssets);
    engine::ObjectWorld world{engine};
    auto* manager = engine::GameObject::Create("UserDataManager")->AddComponent<UserDataManager>();
    manager->ParseXML_AchievementData();
    ASSERT_TRUE(manager->xdoc_achievementData);
    std::string clear = XMLParser::DocumentText(*manager->xdoc_achievementData);
    // The first two achievements keep the sweep quick.
    KeepFirst(clear, "<Achievement ", 2);
    ASSERT_TRUE(XMLParser::ParseText(clear)) << clear;

    const fs::path file = data / "AchievementData.xml";
    std::size_t keptAside = 0;
    for (const StoredMutant& mutant : StoredMutants(clear, 606, 60)) {
        SCOPED_TRACE(mutant.what);
        for (const auto& item : fs::directory_iterator(data))
            fs::remove_all(item.path());
        ASSERT_TRUE(FileSystem::WriteText(file, mutant.bytes).Ok());
        ASSERT_NO_THROW(manager->ParseXML_AchievementData());
        if (FileSystem::FileExists(data / "AchievementData.xml.damaged")) {
            ++keptAside;
            EXPECT_EQ(Read(data / "AchievementData.xml.damaged"), mutant.bytes);
        }
        EXPECT_TRUE(manager->xdoc_achievementData);
        EXPECT_TRUE(XMLParser::ParseXML("AchievementData.xml",
                                        XMLParser::FileLocation::PersistantResource, true, "None"))
            << "the file in use reads";
        if (::testing::Test::HasFailure())
            return;
    }
    EXPECT_GT(keptAside, 0u);
}

}  // namespace
