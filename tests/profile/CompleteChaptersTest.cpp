#include "profile/CompleteChapters.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

// The flag is only set once the list could be refilled: neither without a cloud list nor for
// a chapter size that cannot hold levels.
TEST(CompleteChapters, TheFlagIsSetOnlyAfterARefill) {
    const auto index = WholeChapters(3, 2);
    UserProfileData record;
    record._LastUnlockChapter = 3;
    std::vector<int> listed;
    int flags = 0;
    bool all = false;
    ProfileLinks links;
    links.allChaptersDownloaded = [&](bool value) {
        ++flags;
        all = value;
    };
    CompleteChapters(links).Refill(index, &record, 2);
    EXPECT_EQ(flags, 0) << "no cloud list";

    links.downloadedChapters = [&listed] { return &listed; };
    CompleteChapters(links).Refill(index, &record, 0);
    EXPECT_EQ(flags, 0) << "no levels per chapter";
    EXPECT_TRUE(listed.empty());

    CompleteChapters(links).Refill(index, &record, 2);
    EXPECT_EQ(listed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(flags, 1);
    EXPECT_TRUE(all);
    EXPECT_EQ(CompleteChapters(links).Listed(), &listed);
}

// Without a record the player counts as new: two chapters are looked at.
TEST(CompleteChapters, WithoutARecordTwoChaptersAreLookedAt) {
    const auto index = WholeChapters(3, 2);
    std::vector<int> listed;
    ProfileLinks links;
    links.downloadedChapters = [&listed] { return &listed; };
    CompleteChapters(links).Refill(index, nullptr, 2);
    EXPECT_EQ(listed, (std::vector<int>{1, 2}));
}

}  // namespace
