// The level index is rebuilt when the player answers a consent window, so that the names
// follow the level difficulty the answer has just chosen.
#include <gtest/gtest.h>

#include <memory>

#include "ContentLoaderFixture.h"
#include "engine/GameObject.h"
#include "engine/SettingsStore.h"
#include "profile/LevelImageData.h"
#include "profile/UserProfile.h"
#include "services/PersonalizeOfferAccept.h"

using namespace spotdiff;

namespace {

// Takes one index through two loads: a direct one that adopts a folder's tagged name, then one set
// off by deactivating the consent window. The difficulty setting and a second level folder are
// written between them, so the later names can only come from a fresh scan.
class IndexRebuildTest : public ContentLoaderFixture {};

TEST_F(IndexRebuildTest, HidingThePersonalisedOfferRebuildsTheIndexWithoutTheTags) {
    auto& index = UserProfile::Instance()->levelDataList;
    index.clear();
    for (int n = 1; n <= 100; ++n) {
        auto entry = std::make_shared<LevelImageData>();
        entry->levelNo = n;
        index.push_back(entry);
    }
    WriteText(data / "LevelData" / "75_nm_H" / "75.json", "{}");
    loader->LoadDataFromBundleAndStorage(false);
    ASSERT_EQ(index[74]->levelName, "75_nm_H");

    engine::GameObject* window = engine::GameObject::Create("PersonalizeOfferAccept");
    window->AddComponent<PersonalizeOfferAccept>();
    harness.Frame();
    EXPECT_EQ(index[74]->levelName, "75_nm_H") << "showing it rebuilds nothing";

    harness.GetEngine().Settings().SetInt("NewUserNewLevelDifficulty", 1);
    WriteText(data / "LevelData" / "90_rm" / "90.json", "{}");
    // No frame runs after this call, so the rebuild has to finish inside it, and the setting and
    // folder must be written before it.
    window->SetActive(false);
    EXPECT_EQ(index[74]->levelName, "75_H");
    EXPECT_EQ(index[89]->levelName, "90");
    EXPECT_TRUE(index[89]->isDataAvailable) << "content that arrived since is marked too";
}

}  // namespace
