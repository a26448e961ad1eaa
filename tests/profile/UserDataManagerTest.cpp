#include "profile/UserDataManager.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/ObjectWorld.h"
#include "engine/SettingsStore.h"
#include "profile/DataEncryptor.h"
#include "profile/UserProfile.h"
#include "profile/XMLParser.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::FileSystem;

namespace {

const fs::path kAssets = fs::path(__FILE__).parent_path().parent_path().parent_path() / "assets";

// A data folder of the test's own over the packaged templates, and a manager with stated
// unlock levels, offline unless a test says otherwise.
class UserDataManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = FileSystem::CreateUniqueFolder(fs::temp_directory_path(), "userdata-").value;
        ASSERT_FALSE(root_.empty());
        fs::create_directories(root_ / "data");
        XMLParser::SetFolders(root_ / "data", kAssets);
        manager_ = NewManager();
    }
    void TearDown() override {
        XMLParser::SetFolders({}, {});
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    UserDataManager* NewManager() {
        auto* manager =
            engine::GameObject::Create("UserDataManager")->AddComponent<UserDataManager>();
        manager->neighbours().lastUnlockClassicLevel = [this] { return classic_; };
        manager->neighbours().lastUnlockFunLevel = [this] { return fun_; };
        return manager;
    }

    fs::path DataFile(const std::string& name = "LevelData.xml") const {
        return root_ / "data" / name;
    }
    std::string Stored(const std::string& name = "LevelData.xml") const {
        return FileSystem::ReadText(DataFile(name)).value;
    }
    void PutClear(std::string_view xml) {
        ASSERT_TRUE(XMLParser::SaveXML(*XMLParser::ParseText(xml), "LevelData.xml", true).Ok());
    }
    // The stored progress file, deciphered.
    XMLParser::Document Reread() const {
        return XMLParser::ParseXML("LevelData.xml", XMLParser::FileLocation::PersistantResource,
                                   true, "None")
            .value;
    }
    static pugi::xml_node Row(const XMLParser::Document& doc, int level) {
        return doc->document_element().find_child_by_attribute("Levels", "LevelNo",
                                                               std::to_string(level).c_str());
    }
    static int RowCount(const XMLParser::Document& doc) {
        int count = 0;
        for (auto row : doc->document_element().children("Levels"))
            count += row ? 1 : 0;
        return count;
    }
    void ExpectIndexInOrder(std::size_t size) {
        const auto& list = manager_->levelDataList();
        ASSERT_EQ(list.size(), size);
        for (std::size_t i = 0; i < list.size(); ++i)
            ASSERT_EQ(list[i]->levelNo, static_cast<int>(i) + 1) << "position " << i;
    }

    engine::Engine engine_;
    engine::ObjectWorld world_{engine_};
    fs::path root_;
    int classic_ = 1;
    int fun_ = 1;
    UserDataManager* manager_ = nullptr;
};

TEST_F(UserDataManagerTest, ANewPlayerGetsFiftyEncipheredRowsOfThePinnedForm) {
    manager_->ParseXML_LevelData();

    const std::string stored = Stored();
    EXPECT_EQ(stored.find('<'), std::string::npos) << "the progress file is enciphered";
    const std::string clear = DataEncryptor::Decrypt(stored).value;
    EXPECT_NE(clear.find("<Levels LevelNo=\"1\" LevelRetryCount=\"0\" LevelCompleted=\"False\" "
                         "NightModePlayed=\"False\" SpeedModePlayed=\"False\" "
                         "RobotModePlayed=\"False\" DifferencesDone=\"\" "
                         "IsUpdatesInAWS=\"False\" />"),
              std::string::npos)
        << clear;
    const auto doc = Reread();
    EXPECT_EQ(RowCount(doc), 50);
    for (auto row : doc->document_element().children("Levels"))
        EXPECT_STREQ(row.attribute("LevelCompleted").value(), "False");
    ExpectIndexInOrder(50);
}

