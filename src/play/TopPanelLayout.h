#pragma once

namespace engine {
class GameObject;
}

namespace spotdiff {

// Places the circles of a top panel: the children "imgDifferenceCircle_" + i,
// "imgCoinCircle_" + i and "imgChekGameplay_" + i for i below `count` go to (x[i], 0), evenly
// spaced around the panel's centre, at most kSpacing apart and closer when that many would not
// fit kWidth. The counter "differences_text" sits right of the last circle.
class TopPanelLayout {
  public:
    static constexpr float kSpacing = 58.0f;
    static constexpr float kWidth = 520.0f;

    static void Arrange(engine::GameObject* panel, int count);
    // The x of circle `index` of `count`.
    static float X(int index, int count);
};

}  // namespace spotdiff
