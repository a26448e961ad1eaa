#include "profile/CompleteChapters.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frame/GameSession.h"
#include "frame/Ports.h"
#include "profile/CloudPort.h"
#include "profile/UserProfileData.h"

using namespace spotdiff;

namespace {

std::vector<std::shared_ptr<LevelImageData>> WholeChapters(int chapters, int perChapter) {
    std::vector<std::shared_ptr<LevelImageData>> index;
    for (int level = 1; level <= chapters * perChapter; ++level) {
        auto entry = std::make_shared<LevelImageData>();
        entry->levelNo = level;
        entry->chapterNo = (level - 1) / perChapter + 1;
        entry->isDataAvailable = true;
        index.push_back(entry);
    }
    return index;
}

// The cloud layer's list and flag, as the test hands them over; no list until one is given.
class FakeCloud : public CloudPort {
  public:
    std::vector<int>* list = nullptr;
    int flags = 0;
    bool all = false;

    std::vector<int>* DownloadedChapters() override { return list; }
    void SetAllChaptersDownloaded(bool value) override {
        ++flags;
        all = value;
    }
};

// Each test runs in a session of its own with the fake cloud installed.
class CompleteChaptersTest : public ::testing::Test {
  protected:
    CompleteChaptersTest() { InstallPort<CloudPort>(cloud); }

    GameSession session;
    GameSession::Scope scope{session};
    std::shared_ptr<FakeCloud> cloud = std::make_shared<FakeCloud>();
};

// The flag is only set once the list could be refilled: neither without a cloud list nor for
// a chapter size that cannot hold levels.
TEST_F(CompleteChaptersTest, TheFlagIsSetOnlyAfterARefill) {
    const auto index = WholeChapters(3, 2);
    UserProfileData record;
    record._LastUnlockChapter = 3;
    std::vector<int> listed;
    CompleteChapters().Refill(index, &record, 2);
    EXPECT_EQ(cloud->flags, 0) << "no cloud list";

    cloud->list = &listed;
    CompleteChapters().Refill(index, &record, 0);
    EXPECT_EQ(cloud->flags, 0) << "no levels per chapter";
    EXPECT_TRUE(listed.empty());

    CompleteChapters().Refill(index, &record, 2);
    EXPECT_EQ(listed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(cloud->flags, 1);
    EXPECT_TRUE(cloud->all);
    EXPECT_EQ(CompleteChapters().Listed(), &listed);
}

// Without a record the player counts as new: two chapters are looked at.
TEST_F(CompleteChaptersTest, WithoutARecordTwoChaptersAreLookedAt) {
    const auto index = WholeChapters(3, 2);
    std::vector<int> listed;
    cloud->list = &listed;
    CompleteChapters().Refill(index, nullptr, 2);
    EXPECT_EQ(listed, (std::vector<int>{1, 2}));
}

}  // namespace