TEST_F(UserDataManagerTest, TheBuildReachesTheEndOfTheFurthestUnlockedChapter) {
    struct Case {
        int classic, fun, rows, completed;
    };
    const std::vector<Case> cases = {
        {1, 1, 50, 0}, {57, 1, 75, 56}, {75, 1, 75, 74}, {1, 60, 75, 0}, {51, 1, 75, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("classic " + std::to_string(c.classic) + " fun " + std::to_string(c.fun));
        fs::remove(DataFile());
        manager_->levelDataList().clear();
        classic_ = c.classic;
        fun_ = c.fun;
        manager_->ParseXML_LevelData();
        const auto doc = Reread();
        ASSERT_TRUE(doc) << "a missing file is written anew";
        EXPECT_EQ(RowCount(doc), c.rows);
        int completed = 0;
        for (const auto& entry : manager_->levelDataList())
            completed += entry->isLevelCompleted ? 1 : 0;
        EXPECT_EQ(completed, c.completed);
        ExpectIndexInOrder(static_cast<std::size_t>(c.rows));
    }
}

TEST_F(UserDataManagerTest, AWrittenRowReadsBackIntoAFreshIndex) {
    manager_->ParseXML_LevelData();
    auto& entry = *manager_->levelDataList()[4];
    entry.levelRetryCount = 3;
    entry.isLevelCompleted = true;
    entry.isNightModePlayed = true;
    entry.differencesDone = "d1,d4";
    manager_->UpdateLevelProgress(5, true, true);

    const auto written = Reread();  // the row is a view into this document
    const auto row = Row(written, 5);
    EXPECT_STREQ(row.attribute("LevelRetryCount").value(), "3");
    EXPECT_STREQ(row.attribute("LevelCompleted").value(), "True");
    EXPECT_STREQ(row.attribute("NightModePlayed").value(), "True");
    EXPECT_STREQ(row.attribute("SpeedModePlayed").value(), "False");
    EXPECT_STREQ(row.attribute("IsUpdatesInAWS").value(), "False") << "offline";

    UserDataManager::LevelList fresh, event;
    manager_->SetLevelIndex(fresh, event);
    manager_->ParseXML_LevelData();
    ASSERT_EQ(fresh.size(), 50u);
    EXPECT_EQ(fresh[4]->levelRetryCount, 3);
    EXPECT_TRUE(fresh[4]->isLevelCompleted);
    EXPECT_TRUE(fresh[4]->isNightModePlayed);
    EXPECT_FALSE(fresh[4]->isSpeedModePlayed);
    EXPECT_EQ(fresh[4]->differencesDone, "d1,d4");
    const auto looked = manager_->GetLevelData(5);
    ASSERT_TRUE(looked);
    EXPECT_EQ(looked->levelRetryCount, 3);
    EXPECT_EQ(manager_->GetLevelData(51), nullptr);
}

// A flag is true only when its whole text is "true" in some case.
TEST_F(UserDataManagerTest, FlagsAreTrueOnlyForTheWholeWord) {
    struct Case {
        const char* text;
        bool read;
    };
    const Case cases[] = {{"True", true}, {"tRUE", true}, {"true ", false}, {"truex", false},
                          {"tru", false}, {"", false},    {" true", false}, {"1", false},
                          {"yes", false}, {"trUe", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        PutClear(
            std::string(R"(<LevelData><Levels LevelNo="1" LevelRetryCount="0" LevelCompleted=")") +
            c.text +
            R"(" NightModePlayed="False" SpeedModePlayed="False" RobotModePlayed="False" DifferencesDone="" IsUpdatesInAWS="False"/></LevelData>)");
        manager_->levelDataList().clear();
        manager_->ParseXML_LevelData();
        ASSERT_FALSE(manager_->levelDataList().empty());
        EXPECT_EQ(manager_->levelDataList()[0]->isLevelCompleted, c.read);
    }
}

TEST_F(UserDataManagerTest, BooleansReadInAnyCaseAndUploadListKeepsFileOrder) {
    PutClear(R"(<LevelData>
        <Levels LevelNo="3" LevelRetryCount="x" LevelCompleted="TRUE" NightModePlayed="true"
                SpeedModePlayed="tRuE" RobotModePlayed="FALSE" DifferencesDone="" IsUpdatesInAWS="FALSE"/>
        <Levels LevelNo="1" LevelRetryCount="2" LevelCompleted="false" NightModePlayed="False"
                SpeedModePlayed="false" RobotModePlayed="True" DifferencesDone="a" IsUpdatesInAWS="false"/>
        <Levels LevelNo="2" LevelRetryCount="0" LevelCompleted="True" NightModePlayed="False"
                SpeedModePlayed="False" RobotModePlayed="False" DifferencesDone="" IsUpdatesInAWS="TRUE"/>
        <Levels LevelNo="11" LevelRetryCount="0" LevelCompleted="True" NightModePlayed="False"
                SpeedModePlayed="False" RobotModePlayed="False" DifferencesDone="" IsUpdatesInAWS="False"/>
        <Levels LevelNo="abc" LevelRetryCount="0" LevelCompleted="True" NightModePlayed="False"
                SpeedModePlayed="False" RobotModePlayed="False" DifferencesDone="" IsUpdatesInAWS="false"/>
    </LevelData>)");
    manager_->ParseXML_LevelData();
    const auto& list = manager_->levelDataList();
    ExpectIndexInOrder(50);
    EXPECT_TRUE(list[2]->isLevelCompleted);
    EXPECT_TRUE(list[2]->isNightModePlayed);
    EXPECT_TRUE(list[2]->isSpeedModePlayed);
    EXPECT_FALSE(list[2]->isRobotModePlayed);
    EXPECT_EQ(list[2]->levelRetryCount, 0) << "a retry count that is not an integer reads 0";
    EXPECT_FALSE(list[0]->isLevelCompleted);
    EXPECT_TRUE(list[0]->isRobotModePlayed);
    EXPECT_TRUE(list[1]->IsUpdateInAWS);

    const auto remaining = manager_->ListOfRemainUploadedLevels(10);
    std::vector<int> levels;
    for (const auto& entry : remaining)
        levels.push_back(entry->levelNo);
    // Rows 3 and 1 in file order; rows 4 to 10 were added by the build as not uploaded; 11
    // lies beyond the bound and "abc" names no level.
    std::vector<int> expected = {3, 1, 4, 5, 6, 7, 8, 9, 10};
    EXPECT_EQ(levels, expected);
    EXPECT_TRUE(remaining[0]->isSpeedModePlayed);
}

TEST_F(UserDataManagerTest, EveryLayoutOfTheFileReadsAsItsDocumentReadsAndStaysAsStored) {
    // The same three rows written in layouts the game writes and in others an XML reader
    // takes: each builds the index its document gives (the first top-level row of a level,
    // its first attribute of a name), and a launch that writes nothing leaves the file as it is.
    const std::string rowOne =
        "LevelNo=\"1\" LevelRetryCount=\"3\" LevelCompleted=\"True\" "
        "NightModePlayed=\"tRUE\" SpeedModePlayed=\"False\" "
        "RobotModePlayed=\"true \" DifferencesDone=\"1,4\" "
        "IsUpdatesInAWS=\"false\"";
    const std::string rowTwo =
        "LevelNo=\"2\" LevelRetryCount=\"x\" LevelCompleted=\"TRUE\" "
        "DifferencesDone=\"\" IsUpdatesInAWS=\"True\"";
    const std::string rowThree = "LevelNo=\"3\" LevelRetryCount=\"12\" LevelCompleted=\"False\"";
    const auto rows = [&](const std::string& gap) {
        return "<Levels " + rowOne + " />" + gap + "<Levels " + rowTwo + " />" + gap + "<Levels " +
               rowThree + " />";
    };
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"as the game writes it", "<LevelData>\n  " + rows("\n  ") + "\n</LevelData>\n"},
        {"on one line", "<LevelData>" + rows("") + "</LevelData>"},
        {"tabs and carriage returns between rows",
         "<LevelData>\r\n\t" + rows("\r\n\t") + "\r\n</LevelData>"},
        {"with a declaration",
         "<?xml version=\"1.0\"?>\n<LevelData>" + rows("\n") + "</LevelData>"},
        {"with a comment", "<LevelData><!-- saved -->" + rows("\n") + "</LevelData>"},
        {"an entity in a value",
         "<LevelData>" + rows("\n") +
             "<Levels LevelNo=\"4\" DifferencesDone=\"a&amp;b\" LevelCompleted=\"true\" />"
             "</LevelData>"},
        {"single quotes",
         "<LevelData><Levels LevelNo='5' LevelRetryCount='2' />" + rows("") + "</LevelData>"},
        {"a tab inside a value", "<LevelData>" + rows("") +
                                     "<Levels LevelNo=\"6\" DifferencesDone=\"1\t2\" />"
                                     "</LevelData>"},
        {"a repeated level and a repeated attribute",
         "<LevelData>" + rows("") +
             "<Levels LevelNo=\"1\" LevelRetryCount=\"9\" /><Levels LevelNo=\"7\" "
             "LevelRetryCount=\"1\" LevelRetryCount=\"8\" /></LevelData>"},
        {"a row inside another element",
         "<LevelData>" + rows("") +
             "<Old><Levels LevelNo=\"8\" LevelRetryCount=\"5\" /></Old>"
             "</LevelData>"},
        {"a row with content", "<LevelData>" + rows("") +
                                   "<Levels LevelNo=\"9\" LevelRetryCount=\"4\">x</Levels>"
                                   "</LevelData>"},
        {"spaces around the equals sign",
         "<LevelData><Levels LevelNo = \"10\" LevelRetryCount = \"6\" />" + rows("") +
             "</LevelData>"},
        {"another root name", "<Progress>" + rows(" ") + "</Progress>"},
    };
    for (const Case& c : cases) {
        const std::string stored = DataEncryptor::Encrypt(c.text).value;
        ASSERT_TRUE(FileSystem::WriteText(DataFile(), stored).Ok());
        const auto document = XMLParser::ParseText(c.text);
        ASSERT_TRUE(document) << c.what;
        classic_ = 1;
        UserDataManager::LevelList& list = manager_->levelDataList();
        list.clear();
        manager_->ParseXML_LevelData();
        // What the document gives for each level the index holds.
        for (const auto& entry : list) {
            const pugi::xml_node row = Row(document, entry->levelNo);
            if (!row)
                continue;  // written anew from the template's form
            const auto flag = [&](const char* name) {
                std::string value = row.attribute(name).value();
                for (char& ch : value)
                    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                return value == "true";
            };
            const std::string at =
                std::string(c.what) + ", level " + std::to_string(entry->levelNo);
            int retries = 0;
            const std::string retryText = row.attribute("LevelRetryCount").value();
            if (!retryText.empty() &&
                retryText.find_first_not_of("0123456789") == std::string::npos)
                retries = std::stoi(retryText);
            EXPECT_EQ(entry->levelRetryCount, retries) << at;
            EXPECT_EQ(entry->isLevelCompleted, flag("LevelCompleted")) << at;
            EXPECT_EQ(entry->isNightModePlayed, flag("NightModePlayed")) << at;
            EXPECT_EQ(entry->isSpeedModePlayed, flag("SpeedModePlayed")) << at;
            EXPECT_EQ(entry->isRobotModePlayed, flag("RobotModePlayed")) << at;
            EXPECT_EQ(entry->differencesDone, row.attribute("DifferencesDone").value()) << at;
            EXPECT_EQ(entry->IsUpdateInAWS, flag("IsUpdatesInAWS")) << at;
        }
        // Levels 4 to 50 have no top-level row in most layouts: they were written, so the file
        // changed; with every row present nothing is written.
        ExpectIndexInOrder(50);
        ASSERT_TRUE(manager_->xdoc_levelData()) << c.what;
        EXPECT_EQ(RowCount(manager_->xdoc_levelData()), RowCount(Reread())) << c.what;
        EXPECT_EQ(XMLParser::DocumentText(*manager_->xdoc_levelData()),
                  XMLParser::DocumentText(*Reread()))
            << c.what << ": the document held is the one stored";
    }

    // Every row present: nothing written, the stored bytes untouched, and the document built
    // from them when asked for.
    std::string all = "<LevelData>\n";
    for (int level = 1; level <= 50; ++level)
        all += "  <Levels LevelNo=\"" + std::to_string(level) + "\" LevelRetryCount=\"" +
               std::to_string(level % 3) + "\" LevelCompleted=\"True\" />\n";
    all += "</LevelData>\n";
    const std::string stored = DataEncryptor::Encrypt(all).value;
    ASSERT_TRUE(FileSystem::WriteText(DataFile(), stored).Ok());
    manager_->levelDataList().clear();
    manager_->ParseXML_LevelData();
    EXPECT_EQ(Stored(), stored);
    ExpectIndexInOrder(50);
    EXPECT_EQ(manager_->levelDataList()[10]->levelRetryCount, 11 % 3);
    EXPECT_EQ(manager_->NoOfLevelEntryAvailable(), 50);
    ASSERT_NE(manager_->GetLevelData(7), nullptr);
    EXPECT_EQ(manager_->GetLevelData(7)->levelRetryCount, 1);
    // A row write after such a read changes that row alone.
    manager_->levelDataList()[6]->levelRetryCount = 5;
    manager_->UpdateLevelProgress(7, false, true);
    const auto reread = Reread();
    EXPECT_STREQ(Row(reread, 7).attribute("LevelRetryCount").value(), "5");
    EXPECT_STREQ(Row(reread, 8).attribute("LevelRetryCount").value(), "2");
    EXPECT_EQ(RowCount(reread), 50);
}

