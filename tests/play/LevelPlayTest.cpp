// A generated level played to its end through the real taps and hit test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "chapters/AssetBundleManager.h"
#include "engine/AudioSource.h"
#include "engine/EventSystem.h"
#include "engine/FileSystem.h"
#include "engine/Image.h"
#include "engine/ScrollRect.h"
#include "frame/windows/StackManager.h"
#include "home/MainMenu.h"
#include "play/Gameplay.h"
#include "play/LevelScreenFixture.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/UserProfile.h"

using namespace spotdiff;

using levelscreen::LevelScreen;

namespace {

TEST(LevelPlayTest, TappingEveryDifferenceOnAlternatePicturesEndsTheLevel) {
#ifndef SPOT_LEVEL_DIR
    GTEST_SKIP() << "no generated levels";
#else
    if (!engine::FileSystem::FolderExists(std::filesystem::path(SPOT_LEVEL_DIR) / "2"))
        GTEST_SKIP() << "no generated levels in " << SPOT_LEVEL_DIR;
    engine::GameHarness harness;
    AssetBundleManager* loader = AssetBundleManager::Instance();
    ASSERT_NE(loader, nullptr);
    loader->builtInLevelFolder = SPOT_LEVEL_DIR;
    harness.Frame();
    LevelScreen level(harness);
    Gameplay& screen = *level.screen;
    auto record = std::make_shared<LevelImageData>();
    record->levelNo = 2;
    record->levelName = "2";
    record->levelRetryCount = 1;
    LevelSelection::SelectLevel(record);
    LevelSelection::SetGameType(GameType::NormalMode);
    LevelSelection::SetMode(GameModes::RegularMode);
    screen.totalDifference() = 5;
    const engine::RoutineHandle loading =
        screen.StartCoroutine("FillImageData", screen.FillImageData());
    for (int frame = 0; frame < 20 && loading.IsRunning(); ++frame)
        harness.Frame();
    ASSERT_FALSE(loading.IsRunning());
    const std::vector<std::string> names = screen.normalDifferenceNameList();
    ASSERT_GE(names.size(), 3u);
    ASSERT_EQ(screen.totalDifference(), static_cast<int>(names.size()));

    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_FALSE(screen.isLevelCompleted());
        const bool firstPicture = i % 2 == 0;
        ASSERT_TRUE(harness.Tap(LevelScreen::Path(firstPicture, names[i])));
        harness.Advance(3.2);  // the find, and the last find's 3 s input block
        EXPECT_EQ(screen.correctAttemptCount(), static_cast<int>(i) + 1);
        for (std::size_t j = 0; j < names.size(); ++j)
            EXPECT_EQ(level.MarkCount(names[j]), j <= i ? 4 : 0) << names[j];
    }
    EXPECT_TRUE(screen.isLevelCompleted());
    EXPECT_FALSE(screen.isLevelFailed());
    EXPECT_EQ(screen.wrongAttemptCount(), 0);
    EXPECT_EQ(harness.RecordedLog().CountText("level complete after"), 1u);
    LevelSelection::SelectLevel(nullptr);
#endif
}

}  // namespace

