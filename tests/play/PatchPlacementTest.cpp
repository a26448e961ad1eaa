/*
 * Runs the level loading routines of Gameplay against small levels written to disk, and checks
 * which difference patches end up in the four picture holders, where, and in what state. Each test
 * writes pictures and a layer document, selects a level or fills the duel records, then steps
 * frames until the coroutine ends. Results are read back from the holders' children, the chosen
 * name list and the difference total. Selection, mode, ad and creator flags are static state
 * shared with the loading code, so they must be set before the routine starts and put back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ads/AdsManager.h"
#include "chapters/AssetBundleManager.h"
#include "engine/FileSystem.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/ImageCodec.h"
#include "engine/Random.h"
#include "frame/Constants.h"
#include "home/MainMenu.h"
#include "play/Gameplay.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "services/FirebaseController.h"
#include "support/GameHarness.h"
#include "support/RecordingAnalytics.h"

using namespace spotdiff;

namespace fs = std::filesystem;
using engine::GameObject;

namespace {

// The 8 by 6 default serves tests that don't look at picture size; a test that checks native size
// gives its own.
struct PictureFile {
    std::string name;  // file name, extension included
    int width = 8;
    int height = 6;
};

// Every pixel gets the same opaque red, so tests tell pictures apart by name and size, not by
// content.
std::vector<std::uint8_t> Png(int width, int height) {
    engine::Picture picture(width, height);
    for (auto& pixel : picture.MutablePixels())
        pixel = {200, 40, 40, 255};
    return engine::ImageCodec::EncodePng(picture).value;
}

// A layer document placing each named patch at its rect.
std::string Document(const std::vector<std::pair<std::string, std::vector<int>>>& layers) {
    // The explicit array makes a document without layers dump "layers" as [] instead of null. The
    // 640 by 480 size puts the centre at 320, 240, which the expected patch positions are measured
    // from.
    nlohmann::json document{{"documentSize", {{"x", 640}, {"y", 480}}},
                            {"layers", nlohmann::json::array()}};
    // A rect is written exactly as given, with no check that it holds four numbers, which lets a
    // test produce a malformed layer.
    for (const auto& [name, rect] : layers)
        document["layers"].push_back({{"name", name}, {"rect", rect}, {"parentIndex", 0}});
    return document.dump();
}

// A built-in level folder: "<root>/<bundle>/<bundle>.json" and "pictures/...".
void WriteBuiltIn(const fs::path& root, const std::string& bundle,
                  const std::vector<PictureFile>& pictures, const std::string& document) {
    // ASSERT in a void helper leaves only the helper, so after a failed write the test is marked
    // as failed but still runs on.
    ASSERT_TRUE(engine::FileSystem::CreateFolder(root / bundle / "pictures"));
    ASSERT_TRUE(engine::FileSystem::WriteText(root / bundle / (bundle + ".json"), document));
    for (const PictureFile& p : pictures)
        ASSERT_TRUE(engine::FileSystem::WriteBytes(root / bundle / "pictures" / p.name,
                                                   Png(p.width, p.height)));
}

// A content folder "<data>/LevelData/<name>/" with its pictures stored back to front.
void WriteContentFolder(const fs::path& data, const std::string& name,
                        const std::vector<PictureFile>& pictures, const std::string& document) {
    const fs::path folder = data / "LevelData" / name;
    ASSERT_TRUE(engine::FileSystem::CreateFolder(folder / "images"));
    ASSERT_TRUE(engine::FileSystem::WriteText(folder / (name + ".json"), document));
    // Only the pictures are reversed; the layer document beside them is stored as plain text. The
    // picture folder is also called "images" here, where a built-in level uses "pictures".
    for (const PictureFile& p : pictures)
        ASSERT_TRUE(engine::FileSystem::WriteBytes(
            folder / "images" / p.name, AssetBundleManager::ReverseBytes(Png(p.width, p.height))));
}

// Names come back in child order, so comparing the result with a list checks the order of
// placement as well as the set of patches, and duplicates stay visible.
std::vector<std::string> ChildNames(const GameObject* holder) {
    std::vector<std::string> names;
    for (const GameObject* child : holder->Children())
        names.push_back(child->Name());
    return names;
}

// Fixture with a bare Gameplay component and four hand-made holders instead of the full level
// window, so the loading routines can be run on their own.
class PatchPlacementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        builtIn = harness.GetPaths().Data() / "builtin";
        loader = AssetBundleManager::Instance();
        ASSERT_NE(loader, nullptr);
        // Both content roots point below the harness's data folder, so a test decides what exists
        // for a level by writing it there. They are set before the first frame, in which the
        // loader starts up.
        loader->builtInLevelFolder = builtIn;
        loader->dataFolder = harness.GetPaths().Data();
        harness.Frame();  // the loader's own start-up, before the test fills the index

        GameObject* root = GameObject::Create("Gameplay", harness.Canvas());
        screen = root->AddComponent<Gameplay>();
        // The accessors return references, so their addresses can be looped over and each slot
        // filled in place.
        for (auto* slot : {&screen->parent_1(), &screen->parent_2(), &screen->parent_1L(),
                           &screen->parent_2L()}) {
            GameObject* holder = GameObject::Create("Holder", root);
            // The background sprite is set on the holder's own Image, while patches become its
            // children, so a holder needs this component before any loading.
            holder->AddComponent<engine::Image>();
            *slot = holder;
        }
    }

    // These values are static and outlive the fixture object, so a test that set them would
    // otherwise influence the next one.
    void TearDown() override {
        AdsManager::InterestitialAdsShowingFlag() = false;
        LevelSelection::SelectLevel(nullptr);
        Constants::isCreatorCopy() = false;
    }

    // The order matters: the expected alpha table is indexed by it, with first and second picture
    // alternating.
    std::vector<GameObject*> Holders() const {
        return {screen->parent_1().Get(), screen->parent_2().Get(), screen->parent_1L().Get(),
                screen->parent_2L().Get()};
    }

    UserProfile& Profile() { return *UserProfile::Instance(); }

    // Each call selects a fresh record, so changes made to an earlier one don't carry over. The
    // wanted count goes in through totalDifference, which loading later replaces with the number
    // actually placed: 2 wanted with one usable patch ends as 1.
    void Select(int levelNo, const std::string& name, int wanted) {
        auto level = std::make_shared<LevelImageData>();
        level->levelNo = levelNo;
        level->levelName = name;
        level->levelRetryCount = 1;
        LevelSelection::SelectLevel(level);
        screen->totalDifference() = wanted;
    }

    // Runs a loading routine to its end (it never needs more than a few frames here).
    void RunToEnd(engine::Routine routine, int maxFrames = 10) {
        // Single-player and duel routines are both started under this one name. The handle tells
        // when the routine has finished, so no more frames run than needed.
        const engine::RoutineHandle handle =
            screen->StartCoroutine("FillImageData", std::move(routine));
        for (int frame = 0; frame < maxFrames && handle.IsRunning(); ++frame)
            harness.Frame();
        // A routine still running after maxFrames fails here, but the calling test continues with
        // its own checks.
        ASSERT_FALSE(handle.IsRunning());
    }

    // The level index of a duel device: levels 1 to `count`, named by their number.
    void FillIndex(int count) {
        Profile().levelDataList.clear();
        for (int n = 1; n <= count; ++n) {
            auto entry = std::make_shared<LevelImageData>();
            entry->levelNo = n;
            entry->levelName = std::to_string(n);
            Profile().levelDataList.push_back(entry);
        }
    }

    // Declared first, so it is built before and destroyed after the other members.
    engine::GameHarness harness;
    fs::path builtIn;
    AssetBundleManager* loader = nullptr;
    Gameplay* screen = nullptr;
};

// The level offers two variants of difference 1_1 and one of 1_2. With two wanted, one variant per
// difference is taken, so 1_1_m must not appear.
TEST_F(PatchPlacementTest, ChosenPatchesAreLaidIntoAllFourHolders) {
    WriteBuiltIn(
        builtIn, "1",
        {{"1_bg.png", 64, 48}, {"1_1_e.png", 10, 6}, {"1_1_m.png"}, {"1_2_h.png", 4, 2}},
        Document(
            {{"1_1_e", {100, 50, 141, 90}}, {"1_1_m", {0, 0, 2, 2}}, {"1_2_h", {-3, 0, 0, 0}}}));
    Select(1, "1", 2);
    RunToEnd(screen->FillImageData());

    EXPECT_EQ(screen->totalDifference(), 2);
    EXPECT_EQ(screen->normalDifferenceNameList(), (std::vector<std::string>{"1_1_e", "1_2_h"}));
    // Patches are invisible on the first picture and opaque on the second, in both the plain and
    // the L pair of holders.
    const std::vector<float> alpha{0.0f, 1.0f, 0.0f, 1.0f};
    const auto holders = Holders();
    for (std::size_t h = 0; h < holders.size(); ++h) {
        SCOPED_TRACE("holder " + std::to_string(h));
        const auto* background = holders[h]->GetComponent<engine::Image>();
        ASSERT_TRUE(background->GetSprite());
        EXPECT_EQ(background->GetSprite()->Name(), "1_bg");
        EXPECT_EQ(ChildNames(holders[h]), (std::vector<std::string>{"1_1_e", "1_2_h"}));
        const GameObject* first = holders[h]->GetChild(0);
        const GameObject* second = holders[h]->GetChild(1);
        // The rect reads left, top, right, bottom and the position is its midpoint from the
        // document centre. For x, (100 + 141) / 2 is 120 in whole numbers, and 120 - 320 = -200.
        // For y the axis points up: 240 - (50 + 90) / 2 = 170.
        EXPECT_EQ(first->rect().AnchoredPosition().x, -200.0f);
        EXPECT_EQ(first->rect().AnchoredPosition().y, 170.0f);
        // Halving a negative sum drops the fraction towards zero: (-3 + 0) / 2 gives -1, and -1 -
        // 320 = -321. Rounding down would give -322.
        EXPECT_EQ(second->rect().AnchoredPosition().x, -321.0f);
        // The layer rect is 3 wide and 0 high, so 4 by 2 can come only from the picture file; the
        // rect supplies position, not size.
        EXPECT_EQ(second->rect().SizeDelta().x, 4.0f) << "native size of the patch picture";
        EXPECT_EQ(second->rect().SizeDelta().y, 2.0f);
        EXPECT_EQ(first->rect().LocalScale().x, 1.0f);
        for (const GameObject* patch : {first, second}) {
            const auto* image = patch->GetComponent<engine::Image>();
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->GetSprite()->Name(), patch->Name());
            EXPECT_EQ(image->GetColor().a, alpha[h]);
            EXPECT_EQ(image->GetColor().r, 1.0f);
            EXPECT_TRUE(patch->ActiveSelf());
        }
    }
}

// Both variants belong to the same difference and one is wanted, so the single name in the list
// shows which difficulty was tried first.
TEST_F(PatchPlacementTest, TheChoiceReadsCompletionFromTheIndexAndTheRangeFromRemoteSettings) {
    WriteBuiltIn(builtIn, "20", {{"20_bg.png"}, {"1_1_e.png"}, {"1_1_h.png"}},
                 Document({{"1_1_e", {0, 0, 2, 2}}, {"1_1_h", {0, 0, 2, 2}}}));
    // The fixture creates no remote settings, so the test adds them and confirms that Existing()
    // finds this very object before changing the range through it.
    auto* config = GameObject::Create("RemoteConfig")->AddComponent<RemoteConfig>();
    ASSERT_EQ(RemoteConfig::Existing(), config);
    FillIndex(30);
    struct Case {
        const char* what;
        // Index levels start at 1, so 0 matches no entry and leaves the whole index uncompleted.
        int completedIndexLevel;  // 0: none
        bool selectedRecordCompleted;
        int range;  // easy_to_hard_load_level_range
        const char* patch;
    };
    // Level 20 on its ninth try, past the easy allowance: only completion gives hard first.
    const std::vector<Case> cases = {
        {"completed in the index", 20, false, 10, "1_1_h"},
        {"the next level completed", 21, false, 10, "1_1_e"},
        {"the index entry decides, not the selected record", 0, true, 10, "1_1_e"},
        {"completed but within the remote range", 20, false, 20, "1_1_e"},
        {"completed and past a lower remote range", 20, false, 19, "1_1_h"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : Profile().levelDataList)
            entry->isLevelCompleted = entry->levelNo == c.completedIndexLevel;
        config->easy_to_hard_load_level_range = c.range;
        for (GameObject* holder : Holders()) {
            for (GameObject* child : holder->Children())
                engine::Object::Destroy(child);
        }
        // The frame lets the destruction take effect, so the next load starts with empty holders.
        harness.Frame();
        screen->normalDifferenceNameList().clear();
        Select(20, "20", 1);
        // Select has just stored a new record with a retry count of 1, so both fields must be
        // overridden after it and before the routine starts.
        MainMenu::SelectLevelData()->levelRetryCount = 9;
        MainMenu::SelectLevelData()->isLevelCompleted = c.selectedRecordCompleted;
        RunToEnd(screen->FillImageData());
        EXPECT_EQ(screen->normalDifferenceNameList(), (std::vector<std::string>{c.patch}));
    }
}

TEST_F(PatchPlacementTest, SpeedModePatchesExistButNoneIsActive) {
    WriteBuiltIn(builtIn, "2", {{"2_bg.png"}, {"1_1_e.png"}, {"1_2_e.png"}},
                 Document({{"1_1_e", {0, 0, 10, 10}}, {"1_2_e", {20, 20, 30, 30}}}));
    // The mode has to be set before loading, because it decides whether the new patches are
    // active.
    LevelSelection::SetMode(GameModes::SpeedMode);
    Select(2, "2", 2);
    RunToEnd(screen->FillImageData());
    // TearDown does not restore the mode, so it goes back before the ASSERT below, which could
    // leave the test early.
    LevelSelection::SetMode(GameModes::RegularMode);

    // Hidden patches still count towards the total.
    EXPECT_EQ(screen->totalDifference(), 2);
    for (GameObject* holder : Holders()) {
        ASSERT_EQ(holder->ChildCount(), 2u);
        for (GameObject* patch : holder->Children())
            EXPECT_FALSE(patch->ActiveSelf()) << patch->Name();
    }
}

TEST_F(PatchPlacementTest, LoadingWaitsWhileAnInterstitialIsOnScreen) {
    WriteBuiltIn(builtIn, "3", {{"3_bg.png"}, {"1_1_e.png"}}, Document({{"1_1_e", {0, 0, 2, 2}}}));
    Select(3, "3", 1);
    AdsManager::InterestitialAdsShowingFlag() = true;
    // RunToEnd can't be used here, since it fails a routine that is still running after its frame
    // limit, and waiting is the behaviour under test.
    const engine::RoutineHandle handle =
        screen->StartCoroutine("FillImageData", screen->FillImageData());
    for (int frame = 0; frame < 30; ++frame)
        harness.Frame();
    EXPECT_TRUE(handle.IsRunning());
    // An empty texture list shows that the wait comes before any picture is loaded, not merely
    // before the patches are placed.
    EXPECT_TRUE(screen->displayTextureList().empty());
    EXPECT_EQ(screen->parent_2()->ChildCount(), 0u);

    // Once the flag drops the same routine carries on by itself, with three frames to finish; it
    // is not started again.
    AdsManager::InterestitialAdsShowingFlag() = false;
    for (int frame = 0; frame < 3 && handle.IsRunning(); ++frame)
        harness.Frame();
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(ChildNames(screen->parent_2().Get()), (std::vector<std::string>{"1_1_e"}));
}

TEST_F(PatchPlacementTest, LevelsBelowTheLimitAreBuiltInTheRestComeFromContentFolders) {
    // Both levels exist in both places under different background names, so the name that gets
    // loaded reveals the source. The limit itself is exclusive: with 51, level 50 is built in and
    // level 51 comes from its content folder.
    WriteBuiltIn(builtIn, "50", {{"builtin_bg.png"}}, Document({}));
    WriteContentFolder(harness.GetPaths().Data(), "50", {{"folder_bg.png"}}, Document({}));
    WriteBuiltIn(builtIn, "51", {{"builtin_bg.png"}}, Document({}));
    WriteContentFolder(harness.GetPaths().Data(), "51", {{"folder_bg.png"}}, Document({}));
    EXPECT_EQ(loader->assetBundleLoadLevelLimit, 51);
    // The two sources name their sprites differently: a built-in picture loses its extension, one
    // from a content folder keeps it.
    const std::vector<std::pair<int, std::string>> cases = {{50, "builtin_bg"},
                                                            {51, "folder_bg.png"}};
    for (const auto& [levelNo, background] : cases) {
        // Cleared so that the size check below counts this level's pictures alone.
        screen->displayTextureList().clear();
        Select(levelNo, std::to_string(levelNo), 0);
        RunToEnd(screen->FillImageData());
        ASSERT_EQ(screen->displayTextureList().size(), 1u) << levelNo;
        EXPECT_EQ(screen->displayTextureList()[0]->Name(), background) << levelNo;
    }
}

TEST_F(PatchPlacementTest, FaultyContentPlacesWhatItCanAndIsReported) {
    platform::RecordingAnalytics analytics;
    FirebaseController::Existing()->InitializeFirebase();
    struct Case {
        const char* what;
        std::string document;
        int placed;
    };
    // Every case has pictures for two differences and asks for both, so a lower count comes from
    // the document. The truncated one is cut inside the document size, ending in "y":4, before any
    // layer is reached. In the last two cases the faulty difference is skipped and the sound one
    // is still placed.
    const std::vector<Case> cases = {
        {"empty document", "", 0},
        {"truncated document", Document({{"1_1_e", {0, 0, 2, 2}}}).substr(0, 30), 0},
        {"not JSON", "<layers/>", 0},
        {"a patch without a layer", Document({{"1_1_e", {0, 0, 2, 2}}}), 1},
        {"a rect of three numbers", Document({{"1_1_e", {0, 0, 2, 2}}, {"1_2_e", {0, 0, 2}}}), 1},
    };
    int level = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own level number, 11 to 15, and so its own folder, which keeps one
        // case's files away from the next.
        ++level;
        const std::string name = std::to_string(level);
        WriteBuiltIn(builtIn, name, {{name + "_bg.png"}, {"1_1_e.png"}, {"1_2_e.png"}}, c.document);
        for (GameObject* holder : Holders()) {
            for (GameObject* child : holder->Children())
                engine::Object::Destroy(child);
        }
        harness.Frame();
        screen->normalDifferenceNameList().clear();
        Select(level, name, 2);
        // Taken right before the load, so events sent during set-up or by earlier cases don't
        // count. One load must add exactly one report, however many patches were wanted.
        const std::size_t reportsBefore = analytics.Events().size();
        RunToEnd(screen->FillImageData());
        EXPECT_EQ(screen->totalDifference(), c.placed)
            << "only placed patches count, so the level can be won";
        EXPECT_EQ(static_cast<int>(screen->normalDifferenceNameList().size()), c.placed);
        EXPECT_EQ(static_cast<int>(screen->parent_1()->ChildCount()), c.placed);
        ASSERT_EQ(analytics.Events().size(), reportsBefore + 1);
        const auto report = analytics.Events().back();
        EXPECT_EQ(report.name, "level_error");
        ASSERT_TRUE(report.Parameter("level"));
        EXPECT_EQ(std::get<std::string>(report.Parameter("level")->value), "level-" + name);
        // The background is set whatever the document says.
        EXPECT_EQ(screen->parent_2()->GetComponent<engine::Image>()->GetSprite()->Name(),
                  name + "_bg");
    }
}

// The round number picks the record, whose first field names the level and whose second lists the
// variants to play. An entry such as 3_h is matched as the ending _3_h, so it finds 1_3_h but not
// 1_13_h, and names are placed in the order of the list.
TEST_F(PatchPlacementTest, DuelRoundsTakeTheirLevelAndVariantsFromTheRecord) {
    WriteBuiltIn(
        builtIn, "12", {{"12_bg.png"}, {"1_3_h.png"}, {"1_13_h.png"}, {"1_4_e.png"}},
        Document({{"1_3_h", {0, 0, 2, 2}}, {"1_13_h", {4, 4, 8, 8}}, {"1_4_e", {0, 0, 4, 4}}}));
    WriteBuiltIn(builtIn, "7", {{"7_bg.png"}, {"1_1_e.png"}}, Document({{"1_1_e", {0, 0, 2, 2}}}));
    // With 300 levels in the index, 400 is a number the device lacks, and the random fallback has
    // a wide range to draw from.
    FillIndex(300);
    struct Case {
        const char* what;
        std::vector<SendQJVImageData> records;
        int roundNo;
        // For a drawn level only the choice of level is checked, since most of the 300 have no
        // files on disk.
        int levelNo;  // 0: a level drawn from the engine's seeded randomness
        std::vector<std::string> names;
    };
    const std::vector<Case> cases = {
        {"level 12 from the record", {{"12", "3_h", ""}}, 0, 12, {"1_3_h"}},
        {"_3_h never matches 1_13_h", {{"12", "13_h,3_h", ""}}, 0, 12, {"1_13_h", "1_3_h"}},
        {"an entry twice is played twice", {{"12", "3_h,3_h", ""}}, 0, 12, {"1_3_h", "1_3_h"}},
        {"entries without a picture and empty ones add nothing",
         {{"12", ",9_h,,4_e,", ""}},
         0,
         12,
         {"1_4_e"}},
        {"the third record for round 2",
         {{"7", "1_e", ""}, {"7", "1_e", ""}, {"12", "4_e", ""}},
         2,
         12,
         {"1_4_e"}},
        {"a level this device lacks", {{"400", "3_h", ""}}, 0, 0, {}},
        {"level 0", {{"0", "3_h", ""}}, 0, 0, {}},
        {"not a number", {{"abc", "3_h", ""}}, 0, 0, {}},
        {"no record for the round", {}, 0, 0, {}},
    };
    std::uint64_t seed = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (GameObject* holder : Holders()) {
            for (GameObject* child : holder->Children())
                engine::Object::Destroy(child);
        }
        harness.Frame();
        screen->normalDifferenceNameList().clear();
        Profile().receiveImageData_List = c.records;
        // Nothing is selected beforehand, so a selection found afterwards was made by the routine
        // itself.
        LevelSelection::SelectLevel(nullptr);
        // The random level is the engine's one draw over the index's 300 entries.
        ++seed;
        // The expected level comes from a second generator with the same seed. Range(0, 300)
        // yields an index from 0 to 299, and adding 1 turns it into a level number. The two agree
        // only while the routine's level choice is the first draw after seeding, so an extra draw
        // before it would break this check.
        harness.GetEngine().Rng().Seed(seed);
        const int drawn = engine::Random(seed).Range(0, 300) + 1;
        // A draw of level 1 could not be told apart from a plain fallback to the first entry.
        ASSERT_NE(drawn, 1) << "the seed must draw past the first entry";
        RunToEnd(screen->FillImageData_Multiplayer(c.roundNo));
        ASSERT_TRUE(MainMenu::SelectLevelData());
        const int played = MainMenu::SelectLevelData()->levelNo;
        // Compares the pointers, so an equal copy of the index entry would not pass.
        EXPECT_EQ(MainMenu::SelectLevelData(),
                  Profile().levelDataList[static_cast<std::size_t>(played - 1)])
            << "the played level is an entry of this device's index";
        if (c.levelNo == 0) {
            EXPECT_EQ(played, drawn);
        } else {
            EXPECT_EQ(played, c.levelNo);
            // Duplicates count in full: "3_h,3_h" gives two names, a total of 2 and two children
            // in each holder.
            EXPECT_EQ(screen->normalDifferenceNameList(), c.names);
            EXPECT_EQ(screen->totalDifference(), static_cast<int>(c.names.size()));
            for (GameObject* holder : Holders())
                EXPECT_EQ(ChildNames(holder), c.names);
        }
    }
}

TEST_F(PatchPlacementTest, LaterDuelRoundsAppendTheirNamesAndSpeedDuelsStartHidden) {
    WriteBuiltIn(builtIn, "7", {{"7_bg.png"}, {"1_1_e.png"}, {"1_2_m.png"}},
                 Document({{"1_1_e", {0, 0, 2, 2}}, {"1_2_m", {0, 0, 2, 2}}}));
    FillIndex(60);
    // Both records use level 7 but different variants, so each name in the result can be traced to
    // its round.
    Profile().receiveImageData_List = {{"7", "1_e", ""}, {"7", "2_m", ""}};
    LevelSelection::SetMode(GameModes::SpeedMode);
    RunToEnd(screen->FillImageData_Multiplayer(0));
    // Nothing is cleared between the two calls. The second round adds to the name list and to the
    // holders, so a caller that wants a fresh picture has to empty them itself.
    RunToEnd(screen->FillImageData_Multiplayer(1));
    // Restored ahead of the ASSERT in the loop, as TearDown leaves the mode alone.
    LevelSelection::SetMode(GameModes::RegularMode);
    EXPECT_EQ(screen->normalDifferenceNameList(), (std::vector<std::string>{"1_1_e", "1_2_m"}));
    for (GameObject* holder : Holders()) {
        ASSERT_EQ(holder->ChildCount(), 2u);
        for (GameObject* patch : holder->Children())
            EXPECT_FALSE(patch->ActiveSelf());
    }
}

TEST_F(PatchPlacementTest, CreatorCopiesPlayEveryPatchOfTheDuelLevel) {
    WriteBuiltIn(builtIn, "7", {{"7_bg.png"}, {"1_1_e.png"}, {"1_2_m.png"}},
                 Document({{"1_1_e", {0, 0, 2, 2}}, {"1_2_m", {0, 0, 2, 2}}}));
    FillIndex(10);
    // Must be set before the routine runs; TearDown switches it off again for later tests.
    Constants::isCreatorCopy() = true;
    Profile().receiveImageData_List = {{"7", "", ""}};
    RunToEnd(screen->FillImageData_Multiplayer(0));
    EXPECT_EQ(screen->normalDifferenceNameList(), (std::vector<std::string>{"1_1_e", "1_2_m"}));
}

}  // namespace