TEST_F(UserDataManagerTest, AnUnreadableFileIsKeptAsideAndRebuilt) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"Base64 that does not decipher (torn)", "QUJD"},
        {"a cipher text cut short", DataEncryptor::Encrypt("<LevelData><Levels LevelNo=\"1\" "
                                                           "LevelRetryCount=\"4\" /></LevelData>")
                                        .value.substr(0, 24)},
        {"clear text that is not XML", "<LevelData><Levels"},
    };
    classic_ = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& item : fs::directory_iterator(root_ / "data"))
            fs::remove(item.path());
        manager_->levelDataList().clear();
        ASSERT_TRUE(FileSystem::WriteText(DataFile(), c.bytes).Ok());

        manager_->ParseXML_LevelData();

        EXPECT_EQ(manager_->LastMovedAside(), "LevelData.xml.damaged");
        EXPECT_EQ(Stored("LevelData.xml.damaged"), c.bytes) << "the damaged bytes survive";
        const auto doc = Reread();
        ASSERT_TRUE(doc);
        EXPECT_EQ(RowCount(doc), 50);
        EXPECT_STREQ(Row(doc, 3).attribute("LevelCompleted").value(), "True");
        EXPECT_STREQ(Row(doc, 4).attribute("LevelCompleted").value(), "False");
    }
    // A second damaged file never replaces the first one kept aside.
    ASSERT_TRUE(FileSystem::WriteText(DataFile(), "QUJD").Ok());
    manager_->ParseXML_LevelData();
    EXPECT_EQ(manager_->LastMovedAside(), "LevelData.xml.damaged-2");
}