namespace {

// The object's path from its root, as GameObject::Find reads it.
std::string PathOf(const engine::GameObject* object) {
    std::string path = object->Name();
    for (const engine::GameObject* at = object->Parent(); at != nullptr; at = at->Parent())
        path = at->Name() + "/" + path;
    return path;
}

// The marks of `name` over the screen's four holders.
int MarkCount(const Gameplay& screen, const std::string& name) {
    int count = 0;
    for (engine::GameObject* holder : screen.HoldersInTapOrder())
        for (const engine::GameObject* child : holder->Parent()->Children())
            count += child->Name() == "Correct_" + name ? 1 : 0;
    return count;
}

#ifdef SPOT_LEVEL_DIR
// Generated level 2 on the shipped screen, opened by name through the window stack over a level
// index whose first level is done, once its content, start routine and opening block are over;
// null when the screen does not open.
Gameplay* OpenLevelTwo(engine::GameHarness& harness) {
    AssetBundleManager* loader = AssetBundleManager::Instance();
    if (loader == nullptr)
        return nullptr;
    loader->builtInLevelFolder = SPOT_LEVEL_DIR;
    harness.Frame();
    UserProfile& profile = *UserProfile::Instance();
    profile.levelDataList.clear();
    for (int n = 1; n <= 2; ++n) {
        auto entry = std::make_shared<LevelImageData>();
        entry->levelNo = n;
        entry->chapterNo = 1;
        entry->levelName = std::to_string(n);
        entry->isLevelCompleted = n == 1;
        profile.levelDataList.push_back(entry);
    }
    LevelSelection::SetGameType(GameType::NormalMode);
    LevelSelection::SetMode(GameModes::RegularMode);
    LevelSelection::SelectLevel(profile.levelDataList[1]);
    engine::GameObject* window = harness.Stack().SpawnUIScreen("Gameplay", false, 0, true);
    if (window == nullptr)
        return nullptr;
    harness.Advance(3.0);  // content, the start routine and the opening input block
    return window->GetComponent<Gameplay>();
}
#endif

// The shipped level screen, opened by name through the window stack over a level index whose
// first level is done, plays generated level 2 to its end.
TEST(LevelPlayTest, TheShippedScreenPlaysAGeneratedLevelToItsEnd) {
#ifndef SPOT_LEVEL_DIR
    GTEST_SKIP() << "no generated levels";
#else
    if (!engine::FileSystem::FolderExists(std::filesystem::path(SPOT_LEVEL_DIR) / "2"))
        GTEST_SKIP() << "no generated levels in " << SPOT_LEVEL_DIR;
    engine::GameHarness harness;
    Gameplay* opened = OpenLevelTwo(harness);
    ASSERT_NE(opened, nullptr);
    Gameplay& screen = *opened;
    const std::vector<std::string> names = screen.normalDifferenceNameList();
    ASSERT_GE(names.size(), 3u);
    ASSERT_EQ(screen.totalDifference(), static_cast<int>(names.size()));

    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_FALSE(screen.isLevelCompleted());
        engine::GameObject* holder = i % 2 == 0 ? screen.parent_1().Get() : screen.parent_2().Get();
        ASSERT_NE(holder, nullptr);
        engine::GameObject* patch = holder->FindChild(names[i]);
        ASSERT_NE(patch, nullptr);
        ASSERT_TRUE(harness.Tap(PathOf(patch)));
        harness.Advance(3.2);  // the find, and the last find's 3 s input block
        EXPECT_EQ(screen.correctAttemptCount(), static_cast<int>(i) + 1);
        for (std::size_t j = 0; j < names.size(); ++j)
            EXPECT_EQ(MarkCount(screen, names[j]), j <= i ? 4 : 0) << names[j];
    }
    EXPECT_TRUE(screen.isLevelCompleted());
    EXPECT_FALSE(screen.isLevelFailed());
    EXPECT_EQ(screen.wrongAttemptCount(), 0);
    EXPECT_EQ(harness.RecordedLog().CountText("level complete after"), 1u);
    // The marks are drawn: every ring image of a mark on the second picture has its picture.
    engine::GameObject* mark = screen.parent_2()->Parent()->FindChild("Correct_" + names[0]);
    ASSERT_NE(mark, nullptr);
    for (const char* part :
         {"CorrectAttemptShadow", "CorrectAttemptOuter", "CorrectAttemptInner"}) {
        const engine::GameObject* ring = mark->FindChild(std::string("CorrectAttempt/") + part);
        ASSERT_NE(ring, nullptr) << part;
        EXPECT_NE(ring->GetComponent<engine::Image>()->GetSprite(), nullptr) << part;
    }
    LevelSelection::SelectLevel(nullptr);
#endif
}

// The shipped screen sounds a miss, each find and the last find from its own audio source,
// with the clips its layout names: no sound of the level is lost for want of a source or a
// clip, and nothing says so in the log.
TEST(LevelPlayTest, TheShippedScreenSoundsTheMissTheFindsAndTheLastFind) {
#ifndef SPOT_LEVEL_DIR
    GTEST_SKIP() << "no generated levels";
#else
    if (!engine::FileSystem::FolderExists(std::filesystem::path(SPOT_LEVEL_DIR) / "2"))
        GTEST_SKIP() << "no generated levels in " << SPOT_LEVEL_DIR;
    engine::GameHarness harness;
    Gameplay* opened = OpenLevelTwo(harness);
    ASSERT_NE(opened, nullptr);
    Gameplay& screen = *opened;
    engine::AudioSource* source = screen.gameObject()->GetComponent<engine::AudioSource>();
    ASSERT_NE(source, nullptr);
    source->ClearLog();
    const std::vector<std::string> names = screen.normalDifferenceNameList();
    ASSERT_GE(names.size(), 3u);

    // A miss near the first picture's corner, clear of every patch.
    const auto frame = screen.parent_1()->rect().WorldCorners();
    const engine::Vector2 corner{frame[0].x + 6.0f, frame[2].y - 6.0f};
    for (const std::string& name : names) {
        const auto patch = screen.parent_1()->FindChild(name)->rect().WorldCorners();
        ASSERT_FALSE(corner.x >= patch[0].x && corner.x <= patch[2].x && corner.y >= patch[0].y &&
                     corner.y <= patch[2].y)
            << "the corner lies on " << name;
    }
    harness.GetInput().PointerDown(corner);
    harness.Frame();
    harness.GetInput().PointerUp(corner);
    harness.Advance(2.0);  // the heart has broken and the input block is over
    ASSERT_EQ(screen.wrongAttemptCount(), 1);
    for (const std::string& name : names) {
        ASSERT_TRUE(harness.Tap(PathOf(screen.parent_2()->FindChild(name))));
        harness.Advance(3.2);
    }
    ASSERT_TRUE(screen.isLevelCompleted());

    std::vector<std::string> oneShots;
    for (const engine::AudioSource::Request& request : source->Log())
        if (request.kind == engine::AudioSource::Request::Kind::PlayOneShot)
            oneShots.push_back(request.clip);
    const auto count = [&oneShots](const std::string& clip) {
        return std::count(oneShots.begin(), oneShots.end(), clip);
    };
    EXPECT_EQ(count("miss"), 1);
    EXPECT_GE(count("find"), static_cast<long>(names.size()) - 1) << "a sound for each find";
    EXPECT_GE(count("win"), 1) << "the last find's own sound";
    EXPECT_EQ(harness.RecordedLog().CountText("played nothing"), 0u)
        << harness.RecordedLog().Listing();
    EXPECT_EQ(harness.RecordedLog().CountText("no clip for a one-shot"), 0u)
        << harness.RecordedLog().Listing();
    LevelSelection::SelectLevel(nullptr);
#endif
}

