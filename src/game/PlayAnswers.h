#pragma once

#include <optional>
#include <string_view>

#include "play/DuelPort.h"
#include "play/LevelContentPort.h"

namespace spotdiff {

// The game's answers to the level screen's ports, installed by WirePlay and WireDuel. A test
// that replaces one call derives from them and overrides only that call.

// The content loader beside the chapter screen: a level's content and the early fetch of the
// next chapter.
class LevelContentAnswer : public LevelContentPort {
  public:
    std::optional<LevelDifferenceData> LoadContent(const LevelImageData& level) override;
    void ReportFaultyLevel(std::string_view levelName) override;
    bool IsDownloadInProgress() override;
    void ChapterDownloadFromPAD(int chapterNo) override;
    void DownloadNextLevel(int firstLevelNo) override;
};

// The computer opponent (duel layer) for the level screen's robot mode and computer duels,
// and the opponent search the result windows hand over to.
class DuelAnswer : public DuelPort {
  public:
    void InitAIData() override;
    void CancelComputerFind() override;
    void AIResetForSeedMode() override;
    void MatchEnded() override;
    // Opens "opponentFindScreen" on the window stack (over "MainMenu", where the callers have
    // unwound to).
    void FindOpponent() override;
};

}  // namespace spotdiff
