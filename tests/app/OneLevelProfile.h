#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "profile/LevelImageData.h"
#include "profile/UserProfile.h"

namespace desktop::test {

// A one-level index on the profile of the open scene (the loading scene fills it in the
// program), so Play has a level to open.
inline void GiveTheProfileOneLevel() {
    spotdiff::UserProfile* profile = spotdiff::UserProfile::Instance();
    ASSERT_NE(profile, nullptr);
    auto level = std::make_shared<spotdiff::LevelImageData>();
    level->levelNo = 1;
    level->chapterNo = 1;
    level->levelName = "1";
    profile->levelDataList = {level};
}

}  // namespace desktop::test