TEST_F(UserDataManagerTest, ARebuildUnderAHeldIndexReusesItsEntries) {
    manager_->ParseXML_LevelData();
    manager_->levelDataList()[2]->levelRetryCount = 7;
    ASSERT_TRUE(FileSystem::WriteText(DataFile(), "QUJD").Ok());

    manager_->ParseXML_LevelData();

    ExpectIndexInOrder(50);  // no second entry for any level
    EXPECT_STREQ(Row(Reread(), 3).attribute("LevelRetryCount").value(), "7");
    manager_->levelDataList()[9]->levelRetryCount = 2;
    manager_->UpdateLevelProgress(10, false, true);
    EXPECT_STREQ(Row(Reread(), 10).attribute("LevelRetryCount").value(), "2");
}

// The special-event file follows the classic file's rules on its own name: 25 rows, the levels
// below the unlocked event level completed, rows written per level and read back, and a damaged
// file kept aside before the template replaces it; the classic file is never touched.
TEST_F(UserDataManagerTest, TheEventFileKeepsItsOwnRowsAndIsRebuiltWhenDamaged) {
    manager_->neighbours().lastUnlockEventLevel = [] { return 3; };
    manager_->ParseXML_EventLevelData();
    const auto reread = [] {
        return XMLParser::ParseXML("EventLevelData.xml",
                                   XMLParser::FileLocation::PersistantResource, true, "None")
            .value;
    };
    ASSERT_EQ(manager_->eventLevelDataList().size(), 25u);
    EXPECT_TRUE(manager_->eventLevelDataList()[1]->isLevelCompleted);
    EXPECT_FALSE(manager_->eventLevelDataList()[2]->isLevelCompleted);
    EXPECT_FALSE(fs::exists(DataFile())) << "the classic file is not made by the event file";

    manager_->eventLevelDataList()[6]->levelRetryCount = 2;
    manager_->UpdateEventLevelProgress(7, false, true);
    EXPECT_STREQ(Row(reread(), 7).attribute("LevelRetryCount").value(), "2");

    ASSERT_TRUE(FileSystem::WriteText(DataFile("EventLevelData.xml"), "QUJD").Ok());
    manager_->ParseXML_EventLevelData();
    EXPECT_EQ(manager_->LastMovedAside(), "EventLevelData.xml.damaged");
    EXPECT_EQ(Stored("EventLevelData.xml.damaged"), "QUJD");
    const auto rebuilt = reread();
    ASSERT_TRUE(rebuilt);
    EXPECT_EQ(RowCount(rebuilt), 25);
}

