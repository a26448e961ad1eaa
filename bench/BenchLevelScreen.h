#pragma once

// The level screen for the level benchmarks: the packaged "Gameplay" window when the host's
// window library has one, else the same screen built in code as the level screen's tests build
// it (tests/play/LevelScreenFixture.h): the two portrait pictures ("img_photo" holders inside
// their content objects), the hidden landscape pair, the mark templates, the wrong marks, the
// hearts, the reward banner and the top panel.

#include <string>

#include "app/AppHost.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "play/Gameplay.h"

namespace benchlevel {

using engine::GameObject;

inline GameObject* Box(const std::string& name, GameObject* parent, engine::Vector2 size,
                       engine::Vector2 at = {0.0f, 0.0f}, bool takesHits = true) {
    GameObject* object = GameObject::Create(name, parent);
    object->rect().SetSizeDelta(size);
    object->rect().SetAnchoredPosition(at);
    object->AddComponent<engine::Image>()->SetRaycastTarget(takesHits);
    return object;
}

inline GameObject* MarkTemplate(const std::string& name, GameObject* parent) {
    GameObject* tmpl = GameObject::Create(name, parent);
    GameObject* ring = Box("CorrectAttempt", tmpl, {100.0f, 100.0f}, {}, false);
    for (const char* child : {"CorrectAttemptShadow", "CorrectAttemptOuter", "CorrectAttemptInner"})
        Box(child, ring, {100.0f, 100.0f}, {}, false);
    for (const char* set : {"green", "Blue", "Red"}) {
        Box(std::string("correct_") + set, ring, {10.0f, 10.0f}, {}, false)->SetActive(false);
        Box(std::string("correct_trail_") + set, tmpl, {10.0f, 10.0f}, {}, false)->SetActive(false);
        Box(std::string("power_blast_") + set, tmpl, {10.0f, 10.0f}, {}, false)->SetActive(false);
    }
    Box("CorrectAttempt_Idle", tmpl, {10.0f, 10.0f}, {}, false)->SetActive(false);
    tmpl->SetActive(false);
    return tmpl;
}

inline GameObject* PictureHolder(GameObject* parent, const std::string& content,
                                 engine::Vector2 at) {
    GameObject* box = GameObject::Create(content, parent);
    box->rect().SetAnchoredPosition(at);
    return Box("img_photo", box, {640.0f, 480.0f});
}

// The level screen built in code under `canvas`.
inline spotdiff::Gameplay* CodedScreen(GameObject* canvas) {
    GameObject* root = GameObject::Create("Gameplay", canvas);
    root->rect().SetAnchorMin({0.0f, 0.0f});
    root->rect().SetAnchorMax({1.0f, 1.0f});
    root->rect().SetSizeDelta({0.0f, 0.0f});
    spotdiff::Gameplay* screen = root->AddComponent<spotdiff::Gameplay>();
    screen->parent_1() = PictureHolder(root, "content_1", {0.0f, 260.0f});
    screen->parent_2() = PictureHolder(root, "content_2", {0.0f, -260.0f});
    GameObject* landscape = GameObject::Create("landscape", root);
    screen->parent_1L() = PictureHolder(landscape, "content_1L", {-325.0f, 0.0f});
    screen->parent_2L() = PictureHolder(landscape, "content_2L", {325.0f, 0.0f});
    landscape->SetActive(false);
    screen->correctAttemptObj() = MarkTemplate("correctAttemptObj", root);
    screen->correctAttemptObj_L() = MarkTemplate("correctAttemptObj_L", root);
    for (auto* slot : {&screen->wrongAttemptObj(), &screen->wrongAttemptObj_L()}) {
        GameObject* wrong = Box("wrongAttemptObj", root, {40.0f, 40.0f}, {}, false);
        Box("correct_trail", wrong, {10.0f, 10.0f}, {}, false)->SetActive(false);
        wrong->SetActive(false);
        *slot = wrong;
    }
    GameObject* hearts = GameObject::Create("heartParent", root);
    hearts->rect().SetAnchoredPosition({200.0f, 520.0f});
    for (int i = 0; i < 3; ++i) {
        GameObject* heart = Box("imgHeartRed_" + std::to_string(i), hearts, {30.0f, 30.0f},
                                {40.0f * static_cast<float>(i), 0.0f}, false);
        Box("heart_break", heart, {30.0f, 30.0f}, {}, false)->SetActive(false);
    }
    screen->heartParent() = hearts;
    GameObject* reward = GameObject::Create("rewardContainer", root);
    GameObject* attempts = GameObject::Create("attempts", reward);
    GameObject* bg = GameObject::Create("imgRescueBg1_sliced", attempts);
    GameObject::Create("attempts_text", bg)->AddComponent<engine::Text>()->SetRaycastTarget(false);
    reward->SetActive(false);
    screen->rewardContainer() = reward;
    GameObject* panel = GameObject::Create("checkMarkParent", root);
    panel->rect().SetAnchoredPosition({-200.0f, 520.0f});
    for (int i = 0; i < 10; ++i)
        Box("imgChekGameplay_" + std::to_string(i), panel, {20.0f, 20.0f},
            {25.0f * static_cast<float>(i), 0.0f}, false)
            ->SetActive(false);
    GameObject::Create("differences_text", panel)
        ->AddComponent<engine::Text>()
        ->SetRaycastTarget(false);
    screen->checkMarkParent() = panel;
    return screen;
}

// Whether the level screen comes from its layout file.
inline bool HasScreenWindow(desktop::AppHost& host) {
    return host.Windows().Exists("Gameplay");
}

// Opens the level screen under `canvas`: the packaged window, instantiated, or the screen
// built in code; null (with the layout's errors printed) when the window fails to load.
inline spotdiff::Gameplay* OpenScreen(desktop::AppHost& host, GameObject* canvas) {
    if (!HasScreenWindow(host))
        return CodedScreen(canvas);
    const engine::LayoutResult result = host.Windows().Instantiate("Gameplay", canvas);
    if (!result.Ok()) {
        std::fprintf(stderr, "%s", result.Describe().c_str());
        return nullptr;
    }
    return result.Root()->GetComponent<spotdiff::Gameplay>();
}

}  // namespace benchlevel
