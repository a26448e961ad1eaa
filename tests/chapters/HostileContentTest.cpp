// Content that came from elsewhere and means harm or was cut short: it is refused or left out
// with a logged reason, nothing outside the content folder is touched, and the player's record
// and progress stay as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ContentLoaderFixture.h"
#include "chapters/AssetBundleManager.h"
#include "engine/FileSystem.h"
#include "engine/ImageCodec.h"
#include "frame/GameSession.h"
#include "frame/Ports.h"
#include "play/Gameplay.h"
#include "play/LevelContentPort.h"
#include "profile/LevelImageData.h"
#include "profile/UserProfile.h"
#include "support/RecordingLog.h"
#include "support/TempFolder.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::FileSystem;

namespace {

// Plants bad content in a temporary data folder, runs the loader on it and checks what it
// returned, logged and left alone. SetUp lays out files beside the content folder and a fresh
// index of 100 levels, and Untouchable turns both into one map, so a single equality covers file
// bytes and play fields. A test writes its content first, takes that snapshot if it needs one, and
// creates its RecordingLog just before the loader call it counts. Pictures come from Png and are
// stored byte-reversed, the form the loader reads.
std::vector<std::uint8_t> Png(int width, int height) {
    engine::Picture picture(width, height);
    for (auto& pixel : picture.MutablePixels())
        pixel = {50, 60, 70, 255};
    return engine::ImageCodec::EncodePng(picture).value;
}

class HostileContentTest : public ContentLoaderFixture {
  protected:
    void SetUp() override {
        ContentLoaderFixture::SetUp();
        outside = data / "outside";
        Write(outside / "pics" / "error_1.png", {1, 2, 3});
        // A picture that would load: if this folder were opened it would appear in the texture
        // list, so an empty list means the name was refused.
        Write(outside / "pics" / "bg.png", AssetBundleManager::ReverseBytes(Png(2, 2)));
        WriteText(outside / "level.json", "{}");
        // Stand-ins for the player's record and progress beside the content folder.
        WriteText(data / "UserData.xml", "record");
        WriteText(data / "LevelData.xml", "progress");

        // Entry n sits at position n - 1, so levelDataList[7] is level 8.
        auto& index = UserProfile::Instance()->levelDataList;
        index.clear();
        for (int n = 1; n <= 100; ++n) {
            auto entry = std::make_shared<LevelImageData>();
            entry->levelNo = n;
            entry->levelName = std::to_string(n);
            // The values vary from level to level, so a reset or shifted entry changes the
            // snapshot: level 59 gives "59:2c", level 60 gives "60:0-".
            entry->levelRetryCount = n % 3;
            entry->isLevelCompleted = n < 60;
            index.push_back(entry);
        }
    }

    // Every file outside the content folder with its bytes, and the index's play fields.
    std::map<std::string, std::vector<std::uint8_t>> Untouchable() const {
        std::map<std::string, std::vector<std::uint8_t>> files;
        for (const std::string& file : FilesUnder(data)) {
            // A match at position 0 means "starts with". The slash matters: LevelData.xml lacks it
            // and so stays in the snapshot.
            if (file.rfind("LevelData/", 0) != 0)
                files[file] = FileSystem::ReadBytes(data / file).value;
        }
        std::string play;
        for (const auto& entry : UserProfile::Instance()->levelDataList)
            play += std::to_string(entry->levelNo) + ":" + std::to_string(entry->levelRetryCount) +
                    (entry->isLevelCompleted ? "c" : "-") + entry->differencesDone + ";";
        // Level names are not in this string, so a load that only renames entries does not count
        // as a change.
        files["index"] = {play.begin(), play.end()};
        return files;
    }

    fs::path outside;
};

TEST_F(HostileContentTest, NamesThatLeadOutsideOpenNothing) {
    fs::create_directories(data / "LevelData");
    // By its name the link is an ordinary level folder; only resolving it shows that it leads
    // outside.
    fs::create_directory_symlink(outside, data / "LevelData" / "77");
    const auto before = Untouchable();
    const std::vector<std::string> names = {"..", "../outside", outside.string(),
                                            "",   "77",         "77/pics"};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        engine::RecordingLog logged;
        const LevelDifferenceData level = loader->OnLoadDataFromPersistancePath(name);
        EXPECT_TRUE(level.jsonFileData.empty());
        EXPECT_TRUE(level.differenceTextureList.empty());
        // Empty results alone could also come from a folder that is not there; the one logged line
        // shows the name itself was refused.
        EXPECT_EQ(logged.CountText("nothing is opened"), 1u);
    }
    EXPECT_EQ(Untouchable(), before) << "the broken-picture mark outside is never acted on";
}

TEST_F(HostileContentTest, AFolderOfABuiltInLevelNeitherRenamesNorReplacesIt) {
    WriteText(builtIn / "8_h" / "8_h.json", "built in");
    WriteText(data / "LevelData" / "8" / "8.json", "from a folder");
    WriteText(data / "LevelData" / "8_nm_H" / "8.json", "from a folder");
    engine::RecordingLog logged;
    loader->LoadDataFromBundleAndStorage(false);

    const LevelImageData& level8 = *UserProfile::Instance()->levelDataList[7];
    EXPECT_EQ(level8.levelName, "8_H");
    // One line for each folder claiming level 8, the plain and the tagged one.
    EXPECT_EQ(logged.CountText("is built in"), 2u);
    ASSERT_NE(GameSession::Current().InstalledPort<LevelContentPort>(), nullptr);
    const auto content = Port<LevelContentPort>().LoadContent(level8);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->jsonFileData, "built in");
}

TEST_F(HostileContentTest, ACutPictureAndAnEmptyDocumentAreLoggedAndTheRestLoads) {
    const fs::path folder = data / "LevelData" / "75_nm";
    const std::vector<std::uint8_t> whole = Png(4, 4);
    // Cut before reversing, so the loader gets back a PNG with its start intact and its end gone.
    // Cutting the reversed bytes would lose the start instead.
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + whole.size() / 2);
    Write(folder / "pics" / "75_1_e.png", AssetBundleManager::ReverseBytes(cut));
    Write(folder / "pics" / "bg.png", AssetBundleManager::ReverseBytes(whole));
    Write(folder / "pics" / "terror.png", AssetBundleManager::ReverseBytes(whole));
    WriteText(folder / "75.json", "");
    loader->LoadDataFromBundleAndStorage(false);
    const auto before = Untouchable();
    const auto filesBefore = FilesUnder(folder);

    engine::RecordingLog logged;
    const LevelDifferenceData level = loader->OnLoadDataFromPersistancePath("75_nm");

    EXPECT_TRUE(level.jsonFileData.empty());
    EXPECT_EQ(logged.CountText("has no layer document"), 1u);
    EXPECT_EQ(logged.CountText("75_1_e.png does not decode"), 1u);
    ASSERT_EQ(level.differenceTextureList.size(), 2u);
    EXPECT_EQ(level.differenceTextureList[0]->Name(), "bg.png");
    EXPECT_EQ(level.differenceTextureList[1]->Name(), "terror.png")
        << "a name holding the marker is not a broken picture";
    // Untouchable skips everything under LevelData, so the folder's own files need this separate
    // check.
    EXPECT_EQ(FilesUnder(folder), filesBefore) << "nothing deleted";
    EXPECT_EQ(Untouchable(), before);
}

}  // namespace
