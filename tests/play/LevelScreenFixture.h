/*
 * Builds a playable level screen from plain game objects, so a test can tap patches and count
 * marks and hearts. Constructing LevelScreen creates the object tree, adds the Gameplay component
 * and points its references at the tree. Patches then come either from Place or from the screen's
 * own content routine. Path gives the names to tap, and the counting methods read the outcome back
 * from the tree, not from Gameplay's counters. The harness must outlive the LevelScreen, which
 * keeps a reference to it and builds under its canvas.
 */
#pragma once

// A level screen built in code under the harness's canvas, as its layout lays it out: the two
// portrait pictures ("img_photo" holders with their patches, inside their content objects),
// the hidden landscape pair, the mark templates, the wrong marks, the hearts, the reward
// banner and the top panel. Taps go through the harness's real input and hit test.

#include <string>
#include <utility>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "frame/Constants.h"
#include "play/Gameplay.h"
#include "profile/UserProfile.h"
#include "support/GameHarness.h"

namespace levelscreen {

using engine::GameObject;

// The image carries the hit flag, so even a purely decorative box gets one; pass false for
// takesHits where the box must not intercept a tap meant for something beneath it.
inline GameObject* Box(const std::string& name, GameObject* parent, engine::Vector2 size,
                       engine::Vector2 at = {0.0f, 0.0f}, bool takesHits = true) {
    GameObject* object = GameObject::Create(name, parent);
    object->rect().SetSizeDelta(size);
    object->rect().SetAnchoredPosition(at);
    auto* image = object->AddComponent<engine::Image>();
    image->SetRaycastTarget(takesHits);
    return object;
}

// One difference: `at` is its anchored position inside a holder, and Place uses the same offset in
// all four holders.
struct Patch {
    std::string name;
    engine::Vector2 at;
    engine::Vector2 size{60.0f, 60.0f};
};

// A mark template with the child names the find routine reads.
inline GameObject* MarkTemplate(const std::string& name, GameObject* parent) {
    GameObject* tmpl = GameObject::Create(name, parent);
    // The ring images and the correct_ effects hang under CorrectAttempt, while trails and blasts
    // hang from the template itself. Lookups by path depend on this nesting. None of the boxes
    // takes hits, so a mark cannot swallow a tap.
    GameObject* ring = Box("CorrectAttempt", tmpl, {100.0f, 100.0f}, {}, false);
    for (const char* child : {"CorrectAttemptShadow", "CorrectAttemptOuter", "CorrectAttemptInner"})
        Box(child, ring, {100.0f, 100.0f}, {}, false);
    // The mixed letter case is part of the names: "Blue" yields correct_Blue, correct_trail_Blue
    // and power_blast_Blue.
    for (const char* set : {"green", "Blue", "Red"}) {
        Box(std::string("correct_") + set, ring, {10.0f, 10.0f}, {}, false)->SetActive(false);
        Box(std::string("correct_trail_") + set, tmpl, {10.0f, 10.0f}, {}, false)->SetActive(false);
        Box(std::string("power_blast_") + set, tmpl, {10.0f, 10.0f}, {}, false)->SetActive(false);
    }
    Box("CorrectAttempt_Idle", tmpl, {10.0f, 10.0f}, {}, false)->SetActive(false);
    // Only the template's own flag hides the ring, so activating it shows the ring while the
    // colour effects stay off.
    tmpl->SetActive(false);
    return tmpl;
}

class LevelScreen {
  public:
    explicit LevelScreen(engine::GameHarness& harness) : harness_(harness) {
        GameObject* root = GameObject::Create("Gameplay", harness.Canvas());
        // Anchors at opposite corners with a zero size delta stretch the root over the whole
        // canvas.
        root->rect().SetAnchorMin({0.0f, 0.0f});
        root->rect().SetAnchorMax({1.0f, 1.0f});
        root->rect().SetSizeDelta({0.0f, 0.0f});
        screen = root->AddComponent<spotdiff::Gameplay>();
        // Portrait: the first picture above, the second below.
        screen->parent_1() = Holder(root, "content_1", {0.0f, 260.0f});
        // The centres are 520 apart and each picture is 480 high, which leaves a gap of 40.
        screen->parent_2() = Holder(root, "content_2", {0.0f, -260.0f});
        GameObject* landscape = GameObject::Create("landscape", root);
        // Here the centres are 650 apart for a width of 640, so the gap is 10.
        screen->parent_1L() = Holder(landscape, "content_1L", {-325.0f, 0.0f});
        screen->parent_2L() = Holder(landscape, "content_2L", {325.0f, 0.0f});
        landscape->SetActive(false);
        screen->correctAttemptObj() = MarkTemplate("correctAttemptObj", root);
        screen->correctAttemptObj_L() = MarkTemplate("correctAttemptObj_L", root);
        // Both slots get their own object, though the two objects share one name.
        for (auto* slot : {&screen->wrongAttemptObj(), &screen->wrongAttemptObj_L()}) {
            GameObject* wrong = Box("wrongAttemptObj", root, {40.0f, 40.0f}, {}, false);
            Box("correct_trail", wrong, {10.0f, 10.0f}, {}, false)->SetActive(false);
            wrong->SetActive(false);
            *slot = wrong;
        }
        GameObject* hearts = GameObject::Create("heartParent", root);
        hearts->rect().SetAnchoredPosition({200.0f, 520.0f});
        // The hearts start active with their break effect off; a test sees a loss through the
        // heart's own active flag.
        for (int i = 0; i < 3; ++i) {
            GameObject* heart = Box("imgHeartRed_" + std::to_string(i), hearts, {30.0f, 30.0f},
                                    {40.0f * static_cast<float>(i), 0.0f}, false);
            Box("heart_break", heart, {30.0f, 30.0f}, {}, false)->SetActive(false);
        }
        screen->heartParent() = hearts;
        GameObject* reward = GameObject::Create("rewardContainer", root);
        GameObject* attempts = GameObject::Create("attempts", reward);
        GameObject* bg = GameObject::Create("imgRescueBg1_sliced", attempts);
        GameObject::Create("attempts_text", bg)
            ->AddComponent<engine::Text>()
            ->SetRaycastTarget(false);
        reward->SetActive(false);
        screen->rewardContainer() = reward;
        GameObject* panel = GameObject::Create("checkMarkParent", root);
        panel->rect().SetAnchoredPosition({-200.0f, 520.0f});
        for (int i = 0; i < 10; ++i)
            Box("imgChekGameplay_" + std::to_string(i), panel, {20.0f, 20.0f},
                {25.0f * static_cast<float>(i), 0.0f}, false)
                ->SetActive(false);
        // Added after the ten check marks, so those keep child indices 0 to 9.
        GameObject::Create("differences_text", panel)
            ->AddComponent<engine::Text>()
            ->SetRaycastTarget(false);
        screen->checkMarkParent() = panel;
    }

