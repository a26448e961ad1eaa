#include "play/TopPanelLayout.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"

namespace spotdiff {

namespace {

float Spacing(int count) {
    if (count <= 1)
        return TopPanelLayout::kSpacing;
    return std::min(TopPanelLayout::kSpacing,
                    TopPanelLayout::kWidth / static_cast<float>(count - 1));
}

}  // namespace

float TopPanelLayout::X(int index, int count) {
    if (count <= 0)
        return 0.0f;
    const float spacing = Spacing(count);
    return (static_cast<float>(index) - static_cast<float>(count - 1) / 2.0f) * spacing;
}

void TopPanelLayout::Arrange(engine::GameObject* panel, int count) {
    if (panel == nullptr)
        return;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        for (const char* prefix : {"imgDifferenceCircle_", "imgCoinCircle_", "imgChekGameplay_"}) {
            if (engine::GameObject* child = panel->FindChild(prefix + n))
                child->rect().SetAnchoredPosition({X(i, count), 0.0f});
        }
    }
    if (engine::GameObject* counter = panel->FindChild("differences_text"))
        counter->rect().SetAnchoredPosition({X(count - 1, count) + Spacing(count) + 16.0f, 0.0f});
}

}  // namespace spotdiff