// In the game nothing names the index lists: with the profile controller up, the rows merge
// into its index (which play, the chapter screen and the cloud layer read), row writes take its
// entries, and the event build takes its unlocked event level.
TEST_F(UserDataManagerTest, WithTheProfileUpTheRowsMergeIntoItsIndex) {
    auto* profile = engine::GameObject::Create("UserProfile")->AddComponent<UserProfile>();
    profile->LastUnlockEventLevel = 3;

    manager_->ParseXML_LevelData();
    manager_->ParseXML_EventLevelData();

    EXPECT_EQ(&manager_->levelDataList(), &profile->levelDataList);
    ASSERT_EQ(profile->levelDataList.size(), 50u);
    ASSERT_EQ(profile->eventLevelDataList.size(), 25u);
    EXPECT_TRUE(profile->eventLevelDataList[1]->isLevelCompleted);
    EXPECT_FALSE(profile->eventLevelDataList[2]->isLevelCompleted);

    profile->levelDataList[4]->levelRetryCount = 2;
    manager_->UpdateLevelProgress(5, false, true);
    EXPECT_STREQ(Row(Reread(), 5).attribute("LevelRetryCount").value(), "2");
}

TEST_F(UserDataManagerTest, WritesWithoutADocumentOrEntryChangeNothing) {
    XMLParser::SetFolders(root_ / "data", root_ / "no-templates");
    manager_->ParseXML_LevelData();
    EXPECT_FALSE(manager_->xdoc_levelData());
    manager_->UpdateLevelProgress(1, true, true);
    manager_->UpdateUploadedLevelStatus(1, true, true);
    EXPECT_FALSE(fs::exists(DataFile())) << "nothing is saved over a missing document";

    XMLParser::SetFolders(root_ / "data", kAssets);
    manager_->ParseXML_LevelData();
    manager_->UpdateLevelProgress(60, true, true);
    EXPECT_FALSE(Row(Reread(), 60)) << "a level beyond the index writes no row";
}

