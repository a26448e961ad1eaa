#include "cloud/DataBaseManager.h"

#include "profile/SessionManager.h"

namespace spotdiff {

DataBaseManager::DataBaseManager() {
    ListenWhileEnabled(SessionManager::OnSessionChangedEvent, [this](const SessionInfo& session) {
        OnSessionChanged(session.isFreshLaunchSession);
    });
}

void DataBaseManager::OnEnable() {
    TempClassicLastUnlockLevel = 0;
    TempFunmodeLastUnlockLevel = 0;
}

void DataBaseManager::SyncWSUserProfileData(const CloudItem& item) {
    records_.Copy(item);
}

bool DataBaseManager::SyncWSData(const CloudItem& item) {
    return records_.Merge(item);
}

void DataBaseManager::GetUserDataFromAWS() {
    records_.Read();
}

void DataBaseManager::OnSessionChanged(bool isFreshLaunchSession) {
    records_.OnSessionChanged(isFreshLaunchSession);
}

void DataBaseManager::FacebookLoginPopUp() {
    records_.OpenSocialSyncWait();
}

void DataBaseManager::UpdateLevelCompleteDataInAws(int levelNo) {
    levelRows_.SendCompletedLevel(levelNo);
}

void DataBaseManager::ResetSyncWSData(const std::optional<CloudItem>& item) {
    accountSwitch_.StartOver(item);
}

void DataBaseManager::EnableCommonSync(bool ShouldCallDisableLoading, float delay) {
    overlay_.Show(ShouldCallDisableLoading, delay, false);
}

void DataBaseManager::EnableCommonSyncWithLayer(bool ShouldCallDisableLoading, float delay) {
    overlay_.Show(ShouldCallDisableLoading, delay, true);
}

void DataBaseManager::DisableCommonSync(bool DisableForcefully) {
    (void)DisableForcefully;
    overlay_.Hide();
}

engine::Routine DataBaseManager::DisableCommonSycWithDelay(float delay) {
    return overlay_.HideAfter(delay);
}

void DataBaseManager::EnableTouch() {
    overlay_.ReleaseTouch();
}

void DataBaseManager::RequestToDownloadUpdatedLevel(int levelNo) {
    updatePass_.Request(levelNo);
}

void DataBaseManager::UpdateAndReplaceLevel() {
    updatePass_.Start();
}

void DataBaseManager::DownloadNextLevel(int levelNo) {
    chains_.DownloadNextLevel(levelNo);
}

void DataBaseManager::DownloadChapterLevels(int chapterNo, int levelNo) {
    chains_.DownloadChapterLevels(chapterNo, levelNo);
}

void DataBaseManager::EndFailedChapterFetch() {
    chains_.EndFailedChapterFetch();
}

void DataBaseManager::DatabaseManager_S3DownloadStatus(int status,
                                                       const std::vector<std::uint8_t>* data,
                                                       const std::string& fileName,
                                                       const std::string& purpose) {
    // Only the chain that asked ends; the update pass leaves the chapter fetches' mark alone
    // and stays unfinished, so the next announcement starts it again.
    if (purpose == kUpdateLevel)
        updatePass_.OnArchive(status, data, fileName);
    else if (purpose == kLevelDownload || purpose == kChapterDownload)
        chains_.OnArchive(status, data, fileName, purpose);
}

bool DataBaseManager::ZipFileExtractFunction(const std::string& zipPath,
                                             const std::string& filePath) {
    return LevelArchiveFetch::ExtractFile(zipPath, filePath);
}

}  // namespace spotdiff