// Zoomed in, a tap still finds the difference under the finger, and a tap beside the picture
// where its enlarged content is clipped away finds nothing and misses nothing.
TEST(LevelPlayTest, OnAZoomedPictureATapFindsTheDifferenceUnderTheFingerAndNothingOutside) {
#ifndef SPOT_LEVEL_DIR
    GTEST_SKIP() << "no generated levels";
#else
    if (!engine::FileSystem::FolderExists(std::filesystem::path(SPOT_LEVEL_DIR) / "2"))
        GTEST_SKIP() << "no generated levels in " << SPOT_LEVEL_DIR;
    engine::GameHarness harness;
    Gameplay* opened = OpenLevelTwo(harness);
    ASSERT_NE(opened, nullptr);
    Gameplay& screen = *opened;
    for (int i = 0; i < 21; ++i)
        harness.GetInput().Pinch(-20.0f);
    harness.Frame();
    ASSERT_EQ(screen.scrollContent_1()->rect().LocalScale().x, 2.0f);
    ASSERT_EQ(screen.scrollContent_2()->rect().LocalScale().x, 2.0f);
    const auto first = screen.scrollRect_1()->gameObject()->rect().WorldCorners();
    const auto second = screen.scrollRect_2()->gameObject()->rect().WorldCorners();
    const auto in = [](const auto& box, engine::Vector2 p) {
        return p.x > box[0].x && p.x < box[2].x && p.y > box[0].y && p.y < box[2].y;
    };
    const auto tap = [&](engine::Vector2 p) {
        harness.GetInput().PointerDown(p);
        harness.Frame();
        harness.GetInput().PointerUp(p);
        harness.Advance(1.0);
    };
    const engine::ScreenSize size = harness.World().Screen();
    const auto onScreen = [&](engine::Vector2 p) {
        return p.x > 0 && p.y > 0 && p.x < static_cast<float>(size.width) &&
               p.y < static_cast<float>(size.height);
    };
    // The first difference whose enlarged centre stays in view is found there.
    std::string foundName;
    for (const std::string& name : screen.normalDifferenceNameList()) {
        const auto c = screen.parent_1()->FindChild(name)->rect().WorldCorners();
        const engine::Vector2 centre = (c[0].XY() + c[2].XY()) * 0.5f;
        if (!in(first, centre))
            continue;
        tap(centre);
        EXPECT_EQ(screen.correctAttemptCount(), 1) << name;
        EXPECT_EQ(MarkCount(screen, name), 4) << name;
        foundName = name;
        break;
    }
    EXPECT_FALSE(foundName.empty()) << "no difference of the zoomed picture stayed in view";
    // A point of another difference pushed out of view, over neither picture, is clipped away:
    // it takes no hit, finds nothing and misses nothing.
    bool triedOutside = false;
    for (const std::string& name : screen.normalDifferenceNameList()) {
        if (name == foundName || triedOutside)
            continue;
        const auto c = screen.parent_1()->FindChild(name)->rect().WorldCorners();
        for (float fy = 0.1f; fy < 1.0f && !triedOutside; fy += 0.2f) {
            for (float fx = 0.1f; fx < 1.0f && !triedOutside; fx += 0.2f) {
                const engine::Vector2 p{c[0].x + (c[2].x - c[0].x) * fx,
                                        c[0].y + (c[2].y - c[0].y) * fy};
                if (in(first, p) || in(second, p) || !onScreen(p))
                    continue;
                SCOPED_TRACE(name);
                const engine::RaycastResult hit = engine::EventSystem::Current()->RaycastTopmost(p);
                EXPECT_TRUE(!hit || !hit.object->IsChildOf(*screen.scrollContent_1())) << hit.name;
                tap(p);
                EXPECT_EQ(screen.correctAttemptCount(), 1);
                EXPECT_EQ(MarkCount(screen, name), 0);
                EXPECT_EQ(screen.wrongAttemptCount(), 0);
                triedOutside = true;
            }
        }
    }
    EXPECT_TRUE(triedOutside) << "no difference of the zoomed picture went out of view";
    LevelSelection::SelectLevel(nullptr);
#endif
}

}  // namespace