TEST_F(UserDataManagerTest, CompletedLevelsGoToTheCloudOnlyWhileOnline) {
    classic_ = 57;
    manager_->ParseXML_LevelData();
    std::vector<int> sent;
    bool online = false;
    manager_->neighbours().isInternetAvailable = [&online] { return online; };
    manager_->neighbours().updateLevelCompleteDataInAws = [&sent](int level) {
        sent.push_back(level);
    };
    manager_->UpdateUploadedLevelStatus(60, true, true);
    ASSERT_STREQ(Row(Reread(), 60).attribute("IsUpdatesInAWS").value(), "True");

    manager_->levelDataList()[59]->isLevelCompleted = true;
    manager_->UpdateLevelProgress(60, true, true);
    EXPECT_TRUE(sent.empty());
    EXPECT_STREQ(Row(Reread(), 60).attribute("IsUpdatesInAWS").value(), "False");
    EXPECT_STREQ(Row(Reread(), 60).attribute("LevelCompleted").value(), "True");

    online = true;
    manager_->UpdateLevelProgress(60, true, true);
    EXPECT_EQ(sent, std::vector<int>{60});
    EXPECT_STREQ(Row(Reread(), 60).attribute("IsUpdatesInAWS").value(), "False")
        << "the flag waits for the cloud's answer";
    manager_->UpdateUploadedLevelStatus(60, true, true);
    EXPECT_STREQ(Row(Reread(), 60).attribute("IsUpdatesInAWS").value(), "True");
}

