#pragma once

namespace engine {
class GameObject;
}

namespace spotdiff {

// Places the circles of a top panel: the children "imgDifferenceCircle_" + i,
// "imgCoinCircle_" + i and "imgChekGameplay_" + i for i below `count` go to (x[i], 0).
//
// The counts the game plays (3, 4, 5, 6, 7 and the bonus mode's 10) have fixed rows: seven
// circles run from -132 in steps of 49, off the panel's centre, and the bonus mode's ten lie
// as two pages of five on the same five spots (a bonus level short of content keeps its first
// page of five and puts the rest on the second). Any other count (a remote difference count or
// short content can produce one) is spaced evenly around the centre, at most kSpacing apart
// and closer when that many would not fit kWidth. The counter "differences_text" sits right of
// the rightmost circle.
class TopPanelLayout {
  public:
    static constexpr float kSpacing = 58.0f;
    static constexpr float kWidth = 520.0f;
    // The circles a bonus level shows on one page of its panel.
    static constexpr int kBonusPage = 5;

    // In the bonus mode the circles lie as pages: the first kBonusPage, then the rest, each
    // page as a row of its own (BonusX); the circle and coin circle of the second page are
    // hidden, so that only the first page shows until the page turns. A panel of kBonusPage
    // circles or fewer has one page only and hides none.
    static void Arrange(engine::GameObject* panel, int count, bool bonusMode);
    // The x of circle `index` of `count`.
    static float X(int index, int count);
    // The x of circle `index` of `count` in the bonus mode's pages: the row of its page's
    // circle count (ten circles give two rows of five on the same spots; seven give a row of
    // five and then a row of two).
    static float BonusX(int index, int count);
};

}  // namespace spotdiff
