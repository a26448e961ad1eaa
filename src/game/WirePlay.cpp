/*
 * Answers the level screen's requests for level content, chapter fetches, the computer opponent
 * and the opponent search. Each call finds its controller anew, and WithController skips the work
 * when there is none. WirePlay installs the content answer and WireDuel the duel answer, so either
 * can be wired without the other.
 */
#include "game/PlayAnswers.h"

#include "chapters/AssetBundleManager.h"
#include "chapters/ChapterFetch.h"
#include "chapters/PlayAssetDownload.h"
#include "cloud/DataBaseManager.h"
#include "duel/AIManager.h"
#include "engine/Log.h"
#include "frame/Constants.h"
#include "frame/Ports.h"
#include "frame/windows/StackManager.h"
#include "game/WiringParts.h"
#include "profile/LevelImageData.h"
#include "profile/RemoteConfig.h"

namespace spotdiff {

namespace {

// Runs `act` on the controller `found` when there is one; nothing happens without it.
template <typename T, typename Act>
void WithController(T* found, Act&& act) {
    if (found != nullptr)
        act(*found);
}

}  // namespace

std::optional<LevelDifferenceData> LevelContentAnswer::LoadContent(const LevelImageData& level) {
    AssetBundleManager* loader = AssetBundleManager::Instance();
    if (loader == nullptr)
        return std::nullopt;
    // The limit itself is outside the bundle range: with a limit of 20, level 19 loads from the
    // asset bundle and level 20 from the persistent path.
    return level.levelNo < loader->assetBundleLoadLevelLimit
               ? loader->OnLoadDataFromAssetBundle(level.levelName)
               : loader->OnLoadDataFromPersistancePath(level.levelName);
}

void LevelContentAnswer::ReportFaultyLevel(std::string_view levelName) {
    AssetBundleManager::ReportFaultyLevel(levelName);
}

// The chapter screen's and the level screen's fetches, by the one rule of ChapterFetch.
bool LevelContentAnswer::IsDownloadInProgress() {
    return ChapterFetch::IsRunning();
}

void LevelContentAnswer::ChapterDownloadFromPAD(int chapterNo) {
    // The early fetch after a win in the last chapter would ask for a pack that is not.
    const RemoteConfig* config = RemoteConfig::Existing();
    // The last chapter is still fetched: with a count of 12, chapter 12 passes and 13 stops here.
    // Without a config there is no upper bound and the request goes on.
    if (config != nullptr && chapterNo > config->noofchapter_episode)
        return;
    WithController(PlayAssetDownload::Instance(),
                   [chapterNo](PlayAssetDownload& pad) { pad.ChaperDownloadFromPAD(chapterNo); });
}

void LevelContentAnswer::DownloadNextLevel(int firstLevelNo) {
    WithController(DataBaseManager::Instance(), [firstLevelNo](DataBaseManager& store) {
        store.DownloadNextLevel(firstLevelNo);
    });
}

void DuelAnswer::InitAIData() {
    WithController(AIManager::Instance(), [](AIManager& ai) { ai.InitAIData(); });
}

void DuelAnswer::CancelComputerFind() {
    WithController(AIManager::Existing(), [](AIManager& ai) { ai.CancelInvokeOnAIPlayer(); });
}

void DuelAnswer::AIResetForSeedMode() {
    WithController(AIManager::Instance(), [](AIManager& ai) { ai.AIResetForSeedMode(); });
}

void DuelAnswer::MatchEnded() {
    // The opponent flag must be cleared even when no AIManager exists, or the next match would
    // still count as one against the computer. With a manager, the end of the match is left to it.
    if (AIManager* ai = AIManager::Existing())
        ai->OnMatchEnded();
    else
        Constants::isAIPlayer() = false;
}

void DuelAnswer::FindOpponent() {
    WithController(Quillmoor::Controllers::StackManager::Instance(),
                   [](Quillmoor::Controllers::StackManager& stack) {
                       // The port returns nothing, so a failed opening shows only in this log
                       // line.
                       if (stack.SpawnUIScreen("opponentFindScreen", false, true) == nullptr)
                           engine::LogWarning("Duel") << "the opponent search did not open";
                   });
}

void WirePlay() {
    InstallPort<LevelContentPort, LevelContentAnswer>();
}

void WireDuel() {
    InstallPort<DuelPort, DuelAnswer>();
}

}  // namespace spotdiff