TEST_F(UserDataManagerTest, ThePatchMarksRowsOnceAndLeavesAnUnreadableFileAlone) {
    ASSERT_TRUE(FileSystem::WriteText(DataFile(), "QUJD").Ok());
    manager_->PatchForAddAWSUpdateDataField();
    EXPECT_EQ(Stored(), "QUJD");
    EXPECT_FALSE(engine_.Settings().HasKey(UserDataManager::kAwsUpdatePatchKey));

    PutClear(R"(<LevelData><Levels LevelNo="1" IsUpdatesInAWS="True"/><Levels LevelNo="2"/>
                <Levels LevelNo="abc" IsUpdatesInAWS="True"/></LevelData>)");
    manager_->PatchForAddAWSUpdateDataField();
    const auto doc = Reread();
    EXPECT_STREQ(Row(doc, 1).attribute("IsUpdatesInAWS").value(), "false");
    EXPECT_STREQ(Row(doc, 2).attribute("IsUpdatesInAWS").value(), "false");
    EXPECT_STREQ(doc->document_element()
                     .find_child_by_attribute("Levels", "LevelNo", "abc")
                     .attribute("IsUpdatesInAWS")
                     .value(),
                 "True");
    EXPECT_EQ(engine_.Settings().GetInt(UserDataManager::kAwsUpdatePatchKey, 1), 2);
}

TEST_F(UserDataManagerTest, TheAchievementFileIsWrittenFromTheTemplateOnFirstLaunch) {
    manager_->ParseXML_AchievementData();
    ASSERT_TRUE(manager_->xdoc_achievementData);
    EXPECT_EQ(Stored("AchievementData.xml").find('<'), std::string::npos);
    EXPECT_EQ(engine_.Settings().GetInt(UserDataManager::kAchievementUpdatedKey), 2);
    std::vector<std::string> ids;
    for (auto node : manager_->xdoc_achievementData->document_element().children("Achievement")) {
        ids.emplace_back(node.attribute("id").value());
        EXPECT_STREQ(node.attribute("star").value(), "0");
        int tiers = 0;
        for (auto target : node.children("target")) {
            ++tiers;
            EXPECT_STREQ(target.attribute("rewardCollected").value(), "False");
        }
        EXPECT_EQ(tiers, 3);
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
}

}  // namespace
