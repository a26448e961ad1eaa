#pragma once

// The shipped chapter screen opened through the window stack in a harness, over a profile with
// a level index of chosen size and names and remote settings the test may change first.

#include <map>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ScrollRect.h"
#include "frame/windows/InputController.h"
#include "frame/windows/StackManager.h"
#include "profile/LevelImageData.h"
#include "profile/LevelSelection.h"
#include "profile/RemoteConfig.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"

class ChapterScreenRig {
  public:
    static constexpr const char* kList =
        "UICanvas/Episodes/SafeArea/Container/MiddleContainer/Scroll/Viewport/scrollContent/"
        "chapterList";
    // Long enough for the list build, the newest chapter's buttons and the scroll.
    static constexpr double kSettled = 5.0;

    // The harness's own profile and remote settings when it has them.
    ChapterScreenRig() {
        profile = spotdiff::UserProfile::Instance();
        if (profile == nullptr)
            profile =
                engine::GameObject::Create("UserProfile")->AddComponent<spotdiff::UserProfile>();
        config = spotdiff::RemoteConfig::Existing();
        if (config == nullptr)
            config =
                engine::GameObject::Create("RemoteConfig")->AddComponent<spotdiff::RemoteConfig>();
        harness.Frame();
        if (!profile->_UserProfileData)
            profile->_UserProfileData = std::make_unique<spotdiff::UserProfileData>();
    }

    // `levels` index entries with their content on the device, named by their number unless
    // `names` gives a name.
    void Index(int levels, const std::map<int, std::string>& names = {}) {
        profile->levelDataList.clear();
        for (int n = 1; n <= levels; ++n) {
            auto entry = std::make_shared<spotdiff::LevelImageData>();
            entry->levelNo = n;
            entry->chapterNo = (n - 1) / 25 + 1;
            const auto named = names.find(n);
            entry->levelName = named != names.end() ? named->second : std::to_string(n);
            entry->isDataAvailable = true;
            profile->levelDataList.push_back(entry);
        }
    }
    void Progress(int chapter, int classicLevel, int funLevel = 1) {
        profile->_UserProfileData->_LastUnlockChapter = chapter;
        profile->_UserProfileData->_LastUnlockClassicLevel = classicLevel;
        profile->_UserProfileData->_LastUnlockFunLevel = funLevel;
    }
    // Opens the chapter screen for the game type and lets it settle.
    void Open(spotdiff::GameType type = spotdiff::GameType::NormalMode) {
        spotdiff::LevelSelection::SetGameType(type);
        harness.Stack().SpawnUIScreen("Episodes", false, 0.0f, true);
        harness.Advance(kSettled);
    }

    // Rows and grids, shown or hidden.
    static engine::GameObject* Row(int chapter) {
        engine::GameObject* list = engine::GameObject::Find(kList);
        return list != nullptr ? list->FindChild("chapter" + std::to_string(chapter) + "_title")
                               : nullptr;
    }
    static engine::GameObject* Grid(int chapter) {
        engine::GameObject* list = engine::GameObject::Find(kList);
        return list != nullptr ? list->FindChild("chapter" + std::to_string(chapter) + "_level")
                               : nullptr;
    }
    static engine::GameObject* LevelButton(int level) {
        engine::GameObject* grid = Grid((level - 1) / 25 + 1);
        return grid != nullptr ? grid->FindChild(std::to_string(level)) : nullptr;
    }
    static std::string ButtonPath(int level) {
        return std::string(kList) + "/chapter" + std::to_string((level - 1) / 25 + 1) + "_level/" +
               std::to_string(level);
    }
    // Scrolls the list until the button of `level` lies inside its view, as a player would
    // before tapping it: a button scrolled out of view takes no tap. False when no position
    // shows it.
    static bool ScrollToButton(int level) {
        engine::GameObject* scroll =
            engine::GameObject::Find("UICanvas/Episodes/SafeArea/Container/MiddleContainer/Scroll");
        engine::GameObject* viewport = engine::GameObject::Find(
            "UICanvas/Episodes/SafeArea/Container/MiddleContainer/Scroll/Viewport");
        auto* view = scroll != nullptr ? scroll->GetComponent<engine::ScrollRect>() : nullptr;
        if (view == nullptr || viewport == nullptr)
            return false;
        const auto inView = [&] {
            const engine::GameObject* button = engine::GameObject::Find(ButtonPath(level));
            if (button == nullptr)
                return false;
            const auto b = button->rect().WorldCorners();
            const auto v = viewport->rect().WorldCorners();
            const float y = (b[0].y + b[2].y) / 2.0f;
            return y > v[0].y && y < v[2].y;
        };
        for (int step = 0; step <= 50 && !inView(); ++step)
            view->SetVerticalNormalizedPosition(1.0f - static_cast<float>(step) / 50.0f);
        return inView();
    }
    static bool Shown(const engine::GameObject* object, const std::string& child) {
        const engine::GameObject* found = object != nullptr ? object->FindChild(child) : nullptr;
        return found != nullptr && found->ActiveSelf();
    }
    // Steps frames until input opens (at most `seconds`).
    void UntilInputOpens(double seconds = 6.0) {
        for (double t = 0.0; t < seconds && !Quillmoor::Controllers::InputController::canInput();
             t += engine::GameHarness::kFrame)
            harness.Frame();
    }

    engine::GameHarness harness;
    spotdiff::UserProfile* profile = nullptr;
    spotdiff::RemoteConfig* config = nullptr;
};

class ChapterScreenFixture : public ::testing::Test, public ChapterScreenRig {};