    // Lays the same patches into all four holders (transparent on the first picture), as the
    // content placement does.
    void Place(const std::vector<Patch>& patches) {
        // Call this once per screen: patches are added to what the holders already contain, while
        // the count and the name list are replaced.
        for (GameObject* holder : screen->HoldersInTapOrder()) {
            const bool first =
                holder == screen->parent_1().Get() || holder == screen->parent_1L().Get();
            for (const Patch& p : patches) {
                GameObject* patch = Box(p.name, holder, p.size, p.at);
                // Zero alpha hides the patch on the first picture, but Box has left it a raycast
                // target.
                patch->GetComponent<engine::Image>()->SetColor({1, 1, 1, first ? 0.0f : 1.0f});
            }
        }
        // The total and the name list have to agree, since together they describe the level to the
        // screen.
        screen->totalDifference() = static_cast<int>(patches.size());
        screen->normalDifferenceNameList().clear();
        for (const Patch& p : patches)
            screen->normalDifferenceNameList().push_back(p.name);
    }

    // Names an object of the portrait pair. Path(false, "a") gives
    // "UICanvas/Gameplay/content_2/img_photo/a"; without a patch the path ends at the picture
    // itself.
    static std::string Path(bool firstPicture, const std::string& patch = "") {
        std::string path = std::string("UICanvas/Gameplay/") +
                           (firstPicture ? "content_1" : "content_2") + "/img_photo";
        return patch.empty() ? path : path + "/" + patch;
    }

    // The marks of `name` over all four holders.
    int MarkCount(const std::string& name) const {
        // Marks are siblings of the holder, not its children, hence the step up to the parent. One
        // find shows as 4, a mark for each holder, hidden pair included.
        int count = 0;
        for (GameObject* holder : screen->HoldersInTapOrder())
            for (const GameObject* child : holder->Parent()->Children())
                count += child->Name() == "Correct_" + name ? 1 : 0;
        return count;
    }

    // Looks at direct children and their own flags, so heart_break is not counted and a hidden
    // heartParent makes no difference.
    int VisibleHearts() const {
        int count = 0;
        for (const GameObject* heart : screen->heartParent()->Children())
            count += heart->ActiveSelf() ? 1 : 0;
        return count;
    }

    spotdiff::Gameplay* screen = nullptr;

  private:
    // Returns the inner img_photo, not the content box; callers reach the box through Parent().
    static GameObject* Holder(GameObject* parent, const std::string& content, engine::Vector2 at) {
        GameObject* box = GameObject::Create(content, parent);
        box->rect().SetAnchoredPosition(at);
        return Box("img_photo", box, {640.0f, 480.0f});
    }

    engine::GameHarness& harness_;
};

}  // namespace levelscreen
