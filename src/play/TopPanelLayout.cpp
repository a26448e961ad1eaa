/*
 * Computes circle positions for a top panel and applies them to its children by name. X reads a
 * fixed row or falls back to even spacing, BonusX reduces a paged index to a call of X, and
 * Arrange places the circles, then the counter from the largest x it met.
 */
#include "play/TopPanelLayout.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

#include "engine/GameObject.h"

namespace spotdiff {

namespace {

constexpr std::array<float, 3> kThree{-44, 0, 44};
constexpr std::array<float, 4> kFour{-66, -22, 22, 66};
constexpr std::array<float, 5> kFive{-98, -49, 0, 49, 98};
constexpr std::array<float, 6> kSix{-110, -66, -22, 22, 66, 110};
constexpr std::array<float, 7> kSeven{-132, -83, -34, 15, 64, 113, 162};
// The second five repeat the first, so X(7, 10) and BonusX(7, 10) both give 0.
constexpr std::array<float, 10> kTen{-98, -49, 0, 49, 98, -98, -49, 0, 49, 98};

// The fixed row for `count`, empty when the count has none.
std::span<const float> RowOf(int count) {
    // Each row must hold exactly `count` values, since X checks the index against `count` alone.
    switch (count) {
        case 3:
            return kThree;
        case 4:
            return kFour;
        case 5:
            return kFive;
        case 6:
            return kSix;
        case 7:
            return kSeven;
        case 10:
            return kTen;
        default:
            return {};
    }
}

float Spacing(int count) {
    if (count <= 1)
        return TopPanelLayout::kSpacing;
    // Nine circles still get 58 (520 / 8 = 65); eleven get 520 / 10 = 52.
    return std::min(TopPanelLayout::kSpacing,
                    TopPanelLayout::kWidth / static_cast<float>(count - 1));
}

void Show(engine::GameObject* panel, const std::string& name, bool shown) {
    if (engine::GameObject* child = panel->FindChild(name))
        child->SetActive(shown);
}

}  // namespace

float TopPanelLayout::X(int index, int count) {
    if (count <= 0)
        return 0.0f;
    const std::span<const float> row = RowOf(count);
    if (!row.empty() && index >= 0 && index < count)
        return row[static_cast<size_t>(index)];
    // For 8 circles, index 0 lies at (0 - 3.5) * 58 = -203. An index outside a fixed row also
    // lands here.
    return (static_cast<float>(index) - static_cast<float>(count - 1) / 2.0f) * Spacing(count);
}

float TopPanelLayout::BonusX(int index, int count) {
    if (count <= kBonusPage || index < 0)
        return X(index, count);
    const int page = index / kBonusPage;
    // With 7 circles, index 6 is on page 1, which holds min(5, 7 - 5) = 2, so the result is X(1,
    // 2) = 29.
    const int onPage = std::min(kBonusPage, count - page * kBonusPage);
    return X(index % kBonusPage, onPage);
}

void TopPanelLayout::Arrange(engine::GameObject* panel, int count, bool bonusMode) {
    if (panel == nullptr)
        return;
    float rightmost = X(0, count);
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        const float x = bonusMode ? BonusX(i, count) : X(i, count);
        rightmost = std::max(rightmost, x);
        for (const char* prefix : {"imgDifferenceCircle_", "imgCoinCircle_", "imgChekGameplay_"}) {
            if (engine::GameObject* child = panel->FindChild(prefix + n))
                child->rect().SetAnchoredPosition({x, 0.0f});
        }
    }
    // A bonus level short of content has no second page: its circles all stay.
    if (bonusMode && count > kBonusPage) {
        for (int i = kBonusPage; i < count; ++i) {
            const std::string n = std::to_string(i);
            Show(panel, "imgDifferenceCircle_" + n, false);
            Show(panel, "imgCoinCircle_" + n, false);
        }
    }
    // Three circles put it at 44 + 58 + 16 = 118.
    if (engine::GameObject* counter = panel->FindChild("differences_text"))
        counter->rect().SetAnchoredPosition({rightmost + Spacing(count) + 16.0f, 0.0f});
}

}  // namespace spotdiff
